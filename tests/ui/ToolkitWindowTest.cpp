// The toolkit's own windows: what reaches their control from the first
// message to the last, the mouse's double click, keys a control of a new
// kind takes for itself, fonts handed down, one error report at a time, and
// a form laid out at its own window's scale.

#include "Application.h"
#include "Button.h"
#include "DialogDriver.h"
#include "Form.h"
#include "RealInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A control of the toolkit's own window class that notes the messages it is
// given (and, when asked, fails to paint).
class TRecorder : public TControl {
public:
  TRecorder(TComponent* owner, TControl* parent) : TControl(owner, parent) {
    CreateHandle(OwnWindowClass(), WS_VISIBLE, 0, "rec", 10, 10, 120, 60);
  }
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    seen.push_back(message);
    if (message == WM_SIZE) sizes.push_back({LOWORD(lParam), HIWORD(lParam)});
    if (message == WM_SETFONT) {
      // Whether the font it had until now was still there when the new one came.
      fontsGiven.push_back(reinterpret_cast<HFONT>(wParam));
      if (font) oldFontAliveAtChange.push_back(GetObjectType(font) == OBJ_FONT);
      font = reinterpret_cast<HFONT>(wParam);
    }
    if (message == WM_PAINT && failPainting) {
      ++failedPaints;
      throw std::runtime_error("Cannot paint");
    }
    if (message == WM_DESTROY && onDestroy) onDestroy();
    return TControl::HandleMessage(message, wParam, lParam, result);
  }
  int Count(UINT message) const {
    int n = 0;
    for (UINT m : seen) n += m == message;
    return n;
  }
  std::vector<UINT> seen;
  std::vector<SIZE> sizes;
  std::vector<HFONT> fontsGiven;
  std::vector<bool> oldFontAliveAtChange;
  HFONT font = nullptr;
  std::atomic<bool> failPainting{false};
  std::atomic<int> failedPaints{0};
  std::function<void()> onDestroy;
};

class ToolkitWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = Application().CreateForm<TForm>("Toolkit", 300, 200);
    recorder = form->Create<TRecorder>(form);
  }
  void TearDown() override { Application().DestroyForms(); }
  void ShowForm() {
    form->Show();
    ASSERT_TRUE(RealInput::PumpUntil([&] { return IsWindowVisible(form->Handle()) && GetForegroundWindow() == form->Handle(); }));
  }
  TForm* form = nullptr;
  TRecorder* recorder = nullptr;
};

TEST_F(ToolkitWindowTest, TheControlHasItsWindowFromCreationOnWithTheFirstSize) {
  EXPECT_EQ(recorder->Count(WM_CREATE), 1) << "WM_CREATE reached the control";
  ASSERT_FALSE(recorder->sizes.empty()) << "the first WM_SIZE reached the control";
  EXPECT_EQ(recorder->sizes.front().cx, 120);
  EXPECT_EQ(recorder->sizes.front().cy, 60);
  EXPECT_EQ(TControl::FromHandle(recorder->Handle()), recorder);
}

TEST_F(ToolkitWindowTest, ARealDoubleClickComesAsADoubleClick) {
  ShowForm();
  recorder->seen.clear();
  ASSERT_EQ(RealInput::ClickOn(recorder->Handle(), RealInput::CentreOf(recorder->Handle()), 2), "");
  EXPECT_TRUE(RealInput::PumpUntil([&] { return recorder->Count(WM_LBUTTONUP) >= 2; }));
  EXPECT_EQ(recorder->Count(WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(recorder->Count(WM_LBUTTONDOWN), 1) << "the second press is the double click";
}

// A main form kept hidden at Run (a start in the tray) leaves the next
// program's main form shown as usual.
TEST_F(ToolkitWindowTest, AMainFormKeptHiddenLeavesTheNextOneShownAtRun) {
  Application().ShowMainForm = false;
  Application().DestroyForms();
  form = Application().CreateForm<TForm>("Next", 300, 200);
  const HWND window = form->Handle();
  std::atomic<bool> shown{false};
  std::thread user([&] {
    shown = WaitFor([&] { return IsWindowVisible(window) != FALSE; });
    PostMessageW(window, WM_CLOSE, 0, 0);
  });
  Application().Run();
  user.join();
  form = nullptr;
  EXPECT_TRUE(shown) << "the main form was not shown";
}

// A control of a kind the form knows nothing of: it answers the form's
// question about a key as it is told to, and notes the questions and the
// keys that reach its window, which asks the dialog manager for every key.
class TKeyAnswerer : public TControl {
public:
  TKeyAnswerer(TComponent* owner, TControl* parent, DWORD style, DWORD exStyle, std::vector<TKeyAnswerer*>& asked)
      : TControl(owner, parent), asked_(asked) {
    CreateHandle(OwnWindowClass(), WS_VISIBLE | style, exStyle, "", 10, 10, 120, 60);
  }
  TDialogKeyAnswer DialogKey(WORD key, TShiftState shift) override {
    if (key == VK_RETURN && shift == 0) asked_.push_back(this);
    return answer;
  }
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    if (message == WM_GETDLGCODE) {
      result = DLGC_WANTALLKEYS;
      return true;
    }
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_RETURN) keys.push_back(message);
    return TControl::HandleMessage(message, wParam, lParam, result);
  }
  TDialogKeyAnswer answer = dkNotMine;
  std::vector<UINT> keys;

private:
  std::vector<TKeyAnswerer*>& asked_;
};

