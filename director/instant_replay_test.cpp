#include "director/instant_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "core/event_man.h"
#include "core/game.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "director/director.h"
#include "models/replay.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "scene/ball_object.h"
#include "scene/bat_object.h"
#include "scene/world.h"
#include "sim/physics_world.h"
#include "tools/model_set.h"
#include "sim/coach.h"
#include "vevuz/src/rwtest_engine.h"
#include "vevuz/world/rpworldmod.h"

extern BallObject g_ballObject;

namespace {

class ReplayWorld : public DirectorWorldDefault {
 public:
  int SettingGet(int byte) override { return settings.count(byte) ? settings[byte] : 0; }
  int OffenseSideGet() override { return offense; }
  int DefenseSideGet() override { return 1 - offense; }
  int RunsGet(int side) override { return runs[side]; }
  int PadPressedGet(int pad) override { return pressed[pad]; }
  int TeamBatterWordGet() override { return 412; }
  int BattingOrderPositionGet() override { return 3; }
  int BasePathPlaceGet(int path) override { return path == 1 ? 7 : -1; }
  int CatcherParkedBool() override { return parked; }
  void CatcherAlphaApply(int team, int alpha) override { catcherAlpha[team] = alpha; }
  int PlayerShownBool(int team, int slot) override { return shown[team][slot]; }
  void PlayerShownSet(int team, int slot, int on) override { shown[team][slot] = on; }

  std::map<int, int> settings{{InstantReplay::kAutoReplayByte, 1}};
  int offense = 1;
  int runs[2] = {0, 0};
  int pressed[2] = {0, 0};
  int parked = 0;
  int catcherAlpha[2] = {255, 255};
  int shown[2][10] = {};
};

struct Posted {
  int event;
  int32_t word0;
};
std::vector<Posted> g_posted;
int Record(int event, const void* payload, uint64_t) {
  int32_t w = 0;
  if (payload && (event == EVENT_REPLAY_END || event == EVENT_FADE_STARTED)) std::memcpy(&w, payload, 4);
  g_posted.push_back(Posted{event, w});
  return 0;
}

Matrix4 At(float x, float y, float z) {
  Matrix4 m{};
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
  m.m[12] = x, m.m[13] = y, m.m[14] = z;
  return m;
}

// The engine runs: the character replay keeps its recordings in engine memory.
class InstantReplayTest : public rwtest::RunningEngineTest {
 protected:
  void SetUp() override {
    rwtest::RunningEngineTest::SetUp();
    Replay::Init();
    EventMan::Init();
    LowMem_ColdStart();
    InitLowMemBlock(Game_LowMemDesc(), 0, 483040, -1);
    OSDGraphics::Reset();
    g_posted.clear();
    for (int e : {EVENT_REPLAY_START, EVENT_REPLAY_END, EVENT_FADE_STARTED, EVENT_REPLAY_VIEWER_START}) {
      EventMan::Subscribe(e, Record, 0, 0);
    }
    d.~CDirector();
    new (&d) CDirector();
    d.WorldSet(&world);
    d.Init();
    g_ballObject.HoldStill();
  }
  void TearDown() override {
    r.Detach();
    d.cameraDirector.Detach();
    rwtest::RunningEngineTest::TearDown();
  }

  // One frame as the frame loop runs it: the overlay (fades, banner), then the director.
  void Frame() {
    OSDGraphics::Update(d.state, kDt);
    r.Update(kDt);
    d.cameraDirector.Update(kDt, kDt, 0, d.state);
  }
  // A play of n frames: the ball flies along x, one foot a frame.
  void Play(int n, bool homeRun, float from = 0.0f) {
    EventMan::Post(EVENT_PITCH_RELEASE, nullptr, 0, 0);
    for (int i = 0; i < n; ++i) {
      const Matrix4 m = At(from + static_cast<float>(i), 3.0f, 0.0f);
      g_ballObject.SetMatrix(&m);
      Frame();
    }
    CoachLandingEvent landing{};
    landing.homeRun = homeRun ? 1 : 0;
    landing.z = -100.0f;
    EventMan::Post(EVENT_LANDING_ANNOUNCED, &landing, 0);
    EventMan::Post(EVENT_PLAY_OVER, nullptr, 0, 0);
  }
  int Count(int event) const {
    int n = 0;
    for (const Posted& p : g_posted) n += p.event == event;
    return n;
  }

