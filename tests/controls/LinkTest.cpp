// The link label: its states and fonts driven by the real pointer and
// button (SendInput, through the system's input queue and hit-testing), and
// its address opened through the real shell. The fake game stands in for a
// browser and a mail program: the tests register it as the handler of
// "mailto:" and of a scheme of their own, and it records what it was given.

#include "Application.h"
#include "BoxWatcher.h"
#include "Form.h"
#include "Link.h"
#include "RealInput.h"
#include "TempFolder.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

const char* const kScheme = "orvantatest";

void SetKey(const std::string& key, const char* name, const std::string& value) {
  const std::wstring wide = Wide(value);
  RegSetKeyValueW(HKEY_CLASSES_ROOT, Wide(key).c_str(), name ? Wide(name).c_str() : nullptr, REG_SZ, wide.c_str(),
                  static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

std::string GetKey(const std::string& key) {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CLASSES_ROOT, Wide(key).c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return std::string();
  return Utf8(value);
}

// The fake game, copied into the test's folder, handles both kinds of
// address for the life of the object (the classes of the tests' own Wine
// prefix; the mail handler it had is put back afterwards).
class THandlers {
public:
  explicit THandlers(const TTempFolder& folder)
      : game_(folder / "handler.exe"), mailCommand_(GetKey(kMailCommand)) {
    CopyFileTo(BesideTests("fake_game.exe"), game_);
    SetKey(kScheme, nullptr, std::string("URL:") + kScheme);
    SetKey(kScheme, "URL Protocol", "");
    SetKey(std::string(kScheme) + "\\shell\\open\\command", nullptr, Command());
    SetKey(kMailCommand, nullptr, Command());
  }
  ~THandlers() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, Wide(kScheme).c_str());
    SetKey(kMailCommand, nullptr, mailCommand_);
  }
  THandlers(const THandlers&) = delete;
  THandlers& operator=(const THandlers&) = delete;

  // The argument the handler was started with; empty when it did not start.
  std::string WaitForArgument() const {
    const std::string report = game_.substr(0, game_.find_last_of('\\') + 1) + "launch.txt";
    for (int i = 0; i < 1000 && !TTempFolder::Exists(report); ++i) Sleep(20);
    if (!TTempFolder::Exists(report)) return std::string();
    std::istringstream lines(TTempFolder::ReadFile(report));
    DeleteFileAt(report);
    std::string line, argument;
    for (int i = 0; i < 4 && std::getline(lines, line); ++i) argument = i == 3 ? line : argument;
    return argument;
  }

private:
  static constexpr const char* kMailCommand = "mailto\\shell\\open\\command";
  std::string Command() const { return "\"" + game_ + "\" \"%1\""; }

  std::string game_;
  std::string mailCommand_;
};

class LinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = Application().CreateForm<TForm>("Links", 300, 100);
    link = form->Create<TLink>(form, 8, 8, 100, 13);
    form->Show();
  }
  void TearDown() override { Application().DestroyForms(); }

  // The pointer's places: over the link, and on the window away from it.
  POINT Over() const { return RealInput::CentreOf(link->Handle()); }
  POINT Away() const {
    RECT client;
    GetClientRect(form->Handle(), &client);
    POINT away{client.right - 5, client.bottom - 5};
    ClientToScreen(form->Handle(), &away);
    return away;
  }
  // The pointer to a place, once the window is in front; the test then waits
  // for what the move brings.
  void MoveTo(POINT screen) {
    ASSERT_EQ(RealInput::WaitForKeys(form->Handle()), "");
    RealInput::MoveTo(screen);
  }
  // The left button alone going down or up at a point, which the event
  // carries: Wine's virtual desktop may move the pointer back for a moment
  // (see RealInput::ClickOn).
  static void Button(bool down, POINT at) {
    INPUT input = RealInput::MouseInput(
        MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP), at);
    SendInput(1, &input, sizeof input);
  }
  // A real click in the middle of the link, as a hand gives it: the pointer
  // brought over it, the button pressed, and once the link shows the press,
  // released. The caller waits for the release's effect.
  // Each click is a few pixels beside the last one: a press in the same
  // place soon after the last comes as a double click, which the link does
  // not take as a press.
  void Click() {
    static int side = 1;
    side = -side;
    const POINT at{Over().x + 4 * side, Over().y};
    ASSERT_EQ(RealInput::WhyNoClickOn(link->Handle(), at), "");
    MoveTo(at);
    ASSERT_TRUE(RealInput::HoldAt(form->Handle(), at, [&] { return link->Hovered(); }))
        << "the pointer came over the link";
    Button(true, at);
    EXPECT_TRUE(RealInput::PumpUntil([&] { return link->Pressed(); })) << "the link took the press";
    Button(false, at);
  }
  // The pointer away from the link, and the link no longer hovered: a start
  // that does not depend on where the last test left the pointer.
  void StartAway() {
    MoveTo(Away());
    ASSERT_TRUE(RealInput::HoldAt(form->Handle(), Away(), [&] { return !link->Hovered(); }));
  }

  // Where the pointer is, what is under it, and whether the link has asked
  // to hear of its leaving: for a step whose effect never came.
  std::string PointerState() const {
    POINT at{};
    GetCursorPos(&at);
    const HWND under = WindowFromPoint(at);
    TRACKMOUSEEVENT armed{sizeof armed, TME_QUERY, nullptr, 0};
    TrackMouseEvent(&armed);
    return "the pointer at " + std::to_string(at.x) + "," + std::to_string(at.y) + " (over " + std::to_string(Over().x) +
           "," + std::to_string(Over().y) + ", away " + std::to_string(Away().x) + "," + std::to_string(Away().y) +
           "), on " + (under == link->Handle() ? "the link" : under == form->Handle() ? "the window" : "another window") +
           "; leave tracking " +
           ((armed.dwFlags & TME_LEAVE) && armed.hwndTrack == link->Handle() ? "armed on the link" : "not armed on the link") +
           "; left button " + ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) ? "down" : "up");
  }

  TForm* form = nullptr;
  TLink* link = nullptr;
};

TEST_F(LinkTest, StartsAsANavyUnderlinedSiteLinkWithTheHandPointer) {
  EXPECT_FALSE(link->Caption().empty());
  EXPECT_FALSE(link->Address().empty());
  EXPECT_EQ(link->LinkStyle, lsSite);
  EXPECT_EQ(link->Font()->Color(), clNavy);
  EXPECT_TRUE(link->Font()->Underline());
  EXPECT_EQ(link->OverFont()->Color(), clBlue);
  EXPECT_TRUE(link->OverFont()->Underline());
  EXPECT_EQ(link->ClickedFont()->Color(), clRed);
  EXPECT_FALSE(link->ClickedFont()->Underline());
  EXPECT_EQ(link->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(link->Font()->Height(), 11);

  // The pointer, away from the link with the window's arrow, takes the
  // hand's shape over the link.
  const HCURSOR hand = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND));
  StartAway();
  EXPECT_TRUE(RealInput::PumpUntil([&] { return GetCursor() != hand; })) << "the arrow away from the link";
  MoveTo(Over());
  EXPECT_TRUE(RealInput::HoldAt(form->Handle(), Over(), [&] { return link->Hovered() && GetCursor() == hand; }))
      << "the hand over the link";
}

