// Every control of the main window's four pages and of the terminal at its
// place, size, caption and font, times the display scale: the window's DPI
// / 96. The test runs in the tests' own prefix (96 DPI: the places exact as
// given) and again in prefixes whose display scale is 144 and 192 DPI
// (ORVANTA_TEST_DPI names the scale the run expects). Then the launch page's
// icons at the scale, and a change of scale sent to the main window. And the
// windows opened on a monitor whose scale is not the system's.

#include "Application.h"
#include "FolderDialogHome.h"
#include "Program.h"
#include "TempFolder.h"
#include "Unit1.h"
#include "Unit2.h"
#include "UserInput.h"
#include "Version.h"
#include "VersionResource.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>

namespace {

UINT ExpectedDpi() {
  const char* dpi = std::getenv("ORVANTA_TEST_DPI");
  return dpi ? static_cast<UINT>(std::atoi(dpi)) : 96u;
}

int S(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }

void Pump() { Application().ProcessMessages(); }

// An icon file of one opaque 32-bit image per size.
void WriteIconFile(const std::string& path, const std::vector<int>& sizes) {
  std::string head, images;
  auto put16 = [](std::string& b, uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
  auto put32 = [](std::string& b, uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  put16(head, 0), put16(head, 1), put16(head, static_cast<uint16_t>(sizes.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * sizes.size());
  for (int n : sizes) {
    const uint32_t maskStride = (n + 31) / 32 * 4;
    const uint32_t bytes = 40 + n * n * 4 + maskStride * n;
    head += std::string{static_cast<char>(n), static_cast<char>(n), 0, 0};
    put16(head, 1), put16(head, 32), put32(head, bytes), put32(head, offset);
    offset += bytes;
    put32(images, 40), put32(images, n), put32(images, 2 * n), put16(images, 1), put16(images, 32);
    for (int i = 0; i < 6; ++i) put32(images, 0);
    for (int i = 0; i < n * n; ++i) put32(images, 0xFF2080C0);
    images.append(maskStride * n, '\0');
  }
  TTempFolder::WriteFile(path, head + images);
}

int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bm{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bm.bmWidth;
}

// The title bar's, taskbar's and Alt+Tab's icons: the application icon's
// frames at the sizes the system asks for at the scale.
void ExpectWindowIcons(HWND window, UINT dpi) {
  const auto shown = [window](WPARAM which) {
    return IconWidth(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0)));
  };
  EXPECT_EQ(shown(ICON_BIG), SystemMetricForDpi(SM_CXICON, dpi)) << "at " << dpi << " DPI";
  EXPECT_EQ(shown(ICON_SMALL), SystemMetricForDpi(SM_CXSMICON, dpi)) << "at " << dpi << " DPI";
}

// The text's width and height in the font the control draws it with.
SIZE TextSize(TControl* control, const std::string& text) {
  HDC dc = GetDC(control->Handle());
  HGDIOBJ old = SelectObject(dc, control->FontHandle());
  RECT r{0, 0, 0, 0};
  const std::wstring wide = Wide(text);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(control->Handle(), dc);
  return {r.right, r.bottom};
}

struct TFontSeen {
  std::string face;
  int height; // at 96 DPI: the character height in pixels
  bool bold;
};

enum TSizing { Fixed, TextSized, Wrapped };

struct TPlace {
  TControl* control;
  TControl* parent;
  int left, top, width, height; // at 96 DPI
  std::string text;
  TSizing sizing;
  TFontSeen font;
  bool isLabel;
};

class LayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    Application().SetExeName(folder / "Orvanta.exe");
    // The game: a copy of this program, which carries the application icon.
    TTempFolder::MakeFolder(folder / "Game");
    ASSERT_TRUE(CopyFileTo(OwnExePath(), gamePath));
    TTempFolder::WriteFile(folder / "config.ini", "[Settings]\r\nHLPath=" + gamePath + "\r\npage=0\r\n");
    TTempFolder::MakeFolder(folder / "Game\\small");
    WriteIconFile(folder / "Game\\small\\game.ico", {16, 32});
    TTempFolder::WriteFile(
        folder / "mods.cfg",
        "[Small Mod]\r\nmodpath=small\r\nmodversion=1\r\nmodicon=" + folder / "Game\\small\\game.ico" +
            "\r\n[Lost Mod]\r\nmodpath=lost\r\nmodversion=1\r\nmodicon=" + folder / "Game\\lost\\game.ico" +
            "\r\n");
    form = StartProgram();
    ASSERT_NE(Form2, nullptr);
    form->Show();
    Pump();
  }

