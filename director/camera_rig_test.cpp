/*
 * Checks the rig's shot changes, the director step that records and writes the camera, and the
 * playback of recorded takes. The rig tests pass zero time to Update, since neither the snap to a
 * shot nor the blend's decay per update needs time to pass. The recorder tests feed frames by
 * hand, so that each expected position follows from the frame index.
 */
#include "director/camera_rig.h"

#include <gtest/gtest.h>

#include <cmath>

#include "director/camera_director.h"
#include "director/camera_path_recorder.h"
#include "scene/camera.h"

namespace {
// The rig keeps a pointer to the view, so each test stores the result in a local that lives as
// long as the rig uses it. With no tracked point set, Aim uses the fixed target.
CCameraViewFixed PointShot(const Vec3& eye, const Vec3& target) {
  CCameraViewFixed v;
  v.eyeForm = 0;
  v.method = 1;
  v.gain = 0.1f;
  v.eye = eye;
  v.target = target;
  v.viewWindow = 0.5f;
  return v;
}
float Dist(const Vec3& a, const Vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
}  // namespace

TEST(CameraRig, ACutShowsTheShotExactlyOnTheNextStep) {
  CCameraPhysic rig;
  CCameraViewFixed a = PointShot(Vec3{0, 10, 100}, Vec3{0, 0, 0});
  CCameraViewFixed b = PointShot(Vec3{50, 20, 0}, Vec3{0, 5, 0});
  rig.SetView(&a, nullptr);
  rig.Update(0.0f);
  rig.SetView(&b, nullptr);
  // SetView moves only the followers behind the output, which changes at the next update.
  EXPECT_FLOAT_EQ(rig.outputFollower.eyePoint.z.value, 100.0f);  // still the old camera
  rig.Update(0.0f);
  EXPECT_FLOAT_EQ(rig.outputFollower.eyePoint.x.value, 50.0f);
  EXPECT_FLOAT_EQ(rig.outputFollower.eyePoint.y.value, 20.0f);
  EXPECT_FLOAT_EQ(rig.outputFollower.target.y.value, 5.0f);
  EXPECT_FLOAT_EQ(rig.outputFollower.viewWindow.value, 0.5f);
}

TEST(CameraRig, APresetBlendsFromWhereTheCameraIs) {
  CCameraPhysic rig;
  CCameraViewFixed a = PointShot(Vec3{0, 10, 100}, Vec3{0, 0, 0});
  CCameraViewFixed b = PointShot(Vec3{0, 10, 0}, Vec3{0, 0, 0});
  CCameraViewFixed c = PointShot(Vec3{100, 10, 0}, Vec3{0, 0, 0});
  rig.SetView(&a, nullptr);
  rig.Update(0.0f);
  // Preset 6 is the one with eye form 0: the offset shrinks as a point difference, along a
  // straight line, so plain distances can be checked.
  rig.SetView(&b, &g_motionPresets[6]);
  rig.Update(0.0f);
  // The eyes are 100 apart and a gain of 0.1 leaves 0.9 of the offset per update: 100, then 90,
  // then 81.
  EXPECT_NEAR(Dist(rig.outputFollower.eyePoint.GetValue(), b.eye), 90.0f, 1e-3f);
  rig.Update(0.0f);
  const Vec3 blended = rig.outputFollower.eyePoint.GetValue();
  EXPECT_NEAR(Dist(blended, b.eye), 81.0f, 1e-3f);
  // A second shot change mid-blend starts from the blended output, not from shot a or b.
  rig.SetView(&c, &g_motionPresets[6]);
  // The blended eye is at z = 81 and shot c at z = 0, so the offset is 81; starting from shot a
  // would give 100, from shot b 0.
  EXPECT_NEAR(rig.blendFollower.eyePoint.z.value, blended.z, 1e-3f);
  rig.Update(0.0f);
  EXPECT_NEAR(Dist(rig.outputFollower.eyePoint.GetValue(), c.eye), 0.9f * Dist(blended, c.eye), 1e-2f);
}

TEST(CameraRig, TheStepWritesTheRecordedOrLiveCameraAndSkipsDegenerateAxes) {
  CameraDirector d;
  d.Init(nullptr, nullptr);
  CCameraViewFixed shot = PointShot(Vec3{0, 10, 100}, Vec3{0, 10, 0});
  shot.pushIn = 10.0f;
  d.rig.SetView(&shot, nullptr);
  d.recorder.Start();
  // Init got no camera, so these steps show that recording works without one. The second argument
  // advances the recorder's clock; the first is the rig's time.
  for (int i = 0; i < 3; ++i) d.StepCameraRig(0.0f, 1.0f / 60.0f);
  EXPECT_EQ(d.recorder.count, 3);
  EXPECT_FLOAT_EQ(d.recorder.takes[d.recorder.currentTake][2].pushIn, 10.0f);
  EXPECT_NEAR(d.recorder.clock, 3.0f / 60.0f, 1e-6f);
  // Push-in 10 from (0, 10, 100) toward (0, 10, 0) puts the camera at (0, 10, 90).
  Vec3 rows[4];
  ASSERT_TRUE(CameraDirector::FrameRows(Vec3{0, 10, 100}, Vec3{0, 10, 0}, 10.0f, rows));
  EXPECT_FLOAT_EQ(rows[3].z, 90.0f);
  EXPECT_FLOAT_EQ(rows[3].y, 10.0f);
  // An oblique view, where no axis lines up with the world's, tests that the three axis rows have
  // unit length and are perpendicular in pairs 0-1, 1-2 and 2-0.
  ASSERT_TRUE(CameraDirector::FrameRows(Vec3{30, 40, 70}, Vec3{-5, 2, 1}, 3.0f, rows));
  auto dot = [](const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(dot(rows[i], rows[i]), 1.0f, 1e-5f);
    EXPECT_NEAR(dot(rows[i], rows[(i + 1) % 3]), 0.0f, 1e-5f);
  }
  // A vertical line of sight, or an eye that lies on its target, gives no usable axes, and
  // FrameRows reports that by returning false.
  EXPECT_FALSE(CameraDirector::FrameRows(Vec3{0, 50, 0}, Vec3{0, 10, 0}, 0.0f, rows));
  EXPECT_FALSE(CameraDirector::FrameRows(Vec3{1, 2, 3}, Vec3{1, 2, 3}, 0.0f, rows));
  Camera camera;
  d.camera = &camera;
  d.StepCameraRig(0.0f, 0.0f);
  // Looking from z = 100 to z = 0 at equal height gives the unit direction (0, 0, -1).
  EXPECT_NEAR(camera.at.z, -1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(camera.GetViewWindow(), 0.5f);
  // Straight above the target there are no axes: the last matrix (and at row) stays.
  CCameraViewFixed above = PointShot(Vec3{0, 50, 0}, Vec3{0, 10, 0});
  d.rig.SetView(&above, nullptr);
  d.StepCameraRig(0.0f, 0.0f);
  // A real downward look would have z = 0 here, so -1 shows that the old row was kept.
  EXPECT_NEAR(camera.at.z, -1.0f, 1e-6f);
  EXPECT_FALSE(std::isnan(camera.at.x));
}

TEST(CameraPathRecorder, PlaysBackByTimeStamp) {
  CameraPathRecorder r;
  r.Init();
  r.Start();
  for (int i = 0; i < 100; ++i) {
    // Stamps lie 0.1 apart, so time 0.25 falls halfway between frames 2 and 3.
    r.clock = 0.1f * i;
    // The target's z stays equal to the frame index, so it shows which frame was played even where
    // the eye jumps. Interpolating at 0.55 would give an eye x of 15.05 and a target z of 5.5, not
    // 25.1 and 6.
    const float x = i == 6 ? 5.0f + 20.1f : float(i);  // frames 5 and 6 are 20.1 ft apart
    r.RecordFrame(Vec3{x, 0, 0}, Vec3{0, 0, float(i)}, float(i), 1.0f);
  }
  r.Close();
  EXPECT_EQ(r.takeLength[r.currentTake], 100);
  Vec3 eye, target;
  float pushIn, window;
  const struct { float time, eyeX, targetZ; } cases[] = {
      {9.8f, 99, 99},        {50.0f, 99, 99},     {-1.0f, 99, 99},  // at or after stamp 98, before the first
      {0.05f, 0, 0},                                                   // between stamps 0 and 1: frame 0
      {0.25f, 2.5f, 2.5f},                                             // interpolated
      {0.55f, 25.1f, 6.0f},                                            // a cut stays a cut
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(r.Play(c.time, eye, target, pushIn, window));
    EXPECT_NEAR(eye.x, c.eyeX, 1e-3f) << c.time;
    EXPECT_NEAR(target.z, c.targetZ, 1e-3f) << c.time;
  }
}

TEST(CameraPathRecorder, TakesFillCloseAndKeep) {
  CameraPathRecorder r;
  r.Init();
  r.Start();
  const int first = r.currentTake;
  // The loop offers more frames than a take holds; the recorder stops itself at 300, which ends
  // the loop early.
  for (int i = 0; i < 400 && r.recording; ++i) r.RecordFrame(Vec3{float(i), 0, 0}, Vec3{}, 0, 0);
  EXPECT_EQ(r.recording, 0);
  EXPECT_EQ(r.count, 300);
  EXPECT_EQ(r.takeLength[first], 300);
  // Keep it: the next start records into the other take.
  r.keptTake = first;
  r.Start();
  EXPECT_NE(r.currentTake, first);
  EXPECT_EQ(r.takeLength[first], 300);
  EXPECT_FLOAT_EQ(r.takes[first][299].eye.x, 299.0f);
  // A take closed before its first frame has nothing to play: the live camera stays.
  r.Close();
  // The sevens would be overwritten if Play touched its outputs before returning false.
  Vec3 eye{7, 7, 7}, target{};
  float pushIn = 0, window = 0;
  EXPECT_FALSE(r.Play(0.0f, eye, target, pushIn, window));
  EXPECT_FLOAT_EQ(eye.x, 7.0f);
}
