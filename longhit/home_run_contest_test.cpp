/*
 * Checks the contest's rules without a real game, by running HomeRunContest against a scripted
 * world and a scripted play manager. The fixture's Start writes the settings and calls Init, so it
 * comes before anything else in a test. Most round tests then build turns from HomeRun, Out and
 * TurnEnd, which call the scoring methods directly, while the later ones drive Update, the
 * distance meter and the settings readers. Tests with several cases assign fresh values to the
 * same world and play objects, so the pointers held by the contest stay valid.
 */
#include "longhit/home_run_contest.h"

#include <gtest/gtest.h>

#include "core/league_data.h"
#include "longhit/contest_board.h"
#include "longhit/contest_test_world.h"
#include "sim/ball_manager.h"

namespace {

struct ContestRules : public ::testing::Test {
  // The two bytes are written before Init because Init copies the clamped values into the contest
  // and does not read them again.
  void Start(int entrantsArg, int outs = 2) {
    world.settings[33] = static_cast<uint8_t>(entrantsArg);
    world.settings[34] = static_cast<uint8_t>(outs);
    contest.WorldSet(&world, &play);
    contest.Init();
  }
  // A home run for the entrant at the plate, landing `feet` straight out from the plate.
  void HomeRun(float feet) {
    world.predictedGroundSet = 1;
    // The plate is at z 63, so 400 feet straight out is z -337. The contact is switched off again
    // afterwards so that later calls do not see it.
    world.predictedGround = Vec3{0, 0, kContestPlateZ - feet};
    contest.HomeRunScore(contest.current);
    world.predictedGroundSet = 0;
  }
  // A ball in play that first touched the ground `feet` out (0: a swing and miss).
  void Out(float feet = 0.0f, uint32_t flags = 0) {
    world.flags = flags;
    world.firstGroundSet = feet > 0.0f;
    world.firstGround = Vec3{0, 0, kContestPlateZ - feet};
    contest.OutScore(contest.current);
    world.flags = 0;
    world.firstGroundSet = 0;
  }
  // The rest of the current entrant's turn: outs until it is over, then the next batter.
  void TurnEnd() {
    while (contest.entrants[contest.current].outs < contest.outsPerTurn) Out();
    // The loop has already filled the outs, so the OutScore inside NextBatter adds nothing.
    contest.NextBatter();
  }
  std::vector<int> Active() const {
    std::vector<int> out;
    for (int i = 0; i < kContestEntrantsMax; ++i) {
      if (contest.entrants[i].active) out.push_back(i);
    }
    return out;
  }

