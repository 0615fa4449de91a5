// mkleague's league files as a user writes them: under the root folder given, and an empty
// root refused (it would write them into the current folder).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the built program through a shell, once per case, and compares its exit status and the
// start of its output. The file checks come after both runs, which share one working folder.
TEST(MkLeague, WritesUnderTheRootGivenAndRefusesAnEmptyOne) {
  const fs::path dir = fs::temp_directory_path() / ("korvo_mkleague_" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left, so the existence checks below
  // see this run's files only.
  fs::remove_all(dir);
  fs::create_directories(dir / "cwd");
  const struct {
    const char* root;
    int status;
    const char* said;
  } cases[] = {
      {"''", 2, "mkleague: the root folder is an empty name\nusage: mkleague ROOT\n"},
      {"out", 0, "mkleague: league files under out/Frontend/Stats and out/Frontend/Schedule\n"},
  };
  for (const auto& c : cases) {
    // The cd takes place in the child shell, so the test's own working folder stays as it was.
    // 2>&1 is needed because popen's pipe carries standard output only, while refusals go to
    // standard error.
    const std::string cmd = "cd '" + (dir / "cwd").string() + "' && '" + std::string(KORVO_BUILD_DIR) + "/bin/mkleague' " +
                            c.root + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = ::pclose(p);
    // A child that did not exit normally counts as -1, which matches neither expected status.
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, c.status) << c.root << ": " << out;
    EXPECT_EQ(out.rfind(c.said, 0), 0u) << c.root << ": " << out;
  }
  EXPECT_FALSE(fs::exists(dir / "cwd/Frontend")) << "nothing in the current folder";
  for (const char* file : {"Stats/players.bin", "Stats/rosters.bin", "Stats/stats.bin", "Stats/ratios.bin",
                           "Schedule/162.bin", "Schedule/29.bin", "Schedule/14.bin"})
    EXPECT_TRUE(fs::exists(dir / "cwd/out/Frontend" / file)) << file;
  fs::remove_all(dir);
}

}  // namespace