  static constexpr float kDt = 1.0f / 60.0f;
  ReplayWorld world;
  CDirector& d = g_director;
  InstantReplay& r = g_director.instantReplay;
};

}  // namespace

TEST_F(InstantReplayTest, SpeedCodes) {
  const struct {
    int code;
    float speed;
  } cases[] = {{0, 0.0f}, {1, 0.5f}, {2, 1.0f}, {3, 1.5f}, {9, 1.0f}, {-1, 1.0f}};
  for (const auto& c : cases) {
    r.SpeedSet(c.code);
    EXPECT_EQ(r.speed, c.speed) << c.code;
  }
  r.SpeedSet(3);
  r.Pause();
  EXPECT_EQ(r.speed, 0.0f);
}

TEST_F(InstantReplayTest, ALongPlayKeepsItsFirst300FramesAndPosesBetweenRecords) {
  Play(400, false);
  EXPECT_EQ(r.framesRecorded, InstantReplay::kFrames);
  EXPECT_EQ(r.frameRecorderOn, 0);
  // The fair ball is the game's best play so far: its take is kept for the highlight.
  ASSERT_EQ(r.highlight.has, 1);
  const int recorded = r.highlight.take;
  const ReplayObjectFrame* take = r.ball[recorded];
  EXPECT_FLOAT_EQ(take[0].position.x, 0.0f);
  EXPECT_FLOAT_EQ(take[299].position.x, 299.0f);
  EXPECT_LT(take[0].time, take[299].time);
  EXPECT_EQ(d.cameraDirector.recorder.takeLength[recorded], InstantReplay::kFrames);

  // Halfway between two records: halfway in position and in rotation.
  ReplayObjectFrame two[3] = {};
  Matrix4 a = At(0, 0, 0), b = At(10, 2, -4);
  // b turned 90 degrees about y and scaled by 2.
  b.m[0] = 0, b.m[2] = -2, b.m[8] = 2, b.m[10] = 0, b.m[5] = 2;
  two[0] = InstantReplay::Decompose(a, 1.0f);
  two[1] = InstantReplay::Decompose(b, 2.0f);
  two[2].time = -1.0f;
  Matrix4 m;
  ASSERT_TRUE(InstantReplay::Interpolate(two, 1.5f, &m));
  EXPECT_NEAR(m.m[12], 5.0f, 1e-5f);
  EXPECT_NEAR(m.m[13], 1.0f, 1e-5f);
  EXPECT_NEAR(m.m[14], -2.0f, 1e-5f);
  // 45 degrees about y, axes 1.5 long.
  const float c = 1.5f * std::sqrt(0.5f);
  EXPECT_NEAR(m.m[0], c, 1e-4f);
  EXPECT_NEAR(m.m[2], -c, 1e-4f);
  EXPECT_NEAR(m.m[8], c, 1e-4f);
  EXPECT_NEAR(m.m[5], 1.5f, 1e-4f);
  // Before the first record: the first; past the last written one: nothing is posed.
  ASSERT_TRUE(InstantReplay::Interpolate(two, 0.5f, &m));
  EXPECT_NEAR(m.m[12], 0.0f, 1e-6f);
  EXPECT_FALSE(InstantReplay::Interpolate(two, 2.5f, &m));
}

