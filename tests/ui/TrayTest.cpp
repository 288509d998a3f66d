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
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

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
    ASSERT_TRUE(UserInput::WaitUntil([&] { return (icon = RealInput::TrayIconPoint(iconsBefore)).x >= 0; }))
        << "the tray shows no new icon (" << RealInput::TrayIconsShown() << ")";
    ASSERT_EQ(RealInput::ClickOn(FindWindowW(L"Shell_TrayWnd", nullptr), icon, 1, down), "");
    ASSERT_TRUE(UserInput::WaitUntil([&] { return reports->Handled(release); }))
        << "the icon never reported the click";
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
  Start();
  Minimise();
  ExpectInTray();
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

// The shell's tray call made to fail, as at logon while the shell is still
// starting: the first `failures` adds are refused, the rest go to the shell.
class TFailingTray {
public:
  explicit TFailingTray(int failures) {
    failuresLeft = failures;
    refused = 0;
    tip.clear();
    TForm1::NotifyIcon = Notify;
    TForm1::TrayRetryInterval = 50;
    TForm1::TrayRetries = 10;
  }
  ~TFailingTray() {
    TForm1::NotifyIcon = Shell_NotifyIconW;
    TForm1::TrayRetryInterval = 1000;
    TForm1::TrayRetries = 60;
  }
  TFailingTray(const TFailingTray&) = delete;
  TFailingTray& operator=(const TFailingTray&) = delete;

  static inline std::atomic<int> failuresLeft{0}, refused{0};
  // The tip of the last icon the program asked the shell to add.
  static inline std::string tip;

private:
  static BOOL WINAPI Notify(DWORD message, PNOTIFYICONDATAW data) {
    if (message == NIM_ADD && data->uFlags & NIF_TIP) tip = Utf8(data->szTip);
    if (message == NIM_ADD && failuresLeft > 0) {
      --failuresLeft;
      ++refused;
      return FALSE;
    }
    return Shell_NotifyIconW(message, data);
  }
};

TEST_F(TrayTest, AnIconTheShellRefusesAtTheStartIsAddedWhenItTakesIt) {
  TFailingTray tray(3);
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=1\r\npage=0\r\n");
  form = StartProgram();
  EXPECT_FALSE(TrayIconExists(form->Handle())) << "the shell refused it";
  ASSERT_TRUE(UserInput::WaitUntil([&] { return TrayIconExists(form->Handle()); })) << "the icon never came";
  EXPECT_EQ(TFailingTray::refused, 3);
  EXPECT_EQ(TFailingTray::tip, "Orvanta") << "the icon's tip, as the shell was given it";
  ExpectInTray();
  reports = std::make_unique<TTrayReports>(form->Handle());
  ClickIcon(MOUSEEVENTF_LEFTDOWN, WM_LBUTTONUP);
  ExpectShown();
}

TEST_F(TrayTest, ANewTaskbarTakesARefusedIconAtOnce) {
  TFailingTray tray(1);
  TForm1::TrayRetryInterval = 60000; // no second try of its own within the test
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=1\r\npage=0\r\n");
  form = StartProgram();
  ASSERT_EQ(TFailingTray::refused, 1);
  ASSERT_FALSE(TrayIconExists(form->Handle()));
  SendMessageW(form->Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(TrayIconExists(form->Handle()));
  ExpectInTray();
}

TEST_F(TrayTest, AnIconTheShellNeverTakesLeavesTheWindowShown) {
  TFailingTray tray(1000);
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=1\r\npage=0\r\n");
  form = StartProgram();
  ASSERT_FALSE(IsWindowVisible(form->Handle()));
  ASSERT_TRUE(UserInput::WaitUntil([&] { return IsWindowVisible(form->Handle()) != FALSE; }))
      << "the window stayed hidden with no icon";
  EXPECT_EQ(TFailingTray::refused, TForm1::TrayRetries);
  EXPECT_FALSE(form->InTray());
  ExpectShown();
}

} // namespace