  void TearDown() override { Application().DestroyForms(); }

  std::vector<TPlace> MainWindowPlaces() const {
    const TFontSeen ms{"MS Sans Serif", 11, false};
    TForm1* f = form;
    return {
        // Launch page
        {f->Label12, f->TabSheet1, 8, 16, 138, 13, "Выберите мод для запуска", Fixed, ms, true},
        {f->Image2, f->TabSheet1, 272, 16, 97, 97, "", Fixed, ms, false},
        {f->Image3, f->TabSheet1, 208, 24, 32, 32, "", Fixed, ms, false},
        {f->ComboBox1, f->TabSheet1, 8, 32, 193, 21, "Half-Life", Fixed, ms, false},
        {f->LabeledEdit3, f->TabSheet1, 8, 88, 233, 21, "", Fixed, ms, false},
        {f->LabeledEdit3->EditLabel(), f->TabSheet1, 8, 72, 156, 13, "Параметры командной строки", Fixed, ms,
         true},
        {f->Button7, f->TabSheet1, 8, 144, 113, 25, "Удалить из списка", Fixed, ms, false},
        {f->Button8, f->TabSheet1, 128, 144, 113, 25, "Очистить список", Fixed, ms, false},
        {f->Button9, f->TabSheet1, 304, 144, 75, 25, "Запустить", Fixed, ms, false},
        // Add page
        {f->GroupBox1, f->TabSheet3, 0, 0, 387, 65, "Автоскан", Fixed, ms, false},
        {f->Label1, f->GroupBox1, 168, 8, 207, 52,
         "ВНИМАНИЕ! При нажатии этой кнопки все модификации, находящиеся в папке с игрой, будут добавлены в "
         "список автоматически.",
         Wrapped, ms, true},
        {f->Button4, f->GroupBox1, 16, 24, 137, 25, "Сканировать папку игры", Fixed, ms, false},
        {f->GroupBox2, f->TabSheet3, 0, 65, 387, 115, "Ручное добавление", Fixed, ms, false},
        {f->LabeledEdit2, f->GroupBox2, 8, 32, 273, 21, "", Fixed, ms, false},
        {f->LabeledEdit2->EditLabel(), f->GroupBox2, 8, 16, 105, 13, "Папка модификации", Fixed, ms, true},
        {f->Button5, f->GroupBox2, 296, 32, 75, 25, "Обзор...", Fixed, ms, false},
        {f->Image1, f->GroupBox2, 16, 64, 32, 32, "", Fixed, ms, false},
        {f->Label2, f->GroupBox2, 56, 64, 53, 13, "Название:", Fixed, ms, true},
        {f->Label3, f->GroupBox2, 120, 64, 59, 13, "неизвестно", TextSized, ms, true},
        {f->Label4, f->GroupBox2, 56, 80, 40, 13, "Версия:", Fixed, ms, true},
        {f->Label5, f->GroupBox2, 120, 80, 59, 13, "неизвестно", TextSized, ms, true},
        {f->Button6, f->GroupBox2, 296, 72, 75, 25, "Добавить", Fixed, ms, false},
        // Settings page
        {f->LabeledEdit1, f->TabSheet2, 8, 16, 281, 21, gamePath, Fixed, ms, false},
        {f->LabeledEdit1->EditLabel(), f->TabSheet2, 8, 0, 245, 13,
         "Путь к hl.exe (например C:\\Sierra\\Half-Life\\hl.exe)", Fixed, ms, true},
        {f->Button1, f->TabSheet2, 304, 16, 75, 25, "Обзор...", Fixed, ms, false},
        {f->CheckBox2, f->TabSheet2, 8, 56, 153, 17, "Запускаться свернутым", Fixed, ms, false},
        {f->CheckBox3, f->TabSheet2, 8, 80, 185, 17, "Стартовать вместе с Windows", Fixed, ms, false},
        {f->Button2, f->TabSheet2, 216, 152, 75, 25, "Сохранить", Fixed, ms, false},
        {f->Button3, f->TabSheet2, 304, 152, 75, 25, "Отмена", Fixed, ms, false},
        // Information page
        {f->Label6, f->TabSheet4, 8, 8, 205, 16, "Orvanta", Fixed, {"Arial", 13, true}, true},
        {f->Label7, f->TabSheet4, 8, 24, 73, 13, "Версия " ORVANTA_VERSION_STRING, Fixed, ms, true},
        {f->Label8, f->TabSheet4, 8, 40, 63, 13, "апреля 2010", Fixed, ms, true},
        {f->Label9, f->TabSheet4, 8, 64, 29, 13, "Идея:", Fixed, ms, true},
        {f->Label10, f->TabSheet4, 8, 80, 104, 13, "Программирование:", Fixed, ms, true},
        {f->Label11, f->TabSheet4, 8, 144, 181, 13, "© 2010 Команда Orvanta", Fixed, ms, true},
        {f->Link1, f->TabSheet4, 40, 64, 106, 13, "Команда Orvanta", TextSized, ms, true},
        {f->Link2, f->TabSheet4, 120, 80, 34, 13, "Орвик", TextSized, ms, true},
        {f->Link3, f->TabSheet4, 8, 104, 129, 13, "http://orvik.orvanta.example/", TextSized, ms, true},
        {f->Link4, f->TabSheet4, 8, 120, 74, 13, "http://forum.orvanta.example/", TextSized, ms, true},
    };
  }

