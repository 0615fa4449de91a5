#include "director/camera_director.h"

#include "sim/field_spots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "director/director.h"
#include "director/director_world.h"
#include "core/program.h"
#include "director/shot_bank.h"
#include "scene/texture_kit.h"
#include "scene/world.h"
#include "sim/coach.h"
#include "sim/field_spots.h"

namespace {

std::vector<uint32_t> g_script;
size_t g_next = 0;
uint32_t Scripted() { return g_script.empty() ? 0 : g_script[g_next++ % g_script.size()]; }

// The match as the cameras read it, scripted by the tests.
class CameraWorld : public DirectorWorldDefault {
 public:
  int SettingGet(int byte) override { return settings.count(byte) ? settings[byte] : 0; }
  int OffenseSideGet() override { return offense; }
  int ButtonHeldBool() override { return held; }
  int RunsGet(int side) override { return runs[side]; }
  int OutsGet() override { return outs; }
  int BasePathBool(int a, int b) override {
    for (int i = a; i <= b; ++i) {
      if (i >= 0 && i < 7 && bases[i]) return 1;
    }
    return 0;
  }
  Vec3 BallPosGet() override { return ball; }
  Vec3 BatterRunnerPosGet() override { return runner; }
  Vec3 BatterRunnerBoneGet() override { return Vec3{runner.x, runner.y + 3.0f, runner.z}; }
  int LineupRecordByteGet(int, int, int byte) override { return byte == 53 ? stance : 0; }
  int PitcherRecordByteGet(int byte) override { return byte == 52 ? pitcherHand : 0; }
  float DugoutCornerXGet(int box) override { return dugoutX[box]; }

  std::map<int, int> settings;
  int offense = 0, held = 0, outs = 0, stance = 0, pitcherHand = 0;
  int runs[2] = {0, 0};
  int bases[7] = {};
  float dugoutX[2] = {-100.0f, 100.0f};
  Vec3 ball{}, runner{0.0f, 0.0f, 63.0f};
};

struct Posted {
  int event;
  int32_t words[4];
};
std::vector<Posted> g_posted;
int Log(int event, const void* payload, uint64_t) {
  Posted p{event, {}};
  if (payload && (event == 6 || event == 8 || event == 75 || event == 111 || event == 112))
    std::memcpy(p.words, payload, 16);
  g_posted.push_back(p);
  return 0;
}

class CameraDirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventMan::Init();
    for (int e : {74, 75, 76, 77, 109, 110, 111, 112}) EventMan::Subscribe(e, Log, 0, 0);
    g_posted.clear();
    savedBank = ShotBank::random;
    savedDirector = CameraDirector::random;
    ShotBank::random = Scripted;
    CameraDirector::random = Scripted;
    g_script = {7, 2, 11, 5, 4, 3, 9, 1, 6, 8, 13};
    g_next = 0;
    world.settings[CameraDirector::kBattingViewByte] = 1;
    // The director turns and re-aims the banks' shared views as it plays (the offset
    // batting view follows the batter's side, close-ups get new elevations); the other
    // tests of the program read them as built.
    savedViews.clear();
    for (ShotBank* bank : {&StepInBank, &g_pickOffBank, &HomeRunBank, &SetPieceBank, &BatViewBank,
                           &g_baseCamBank, &TrackingBank, &DollyBank, &CloseUpBank})
      for (int s = 0; s < ShotBank::kMaxSlots && bank->Slot(s); ++s) {
        const CCameraView& v = *bank->Slot(s);
        savedViews.push_back({bank->Slot(s), v.kind, v.eyeForm, v.method, v.eye, v.target, v.pushIn, v.viewWindow, v.gain});
      }
    d.Init(nullptr, &world);
  }
  void TearDown() override {
    d.Detach();
    for (const SavedView& s : savedViews) {
      CCameraView& v = *s.view;
      v.kind = s.kind, v.eyeForm = s.eyeForm, v.method = s.method, v.eye = s.eye, v.target = s.target;
      v.pushIn = s.pushIn, v.viewWindow = s.viewWindow, v.gain = s.gain;
    }
    ShotBank::random = savedBank;
    CameraDirector::random = savedDirector;
  }
  void Post(int event, std::vector<int32_t> words = {}) {
    words.resize(9);
    EventMan::Post(event, words.data(), 0, static_cast<int>(words.size() * sizeof(int32_t)));
  }
  void Frames(int n, int paused = 0) {
    for (int i = 0; i < n; ++i) d.Update(1.0f / 60.0f, paused ? 0.0f : 1.0f / 60.0f, paused, directorState);
  }
  int directorState = DIRECTOR_PITCHERS_TURN;
  struct SavedView {
    CCameraView* view;
    int32_t kind, eyeForm, method;
    Vec3 eye, target;
    float pushIn, viewWindow, gain;
  };
  std::vector<SavedView> savedViews;
  int Count(int event) const {
    int n = 0;
    for (const Posted& p : g_posted) n += p.event == event;
    return n;
  }
  static int32_t F(float f) {
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
  }

  CameraWorld world;
  CameraDirector d;
  uint32_t (*savedBank)() = nullptr;
  uint32_t (*savedDirector)() = nullptr;
};

}  // namespace

