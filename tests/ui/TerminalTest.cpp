// The hidden terminal, made as the program's start makes it and opened as a
// user opens it: Ctrl held and the eight letters posted to the main window's
// focused control, through the message loop and its key preview. While the
// terminal is shown modally, the test acts from its OnShow, inside the modal
// loop: it types into the command line and delivers the timer's ticks as
// WM_TIMER messages (no test waits five seconds).

#include "Application.h"
#include "RealInput.h"
#include "UserInput.h"
#include "Program.h"
#include "TempFolder.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WideText.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

const TLines kConsoleAtStart = {
    "",
    "GlaDOS [version 4.72 beta]",
    "(C) 2010 Vellmoor Research Laboratory. All rights reserved.",
    "",
    "Поздравляю! Вы нашли пасхальное яйцо! Должен признаться, я",
    "поражен Вашими способностями!",
    "Ваш код: 9461",
    "Итак, торопитесь, пока Ваш тортик не получил кто-то",
    "другой! А я, с Вашего позволения, займусь своими прямыми",
    "обязанностями...",
    "",
    "root:\\>",
};

const char* const kFirstTickerLine = "The lab is quiet after nine,";
const char* const kSecondTickerLine = "the centrifuges spin down slow,";

void Pump() { Application().ProcessMessages(); }

// A list box's lines as the window holds them, read with LB_GETTEXT.
TLines ListLines(HWND list) {
  TLines lines;
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::wstring line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, L'\0');
    line.resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                                 reinterpret_cast<LPARAM>(&line[0]))));
    lines.push_back(Utf8(line));
  }
  return lines;
}

// The modifier keys of a shift state, as virtual keys.
std::vector<WORD> ModifierKeys(TShiftState shift) {
  std::vector<WORD> keys;
  if (shift & ssCtrl) keys.push_back(VK_CONTROL);
  if (shift & ssShift) keys.push_back(VK_SHIFT);
  if (shift & ssAlt) keys.push_back(VK_MENU);
  return keys;
}

bool IsModifier(WORD key) { return key == VK_CONTROL || key == VK_SHIFT || key == VK_MENU; }

// The key records that type text as a person does on the keyboard: a
// capital with Shift held, Enter for a line break.
std::vector<INPUT> Typing(const std::string& text) {
  std::vector<INPUT> keys;
  for (const char c : text) {
    const bool capital = c >= 'A' && c <= 'Z';
    WORD key = c == '\r' ? VK_RETURN : static_cast<WORD>(std::toupper(static_cast<unsigned char>(c)));
    if (capital) keys.push_back(RealInput::KeyInput(VK_SHIFT, false));
    keys.push_back(RealInput::KeyInput(key, false));
    keys.push_back(RealInput::KeyInput(key, true));
    if (capital) keys.push_back(RealInput::KeyInput(VK_SHIFT, true));
  }
  return keys;
}

// The key-downs that reach a window, after the form's key preview.
class TKeyRecorder {
public:
  explicit TKeyRecorder(HWND window) : window_(window) {
    SetWindowSubclass(window_, Proc, kId, reinterpret_cast<DWORD_PTR>(this));
  }
  ~TKeyRecorder() { RemoveWindowSubclass(window_, Proc, kId); }
  TKeyRecorder(const TKeyRecorder&) = delete;
  TKeyRecorder& operator=(const TKeyRecorder&) = delete;

  std::vector<WORD> Keys;

private:
  static constexpr UINT_PTR kId = 0x7E57;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    if (message == WM_KEYDOWN)
      reinterpret_cast<TKeyRecorder*>(data)->Keys.push_back(static_cast<WORD>(wParam));
    return DefSubclassProc(window, message, wParam, lParam);
  }
  HWND window_;
};