TEST_F(LinkTest, TheFontFollowsThePointerAndTheButton) {
  // Each step is what the hand does: the pointer moved over the link or
  // away from it, the button pressed or released where the pointer is.
  enum TInput { kOver, kAway, kDown, kUp };
  struct TStep {
    const char* What;
    std::initializer_list<TInput> Inputs;
    bool Hovered, Pressed;
    COLORREF Color;
    int Links; // OnLink calls so far
  } const steps[] = {
      {"pointer over", {kOver}, true, false, clBlue, 0},
      {"button pressed", {kDown}, true, true, clRed, 0},
      {"left with the button held", {kAway}, false, true, clNavy, 0},
      {"back with the button held", {kOver}, true, true, clRed, 0},
      {"released over it", {kUp}, true, false, clBlue, 1},
      {"left", {kAway}, false, false, clNavy, 1},
      {"back, button up", {kOver}, true, false, clBlue, 1},
  };
  int links = 0;
  link->SetAddress("");
  link->OnLink = [&](TObject* sender) {
    EXPECT_EQ(sender, link);
    ++links;
    link->SetAddress(""); // nothing to open
  };
  StartAway();
  POINT hand = Away(); // where the hand holds the pointer
  for (const TStep& step : steps) {
    for (TInput input : step.Inputs) {
      if (input == kOver || input == kAway) {
        hand = input == kOver ? Over() : Away();
        MoveTo(hand);
      } else {
        // The button goes to the link only while it is what the pointer is on.
        EXPECT_EQ(RealInput::WhyNoClickOn(link->Handle(), Over()), "") << step.What;
        Button(input == kDown, Over());
      }
    }
    // Each step's effect, waited for with the pointer where the hand holds
    // it; a step that brings the wrong state shows in the checks below once
    // the wait has given up.
    if (!RealInput::HoldAt(form->Handle(), hand, [&] {
          return link->Hovered() == step.Hovered && link->Pressed() == step.Pressed &&
                 link->Font()->Color() == step.Color && links == step.Links;
        }))
      ADD_FAILURE() << step.What << ": " << PointerState();
    EXPECT_EQ(link->Hovered(), step.Hovered) << step.What;
    EXPECT_EQ(link->Pressed(), step.Pressed) << step.What;
    EXPECT_EQ(link->Font()->Color(), step.Color) << step.What;
    EXPECT_EQ(link->Font()->Underline(), step.Color != clRed) << step.What;
    EXPECT_EQ(links, step.Links) << step.What;
    EXPECT_NE(GetCapture(), link->Handle()) << step.What << ": a press takes no capture";
  }
}

TEST_F(LinkTest, AChangedFontShowsAtOnceWhenItIsTheCurrentOne) {
  StartAway();
  MoveTo(Over());
  ASSERT_TRUE(RealInput::HoldAt(form->Handle(), Over(), [&] { return link->Hovered(); }));
  link->OverFont()->SetColor(RGB(0, 128, 0));
  EXPECT_EQ(link->Font()->Color(), RGB(0, 128, 0));
  link->OverFont()->SetBold(true);
  EXPECT_TRUE(link->Font()->Bold());

  // A font set from another is copied; the other stays the caller's.
  TFont mine("Arial", 13);
  mine.SetColor(clLime);
  link->SetOverFont(mine);
  EXPECT_EQ(link->Font()->Color(), clLime);
  EXPECT_EQ(link->Font()->Name(), "Arial");
  mine.SetColor(clRed);
  EXPECT_EQ(link->Font()->Color(), clLime);
  EXPECT_NE(link->OverFont(), &mine);
}

TEST_F(LinkTest, TheAddressDecidesTheStyleUntilTheStyleIsSetAfterIt) {
  const std::pair<const char*, TLinkStyle> cases[] = {
      {"http://orvanta.example/", lsSite}, {"team@orvanta.example", lsEmail},
      {"http://orvanta.example/@home", lsEmail}, {"", lsSite}};
  for (const auto& [address, style] : cases) {
    // Each address decides anew, whatever style the link had before it.
    link->LinkStyle = style == lsSite ? lsEmail : lsSite;
    link->SetAddress(address);
    EXPECT_EQ(link->LinkStyle, style) << address;
  }
  // What a style set after the address does to the click is in the next test.
}

TEST_F(LinkTest, AClickOpensTheAddressThroughTheShell) {
  // The handler in a folder whose name no single code page holds.
  TTempFolder folder("Иван 游戏");
  THandlers handlers(folder);
  const std::string site = std::string(kScheme) + ":page";
  struct TCase {
    std::string Address;
    bool SiteAfterAddress;
    std::string Opened;
  } const cases[] = {
      {site, false, site},
      {"team@orvanta.example", false, "mailto:team@orvanta.example"},
      {"mailto:team@orvanta.example", false, "mailto:mailto:team@orvanta.example"},
      {site + "@x", true, site + "@x"}, // the style set afterwards wins
      {site + "/страница/页", false, site + "/страница/页"}, // handed over as it is, letters beyond ASCII too
  };
  int clicks = 0;
  link->OnLink = [&](TObject*) { ++clicks; };
  StartAway();
  for (const TCase& c : cases) {
    link->SetAddress(c.Address);
    if (c.SiteAfterAddress) link->LinkStyle = lsSite;
    const int before = clicks;
    Click();
    EXPECT_TRUE(RealInput::PumpUntil([&] { return clicks == before + 1; })) << "the click reached the link";
    EXPECT_EQ(handlers.WaitForArgument(), c.Opened) << c.Address;
  }
}