TEST_F(CameraDirectorTest, StartUpShowsTheFirstSetPieceAndEventsPickModesAndShots) {
  EXPECT_EQ(d.mode, CAMERA_SET_PIECE);
  EXPECT_EQ(d.rig.view, SetPieceBank.Slot(0));

  // Events and the mode and shot they leave.
  world.settings[CameraDirector::kFieldingViewByte] = 2;
  struct Case {
    int event;
    int mode;
    CCameraView* shot;
  } cases[] = {
      {EVENT_BATTER_IN_BOX, CAMERA_BATTING_VIEW, BatViewBank.Slot(1)},
      {EVENT_BALL_IN_PLAY, CAMERA_BASE_PLAYS, TrackingBank.Slot(2)},  // row 0, column 2
      {EVENT_GAME_OVER, CAMERA_GAME_OVER, SetPieceBank.Slot(22)},
      {EVENT_NEW_PITCH, CAMERA_BATTING_VIEW, BatViewBank.Slot(1)},
      {EVENT_GAME_START, CAMERA_DOLLY_IDLE, nullptr},
      {EVENT_HIT_BY_PITCH, CAMERA_HIT_BY_PITCH, nullptr},
      {EVENT_HOME_RUN, CAMERA_HOME_RUN, nullptr},
  };
  for (const Case& c : cases) {
    Post(c.event);
    EXPECT_EQ(d.mode, c.mode) << c.event;
    if (c.shot) {
      EXPECT_EQ(d.rig.view, c.shot) << c.event;
    }
  }

  // With FAST PLAY the sequences give way to the batting view.
  world.settings[CameraDirector::kFastPlayByte] = 1;
  for (int e : {EVENT_BATTER_UP, EVENT_STRIKEOUT, EVENT_WALK, EVENT_HIT_BY_PITCH, EVENT_HOME_RUN}) {
    Post(EVENT_GAME_START);
    Post(e);
    EXPECT_EQ(d.mode, CAMERA_BATTING_VIEW) << e;
    EXPECT_EQ(d.rig.view, BatViewBank.Slot(1)) << e;
  }
}

// Strike three is caught with the camera at the plate. Only a strike-out with at most two
// outs and nobody on base has its own sequence; any other one leaves the camera on the
// catch at the plate. It does not cut back to the batting view, whose eye stands just
// behind the plate umpire while he stands up to call it.
TEST_F(CameraDirectorTest, AStrikeOutWithoutItsSequenceKeepsTheCatchAtThePlate) {
  struct Case {
    int outs;
    int runnerOn;  // base-path index of a runner, -1 none
    int mode;
  } cases[] = {
      {1, -1, CAMERA_STRIKE_OUT},
      {2, -1, CAMERA_STRIKE_OUT},
      {3, -1, CAMERA_CATCH_AT_PLATE},
      {1, 1, CAMERA_CATCH_AT_PLATE},
      {2, 5, CAMERA_CATCH_AT_PLATE},
      {3, 3, CAMERA_CATCH_AT_PLATE},
  };
  for (const Case& c : cases) {
    world.outs = c.outs;
    std::fill(std::begin(world.bases), std::end(world.bases), 0);
    if (c.runnerOn >= 0) world.bases[c.runnerOn] = 1;
    Post(EVENT_NEW_PITCH);
    Post(EVENT_CATCH);
    ASSERT_EQ(d.mode, CAMERA_CATCH_AT_PLATE);
    const CCameraView* caught = d.rig.view;
    Post(EVENT_STRIKEOUT);
    EXPECT_EQ(d.mode, c.mode) << c.outs << " outs, runner " << c.runnerOn;
    if (c.mode == CAMERA_CATCH_AT_PLATE) {
      EXPECT_EQ(d.rig.view, caught) << c.outs << " outs, runner " << c.runnerOn;
      Frames(60);
      EXPECT_EQ(d.mode, CAMERA_CATCH_AT_PLATE) << c.outs << " outs, runner " << c.runnerOn;
    }
  }
}

// The strike-out look is the last pitch's: a swing earlier in the at-bat (a foul) does not
// make a called third strike a swinging one, nor does a swing before a pick-off count.
TEST_F(CameraDirectorTest, TheStrikeOutLookIsTheLastPitchs) {
  const struct {
    const char* what;
    std::vector<int> events;  // after the batter is up, before the strike-out
    int group;
  } cases[] = {
      {"swinging", {EVENT_PITCH_RELEASE, EVENT_SWING}, 22},
      {"looking after a foul", {EVENT_PITCH_RELEASE, EVENT_SWING, EVENT_PITCH_RELEASE}, 20},
      {"looking after a swing and a pick-off", {EVENT_PITCH_RELEASE, EVENT_SWING, EVENT_PICKOFF, EVENT_PITCH_RELEASE}, 20},
  };
  for (const auto& c : cases) {
    Post(EVENT_BATTER_UP, {0, 3, 0});
    for (int e : c.events) Post(e, {1});
    Post(EVENT_STRIKEOUT, {36, 0});
    ASSERT_EQ(d.mode, CAMERA_STRIKE_OUT) << c.what;
    EXPECT_EQ(d.setPieceIndex, c.group) << c.what;
  }
}

// The end of the play, an out and a home run stop the batted ball's tracking shot where
// the ball was: it no longer follows it.
TEST_F(CameraDirectorTest, TheTrackingShotStopsFollowingAtThePlaysEndAnOutOrAHomeRun) {
  for (const int event : {EVENT_PLAY_OVER, EVENT_OUT, EVENT_HOME_RUN}) {
    world.ball = Vec3{10, 20, -30};
    Post(EVENT_BALL_IN_PLAY);
    Frames(1);
    auto* shot = static_cast<CCameraViewTracking*>(TrackingBank.Slot(0));
    ASSERT_EQ(d.rig.view, shot) << event;
    ASSERT_EQ(shot->trackedPoint, &d.ballPoint) << event;
    Post(event);
    world.ball = Vec3{50, 60, -200};
    Frames(1);
    EXPECT_EQ(d.rig.view, shot) << event;
    EXPECT_EQ(shot->trackedPoint, &d.heldPoint) << event;
    EXPECT_FLOAT_EQ(d.rig.shotFollower.target.GetGoal().x, 10.0f) << event;
  }
}

