/*
 * Drives the game-flow manager frame by frame against a scripted match and checks the path it
 * takes through the play and break states. A test writes its answers into the scripted world or
 * the scorer, steps the flow, then reads the states, the call counters and the event the flow
 * posts. The fixture ties the three objects together: the flow reaches both the match and the
 * scorer through the world, and the scorer points back at the flow. Some tests run from the game
 * start, while others write a state directly and step from there, so the state must be written
 * before the next frame.
 */
#include "core/game_flow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/event_man.h"
#include "sim/ball_manager.h"
#include "sim/scorer.h"

namespace {

// A scripted match around the game flow: every answer is a field the test sets.
class ScriptedFlowWorld : public GameFlowWorldDefault {
 public:
  CScorer* scorer = nullptr;
  int skip = 0, commentaryIdle = 1, overlayOpen = 0, fastPlay = 0;
  float step = 0.125f;  // exact in binary: 8 frames a second
  int battingSide = 0;
  int batterPresent = 0, batterReady = 0, batterWord = 77;
  int runnerBusy = 0, runnersSettled = 1, runnerToScore = 0, trackedFielder = -1;
  int batteryPresent = 1, catcherBody = 1;
  int slot0Role = 5, slot0RoleState = 0;
  // BodyTaskAssign writes here and BodyTaskGet reads it back, so a task the flow hands out is the
  // one it sees on the next frame. Only slots 0 and 1 have an entry.
  int task[2] = {0, 0};
  int pitchReady = 0;
  int pitchInProgress = 0, pitcherTaskState = 0, pitcherAction = 0, pitcherMotion = 0, delivery = 0;
  int receiverHolds = 0, pitcherLivePlay = 1;
  uint32_t ballFlags = 0;
  float slowTime = 0.0f, heldTime = 0.0f;
  int holderNumber = -1, holderTask = 0, holderThrowing = 0, homeRunDecision = 0, grdDecision = 0, deadBallTimeout = 1;
  int replayAuto = 0, replayDone = 0, replayHighlight = 0, breakEnded = 0;

  // Call counters. They only grow, so a test that loops over cases must clear the ones it checks
  // between cases. sidesSwitch keeps one count for each flag value, 0 and 1.
  int batterUps = 0, nextPlays = 0, sidesSwitch[2] = {0, 0}, inningsClears = 0, battingIdles = 0;
  int catcherStarts = 0, defensiveResets = 0, ballToBattingPitcher = 0, livePlayClears = 0;
  std::vector<int> active[2];

  ScriptedFlowWorld() {
    // The value -1 means the flow never touched the slot, which keeps an untouched slot apart from
    // one that was hidden with 0.
    active[0].assign(10, -1);
    active[1].assign(10, -1);
  }

  // The base class answers this from the real pads. The time step, fast play, scorer, ball flags,
  // dead-ball timeout and line-score clear also have program-wide answers there, so all of them
  // are overridden to keep a test independent of global state.
  int SkipBool() override { return skip; }
  int CommentaryIdleBool() override { return commentaryIdle; }
  int OverlayOpenBool() override { return overlayOpen; }
  float TimerStep() override { return step; }
  int FastPlayGet() override { return fastPlay; }
  CScorer* ScorerGet() override { return scorer; }
  int BattingSideGet() override { return battingSide; }
  void SidesSwitch(int flag) override { ++sidesSwitch[flag]; }
  void NextPlay() override { ++nextPlays; }
  void PlayerActiveSet(int team, int slot, int on) override { active[team][slot] = on; }
  void DefensiveReset() override { ++defensiveResets; }
  int BatterPresentBool() override { return batterPresent; }
  void BatterUp() override {
    // A batter called up stays present until a test clears batterPresent, so a second call-up
    // needs that reset first.
    ++batterUps;
    batterPresent = 1;
  }
  int BatterWordGet() override { return batterWord; }
  int BatterReadyBool() override { return batterReady; }
  int RunnerBusyBool() override { return runnerBusy; }
  int RunnersSettledBool() override { return runnersSettled; }
  int RunnerToScoreBool() override { return runnerToScore; }
  int TrackedFielderSlotGet() override { return trackedFielder; }
  void BattingBodiesIdle() override { ++battingIdles; }
  int BatteryPresentBool() override { return batteryPresent; }
  int CatcherBodyPresentBool() override { return catcherBody; }
  int Slot0RoleGet() override { return slot0Role; }
  int Slot0RoleStateGet() override { return slot0RoleState; }
  int BodyTaskGet(int slot) override { return task[slot]; }
  void BodyTaskAssign(int slot, int t) override { task[slot] = t; }
  void PitchReadySet(int v) override { pitchReady = v; }
  void CatcherDefaultStart() override { ++catcherStarts; }
  int PitchInProgressBool() override { return pitchInProgress; }
  int PitcherTaskStateGet() override { return pitcherTaskState; }
  int PitcherActionWordGet() override { return pitcherAction; }
  int PitcherMotionBool() override { return pitcherMotion; }
  int PitcherDeliveryBool() override { return delivery; }
  int PitcherReceiverHoldsBallBool() override { return receiverHolds; }
  int PitcherLivePlayGet() override { return pitcherLivePlay; }
  void LivePlayClear() override { ++livePlayClears; }
  uint32_t BallFlagsGet() override { return ballFlags; }
  float BallSlowTimeGet() override { return slowTime; }
  float BallHeldTimeGet() override { return heldTime; }
  int HolderNumberGet() override { return holderNumber; }
  int HolderTaskGet() override { return holderTask; }
  int HolderThrowingBool() override { return holderThrowing; }
  int HomeRunDecisionGet() override { return homeRunDecision; }
  int GroundRuleDoubleDecisionGet() override { return grdDecision; }
  void BallToBattingPitcher() override { ++ballToBattingPitcher; }
  int DeadBallTimeoutBool() override { return deadBallTimeout; }
  int ReplayAutoPendingBool() override { return replayAuto; }
  int ReplayDoneBool() override { return replayDone; }
  int ReplayHighlightPendingBool() override { return replayHighlight; }
  int HalfInningBreakEndedBool() override { return breakEnded; }
  void InningsClear() override { ++inningsClears; }

