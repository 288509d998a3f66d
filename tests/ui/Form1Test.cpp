// The main window, created for real in a temporary program folder and driven
// as a person does: mouse clicks on the tabs, buttons and list entries, key
// presses, typing into the open-file dialog (through SendInput). Message
// boxes are answered by a watcher that reads them.

#include "Application.h"
#include "BoxWatcher.h"
#include "DialogDriver.h"
#include "Immutable.h"
#include "RealInput.h"
#include "TempFolder.h"
#include "Unit1.h"
#include "UserInput.h"
#include "WideText.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using UserInput::Press;
using UserInput::WaitUntil;

using TEntries = std::vector<std::string>;

const wchar_t* const kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The autostart value, or nullopt when there is none.
std::optional<std::string> RunValue(const std::string& name) {
  wchar_t data[1024] = {};
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, Wide(name).c_str(), RRF_RT_REG_SZ, nullptr, data, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return Utf8(data);
}

void DeleteRunValue(const std::string& name) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueW(key, Wide(name).c_str());
    RegCloseKey(key);
  }
}

// A tab's caption as the tab control holds it.
std::string TabText(HWND tabs, int index) {
  wchar_t text[128] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 128;
  if (!SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return "";
  return Utf8(item.pszText); // the control may answer with its own buffer
}

void SetRunValue(const std::string& name, const std::string& value) {
  const std::wstring wide = Wide(value);
  RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, Wide(name).c_str(), REG_SZ, wide.c_str(),
                  static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

bool Gone(HWND dialog) { return !IsWindow(dialog) || !IsWindowVisible(dialog); }

// In the open-file dialog, from a thread of the test's own while the test's
// thread sits in its modal loop: the path typed into the file-name field
// (cmb13, 0x47C, which has the focus when the dialog opens) with real keys,
// and Enter. Empty, or what went wrong; then the dialog is cancelled, so
// that the test goes on to fail rather than wait for ever.
std::string ChooseFile(HWND dialog, const std::string& path) {
  const HWND name = GetDlgItem(dialog, 0x47C);
  HWND field = nullptr;
  WaitFor([&] {
    const HWND focus = FocusOf(dialog);
    if (name && focus && (focus == name || IsChild(name, focus))) field = focus;
    return field != nullptr;
  });
  std::string why = field ? RealInput::WaitForKeys(field) : "the file-name field never had the focus";
  if (why.empty() && !WindowText(field).empty())
    why = "the file-name field held \"" + WindowText(field) + "\"";
  if (why.empty()) {
    RealInput::Type(path);
    if (!WaitFor([&] { return WindowText(field) == path; }))
      why = "the file-name field shows \"" + WindowText(field) + "\"";
  }
  if (why.empty()) {
    UserInput::Press(VK_RETURN, {}, false);
    if (!WaitFor([&] { return Gone(dialog); })) why = "Enter left the dialog open";
  }
  if (!why.empty()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  return why;
}

// The dialog's Cancel button clicked with the mouse, likewise.
std::string CancelDialog(HWND dialog) {
  std::string why = RealInput::ClickOn(GetDlgItem(dialog, IDCANCEL));
  if (why.empty() && !WaitFor([&] { return Gone(dialog); })) why = "the click on Cancel left the dialog open";
  if (!why.empty()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  return why;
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

  // The page that holds control, opened with a click on its tab unless it
  // is the active one. Empty, or what went wrong.
  std::string OpenPageOf(HWND control) {
    TPageControl* pages = form->PageControl1;
    for (int i = 0; i < pages->PageCount(); ++i) {
      if (!IsChild(pages->Page(i)->Handle(), control)) continue;
      if (pages->ActivePageIndex() == i) return {};
      const std::string why = UserInput::ClickTab(pages->TabsHandle(), i);
      if (!why.empty()) return "the click on tab " + std::to_string(i) + ": " + why;
      if (!WaitUntil([&] { return pages->ActivePageIndex() == i; }))
        return "the click on tab " + std::to_string(i) + " opened no page";
      return {};
    }
    return "no page holds the control";
  }

  // A click with the mouse in the middle of the button, on its page.
  std::string Click(TButton* button) {
    std::string why = OpenPageOf(button->Handle());
    if (why.empty()) why = UserInput::ClickOn(button->Handle(), RealInput::CentreOf(button->Handle()));
    return why;
  }

  // An entry of the launch page's list picked with the mouse.
  std::string Pick(int index) {
    std::string why = OpenPageOf(form->ComboBox1->Handle());
    if (why.empty()) why = UserInput::PickEntry(form->ComboBox1->Handle(), index);
    return why;
  }

  // A click into a field, which then has the focus for the keys.
  std::string ClickInto(HWND field) {
    std::string why = OpenPageOf(field);
    if (why.empty()) why = UserInput::ClickOn(field, RealInput::CentreOf(field));
    if (why.empty()) why = RealInput::WaitForKeys(field);
    return why;
  }

  // A click on a check box, on its page, and the wait until it shows the
  // other state. Empty, or what went wrong.
  std::string Toggle(TCheckBox* box) {
    const bool before = box->Checked();
    std::string why = OpenPageOf(box->Handle());
    if (why.empty()) why = UserInput::ClickOn(box->Handle(), RealInput::CentreOf(box->Handle()));
    if (why.empty() && !WaitUntil([&] { return box->Checked() != before; }))
      why = "the click left the box " + std::string(before ? "ticked" : "clear");
    return why;
  }

  // Alt+F4, as a person closes the window: the program's loop ends on the
  // quit that brings, and the forms go as at the end of Application().Run().
  std::string CloseWithAltF4() {
    std::string why = RealInput::WaitForKeys(form->Handle());
    if (!why.empty()) return why;
    Press(VK_F4, {VK_MENU});
    if (!WaitUntil([&] { return Application().Terminated(); })) return "Alt+F4 did not end the program";
    Stop();
    return {};
  }

  // The fake game put in as the game, and the launch clicked: its command
  // line's arguments, as it reports them.
  void Launch(TEntries& args) {
    const std::string game = folder / "Half-Life\\";
    TTempFolder::MakeFolder(game);
    ASSERT_TRUE(CopyFileTo(BesideTests("fake_game.exe"), game + "hl.exe"));
    form->LabeledEdit1->SetText(game + "hl.exe");
    const std::string report = game + "launch.txt";
    DeleteFileAt(report);
    ASSERT_EQ(Click(form->Button9), "");
    ASSERT_TRUE(WaitUntil([&] { return TTempFolder::Exists(report); })) << "the game did not start";
    std::istringstream lines(TTempFolder::ReadFile(report));
    std::string line;
    for (int i = 0; i < 3; ++i) std::getline(lines, line); // command line, folder, show
    while (std::getline(lines, line)) args.push_back(line);
    for (int i = 0; i < 250 && !DeleteFileAt(game + "hl.exe"); ++i) Sleep(20);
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
  ASSERT_EQ(Toggle(form->CheckBox3), "");
  ASSERT_EQ(CloseWithAltF4(), "");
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
  ASSERT_EQ(Pick(2), "");
  EXPECT_EQ(form->ComboBox1->Text(), "B");
  EXPECT_EQ(form->LabeledEdit3->Text(), " -game b");
  EXPECT_TRUE(form->Button7->Enabled());
  ASSERT_EQ(Pick(0), "");
  EXPECT_EQ(form->LabeledEdit3->Text(), "");
  EXPECT_FALSE(form->Button7->Enabled());
}

// The base entry is known by its name in any letter case. Typed into the
// box, the name completes to the base entry itself; an entry of the list
// file spelt so (as a hand-edited file may hold it), reached with the Down
// key from another entry, is the base entry too: no parameters, nothing to
// remove, and the launch passes none.
TEST_F(Form1Test, TheBaseEntryInAnyLetterCaseHasNoParameters) {
  for (const std::string name : {"HALF-LIFE", "half-life"}) {
    SCOPED_TRACE(name);
    WriteList("[A]\r\nmodpath=a\r\n[" + name + "]\r\nmodpath=valve\r\n");
    Start();
    ASSERT_EQ(Pick(1), ""); // A: parameters, and the remove button on
    ASSERT_EQ(form->LabeledEdit3->Text(), " -game a");
    ASSERT_EQ(ClickInto(form->ComboBox1->EditHandle()), "");
    Press(VK_END);
    Press(VK_HOME, {VK_SHIFT});
    RealInput::Type(name);
    EXPECT_TRUE(WaitUntil([&] { return form->ComboBox1->ItemIndex() == 0; })) << form->ComboBox1->Text();
    EXPECT_EQ(form->ComboBox1->Text(), "Half-Life");
    EXPECT_EQ(form->LabeledEdit3->Text(), "");
    EXPECT_FALSE(form->Button7->Enabled());

    ASSERT_EQ(Pick(1), "");
    ASSERT_TRUE(form->Button7->Enabled());
    ASSERT_EQ(ClickInto(form->ComboBox1->EditHandle()), "");
    Press(VK_DOWN);
    EXPECT_TRUE(WaitUntil([&] { return form->ComboBox1->ItemIndex() == 2; })) << form->ComboBox1->ItemIndex();
    EXPECT_EQ(form->ComboBox1->Text(), name);
    EXPECT_EQ(form->LabeledEdit3->Text(), "");
    EXPECT_FALSE(form->Button7->Enabled());
    TEntries args;
    ASSERT_NO_FATAL_FAILURE(Launch(args));
    EXPECT_EQ(args, TEntries{}) << "the game started with no parameters";
    Stop();
  }
}

TEST_F(Form1Test, TypingAPrefixCompletesAndSelectsTheEntry) {
  WriteList("[Example Mod]\r\nmodpath=examplemod\r\n[Other]\r\nmodpath=other\r\n");
  Start();
  form->ComboBox1->SetText("");
  ASSERT_EQ(ClickInto(form->ComboBox1->EditHandle()), "");
  Press('E');
  EXPECT_TRUE(WaitUntil([&] { return form->ComboBox1->Text() == "Example Mod"; })) << form->ComboBox1->Text();
  EXPECT_EQ(form->ComboBox1->ItemIndex(), 1);
  EXPECT_EQ(form->LabeledEdit3->Text(), " -game examplemod");
  EXPECT_TRUE(form->Button7->Enabled());
}

TEST_F(Form1Test, RemovingAMiddleEntrySelectsTheNextAndRemovesItFromTheFile) {
  WriteList(kThreeMods);
  Start();
  ASSERT_EQ(Pick(2), "");
  ASSERT_EQ(Click(form->Button7), "");
  EXPECT_TRUE(WaitUntil([&] { return List() == "[A]\r\nmodpath=a\r\n[C]\r\nmodpath=c\r\n"; })) << List();
  EXPECT_EQ(form->ComboBox1->Items(), (TEntries{"Half-Life", "A", "C"}));
  EXPECT_EQ(form->ComboBox1->ItemIndex(), 2);
  EXPECT_EQ(form->ComboBox1->Text(), "C");
  EXPECT_EQ(form->LabeledEdit3->Text(), " -game c");
  EXPECT_EQ(List(), "[A]\r\nmodpath=a\r\n[C]\r\nmodpath=c\r\n");

  // C is now the last entry: removing it leaves no entry selected.
  ASSERT_EQ(Click(form->Button7), "");
  EXPECT_TRUE(WaitUntil([&] { return List() == "[A]\r\nmodpath=a\r\n"; })) << List();
  EXPECT_EQ(form->ComboBox1->Items(), (TEntries{"Half-Life", "A"}));
  EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
  EXPECT_EQ(form->ComboBox1->Text(), "");
  EXPECT_EQ(form->LabeledEdit3->Text(), " -game ");
  EXPECT_TRUE(form->Button7->Enabled());
  EXPECT_EQ(List(), "[A]\r\nmodpath=a\r\n");

  // Pressed again, it changes neither the list nor the file. That the click
  // was handled shows in the parameters, which the handler fills again.
  form->LabeledEdit3->SetText("-witness");
  ASSERT_EQ(Click(form->Button7), "");
  EXPECT_TRUE(WaitUntil([&] { return form->LabeledEdit3->Text() == " -game "; }))
      << form->LabeledEdit3->Text();
  EXPECT_EQ(form->ComboBox1->Items(), (TEntries{"Half-Life", "A"}));
  EXPECT_EQ(List(), "[A]\r\nmodpath=a\r\n");
}

TEST_F(Form1Test, ClearingLeavesTheBaseEntryAndAnEmptyFile) {
  for (const bool withFile : {true, false}) {
    if (withFile) WriteList(kThreeMods);
    Start();
    if (withFile) {
      ASSERT_EQ(Pick(1), "");
      ASSERT_TRUE(form->Button7->Enabled());
    }
    ASSERT_EQ(Click(form->Button8), "");
    EXPECT_TRUE(WaitUntil([&] { return TTempFolder::Exists(folder / "mods.cfg") && List().empty(); }))
        << withFile;
    EXPECT_EQ(List(), "") << withFile;
    EXPECT_EQ(form->ComboBox1->Items(), TEntries{"Half-Life"});
    EXPECT_EQ(form->ComboBox1->Text(), "Half-Life");
    EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
    EXPECT_FALSE(form->Button7->Enabled());
    EXPECT_EQ(form->LabeledEdit3->Text(), "");
    Stop();
    DeleteFileAt(folder / "mods.cfg");
  }
}

TEST_F(Form1Test, TheLaunchStartsTheGameWithTheEditedParametersInTheGameFolder) {
  const std::string game = folder / "Half-Life\\";
  TTempFolder::MakeFolder(game);
  ASSERT_TRUE(CopyFileTo(BesideTests("fake_game.exe"), game + "hl.exe"));
  WriteList(kThreeMods);
  Start();
  form->LabeledEdit1->SetText(game + "hl.exe");
  ASSERT_EQ(Pick(1), "");
  form->LabeledEdit3->SetText(form->LabeledEdit3->Text() + " -dev");
  ASSERT_EQ(Click(form->Button9), "");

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
  EXPECT_EQ(commandLine.substr(commandLine.size() - std::min(commandLine.size(), tail.size())), tail)
      << commandLine;
  EXPECT_EQ(workingFolder + "\\", game);
  EXPECT_EQ(show, std::to_string(SW_RESTORE));
  for (int i = 0; i < 250 && !DeleteFileAt(game + "hl.exe"); ++i) Sleep(20);
}

TEST_F(Form1Test, BrowseSetsTheGamePathFromTheOpenFileDialog) {
  const std::string game = folder / "hl.exe";
  TTempFolder::WriteFile(game, "MZ");
  Start();
  std::vector<std::string> filters;
  int filter = -1;
  std::string chosen = "the dialog never opened";
  {
    // The list of file types is cmb1 (0x470).
    TDialogDriver driver([&](HWND dialog) {
      HWND types = GetDlgItem(dialog, 0x470);
      for (int i = 0, n = static_cast<int>(SendMessageW(types, CB_GETCOUNT, 0, 0)); i < n; ++i) {
        std::wstring text(static_cast<size_t>(SendMessageW(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)) + 1,
                          L'\0');
        text.resize(static_cast<size_t>(
            SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]))));
        filters.push_back(Utf8(text));
      }
      filter = static_cast<int>(SendMessageW(types, CB_GETCURSEL, 0, 0));
      chosen = ChooseFile(dialog, game);
    });
    ASSERT_EQ(Click(form->Button1), "") << "the click on \"Обзор...\"";
  }
  EXPECT_EQ(chosen, "");
  EXPECT_EQ(filters, (TEntries{"Исполняемые файлы", "Все файлы"}));
  EXPECT_EQ(filter, 0);
  EXPECT_EQ(form->LabeledEdit1->Text(), game);
  EXPECT_FALSE(TTempFolder::Exists(folder / "config.ini")) << "nothing is saved yet";

  // The click returns once the dialog has gone: a cancel seen to close it.
  std::string cancelled = "the dialog never opened";
  {
    TDialogDriver driver([&](HWND dialog) { cancelled = CancelDialog(dialog); });
    ASSERT_EQ(Click(form->Button1), "") << "the click on \"Обзор...\"";
  }
  EXPECT_EQ(cancelled, "");
  EXPECT_EQ(form->LabeledEdit1->Text(), game) << "a cancel changes nothing";
}

TEST_F(Form1Test, SaveStoresTheSettingsAndRegistersAutostart) {
  Start();
  form->LabeledEdit1->SetText("C:\\Sierra\\Half-Life\\hl.exe");
  ASSERT_EQ(Toggle(form->CheckBox3), "");
  ASSERT_EQ(Click(form->Button2), "");
  EXPECT_TRUE(WaitUntil([&] { return TTempFolder::Exists(folder / "config.ini"); }));
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
  EXPECT_EQ(Settings(),
            "[Settings]\r\nHLPath=C:\\Sierra\\Half-Life\\hl.exe\r\nHide=0\r\nAutorun=1\r\npage=0\r\n");
  EXPECT_EQ(RunValue("Orvanta"), "\"" + folder / "Orvanta.exe" + "\"");

  ASSERT_EQ(Toggle(form->CheckBox3), ""); // on the settings page, opened with its tab
  ASSERT_EQ(Click(form->Button2), "");
  EXPECT_TRUE(WaitUntil([&] { return !RunValue("Orvanta"); }));
  EXPECT_EQ(Settings(),
            "[Settings]\r\nHLPath=C:\\Sierra\\Half-Life\\hl.exe\r\nHide=0\r\nAutorun=0\r\npage=0\r\n");
}

// Every tab and button shows its Russian caption, as the windows themselves
// hold it (not through the program's own reading), and a box that a click
// brings shows its Russian texts: on a Russian Windows and on an English one
// alike, whose code page has no Cyrillic letters.
TEST_F(Form1Test, TabsButtonsAndABoxShowTheirRussianTexts) {
  // Russian unless the run says (ORVANTA_TEST_CODEPAGE, the English run's 1252).
  const char* codePage = std::getenv("ORVANTA_TEST_CODEPAGE");
  ASSERT_EQ(GetACP(), codePage ? static_cast<UINT>(std::atoi(codePage)) : 1251u) << "the code page of this run";
  Start();
  const HWND tabs = form->PageControl1->TabsHandle();
  ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
  const char* const tabTexts[] = {"Запуск", "Добавить мод", "Настройки", "Информация"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TabText(tabs, i), tabTexts[i]) << "tab " << i;
  const std::pair<TControl*, const char*> captions[] = {
      {form->Button7, "Удалить из списка"},      {form->Button8, "Очистить список"},
      {form->Button9, "Запустить"},              {form->Button4, "Сканировать папку игры"},
      {form->Button5, "Обзор..."},               {form->Button6, "Добавить"},
      {form->Button1, "Обзор..."},               {form->CheckBox2, "Запускаться свернутым"},
      {form->CheckBox3, "Стартовать вместе с Windows"}, {form->Button2, "Сохранить"},
      {form->Button3, "Отмена"},                 {form->GroupBox2, "Ручное добавление"},
  };
  for (const auto& [control, text] : captions) EXPECT_EQ(WindowText(control->Handle()), text);
  EXPECT_EQ(WindowText(form->LabeledEdit1->Handle()), "<не задано>");

  form->LabeledEdit1->SetText(folder / "Nowhere\\hl.exe");
  TBoxWatcher boxes;
  ASSERT_EQ(Click(form->Button4), "") << "the click on \"Сканировать папку игры\"";
  ASSERT_TRUE(WaitUntil([&] { return boxes.Seen().size() >= 2; }));
  const TBoxSeen summary = boxes.Seen()[1];
  EXPECT_EQ(summary.Text, "Добавлено 0 модификаций");
  EXPECT_EQ(summary.Caption, "Информация");
}

// The program in a folder with Russian (and Chinese) letters in its path: a
// game path typed with the keyboard and saved with a click lands in that
// folder's config.ini, which Windows' own reader and the next start read
// back as typed; no box comes. On an English Windows too, whose code page
// holds none of these letters.
TEST_F(Form1Test, SaveInAFolderOfRussianLettersIsReadBackAsTyped) {
  struct TCase {
    std::string programFolder, gamePath;
  };
  const TCase cases[] = {
      {"Иван\\Рабочий стол\\Orvanta", "C:\\Игры\\Half-Life\\hl.exe"},
      {"Иван\\游戏\\Orvanta", "D:\\游戏\\Half-Life\\hl.exe"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.programFolder);
    const std::string home = folder / (c.programFolder + "\\");
    TTempFolder::MakeFolder(home);
    Application().SetExeName(home + "Orvanta.exe");
    Start();
    // Typed over the whole field, as a person replaces a text.
    ASSERT_EQ(ClickInto(form->LabeledEdit1->Handle()), "");
    Press(VK_END);
    Press(VK_HOME, {VK_SHIFT});
    RealInput::Type(c.gamePath);
    ASSERT_TRUE(WaitUntil([&] { return form->LabeledEdit1->Text() == c.gamePath; })) << form->LabeledEdit1->Text();
    EXPECT_EQ(WindowText(form->LabeledEdit1->Handle()), c.gamePath);

    // The autostart value that the save takes away when the box is off: the
    // sign that the click's handler ran to its end.
    SetRunValue("Orvanta", "witness");
    TBoxWatcher boxes;
    ASSERT_EQ(Click(form->Button2), "") << "the click on \"Сохранить\"";
    EXPECT_TRUE(WaitUntil([&] { return !RunValue("Orvanta"); })) << "the save did not run to its end";
    EXPECT_TRUE(boxes.Seen().empty()) << boxes.Seen().front().Text;
    ASSERT_TRUE(TTempFolder::Exists(home + "config.ini"));
    EXPECT_EQ(ProfileValue(home + "config.ini", "Settings", "HLPath"), c.gamePath);
    EXPECT_EQ(ProfileValue(home + "config.ini", "Settings", "page"), "0");

    Stop();
    Start();
    EXPECT_EQ(form->LabeledEdit1->Text(), c.gamePath) << "the next start";
    EXPECT_EQ(WindowText(form->LabeledEdit1->Handle()), c.gamePath);
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
    Stop();
  }
}

// "Отмена" clicked, or Esc pressed in a field of the settings page: the
// saved values come back, and nothing is written.
TEST_F(Form1Test, CancelAndEscRestoreTheSavedValues) {
  for (const bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "Отмена");
    const auto revert = [&] {
      if (!esc) return Click(form->Button3);
      const std::string why = ClickInto(form->LabeledEdit1->Handle());
      if (why.empty()) Press(VK_ESCAPE);
      return why;
    };
    DeleteFileAt(folder / "config.ini");
    Start();
    // Before any save: the defaults, and the settings page stays.
    form->LabeledEdit1->SetText("X:\\typed.exe");
    ASSERT_EQ(Toggle(form->CheckBox2), "");
    ASSERT_EQ(revert(), "");
    EXPECT_TRUE(WaitUntil([&] { return form->LabeledEdit1->Text() == "<не задано>"; }))
        << form->LabeledEdit1->Text();
    EXPECT_FALSE(form->CheckBox2->Checked());
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 2);
    EXPECT_FALSE(TTempFolder::Exists(folder / "config.ini"));

    form->LabeledEdit1->SetText("C:\\hl.exe");
    ASSERT_EQ(Click(form->Button2), "");
    ASSERT_TRUE(WaitUntil([&] { return TTempFolder::Exists(folder / "config.ini"); }));
    const std::string saved = Settings();
    EXPECT_EQ(saved, "[Settings]\r\nHLPath=C:\\hl.exe\r\nHide=0\r\nAutorun=0\r\npage=0\r\n");
    form->LabeledEdit1->SetText("X:\\typed.exe");
    ASSERT_EQ(Toggle(form->CheckBox2), ""); // on the settings page, opened with its tab
    ASSERT_EQ(Toggle(form->CheckBox3), "");
    ASSERT_EQ(revert(), "");
    EXPECT_TRUE(WaitUntil([&] { return form->LabeledEdit1->Text() == "C:\\hl.exe"; }))
        << form->LabeledEdit1->Text();
    EXPECT_FALSE(form->CheckBox2->Checked());
    EXPECT_FALSE(form->CheckBox3->Checked());
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(Settings(), saved);
    EXPECT_FALSE(RunValue("Orvanta"));
    Stop();
  }
}