TEST_F(CameraDirectorTest, GameOverShowsTheHighCelebrationAndTheShowWhenTheHomeSideLeads) {
  for (int lead : {0, 1}) {
    g_posted.clear();
    world.runs[1] = lead ? 5 : 2;
    world.runs[0] = 3;
    Post(EVENT_GAME_OVER);
    EXPECT_EQ(d.rig.view, SetPieceBank.Slot(22));
    Frames(30);
    EXPECT_EQ(Count(EVENT_HOME_RUN_SHOW), 0);
    Frames(40);
    EXPECT_EQ(Count(EVENT_HOME_RUN_SHOW), lead);
  }
}

// Where a batter stands `feet` along his trot from the plate round the bases.
Vec3 Trot(DirectorWorld& world, float feet) {
  const int leg = std::min(static_cast<int>(feet / 90.0f), 3);
  const float f = std::min(feet / 90.0f - static_cast<float>(leg), 1.0f);
  const Vec3 a = world.FieldPointGet(leg == 0 ? 4 : leg), b = world.FieldPointGet(leg + 1);
  return Vec3{a.x + (b.x - a.x) * f, 0.0f, a.z + (b.z - a.z) * f};
}

TEST_F(CameraDirectorTest, TheHomeRunShowLastsWhileTheBatterRoundsTheBases) {
  struct Case {
    int stadium;
    Vec3 point;
  } cases[] = {{10, {-50, 50, -300}}, {17, {0, 100, -400}}, {8, {-50, 100, -400}}, {1, {0, 100, -400}}};
  // A home run by one side, its batter trotting round the bases at 20 feet a second from the
  // call on: how far he had come when each event was first posted.
  constexpr float kFeetPerFrame = 20.0f / 60.0f;
  auto homeRun = [&](int offense) {
    world.offense = offense;
    d.Init(nullptr, &world);
    g_posted.clear();
    std::map<int, float> at;
    world.runner = Trot(world, 0.0f);
    Post(EVENT_HOME_RUN);
    for (float feet = 0.0f; feet < 360.0f; feet += kFeetPerFrame) {
      world.runner = Trot(world, feet);
      const size_t before = g_posted.size();
      Frames(1);
      for (size_t i = before; i < g_posted.size(); ++i) at.emplace(g_posted[i].event, feet);
      if (feet < 130.0f) {
        // The shots follow the batter's bone, at half its height; the show's shot (the home
        // side's, from the fireworks groups or the club's own) looks where the show is, from
        // above the field on the plate's side of it.
        EXPECT_EQ(d.mode, CAMERA_HOME_RUN);
        if (d.mode == CAMERA_HOME_RUN && d.subStep >= 3) {
          const auto* view = static_cast<CCameraViewHomeRun*>(d.rig.view);
          const bool show = d.subStep >= 5 && d.homeRunIndex >= 9 && d.homeRunIndex <= 17;
          EXPECT_EQ(show, offense == 1 && d.subStep >= 5) << feet;
          EXPECT_EQ(view->tracked, show ? nullptr : &d.runnerBone) << feet;
          if (show) {
            const Vec3 eye = OrbitToPoint(view->eye, view->target);
            EXPECT_GT(eye.y, 0.0f) << d.homeRunIndex;
            EXPECT_GT(eye.z, view->target.z) << d.homeRunIndex;
            EXPECT_LT(view->target.z, -50.0f) << d.homeRunIndex;
          }
        }
      }
    }
    return at;
  };
  for (const Case& c : cases) {
    world.settings[CameraDirector::kStadiumByte] = c.stadium;
    const std::map<int, float> at = homeRun(1);
    // The show starts as the sequence's first shot is taken, two seconds after the call,
    // the firework bank asked for just before it.
    ASSERT_TRUE(at.count(EVENT_FIREWORKS_START) && at.count(EVENT_HOME_RUN_SHOW)) << c.stadium;
    EXPECT_EQ(Count(EVENT_FIREWORKS_START), 1) << c.stadium;
    EXPECT_EQ(g_posted[0].event, EVENT_FIREWORKS_START) << c.stadium;
    EXPECT_NEAR(at.at(EVENT_HOME_RUN_SHOW), 40.0f, 1.0f) << c.stadium;
    const Posted& show = g_posted[1];
    ASSERT_EQ(show.event, EVENT_HOME_RUN_SHOW);
    float p[3];
    std::memcpy(p, &show.words[1], 12);
    EXPECT_EQ(show.words[0], 0);
    EXPECT_FLOAT_EQ(p[0], c.point.x) << c.stadium;
    EXPECT_FLOAT_EQ(p[1], c.point.y) << c.stadium;
    EXPECT_FLOAT_EQ(p[2], c.point.z) << c.stadium;
    // The banner goes halfway from second to third (140 degrees round), the sequence ends
    // a little later (155): the show has run most of ten seconds, long past its first
    // launch two seconds in.
    ASSERT_TRUE(at.count(EVENT_FIREWORKS_STOP) && at.count(EVENT_HOME_RUN_SHOT_OVER)) << c.stadium;
    EXPECT_EQ(Count(EVENT_FIREWORKS_STOP), 1) << c.stadium;
    EXPECT_EQ(Count(EVENT_HOME_RUN_SHOT_OVER), 1) << c.stadium;
    EXPECT_NEAR(at.at(EVENT_FIREWORKS_STOP), 229.0f, 2.0f) << c.stadium;
    EXPECT_NEAR(at.at(EVENT_HOME_RUN_SHOT_OVER), 241.0f, 2.0f) << c.stadium;
    EXPECT_GT((at.at(EVENT_FIREWORKS_STOP) - at.at(EVENT_HOME_RUN_SHOW)) / 20.0f, 9.0f) << c.stadium;
  }
  // The visitors' home run has no show, and so no firework bank either; its sequence still
  // ends where the home side's does.
  const std::map<int, float> at = homeRun(0);
  EXPECT_EQ(Count(EVENT_HOME_RUN_SHOW), 0);
  EXPECT_EQ(Count(EVENT_FIREWORKS_START), 0);
  EXPECT_EQ(Count(EVENT_FIREWORKS_STOP), 0);
  ASSERT_TRUE(at.count(EVENT_HOME_RUN_SHOT_OVER));
  EXPECT_NEAR(at.at(EVENT_HOME_RUN_SHOT_OVER), 241.0f, 2.0f);
}

