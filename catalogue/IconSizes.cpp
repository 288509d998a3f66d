#include "IconSizes.h"

#include <cstdlib>

int NearestIconSize(const std::vector<int>& sizes, int wanted) {
  int best = 0;
  for (int size : sizes) {
    if (size <= 0) continue;
    const int d = std::abs(size - wanted), bestD = std::abs(best - wanted);
    // A best of 0 means none chosen yet. For 24, sizes 16 and 32 are both 8 away, and 32 wins in
    // either order.
    if (best == 0 || d < bestD || (d == bestD && size > best)) best = size;
  }
  return best;
}

namespace {

// Low byte first; the caller checks that both bytes exist.
unsigned Word(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// Header: reserved 0, type 1 (icon), count; then count entries whose first
// byte is the width.
std::vector<int> DirectorySizes(const std::string& bytes, std::size_t entrySize) {
  if (bytes.size() < 6 || Word(bytes, 0) != 0 || Word(bytes, 2) != 1) return {};
  const unsigned count = Word(bytes, 4);
  // Two 16-byte entries need 6 + 32 = 38 bytes; anything shorter gives no sizes.
  if (count == 0 || bytes.size() < 6 + count * entrySize) return {};
  std::vector<int> sizes;
  for (unsigned i = 0; i < count; ++i) {
    const int width = static_cast<unsigned char>(bytes[6 + i * entrySize]);
    sizes.push_back(width == 0 ? 256 : width);
  }
  return sizes;
}

} // namespace

std::vector<int> IconFileSizes(const std::string& bytes) { return DirectorySizes(bytes, 16); }

std::size_t IconFileDirectoryLength(const std::string& header) {
  if (header.size() < 6 || Word(header, 0) != 0 || Word(header, 2) != 1) return 0;
  return 6 + std::size_t{16} * Word(header, 4);
}

std::vector<int> IconGroupSizes(const std::string& bytes) { return DirectorySizes(bytes, 14); }
