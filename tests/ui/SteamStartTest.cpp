// "Обзор..." on the settings page with no game path set: the open-file
// dialog starts in the game's folder of a Steam installation. The user's
// registry is a fresh key of the test's own (RegOverridePredefKey), holding a
// fake Steam whose game sits in a second library.

#include "Application.h"
#include "DialogDriver.h"
#include "RealInput.h"
#include "FreshUser.h"
#include "TempFolder.h"
#include "Unit1.h"

#include <commdlg.h>
#include <gtest/gtest.h>

#include <atomic>

namespace {

std::string Escaped(const std::string& path) {
  std::string out;
  for (char c : path) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

class SteamStartTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application().SetExeName(folder / "Orvanta.exe");
    Application().SetTitle("Orvanta");
    for (const char* f : {"Steam", "Steam\\steamapps", "Lib2", "Lib2\\steamapps", "Lib2\\steamapps\\common",
                          "Lib2\\steamapps\\common\\Half-Life"})
      TTempFolder::MakeFolder(folder / f);
  }

  void TearDown() override {
    if (form) Application().DestroyForms();
  }

  void InstallSteam() {
    std::string steam = folder / "Steam";
    for (char& c : steam) c = c == '\\' ? '/' : c; // as Steam writes it
    const std::wstring value = Wide(steam);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    TTempFolder::WriteFile(folder / "Steam\\steamapps\\libraryfolders.vdf",
                           "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + Escaped(folder / "Steam") +
                               "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + Escaped(folder / "Lib2") +
                               "\"\n\t}\n}\n");
    TTempFolder::WriteFile(gameFolder + "\\hl.exe", "MZ");
  }

  void Start(const std::string& gamePath) {
    form = Application().CreateForm<TForm1>();
    form->Show();
    form->LabeledEdit1->SetText(gamePath);
    form->PageControl1->SetActivePageIndex(2);
    Application().ProcessMessages();
  }

  // "Обзор..." clicked; the folder the dialog shows when it opens, read
  // from the dialog (CDM_GETFOLDERPATH), then the dialog cancelled.
  std::string StartFolder() {
    std::string seen;
    std::atomic<bool> opened{false};
    // Up to 150 s: the first open is slow under emulation.
    const int limitMs = 150000;
    {
      TDialogDriver driver(
          [&](HWND dialog) {
            wchar_t path[MAX_PATH * 2] = {};
            SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH * 2, reinterpret_cast<LPARAM>(path));
            seen = Utf8(path);
            opened = true;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
          },
          limitMs);
      // The click opens the modal dialog inside the message loop.
      SetForegroundWindow(form->Handle());
      const std::string why = RealInput::ClickOn(form->Button1->Handle());
      EXPECT_EQ(why, "") << "the click on \"Обзор...\"";
      EXPECT_TRUE(why.empty() && RealInput::PumpUntil([&] { return opened.load(); }, limitMs))
          << "the dialog opened";
    } // the search ends before what it found is read
    Application().ProcessMessages();
    return seen;
  }

  TTempFolder folder;
  const std::string gameFolder = folder / "Lib2\\steamapps\\common\\Half-Life";
  TFreshUser user;
  TForm1* form = nullptr;
};

TEST_F(SteamStartTest, WithNoGamePathTheDialogStartsInTheSteamGameFolder) {
  InstallSteam();
  Start("<не задано>");
  EXPECT_EQ(Lower(StartFolder()), Lower(gameFolder));
  EXPECT_EQ(form->LabeledEdit1->Text(), "<не задано>") << "nothing is filled in without a choice";
  EXPECT_FALSE(TTempFolder::Exists(folder / "config.ini")) << "nothing is saved";
}

TEST_F(SteamStartTest, WithoutSteamOrWithAGamePathTheDialogStartsAsBefore) {
  Start("<не задано>");
  const std::string before = StartFolder();
  EXPECT_FALSE(before.empty()) << "the dialog showed a folder";
  EXPECT_NE(Lower(before), Lower(gameFolder));
  EXPECT_EQ(form->OpenDialog1->InitialDir, "");

  InstallSteam();
  form->LabeledEdit1->SetText(folder / "Steam\\hl.exe");
  EXPECT_NE(Lower(StartFolder()), Lower(gameFolder)) << "a path set is not overridden";
  EXPECT_EQ(form->LabeledEdit1->Text(), folder / "Steam\\hl.exe");
}

} // namespace
