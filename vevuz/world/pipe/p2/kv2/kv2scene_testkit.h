// Test support for drawing through the console path: the engine on the console device
// with the world modules and a test's own plugins, a world with an ambient light and a
// camera looking along +z into a 640 x 448 frame, a draw of one clump into a cleared frame
// read back from the host graphics processor, and a recorder of the VIF commands a draw
// sends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rpworld.h"

namespace kv2scene {

using Pixels = std::set<std::pair<int, int>>;

// Pixels one set has and the other lacks that have no pixel both share next to them.
inline size_t StrayPixels(const Pixels& a, const Pixels& b) {
  size_t stray = 0;
  for (const auto& p : a) {
    if (b.count(p)) continue;
    bool near = false;
    for (int dy = -1; dy <= 1 && !near; ++dy)
      for (int dx = -1; dx <= 1 && !near; ++dx)
        near = b.count({p.first + dx, p.second + dy}) && a.count({p.first + dx, p.second + dy});
    if (!near) ++stray;
  }
  return stray;
}

// The VIF commands (code, data bytes) of the draws made while recording.
inline std::vector<std::pair<uint32_t, size_t>>& VifLog() {
  static std::vector<std::pair<uint32_t, size_t>> log;
  return log;
}
inline void VifRecording(uint32_t code, const uint8_t* data, size_t bytes) {
  VifLog().emplace_back(code, bytes);
  plat::Vu1Vif(code, data, bytes);
}
// Starts recording afresh, or stops (the log stays).
inline void VifRecord(bool on) {
  if (on) VifLog().clear();
  plat::VifCommandHookSet(on ? VifRecording : plat::Vu1Vif);
}

// A clump of one atomic on the clump's frame, holding the geometry (the clump takes the
// caller's reference).
inline RpClumpObj* SingleAtomicClump(RpGeometryObj* geometry) {
  RpClumpObj* clump = RpClumpMake();
  RpClumpFrameSet(clump, RwFrameMake());
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicGeometrySet(a, geometry, 0);
  RpAtomicFrameSet(a, RpClumpFrameGet(clump));
  RpClumpAtomicAdd(clump, a);
  RpGeometryRelease(geometry);
  return clump;
}

class SceneTest : public ::testing::Test {
 protected:
  // The test's plugins, installed after the world modules.
  virtual bool PluginsInstall() { return true; }
  void SetUp() override {
    dir_ = "/tmp/korvo_kv2scene_" + std::to_string(::getpid());
    kv2test::HostFresh(dir_);
    plat::Vu1Reset();
    RwEngineDeviceSourceSet(nullptr);
    ASSERT_TRUE(RwEngineSetup(nullptr, 0, 4u << 20));
    RpWorldConsoleInstallSet(KV2ConsoleInstall);
    ASSERT_TRUE(RpWorldModulesInstall());
    ASSERT_TRUE(PluginsInstall());
    uint8_t params[16] = {};
    ASSERT_TRUE(RwEngineDeviceOpen(params));
    RwKv2DepthBufferBitsSet(1);
    RwKv2DmaMemorySet(614400, 1, 1);
    RwKv2FrameQueueLimitSet(2);
    ASSERT_TRUE(RwEngineModeSelect(82) && RwEngineRun());
    BoundingBox box{{100, 100, 100}, {-100, -100, -100}};
    world_ = RpWorldMake(&box);
    ambient_ = RpLightMake(RpLightAmbient);
    ambient_->color = RwRGBAReal{ambientLevel_, ambientLevel_, ambientLevel_, 1};
    RpWorldLightInsert(world_, ambient_);
    camera_ = RwCameraMake();
    cameraFrame_ = RwFrameMake();
    Matrix m{};
    m.right = {1, 0, 0}, m.up = {0, 1, 0}, m.at = {0, 0, 1}, m.pos = cameraAt_;
    m.flags = RwMatrixOrthonormal;
    RwFrameMatrixApply(cameraFrame_, &m, RwCombineReplace);
    RwObjectFrameSet(camera_, cameraFrame_);
    raster_ = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
    camera_->frameBuffer = raster_;
    RpWorldCameraInsert(world_, camera_);
  }
  void TearDown() override {
    if (world_) {
      RpWorldLightExtract(world_, ambient_);
      RpLightFree(ambient_);
      RwCameraFree(camera_);
      RwFrameFree(cameraFrame_);
      RwRasterFree(raster_);
      RpWorldFree(world_);
    }
    plat::VifCommandHookSet(plat::Vu1Vif);
    kv2test::EngineDown();
    RpWorldConsoleInstallSet(nullptr);
    RxWorldPlatformPipesSet(nullptr, nullptr);
    RwKv2FrameQueueLimitSet(3);
    plat::VramRelease();
    std::filesystem::remove_all(dir_);
    ::alarm(0);
  }
  // Draws the clump into a cleared frame; the pixels drawn and, when asked, the sum of
  // their red, green and blue.
  Pixels Draw(RpClumpObj* clump, uint64_t* brightness = nullptr) {
    RpWorldClumpInsert(world_, clump);
    EXPECT_EQ(RwCameraDrawBegin(camera_), camera_);
    const uint32_t black = 0xFF000000;
    RwKv2CameraClear(camera_, const_cast<uint32_t*>(&black), 3);
    RwKv2DmaPacketClose();
    RwKv2DmaKick();
    EXPECT_EQ(RpClumpDraw(clump), clump);
    RwKv2DmaPacketClose();
    RwKv2DmaKick();
    const uint32_t page = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
    Pixels drawn;
    uint64_t sum = 0;
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t c = plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y) & 0xFFFFFF;
        if (!c) continue;
        drawn.insert({x, y});
        sum += (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF);
      }
    RwCameraDrawEnd(camera_);
    RpWorldClumpExtract(world_, clump);
    if (brightness) *brightness = sum;
    return drawn;
  }

 public:
  Vector3 cameraAt_{0, 0, -6};
  float ambientLevel_ = 1.0f;
  std::string dir_;
  RpWorldObj* world_ = nullptr;
  RpLightObj* ambient_ = nullptr;
  EngineCamera* camera_ = nullptr;
  Frame* cameraFrame_ = nullptr;
  Raster* raster_ = nullptr;
};

}  // namespace kv2scene
