// A list file that another program holds without read sharing while Orvanta
// starts: the user is told once, naming the file, and the list shows the
// base entry alone. Each later change of the list (scan, add, clear) reads
// the file again first: while it still cannot be read the change is refused
// with the error report and the file stays as it was; once it can, the list
// shows what the file holds and the change goes on from there (a removal
// among them). Every button, tab and entry is clicked with the mouse.

#include "Application.h"
#include "BoxWatcher.h"
#include "FolderDialogDriver.h"
#include "Program.h"
#include "RealInput.h"
#include "TempFolder.h"
#include "Unit1.h"
#include "UserInput.h"
#include "WideText.h"

#include "Errors.h"
#include "ModList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TEntries = std::vector<std::string>;

constexpr const char* kList = "[Counter-Strike]\r\nmodpath=cstrike\r\nmodversion=1.6\r\n"
                              "[Old Mod]\r\nmodpath=oldmod\r\nmodversion=1\r\n";

enum class TChange { Scan, Add, Clear };

const char* ChangeName(TChange change) {
  switch (change) {
  case TChange::Scan:
    return "scan";
  case TChange::Add:
    return "add";
  case TChange::Clear:
    return "clear";
  }
  return "";
}

class UnreadListTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application().SetExeName(folder / "Orvanta.exe");
    Application().SetTitle("Orvanta");
    // Games\Half-Life\hl.exe with two modifications: Counter-Strike, which
    // the list holds, and Day of Defeat, which it does not.
    TTempFolder::MakeFolder(game);
    ASSERT_TRUE(CopyFileTo(OwnExePath(), gamePath));
    Mod("cstrike", "game \"Counter-Strike\"\r\nversion \"1.6\"\r\n");
    Mod("dod", "game \"Day of Defeat\"\r\nversion \"1.3\"\r\n");
    TTempFolder::WriteFile(folder / "config.ini",
                           "[Settings]\r\nHLPath=" + gamePath + "\r\nHide=0\r\nAutorun=0\r\npage=0\r\n");
    TTempFolder::WriteFile(listPath, kList);
  }
  void TearDown() override {
    Release();
    Stop();
  }

  void Mod(const std::string& name, const std::string& descriptor) {
    TTempFolder::MakeFolder(game + name);
    TTempFolder::WriteFile(game + name + "\\liblist.gam", descriptor);
  }

  // Another program's handle on the list file: reading only, sharing
  // `share` (0: nothing; FILE_SHARE_WRITE: others may write but not read).
  void Hold(DWORD share) {
    hold = CreateFileW(Wide(listPath).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  }
  void Release() {
    if (hold != INVALID_HANDLE_VALUE) CloseHandle(hold);
    hold = INVALID_HANDLE_VALUE;
  }

  // The program starts while the list file is held; the boxes of the start
  // are answered and kept. The window comes to the front.
  void StartWhileHeld(DWORD share) {
    Hold(share);
    {
      TBoxWatcher boxes;
      form = StartProgram();
      startBoxes = boxes.Seen();
    }
    ASSERT_TRUE(form);
    form->Show();
    ASSERT_TRUE(UserInput::WaitUntil([&] { return GetForegroundWindow() == form->Handle(); }))
        << "the main window never came to the front";
  }
  void Stop() {
    if (form) Application().DestroyForms();
    form = nullptr;
  }

  void Open(int page) {
    if (form->PageControl1->ActivePageIndex() == page) return;
    ASSERT_EQ(UserInput::ClickTab(form->PageControl1->TabsHandle(), page), "") << "the click on tab " << page;
    ASSERT_TRUE(UserInput::WaitUntil([&] { return form->PageControl1->ActivePageIndex() == page; }));
  }
  void Click(TButton* button) {
    ASSERT_EQ(UserInput::ClickOn(button->Handle(), RealInput::CentreOf(button->Handle())), "")
        << "the click on " << button->Text();
    Application().ProcessMessages();
  }

  // The change as the user makes it: "Сканировать папку игры"; Day of
  // Defeat picked with "Обзор..." in the shell's dialog, then "Добавить";
  // "Очистить список".
  void Make(TChange change) {
    switch (change) {
    case TChange::Scan:
      Open(1);
      Click(form->Button4);
      break;
    case TChange::Add: {
      {
        TBoxWatcher pickBoxes;
        auto person = TFolderDialogDriver::Choose(game + "dod");
        Open(1);
        Click(form->Button5);
        EXPECT_TRUE(person.Answered()) << "the folder dialog did not open";
        for (const TBoxSeen& box : pickBoxes.Seen()) ADD_FAILURE() << "a box at the pick: " << box.Text;
      }
      ASSERT_TRUE(UserInput::WaitUntil([&] { return form->Button6->Enabled(); })) << "the pick was not taken";
      Click(form->Button6);
      break;
    }
    case TChange::Clear:
      Open(0);
      Click(form->Button8);
      break;
    }
  }

  TEntries Listed() const { return form->ComboBox1->Items(); }
  std::string List() const { return TTempFolder::ReadFile(listPath); }

  TTempFolder folder;
  const std::string listPath = folder / "mods.cfg";
  const std::string game = folder / "Games\\Half-Life\\";
  const std::string gamePath = game + "hl.exe";
  HANDLE hold = INVALID_HANDLE_VALUE;
  TForm1* form = nullptr;
  std::vector<TBoxSeen> startBoxes;
};