TEST_F(LinkTest, OnLinkRunsFirstAndMayChangeWhatIsOpened) {
  TTempFolder folder;
  THandlers handlers(folder);
  link->SetAddress("nothing here");
  bool ran = false;
  link->OnLink = [&](TObject*) {
    ran = true;
    link->SetAddress("team@orvanta.example");
  };
  StartAway();
  Click();
  ASSERT_TRUE(RealInput::PumpUntil([&] { return ran; })) << "the click reached the link";
  EXPECT_EQ(handlers.WaitForArgument(), "mailto:team@orvanta.example");
}

TEST_F(LinkTest, AnOnLinkThatFailsOpensNothing) {
  TTempFolder folder;
  THandlers handlers(folder);
  TBoxWatcher boxes;
  link->SetAddress(std::string(kScheme) + ":failed");
  link->OnLink = [&](TObject*) { throw std::runtime_error("No way"); };
  StartAway();
  Click();
  // The error's box is answered; the window comes back in front.
  ASSERT_TRUE(RealInput::PumpUntil([&] { return boxes.Seen().size() == 1; }));
  // The next click opens its address; had the failed one opened its own,
  // that would have come first.
  link->SetAddress(std::string(kScheme) + ":next");
  bool ran = false;
  link->OnLink = [&](TObject*) { ran = true; };
  StartAway();
  Click();
  ASSERT_TRUE(RealInput::PumpUntil([&] { return ran; })) << "the second click reached the link";
  EXPECT_EQ(handlers.WaitForArgument(), std::string(kScheme) + ":next");
  const auto seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Text, "No way.");
}

// Waits for what the pointer's moves bring, as long as a person's hand takes.
void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  RealInput::PumpUntil([&] { return GetTickCount() - start > milliseconds; });
}

TEST_F(LinkTest, TheRealPointerOverTheLinkAndAwayAgain) {
  ASSERT_TRUE(RealInput::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
  // A place on the window away from the link. The pointer starts there: the
  // last test may have left it where this link now is.
  RECT window;
  GetWindowRect(form->Handle(), &window);
  const POINT away{window.right - 5, window.bottom - 5};
  RealInput::MoveTo(away);
  ASSERT_TRUE(RealInput::HoldAt(form->Handle(), away, [&] { return !link->Hovered(); }));

  // The pointer glides onto the link and comes to rest a pixel on.
  const POINT over = RealInput::CentreOf(link->Handle());
  for (int step = 1; step <= 8; ++step) {
    RealInput::MoveTo(POINT{away.x + (over.x - away.x) * step / 8, away.y + (over.y - away.y) * step / 8});
    PumpFor(30);
  }
  const POINT rest{over.x + 1, over.y};
  RealInput::MoveTo(rest);
  ASSERT_TRUE(RealInput::HoldAt(form->Handle(), rest, [&] { return link->Hovered(); }))
      << "the pointer came over the link";
  PumpFor(100);
  EXPECT_TRUE(RealInput::HoldAt(form->Handle(), rest, [&] { return link->Font()->Color() == clBlue; }))
      << "the link's colour over it";

  // Once the pointer is off the link, the link has no more mouse messages:
  // only the leave notification it asked for (TrackMouseEvent) ends the hover.
  RealInput::MoveTo(away);
  ASSERT_TRUE(RealInput::HoldAt(form->Handle(), away, [&] { return !link->Hovered(); })) << "the pointer left the link";
  EXPECT_EQ(link->Font()->Color(), clNavy);
}

TEST_F(LinkTest, ComIsInitialisedWhileTheShellOpensTheAddressAndLeftAsItWasFound) {
  HRESULT inside = E_FAIL;
  link->SetAddress("");
  link->OnLink = [&](TObject*) {
    // OnLink runs right before the shell is asked.
    inside = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(inside)) CoUninitialize();
  };
  StartAway();
  Click();
  ASSERT_TRUE(RealInput::PumpUntil([&] { return inside != E_FAIL; })) << "the click reached the link";
  EXPECT_EQ(inside, S_FALSE) << "already initialised for the shell";
  const HRESULT after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(after)) CoUninitialize();
  EXPECT_EQ(after, S_OK) << "left as it was found";
}

} // namespace
