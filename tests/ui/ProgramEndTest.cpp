// The program's start and end as a person and the system meet them: a save
// that fails at the end, the end of the session, a second start from the
// same folder, the DLLs a start loads, the icons of the taskbar, and the keys
// of the hidden sequence, all with real input (SendInput) where a person
// acts.

#include "Application.h"
#include "BoxWatcher.h"
#include "DialogDriver.h"
#include "Immutable.h"
#include "Program.h"
#include "RealInput.h"
#include "TempFolder.h"
#include "Texts.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WideText.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

bool TrayIconExists(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = window;
  data.uID = 1;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

class ProgramEndTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application().SetExeName(folder / "Orvanta.exe");
    Application().SetTitle("Orvanta");
  }
  void TearDown() override {
    if (form) {
      if (form->InTray()) form->DeleteTrayIcon();
      Application().DestroyForms();
    }
  }
  std::string Settings() const { return TTempFolder::ReadFile(folder / "config.ini"); }

  TTempFolder folder;
  TForm1* form = nullptr;
};

TEST_F(ProgramEndTest, AFailedSaveAtTheEndShowsOneBoxThatWaitsForTheUser) {
  if (!TImmutable::Available()) GTEST_SKIP() << "needs Wine's chattr";
  const std::string before = "[Settings]\r\nHLPath=C:\\hl.exe\r\nHide=0\r\nAutorun=0\r\npage=2\r\n";
  TTempFolder::WriteFile(folder / "config.ini", before);
  TImmutable locked(folder / "config.ini");

  form = StartProgram();
  const HWND window = form->Handle();
  std::atomic<bool> ended{false};
  std::vector<HWND> seen;
  std::string text;
  bool stayed = false;
  bool markedDuringSave = false;
  std::string trouble; // what went wrong on the user's side, if anything
  std::thread user([&] {
    // The user closes the window with Alt+F4.
    if (!WaitFor([&] { return ended || (IsWindowVisible(window) && GetForegroundWindow() == window); })) {
      trouble = "the window never came to the front";
      PostMessageW(window, WM_CLOSE, 0, 0);
    } else {
      RealInput::Key(VK_F4, {VK_MENU});
    }
    // The first box that comes is left alone for a while, then answered.
    if (!WaitFor([&] { return ended || !VisibleBoxes().empty(); })) {
      trouble = "Alt+F4 did not end the program";
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (!ended && !VisibleBoxes().empty()) {
      const HWND box = VisibleBoxes().front();
      seen.push_back(box);
      // The box belongs to the end-of-run save: a start from the folder now
      // must not hand over to this window, which is going away.
      markedDuringSave = FindRunningCopy(folder.Path()) != nullptr;
      HWND child = nullptr;
      while ((child = FindWindowExW(box, child, L"Static", nullptr)))
        if (!WindowText(child).empty()) text = WindowText(child);
      // A box that closes by itself is gone within a second and a half; this
      // one is still up then and answers a message sent after that time (its
      // caption back), so its own loop still runs it.
      const DWORD shown = GetTickCount();
      WaitFor([&] { return !IsWindow(box) || GetTickCount() - shown >= 1500; });
      wchar_t caption[64] = {};
      DWORD_PTR copied = 0;
      stayed = SendMessageTimeoutW(box, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(caption),
                                   SMTO_ABORTIFHUNG, 5000, &copied) &&
               copied > 0 && IsWindowVisible(box) && GetTickCount() - shown >= 1500;
      // The user reads it and clicks OK.
      if (stayed) {
        const std::string why = RealInput::ClickOn(FindWindowExW(box, nullptr, L"Button", nullptr));
        if (!why.empty()) {
          trouble = "OK could not be clicked: " + why;
          PostMessageW(box, WM_COMMAND, IDOK, 0);
        } else if (!WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); })) {
          trouble = "the click on OK did not close the box";
          PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
      }
    }
    // Any further box is noted too, until the program has ended.
    while (!ended) {
      for (HWND other : VisibleBoxes())
        if (std::find(seen.begin(), seen.end(), other) == seen.end()) {
          seen.push_back(other);
          PostMessageW(other, WM_COMMAND, IDOK, 0);
        }
      Sleep(20);
    }
  });
  Application().Run();
  form = nullptr;
  ended = true;
  user.join();

  EXPECT_EQ(trouble, "");
  EXPECT_TRUE(stayed) << "the box closed by itself";
  EXPECT_FALSE(markedDuringSave) << "the ending copy was still the folder's running copy during its last save";
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_NE(text.find("config.ini"), std::string::npos) << text;
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Settings(), before);
}

