// Short seeded games with the seeing player (testplay/seeing_player.h) at the controller,
// through SEEPLAY: it sees the game as a person does and presses through the host's pads. A
// table of three-inning games, the seeing side at home, away, and on both sides: every game
// finishes to its final out, parks its block with books that agree and hands over to
// KZQP_431; a one-inning game the seeing home side wins with a single books the run to the
// runner who crossed the plate, and one it wins with a batter who runs round the bases on his
// hit books him the home run. How the seeing side bats and pitches is a benchmark's
// (scripts/pad_bench.sh), not this test's.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tools/shared_test_disc.h"
#include "tools/test_work_dir.h"

namespace {

namespace fs = std::filesystem;

testdisc::WorkDir* const g_workDir = testdisc::WorkDirAdd("seeing_game_test");
const fs::path& WorkDir() { return g_workDir->Path(); }

using testdisc::Shell;

struct Case {
  const char* name;
  const char* pads;  // mkleague's --pad sides
  int seed;
  int relieved;  // 1: a seeing side's pitcher tires in this game and it brings in a reliever
  const char* clubs = "";  // mkleague's AWAY HOME, when not its own pair
  int innings = 3;
  // The seeing home side wins it in its last half-inning: 1 with a single that scores a
  // runner, 2 with a batter who comes round to score on his own hit.
  int walkOff = 0;
  const char* env = "";  // more of the seeing player's settings
};

struct Result {
  int status = -1;
  std::string out, totals, check, box;
  int checkStatus = -1;
};

// The most pitchers either side's pitching list of the box score names.
int PitchersMost(const std::string& box) {
  int most = 0;
  size_t at = 0;
  while ((at = box.find(" pitching ", at)) != std::string::npos) {
    int n = 0;
    size_t line = box.find('\n', at);
    while (line != std::string::npos && line + 1 < box.size() && box[line + 1] != '\n') {
      ++n;
      line = box.find('\n', line + 1);
    }
    most = n > most ? n : most;
    at = line == std::string::npos ? box.size() : line;
  }
  return most;
}

Result PlayOne(const std::string& disc, const Case& c) {
  const fs::path state = WorkDir() / c.name;
  fs::remove_all(state);
  fs::create_directories(state);
  const std::string bin = std::string(KORVO_BUILD_DIR) + "/bin";
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() +
                          "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED=" + std::to_string(c.seed) + " " + c.env + " ";
  // The front end that SEEPLAY hands over to runs for ever: its run (the second) stops at its
  // first frame, with the parked block as the game left it.
  const fs::path script = state / "pads.txt";
  std::ofstream(script) << "run 2\n0 stop\n";
  const std::string play = env + "KORVO_PADS='" + script.string() + "' ";
  Result r;
  r.out = Shell("cd '" + bin + "' && " + env + "./mkleague --park --innings " + std::to_string(c.innings) + " --pad " +
                    c.pads + " " + c.clubs + " >/dev/null && " + play + "./SEEPLAY 2>&1",
                &r.status);
  int st = 0;
  r.totals = Shell("cd '" + bin + "' && " + env + "./lgread --totals 2>&1", &st);
  r.check = Shell("cd '" + bin + "' && " + env + "./lgread --check 2>&1", &r.checkStatus);
  r.box = Shell("cd '" + bin + "' && " + env + "./lgread 2>&1", &st);
  return r;
}

// The batting lines of the box score's second (home) batting list: the counters AB, R, H, 2B,
// 3B, HR and RBI of each row, the name first.
struct BattingRow {
  std::string name;
  int counts[7] = {};
};
std::vector<BattingRow> HomeBatting(const std::string& box) {
  std::vector<BattingRow> rows;
  size_t at = box.find(" batting ");
  if (at != std::string::npos) at = box.find(" batting ", at + 1);
  if (at == std::string::npos) return rows;
  size_t line = box.find('\n', at);
  while (line != std::string::npos && line + 1 < box.size()) {
    const size_t end = box.find('\n', line + 1);
    const std::string text = box.substr(line + 1, end == std::string::npos ? std::string::npos : end - line - 1);
    if (text.find(" pitching ") != std::string::npos || text.empty()) break;
    std::vector<std::string> words;
    size_t w = 0;
    while ((w = text.find_first_not_of(' ', w)) != std::string::npos) {
      const size_t e = text.find(' ', w);
      words.push_back(text.substr(w, e == std::string::npos ? std::string::npos : e - w));
      w = e;
    }
    if (words.size() < 13) break;
    BattingRow row;
    const size_t first = words.size() - 10;  // AB R H 2B 3B HR RBI BB SO ID
    for (size_t i = 1; i + 1 < first; ++i) row.name += (i > 1 ? " " : "") + words[i];
    for (int k = 0; k < 7; ++k) row.counts[k] = std::stoi(words[first + k]);
    rows.push_back(row);
    line = end;
  }
  return rows;
}

// Seeds 2 (at home), 1 (away) and 3 (both sides seeing) play three innings each. With both
// sides seeing, each side's starter tires: the seeing player warms a reliever and brings him in
// through the pause menu's bullpen, so the box score lists a second pitcher (no computer
// manager changes a controller side's pitcher). In seed 30 between clubs 11 and 10 a hit sends
// the runner leading off third to his hold point a step away: he has to stop there, not
// circle it while the play waits on him. In seed 100's one-inning game the seeing home side
// wins it in the second with a single: the runner who crossed the plate has the run, the batter the hit and
// the run batted in, and no run of his own. In seed 402's the seeing player holds L1 (every
// runner on) through each play, and in the home half of the third a batter runs
// round the bases on his hit, the ball never leaving the park, and scores the only run: the
// game ends at his run, and his hit is the home run he ran out, not a single. (The event log
// of that game tells a ball that left the park.)
const Case kSeeingCases[] = {{"home", "home", 2, 0}, {"away", "away", 1, 0}, {"both", "home away", 3, 1},
                             {"hold", "away", 30, 0, "11 10"}, {"walkoff", "home", 100, 0, "", 1, 1},
                             {"round", "home", 402, 0, "", 1, 2, "KORVO_SEEING_SENDALL=1 KORVO_EVENTLOG=1"}};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each game is a test of its own, so that a busy machine runs each well inside its time.
class SeeingGame : public ::testing::TestWithParam<Case> {};

TEST_P(SeeingGame, AtTheControllerFinishesAndHandsOver) {
  std::string error;
  const std::string disc = testdisc::Shared(fs::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  const Case& c = GetParam();
  const Result r = PlayOne(disc, c);
  EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out;
  EXPECT_NE(r.out.find("Leaving for cdrom0:\\KZQP_431.56;1 after"), std::string::npos) << c.name << "\n" << r.out;
  EXPECT_EQ(r.out.find("cannot go on"), std::string::npos) << c.name << "\n" << r.out;
  EXPECT_EQ(r.checkStatus, 0) << c.name << "\n" << r.check;
  if (c.relieved) {
    EXPECT_GE(PitchersMost(r.box), 2) << c.name << "\n" << r.box;
  }
  if (c.walkOff) {
    enum { kR = 1, kH, kDouble, kTriple, kHr, kRbi };
    const std::vector<BattingRow> rows = HomeBatting(r.box);
    int runs = 0, batters = 0, scorers = 0;
    const bool roundTrip = c.walkOff == 2;
    for (const BattingRow& row : rows) {
      runs += row.counts[kR];
      if (row.counts[kRbi] > 0) {
        ++batters;
        EXPECT_EQ(row.counts[kH], 1) << row.name << "\n" << r.box;
        EXPECT_EQ(row.counts[kDouble] + row.counts[kTriple], 0) << row.name << "\n" << r.box;
        EXPECT_EQ(row.counts[kHr], roundTrip ? 1 : 0) << row.name << "\n" << r.box;
        EXPECT_EQ(row.counts[kR], roundTrip ? 1 : 0)
            << row.name << (roundTrip ? " did not come round" : " scored on his own single") << "\n" << r.box;
      }
      scorers += row.counts[kR] > 0 && row.counts[kRbi] == 0 ? 1 : 0;
    }
    if (roundTrip) {
      EXPECT_EQ(r.out.find(" 68 {1,"), std::string::npos) << "the ball left the park: a home run he did not run out";
    }
    EXPECT_EQ(runs, 1) << r.box;
    EXPECT_EQ(batters, 1) << r.box;
    EXPECT_EQ(scorers, roundTrip ? 0 : 1) << r.box;
  }
  std::string line;
  const size_t at = r.totals.find("away-home");
  if (at != std::string::npos) line = r.totals.substr(at, r.totals.find('\n', at) - at);
  std::printf("%-6s %-5s %s\n", "seeing", "seed", "totals (away-home)");
  std::printf("%-6s %-5d %s\n", c.name, c.seed, line.c_str());
  EXPECT_FALSE(line.empty()) << c.name << "\n" << r.totals;
}

INSTANTIATE_TEST_SUITE_P(Games, SeeingGame, ::testing::ValuesIn(kSeeingCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
