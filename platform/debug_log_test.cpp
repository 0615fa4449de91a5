#include "platform/debug_log.h"

#include "platform/clock.h"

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

// An output the run was asked for that stops taking bytes (here a full disk) ends the run with
// status 1, naming the file, instead of leaving a file that silently stops short. Each case
// runs in a fresh process, where the output is opened for the first time.
TEST(OutputsThatFailToWrite, EndTheRunNamingTheFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* setting;
    void (*run)();
    const char* message;
  };
  const Case cases[] = {
      {"KORVO_LOG", [] { plat::DebugPrint("a line for the log\n"); },
       "KORVO_LOG: /dev/full could not be written whole \\(No space left on device\\)"},
      {"KORVO_FRAMETIMES",
       [] {
         plat::ClockReset();
         for (int i = 0; i < 3; ++i) plat::FramePresented(0.0);
         plat::FrameTimingReport();  // the list's last close, as at the end of a run
         std::exit(0);
       },
       "KORVO_FRAMETIMES: /dev/full could not be written whole \\(No space left on device\\)"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          ::setenv(c.setting, "/dev/full", 1);
          c.run();
          std::exit(0);
        },
        ::testing::ExitedWithCode(1), c.message)
        << c.setting;
  }
}

}  // namespace
