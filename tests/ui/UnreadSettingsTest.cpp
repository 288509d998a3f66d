// A settings file that another program holds without read sharing while
// Orvanta starts: the user is told once, naming the file; the end of the run
// leaves the file as it was instead of writing the defaults the page shows;
// "Сохранить" writes, keeping from the file what the user did not change;
// "Отмена" reads the file again. Buttons and the close with real input.

#include "Application.h"
#include "BoxWatcher.h"
#include "Program.h"
#include "RealInput.h"
#include "TempFolder.h"
#include "Unit1.h"
#include "UserInput.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Autorun=1 is no default: a save that took it from the page's defaults
// would show.
constexpr const char* kBefore = "[Settings]\r\nHLPath=C:\\Games\\hl.exe\r\nHide=0\r\nAutorun=1\r\npage=1\r\n";

const wchar_t* const kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Whether the program's autostart value is in the user's Run key.
bool InAutorun() {
  return RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Orvanta", RRF_RT_REG_SZ, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

void RemoveAutorunValue() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueW(key, L"Orvanta");
    RegCloseKey(key);
  }
}

class UnreadSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    RemoveAutorunValue();
    Application().SetExeName(folder / "Orvanta.exe");
    Application().SetTitle("Orvanta");
    TTempFolder::WriteFile(folder / "config.ini", kBefore);
  }
  void TearDown() override {
    if (hold != INVALID_HANDLE_VALUE) CloseHandle(hold);
    if (form) Application().DestroyForms();
    RemoveAutorunValue();
  }

  // The program starts while config.ini is held with no sharing; then the
  // hold ends. The boxes of the start are answered and kept.
  void StartWhileHeld() {
    hold = CreateFileW(Wide(folder / "config.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    {
      TBoxWatcher boxes;
      form = StartProgram();
      startBoxes = boxes.Seen();
    }
    CloseHandle(hold);
    hold = INVALID_HANDLE_VALUE;
  }

  void ShowInFront() {
    form->Show();
    ASSERT_TRUE(UserInput::WaitUntil([&] { return GetForegroundWindow() == form->Handle(); }))
        << "the main window never came to the front";
  }

  void Click(TControl* control) {
    ASSERT_EQ(UserInput::ClickOn(control->Handle(), RealInput::CentreOf(control->Handle())), "");
  }

  // The user closes the main window with Alt+F4 while the program runs its
  // loop; the forms are gone afterwards.
  void CloseWithAltF4() {
    const HWND window = form->Handle();
    std::string trouble;
    std::thread user([&] {
      trouble = RealInput::WaitForKeys(window);
      if (trouble.empty()) {
        RealInput::Key(VK_F4, {VK_MENU});
        if (!RealInput::WaitFor(window, [&] { return !IsWindow(window); }))
          trouble = "Alt+F4 left the window open";
      }
      // The loop below must end either way, for the case to say what went wrong.
      if (!trouble.empty()) PostMessageW(window, WM_CLOSE, 0, 0);
    });
    Application().Run();
    user.join();
    form = nullptr;
    EXPECT_EQ(trouble, "") << "the close with Alt+F4";
    EXPECT_FALSE(IsWindow(window));
  }

  std::string Settings() const { return TTempFolder::ReadFile(folder / "config.ini"); }

  TTempFolder folder;
  HANDLE hold = INVALID_HANDLE_VALUE;
  TForm1* form = nullptr;
  std::vector<TBoxSeen> startBoxes;
};

TEST_F(UnreadSettingsTest, TheUserIsToldOnceAndTheEndOfTheRunLeavesTheFileAsItWas) {
  StartWhileHeld();
  ASSERT_EQ(startBoxes.size(), 1u) << "one box at the start";
  EXPECT_NE(startBoxes[0].Text.find(folder / "config.ini"), std::string::npos) << startBoxes[0].Text;
  EXPECT_EQ(form->LabeledEdit1->Text(), "<не задано>") << "the page shows the defaults";
  CloseWithAltF4();
  EXPECT_EQ(Settings(), kBefore);
}

TEST_F(UnreadSettingsTest, SaveKeepsFromTheFileWhatTheUserDidNotChange) {
  StartWhileHeld();
  ShowInFront();
  Click(form->CheckBox2); // "Запускаться свернутым"
  ASSERT_TRUE(UserInput::WaitUntil([&] { return form->CheckBox2->Checked(); }));
  {
    TBoxWatcher boxes;
    Click(form->Button2); // "Сохранить"
    EXPECT_TRUE(UserInput::WaitUntil([&] { return Settings() != kBefore; })) << "nothing was saved";
    for (const TBoxSeen& box : boxes.Seen()) ADD_FAILURE() << "a box: " << box.Text;
  }
  EXPECT_EQ(Settings(), "[Settings]\r\nHLPath=C:\\Games\\hl.exe\r\nHide=1\r\nAutorun=1\r\npage=0\r\n");
  EXPECT_EQ(form->LabeledEdit1->Text(), "C:\\Games\\hl.exe") << "the page shows what was saved";
  EXPECT_TRUE(form->CheckBox3->Checked()) << "the page shows what was saved";
  EXPECT_TRUE(InAutorun()) << "the saved Autorun=1 starts the program with Windows";
}

TEST_F(UnreadSettingsTest, CancelReadsTheFileAgainAndTheEndOfTheRunSavesAsUsual) {
  StartWhileHeld();
  ShowInFront();
  Click(form->Button3); // "Отмена"
  ASSERT_TRUE(UserInput::WaitUntil([&] { return form->LabeledEdit1->Text() == "C:\\Games\\hl.exe"; }))
      << "the file was not read again";
  CloseWithAltF4();
  EXPECT_EQ(Settings(), "[Settings]\r\nHLPath=C:\\Games\\hl.exe\r\nHide=0\r\nAutorun=1\r\npage=0\r\n");
}

} // namespace