// The sequence's angle is the batter's way round the bases about the diamond's centre.
TEST_F(CameraDirectorTest, TheRunnersAngleSweepsRoundTheBases) {
  const struct {
    float feet, angle;
  } cases[] = {{0, -90}, {45, -45}, {90, 0}, {135, 45}, {180, 90}, {225, 135}, {270, 180}};
  for (const auto& c : cases) {
    world.runner = Trot(world, c.feet);
    Frames(1);
    EXPECT_NEAR(std::fabs(d.RunnerAngleGet()), std::fabs(c.angle), 0.01f) << c.feet;
    if (c.feet < 270) {
      EXPECT_NEAR(d.RunnerAngleGet(), c.angle, 0.01f) << c.feet;
    }
  }
}

TEST_F(CameraDirectorTest, TheLandingAngleShotClampsItsHeadingAndIgnoresShortFlies) {
  struct Case {
    Vec3 landing;
    int taken;
    float angle;
  } cases[] = {
      {{0, 0, -300}, 1, 0.0f},        // 363.6 ft out to centre: short of 380
      {{0, 0, -330}, 1, 0.0f},        // 393.6 ft: taken
      {{-400, 0, -300}, 1, 47.5f},    // far to the left: clamped
      {{400, 0, 0}, 1, -47.5f},
      {{-362.4f, 0, -287.243f}, 1, -46.0f},  // about 46 degrees: unchanged
  };
  cases[0].taken = 0;
  for (const Case& c : cases) {
    Post(EVENT_NEW_PITCH);
    const Vec3 h = world.FieldPointGet(4);
    const float expect = c.angle == -46.0f ? HeadingOf(Vec3{h.x - c.landing.x, 0, h.z - c.landing.z}) : c.angle;
    Post(EVENT_LANDING_ANNOUNCED, {0, 1, F(c.landing.x), F(c.landing.y), F(c.landing.z)});
    EXPECT_EQ(d.mode, c.taken ? CAMERA_HOME_RUN : CAMERA_BATTING_VIEW);
    if (!c.taken) continue;
    EXPECT_EQ(d.subStep, 8);
    if (c.angle == -46.0f) {
      EXPECT_GT(std::fabs(expect), 45.0f);
    }
    EXPECT_NEAR(d.angle, expect, 1e-3f);
    Frames(1);
    // Beyond 40 degrees the home-plate shot turns to the heading; inside it an angle shot
    // follows the ball.
    if (std::fabs(expect) > 40.0f) {
      EXPECT_TRUE(d.rig.view == HomeRunBank.Shot(18, 0) || d.rig.view == HomeRunBank.Shot(18, 1));
      EXPECT_FLOAT_EQ(d.rig.view->eye.y, expect);
    } else {
      EXPECT_NE(static_cast<CCameraViewHomeRun*>(d.rig.view)->tracked, nullptr);
    }
  }
}

TEST_F(CameraDirectorTest, CutAwaysComeAfterThirtyIdleSecondsAndAHeldButtonEndsThem) {
  Post(EVENT_NEW_PITCH);
  Frames(29 * 60);
  EXPECT_EQ(d.mode, CAMERA_BATTING_VIEW);
  Frames(62);
  EXPECT_EQ(d.mode, CAMERA_CUT_AWAY);
  EXPECT_EQ(Count(74), 1);
  EXPECT_EQ(Count(75), 1);
  EXPECT_EQ(d.lookFlag, 1);
  // The close-up look sharpens the stadium's and the crowd's textures while it lasts.
  EXPECT_EQ(World::MipKBias(), -16.0f);
  EXPECT_EQ(MipTextureCamera::kValue, -22.0f);
  // A new pick every 8 seconds.
  Frames(8 * 60 + 2);
  EXPECT_EQ(Count(75), 2);
  g_posted.clear();
  world.held = 1;
  Frames(1);
  EXPECT_EQ(d.mode, CAMERA_BATTING_VIEW);
  EXPECT_EQ(Count(76), 1);
  EXPECT_EQ(Count(EVENT_CAMERA_IDLE), 1);
  EXPECT_EQ(d.lookFlag, 0);
  EXPECT_EQ(World::MipKBias(), -1.0f);
  EXPECT_EQ(MipTextureCamera::kValue, -6.0f);
  // A held button keeps restarting the 30 seconds.
  Frames(40 * 60);
  EXPECT_EQ(d.mode, CAMERA_BATTING_VIEW);
}

