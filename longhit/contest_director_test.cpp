#include "longhit/contest_director.h"

#include <gtest/gtest.h>

#include <vector>

#include "longhit/contest_play_manager.h"
#include "longhit/contest_test_world.h"

namespace {

constexpr int kCross = 0x40;

class ScriptedStage : public ContestStage {
 public:
  void IdleAllowedSet(int allowed) override { idle = allowed; }
  void UmpireMainAlphaSet(int alpha) override { umpireAlphas.push_back(alpha); }
  int IntroOverBool() override { return introOver; }
  void FadeIn() override { ++fadeIns; }
  void FadeOut(int32_t* done, int32_t value) override {
    fadeDone = done;
    fadeValue = value;
  }
  void BoardOpen(int afterRound, int replay) override { boards.push_back(afterRound * 10 + replay); }
  int WinnerShow() override {
    ++winnerShown;
    return 7;
  }
  void WinnerClose() override { ++winnerClosed; }
  void EndMenuOpen() override { ++endMenus; }
  void BatterCardShow(int entrant) override { card = entrant; }
  void BatterCardHide() override { card = -1; }
  int EntrantPlayerGet(int entrant) override { return 100 + entrant; }
  void CameraFollowSet(int follow) override { this->follow = follow; }
  void MarkersOff() override { ++markersOff; }
  void BallMarkerUpdate(float) override { ++markerSteps; }
  int ReplayPendingBool() override { return replayPending; }
  void ReplayStart() override {
    ++replays;
    replayPending = 0;
    replayDone = replayPlays ? 0 : 1;
  }
  int ReplayDoneBool() override { return replayDone; }
  void TimingStep(float) override { ++timingSteps; }
  Vec3 BallLaunchGet() override { return Vec3{1.0f, 3.0f, 60.0f}; }
  float PitchSpeedGet() override { return 62.0f; }
  void ExitToFrontEnd() override { ++exits; }

  int idle = -1;
  std::vector<int> umpireAlphas;
  int introOver = 1;
  int fadeIns = 0;
  int32_t* fadeDone = nullptr;
  int32_t fadeValue = 0;
  std::vector<int> boards;
  int winnerShown = 0, winnerClosed = 0, endMenus = 0;
  int card = -1;
  int follow = 0;
  int markersOff = 0, replays = 0, timingSteps = 0, exits = 0, markerSteps = 0;
  int replayPending = 0, replayDone = 1;
  int replayPlays = 1;  // 0: nothing was recorded, the replay is over as it starts
};

struct Director : public ::testing::Test {
  void SetUp() override {
    manager.WorldSet(&world);
    manager.Init();
    director.Bind(&manager, &world, &stage);
  }
  // The play manager in `play`, the director's next frame.
  void Play(int play) {
    manager.playState = play;
    director.Update(1.0f / 60.0f);
  }
  std::vector<int32_t> Last(int event) const {
    for (auto it = world.events.rbegin(); it != world.events.rend(); ++it)
      if (it->event == event) return it->words;
    return {-99};
  }

