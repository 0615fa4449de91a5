/*
 * Checks the cameras and lights against values worked out by hand. The cases set something through
 * the scene classes and, where an engine object is involved, read the engine's own structures
 * behind it: the far plane, the view window, a frame's matrix. The turning case repeats the same
 * rotations on a bare matrix and compares the two. The last case starts with lights and ends with
 * a camera that takes over a light's turn.
 */
#include "scene/camera.h"

#include <cmath>

#include "scene/light.h"
#include "scene/scene_testkit.h"
#include "vevuz/src/baraster.h"

namespace {

class CameraTest : public scenetest::SceneTest {};

// The tolerance is absolute, 1e-4, because both sides gather rounding from chained rotations; what
// names the vector that differs.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(CameraTest, TheFirstFarClipIsTheFogsReference) {
  Camera c;
  ASSERT_NE(c.Create(64, 64, 0, 0), nullptr);
  EXPECT_EQ(c.GetEngineCamera()->frameBuffer, nullptr) << "flags 0 make no rasters";
  c.SetFarClip(1500);
  c.SetFarClip(800);
  EXPECT_FLOAT_EQ(c.GetEngineCamera()->farPlane, 800.0f);
  EXPECT_FLOAT_EQ(c.fogFarReference, 1500.0f);
}

TEST_F(CameraTest, TheClearColourIsTheFogColourWhileFogIsOn) {
  Camera c;
  c.SetClearColor(1, 2, 3, 4);
  c.SetFogColor(120, 120, 150, 255);
  struct Case {
    int fog;
    uint8_t expected[4];
  } cases[] = {{0, {1, 2, 3, 4}}, {1, {120, 120, 150, 255}}};
  for (const Case& k : cases) {
    c.SetFogOn(k.fog);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.GetClearColor()[i], k.expected[i]) << k.fog;
  }
}

TEST_F(CameraTest, WidescreenGivesAViewWindowOfNineSixteenths) {
  // The test device's video mode decides the aspect correction; the window follows
  // vx / (w / h + (target aspect - mode aspect)).
  for (int wide : {0, 1}) {
    Camera c;
    ASSERT_NE(c.Create(640, 448, 0, 0), nullptr);
    // Only the frame buffer's size is read.
    Raster r{};
    // A raster that is its own parent is a whole one, not a part of another.
    r.parent = &r;
    r.width = 640;
    r.height = 448;
    c.SetFrameBuffer(&r);
    c.widescreen = wide;
    c.SetViewWindow(0.3f);
    // With a mode of 640 / 448 = 1.4286 and a 4:3 target the correction is 1.3333 - 1.4286 =
    // -0.0952, so the window's y is 0.3 / 1.3333 = 0.225, which is 0.3 * 0.75.
    const float expected = 0.3f / (640.0f / 448.0f + c.GetAspectCorrection());
    EXPECT_FLOAT_EQ(c.GetEngineCamera()->viewWindow.x, 0.3f);
    EXPECT_NEAR(c.GetEngineCamera()->viewWindow.y, expected, 1e-6f);
    // The mode's aspect is won back from the correction; the plain 3/4 and 9/16 ratios hold only
    // when it equals the frame buffer's.
    const float mode = (wide ? 16.0f / 9.0f : 4.0f / 3.0f) - c.GetAspectCorrection();
    if (std::fabs(mode - 640.0f / 448.0f) < 1e-4f) {
      EXPECT_NEAR(c.GetEngineCamera()->viewWindow.y, 0.3f * (wide ? 9.0f / 16.0f : 0.75f), 1e-5f);
    }
    // r is declared after c and so dies first; the camera must let go of it before its own
    // destructor runs.
    c.SetFrameBuffer(nullptr);
  }
}

