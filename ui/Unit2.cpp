#include "Unit2.h"

#include "TerminalTexts.h"

TForm2* Form2 = nullptr;

namespace {

constexpr int kClientWidth = 506;
constexpr int kClientHeight = 255;
constexpr unsigned kTickerInterval = 5000; // milliseconds

// Green Courier New, 13 pixels, on clNone: the look of the three visible
// controls. The font is taken whole, in one change.
void MakeTerminalLook(TControl* control) {
  control->SetColor(clNone);
  TFont look("Courier New", 13);
  look.SetColor(clGreen);
  control->Font()->Assign(look);
}

} // namespace

TForm2::TForm2(TComponent* owner)
    : TForm(owner, TerminalTexts::kCaption, kClientWidth, kClientHeight, bsDialog) {
  Name = "Form2";
  Font()->SetName("MS Sans Serif");
  Font()->SetHeight(11);
  // Minimise and maximise without the system menu: on a dialog frame the
  // title bar carries no buttons at all.
  SetBorderIcons(biMinimize | biMaximize);
  // Centred on the desktop whenever it is shown.
  Position = poDesktopCenter;

  // Created in tab order.
  ListBox2 = Create<TListBox>(this, 0, 25, 506, 209);
  Edit1 = Create<TEdit>(this, 0, 232, 505, 24);
  ListBox1 = Create<TListBox>(this, 384, 272, 121, 97);
  Panel1 = Create<TPanel>(this, 0, 0, 506, 25);
  Timer1 = Create<TTimer>();
  ListBox2->Name = "ListBox2";
  Edit1->Name = "Edit1";
  ListBox1->Name = "ListBox1";
  Panel1->Name = "Panel1";
  Timer1->Name = "Timer1";

  MakeTerminalLook(Panel1);
  MakeTerminalLook(ListBox2);
  MakeTerminalLook(Edit1);
  ListBox2->SetTabStop(false);
  for (const char* line : TerminalTexts::kConsole) ListBox2->AddItem(line);
  Edit1->SetCharCase(ecLowerCase);
  ListBox1->SetVisible(false);
  for (const char* line : TerminalTexts::kTicker) ListBox1->AddItem(line);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(kTickerInterval);

  Edit1->OnKeyPress = [this](TObject* s, wchar_t& key) { Edit1KeyPress(s, key); };
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
  OnClose = [this](TObject* s) { FormClose(s); };
  FormCreate(this);
}

TForm2::~TForm2() {
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::FormCreate(TObject*) { LineIndex = 0; }

void TForm2::FormClose(TObject*) {
  Timer1->SetEnabled(false);
  Panel1->SetCaption("");
  LineIndex = 0;
}

void TForm2::Timer1Timer(TObject*) {
  Panel1->SetCaption(ListBox1->Item(LineIndex));
  ++LineIndex;
  if (LineIndex >= ListBox1->Count()) LineIndex = 0;
}

void TForm2::Edit1KeyPress(TObject*, wchar_t& Key) {
  if (Key != L'\r') return;
  // Enter never reaches the field.
  Key = 0;
  const int last = ListBox2->Count() - 1;
  const std::string prompt = ListBox2->Item(last);
  const std::string command = Edit1->Text();
  if (command == TerminalTexts::kExitCommand) {
    Close();
    return;
  }
  ListBox2->SetItem(last, prompt + TerminalTexts::kUnknownCommand + command);
  ListBox2->AddItem(prompt);
  Edit1->SetText("");
  const int newLast = ListBox2->Count() - 1;
  ListBox2->SetTopIndex(newLast);
}
