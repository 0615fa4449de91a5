/*
 * Checks the net alone and inside a physics world. The first two tests feed movements to a fixed
 * net and compare axes with hand-worked values. The world test writes the ball's next state itself
 * and calls contact detection directly, so no integration step affects the result.
 */
#include "sim/net_plane.h"

#include <gtest/gtest.h>

#include "sim/ball_world_test_fixture.h"
#include "sim/physics_world.h"

namespace {

// The contest's net: 7 ft wide and 8 ft high, centred at (0.5, 3, 19), facing +z, so it
// spans x -3..4 and y -1..7.
const NetPlane kNet(Vec3{0.5f, 3.0f, 19.0f}, Vec3{0, 0, 1}, 8.0f, 7.0f);

TEST(NetPlane, OnlyABallComingFromTheFrontThroughTheFrameMeetsIt) {
  struct Case {
    const char* what;
    Vec3 s, e;
    int meets;
  };
  // The slanting case reaches the plane halfway, at x 4, which is 3.5 from the centre and exactly
  // half the width: the edge still counts as a meeting.
  const Case cases[] = {
      {"straight through the middle towards -z", {0.5f, 3, 20}, {0.5f, 3, 18}, 1},
      {"through the corner", {4.0f, 7.0f, 20}, {4.0f, 7.0f, 18}, 1},
      {"just outside the corner", {4.1f, 7.0f, 20}, {4.1f, 7.0f, 18}, 0},
      {"through the lower left corner", {-3.0f, -1.0f, 21}, {-3.0f, -1.0f, 17}, 1},
      {"from behind, towards +z", {0.5f, 3, 18}, {0.5f, 3, 20}, 0},
      {"ending on the plane (d = 1)", {0.5f, 3, 20}, {0.5f, 3, 19}, 1},
      {"starting on the plane (d = 0)", {0.5f, 3, 19}, {0.5f, 3, 18}, 0},
      {"parallel to the plane", {-2, 3, 19}, {2, 3, 19}, 0},
      {"stopping short of it", {0.5f, 3, 22}, {0.5f, 3, 20}, 0},
      {"slanting in", {6, 3, 21}, {2, 3, 17}, 1},
  };
  for (const Case& c : cases) {
    // A point far from the net, so that z 19 can only have come from Meet.
    Vec3 at{-99, -99, -99};
    EXPECT_EQ(kNet.Meet(c.s, c.e, &at), c.meets) << c.what;
    if (c.meets) {
      EXPECT_FLOAT_EQ(at.z, 19.0f) << c.what;
    }
  }
}

TEST(NetPlane, TheBasisLooksAlongTheNormal) {
  Matrix4 m;
  Matrix4LookAt(&m, Vec3{1, 2, 4}, Vec3{1, 2, 3});
  const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 4, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m[i], expected[i]) << i;
  // A normal given at any length is made a unit.
  const NetPlane n(Vec3{0, 0, 0}, Vec3{0, 0, 5}, 2, 2);
  EXPECT_FLOAT_EQ(n.normal.z, 1.0f);
}

struct NetWorld : ball_test::BallWorldTest {};

TEST_F(NetWorld, AWorldWithANetBooksTheBallsCrossingAndOneWithoutDoesNot) {
  // The loop value is also the expected contact count. Init destroys the bodies and drops the net,
  // so each round must fetch the ball again.
  for (int withNet : {0, 1}) {
    world.Init();
    ball = world.AddBall();
    ball->SetBall(kBallRadius, kBallMass);
    if (withNet) world.NetAdd(Vec3{0.5f, 3.0f, 19.0f}, 8.0f, 7.0f);
    ball->StatesReset(Vec3{0.5f, 3.0f, 19.5f});
    // Moves from z 19.5 to 18.5, across the plane at 19 and against the normal.
    ball->Next().PositionSet(Vec3{0.5f, 3.0f, 18.5f});
    ball->Next().velocity = Vec3{0, 0, -60};
    world.DetectContacts();
    ASSERT_EQ(ball->contactCount, withNet);
    if (withNet) {
      EXPECT_EQ(ball->contacts[0]->material, kMaterialNet);
      EXPECT_FLOAT_EQ(ball->contacts[0]->normal.z, 1.0f);
      EXPECT_FLOAT_EQ(ball->contacts[0]->point.z, 19.0f);
    }
  }
}

}  // namespace
