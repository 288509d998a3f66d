// The resources linked into the program: icons, manifest, version
// information. Read back from this test executable, which links the same
// object library as Orvanta.exe.

#include "Version.h"
#include "resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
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

std::string LoadRawResource(LPCSTR name, LPCSTR type) {
  HRSRC info = FindResourceA(nullptr, name, type);
  if (!info)
    return {};
  HGLOBAL data = LoadResource(nullptr, info);
  const void* bytes = data ? LockResource(data) : nullptr;
  return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, info)) : std::string();
}

std::vector<TGroupIconEntry> GroupIconEntries(int id) {
  const std::string dir = LoadRawResource(MAKEINTRESOURCEA(id), RT_GROUP_ICON);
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

// One image of an icon as it is stored: BITMAPINFOHEADER, palette, colour
// rows, AND mask rows, bottom row first.
struct TIconImage {
  BITMAPINFOHEADER Header{};
  std::string Bytes;

  int Size() const { return Header.biWidth; }
  size_t PaletteBytes() const { return Header.biBitCount <= 8 ? (1u << Header.biBitCount) * 4 : 0; }
  size_t ColourStride() const { return (Size() * Header.biBitCount + 31) / 32 * 4; }
  size_t MaskStride() const { return (Size() + 31) / 32 * 4; }
  // Top-left origin, as the picture is drawn.
  const unsigned char* ColourRow(int y) const {
    return reinterpret_cast<const unsigned char*>(Bytes.data()) + Header.biSize + PaletteBytes() +
           (Size() - 1 - y) * ColourStride();
  }
  bool Transparent(int x, int y) const {
    const auto* mask = reinterpret_cast<const unsigned char*>(Bytes.data()) + Header.biSize + PaletteBytes() +
                       Size() * ColourStride() + (Size() - 1 - y) * MaskStride();
    return mask[x / 8] & (0x80 >> (x % 8));
  }
  bool Complete() const {
    return Bytes.size() == Header.biSize + PaletteBytes() + Size() * (ColourStride() + MaskStride());
  }
};

TIconImage LoadIconImage(WORD id) {
  TIconImage image;
  image.Bytes = LoadRawResource(MAKEINTRESOURCEA(id), RT_ICON);
  if (image.Bytes.size() >= sizeof image.Header)
    std::memcpy(&image.Header, image.Bytes.data(), sizeof image.Header);
  return image;
}

// What the system makes of the icon when asked for one size: the size and
// bit depth of its colour bitmap.
struct TLoadedIcon {
  int Width = 0, Height = 0, BitsPerPixel = 0;
};

TLoadedIcon LoadIconAtSize(int id, int size) {
  TLoadedIcon result;
  HICON icon = static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (!icon)
    return result;
  ICONINFO info{};
  if (GetIconInfo(icon, &info)) {
    BITMAP bm{};
    if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bm, &bm)) {
      result.Width = bm.bmWidth;
      result.Height = bm.bmHeight;
      result.BitsPerPixel = bm.bmBitsPixel;
    }
    if (info.hbmColor)
      DeleteObject(info.hbmColor);
    if (info.hbmMask)
      DeleteObject(info.hbmMask);
  }
  DestroyIcon(icon);
  return result;
}

TEST(Resources, WindowIconHasA96x96ImageAndOnePerScaleWithAntiAliasedAlpha) {
  const std::vector<TGroupIconEntry> entries = GroupIconEntries(IDI_WINDOW);
  std::vector<int> sizes;
  for (const TGroupIconEntry& e : entries) {
    const int n = e.Width;
    SCOPED_TRACE(n);
    sizes.push_back(n);
    EXPECT_EQ(e.Height, n);
    EXPECT_EQ(e.BitCount, 32);

    const TIconImage image = LoadIconImage(e.Id);
    ASSERT_EQ(image.Header.biSize, sizeof(BITMAPINFOHEADER));
    ASSERT_EQ(image.Header.biWidth, n);
    ASSERT_EQ(image.Header.biHeight, 2 * n); // colour rows and mask rows
    ASSERT_EQ(image.Header.biBitCount, 32);
    ASSERT_TRUE(image.Complete());
    // A disc: clear corners, an opaque middle, a soft edge between them, and
    // the AND mask agreeing with the alpha channel.
    int opaque = 0, clear = 0, partial = 0, maskDisagrees = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const int alpha = image.ColourRow(y)[x * 4 + 3];
        (alpha == 255 ? opaque : alpha == 0 ? clear : partial)++;
        maskDisagrees += image.Transparent(x, y) != (alpha == 0);
      }
    EXPECT_EQ(image.ColourRow(0)[3], 0);
    EXPECT_EQ(image.ColourRow(n / 2)[n / 2 * 4 + 3], 255);
    EXPECT_GT(opaque, n * n * 7 / 10);
    EXPECT_GT(clear, n * 4);
    EXPECT_GT(partial, n * 2);
    EXPECT_EQ(maskDisagrees, 0);

    const TLoadedIcon loaded = LoadIconAtSize(IDI_WINDOW, n);
    EXPECT_EQ(loaded.Width, n);
    EXPECT_EQ(loaded.Height, n);
    EXPECT_EQ(loaded.BitsPerPixel, 32);
  }
  // 100 %, 125 %, 150 %, 175 % and 200 % of 96.
  EXPECT_EQ(sizes, (std::vector<int>{96, 120, 144, 168, 192}));
}

