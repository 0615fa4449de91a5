#include "scene/shadow_camera.h"

#include "scene/light.h"
#include "scene/object.h"
#include "scene/scene_testkit.h"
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
    // Only the ground pass is drawn: a projected raster stands for the filtered shadow.
    Raster r{};
    r.parent = &r;
    r.width = r.height = 64;
    s.projectedRaster = &r;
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
  Raster r{};
  r.parent = &r;
  r.width = r.height = 64;
  s.projectedRaster = &r;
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

}  // namespace