TEST_F(InstantReplayTest, JudgingGivesReasonShotSubjectAndPriority) {
  using F = InstantReplay::Flag;
  struct Case {
    const char* name;
    uint64_t flags;
    std::vector<ReplayPlayLog::Fielding> fielding;
    std::vector<ReplayPlayLog::Tag> tags;
    int throwFlag;
    int runs[2];  // away, home (home bats)
    int reason, shot, subjectTeam, subjectPlayer, priority;
  } cases[] = {
      {"home run", F::kFlagFair | F::kFlagHomeRun, {}, {}, 0, {0, 0}, 9, 10, 1, 412, 10},
      {"home run for the lead", F::kFlagFair | F::kFlagHomeRun | F::kFlagOneRunLead, {}, {}, 0, {0, 1}, 11, 10, 1, 412, 11},
      {"ground-rule double", F::kFlagFair | F::kFlagGroundRuleDouble, {}, {}, 0, {0, 0}, 2, 10, 1, 412, 9},
      {"go-ahead hit", F::kFlagFair | F::kFlagOneRunLead, {}, {}, 0, {0, 1}, 1, 11, 1, 412, 10},
      {"diving stop and tag", 0, {{0, 5, 1, 20}}, {{5, 40}}, 0, {0, 0}, 6, 2, 0, 5, 0},
      {"sure catch", 0, {{1, 6, 1, 20}}, {{6, 80}}, 0, {0, 0}, 5, 2, 0, 6, 0},
      {"plain catch", 0, {{1, 6, 0, 20}}, {{6, 80}}, 0, {0, 0}, 5, 3, 0, 6, 0},
      {"wall catch", 0, {{5, 7, 0, 20}}, {{7, 80}}, 0, {0, 0}, 4, 1, 0, 7, 0},
      {"leaping catch", 0, {{9, 8, 1, 20}}, {{8, 80}}, 0, {0, 0}, 6, 4, 0, 8, 0},
      {"double play", 0, {}, {{5, 100}, {2, 130}}, 0, {0, 0}, 7, 12, 0, 412, 0},
      {"double play too late", 0, {}, {{5, 240}, {2, 260}}, 0, {0, 0}, 0, 0, 1, 412, 0},
      {"runner thrown out", 0, {}, {}, 1, {0, 0}, 8, 6, 1, 412, 0},
      {"thrown out while behind", 0, {}, {}, 1, {5, 2}, 8, 6, 1, 412, 8},
      {"fielder's tag while behind", 0, {{0, 5, 1, 20}}, {{5, 40}}, 0, {5, 2}, 6, 2, 0, 5, 4},
  };
  for (const Case& c : cases) {
    r.highlight = ReplayHighlight{};
    r.autoPending = 0;
    EventMan::Post(EVENT_PITCH_RELEASE, nullptr, 0, 0);
    r.flags = (r.flags & InstantReplay::kFlagAutoReplay) | c.flags;
    for (const auto& f : c.fielding) r.log.fielding[r.log.fieldingCount++] = f;
    for (const auto& t : c.tags) r.log.tags[r.log.tagCount++] = t;
    r.log.throwFlag = c.throwFlag;
    world.runs[0] = c.runs[0];
    world.runs[1] = c.runs[1];
    r.Judge();
    EXPECT_EQ(r.reason, c.reason) << c.name;
    EXPECT_EQ(r.autoPending, c.reason != 0) << c.name;
    if (c.reason != 0) {
      EXPECT_EQ(r.shotCode, c.shot) << c.name;
      EXPECT_EQ(r.subjectTeam, c.subjectTeam) << c.name;
      EXPECT_EQ(r.subjectPlayer, c.subjectPlayer) << c.name;
    }
    EXPECT_EQ(r.highlight.has, c.priority > 0) << c.name;
    if (c.priority > 0) {
      EXPECT_EQ(r.highlight.priority, c.priority) << c.name;
    }
    EventMan::Post(EVENT_PLAY_OVER, nullptr, 0, 0);
  }
}