// The colours of a control's client area as it paints itself (WM_PRINTCLIENT,
// so other windows on the screen do not matter).
class TSnapshot {
public:
  explicit TSnapshot(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    width_ = r.right;
    height_ = r.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    pixels_.assign(pixels, pixels + width_ * height_);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  COLORREF At(int x, int y) const {
    const DWORD p = pixels_[static_cast<size_t>(y * width_ + x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // How many pixels have each colour, leaving out a frame of the given
  // width at the edges.
  std::map<COLORREF, int> Histogram(int frame) const {
    std::map<COLORREF, int> counts;
    for (int y = frame; y < height_ - frame; ++y)
      for (int x = frame; x < width_ - frame; ++x) ++counts[At(x, y)];
    return counts;
  }
  // The columns holding a pixel of the colour: first and last, or -1.
  std::pair<int, int> Columns(COLORREF color) const {
    int first = -1, last = -1;
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < height_; ++y)
        if (At(x, y) == color) {
          if (first < 0) first = x;
          last = x;
        }
    return {first, last};
  }

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<DWORD> pixels_;
};

// Relative luminance and contrast ratio, as the web's accessibility
// guidelines define them.
double Luminance(COLORREF c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

double Contrast(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class TerminalTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application().SetExeName(folder / "Orvanta.exe");
    form1 = StartProgram();
    ASSERT_NE(Form2, nullptr);
    form1->Show();
    Pump();
  }

  void TearDown() override {
    // Nothing is left held should a case stop half-way.
    for (WORD key : {VK_CONTROL, VK_SHIFT, VK_MENU})
      if (GetAsyncKeyState(key) & 0x8000) UserInput::KeyUp(key);
    Application().DestroyForms();
  }

  // The control that has the focus in the main window when keys are typed:
  // the entry box of the launch page, once the window is in front with the
  // focus there.
  HWND TypingTarget() {
    form1->PageControl1->SetActivePageIndex(0);
    form1->ComboBox1->SetFocus();
    const HWND target = form1->ComboBox1->EditHandle();
    EXPECT_EQ(RealInput::WaitForKeys(target), "");
    return target;
  }

  // Adds to keys one press of key with the modifiers of shift held, as on
  // the keyboard: the modifiers go down or up first as shift says (a
  // modifier held from the press before stays down), and the modifier keys
  // that go down are added to downs. A modifier as key itself is pressed
  // again: let go first when it is held, and left held as shift says. With
  // repeat the key is held for a second key-down, as a held key repeats.
  void AddPress(std::vector<INPUT>& keys, WORD key, TShiftState shift, bool repeat, std::vector<WORD>& downs) {
    const std::vector<WORD> wanted = ModifierKeys(shift);
    for (WORD m : std::vector<WORD>(held_)) {
      const bool keep = std::find(wanted.begin(), wanted.end(), m) != wanted.end() && m != key;
      if (keep) continue;
      keys.push_back(RealInput::KeyInput(m, true));
      held_.erase(std::find(held_.begin(), held_.end(), m));
    }
    for (WORD m : wanted)
      if (std::find(held_.begin(), held_.end(), m) == held_.end() && m != key) {
        keys.push_back(RealInput::KeyInput(m, false));
        held_.push_back(m);
        downs.push_back(m);
      }
    keys.push_back(RealInput::KeyInput(key, false));
    if (repeat) keys.push_back(RealInput::KeyInput(key, false));
    if (IsModifier(key) && std::find(wanted.begin(), wanted.end(), key) != wanted.end())
      held_.push_back(key);
    else
      keys.push_back(RealInput::KeyInput(key, true));
  }

  // Lets go of the modifiers still held, and waits until the thread knows.
  void LetGo() {
    std::vector<INPUT> keys;
    for (WORD m : held_) keys.push_back(RealInput::KeyInput(m, true));
    held_.clear();
    if (!keys.empty()) UserInput::SendKeys(keys);
  }

  // Types the sequence with Ctrl held throughout into the main window;
  // whileOpen runs inside the terminal's modal loop, once Ctrl is let go and
  // the command line can take keys. The terminal is closed afterwards if
  // whileOpen left it open.
  void OpenTerminal(const std::function<void()>& whileOpen) {
    int shown = 0;
    Form2->OnShow = [&](TObject*) {
      ++shown;
      LetGo(); // Ctrl is let go once the sequence is typed
      EXPECT_EQ(RealInput::WaitForKeys(Form2->Edit1->Handle()), "");
      whileOpen();
      if (Form2->ModalResult == mrNone) Form2->Close();
    };
    form1->EggKeyIndex = 1;
    TypingTarget();
    std::vector<INPUT> keys;
    std::vector<WORD> downs;
    for (const char letter : std::string("MORGVELT")) AddPress(keys, static_cast<WORD>(letter), ssCtrl, false, downs);
    UserInput::SendKeys(keys);
    LetGo();
    Form2->OnShow = nullptr;
    EXPECT_EQ(shown, 1) << "the terminal opened once";
  }

  // Text typed into the command line with real keys, then Enter; waits
  // until the field has handled them.
  static void Command(const std::string& text) { Type(text + "\r"); }
  static void Type(const std::string& text) {
    EXPECT_EQ(RealInput::WaitForKeys(Form2->Edit1->Handle()), "");
    UserInput::SendKeys(Typing(text));
  }

  static void Tick() {
    PostMessageW(Form2->Timer1->Handle(), WM_TIMER, TTimer::kTimerId, 0);
    Pump();
  }
  // For a case that counts its own ticks: the ticker's timer ticks by itself
  // too, every 5 s, which a loaded run can take between two of the case's
  // (seen: the strip a line ahead at the case's tick 87). Its interval is
  // put out of reach before the terminal opens and starts it.
  static void NoTicksOfItsOwn() { Form2->Timer1->SetInterval(USER_TIMER_MAXIMUM); }

  static bool Shown() { return IsWindowVisible(Form2->Handle()) != FALSE; }

  TTempFolder folder;
  TForm1* form1 = nullptr;
  std::vector<WORD> held_; // modifier keys held down by Press
};

TEST_F(TerminalTest, TheStartMakesTheTerminalHiddenWithItsLayout) {
  EXPECT_EQ(Application().MainForm(), form1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Form2->Caption(), "GlaDOS 4.72 beta System Terminal");
  EXPECT_EQ(WindowText(Form2->Handle()), "GlaDOS 4.72 beta System Terminal");

  // Dialog frame, no system menu and no title-bar buttons, not resizable.
  const LONG style = GetWindowLongW(Form2->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_DLGFRAME);
  EXPECT_FALSE(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  RECT client;
  GetClientRect(Form2->Handle(), &client);
  EXPECT_EQ(client.right, 506);
  EXPECT_EQ(client.bottom, 255);

  struct TPlace {
    TControl* control;
    RECT bounds;
  };
  for (const TPlace& p :
       {TPlace{Form2->Panel1, {0, 0, 506, 25}}, TPlace{Form2->ListBox2, {0, 25, 506, 234}},
        TPlace{Form2->Edit1, {0, 232, 505, 256}}, TPlace{Form2->ListBox1, {384, 272, 505, 369}}}) {
    const RECT r = p.control->BoundsRect();
    EXPECT_EQ(r.left, p.bounds.left);
    EXPECT_EQ(r.top, p.bounds.top);
    EXPECT_EQ(r.right, p.bounds.right);
    EXPECT_EQ(r.bottom, p.bounds.bottom);
  }

  for (TControl* c : {static_cast<TControl*>(Form2->Panel1), static_cast<TControl*>(Form2->ListBox2),
                      static_cast<TControl*>(Form2->Edit1)}) {
    EXPECT_EQ(c->Color(), clNone);
    LOGFONTW font{};
    GetObjectW(c->FontHandle(), sizeof font, &font);
    EXPECT_EQ(Utf8(font.lfFaceName), "Courier New");
    EXPECT_EQ(font.lfHeight, -13) << "a character height of 13 pixels";
    EXPECT_EQ(c->FontColor(), RGB(0, 128, 0));
  }

  EXPECT_EQ(Form2->Panel1->Caption(), "");
  EXPECT_EQ(Form2->ListBox2->Items(), kConsoleAtStart);
  EXPECT_EQ(ListLines(Form2->ListBox2->Handle()), kConsoleAtStart) << "the console's lines as the list holds them";
  EXPECT_FALSE(Form2->ListBox2->TabStop());
  EXPECT_EQ(Form2->Edit1->CharCase(), ecLowerCase);
  EXPECT_EQ(Form2->Edit1->Text(), "");
  EXPECT_FALSE(Form2->ListBox1->Visible());
  EXPECT_EQ(Form2->ListBox1->Count(), 47);
  EXPECT_EQ(Form2->Timer1->Interval(), 5000u);
  EXPECT_FALSE(Form2->Timer1->Enabled());
  EXPECT_EQ(Form2->LineIndex, 0);
  EXPECT_EQ(GetNextDlgTabItem(Form2->Handle(), nullptr, FALSE), Form2->Edit1->Handle())
      << "the command line is the first control to take the focus";
}

TEST_F(TerminalTest, TheTickerLinesAreVerseOfTheGivenShape) {
  const TLines lines = Form2->ListBox1->Items();
  ASSERT_EQ(lines.size(), 47u);
  EXPECT_EQ(lines[0], kFirstTickerLine);
  EXPECT_EQ(lines[1], kSecondTickerLine);
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t number = i + 1;
    const bool blank =
        number == 8 || number == 14 || number == 27 || number == 38 || number == 44 || number == 46;
    if (blank) {
      EXPECT_EQ(lines[i], "") << "line " << number;
      continue;
    }
    EXPECT_GE(lines[i].size(), 11u) << "line " << number << ": " << lines[i];
    EXPECT_LE(lines[i].size(), 70u) << "line " << number << ": " << lines[i];
    for (const char c : lines[i])
      EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << number << " is plain English text: " << lines[i];
  }
}

// The sequence typed through the real window: each row is a run of key-downs
// with the modifiers held, and the position after each.
struct TPress {
  WORD Key;
  TShiftState Shift;
  bool Repeat;
};

struct TScenario {
  const char* What;
  std::vector<TPress> Presses;
  std::vector<int> Positions; // EggKeyIndex after each press
  int Openings;
};

std::vector<TPress> Letters(const std::string& letters, TShiftState shift) {
  std::vector<TPress> presses;
  for (const char c : letters) presses.push_back({static_cast<WORD>(c), shift, false});
  return presses;
}

std::vector<TPress> operator+(std::vector<TPress> a, const std::vector<TPress>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(TerminalTest, TheKeySequenceInTheMainWindow) {
  const TScenario scenarios[] = {
      {"the eight letters with Ctrl", Letters("MORGVELT", ssCtrl), {2, 3, 4, 5, 6, 7, 8, 1}, 1},
      {"the eight letters without Ctrl", Letters("MORGVELT", 0), {1, 1, 1, 1, 1, 1, 1, 1}, 0},
      // Ctrl let go for them and pressed again: its own key-down ends the
      // sequence, as below.
      {"keys without Ctrl in between change nothing",
       Letters("MO", ssCtrl) + Letters("XR", 0) + Letters("R", ssCtrl),
       {2, 3, 3, 3, 1},
       0},
      {"the first letter twice", Letters("MMO", ssCtrl), {2, 1, 1}, 0},
      {"a held letter repeats its key-down, which breaks the sequence",
       Letters("M", ssCtrl) + std::vector<TPress>{{'O', ssCtrl, true}},
       {2, 1},
       0},
      {"a wrong key after seven letters", Letters("MORGVELXT", ssCtrl), {2, 3, 4, 5, 6, 7, 8, 1, 1}, 0},
      {"Ctrl pressed again in the middle",
       Letters("MOR", ssCtrl) + std::vector<TPress>{{VK_CONTROL, ssCtrl, false}} + Letters("G", ssCtrl),
       {2, 3, 4, 1, 1},
       0},
      {"Shift pressed while Ctrl is held",
       Letters("MO", ssCtrl) + std::vector<TPress>{{VK_SHIFT, ssCtrl | ssShift, false}},
       {2, 3, 1},
       0},
      {"Shift held with Ctrl does not matter",
       Letters("MORGVELT", ssCtrl | ssShift),
       {2, 3, 4, 5, 6, 7, 8, 1},
       1},
      {"starting over after a break", Letters("MOXMORGVELT", ssCtrl), {2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 1}, 1},
  };
  for (const TScenario& s : scenarios) {
    ASSERT_EQ(s.Presses.size(), s.Positions.size()) << s.What;
    form1->EggKeyIndex = 1;
    HWND target = TypingTarget();
    TKeyRecorder focused(target);
    int openings = 0;
    Form2->OnShow = [&](TObject*) {
      ++openings;
      EXPECT_EQ(form1->EggKeyIndex, 8) << s.What;
      EXPECT_FALSE(IsWindowEnabled(form1->Handle()))
          << "the main window is disabled while the terminal is up";
      EXPECT_TRUE(Form2->Timer1->Enabled());
      EXPECT_EQ(Form2->Panel1->Caption(), kFirstTickerLine) << "the first line from the first moment";
      Form2->Close();
    };
    // A key that continues a sequence already begun (moves it on from its
    // second letter, or completes it) is used up; every other key reaches
    // the focused control unchanged, a modifier going down (a key-down of
    // its own, which no sequence takes) included. The presses go as one run
    // of keys, Ctrl held down across letters as a hand holds it; which keys
    // got through shows where the sequence stood at each.
    std::vector<WORD> passedOn;
    std::vector<INPUT> keys;
    int position = 1;
    for (size_t i = 0; i < s.Presses.size(); ++i) {
      const TPress& p = s.Presses[i];
      AddPress(keys, p.Key, p.Shift, p.Repeat, passedOn);
      const bool completes = position == 8 && p.Key == 'T' && (p.Shift & ssCtrl);
      const bool continued = position > 1 && (s.Positions[i] == position + 1 || completes);
      if (!continued) passedOn.push_back(p.Key);
      position = s.Positions[i];
    }
    UserInput::SendKeys(keys);
    LetGo();
    Form2->OnShow = nullptr;
    EXPECT_EQ(form1->EggKeyIndex, s.Positions.back()) << s.What;
    EXPECT_EQ(openings, s.Openings) << s.What;
    EXPECT_EQ(focused.Keys, passedOn) << s.What << ": the focused control gets the keys that continue no sequence";
    EXPECT_FALSE(Shown()) << s.What;
    EXPECT_TRUE(IsWindowEnabled(form1->Handle())) << s.What;
  }
}

TEST_F(TerminalTest, TheTickerShowsTheLinesInOrderAndWrapsAround) {
  NoTicksOfItsOwn();
  OpenTerminal([&] {
    const TLines lines = Form2->ListBox1->Items();
    ASSERT_EQ(lines.size(), 47u);
    EXPECT_EQ(Form2->Panel1->Caption(), lines[0]);
    EXPECT_EQ(Form2->LineIndex, 1);
    // Two rounds and one more line: the empty lines blank the strip, and
    // after the 47th line the first comes again.
    for (size_t tick = 1; tick <= 2 * lines.size() + 1; ++tick) {
      Tick();
      ASSERT_EQ(Form2->Panel1->Caption(), lines[tick % lines.size()]) << "tick " << tick;
      ASSERT_EQ(Form2->LineIndex, static_cast<int>((tick + 1) % lines.size())) << "tick " << tick;
    }
    EXPECT_EQ(Form2->Panel1->Caption(), kSecondTickerLine);
  });
}

TEST_F(TerminalTest, CommandsGetTheirReplyAfterThePromptAndAFreshPrompt) {
  OpenTerminal([&] {
    Command("dir");
    Command("");
    Command(" exit");
    Command("exit ");
    TLines expected = kConsoleAtStart;
    expected.back() = "root:\\>unknown command: dir";
    expected.push_back("root:\\>unknown command: ");
    expected.push_back("root:\\>unknown command:  exit");
    expected.push_back("root:\\>unknown command: exit ");
    expected.push_back("root:\\>");
    EXPECT_EQ(Form2->ListBox2->Items(), expected);
    EXPECT_EQ(Form2->Edit1->Text(), "");
    EXPECT_TRUE(Shown());

    // The console is scrolled to its end: its last line is shown, as far
    // down as the list can go.
    HWND list = Form2->ListBox2->Handle();
    RECT client, last;
    GetClientRect(list, &client);
    const int count = Form2->ListBox2->Count();
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&last));
    EXPECT_GE(last.top, 0);
    EXPECT_LE(last.bottom, client.bottom);
    const int rows = client.bottom / static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_LT(rows, count) << "the console has more lines than it shows";
    EXPECT_EQ(Form2->ListBox2->TopIndex(), count - rows);
  });
}

TEST_F(TerminalTest, ExitTypedInCapitalsArrivesInLowerCaseAndCloses) {
  OpenTerminal([&] {
    Type("EXIT");
    EXPECT_EQ(Form2->Edit1->Text(), "exit");
    Command("");
    EXPECT_NE(Form2->ModalResult, mrNone) << "exit closes the terminal";
  });
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Form2->ListBox2->Items(), kConsoleAtStart) << "exit gets no reply";
  EXPECT_EQ(Form2->Edit1->Text(), "exit");
  EXPECT_EQ(form1->EggKeyIndex, 1);
}

// Letters, a capital and a space typed into the command line arrive there
// (in lower case); only Enter acts on the line.
TEST_F(TerminalTest, EnterIsTakenFromTheFieldAndOtherKeysAreLeftAlone) {
  Form2->Edit1->SetText("dir");
  OpenTerminal([&] {
    SendMessageW(Form2->Edit1->Handle(), EM_SETSEL, 3, 3);
    Type("aZ ");
    EXPECT_EQ(Form2->Edit1->Text(), "diraz ");
    EXPECT_EQ(Form2->ListBox2->Count(), 12) << "only Enter acts";
    Type("\r");
    EXPECT_EQ(Form2->ListBox2->Count(), 13);
    EXPECT_EQ(Form2->ListBox2->Items()[11], "root:\\>unknown command: diraz ");
    EXPECT_EQ(Form2->Edit1->Text(), "") << "Enter typed no line break into the field";
  });
}

// Letters of no keyboard at hand (Cyrillic on an English Windows, Chinese
// on either), typed as the system's character input, arrive in the field
// and in the reply as they were typed, capitals in lower case.
TEST_F(TerminalTest, ACommandInLettersOutsideTheCodePageIsRepeatedInTheReply) {
  OpenTerminal([&] {
    RealInput::Type("ПРИВЕТ游戏");
    EXPECT_TRUE(RealInput::PumpUntil([] { return Form2->Edit1->Text() == "привет游戏"; }))
        << Form2->Edit1->Text();
    EXPECT_EQ(WindowText(Form2->Edit1->Handle()), "привет游戏");
    Type("\r");
    const TLines lines = ListLines(Form2->ListBox2->Handle());
    ASSERT_EQ(lines.size(), kConsoleAtStart.size() + 1);
    EXPECT_EQ(lines[lines.size() - 2], "root:\\>unknown command: привет游戏");
    EXPECT_EQ(lines.back(), "root:\\>");
  });
}

TEST_F(TerminalTest, ClosingAndReopening) {
  NoTicksOfItsOwn();
  OpenTerminal([&] {
    Tick();
    Tick();
    EXPECT_EQ(Form2->LineIndex, 3);
    Command("help");
    Command("exit");
  });
  EXPECT_FALSE(Shown()) << "hidden";
  EXPECT_EQ(Form2->Panel1->Caption(), "") << "the strip is emptied";
  EXPECT_EQ(Form2->LineIndex, 0);
  EXPECT_FALSE(Form2->Timer1->Enabled());
  EXPECT_EQ(Form2->Edit1->Text(), "exit");
  EXPECT_EQ(form1->EggKeyIndex, 1);
  EXPECT_TRUE(IsWindowEnabled(form1->Handle()));
  TLines console = kConsoleAtStart;
  console.back() = "root:\\>unknown command: help";
  console.push_back("root:\\>");
  EXPECT_EQ(Form2->ListBox2->Items(), console);

  // A tick that was already queued when the terminal closed changes nothing.
  Tick();
  EXPECT_EQ(Form2->Panel1->Caption(), "");

  OpenTerminal([&] {
    EXPECT_EQ(Form2->Panel1->Caption(), kFirstTickerLine) << "the ticker starts again";
    EXPECT_EQ(Form2->ListBox2->Items(), console) << "the console keeps its lines";
    EXPECT_EQ(Form2->Edit1->Text(), "exit");
    Command("");
    EXPECT_NE(Form2->ModalResult, mrNone) << "Enter closes it again at once";
  });
  EXPECT_EQ(Form2->ListBox2->Items(), console);
  EXPECT_EQ(Form2->Panel1->Caption(), "");
}

TEST_F(TerminalTest, GreenTextIsReadableOnTheBackgroundOfNoColour) {
  OpenTerminal([&] {
    Command("dir");
    Type("readable");
    // The panel's bevel is left out.
    for (const auto& [c, frame] :
         {std::pair<TControl*, int>{Form2->Panel1, 1}, {Form2->ListBox2, 0}, {Form2->Edit1, 0}}) {
      const TSnapshot shot(c->Handle());
      const auto histogram = shot.Histogram(frame);
      // The most common colour is the background, and the next the text.
      std::vector<std::pair<int, COLORREF>> byCount;
      for (const auto& [color, count] : histogram) byCount.push_back({count, color});
      std::sort(byCount.rbegin(), byCount.rend());
      ASSERT_GE(byCount.size(), 2u);
      const COLORREF background = byCount[0].second;
      const COLORREF text = byCount[1].second;
      EXPECT_EQ(background, RGB(0, 0, 0)) << c->Name << ": clNone paints black";
      EXPECT_EQ(text, RGB(0, 128, 0)) << c->Name << ": the text is clGreen";
      EXPECT_GE(Contrast(background, text), 4.0) << c->Name;
      EXPECT_GT(byCount[1].first, 50) << c->Name << ": some text was drawn";
    }

    // The strip's caption is centred, give or take the glyphs' own margins.
    const TSnapshot strip(Form2->Panel1->Handle());
    const auto [first, last] = strip.Columns(RGB(0, 128, 0));
    ASSERT_GE(first, 0);
    EXPECT_LE(std::abs(first - (strip.Width() - 1 - last)), 8) << first << ".." << last;
  });
}

} // namespace