TEST_F(Form1Test, EnterSavesAndEscRevertsOnlyOnTheSettingsPage) {
  Start();
  form->LabeledEdit1->SetText("C:\\hl.exe");
  ASSERT_EQ(ClickInto(form->LabeledEdit1->Handle()), "");
  Press(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return TTempFolder::Exists(folder / "config.ini"); })) << "Enter saves";
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);

  // On the launch page neither key touches the settings. A letter typed
  // after them shows that they have been handled.
  form->LabeledEdit1->SetText("X:\\typed.exe");
  const std::string saved = Settings();
  ASSERT_EQ(ClickInto(form->LabeledEdit3->Handle()), "");
  ASSERT_EQ(form->LabeledEdit3->Text(), "");
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  Press('Z');
  EXPECT_TRUE(WaitUntil([&] { return form->LabeledEdit3->Text() == "z"; })) << form->LabeledEdit3->Text();
  EXPECT_EQ(Settings(), saved);
  EXPECT_EQ(form->LabeledEdit1->Text(), "X:\\typed.exe");
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);

  ASSERT_EQ(ClickInto(form->LabeledEdit1->Handle()), ""); // on the settings page, opened with its tab
  Press(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return form->LabeledEdit1->Text() == "C:\\hl.exe"; })) << "Esc reverts";
}