  static std::vector<TPlace> TerminalPlaces() {
    const TFontSeen courier{"Courier New", 13, false};
    const TFontSeen ms{"MS Sans Serif", 11, false};
    return {
        {Form2->Panel1, Form2, 0, 0, 506, 25, "", Fixed, courier, false},
        {Form2->ListBox2, Form2, 0, 25, 506, 209, "", Fixed, courier, false},
        {Form2->Edit1, Form2, 0, 232, 505, 24, "", Fixed, courier, false},
        {Form2->ListBox1, Form2, 384, 272, 121, 97, "", Fixed, ms, false},
    };
  }

  // Each control at its place times the scale, with its caption and font;
  // each label's text fits the label.
  static void ExpectPlaces(const std::vector<TPlace>& places, UINT dpi) {
    for (const TPlace& p : places) {
      SCOPED_TRACE(p.text.empty() ? p.control->Name : p.text);
      EXPECT_EQ(p.control->Parent(), p.parent);
      EXPECT_EQ(p.control->Dpi(), dpi);
      const RECT r = p.control->BoundsRect();
      EXPECT_EQ(r.left, S(p.left, dpi));
      EXPECT_EQ(r.top, S(p.top, dpi));
      const int width = r.right - r.left, height = r.bottom - r.top;
      if (p.sizing != TextSized) {
        EXPECT_EQ(height, S(p.height, dpi));
      }
      if (!p.isLabel || p.sizing == Wrapped) {
        EXPECT_EQ(width, S(p.width, dpi));
      } else if (p.sizing == Fixed) {
        // A label keeps its width unless its line needs more in the font
        // the system gives (and a pixel for the last glyph): then no more.
        const int needed = TextSize(p.control, p.text).cx + 1;
        EXPECT_GE(width, S(p.width, dpi));
        EXPECT_LE(width, std::max(S(p.width, dpi), needed));
      }
      if (!p.text.empty() || p.isLabel) {
        EXPECT_EQ(p.control->Text(), p.text);
        EXPECT_EQ(WindowText(p.control->Handle()), p.text) << "the window's own text, read with GetWindowTextW";
      }

      LOGFONTW font{};
      ASSERT_TRUE(GetObjectW(p.control->FontHandle(), sizeof font, &font));
      EXPECT_EQ(Utf8(font.lfFaceName), p.font.face);
      EXPECT_EQ(font.lfHeight, -S(p.font.height, dpi)) << "the character height, scaled";
      EXPECT_EQ(font.lfWeight >= FW_BOLD, p.font.bold);

      if (p.isLabel) {
        RECT client;
        GetClientRect(p.control->Handle(), &client);
        const SIZE text = TextSize(p.control, p.text);
        if (p.sizing == Wrapped) {
          HDC dc = GetDC(p.control->Handle());
          HGDIOBJ old = SelectObject(dc, p.control->FontHandle());
          RECT wrapped = client;
          DrawTextW(dc, Wide(p.text).c_str(), -1, &wrapped, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
          SelectObject(dc, old);
          ReleaseDC(p.control->Handle(), dc);
          EXPECT_LE(wrapped.right, client.right) << "the wrapped text fits across";
          EXPECT_LE(wrapped.bottom, client.bottom) << "the wrapped text fits down";
        } else {
          EXPECT_LT(text.cx, client.right) << "the text fits its width, with a pixel for the last glyph";
          EXPECT_LE(text.cy, client.bottom + 2) << "and its height";
        }
      }
    }
  }

  static void ExpectClient(TForm* window, int width, int height, UINT dpi) {
    RECT client;
    GetClientRect(window->Handle(), &client);
    EXPECT_EQ(client.right, S(width, dpi));
    EXPECT_EQ(client.bottom, S(height, dpi));
  }

  // The main window, its pages and the terminal, each control at its place,
  // in their sizes at the scale and centred on the screen.
  void ExpectWindowsAtScale(UINT dpi) const {
    ExpectClient(form, 395, 211, dpi);
    ExpectClient(Form2, 506, 255, dpi);
    const RECT pages = form->PageControl1->BoundsRect();
    EXPECT_EQ(pages.right - pages.left, S(395, dpi));
    EXPECT_EQ(pages.bottom - pages.top, S(211, dpi));
    ExpectPlaces(MainWindowPlaces(), dpi);
    ExpectPlaces(TerminalPlaces(), dpi);
    for (TForm* window : {static_cast<TForm*>(form), static_cast<TForm*>(Form2)}) {
      RECT r;
      GetWindowRect(window->Handle(), &r);
      EXPECT_NEAR(r.left + (r.right - r.left) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
      EXPECT_NEAR(r.top + (r.bottom - r.top) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    }
  }

  TTempFolder folder;
  const std::string gamePath = folder / "Game\\hl.exe";
  TForm1* form = nullptr;
};

TEST_F(LayoutTest, EveryControlOfThePagesAndTheTerminalAtItsPlaceTimesTheScale) {
  const UINT dpi = ExpectedDpi();
  ASSERT_EQ(WindowDpi(form->Handle()), dpi) << "the display scale of this run";
  ASSERT_EQ(form->Dpi(), dpi);
  ExpectWindowsAtScale(dpi);
}

TEST_F(LayoutTest, EveryPageInItsTabOrder) {
  TForm1* f = form;
  f->Button7->SetEnabled(true);
  f->Button6->SetEnabled(true);
  const std::vector<std::pair<int, std::vector<TControl*>>> orders = {
      {0, {f->ComboBox1, f->Button7, f->Button8, f->Button9, f->LabeledEdit3}},
      {1, {f->Button4, f->LabeledEdit2, f->Button5, f->Button6}},
      {2, {f->LabeledEdit1, f->Button1, f->CheckBox2, f->CheckBox3, f->Button2, f->Button3}},
  };
  // Each page opened with a real click on its tab.
  const auto open = [f](int index) {
    ASSERT_EQ(UserInput::ClickTab(f->PageControl1->TabsHandle(), index), "") << "the click on tab " << index;
    ASSERT_TRUE(UserInput::WaitUntil([&] { return f->PageControl1->ActivePageIndex() == index; }));
  };
  for (const auto& page : orders) {
    open(page.first);
    const std::vector<TControl*>& order = page.second;
    for (size_t i = 0; i + 1 < order.size(); ++i)
      EXPECT_EQ(GetNextDlgTabItem(f->Handle(), order[i]->Handle(), FALSE), order[i + 1]->Handle())
          << "page " << page.first << ", after control " << i;
  }
  // The information page holds nothing that takes the focus.
  open(3);
  for (TControl* c : {static_cast<TControl*>(f->Label6), static_cast<TControl*>(f->Link1),
                      static_cast<TControl*>(f->Link4)})
    EXPECT_FALSE(GetWindowLongW(c->Handle(), GWL_STYLE) & WS_TABSTOP);
}

TEST_F(LayoutTest, TheLaunchPagesIconsAtTheScale) {
  const UINT dpi = ExpectedDpi();
  ExpectWindowIcons(form->Handle(), dpi);
  // The logo: the 96-pixel picture's frame for the scale (one for each).
  EXPECT_EQ(IconWidth(form->Image2->Icon()), S(96, dpi));
  // The game's icon: this program's application icon, which has a frame for
  // the scale (32 pixels at 100 %).
  EXPECT_EQ(IconWidth(form->Image3->Icon()), S(32, dpi)) << "at start";
  ASSERT_EQ(UserInput::PickEntry(form->ComboBox1->Handle(), 1), "");
  ASSERT_EQ(form->ComboBox1->Text(), "Small Mod");
  EXPECT_EQ(IconWidth(form->Image3->Icon()), 32) << "the entry's game.ico has 16 and 32: 32, not stretched";
  ASSERT_EQ(UserInput::PickEntry(form->ComboBox1->Handle(), 2), "");
  ASSERT_EQ(form->ComboBox1->Text(), "Lost Mod");
  EXPECT_TRUE(form->Image3->Empty()) << "the icon file is missing";
  ASSERT_EQ(UserInput::PickEntry(form->ComboBox1->Handle(), 0), "");
  EXPECT_EQ(IconWidth(form->Image3->Icon()), S(32, dpi)) << "Half-Life: the game's icon again";
}

TEST_F(LayoutTest, AChangeOfScaleMovesAndScalesTheMainWindow) {
  const UINT dpi = ExpectedDpi();
  const UINT other = dpi == 96 ? 192 : 96; // a frame of each icon exists at both
  // The rectangle Windows would suggest on the other monitor.
  RECT frame{0, 0, S(395, other), S(211, other)};
  AdjustWindowRectForDpi(frame, GetWindowLongW(form->Handle(), GWL_STYLE),
                         GetWindowLongW(form->Handle(), GWL_EXSTYLE), other);
  RECT suggested{40, 30, 40 + frame.right - frame.left, 30 + frame.bottom - frame.top};
  SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
  Pump();
  RECT r;
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r.left, suggested.left);
  EXPECT_EQ(r.top, suggested.top);
  EXPECT_EQ(r.right, suggested.right);
  EXPECT_EQ(r.bottom, suggested.bottom);
  EXPECT_EQ(form->Dpi(), other);
  ExpectPlaces(MainWindowPlaces(), other);
  EXPECT_EQ(IconWidth(form->Image2->Icon()), S(96, other)) << "the logo's frame for the new scale";
  EXPECT_EQ(IconWidth(form->Image3->Icon()), S(32, other));
  ExpectWindowIcons(form->Handle(), other);

  // And back: the places of the first scale again.
  RECT back{100, 80, 100 + S(395, dpi), 80 + S(211, dpi)};
  SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&back));
  Pump();
  EXPECT_EQ(form->Dpi(), dpi);
  ExpectPlaces(MainWindowPlaces(), dpi);
  EXPECT_EQ(IconWidth(form->Image2->Icon()), S(96, dpi));
}

