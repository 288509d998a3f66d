/*
 * Loads source files, reduces them to a graph of units and searches it depth first for a circle.
 * ReadSources yields '/'-separated paths relative to the root, and UnitGraph compares such paths
 * as plain strings. FindCircle needs only the finished graph and stops at the first circle it
 * meets.
 */
#include "IncludeGraph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace {

std::string UnitOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Without a slash, npos + 1 wraps to 0 and the whole path is the name.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// "a/b/../c.h" as "a/c.h".
std::string Normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().generic_string();
}

} // namespace

TUnitGraph UnitGraph(const std::vector<TSourceFile>& files) {
  std::set<std::string> paths;
  std::multimap<std::string, std::string> byName;
  for (const TSourceFile& f : files) {
    paths.insert(f.path);
    byName.emplace(NameOf(f.path), f.path);
  }
  const std::regex include(R"re(^[ \t]*#[ \t]*include[ \t]*"([^"]+)")re");
  TUnitGraph graph;
  for (const TSourceFile& f : files) {
    const std::string unit = UnitOf(f.path);
    // Creates the node even when the unit includes nothing.
    graph[unit];
    std::istringstream lines(f.text);
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      // From "ui/Top.cpp", "../kit/Low.h" becomes "ui/../kit/Low.h", then "kit/Low.h", which
      // matches a listed path.
      std::string target = Normal(FolderOf(f.path) + match[1].str());
      if (!paths.count(target)) {
        const auto found = byName.equal_range(NameOf(match[1].str()));
        if (found.first == found.second) continue;
        // When several folders hold this name, the file given first in the input wins.
        target = found.first->second;
      }
      // A.cpp including A.h would otherwise make the unit a circle of itself.
      if (UnitOf(target) != unit) graph[unit].insert(UnitOf(target));
    }
  }
  return graph;
}

std::vector<std::string> FindCircle(const TUnitGraph& graph) {
  // Depth first; a unit met again while it is still on the path closes a
  // circle.
  enum TState { kUnseen, kOnPath, kDone };
  // A unit not yet entered reads as kUnseen, because operator[] value-initialises it to 0.
  std::map<std::string, TState> state;
  std::vector<std::string> path;
  std::vector<std::string> circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& unit) {
    state[unit] = kOnPath;
    path.push_back(unit);
    const auto edges = graph.find(unit);
    if (edges != graph.end())
      for (const std::string& next : edges->second) {
        if (state[next] == kOnPath) {
          // Drops the units that merely led to the circle: with path A, B, C and an edge from C to
          // B, the result is B, C.
          circle.assign(std::find(path.begin(), path.end(), next), path.end());
          return true;
        }
        if (state[next] == kUnseen && visit(next)) return true;
      }
    path.pop_back();
    // A done unit leads to no circle, so later visits skip it.
    state[unit] = kDone;
    return false;
  };
  for (const auto& [unit, edges] : graph)
    if (state[unit] == kUnseen && visit(unit)) break;
  return circle;
}

std::vector<TSourceFile> ReadSources(const std::filesystem::path& root, const std::vector<std::string>& folders) {
  std::vector<TSourceFile> files;
  for (const std::string& folder : folders) {
    // A tree that lacks one of the folders is still read.
    if (!std::filesystem::exists(root / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      files.push_back({std::filesystem::relative(entry.path(), root).generic_string(), text.str()});
    }
  }
  return files;
}
