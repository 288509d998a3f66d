// The resources linked into the program: icons, manifest, version
// information. Read back from this test executable, which links the same
// object library as Orvanta.exe.

#include "Texts.h"
#include "TopDownBitmap.h"
#include "Utf.h"
#include "Version.h"
#include "VersionResource.h"
#include "resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// RT_GROUP_ICON data: the icon file's directory, with resource IDs in place
// of file offsets.
#pragma pack(push, 2)
struct TGroupIconDir {
  WORD Reserved;
  WORD Type; // 1: icon
  WORD Count;
};
struct TGroupIconEntry {
  BYTE Width;
  BYTE Height;
  BYTE ColourCount; // 0 for 8 bits per pixel and more
  BYTE Reserved;
  WORD Planes;
  WORD BitCount;
  DWORD BytesInRes;
  WORD Id; // of the RT_ICON resource holding the image
};
#pragma pack(pop)
static_assert(sizeof(TGroupIconDir) == 6 && sizeof(TGroupIconEntry) == 14);

// A resource name or type given by number (MAKEINTRESOURCE, RT_ICON, ...), in
// the form the wide functions take.
LPCWSTR IntResource(ULONG_PTR id) { return MAKEINTRESOURCEW(id); }
LPCWSTR IntResource(LPCSTR id) { return IntResource(reinterpret_cast<ULONG_PTR>(id)); }

std::string LoadRawResource(LPCWSTR name, LPCWSTR type) {
  HRSRC info = FindResourceW(nullptr, name, type);
  if (!info)
    return {};
  HGLOBAL data = LoadResource(nullptr, info);
  const void* bytes = data ? LockResource(data) : nullptr;
  return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, info)) : std::string();
}

std::vector<TGroupIconEntry> GroupIconEntries(int id) {
  const std::string dir = LoadRawResource(IntResource(id), IntResource(RT_GROUP_ICON));
  if (dir.size() < sizeof(TGroupIconDir))
    return {};
  TGroupIconDir head;
  std::memcpy(&head, dir.data(), sizeof head);
  if (head.Type != 1 || dir.size() != sizeof head + head.Count * sizeof(TGroupIconEntry))
    return {};
  std::vector<TGroupIconEntry> entries(head.Count);
  std::memcpy(entries.data(), dir.data() + sizeof head, dir.size() - sizeof head);
  return entries;
}

// One frame of an icon as it is stored in its RT_ICON resource: a PNG file,
// or a BITMAPINFOHEADER, colour rows and AND mask rows, bottom row first.
struct TIconFrame {
  std::string Bytes;

  bool Png() const { return Bytes.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0; }

  // PNG: the IHDR chunk, first after the signature.
  unsigned PngField(size_t offset, size_t length) const {
    unsigned value = 0;
    for (size_t i = 0; i < length; ++i)
      value = value << 8 | static_cast<unsigned char>(Bytes[16 + offset + i]);
    return value;
  }
  bool PngHeaderComplete() const { return Bytes.size() >= 33 && Bytes.compare(12, 4, "IHDR") == 0; }
  int PngWidth() const { return static_cast<int>(PngField(0, 4)); }
  int PngHeight() const { return static_cast<int>(PngField(4, 4)); }
  int PngBitDepth() const { return static_cast<int>(PngField(8, 1)); }
  int PngColourType() const { return static_cast<int>(PngField(9, 1)); } // 6: RGB with alpha

  // Bitmap.
  BITMAPINFOHEADER Header() const {
    BITMAPINFOHEADER header{};
    if (Bytes.size() >= sizeof header)
      std::memcpy(&header, Bytes.data(), sizeof header);
    return header;
  }
  int Size() const { return Header().biWidth; }
  size_t ColourStride() const { return (Size() * Header().biBitCount + 31) / 32 * 4; }
  size_t MaskStride() const { return (Size() + 31) / 32 * 4; }
  // Top-left origin, as the picture is drawn; 32 bits per pixel, B G R A.
  int Alpha(int x, int y) const {
    return static_cast<unsigned char>(Bytes[Header().biSize + (Size() - 1 - y) * ColourStride() + x * 4 + 3]);
  }
  bool Transparent(int x, int y) const {
    const auto mask = static_cast<unsigned char>(
        Bytes[Header().biSize + Size() * ColourStride() + (Size() - 1 - y) * MaskStride() + x / 8]);
    return mask & (0x80 >> (x % 8));
  }
  bool Complete() const { return Bytes.size() == Header().biSize + Size() * (ColourStride() + MaskStride()); }
};