// A program folder too long for the paths of the files the program keeps in
// it: the user is told at start, with the folder named, and the program does
// not start. One character less, and it starts with no word.
TEST_F(ProgramEndTest, AFolderTooLongForItsFilesIsToldAtStart) {
  // "<folder>config.ini" must fit in MAX_PATH: 259 characters.
  const size_t longest = MAX_PATH - 1 - std::string("config.ini").size();
  const std::string fits = folder.Path() + std::string(longest - 1 - folder.Path().size(), 'f') + "\\";
  const std::string tooLong = folder.Path() + std::string(longest - folder.Path().size(), 'f') + "\\";
  ASSERT_EQ(fits.size(), longest);
  // The end of the run saves its settings there.
  ASSERT_TRUE(CreateDirectoryW(Wide(fits).c_str(), nullptr)) << GetLastError();

  Application().SetExeName(fits + "Orvanta.exe");
  {
    TBoxWatcher boxes;
    form = StartProgram();
    EXPECT_TRUE(boxes.Seen().empty());
  }
  EXPECT_NE(form, nullptr);
  if (form) Application().DestroyForms();
  form = nullptr;
  EXPECT_TRUE(TTempFolder::Exists(fits + "config.ini"));

  Application().SetExeName(tooLong + "Orvanta.exe");
  std::vector<TBoxSeen> seen;
  {
    TBoxWatcher boxes;
    form = StartProgram();
    seen = boxes.Seen();
  }
  EXPECT_EQ(form, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].Text.find(tooLong), std::string::npos) << seen[0].Text;
  EXPECT_NE(seen[0].Text.find(std::to_string(longest)), std::string::npos) << seen[0].Text;
  EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
}

TEST_F(ProgramEndTest, TheEndOfTheSessionSavesAndRemovesTheTrayIcon) {
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHLPath=C:\\hl.exe\r\nHide=1\r\nAutorun=0\r\npage=2\r\n");
  form = StartProgram();
  Application().ProcessMessages();
  ASSERT_TRUE(form->InTray());
  form->LabeledEdit1->SetText("D:\\Game\\hl.exe"); // edited, not saved
  const HWND window = form->Handle();
  ASSERT_TRUE(TrayIconExists(window));

  // What the system sends at log-off and shut-down.
  EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);

  // Saved by the time the window answered: the process may end any moment now.
  EXPECT_EQ(Settings(), "[Settings]\r\nHLPath=D:\\Game\\hl.exe\r\nHide=1\r\nAutorun=0\r\npage=0\r\n");
  EXPECT_FALSE(TrayIconExists(window));
  EXPECT_TRUE(Application().Terminated());

  // Should the system let it go on, the end runs no second save.
  TTempFolder::WriteFile(folder / "config.ini", "marker");
  Application().ProcessMessages();
  Application().DestroyForms();
  form = nullptr;
  EXPECT_EQ(Settings(), "marker");
}

TEST_F(ProgramEndTest, ASessionEndThatIsCalledOffChangesNothing) {
  form = StartProgram();
  Application().ProcessMessages();
  SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, 0);
  SendMessageW(form->Handle(), WM_ENDSESSION, FALSE, 0);
  Application().ProcessMessages();
  EXPECT_FALSE(Application().Terminated());
  EXPECT_FALSE(TTempFolder::Exists(folder / "config.ini"));
}

