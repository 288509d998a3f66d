// The focus and the keyboard in the main window, driven with real input
// (SendInput clicks on the real tab strip, real key presses): the focus
// follows the page, a hidden button takes no key, the page keys, and the
// focus and the activation after a message box, a dialog and the terminal.

#include "Application.h"
#include "BoxWatcher.h"
#include "DialogDriver.h"
#include "MessageWatch.h"
#include "Program.h"
#include "RealInput.h"
#include "TempFolder.h"
#include "Unit1.h"
#include "Unit2.h"
#include "UserInput.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using UserInput::ClickTab;
using UserInput::Press;
using UserInput::WaitUntil;

constexpr const char* kThreeMods = "[A]\r\nmodpath=a\r\n[B]\r\nmodpath=b\r\n[C]\r\nmodpath=c\r\n";

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Counts the activations a window's procedure has handled (WM_ACTIVATE
// other than WA_INACTIVE), readable from any thread. Made on the window's
// thread.
class TActivations {
public:
  explicit TActivations(HWND window)
      : watch_(window, [this](UINT message, WPARAM wParam, LPARAM) {
          if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) ++count_;
        }) {}

  int Count() const { return count_; }

private:
  std::atomic<int> count_{0};
  TMessageWatch watch_; // last: it goes first, before the count it adds to
};

// Another program's window, on a thread of its own: where Windows sends the
// activation when none of ours can take it.
class TOtherProgram {
public:
  TOtherProgram()
      : thread_([this] {
          window_ = CreateWindowExW(0, L"STATIC", L"Other program", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                    nullptr, nullptr, nullptr, nullptr);
          ShowWindow(window_, SW_SHOWNOACTIVATE);
          ready_ = true;
          MSG message;
          while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
          DestroyWindow(window_);
        }) {
    while (!ready_) Sleep(10);
    threadId_ = GetWindowThreadProcessId(window_, nullptr);
  }
  ~TOtherProgram() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  TOtherProgram(const TOtherProgram&) = delete;
  TOtherProgram& operator=(const TOtherProgram&) = delete;

private:
  std::atomic<bool> ready_{false};
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  std::thread thread_;
};

class FocusTest : public ::testing::Test {
protected:
  void SetUp() override { Application().SetExeName(folder / "Orvanta.exe"); }

  void TearDown() override {
    if (form) Stop();
  }

  // As the program starts: the main window and the hidden terminal.
  void Start() {
    form = StartProgram();
    form->Show();
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == form->Handle(); }))
        << "the main window never came to the front";
  }

  void Stop() {
    Application().DestroyForms();
    form = nullptr;
  }

  // The state a pick from the list leaves, set up before the keys under
  // test: the entry selected and the list's handler run on it.
  void Select(int index) {
    form->ComboBox1->SetItemIndex(index);
    form->ComboBox1->SetText(form->ComboBox1->Item(index));
    form->ComboBox1Select(form->ComboBox1);
  }

  void ClickPage(int index) {
    ASSERT_EQ(ClickTab(form->PageControl1->TabsHandle(), index), "") << "the click on tab " << index;
    ASSERT_TRUE(WaitUntil([&] { return form->PageControl1->ActivePageIndex() == index; }))
        << "the click on tab " << index << " changed no page";
  }

  bool FocusIn(TControl* control) const {
    HWND focus = GetFocus();
    return focus && (focus == control->Handle() || IsChild(control->Handle(), focus));
  }

  std::string List() const { return TTempFolder::ReadFile(folder / "mods.cfg"); }

  TTempFolder folder;
  TForm1* form = nullptr;
};

struct TButtonCase {
  int page;
  TButton* TForm1::*button;
  const char* name;
};