TIconFrame LoadIconFrame(WORD id) { return {LoadRawResource(IntResource(id), IntResource(RT_ICON))}; }

// An icon drawn by the system at size x size on black and on white, 32-bit
// B G R A pixels, top row first. What shows through tells the coverage each
// pixel has, whatever form the frame is stored in.
struct TDrawn {
  std::vector<unsigned char> OnBlack, OnWhite;
  bool operator==(const TDrawn& other) const { return OnBlack == other.OnBlack && OnWhite == other.OnWhite; }

  // 0 where the background shows unchanged, 255 where none of it shows.
  int Alpha(size_t pixel) const { return 255 - (OnWhite[pixel * 4 + 1] - OnBlack[pixel * 4 + 1]); }
};

std::vector<unsigned char> DrawIcon(HICON icon, int size, COLORREF background) {
  BITMAPINFO info = TopDownBitmapInfo(size, size);
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<unsigned char> pixels;
  if (dc && bitmap) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, size, size};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    if (DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL)) {
      GdiFlush();
      pixels.assign(static_cast<unsigned char*>(bits), static_cast<unsigned char*>(bits) + size * size * 4);
    }
    SelectObject(dc, old);
  }
  if (bitmap)
    DeleteObject(bitmap);
  if (dc)
    DeleteDC(dc);
  return pixels;
}

TDrawn Draw(HICON icon, int size) {
  TDrawn drawn;
  if (icon) {
    drawn.OnBlack = DrawIcon(icon, size, RGB(0, 0, 0));
    drawn.OnWhite = DrawIcon(icon, size, RGB(255, 255, 255));
  }
  return drawn;
}

// The frame as the system reads it from its own bytes: a bitmap frame, or a
// PNG one (Vista and later).
TDrawn DrawFrame(const TIconFrame& frame, int size) {
  HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(frame.Bytes.data())),
                                        static_cast<DWORD>(frame.Bytes.size()), TRUE, 0x00030000, size, size,
                                        LR_DEFAULTCOLOR);
  TDrawn drawn = Draw(icon, size);
  if (icon)
    DestroyIcon(icon);
  return drawn;
}

// What the system makes of the icon resource when asked for one size: the
// size and bit depth of its colour bitmap, and the picture.
struct TLoadedIcon {
  int Width = 0, Height = 0, BitsPerPixel = 0;
  TDrawn Drawn;
};

TLoadedIcon LoadIconAtSize(int id, int size) {
  TLoadedIcon result;
  HICON icon = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), IntResource(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (!icon)
    return result;
  ICONINFO info{};
  if (GetIconInfo(icon, &info)) {
    BITMAP bm{};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm)) {
      result.Width = bm.bmWidth;
      result.Height = bm.bmHeight;
      result.BitsPerPixel = bm.bmBitsPixel;
    }
    if (info.hbmColor)
      DeleteObject(info.hbmColor);
    if (info.hbmMask)
      DeleteObject(info.hbmMask);
  }
  result.Drawn = Draw(icon, size);
  DestroyIcon(icon);
  return result;
}

// How much of a frame is covered, pixel by pixel.
struct TCoverage {
  int Opaque = 0, Clear = 0, Partial = 0;
  std::set<int> PartialLevels;

  void Add(int alpha) {
    if (alpha == 255) {
      ++Opaque;
    } else if (alpha == 0) {
      ++Clear;
    } else {
      ++Partial;
      PartialLevels.insert(alpha);
    }
  }
};

struct TIconCase {
  const char* Name;
  int Id;
  std::vector<int> Sizes;
  int PngFrom; // frames of this size and larger are stored as PNG
};

