/*
 * Checks the followers with small numbers that can be traced by hand, from angle folding through
 * single channels to the eight-channel follower. The tests share no state and read public fields
 * directly after Update. Exact comparison suits the cases where Update assigns the goal itself,
 * while the orbit conversions need a tolerance for rounding in the trigonometry.
 */
#include "director/camera_physic.h"

#include <gtest/gtest.h>

TEST(AngleWrap180, FoldsIntoHalfTurns) {
  // -540 leaves -180 after fmod, which is already in range and keeps its sign.
  const struct { float in, out; } cases[] = {{190, -170}, {-540, -180}, {180, 180}, {-190, 170}, {720, 0}, {45, 45}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(AngleWrap180(c.in), c.out) << c.in;
}

TEST(CPhysic1d, ProportionalStepTakesTheGainOfTheErrorEachUpdate) {
  CPhysic1d f;
  f.Init(1, 0);
  f.SetGain(0.5f);
  f.SetGoal(10.0f);
  const float expected[] = {5.0f, 7.5f, 8.75f};
  for (float e : expected) {
    f.Update(123.0f);  // method 1 does not depend on t
    EXPECT_FLOAT_EQ(f.value, e);
  }
  f.SetGain(1.0f);
  f.Update(0.0f);
  EXPECT_FLOAT_EQ(f.value, 10.0f);
  f.SetGain(-3.0f);
  EXPECT_EQ(f.gain, 0.0f);
}

TEST(CPhysic1d, AnAngleChannelTakesTheShortWayThroughHalfATurn) {
  CPhysic1d f;
  f.Init(1, 1);
  f.SetGain(0.5f);
  f.SetValue(170.0f);
  f.SetGoal(-170.0f);
  f.Update(0.0f);
  EXPECT_FLOAT_EQ(f.value, 180.0f);  // 170 + half of +20
  // From 180 the error of -350 folds to +10, and half of it gives 185. Update does not fold after
  // the step, so the check does.
  f.Update(0.0f);
  EXPECT_NEAR(AngleWrap180(f.value), -175.0f, 1e-4f);
}

TEST(CPhysic1d, ATinyErrorSnapsToTheGoalAndStops) {
  CPhysic1d f;
  f.Init(0, 0);
  f.velocity = 3.0f;
  f.SetValue(1.0f);
  f.SetGoal(1.00005f);
  f.Update(1.0f);
  EXPECT_EQ(f.value, f.goal);
  EXPECT_EQ(f.velocity, 0.0f);
}

TEST(CPhysic1d, AccelerateAndBrakeReachesTheGoalWithoutOvershoot) {
  CPhysic1d f;
  f.Init(0, 0);
  f.SetAccel(1.0f);
  f.SetGoal(10.0f);
  float last = 0.0f;
  int n = 0;
  // The values run 1, 3, 6, 8, 10. The loop can end on exact equality because the last step
  // assigns the goal.
  for (; n < 1000 && f.value != f.goal; ++n) {
    f.Update(1.0f);
    EXPECT_LE(f.value, 10.0f + 1e-4f);
    EXPECT_GE(f.value, last);
    last = f.value;
  }
  EXPECT_EQ(f.value, 10.0f);
  EXPECT_EQ(f.velocity, 0.0f);
  EXPECT_LT(n, 20);
  // With t = 0 the floor of 0.0001 per update is all the acceleration there is.
  CPhysic1d slow;
  slow.Init(0, 0);
  slow.SetAccel(1.0f);
  slow.SetGoal(10.0f);
  slow.Update(0.0f);
  EXPECT_FLOAT_EQ(slow.velocity, 0.0001f);
  // Braking with more speed than error left stops on the goal.
  CPhysic1d brake;
  brake.Init(0, 0);
  brake.velocity = 5.0f;
  brake.SetGoal(2.0f);
  brake.SetAccel(1.0f);
  // Stopping would take 25 + 12.5 = 37.5 against an error of 2, so the channel brakes; its speed
  // of 5 exceeds the error, so it lands on the goal.
  brake.Update(1.0f);
  EXPECT_EQ(brake.value, 2.0f);
  EXPECT_EQ(brake.velocity, 0.0f);
}

TEST(Orbits, PointAndOrbitFormsConvert) {
  const Vec3 o = PointToOrbit(Vec3{0, 0, 10}, Vec3{0, 0, 0});
  EXPECT_FLOAT_EQ(o.x, 0.0f);
  EXPECT_FLOAT_EQ(o.y, 0.0f);
  EXPECT_FLOAT_EQ(o.z, 10.0f);
  const Vec3 p = OrbitToPoint(Vec3{90, 0, 5}, Vec3{1, 2, 3});
  EXPECT_NEAR(p.x, 1.0f, 1e-5f);
  EXPECT_NEAR(p.y, 7.0f, 1e-5f);
  EXPECT_NEAR(p.z, 3.0f, 1e-5f);
  // The eye lies on the negative z side of the target, so the azimuth passes 90 degrees and
  // depends on atan2 picking the right quadrant.
  const Vec3 back = OrbitToPoint(PointToOrbit(Vec3{30, 40, -50}, Vec3{1, 2, 3}), Vec3{1, 2, 3});
  EXPECT_NEAR(back.x, 30.0f, 1e-3f);
  EXPECT_NEAR(back.y, 40.0f, 1e-3f);
  EXPECT_NEAR(back.z, -50.0f, 1e-3f);
}

TEST(CPhysic8d, SchedulesGainsByMethod) {
  CPhysic8d f;
  f.SetEyeForm(0);
  f.SetMethod(0);
  f.SetAccel(2.0f);
  // A total of 0 gives even the idle orbit channels an accel of 1.
  f.Update(1.0f);  // every channel at its goal
  for (const CPhysic1d* c : {&f.target.x, &f.eyePoint.z, &f.eyeOrbit.y, &f.pushIn, &f.viewWindow})
    EXPECT_EQ(c->accel, 1.0f);
  // Channels share the acceleration by their part of the distance.
  CPhysic8d g;
  g.SetEyeForm(0);
  g.SetMethod(0);
  g.SetAccel(10.0f);
  g.SetTargetGoal(Vec3{3, 0, 0});
  g.SetEyeGoal(Vec3{0, 0, 4});
  g.Update(1.0f);
  EXPECT_FLOAT_EQ(g.target.x.accel, 6.0f);
  EXPECT_FLOAT_EQ(g.eyePoint.z.accel, 8.0f);
  // Method 1 hands the gain to every channel; the orbit eye moves and the point follows.
  CPhysic8d h;
  h.SetEyeForm(1);
  h.SetMethod(1);
  // Writing the field directly, without SetGain, shows that Update itself hands the gain out.
  h.gain = 0.5f;
  h.SetOrbitGoal(Vec3{0, 0, 10});
  h.Update(0.0f);
  EXPECT_FLOAT_EQ(h.eyeOrbit.z.value, 5.0f);
  EXPECT_NEAR(h.eyePoint.z.value, 5.0f, 1e-5f);
  // The eye point is also 5 from its own goal, but only the driven orbit counts; both together
  // would give about 7.07.
  EXPECT_FLOAT_EQ(h.Distance(), 5.0f);
}
