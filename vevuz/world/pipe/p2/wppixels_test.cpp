// A cube drawn through the generic world nodes by the console device, read back from
// the frame buffer the graphics processor drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/gpu/gs.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baraster.h"
#include "vevuz/world/pipe/p2/wptest_cube.h"
#include "vevuz/world/rpworld.h"

namespace {

class CubePixels : public kv2test::Device {
 protected:
  // As the console device's fixture, with the world library registered before the
  // device opens.
  void SetUp() override {
    dir_ = "/tmp/korvo_wppixels_" + std::to_string(::getpid());
    kv2test::HostFresh(dir_);
    RwEngineDeviceSourceSet(nullptr);
    ASSERT_TRUE(RwEngineSetup(nullptr, 0, 1u << 20));
    ASSERT_TRUE(RpWorldModulesInstall());
    uint8_t params[16] = {};
    ASSERT_TRUE(RwEngineDeviceOpen(params));
    ASSERT_TRUE(Start());
  }
  // The buffer being drawn: page 140 on odd frames, 0 on even ones.
  static uint32_t Pixel(uint32_t x, uint32_t y) {
    uint32_t page = (RwKv2DeviceStateGet()->frameParity & 1) ? 140 : 0;
    return plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y) & 0xFFFFFF;
  }
};

TEST_F(CubePixels, ACubeCoversTheFootprintOfItsHandProjection) {
  RpClumpObj* cube = wptest::CubeClumpFromFile(RwRGBA{200, 100, 50, 255});
  ASSERT_NE(cube, nullptr);
  BoundingBox box{{100, 100, 100}, {-100, -100, -100}};
  RpWorldObj* world = RpWorldMake(&box);
  RpLightObj* ambient = RpLightMake(RpLightAmbient);
  RwRGBAReal white{1, 1, 1, 1};
  RpLightColourSet(ambient, &white);
  RpWorldLightInsert(world, ambient);
  RpWorldClumpInsert(world, cube);
  // 5 in front of the cube, looking along +z, a 1 x 1 view window, 640 x 448.
  EngineCamera* camera = RwCameraMake();
  Frame* eye = RwFrameMake();
  Matrix m = rwtest::Rows({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -5}, RwMatrixOrthonormal);
  RwFrameMatrixApply(eye, &m, RwCombineReplace);
  RwObjectFrameSet(camera, eye);
  camera->frameBuffer = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
  camera->zBuffer = RwRasterMake(640, 448, 0, RwRasterTypeZBuffer);
  ASSERT_NE(camera->frameBuffer, nullptr);
  RpWorldCameraInsert(world, camera);

  const uint32_t background = 0xFF204060;
  ASSERT_EQ(RwCameraDrawBegin(camera), camera);
  ASSERT_NE(RwCameraTargetsClear(camera, &background, RwCameraClearImage | RwCameraClearZ), nullptr);
  bool drawn = RpClumpDraw(cube) == cube;
  RwCameraDrawEnd(camera);
  RwKv2DmaKick();
  const uint32_t cleared = background & 0xFFFFFF;
  EXPECT_EQ(Pixel(5, 5), cleared) << "the frame buffer is the one read back";
  bool canDraw = RwEngineInstance->device.im2DIndexedPrimDraw != nullptr;

  uint32_t count = 0, minX = 640, maxX = 0, minY = 448, maxY = 0;
  for (uint32_t y = 0; y < 448; ++y)
    for (uint32_t x = 0; x < 640; ++x) {
      if (Pixel(x, y) == cleared) continue;
      ++count;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  uint32_t centre = Pixel(320, 224);

  RpWorldClumpExtract(world, cube);
  RpClumpFree(cube);
  RpWorldLightExtract(world, ambient);
  RpLightFree(ambient);
  RwRasterFree(camera->frameBuffer);
  RwRasterFree(camera->zBuffer);
  camera->frameBuffer = camera->zBuffer = nullptr;
  RwCameraFree(camera);
  RwFrameFree(eye);
  RpWorldFree(world);
  if (!canDraw) GTEST_SKIP() << "the console device has no 2D immediate mode yet";

  // By hand: the near face spans x 240 to 400 and y 168 to 280 (160 x 112 pixels); the
  // edges may go either way by a pixel.
  EXPECT_TRUE(drawn);
  EXPECT_NEAR(double(count), 160.0 * 112.0, 2.0 * (160 + 112));
  EXPECT_NEAR(minX, 240, 1);
  EXPECT_NEAR(maxX, 400, 1);
  EXPECT_NEAR(minY, 168, 1);
  EXPECT_NEAR(maxY, 280, 1);
  // Lit white and modulated by the material: red 200, green 100, blue 50 (times the
  // surface's ambient factor), read back as 0xBBGGRR.
  EXPECT_NEAR(double(centre & 0xFF), 200.0 * RpMaterialSurfaceDefaultGet()->ambient, 2);
  EXPECT_NEAR(double((centre >> 8) & 0xFF), 100.0 * RpMaterialSurfaceDefaultGet()->ambient, 2);
  EXPECT_NEAR(double((centre >> 16) & 0xFF), 50.0 * RpMaterialSurfaceDefaultGet()->ambient, 2);
}

}  // namespace
