#include "GameParams.h"

#include <gtest/gtest.h>

namespace {

TEST(MakeGameParams, IsTheSwitchAndTheFolderAsItIs) {
  const struct {
    const char* Folder;
    const char* Params;
  } cases[] = {
      {"examplemod", " -game examplemod"},
      {"", " -game "},                  // an entry missing from the list file
      {"my mod", " -game my mod"},      // not quoted
      {" padded ", " -game  padded "},  // not trimmed
      {"\"quoted\"", " -game \"quoted\""},
      {"мод", " -game мод"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeGameParams(c.Folder), c.Params) << c.Folder;
}

} // namespace