TEST_F(InstantReplayTest, AnAutomaticReplayPlaysTheRecordingAndACrossEndsItWithTheFade) {
  // Without a complete recording nothing starts.
  r.Start(2, 0);
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(Count(EVENT_REPLAY_START), 0);

  Play(120, false);
  ASSERT_TRUE(r.AutoPendingBool() == 0);  // a plain fair ball is no reason
  r.autoPending = 1;
  ASSERT_TRUE(r.AutoPendingBool());
  // A crowd shot had sharpened the park and both crowd banks were drawn: the replay shows
  // the park unbiased with one bank, and gets both back when it ends.
  World::SetMipKBias(-16.0f);
  World::SetDualCrowd(1);
  r.Start(2, 0);
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(r.done, 0);
  EXPECT_EQ(Count(EVENT_REPLAY_START), 1);
  EXPECT_EQ(d.cameraDirector.mode, CAMERA_REPLAY_PATH);
  // The banner takes 40 frames; then the clock runs and the ball passes its records.
  for (int i = 0; i < 60; ++i) Frame();
  ASSERT_EQ(r.sequenceStep, 2);
  EXPECT_EQ(d.cameraDirector.replayPathFlag, 1);
  EXPECT_EQ(World::DualCrowd(), 0);
  EXPECT_EQ(World::MipKBias(), -1.0f);
  const float x = g_ballObject.matrix.m[12];
  Matrix4 expected;
  ASSERT_TRUE(InstantReplay::Interpolate(r.ball[r.take], r.clock, &expected));
  EXPECT_FLOAT_EQ(x, expected.m[12]);
  EXPECT_GT(x, 0.0f);
  EXPECT_LT(x, 119.0f);
  // Cross on controller 2 ends it: a 0.5 s cover fade, then the restore and 97.
  world.pressed[1] = kPadCross;
  Frame();
  world.pressed[1] = 0;
  EXPECT_EQ(r.sequenceStep, 3);
  EXPECT_EQ(FeSystem::fadeKind, 4);
  EXPECT_EQ(FeSystem::fadeColour, 10);
  EXPECT_FLOAT_EQ(FeSystem::fadeDuration, 0.5f);
  EXPECT_EQ(Count(EVENT_REPLAY_END), 0);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(Count(EVENT_REPLAY_END), 1);
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(d.cameraDirector.replayPathFlag, 0);
  // The cameras leave the recorded path for the batting view.
  EXPECT_EQ(d.cameraDirector.mode, CAMERA_BATTING_VIEW);
  EXPECT_EQ(World::DualCrowd(), 1);
  EXPECT_EQ(World::MipKBias(), -16.0f);
  World::SetDualCrowd(0);
}

// Each automatic replay lasts as long as its own play: a longer later play is shown to its
// end, not cut at the first replay's length.
TEST_F(InstantReplayTest, EachReplayTakesItsOwnPlaysLength) {
  float shown[2] = {};
  const int frames[2] = {90, 240};  // 1.5 s, then 4 s of play
  for (int k = 0; k < 2; ++k) {
    Play(frames[k], false, 1000.0f * static_cast<float>(k));
    r.autoPending = 1;
    r.Start(2, 0);
    ASSERT_EQ(r.kind, 2) << k;
    float start = -1.0f;
    for (int i = 0; i < 60 * 20 && r.kind == 2; ++i) {
      Frame();
      if (r.sequenceStep == 2 && start < 0.0f) start = r.clock;
      if (r.sequenceStep == 2) shown[k] = r.clock - start;
    }
    ASSERT_EQ(r.kind, 0) << k;
    const float recorded = static_cast<float>(frames[k] - 1) / 60.0f;
    // The sequence starts a frame in and ends a third of a second before the play's end.
    EXPECT_NEAR(shown[k], recorded - 0.33f - InstantReplay::kFrameStep, 0.1f) << k;
  }
  EXPECT_GT(shown[1], shown[0] + 2.0f);
}

