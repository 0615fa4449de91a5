#include "longhit/contest_play_manager.h"

#include <gtest/gtest.h>

#include "longhit/contest_test_world.h"
#include "sim/ball_manager.h"

namespace {

struct PlayManager : public ::testing::Test {
  void SetUp() override {
    world.settings[33] = 2;
    world.settings[34] = 4;
    manager.WorldSet(&world);
    manager.Init();
    manager.ContestStart();
    // The opening wait, then the first batter to the plate.
    Frames(119);
    EXPECT_EQ(manager.playState, 2);
    Frames(3);
    EXPECT_EQ(manager.playState, 6);
    EXPECT_EQ(world.boundSlot, 0);
    world.events.clear();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) manager.Update();
  }
  // The pitcher winds up and lets go.
  void Pitch() {
    world.pitcherMotion = 9;
    Frames(1);
    world.pitcherMotion = 10;
    Frames(1);
    world.pitcherMotion = 2;
  }
  // The catcher holds the pitch and the pitcher is ready again.
  void Caught() {
    world.catcherHolds = 1;
    world.catcherMotion = 16;
    world.pitcherMotion = 15;
    world.flags = STATE_BALL_HELD;
    Frames(1);
    world.catcherHolds = 0;
    world.flags = 0;
  }
  // A batted ball with these flags followed to the given path clock.
  void BattedBall(uint32_t flags, float until) {
    world.flags = flags | STATE_IN_HIT;
    for (float t = 0.0f; t <= until; t += 0.1f) {
      world.clock = t;
      Frames(1);
    }
    world.flags = 0;
  }

  ScriptedContestWorld world;
  CManagerTest manager;
  HomeRunContest& contest = manager.contest;
};

TEST_F(PlayManager, ACaughtPitchIsAnOutOnlyWhenTheBatterSwung) {
  struct Case {
    int swung;
    int outs;
    int kind;
  };
  const Case cases[] = {{0, 0, CManagerTest::kTaken}, {1, 1, CManagerTest::kOut}};
  for (const Case& c : cases) {
    contest.entrants[0].outs = 0;
    Pitch();
    EXPECT_EQ(manager.playState, 9);
    contest.swung = c.swung;
    Caught();
    EXPECT_EQ(contest.entrants[0].outs, c.outs) << c.swung;
    EXPECT_EQ(world.EventCount(102), c.outs);
    EXPECT_EQ(manager.playState, 12);
    EXPECT_EQ(manager.latch, 0);  // the next pitch is set up
    EXPECT_EQ(contest.swung, 0);
    world.events.clear();
  }
}

TEST_F(PlayManager, AHomeRunIsCalledOnceAndScoredTwoSecondsLater) {
  world.homeRunTime = 1.5f;
  world.predictedStadiumSet = 1;
  world.predictedStadiumTime = 3.0f;
  world.predictedStadium = Vec3{0, 20, -337};
  Pitch();
  world.flags = STATE_IN_HIT | STATE_HOME_RUN;
  for (float t = 0.0f; t <= 3.45f; t += 0.1f) {
    world.clock = t;
    Frames(1);
    EXPECT_EQ(manager.playState, 11);
    EXPECT_EQ(world.EventCount(66), t >= 1.5f ? 1 : 0) << t;
    EXPECT_EQ(contest.entrants[0].roundHomeRuns[0], t > 3.5f ? 1 : 0) << t;
  }
  world.clock = 3.6f;
  Frames(3);
  EXPECT_EQ(world.EventCount(66), 1);
  EXPECT_EQ(world.EventCount(37), 1);
  EXPECT_EQ(contest.entrants[0].roundHomeRuns[0], 1);
  EXPECT_FLOAT_EQ(contest.entrants[0].roundLongest[0], 400.0f);
  EXPECT_EQ(contest.entrants[0].outs, 0);
  // The same pitch ending again (the catcher's late hold) scores nothing more.
  manager.latch = CManagerTest::kHomeRun;
  manager.PitchEnd(CManagerTest::kOut);
  EXPECT_EQ(contest.entrants[0].outs, 0);
}

TEST_F(PlayManager, AHomeRunWithoutAContactPointIsReportedAndStillCounts) {
  world.homeRunTime = 1.0f;
  contest.pitchLongest = 0.0f;
  Pitch();
  world.flags = STATE_IN_HIT | STATE_HOME_RUN;
  world.clock = 0.5f;
  world.position = Vec3{0, 30, 63 - 380};
  world.predictedGroundSet = 1;  // while it flies, the meter still measures it
  world.predictedGroundTime = 10.0f;
  contest.DistanceUpdate();
  world.predictedGroundSet = 0;
  testing::internal::CaptureStdout();
  BattedBall(STATE_HOME_RUN, 3.2f);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("BatterHitPredictionDispatch: Missing bounce point"), std::string::npos);
  EXPECT_EQ(world.EventCount(37), 0);
  EXPECT_EQ(contest.entrants[0].roundHomeRuns[0], 1);
  EXPECT_FLOAT_EQ(contest.entrants[0].roundLongest[0], 380.0f);
}

