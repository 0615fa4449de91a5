/*
 * Checks the particle and wear rules without drawing: Render is called with a null camera, which
 * moves and ages particles but projects none. Each particle system is built directly and then
 * emptied through the test kit, because a bare one has no free list and would drop whatever is
 * emitted. The wear test reads the marks back from the geometry itself.
 */
#include "scene/particles.h"
#include "scene/particles_testkit.h"

#include "scene/scene_testkit.h"
#include "tools/model_set.h"

namespace {

class ParticlesTest : public scenetest::SceneTest {};

TEST_F(ParticlesTest, AHundredAndFirstPuffIsDroppedAndPuffsFade) {
  PTXPuff puff;
  ptxkit::Empty(puff);
  for (int i = 0; i < 101; ++i) puff.Emit(Vec3{0, -1, 0}, Vec3{1, -5, 0}, 0, 1.0f, 1000.0f);
  EXPECT_EQ(puff.LiveCount(), 100);
  EXPECT_FLOAT_EQ(puff.live->position.y, 0.0f) << "raised to the ground";
  EXPECT_FLOAT_EQ(puff.live->velocity.y, 0.0f);
  // Opacity 0.5 fades at 219 a second: gone after 127.5 / 219 = 0.58 s.
  ptxkit::Empty(puff);
  puff.Emit(Vec3{0, 1, 0}, Vec3{0, 0, 0}, 1, 0.5f, 1000.0f);
  // 127.5 less 0.57 * 219 = 124.83 leaves 2.67, so the puff survives; the next 0.02 s takes 4.38
  // and makes it negative, which frees it.
  puff.Render(nullptr, 0.57f);
  EXPECT_EQ(puff.LiveCount(), 1);
  puff.Render(nullptr, 0.02f);
  EXPECT_EQ(puff.LiveCount(), 0);
}

TEST_F(ParticlesTest, LumpsBounceOrStopDeadOnLanding) {
  struct Case {
    int stop;
    float vy, vx;
  } cases[] = {{1, 0.0f, 0.0f}, {0, 0.37f * 10.0f, 0.8f * 4.0f}};
  for (const Case& c : cases) {
    PTXClump lumps;
    ptxkit::Empty(lumps);
    // Starting just below the ground with dt 0 runs the landing response alone: no movement,
    // gravity or ageing changes the expected values.
    lumps.Emit(Vec3{0, -0.01f, 0}, Vec3{4, -10, 0}, c.stop, 1.5f);
    lumps.Render(nullptr, 0.0f);
    EXPECT_FLOAT_EQ(lumps.live->velocity.y, c.vy) << c.stop;
    EXPECT_FLOAT_EQ(lumps.live->velocity.x, c.vx) << c.stop;
  }
  // Slower than the clamp: it stops bouncing but keeps sliding, damped.
  PTXClump lumps;
  ptxkit::Empty(lumps);
  lumps.Emit(Vec3{0, -0.01f, 0}, Vec3{4, -0.05f, 0}, 0, 1.5f);
  lumps.Render(nullptr, 0.0f);
  EXPECT_FLOAT_EQ(lumps.live->velocity.y, 0.0f);
  EXPECT_FLOAT_EQ(lumps.live->velocity.x, 3.2f);
}

TEST_F(ParticlesTest, WearMarksTakeTheirSlotsAndAShortModelIsRefused) {
  FieldWear wear;
  wear.LoadFrom(models::WearFieldClump());
  ASSERT_EQ(wear.triangleCount, 1024);
  const Vec3 dir{0, 5, 2};
  Vector3* v = wear.geometry->morphTarget[0].verts;
  // The direction's height is ignored, so (0, 5, 2) becomes V = (0, 0, 1) and S = (1, 0, 0): the
  // tip is at z = 20 + 1 and the base starts at x = 10 - 0.5 / 2.
  EXPECT_EQ(wear.Add(1, Vec3{10, 3, 20}, dir, 0, 0.5f, 1.0f), 1);
  const int t = 256;  // kind 1, unflagged slot 0
  EXPECT_FLOAT_EQ(v[3 * t + 2].z, 21.0f) << "the tip lies ahead along the ground";
  EXPECT_FLOAT_EQ(v[3 * t].x, 9.75f) << "the base across the motion: P - S w / 2, S = (V.z, 0, -V.x)";
  EXPECT_FLOAT_EQ(v[3 * t].y, 0.0f);
  EXPECT_EQ(wear.geometry->preLitLum[3 * t].alpha, 255);
  // These 127 marks fill slots 1 to 127, so the one after them wraps to slot 0 and moves its tip
  // to z = 50 + 1.
  for (int k = 1; k < 128; ++k) wear.Add(1, Vec3{0, 0, 0}, dir, 0, 0.5f, 1.0f);
  wear.Add(1, Vec3{50, 0, 50}, dir, 0, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(v[3 * t + 2].z, 51.0f) << "the 129th mark reuses the first triangle";
  wear.Add(-4, Vec3{5, 0, 5}, dir, 1, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(v[3 * 128 + 2].z, 6.0f) << "kind clamped to 0, flagged slots from 128";
  wear.ClearKind(-1);
  wear.ClearKind(4);
  EXPECT_EQ(wear.geometry->preLitLum[3 * t].alpha, 255) << "kinds outside 0-3 clear nothing";
  wear.ClearKind(1);
  EXPECT_EQ(wear.geometry->preLitLum[3 * t].alpha, 0);
  EXPECT_EQ(wear.nextUnflagged[1], 0);

  // 3071 vertices: refused with the message, and no mark is laid.
  models::Mesh tri;
  for (int i = 0; i < 3071; ++i) {
    tri.vertices.push_back({float(i), 0, 0});
    tri.normals.push_back({0, 1, 0});
    tri.uvs.push_back({0, 0});
  }
  // One triangle is enough, since LoadFrom counts vertices and not triangles.
  tri.triangles = {{{0, 1, 2}, 0}};
  RpMaterialObj* m = models::MaterialMake(RwRGBA{1, 1, 1, 255});
  RpGeometryObj* g = models::GeometryMake(tri, {m}, 0);
  RpMaterialRelease(m);
  RpClumpObj* shortOne = RpClumpMake();
  RpClumpFrameSet(shortOne, RwFrameMake());
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicGeometrySet(a, g, 0);
  RpGeometryRelease(g);
  RpAtomicFrameSet(a, RpClumpFrameGet(shortOne));
  RpClumpAtomicAdd(shortOne, a);
  FieldWear refused;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  refused.LoadFrom(shortOne);
  const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Ptxwear dff has 3071 verts instead of 3072!"), std::string::npos) << said;
  EXPECT_EQ(refused.triangleCount, 0);
  EXPECT_EQ(refused.Add(0, Vec3{}, dir, 0, 1, 1), 0);
  RpClumpFree(shortOne);
}

}  // namespace
