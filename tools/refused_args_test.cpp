// A program or tool given words it does not take refuses them with its usage and status 2,
// before it makes anything in the state folder (its lock, the video memory's file) or in the
// folder it runs in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/shared_test_disc.h"

namespace {

TEST(RefusedArguments, UnknownWordsAreRefusedBeforeTheStateFolderIsTouched) {
  namespace fs = std::filesystem;
  const fs::path state = fs::temp_directory_path() / ("korvo_refused_args_" + std::to_string(::getpid()));
  const fs::path out = state.string() + "_out.inc";
  struct Case {
    const char* command;
    const char* says;
  } cases[] = {
      {"./KZQP_431 warmbot", "KZQP_431: unknown argument 'warmbot'\nusage: KZQP_431 [warmboot]\n"},
      {"./KZQP_431 --bogus", "KZQP_431: unknown argument '--bogus'\nusage: KZQP_431 [warmboot]\n"},
      {"./KZQP_431 warmboot extra", "KZQP_431: too many arguments (2)\nusage: KZQP_431 [warmboot]\n"},
      {"./mkteamstats --seed abc OUT", "mkteamstats: --seed 'abc' is not a decimal number that fits in 32 bits\n"},
      {"./mkteamstats --seed 12x OUT", "mkteamstats: --seed '12x' is not a decimal number that fits in 32 bits\n"},
      // An empty root would put the league files in the current folder.
      {"./mkleague ''", "mkleague: the root folder is an empty name\nusage: mkleague ROOT\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(state);
    fs::create_directories(state);
    std::string command = c.command;
    if (const size_t at = command.find("OUT"); at != std::string::npos) command.replace(at, 3, "'" + out.string() + "'");
    int status = -1;
    const std::string said = testdisc::Shell("cd '" + std::string(KORVO_BUILD_DIR) + "/bin' && KORVO_STATE='" +
                                                 state.string() + "' " + command + " 2>&1",
                                             &status);
    EXPECT_EQ(status, 2) << c.command << "\n" << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.command << "\n" << said;
    EXPECT_TRUE(fs::is_empty(state)) << c.command << ": the state folder holds what the refusal made";
    EXPECT_FALSE(fs::exists(out)) << c.command;
    EXPECT_FALSE(fs::exists(fs::path(KORVO_BUILD_DIR) / "bin/Frontend")) << c.command << ": written where it ran";
  }
  fs::remove_all(state);
}

}  // namespace
