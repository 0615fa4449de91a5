// ./play.sh reads its options before it builds anything: a call it cannot carry out as asked
// is refused with its reason and the usage (status 2), the usage asked for is printed on
// standard output (status 0), and every option reaches the run it belongs to or is refused.
#include <gtest/gtest.h>

#include <string>

#include "tools/shared_test_disc.h"

namespace {

TEST(PlayScript, EachOptionIsTakenOnceAndOnlyWhereItsRunTakesIt) {
  struct Case {
    const char* args;
    int status;
    const char* says;  // on standard error, or on standard output for status 0
  } cases[] = {
      {"--help", 0, "usage: ./play.sh [--headless] [--innings N]"},
      {"-h", 0, "./play.sh [--headless] --contest N [--outs K] [--night]"},
      {"--season --season 3", 2, "play.sh: --season is given twice"},
      {"--night --innings 3 --night", 2, "play.sh: --night is given twice"},
      {"--contest 2 --contest 3", 2, "play.sh: --contest is given twice"},
      {"--contest 2 --innings 3", 2, "play.sh: --contest goes only with --headless, --outs and --night"},
      {"--contest 2 --pad home", 2, "play.sh: --contest goes only with --headless, --outs and --night"},
      {"--season --night", 2, "play.sh: --season goes only with --headless and --innings"},
      {"--outs 4", 2, "play.sh: --outs goes with --contest"},
      // The usage goes alone: a word beside it is refused as anywhere else.
      {"--help extra", 2, "play.sh: unknown argument 'extra'"},
      {"--help -h", 2, "play.sh: --help is given twice"},
      // The season's club stands wherever the usage puts it, after --innings too; it is read
      // (not refused as unknown) and then checked like the other words.
      {"--season --innings 3 5 --night", 2, "play.sh: --season goes only with --headless and --innings"},
      {"--season 5 --innings 3 7", 2, "play.sh: the club is given twice"},
      {"--season --innings 3 30", 2, "play.sh: --season's club '30' is not a club from 0 to 29"},
      {"--innings 3 5", 2, "play.sh: a club ('5') goes with --season"},
      // Taken: the contest under the lights goes on to ask for its swings' script.
      {"--contest 2 --outs 4 --night", 2, "the home-run contest needs a controller script (KORVO_PADS)"},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::string stream = c.status == 0 ? "2>/dev/null" : "2>&1 >/dev/null";
    const std::string said = testdisc::Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u KORVO_PADS '" +
                                                 std::string(KORVO_SOURCE_DIR) + "/play.sh' --headless " + c.args +
                                                 " " + stream,
                                             &status);
    EXPECT_EQ(status, c.status) << c.args << "\n" << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.args << "\n" << said;
    if (c.status != 0) {
      EXPECT_NE(said.find("usage: ./play.sh"), std::string::npos) << c.args << "\n" << said;
    }
  }
}

}  // namespace