const TIconCase kIcons[] = {
    // The window icon and logo: 96 pixels at 100 %, 125 %, 150 %, 175 % and
    // 200 %.
    {"Window", IDI_WINDOW, {96, 120, 144, 168, 192}, 64},
    // The application icon: the small (16) and large (32) icon sizes at 100 %
    // to 200 %, and Explorer's largest view.
    {"App", IDI_APP, {16, 20, 24, 32, 40, 48, 64, 256}, 256},
};

void PrintTo(const TIconCase& icon, std::ostream* out) { *out << icon.Name; }

class IconResource : public testing::TestWithParam<TIconCase> {};

// Every frame: 32 bits per pixel, a disc with a soft edge (many levels of
// partial coverage, not only clear and opaque), PNG exactly from the size
// the icon's case says; and the frame is what the system loads when the
// program asks for its size.
TEST_P(IconResource, FramesAre32BitsWithSmoothAlphaAndPngFromTheirSize) {
  const TIconCase& icon = GetParam();
  const std::vector<TGroupIconEntry> entries = GroupIconEntries(icon.Id);
  std::vector<int> sizes;
  for (const TGroupIconEntry& e : entries) {
    const int n = e.Width ? e.Width : 256;
    SCOPED_TRACE(n);
    sizes.push_back(n);
    EXPECT_EQ(e.Height ? e.Height : 256, n);
    EXPECT_EQ(e.ColourCount, 0);
    EXPECT_EQ(e.Planes, 1);
    EXPECT_EQ(e.BitCount, 32);

    const TIconFrame frame = LoadIconFrame(e.Id);
    EXPECT_EQ(e.BytesInRes, frame.Bytes.size());
    EXPECT_EQ(frame.Png(), n >= icon.PngFrom) << "stored as PNG";
    if (frame.Png()) {
      ASSERT_TRUE(frame.PngHeaderComplete());
      EXPECT_EQ(frame.PngWidth(), n);
      EXPECT_EQ(frame.PngHeight(), n);
      EXPECT_EQ(frame.PngBitDepth(), 8);
      EXPECT_EQ(frame.PngColourType(), 6) << "RGBA: 32 bits per pixel";
    } else {
      const BITMAPINFOHEADER header = frame.Header();
      EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
      EXPECT_EQ(header.biWidth, n);
      EXPECT_EQ(header.biHeight, 2 * n); // colour rows and mask rows
      EXPECT_EQ(header.biBitCount, 32);
      if (header.biSize == sizeof(BITMAPINFOHEADER) && header.biWidth == n && header.biBitCount == 32) {
        ASSERT_TRUE(frame.Complete());
        // The AND mask, for whatever draws without alpha, agrees with it.
        int maskDisagrees = 0;
        for (int y = 0; y < n; ++y)
          for (int x = 0; x < n; ++x)
            maskDisagrees += frame.Transparent(x, y) != (frame.Alpha(x, y) == 0);
        EXPECT_EQ(maskDisagrees, 0);
      }
    }

    // The coverage as the system draws the frame from its bytes: clear
    // corners, an opaque middle, and an anti-aliased edge between them.
    const TDrawn drawn = DrawFrame(frame, n);
    ASSERT_EQ(drawn.OnBlack.size(), size_t(n) * n * 4) << "the system could not read the frame";
    ASSERT_EQ(drawn.OnWhite.size(), size_t(n) * n * 4);
    TCoverage coverage;
    for (int i = 0; i < n * n; ++i)
      coverage.Add(drawn.Alpha(i));
    EXPECT_EQ(drawn.Alpha(0), 0);
    EXPECT_EQ(drawn.Alpha((n / 2) * n + n / 2), 255);
    EXPECT_GT(coverage.Opaque, n * n / 2);
    EXPECT_GT(coverage.Clear, n * 2);
    EXPECT_GT(coverage.Partial, n * 2);
    EXPECT_GE(coverage.PartialLevels.size(), 5u);

    // The program's own load at this size: that frame, at 32 bits.
    const TLoadedIcon loaded = LoadIconAtSize(icon.Id, n);
    EXPECT_EQ(loaded.Width, n);
    EXPECT_EQ(loaded.Height, n);
    EXPECT_EQ(loaded.BitsPerPixel, 32);
    EXPECT_TRUE(loaded.Drawn == drawn) << "LoadImage did not give this frame";
  }
  EXPECT_EQ(sizes, icon.Sizes);
}