// The program started with its windows on a monitor of another scale than
// the system's (after a change of scale without signing out, or on a second
// monitor): one Wine display cannot show that, so the windows' DPI is
// reported through the toolkit's lookup for tests, the system's staying as
// it is. The monitor is left to the system: each window finds its own DPI
// once it exists.
UINT AnotherDpi() { return ExpectedDpi() == 144 ? 192 : 144; }
UINT ReportAnotherDpiForWindows(HWND window, HMONITOR) { return window ? AnotherDpi() : 0; }

class LayoutOnAnotherMonitorTest : public LayoutTest {
protected:
  void SetUp() override {
    DpiLookupForTests = ReportAnotherDpiForWindows;
    LayoutTest::SetUp();
  }
  void TearDown() override {
    LayoutTest::TearDown();
    DpiLookupForTests = nullptr;
  }
};

TEST_F(LayoutOnAnotherMonitorTest, TheWindowsAndEveryControlAtTheScaleOfTheirOwnWindow) {
  const UINT dpi = AnotherDpi();
  ASSERT_EQ(SystemDpi(), ExpectedDpi()) << "the system's scale stays that of this run";
  ASSERT_EQ(WindowDpi(form->Handle()), dpi);
  EXPECT_EQ(form->Dpi(), dpi);
  EXPECT_EQ(Form2->Dpi(), dpi);
  ExpectWindowsAtScale(dpi);
  ExpectWindowIcons(form->Handle(), dpi);
}

