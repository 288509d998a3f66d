// The yardstick of bench_start: a plain Win32 program, written the way the
// system's own samples are (WinMain, W functions, one window procedure, no
// toolkit), that makes the window Orvanta's main form makes: the same client
// size, a button-style tab strip over four pages with the same controls in
// the same places and fonts, the application icon at the system's two sizes
// and the 96-pixel logo from Orvanta's own resources (linked in from the same
// object). It reads config.ini beside itself and lists every section of
// mods.cfg in the combo box, as Orvanta does, then shows the window.
//
// Nothing here is meant to be clever: the difference between this program's
// start and Orvanta's is the price of Orvanta's own layers.

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "Version.h"
#include "resource.h"

namespace {

constexpr int kClientWidth = 395;
constexpr int kClientHeight = 211;
constexpr int kTabRowHeight = 28; // the strip, and the page's top edge one pixel above its bottom
constexpr int kMargin = 4;
constexpr int kPageWidth = kClientWidth - 2 * kMargin;
constexpr int kPageHeight = kClientHeight - kTabRowHeight + 1 - kMargin;
constexpr int kComboHeight = 21;
constexpr int kComboItemHeight = 13;
constexpr int kComboLines = 8;

const wchar_t* const kWindowClass = L"StartReferenceWindow";
const wchar_t* const kPageClass = L"StartReferencePage";

int g_dpi = USER_DEFAULT_SCREEN_DPI;
HWND g_window;
HWND g_tabs;
HWND g_pages[4];
HWND g_title;      // the information page's red title
HWND g_links[4];   // the information page's links
HFONT g_font;      // MS Sans Serif, 11 pixels: every control
HFONT g_titleFont; // Arial, 13 pixels, bold
HFONT g_linkFont;  // the controls' font, underlined
HICON g_logo;

int Scale(int value) { return MulDiv(value, g_dpi, USER_DEFAULT_SCREEN_DPI); }

HFONT MakeFont(const wchar_t* name, int height, int weight, BOOL underline) {
  return CreateFontW(-Scale(height), 0, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                     name);
}

// A control on a page; the place is given at 96 DPI, relative to the page.
HWND Add(HWND page, const wchar_t* className, const wchar_t* text, DWORD style, int left, int top, int width,
         int height, DWORD exStyle = 0, HFONT font = nullptr) {
  HWND control =
      CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, Scale(left), Scale(top),
                      Scale(width), Scale(height), page, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : g_font), FALSE);
  return control;
}

HWND AddLabel(HWND page, const wchar_t* text, int left, int top, int width, int height) {
  return Add(page, L"STATIC", text, SS_LEFT | SS_NOPREFIX, left, top, width, height);
}

HWND AddButton(HWND page, const wchar_t* text, int left, int top, int width, int height,
               DWORD style = BS_PUSHBUTTON) {
  return Add(page, L"BUTTON", text, WS_TABSTOP | style, left, top, width, height);
}

