// Minimising to the tray and coming back, on the real shell of Wine: the
// icon is asked for with NIM_MODIFY, which only an existing icon accepts.

#include "Application.h"
#include "MessageWatch.h"
#include "Program.h"
#include "TempFolder.h"
#include "Unit1.h"
#include "RealInput.h"
#include "UserInput.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Whether the shell holds an icon of this window with this number.
bool TrayIconExists(HWND window, UINT id = 1) {
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = window;
  data.uID = id;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// Which reports of the tray icon (the mouse messages over it, through its
// callback message) the window's procedure has returned from.
class TTrayReports {
public:
  explicit TTrayReports(HWND window)
      : watch_(window, [this](UINT message, WPARAM, LPARAM lParam) {
          if (message == TForm1::kTrayMessage) handled_.push_back(static_cast<UINT>(lParam));
        }) {}

  bool Handled(UINT mouseMessage) const {
    return std::find(handled_.begin(), handled_.end(), mouseMessage) != handled_.end();
  }

private:
  std::vector<UINT> handled_;
  TMessageWatch watch_; // last: it goes first, before the list it fills
};

// Drives the tray menu from a thread of its own while the window's thread
// runs it: waits for the menu (class #32768), reads its items and default,
// then chooses with real input, as choose does (it returns what stood in the
// way, or nothing).
class TMenuDriver {
public:
  using TChoice = std::function<std::string(HWND menuWindow, HMENU menu)>;
  explicit TMenuDriver(TChoice choose) : choose_(std::move(choose)), thread_([this] { Drive(); }) {}
  ~TMenuDriver() { thread_.join(); }
  TMenuDriver(const TMenuDriver&) = delete;
  TMenuDriver& operator=(const TMenuDriver&) = delete;

  std::vector<std::string> Items;
  int DefaultItem = -1;
  std::string Why = "the menu never opened";
  std::atomic<bool> Done{false};

private:
  void Drive() {
    HWND menuWindow = nullptr;
    RealInput::WaitFor(nullptr, [&] {
      menuWindow = FindWindowW(L"#32768", nullptr);
      return menuWindow && IsWindowVisible(menuWindow);
    });
    if (menuWindow && IsWindowVisible(menuWindow)) {
      HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
      for (int item = 0; item < GetMenuItemCount(menu); ++item) {
        wchar_t text[64] = {};
        const int length = GetMenuStringW(menu, static_cast<UINT>(item), text, 64, MF_BYPOSITION);
        Items.push_back(Utf8(text, static_cast<size_t>(std::max(length, 0))));
      }
      DefaultItem = static_cast<int>(GetMenuDefaultItem(menu, TRUE, 0));
      Why = choose_(menuWindow, menu);
    }
    Done = true;
  }
  TChoice choose_;
  std::thread thread_;
};

// Keys for the open menu: the system gives them to the thread of the window
// in front, which the handler of the icon's click made the menu's owner.
TMenuDriver::TChoice MenuKeys(std::vector<WORD> keys) {
  return [keys](HWND menuWindow, HMENU) -> std::string {
    const HWND owner = GetWindow(menuWindow, GW_OWNER);
    if (!RealInput::WaitFor(nullptr, [&] { return owner && GetForegroundWindow() == owner; }))
      return "the menu's owner is not in front";
    for (WORD key : keys) UserInput::Press(key, {}, false);
    return {};
  };
}

// A click in the middle of an item of the open menu.
TMenuDriver::TChoice MenuClick(int item) {
  return [item](HWND menuWindow, HMENU menu) -> std::string {
    RECT r{};
    if (!GetMenuItemRect(menuWindow, menu, static_cast<UINT>(item), &r)) return "no place for the item";
    return RealInput::ClickOn(menuWindow, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
}

std::string CursorAt() {
  POINT p{};
  GetCursorPos(&p);
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

std::string WindowAt(POINT screen) {
  return ClassName(WindowFromPoint(screen));
}

// The shell's tray call replaced: each call the program makes is recorded,
// and the first `failures` adds are refused, as at logon while the shell is
// still starting; a busy shell may also take such an add and still say it
// failed. The rest go to the shell as they are.
class TFakeShell {
public:
  enum TRefusal { Refused, TakenButReportedFailed };
  struct TCall {
    DWORD message;
    NOTIFYICONDATAW data; // as far as the program's cbSize gives it
  };

  explicit TFakeShell(int failures, TRefusal how = Refused) {
    // Each case starts from nothing: in the 32-bit build all cases run in
    // one process, one after another.
    failuresLeft = failures;
    refused = 0;
    refusal = how;
    calls.clear();
    TForm1::NotifyIcon = Notify;
    TForm1::TrayRetryInterval = 50;
    TForm1::TrayRetries = 10;
  }
  ~TFakeShell() {
    TForm1::NotifyIcon = Shell_NotifyIconW;
    TForm1::TrayRetryInterval = 1000;
    TForm1::TrayRetries = 60;
  }
  TFakeShell(const TFakeShell&) = delete;
  TFakeShell& operator=(const TFakeShell&) = delete;

  static int Count(DWORD message) {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [message](const TCall& c) { return c.message == message; }));
  }
  static int Refusals() { return refused; }
  // The last record the program gave with an add, or nullptr.
  static const NOTIFYICONDATAW* LastAdd() {
    for (auto c = calls.rbegin(); c != calls.rend(); ++c)
      if (c->message == NIM_ADD) return &c->data;
    return nullptr;
  }

  // The calls come on the window's thread, the test's own.
  static inline std::vector<TCall> calls;

private:
  static inline int failuresLeft = 0, refused = 0;
  static inline TRefusal refusal = Refused;

  static BOOL WINAPI Notify(DWORD message, PNOTIFYICONDATAW data) {
    TCall call{message, {}};
    memcpy(&call.data, data, std::min<size_t>(data->cbSize, sizeof call.data));
    calls.push_back(call);
    if (message == NIM_ADD && failuresLeft > 0) {
      --failuresLeft;
      ++refused;
      if (refusal == TakenButReportedFailed) Shell_NotifyIconW(message, data);
      return FALSE;
    }
    return Shell_NotifyIconW(message, data);
  }
};

class TrayTest : public ::testing::Test {
protected:
  void SetUp() override {
    iconsBefore = RealInput::TrayIconCount();
    Application().SetExeName(folder / "Orvanta.exe");
    Application().SetTitle("Orvanta");
    Application().SetIcon(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
  }
  void TearDown() override {
    reports.reset();
    if (form) {
      form->DeleteTrayIcon();
      Application().DestroyForms();
    }
  }
  void Start() {
    form = Application().CreateForm<TForm1>();
    form->Show();
    Application().ProcessMessages();
    reports = std::make_unique<TTrayReports>(form->Handle());
  }
  // A click on the title bar's minimise button.
  void Minimise() {
    // Where the button is once the window is up in front.
    ASSERT_TRUE(UserInput::WaitUntil([&] { return GetForegroundWindow() == form->Handle(); }));
    const POINT button = UserInput::FramePart(form->Handle(), HTMINBUTTON);
    ASSERT_GE(button.x, 0) << "no minimise button on the title bar";
    ASSERT_EQ(UserInput::ClickOn(form->Handle(), button), "");
    RECT r{};
    GetWindowRect(form->Handle(), &r);
    ASSERT_TRUE(UserInput::WaitUntil([&] { return form->InTray() && !IsWindowVisible(form->Handle()); }))
        << "the click at " << button.x << "," << button.y << " did not put the window in the tray; the window is at "
        << r.left << "," << r.top << " and the point is "
        << SendMessageW(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(button.x, button.y)) << " there";
  }
  // A click on the icon in Wine's taskbar with the given button, and the wait
  // until the window's procedure has returned from the icon's report of the
  // button's release (for the right button, once its menu has closed).
  void ClickIcon(DWORD down, UINT release) {
    POINT icon{-1, -1};
    ASSERT_NO_FATAL_FAILURE(FindIcon(icon));
    ASSERT_EQ(RealInput::ClickOn(FindWindowW(L"Shell_TrayWnd", nullptr), icon, 1, down), "");
    ASSERT_TRUE(UserInput::WaitUntil([&] { return reports->Handled(release); }))
        << "the icon never reported the click";
  }
  // Where the program's icon is drawn, once the tray shows it.
  void FindIcon(POINT& icon) {
    ASSERT_TRUE(UserInput::WaitUntil([&] { return (icon = RealInput::TrayIconPoint(iconsBefore)).x >= 0; }))
        << "the tray shows no new icon (" << RealInput::TrayIconsShown() << ")";
  }
  void ExpectInTray() {
    EXPECT_FALSE(IsWindowVisible(form->Handle())) << "no window, so no taskbar button";
    EXPECT_FALSE(Application().ShowMainForm);
    EXPECT_TRUE(TrayIconExists(form->Handle()));
    EXPECT_FALSE(TrayIconExists(form->Handle(), 2)) << "one icon, number 1";
  }
  void ExpectShown() {
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(IsIconic(form->Handle()));
    EXPECT_TRUE(Application().ShowMainForm);
    EXPECT_FALSE(TrayIconExists(form->Handle()));
  }

  TTempFolder folder;
  TForm1* form = nullptr;
  std::unique_ptr<TTrayReports> reports;
  size_t iconsBefore = 0; // the icons of others that the tray shows
};

TEST_F(TrayTest, MinimisingHidesTheWindowAndAddsOneIcon) {
  TFakeShell shell(0); // every call goes to the shell, and is read here
  Start();
  Minimise();
  ExpectInTray();
  EXPECT_EQ(TFakeShell::Count(NIM_ADD), 1);
  const NOTIFYICONDATAW* added = TFakeShell::LastAdd();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->cbSize, static_cast<DWORD>(NOTIFYICONDATAW_V1_SIZE));
  EXPECT_EQ(added->hWnd, form->Handle());
  EXPECT_EQ(added->uID, 1u);
  EXPECT_EQ(added->uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(added->uCallbackMessage, TForm1::kTrayMessage);
  EXPECT_NE(added->hIcon, nullptr);
  EXPECT_EQ(Utf8(added->szTip), "Orvanta") << "the tip shown over the icon";
}

// The left button pressed on the icon and held: the window stays in the
// tray until the button is let go.
TEST_F(TrayTest, TheWindowComesBackOnTheReleaseOfTheLeftButtonNotItsPress) {
  Start();
  Minimise();
  POINT icon{-1, -1};
  ASSERT_NO_FATAL_FAILURE(FindIcon(icon));
  const HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  ASSERT_EQ(RealInput::PressOn(tray, icon), "");
  // Let go whatever happens, or the held button spoils the cases after this.
  struct TRelease {
    POINT at;
    bool done = false;
    void Now() {
      if (!done) RealInput::Release(at);
      done = true;
    }
    ~TRelease() { Now(); }
  } release{icon};
  ASSERT_TRUE(UserInput::WaitUntil([&] { return reports->Handled(WM_LBUTTONDOWN); }))
      << "the icon never reported the press";
  ExpectInTray();
  release.Now();
  ASSERT_TRUE(UserInput::WaitUntil([&] { return reports->Handled(WM_LBUTTONUP); }))
      << "the icon never reported the release";
  ExpectShown();
}

// The pointer moved over the icon and the middle button clicked on it: the
// window hears of each and stays in the tray.
TEST_F(TrayTest, OtherMouseMessagesOverTheIconDoNothing) {
  Start();
  Minimise();
  RealInput::MoveTo({300, 300});
  POINT icon{-1, -1};
  ASSERT_TRUE(UserInput::WaitUntil([&] { return (icon = RealInput::TrayIconPoint(iconsBefore)).x >= 0; }));
  const std::string shown = RealInput::TrayIconsShown();
  RealInput::MoveTo(icon);
  if (!RealInput::HoldAt(form->Handle(), icon, [&] { return reports->Handled(WM_MOUSEMOVE); })) {
    // The case fails; a second pass only tells what was at the point the
    // first time: an icon the tray had kept of a program that has ended goes
    // when the pointer comes over it.
    const std::string where = CursorAt(), under = WindowAt(icon), after = RealInput::TrayIconsShown();
    RealInput::MoveTo({300, 300});
    RealInput::MoveTo(icon);
    const bool second = UserInput::WaitUntil([&] { return reports->Handled(WM_MOUSEMOVE); });
    FAIL() << "no report of the pointer over the icon at " << icon.x << "," << icon.y << "; the pointer was at "
           << where << ", over " << under << "; the tray's places from its right end showed " << shown
           << " before the pass and " << after << " after it; a second pass over the point "
           << (second ? "brought the report" : "brought none either");
  }
  ExpectInTray();
  ClickIcon(MOUSEEVENTF_MIDDLEDOWN, WM_MBUTTONUP);
  EXPECT_TRUE(reports->Handled(WM_MBUTTONDOWN));
  ExpectInTray();
}

TEST_F(TrayTest, ALeftClickRestoresTheWindowInFrontOnItsPage) {
  Start();
  form->PageControl1->SetActivePageIndex(3);
  form->LabeledEdit1->SetText("C:\\typed\\hl.exe");
  Minimise();
  ClickIcon(MOUSEEVENTF_LEFTDOWN, WM_LBUTTONUP);
  ExpectShown();
  EXPECT_TRUE(UserInput::WaitUntil([&] { return GetForegroundWindow() == form->Handle(); }));
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 3);
  EXPECT_EQ(form->LabeledEdit1->Text(), "C:\\typed\\hl.exe");
}

TEST_F(TrayTest, TheRightButtonOpensTheMenuWithRestoreInBold) {
  Start();
  Minimise();
  {
    TMenuDriver menu(MenuKeys({VK_ESCAPE}));
    ClickIcon(MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONUP); // back once the menu has closed
    ASSERT_TRUE(UserInput::WaitUntil([&] { return menu.Done.load(); }));
    EXPECT_EQ(menu.Why, "");
    EXPECT_EQ(menu.Items, (std::vector<std::string>{"Восстановить", "Закрыть"}));
    EXPECT_EQ(menu.DefaultItem, 0) << "the default item is drawn in bold";
  }
  EXPECT_FALSE(IsWindowVisible(FindWindowW(L"#32768", nullptr)));
  ExpectInTray(); // dismissing the menu changes nothing
}

TEST_F(TrayTest, RestoreFromTheMenu) {
  Start();
  Minimise();
  {
    TMenuDriver menu(MenuKeys({VK_DOWN, VK_RETURN}));
    ClickIcon(MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONUP);
    ASSERT_TRUE(UserInput::WaitUntil([&] { return menu.Done.load(); }));
    EXPECT_EQ(menu.Why, "");
  }
  ASSERT_TRUE(UserInput::WaitUntil([&] { return IsWindowVisible(form->Handle()); }));
  ExpectShown();
}

TEST_F(TrayTest, CloseFromTheMenuEndsTheProgramWithTheSettingsSaved) {
  Start();
  form->PageControl1->SetActivePageIndex(2);
  Minimise();
  const HWND window = form->Handle();
  {
    TMenuDriver menu(MenuClick(1));
    ClickIcon(MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONUP);
    ASSERT_TRUE(UserInput::WaitUntil([&] { return menu.Done.load(); }));
    EXPECT_EQ(menu.Why, "");
  }
  ASSERT_TRUE(UserInput::WaitUntil([&] { return Application().Terminated(); }));
  EXPECT_FALSE(TrayIconExists(window));
  reports.reset();
  Application().DestroyForms();
  form = nullptr;
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(ProfileValue(folder / "config.ini", "Settings", "page"), "0");
}

TEST_F(TrayTest, AStartWithTheOptionOnShowsOnlyTheIcon) {
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=1\r\npage=0\r\n");
  form = StartProgram();
  Application().ProcessMessages();
  reports = std::make_unique<TTrayReports>(form->Handle());
  EXPECT_TRUE(form->CheckBox2->Checked());
  ExpectInTray();
  ClickIcon(MOUSEEVENTF_LEFTDOWN, WM_LBUTTONUP);
  ExpectShown();
}

TEST_F(TrayTest, ANewTaskbarGetsTheIconBack) {
  Start();
  Minimise();
  // As after a restart of the shell: the icon is gone from the new taskbar.
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = form->Handle();
  data.uID = 1;
  Shell_NotifyIconW(NIM_DELETE, &data);
  ASSERT_FALSE(TrayIconExists(form->Handle()));
  SendMessageW(form->Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(TrayIconExists(form->Handle()));

  // The icon put back answers a click; a shown window has no icon to put back.
  ClickIcon(MOUSEEVENTF_LEFTDOWN, WM_LBUTTONUP);
  ExpectShown();
  SendMessageW(form->Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_FALSE(TrayIconExists(form->Handle()));
}

TEST_F(TrayTest, AnIconTheShellRefusesAtTheStartIsAddedWhenItTakesIt) {
  TFakeShell shell(3);
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=1\r\npage=0\r\n");
  form = StartProgram();
  EXPECT_FALSE(TrayIconExists(form->Handle())) << "the shell refused it";
  ASSERT_TRUE(UserInput::WaitUntil([&] { return TrayIconExists(form->Handle()); })) << "the icon never came";
  EXPECT_EQ(TFakeShell::Refusals(), 3);
  ASSERT_NE(TFakeShell::LastAdd(), nullptr);
  EXPECT_TRUE(TFakeShell::LastAdd()->uFlags & NIF_TIP);
  EXPECT_EQ(Utf8(TFakeShell::LastAdd()->szTip), "Orvanta") << "the icon's tip, as the shell was given it";
  ExpectInTray();
  reports = std::make_unique<TTrayReports>(form->Handle());
  ClickIcon(MOUSEEVENTF_LEFTDOWN, WM_LBUTTONUP);
  ExpectShown();
}

TEST_F(TrayTest, ANewTaskbarTakesARefusedIconAtOnce) {
  TFakeShell shell(1);
  TForm1::TrayRetryInterval = 60000; // no second try of its own within the test
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=1\r\npage=0\r\n");
  form = StartProgram();
  ASSERT_EQ(TFakeShell::Refusals(), 1);
  ASSERT_FALSE(TrayIconExists(form->Handle()));
  SendMessageW(form->Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(TrayIconExists(form->Handle()));
  ExpectInTray();
}

TEST_F(TrayTest, AnIconTheShellNeverTakesLeavesTheWindowShown) {
  TFakeShell shell(1000);
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=1\r\npage=0\r\n");
  form = StartProgram();
  ASSERT_FALSE(IsWindowVisible(form->Handle()));
  ASSERT_TRUE(UserInput::WaitUntil([&] { return IsWindowVisible(form->Handle()) != FALSE; }))
      << "the window stayed hidden with no icon";
  EXPECT_EQ(TFakeShell::Refusals(), TForm1::TrayRetries);
  EXPECT_FALSE(form->InTray());
  ExpectShown();
}

// A busy shell takes the icon and still reports the add as failed: the
// next try finds the icon there instead of adding it again, the window stays
// in the tray, and a click on the icon brings the window back and takes the
// icon away.
TEST_F(TrayTest, AnIconTheShellTookThoughItReportedFailureIsNotAddedAgain) {
  TFakeShell shell(1000, TFakeShell::TakenButReportedFailed);
  Start();
  Minimise();
  ASSERT_TRUE(UserInput::WaitUntil([&] { return form->TrayIconShown(); }))
      << "the tries went on: " << TFakeShell::Count(NIM_ADD) << " adds, " << TFakeShell::Count(NIM_MODIFY)
      << " questions; the window is " << (IsWindowVisible(form->Handle()) ? "shown" : "hidden");
  EXPECT_EQ(TFakeShell::Count(NIM_ADD), 1);
  EXPECT_EQ(TFakeShell::Count(NIM_MODIFY), 1) << "asked once whether the icon is there";
  ExpectInTray();
  ClickIcon(MOUSEEVENTF_LEFTDOWN, WM_LBUTTONUP);
  ExpectShown();
  EXPECT_EQ(TFakeShell::Count(NIM_ADD), 1);
}

// The same shell, and the icon clicked before the next try: the window comes
// back and the icon goes, though the program never heard the add succeed.
TEST_F(TrayTest, AClickOnAnIconReportedFailedTakesItAway) {
  TFakeShell shell(1000, TFakeShell::TakenButReportedFailed);
  TForm1::TrayRetryInterval = 60000; // no second try within the test
  Start();
  Minimise();
  ASSERT_TRUE(TrayIconExists(form->Handle())) << "the shell took it";
  ASSERT_FALSE(form->TrayIconShown()) << "the program heard of a failure";
  ClickIcon(MOUSEEVENTF_LEFTDOWN, WM_LBUTTONUP);
  ExpectShown();
  EXPECT_EQ(TFakeShell::Count(NIM_ADD), 1);
}

} // namespace
