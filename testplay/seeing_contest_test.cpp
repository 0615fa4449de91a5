// Seeded home-run contests of two entrants with the seeing player at the controller
// (testplay/seeing_contest.h), his presses off by a person's 50 ms either way: every contest
// plays to its winner and hands back to KZQP_431, and his swings leave the park in a good
// share of his turns (a perfectly timed swing homers about a third of the time, so a turn
// of two outs gives one about half the time). Ten contests per timing spread, and how the
// share of home runs falls as the spread grows, are the benchmark's (seeing_contest_bench).
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <vector>

#include "testplay/seeing_contest_run.h"
#include "tools/shared_test_disc.h"
#include "tools/test_work_dir.h"

namespace {

namespace fs = std::filesystem;

// The discs and state folders go when the test program ends.
testdisc::WorkDir* const g_workDir = testdisc::WorkDirAdd("seeing_contest_test");
const fs::path& WorkDir() { return g_workDir->Path(); }

constexpr int kContests = 4;

TEST(SeeingContest, ContestsEndWithAWinnerAndHomeRunsComeByHand) {
  std::string error;
  const fs::path bin = fs::path(KORVO_BUILD_DIR) / "bin";
  const std::string disc = testdisc::Shared(bin, "sample", &error);
  ASSERT_FALSE(disc.empty()) << error;
  // The work folder is made on first use: make it here, before the contests' threads share it.
  const fs::path work = WorkDir();
  std::vector<std::future<seeingcontest::Outcome>> runs;
  for (int seed = 1; seed <= kContests; ++seed) {
    runs.push_back(std::async(std::launch::async, [&, seed] {
      return seeingcontest::Play(testdisc::Shell, bin, disc, work / std::to_string(seed), seed, 50);
    }));
  }
  int turns = 0, homered = 0, swings = 0, homeRuns = 0;
  for (int seed = 1; seed <= kContests; ++seed) {
    const seeingcontest::Outcome o = runs[seed - 1].get();
    const std::string tail = o.out.substr(o.out.size() > 3000 ? o.out.size() - 3000 : 0);
    EXPECT_EQ(o.status, 0) << "seed " << seed << "\n" << tail;
    EXPECT_TRUE(o.winner) << "seed " << seed << "\n" << tail;
    EXPECT_TRUE(o.handedBack) << "seed " << seed << "\n" << tail;
    EXPECT_GE(o.turns, 2) << "seed " << seed << "\n" << tail;
    turns += o.turns;
    homered += o.turnsWithHomeRun;
    swings += o.swings;
    homeRuns += o.homeRuns;
  }
  std::printf("%d turns, %d with a home run; %d swings, %d home runs\n", turns, homered, swings, homeRuns);
  EXPECT_GE(3 * homered, turns) << "a home run in at least a third of his turns";
  EXPECT_GE(3 * homeRuns, swings / 2) << "a home run in at least a sixth of his swings";
}

}  // namespace
