// The add-modification page of the main window: the scan of the game folder
// (upper group), and one modification folder picked, checked, shown and
// added (lower group).

#include "Unit1.h"

#include "Application.h"
#include "Texts.h"

#include "ModList.h"
#include "ModsFind.h"
#include "Strings.h"
#include "System.h"

namespace {

// The program's own messages on this page: owned by the application, error
// icon, one OK.
void ShowPickError(const char* text) {
  Application().MessageDialog(text, Texts::kErrorCaption, MB_ICONERROR);
}

bool InList(const std::vector<std::string>& entries, const std::string& name) {
  for (const std::string& entry : entries)
    if (SameText(entry, name)) return true;
  return false;
}

std::string WithBackslash(const std::string& path) {
  return !path.empty() && path.back() == '\\' ? path : path + '\\';
}

// The scan's messages as the window shows them, and each entry the scan
// stores appended to the combo box at once: while the summary is up, the
// list on screen already shows what the list file holds.
class TScanToComboBox : public IScanReporter {
public:
  TScanToComboBox(TComboBox* combo, IScanReporter& messages) : combo_(combo), messages_(messages) {}
  void Show(const TScanMessage& message) override { messages_.Show(message); }
  void Added(const std::string& entry) override { combo_->AddItem(entry); }

private:
  TComboBox* combo_;
  IScanReporter& messages_;
};

} // namespace

// Positions of the groups relative to the page, of the other controls
// relative to their group. Controls in tab order.
void TForm1::CreateAddPage() {
  TControl* page = TabSheet3;
  GroupBox1 = Create<TGroupBox>(page, 0, 0, 387, 65, Texts::kAutoScan);
  Label1 = Create<TLabel>(GroupBox1, 168, 8, 207, 52, Texts::kScanWarning);
  Button4 = Create<TButton>(GroupBox1, 16, 24, 137, 25, Texts::kScanGameFolder);

  GroupBox2 = Create<TGroupBox>(page, 0, 65, 387, 115, Texts::kManualAdd);
  LabeledEdit2 = Create<TLabeledEdit>(GroupBox2, 8, 32, 273, 21, Texts::kModFolder, 105, 13);
  Button5 = Create<TButton>(GroupBox2, 296, 32, 75, 25, Texts::kBrowse);
  Image1 = Create<TImage>(GroupBox2, 16, 64, 32, 32);
  Label2 = Create<TLabel>(GroupBox2, 56, 64, 53, 13, Texts::kNameLabel);
  Label3 = Create<TLabel>(GroupBox2, 120, 64, 59, 13, Texts::kUnknown);
  Label4 = Create<TLabel>(GroupBox2, 56, 80, 40, 13, Texts::kVersionLabel);
  Label5 = Create<TLabel>(GroupBox2, 120, 80, 59, 13, Texts::kUnknown);
  Button6 = Create<TButton>(GroupBox2, 296, 72, 75, 25, Texts::kAdd);

  // Laid out on one line at creation, the label grew to the line's width;
  // wrapped, it takes its given size again.
  Label1->SetWordWrap(true);
  Label1->SetBounds(168, 8, 207, 52);
  Label3->SetAutoSize(true);
  Label5->SetAutoSize(true);
  Button6->SetEnabled(false);
  Button4->OnClick = [this](TObject* s) { Button4Click(s); };
  Button5->OnClick = [this](TObject* s) { Button5Click(s); };
  Button6->OnClick = [this](TObject* s) { Button6Click(s); };

  // The shell's classic dialog with its own texts, rooted at the desktop,
  // offering file-system folders only.
  PFolderDialog1 = Create<TPFolderDialog>();
  PFolderDialog1->Name = "PFolderDialog1";
  PFolderDialog1->RootFolder = sfDesktop;
  PFolderDialog1->BrowseOptions = TBrowseOptions{boOnlyFileSystemAncestors, boOnlyDirectories};
  PFolderDialog1->AdvancedOptions = TAdvancedOptions{aoStandardStatusText, aoStandardOkButtonText,
                                                     aoStandardCancelButtonText, aoStandardCaption};
  PFolderDialog1->OkButtonEnabled = true;
}

void TForm1::Button4Click(TObject*) {
  ReadUnreadList();
  std::vector<std::string> entries = ComboBox1->Items();
  TScanToComboBox reporter(ComboBox1, ScanMessages);
  ModsFind(GamePath(), ListPath(), entries, reporter);
}

void TForm1::Button5Click(TObject*) {
  if (!PFolderDialog1->Execute()) return;
  // A full path, ending in a backslash only for a drive root.
  const std::string folder = PFolderDialog1->ChosenFolder();
  const std::string shown = WithBackslash(folder);
  if (!FileExists(shown + "liblist.gam")) {
    ShowPickError(Texts::kNoDescriptor);
    return;
  }
  // The folder that holds the pick must be part of the game path, as typed:
  // letter case counts.
  if (GamePath().find(ExtractFilePath(folder)) == std::string::npos) {
    ShowPickError(Texts::kNotInGameFolder);
    return;
  }

  // Read before anything is shown: a descriptor that cannot be read, or a
  // name that cannot be an entry, leaves the whole group as it was.
  const TModInfo mod = LoadModInfo(shown.substr(0, shown.size() - 1), GamePath());
  const std::string name = EntryName(mod.Name);
  if (name.empty()) {
    ShowPickError(Texts::kNoModName);
    return;
  }
  // Windows ends a section name of the list file at ']': such an entry
  // could be neither read back nor removed.
  if (name.find(']') != std::string::npos) {
    ShowPickError(Texts::kBracketInModName);
    return;
  }

  LabeledEdit2->SetText(shown);
  Label3->SetCaption(mod.Name);
  Label5->SetCaption(mod.Version);
  ShowFileIcon(Image1, mod.IconFile);
  PendingMod = mod;
  Button6->SetEnabled(true);
}

void TForm1::Button6Click(TObject*) {
  // The name without the blanks at its edges is looked up, stored and
  // listed, as the scan does.
  const std::string name = EntryName(PendingMod.Name);
  ReadUnreadList();
  if (InList(ComboBox1->Items(), name)) return;
  SaveModToFile(ListPath(), PendingMod);
  ComboBox1->AddItem(name);
}