TEST_F(Form1Test, AnUnwritableListFileGivesTheErrorReportAndChangesNothing) {
  WriteList(kThreeMods);
  Start();
  ASSERT_EQ(Pick(2), "");
  const std::string path = folder / "mods.cfg";
  TBoxWatcher boxes;
  {
    TImmutable locked(path);
    ASSERT_EQ(Click(form->Button7), "");
    ASSERT_TRUE(WaitUntil([&] { return boxes.Seen().size() >= 1; })) << "the remove's report";
    ASSERT_EQ(Click(form->Button8), "");
    ASSERT_TRUE(WaitUntil([&] { return boxes.Seen().size() >= 2; })) << "the clear's report";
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
  ASSERT_EQ(Toggle(form->CheckBox3), "");
  TBoxWatcher boxes;
  {
    TImmutable locked(folder / "config.ini");
    ASSERT_EQ(Click(form->Button2), "");
    ASSERT_TRUE(WaitUntil([&] { return boxes.Seen().size() >= 1; })) << "the save's report";
    EXPECT_EQ(Settings(), "[Settings]\r\npage=2\r\n");
  }
  const auto seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Text, "Unable to write to " + folder / "config.ini" + ".");
  EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
  EXPECT_FALSE(RunValue("Orvanta")) << "the rest of the handler does not run";
  EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
}