// A field with its caption above it, as Orvanta's labelled fields are laid out.
HWND AddLabeledEdit(HWND page, const wchar_t* caption, const wchar_t* text, int left, int top, int width,
                    int height, int labelWidth, int labelHeight) {
  AddLabel(page, caption, left, top - labelHeight - 3, labelWidth, labelHeight);
  return Add(page, L"EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL, left, top, width, height, WS_EX_CLIENTEDGE);
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::wstring ProfileString(const wchar_t* key, const wchar_t* defaultValue, const std::wstring& file) {
  wchar_t value[MAX_PATH];
  const DWORD length =
      GetPrivateProfileStringW(L"Settings", key, defaultValue, value, MAX_PATH, file.c_str());
  return std::wstring(value, length);
}

void CreateLaunchPage(HWND page, HWND& combo) {
  AddLabel(page, L"Выберите мод для запуска", 8, 16, 138, 13);
  HWND logo = Add(page, L"STATIC", nullptr, SS_ICON, 272, 16, 97, 97);
  SendMessageW(logo, STM_SETICON, reinterpret_cast<WPARAM>(g_logo), 0);
  Add(page, L"STATIC", nullptr, SS_ICON, 208, 24, 32, 32); // the game's icon
  // The window's height includes the dropped-down list.
  combo = Add(page, L"COMBOBOX", nullptr, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 8, 32,
              193, kComboHeight + kComboLines * kComboItemHeight + 2);
  EnableWindow(AddButton(page, L"Удалить из списка", 8, 144, 113, 25), FALSE);
  AddButton(page, L"Очистить список", 128, 144, 113, 25);
  AddButton(page, L"Запустить", 304, 144, 75, 25);
  AddLabeledEdit(page, L"Параметры командной строки", L"", 8, 88, 233, 21, 156, 13);
}

// The two groups are frames on the page; what Orvanta places inside a group
// is placed here on the page, at the group's offset.
void CreateAddPage(HWND page) {
  Add(page, L"BUTTON", L"Автоскан", BS_GROUPBOX, 0, 0, 387, 65);
  AddLabel(
      page,
      L"ВНИМАНИЕ! При нажатии этой кнопки все модификации, находящиеся в папке с игрой, будут добавлены в "
      L"список автоматически.",
      168, 8, 207, 52);
  AddButton(page, L"Сканировать папку игры", 16, 24, 137, 25);
  const int top = 65;
  Add(page, L"BUTTON", L"Ручное добавление", BS_GROUPBOX, 0, top, 387, 115);
  AddLabeledEdit(page, L"Папка модификации", L"", 8, top + 32, 273, 21, 105, 13);
  AddButton(page, L"Обзор...", 296, top + 32, 75, 25);
  Add(page, L"STATIC", nullptr, SS_ICON, 16, top + 64, 32, 32);
  AddLabel(page, L"Название:", 56, top + 64, 53, 13);
  AddLabel(page, L"неизвестно", 120, top + 64, 59, 13);
  AddLabel(page, L"Версия:", 56, top + 80, 40, 13);
  AddLabel(page, L"неизвестно", 120, top + 80, 59, 13);
  EnableWindow(AddButton(page, L"Добавить", 296, top + 72, 75, 25), FALSE);
}

void CreateSettingsPage(HWND page, const std::wstring& settings) {
  const std::wstring gamePath = ProfileString(L"HLPath", L"<не задано>", settings);
  AddLabeledEdit(page, L"Путь к hl.exe (например C:\\Sierra\\Half-Life\\hl.exe)", gamePath.c_str(), 8, 16,
                 281, 21, 245, 13);
  AddButton(page, L"Обзор...", 304, 16, 75, 25);
  HWND hide = AddButton(page, L"Запускаться свернутым", 8, 56, 153, 17, BS_AUTOCHECKBOX);
  HWND autorun = AddButton(page, L"Стартовать вместе с Windows", 8, 80, 185, 17, BS_AUTOCHECKBOX);
  AddButton(page, L"Сохранить", 216, 152, 75, 25, BS_DEFPUSHBUTTON);
  AddButton(page, L"Отмена", 304, 152, 75, 25);
  SendMessageW(hide, BM_SETCHECK, _wtoi(ProfileString(L"Hide", L"0", settings).c_str()) ? BST_CHECKED : 0, 0);
  SendMessageW(autorun, BM_SETCHECK,
               _wtoi(ProfileString(L"Autorun", L"0", settings).c_str()) ? BST_CHECKED : 0, 0);
}

void CreateInfoPage(HWND page) {
  g_title = Add(page, L"STATIC", L"Orvanta", SS_LEFT | SS_NOPREFIX, 8, 8, 205, 16, 0, g_titleFont);
  AddLabel(page, L"Версия " ORVANTA_VERSION_STRING, 8, 24, 73, 13);
  AddLabel(page, L"апреля 2010", 8, 40, 63, 13);
  AddLabel(page, L"Идея:", 8, 64, 29, 13);
  AddLabel(page, L"Программирование:", 8, 80, 104, 13);
  AddLabel(page, L"© 2010 Команда Orvanta", 8, 144, 181, 13);
  struct TLink {
    int left, top, width, height;
    const wchar_t* caption;
  };
  const TLink links[] = {
      {40, 64, 106, 13, L"Команда Orvanta"},
      {120, 80, 34, 13, L"Орвик"},
      {8, 104, 129, 13, L"http://orvik.orvanta.example/"},
      {8, 120, 74, 13, L"http://forum.orvanta.example/"},
  };
  for (int i = 0; i < 4; ++i)
    g_links[i] = Add(page, L"STATIC", links[i].caption, SS_LEFT | SS_NOPREFIX | SS_NOTIFY, links[i].left,
                     links[i].top, links[i].width, links[i].height, 0, g_linkFont);
}

// Every section name of mods.cfg, after the base entry, in file order.
void FillModList(HWND combo, const std::wstring& list) {
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Half-Life"));
  WIN32_FILE_ATTRIBUTE_DATA file;
  if (GetFileAttributesExW(list.c_str(), GetFileExInfoStandard, &file) && file.nFileSizeLow > 0) {
    // Every name takes at least one byte of the file, and its end a byte of
    // the brackets around it: the file's size in characters holds them all.
    std::vector<wchar_t> names(file.nFileSizeLow + 2);
    GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), list.c_str());
    for (const wchar_t* name = names.data(); *name; name += lstrlenW(name) + 1)
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  SetWindowTextW(combo, L"Half-Life");
}

void ShowPage(int index) {
  for (int i = 0; i < 4; ++i) ShowWindow(g_pages[i], i == index ? SW_SHOW : SW_HIDE);
}

LRESULT CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    HWND control = reinterpret_cast<HWND>(lParam);
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkMode(dc, TRANSPARENT);
    if (control == g_title) SetTextColor(dc, RGB(255, 0, 0));
    for (HWND link : g_links)
      if (control == link) SetTextColor(dc, RGB(0, 0, 128));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefWindowProcW(page, message, wParam, lParam);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_NOTIFY: {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom == g_tabs && header->code == TCN_SELCHANGE)
      ShowPage(static_cast<int>(SendMessageW(g_tabs, TCM_GETCURSEL, 0, 0)));
    return 0;
  }
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  default:
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  HDC screen = GetDC(nullptr);
  g_dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);

  g_font = MakeFont(L"MS Sans Serif", 11, FW_NORMAL, FALSE);
  g_titleFont = MakeFont(L"Arial", 13, FW_BOLD, FALSE);
  g_linkFont = MakeFont(L"MS Sans Serif", 11, FW_NORMAL, TRUE);
  g_logo = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_WINDOW), IMAGE_ICON, Scale(96), Scale(96), 0));

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  wc.hIconSm =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
  wc.lpfnWndProc = PageProc;
  wc.hIcon = wc.hIconSm = nullptr;
  wc.lpszClassName = kPageClass;
  RegisterClassExW(&wc);

  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  RECT frame{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  g_window = CreateWindowExW(
      WS_EX_CONTROLPARENT, kWindowClass, L"Orvanta", style, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr, instance, nullptr);

  g_tabs =
      CreateWindowExW(0, WC_TABCONTROLW, L"",
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | TCS_BUTTONS | TCS_FLATBUTTONS, 0,
                      0, Scale(kClientWidth), Scale(kTabRowHeight), g_window, nullptr, instance, nullptr);
  SendMessageW(g_tabs, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
  const wchar_t* const captions[] = {L"Запуск", L"Добавить мод", L"Настройки", L"Информация"};
  for (int i = 0; i < 4; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(captions[i]);
    SendMessageW(g_tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    g_pages[i] =
        CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        Scale(kMargin), Scale(kTabRowHeight - 1), Scale(kPageWidth), Scale(kPageHeight),
                        g_window, nullptr, instance, nullptr);
  }

  const std::wstring folder = ProgramFolder();
  const std::wstring settings = folder + L"config.ini";
  HWND combo;
  CreateLaunchPage(g_pages[0], combo);
  CreateAddPage(g_pages[1]);
  CreateSettingsPage(g_pages[2], settings);
  CreateInfoPage(g_pages[3]);
  FillModList(combo, folder + L"mods.cfg");

  int page = _wtoi(ProfileString(L"page", L"2", settings).c_str());
  if (page < 0 || page > 3) page = -1;
  SendMessageW(g_tabs, TCM_SETCURSEL, page, 0);
  ShowPage(page);

  ShowWindow(g_window, show);
  UpdateWindow(g_window);
  SetFocus(combo);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(g_window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