TEST_F(PlayManager, FoulAndFairBallsEndTheirPitchAsOneOutOnceDown) {
  struct Case {
    uint32_t flags;
    float until;
    int outs;
    int foulCalls;
  };
  // The ball lands at 2.5 s of path time.
  const Case cases[] = {
      {STATE_FOUL_BALL, 2.45f, 0, 1},
      {STATE_FOUL_BALL, 2.65f, 1, 1},
      {STATE_FAIR_BALL, 4.45f, 0, 0},
      {STATE_FAIR_BALL, 4.65f, 1, 0},
  };
  for (const Case& c : cases) {
    contest.entrants[0].outs = 0;
    manager.latch = 0;
    world.events.clear();
    world.foulTime = 0.3f;
    world.predictedGroundSet = 1;
    world.predictedGroundTime = 2.5f;
    Pitch();
    BattedBall(c.flags, c.until);
    EXPECT_EQ(contest.entrants[0].outs, c.outs) << std::hex << c.flags << " " << c.until;
    EXPECT_EQ(world.EventCount(101), c.foulCalls);
    EXPECT_EQ(world.EventCount(37), 1);
  }
}

TEST_F(PlayManager, EveryFourthPitchComesFromTheSecondDelivery) {
  world.deliveries.clear();
  for (int i = 0; i < 8; ++i) {
    Pitch();
    Caught();
  }
  EXPECT_EQ(world.deliveries, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(PlayManager, TheLastOutOfATurnLeavesTheNextBatterToTheContest) {
  contest.entrants[0].outs = 3;
  const int resets = world.ballResets;
  Pitch();
  contest.swung = 1;
  Caught();
  EXPECT_EQ(contest.entrants[0].outs, 4);
  EXPECT_EQ(world.ballResets, resets);  // no new pitch for a finished turn
  // The swing ends: entrant 1 comes to the plate.
  world.batterTask = 5;
  world.batterTimerRunning = 1;
  const int hidden = world.batterHidden;
  Frames(1);
  EXPECT_EQ(contest.current, 1);
  EXPECT_EQ(world.boundSlot, 1);
  EXPECT_EQ(manager.latch, 0);
  EXPECT_EQ(world.batterHidden, hidden + 1) << "entrant 0 leaves the plate to entrant 1";
}

// The batter after a turn's last out comes up to bat (play state 6: his card, his
// introduction) once the play over has lasted a second, whether he is still walking in
// (motion state 1) or has already stepped into the box; a round's first batter comes up
// after the round break instead, once.
TEST_F(PlayManager, EveryNextBatterComesUpAfterThePlayOver) {
  struct Case {
    const char* what;
    int walkingIn;  // his motion state while the play over lasts
    int roundOver;
  };
  const Case cases[] = {
      {"walking in", 1, 0}, {"already in the box", 2, 0}, {"the round's first", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = ScriptedContestWorld{};
    SetUp();
    contest.entrants[0].outs = 3;
    Pitch();
    contest.swung = 1;
    Caught();
    world.batterTask = 5;
    world.batterTimerRunning = 1;
    world.pitcherHolds = 1;  // the ball is back with the pitcher: the play is over
    if (c.roundOver) contest.entrants[1].active = 0;  // entrant 0 was the round's last
    Frames(1);
    world.batterTask = c.walkingIn;
    world.batterMotion = c.walkingIn;
    ASSERT_EQ(manager.playState, 13);
    int ups = 0, upAt = -1, breakAt = -1, last = manager.playState;
    const int second = static_cast<int>(1.0f / world.step);
    for (int f = 1; f <= 3 * second; ++f) {
      Frames(1);
      if (manager.playState == 6 && last != 6 && ++ups == 1) upAt = f;
      if (manager.playState == 14 && breakAt < 0) breakAt = f;
      last = manager.playState;
    }
    if (c.roundOver) {
      EXPECT_EQ(breakAt, 1) << "the round break first";
      EXPECT_GT(upAt, second) << "then up after it";
    } else {
      EXPECT_EQ(breakAt, -1);
      EXPECT_GE(upAt, second) << "up a second after the play over";
      EXPECT_LE(upAt, second + 2) << "up a second after the play over";
    }
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(manager.playState, 6);
    EXPECT_EQ(manager.newBatter, 0);
  }
}

TEST_F(PlayManager, TheRoundBreakWaitsForTheOverlay) {
  manager.RoundOverSet();
  Frames(1);
  EXPECT_EQ(manager.playState, 14);
  world.overlayScreen = 3;
  Frames(90);
  EXPECT_EQ(manager.playState, 14);
  world.overlayScreen = 0;
  Frames(1);
  EXPECT_EQ(manager.playState, 6);
}

TEST_F(PlayManager, ResumingKeepsTheScoresWhereStartingAgainClearsThem) {
  contest.current = 1;
  contest.entrants[0].totalHomeRuns = 3;
  world.active.clear();
  manager.ContestResume();
  EXPECT_EQ(manager.playState, 6) << "the batter is at the plate";
  EXPECT_EQ(manager.running, 1);
  EXPECT_EQ(manager.fieldingTeam, 0);
  EXPECT_EQ(contest.current, 1);
  EXPECT_EQ(contest.entrants[0].totalHomeRuns, 3);
  EXPECT_EQ(world.active, (std::vector<int>{10, 11})) << "the pitcher and the catcher";
  world.active.clear();
  manager.ContestStart();
  EXPECT_EQ(manager.playState, 2);
  EXPECT_EQ(contest.current, 0);
  EXPECT_EQ(contest.entrants[0].totalHomeRuns, 0);
  EXPECT_EQ(world.active, (std::vector<int>{10})) << "the pitcher alone";
}

TEST_F(PlayManager, InitClearsTheModelsMirrorBitAndResetsTheFieldersHeading) {
  ScriptedContestWorld fresh;
  fresh.modelsMirrored = 1;
  CManagerTest m;
  m.fielding.heading.index = 7;
  m.fielding.heading.points[3].y = -1.0f;
  m.fielding.heading.source = &fresh;
  m.fielding.heading.spare[0] = 42;
  m.WorldSet(&fresh);
  m.Init();
  EXPECT_EQ(fresh.modelsMirrored, 0);
  const HeadingRecord& h = m.fielding.heading;
  EXPECT_EQ(h.index, 1);
  EXPECT_EQ(h.source, nullptr);
  EXPECT_EQ(h.points[3].y, 5.0f);
  EXPECT_EQ(h.points[0].y, 0.0f);
  EXPECT_EQ(h.reach, 20.0f);
  EXPECT_EQ(h.scale, 1.0f);
  EXPECT_EQ(h.matrices[1].m[0], 1.0f);
  EXPECT_EQ(h.matrices[1].m[15], 1.0f);
  EXPECT_EQ(h.matrices[1].m[1], 0.0f);
  EXPECT_EQ(h.spare[0], 42) << "the words Init leaves alone";
}

// Every frame the batting model is aimed at the zone's centre and the contest hears every
// swing; a suspended pitching side waits until the pitcher has held the ball for 1.5 s,
// then the batter is sent up again with the side resumed.
TEST_F(PlayManager, ASuspendedPitchingSideResumesAfterThePitcherHoldsTheBall) {
  EXPECT_EQ(world.swingListener, &contest);
  const int aimed = world.timingTargets;
  Frames(5);
  EXPECT_EQ(world.timingTargets, aimed + 5);
  manager.pitching.suspended = 1;
  world.pitcherMotion = 9;  // would start a pitch if the side were stepped
  const int setups = world.pitchSetups;
  world.pitcherHolds = 0;
  Frames(120);  // the hold timer waits for the pitcher to have the ball
  EXPECT_EQ(manager.pitching.suspended, 1);
  world.pitcherHolds = 1;
  const int placed = world.batterPlaced;
  Frames(89);  // 1.48 s
  EXPECT_EQ(manager.pitching.suspended, 1);
  EXPECT_EQ(world.pitchSetups, setups) << "a suspended side does nothing";
  world.pitcherHolds = 0;
  Frames(30);  // the timer keeps what it had
  world.pitcherHolds = 1;
  Frames(2);
  EXPECT_EQ(manager.pitching.suspended, 0);
  EXPECT_EQ(world.batterPlaced, placed + 1) << "the batter sent up again";
  EXPECT_EQ(manager.pitching.setUp, 1);
  EXPECT_EQ(manager.holdTimer, 0.0f);
}

// The battery's throw targets: the catcher's return while the pitch flies, the pitcher's
// target while he comes set, neither otherwise.
TEST_F(PlayManager, TheBatteryAimsAtEachOtherAsThePitchGoes) {
  struct Case {
    uint32_t flags;
    int pitcherMotion;
    int expected;
  };
  const Case cases[] = {{STATE_IN_PITCH, 10, 1}, {0, 9, 2}, {STATE_IN_PITCH, 9, 1}, {0, 2, 0}};
  for (const Case& c : cases) {
    world.flags = c.flags;
    world.pitcherMotion = c.pitcherMotion;
    world.targetsSet.clear();
    Frames(1);
    ASSERT_FALSE(world.targetsSet.empty());
    EXPECT_EQ(world.targetsSet.back(), c.expected) << c.flags << " " << c.pitcherMotion;
  }
}

TEST_F(PlayManager, AMissingBatteryStopsTheProgram) {
  world.batteryPresent = 0;
  CManagerTest fresh;
  fresh.WorldSet(&world);
  fresh.Init();
  EXPECT_EXIT(fresh.BatterUp(), ::testing::ExitedWithCode(1), "data.h - MY_ASSERT got a release mode assertion");
}

}  // namespace
