// The link label: its states and fonts driven by real mouse messages, and
// its address opened through the real shell. The fake game stands in for a
// browser and a mail program: the tests register it as the handler of
// "mailto:" and of a scheme of their own, and it records what it was given.

#include "Application.h"
#include "BoxWatcher.h"
#include "Form.h"
#include "Link.h"
#include "RealInput.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

const char* const kScheme = "orvantatest";

std::string FakeGamePath() {
  char exe[MAX_PATH];
  std::string path(exe, GetModuleFileNameA(nullptr, exe, MAX_PATH));
  return path.substr(0, path.find_last_of('\\') + 1) + "fake_game.exe";
}

void SetKey(const std::string& key, const char* name, const std::string& value) {
  RegSetKeyValueA(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

std::string GetKey(const std::string& key) {
  char value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return std::string();
  return value;
}

// The fake game, copied into the test's folder, handles both kinds of
// address for the life of the object (the classes of the tests' own Wine
// prefix; the mail handler it had is put back afterwards).
class THandlers {
public:
  explicit THandlers(const TTempFolder& folder)
      : game_(folder / "handler.exe"), mailCommand_(GetKey(kMailCommand)) {
    CopyFileA(FakeGamePath().c_str(), game_.c_str(), FALSE);
    SetKey(kScheme, nullptr, std::string("URL:") + kScheme);
    SetKey(kScheme, "URL Protocol", "");
    SetKey(std::string(kScheme) + "\\shell\\open\\command", nullptr, Command());
    SetKey(kMailCommand, nullptr, Command());
  }
  ~THandlers() {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kScheme);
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
    DeleteFileA(report.c_str());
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

  void Mouse(UINT message, WPARAM keys = 0) { SendMessageA(link->Handle(), message, keys, MAKELPARAM(3, 3)); }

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

  SendMessageA(link->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
}

TEST_F(LinkTest, TheFontFollowsThePointerAndTheButton) {
  struct TStep {
    const char* What;
    UINT Message;
    WPARAM Keys;
    bool Hovered, Pressed;
    COLORREF Color;
    int Links; // OnLink calls so far
  } const steps[] = {
      {"pointer over", WM_MOUSEMOVE, 0, true, false, clBlue, 0},
      {"button pressed", WM_LBUTTONDOWN, MK_LBUTTON, true, true, clRed, 0},
      {"left with the button held", WM_MOUSELEAVE, 0, false, true, clNavy, 0},
      {"back with the button held", WM_MOUSEMOVE, MK_LBUTTON, true, true, clRed, 0},
      {"released over it", WM_LBUTTONUP, 0, true, false, clBlue, 1},
      {"left", WM_MOUSELEAVE, 0, false, false, clNavy, 1},
      {"back, button up", WM_MOUSEMOVE, 0, true, false, clBlue, 1},
      {"a release from elsewhere still follows", WM_LBUTTONUP, 0, true, false, clBlue, 2},
  };
  int links = 0;
  link->SetAddress("");
  link->OnLink = [&](TObject* sender) {
    EXPECT_EQ(sender, link);
    ++links;
    link->SetAddress(""); // nothing to open
  };
  for (const TStep& step : steps) {
    Mouse(step.Message, step.Keys);
    EXPECT_EQ(link->Hovered(), step.Hovered) << step.What;
    EXPECT_EQ(link->Pressed(), step.Pressed) << step.What;
    EXPECT_EQ(link->Font()->Color(), step.Color) << step.What;
    EXPECT_EQ(link->Font()->Underline(), step.Color != clRed) << step.What;
    EXPECT_EQ(links, step.Links) << step.What;
    EXPECT_NE(GetCapture(), link->Handle()) << step.What << ": a press takes no capture";
  }
}

TEST_F(LinkTest, AChangedFontShowsAtOnceWhenItIsTheCurrentOne) {
  Mouse(WM_MOUSEMOVE);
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
    link->SetAddress(address);
    EXPECT_EQ(link->LinkStyle, style) << address;
    EXPECT_EQ(link->Address(), address);
  }
  link->SetAddress("team@orvanta.example");
  link->LinkStyle = lsSite;
  EXPECT_EQ(link->LinkStyle, lsSite);
  EXPECT_EQ(link->Address(), "team@orvanta.example");
}

TEST_F(LinkTest, AClickOpensTheAddressThroughTheShell) {
  TTempFolder folder;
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
  };
  for (const TCase& c : cases) {
    link->SetAddress(c.Address);
    if (c.SiteAfterAddress) link->LinkStyle = lsSite;
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    Mouse(WM_LBUTTONUP);
    EXPECT_EQ(handlers.WaitForArgument(), c.Opened) << c.Address;
  }
}

TEST_F(LinkTest, OnLinkRunsFirstAndMayChangeWhatIsOpened) {
  TTempFolder folder;
  THandlers handlers(folder);
  link->SetAddress("nothing here");
  link->OnLink = [&](TObject*) { link->SetAddress("team@orvanta.example"); };
  Mouse(WM_LBUTTONUP);
  EXPECT_EQ(handlers.WaitForArgument(), "mailto:team@orvanta.example");
}

TEST_F(LinkTest, AnOnLinkThatFailsOpensNothing) {
  TTempFolder folder;
  THandlers handlers(folder);
  TBoxWatcher boxes;
  link->SetAddress(std::string(kScheme) + ":failed");
  link->OnLink = [&](TObject*) { throw std::runtime_error("No way"); };
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
  Mouse(WM_LBUTTONUP);
  // The next click opens its address; had the failed one opened its own,
  // that would have come first.
  link->SetAddress(std::string(kScheme) + ":next");
  link->OnLink = nullptr;
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON);
  Mouse(WM_LBUTTONUP);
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
  ASSERT_TRUE(RealInput::PumpUntil([&] { return !link->Hovered(); }));

  // The pointer glides onto the link and comes to rest a pixel on.
  const POINT over = RealInput::CentreOf(link->Handle());
  for (int step = 1; step <= 8; ++step) {
    RealInput::MoveTo(POINT{away.x + (over.x - away.x) * step / 8, away.y + (over.y - away.y) * step / 8});
    PumpFor(30);
  }
  RealInput::MoveTo(POINT{over.x + 1, over.y});
  ASSERT_TRUE(RealInput::PumpUntil([&] { return link->Hovered(); })) << "the pointer came over the link";
  PumpFor(100);
  EXPECT_EQ(link->Font()->Color(), clBlue);

  // Once the pointer is off the link, the link has no more mouse messages:
  // only the leave notification it asked for (TrackMouseEvent) ends the hover.
  RealInput::MoveTo(away);
  ASSERT_TRUE(RealInput::PumpUntil([&] { return !link->Hovered(); })) << "the pointer left the link";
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
  Mouse(WM_LBUTTONUP);
  EXPECT_EQ(inside, S_FALSE) << "already initialised for the shell";
  const HRESULT after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(after)) CoUninitialize();
  EXPECT_EQ(after, S_OK) << "left as it was found";
}

} // namespace