// While the pitch is chosen and thrown the batting view stays, however long nobody presses
// anything; in every other state of the director 30 idle seconds bring the cut-aways.
TEST_F(CameraDirectorTest, TheBattingViewHoldsThroughThePitchSelectionAndThePitch) {
  const struct {
    int state;
    bool cutAway;
  } cases[] = {
      {DIRECTOR_BATTER_UP, true},     {DIRECTOR_PITCHERS_TURN, true}, {DIRECTOR_PITCH_SELECTION, false},
      {DIRECTOR_PITCH, false},        {DIRECTOR_PITCH_CAUGHT, true},  {DIRECTOR_LINE_SCORE, true},
  };
  for (const auto& c : cases) {
    directorState = c.state;
    Post(EVENT_NEW_PITCH);
    g_posted.clear();
    Frames(45 * 60);
    EXPECT_EQ(d.mode, c.cutAway ? CAMERA_CUT_AWAY : CAMERA_BATTING_VIEW) << "director state " << c.state;
    EXPECT_EQ(Count(74), c.cutAway ? 1 : 0) << "director state " << c.state;
  }
  // The pitch over, the time the pitch took counts towards the 30 seconds.
  directorState = DIRECTOR_PITCH;
  Post(EVENT_NEW_PITCH);
  Frames(31 * 60);
  EXPECT_EQ(d.mode, CAMERA_BATTING_VIEW);
  directorState = DIRECTOR_PITCH_CAUGHT;
  Frames(1);
  EXPECT_EQ(d.mode, CAMERA_CUT_AWAY);
}

// A paused game used to be sent to the cut-aways, which leave at once while paused: the
// modes flipped and 74 and 76 went out every paused frame.
// The camera's own fades tell the sound they are the director's: a cover posts its start
// from clear to opaque in a second, a reveal its end at once; neither while paused.
TEST_F(CameraDirectorTest, TheCamerasFadesPostTheirStartAndEndForTheSound) {
  for (int e : {6, 8}) EventMan::Subscribe(e, Log, 0, 0);
  auto last = [&](int event) {
    const Posted* found = nullptr;
    for (const Posted& p : g_posted)
      if (p.event == event) found = &p;
    return found;
  };
  g_posted.clear();
  d.fadeRequest = 2;
  Frames(1, 1);
  EXPECT_EQ(Count(6), 0);
  EXPECT_EQ(d.fadeRequest, 2);
  Frames(1);
  // The fade posts its own start too; the director's follows it.
  ASSERT_EQ(Count(6), 2);
  EXPECT_EQ(last(6)->words[0], 1000);
  EXPECT_EQ(last(6)->words[1], F(0.0f));
  EXPECT_EQ(last(6)->words[2], F(1.0f));
  EXPECT_EQ(last(6)->words[3], 2);
  EXPECT_EQ(d.fadeRequest, 0);
  g_posted.clear();
  d.fadeRequest = 1;
  Frames(1);
  ASSERT_EQ(Count(8), 1);
  EXPECT_EQ(last(8)->words[0], F(1.0f));
  EXPECT_EQ(last(8)->words[1], 2);
}

TEST_F(CameraDirectorTest, APausedBattingViewStartsNoCutAway) {
  Post(EVENT_NEW_PITCH);
  g_posted.clear();
  Frames(45 * 60, 1);
  EXPECT_EQ(d.mode, CAMERA_BATTING_VIEW);
  EXPECT_EQ(Count(74), 0);
  EXPECT_EQ(Count(76), 0);
  // Unpaused, the idle time counts again.
  Frames(2);
  EXPECT_EQ(d.mode, CAMERA_CUT_AWAY);
  EXPECT_EQ(Count(74), 1);
}

TEST_F(CameraDirectorTest, CloseUpsNeverShowSubjectOneAndSubjectZeroUsesTheClassicShot) {
  std::vector<int> subjects;
  for (int cycle = 0; cycle < 60; ++cycle) subjects.push_back(d.SubjectNext());
  for (int s : subjects) {
    EXPECT_NE(s, 1);
    EXPECT_GE(s, 0);
    EXPECT_LE(s, 8);
  }
  // Subject 0 takes close-up group 5 and leaves the close-up bag where it was. Every
  // close-up sees its fielder from the side he faces: the fielders' own facings, the first
  // baseman's (subject 2) turned while he holds a runner.
  const float heldFacing = g_defaultFacings[2];
  g_defaultFacings[2] = 75.0f;
  int firstBasemen = 0;
  for (int i = 0; i < 40; ++i) {
    g_script = {static_cast<uint32_t>(i) * 7 + 1};
    const int position = CloseUpBank.positions[0];
    Post(EVENT_NEW_PITCH);
    d.clock += 31.0f;
    Frames(1);
    ASSERT_EQ(d.mode, CAMERA_CUT_AWAY);
    if (d.subject == 0) {
      EXPECT_TRUE(d.rig.view == CloseUpBank.Shot(5, 0) || d.rig.view == CloseUpBank.Shot(5, 1));
      EXPECT_EQ(CloseUpBank.positions[0], position);
    }
    if (d.subject >= 0) {
      EXPECT_EQ(static_cast<CCameraViewCloseUps*>(d.rig.view)->azimuthOffset, g_defaultFacings[d.subject]);
      firstBasemen += d.subject == 2;
    }
  }
  g_defaultFacings[2] = heldFacing;
  EXPECT_GT(firstBasemen, 0);
  // Elevations: group 3 never below 0; groups 0-2 from -20 to 20 in steps of 5.
  for (uint32_t r = 0; r < 40; ++r) {
    g_script = {r, r + 1};
    for (int group = 0; group < 5; ++group) {
      CCameraView* shot = CloseUpBank.Shot(group, 0);
      const float before = shot->eye.x;
      d.AngleOffset(group, shot);
      if (group == 4) {
        EXPECT_EQ(shot->eye.x, before);
        continue;
      }
      EXPECT_GE(shot->eye.x, group == 3 ? 0.0f : -20.0f);
      EXPECT_LE(shot->eye.x, 20.0f);
      EXPECT_EQ(std::fmod(shot->eye.x, 5.0f), 0.0f);
    }
  }
}

