#include "scene/shadow_camera.h"

#include <cmath>
#include <utility>
#include <vector>

#include "scene/light.h"
#include "scene/object.h"
#include "scene/scene_testkit.h"
#include "tools/coll_tree.h"
#include "vevuz/plugin/userdata/rpusrdat.h"
#include "vevuz/src/baraster.h"

namespace {

class ShadowCameraTest : public scenetest::SceneTest {
 protected:
  // A shadow camera turned by the angles, fitted around a caster of radius 3 at centre.
  void Fit(ShadowCamera& s, const float angles[3], Vector3 centre) {
    ASSERT_NE(s.Camera::Create(64, 64, 0, 0), nullptr);
    s.SetProjection(RwCameraParallel);
    Light sun;
    ASSERT_NE(sun.Create(1), nullptr);
    testing::internal::CaptureStdout();
    sun.SetDirection(angles);
    testing::internal::GetCapturedStdout();
    s.CopyMatrixFrom(&sun);
    s.SetCasterRadius(3.0f);
    s.SetCasterPosition(centre);
  }
  // Only the ground and triangle passes are drawn: a 64 x 64 projected raster stands for the
  // filtered shadow (the caller clears `projectedRaster` before `r` goes).
  static void Projected(ShadowCamera& s, Raster& r) {
    r = Raster{};
    r.parent = &r;
    r.width = r.height = 64;
    s.projectedRaster = &r;
  }
};

TEST_F(ShadowCameraTest, TheGroundQuadLiesAlongTheLightOnTheGroundWithTheDaysOrNightsColours) {
  const float angles[3] = {-45, 30, 0};
  struct Case {
    void (*preset)();
    uint8_t alphas[4];
  } cases[] = {{ShadowSettingsDay, {178, 178, 178, 178}}, {ShadowSettingsNight, {0, 0, 178, 178}}};
  for (const Case& c : cases) {
    ShadowCamera s;
    Fit(s, angles, Vector3{10, 3, 20});
    Raster r;
    Projected(s, r);
    c.preset();
    s.DrawShadow(nullptr, nullptr, 0);
    ASSERT_EQ(s.groundQuadBuilt, 1);
    const Matrix& m = s.GetFrame()->modelling;
    float cx = 0, cz = 0;
    for (int i = 0; i < 4; ++i) {
      const RwIm3DVertexObj& v = s.GroundQuad()[i];
      EXPECT_FLOAT_EQ(v.y, 0.05f);
      EXPECT_EQ(v.alpha, c.alphas[i]) << i;
      cx += v.x / 4, cz += v.z / 4;
    }
    // The quad's middle is the caster's centre moved along the light onto the ground.
    EXPECT_NEAR(cx, 10 - m.at.x * (3 / m.at.y), 1e-3f);
    EXPECT_NEAR(cz, 20 - m.at.z * (3 / m.at.y), 1e-3f);
    s.projectedRaster = nullptr;
  }
  ShadowSettingsDay();
}

TEST_F(ShadowCameraTest, ALightAlongTheGroundGivesNoQuad) {
  ShadowCamera s;
  const float level[3] = {0, 0, 0};  // at = (0, 0, -1): at.y is 0
  Fit(s, level, Vector3{0, 3, 0});
  Raster r;
  Projected(s, r);
  s.DrawShadow(nullptr, nullptr, 0);
  EXPECT_EQ(s.groundQuadBuilt, 0);
  s.projectedRaster = nullptr;
}

TEST_F(ShadowCameraTest, TheCameraSitsOneRadiusBehindTheCaster) {
  ShadowCamera s;
  const float angles[3] = {-45, 30, 0};
  Fit(s, angles, Vector3{9.9f, 0, 0});
  EXPECT_FLOAT_EQ(s.GetEngineCamera()->farPlane, 6.0f);
  EXPECT_FLOAT_EQ(s.GetEngineCamera()->viewWindow.x, 3.0f);
  const Matrix& m = s.GetFrame()->modelling;
  EXPECT_NEAR(m.pos.x + m.at.x * 3.0f, 9.9f, 1e-4f);
  EXPECT_NEAR(m.pos.y + m.at.y * 3.0f, 0.0f, 1e-4f);
}

class ShadowTriangles : public ShadowCameraTest {
 protected:
  void RegisterPlugins() override {
    ShadowCameraTest::RegisterPlugins();
    ASSERT_TRUE(RpCollInstall());
    ASSERT_TRUE(RpUserDataInstall());
  }
};

// The triangle pass under a caster: of a raised triangle facing the light, the same one
// facing away, a floor triangle (the ground quad's) and one far off, only the first takes
// the shadow; raised 0.05 above it while the caster stands within 10 ft of home plate;
// far casters (level 2) only near home plate; at night its alpha fades with depth.
TEST_F(ShadowTriangles, OnlyRaisedTrianglesFacingTheLightBelowTheCasterTakeTheShadow) {
  const float angles[3] = {-45, 30, 0};
  struct Case {
    float fromHome;  // of the caster's centre, 3 ft up
    int level;
    bool night;
    int laid;
    float lift;
  } cases[] = {
      {9.9f, 0, false, 1, 0.05f}, {10.1f, 0, false, 1, 0.0f}, {40.0f, 1, false, 1, 0.0f},
      {40.0f, 2, false, 0, 0.0f}, {9.9f, 2, false, 1, 0.05f}, {10.1f, 1, true, 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromHome << " ft, level " << c.level << (c.night ? ", night" : ""));
    c.night ? ShadowSettingsNight() : ShadowSettingsDay();
    ShadowCamera s;
    const Vector3 centre{std::sqrt(c.fromHome * c.fromHome - 9), 3, 0};
    Fit(s, angles, centre);
    ASSERT_EQ(s.nearHome, c.fromHome < 10 ? 1 : 0);
    const Vector3 at = s.GetFrame()->modelling.at;
    // Where the light through the caster's centre meets y = 0.5.
    const float t = (0.5f - centre.y) / at.y;
    const Vector3 p{centre.x + at.x * t, 0.5f, centre.z + at.z * t};
    auto around = [&](float y) {
      return std::vector<Vector3>{{p.x - 1, y, p.z - 1}, {p.x - 1, y, p.z + 2}, {p.x + 2, y, p.z - 1}};
    };
    std::vector<Vector3> v;
    for (const Vector3& q : around(0.5f)) v.push_back(q);  // facing up, toward the light
    for (const Vector3& q : around(0.6f)) v.push_back(q);  // the same, wound to face down
    for (const Vector3& q : around(0.0f)) v.push_back(q);  // the floor
    for (Vector3 q : around(0.5f)) q.x += 100, v.push_back(q);
    RpWorldObj* world = colltree::TriangleWorldBuild(v, {0, 1, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11}, {0, 0, 0, 0});
    ASSERT_NE(world, nullptr);
    Raster r;
    Projected(s, r);
    s.DrawShadow(nullptr, world, c.level);
    EXPECT_EQ(s.trianglesLaid, c.laid);
    if (c.laid == 1) {
      ASSERT_EQ(s.verticesLaid, 3) << "the triangle lies inside the shadow's square";
      float u = 0, w = 0;
      for (int i = 0; i < 3; ++i) {
        const RwIm3DVertexObj& q = s.Batch()[i];
        EXPECT_FLOAT_EQ(q.y, 0.5f + c.lift);
        if (c.night) {
          EXPECT_GT(q.alpha, 0);
          EXPECT_LT(q.alpha, 178);
        } else {
          EXPECT_EQ(q.alpha, 178);
        }
        EXPECT_EQ(q.red, q.alpha);
        u += q.u / 3, w += q.v / 3;
      }
      // The triangle's middle lies on the light through the caster's centre.
      EXPECT_NEAR(u, 0.5f, 1e-3f);
      EXPECT_NEAR(w, 0.5f, 1e-3f);
    }
    s.projectedRaster = nullptr;
    RpWorldFree(world);
  }
  ShadowSettingsDay();
}

// A triangle much larger than the shadow's square is cut to it: every vertex laid lies
// inside the square's texture coordinates, on the triangle's plane, and the pieces cover
// the square's part of the triangle (here the whole square: area 1 in (u, v)).
TEST_F(ShadowTriangles, ALargeTriangleIsCutToTheShadowsSquare) {
  ShadowSettingsDay();
  const float angles[3] = {-90, 0, 0};  // straight down
  ShadowCamera s;
  Fit(s, angles, Vector3{40, 3, 0});
  std::vector<Vector3> v = {{0, 0.5f, -40}, {0, 0.5f, 40}, {80, 0.5f, 0}};
  if (s.GetFrame()->modelling.at.y > 0) std::swap(v[1], v[2]);
  RpWorldObj* world = colltree::TriangleWorldBuild(v, {0, 1, 2}, {0});
  ASSERT_NE(world, nullptr);
  Raster r;
  Projected(s, r);
  s.DrawShadow(nullptr, world, 0);
  EXPECT_EQ(s.trianglesLaid, 1);
  ASSERT_GE(s.verticesLaid, 3);
  ASSERT_LE(s.verticesLaid, ShadowCamera::kBatchVertices);
  float area = 0;
  for (int i = 0; i < s.verticesLaid; ++i) {
    const RwIm3DVertexObj& q = s.Batch()[i];
    EXPECT_GE(q.u, -1e-5f);
    EXPECT_LE(q.u, 1 + 1e-5f);
    EXPECT_GE(q.v, -1e-5f);
    EXPECT_LE(q.v, 1 + 1e-5f);
    EXPECT_FLOAT_EQ(q.y, 0.5f);
    if (i % 3 == 2) {
      const RwIm3DVertexObj &a = s.Batch()[i - 2], &b = s.Batch()[i - 1];
      area += std::fabs((b.u - a.u) * (q.v - a.v) - (q.u - a.u) * (b.v - a.v)) / 2;
    }
  }
  EXPECT_NEAR(area, 1.0f, 1e-3f);
  s.projectedRaster = nullptr;
  RpWorldFree(world);
}

}  // namespace
