// The contest's fielding side on the sample animation set with the real ball: the nine of
// team 1 placed and turned, a ball that stays in the park chased, fielded and thrown in,
// and everyone back at his place once the ball is in the pitcher's hand again.
#include "longhit/fielding_side.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/event_man.h"
#include "core/program.h"
#include "director/director.h"
#include "longhit/contest_play_manager.h"
#include "longhit/contest_test_world.h"
#include "longhit/contest_world.h"
#include "motion/catcher_task.h"
#include "motion/motion_test_fixture.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"

namespace {

using motiontest::kDt;

constexpr float kDegToRad = 0.017453292f;

float Wrapped(float a) {
  while (a > 3.14159265f) a -= 6.2831853f;
  while (a < -3.14159265f) a += 6.2831853f;
  return a;
}

// The script's answers with the match's bodies of team 1 behind it.
class BodiesWorld : public ScriptedContestWorld {
 public:
  CPlayerMotion* FielderBodyGet(int slot) override { return CPlayerMotion::GetPlayer(FieldingSide::kTeam, slot); }
};

class FieldingSideTest : public motiontest::MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    program = g_program;
    g_program = kProgramContest;
    // The bodies start as nobody's: the side gives them their roles.
    for (int slot = 0; slot < FieldingSide::kFielders; ++slot) Body(1, slot)->role = BODY_NONE;
    side = FieldingSide{};
    side.Init(&bodies, Vec3{0.0f, 0.0f, 0.0f});
  }
  void TearDown() override {
    g_program = program;
    MotionTest::TearDown();
  }
  void Step() {
    side.Update(kDt);
    PlayerManager::Update(kDt);
    PlayerBodiesReset();
    world.Update(kDt);
    g_ballManager.Update(kDt);
    EventMan::FlushDeferred();  // the frame loop delivers them
  }
  // A frame of the contest: the play manager (which steps the battery and the fielders),
  // then the animation, the ball and the clock the program keeps.
  void Frame(CManagerTest* m) {
    m->Update();
    PlayerManager::Update(kDt);
    PlayerBodiesReset();
    world.Update(kDt);
    g_ballManager.Update(kDt);
    EventMan::FlushDeferred();
    g_director.gameTime += kDt;
  }
  int HolderSlot() const {
    for (int slot = 0; slot < FieldingSide::kFielders; ++slot)
      if (g_ballManager.holder == &Body(1, slot)->skeleton) return slot;
    return -1;
  }
  float FromSpot(int slot) const {
    const Vec3 p = Body(1, slot)->skeleton.skel.position;
    const Vec3& s = FieldSpots::spots[1][slot];
    return std::sqrt((p.x - s.x) * (p.x - s.x) + (p.z - s.z) * (p.z - s.z));
  }

  BodiesWorld bodies;
  FieldingSide side;
  int program = 0;
};

TEST_F(FieldingSideTest, TheNineStandAtTheirPlacesTurnedToTheirPositionsHeadings) {
  const float headings[9] = {0, 180, -45, -22, 45, 22, 30, 0, -30};
  for (int slot = 0; slot < FieldingSide::kFielders; ++slot) {
    SCOPED_TRACE(slot);
    CPlayerMotion* body = Body(1, slot);
    EXPECT_LT(FromSpot(slot), 0.01f);
    EXPECT_NEAR(Wrapped(body->skeleton.skel.heading - headings[slot] * kDegToRad), 0.0f, 1.0e-4f);
    if (slot < 2) {
      EXPECT_EQ(body->role, BODY_NONE) << "the battery is the pitching side's";
      continue;
    }
    EXPECT_EQ(body->role, BODY_FIELDER);
    EXPECT_EQ(body->fielderTask.command, &side.commands[slot]);
    for (int i = 0; i < CTaskFielder::kCodes; ++i) EXPECT_EQ(body->fielderTask.commandCodes[i], i < 14 ? i + 1 : -1);
  }
  EXPECT_EQ(side.watcher, 7);
  EXPECT_EQ(side.watchDistance, 80.0f);
  EXPECT_EQ(side.heading.index, 1);
  EXPECT_EQ(side.heading.source, nullptr);
  EXPECT_EQ(side.ready, 1);
}

TEST_F(FieldingSideTest, ABallShortOfTheFenceIsFieldedThrownInAndEveryoneGoesBack) {
  for (int f = 0; f < 30; ++f) Step();  // everybody settles in his ready stance
  // A line drive into left-centre that comes down some 220 feet out and rolls on.
  g_ballManager.holder = nullptr;
  g_ballManager.DebugLaunch(Vec3{0.0f, 3.0f, 60.0f}, 0.25f, 0.3f, 88.0f);
  int fielder = -1;
  for (int f = 0; f < 60 * 12 && fielder < 0; ++f) {
    Step();
    const int h = HolderSlot();
    if (h >= 2) fielder = h;
  }
  ASSERT_GE(fielder, 6) << "an outfielder fields it";
  EXPECT_GT(FromSpot(fielder), 10.0f) << "he ran for it";
  // He throws it in to the middle infielder on his side, who takes it.
  bool thrown = false;
  int taker = -1;
  for (int f = 0; f < 60 * 8 && taker < 0; ++f) {
    Step();
    thrown = thrown || (g_ballManager.flags & STATE_IN_THROW) != 0;
    const int h = HolderSlot();
    if (h >= 2 && h != fielder) taker = h;
  }
  EXPECT_TRUE(thrown);
  EXPECT_TRUE(taker == 3 || taker == 5) << taker;
  // The pitch is over: the ball is the pitcher's again, and the fielders go back.
  g_ballManager.BallToHand(&Body(1, 0)->skeleton, 0);
  g_ballManager.flags = 0;
  for (int f = 0; f < 60 * 20; ++f) Step();
  const float headings[9] = {0, 180, -45, -22, 45, 22, 30, 0, -30};
  for (int slot = 2; slot < FieldingSide::kFielders; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_LT(FromSpot(slot), 3.0f);
    EXPECT_NEAR(Wrapped(Body(1, slot)->skeleton.skel.heading - headings[slot] * kDegToRad), 0.0f, 0.2f);
  }
}

