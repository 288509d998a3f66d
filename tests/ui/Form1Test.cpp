// The main window, created for real in a temporary program folder and driven
// with window messages: clicks, selections, typed keys through the message
// loop. Message boxes are answered by a watcher that reads them.

#include "Application.h"
#include "BoxWatcher.h"
#include "DialogDriver.h"
#include "Immutable.h"
#include "TempFolder.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <thread>

namespace {

using TEntries = std::vector<std::string>;

const char* const kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The autostart value, or nullopt when there is none.
std::optional<std::string> RunValue(const std::string& name) {
  char data[1024] = {};
  DWORD size = sizeof data;
  if (RegGetValueA(HKEY_CURRENT_USER, kRunKey, name.c_str(), RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::string(data);
}

void DeleteRunValue(const std::string& name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
  }
}

std::string FakeGamePath() {
  char exe[MAX_PATH];
  std::string path(exe, GetModuleFileNameA(nullptr, exe, MAX_PATH));
  return path.substr(0, path.find_last_of('\\') + 1) + "fake_game.exe";
}

class Form1Test : public ::testing::Test {
protected:
  void SetUp() override {
    Application().SetExeName(folder / "Orvanta.exe");
    Application().SetTitle("Orvanta");
    DeleteRunValue("Orvanta");
  }

  void TearDown() override {
    if (form) Stop();
    DeleteRunValue("Orvanta");
  }

  TForm1* Start() {
    form = Application().CreateForm<TForm1>();
    form->Show();
    Pump();
    return form;
  }

  // The end of the program: FormDestroy runs and the window goes.
  void Stop() {
    Application().DestroyForms();
    form = nullptr;
  }

  static void Pump() { Application().ProcessMessages(); }

  static void Click(TButton* button) {
    SendMessageA(button->Handle(), BM_CLICK, 0, 0);
    Pump();
  }

  // A pick from the drop-down list, as the combo box reports it.
  void Pick(int index) {
    SendMessageA(form->ComboBox1->Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(GetParent(form->ComboBox1->Handle()), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(form->ComboBox1->Handle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(form->ComboBox1->Handle()));
    Pump();
  }

  // A key pressed while the control has the focus, through the message loop.
  static void Press(TControl* focus, WORD key) {
    focus->SetFocus();
    PostMessageA(GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageA(GetFocus(), WM_KEYUP, key, 0xC0000001);
    Pump();
  }

  void WriteList(const std::string& text) { TTempFolder::WriteFile(folder / "mods.cfg", text); }
  std::string List() const { return TTempFolder::ReadFile(folder / "mods.cfg"); }
  std::string Settings() const { return TTempFolder::ReadFile(folder / "config.ini"); }

  static constexpr const char* kThreeMods = "[A]\r\nmodpath=a\r\n[B]\r\nmodpath=b\r\n[C]\r\nmodpath=c\r\n";

  TTempFolder folder;
  TForm1* form = nullptr;
};

TEST_F(Form1Test, FirstStartShowsTheSettingsPageWithTheDefaults) {
  Start();
  EXPECT_EQ(form->Caption(), "Orvanta");
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 2);
  EXPECT_TRUE(form->TabSheet2->Visible());
  EXPECT_EQ(form->LabeledEdit1->Text(), "<не задано>");
  EXPECT_FALSE(form->CheckBox2->Checked());
  EXPECT_FALSE(form->CheckBox3->Checked());
  EXPECT_EQ(form->ComboBox1->Text(), "Half-Life");
  EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
  EXPECT_EQ(form->ComboBox1->Items(), TEntries{"Half-Life"});
  EXPECT_FALSE(form->Button7->Enabled());
  EXPECT_EQ(form->LabeledEdit3->Text(), "");
  EXPECT_TRUE(form->KeyPreview);
  EXPECT_EQ(form->EggKeyIndex, 1);
  EXPECT_FALSE(TTempFolder::Exists(folder / "config.ini"));
  EXPECT_FALSE(TTempFolder::Exists(folder / "mods.cfg"));
}

TEST_F(Form1Test, TheEndSavesTheControlsWithPageZeroAndTheNextStartOpensTheLaunchPage) {
  WriteList(kThreeMods);
  Start();
  form->LabeledEdit1->SetText("D:\\Game\\hl.exe");
  form->CheckBox3->SetChecked(true);
  Stop();
  EXPECT_EQ(Settings(), "[Settings]\r\nHLPath=D:\\Game\\hl.exe\r\nHide=0\r\nAutorun=1\r\npage=0\r\n");
  EXPECT_FALSE(RunValue("Orvanta")) << "only the save button registers autostart";

  Start();
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
  EXPECT_EQ(form->LabeledEdit1->Text(), "D:\\Game\\hl.exe");
  EXPECT_TRUE(form->CheckBox3->Checked());
  EXPECT_EQ(form->ComboBox1->Items(), (TEntries{"Half-Life", "A", "B", "C"}));
}

TEST_F(Form1Test, APageOutsideTheFourLeavesNoPageActive) {
  for (const char* page : {"7", "-1", "4"}) {
    TTempFolder::WriteFile(folder / "config.ini", std::string("[Settings]\r\npage=") + page + "\r\n");
    Start();
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), -1) << page;
    for (int i = 0; i < form->PageControl1->PageCount(); ++i)
      EXPECT_FALSE(IsWindowVisible(form->PageControl1->Page(i)->Handle())) << page << " page " << i;
    Stop();
  }
}

TEST_F(Form1Test, PickingAnEntryShowsItsParametersAndTheBaseEntryNone) {
  WriteList(kThreeMods);
  Start();
  Pick(2);
  EXPECT_EQ(form->ComboBox1->Text(), "B");
  EXPECT_EQ(form->LabeledEdit3->Text(), " -game b");
  EXPECT_TRUE(form->Button7->Enabled());
  Pick(0);
  EXPECT_EQ(form->LabeledEdit3->Text(), "");
  EXPECT_FALSE(form->Button7->Enabled());
}

TEST_F(Form1Test, TypingAPrefixCompletesAndSelectsTheEntry) {
  WriteList("[Example Mod]\r\nmodpath=examplemod\r\n[Other]\r\nmodpath=other\r\n");
  Start();
  form->ComboBox1->SetText("");
  SendMessageA(form->ComboBox1->EditHandle(), WM_CHAR, 'e', 1);
  Pump();
  EXPECT_EQ(form->ComboBox1->Text(), "Example Mod");
  EXPECT_EQ(form->ComboBox1->ItemIndex(), 1);
  EXPECT_EQ(form->LabeledEdit3->Text(), " -game examplemod");
  EXPECT_TRUE(form->Button7->Enabled());
}

TEST_F(Form1Test, RemovingAMiddleEntrySelectsTheNextAndRemovesItFromTheFile) {
  WriteList(kThreeMods);
  Start();
  Pick(2);
  Click(form->Button7);
  EXPECT_EQ(form->ComboBox1->Items(), (TEntries{"Half-Life", "A", "C"}));
  EXPECT_EQ(form->ComboBox1->ItemIndex(), 2);
  EXPECT_EQ(form->ComboBox1->Text(), "C");
  EXPECT_EQ(form->LabeledEdit3->Text(), " -game c");
  EXPECT_EQ(List(), "[A]\r\nmodpath=a\r\n[C]\r\nmodpath=c\r\n");

  // C is now the last entry: removing it leaves no entry selected.
  Click(form->Button7);
  EXPECT_EQ(form->ComboBox1->Items(), (TEntries{"Half-Life", "A"}));
  EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
  EXPECT_EQ(form->ComboBox1->Text(), "");
  EXPECT_EQ(form->LabeledEdit3->Text(), " -game ");
  EXPECT_TRUE(form->Button7->Enabled());
  EXPECT_EQ(List(), "[A]\r\nmodpath=a\r\n");

  // Pressed again, it changes neither the list nor the file.
  Click(form->Button7);
  EXPECT_EQ(form->ComboBox1->Items(), (TEntries{"Half-Life", "A"}));
  EXPECT_EQ(List(), "[A]\r\nmodpath=a\r\n");
}

TEST_F(Form1Test, ClearingLeavesTheBaseEntryAndAnEmptyFile) {
  for (const bool withFile : {true, false}) {
    if (withFile) WriteList(kThreeMods);
    Start();
    Pick(1);
    Click(form->Button8);
    EXPECT_EQ(List(), "") << withFile;
    EXPECT_EQ(form->ComboBox1->Items(), TEntries{"Half-Life"});
    EXPECT_EQ(form->ComboBox1->Text(), "Half-Life");
    EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
    EXPECT_FALSE(form->Button7->Enabled());
    EXPECT_EQ(form->LabeledEdit3->Text(), "");
    Stop();
    DeleteFileA((folder / "mods.cfg").c_str());
  }
}

TEST_F(Form1Test, TheLaunchStartsTheGameWithTheEditedParametersInTheGameFolder) {
  const std::string game = folder / "Half-Life\\";
  TTempFolder::MakeFolder(game);
  ASSERT_TRUE(CopyFileA(FakeGamePath().c_str(), (game + "hl.exe").c_str(), FALSE));
  WriteList(kThreeMods);
  Start();
  form->LabeledEdit1->SetText(game + "hl.exe");
  Pick(1);
  form->LabeledEdit3->SetText(form->LabeledEdit3->Text() + " -dev");
  Click(form->Button9);

  const std::string report = game + "launch.txt";
  for (int i = 0; i < 1000 && !TTempFolder::Exists(report); ++i) Sleep(20);
  ASSERT_TRUE(TTempFolder::Exists(report)) << "the game did not start";
  std::istringstream lines(TTempFolder::ReadFile(report));
  std::string commandLine, workingFolder, show, arg;
  std::getline(lines, commandLine);
  std::getline(lines, workingFolder);
  std::getline(lines, show);
  TEntries args;
  while (std::getline(lines, arg)) args.push_back(arg);
  EXPECT_EQ(args, (TEntries{"-game", "a", "-dev"}));
  // The parameters follow the program's name and its blank, their own
  // leading blank included.
  const std::string tail = "  -game a -dev";
  EXPECT_EQ(commandLine.substr(commandLine.size() - std::min(commandLine.size(), tail.size())), tail) << commandLine;
  EXPECT_EQ(workingFolder + "\\", game);
  EXPECT_EQ(show, std::to_string(SW_RESTORE));
  for (int i = 0; i < 250 && !DeleteFileA((game + "hl.exe").c_str()); ++i) Sleep(20);
}

TEST_F(Form1Test, BrowseSetsTheGamePathFromTheOpenFileDialog) {
  const std::string game = folder / "hl.exe";
  TTempFolder::WriteFile(game, "MZ");
  Start();
  std::vector<std::string> filters;
  int filter = -1;
  {
    // The file-name field is cmb13 (0x47C), the list of file types cmb1 (0x470).
    TDialogDriver driver([&](HWND dialog) {
      HWND types = GetDlgItem(dialog, 0x470);
      for (int i = 0, n = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0)); i < n; ++i) {
        char text[128] = {};
        SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        filters.push_back(text);
      }
      filter = static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0));
      SetDlgItemTextA(dialog, 0x47C, game.c_str());
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Click(form->Button1);
  }
  EXPECT_EQ(filters, (TEntries{"Исполняемые файлы", "Все файлы"}));
  EXPECT_EQ(filter, 0);
  EXPECT_EQ(form->LabeledEdit1->Text(), game);
  EXPECT_FALSE(TTempFolder::Exists(folder / "config.ini")) << "nothing is saved yet";