// A real Enter on a control inside another: the focused control is asked
// first, then its parent, and the form's default button gets the key only
// when neither takes it.
TEST_F(ToolkitWindowTest, AControlOfANewKindAnswersItsOwnKeysAndItsParentIsAskedNext) {
  struct TCase {
    const char* what;
    TDialogKeyAnswer inner, outer;
    size_t askedCount; // the inner one first
    bool reachesTheControl, clicksTheDefault;
  };
  const TCase cases[] = {
      {"used by the focused control", dkUsed, dkUsed, 1, false, false},
      {"the focused control's own", dkMine, dkUsed, 1, true, false},
      {"used by the parent", dkNotMine, dkUsed, 2, false, false},
      {"the parent's own", dkNotMine, dkMine, 2, true, false},
      {"nobody's", dkNotMine, dkNotMine, 2, false, true},
  };
  std::vector<TKeyAnswerer*> asked;
  auto* outer = form->Create<TKeyAnswerer>(form, 0, WS_EX_CONTROLPARENT, asked);
  auto* inner = form->Create<TKeyAnswerer>(outer, WS_TABSTOP, 0, asked);
  auto* button = form->Create<TButton>(form, 150, 100, 75, 25, "Default");
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  form->DefaultButton = button;
  ShowForm();
  ASSERT_EQ(RealInput::WaitForKeys(inner->Handle()), "") << "the first tab stop has the focus";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    inner->answer = c.inner;
    outer->answer = c.outer;
    asked.clear();
    inner->keys.clear();
    clicks = 0;
    RealInput::Key(VK_RETURN);
    // The key's release reaches the focused control in every case.
    ASSERT_TRUE(RealInput::PumpUntil([&] { return !inner->keys.empty() && inner->keys.back() == WM_KEYUP; }));
    const std::vector<TKeyAnswerer*> expected =
        c.askedCount == 1 ? std::vector<TKeyAnswerer*>{inner} : std::vector<TKeyAnswerer*>{inner, outer};
    EXPECT_EQ(asked, expected) << "who was asked, in order";
    EXPECT_EQ(inner->keys.size() == 2, c.reachesTheControl) << "WM_KEYDOWN at the focused control";
    EXPECT_EQ(clicks, c.clicksTheDefault ? 1 : 0);
  }
}

TEST_F(ToolkitWindowTest, ANewFontReachesTheChildrenThatInheritItBeforeTheOldOneGoes) {
  auto* button = form->Create<TButton>(form, 10, 100, 75, 25, "Go");
  auto* own = form->Create<TButton>(form, 100, 100, 75, 25, "Own");
  own->Font()->SetName("Arial"); // a font of its own: the form's change is not for it
  const HFONT ownFont = own->FontHandle();
  const HFONT before = form->FontHandle();
  ASSERT_EQ(recorder->font, before);

  form->Font()->SetHeight(20);
  const HFONT after = form->FontHandle();
  ASSERT_NE(after, before);
  EXPECT_EQ(recorder->font, after);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(button->Handle(), WM_GETFONT, 0, 0)), after);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(own->Handle(), WM_GETFONT, 0, 0)), ownFont);
  ASSERT_FALSE(recorder->oldFontAliveAtChange.empty());
  EXPECT_TRUE(recorder->oldFontAliveAtChange.back()) << "the old font was deleted before the new one came";
  EXPECT_EQ(GetObjectType(before), 0u) << "the old font is deleted afterwards";
  EXPECT_EQ(GetObjectType(after), static_cast<DWORD>(OBJ_FONT));
}

// The DPI the test's display reports for monitors and for windows (0: the
// system's answer), through the lookup Dpi.h opens for tests.
UINT reportedMonitorDpi = 0;
UINT reportedWindowDpi = 0;
UINT ReportedDpi(HWND window, HMONITOR) { return window ? reportedWindowDpi : reportedMonitorDpi; }

