#include "scene/ball_object.h"

#include <vector>

#include "core/button_sequence.h"
#include "core/event_man.h"
#include "scene/bat_object.h"
#include "scene/camera.h"
#include "scene/particles.h"
#include "scene/particles_testkit.h"
#include "scene/scene_testkit.h"
#include "scene/world.h"
#include "sim/physics_world.h"
#include "sim/rigid_body.h"
#include "tools/model_set.h"

namespace {

class SceneObjectsTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    scenetest::SceneTest::SetUp();
    EventMan::Init();
    landings().clear();
    EventMan::Subscribe(94, [](int, const void* p, uint64_t) {
      const float* w = static_cast<const float*>(p);
      landings().push_back({w[2], w[3], w[4], static_cast<const int32_t*>(p)[6]});
      return 0;
    }, 0, 0);
  }
  struct Landing {
    float x, y, z;
    int sound;
  };
  static std::vector<Landing>& landings() {
    static std::vector<Landing> l;
    return l;
  }
};

TEST_F(SceneObjectsTest, ADroppedBatPostsItsLandingOnceAndOnlyBelowAFoot) {
  struct Case {
    float height;
    size_t landings;
  } cases[] = {{3.0f, 1}, {0.5f, 1}};
  for (const Case& c : cases) {
    landings().clear();
    PhysicsWorld world;
    world.Init();
    BatObject bat(0);
    ASSERT_TRUE(bat.AttachClump(models::BatClump(), &world));
    Matrix4 bone;
    Matrix4Identity(&bone);
    bone.m[12] = 2, bone.m[13] = c.height, bone.m[14] = 60;
    bat.HoldMatrixSet(&bone);
    bat.Update(0.0f);
    bone.m[12] = 7;  // the hand moved on after the bat was drawn
    bat.UpdateFromBone();
    EXPECT_EQ(bat.free, 1);
    EXPECT_EQ(bat.holdMatrix, nullptr);
    EXPECT_FLOAT_EQ(bat.dropTimer, 2.0f);
    EXPECT_EQ(bat.body->Current().pose.m[12], 2.0f) << "it falls from where it was drawn";
    EXPECT_FLOAT_EQ(bat.body->Current().linearMomentum.z, 60.0f) << "mass 10 at 6 feet a second along z";
    for (int f = 0; f < 150; ++f) {
      world.Update(1.0f / 60);
      bat.Update(1.0f / 60);
    }
    ASSERT_EQ(landings().size(), c.landings) << c.height;
    EXPECT_EQ(landings()[0].sound, 2);
    EXPECT_LT(landings()[0].y, 1.0f);
    EXPECT_EQ(bat.dropTimer, 0.0f);
    EXPECT_EQ(bat.body->held, 1) << "it stays where it lies";
  }
  // A bat held above a foot that is never dropped posts nothing; one lying on a table 2
  // feet up when its timer runs out does not either.
  landings().clear();
  PhysicsWorld world;
  world.Init();
  BatObject bat(1);
  ASSERT_TRUE(bat.AttachClump(models::BatClump(), &world));
  Matrix4 table;
  Matrix4Identity(&table);
  table.m[13] = 2.0f;
  bat.HoldMatrixSet(&table);
  bat.PlaceAtBone();
  bat.UpdateFromBone();
  bat.body->held = 1;  // nothing moves it
  for (int f = 0; f < 150; ++f) bat.Update(1.0f / 60);
  EXPECT_TRUE(landings().empty());
}

TEST_F(SceneObjectsTest, AFullPhysicsWorldLeavesTheModelsBodiless) {
  PhysicsWorld world;
  world.Init();
  while (world.AddRigidBody()) {
  }
  BatObject bat(0);
  ASSERT_TRUE(bat.AttachClump(models::BatClump(), &world));
  EXPECT_EQ(bat.body, nullptr);
  bat.UpdateFromBone();
  bat.Update(0.1f);  // drawn where it was placed
  BallObject ball;
  EXPECT_EQ(ball.Create(&world), 0);
  EXPECT_EQ(ball.body, nullptr);
  BallObject missing;
  EXPECT_EQ(missing.AttachClump(nullptr), 0);
  EXPECT_EQ(missing.loaded, 0) << "a missing clump leaves it not loaded";
  EXPECT_EQ(missing.Object::Render(nullptr), 255);
}

// Taken into a hand, the ball's body stops where it is until the next launch, and the
// camera distance of its last draw shrinks by the way the ball moved to the hand.
TEST_F(SceneObjectsTest, AHandTakingTheBallFreezesItsBodyAndShortensTheCameraDistance) {
  PhysicsWorld world;
  world.Init();
  BallObject ball;
  ASSERT_TRUE(ball.Create(&world));
  ASSERT_TRUE(ball.AttachClump(models::BallClump()));
  ball.body->held = 0;
  ball.HoldStill();
  Matrix4 lying;
  Matrix4Identity(&lying);
  lying.m[13] = 5.0f;
  ball.SetMatrix(&lying);
  ball.cameraDistance = 100.0f;
  Matrix4 hand;
  Matrix4Identity(&hand);
  hand.m[12] = 3.0f, hand.m[13] = 9.0f;  // 5 feet from the ball
  ball.HoldIn(&hand);
  EXPECT_EQ(ball.body->held, 1);
  EXPECT_FLOAT_EQ(ball.cameraDistance, 95.0f);
  const Vector3 drawn = ball.ClumpFrame()->modelling.pos;
  EXPECT_FLOAT_EQ(drawn.x, 3.0f) << "the model is at the hand at once";
  EXPECT_FLOAT_EQ(drawn.y, 9.0f);
  EXPECT_EQ(hand.m[0], 1.0f) << "the holder's matrix is left as it is";
  // Let go without a launch, the ball follows its body, which stays where it stopped.
  ball.HoldIn(nullptr);
  EXPECT_EQ(ball.body->held, 1);
}

