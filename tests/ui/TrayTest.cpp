// Minimising to the tray and coming back, on the real shell of Wine: the
// icon is asked for with NIM_MODIFY, which only an existing icon accepts.

#include "Application.h"
#include "Program.h"
#include "TempFolder.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <atomic>
#include <thread>

namespace {

// Whether the shell holds an icon of this window with this number.
bool TrayIconExists(HWND window, UINT id = 1) {
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = window;
  data.uID = id;
  return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

// Waits for the tray menu (class #32768), reads its items and default,
// then sends it the given keys.
class TMenuWatcher {
public:
  explicit TMenuWatcher(std::vector<WORD> keys) : keys_(std::move(keys)), thread_([this] { Watch(); }) {}
  ~TMenuWatcher() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::string> Items;
  int DefaultItem = -1;
  std::atomic<bool> Seen{false};

private:
  void Watch() {
    for (int i = 0; i < 500 && !stop_; ++i) { // up to 10 s
      HWND menuWindow = FindWindowA("#32768", nullptr);
      if (menuWindow && IsWindowVisible(menuWindow)) {
        HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
        for (int item = 0; item < GetMenuItemCount(menu); ++item) {
          char text[64] = {};
          GetMenuStringA(menu, static_cast<UINT>(item), text, sizeof text, MF_BYPOSITION);
          Items.push_back(text);
        }
        DefaultItem = static_cast<int>(GetMenuDefaultItem(menu, TRUE, 0));
        Seen = true;
        for (WORD key : keys_) PostMessageA(menuWindow, WM_KEYDOWN, key, 0);
        return;
      }
      Sleep(20);
    }
  }
  std::vector<WORD> keys_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class TrayTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application().SetExeName(folder / "Orvanta.exe");
    Application().SetTitle("Orvanta");
    Application().SetIcon(LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)));
  }
  void TearDown() override {
    if (form) {
      form->DeleteTrayIcon();
      Application().DestroyForms();
    }
  }
  void Start() {
    form = Application().CreateForm<TForm1>();
    form->Show();
    Application().ProcessMessages();
  }
  void Minimise() {
    SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Application().ProcessMessages();
  }
  void TrayMouse(UINT mouseMessage) {
    SendMessageA(form->Handle(), TForm1::kTrayMessage, 1, mouseMessage);
    Application().ProcessMessages();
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
};

TEST_F(TrayTest, MinimisingHidesTheWindowAndAddsOneIcon) {
  Start();
  Minimise();
  ExpectInTray();
}

TEST_F(TrayTest, OtherMouseMessagesOverTheIconDoNothing) {
  Start();
  Minimise();
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MBUTTONUP}) {
    TrayMouse(message);
    ExpectInTray();
  }
}

TEST_F(TrayTest, ALeftClickRestoresTheWindowInFrontOnItsPage) {
  Start();
  form->PageControl1->SetActivePageIndex(3);
  form->LabeledEdit1->SetText("C:\\typed\\hl.exe");
  Minimise();
  TrayMouse(WM_LBUTTONUP);
  ExpectShown();
  EXPECT_EQ(GetForegroundWindow(), form->Handle());
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 3);
  EXPECT_EQ(form->LabeledEdit1->Text(), "C:\\typed\\hl.exe");
}

TEST_F(TrayTest, TheRightButtonOpensTheMenuWithRestoreInBold) {
  Start();
  Minimise();
  {
    TMenuWatcher menu({VK_ESCAPE});
    TrayMouse(WM_RBUTTONUP);
    for (int i = 0; i < 250 && !menu.Seen; ++i) Sleep(20);
    ASSERT_TRUE(menu.Seen);
    EXPECT_EQ(menu.Items, (std::vector<std::string>{"Восстановить", "Закрыть"}));
    EXPECT_EQ(menu.DefaultItem, 0) << "the default item is drawn in bold";
  }
  ExpectInTray(); // dismissing the menu changes nothing
}

TEST_F(TrayTest, RestoreFromTheMenu) {
  Start();
  Minimise();
  {
    TMenuWatcher menu({VK_DOWN, VK_RETURN});
    TrayMouse(WM_RBUTTONUP);
  }
  Application().ProcessMessages();
  ExpectShown();
}

TEST_F(TrayTest, CloseFromTheMenuEndsTheProgramWithTheSettingsSaved) {
  Start();
  form->PageControl1->SetActivePageIndex(2);
  Minimise();
  const HWND window = form->Handle();
  {
    TMenuWatcher menu({VK_DOWN, VK_DOWN, VK_RETURN});
    TrayMouse(WM_RBUTTONUP);
  }
  Application().ProcessMessages();
  EXPECT_TRUE(Application().Terminated());
  EXPECT_FALSE(TrayIconExists(window));
  Application().DestroyForms();
  form = nullptr;
  EXPECT_FALSE(IsWindow(window));
  EXPECT_NE(TTempFolder::ReadFile(folder / "config.ini").find("page=0"), std::string::npos);
}

TEST_F(TrayTest, AStartWithTheOptionOnShowsOnlyTheIcon) {
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=1\r\npage=0\r\n");
  form = StartProgram();
  Application().ProcessMessages();
  EXPECT_TRUE(form->CheckBox2->Checked());
  ExpectInTray();
  TrayMouse(WM_LBUTTONUP);
  ExpectShown();
}

TEST_F(TrayTest, ANewTaskbarGetsTheIconBack) {
  Start();
  Minimise();
  // As after a restart of the shell: the icon is gone from the new taskbar.
  NOTIFYICONDATAA data{};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = form->Handle();
  data.uID = 1;
  Shell_NotifyIconA(NIM_DELETE, &data);
  ASSERT_FALSE(TrayIconExists(form->Handle()));
  SendMessageA(form->Handle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(TrayIconExists(form->Handle()));

  // A shown window has no icon to put back.
  TrayMouse(WM_LBUTTONUP);
  SendMessageA(form->Handle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_FALSE(TrayIconExists(form->Handle()));
}

} // namespace
