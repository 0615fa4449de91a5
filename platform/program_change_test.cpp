/*
 * Checks how console paths become host program paths, with an empty result for names that are
 * refused, and that changing to a program that is not there ends the process with status 1.
 */
#include "platform/program_change.h"

#include <gtest/gtest.h>

#include "platform/settings.h"

namespace {

TEST(ProgramChange, ConsoleNamesMapToProgramsBesideThisOne) {
  const std::string dir = plat::ProgramDir();
  struct Case {
    const char* console;
    std::string host;
  } cases[] = {
      {"cdrom0:\\MAINPLAY.ELF;1", dir + "/MAINPLAY"},
      {"cdrom0:\\KZQP_431.56;1", dir + "/KZQP_431"},
      {"cdrom0:\\LONGHIT.ELF;1", dir + "/LONGHIT"},
      {"cdrom0:\\MAINPLAY.ELF", dir + "/MAINPLAY"},
      {"cdrom0:\\..\\X.ELF;1", dir + "/X"},  // only the last part counts
      {"cdrom0:\\..;1", ""},
      {"cdrom0:\\mainplay.elf;1", ""},
      {"cdrom0:\\A B.ELF;1", ""},
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ProgramHostPath(c.console), c.host) << (c.console ? c.console : "null");
}

TEST(ProgramChangeDeathTest, AMissingProgramSaysWhichAndFails) {
  const char* args[] = {"x"};
  // The expected text is a regular expression: four backslashes in the source are two in the
  // string, which match the path's single one.
  EXPECT_EXIT(plat::ProgramChange("cdrom0:\\NOSUCHPG.ELF;1", 1, args), ::testing::ExitedWithCode(1),
              "Program change: no program for cdrom0:\\\\NOSUCHPG.ELF;1");
}

}  // namespace