// Runs the real program from a folder; returns its process.
HANDLE StartCopy(const std::string& exe) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + Wide(exe) + L"\"";
  if (!CreateProcessW(Wide(exe).c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

TEST_F(ProgramEndTest, ASecondStartFromTheFolderBringsTheRunningCopyBackFromTheTray) {
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=1\r\npage=0\r\n");
  form = StartProgram();
  Application().ProcessMessages();
  ASSERT_TRUE(form->InTray());
  ASSERT_FALSE(IsWindowVisible(form->Handle()));
  ASSERT_TRUE(CopyFileTo(BesideTests("orvanta_program.exe"), folder / "Orvanta.exe"));

  const HANDLE second = StartCopy(folder / "Orvanta.exe");
  ASSERT_NE(second, nullptr);
  // The running copy comes out of the tray; the second start ends by itself.
  EXPECT_TRUE(RealInput::PumpUntil([&] {
    return IsWindowVisible(form->Handle()) && WaitForSingleObject(second, 0) == WAIT_OBJECT_0;
  }));
  DWORD code = 1;
  GetExitCodeProcess(second, &code);
  EXPECT_EQ(code, 0u);
  if (WaitForSingleObject(second, 0) != WAIT_OBJECT_0) TerminateProcess(second, 1);
  CloseHandle(second);
  EXPECT_FALSE(form->InTray());
  EXPECT_FALSE(TrayIconExists(form->Handle()));
  EXPECT_TRUE(RealInput::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
  EXPECT_EQ(Settings(), "[Settings]\r\nHide=1\r\npage=0\r\n") << "the second start wrote nothing";
}

TEST_F(ProgramEndTest, ACopyInAnotherFolderRunsOnItsOwn) {
  form = StartProgram();
  Application().ProcessMessages();
  // A folder of Russian letters, as a desktop's is on a Russian Windows.
  TTempFolder user("Иван");
  const std::string other = user / "Рабочий стол\\Orvanta\\";
  TTempFolder::MakeFolder(other);
  ASSERT_TRUE(CopyFileTo(BesideTests("orvanta_program.exe"), other + "Orvanta.exe"));
  const HANDLE copy = StartCopy(other + "Orvanta.exe");
  ASSERT_NE(copy, nullptr);
  HWND window = nullptr;
  EXPECT_TRUE(RealInput::PumpUntil([&] {
    window = FindRunningCopy(other);
    return window != nullptr || WaitForSingleObject(copy, 0) == WAIT_OBJECT_0;
  }));
  EXPECT_NE(window, nullptr) << "the other folder's copy did not come up";
  EXPECT_EQ(FindRunningCopy(folder.Path()), form->Handle());
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(copy, 30000) != WAIT_OBJECT_0) TerminateProcess(copy, 1);
  CloseHandle(copy);
  // Read as Windows reads it: the file is UTF-16 when a text in it does not
  // fit the code page.
  EXPECT_EQ(ProfileValue(other + "config.ini", "Settings", "page"), "0") << "it kept its settings in its own folder";
}

// The names of the modules loaded in a process, in lower case.
std::set<std::string> LoadedModules(DWORD process) {
  std::set<std::string> names;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
  if (snapshot == INVALID_HANDLE_VALUE) return names;
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module)) {
    std::wstring name = module.szModule;
    CharLowerBuffW(&name[0], static_cast<DWORD>(name.size()));
    names.insert(Utf8(name));
  }
  CloseHandle(snapshot);
  return names;
}

struct TFound {
  DWORD Process;
  const char* Class;
  const char* Text; // any when null
  HWND Window;
};

BOOL CALLBACK TakeIfSought(HWND window, LPARAM data) {
  TFound& sought = *reinterpret_cast<TFound*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != sought.Process || !IsWindowVisible(window) || ClassName(window) != sought.Class ||
      (sought.Text && WindowText(window) != sought.Text))
    return TRUE;
  sought.Window = window;
  return FALSE;
}

// A shown window of the process with that class (and text): a top-level one,
// or a child of parent.
HWND ShownWindow(DWORD process, const char* className, const char* text = nullptr, HWND parent = nullptr) {
  TFound sought{process, className, text, nullptr};
  if (parent)
    EnumChildWindows(parent, TakeIfSought, reinterpret_cast<LPARAM>(&sought));
  else
    EnumWindows(TakeIfSought, reinterpret_cast<LPARAM>(&sought));
  return sought.Window;
}

// shell32 and comdlg32 are loaded at the first call into them, not with the
// program: a started program has neither, and its open-file dialog still
// comes at a click on "Обзор...", with both then loaded. The test program
// links shell32 for its own drivers: the program is started as a process of
// its own.
TEST_F(ProgramEndTest, TheStartLoadsNeitherTheShellNorTheFileDialogsUntilTheBrowseClick) {
  // The settings page, where the button is; the game's path unset.
  TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHide=0\r\nAutorun=0\r\npage=2\r\n");
  ASSERT_TRUE(CopyFileTo(BesideTests("orvanta_program.exe"), folder / "Orvanta.exe"));
  const HANDLE program = StartCopy(folder / "Orvanta.exe");
  ASSERT_NE(program, nullptr);
  const DWORD id = GetProcessId(program);
  // Started: the window shown, and its loop waiting for the user.
  HWND window = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (window = FindRunningCopy(folder.Path())) && IsWindowVisible(window); }));
  EXPECT_EQ(WaitForInputIdle(program, 20000), 0u);
  const std::set<std::string> started = LoadedModules(id);
  EXPECT_TRUE(started.count("user32.dll")) << "the program's modules were not read";
  EXPECT_FALSE(started.count("shell32.dll"));
  EXPECT_FALSE(started.count("comdlg32.dll"));

  const HWND browse = ShownWindow(id, "Button", Texts::kBrowse, window);
  EXPECT_NE(browse, nullptr) << "no \"Обзор...\" button on the settings page";
  HWND dialog = nullptr;
  if (browse) {
    EXPECT_EQ(RealInput::ClickOn(browse), "") << "the click on \"Обзор...\"";
    EXPECT_TRUE(WaitFor([&] { return (dialog = ShownWindow(id, "#32770")) != nullptr; }))
        << "the open-file dialog did not come";
  }
  const std::set<std::string> browsing = LoadedModules(id);
  EXPECT_TRUE(browsing.count("comdlg32.dll"));
  EXPECT_TRUE(browsing.count("shell32.dll"));

  // The user cancels the dialog and closes the window.
  if (dialog) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }));
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(program, 30000), WAIT_OBJECT_0);
  if (WaitForSingleObject(program, 0) != WAIT_OBJECT_0) TerminateProcess(program, 1);
  CloseHandle(program);
}

