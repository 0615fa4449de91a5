#include "platform/debug_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The log is opened at the first debug line, so this process's lines all go where this test
// points it: appended to what the file held, none of them on standard output.
TEST(DebugLog, LinesAreAppendedToTheLogAndKeptOffStandardOutput) {
  const std::string path = ::testing::TempDir() + "debug_log_" + std::to_string(::getpid()) + ".log";
  std::ofstream(path) << "the game's own output\n";
  ::setenv("KORVO_LOG", path.c_str(), 1);
  ::testing::internal::CaptureStdout();
  plat::DebugPrint("Found 4 bit texture : %s\n", "grass");
  plat::DebugPrint("replay %d\n", 12);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "the game's own output\nFound 4 bit texture : grass\nreplay 12\n");
  ::unsetenv("KORVO_LOG");
  std::filesystem::remove(path);
}

}  // namespace
