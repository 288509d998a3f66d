#include "Unit1.h"

#include "Application.h"
#include "Texts.h"
#include "Unit2.h"

#include <shellapi.h>

#include "Autorun.h"
#include "Errors.h"
#include "FileIcon.h"
#include "GameParams.h"
#include "Launch.h"
#include "ModList.h"
#include "SteamFolder.h"
#include "Strings.h"

#include "resource.h"

namespace {
constexpr int kClientWidth = 395;
constexpr int kClientHeight = 211;
} // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner, Texts::kTitle, kClientWidth, kClientHeight, bsSingle) {
  Name = "Form1";
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(11);
  LoadWindowIcon();

  PageControl1 = Create<TPageControl>(this, 0, 0, kClientWidth, kClientHeight);
  TabSheet1 = PageControl1->AddPage(Texts::kTabLaunch);
  TabSheet3 = PageControl1->AddPage(Texts::kTabAdd);
  TabSheet2 = PageControl1->AddPage(Texts::kTabSettings);
  TabSheet4 = PageControl1->AddPage(Texts::kTabInfo);
  CreateLaunchPage();
  CreateAddPage();
  CreateSettingsPage();
  CreateInfoPage();

  OpenDialog1 = Create<TOpenDialog>();
  OpenDialog1->Filter = Texts::kExeFilter;
  OpenDialog1->FilterIndex = 1;

  CreateTrayMenu();

  MarkRunningCopy(Handle(), ProgramFolder());
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); };
  FormCreate(this);
}

// Launch page. Controls in tab order; positions relative to the page.
void TForm1::CreateLaunchPage() {
  TControl* page = TabSheet1;
  Label12 = Create<TLabel>(page, 8, 16, 138, 13, Texts::kChooseMod);
  Image2 = Create<TImage>(page, 272, 16, 97, 97);
  Image3 = Create<TImage>(page, 208, 24, 32, 32);
  ComboBox1 = Create<TComboBox>(page, 8, 32, 193, 21, "Half-Life", 13);
  Button7 = Create<TButton>(page, 8, 144, 113, 25, Texts::kRemoveFromList);
  Button8 = Create<TButton>(page, 128, 144, 113, 25, Texts::kClearList);
  Button9 = Create<TButton>(page, 304, 144, 75, 25, Texts::kLaunch);
  LabeledEdit3 = Create<TLabeledEdit>(page, 8, 88, 233, 21, Texts::kParameters, 156, 13);

  Image2->SetIcon(windowIcon_, false); // the logo
  Button7->SetEnabled(false);
  ComboBox1->OnSelect = [this](TObject* s) { ComboBox1Select(s); };
  Button7->OnClick = [this](TObject* s) { Button7Click(s); };
  Button8->OnClick = [this](TObject* s) { Button8Click(s); };
  Button9->OnClick = [this](TObject* s) { Button9Click(s); };
}

void TForm1::CreateSettingsPage() {
  TControl* page = TabSheet2;
  LabeledEdit1 = Create<TLabeledEdit>(page, 8, 16, 281, 21, Texts::kGamePathLabel, 245, 13, kUnsetGamePath);
  Button1 = Create<TButton>(page, 304, 16, 75, 25, Texts::kBrowse);
  CheckBox2 = Create<TCheckBox>(page, 8, 56, 153, 17, Texts::kStartMinimised);
  CheckBox3 = Create<TCheckBox>(page, 8, 80, 185, 17, Texts::kStartWithWindows);
  Button2 = Create<TButton>(page, 216, 152, 75, 25, Texts::kSave);
  Button3 = Create<TButton>(page, 304, 152, 75, 25, Texts::kCancel);

  // Enter and Esc while this page is shown: its buttons can take the focus
  // only then.
  Button2->SetDefault(true);
  DefaultButton = Button2;
  CancelButton = Button3;
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
  Button2->OnClick = [this](TObject* s) { Button2Click(s); };
  Button3->OnClick = [this](TObject* s) { Button3Click(s); };
}