// The pre-game close-up is the pitcher's from its first frame, whoever the last cut-away
// showed: his facing and his bone, not the other fielder's.
TEST_F(CameraDirectorTest, ThePreGameCloseUpAimsAtThePitcherAfterACutAwayOnAnother) {
  d.subject = 4;
  Post(EVENT_HALF_INNING_START);
  Frames(1);
  ASSERT_EQ(d.mode, CAMERA_PRE_GAME);
  auto* shot = static_cast<CCameraViewCloseUps*>(d.rig.view);
  ASSERT_TRUE(shot == CloseUpBank.Shot(5, 0) || shot == CloseUpBank.Shot(5, 1));
  EXPECT_EQ(d.subject, 0);
  EXPECT_EQ(shot->azimuthOffset, g_defaultFacings[0]);
  EXPECT_EQ(shot->tracked, &d.subjectPoint);
}

TEST_F(CameraDirectorTest, WalkUpAndBattingViewFollowTheBattersSide) {
  // The offset view stands 4 degrees to the side the batter does not bat from.
  world.settings[CameraDirector::kBattingViewByte] = 3;
  struct Side {
    int stance, pitcherHand;
    float azimuth;
  } sides[] = {{1, 0, -4.0f}, {0, 0, 4.0f}, {2, 1, 4.0f}, {2, 0, -4.0f}};
  for (const Side& s : sides) {
    world.stance = s.stance;
    world.pitcherHand = s.pitcherHand;
    Post(EVENT_BATTER_IN_BOX);
    EXPECT_EQ(d.rig.view, BatViewBank.Slot(3));
    EXPECT_FLOAT_EQ(BatViewBank.Slot(3)->eye.y, s.azimuth);
  }
  // The walk-up: never group 0 or 1 in variant B while the batter's side is 1.
  for (int side : {0, 1}) {
    for (float dugout : {-100.0f, 100.0f}) {
      for (uint32_t r = 0; r < 6; ++r) {
        world.stance = side;
        world.dugoutX[0] = world.dugoutX[1] = dugout;
        g_script = {r};
        Post(EVENT_BATTER_UP, {1, 3, 0});
        EXPECT_EQ(d.mode, CAMERA_SET_PIECE);
        const int group = d.setPieceIndex, variant = d.variant;
        EXPECT_LE(group, 2);
        if (side == 1 && group <= 1) {
          EXPECT_EQ(variant, 0);
        }
        if (dugout < 0 && side == 1) {
          EXPECT_EQ(group * 2 + variant, 4);
        }
        if (dugout > 0 && side == 0) {
          EXPECT_EQ(group * 2 + variant, 5);
        }
      }
    }
  }
}

TEST_F(CameraDirectorTest, AnInfieldThrowToFirstTakesTheTrackingEyeByItsHeading) {
  const Vec3 b1 = world.FieldPointGet(1);
  for (float heading : {67.4f, 67.5f}) {
    // P lies 50 feet from first base, the heading from P toward first base as given.
    const float a = heading * 3.14159265358979f / 180.0f;
    world.ball = Vec3{b1.x - 50.0f * std::sin(a), 0.0f, b1.z - 50.0f * std::cos(a)};
    Post(EVENT_BALL_IN_PLAY);
    Frames(1);
    const int position = g_baseCamBank.positions[0];
    g_baseCamBank.bags[0][position] = 3;
    Post(EVENT_FIELDER_THROW, {5, 2, 1});  // the shortstop to first base
    Post(EVENT_THROW_RELEASE);
    ASSERT_EQ(d.rig.view, g_baseCamBank.Slot(3));
    const float measured = HeadingOf(Vec3{b1.x - world.ball.x, 0, b1.z - world.ball.z});
    const Vec3 expected = measured < 67.5f ? BaseCamBank::trackingEyeOne : BaseCamBank::trackingEyeTwo;
    EXPECT_EQ(d.rig.view->eye.x, expected.x) << heading;
    EXPECT_EQ(d.rig.view->eye.z, expected.z) << heading;
  }
  // Otherwise a thrown ball is followed by tracking row 1.
  world.settings[CameraDirector::kFieldingViewByte] = 2;
  Post(EVENT_BALL_IN_PLAY);
  Post(EVENT_FIELDER_THROW, {3, 2, 2});  // the second baseman to second, nobody on
  Post(EVENT_THROW_RELEASE);
  EXPECT_EQ(d.rig.view, TrackingBank.Slot(5));
}