INSTANTIATE_TEST_SUITE_P(Resources, IconResource, testing::ValuesIn(kIcons),
                         [](const testing::TestParamInfo<TIconCase>& info) { return std::string(info.param.Name); });

BOOL CALLBACK CollectIconName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  reinterpret_cast<std::vector<ULONG_PTR>*>(param)->push_back(reinterpret_cast<ULONG_PTR>(name));
  return TRUE;
}

TEST(Resources, AppIconComesFirstSoExplorerShowsIt) {
  std::vector<ULONG_PTR> names;
  ASSERT_TRUE(EnumResourceNamesW(nullptr, IntResource(RT_GROUP_ICON), CollectIconName, reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(names, (std::vector<ULONG_PTR>{IDI_APP, IDI_WINDOW}));
}

TEST(Resources, ManifestAsksForCommonControls6AsInvokerOnSevenTo11) {
  const std::string manifest = LoadRawResource(IntResource(CREATEPROCESS_MANIFEST_RESOURCE_ID), IntResource(RT_MANIFEST));
  ASSERT_FALSE(manifest.empty());
  for (const char* text : {
           R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
           R"(processorArchitecture="*" publicKeyToken="6595b64144ccf1df")",
           R"(requestedExecutionLevel level="asInvoker")",
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // 7
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10 and 11
       })
    EXPECT_NE(manifest.find(text), std::string::npos) << text;
  // The supported systems start where the PE header's 6.1 does.
  EXPECT_EQ(manifest.find("{e2011457-1546-43c5-a5fe-008deee3d3f0}"), std::string::npos) << "Vista";
  const std::string first = R"(<supportedOS Id=")";
  const size_t at = manifest.find(first);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(manifest.compare(at + first.size(), 38, "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), 0)
      << "Windows 7 comes first";

  // The loader took it: the process's activation context redirects
  // comctl32.dll to the side-by-side version 6 assembly.
  ACTCTX_SECTION_KEYED_DATA redirection{};
  redirection.cbSize = sizeof redirection;
  EXPECT_TRUE(
      FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &redirection));
  HMODULE comctl = LoadLibraryW(L"comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(comctl, path, MAX_PATH);
  FreeLibrary(comctl);
  std::wstring lower = path;
  for (wchar_t& c : lower)
    c = std::towlower(c);
  EXPECT_NE(lower.find(L"common-controls_6595b64144ccf1df_6."), std::wstring::npos) << path;
}

TEST(Resources, ManifestMakesTheProcessAwareOfEachMonitorsScale) {
  const std::string manifest = LoadRawResource(IntResource(CREATEPROCESS_MANIFEST_RESOURCE_ID), IntResource(RT_MANIFEST));
  for (const char* text : {
           R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>)",
           R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>)",
       })
    EXPECT_NE(manifest.find(text), std::string::npos) << text;
  EXPECT_NE(manifest.find(R"(<application xmlns="urn:schemas-microsoft-com:asm.v3">)"), std::string::npos);

  // The loader took it: the process is DPI aware, per monitor where the
  // system knows the awareness contexts.
  using TGetContext = HANDLE(WINAPI*)();
  using TAwareness = int(WINAPI*)(HANDLE);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto getContext = reinterpret_cast<TGetContext>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  auto awareness = reinterpret_cast<TAwareness>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  if (getContext && awareness) {
    EXPECT_EQ(awareness(getContext()), 2) << "DPI_AWARENESS_PER_MONITOR_AWARE";
  } else {
    EXPECT_TRUE(IsProcessDPIAware());
  }
}

// The numbers of resources/Version.h, in the fixed part and the strings.
TEST(Resources, VersionInfoIsVersionHsOrvanta) {
  EXPECT_STREQ(ORVANTA_PRODUCT_NAME, "Orvanta");
  const std::wstring numbers = std::to_wstring(ORVANTA_VERSION_MAJOR) + L"." + std::to_wstring(ORVANTA_VERSION_MINOR) +
                               L"." + std::to_wstring(ORVANTA_VERSION_PATCH) + L"." +
                               std::to_wstring(ORVANTA_VERSION_BUILD);
  EXPECT_EQ(Wide(ORVANTA_VERSION_STRING), numbers);

  wchar_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  TVersionResource version{std::wstring(path)};
  ASSERT_TRUE(version.Read());

  const VS_FIXEDFILEINFO* fixed = version.Fixed();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD ms = MAKELONG(ORVANTA_VERSION_MINOR, ORVANTA_VERSION_MAJOR);
  const DWORD ls = MAKELONG(ORVANTA_VERSION_BUILD, ORVANTA_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, ms);
  EXPECT_EQ(fixed->dwFileVersionLS, ls);
  EXPECT_EQ(fixed->dwProductVersionMS, ms);
  EXPECT_EQ(fixed->dwProductVersionLS, ls);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // The strings are Russian, and the translation says so: Explorer picks
  // the string table by it.
  UINT length = 0;
  const auto* translation = static_cast<const WORD*>(version.Value(L"\\VarFileInfo\\Translation", length));
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0419); // Russian
  EXPECT_EQ(translation[1], 1200);   // Unicode

  const struct {
    const wchar_t* key;
    std::wstring value;
  } strings[] = {
      {L"ProductName", L"Orvanta"},
      {L"ProductVersion", numbers},
      {L"FileVersion", numbers},
      {L"CompanyName", L"Команда Orvanta"},
      {L"FileDescription", L"Orvanta — запуск модов Half-Life"},
      {L"LegalCopyright", L"© 2010–2027 Команда Orvanta"},
      {L"InternalName", L"Orvanta.exe"},
      {L"OriginalFilename", L"Orvanta.exe"},
  };
  for (const auto& s : strings) {
    std::wstring value;
    ASSERT_TRUE(version.String(s.key, value)) << s.key;
    EXPECT_EQ(value, s.value) << s.key;
  }
}