TEST_F(UnreadListTest, TheUserIsToldOnceAtTheStartAndTheListShowsTheBaseEntry) {
  StartWhileHeld(0);
  ASSERT_EQ(startBoxes.size(), 1u) << "one box at the start";
  EXPECT_NE(startBoxes[0].Text.find(listPath), std::string::npos) << startBoxes[0].Text;
  EXPECT_EQ(startBoxes[0].Caption, "Ошибка");
  EXPECT_EQ(startBoxes[0].Icon, TBoxIcon::Warning);
  EXPECT_EQ(Listed(), TEntries{"Half-Life"});
  EXPECT_FALSE(form->Button7->Enabled()) << "nothing to remove";
  Release();
  Stop();
  EXPECT_EQ(List(), kList) << "the end of the run";
}

// Held without any sharing, or sharing writing but not reading: in the
// second case the system would let the file be emptied or replaced.
TEST_F(UnreadListTest, AChangeWhileTheFileStillCannotBeReadIsRefusedAndLeavesItAsItWas) {
  for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_WRITE}}) {
    for (const TChange change : {TChange::Scan, TChange::Add, TChange::Clear}) {
      SCOPED_TRACE(std::string(ChangeName(change)) + (share ? ", sharing writing" : ", sharing nothing"));
      StartWhileHeld(share);
      {
        TBoxWatcher boxes;
        Make(change);
        // The witness that the click was handled: the refusal's report.
        ASSERT_TRUE(UserInput::WaitUntil([&] { return !boxes.Seen().empty(); })) << "no report came";
        const auto seen = boxes.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].Text, EInOutError(ERROR_SHARING_VIOLATION, listPath).what());
        EXPECT_EQ(seen[0].Caption, "Orvanta");
        EXPECT_EQ(seen[0].Icon, TBoxIcon::Error);
      }
      EXPECT_EQ(Listed(), TEntries{"Half-Life"});
      Release();
      EXPECT_EQ(List(), kList);
      Stop();
    }
  }
}

TEST_F(UnreadListTest, OnceTheFileCanBeReadTheChangeGoesOnFromWhatItHolds) {
  const struct {
    TChange Change;
    std::vector<std::string> Boxes;
    TEntries Listed;
  } cases[] = {
      {TChange::Scan, {"Добавлено 1 модификаций"}, {"Half-Life", "Counter-Strike", "Old Mod", "Day of Defeat"}},
      {TChange::Add, {}, {"Half-Life", "Counter-Strike", "Old Mod", "Day of Defeat"}},
      {TChange::Clear, {}, {"Half-Life"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ChangeName(c.Change));
    TTempFolder::WriteFile(listPath, kList);
    StartWhileHeld(0);
    Release();
    {
      TBoxWatcher boxes;
      Make(c.Change);
      // The witness of the change: the list on screen changed.
      EXPECT_TRUE(UserInput::WaitUntil([&] { return Listed() == c.Listed; })) << ::testing::PrintToString(Listed());
      std::vector<std::string> texts;
      for (const TBoxSeen& box : boxes.Seen()) texts.push_back(box.Text);
      EXPECT_EQ(texts, c.Boxes);
    }
    EXPECT_EQ(LoadModList(listPath), Listed());
    if (c.Change != TChange::Clear) {
      // An entry that only the file held is there to be removed.
      Open(0);
      ASSERT_EQ(UserInput::PickEntry(form->ComboBox1->Handle(), 2), "");
      ASSERT_EQ(form->ComboBox1->Text(), "Old Mod");
      ASSERT_TRUE(UserInput::WaitUntil([&] { return form->Button7->Enabled(); }));
      Click(form->Button7);
      EXPECT_TRUE(UserInput::WaitUntil([&] { return Listed().size() == 3; }));
      EXPECT_EQ(Listed(), (TEntries{"Half-Life", "Counter-Strike", "Day of Defeat"}));
      EXPECT_EQ(LoadModList(listPath), Listed());
      EXPECT_EQ(ReadModEntry(listPath, "Counter-Strike", gamePath).Folder, "cstrike");
    } else {
      EXPECT_EQ(List(), "");
    }
    Stop();
  }
}

} // namespace
