/*
 * Checks the raster clip, clear, copy and lock functions by their results. Every test selects a
 * raster with RwKv2RasterContextSet first, because the clears and renders that follow take their
 * destination from that shared context and not from an argument. Locked normal rasters are
 * compared byte by byte through At. Camera rasters are drawn by the graphics processor, so those
 * tests call Drain before they read video memory or a register, or lock a camera raster to read
 * the picture back.
 */
#include "vevuz/driver/kv2/kv2blit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2drawtest.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

using kv2test::Device;
using kv2test::Drain;

uint32_t Pixel(int32_t x, int32_t y) { return kv2test::DrawPixel(x, y); }

// Starts the device in the default mode before a test body runs. A test that needs another mode
// derives from Device directly and calls Start itself.
class Blit : public Device {
 protected:
  void SetUp() override {
    Device::SetUp();
    ASSERT_TRUE(Start());
  }
  // Copies depth / 8 bytes into a zeroed word, so a 16-bit pixel arrives in the low half with the
  // upper half zero.
  static uint32_t At(const Raster* r, int32_t x, int32_t y) {
    uint32_t v = 0;
    std::memcpy(&v, r->pixels + y * r->stride + x * (r->depth / 8), size_t(r->depth / 8));
    return v;
  }
};

// In the 100 x 50 context a 32-wide rectangle at x = -10 loses 10 columns on both sides of the
// copy: source x becomes 10 and both widths 22. One starting at x = 100 or ending at row 0 has no
// pixel left and gives 0.
TEST_F(Blit, ClipsAgainstTheContext) {
  Raster* ctx = RwRasterMake(100, 50, 0, 0x0500);
  RwKv2RasterContextSet(nullptr, ctx, 0);
  const struct {
    Kv2Rect src, dst;
    int32_t kept;
    Kv2Rect srcOut, dstOut;
  } cases[] = {
      {{0, 0, 32, 32}, {-10, 5, 32, 32}, 1, {10, 0, 22, 32}, {0, 5, 22, 32}},
      {{0, 0, 32, 32}, {90, 40, 32, 32}, 1, {0, 0, 10, 10}, {90, 40, 10, 10}},
      {{0, 0, 32, 32}, {100, 0, 32, 32}, 0, {}, {}},
      {{0, 0, 32, 32}, {0, -32, 32, 32}, 0, {}, {}},
  };
  for (const auto& c : cases) {
    Kv2Rect src = c.src, dst = c.dst;
    EXPECT_EQ(RwKv2BlitClip(&src, &dst), c.kept) << c.dst.x << "," << c.dst.y;
    if (!c.kept) continue;
    EXPECT_EQ(std::memcmp(&src, &c.srcOut, sizeof src), 0) << c.dst.x << "," << c.dst.y;
    EXPECT_EQ(std::memcmp(&dst, &c.dstOut, sizeof dst), 0) << c.dst.x << "," << c.dst.y;
  }
  // Scaled: a 20-pixel left overhang of a 40-wide destination removes half the source.
  Kv2Rect src{0, 0, 64, 64}, dst{-20, 0, 40, 40};
  EXPECT_EQ(RwKv2BlitClipScaled(&src, &dst), 1);
  EXPECT_EQ(src.x, 32);
  EXPECT_EQ(src.width, 32);
  EXPECT_EQ(dst.width, 20);
  RwRasterFree(ctx);
}

