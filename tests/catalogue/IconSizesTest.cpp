/*
 * Checks which frame size is picked for a wanted size, and how frame widths and the directory's
 * length are read from icon directory bytes. The directory tests build their input in memory with
 * Directory, then cut it or change its type to reach the refusals: an empty list or a length of 0.
 */
#include "IconSizes.h"

#include <gtest/gtest.h>

namespace {

// 28 is 4 away from both 24 and 32 and gives 32; the order of the list does not matter, and an
// empty list gives 0.
TEST(NearestIconSize, TheNearestFrameAndTheLargerOfTwoEquallyNear) {
  const std::vector<int> app = {16, 20, 24, 32, 40, 48, 64};
  const struct {
    std::vector<int> Sizes;
    int Wanted, Chosen;
  } cases[] = {
      {app, 16, 16}, {app, 24, 24}, {app, 64, 64},  {app, 28, 32},  {app, 36, 40},
      {app, 18, 20}, {app, 100, 64}, {app, 8, 16},  {{32}, 64, 32}, {{32}, 16, 32},
      {{48, 16, 32}, 40, 48},         {{256, 48}, 192, 256},          {{}, 32, 0},
      {{0, -4, 24}, 32, 24},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestIconSize(c.Sizes, c.Wanted), c.Chosen) << c.Wanted;
}

// A 6-byte header (type and count little-endian), then entries that are zero but for width and
// height; entrySize is 16 in an icon file, 14 in a group resource.
std::string Directory(int entrySize, const std::vector<int>& widths, int type = 1) {
  std::string bytes{0, 0, static_cast<char>(type), 0, static_cast<char>(widths.size()), 0};
  for (int w : widths) {
    std::string entry(static_cast<size_t>(entrySize), '\0');
    entry[0] = entry[1] = static_cast<char>(w);
    bytes += entry;
  }
  return bytes;
}

TEST(IconDirectory, ListsTheFrameWidthsOrNothingForOtherBytes) {
  // A width byte of 0 stands for 256, which a byte cannot hold.
  EXPECT_EQ(IconFileSizes(Directory(16, {16, 32, 0})), (std::vector<int>{16, 32, 256}));
  EXPECT_EQ(IconGroupSizes(Directory(14, {48, 96})), (std::vector<int>{48, 96}));
  EXPECT_EQ(IconFileSizes(Directory(16, {16}, 2)), std::vector<int>{}) << "a cursor file";
  // 30 of 38 bytes: the first entry is whole, yet nothing is listed.
  EXPECT_EQ(IconFileSizes(Directory(16, {16, 32}).substr(0, 6 + 16 + 8)), std::vector<int>{}) << "cut short";
  EXPECT_EQ(IconFileSizes(Directory(16, {})), std::vector<int>{});
  EXPECT_EQ(IconFileSizes("MZ\x90"), std::vector<int>{});
  EXPECT_EQ(IconFileSizes(""), std::vector<int>{});
}

TEST(IconDirectory, ItsLengthComesFromTheHeaderAlone) {
  const std::string three = Directory(16, {16, 32, 48});
  // The six header bytes are enough, so a caller can learn how much to read before reading any
  // entry.
  EXPECT_EQ(IconFileDirectoryLength(three.substr(0, 6)), 6u + 3 * 16);
  EXPECT_EQ(IconFileDirectoryLength(three), 6u + 3 * 16);
  EXPECT_EQ(IconFileDirectoryLength(std::string{0, 0, 1, 0, '\xFF', '\xFF'}), 6u + 65535 * 16);
  EXPECT_EQ(IconFileDirectoryLength(Directory(16, {16}, 2)), 0u) << "a cursor file";
  EXPECT_EQ(IconFileDirectoryLength("MZ\x90\0\3\0"), 0u);
  EXPECT_EQ(IconFileDirectoryLength(three.substr(0, 5)), 0u) << "cut short";
}

} // namespace