void TForm1::CreateInfoPage() {
  TControl* page = TabSheet4;
  Label6 = Create<TLabel>(page, 8, 8, 205, 16, Texts::kTitle);
  Label7 = Create<TLabel>(page, 8, 24, 73, 13, Texts::kVersion);
  Label8 = Create<TLabel>(page, 8, 40, 63, 13, Texts::kDate);
  Label9 = Create<TLabel>(page, 8, 64, 29, 13, Texts::kIdea);
  Label10 = Create<TLabel>(page, 8, 80, 104, 13, Texts::kProgramming);
  Label11 = Create<TLabel>(page, 8, 144, 181, 13, Texts::kMakers);

  // The title's font, taken whole in one change.
  TFont title("Arial", 13);
  title.SetBold(true);
  title.SetColor(clRed);
  Label6->Font()->Assign(title);

  // Address first, then the style: a style set after the address wins.
  struct TLinkLayout {
    TLink*& link;
    int left, top, width, height;
    const char* caption;
    const char* address;
  };
  const TLinkLayout links[] = {
      {Link1, 40, 64, 106, 13, Texts::kIdeaLink, Texts::kIdeaAddress},
      {Link2, 120, 80, 34, 13, Texts::kProgrammingLink, Texts::kProgrammingAddress},
      {Link3, 8, 104, 129, 13, Texts::kPersonalAddress, Texts::kPersonalAddress},
      {Link4, 8, 120, 74, 13, Texts::kCommunityAddress, Texts::kCommunityAddress},
  };
  for (const TLinkLayout& l : links) {
    l.link = Create<TLink>(page, l.left, l.top, l.width, l.height);
    l.link->SetCaption(l.caption);
    l.link->SetAddress(l.address);
    l.link->LinkStyle = lsSite;
  }
}

std::string TForm1::ProgramFolder() const { return ExtractFilePath(Application().ExeName()); }

void TForm1::ShowFileIcon(TImage* image, const std::string& path) {
  // 32 pixels at 100 %: the frame nearest to the image's size at its DPI.
  image->SetIcon(ExtractFirstIcon(path, image->Scale(32)), true);
  iconFiles_[image] = path;
}

// The window icon and logo: 96 pixels at 100 %, the frame for the scale.
void TForm1::LoadWindowIcon() {
  // The logo, shown on the launch page, at the scale's size.
  HICON old = windowIcon_;
  windowIcon_ = LoadOwnIcon(IDI_WINDOW, Scale(96));
  if (Image2) Image2->SetIcon(windowIcon_, false);
  if (old) DestroyIcon(old);
  // The taskbar button, Alt+Tab and the title bar: the application icon, at
  // the two sizes the system asks for at this scale.
  SetIconFromResource(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP));
}

void TForm1::DpiChanged() {
  LoadWindowIcon();
  for (const auto& shown : iconFiles_) ShowFileIcon(shown.first, shown.second);
  if (inTray_) UpdateTrayIcon();
}

void TForm1::FormCreate(TObject*) {
  LoadSettings();
  LoadModList();
  KeyPreview = true;
  EggKeyIndex = 1;
}

void TForm1::FormDestroy(TObject*) {
  // From here on a new start from the folder runs on its own instead of
  // handing over to this window, which is going away.
  UnmarkRunningCopy(Handle(), ProgramFolder());
  PageControl1->SetActivePageIndex(0);
  if (!settingsUnread_) SaveSettings();
}

void TForm1::LoadSettings() {
  bool failed = false;
  const TSettings settings = ::LoadSettings(SettingsPath(), failed);
  if (failed && !settingsUnread_) {
    std::string text(Texts::kSettingsUnreadable);
    text.replace(text.find("%s"), 2, SettingsPath());
    Application().MessageDialog(text, Texts::kErrorCaption, MB_OK | MB_ICONWARNING);
    shownUnread_ = settings;
  }
  settingsUnread_ = failed;
  ShowSettings(settings);
}

TSettings TForm1::SettingsShown() const {
  TSettings settings;
  settings.HLPath = LabeledEdit1->Text();
  settings.Hide = CheckBox2->Checked();
  settings.Autorun = CheckBox3->Checked();
  settings.Page = PageControl1->ActivePageIndex();
  return settings;
}

void TForm1::ShowSettings(const TSettings& settings) {
  LabeledEdit1->SetText(settings.HLPath);
  CheckBox2->SetChecked(settings.Hide);
  CheckBox3->SetChecked(settings.Autorun);
  // An index outside the pages leaves no page active.
  PageControl1->SetActivePageIndex(settings.Page);
}

void TForm1::SaveSettings() {
  TSettings settings = SettingsShown();
  if (settingsUnread_) {
    // What the user did not change since the failed read comes from the
    // file, if it can be read now.
    bool failed = false;
    const TSettings file = ::LoadSettings(SettingsPath(), failed);
    if (!failed) {
      if (settings.HLPath == shownUnread_.HLPath) settings.HLPath = file.HLPath;
      if (settings.Hide == shownUnread_.Hide) settings.Hide = file.Hide;
      if (settings.Autorun == shownUnread_.Autorun) settings.Autorun = file.Autorun;
      ShowSettings(settings);
    }
  }
  ::SaveSettings(SettingsPath(), settings);
  settingsUnread_ = false;
}