// The bits of an icon's colour image, with its width.
std::pair<int, std::vector<char>> IconImage(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return {};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  std::vector<char> bits(static_cast<size_t>(bitmap.bmWidthBytes) * bitmap.bmHeight);
  GetBitmapBits(info.hbmColor, static_cast<LONG>(bits.size()), bits.data());
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return {bitmap.bmWidth, bits};
}

TEST_F(ProgramEndTest, TheTaskbarAndAltTabShowTheApplicationIconAtTheirSizes) {
  form = StartProgram();
  const struct {
    WPARAM Which;
    int Size;
  } kinds[] = {{ICON_BIG, GetSystemMetrics(SM_CXICON)}, {ICON_SMALL, GetSystemMetrics(SM_CXSMICON)}};
  for (const auto& kind : kinds) {
    const auto shown = IconImage(reinterpret_cast<HICON>(SendMessageW(form->Handle(), WM_GETICON, kind.Which, 0)));
    HICON app = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                              kind.Size, kind.Size, LR_DEFAULTCOLOR));
    EXPECT_EQ(shown.first, kind.Size) << kind.Which;
    EXPECT_EQ(shown, IconImage(app)) << "the application icon, " << kind.Which;
    DestroyIcon(app);
  }
  // The logo stays on the launch page.
  EXPECT_EQ(IconImage(form->Image2->Icon()).first, 96);
}

TEST_F(ProgramEndTest, TheHiddenSequenceLeavesTheFocusedFieldAsItWas) {
  form = StartProgram();
  form->Show();
  form->PageControl1->SetActivePageIndex(2);
  form->LabeledEdit1->SetText("C:\\Games\\hl.exe");
  ASSERT_TRUE(RealInput::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
  form->LabeledEdit1->SetFocus();
  SendMessageW(form->LabeledEdit1->Handle(), EM_SETSEL, 3, 3);
  // Something to paste.
  const wchar_t pasted[] = L"PASTED";
  ASSERT_TRUE(OpenClipboard(form->Handle()));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
  memcpy(GlobalLock(memory), pasted, sizeof pasted);
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();

  // The terminal opens on the last letter; the user closes it again.
  std::atomic<bool> closed{false}, opened{false};
  std::thread user([&] {
    if (WaitFor([] { return Form2 && IsWindowVisible(Form2->Handle()); })) {
      opened = true;
      PostMessageW(Form2->Handle(), WM_CLOSE, 0, 0);
      WaitFor([] { return !IsWindowVisible(Form2->Handle()); });
    }
    closed = true;
  });
  RealInput::Keys("MORGVELT", {VK_CONTROL});
  EXPECT_TRUE(RealInput::PumpUntil([&] { return closed && GetKeyState(VK_CONTROL) >= 0 && GetKeyState('T') >= 0; }));
  user.join();
  EXPECT_TRUE(opened) << "the sequence with Ctrl held did not open the terminal";
  // Whatever the keys left in the queue is handled.
  RealInput::PumpUntil([] {
    MSG message;
    return !PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
  });
  EXPECT_EQ(form->LabeledEdit1->Text(), "C:\\Games\\hl.exe");
  EXPECT_EQ(form->EggKeyIndex, 1);

  // Ctrl+V on its own still pastes. (The focus is put back by hand: that
  // the terminal gives it back is not what this test is about.)
  form->LabeledEdit1->SetFocus();
  RealInput::Key('V', {VK_CONTROL});
  EXPECT_TRUE(RealInput::PumpUntil([&] { return form->LabeledEdit1->Text() == "C:\\PASTEDGames\\hl.exe"; }))
      << form->LabeledEdit1->Text();
}

} // namespace
