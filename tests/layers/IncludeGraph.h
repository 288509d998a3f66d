#pragma once
// The include graph of the sources, and the circles in it. A unit is a file
// name without its extension, in its folder ("toolkit/Form"): a .cpp and its
// .h are one unit, and a unit that includes another depends on it.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

struct TSourceFile {
  std::string path; // relative to the source root, with '/'
  std::string text;
};

using TUnitGraph = std::map<std::string, std::set<std::string>>;

// Every #include "..." that names one of the files: looked for beside the
// including file first, then as a file of that name anywhere (the include
// folders of the build). Includes in angle brackets, and names of no file
// given, are left out.
TUnitGraph UnitGraph(const std::vector<TSourceFile>& files);

// A circle of units, each including the next and the last the first;
// empty when there is none.
std::vector<std::string> FindCircle(const TUnitGraph& graph);

// The .h and .cpp files under the given folders of root.
std::vector<TSourceFile> ReadSources(const std::filesystem::path& root, const std::vector<std::string>& folders);
