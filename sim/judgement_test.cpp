#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sim/ball_manager.h"
#include "sim/scorer.h"
#include "sim/scorer_test_world.h"

namespace {

using Judgement = ScorerFixture;

// A batted ball in play with the batter running and the play judged each frame.
void BattedBall(ScriptedMatch& match, CScorer& scorer, int batter) {
  match.BatterPut(batter);
  scorer.PitchStart();
  scorer.pitchArmed = 0;
  scorer.playPhase = 3;
  scorer.BattedBallStart();
  match.BatterRuns();
}

TEST_F(Judgement, FlyCaughtBeyondTheWallIsAnOut) {
  BattedBall(match, scorer, 6);
  match.ballFlags = STATE_IN_HIT | STATE_HOME_RUN;
  match.pathTime = 4.0f;
  match.parkExitTime = 3.8f;  // over the wall, not yet 1 s beyond it
  match.firstStadiumTime = 3.9f;
  match.holder = 7;  // the centre fielder reaches over
  scorer.Update();
  EXPECT_EQ(scorer.outs, 1);
  EXPECT_EQ(scorer.OutBool(6), 1);
  EXPECT_EQ(scorer.caught, 1);
  EXPECT_EQ(scorer.homeRunAward, 0);
  EXPECT_EQ(book->Count(66), 0);
  ASSERT_EQ(book->Count(61), 1);
  EXPECT_EQ((*book->Last(61))[0], 7);
}

TEST_F(Judgement, BallOverTheWallUntouchedIsAHomeRun) {
  BattedBall(match, scorer, 6);
  match.RunnerPut(3, 1);
  match.ballFlags = STATE_IN_HIT | STATE_HOME_RUN;
  match.parkExitTime = 3.0f;
  match.pathTime = 3.5f;
  scorer.Update();
  EXPECT_EQ(scorer.homeRunAward, 0);  // within 1 s of leaving the park it may still be caught
  match.pathTime = 4.1f;
  scorer.Update();
  EXPECT_EQ(scorer.homeRunAward, 1);
  EXPECT_EQ(scorer.playPhase, 4);
  EXPECT_EQ(book->Count(66), 1);
  EXPECT_EQ(scorer.baseTargets[6], 7);
  EXPECT_EQ(scorer.baseTargets[3], 7);
  EXPECT_EQ(match.sentHome, (std::vector<int>{3, 6}));
}

// The award keeps the play pending until the batter has left the box and the last runner
// has left the base paths.
TEST_F(Judgement, HomeRunAwardPendingUntilLastRunnerHasLeft) {
  BattedBall(match, scorer, 6);
  match.RunnerPut(3, 3);
  match.batterInBox = 0;
  scorer.HomeRun(6);
  EXPECT_EQ(scorer.PlayEndUpdate(), 1);
  match.runnerIndex[3] = 7;  // scored, still on the field
  EXPECT_EQ(scorer.PlayEndUpdate(), 1);
  match.role[0][3] = 0;
  EXPECT_EQ(scorer.PlayEndUpdate(), 1);  // the batter still trots
  match.role[0][6] = 0;
  EXPECT_EQ(scorer.PlayEndUpdate(), 0);
  EXPECT_EQ(scorer.homeRunAward, 0);
  EXPECT_EQ(scorer.HomeRunTrotDoneBool(), 1);
}

TEST_F(Judgement, GroundRuleDoubleSendsRunnersTwoBases) {
  BattedBall(match, scorer, 6);
  match.RunnerPut(3, 1);
  match.RunnerPut(4, 3);
  scorer.RunnersResnapshot();
  match.ballFlags = STATE_IN_HIT | STATE_GROUND_RULE_DOUBLE;
  match.parkExitTime = 2.0f;
  match.pathTime = 2.0f;
  scorer.Update();
  EXPECT_EQ(scorer.groundRuleDoubleAward, 1);
  EXPECT_EQ(book->Count(67), 1);
  EXPECT_EQ(scorer.baseTargets[6], 3);
  EXPECT_EQ(scorer.baseTargets[3], 5);
  EXPECT_EQ(scorer.baseTargets[4], 7);
  EXPECT_EQ(match.sentTwoBases, (std::vector<int>{3, 4, 6}));
  EXPECT_TRUE(match.sentHome.empty());
}

TEST_F(Judgement, FairOrFoulAtFirstTouch) {
  struct Case {
    const char* what;
    Vec3 ball;
    int coachFoul;
    int foul;
  } cases[] = {
      {"in front of the bases, fair", {10.0f, 0.0f, 40.0f}, 0, 0},
      {"in front of the bases, outside the wedge", {60.0f, 0.0f, 30.0f}, 0, 1},
      {"in front of the bases, fair although the coach saw it rolling foul", {10.0f, 0.0f, 40.0f}, 1, 0},
      {"beyond the bases, coach says fair", {90.0f, 0.0f, -50.0f}, 0, 0},
      {"beyond the bases, coach says foul", {90.0f, 0.0f, -50.0f}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshCase();
    BattedBall(match, scorer, 6);
    match.ballDownMark = 1;  // on the ground: no catch
    match.coachFoulFly = c.coachFoul;
    match.coachFoulTime = 100.0f;  // the stadium check stays out of this
    match.ballPos = c.ball;
    scorer.Update();  // the last ball position is taken
    match.holder = 3;
    scorer.Update();
    EXPECT_EQ(scorer.ballDead, c.foul);
    EXPECT_EQ(scorer.firstTouch, 3);
    EXPECT_EQ(scorer.outs, 0);
    // A ball touched fair is in play: the coach's word that it would fall foul is over, or
    // the runners would hold (and the play wait) for a foul that never comes.
    EXPECT_EQ(match.coachFoulFly, c.foul ? c.coachFoul : 0);
  }
}

TEST_F(Judgement, FoulByStadiumAtTheCoachsFoulTime) {
  BattedBall(match, scorer, 6);
  match.coachFoulFly = 1;
  match.coachFoulTime = 1.5f;
  match.pathTime = 1.0f;
  scorer.Update();
  EXPECT_EQ(scorer.ballDead, 0);
  match.pathTime = 1.5f;
  scorer.Update();
  EXPECT_EQ(scorer.ballDead, 1);
  EXPECT_EQ(scorer.playPhase, 4);
}

TEST_F(Judgement, ForceRule) {
  struct Case {
    const char* what;
    int onFirst, onSecond, onThird;
    int forcedFirst, forcedSecond, forcedThird;
  } cases[] = {
      {"first and second", 1, 1, 0, 1, 1, 0},
      {"second only", 0, 1, 0, 0, 0, 0},
      {"first and third", 1, 0, 1, 1, 0, 0},
      {"bases loaded", 1, 1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshCase();
    match.BatterPut(6);
    if (c.onFirst) match.RunnerPut(2, 1);
    if (c.onSecond) match.RunnerPut(3, 3);
    if (c.onThird) match.RunnerPut(4, 5);
    scorer.PitchStart();
    EXPECT_EQ(scorer.RunnerForcedBool(3), 0);  // nothing is forced before the ball is in play
    scorer.BattedBallStart();
    match.BatterRuns();
    EXPECT_EQ(scorer.RunnerForcedBool(6), 1);
    if (c.onFirst) {
      EXPECT_EQ(scorer.RunnerForcedBool(2), c.forcedFirst);
    }
    if (c.onSecond) {
      EXPECT_EQ(scorer.RunnerForcedBool(3), c.forcedSecond);
    }
    if (c.onThird) {
      EXPECT_EQ(scorer.RunnerForcedBool(4), c.forcedThird);
    }
    EXPECT_EQ(scorer.ForceBool(), 1);
    EXPECT_EQ(scorer.ForcedCountGet(), 1 + c.forcedFirst + c.forcedSecond + c.forcedThird);
  }
}

TEST_F(Judgement, ForceOutAtSecond) {
  BattedBall(match, scorer, 6);
  match.RunnerPut(2, 2);  // from first, on his way
  scorer.runnersAtPitch[1] = 2;
  match.ballDownMark = 1;
  match.holder = 5;
  match.tagRange[5][2] = 1;
  match.pos[0][2] = {5.0f, 0.0f, -50.0f};
  match.pos[1][5] = {0.0f, 0.0f, -60.0f};
  scorer.Update();
  EXPECT_EQ(scorer.OutBool(2), 1);
  EXPECT_EQ(scorer.outsOnPlay, 1);
  const auto* e = book->Last(43);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ((*e)[0], 2);
  EXPECT_EQ((*e)[1], 5);
  EXPECT_EQ((*e)[5], 2);  // at second
  EXPECT_EQ((*e)[6], 1);  // force
  EXPECT_EQ((*e)[8], 0);
}

// A tag: the runner on his base is safe, between bases he is out.
// The tag is judged at the runner's base: the one he stands on, or the one he runs to,
// which for a runner heading back is the base he left.
TEST_F(Judgement, TagOnTheBaseIsSafeBetweenBasesOut) {
  struct Case {
    const char* what;
    int index;
    int base;  // the runner's base; the covering fielder stands there
    int out;
  } cases[] = {
      {"standing on second", 3, 2, 0},
      {"running on to third", 4, 3, 1},
      {"heading back to second", 4, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshCase();
    match.RunnerPut(3, c.index);
    match.runnerBase[3] = c.base;
    scorer.PitchStart();
    scorer.ThrowPlayStart();  // a pick-off throw: nothing is forced
    match.holder = 5;
    match.holdTime = 0.2f;
    match.tagRange[5][c.base] = 1;
    match.pos[0][3] = match.BaseTargetGet(c.base, 1);
    match.pos[0][3].x += 3.0f;
    scorer.Update();  // the fielder goes for the tag
    EXPECT_EQ(scorer.chasedIndex, c.index);
    match.tagResult = 1;
    scorer.Update();
    EXPECT_EQ(scorer.OutBool(3), c.out);
    EXPECT_EQ(scorer.chasedIndex, 0);
    EXPECT_EQ(book->Count(43), c.out);
    if (c.out) {
      EXPECT_EQ((*book->Last(43))[5], c.base);
      EXPECT_EQ((*book->Last(43))[6], 0);
    }
  }
}

// A fielder with the ball whose path crosses a runner's between bases touches him out,
// except right at first base, where the runner may run past.
TEST_F(Judgement, TouchBetweenBases) {
  struct Case {
    const char* what;
    int baseNear;
    Vec3 holderPos;
    int out;
  } cases[] = {
      {"in the base path", -1, {30.0f, 0.0f, -30.0f}, 1},
      {"near first, 10 ft off the bag", 1, {53.0f, 0.0f, 0.0f}, 1},
      {"near first, on the bag", 1, {62.0f, 0.0f, -1.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshCase();
    BattedBall(match, scorer, 6);
    match.RunnerPut(2, 2);
    scorer.runnersAtPitch[1] = 2;
    match.ballDownMark = 1;
    match.holder = 4;
    match.pathsCross = 2;
    match.baseNear = c.baseNear;
    match.pos[1][4] = c.holderPos;
    scorer.Update();
    EXPECT_EQ(scorer.OutBool(2), c.out);
    if (c.out) {
      EXPECT_EQ(scorer.outsOnPlay, 1);  // forced: booked as an out on the play
      EXPECT_EQ((*book->Last(43))[5], -1);
      EXPECT_EQ((*book->Last(43))[6], 0);
    }
  }
}

// A hit batter's walk ends once the runners stand on their bases and its ball-return time
// (10 s from the hit) has run out: the next batter waits for the cameras' hit-batter shots
// (the reaction, the charge of the mound or the walk to first).
TEST_F(Judgement, HitBatterWalkEndsWhenRunnersAreOnTheirBasesAndItsTimeIsOut) {
  match.BatterPut(6);
  scorer.PitchStart();
  scorer.HitByPitch();
  // Still in the box: nobody is between bases yet, but the walk has not begun.
  scorer.Update();
  EXPECT_EQ(scorer.walkInProgress, 1);
  EXPECT_EQ(match.ballToPitcher, 0);
  match.BatterRuns();  // trotting to first
  scorer.Update();
  EXPECT_EQ(scorer.walkInProgress, 1);
  EXPECT_EQ(scorer.AwardBool(), 1);
  EXPECT_EQ(scorer.RunnersHoldBool(), 0);
  // On first three seconds after the hit: the walk goes on.
  for (int i = 0; i < 178; ++i) scorer.Update();
  match.runnerIndex[6] = 1;
  scorer.Update();
  EXPECT_EQ(scorer.walkInProgress, 1);
  EXPECT_EQ(match.ballToPitcher, 0);
  // Ten seconds after the hit it ends, the ball back in the pitcher's hand.
  int frames = 0;
  while (scorer.walkInProgress && frames < 1000) {
    scorer.Update();
    ++frames;
  }
  EXPECT_NEAR(static_cast<float>(181 + frames) * match.frameTime, 10.0f, 0.02f);
  EXPECT_EQ(scorer.ballReturn, 0);
  EXPECT_EQ(match.ballToPitcher, 1);
}

// Of two runners on second, the one who must go back after a catch is out, else the one
// who arrived last; the other keeps the base.
TEST_F(Judgement, TwoRunnersOnSecondTheQueriedOneIsOut) {
  struct Case {
    const char* what;
    float time3, time4;
    int retouch;  // the runner who must retouch first, -1 none
    int out;
  } cases[] = {
      {"slot 4 arrived last", 5.0f, 0.5f, -1, 4},
      {"slot 3 arrived last", 0.5f, 5.0f, -1, 3},
      {"slot 4 must go back to first", 0.5f, 5.0f, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshCase();
    match.RunnerPut(3, 3);
    match.RunnerPut(4, 3);
    match.timeOnBase[3] = c.time3;
    match.timeOnBase[4] = c.time4;
    scorer.PitchStart();
    scorer.ThrowPlayStart();
    if (c.retouch != -1) {
      scorer.mustRetouch[0] = c.retouch;
      scorer.retouchPending = 1;
    }
    match.holder = 5;
    match.tagRange[5][2] = 1;
    scorer.Update();
    EXPECT_EQ(scorer.OutBool(c.out), 1);
    EXPECT_EQ(scorer.OutBool(c.out == 3 ? 4 : 3), 0);
    ASSERT_GE(book->Count(43), 1);
    EXPECT_EQ((*book->Last(43))[0], c.out);
    EXPECT_EQ((*book->Last(43))[5], 2);
  }
}

TEST_F(Judgement, InfieldFlyPostsItsEventAndPutsTheBatterOut) {
  BattedBall(match, scorer, 6);
  match.RunnerPut(2, 2);
  match.RunnerPut(3, 4);
  scorer.runnersAtPitch[1] = 2;
  scorer.runnersAtPitch[2] = 3;
  scorer.InfieldFlySet();
  EXPECT_EQ(match.returned.size(), 2u);
  scorer.Update();  // still in the air, nobody holds it
  EXPECT_EQ(book->Count(84), 0);
  match.holder = 5;
  scorer.Update();
  ASSERT_EQ(book->Count(84), 1);
  const auto* e = book->Last(84);
  EXPECT_EQ((*e)[0], 4);
  EXPECT_EQ((*e)[4], 7);
  EXPECT_EQ(scorer.OutBool(6), 1);
  EXPECT_EQ(scorer.infieldFly, 0);
  EXPECT_EQ(scorer.infieldFlyDone, 1);
  EXPECT_EQ(scorer.playPhase, 4);
  EXPECT_EQ(match.returned.size(), 4u);
  EXPECT_EQ(book->Count(103, 11), 0);  // an out on the call is no hit
  scorer.NextPlaySetup();
  EXPECT_EQ(book->Count(103, 1), 1);  // but an at-bat, booked once for batter and pitcher
  EXPECT_EQ(book->Count(104, 12), 1);
  EXPECT_EQ(scorer.infieldFlyDone, 0);  // the next fly can be caught again
}

// After a catch in the air a runner who left his base must go back; a fielder holding the
// ball on that base puts him out on appeal.
TEST_F(Judgement, RetouchAppeal) {
  match.BatterPut(6);
  match.RunnerPut(3, 3);
  scorer.PitchStart();
  scorer.playPhase = 3;
  scorer.BattedBallStart();
  match.BatterRuns();
  match.runnerIndex[3] = 4;  // off second when the ball is caught
  match.holder = 8;
  scorer.Update();
  EXPECT_EQ(scorer.outs, 1);
  EXPECT_EQ(scorer.RetouchPendingBool(), 1);
  EXPECT_EQ(scorer.RetouchBool(3), 1);
  EXPECT_EQ(scorer.RetouchCountGet(), 1);
  EXPECT_EQ(scorer.RunnersHoldBool(), 1);
  match.holder = 3;
  match.tagRange[3][2] = 1;
  scorer.Update();
  EXPECT_EQ(scorer.OutBool(3), 1);
  EXPECT_EQ(scorer.outs, 2);
  EXPECT_EQ(scorer.RetouchPendingBool(), 0);
  const auto* e = book->Last(43);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ((*e)[5], 2);
  EXPECT_EQ((*e)[6], 1);
  EXPECT_EQ((*e)[8], 1);
}

// A runner who crossed home before the catch cannot go back: with no appeal made and the
// ball back in the pitcher's hand a while, his run stands and the runners go on; a runner
// still on the bases keeps his obligation.
TEST_F(Judgement, RetouchByARunnerPastHomeLapsesWithThePitchersBall) {
  match.BatterPut(6);
  match.RunnerPut(3, 5);
  match.RunnerPut(4, 1);
  scorer.PitchStart();
  scorer.playPhase = 3;
  scorer.BattedBallStart();
  match.BatterRuns();
  match.runnerIndex[3] = 7;  // across home when the ball is caught
  match.runnerIndex[4] = 2;  // off first
  match.holder = 8;
  scorer.Update();
  EXPECT_EQ(scorer.RetouchBool(3), 1);
  EXPECT_EQ(scorer.RetouchBool(4), 1);
  match.holdTime = 3.0f;  // the catching fielder may still throw for the appeal
  scorer.Update();
  EXPECT_EQ(scorer.RetouchBool(3), 1);
  match.holder = 0;
  match.holdTime = 1.0f;  // just thrown in: the fielders may still appeal
  scorer.Update();
  EXPECT_EQ(scorer.RetouchBool(3), 1);
  match.holdTime = 3.0f;
  scorer.Update();
  EXPECT_EQ(scorer.RetouchBool(3), 0);
  EXPECT_EQ(scorer.OutBool(3), 0);
  EXPECT_EQ(scorer.RetouchBool(4), 1);  // he can still go back, and the play waits on him
  EXPECT_EQ(scorer.RunnersHoldBool(), 1);
  match.runnerIndex[4] = 1;
  scorer.RetouchDone(1);
  EXPECT_EQ(scorer.RunnersHoldBool(), 0);
}

// The same runner when the fielder who has the ball keeps it (a person at the controller who
// does not throw it, or a fielder who never gets to the base): once he has held it a good
// while with no appeal, the run stands and the play can end.
TEST_F(Judgement, RetouchByARunnerPastHomeLapsesWithAFieldersBall) {
  match.RunnerPut(3, 5);
  BattedBall(match, scorer, 6);
  match.runnerIndex[3] = 7;  // across home when the ball is caught
  match.holder = 4;
  match.holdTime = 0.5f;
  scorer.Update();
  ASSERT_EQ(scorer.RetouchBool(3), 1);
  match.holdTime = 5.0f;
  scorer.Update();
  EXPECT_EQ(scorer.RetouchBool(3), 1);
  match.holdTime = 7.0f;
  scorer.Update();
  EXPECT_EQ(scorer.RetouchBool(3), 0);
  EXPECT_EQ(scorer.OutBool(3), 0);
  EXPECT_EQ(scorer.RetouchPendingBool(), 0);
}

// A runner who crossed home and walked off the field holds the play open for an appeal on
// him that no tag can make: gone before the catch he is on no retouch list at all, gone after
// it he is on the list but no longer a runner. The same lapse ends both (before, the play
// waited on him for ever).
TEST_F(Judgement, AnAppealOnARunnerWhoHasLeftTheFieldLapses) {
  for (bool goneBeforeCatch : {true, false}) {
    SCOPED_TRACE(goneBeforeCatch ? "gone before the catch" : "gone after the catch");
    FreshCase();
    match.RunnerPut(3, 5);
    BattedBall(match, scorer, 6);
    match.runnerIndex[3] = 7;
    if (goneBeforeCatch) match.role[kScorerOffense][3] = 0;
    match.holder = 8;
    scorer.Update();
    ASSERT_EQ(scorer.RetouchPendingBool(), 1);
    ASSERT_EQ(scorer.RetouchCountGet(), goneBeforeCatch ? 0 : 1);
    match.role[kScorerOffense][3] = 0;
    match.holder = 0;
    match.holdTime = 1.0f;
    scorer.Update();
    EXPECT_EQ(scorer.RetouchPendingBool(), 1);
    match.holdTime = 3.0f;
    scorer.Update();
    EXPECT_EQ(scorer.RetouchPendingBool(), 0);
    EXPECT_EQ(scorer.RunnersHoldBool(), 0);
    EXPECT_EQ(scorer.OutBool(3), 0);
    EXPECT_EQ(scorer.outs, 1);
  }
}

// A runner past home who waits there on his retouch is no play at the plate: the watch on
// him ends, which frees the catcher to throw for the appeal or back to the pitcher (while a
// lead runner is watched the catcher throws nowhere, and nothing else would move him).
TEST_F(Judgement, ARunnerWaitingOnHisRetouchAtHomeIsNoPlayAtThePlate) {
  match.RunnerPut(3, 5);
  BattedBall(match, scorer, 6);
  match.runnerIndex[3] = 7;  // across home when the ball is caught
  match.holder = 8;
  scorer.Update();
  ASSERT_EQ(scorer.RetouchBool(3), 1);
  match.holder = 1;
  match.holdTime = 3.0f;
  scorer.watchedLeadRunner = 3;
  scorer.Update();
  EXPECT_EQ(scorer.watchedLeadRunner, -1);
  EXPECT_EQ(scorer.RetouchBool(3), 1);  // the appeal is still open
}

// The catcher holding the ball at the plate chases the runner coming home from 40 feet out;
// he blocks the plate (a touch tag, or the tag of a sliding runner) only in the frames when
// the runner is 14 to 17 feet away. A ball that reaches him later leaves the out to the
// runner's arrival.
TEST_F(Judgement, TheCatcherBlocksThePlateOnlyWhileTheRunnerIsFourteenToSeventeenFeetOut) {
  struct Case {
    float feet;       // the runner's distance from the plate in the frame after the chase began
    int sliding;      // runner state 12
    int blockState;   // the catcher's command, 0 for none
  } cases[] = {{20.0f, 0, 0}, {17.0f, 0, 408}, {15.0f, 0, 408}, {15.0f, 1, 407}, {14.0f, 0, 408}, {12.0f, 0, 0}};
  const Vec3 plate{0.0f, 0.0f, 62.757f};
  const Vec3 third{-63.637f, 0.0f, 1.069f};
  const float along = std::sqrt((third.x - plate.x) * (third.x - plate.x) + (third.z - plate.z) * (third.z - plate.z));
  auto at = [&](float feet) {
    const float f = feet / along;
    return Vec3{plate.x + (third.x - plate.x) * f, 0.0f, plate.z + (third.z - plate.z) * f};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet);
    FreshCase();
    match.RunnerPut(3, 5);
    BattedBall(match, scorer, 6);
    match.runnerIndex[3] = 6;  // on his way home
    match.pos[kScorerDefense][1] = Vec3{-1.0f, 0.0f, 61.0f};  // beside the plate, in front of it
    match.holder = 1;
    match.holdTime = 1.0f;
    match.pos[kScorerOffense][3] = at(35.0f);
    scorer.Update();
    ASSERT_EQ(match.tagsReceived, 1);  // the chase
    match.runnerState[3] = c.sliding ? 12 : 0;
    match.pos[kScorerOffense][3] = at(c.feet);
    scorer.Update();
    EXPECT_EQ(match.catcherBodyStates, c.blockState ? std::vector<int>{c.blockState} : std::vector<int>{});
    EXPECT_EQ(scorer.watchedLeadRunner, c.blockState ? 3 : -1);
  }
}

TEST_F(Judgement, RetouchDoneEndsTheObligation) {
  match.BatterPut(6);
  match.RunnerPut(2, 2);
  scorer.PitchStart();
  scorer.OutsSet(1);
  scorer.RetouchListBuild();
  EXPECT_EQ(scorer.RetouchRunnerGet(0), 2);
  scorer.RetouchDone(-1);
  EXPECT_EQ(scorer.RetouchPendingBool(), 1);
  scorer.RetouchDone(1);
  EXPECT_EQ(scorer.RetouchPendingBool(), 0);
  EXPECT_EQ(scorer.RetouchCountGet(), 0);
}

TEST_F(Judgement, CaughtPitchIsNoCatch) {
  match.BatterPut(6);
  scorer.PitchStart();
  scorer.ThrowPlayMark();
  scorer.throwPlay = 0;  // a pitch reaching the catcher with the phase live
  match.holder = 1;
  scorer.Update();
  EXPECT_EQ(scorer.firstTouch, 1);
  EXPECT_EQ(scorer.outs, 0);
  EXPECT_EQ(book->Count(61), 0);
}

TEST_F(Judgement, SharedBaseAndRunnerQueries) {
  match.RunnerPut(3, 3);
  match.RunnerPut(4, 3);
  EXPECT_EQ(scorer.IndexSharedBool(3), 1);
  EXPECT_EQ(scorer.BaseSharedBool(), 1);
  EXPECT_EQ(scorer.NoForceNoRunnerBool(), 0);
  match.runnerIndex[4] = 5;
  EXPECT_EQ(scorer.BaseSharedBool(), 0);
  EXPECT_EQ(scorer.NoForceNoRunnerBool(), 1);
  match.runnerIndex[4] = 4;
  EXPECT_EQ(scorer.NoForceNoRunnerBool(), 0);
}

// Asks for the fielding side's player at the batter's batting-order slot, as given.
TEST_F(Judgement, ForceBoolWithBatterInTheBoxReadsFieldingSlot) {
  match.BatterPut(6);
  scorer.PitchStart();
  scorer.BattedBallStart();
  EXPECT_EQ(scorer.ForceBool(), 1);
  match.bodyMotion[kScorerDefense][6] = 32;
  EXPECT_EQ(scorer.ForceBool(), 0);
  match.bodyMotion[kScorerOffense][6] = 32;
  match.bodyMotion[kScorerDefense][6] = 0;
  EXPECT_EQ(scorer.ForceBool(), 1);
}

}  // namespace