// The stadium plays the replay in its replay mode (no sharpened close-up textures, one
// crowd) and gets its own settings back at the end, in the sequence and in the viewer.
TEST_F(InstantReplayTest, AReplayPutsTheStadiumInItsReplayModeAndGivesItsSettingsBack) {
  Play(120, false);
  for (const int kind : {2, 1}) {
    SCOPED_TRACE(kind == 2 ? "sequence" : "viewer");
    World::SetMipKBias(-16.0f);
    World::SetDualCrowd(1);
    r.autoPending = 1;
    r.Start(kind, 0);
    for (int i = 0; i < 60 && kind == 2 && r.sequenceStep != 2; ++i) Frame();
    Frame();
    EXPECT_EQ(World::MipKBias(), -1.0f);
    EXPECT_EQ(World::DualCrowd(), 0);
    EXPECT_NE(r.flags & InstantReplay::kFlagReplayMode, 0u);
    if (kind == 2) {
      world.pressed[0] = kPadCross;
      Frame();
      world.pressed[0] = 0;
      for (int i = 0; i < 60 && r.kind != 0; ++i) Frame();
    } else {
      r.ViewerEnd();
    }
    ASSERT_EQ(r.kind, 0);
    EXPECT_EQ(World::MipKBias(), -16.0f);
    EXPECT_EQ(World::DualCrowd(), 1);
    EXPECT_EQ(r.flags & InstantReplay::kFlagReplayMode, 0u);
  }
  World::RestoreMipK();
  World::SetDualCrowd(0);
}

TEST_F(InstantReplayTest, WithoutAutoReplayTheHighlightStillPlaysAfterTheGame) {
  world.settings[InstantReplay::kAutoReplayByte] = 0;
  d.Init();
  Play(90, true);
  EXPECT_EQ(r.reason, 9);
  EXPECT_EQ(r.AutoPendingBool(), 0);
  EXPECT_EQ(r.HighlightReadyBool(), 1);
  // Director state 14 marks done at once; state 18 plays the highlight.
  d.SetState(DIRECTOR_AUTO_REPLAY, 0.0f);
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.done, 1);
  d.SetState(DIRECTOR_GAME_HIGHLIGHT, 0.0f);
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(r.done, 0);
  for (int i = 0; i < 400 && !r.done; ++i) Frame();
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(Count(EVENT_REPLAY_END), 1);
}

TEST_F(InstantReplayTest, TheHighlightKeepsItsTakeInAllThreeRecordersAcrossLaterPlays) {
  Play(80, true, 1000.0f);  // the home run: priority 10
  ASSERT_TRUE(r.highlight.has);
  const int kept = r.highlight.take;
  const ReplayObjectFrame ball = r.ball[kept][40];
  const CameraPathFrame camera = d.cameraDirector.recorder.takes[kept][40];
  const int cameraLength = d.cameraDirector.recorder.takeLength[kept];
  for (int play = 0; play < 2; ++play) {
    Play(100, false);  // single: priority 9, below the home run
    EXPECT_EQ(r.highlight.take, kept);
    EXPECT_EQ(r.recordTake, 1 - kept);
    EXPECT_EQ(Replay::s_live, 1 - kept);  // the character replay records into the other take
  }
  EXPECT_EQ(r.ball[kept][40].position.x, ball.position.x);
  EXPECT_EQ(r.ball[kept][40].time, ball.time);
  EXPECT_EQ(d.cameraDirector.recorder.takes[kept][40].stamp, camera.stamp);
  EXPECT_EQ(d.cameraDirector.recorder.takeLength[kept], cameraLength);
  // Played back, the highlight shows its own ball.
  r.Start(2, 1);
  EXPECT_EQ(r.take, kept);
  for (int i = 0; i < 70; ++i) Frame();
  EXPECT_GE(g_ballObject.matrix.m[12], 1000.0f);
}

// A play is judged at each of its end events: a one-run lead booked after its first end
// makes it a go-ahead hit, and as the highlight it keeps its own take although new plays
// already go into the other.
TEST_F(InstantReplayTest, ALaterEndOfThePlayRaisesItsJudgementInItsOwnTake) {
  Play(60, false);  // a single: priority 9, the highlight, and no automatic replay
  ASSERT_TRUE(r.highlight.has);
  const int kept = r.highlight.take;
  EXPECT_EQ(r.highlight.priority, 9);
  EXPECT_EQ(r.reason, 0);
  EXPECT_EQ(r.recordTake, 1 - kept) << "new plays go into the other take";
  world.runs[1] = 1;  // the home side bats and now leads by one
  const int32_t booked[1] = {19};
  EventMan::Post(EVENT_STAT_PITCHING, booked, 0, int(sizeof booked));
  EventMan::Post(EVENT_DEAD_BALL_END, nullptr, 0, 0);
  EXPECT_EQ(r.highlight.priority, 10);
  EXPECT_EQ(r.highlight.take, kept);
  EXPECT_EQ(r.reason, 1);
  EXPECT_EQ(r.shotCode, 11);
  EXPECT_EQ(r.AutoPendingBool(), 1);
  r.Start(2, 0);
  EXPECT_EQ(r.take, kept) << "the automatic replay shows this play";
}

