/*
 * Sets environment variables and checks what the settings readers make of them: defaults, accepted
 * values, refusals that end the process, and paths kept inside the state folder. The readers look
 * at the environment on each call, so a setenv takes effect at once, but it also lasts beyond the
 * test that made it. The defaults test therefore clears its variables before it reads them, and
 * the refusals run in child processes. The last test goes on to open, write and read real files
 * below a temporary state folder.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host_files.h"

namespace {

// The process id keeps test programs running at the same time out of each other's folders. Only
// the variable is set here: the folder appears when StateDir is first asked for, the calling test
// removes it, and KORVO_STATE stays set.
std::string TempState() {
  std::string dir = "/tmp/korvo_settings_" + std::to_string(::getpid());
  ::setenv("KORVO_STATE", dir.c_str(), 1);
  return dir;
}

TEST(Settings, DefaultsWhenNothingIsSet) {
  for (const char* v : {"KORVO_DISC", "KORVO_STATE", "KORVO_FRAMES", "KORVO_REALTIME", "KORVO_SEED",
                        "KORVO_PADS", "KORVO_FRAMEDUMP", "KORVO_FRAMEDUMP_EVERY", "KORVO_AUDIO", "KORVO_LOG"})
    ::unsetenv(v);
  EXPECT_EQ(plat::DiscPath(), plat::ProgramDir() + "/disc.iso");
  // This call also creates the state folder beside the test program.
  EXPECT_EQ(plat::StateDir(), plat::ProgramDir() + "/state");
  EXPECT_EQ(plat::FrameLimit(), 0u);
  EXPECT_FALSE(plat::RealTime());
  // Holds only while nothing in this process has called SeedFromClock, whose seed would be
  // returned instead of 0.
  EXPECT_EQ(plat::Seed(), 0u);
  EXPECT_EQ(plat::PadScript(), "");
  EXPECT_EQ(plat::FrameDumpDir(), "");
  EXPECT_EQ(plat::FrameDumpEvery(), 1u);
  EXPECT_EQ(plat::AudioOut(), "");
}

// A program started by a program change is a later run; its output files are named by
// run and program so that they do not overwrite the first program's.
TEST(Settings, LaterRunsNameTheirOutputsByRunAndProgram) {
  // The suffix carries the running program's file name, here the test program's, so the expected
  // names are built from it rather than written out.
  const std::string me = plat::ProgramFileName();
  struct Case {
    const char* run;
    const char* path;
    std::string named;
  } cases[] = {
      {nullptr, "out/game.wav", "out/game.wav"},
      {"1", "out/game.wav", "out/game.wav"},
      {"2", "out/game.wav", "out/game.run2_" + me + ".wav"},
      {"3", "a.b/game", "a.b/game.run3_" + me},
      {"2", "", ""},
  };
  for (const Case& c : cases) {
    if (c.run) ::setenv("KORVO_RUN", c.run, 1);
    else ::unsetenv("KORVO_RUN");
    EXPECT_EQ(plat::RunNamed(c.path), c.named) << (c.run ? c.run : "unset") << " " << c.path;
  }
  ::unsetenv("KORVO_RUN");
  EXPECT_EQ(plat::RunNumber(), 1u);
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
  ::setenv("KORVO_SEED", "010", 1);  // decimal, not octal
  EXPECT_EQ(plat::Seed(), 10u);
  ::setenv("KORVO_SEED", "4294967295", 1);
  // The largest number that is accepted; the refusal cases below try the one after it.
  EXPECT_EQ(plat::Seed(), 4294967295u);
  ::setenv("KORVO_SEED", "", 1);  // set but empty: the default
  EXPECT_EQ(plat::Seed(), 0u);
  for (const char* v : {"KORVO_FRAMES", "KORVO_REALTIME", "KORVO_SEED", "KORVO_FRAMEDUMP_EVERY"}) ::unsetenv(v);
}

// Every setting that is set but cannot be what it names stops the program with status 1
// and a message naming the variable and its value.
TEST(SettingsDeathTest, BadSettingsStopTheProgramNamingTheVariable) {
  // In this style the child starts the test program afresh and runs the test from its top to its
  // own EXPECT_EXIT, instead of continuing from a fork in the middle.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each case's child runs this body again: it takes its parent's folder, whose fixture the
  // parent made and removes, rather than a folder named after its own process id, which an
  // earlier run's folder may already hold.
  const char* inherited = std::getenv("KORVO_BADSETTINGS_DIR");
  // The parent sets the variable before its first case, so finding it already set marks a child,
  // which must leave the shared fixture alone.
  const bool child = inherited != nullptr;
  const std::string dir = child ? inherited : "/tmp/korvo_badsettings_" + std::to_string(::getpid());
  if (!child) {
    ::setenv("KORVO_BADSETTINGS_DIR", dir.c_str(), 1);
    // A folder left over from an earlier run may still be read-only, and entries inside it could
    // not be removed until it is writable again.
    if (std::filesystem::exists(dir + "/locked")) ::chmod((dir + "/locked").c_str(), 0755);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder");
    std::filesystem::create_directories(dir + "/locked");
    { std::ofstream(dir + "/file") << "x"; }
    ::chmod((dir + "/locked").c_str(), 0555);
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
  }
  // The access check in OutputFile succeeds for root even on a read-only folder, so that case has
  // no refusal to expect and gets a null message.
  const bool root = ::geteuid() == 0;  // root writes into read-only folders
  struct Case {
    const char* name;
    std::string value;
    const char* message;
  } cases[] = {
      {"KORVO_FRAMES", "abc", "KORVO_FRAMES=abc: not a decimal number"},
      {"KORVO_FRAMES", "-5", "KORVO_FRAMES=-5: not a decimal number"},
      {"KORVO_FRAMES", "1e3", "KORVO_FRAMES=1e3: not a decimal number"},
      {"KORVO_FRAMES", "0x10", "KORVO_FRAMES=0x10: not a decimal number"},
      {"KORVO_FRAMES", " 5", "KORVO_FRAMES= 5: not a decimal number"},
      {"KORVO_SEED", "4294967296", "KORVO_SEED=4294967296: out of range"},
      {"KORVO_SEED", "12abc", "KORVO_SEED=12abc: not a decimal number"},
      {"KORVO_REALTIME", "2", "KORVO_REALTIME=2: must be 0 or 1"},
      {"KORVO_FRAMEDUMP_EVERY", "x", "KORVO_FRAMEDUMP_EVERY=x: not a decimal number"},
      {"KORVO_PADS", dir + "/folder", "KORVO_PADS=.*/folder: is a folder, not a pad script"},
      {"KORVO_PADS", dir + "/missing", "KORVO_PADS=.*/missing: no such file"},
      {"KORVO_PADS", "/dev/zero", "KORVO_PADS=/dev/zero: is a character device, not a pad script"},
      {"KORVO_PADS", dir + "/fifo", "KORVO_PADS=.*/fifo: is a named pipe, not a pad script"},
      {"KORVO_FRAMEDUMP", dir + "/file", "KORVO_FRAMEDUMP=.*/file: is a file, not a folder"},
      {"KORVO_FRAMEDUMP", dir + "/file/sub", "KORVO_FRAMEDUMP=.*/file/sub: cannot be made"},
      {"KORVO_AUDIO", dir + "/folder", "KORVO_AUDIO=.*/folder: is a folder, not a file"},
      {"KORVO_AUDIO", dir + "/nowhere/out.wav", "KORVO_AUDIO=.*/nowhere/out.wav: its folder .* does not exist"},
      {"KORVO_AUDIO", dir + "/locked/out.wav", root ? nullptr : "KORVO_AUDIO=.*/locked/out.wav: its folder .* cannot be written"},
      {"KORVO_LOG", dir + "/folder", "KORVO_LOG=.*/folder: is a folder, not a file"},
      {"KORVO_LOG", dir + "/nowhere/game.log", "KORVO_LOG=.*/nowhere/game.log: its folder .* does not exist"},
      {"KORVO_FRAMETIMES", dir + "/folder", "KORVO_FRAMETIMES=.*/folder: is a folder, not a file"},
      {"KORVO_FRAMETIMES", dir + "/nowhere/t.txt", "KORVO_FRAMETIMES=.*/nowhere/t.txt: its folder .* does not exist"},
      {"KORVO_STATE", dir + "/file", "KORVO_STATE=.*/file: is not a folder"},
      {"KORVO_GSCAPTURE", dir + "/folder", "KORVO_GSCAPTURE=.*/folder: is a folder, not a file"},
      {"KORVO_GSCAPTURE", dir + "/nowhere/f.kgsc", "KORVO_GSCAPTURE=.*/nowhere/f.kgsc: its folder .* does not exist"},
      {"KORVO_GSCAPTURE_FRAME", "1st", "KORVO_GSCAPTURE_FRAME=1st: not a decimal number"},
      {"KORVO_GSCAPTURE_FRAME", "0", "KORVO_GSCAPTURE_FRAME=0: the frames presented count from 1"},
  };
  // A child walks the same list to reach its own case, so parent and child must build the same
  // cases in the same order. Each variable is unset again, or its bad value would stop the cases
  // after it.
  for (const Case& c : cases) {
    if (!c.message) continue;
    ::setenv(c.name, c.value.c_str(), 1);
    // CheckSettings does not call StateDir, so the second call is what refuses the KORVO_STATE
    // case; the other cases end in the first. The message is a regular expression searched for in
    // standard error, where ".*" stands for the temporary folder.
    EXPECT_EXIT(plat::CheckSettings(); (void)plat::StateDir(), ::testing::ExitedWithCode(1), c.message)
        << c.name << "=" << c.value;
    ::unsetenv(c.name);
  }
  // The good forms of the same paths pass.
  ::setenv("KORVO_PADS", (dir + "/file").c_str(), 1);
  ::setenv("KORVO_FRAMEDUMP", (dir + "/dump/frames").c_str(), 1);
  ::setenv("KORVO_AUDIO", (dir + "/folder/out.wav").c_str(), 1);
  // Runs in the test process itself, so a refusal here would end the whole test program.
  plat::CheckSettings();
  // Both levels, "dump" and "frames", were missing and had to be made.
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/dump/frames"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/folder/out.wav"));  // checked, not made
  for (const char* v : {"KORVO_PADS", "KORVO_FRAMEDUMP", "KORVO_AUDIO"}) ::unsetenv(v);
  ::chmod((dir + "/locked").c_str(), 0755);
  std::filesystem::remove_all(dir);
  ::unsetenv("KORVO_BADSETTINGS_DIR");
}