class BallDrawTest : public SceneObjectsTest {
 protected:
  void SetUp() override {
    SceneObjectsTest::SetUp();
    ASSERT_NE(camera.Create(64, 64, 0, 0), nullptr);
    camera.SetViewWindow(0.3f);
    const CameraVec2 w{0.3f, 0.3f * 448 / 640};
    RwCameraViewWindowSet(camera.GetEngineCamera(), &w);
    camera.SetFarClip(1500);
    camera.SetNearClip(0.5f);
    ASSERT_TRUE(ball.AttachClump(models::BallClump()));
    ball.HoldStill();
  }
  void TearDown() override {
    // The wear layer outlives the engine: it forgets the model given to it here, which the
    // engine's halt frees, and loads its own again on its next use.
    if (wearGiven) {
      FieldWear::Instance()->LoadFrom(nullptr);
      FieldWear::Instance()->loadTried = false;
    }
    SceneObjectsTest::TearDown();
  }
  void Look(Vec3 eye, Vec3 target) {
    camera.LookAt(eye, target);
    RwCameraDrawBegin(camera.GetEngineCamera());
  }
  MainCamera camera;
  BallObject ball;
  bool wearGiven = false;
};

TEST_F(BallDrawTest, TheBallIsDrawnAtLeastFourPixelsWide) {
  struct Case {
    float distance;
    int fourfold;
    float lo, hi;
  } cases[] = {
      {3.0f, 0, 1.0f, 1.0f},      // 0.3 feet measure about 100 pixels: as it is
      {160.0f, 0, 1.9f, 2.1f},    // 0.3 feet measure 2 pixels: twice
      {3.0f, 1, 4.0f, 4.0f},      // the fifth hidden mode: four times
  };
  for (const Case& c : cases) {
    ButtonSequences_Modes[4].active = c.fourfold;
    Matrix4 m;
    Matrix4Identity(&m);
    m.m[14] = -c.distance;
    ball.SetMatrix(&m);
    Look(Vec3{0, 0, 0}, Vec3{0, 0, -1});
    ball.ComputeScreenScale(camera.GetEngineCamera());
    EXPECT_GE(ball.drawScale, c.lo) << c.distance;
    EXPECT_LE(ball.drawScale, c.hi) << c.distance;
  }
  ButtonSequences_Modes[4].active = 0;
}

TEST_F(BallDrawTest, TwoDrawsAfterADirtBounceThrowUpOneOfEachGrassNone) {
  FieldWear::Instance()->LoadFrom(models::WearFieldClump());
  wearGiven = true;
  // A surface map with a dirt circle of 95 feet round the mound.
  std::vector<uint32_t> map(2048, 0);
  for (int r = 0; r < 256; ++r)
    for (int c = 0; c < 256; ++c) {
      const float x = (float(c) + 0.5f - 128.0f) / 0.512f - 1.0f, z = (float(r) + 0.5f - 128.0f) / 0.512f - 113.0f;
      if (x * x + z * z < 95.0f * 95.0f) map[size_t(r * 8 + c / 32)] |= 1u << (31 - c % 32);
    }
  World::SurfaceMapSet(map.data());
  struct Case {
    Vec3 at;
    int expected;
  } cases[] = {{{10, 0, 10}, 1}, {{150, 0, -150}, 0}};
  for (const Case& c : cases) {
    ptxkit::Empty(*PTXClump::Instance());
    ptxkit::Empty(*PTXPuff::Instance());
    FieldWear* wear = FieldWear::Instance();
    const int before = wear->nextUnflagged[3];
    Look(Vec3{0, 10, 100}, Vec3{0, 0, 0});
    Matrix4 m;
    Matrix4Identity(&m);
    m.m[12] = c.at.x, m.m[13] = 0.1f, m.m[14] = c.at.z;
    ball.SetMatrix(&m);
    ball.Render(&camera);
    m.m[13] = 0.5f;  // it rose off the ground
    ball.SetMatrix(&m);
    ball.Render(&camera);
    ball.Render(&camera);  // the frame's second draw
    EXPECT_EQ(PTXClump::Instance()->LiveCount(), c.expected) << c.at.x;
    EXPECT_EQ(PTXPuff::Instance()->LiveCount(), c.expected) << c.at.x;
    EXPECT_EQ(wear->nextUnflagged[3] - before, c.expected) << c.at.x;
  }
  World::SurfaceMapSet(nullptr);
}

}  // namespace