// A new form opens on a monitor whose scale is not the system's (one Wine
// display cannot have two, so the monitor's and the window's DPI are
// reported through the toolkit's lookup for tests). Whether the monitor
// was foreseen right or not, the form and a control made on it come out at
// the scale of the form's own window.
TEST_F(ToolkitWindowTest, ANewFormAndItsControlsAreLaidOutAtTheScaleOfItsOwnWindow) {
  const UINT system = SystemDpi();
  const UINT other = system == 144 ? 192 : 144;
  struct TCase {
    const char* what;
    UINT monitor, window; // reported; 0: the system's
    TBorderStyle border;
    UINT expected;
  };
  const TCase cases[] = {
      {"opened on the monitor of another scale", other, other, bsSingle, other},
      {"the window at another scale than its monitor foreseen", 0, other, bsSingle, other},
      {"the same with a dialog frame", 0, other, bsDialog, other},
      {"another scale foreseen, the window at the system's", other, 0, bsSingle, system},
  };
  const auto s = [](int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    reportedMonitorDpi = c.monitor;
    reportedWindowDpi = c.window;
    DpiLookupForTests = ReportedDpi;
    auto* scaled = form->Create<TForm>("Scaled", 395, 211, c.border);
    auto* child = scaled->Create<TRecorder>(scaled);
    DpiLookupForTests = nullptr;

    EXPECT_EQ(scaled->Dpi(), c.expected);
    RECT client;
    GetClientRect(scaled->Handle(), &client);
    EXPECT_EQ(client.right, s(395, c.expected));
    EXPECT_EQ(client.bottom, s(211, c.expected));
    RECT frame;
    GetWindowRect(scaled->Handle(), &frame);
    EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1) << "centred across";
    EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1) << "centred down";

    // The control: at 10, 10, 120 x 60 at 96 DPI, and so from its first size on.
    EXPECT_EQ(child->Dpi(), c.expected);
    const RECT place = child->BoundsRect();
    EXPECT_EQ(place.left, s(10, c.expected));
    EXPECT_EQ(place.top, s(10, c.expected));
    EXPECT_EQ(place.right, s(130, c.expected));
    EXPECT_EQ(place.bottom, s(70, c.expected));
    ASSERT_FALSE(child->sizes.empty());
    EXPECT_EQ(child->sizes.front().cx, s(120, c.expected));
    EXPECT_EQ(child->sizes.front().cy, s(60, c.expected));
    // The form's font, 11 pixels high at 96 DPI, at the scale.
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(child->font, sizeof font, &font));
    EXPECT_EQ(font.lfHeight, -s(11, c.expected));
    form->Free(scaled);
  }
}

// A form that notes whether it was still whole when its window went.
class TProbeForm : public TForm {
public:
  explicit TProbeForm(TComponent* owner) : TForm(owner, "Probe", 200, 100) {}
  ~TProbeForm() override { *whole = false; }
  std::shared_ptr<bool> whole = std::make_shared<bool>(true);
  std::shared_ptr<std::vector<bool>> wholeAtDestroy = std::make_shared<std::vector<bool>>();

protected:
  bool FormMessage(TMessage& message) override {
    if (message.Msg == WM_DESTROY) wholeAtDestroy->push_back(*whole);
    return false;
  }
};

TEST_F(ToolkitWindowTest, WindowsGoWhileTheWholeFormStillExists) {
  auto* probe = Application().CreateForm<TProbeForm>();
  auto* child = probe->Create<TRecorder>(probe);
  const auto whole = probe->whole;
  const auto atDestroy = probe->wholeAtDestroy;
  auto childSaw = std::make_shared<std::vector<bool>>();
  child->onDestroy = [whole, childSaw] { childSaw->push_back(*whole); };
  const HWND window = probe->Handle();

  Application().DestroyForms();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(*whole);
  EXPECT_EQ(*atDestroy, std::vector<bool>{true}) << "the form's own handling saw its WM_DESTROY, whole";
  EXPECT_EQ(*childSaw, std::vector<bool>{true}) << "the child's window went while the form was whole";
  form = nullptr;
}

TEST_F(ToolkitWindowTest, AnErrorThatComesAgainWhileItsReportShowsAddsNoSecondReport) {
  ShowForm();
  std::atomic<size_t> mostBoxes{0};
  std::atomic<bool> done{false};
  std::thread user([&] {
    // The report is up; the failing paint comes again and again under it.
    if (!WaitFor([] { return !VisibleBoxes().empty(); })) return;
    const int before = recorder->failedPaints;
    for (int i = 0; i < 5; ++i) {
      // A failed paint counts before its region is validated (by the default
      // handling, once the throw is caught): an invalidation in between would
      // be validated with it, and no paint would come for it. So each one
      // waits until no part of the control is left to paint.
      EXPECT_TRUE(WaitFor([&] { return !GetUpdateRect(recorder->Handle(), nullptr, FALSE); }))
          << "the failed paint's region was never validated";
      const int seen = recorder->failedPaints;
      InvalidateRect(recorder->Handle(), nullptr, TRUE);
      WaitFor([&] { return recorder->failedPaints > seen || VisibleBoxes().size() > 1; });
    }
    EXPECT_GE(recorder->failedPaints - before, 5) << "the paint failed again under the report";
    mostBoxes = VisibleBoxes().size();
    recorder->failPainting = false;
    // Whatever came up is closed again.
    while (!VisibleBoxes().empty()) {
      for (HWND box : VisibleBoxes()) PostMessageW(box, WM_COMMAND, IDOK, 0);
      Sleep(50);
    }
    done = true;
  });
  recorder->failPainting = true;
  InvalidateRect(recorder->Handle(), nullptr, TRUE);
  RealInput::PumpUntil([&] { return done.load(); });
  user.join();
  EXPECT_EQ(mostBoxes, 1u);
}

} // namespace