// Every button of every page, focused, then another tab clicked with the
// mouse and Enter or Space pressed: only what the new page shows may take
// the key. Each button's click is recorded instead of run, so that a wrong
// click shows as itself.
TEST_F(FocusTest, EnterAndSpaceReachOnlyWhatTheNewPageShows) {
  const TButtonCase cases[] = {
      {0, &TForm1::Button7, "Button7"}, {0, &TForm1::Button8, "Button8"}, {0, &TForm1::Button9, "Button9"},
      {1, &TForm1::Button4, "Button4"}, {1, &TForm1::Button5, "Button5"}, {1, &TForm1::Button6, "Button6"},
      {2, &TForm1::Button1, "Button1"}, {2, &TForm1::Button2, "Button2"}, {2, &TForm1::Button3, "Button3"},
  };
  TTempFolder::WriteFile(folder / "mods.cfg", kThreeMods);
  for (const TButtonCase& c : cases) {
    for (const WORD key : {WORD(VK_RETURN), WORD(VK_SPACE)}) {
      SCOPED_TRACE(std::string(c.name) + (key == VK_RETURN ? " Enter" : " Space"));
      Start();
      std::vector<std::string> clicked;
      const std::pair<TButton*, const char*> all[] = {
          {form->Button1, "Button1"}, {form->Button2, "Button2"}, {form->Button3, "Button3"},
          {form->Button4, "Button4"}, {form->Button5, "Button5"}, {form->Button6, "Button6"},
          {form->Button7, "Button7"}, {form->Button8, "Button8"}, {form->Button9, "Button9"}};
      for (const auto& [button, name] : all)
        button->OnClick = [&clicked, n = name](TObject*) { clicked.push_back(n); };
      Select(2); // the remove button is enabled
      form->Button6->SetEnabled(true);
      form->PageControl1->SetActivePageIndex(c.page);
      TButton* button = form->*c.button;
      button->SetFocus();
      ASSERT_EQ(GetFocus(), button->Handle());

      const int other = c.page == 2 ? 0 : 2;
      ClickPage(other);
      EXPECT_TRUE(FocusIn(form->PageControl1->Page(other))) << "the focus follows the page";
      Press(key);
      const bool saves = key == VK_RETURN && other == 2; // the settings page's default button
      EXPECT_EQ(clicked, saves ? std::vector<std::string>{"Button2"} : std::vector<std::string>{});
      Stop();
    }
  }
  EXPECT_EQ(List(), kThreeMods);
}

// The reported case, with the real handlers: the focus left on the remove
// (or the clear) button, the settings tab clicked, Enter or Space.
TEST_F(FocusTest, EnterOnTheSettingsTabSavesTheSettingsAndKeepsTheCatalogue) {
  for (const bool clear : {false, true}) {
    for (const WORD key : {WORD(VK_RETURN), WORD(VK_SPACE)}) {
      SCOPED_TRACE(std::string(clear ? "Button8" : "Button7") + (key == VK_RETURN ? " Enter" : " Space"));
      TTempFolder::WriteFile(folder / "mods.cfg", kThreeMods);
      DeleteFileAt(folder / "config.ini");
      Start();
      Select(2);
      form->PageControl1->SetActivePageIndex(0);
      (clear ? form->Button8 : form->Button7)->SetFocus();
      ClickPage(2);
      Press(key);
      EXPECT_EQ(List(), kThreeMods);
      EXPECT_EQ(form->ComboBox1->Count(), 4);
      EXPECT_EQ(TTempFolder::Exists(folder / "config.ini"), key == VK_RETURN)
          << "Enter saves, Space does not";
      Stop();
    }
  }
}

// The page keys, from a field of the settings page and round all pages; the
// focus goes into each page (on the strip where a page has no tab stop).
TEST_F(FocusTest, CtrlTabAndCtrlPageKeysChangePagesFromAnywhere) {
  Start();
  ASSERT_EQ(form->PageControl1->ActivePageIndex(), 2);
  ASSERT_EQ(GetFocus(), form->LabeledEdit1->Handle()) << "the first start's focus: the game path";
  struct TStep {
    WORD key;
    bool shift;
    int page;
  };
  const TStep steps[] = {
      {VK_TAB, false, 3},  {VK_TAB, false, 0},   {VK_TAB, false, 1},   {VK_TAB, false, 2},
      {VK_TAB, true, 1},   {VK_TAB, true, 0},    {VK_TAB, true, 3},    {VK_NEXT, false, 0},
      {VK_NEXT, false, 1}, {VK_PRIOR, false, 0}, {VK_PRIOR, false, 3}, {VK_PRIOR, false, 2},
  };
  for (const TStep& s : steps) {
    if (s.shift)
      Press(s.key, {VK_CONTROL, VK_SHIFT});
    else
      Press(s.key, {VK_CONTROL});
    ASSERT_EQ(form->PageControl1->ActivePageIndex(), s.page) << s.key << " " << s.shift;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form->PageControl1->Page(i)->Visible(), i == s.page);
    if (s.page == 3)
      EXPECT_EQ(GetFocus(), form->PageControl1->TabsHandle()) << "the information page has no tab stop";
    else
      EXPECT_TRUE(FocusIn(form->PageControl1->Page(s.page))) << s.page;
  }
  EXPECT_EQ(GetFocus(), form->LabeledEdit1->Handle()) << "back on the page, back on its field";
  EXPECT_EQ(form->LabeledEdit1->Text(), "<не задано>") << "the keys typed nothing";
}

