#pragma once
// The game's parameters for a catalogue entry.

#include <string>

// " -game " and the folder name, appended as it is: not quoted, not trimmed.
// An empty folder name gives " -game " alone.
std::string MakeGameParams(const std::string& folder);