  ScriptedContestWorld world;
  CManagerTest manager;
  ScriptedStage stage;
  ContestDirector director;
};

TEST_F(Director, WaitsForTheIntroThenStartsTheContestAsRoundOne) {
  stage.introOver = 0;
  director.Start();
  EXPECT_EQ(director.state, 1);
  EXPECT_EQ(stage.idle, 0);
  // Before the contest starts the play manager's initial state drives nothing.
  Play(5);
  EXPECT_EQ(director.state, 1);
  EXPECT_TRUE(world.events.empty());

  stage.introOver = 1;
  director.Update(1.0f / 60.0f);
  EXPECT_EQ(director.state, 2);
  EXPECT_EQ(stage.fadeIns, 1);
  EXPECT_EQ(manager.playState, 2) << "the contest started";
  ASSERT_EQ(world.events.size(), 2u);
  EXPECT_EQ(world.events[0].event, 11);
  EXPECT_EQ(world.events[1].event, 14);
  EXPECT_EQ(world.events[1].words, (std::vector<int32_t>{1, 1}));
}

TEST_F(Director, TheOpeningAndTheEndWaitForTheAnnouncerUnlessCrossIsHeld) {
  // Frames of the play manager and the flow together, from the contest's start (play state
  // 2) or its end (16); where the flow stands after 4 s, and after 4 s more with the
  // announcer idle.
  struct Case {
    int from, idle, cross;
    int after, then;
  };
  const Case cases[] = {
      {2, 0, 0, 2, 5},   // he is still welcoming: the board waits
      {2, 1, 0, 5, 5},   // he is quiet: the board opens after 2 s
      {2, 0, 1, 5, 5},   // cross held skips him
      {16, 0, 0, 17, 19},
      {16, 1, 0, 19, 19},
  };
  for (const Case& c : cases) {
    SetUp();
    director.Start();
    manager.playState = c.from;
    world.commentaryIdle = c.idle;
    world.padHeld[0] = c.cross ? kCross : 0;
    world.overlayScreen = 16;  // the board, once opened, holds the next batter back
    auto run = [&](int frames) {
      for (int f = 0; f < frames; ++f) {
        manager.Update();
        director.Update(world.step);
      }
    };
    run(240);
    EXPECT_EQ(director.state, c.after) << "from " << c.from << " idle " << c.idle << " cross " << c.cross;
    world.commentaryIdle = 1;
    run(240);
    EXPECT_EQ(director.state, c.then) << "from " << c.from << " idle " << c.idle << " cross " << c.cross;
  }
}

TEST_F(Director, EntersTheStateEachPlayStateTriggers) {
  stage.replayPlays = 0;
  director.Start();
  struct Case {
    int play, state;
    float duration;
  };
  const Case cases[] = {
      {5, 5, 0.0f},   {6, 6, 0.0f},  {7, 7, 0.0f},   {8, 8, 0.0f},   {9, 9, 0.0f},   {12, 11, 0.5f},
      {11, 12, 1.0f}, {13, 13, 0.0f}, {17, 14, 0.0f}, {14, 15, 0.0f}, {16, 17, 0.0f}, {19, 19, 0.0f},
  };
  for (const Case& c : cases) {
    Play(c.play);
    EXPECT_EQ(director.state, c.state) << "play state " << c.play;
    EXPECT_FLOAT_EQ(director.duration, c.duration) << "play state " << c.play;
  }
  // A play state that names no director state leaves the one entered.
  Play(0);
  EXPECT_EQ(director.state, 19);
}

TEST_F(Director, PostsWhatEachPhaseOfAPitchAnnounces) {
  director.Start();
  manager.contest.current = 1;
  Play(5);
  EXPECT_EQ(stage.boards, (std::vector<int>{0})) << "the board as introduction";
  EXPECT_EQ(world.EventCount(13), 1);
  Play(6);
  EXPECT_EQ(director.currentPlayer, 101);
  EXPECT_EQ(stage.card, 1);
  EXPECT_EQ(Last(24), (std::vector<int32_t>{0, 1, 0}));
  Play(7);
  EXPECT_EQ(stage.card, -1);
  EXPECT_EQ(director.panel.shown, 1);
  EXPECT_EQ(director.meter.shown, 1);
  EXPECT_EQ(world.catcherAlpha, 25) << "the catcher fades while the batter is up";
  EXPECT_EQ(Last(47), (std::vector<int32_t>{0}));
  Play(8);
  EXPECT_EQ(Last(48), (std::vector<int32_t>{0, 0}));
  Play(9);
  Play(9);
  EXPECT_EQ(stage.timingSteps, 2);
  Play(12);
  EXPECT_EQ(Last(52).size(), 5u);
  EXPECT_EQ(Last(52)[4], 1);
  Play(13);
  Play(13);
  EXPECT_EQ(world.EventCount(15), 1) << "play over once per play";
  EXPECT_EQ(world.catcherAlpha, 255);
}

TEST_F(Director, PanelsSideFollowsTheBatterUnlessTheCameraIsBehindThePitcher) {
  struct Case {
    int camera, battingSide, side;
  };
  const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {4, 1, 0}, {4, 0, 0}};
  for (const Case& c : cases) {
    SetUp();
    world.settings[9] = static_cast<uint8_t>(c.camera);
    director.Start();
    manager.contest.battingSide = c.battingSide;
    Play(6);
    Play(7);
    EXPECT_EQ(director.panel.side, c.side) << "camera " << c.camera << " batting side " << c.battingSide;
    EXPECT_EQ(director.meter.side, c.side) << "camera " << c.camera << " batting side " << c.battingSide;
  }
}

