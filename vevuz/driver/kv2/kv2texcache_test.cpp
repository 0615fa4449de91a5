#include "vevuz/driver/kv2/kv2texcache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/driver/kv2/kv2drawtest.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"

namespace {

using kv2test::Device;

constexpr uint32_t kPage = 2048;

class Cache : public Device {
 protected:
  void SetUp() override {
    Device::SetUp();
    ASSERT_TRUE(Start());
    start_ = RwKv2DeviceStateGet()->texMemStart;
  }
  void TearDown() override {
    for (Raster* r : made_) RwRasterFree(r);
    Device::TearDown();
  }
  // A small texture that claims `pages` of video memory, so that placement can be shown
  // without uploading megabytes.
  Raster* Texture(uint32_t pages) {
    Raster* r = RwRasterMake(8, 8, 0, 0x0504);
    EXPECT_NE(r, nullptr);
    RwKv2RasterExtGet(r)->videoWords = pages * kPage;
    made_.push_back(r);
    return r;
  }
  static uint32_t Base(const Raster* r) {
    uint32_t base = 0;
    return RwKv2TexCacheBaseGet(r, &base) ? base : ~0u;
  }
  static bool Resident(Raster* r) { return RwKv2RasterExtGet(r)->cacheLink != nullptr; }
  uint32_t start_ = 0;
  std::vector<Raster*> made_;
};

TEST_F(Cache, RingPlacesWrapsAndEvictsTheOldest) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  Raster* a = Texture(100);
  Raster* b = Texture(100);
  Raster* c = Texture(100);
  ASSERT_EQ(RwKv2TexCacheUpload(a, 0), 1);
  EXPECT_EQ(Base(a), start_) << "an empty ring starts at the region start";
  ASSERT_EQ(RwKv2TexCacheUpload(b, 0), 1);
  EXPECT_EQ(Base(b), start_ + 100 * kPage);
  ASSERT_EQ(RwKv2TexCacheUpload(c, 0), 1);
  EXPECT_EQ(Base(c), start_) << "no room after b: wraps";
  EXPECT_FALSE(Resident(a)) << "overlapped by c";
  EXPECT_TRUE(Resident(b));
  EXPECT_EQ(RwKv2RasterExtGet(c)->tex0[0] & 0x3FFF, start_ / 64) << "base block filled";
  // Using b again does not refresh its place: the next texture still evicts b first.
  RwKv2TexCacheUpload(b, 1);
  Raster* d = Texture(100);
  ASSERT_EQ(RwKv2TexCacheUpload(d, 0), 1);
  EXPECT_EQ(Base(d), start_ + 100 * kPage);
  EXPECT_FALSE(Resident(b));

  Raster* huge = Texture(251);
  EXPECT_EQ(RwKv2TexCacheUpload(huge, 0), 0) << "larger than the region";
  EXPECT_FALSE(Resident(huge));

  RwKv2TexCacheFlush();
  EXPECT_FALSE(Resident(c));
  EXPECT_FALSE(Resident(d));
  EXPECT_EQ(RwKv2TexCacheStateGet()->newest, -1);
}

TEST_F(Cache, RegistersAreWrittenOncePerRasterAndContext) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  Raster* a = Texture(1);
  Kv2TexCacheState* s = RwKv2TexCacheStateGet();
  const uint32_t before = s->registerPackets;
  RwKv2TexCacheUpload(a, 0);
  RwKv2TexCacheUpload(a, 0);
  EXPECT_EQ(s->registerPackets, before + 1);
  RwKv2TexCacheUpload(a, 1);
  EXPECT_EQ(s->registerPackets, before + 2) << "another context";
  RwKv2TexCacheRegsResend();
  EXPECT_EQ(s->registerPackets, before + 3);
  RwKv2TexCacheFrameEnd();
  EXPECT_TRUE(Resident(a));
}

TEST_F(Cache, PreparingNeverEvictsABoundTexture) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  Raster* a = Texture(100);
  Raster* b = Texture(100);
  Raster* c = Texture(100);
  RwKv2TexCacheUpload(a, 0);  // bound in context 0
  RwKv2TexCacheUpload(b, 1);  // bound in context 1
  RwKv2TexCachePrepare(c);
  EXPECT_FALSE(Resident(c)) << "its place overlaps a";
  EXPECT_TRUE(Resident(a));
  RwKv2TexCacheInvalidate(a);
  EXPECT_FALSE(Resident(a));
  RwKv2TexCachePrepare(c);
  EXPECT_TRUE(Resident(c));
  EXPECT_EQ(RwKv2TexCacheStateGet()->flushPending, 1) << "an upload while preparing leaves the flush for later";
  RwKv2TexCacheUpload(c, 0);
  EXPECT_EQ(RwKv2TexCacheStateGet()->flushPending, 0);
}