// The strip takes the focus in tab order, and then the arrows change pages
// with the focus staying on it; a click on a tab takes the focus into the
// page, onto the control that had it when the page was left.
TEST_F(FocusTest, TheTabStripTakesTheFocusAndTheArrowKeys) {
  Start();
  HWND tabs = form->PageControl1->TabsHandle();
  Press(VK_TAB, {VK_SHIFT}); // from the page's first field back to the strip
  ASSERT_EQ(GetFocus(), tabs);
  Press(VK_RIGHT);
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 3);
  EXPECT_EQ(GetFocus(), tabs);
  Press(VK_LEFT);
  Press(VK_LEFT);
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 1);
  EXPECT_EQ(GetFocus(), tabs);
  Press(VK_TAB);
  EXPECT_TRUE(FocusIn(form->TabSheet3)) << "Tab goes from the strip into the page";

  // The focus left on a page comes back with it.
  form->PageControl1->SetActivePageIndex(2);
  form->CheckBox3->SetFocus();
  ClickPage(0);
  EXPECT_TRUE(FocusIn(form->TabSheet1));
  ClickPage(2);
  EXPECT_EQ(GetFocus(), form->CheckBox3->Handle());
}

// Message boxes over the main window: owned by it, centred on it, and the
// focus back where it was when they have gone.
TEST_F(FocusTest, MessageBoxesBelongToTheMainWindowAndTheFocusComesBack) {
  Start();
  form->LabeledEdit1->SetText("X:\\nowhere\\hl.exe"); // the scan cannot start: its code, then its count
  form->PageControl1->SetActivePageIndex(1);
  form->Button4->SetFocus();
  std::vector<TBoxSeen> seen;
  {
    TBoxWatcher boxes;
    Press(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return boxes.Seen().size() == 2; }));
    seen = boxes.Seen();
  }
  const RECT main = WindowRect(form->Handle());
  for (const TBoxSeen& box : seen) {
    SCOPED_TRACE(box.Text);
    EXPECT_EQ(box.Owner, form->Handle());
    EXPECT_LE(std::abs((box.Bounds.left + box.Bounds.right) - (main.left + main.right)), 1);
    EXPECT_LE(std::abs((box.Bounds.top + box.Bounds.bottom) - (main.top + main.bottom)), 1);
  }
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == form->Handle(); }))
      << "the main window in front";
  EXPECT_EQ(GetFocus(), form->Button4->Handle());
}

// The open-file dialog likewise.
TEST_F(FocusTest, TheOpenFileDialogBelongsToTheMainWindowAndTheFocusComesBack) {
  Start();
  form->Button1->SetFocus();
  HWND owner = nullptr;
  bool centred = false;
  std::string where;
  {
    TDialogDriver driver([&](HWND dialog) {
      owner = GetWindow(dialog, GW_OWNER);
      centred = CentredOn(WindowRect(dialog), WindowRect(form->Handle()));
      where = RectText(WindowRect(dialog)) + " over " + RectText(WindowRect(form->Handle()));
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Press(VK_SPACE);
  }
  EXPECT_EQ(owner, form->Handle());
  EXPECT_TRUE(centred) << where;
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == form->Handle(); }));
  EXPECT_EQ(GetFocus(), form->Button1->Handle());
}

// Another window in front and then ours again (as Alt+Tab or the taskbar
// do it), and a restore from the tray: the focus is where it was.
TEST_F(FocusTest, TheFocusComesBackWhenTheWindowIsActivatedAgain) {
  Start();
  form->CheckBox2->SetFocus();
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  SetForegroundWindow(other);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other; }));
  EXPECT_NE(GetFocus(), form->CheckBox2->Handle());
  SetForegroundWindow(form->Handle());
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == form->Handle(); }));
  EXPECT_EQ(GetFocus(), form->CheckBox2->Handle());
  DestroyWindow(other);

  // Minimised to the tray and restored by a click on the icon.
  form->Button3->SetFocus();
  const POINT minimise = UserInput::FramePart(form->Handle(), HTMINBUTTON);
  ASSERT_GE(minimise.x, 0) << "no minimise button on the title bar";
  const size_t iconsBefore = RealInput::TrayIconCount();
  ASSERT_EQ(UserInput::ClickOn(form->Handle(), minimise), "");
  ASSERT_TRUE(WaitUntil([&] { return form->InTray() && !IsWindowVisible(form->Handle()); }));
  POINT icon{-1, -1};
  ASSERT_TRUE(WaitUntil([&] { return (icon = RealInput::TrayIconPoint(iconsBefore)).x >= 0; }))
      << "the tray shows no new icon (" << RealInput::TrayIconsShown() << ")";
  ASSERT_EQ(RealInput::ClickOn(FindWindowW(L"Shell_TrayWnd", nullptr), icon), "");
  ASSERT_TRUE(
      WaitUntil([&] { return IsWindowVisible(form->Handle()) && GetForegroundWindow() == form->Handle(); }));
  EXPECT_EQ(GetFocus(), form->Button3->Handle());
}

