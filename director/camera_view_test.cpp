#include "director/camera_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/diamond.h"

namespace {
CPhysic8d OrbitFollower(const Vec3& target) {
  CPhysic8d f;
  f.SetEyeForm(1);
  f.target.SetValue(target);
  return f;
}
}  // namespace

TEST(CameraView, AimsByKind) {
  const Vec3 ball{10, 40, -30};
  CPhysic8d f;
  CCameraViewFixed fixed;
  fixed.target = Vec3{1, 2, 3};
  fixed.Aim(f);
  EXPECT_FLOAT_EQ(f.target.GetGoal().z, 3.0f);
  fixed.tracked = &ball;  // the tracked point itself, no offset
  fixed.Aim(f);
  EXPECT_FLOAT_EQ(f.target.GetGoal().y, 40.0f);
  CCameraViewCloseUps close;
  close.target = Vec3{0, 5, 1};
  close.tracked = &ball;
  close.Aim(f);
  EXPECT_FLOAT_EQ(f.target.GetGoal().y, 45.0f);
  EXPECT_FLOAT_EQ(f.target.GetGoal().z, -29.0f);
  CCameraViewHomeRun homeRun;
  homeRun.SetTracked(&ball);
  homeRun.Aim(f);
  EXPECT_FLOAT_EQ(f.target.GetGoal().y, 20.0f);
  CCameraViewTracking tracking;
  tracking.target = Vec3{1, 3, 2};
  tracking.Aim(f);  // the default point (0, 0, 63)
  EXPECT_FLOAT_EQ(f.target.GetGoal().z, 65.0f);
  tracking.SetTracked(&ball);
  tracking.Aim(f);
  EXPECT_FLOAT_EQ(f.target.GetGoal().x, 11.0f);
  EXPECT_FLOAT_EQ(f.target.GetGoal().y, 40.0f);  // a ball in the air is looked at
  EXPECT_FLOAT_EQ(f.target.GetGoal().z, -28.0f);
  const Vec3 rolling{10, 1, -30};
  tracking.SetTracked(&rolling);
  tracking.Aim(f);
  EXPECT_FLOAT_EQ(f.target.GetGoal().y, 3.0f);  // one on the ground from the shot's own height
}

TEST(CameraView, PlacesTheEyeByTheFollowersForm) {
  CCameraViewCloseUps close;
  close.eye = Vec3{10, 20, 30};
  close.azimuthOffset = 5.0f;
  close.pushIn = 4.0f;
  close.viewWindow = 0.7f;
  CPhysic8d orbit = OrbitFollower(Vec3{});
  close.Place(orbit);
  EXPECT_FLOAT_EQ(orbit.eyeOrbit.GetGoal().y, 25.0f);
  EXPECT_FLOAT_EQ(orbit.pushIn.goal, 4.0f);
  EXPECT_FLOAT_EQ(orbit.viewWindow.goal, 0.7f);
  CPhysic8d point;
  point.SetEyeForm(0);
  close.Place(point);  // the point form gets no offset
  EXPECT_FLOAT_EQ(point.eyePoint.GetGoal().y, 20.0f);
  CCameraViewBaseCam base;
  base.SetLine(Vec3{0, 0, -63.6f}, Vec3{0, 0, 63.6f});
  EXPECT_FLOAT_EQ(std::fabs(base.eye.y), 180.0f);
  base.SetLine(Vec3{10, 0, 0}, Vec3{0, 0, 0});
  EXPECT_FLOAT_EQ(base.eye.y, 90.0f);
}

// Target points are placed about home plate (the field's point, near (0, 0, 63.6)) so that
// the heading toward it is the one wanted.
TEST(CameraView, HitBallOrbitPullsBackDeepAndWidensWideHeadings) {
  const Vec3 h = CCameraViewTracking::HomePlate();
  CCameraViewTracking view;
  view.kind = 3;
  view.eye = Vec3{12, 0, 80};
  const struct { Vec3 target; float pushIn; float azimuth; } cases[] = {
      {Vec3{h.x, 0, h.z - 275.0f}, 0.0f, 0.0f},
      {Vec3{h.x, 0, h.z - 275.1f}, -50.0f, 0.0f},
      {Vec3{h.x - 10.0f, 0, h.z + 2.0f}, 0.0f, 90.0f * 1.1f},
      {Vec3{h.x + 10.0f, 0, h.z + 2.0f}, 0.0f, -90.0f * 1.1f},
  };
  for (const auto& c : cases) {
    CPhysic8d f = OrbitFollower(c.target);
    view.Place(f);
    EXPECT_FLOAT_EQ(view.pushIn, c.pushIn);
    EXPECT_FLOAT_EQ(f.pushIn.goal, c.pushIn);
    EXPECT_NEAR(f.eyeOrbit.GetGoal().y, c.azimuth, 1e-3f);
    EXPECT_FLOAT_EQ(f.eyeOrbit.GetGoal().x, 12.0f);
    EXPECT_FLOAT_EQ(f.eyeOrbit.GetGoal().z, 80.0f);
    EXPECT_FLOAT_EQ(f.eyeOrbit.y.gain, 0.025f);
  }
  // The orbit measures from the field's own home plate: 274.98 feet behind it is not yet
  // deep, though it lies more than 275 feet from (0, 0, 63.6).
  const Vec4& home = Field::Points[Field::kHome];
  {
    CPhysic8d f = OrbitFollower(Vec3{home.x, 0, home.z + 274.98f});
    view.Place(f);
    EXPECT_FLOAT_EQ(view.pushIn, 0.0f);
  }
  // A heading of 44 stays 44 (toward home plate + (0, 0, 2)).
  const float r = 100.0f, a = 44.0f * 3.14159265f / 180.0f;
  CPhysic8d f = OrbitFollower(Vec3{h.x - r * std::sin(a), 0, h.z + 2.0f - r * std::cos(a)});
  view.Place(f);
  EXPECT_NEAR(f.eyeOrbit.GetGoal().y, 44.0f, 1e-3f);
}

TEST(CameraView, FieldingOrbitKeepsTheCameraBehindHomeUnlessTheHeadingIsWide) {
  const Vec3 h = CCameraViewTracking::HomePlate();
  CCameraViewTracking view;
  view.kind = 4;
  view.eye = Vec3{20, 0, 60};
  // Target at z with heading toward home plate `heading`.
  auto at = [&](float z, float heading) {
    const float a = heading * 3.14159265f / 180.0f;
    const float dz = h.z - z;
    return Vec3{h.x - dz * std::tan(a), 0, z};
  };
  const struct { float z, heading, azimuth, gain; } cases[] = {
      {-20, 40, 40, 0.025f}, {-20, 30, 0, 0.025f}, {0, 40, 0, 0.025f}, {-60, -40, -40, 0.05f}};
  for (const auto& c : cases) {
    CPhysic8d f = OrbitFollower(at(c.z, c.heading));
    view.Place(f);
    EXPECT_NEAR(f.eyeOrbit.GetGoal().y, c.azimuth, 1e-3f) << c.z << " " << c.heading;
    EXPECT_FLOAT_EQ(f.eyeOrbit.y.gain, c.gain);
  }
  // Beside home plate (heading 90) near the infield the camera stays behind home when the
  // heading toward a point 4 ft behind the plate is narrow; otherwise it takes the heading.
  CPhysic8d wide = OrbitFollower(Vec3{h.x - 50.0f, 0, h.z});
  view.Place(wide);
  EXPECT_NEAR(wide.eyeOrbit.GetGoal().y, 90.0f, 1e-3f);
}