TEST_F(Cache, PinnedTexturesStayAtTheRegionEnd) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  Kv2TexCacheState* s = RwKv2TexCacheStateGet();
  Raster* ring = Texture(10);
  Raster* pinned = Texture(20);
  RwKv2TexCacheUpload(ring, 0);
  ASSERT_EQ(RwKv2TexCacheRasterPin(pinned, 1), 1);
  EXPECT_EQ(Base(pinned), start_ + 230 * kPage);
  EXPECT_FALSE(Resident(ring)) << "pinning empties the ring";
  EXPECT_EQ(s->ringCount, Kv2TexCacheSlots - 1);
  RwKv2TexCacheFlush();
  EXPECT_TRUE(Resident(pinned)) << "a flush keeps pinned textures";
  Raster* big = Texture(231);
  EXPECT_EQ(RwKv2TexCacheUpload(big, 0), 0) << "the ring ends under the pinned slot";
  ASSERT_EQ(RwKv2TexCacheRasterPin(pinned, 0), 1);
  EXPECT_EQ(s->ringCount, Kv2TexCacheSlots) << "the slot goes back to the ring";
  EXPECT_FALSE(Resident(pinned));

  // The ring keeps at least seven slots.
  int32_t pins = 0;
  while (RwKv2TexCacheRasterPin(Texture(1), 1)) ++pins;
  EXPECT_EQ(pins, Kv2TexCacheSlots - Kv2TexCacheMinRing);
  EXPECT_EQ(s->ringCount, Kv2TexCacheMinRing);
  RwKv2TexCacheReset();
}

TEST_F(Cache, DisplayViewsAndAliasesNeedNoSlot) {
  Raster* display = RwKv2DeviceStateGet()->displayRasters[0];
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(RwKv2TexCacheUpload(display, 0), 1) << "its register images are the display's";
  Raster* source = Texture(4);
  Raster* alias = Texture(1);
  ASSERT_EQ(RwKv2TexCacheUpload(source, 0), 1);
  ASSERT_EQ(RwKv2RasterMipAlias(alias, source, 0), 1);
  const uint32_t uploads = RwKv2TexCacheStateGet()->uploads;
  EXPECT_EQ(RwKv2TexCacheUpload(alias, 1), 1);
  EXPECT_EQ(RwKv2TexCacheStateGet()->uploads, uploads) << "an alias is not uploaded";
  EXPECT_EQ(RwKv2RasterExtGet(alias)->tex0[0] & 0x3FFF, RwKv2RasterExtGet(source)->tex0[0] & 0x3FFF);
  RwKv2TexCacheInvalidate(source);
  RwKv2RasterMipAliasClear(alias);
}

// Draws a textured sprite of the raster at (0, 0) of the drawing buffer and returns the
// buffer's pixels as 0xAABBGGRR.
std::vector<uint32_t> DrawTextured(Raster* r, int32_t level, int32_t w, int32_t h) {
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  EXPECT_EQ(RwKv2TexCacheUpload(r, 0), 1);
  Kv2RasterExt* e = RwKv2RasterExtGet(r);
  uint64_t tex0 = uint64_t(e->tex0[0]) | uint64_t(e->tex0[1]) << 32;
  if (level > 0) {
    // Sample one level: its block and buffer width from the mip image, its size.
    const uint64_t mip = uint64_t(e->mipImages[level <= 3 ? 0 : 2]) | uint64_t(e->mipImages[level <= 3 ? 1 : 3]) << 32;
    const uint64_t field = mip >> (((level - 1) % 3) * 20);
    // Where the level lies in the host's linear video memory.
    const uint64_t block = RwKv2TexCacheLevelBlock(r, level) + (tex0 & 0x3FFF);
    const uint64_t bw = (field >> 14) & 0x3F;
    const uint64_t lw = ((tex0 >> 26) & 0xF) - uint64_t(level), lh = ((tex0 >> 30) & 0xF) - uint64_t(level);
    tex0 = (tex0 & ~(uint64_t(0x3FFF) | uint64_t(0x3F) << 14 | uint64_t(0xFF) << 26)) | block | bw << 14 | lw << 26 |
           lh << 30;
  }
  EXPECT_TRUE(RwKv2GsPacketBegin(8));
  const uint64_t ox = uint64_t(s->offsetX), oy = uint64_t(s->offsetY);
  RwKv2DmaPacketReg(Kv2RegTex0, tex0);
  RwKv2DmaPacketReg(Kv2RegTex1, 0);
  RwKv2DmaPacketReg(Kv2RegPrim, 0x116);
  RwKv2DmaPacketReg(Kv2RegRgbaq, 0x80808080);
  RwKv2DmaPacketReg(Kv2RegUv, 0);
  RwKv2DmaPacketReg(Kv2RegXyz2, (ox * 16) | (oy * 16) << 16);
  RwKv2DmaPacketReg(Kv2RegUv, uint64_t(w * 16) | uint64_t(h * 16) << 16);
  RwKv2DmaPacketReg(Kv2RegXyz2, ((ox + uint64_t(w)) * 16) | ((oy + uint64_t(h)) * 16) << 16);
  kv2test::Drain();
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) out.push_back(kv2test::DrawPixel(x, y));
  return out;
}

