#include "vevuz/plugin/mipk/rtmipk.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vevuz/src/batextur.h"
#include "vevuz/world/rpworld_testkit.h"

namespace {

TEST(RtMipK, RatiosAndK) {
  // A right triangle of area 8 (4 x 4 / 2) with texture coordinates covering a quarter
  // of the unit square's half: uv area 1/8.
  const Vector3 p0{0, 0, 0}, p1{4, 0, 0}, p2{0, 4, 0};
  const RwTexCoords t0{0, 0}, t1{0.5f, 0}, t2{0, 0.5f};
  struct Case {
    const char* what;
    int32_t w, h;
    float screen;
    float ratio;  // negative: the triangle does not count
  } cases[] = {
      // A = 8, A_t = 1/8 x 64 x 64 = 512: S = 64 gives A * S = A_t.
      {"one texel per pixel", 64, 64, 64.0f, 1.0f},
      {"four times the texels", 128, 128, 64.0f, 0.5f},
      {"one texel only", 2, 4, 64.0f, -1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(RtMipKTriangleRatio(&p0, &p1, &p2, &t0, &t1, &t2, c.w, c.h, c.screen), c.ratio, 1e-6f) << c.what;
  }
  // A triangle without area does not count.
  EXPECT_LT(RtMipKTriangleRatio(&p0, &p1, &p1, &t0, &t1, &t2, 64, 64, 64), 0);
  EXPECT_FLOAT_EQ(RtMipKFromRatios(3.0f, 3), 0.0f);  // A * S = A_t everywhere
  EXPECT_FLOAT_EQ(RtMipKFromRatios(1.5f, 3), 1.0f);  // every A_t four times A * S
  EXPECT_FLOAT_EQ(RtMipKFromRatios(4.0f, 2), -1.0f);
}

class MipKWorld : public worldtest::WorldTest {};

TEST_F(MipKWorld, AnUntexturedWorldOrNoDictionaryIsLeftAlone) {
  RpWorldObj* world = models::StadiumWorld();
  ASSERT_NE(world, nullptr);
  EngineCamera* camera = RwCameraMake();
  const uint32_t flags = world->flags;
  world->flags = flags & ~uint32_t(0x84);
  EXPECT_EQ(RtMipKWorldCompute(world, camera), nullptr);
  world->flags = flags | 0x04;
  if (!RwTextureDictionaryCurrentGet()) {
    EXPECT_EQ(RtMipKWorldCompute(world, camera), nullptr);
  }
  world->flags = flags;
  RwCameraFree(camera);
  RpWorldFree(world);
}

}  // namespace