// A viewer rewind used to carry the clock below 0, which posing turns into a halt.
TEST_F(InstantReplayTest, ARewindStopsAtTheStartOfTheRecording) {
  Play(60, false);
  r.Start(1, 0);
  ASSERT_EQ(r.kind, 1);
  EXPECT_EQ(Count(EVENT_REPLAY_VIEWER_START), 1);
  EXPECT_EQ(d.cameraDirector.mode, CAMERA_REPLAY_PATH);
  r.clock = 0.02f;
  r.PlayBackward(3);
  Frame();
  EXPECT_EQ(r.clock, 0.0f);
  Frame();
  EXPECT_EQ(r.clock, 0.0f);
  EXPECT_EQ(r.speed, 0.0f);  // at 0 going backward the viewer stops
  r.PlayForward(2);
  Frame();
  EXPECT_GT(r.clock, 0.0f);
  r.ViewerEnd();
  EXPECT_EQ(r.kind, 0);
  // The viewer's end takes the cameras back to the batting view too.
  EXPECT_EQ(d.cameraDirector.mode, CAMERA_BATTING_VIEW);
}

// The replay shows the play as the live picture did: from the batting view the catcher is
// as see-through as he was then (not solid, filling the picture), the batter who has since
// left the field stands in his box again with his bat, and afterwards all is as before. At
// the end of the game (the highlight) the catcher's body is parked, and the same holds.
TEST_F(InstantReplayTest, AReplayShowsTheCatcherBatterAndBatAsTheLivePictureDid) {
  const int fielding = world.DefenseSideGet(), batting = world.OffenseSideGet();
  BatObject& bat = g_bats[0];
  for (const bool parkedAfter : {false, true}) {
    SCOPED_TRACE(parkedAfter ? "catcher parked after the play" : "catcher on the field");
    world.parked = 0;
    for (int slot = 0; slot < 10; ++slot) world.shown[fielding][slot] = 1;
    world.shown[batting][3] = 1;  // the batter
    bat.shown = 1;
    bat.SetAtomicVisible(0, 1);
    // The pitch from the batting view (catcher at 25), then the play moves on (full alpha)
    // and the bat is put away.
    d.CatcherAlphaSet(25);
    EventMan::Post(EVENT_PITCH_RELEASE, nullptr, 0, 0);
    for (int i = 0; i < 90; ++i) {
      if (i == 30) d.CatcherAlphaSet(255);
      if (i == 60) {
        bat.shown = 0;
        bat.SetAtomicVisible(0, 0);
      }
      const Matrix4 m = At(static_cast<float>(i), 3.0f, 0.0f);
      g_ballObject.SetMatrix(&m);
      Frame();
    }
    EventMan::Post(EVENT_PLAY_OVER, nullptr, 0, 0);
    world.shown[batting][3] = 0;  // out, back in the dugout
    d.CatcherAlphaSet(200);
    world.parked = parkedAfter ? 1 : 0;

    r.autoPending = 1;
    r.Start(2, 0);
    for (int i = 0; i < 100 && r.sequenceStep != 2; ++i) Frame();
    ASSERT_EQ(r.sequenceStep, 2);
    ASSERT_LT(r.clock, 0.4f);
    EXPECT_EQ(world.catcherAlpha[fielding], 25) << "the catcher is solid in the replayed batting view";
    EXPECT_EQ(world.shown[batting][3], 1) << "the batter is missing from his own play";
    EXPECT_EQ(bat.atomicVisible, 1);
    for (int i = 0; i < 200 && r.clock < 0.8f; ++i) Frame();
    ASSERT_EQ(r.sequenceStep, 2);
    EXPECT_EQ(world.catcherAlpha[fielding], 255);
    EXPECT_EQ(bat.atomicVisible, 1);
    for (int i = 0; i < 200 && r.clock < 1.1f; ++i) Frame();
    ASSERT_EQ(r.sequenceStep, 2);
    EXPECT_EQ(bat.atomicVisible, 0);

    world.pressed[0] = kPadCross;
    Frame();
    world.pressed[0] = 0;
    for (int i = 0; i < 60 && r.kind != 0; ++i) Frame();
    ASSERT_EQ(r.kind, 0);
    EXPECT_EQ(world.catcherAlpha[fielding], parkedAfter ? 255 : 200);
    EXPECT_EQ(world.shown[batting][3], 0);
    EXPECT_EQ(bat.atomicVisible, 0);
    EXPECT_EQ(bat.shown, 0);
  }
}