std::string ReadWholeFile(const std::wstring& path) {
  std::string text;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return text;
}

// The makers are named one way in the version resource, on the
// information page (whose line keeps the year 2010) and in LICENSE, whose
// copyright years are the resource's.
TEST(Resources, TheMakersAreNamedAsTheInformationPageAndLicenceNameThem) {
  wchar_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  TVersionResource version{std::wstring(path)};
  std::string makers, copyright;
  ASSERT_TRUE(version.String("CompanyName", makers));
  ASSERT_TRUE(version.String("LegalCopyright", copyright));
  ASSERT_FALSE(makers.empty());

  EXPECT_EQ(std::string(Texts::kMakers), "© 2010 " + makers);

  const std::string sign = "© ";
  ASSERT_EQ(copyright.compare(0, sign.size(), sign), 0) << copyright;
  ASSERT_GT(copyright.size(), sign.size() + makers.size() + 1);
  ASSERT_EQ(copyright.compare(copyright.size() - makers.size() - 1, std::string::npos, " " + makers), 0) << copyright;
  std::string years = copyright.substr(sign.size(), copyright.size() - makers.size() - 1 - sign.size());
  EXPECT_EQ(years.compare(0, 4, "2010"), 0) << years;
  const std::string enDash = "–";
  const size_t dash = years.find(enDash);
  if (dash != std::string::npos) years.replace(dash, enDash.size(), "-");

  const std::string licence = ReadWholeFile(Wide(ORVANTA_LICENSE));
  ASSERT_FALSE(licence.empty()) << ORVANTA_LICENSE;
  const std::string line = "Copyright (c) " + years + " " + makers;
  EXPECT_NE(licence.find(line), std::string::npos) << line;
}

} // namespace
