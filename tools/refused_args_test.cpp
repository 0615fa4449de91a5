// A program or tool given words it does not take refuses them with its usage and status 2,
// before it makes anything in the state folder (its lock, the video memory's file) or in the
// folder it runs in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/shared_test_disc.h"

namespace {

// Runs a table of command lines through the shell, one after another, and checks each for its exit
// status, its message and the files it left. Each case starts with a fresh, empty state folder,
// handed over through KORVO_STATE, so whatever is found there afterwards came from that case
// alone. The checks are EXPECTs, so one failing case does not stop the later ones or the final
// clean-up.
TEST(RefusedArguments, UnknownWordsAreRefusedBeforeTheStateFolderIsTouched) {
  namespace fs = std::filesystem;
  // The process id keeps two runs of the test at the same time from clearing each other's folder.
  const fs::path state = fs::temp_directory_path() / ("korvo_refused_args_" + std::to_string(::getpid()));
  // Beside the state folder, not in it, so an output file shows up in its own check and not in the
  // one for an empty folder.
  const fs::path out = state.string() + "_out.inc";
  struct Case {
    // Shell text, run from the build's bin folder: the shell strips the quotes, so ' 3' reaches
    // the program as a space and a 3. A capital OUT stands for the output path.
    const char* command;
    // Sought anywhere in the output, so a usage text may follow; the closing newline still pins
    // the end of the message's line.
    const char* says;
  } cases[] = {
      {"./KZQP_431 warmbot", "KZQP_431: unknown argument 'warmbot'\nusage: KZQP_431 [warmboot]\n"},
      {"./KZQP_431 --bogus", "KZQP_431: unknown argument '--bogus'\nusage: KZQP_431 [warmboot]\n"},
      {"./KZQP_431 warmboot extra", "KZQP_431: too many arguments (2)\nusage: KZQP_431 [warmboot]\n"},
      {"./mkteamstats --seed abc OUT", "mkteamstats: --seed 'abc' is not a decimal number that fits in 32 bits\n"},
      {"./mkteamstats --seed 12x OUT", "mkteamstats: --seed '12x' is not a decimal number that fits in 32 bits\n"},
      // An empty root would put the league files in the current folder.
      {"./mkleague ''", "mkleague: the root folder is an empty name\nusage: mkleague ROOT\n"},
      // mkleague takes each option once, a number as play.sh does (no sign, space or
      // leading zero), and names the reason of every refusal.
      {"./mkleague", "mkleague: no root folder given\nusage: mkleague ROOT\n"},
      {"./mkleague --innings 3", "mkleague: --innings goes with --park\n"},
      {"./mkleague --park --innings 3 --innings 4", "mkleague: --innings is given twice\n"},
      {"./mkleague --park --night --night", "mkleague: --night is given twice\n"},
      {"./mkleague --park --innings ' 3'", "mkleague: --innings ' 3' is not a number of innings from 1 to 9\n"},
      {"./mkleague --park --innings +3", "mkleague: --innings '+3' is not a number of innings from 1 to 9\n"},
      {"./mkleague --park --innings 03", "mkleague: --innings '03' is not a number of innings from 1 to 9\n"},
      {"./mkleague --park --innings", "mkleague: --innings needs a number of innings from 1 to 9\n"},
      {"./mkleague --park --innings --night", "mkleague: --innings needs a number of innings from 1 to 9\n"},
      {"./mkleague --park --pad", "mkleague: --pad needs a side: away, home or cpu\n"},
      {"./mkleague --park --pad left", "mkleague: --pad 'left' is not a side: away, home or cpu\n"},
      {"./mkleague --park --pad away home away", "mkleague: --pad takes one or two sides, not a third ('away')\n"},
      {"./mkleague --park 3", "mkleague: a game takes two clubs, AWAY and HOME, not 1 ('3')\n"},
      {"./mkleague --park 03 4", "mkleague: the away club '03' is not a club from 0 to 29\n"},
      {"./mkleague --park --season --greats 2", "mkleague: --greats goes with --career\n"},
      {"./mkleague --park --greats 2 --career 3", "mkleague: --career goes with --season\n"},
      {"./mkleague --park --season --pad home", "mkleague: --pad does not go with --season\n"},
      {"./mkleague --park --season --length 30", "mkleague: --length '30' is not a season of 162, 29 or 14 games\n"},
      {"./mkleague --park --season 4 5", "mkleague: a season takes one club, not 2 ('4' '5')\n"},
      {"./mkleague --park --contest 2 --outs 3", "mkleague: --outs '3' is not an even number of outs from 2 to 20\n"},
      {"./mkleague --park --outs 4", "mkleague: --outs goes with --contest\n"},
      {"./mkleague --park --contest 2 --innings 3", "mkleague: --innings does not go with --contest\n"},
      {"./mkleague --park --contest 2 7", "mkleague: a contest takes no club ('7')\n"},
      {"./mkleague --park --bogus", "mkleague: unknown option '--bogus'\n"},
  };
  for (const Case& c : cases) {
    // Succeeds as well when the folder is not there, as in the first case.
    fs::remove_all(state);
    fs::create_directories(state);
    std::string command = c.command;
    // The search minds case, so the option --outs is left alone. Only the first OUT is replaced,
    // and the path is quoted for the shell.
    if (const size_t at = command.find("OUT"); at != std::string::npos) command.replace(at, 3, "'" + out.string() + "'");
    // Neither 0 nor 2, so a status that was never filled in fails the check below.
    int status = -1;
    // The cd makes the ./ names resolve and fixes where a stray relative path would land. The 2>&1
    // puts error output into the text searched.
    const std::string said = testdisc::Shell("cd '" + std::string(KORVO_BUILD_DIR) + "/bin' && KORVO_STATE='" +
                                                 state.string() + "' " + command + " 2>&1",
                                             &status);
    EXPECT_EQ(status, 2) << c.command << "\n" << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.command << "\n" << said;
    // is_empty throws if the folder is gone, so a command that deleted it fails too.
    EXPECT_TRUE(fs::is_empty(state)) << c.command << ": the state folder holds what the refusal made";
    EXPECT_FALSE(fs::exists(out)) << c.command;
    // The test never removes this folder, so one already in bin fails every case.
    EXPECT_FALSE(fs::exists(fs::path(KORVO_BUILD_DIR) / "bin/Frontend")) << c.command << ": written where it ran";
  }
  // The loop clears only before a case, so the last case's folder is still here.
  fs::remove_all(state);
}

}  // namespace
