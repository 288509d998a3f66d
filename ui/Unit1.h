#pragma once
// The main window: four pages, the catalogue's entry list in ComboBox1, the
// settings in the controls of the settings page.

#include "Button.h"
#include "ComboBox.h"
#include "Edit.h"
#include "Form.h"
#include "GroupBox.h"
#include "Image.h"
#include "Label.h"
#include "Link.h"
#include "OpenDialog.h"
#include "PageControl.h"
#include "PFolderDialog.h"
#include "PopupMenu.h"

#include <map>

#include <shellapi.h>

#include "ModInfo.h"
#include "ModsFind.h"
#include "Settings.h"
#include "SingleCopy.h"

// The scan's messages, shown as message boxes over the window the user works in.
class TScanMessageBoxes : public IScanReporter {
public:
  void Show(const TScanMessage& message) override;
};

// The name of the settings file beside the program.
constexpr const char* kSettingsFileName = "config.ini";

class TForm1 : public TForm {
public:
  explicit TForm1(TComponent* owner);

  // The folder of the program's own executable, where its files live.
  std::string ProgramFolder() const;
  std::string SettingsPath() const { return ProgramFolder() + kSettingsFileName; }
  std::string ListPath() const { return ProgramFolder() + "mods.cfg"; }
  std::string GamePath() const { return LabeledEdit1->Text(); }

  // Page control and pages, in index order: launch, add, settings, information.
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TTabSheet* TabSheet3;
  TTabSheet* TabSheet2;
  TTabSheet* TabSheet4;

  // Launch page
  TLabel* Label12;
  TImage* Image2 = nullptr; // the logo; made after the window icons
  TImage* Image3;
  TComboBox* ComboBox1;
  TButton* Button7;
  TButton* Button8;
  TButton* Button9;
  TLabeledEdit* LabeledEdit3;

  // Add page (AddPage.cpp): the scan in the upper group, one picked folder
  // in the lower.
  TGroupBox* GroupBox1;
  TLabel* Label1;
  TButton* Button4;
  TGroupBox* GroupBox2;
  TLabeledEdit* LabeledEdit2;
  TButton* Button5;
  TImage* Image1;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label5;
  TButton* Button6;
  TPFolderDialog* PFolderDialog1;
  // The last accepted pick, waiting for Button6; held for the whole run.
  TModInfo PendingMod;
  void Button4Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button6Click(TObject* Sender);

  // Settings page
  TLabeledEdit* LabeledEdit1;
  TButton* Button1;
  TCheckBox* CheckBox2;
  TCheckBox* CheckBox3;
  TButton* Button2;
  TButton* Button3;

  // Information page
  TLabel* Label6;
  TLabel* Label7;
  TLabel* Label8;
  TLabel* Label9;
  TLabel* Label10;
  TLabel* Label11;
  TLink* Link1;
  TLink* Link2;
  TLink* Link3;
  TLink* Link4;

  TOpenDialog* OpenDialog1;

  // Tray icon and minimising: the icon's menu, and the icon's callback message.
  TPopupMenu* PopupMenu1;
  TMenuItem* N1;
  TMenuItem* N2;
  static constexpr UINT kTrayMessage = WM_USER + 123;
  // Puts the icon in the tray. While the shell cannot take it yet (at logon
  // it may still be starting) it is tried again every TrayRetryInterval ms
  // and at once when a taskbar comes; after TrayRetries failed tries the
  // window shows instead, so the program never runs unreachable.
  void CreateTrayIcon();
  void DeleteTrayIcon();
  void HideMainForm();
  void RestoreMainForm();
  void HandleSysCommand(TMessage& message);
  void HandleTrayMessage(TMessage& message);
  void N1Click(TObject* Sender);
  void N2Click(TObject* Sender);
  bool InTray() const { return inTray_; }
  bool TrayIconShown() const { return inTray_ && !trayRetries_; }
  // The shell's tray call, replaceable by the tests.
  static BOOL(WINAPI* NotifyIcon)(DWORD message, PNOTIFYICONDATAW data);
  static UINT TrayRetryInterval;
  static int TrayRetries;
  // Another start from this folder asked this copy to come to the front:
  // the window is shown (from the tray too) and made active.
  void ShowAsRunningCopy();

  // Position in the hidden key sequence.
  int EggKeyIndex = 0;
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void ComboBox1Select(TObject* Sender);
  void Button7Click(TObject* Sender);
  void Button8Click(TObject* Sender);
  void Button9Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);

  // The settings and the entry list, between the files and the controls.
  // A settings file that exists but could not be read is never replaced by
  // the end-of-run save: the page shows the defaults, not the user's
  // settings. "Сохранить" still writes, keeping from the file, if it can be
  // read by then, what the user did not change; a successful read ("Отмена")
  // ends that state.
  void LoadSettings();
  void SaveSettings();
  // A list file that exists but could not be read is told once and shown as
  // the base entry alone; every change of the list (scan, add, remove,
  // clear) reads it again first (ReadUnreadList), so none works on, or
  // replaces, entries nobody has seen.
  void LoadModList();

  TScanMessageBoxes ScanMessages;

protected:
  bool FormMessage(TMessage& message) override;
  void DpiChanged() override;

private:
  void CreateLaunchPage();
  void CreateAddPage();
  void CreateSettingsPage();
  void CreateInfoPage();
  // Image shows the first icon of the file (empty when it has none).
  // Kept, so that a new DPI shows it again at its size.
  void ShowFileIcon(TImage* image, const std::string& path);
  std::map<TImage*, std::string> iconFiles_;
  void LoadWindowIcon();

  void CreateTrayMenu();

  HICON windowIcon_ = nullptr;
  HICON trayIcon_ = nullptr; // the application icon at the small icon size
  void UpdateTrayIcon();
  bool inTray_ = false; // in the tray: the window hidden, the icon there or on its way
  int trayRetries_ = 0;  // failed tries to put the icon there since the last success
  static constexpr UINT_PTR kTrayRetryTimer = 1;
  void RetryTrayIcon();
  TSettings SettingsShown() const;
  void ShowSettings(const TSettings& settings);
  bool settingsUnread_ = false; // config.ini exists but could not be read
  bool listUnread_ = false;     // mods.cfg exists but could not be read
  // Before a change of the list: while the list file has not been read, it
  // is read again and the list shows what it holds; when it still cannot be
  // read, raises EInOutError and the change does not happen.
  void ReadUnreadList();
  TSettings shownUnread_;       // what the page showed for it: the defaults
  const UINT taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
};

// The hidden key sequence: Ctrl held and these eight letters typed anywhere in
// the main window open the terminal. A letter matches the virtual-key code of
// a key, which for letter keys is the upper-case letter whatever Shift and
// Caps Lock say.
constexpr char kEggKeys[] = "MORGVELT";
constexpr int kEggKeyCount = sizeof kEggKeys - 1;

// One key-down against the sequence. index (1 to 8) is the letter the key
// must match. Without Ctrl nothing changes. A mismatch sets index to 1, and
// that key does not count as a first letter. A match moves index on, or, on
// the eighth letter, leaves it and returns true: the sequence is complete.
bool EggKeyStep(int& index, WORD key, TShiftState shift);