TEST_F(FieldingSideTest, NobodyChasesAFoulBallOrAHomeRun) {
  for (int f = 0; f < 30; ++f) Step();
  for (uint32_t kind : {STATE_FOUL_BALL, STATE_HOME_RUN}) {
    SCOPED_TRACE(kind);
    g_ballManager.holder = nullptr;
    g_ballManager.DebugLaunch(Vec3{0.0f, 3.0f, 60.0f}, 0.25f, 0.3f, 80.0f);
    for (int f = 0; f < 60; ++f) {
      g_ballManager.flags |= kind;
      Step();
      EXPECT_EQ(side.chaser, -1);
    }
  }
}

// A fielder's catch leaves the ball manager's flag word at STATE_BALL_HELD and stops its
// path clock; the contest still sees the batted ball, on a running clock, until the next
// pitch is set up, so the pitch ends on the contest's own clock.
TEST_F(FieldingSideTest, AFieldedBallIsStillTheBattedBallToTheContest) {
  ContestWorld* w = ContestWorld_Program();
  w->BallReset();
  const uint32_t batted = STATE_IN_HIT | STATE_FAIR_BALL | STATE_HIT_GROUND;
  g_ballManager.flags = batted;
  g_ballManager.pathTime = 3.0f;
  EXPECT_EQ(w->BallFlagsGet(), batted);
  EXPECT_EQ(w->BallClockGet(), 3.0f);
  ASSERT_TRUE(g_ballManager.BallCatch(&Body(1, 6)->skeleton, 0, 0));
  ASSERT_EQ(g_ballManager.flags, static_cast<uint32_t>(STATE_BALL_HELD));
  g_director.gameTime += 1.5f;
  EXPECT_EQ(w->BallFlagsGet(), batted);
  EXPECT_NEAR(w->BallClockGet(), 4.5f, 1.0e-4f);
  Vec3 at;
  EXPECT_EQ(w->FirstGroundGet(&at), 1);
  // The next pitch: the ball is only held again.
  w->BallReset();
  ASSERT_TRUE(g_ballManager.BallCatch(&Body(1, 6)->skeleton, 0, 0));
  EXPECT_EQ(w->BallFlagsGet(), static_cast<uint32_t>(STATE_BALL_HELD));
  EXPECT_EQ(w->BallClockGet(), g_ballManager.pathTime);
}

// The whole pitch with the play manager over the program's answers: a ball that stays in
// the park is chased and fielded, the pitch ends as an out on its clock, and the next pitch
// comes: the ball back in the pitcher's hand and the fielders home again.
TEST_F(FieldingSideTest, AFieldedBallEndsItsPitchAndTheNextPitchComes) {
  CManagerTest m;
  m.WorldSet(ContestWorld_Program());
  m.Init();
  m.pitching.Setup();
  m.running = 1;
  m.playState = 9;
  for (int f = 0; f < 30; ++f) Frame(&m);
  // A high fly to centre field.
  g_ballManager.holder = nullptr;
  g_ballManager.DebugLaunch(Vec3{0.0f, 3.0f, 60.0f}, 0.05f, 0.75f, 85.0f);
  int fielded = 0, ended = 0;
  for (int f = 0; f < 60 * 20 && !ended; ++f) {
    Frame(&m);
    const int h = HolderSlot();
    fielded = fielded || h >= 2;
    ended = m.contest.entrants[0].outs == 1;
  }
  EXPECT_TRUE(fielded) << "a fielder had the ball";
  ASSERT_TRUE(ended) << "the pitch ended as an out";
  EXPECT_EQ(HolderSlot(), 0) << "the next pitch: the ball in the pitcher's hand";
  for (int f = 0; f < 60 * 20; ++f) Frame(&m);
  for (int slot = 2; slot < FieldingSide::kFielders; ++slot) EXPECT_LT(FromSpot(slot), 3.0f) << slot;
}

// The program's battery answers the play manager's command words: the pitcher his numbered
// slots, the catcher 1, 2, 11 and 12 in his first four and nothing else.
TEST_F(FieldingSideTest, TheCatcherAnswersTheFourWordsOfThePlayManager) {
  int32_t pitcherCommand = 0, catcherCommand = 0;
  ContestWorld* program = ContestWorld_Program();
  ASSERT_EQ(program->BatteryBind(&pitcherCommand, &catcherCommand), 1);
  const CTaskCatcher& task = Body(1, 1)->catcherTask;
  const int32_t codes[CatcherCommand::kCount] = {1, 2, 11, 12, -1, -1, -1, -1, -1, -1};
  for (int i = 0; i < CatcherCommand::kCount; ++i) EXPECT_EQ(task.codes[i], codes[i]) << i;
  EXPECT_EQ(task.command, &catcherCommand);
  program->BatteryHide();
}

}  // namespace