// Every way a texture is placed in video memory samples back as its source pixels: each
// format at level 0 (from a picture of 16 colours) and levels of mipmapped 32-bit and
// 8-bit textures (written level by level).
TEST_F(Cache, TexturedSpriteShowsTheSourcePixels) {
  const struct {
    int32_t flags, size, level;
  } cases[] = {{0x0504, 16, 0}, {0x0104, 16, 0}, {0x0604, 16, 0}, {0x2504, 16, 0}, {0x2104, 16, 0},
               {0x4504, 32, 0}, {0x4104, 32, 0}, {0x2504, 64, 0}, {0x8504, 64, 1}, {0x8504, 64, 2},
               {0x8504, 64, 3}, {0xA504, 64, 1}, {0xA504, 64, 2}, {0xC504, 128, 2}};
  uint8_t colours[16][4];
  for (int32_t i = 0; i < 16; ++i) {
    const uint8_t c[4] = {uint8_t(i * 16 + 8), uint8_t(255 - i * 16), uint8_t((i * 40) & 0xF8), 255};
    std::memcpy(colours[i], c, 4);
  }
  for (const auto& c : cases) {
    const int32_t n = c.size;
    const int32_t imageDepth = (c.flags & 0x4000) ? 4 : 8;
    Image* image = RwImageMake(n, n, imageDepth);
    RwImagePixelsAlloc(image);
    std::memset(image->palette, 0, size_t(4 << imageDepth));
    std::memcpy(image->palette, colours, sizeof colours);
    for (int32_t y = 0; y < n; ++y)
      for (int32_t x = 0; x < n; ++x) image->pixels[y * image->stride + x] = uint8_t((x / 2 + y * 3) & 15);
    Raster* r = RwRasterMake(n, n, 0, c.flags);
    ASSERT_NE(r, nullptr) << std::hex << c.flags;
    ASSERT_NE(RwRasterFromImage(r, image), nullptr);
    const int32_t ln = n >> c.level;
    if (c.level > 0) {
      // The level's pixels: the same index pattern at the level's size.
      uint8_t* p = RwRasterPixelsLock(r, c.level, RwRasterLockWrite);
      ASSERT_NE(p, nullptr);
      for (int32_t y = 0; y < ln; ++y)
        for (int32_t x = 0; x < ln; ++x) {
          const uint8_t* col = colours[(x / 2 + y * 3) & 15];
          if (r->depth == 32) {
            uint8_t px[4] = {col[0], col[1], col[2], 0x80};
            std::memcpy(p + y * r->stride + 4 * x, px, 4);
          } else if (r->depth == 8) {
            p[y * r->stride + x] = uint8_t((x / 2 + y * 3) & 15);
          } else {
            uint8_t& b = p[y * r->stride + x / 2];
            b = uint8_t((x & 1) ? (b & 0x0F) | ((x / 2 + y * 3) & 15) << 4 : (b & 0xF0) | ((x / 2 + y * 3) & 15));
          }
        }
      RwRasterPixelsUnlock(r);
    }
    const std::vector<uint32_t> drawn = DrawTextured(r, c.level, ln, ln);
    int32_t wrong = 0;
    for (int32_t y = 0; y < ln; ++y)
      for (int32_t x = 0; x < ln; ++x) {
        const uint8_t* col = colours[(x / 2 + y * 3) & 15];
        uint32_t want = uint32_t(col[0]) | uint32_t(col[1]) << 8 | uint32_t(col[2]) << 16;
        if ((c.flags & 0x0F00) == 0x0100) want &= 0xF8F8F8;
        const uint32_t got = drawn[size_t(y * ln + x)] & 0xFFFFFF;
        if (got != want && wrong++ < 2)
          ADD_FAILURE() << std::hex << c.flags << " level " << c.level << " at " << std::dec << x << "," << y
                        << std::hex << " got " << got << " want " << want;
      }
    EXPECT_EQ(wrong, 0) << std::hex << c.flags << " level " << c.level;
    RwImageFree(image);
    RwRasterFree(r);
  }
}

}  // namespace