// The bat model needs the engine's world modules.
class InstantReplayBatTest : public InstantReplayTest {
 protected:
  void RegisterPlugins() override { ASSERT_TRUE(RpWorldModulesInstall()); }
};

// A bat let go of during the play is replayed as it fell live: the replay shows it in the
// air and on the ground, and afterwards it lies where it came to rest, still free.
TEST_F(InstantReplayBatTest, AReplayShowsADroppedBatFallingAsItFellLive) {
  PhysicsWorld bats;
  bats.Init();
  BatObject& bat = g_bats[0];
  struct Put {  // the bat of the other tests has no model and none of this world
    BatObject& bat;
    ~Put() {
      delete bat.instance;
      bat.Init();
      bat.shown = bat.atomicVisible = 0;
    }
  } put{bat};
  ASSERT_TRUE(bat.AttachClump(models::BatClump(), &bats));
  bat.shown = 1;
  bat.SetAtomicVisible(0, 1);
  const Matrix4 hand = At(1.0f, 3.5f, 62.0f);
  bat.HoldMatrixSet(&hand);
  bat.Update(kDt);
  // The frame loop steps the bats' world and the bats before the director.
  auto frame = [&] {
    bats.Update(kDt);
    bat.Update(kDt);
    Frame();
  };
  EventMan::Post(EVENT_PITCH_RELEASE, nullptr, 0, 0);
  float liveLowest = 10.0f;
  for (int i = 0; i < 150; ++i) {
    if (i == 10) bat.UpdateFromBone();  // hit: he lets go of the bat (it lies still 2 s on)
    const Matrix4 m = At(static_cast<float>(i), 3.0f, 0.0f);
    g_ballObject.SetMatrix(&m);
    frame();
    liveLowest = std::min(liveLowest, bat.matrix.m[13]);
  }
  ASSERT_LT(liveLowest, 1.0f);
  ASSERT_EQ(bat.dropTimer, 0.0f);
  EventMan::Post(EVENT_PLAY_OVER, nullptr, 0, 0);
  const Matrix4 lying = bat.matrix;

  r.autoPending = 1;
  r.Start(2, 0);
  float highest = 0.0f, lowest = 10.0f;
  bool fell = false;
  for (int i = 0; i < 600 && r.kind != 0; ++i) {
    frame();
    if (r.sequenceStep != 2) continue;
    const float y = bat.matrix.m[13];
    if (y > 3.0f) highest = std::max(highest, y);
    if (highest > 3.0f && y < 1.0f) fell = true;
    lowest = std::min(lowest, y);
  }
  ASSERT_EQ(r.kind, 0) << "the replay ended";
  EXPECT_GT(highest, 3.0f) << "the replay shows the bat in the hand's height";
  EXPECT_TRUE(fell) << "and then on the ground";
  EXPECT_NEAR(lowest, liveLowest, 0.2f);
  EXPECT_EQ(bat.free, 1);
  for (int k = 12; k < 15; ++k) EXPECT_NEAR(bat.matrix.m[k], lying.m[k], 1e-4f) << "lies where it lay, " << k;
}