  // The pitcher's action at the end of his delivery.
  void PitchFinished(int on) {
    // The three pitcher words change together, because the flow reads them through separate calls;
    // passing 0 puts all of them back to their resting value.
    pitchInProgress = on;
    pitcherTaskState = on ? 8 : 0;
    pitcherAction = on ? 500 : 0;
  }
};

// The event handler is a plain function without access to the fixture, so its results live in
// globals, and SetUp resets them before each test.
int g_event15 = 0;
int32_t g_event15Payload = -1;
int On15(int, const void* payload, uint64_t) {
  ++g_event15;
  // The payload arrives untyped; its first four bytes are copied out as the event's integer. In
  // these tests it is 1 when a replay follows the play and 0 when none does.
  std::memcpy(&g_event15Payload, payload, 4);
  return 0;
}

struct GameFlow : public ::testing::Test {
  ScriptedFlowWorld world;
  CScorer scorer;
  GameFlowMan flow;

  void SetUp() override {
    world.scorer = &scorer;
    scorer.FlowSet(&flow);
    // The world must be set before Init, because Init hides the players through it. Without this
    // the flow would still be talking to the program's own match.
    flow.WorldSet(&world);
    EventMan::Init();
    EventMan::Subscribe(15, On15, 0, 1);
    g_event15 = 0;
    g_event15Payload = -1;
    flow.Init();
    scorer.playPhase = 4;
  }
  void TearDown() override { EventMan::Init(); }

