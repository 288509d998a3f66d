// The icon of a file at a display scale: the frame nearest to the size asked
// for, at its own size. Only the icon directory is read to learn the frames,
// so an icon file larger than any file read whole gives them too.

#include "FileIcon.h"
#include "System.h"
#include "TempFolder.h"
#include "Utf.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// An icon file of one opaque 32-bit image for each size, in that order.
std::string IconFileBytes(const std::vector<int>& sizes) {
  std::string directory, images;
  auto put16 = [](std::string& to, uint16_t v) { to.append(reinterpret_cast<const char*>(&v), 2); };
  auto put32 = [](std::string& to, uint32_t v) { to.append(reinterpret_cast<const char*>(&v), 4); };
  put16(directory, 0), put16(directory, 1), put16(directory, static_cast<uint16_t>(sizes.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * sizes.size());
  for (const int s : sizes) {
    const uint32_t maskRow = (s + 31) / 32 * 4;
    const uint32_t size = 40 + s * s * 4 + maskRow * s;
    directory += std::string{static_cast<char>(s), static_cast<char>(s), 0, 0};
    put16(directory, 1), put16(directory, 32), put32(directory, size), put32(directory, offset);
    offset += size;
    put32(images, 40), put32(images, s), put32(images, 2 * s), put16(images, 1), put16(images, 32);
    for (int i = 0; i < 6; ++i) put32(images, 0);
    for (int i = 0; i < s * s; ++i) put32(images, 0xFF2080C0);
    images.append(maskRow * s, '\0'); // AND mask: all shown
  }
  return directory + images;
}

// The file made longer, to length bytes of zeros after its contents; the
// file system keeps the zeros as a hole.
void Lengthen(const std::string& path, unsigned long long length) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(length);
  EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
  EXPECT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
}

int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// The same icon file as it is, and made larger than the largest file read
// whole: each size asked for gives the nearest of its frames.
TEST(FileIcon, AnIconFileGivesTheNearestFrameWhateverItsLength) {
  TTempFolder folder;
  const std::string path = folder / "game.ico";
  TTempFolder::WriteFile(path, IconFileBytes({16, 48}));
  const struct {
    int Wanted, Width;
  } cases[] = {{16, 16}, {20, 16}, {40, 48}, {48, 48}, {96, 48}};
  // At this length the system's own extraction gives no icon at all in a
  // 32-bit process (seen under the 32-bit Wine); the 64-bit build shows
  // that only the directory is read.
#ifdef _WIN64
  const bool lengths[] = {false, true};
#else
  const bool lengths[] = {false};
#endif
  for (const bool large : lengths) {
    SCOPED_TRACE(large ? "larger than the largest whole read" : "as written");
    if (large) Lengthen(path, kLargestWholeFile + (1 << 20));
    for (const auto& c : cases) {
      HICON icon = ExtractFirstIcon(path, c.Wanted);
      EXPECT_EQ(IconWidth(icon), c.Width) << "asked for " << c.Wanted;
      if (icon) DestroyIcon(icon);
    }
  }
}

} // namespace

// What the program asks for the game's icon, whatever the path: none for a
// file that is not there or a name no file can bear (the unset path), and
// the system's answer for a name it finds along the search path.
TEST(FileIcon, AMissingFileGivesNoIconAndANameOnTheSearchPathGivesOne) {
  wchar_t system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  const struct {
    std::string path;
    bool icon;
  } cases[] = {
      {"", false},
      {"<не задано>", false},
      {"C:\\Нет такой папки\\hl.exe", false},
      {"\\Нет такой папки\\hl.exe", false},
      {Utf8(system) + "\\notepad.exe", true},
      {"notepad.exe", true}, // found along the search path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HICON icon = ExtractFirstIcon(c.path);
    EXPECT_EQ(icon != nullptr, c.icon);
    if (icon) DestroyIcon(icon);
  }
}