// The terminal, opened and closed with real keys: it belongs to the main
// window (no taskbar button), comes centred, comes back in front when the
// main window is brought up over it; once it is closed the main window is
// in front with its focus where it was.
TEST_F(FocusTest, TheTerminalBelongsToTheMainWindowWhichComesBackInFrontWithItsFocus) {
  Start();
  ASSERT_NE(Form2, nullptr);
  EXPECT_EQ(GetWindow(Form2->Handle(), GW_OWNER), form->Handle());
  EXPECT_FALSE(GetWindowLongW(Form2->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  form->CheckBox3->SetFocus();
  TOtherProgram other;
  const TActivations mainActivations(form->Handle());

  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    Form2->Edit1->SetText(""); // the command line keeps its "exit"
    std::atomic<bool> shown{false}, broughtBack{false}, centred{false}, closedByExit{false};
    const DWORD windowThread = GetCurrentThreadId();
    std::thread user([&] {
      for (int i = 0;
           i < 750 && !(IsWindowVisible(Form2->Handle()) && GetForegroundWindow() == Form2->Handle()); ++i)
        Sleep(20);
      shown = GetForegroundWindow() == Form2->Handle();
      const RECT t = WindowRect(Form2->Handle());
      centred = std::abs((t.left + t.right) - GetSystemMetrics(SM_CXSCREEN)) <= 1 &&
                std::abs((t.top + t.bottom) - GetSystemMetrics(SM_CYSCREEN)) <= 1;
      // The main window brought up over it, as the taskbar does. The
      // activation reaches the window's thread later than the call returns:
      // until the main window has seen it, the terminal is still in front
      // from before, which proves nothing.
      const int before = mainActivations.Count();
      SetForegroundWindow(form->Handle());
      bool activated = false;
      for (int i = 0; i < 750 && !(activated = mainActivations.Count() > before); ++i) Sleep(20);
      for (int i = 0; i < 750 && GetForegroundWindow() != Form2->Handle(); ++i) Sleep(20);
      broughtBack = activated && GetForegroundWindow() == Form2->Handle();
      UserInput::KeyUp(VK_CONTROL);
      // Moved away, so the next opening has to centre it again; without
      // waiting for the window's thread, which may not be serving its
      // windows when the terminal never opened.
      SetWindowPos(Form2->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
      for (const WORD letter : {'E', 'X', 'I', 'T'}) Press(letter, {}, false);
      Press(VK_RETURN, {}, false);
      // The window's thread is in the terminal's modal loop until it closes:
      // a terminal that stays up is closed from here (its close box's
      // message, then the end of the loop), so the case fails, not hangs.
      const auto closed = [&] { return !IsWindowVisible(Form2->Handle()); };
      closedByExit = RealInput::WaitFor(nullptr, closed);
      if (!closedByExit) {
        PostMessageW(Form2->Handle(), WM_CLOSE, 0, 0);
        if (!RealInput::WaitFor(nullptr, closed)) PostThreadMessageW(windowThread, WM_QUIT, 0, 0);
      }
    });
    // Ctrl held through the eight letters; the terminal opens on the last.
    // One batch of input, as a hand types it: Wine lets go of a key held
    // across separate batches when the focus has moved between windows of
    // other threads (seen after the tray's cases in one process).
    std::vector<INPUT> keys{RealInput::KeyInput(VK_CONTROL, false)};
    for (const char letter : std::string("MORGVELT")) {
      keys.push_back(RealInput::KeyInput(static_cast<WORD>(letter), false));
      keys.push_back(RealInput::KeyInput(static_cast<WORD>(letter), true));
    }
    UserInput::SendKeys(keys);
    user.join();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(centred);
    EXPECT_TRUE(broughtBack) << "the terminal in front again";
    ASSERT_TRUE(closedByExit) << "\"exit\" and Enter left the terminal up";
    EXPECT_FALSE(IsWindowVisible(Form2->Handle()));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == form->Handle(); }))
        << "the main window in front after the terminal";
    EXPECT_EQ(GetFocus(), form->CheckBox3->Handle());
  }
}

} // namespace
