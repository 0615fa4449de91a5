#include "vevuz/driver/kv2/kv2im2d.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2drawtest.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baraster.h"

namespace {

using kv2test::Device;

using kv2test::Drain;
using kv2test::V;
using Vertex = kv2test::Vertex2D;

uint32_t Pixel(int32_t x, int32_t y) { return kv2test::DrawPixel(x, y) & 0xFFFFFF; }

// What the host vector unit is sent, passed on to it: program starts (one a batch), program
// continues (one a further chunk of a batch) and program uploads.
struct VifSeen {
  uint32_t starts, continues, uploads;
};
VifSeen g_vif;
void Recording(uint32_t code, const uint8_t* data, size_t bytes) {
  const uint32_t command = code >> 24 & 0x7F;
  if (command == 0x14 || command == 0x15) ++g_vif.starts;
  if (command == 0x17) ++g_vif.continues;
  if (command == 0x4A) ++g_vif.uploads;
  plat::Vu1Vif(code, data, bytes);
}
// The primitives the vector unit's programs sent on.
uint64_t Primitives() { return plat::Vu1CountersGet().primitives; }

class Im2D : public Device {
 protected:
  void SetUp() override {
    Device::SetUp();
    plat::Vu1Reset();
    plat::Vu1Attach(true);
    ASSERT_TRUE(Start());
    g_vif = VifSeen{};
    plat::VifCommandHookSet(Recording);
    camera_ = RwCameraMake();
    screen_ = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
    ASSERT_NE(camera_, nullptr);
    ASSERT_NE(screen_, nullptr);
    camera_->frameBuffer = screen_;
    RwKv2CameraConstantsSet(camera_);
    s_ = RwKv2Im2DStateGet();
  }
  void TearDown() override {
    camera_->frameBuffer = nullptr;
    RwCameraFree(camera_);
    RwRasterFree(screen_);
    plat::Vu1Attach(false);
    Device::TearDown();
  }
  EngineCamera* camera_ = nullptr;
  Raster* screen_ = nullptr;
  Kv2Im2DState* s_ = nullptr;
};

TEST_F(Im2D, PrimitivesPerTypeAndBatchSizes) {
  EXPECT_EQ(s_->triangleLimit, 80);
  EXPECT_EQ(s_->lineLimit, 80);
  std::vector<Vertex> v(602, V(10, 10, 0x030201));
  const struct {
    int32_t type, count;
    uint32_t primitives, batches, chunks;
  } cases[] = {
      {1, 5, 2, 1, 1},      // line list: pairs
      {2, 5, 4, 1, 1},      // line strip
      {3, 7, 2, 1, 1},      // triangle list
      {4, 2, 0, 0, 0},      // a strip of two vertices draws nothing
      {5, 6, 4, 1, 1},      // fan
      {6, 9, 0, 0, 0},      // no such type
      {3, 600, 200, 3, 13}, // 80 + 80 + 40: chunks 5 + 5 + 3
  };
  for (const auto& c : cases) {
    const VifSeen before = g_vif;
    const uint64_t drawn = Primitives();
    EXPECT_EQ(RwKv2Im2DPrim(c.type, v.data(), c.count), 1);
    Drain();
    EXPECT_EQ(Primitives() - drawn, c.primitives) << c.type << " x " << c.count;
    EXPECT_EQ(g_vif.starts - before.starts, c.batches) << c.type << " x " << c.count;
    EXPECT_EQ(g_vif.starts + g_vif.continues - before.starts - before.continues, c.chunks)
        << c.type << " x " << c.count;
  }
  // Both batches of the same pipe upload its program once at most; lines then triangles
  // switch.
  RwKv2Im2DPrim(3, v.data(), 3);
  Drain();
  const uint32_t uploads = g_vif.uploads;
  RwKv2Im2DPrim(3, v.data(), 3);
  Drain();
  EXPECT_EQ(g_vif.uploads, uploads);
  RwKv2Im2DPrim(1, v.data(), 2);
  Drain();
  EXPECT_GT(g_vif.uploads, uploads);
  const uint32_t lines = g_vif.uploads;
  RwKv2Im2DPrim(1, v.data(), 2);
  Drain();
  EXPECT_EQ(g_vif.uploads, lines);
}

TEST_F(Im2D, IndexesPastTheVerticesDrawNothing) {
  std::vector<Vertex> v(4, V(10, 10, 0x030201));
  const uint16_t good[6] = {0, 1, 2, 2, 1, 3};
  const uint16_t bad[6] = {0, 1, 2, 2, 1, 4};
  const uint64_t before = Primitives();
  EXPECT_EQ(RwKv2Im2DIndexedPrim(3, v.data(), 4, good, 6), 1);
  Drain();
  EXPECT_EQ(Primitives(), before + 2);
  EXPECT_EQ(RwKv2Im2DIndexedPrim(3, v.data(), 4, bad, 6), 0);
  Drain();
  EXPECT_EQ(Primitives(), before + 2);
}

TEST_F(Im2D, CameraConstants) {
  camera_->fogPlane = 20.0f;
  float depth = 100.0f;
  RwKv2GsStateSet(4, &depth);
  RwKv2CameraConstantsSet(camera_);
  EXPECT_FLOAT_EQ(s_->k[2][2], -255.0f / 80.0f);
  EXPECT_FLOAT_EQ(s_->k[2][3], 100.0f);
  EXPECT_FLOAT_EQ(s_->k[6][0], 2048.0f - 320.0f) << "top-left of the screen in GS coordinates";
  EXPECT_FLOAT_EQ(s_->k[6][1], 2048.0f - 224.0f);
  EXPECT_FLOAT_EQ(s_->k[5][0], 2048.0f);
  EXPECT_FLOAT_EQ(s_->k[3][0], 640.0f);
  camera_->projection = RwCameraParallel;
  RwKv2CameraConstantsSet(camera_);
  EXPECT_EQ(RwKv2DeviceStateGet()->vuFlags & 0x08, 0x08);
  camera_->projection = RwCameraPerspective;
  RwKv2CameraConstantsSet(camera_);
  EXPECT_EQ(RwKv2DeviceStateGet()->vuFlags & 0x08, 0);
}

// Lines, triangles, strips, fans and indexed triangles reach the drawing buffer as pixels.
TEST_F(Im2D, EveryKindAppearsAsPixels) {
  const Vertex tri[3] = {V(20, 20, 0x0000FF), V(60, 20, 0x0000FF), V(20, 60, 0x0000FF)};
  const Vertex strip[4] = {V(100, 20, 0x00FF00), V(140, 20, 0x00FF00), V(100, 60, 0x00FF00), V(140, 60, 0x00FF00)};
  const Vertex fan[4] = {V(200, 20, 0xFF0000), V(240, 20, 0xFF0000), V(240, 60, 0xFF0000), V(200, 60, 0xFF0000)};
  const Vertex lines[4] = {V(300, 30, 0x00FFFF), V(360, 30, 0x00FFFF), V(300, 50, 0x00FFFF),
                           V(360, 50, 0x00FFFF)};
  const Vertex quad[4] = {V(400, 20, 0xFF00FF), V(440, 20, 0xFF00FF), V(400, 60, 0xFF00FF),
                          V(440, 60, 0xFF00FF)};
  const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
  RwKv2Im2DPrim(3, tri, 3);
  RwKv2Im2DPrim(4, strip, 4);
  RwKv2Im2DPrim(5, fan, 4);
  RwKv2Im2DPrim(1, lines, 4);
  RwKv2Im2DIndexedPrim(3, quad, 4, idx, 6);
  Drain();
  const struct {
    const char* what;
    int32_t x, y;
    uint32_t colour;
  } probes[] = {
      {"triangle", 25, 25, 0x0000FF}, {"strip", 130, 50, 0x00FF00}, {"fan", 230, 50, 0xFF0000},
      {"line", 330, 30, 0x00FFFF},    {"second line", 330, 50, 0x00FFFF}, {"indexed quad", 435, 55, 0xFF00FF},
  };
  for (const auto& p : probes) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.what;
  EXPECT_NE(Pixel(55, 55), 0x0000FFu) << "outside the triangle's hypotenuse";
  EXPECT_NE(Pixel(330, 40), 0x00FFFFu) << "between the two lines";
}

// Fogged pipes take the fog from the camera's K3: full colour at the fog plane, the fog
// colour at the far plane.
TEST_F(Im2D, FogFollowsTheCameraDistance) {
  camera_->fogPlane = 10.0f;
  camera_->farPlane = 110.0f;
  RwKv2CameraConstantsSet(camera_);
  ASSERT_EQ(RwKv2AllBatchConstantsPut(nullptr, nullptr, 0), 1);  // K3-K6 to the vector unit
  const int32_t fogOn = 1;
  const uint32_t fogColour = 0xFF00FF00u;  // green
  ASSERT_EQ(RwKv2DrawStatePut(14, reinterpret_cast<void*>(intptr_t(fogOn))), 1);
  ASSERT_EQ(RwKv2DrawStatePut(15, reinterpret_cast<void*>(uintptr_t(fogColour))), 1);
  const struct {
    float camZ;
    int32_t x;
    uint32_t colour;
  } cases[] = {{10.0f, 20, 0x0000FF}, {110.0f, 60, 0x00FF00}, {60.0f, 100, 0x008080}};
  for (const auto& c : cases) {
    Vertex v[3] = {V(float(c.x), 200, 0x0000FF), V(float(c.x) + 30, 200, 0x0000FF), V(float(c.x), 230, 0x0000FF)};
    for (Vertex& p : v) p.recipZ = 1.0f / c.camZ;
    RwKv2Im2DPrim(3, v, 3);
  }
  Drain();
  RwKv2DrawStatePut(14, nullptr);
  for (const auto& c : cases) {
    const uint32_t got = Pixel(c.x + 2, 202);
    for (int ch = 0; ch < 24; ch += 8)
      EXPECT_NEAR(int32_t((got >> ch) & 0xFF), int32_t((c.colour >> ch) & 0xFF), 2) << c.camZ << " channel " << ch;
  }
}

}  // namespace