  ScriptedContestWorld world;
  ScriptedPlay play;
  HomeRunContest contest;
};

// With seven entrants the balls land at 300 to 306 feet: entrants 3 to 6 survive the first round,
// 5 and 6 the second, and 6 wins the third, leaving `round` at 3.
TEST_F(ContestRules, TheContestEndsAfterTheRoundItsSizeAllows) {
  // Every entrant homers once, entrant i landing 300 + i feet out, so the higher index
  // always goes on; the cuts go to 4, then 2, then one winner.
  struct Case {
    int entrants;
    int lastRound;
    std::vector<int> inRound;  // entrants in each round played
  };
  const Case cases[] = {
      {1, 0, {1}}, {2, 0, {2}}, {3, 1, {3, 2}}, {6, 1, {6, 2}}, {7, 2, {7, 4, 2}}, {10, 2, {10, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entrants);
    world = ScriptedContestWorld();
    play = ScriptedPlay();
    Start(c.entrants);
    std::vector<int> inRound{contest.entrantsInRound};
    int turns = 0;
    // The longest case needs 10 + 4 + 2 = 16 turns, so the limit of 40 only stops a contest that
    // fails to end.
    while (play.state != 16 && turns < 40) {
      const int round = contest.round;
      HomeRun(300.0f + contest.current);
      TurnEnd();
      // A changed `round` means a cut was made, and entrantsInRound then holds the size of the
      // round about to start.
      if (play.state != 16 && contest.round != round) inRound.push_back(contest.entrantsInRound);
      ++turns;
    }
    EXPECT_EQ(play.state, 16);
    EXPECT_EQ(contest.round, c.lastRound + 1);
    EXPECT_EQ(inRound, c.inRound);
    EXPECT_EQ(ContestWinnerGet(contest), c.entrants - 1);
    EXPECT_EQ(Active(), std::vector<int>{c.entrants - 1});
    EXPECT_EQ(contest.entrants[c.entrants - 1].roundsPassed, c.lastRound + 1);
    EXPECT_EQ(contest.entrants[c.entrants - 1].totalHomeRuns, c.lastRound + 1);
    // The final round does not count, since NextBatter returns on the contest's end before it
    // reaches RoundOverSet.
    EXPECT_EQ(play.roundOvers, c.lastRound);
  }
}

// Entrant 1 has the only home run and is sure of a place, so 0 and 2 compete for the other with no
// home runs each. At 300 feet each the lower index stays. The 450-foot foul leaves entrant 2 with
// a longest ball of 0, which loses to 300.
TEST_F(ContestRules, SecondPlaceGoesByTheRoundsLongestBallThenTheLowerIndex) {
  struct Case {
    float fair0, fair2;
    bool foul2;  // entrant 2's long ball went foul: it measures nothing
    std::vector<int> on;
  };
  const Case cases[] = {
      {300, 350, false, {1, 2}},
      {350, 300, false, {0, 1}},
      {300, 300, false, {0, 1}},
      {300, 450, true, {0, 1}},
  };
  for (const Case& c : cases) {
    world = ScriptedContestWorld();
    play = ScriptedPlay();
    Start(3);
    Out(c.fair0, STATE_FAIR_BALL);
    TurnEnd();
    HomeRun(380);
    TurnEnd();
    Out(c.fair2, c.foul2 ? STATE_FOUL_BALL : STATE_FAIR_BALL);
    TurnEnd();
    EXPECT_EQ(contest.round, 1);
    EXPECT_EQ(contest.entrantsInRound, 2);
    EXPECT_EQ(Active(), c.on);
    EXPECT_EQ(contest.current, c.on[0]);
  }
}

// The sizes 1, 3 and 8 reach the three ways to close a first round: finding the leader, cutting to
// two and cutting to four. Fair balls of 250 feet must not decide it, because no home run was hit.
TEST_F(ContestRules, ARoundWithoutAHomeRunIsPlayedAgain) {
  for (int entrants : {1, 3, 8}) {
    SCOPED_TRACE(entrants);
    world = ScriptedContestWorld();
    play = ScriptedPlay();
    Start(entrants);
    for (int i = 0; i < entrants; ++i) {
      Out(250.0f, STATE_FAIR_BALL);
      TurnEnd();
    }
    EXPECT_EQ(contest.round, 0);
    EXPECT_EQ(contest.entrantsInRound, entrants);
    EXPECT_EQ(play.replay, 1);
    EXPECT_EQ(play.roundOvers, 1);
    EXPECT_EQ(contest.current, 0);
    EXPECT_EQ(static_cast<int>(Active().size()), entrants);
    for (int i = 0; i < entrants; ++i) EXPECT_EQ(contest.entrants[i].outs, 0);
    // The replay is then played and closed like any round.
    HomeRun(400);
    TurnEnd();
    // The others make outs only, so entrant 0's home run alone decides the replay. With one
    // entrant the round is already closed and the loop does not run.
    for (int i = 1; i < entrants; ++i) TurnEnd();
    EXPECT_EQ(play.replay, 0);
    EXPECT_EQ(contest.round, 1);
  }
}

// One home run of 400 feet each leaves Beats at 0, so the leader found first is kept.
TEST_F(ContestRules, TheFinalTieGoesToTheLowerIndex) {
  Start(2);
  HomeRun(400);
  TurnEnd();
  HomeRun(400);
  TurnEnd();
  EXPECT_EQ(play.state, 16);
  EXPECT_EQ(ContestWinnerGet(contest), 0);
  EXPECT_EQ(Active(), std::vector<int>{0});
}

TEST_F(ContestRules, EveryOutIsPostedAndAHomeRunIsMeasuredFromThePlate) {
  Start(2, 4);
  Out();                             // a swing and miss
  Out(120.0f, STATE_FOUL_BALL);      // a foul
  Out(212.0f, STATE_FAIR_BALL);      // a fair ball in play
  ASSERT_EQ(world.events.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(world.events[i].event, 102);
    EXPECT_EQ(world.events[i].words, (std::vector<int32_t>{i + 1, 0}));
  }
  EXPECT_FLOAT_EQ(contest.entrants[0].roundLongest[0], 212.0f);
  world.predictedGroundSet = 1;
  world.predictedGround = Vec3{0, 0, -337};
  // This differs from the landing point's 63 + 337 = 400 feet, to show that a known contact is
  // preferred to the meter.
  contest.pitchLongest = 390.0f;
  contest.HomeRunScore(0);
  EXPECT_FLOAT_EQ(contest.entrants[0].roundLongest[0], 400.0f);
  EXPECT_EQ(contest.entrants[0].roundHomeRuns[0], 1);
  EXPECT_EQ(contest.entrants[0].outs, 3);  // a home run is no out
  EXPECT_EQ(contest.pitchLongest, 0.0f);
  // The last out is counted once, however often the turn's end asks.
  Out();
  Out();
  EXPECT_EQ(contest.entrants[0].outs, 4);
  EXPECT_EQ(world.EventCount(102), 4);
}

TEST_F(ContestRules, AHomeRunWithoutAContactPointCountsWithTheMeasuredDistance) {
  Start(1);
  contest.pitchLongest = 371.5f;
  contest.HomeRunScore(0);
  EXPECT_EQ(contest.entrants[0].roundHomeRuns[0], 1);
  EXPECT_FLOAT_EQ(contest.entrants[0].roundLongest[0], 371.5f);
}

TEST_F(ContestRules, TheMeterMeasuresTheBallInFlightUntilItsFirstContact) {
  Start(1);
  world.predictedGroundSet = 1;
  world.predictedGroundTime = 3.0f;
  world.flags = STATE_FAIR_BALL;
  struct Step {
    float clock, z;
    float readout, longest;
  };
  const Step steps[] = {
      {1.0f, 63.0f - 100.0f, 100.0f, 100.0f},
      {2.0f, 63.0f - 250.0f, 250.0f, 250.0f},
      {3.0f, 63.0f - 300.0f, 250.0f, 250.0f},  // landed: no longer measured
  };
  // Measuring needs a clock below the contact time, so the step at exactly 3.0 changes nothing
  // although the ball is farther out.
  for (const Step& s : steps) {
    world.clock = s.clock;
    world.position = Vec3{0, 5, s.z};
    contest.DistanceUpdate();
    EXPECT_FLOAT_EQ(contest.distanceReadout, s.readout);
    EXPECT_FLOAT_EQ(contest.pitchLongest, s.longest);
  }
  // A ball not yet called fair is shown but not kept.
  contest.pitchLongest = 0.0f;
  world.flags = 0;
  world.clock = 0.5f;
  // 30 feet across and 63 - 23 = 40 feet out make 50; the height of 5 plays no part.
  world.position = Vec3{30, 5, 23};
  contest.DistanceUpdate();
  EXPECT_FLOAT_EQ(contest.distanceReadout, 50.0f);
  EXPECT_FLOAT_EQ(contest.pitchLongest, 0.0f);
  // Without any predicted contact nothing is measured.
  world.predictedGroundSet = 0;
  world.position = Vec3{0, 5, -500};
  contest.DistanceUpdate();
  EXPECT_FLOAT_EQ(contest.distanceReadout, 50.0f);
}

TEST_F(ContestRules, TheBallStateHookWritesTheBattersCommand) {
  struct Case {
    uint32_t flags;
    int command;
  };
  const Case cases[] = {
      {0, 0},
      {STATE_HIT_BATTER, 7},
      {STATE_INSIDE_PITCH_HIGH, 8},
      {STATE_INSIDE_PITCH_LOW, 9},
      {STATE_STRIKE, 10},
      {STATE_HIT_END, 10},
      {STATE_PASSED_END, 10},
      {STATE_HIT_BATTER | STATE_INSIDE_PITCH_LOW, 9},
      {STATE_INSIDE_PITCH_HIGH | STATE_PASSED_END, 10},
  };
  Start(1);
  for (const Case& c : cases) {
    // Reset for each case because the hook leaves the old command in place when no command flag is
    // set.
    contest.command = 0;
    contest.BallStateHook(c.flags);
    EXPECT_EQ(contest.command, c.command) << std::hex << c.flags;
  }
}

TEST_F(ContestRules, TheLastSwingOfATurnWaitsForItsOutcome) {
  Start(2, 2);
  contest.BatterUp(0, 0);
  contest.entrants[0].outs = 1;
  // Set after BatterUp, which clears it. With 1 out of 2 already counted, this swing could end the
  // turn.
  contest.swung = 1;
  struct Case {
    int resultKind;
    bool updated;
    int command;
  };
  // No result yet (3) holds back the batter's update. A home run (1) lets it run with no command,
  // while a catch (0) or a ball in play (2) sends 5, the last-out command.
  const Case cases[] = {{3, false, 0}, {1, true, 0}, {0, true, 5}, {2, true, 5}};
  for (const Case& c : cases) {
    world.commandsSeen.clear();
    contest.resultKind = c.resultKind;
    contest.Update();
    ASSERT_EQ(world.commandsSeen.size(), c.updated ? 1u : 0u) << c.resultKind;
    if (c.updated) {
      EXPECT_EQ(world.commandsSeen[0], c.command);
      EXPECT_EQ(contest.command, 0);  // a one-frame value
    }
  }
}

TEST_F(ContestRules, TheTurnEndsWhenTheSwingEndsAfterTheLastOut) {
  Start(3, 2);
  contest.BatterUp(0, 0);
  // The turn is already full, so task 5 with the timer running leads to NextBatter, which adds no
  // out and moves on to entrant 1.
  contest.entrants[0].outs = 2;
  world.batterTask = 5;
  world.batterTimerRunning = 1;
  contest.Update();
  EXPECT_EQ(contest.current, 1);
  EXPECT_EQ(play.pitchEnds, std::vector<int>{4});
  EXPECT_EQ(world.megavue.back(), 1);
  // In the middle of a turn the same moment only tidies the plate.
  contest.entrants[1].outs = 1;
  contest.Update();
  EXPECT_EQ(contest.current, 1);
}

TEST_F(ContestRules, AdvancingStandsByTheRoundsCut) {
  Start(7);
  // Entrants 0-2 homered; 3-6 did not.
  for (int e = 0; e < 3; ++e) contest.entrants[e].roundHomeRuns[0] = 1;
  // Three entrants are ahead of entrant 3, just what a cut to four allows. His 200 feet put him
  // ahead of entrant 4, who then has four in front and drops out.
  contest.entrants[3].roundLongest[0] = 200;
  EXPECT_EQ(contest.IsAdvancing(0), 1);
  EXPECT_EQ(contest.IsAdvancing(3), 1);  // fourth of seven: the cut keeps four
  EXPECT_EQ(contest.IsAdvancing(4), 0);
  contest.entrants[4].active = 0;
  EXPECT_EQ(contest.IsAdvancing(4), 0);
}

TEST(ContestSettings, EntrantBytesAreReadAndMadeSafe) {
  uint8_t s[104] = {};
  // The values differ from byte to byte, so a read at the wrong index or from the other table
  // would show.
  for (int i = 0; i < 10; ++i) {
    s[73 + i] = static_cast<uint8_t>(10 + i);
    s[83 + i] = static_cast<uint8_t>(20 + i);
  }
  EXPECT_EQ(EntrantSelectionGet(s, 73, 9), 19);
  EXPECT_EQ(EntrantSelectionGet(s, 74, 0), 20);
  EXPECT_EQ(EntrantSelectionGet(s, 75, 0), 0);
  // The shared getter never reaches the entrants' bytes: it gives back the caller's default.
  for (int kind : {73, 74, 75}) EXPECT_EQ(GetGameSetting(s, kind, 0, 42), 42) << kind;
  struct Case {
    int byte, value;
    int (*get)(const uint8_t*);
    int expected;
  };
  const Case cases[] = {
      {33, 0, ContestEntrantCountGet, 1},  {33, 7, ContestEntrantCountGet, 7},   {33, 12, ContestEntrantCountGet, 10},
      {34, 0, ContestOutsPerTurnGet, 2},   {34, 10, ContestOutsPerTurnGet, 10},  {34, 40, ContestOutsPerTurnGet, 20},
  };
  for (const Case& c : cases) {
    s[c.byte] = static_cast<uint8_t>(c.value);
    EXPECT_EQ(c.get(s), c.expected) << c.byte << " " << c.value;
  }
  const int controllers[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 1}, {255, 1}};
  for (const auto& c : controllers) {
    s[73] = static_cast<uint8_t>(c[0]);
    EXPECT_EQ(ContestControllerGet(s, 0), c[1]) << c[0];
  }
  const int leagues[][2] = {{0, 0}, {1, 1}, {5, 1}};
  for (const auto& c : leagues) {
    s[83] = static_cast<uint8_t>(c[0]);
    EXPECT_EQ(ContestLeagueGet(s, 0), c[1]) << c[0];
  }
}

TEST_F(ContestRules, TheColdDefaultControllerStillPlaysPadOne) {
  // Controller 0 is read as 1, and TurnPrepare takes one off for the pad; used as it stands, it
  // would give pad -1.
  world.settings[73] = 0;
  Start(1);
  contest.BatterUp(0, 0);
  EXPECT_EQ(contest.pad, 0);
}

TEST_F(ContestRules, AMissingBatterStopsTheProgram) {
  // The bind fails in BatterUp, which still marks the batter as up, so Update gets past its first
  // return and reaches the assertion. EXPECT_EXIT runs that call in a child process, so the exit
  // does not end the test run.
  world.batterPresent = 0;
  Start(1);
  contest.BatterUp(0, 0);
  EXPECT_EXIT(contest.Update(), ::testing::ExitedWithCode(1), "data.h - MY_ASSERT got a release mode assertion");
}

}  // namespace
