// The sources that warned in a first Release build, where the optimiser's flow checks see
// what the test build's level does not: each compiles at the Release build's level, with the
// build's warnings on, and gives none, so that a newcomer's first build stays clean.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tools/shared_test_disc.h"

namespace {

// The compiler this build was configured with, as CMake keeps it.
std::string Compiler() {
  std::ifstream cache(std::string(KORVO_BUILD_DIR) + "/CMakeCache.txt");
  const std::string key = "CMAKE_CXX_COMPILER:";
  for (std::string line; std::getline(cache, line);) {
    if (line.rfind(key, 0) == 0) return line.substr(line.find('=') + 1);
  }
  return "c++";
}

TEST(ReleaseWarnings, TheSourcesThatWarnedCompileCleanlyAtTheReleaseLevel) {
  const std::string source = KORVO_SOURCE_DIR;
  // A result used on the strength of an earlier check (the animation bind), a string built
  // where the optimiser once saw an overlap (the card listing).
  for (const char* file : {"models/anim_man.cpp", "tools/mcread_main.cpp"}) {
    int status = -1;
    const std::string said = testdisc::Shell("'" + Compiler() + "' -I'" + source +
                                                 "' -O3 -DNDEBUG -Wall -Wextra -std=c++20 -c -o /dev/null '" + source +
                                                 "/" + file + "' 2>&1",
                                             &status);
    EXPECT_EQ(status, 0) << file << "\n" << said;
    EXPECT_EQ(said, "") << file;
  }
}

}  // namespace