TEST_F(Director, DistanceDigitsShowOnABattedBallOnlyWithTheMeterSettingOn) {
  for (int setting : {0, 1}) {
    SetUp();
    world.settings[15] = static_cast<uint8_t>(setting);
    director.Start();
    Play(6);
    Play(7);
    Play(11);
    EXPECT_EQ(director.meter.digitsHidden, setting ? 0 : 1) << "setting " << setting;
    EXPECT_EQ(stage.follow, 1);
    EXPECT_EQ(Last(36).size(), 8u);
    Play(13);
    EXPECT_EQ(director.meter.digitsHidden, 1);
  }
}

TEST_F(Director, AHomeRunWorthShowingIsReplayedBeforeTheNextPitch) {
  director.Start();
  Play(6);
  Play(7);
  Play(9);
  EXPECT_EQ(stage.follow, 0);
  Play(11);
  EXPECT_EQ(stage.follow, 1) << "the cameras follow the batted ball";
  // The play is over and the replay judged it worth showing.
  stage.replayPending = 1;
  Play(13);
  EXPECT_EQ(director.state, 14);
  EXPECT_EQ(stage.replays, 1);
  EXPECT_EQ(world.EventCount(15), 1);
  EXPECT_EQ(world.catcherAlpha, 25) << "the replayed pitch is seen past the catcher";
  // While it plays the play manager's states are not followed, whatever they say.
  for (int play : {13, 7, 8}) {
    Play(play);
    EXPECT_EQ(director.state, 14) << "play state " << play;
  }
  // Once it has played out the flow is back at the play's end, which is not replayed again
  // nor announced twice, and the next pitch is followed.
  stage.replayDone = 1;
  Play(13);
  EXPECT_EQ(director.state, 13);
  EXPECT_EQ(world.catcherAlpha, 255);
  Play(13);
  EXPECT_EQ(stage.replays, 1);
  EXPECT_EQ(world.EventCount(15), 1);
  Play(9);
  EXPECT_EQ(director.state, 9);
  EXPECT_EQ(stage.follow, 0) << "the next pitch clears the follow flag";
  // A play nobody needs to see again goes straight on.
  Play(11);
  Play(13);
  Play(13);
  EXPECT_EQ(director.state, 13);
  EXPECT_EQ(stage.replays, 1);
  EXPECT_GT(stage.markerSteps, 0) << "the ball marker is stepped every frame";
}