TEST_F(Blit, MemoryCopiesBlendsAndFills) {
  Raster* ctx = RwRasterMake(8, 8, 0, 0x0500);
  Raster* src = RwRasterMake(4, 4, 0, 0x0500);
  // The context is locked for reading as well as writing, since the blend below mixes the source
  // with what the destination holds.
  ASSERT_NE(RwRasterPixelsLock(ctx, 0, RwRasterLockWrite | RwRasterLockRead), nullptr);
  ASSERT_NE(RwRasterPixelsLock(src, 0, RwRasterLockWrite), nullptr);
  RwKv2RasterContextSet(nullptr, ctx, 0);
  // A fill larger than the raster stays inside it.
  Kv2Rect all{-4, -4, 100, 100};
  EXPECT_EQ(RwKv2RasterClearRect(nullptr, &all, int32_t(0x10203040)), 1);
  EXPECT_EQ(At(ctx, 0, 0), 0x10203040u);
  EXPECT_EQ(At(ctx, 7, 7), 0x10203040u);
  const uint32_t pixels[4] = {0x80FF0000u, 0x40000080u, 0x00000000u, 0x7F0000FFu};
  for (int32_t y = 0; y < 4; ++y) std::memcpy(src->pixels + y * src->stride, pixels, 16);
  const int32_t at[2] = {2, 2};
  EXPECT_EQ(RwKv2RasterRender(src, const_cast<int32_t*>(at), 0), 1);
  // At x = 3 the source 0x40000080 meets the fill 0x10203040 with weight 64 on both sides: alpha
  // (1024 + 4096) >> 7 = 0x28, then 0x10, 0x18 and 0x60, so 0x28101860 is expected.
  const struct {
    int32_t x;
    uint32_t want;
  } blended[] = {
      {2, 0x80FF0000u},  // bit 31: copied
      // a = 0x40: half of each; alpha (0x10 x 64 + 64 x 64) >> 7
      {3, uint32_t(((0x10 * 64 + 64 * 64) >> 7) << 24 | ((0x20 * 64) >> 7) << 16 | ((0x30 * 64) >> 7) << 8 |
                   ((0x80 * 64 + 0x40 * 64) >> 7))},
      {4, uint32_t(((0x10 * 128) >> 7) << 24 | 0x203040u)},  // a = 0: destination kept
  };
  for (const auto& b : blended) EXPECT_EQ(At(ctx, b.x, 2), b.want) << b.x;
  // Render fast copies whole rows.
  const int32_t corner[2] = {0, 0};
  EXPECT_EQ(RwKv2RasterRenderFast(src, const_cast<int32_t*>(corner), 0), 1);
  // The source column with alpha 0 now replaces the destination, which tells the plain copy apart
  // from the blend above.
  EXPECT_EQ(At(ctx, 2, 0), 0u);
  EXPECT_EQ(At(ctx, 3, 3), 0x7F0000FFu);
  // Rendering from a depth raster is refused.
  Raster* depth = RwRasterMake(4, 4, 0, RwRasterTypeZBuffer);
  EXPECT_EQ(RwKv2RasterRender(depth, const_cast<int32_t*>(corner), 0), 0);
  RwRasterFree(depth);
  RwRasterPixelsUnlock(src);
  RwRasterPixelsUnlock(ctx);
  RwRasterFree(src);
  RwRasterFree(ctx);
}

TEST_F(Blit, CameraRasterClearAndStrips) {
  Raster* screen = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
  ASSERT_NE(screen, nullptr);
  RwKv2RasterContextSet(nullptr, screen, 0);
  Kv2Rect r{10, 20, 30, 40};
  EXPECT_EQ(RwKv2RasterClearRect(nullptr, &r, int32_t(0x00336699)), 1);
  Drain();
  EXPECT_EQ(Pixel(10, 20) & 0xFFFFFF, 0x336699u);
  EXPECT_EQ(Pixel(39, 59) & 0xFFFFFF, 0x336699u);
  EXPECT_NE(Pixel(40, 60) & 0xFFFFFF, 0x336699u);

  // A 640 x 130 picture goes in three strips of 64, 64 and 4 rows with one row of overlap.
  Raster* picture = RwRasterMake(640, 130, 0, RwRasterTypeTexture | 0x0500);
  ASSERT_NE(picture, nullptr);
  uint8_t* p = RwRasterPixelsLock(picture, 0, RwRasterLockWrite);
  for (int32_t y = 0; y < 130; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      // Every texel carries its own position, the row in bits 8 to 15 and the low eight bits of
      // the column below them, so a pixel on screen tells which texel it came from. Column 300 is
      // stored as 44.
      const uint32_t v = 0x80000000u | uint32_t(y) << 8 | uint32_t(x & 0xFF);
      std::memcpy(p + y * picture->stride + 4 * x, &v, 4);
    }
  RwRasterPixelsUnlock(picture);
  // One sprite a strip reaches the graphics processor.
  const uint64_t before = plat::GsCountersGet().primitives;
  const int32_t at[2] = {0, 200};
  EXPECT_EQ(RwKv2RasterRenderFast(picture, const_cast<int32_t*>(at), 0), 1);
  Drain();
  EXPECT_EQ(plat::GsCountersGet().primitives - before, 3u);
  // Each strip samples its texels with a half-texel inset (bilinear): within a texel.
  const int32_t probes[][2] = {{5, 10}, {300, 100}, {7, 129}, {100, 63}, {100, 64}};
  for (const auto& q : probes) {
    const uint32_t v = Pixel(q[0], 200 + q[1]);
    EXPECT_LE(int32_t(q[0] & 0xFF) - int32_t(v & 0xFF), 1) << q[0] << "," << q[1];
    EXPECT_GE(int32_t(q[0] & 0xFF) - int32_t(v & 0xFF), 0) << q[0] << "," << q[1];
    EXPECT_LE(q[1] - int32_t((v >> 8) & 0xFF), 1) << q[0] << "," << q[1];
    EXPECT_GE(q[1] - int32_t((v >> 8) & 0xFF), 0) << q[0] << "," << q[1];
  }
  RwRasterFree(picture);
  RwRasterFree(screen);
}

