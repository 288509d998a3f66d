#pragma once
// Choosing an icon's frame for a display scale: the frame nearest to the size
// asked for, drawn at its own size, so a small frame is never stretched.

#include <cstddef>
#include <string>
#include <vector>

// The frame size nearest to wanted; between two equally near, the larger.
// 0 when there are no frames.
int NearestIconSize(const std::vector<int>& sizes, int wanted);

// The frame widths listed in an icon file's directory (ICONDIR, 0 meaning
// 256), in file order; empty when the bytes are no icon file or the
// directory is cut short.
std::vector<int> IconFileSizes(const std::string& bytes);

// The length of the directory an icon file starts with, from its first 6
// bytes (the header, which counts the 16-byte entries); 0 when they are no
// icon file's header.
std::size_t IconFileDirectoryLength(const std::string& header);

// The same for an RT_GROUP_ICON resource, whose entries are 14 bytes.
std::vector<int> IconGroupSizes(const std::string& bytes);