// The base plays read the runners by base: base n is base path 2n - 1, and a runner gone on
// from it toward the next base (path 2n) still counts as on it. A runner on first is not on
// second, nor one between first and second on third, and a full house is three runners.
TEST_F(CameraDirectorTest, BasePlaysAndTheWalkReadTheRunnersByBase) {
  auto runnersOn = [&](std::initializer_list<int> paths) {
    std::fill(std::begin(world.bases), std::end(world.bases), 0);
    for (int p : paths) world.bases[p] = 1;
  };
  CCameraView* const tracking = TrackingBank.Slot(3);  // row 1, the low view
  const struct {
    const char* what;
    std::initializer_list<int> paths;
    int thrower, base, outs;
    std::vector<CCameraView*> shots;  // any of them
  } throws[] = {
      {"outfield to second, a runner on second", {3}, 7, 2, 0, {g_baseCamBank.Slot(5)}},
      {"outfield to second, a runner on first", {1}, 7, 2, 0, {tracking}},
      {"outfield to third, a runner on third", {5}, 8, 3, 1, {g_baseCamBank.Slot(9)}},
      {"outfield to third, a runner between first and second", {2}, 8, 3, 1, {tracking}},
      {"outfield to third, a runner on second", {3}, 8, 3, 1, {tracking}},
      {"outfield to third, a runner gone on from third", {6}, 8, 3, 1, {g_baseCamBank.Slot(9)}},
      {"outfield to second, a runner gone on from second", {4}, 6, 2, 0, {g_baseCamBank.Slot(5)}},
      {"infield to second, a runner on second", {3}, 4, 2, 1, {g_baseCamBank.Slot(5), g_baseCamBank.Slot(6)}},
      {"infield to second, a runner on first", {1}, 4, 2, 0, {tracking}},
      {"infield to second, a runner on second, two out", {3}, 4, 2, 2, {tracking}},
  };
  for (const auto& c : throws) {
    runnersOn(c.paths);
    world.outs = c.outs;
    Post(EVENT_BALL_IN_PLAY);
    Frames(1);
    Post(EVENT_FIELDER_THROW, {c.thrower, 2, c.base});
    Post(EVENT_THROW_RELEASE);
    EXPECT_NE(std::find(c.shots.begin(), c.shots.end(), d.rig.view), c.shots.end()) << c.what;
  }

  // A walk or a hit batter: three seconds on, bases left full by the award (the batter on
  // first, the runners forced on) bring the shot at home plate; fewer runners get the
  // pitcher's shot. It is the bases at the award that count: three seconds on, runners who
  // led off their bases may stand on the next one already, or the one from third have
  // crossed the plate.
  const struct {
    const char* what;
    std::initializer_list<int> award, later;  // the paths taken at the award, three seconds on
    int hit;                                   // a hit batter, not a walk
    CCameraView* shot;
  } walks[] = {
      {"a full house, forced on", {1, 3, 5}, {0, 2, 4, 6}, 0, g_baseCamBank.Slot(11)},
      {"bases loaded, standing", {1, 3, 5}, {1, 3, 5}, 0, g_baseCamBank.Slot(11)},
      {"a full house off its leads, the one from third scored", {2, 4, 6}, {2, 4}, 0, g_baseCamBank.Slot(11)},
      {"first and second off their leads: the walk loads the bases", {2, 4}, {1, 3, 5}, 0, g_baseCamBank.Slot(11)},
      {"first and second, forced on", {1, 3}, {0, 2, 4}, 0, g_baseCamBank.Slot(11)},
      {"first, on the way to second, second", {1, 2, 3}, {1, 2, 3}, 0, g_baseCamBank.Slot(11)},
      {"first and third", {1, 5}, {1, 5}, 0, g_baseCamBank.Slot(11)},
      {"second and third, nobody forced", {3, 5}, {1, 3, 5}, 0, g_baseCamBank.Slot(11)},
      {"first only", {1}, {1, 3}, 0, SetPieceBank.Shot(5, 1)},
      {"third only", {5}, {1, 5}, 0, SetPieceBank.Shot(5, 1)},
      {"nobody on", {}, {1}, 0, SetPieceBank.Shot(5, 1)},
      {"a hit batter with a full house off its leads", {2, 4, 6}, {1, 3, 5}, 1, g_baseCamBank.Slot(11)},
      {"a hit batter with second and third off their leads", {4, 6}, {1, 3, 5}, 1, g_baseCamBank.Slot(11)},
      {"a hit batter with second off his lead", {4}, {1, 3}, 1, SetPieceBank.Shot(5, 1)},
  };
  for (const auto& c : walks) {
    runnersOn(c.award);
    Post(EVENT_PITCH_RELEASE);
    if (c.hit) {
      // The hit batter's own shots come first, then his way to first as after a walk.
      Post(EVENT_HIT_BY_PITCH);
      runnersOn(c.later);
      Frames(4 * 60);
    } else {
      Post(EVENT_WALK, {37, 0});
      runnersOn(c.later);
    }
    ASSERT_EQ(d.mode, CAMERA_BATTER_TO_FIRST) << c.what;
    Frames(2 * 60);
    EXPECT_NE(d.rig.view, c.shot) << c.what;
    Frames(60 + 5);
    EXPECT_EQ(d.rig.view, c.shot) << c.what;
  }
}