TEST_F(Director, ARoundBreakAnnouncesTheRoundAgainWhenNobodyHomered) {
  director.Start();
  // Round 0 closed without a home run: the contest keeps the round and sets the replay flag.
  manager.replay = 1;
  Play(14);
  EXPECT_EQ(director.state, 15);
  EXPECT_EQ(stage.boards.back(), 11) << "the board after a round, with the replay notice";
  EXPECT_EQ(director.panel.shown, 0);
  EXPECT_EQ(Last(16), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(Last(14), (std::vector<int32_t>{1, 1}));
  Play(6);
  manager.replay = 0;
  Play(14);
  EXPECT_EQ(Last(14), (std::vector<int32_t>{1, 1})) << "the replayed round is announced as the same round";
  EXPECT_EQ(stage.boards.back(), 10);
  // The next round is announced as round 2.
  manager.contest.round = 1;
  Play(6);
  Play(14);
  EXPECT_EQ(Last(14), (std::vector<int32_t>{2, 1}));
}

TEST_F(Director, ThePlateUmpireStaysHiddenInEveryState) {
  director.Start();
  for (int play : {5, 6, 7, 8, 9, 12, 11, 13, 17, 14, 16, 19, 2}) Play(play);
  ASSERT_FALSE(stage.umpireAlphas.empty());
  for (int a : stage.umpireAlphas) EXPECT_EQ(a, 0);
}

TEST_F(Director, TheEndShowsTheWinnerThenTheMenuAndQuitLeavesAfterTheFade) {
  director.Start();
  Play(16);
  EXPECT_EQ(stage.winnerShown, 1);
  EXPECT_EQ(world.EventCount(17), 1);
  EXPECT_EQ(Last(20), (std::vector<int32_t>{7}));
  Play(19);
  EXPECT_EQ(stage.winnerClosed, 1);
  EXPECT_EQ(stage.endMenus, 1);
  EXPECT_EQ(world.EventCount(21), 1);

  director.QuitStart();
  ASSERT_NE(stage.fadeDone, nullptr);
  director.Update(1.0f / 60.0f);
  EXPECT_EQ(stage.exits, 0) << "not before the fade ends";
  *stage.fadeDone = stage.fadeValue;
  director.Update(1.0f / 60.0f);
  EXPECT_EQ(stage.exits, 1);
}

TEST_F(Director, ABatterWhosePitchStartsAsHeStepsInStillGetsHisPanels) {
  // The play manager passes "pitch coming" within one frame: from the batter up (6) or
  // from the last play's end (13) straight to the delivery.
  for (int before : {6, 13}) {
    SetUp();
    director.Start();
    Play(6);
    if (before == 13) Play(13);
    world.events.clear();
    Play(8);
    EXPECT_EQ(director.state, 8) << before;
    EXPECT_EQ(stage.card, -1) << "the card gone";
    EXPECT_EQ(director.panel.shown, 1) << before;
    EXPECT_EQ(director.meter.shown, 1) << before;
    ASSERT_EQ(world.events.size(), 2u);
    EXPECT_EQ(world.events[0].event, 47);
    EXPECT_EQ(world.events[1].event, 48);
  }
}

// A turn that ends on a caught pitch leaves the batter panel up (only a ball in play and
// the round break take it down): the next entrant, coming up on the same side, is carded
// and announced (event 24 names him) and the panel he steps in with is his own, not the
// last batter's with his finished outs.
TEST_F(Director, TheNextBatterComesUpWithHisCardAndHisOwnPanel) {
  director.Start();
  manager.contest.battingSide = 1;
  manager.contest.current = 0;
  for (int play : {6, 7, 8, 9, 12, 13}) Play(play);
  ASSERT_EQ(director.state, 13);
  ASSERT_EQ(director.panel.shown, 1);
  ASSERT_EQ(director.panel.entrant, 0);
  manager.contest.current = 1;
  world.events.clear();
  Play(6);
  EXPECT_EQ(stage.card, 1);
  EXPECT_EQ(director.currentPlayer, 101);
  EXPECT_EQ(Last(24), (std::vector<int32_t>{0, 1, 0}));
  Play(7);
  EXPECT_EQ(director.panel.shown, 1);
  EXPECT_EQ(director.panel.entrant, 1);
  EXPECT_EQ(stage.card, -1);
}

TEST_F(Director, RestartStartsTheContestOverFromWhereverItWas) {
  director.Start();
  manager.contest.round = 1;
  manager.contest.entrants[0].totalHomeRuns = 3;
  Play(6);
  Play(7);
  Play(16);
  Play(19);
  ASSERT_EQ(director.state, 19);
  world.events.clear();
  director.RoundRestart(1);
  EXPECT_EQ(director.state, 2);
  EXPECT_EQ(director.selectHeld, 1);
  EXPECT_EQ(manager.playState, 2);
  EXPECT_EQ(manager.contest.round, 0);
  EXPECT_EQ(manager.contest.entrants[0].totalHomeRuns, 0);
  EXPECT_EQ(director.panel.shown, 0);
  EXPECT_EQ(director.meter.shown, 0);
  ASSERT_EQ(world.events.size(), 2u);
  EXPECT_EQ(world.events[0].event, 11);
  EXPECT_EQ(world.events[1].words, (std::vector<int32_t>{1, 1})) << "round one announced";
  // The play manager's states drive it again from the next batter.
  Play(5);
  EXPECT_EQ(director.state, 5);
  EXPECT_EQ(stage.boards.back(), 0);
}

}  // namespace