void TForm1::LoadModList() {
  int readError = 0;
  ComboBox1->SetItems(::LoadModList(ListPath(), readError));
  if (readError && !listUnread_) {
    std::string text(Texts::kListUnreadable);
    text.replace(text.find("%s"), 2, ListPath());
    Application().MessageDialog(text, Texts::kErrorCaption, MB_OK | MB_ICONWARNING);
  }
  listUnread_ = readError != 0;
  ShowFileIcon(Image3, GamePath());
}

void TForm1::ReadUnreadList() {
  if (!listUnread_) return;
  int readError = 0;
  const std::vector<std::string> entries = ::LoadModList(ListPath(), readError);
  if (readError) throw EInOutError(readError, ListPath());
  // Only the base entry could be chosen so far: the text stays.
  ComboBox1->SetItems(entries);
  listUnread_ = false;
}

void TForm1::ComboBox1Select(TObject*) {
  LabeledEdit3->SetText("");
  if (SameText(ComboBox1->Text(), "half-life")) {
    ShowFileIcon(Image3, GamePath());
    Button7->SetEnabled(false);
    return;
  }
  const TModEntry entry = ReadModEntry(ListPath(), ComboBox1->Text(), GamePath());
  ShowFileIcon(Image3, entry.IconFile);
  LabeledEdit3->SetText(MakeGameParams(entry.Folder));
  Button7->SetEnabled(true);
}

void TForm1::Button7Click(TObject*) {
  ReadUnreadList();
  RemoveModFromFile(ListPath(), ComboBox1->Text());
  const int index = ComboBox1->ItemIndex();
  if (index >= 0) ComboBox1->DeleteItem(index);
  LabeledEdit3->SetText("");
  if (index >= 0 && index < ComboBox1->Count()) {
    ComboBox1->SetItemIndex(index);
  } else {
    ComboBox1->SetItemIndex(-1);
    ComboBox1->SetText("");
  }
  ComboBox1Select(ComboBox1);
}

void TForm1::Button8Click(TObject*) {
  ReadUnreadList();
  ClearModFile(ListPath());
  ComboBox1->ClearItems();
  ComboBox1->SetText(kBaseEntry);
  ComboBox1->AddItem(kBaseEntry);
  Button7->SetEnabled(false);
  LabeledEdit3->SetText("");
}

void TForm1::Button9Click(TObject*) { LaunchGame(Application().Handle(), GamePath(), LabeledEdit3->Text()); }

void TForm1::Button1Click(TObject*) {
  // With no game path yet, the dialog starts where Steam keeps the game, if
  // it is there; nothing is filled in unless the user chooses the file.
  const std::string path = TrimSpaces(GamePath());
  OpenDialog1->InitialDir = path.empty() || path == kUnsetGamePath ? FindSteamGameFolder() : std::string();
  if (OpenDialog1->Execute()) LabeledEdit1->SetText(OpenDialog1->FileName);
}

void TForm1::Button2Click(TObject*) {
  PageControl1->SetActivePageIndex(0);
  SaveSettings();
  if (CheckBox3->Checked())
    AddToAutorun(Application().Title(), Application().ExeName());
  else
    RemoveFromAutorun(Application().Title());
}

void TForm1::Button3Click(TObject*) { LoadSettings(); }

void TScanMessageBoxes::Show(const TScanMessage& message) {
  const UINT icon = message.Kind == TScanMessageKind::Information ? MB_ICONINFORMATION : 0;
  Application().MessageDialog(message.Text, message.Caption, MB_OK | icon);
}

// Hidden key sequence ---------------------------------------------------------

bool EggKeyStep(int& index, WORD key, TShiftState shift) {
  if (!(shift & ssCtrl)) return false;
  if (index < 1 || index > kEggKeyCount) index = 1; // never read outside the sequence
  const auto letter = static_cast<unsigned char>(kEggKeys[index - 1]);
  if (static_cast<WORD>(letter) != key) {
    index = 1;
    return false;
  }
  if (index < kEggKeyCount) {
    ++index;
    return false;
  }
  return true;
}

// Key preview brings every key-down of the window here first. A key that
// continues a sequence already begun (its second to eighth letter) is used
// up, with the character it would type: Ctrl+V there pastes nothing, and the
// last letter is not typed into the field once the terminal closes. Any
// other key, Ctrl+V outside a begun sequence included, goes on to the
// focused control.
void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  const int before = EggKeyIndex;
  const bool complete = EggKeyStep(EggKeyIndex, Key, Shift);
  if (before > 1 && (complete || EggKeyIndex == before + 1)) Key = 0;
  if (!complete) return;
  if (Form2) {
    Form2->Timer1->SetEnabled(true);
    // The strip shows its first line from the first moment.
    Form2->Timer1Timer(this);
    Form2->ShowModal();
  }
  EggKeyIndex = 1;
}
