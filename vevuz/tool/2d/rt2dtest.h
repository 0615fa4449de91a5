// Test support for the 2D toolkit: the engine on the console device with the world
// modules, a 640 x 448 camera at the origin looking along +z, the toolkit opened on it,
// and frames read back from the host graphics processor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2drawtest.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/tool/2d/rt2d.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/kv2/kv2start.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rpworld.h"

namespace rt2dtest {

class Toolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_rt2d_" + std::to_string(::getpid());
    kv2test::HostFresh(dir_);
    plat::Vu1Reset();
    ASSERT_EQ(kv2start::ConsoleEngineOpen(4u << 20), nullptr);
    camera_ = RwCameraMake();
    frame_ = RwFrameMake();
    Matrix m{};
    m.right = {1, 0, 0}, m.up = {0, 1, 0}, m.at = {0, 0, 1}, m.pos = {0, 0, 0};
    m.flags = RwMatrixOrthonormal;
    RwFrameMatrixApply(frame_, &m, RwCombineReplace);
    RwObjectFrameSet(camera_, frame_);
    raster_ = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
    camera_->frameBuffer = raster_;
    ASSERT_TRUE(Rt2dToolkitOpen(camera_));
  }
  void TearDown() override {
    Rt2dToolkitClose();
    if (camera_) RwCameraFree(camera_);
    if (frame_) RwFrameFree(frame_);
    if (raster_) RwRasterFree(raster_);
    kv2test::EngineDown();
    RpWorldConsoleInstallSet(nullptr);
    RxWorldPlatformPipesSet(nullptr, nullptr);
    RwKv2FrameQueueLimitSet(3);
    plat::VramRelease();
    std::filesystem::remove_all(dir_);
    ::alarm(0);
  }
  // The overlay's mapping: one 2D unit per pixel of (0, 0, 640, 448).
  static void ScreenMapping() {
    Rt2dTransformReset();
    Rt2dViewRectSet(0, 0, 640, 448);
  }
  // Draws into a frame cleared to `clear` (0xAABBGGRR) and sends it to the graphics processor.
  void Draw(const std::function<void()>& draw, uint32_t clear = 0xFF000000) {
    ASSERT_EQ(RwCameraDrawBegin(camera_), camera_);
    RwKv2CameraClear(camera_, &clear, 3);
    draw();
    RwKv2DmaPacketClose();
    kv2test::Drain();
    page_ = uint32_t(plat::GsRegisterRead(plat::kGsFrame1) & 0x1FF);
    RwCameraDrawEnd(camera_);
  }
  // A pixel of the last drawn frame as 0xBBGGRR.
  uint32_t Pixel(int x, int y) const { return plat::GsPixelFetch(plat::kPsmCt32, page_ * 32, 10, uint32_t(x), uint32_t(y)) & 0xFFFFFF; }
  // Writes the last drawn frame as PNG.
  bool Png(const std::string& path) const {
    std::vector<uint8_t> rgb(640 * 448 * 3);
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 640; ++x) {
        const uint32_t p = Pixel(x, y);
        uint8_t* o = &rgb[size_t(y * 640 + x) * 3];
        o[0] = uint8_t(p), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p >> 16);
      }
    return plat::GsPngWrite(path.c_str(), rgb.data(), 640, 448);
  }
  std::string dir_;
  EngineCamera* camera_ = nullptr;
  Frame* frame_ = nullptr;
  Raster* raster_ = nullptr;
  uint32_t page_ = 0;
};

// The bytes `write` puts into a memory stream.
inline std::vector<uint8_t> Written(const std::function<bool(Stream*)>& write) {
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
  const bool ok = write(s);
  StreamMemory back{};
  RwStreamUnbind(s, &back);
  std::vector<uint8_t> bytes(back.start, back.start + back.length);
  if (back.start) RwMemoryFunctionsGet()->free(back.start);
  EXPECT_TRUE(ok);
  return bytes;
}
// A read stream over `bytes` (kept alive by the caller); unbind it when done.
inline Stream* Reader(std::vector<uint8_t>& bytes) {
  StreamMemory m{bytes.data(), uint32_t(bytes.size())};
  return RwStreamBind(RwStreamKindMemory, RwStreamRead, &m);
}

inline int Channel(uint32_t c, int k) { return int((c >> (8 * k)) & 0xFF); }
// Colours within `levels` of each other per channel.
inline bool Near(uint32_t a, uint32_t b, int levels = 2) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(Channel(a, k) - Channel(b, k)) > levels) return false;
  return true;
}

}  // namespace rt2dtest