TEST(Resources, AppIconHas16And32ImagesAndOnesPerScaleOf256Colours) {
  const std::vector<TGroupIconEntry> entries = GroupIconEntries(IDI_APP);
  std::vector<int> sizes;
  for (const TGroupIconEntry& e : entries) {
    SCOPED_TRACE(e.Width);
    sizes.push_back(e.Width);
    EXPECT_EQ(e.Height, e.Width);
    EXPECT_EQ(e.ColourCount, 0); // 256 colours
    EXPECT_EQ(e.BitCount, 8);

    const TIconImage image = LoadIconImage(e.Id);
    ASSERT_EQ(image.Header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(image.Size(), e.Width);
    EXPECT_EQ(image.Header.biHeight, 2 * e.Width);
    EXPECT_EQ(image.Header.biBitCount, 8);
    ASSERT_TRUE(image.Complete());
    const int last = image.Size() - 1, middle = image.Size() / 2;
    EXPECT_TRUE(image.Transparent(0, 0) && image.Transparent(last, 0) && image.Transparent(0, last) &&
                image.Transparent(last, last));
    EXPECT_FALSE(image.Transparent(middle, middle));

    const TLoadedIcon loaded = LoadIconAtSize(IDI_APP, e.Width);
    EXPECT_EQ(loaded.Width, e.Width);
    EXPECT_EQ(loaded.Height, e.Width);
  }
  // The small (16) and large (32) icon sizes at 100 % to 200 %.
  EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64}));
}

BOOL CALLBACK CollectIconName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
  reinterpret_cast<std::vector<ULONG_PTR>*>(param)->push_back(reinterpret_cast<ULONG_PTR>(name));
  return TRUE;
}

TEST(Resources, AppIconComesFirstSoExplorerShowsIt) {
  std::vector<ULONG_PTR> names;
  ASSERT_TRUE(EnumResourceNamesA(nullptr, RT_GROUP_ICON, CollectIconName, reinterpret_cast<LONG_PTR>(&names)));
  EXPECT_EQ(names, (std::vector<ULONG_PTR>{IDI_APP, IDI_WINDOW}));
}

TEST(Resources, ManifestAsksForCommonControls6AsInvokerOnVistaTo11) {
  const std::string manifest = LoadRawResource(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
  ASSERT_FALSE(manifest.empty());
  for (const char* text : {
           R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
           R"(processorArchitecture="*" publicKeyToken="6595b64144ccf1df")",
           R"(requestedExecutionLevel level="asInvoker")",
           "{e2011457-1546-43c5-a5fe-008deee3d3f0}", // Vista
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // 7
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10 and 11
       })
    EXPECT_NE(manifest.find(text), std::string::npos) << text;

  // The loader took it: the process's activation context redirects
  // comctl32.dll to the side-by-side version 6 assembly.
  ACTCTX_SECTION_KEYED_DATA redirection{};
  redirection.cbSize = sizeof redirection;
  EXPECT_TRUE(
      FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, "comctl32.dll", &redirection));
  HMODULE comctl = LoadLibraryA("comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(comctl, path, MAX_PATH);
  FreeLibrary(comctl);
  std::string lower = path;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(lower.find("common-controls_6595b64144ccf1df_6."), std::string::npos) << path;
}

TEST(Resources, ManifestMakesTheProcessAwareOfEachMonitorsScale) {
  const std::string manifest = LoadRawResource(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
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
  HMODULE user32 = GetModuleHandleA("user32.dll");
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

TEST(Resources, VersionInfoIs2001Orvanta) {
  EXPECT_STREQ(ORVANTA_VERSION_STRING, "2.0.0.1");
  EXPECT_STREQ(ORVANTA_PRODUCT_NAME, "Orvanta");

  char path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00020000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(
      VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0419); // Russian
  EXPECT_EQ(translation[1], 1251);

  const struct {
    const char* key;
    const char* value;
  } strings[] = {
      {"ProductName", "Orvanta"},
      {"ProductVersion", "2.0.0.1"},
      {"FileVersion", "2.0.0.1"},
      {"CompanyName", "Orvanta developers"},
      {"LegalCopyright", "Copyright (C) Orvanta developers"},
      {"InternalName", "Orvanta.exe"},
      {"OriginalFilename", "Orvanta.exe"},
  };
  for (const auto& s : strings) {
    const std::string key = std::string("\\StringFileInfo\\041904E3\\") + s.key;
    char* value = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length)) << s.key;
    EXPECT_STREQ(value, s.value) << s.key;
  }
  char* description = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\041904E3\\FileDescription",
                             reinterpret_cast<void**>(&description), &length));
  EXPECT_NE(std::string(description).find("Orvanta"), std::string::npos);
}

} // namespace
