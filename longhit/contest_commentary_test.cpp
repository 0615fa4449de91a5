/*
 * Checks which speech requests and history entries the contest's commentary makes. A recording
 * announcer keeps each request, the handle it was chained to and each history result. The fixture
 * gives every test a fresh contest, and the cases set outs and home runs directly instead of
 * playing the turns.
 */
#include "longhit/contest_commentary.h"

#include <gtest/gtest.h>

#include <vector>

#include "longhit/contest_test_world.h"
#include "longhit/home_run_contest.h"

namespace {

struct Heard : public ContestSpeech {
  int Request(int event, const int32_t* words, int count, int after) override {
    requests.push_back({event, std::vector<int32_t>(words, words + count)});
    afters.push_back(after);
    // Handles count from 1, so a real one is never mistaken for the 0 that means no earlier
    // request.
    return static_cast<int>(requests.size());
  }
  void HistoryFill(int result) override { history.push_back(result); }
  std::vector<PostedEvent> requests;
  std::vector<int> afters;
  std::vector<int> history;
};

struct Commentary : public ::testing::Test {
  void SetUp() override {
    // The expected words rest on these two settings, three entrants and four outs a turn, so they
    // are in place before Init.
    world.settings[33] = 3;
    world.settings[34] = 4;
    contest.WorldSet(&world, &play);
    contest.Init();
  }
  ScriptedContestWorld world;
  ScriptedPlay play;
  HomeRunContest contest;
  ContestCommentary commentary;
  Heard heard;
};

TEST_F(Commentary, TheOutsAndTheChancesAreAnnouncedOncePerChange) {
  struct Case {
    int outs;
    int leaderHomeRuns;  // entrant 1's home runs; entrant 0 has one
    std::vector<int32_t> outsWords, chanceWords;
  };
  // Three entrants in round 0: the best two go on.
  const Case cases[] = {
      {0, 0, {4, 0}, {4, 0, 0}},
      {2, 0, {2, 2}, {2, 0, 1}},
      {3, 2, {1, 3}, {1, 0, 1}},   // second of three still goes on
  };
  contest.entrants[0].roundHomeRuns[0] = 1;
  // One commentary object serves all the cases and remembers the last count, so each case needs
  // outs that differ from the case before. Two cases in a row with the same outs would leave the
  // second without requests.
  for (const Case& c : cases) {
    heard = Heard();
    // With three outs of four, one is left, which gives {1, 3}. Entrant 0's single home run is
    // then second to entrant 1's two, so his middle chance word stays 0.
    contest.entrants[0].outs = static_cast<int16_t>(c.outs);
    contest.entrants[1].roundHomeRuns[0] = static_cast<int16_t>(c.leaderHomeRuns);
    commentary.OutsAnnounce(contest, 0, &heard);
    ASSERT_EQ(heard.requests.size(), 2u) << c.outs;
    EXPECT_EQ(heard.requests[0].event, 79);
    EXPECT_EQ(heard.requests[0].words, c.outsWords);
    EXPECT_EQ(heard.requests[1].event, 105);
    EXPECT_EQ(heard.requests[1].words, c.chanceWords);
    EXPECT_EQ(heard.afters[1], 1);  // chained after the first
    // The same outs again: nothing more is said.
    commentary.OutsAnnounce(contest, 0, &heard);
    EXPECT_EQ(heard.requests.size(), 2u);
    EXPECT_EQ(commentary.state, 4);
  }
  // Third of three, behind two home runs: he does not stand to go on.
  heard = Heard();
  // One out differs from the three announced last, so the call is made. Three outs are left, the 1
  // says he is not going on, and the final 0 that he has fewer than two outs.
  contest.entrants[2].outs = 1;
  commentary.OutsAnnounce(contest, 2, &heard);
  EXPECT_EQ(heard.requests[1].words, (std::vector<int32_t>{3, 1, 0}));
}

TEST_F(Commentary, ASwingIsTalkedAboutOnlyWhileTheTurnHasOutsOnEitherSide) {
  struct Case {
    int outs;
    int homeRun;
    int hitType;
    int event;  // 0: no request
  };
  const Case cases[] = {
      {0, 0, 3, 0}, {4, 0, 3, 0}, {1, 1, 3, 81}, {2, 0, 3, 83}, {2, 0, -2, 0},
  };
  for (const Case& c : cases) {
    heard = Heard();
    contest.entrants[0].outs = static_cast<int16_t>(c.outs);
    ContestLastPlay last;
    last.swing = 1;
    last.homeRun = c.homeRun;
    last.hitType = c.hitType;
    last.kind = 1;
    last.record[0] = 7;
    last.result = 9;
    commentary.PlayOver(contest, 0, last, 1, &heard);
    // At 0 outs and at all 4 there is no request. At 1 out the home run wins over the hit type,
    // giving 81 alone.
    ASSERT_EQ(heard.requests.size(), c.event ? 1u : 0u) << c.outs << " " << c.homeRun;
    if (c.event) {
      EXPECT_EQ(heard.requests[0].event, c.event);
    }
    if (c.event == 83) {
      EXPECT_EQ(heard.requests[0].words, (std::vector<int32_t>{1, 7, 1, 3, 0}));
    }
    // A swing's result reaches the history even in the cases where nothing is said.
    EXPECT_EQ(heard.history, std::vector<int>{9});
  }
  // A pitch taken: only the history, as the play kind tells it.
  heard = Heard();
  ContestLastPlay taken;
  taken.hitType = 0;
  taken.kind = 4;
  commentary.PlayOver(contest, 0, taken, 0, &heard);
  EXPECT_TRUE(heard.requests.empty());
  EXPECT_EQ(heard.history, std::vector<int>{6});
}

}  // namespace