TEST_F(Blit, CameraRasterLockReadsTheDrawingBuffer) {
  Raster* screen = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
  RwKv2RasterContextSet(nullptr, screen, 0);
  Kv2Rect r{0, 0, 64, 16};
  RwKv2RasterClearRect(nullptr, &r, int32_t(0x00112233));
  // The single pixel lies off both axes, so a read-back with rows and columns exchanged or a wrong
  // stride would miss it. No Drain stands between these clears and the lock, so the lock has to
  // deliver finished drawing.
  Kv2Rect dot{5, 3, 1, 1};
  RwKv2RasterClearRect(nullptr, &dot, int32_t(0x00ABCDEF));
  alignas(16) static uint8_t buffer[64 * 16 * 4];
  Raster* cam = RwRasterMake(64, 16, 0, RwRasterTypeCamera);
  ASSERT_NE(cam, nullptr);
  cam->pixels = buffer;
  uint8_t* out = nullptr;
  ErrorRecord e{};
  RwErrorGet(nullptr);
  EXPECT_EQ(RwKv2RasterLock(&out, cam, RwRasterLockWrite), 0);
  RwErrorGet(&e);
  EXPECT_EQ(e.code, int32_t(0x8000000E)) << "a camera raster is not written through a lock";
  EXPECT_EQ(RwKv2RasterLock(&out, cam, 1 << 8 | RwRasterLockRead), 0);
  RwErrorGet(&e);
  EXPECT_EQ(e.code, int32_t(0x8000000F));
  ASSERT_EQ(RwKv2RasterLock(&out, cam, RwRasterLockRead), 1);
  EXPECT_EQ(out, buffer);
  EXPECT_EQ(cam->stride, 256);
  uint32_t v;
  std::memcpy(&v, buffer + 3 * 256 + 5 * 4, 4);
  EXPECT_EQ(v & 0xFFFFFF, 0xABCDEFu);
  std::memcpy(&v, buffer + 10 * 256 + 60 * 4, 4);
  EXPECT_EQ(v & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(RwKv2RasterUnlock(nullptr, cam, 0), 1);
  // The buffer is static memory of this test, so it is taken off the raster before the raster is
  // freed.
  cam->pixels = nullptr;
  RwRasterFree(cam);
  RwRasterFree(screen);
}

TEST_F(Device, SixteenBitCameraClearExpandsTheValue) {
  ASSERT_TRUE(Start(44, false));
  Raster* screen = RwRasterMake(256, 224, 0, RwRasterTypeCamera);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->format & 0x0F, 1);
  RwKv2RasterContextSet(nullptr, screen, 0);
  Kv2Rect r{0, 0, 8, 8};
  // 0x801F has its low five bits full and bit 15 set: 31 << 3 = 248 goes to red and the top bit
  // becomes alpha 128. The register comparison masks off the upper word, which holds Q and not
  // colour.
  RwKv2RasterClearRect(nullptr, &r, 0x801F);
  Drain();
  EXPECT_EQ(plat::GsRegisterRead(plat::kGsRgbaq) & 0xFFFFFFFF, 0x800000F8u) << "red 248, alpha 128";
  RwRasterFree(screen);
}

}  // namespace