  {
    TDialogDriver driver([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    Click(form->Button1);
  }
  EXPECT_EQ(form->LabeledEdit1->Text(), game) << "a cancel changes nothing";
}

TEST_F(Form1Test, SaveStoresTheSettingsAndRegistersAutostart) {
  Start();
  form->LabeledEdit1->SetText("C:\\Sierra\\Half-Life\\hl.exe");
  form->CheckBox3->SetChecked(true);
  Click(form->Button2);
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
  EXPECT_EQ(Settings(), "[Settings]\r\nHLPath=C:\\Sierra\\Half-Life\\hl.exe\r\nHide=0\r\nAutorun=1\r\npage=0\r\n");
  EXPECT_EQ(RunValue("Orvanta"), "\"" + folder / "Orvanta.exe" + "\"");

  form->PageControl1->SetActivePageIndex(2);
  form->CheckBox3->SetChecked(false);
  Click(form->Button2);
  EXPECT_FALSE(RunValue("Orvanta"));
  EXPECT_NE(Settings().find("Autorun=0"), std::string::npos);
}

TEST_F(Form1Test, CancelRestoresTheSavedValues) {
  Start();
  // Before any save: the defaults, and the settings page stays.
  form->LabeledEdit1->SetText("X:\\typed.exe");
  form->CheckBox2->SetChecked(true);
  Click(form->Button3);
  EXPECT_EQ(form->LabeledEdit1->Text(), "<не задано>");
  EXPECT_FALSE(form->CheckBox2->Checked());
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 2);

  form->LabeledEdit1->SetText("C:\\hl.exe");
  Click(form->Button2);
  form->PageControl1->SetActivePageIndex(2);
  form->LabeledEdit1->SetText("X:\\typed.exe");
  form->CheckBox2->SetChecked(true);
  form->CheckBox3->SetChecked(true);
  Click(form->Button3);
  EXPECT_EQ(form->LabeledEdit1->Text(), "C:\\hl.exe");
  EXPECT_FALSE(form->CheckBox2->Checked());
  EXPECT_FALSE(form->CheckBox3->Checked());
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
  EXPECT_FALSE(RunValue("Orvanta"));
}

TEST_F(Form1Test, EnterSavesAndEscRevertsOnlyOnTheSettingsPage) {
  Start();
  form->LabeledEdit1->SetText("C:\\hl.exe");
  Press(form->LabeledEdit1, VK_RETURN);
  EXPECT_TRUE(TTempFolder::Exists(folder / "config.ini")) << "Enter saves";
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);