TEST_F(CameraTest, RotateEqualsTurningByHand) {
  MainCamera c;
  ASSERT_NE(c.Create(64, 64, 0, 0), nullptr);
  Frame* f = c.GetFrame();
  const Vector3 start{3, 4, 5};
  RwFrameTranslationApply(f, &start, RwCombineReplace);
  c.Rotate(220, 10, -120);
  // By hand: about the camera's own position, yaw about world up, pitch about the turned
  // right axis, then 120 feet back along the new at axis.
  Matrix m{};
  RwMatrixSetIdentity(&m);
  const Vector3 up{0, 1, 0};
  RwMatrixRotationApply(&m, &up, 220, RwCombinePost);
  // A copy, since the next rotation changes m.right while it turns about this axis.
  const Vector3 right = m.right;
  RwMatrixRotationApply(&m, &right, 10, RwCombinePost);
  // A reference into the frame, so the checks after RemoveRoll see the levelled matrix, while m
  // keeps the at axis from before.
  const Matrix& got = f->modelling;
  ExpectNear(got.right, m.right, "right");
  ExpectNear(got.up, m.up, "up");
  ExpectNear(got.at, m.at, "at");
  ExpectNear(got.pos, Vector3{3 - 120 * m.at.x, 4 - 120 * m.at.y, 5 - 120 * m.at.z}, "position");
  EXPECT_NEAR(c.GetHeading(), std::atan2(-m.at.x, -m.at.z), 1e-5f);
  // Levelling keeps the at axis and takes the roll out; without a turn it changes nothing.
  c.RemoveRoll();
  EXPECT_NEAR(got.right.y, 0.0f, 1e-6f);
  ExpectNear(got.at, m.at, "at after levelling");
  const Matrix before = got;
  c.RemoveRoll();
  ExpectNear(got.up, before.up, "a second levelling");
}

TEST_F(CameraTest, ANewLightIsWhiteAndLightsNothingAndPointsByItsAngles) {
  Light empty;
  empty.SetColor(0.5f, 0.5f, 0.5f);  // nothing to set: no crash
  empty.SetAtomicLighting(1);
  EXPECT_EQ(empty.Release(), 0);
  Light ambient, sun;
  ASSERT_NE(ambient.Create(2), nullptr);
  ASSERT_NE(sun.Create(1), nullptr);
  EXPECT_EQ(ambient.GetFrame(), nullptr) << "an ambient light has no frame";
  ASSERT_NE(sun.GetFrame(), nullptr);
  EXPECT_FLOAT_EQ(sun.light->color.red, 1.0f);
  EXPECT_FLOAT_EQ(sun.light->color.blue, 1.0f);
  EXPECT_EQ(sun.light->object.header.flags & (RpLightLightAtomics | RpLightLightWorld), 0);
  testing::internal::CaptureStdout();
  // Angles of zero give a frame turned half round world up, with at along -z; the vector printed
  // is the opposite one, +z.
  const float zero[3] = {0, 0, 0};
  sun.SetDirection(zero);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Light Vector: 0.000000, 0.000000, 1.000000\n");
  ExpectNear(sun.GetFrame()->modelling.right, Vector3{-1, 0, 0}, "right");
  ExpectNear(sun.GetFrame()->modelling.up, Vector3{0, 1, 0}, "up");
  ExpectNear(sun.GetFrame()->modelling.at, Vector3{0, 0, -1}, "at");
  // The shadow camera takes the light's turn and keeps its own position.
  Camera shadow;
  ASSERT_NE(shadow.Create(16, 16, 0, 0), nullptr);
  const Vector3 p{1, 2, 3};
  RwFrameTranslationApply(shadow.GetFrame(), &p, RwCombineReplace);
  shadow.CopyMatrixFrom(&sun);
  ExpectNear(shadow.GetFrame()->modelling.at, Vector3{0, 0, -1}, "copied at");
  ExpectNear(shadow.GetFrame()->modelling.pos, p, "kept position");
  EXPECT_EQ(ambient.Release(), 1);
  EXPECT_EQ(ambient.light, nullptr);
}

}  // namespace