TEST(Settings, StatePathStaysInsideTheStateFolder) {
  // Accepted names create this folder through StateDir, which is why the test removes it at the
  // end.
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
  // "a/../../x" and its backslash form show that a ".." is caught behind an ordinary part too, not
  // only at the start.
  for (const Case& c : cases) EXPECT_EQ(plat::StatePath(c.name), c.expected) << c.name;
  std::filesystem::remove_all(dir);
}

TEST(HostFiles, Host0IsConfinedToTheStateFolder) {
  std::string dir = TempState();
  // Each name is absolute or climbs out, with and without the "host0:" prefix and with either
  // separator.
  for (const char* bad : {"/x", "host0:/x", "../x", "host0:../x", "host0:logs/../../x", "host0:a\\..\\..\\x"}) {
    EXPECT_EQ(plat::HostFilePath(bad), "") << bad;
    // Opened with create and truncate, so that a name let through by mistake would make a file
    // rather than fail merely because none is there.
    EXPECT_EQ(plat::HostOpen(bad, plat::kHostWrite | plat::kHostCreate | plat::kHostTruncate), -1) << bad;
  }
  // The prefix is dropped, the backslash becomes a slash, and the file lands under host0/ in the
  // state folder.
  EXPECT_EQ(plat::HostFilePath("host0:logs\\run.txt"), dir + "/host0/logs/run.txt");

  // The test makes no "logs" folder of its own, so this open must succeed without one prepared.
  int h = plat::HostOpen("host0:logs/run.txt", plat::kHostWrite | plat::kHostCreate | plat::kHostTruncate);
  ASSERT_GE(h, 0);
  EXPECT_EQ(plat::HostWrite(h, "abc", 3), 3);
  EXPECT_EQ(plat::HostClose(h), 0);
  // Without the prefix the name reaches the same file, so what was just written is read back.
  h = plat::HostOpen("logs/run.txt", plat::kHostRead);
  ASSERT_GE(h, 0);
  // Zero-filled, so the 3 bytes read are followed by a terminator and can be compared as a string.
  // Asking for all 8 also checks that a short read returns the count it got.
  char buf[8] = {};
  EXPECT_EQ(plat::HostRead(h, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(plat::HostSeek(h, 1, 0), 1);
  EXPECT_EQ(plat::HostClose(h), 0);
  // Opened for reading without the create flag, a missing file gives -1.
  EXPECT_EQ(plat::HostOpen("missing.txt", plat::kHostRead), -1);
  std::filesystem::remove_all(dir);
}

}  // namespace