  // On the launch page neither key touches the settings.
  form->LabeledEdit1->SetText("X:\\typed.exe");
  const std::string saved = Settings();
  Press(form->LabeledEdit3, VK_RETURN);
  Press(form->LabeledEdit3, VK_ESCAPE);
  EXPECT_EQ(Settings(), saved);
  EXPECT_EQ(form->LabeledEdit1->Text(), "X:\\typed.exe");

  form->PageControl1->SetActivePageIndex(2);
  Press(form->LabeledEdit1, VK_ESCAPE);
  EXPECT_EQ(form->LabeledEdit1->Text(), "C:\\hl.exe") << "Esc reverts";
}

TEST_F(Form1Test, AnUnwritableListFileGivesTheErrorReportAndChangesNothing) {
  WriteList(kThreeMods);
  Start();
  Pick(2);
  const std::string path = folder / "mods.cfg";
  TBoxWatcher boxes;
  {
    TImmutable locked(path);
    Click(form->Button7);
    Click(form->Button8);
  }
  const auto seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Caption, "Orvanta");
  EXPECT_EQ(seen[0].Text, "Unable to write to " + path + ".");
  EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
  EXPECT_EQ(seen[0].Owner, form->Handle());
  EXPECT_EQ(seen[1].Caption, "Orvanta");
  EXPECT_NE(seen[1].Text.find(path), std::string::npos) << seen[1].Text;
  EXPECT_EQ(seen[1].Icon, TBoxIcon::Error);
  EXPECT_EQ(List(), kThreeMods);
  EXPECT_EQ(form->ComboBox1->Items(), (TEntries{"Half-Life", "A", "B", "C"}));
  EXPECT_EQ(form->ComboBox1->Text(), "B");
  EXPECT_EQ(form->LabeledEdit3->Text(), " -game b");
}