TEST_F(LayoutTest, TheFolderPickerIsCentredInItsSizeAtTheScale) {
  TPFolderDialog dialog(nullptr);
  dialog.AdvancedOptions.Include(aoCenterWindow);
  bool initialized = false;
  UINT dialogDpi = 0;
  RECT atDestroy{};
  dialog.OnInitialized = MoveHomeWhenInitialised(dialog, initialized);
  dialog.OnMessage = [&](TMessage& m) {
    if (initialized && m.Msg == WM_SHOWWINDOW && m.WParam == 1)
      PostMessageW(dialog.DialogHandle(), WM_COMMAND, IDCANCEL, 0);
  };
  dialog.OnDestroy = [&](TObject*) {
    dialog.GetDialogRect(atDestroy);
    dialogDpi = WindowDpi(dialog.DialogHandle());
  };
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialogDpi, ExpectedDpi());
  const int width = atDestroy.right - atDestroy.left, height = atDestroy.bottom - atDestroy.top;
  EXPECT_GT(width, S(200, ExpectedDpi())) << "the shell's dialog at the scale";
  EXPECT_EQ(atDestroy.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  EXPECT_EQ(atDestroy.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
}

// The information page names the version that the program file carries in
// its version resource, the one Explorer's properties show and the release's
// file name is made from.
TEST_F(LayoutTest, TheInformationPageNamesTheVersionOfTheProgramFile) {
  const std::string path = BesideTests("orvanta_program.exe");
  TVersionResource version(path);
  ASSERT_TRUE(version.Read()) << path;
  const std::string numbers = version.FileVersionNumbers();
  ASSERT_NE(numbers, "");
  std::string text;
  ASSERT_TRUE(version.String("FileVersion", text));
  EXPECT_EQ(text, numbers);
  EXPECT_EQ(form->Label7->Caption(), "Версия " + numbers);
}

} // namespace