// A fly ball followed by the tracking shot stays in the picture all the way up and down:
// the ball's screen position, through the rig's output camera, lies inside the view window.
TEST_F(CameraDirectorTest, ATrackedFlyBallStaysInThePicture) {
  struct Fly {
    const char* what;
    Vec3 velocity;  // feet per second from the plate
  } flies[] = {
      {"a home run to centre", {0.0f, 75.0f, -105.0f}},
      {"a pop-up behind first", {25.0f, 95.0f, -15.0f}},
      {"a fly down the left-field line", {-70.0f, 60.0f, -70.0f}},
  };
  for (int view = 0; view < 3; ++view) {
    world.settings[CameraDirector::kFieldingViewByte] = view;
    for (const Fly& fly : flies) {
      Vec3 p{0.0f, 3.0f, 62.0f}, v = fly.velocity;
      world.ball = p;
      Post(EVENT_BALL_IN_PLAY);
      int framed = 0, frames = 0;
      for (; p.y > 0.0f && frames < 600; ++frames) {
        v.y -= 32.0f / 60.0f;
        p = Vec3{p.x + v.x / 60.0f, p.y + v.y / 60.0f, p.z + v.z / 60.0f};
        world.ball = p;
        Frames(1);
        const CPhysic8d& o = d.rig.outputFollower;
        Vec3 rows[4];
        ASSERT_TRUE(CameraDirector::FrameRows(o.eyePoint.GetValue(), o.target.GetValue(), o.pushIn.value, rows));
        const Vec3 r{p.x - rows[3].x, p.y - rows[3].y, p.z - rows[3].z};
        auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
        const float depth = dot(r, rows[2]);
        const float w = o.viewWindow.value, h = w * 448.0f / 640.0f;
        // Half a second after the crack the camera has caught up with the ball.
        if (frames < 30) continue;
        const bool inside = depth > 0.0f && std::fabs(dot(r, rows[0]) / depth) < w && std::fabs(dot(r, rows[1]) / depth) < h;
        framed += inside;
        EXPECT_TRUE(inside) << fly.what << ", fielding view " << view << ", frame " << frames << ", ball height " << p.y;
      }
      EXPECT_GT(framed, 60) << fly.what;
    }
  }
}

// In the home-run contest the cameras follow every batted ball, short flies and fouls
// too; there are no set pieces (the walk to the plate and the line-up leave the batting
// view in place) and a replay plays back without the recorded path. The match's choices
// beside them are the reference.
TEST_F(CameraDirectorTest, TheContestFollowsEveryBattedBallAndKeepsNoSetPieces) {
  struct Program {
    GameProgram program;
    int shortFlyFollowed, foulFollowed, walkUpLeavesBattingView, replayTakesPath;
  } programs[] = {
      {kProgramMatch, 0, 0, 1, 1},
      {kProgramContest, 1, 1, 0, 0},
  };
  struct ProgramWord {
    ~ProgramWord() { g_program = kProgramMatch; }
  } restore;
  for (const Program& p : programs) {
    SCOPED_TRACE(p.program);
    g_program = p.program;
    d.Init(nullptr, &world);
    if (p.program == kProgramContest) {
      EXPECT_EQ(d.mode, CAMERA_BATTING_VIEW) << "the contest opens on the batting view";
    }
    Post(EVENT_NEW_PITCH);
    Post(EVENT_LANDING_ANNOUNCED, {0, 0, F(10.0f), F(0.0f), F(-100.0f)});  // 170 ft to centre
    EXPECT_EQ(d.mode == CAMERA_HOME_RUN && d.subStep == 8, p.shortFlyFollowed == 1);
    if (p.shortFlyFollowed) {
      Frames(1);
      EXPECT_EQ(static_cast<CCameraViewHomeRun*>(d.rig.view)->tracked, &d.ballPoint) << "the ball is followed";
    }
    Post(EVENT_NEW_PITCH);
    Post(EVENT_LANDING_ANNOUNCED, {1, 0, F(300.0f), F(0.0f), F(20.0f)});  // foul, down the line
    EXPECT_EQ(d.mode == CAMERA_HOME_RUN, p.foulFollowed == 1);
    if (p.foulFollowed) {
      EXPECT_NEAR(std::fabs(d.angle), 47.5f, 1e-3f);
    }
    Post(EVENT_NEW_PITCH);
    Post(EVENT_BATTER_UP, {0, 2, 0});
    EXPECT_EQ(d.mode != CAMERA_BATTING_VIEW, p.walkUpLeavesBattingView == 1);
    Post(EVENT_NEW_PITCH);
    Post(EVENT_REPLAY_START);
    EXPECT_EQ(d.mode == CAMERA_REPLAY_PATH, p.replayTakesPath == 1);
    Frames(3);
    // In the contest a replay of a followed ball follows it again, towards the landing last
    // announced (the foul down the line).
    Post(EVENT_NEW_PITCH);
    d.followFlag = 1;
    Post(EVENT_REPLAY_START);
    if (p.program == kProgramContest) {
      world.ball = Vec3{0.0f, 5.0f, 10.0f};  // the replayed pitch on its way
      Frames(2);
      EXPECT_EQ(d.mode, CAMERA_BATTING_VIEW) << "not before the ball reaches the bat";
      world.ball = Vec3{0.0f, 3.0f, world.FieldPointGet(4).z - 2.0f};
      Frames(1);
      EXPECT_TRUE(d.mode == CAMERA_HOME_RUN && d.subStep == 8);
      EXPECT_NEAR(std::fabs(d.angle), 47.5f, 1e-3f);
      Frames(3);
    }
  }
}