// The scan's messages, from "Сканировать папку игры": a game folder that
// cannot be searched gives the system's error code, then the summary; a
// folder with two modifications, the summary alone.
TEST_F(Form1Test, TheScanMessagesAreMessageBoxesOwnedByTheMainWindow) {
  const std::string game = folder / "Game\\";
  TTempFolder::MakeFolder(game);
  for (const char* mod : {"one", "two"}) {
    TTempFolder::MakeFolder(game + mod);
    TTempFolder::WriteFile(game + mod + "\\liblist.gam", std::string("game \"") + mod + "\"\r\n");
  }
  Start();
  form->LabeledEdit1->SetText(folder / "Nowhere\\hl.exe");
  // "Сканировать папку игры" clicked, and the boxes it shows once count have come.
  const auto scan = [&](size_t count) {
    TBoxWatcher boxes;
    EXPECT_EQ(Click(form->Button4), "");
    EXPECT_TRUE(WaitUntil([&] { return boxes.Seen().size() >= count; }));
    return boxes.Seen();
  };
  const auto expectBox = [&](const TBoxSeen& box, const char* text, const char* caption, TBoxIcon icon) {
    SCOPED_TRACE(text);
    EXPECT_EQ(box.Text, text);
    EXPECT_EQ(box.Caption, caption);
    EXPECT_EQ(box.Icon, icon);
    EXPECT_EQ(box.Owner, form->Handle());
  };
  std::vector<TBoxSeen> seen = scan(2);
  ASSERT_EQ(seen.size(), 2u);
  expectBox(seen[0], "3", "Orvanta", TBoxIcon::None);
  expectBox(seen[1], "Добавлено 0 модификаций", "Информация", TBoxIcon::Information);

  form->LabeledEdit1->SetText(game + "hl.exe");
  seen = scan(1);
  ASSERT_EQ(seen.size(), 1u);
  expectBox(seen[0], "Добавлено 2 модификаций", "Информация", TBoxIcon::Information);
  EXPECT_EQ(form->ComboBox1->Items(), (TEntries{"Half-Life", "one", "two"}));
}

} // namespace
