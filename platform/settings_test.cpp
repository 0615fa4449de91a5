#include "platform/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host_files.h"

namespace {

std::string TempState() {
  std::string dir = "/tmp/korvo_settings_" + std::to_string(::getpid());
  ::setenv("KORVO_STATE", dir.c_str(), 1);
  return dir;
}

TEST(Settings, DefaultsWhenNothingIsSet) {
  for (const char* v : {"KORVO_DISC", "KORVO_STATE", "KORVO_FRAMES", "KORVO_REALTIME", "KORVO_SEED",
                        "KORVO_PADS", "KORVO_FRAMEDUMP", "KORVO_FRAMEDUMP_EVERY", "KORVO_AUDIO"})
    ::unsetenv(v);
  EXPECT_EQ(plat::DiscPath(), plat::ProgramDir() + "/disc.iso");
  EXPECT_EQ(plat::StateDir(), plat::ProgramDir() + "/state");
  EXPECT_EQ(plat::FrameLimit(), 0u);
  EXPECT_FALSE(plat::RealTime());
  EXPECT_EQ(plat::Seed(), 0u);
  EXPECT_EQ(plat::PadScript(), "");
  EXPECT_EQ(plat::FrameDumpDir(), "");
  EXPECT_EQ(plat::FrameDumpEvery(), 1u);
  EXPECT_EQ(plat::AudioOut(), "");
}

TEST(Settings, ValuesFromTheEnvironment) {
  ::setenv("KORVO_FRAMES", "120", 1);
  ::setenv("KORVO_REALTIME", "1", 1);
  ::setenv("KORVO_SEED", "4242", 1);
  ::setenv("KORVO_FRAMEDUMP_EVERY", "0", 1);  // 0 would divide by zero: every frame
  EXPECT_EQ(plat::FrameLimit(), 120u);
  EXPECT_TRUE(plat::RealTime());
  EXPECT_EQ(plat::Seed(), 4242u);
  EXPECT_EQ(plat::FrameDumpEvery(), 1u);
  ::setenv("KORVO_SEED", "not a number", 1);
  EXPECT_EQ(plat::Seed(), 0u);
  ::setenv("KORVO_REALTIME", "2", 1);
  EXPECT_FALSE(plat::RealTime());
}

TEST(Settings, StatePathStaysInsideTheStateFolder) {
  std::string dir = TempState();
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"vram.bin", dir + "/vram.bin"},
      {"cards/slot0/x", dir + "/cards/slot0/x"},
      {"./a//b", dir + "/a/b"},
      {"/etc/passwd", ""},
      {"\\x", ""},
      {"../x", ""},
      {"a/../../x", ""},
      {"a\\..\\x", ""},
      {"", ""},
      {".", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::StatePath(c.name), c.expected) << c.name;
  std::filesystem::remove_all(dir);
}

TEST(HostFiles, Host0IsConfinedToTheStateFolder) {
  std::string dir = TempState();
  for (const char* bad : {"/x", "host0:/x", "../x", "host0:../x", "host0:logs/../../x", "host0:a\\..\\..\\x"}) {
    EXPECT_EQ(plat::HostFilePath(bad), "") << bad;
    EXPECT_EQ(plat::HostOpen(bad, plat::kHostWrite | plat::kHostCreate | plat::kHostTruncate), -1) << bad;
  }
  EXPECT_EQ(plat::HostFilePath("host0:logs\\run.txt"), dir + "/host0/logs/run.txt");

  int h = plat::HostOpen("host0:logs/run.txt", plat::kHostWrite | plat::kHostCreate | plat::kHostTruncate);
  ASSERT_GE(h, 0);
  EXPECT_EQ(plat::HostWrite(h, "abc", 3), 3);
  EXPECT_EQ(plat::HostClose(h), 0);
  h = plat::HostOpen("logs/run.txt", plat::kHostRead);
  ASSERT_GE(h, 0);
  char buf[8] = {};
  EXPECT_EQ(plat::HostRead(h, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(plat::HostSeek(h, 1, 0), 1);
  EXPECT_EQ(plat::HostClose(h), 0);
  EXPECT_EQ(plat::HostOpen("missing.txt", plat::kHostRead), -1);
  std::filesystem::remove_all(dir);
}

}  // namespace