TEST_F(Form1Test, AnUnwritableSettingsFileStopsTheSaveBeforeAutostart) {
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\npage=2\r\n");
  Start();
  form->CheckBox3->SetChecked(true);
  TBoxWatcher boxes;
  {
    TImmutable locked(folder / "config.ini");
    Click(form->Button2);
    EXPECT_EQ(Settings(), "[Settings]\r\npage=2\r\n");
  }
  const auto seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Text, "Unable to write to " + folder / "config.ini" + ".");
  EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
  EXPECT_FALSE(RunValue("Orvanta")) << "the rest of the handler does not run";
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
}

TEST_F(Form1Test, TheScanMessagesAreMessageBoxesOwnedByTheMainWindow) {
  Start();
  TBoxWatcher boxes;
  form->ScanMessages.Show({"3", "Orvanta", TScanMessageKind::Plain});
  form->ScanMessages.Show({"Добавлено 2 модификаций", "Информация", TScanMessageKind::Information});
  const auto seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Text, "3");
  EXPECT_EQ(seen[0].Caption, "Orvanta");
  EXPECT_EQ(seen[0].Icon, TBoxIcon::None);
  EXPECT_EQ(seen[1].Text, "Добавлено 2 модификаций");
  EXPECT_EQ(seen[1].Caption, "Информация");
  EXPECT_EQ(seen[1].Icon, TBoxIcon::Information);
  EXPECT_EQ(seen[1].Owner, form->Handle());
}

} // namespace
