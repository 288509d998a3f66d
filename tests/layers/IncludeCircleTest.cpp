// No unit of the sources includes, through any chain, a unit that includes
// it: each sits on the ones below it. The graph's circles are found on small
// trees first, then looked for in ours.

#include "IncludeGraph.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string Joined(const std::vector<std::string>& circle) {
  std::string text;
  for (const std::string& unit : circle) text += unit + " -> ";
  return circle.empty() ? "" : text + circle.front();
}

} // namespace

TEST(IncludeGraph, FindsTheCirclesOfSmallTrees) {
  struct TCase {
    const char* name;
    std::vector<TSourceFile> files;
    std::string circle; // as Joined gives it; "" for none
  };
  const TCase cases[] = {
      {"a source and its header are one unit",
       {{"t/A.h", ""}, {"t/A.cpp", "#include \"A.h\"\n"}},
       ""},
      {"a line of three",
       {{"t/A.cpp", "#include \"B.h\"\n"}, {"t/B.h", "#include \"C.h\"\n"}, {"t/C.h", ""}},
       ""},
      {"two units through their sources",
       {{"t/A.h", ""}, {"t/A.cpp", "#include \"B.h\"\n"}, {"t/B.h", ""}, {"t/B.cpp", "#include \"A.h\"\n"}},
       "t/A -> t/B -> t/A"},
      {"three units, one include in a source",
       {{"t/A.h", "#include \"B.h\"\n"}, {"t/B.h", "  #  include \"C.h\" // spaced\n"},
        {"t/C.h", ""}, {"t/C.cpp", "#include \"A.h\"\n"}},
       "t/A -> t/B -> t/C -> t/A"},
      {"across folders, by a relative path and by the include folders",
       {{"ui/Top.h", ""}, {"ui/Top.cpp", "#include \"../kit/Low.h\"\n"},
        {"kit/Low.h", ""}, {"kit/Low.cpp", "#include \"Top.h\"\n"}},
       "kit/Low -> ui/Top -> kit/Low"},
      {"angle brackets, comments' words and unknown names do not count",
       {{"t/A.cpp", "#include <B.h>\n// #include \"B.h\" is not here\n#include \"Generated.h\"\n"},
        {"t/B.cpp", "#include \"A.h\"\n"}, {"t/A.h", ""}},
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Joined(FindCircle(UnitGraph(c.files))), c.circle);
  }
}

TEST(IncludeGraph, OurSourcesHaveNoCircle) {
  // ORVANTA_SOURCE_ROOT looks at another tree (an older checkout, say).
  const char* other = std::getenv("ORVANTA_SOURCE_ROOT");
  const std::filesystem::path root = other && *other ? other : ORVANTA_SOURCE_DIR;
  const std::vector<TSourceFile> files =
      ReadSources(root, {"base", "catalogue", "toolkit", "controls", "ui", "resources", "bench", "fuzz", "tests"});
  const TUnitGraph graph = UnitGraph(files);
  ASSERT_TRUE(graph.count("toolkit/Form") && graph.count("ui/Unit1")) << "not our sources: " << root;
  ASSERT_TRUE(graph.at("toolkit/Form").count("toolkit/Control")) << "the graph misses a known include";
  EXPECT_EQ(Joined(FindCircle(graph)), "");
}