  void Frames(int n) {
    // One Update is one frame of 0.125 s, so 8 frames make a second and 80 frames make the 10 s of
    // the half-inning start.
    for (int i = 0; i < n; ++i) flow.Update();
  }
  // From the game start to the first pitch set up.
  void ToFirstPitch() {
    flow.StartGame();
    Frames(81);  // 10 s of the half-inning start, then the game-start wait
    ASSERT_EQ(flow.playState, 0);
    ASSERT_EQ(flow.breakState, 2);
    Frames(24);  // 3 s of pre-pitch wait
    ASSERT_EQ(flow.breakState, 3);
    // The break state reaches 3 on one frame and play state 0 picks it up on the next, which is
    // why the pitch set-up needs this extra frame.
    Frames(1);
    ASSERT_EQ(flow.breakState, 0);
    ASSERT_EQ(flow.playState, 3);
  }
};

TEST_F(GameFlow, InitHidesBothTeamsAndStartShowsTheFieldingSide) {
  EXPECT_EQ(flow.running, 0);
  for (int t = 0; t < 2; ++t)
    for (int s = 0; s < 10; ++s) EXPECT_EQ(world.active[t][s], 0);
  // Init leaves running at 0, so this frame must leave the play state alone until StartGame sets
  // it.
  flow.Update();
  EXPECT_EQ(flow.playState, 0);  // nothing happens before the start
  flow.StartGame();
  EXPECT_EQ(flow.running, 1);
  EXPECT_EQ(flow.playState, 1);
  EXPECT_EQ(flow.breakState, 0);
  EXPECT_EQ(flow.startCounter, 1);
  // Side 0 bats first, so team 1 takes the field. Slots 0 to 8 are shown, while the tenth slot and
  // the batting team stay hidden.
  for (int s = 0; s < 9; ++s) EXPECT_EQ(world.active[1][s], 1);
  EXPECT_EQ(world.active[1][9], 0);
  EXPECT_EQ(world.active[0][0], 0);
}

// One pitch through every play state: 1 2 0 3 4 5 6 8 10 12 3, with the break states
// 0 2 3 0 in front of it, and event 15 once.
TEST_F(GameFlow, OnePlayThroughThePlayStates) {
  flow.StartGame();
  // 79 frames are 9.875 s, just short of the limit; the 80th brings the timer to exactly 10 s, and
  // reaching it is enough.
  Frames(79);
  EXPECT_EQ(flow.playState, 1);  // at least 10 s
  Frames(1);
  EXPECT_EQ(flow.playState, 2);
  Frames(1);
  EXPECT_EQ(flow.playState, 0);  // the commentary is idle: on to the pre-pitch wait
  EXPECT_EQ(flow.breakState, 2);
  // By now the flow has given the pitcher's body task 2 and the catcher's body task 3, and has set
  // the pitch-ready mark.
  EXPECT_EQ(world.task[0], 2);
  EXPECT_EQ(world.task[1], 3);
  EXPECT_EQ(world.pitchReady, 1);
  Frames(23);
  EXPECT_EQ(flow.breakState, 2);
  Frames(1);
  EXPECT_EQ(flow.breakState, 3);
  Frames(1);
  EXPECT_EQ(flow.breakState, 0);  // picked up by play state 0
  EXPECT_EQ(flow.playState, 3);
  EXPECT_EQ(world.batterUps, 1);
  EXPECT_EQ(flow.batterWord, 77);

  world.batterReady = 1;
  world.pitcherMotion = 1;
  Frames(1);
  EXPECT_EQ(flow.playState, 4);
  world.PitchFinished(1);
  Frames(1);
  EXPECT_EQ(flow.playState, 5);
  world.delivery = 1;
  Frames(1);
  EXPECT_EQ(flow.playState, 6);
  world.delivery = 0;
  world.PitchFinished(0);
  // With the hit flag up, the flow leaves the pitch in flight for play state 8, the ball in play.
  world.ballFlags = STATE_IN_HIT;
  Frames(1);
  EXPECT_EQ(flow.playState, 8);
  // The ball comes back to the pitcher: more than 3 s held ends the play.
  world.holderNumber = 0;
  scorer.playPhase = 4;
  // 24 frames add up to exactly 3.0 s, which is not yet more than 3; the 25th makes 3.125 s and
  // ends the play. Here the limit must be passed, unlike the 10 s start, which ends on reaching
  // it.
  Frames(24);
  EXPECT_EQ(flow.playState, 8);
  Frames(1);
  EXPECT_EQ(flow.playState, 10);
  // Entering play state 10 posts nothing. The event goes out on the following frame, as the flow
  // leaves that state.
  EXPECT_EQ(g_event15, 0);
  Frames(1);
  EXPECT_EQ(flow.playState, 12);
  EXPECT_EQ(g_event15, 1);
  EXPECT_EQ(g_event15Payload, 0);
  EXPECT_EQ(world.nextPlays, 1);
  EXPECT_EQ(world.livePlayClears, 1);
  world.holderNumber = -1;
  world.batterPresent = 0;  // the batter became a runner; the next one comes up
  Frames(1);
  EXPECT_EQ(flow.playState, 3);
  EXPECT_EQ(world.batterUps, 2);
  EXPECT_EQ(g_event15, 1);
}

TEST_F(GameFlow, SkipAtTheFirstHalfInningGoesStraightToThePrePitchWait) {
  flow.StartGame();
  // The button stays down for three frames, and each one cuts a wait short: the half-inning start,
  // the 3 s pre-pitch wait, then the pick-up by play state 0. Play state 2 is passed over.
  world.skip = 1;
  Frames(1);
  EXPECT_EQ(flow.playState, 0);
  EXPECT_EQ(flow.breakState, 2);
  EXPECT_EQ(world.sidesSwitch[1], 1);
  Frames(1);
  EXPECT_EQ(flow.breakState, 3);
  Frames(1);
  EXPECT_EQ(flow.playState, 3);
}

TEST_F(GameFlow, HalfInningStartWaitsForTheCommentary) {
  flow.StartGame();
  world.commentaryIdle = 0;
  // 200 frames are 25 s, far beyond the 10 s minimum, so only the commentary can be holding the
  // flow here.
  Frames(200);
  EXPECT_EQ(flow.playState, 1);
  world.commentaryIdle = 1;
  Frames(1);
  EXPECT_EQ(flow.playState, 2);
}

TEST_F(GameFlow, PitchSetupWaitsForAnAwardAndForTheBatterToFinish) {
  ToFirstPitch();
  scorer.walkInProgress = 1;
  flow.playState = 0;
  // A return of 1 means the caller has nothing left to wait for, even though no pitch was set up;
  // 0 means the set-up has to be tried again. The unchanged batter count shows that nobody was
  // called up.
  EXPECT_EQ(flow.PitchSetup(0), 1);  // an award in progress: nothing to set up
  EXPECT_EQ(world.batterUps, 1);
  scorer.walkInProgress = 0;
  scorer.batterOut = 1;
  EXPECT_EQ(flow.PitchSetup(0), 0);
  scorer.batterOut = 0;
  world.slot0Role = 4;
  world.task[0] = 1;
  world.slot0RoleState = 2;
  EXPECT_EQ(flow.PitchSetup(0), 0);  // the pitcher is still fielding
  // The forced call goes ahead in the same situation that made the unforced one wait.
  EXPECT_EQ(flow.PitchSetup(1), 1);
  // The ball is now in the hand of player 4 instead of the pitcher. The count of 1 also shows that
  // the earlier calls, made with no holder, asked for no defensive reset.
  world.holderNumber = 4;
  flow.PitchSetup(1);
  EXPECT_EQ(world.defensiveResets, 1);
}

TEST_F(GameFlow, MissingBatteryStopsTheProgram) {
  world.batteryPresent = 0;
  // The set-up ends the whole process, so the check runs it in a child process and matches the
  // exit code and the message there.
  EXPECT_EXIT(flow.PitchSetup(0), ::testing::ExitedWithCode(1), "MY_ASSERT got a release mode assertion");
}

TEST_F(GameFlow, FastPlaySkipsWithoutIdlingTheBattingBodies) {
  ToFirstPitch();
  world.fastPlay = 1;
  world.replayAuto = 0;
  flow.playState = 10;
  Frames(1);
  EXPECT_EQ(world.battingIdles, 0);
  world.fastPlay = 0;
  world.skip = 1;
  flow.playState = 9;
  Frames(1);
  EXPECT_EQ(world.battingIdles, 1);
}

TEST_F(GameFlow, SlowBallTimesOutWhenRunnersAreSettled) {
  struct Case {
    int homeRun;
    float slow;
    int settled;
    int over;
  } cases[] = {{0, 15.5f, 1, 1}, {0, 14.5f, 1, 0}, {0, 15.5f, 0, 0}, {1, 15.5f, 1, 0}, {1, 45.5f, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slow);
    world.ballFlags = STATE_IN_HIT;
    world.homeRunDecision = c.homeRun;
    world.slowTime = c.slow;
    world.runnersSettled = c.settled;
    world.batterPresent = 1;
    world.pitcherLivePlay = 0;  // otherwise nothing would end the play
    EXPECT_EQ(flow.PlayOverBool(), c.over);
    // A home-run ball is fetched into the batting side's slot-0 hand even in the case where the
    // play is not over yet.
    EXPECT_EQ(world.ballToBattingPitcher, c.homeRun ? 1 : 0);
    world.ballToBattingPitcher = 0;
  }
}

TEST_F(GameFlow, EndPlayTimeoutOffCountsOnlyThePitcher) {
  struct Case {
    int timeout;
    int holder;
    int over;
  } cases[] = {{1, 3, 1}, {0, 3, 0}, {0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    flow.endPlayTimeout = c.timeout;
    // The timer carries over between calls, so it is cleared to keep one case's held time out of
    // the next.
    flow.endPlayTimer = 0.0f;
    world.holderNumber = c.holder;
    world.holderTask = 1;
    int over = 0;
    // 40 calls are 5 s, comfortably past the 3 s limit, so a result of 0 means the timer is not
    // counting for that holder.
    for (int i = 0; i < 40 && !over; ++i) over = flow.PlayOverBool();
    EXPECT_EQ(over, c.over);
  }
}

TEST_F(GameFlow, DeadBallLatchEndsThePlayWhenTheBallIsLiveAgain) {
  scorer.ballDead = 1;
  EXPECT_EQ(flow.PlayOverBool(), 0);
  // The first call with a dead ball sets the latch, and the play cannot end while the ball stays
  // dead. Once it is live again, the latch ends the play at once and is cleared, with the timer
  // put at 4 s.
  EXPECT_EQ(flow.deadBallLatch, 1);
  EXPECT_EQ(flow.PlayOverBool(), 0);
  scorer.ballDead = 0;
  EXPECT_EQ(flow.PlayOverBool(), 1);
  EXPECT_FLOAT_EQ(flow.endPlayTimer, 4.0f);
  EXPECT_EQ(flow.deadBallLatch, 0);
}

// Third out: the play ends at once, no next play is set up, the half-inning changes and
// the flow waits for the director's break before the next half-inning starts.
TEST_F(GameFlow, SideRetiredToTheNextHalfInning) {
  ToFirstPitch();
  flow.playState = 8;
  flow.sideRetired = 1;
  Frames(1);
  EXPECT_EQ(flow.playState, 10);
  EXPECT_FLOAT_EQ(flow.endPlayTimer, 3.0f);
  Frames(1);
  EXPECT_EQ(flow.playState, 12);
  EXPECT_EQ(world.nextPlays, 0);
  EXPECT_EQ(g_event15, 1);
  // The test moves the half-inning on by hand before the flow leaves play state 12.
  scorer.halfInning = 1;
  Frames(1);
  EXPECT_EQ(flow.playState, 13);
  EXPECT_EQ(flow.sideRetired, 0);
  EXPECT_EQ(world.sidesSwitch[0], 1);
  EXPECT_EQ(flow.startCounter, 0);
  // The scripted world still answers 0 for the batting side, so this 1 does not come from asking
  // it.
  EXPECT_EQ(flow.battingSide, 1);
  // Play state 13 has no part in the waits above: it holds until the break is reported ended, and
  // then one frame starts the next half-inning.
  Frames(5);
  EXPECT_EQ(flow.playState, 13);
  world.breakEnded = 1;
  Frames(1);
  EXPECT_EQ(flow.playState, 1);
}

TEST_F(GameFlow, PlayOverWaitsForTheFieldToClear) {
  ToFirstPitch();
  flow.playState = 10;
  // The scorer's pause after the third out holds the flow in play state 10, and the event is held
  // back with it.
  scorer.sideRetiredPause = 1;
  Frames(5);
  EXPECT_EQ(flow.playState, 10);
  EXPECT_EQ(g_event15, 0);
  scorer.sideRetiredPause = 0;
  world.replayAuto = 1;
  Frames(1);
  EXPECT_EQ(flow.playState, 11);
  EXPECT_EQ(g_event15Payload, 1);
  world.replayDone = 1;
  Frames(1);
  EXPECT_EQ(flow.playState, 12);
  // Finishing the replay must not post the play's end again, so the count stays at 1.
  EXPECT_EQ(g_event15, 1);
}

TEST_F(GameFlow, LaterInningsStartAndTheEleventhClearsTheLineScore) {
  struct Case {
    int half;
    int clears;
  } cases[] = {{2, 0}, {3, 0}, {20, 1}, {21, 0}, {40, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.half);
    world.inningsClears = 0;
    flow.StartGame();
    scorer.halfInning = c.half;
    Frames(79);
    EXPECT_EQ(flow.playState, 1);
    Frames(1);
    // After the first inning the 10 s start leads straight to the pitch set-up, without play state
    // 2 or the pre-pitch wait.
    EXPECT_EQ(flow.playState, 3);
    EXPECT_EQ(world.inningsClears, c.clears);
  }
}

TEST_F(GameFlow, GameOverWaitsThenFinishes) {
  struct Case {
    int highlight;
    int last;
  } cases[] = {{0, 7}, {1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highlight);
    ToFirstPitch();
    scorer.gameOver = 1;
    world.replayHighlight = c.highlight;
    world.replayDone = 0;
    flow.playState = 10;
    Frames(1);  // the last play ends; the break step sees the game over
    EXPECT_EQ(flow.playState, 0);
    EXPECT_EQ(flow.breakState, 4);
    // Each game-over wait takes 5 s: 39 frames are 4.875 s, and the 40th moves break state 4 on to
    // 5.
    Frames(39);
    EXPECT_EQ(flow.breakState, 4);
    Frames(1);
    EXPECT_EQ(flow.breakState, 5);
    Frames(40);
    EXPECT_EQ(flow.breakState, c.last);
    world.replayDone = 1;
    Frames(1);
    EXPECT_EQ(flow.breakState, 7);
    // The game-over mark must be cleared before the next case, which starts over from Init and has
    // to reach a first pitch again.
    scorer.gameOver = 0;
    flow.Init();
  }
}

}  // namespace
