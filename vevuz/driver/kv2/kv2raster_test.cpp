#include "vevuz/driver/kv2/kv2raster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

using kv2test::Device;

struct LayoutCase {
  const char* name;
  int32_t width, height;
  uint32_t psm;
  int32_t maxLevels;
  int32_t levels;
  uint32_t blocks[5];
  uint32_t widths[5];
  uint32_t positions[5][2];
  uint32_t clut;
  uint32_t pages;
};

TEST(Kv2MipLayout, PlacesLevelsPaletteAndPages) {
  const LayoutCase cases[] = {
      {"256x256 8-bit", 256, 256, Kv2PsmT8, 4, 4, {0, 256, 320, 336}, {4, 2, 2, 2}, {{0, 0}, {0, 0}, {0, 128}, {64, 128}},
       348, 11},
      {"64x64 32-bit", 64, 64, Kv2PsmCt32, 4, 4, {0, 64, 80, 84}, {1, 1, 1, 1}, {{0, 0}, {0, 64}, {32, 64}, {48, 64}},
       0, 3},
      {"128x128 4-bit", 128, 128, Kv2PsmT4, 7, 5, {0, 32, 40, 42, 43}, {2, 2, 2, 2, 2}, {}, 63, 2},
      {"32x128 32-bit", 32, 128, Kv2PsmCt32, 7, 3, {0, 16, 20}, {1, 1, 1}, {{0, 0}, {32, 0}, {48, 0}}, 0, 4},
  };
  for (const LayoutCase& c : cases) {
    Kv2MipPlacement p;
    RwKv2MipLayout(c.width, c.height, c.psm, c.maxLevels, &p);
    ASSERT_EQ(p.levels, c.levels) << c.name;
    for (int32_t k = 0; k < c.levels; ++k) {
      EXPECT_EQ(p.block[k], c.blocks[k]) << c.name << " level " << k;
      EXPECT_EQ(p.bufferWidth[k], c.widths[k]) << c.name << " level " << k;
      if (c.positions[1][0] || c.positions[1][1] || c.positions[2][1]) {
        EXPECT_EQ(p.position[k], c.positions[k][0] | c.positions[k][1] << 16) << c.name << " level " << k;
      }
    }
    EXPECT_EQ(p.clutBlock, c.clut) << c.name;
    EXPECT_EQ(p.videoWords, c.pages * 2048) << c.name;
  }
}

class Rasters : public Device {
 protected:
  void SetUp() override {
    Device::SetUp();
    ASSERT_TRUE(Start());
    // The device keeps its mipmap limit from one engine run to the next: these tests
    // start from the limit it has at power-on, whatever a test before them set.
    RwKv2MipLevelLimitSet(4);
  }
};

TEST_F(Rasters, FormatCheckRefusesWhatTheConsoleCannotHold) {
  struct Case {
    int32_t flags, depth;
    int32_t error;  // 0 = accepted
    int32_t depthAfter;
    uint8_t format;
  } cases[] = {
      {0x0004, 8, int32_t(0x8000000D), 0, 0},     // 8-bit without palette bits
      {0x2504, 16, int32_t(0x8000000C), 0, 0},    // palette of 8 with depth 16
      {0x2500, 0, int32_t(0x8000000D), 0, 0},     // normal raster with a palette
      {0x6504, 0, int32_t(0x8000000D), 0, 0},     // both palette bits
      {0x2604, 0, int32_t(0x8000000D), 0, 0},     // palette of 8-8-8 entries
      {0x0504, 16, int32_t(0x8000000C), 0, 0},    // 8-8-8-8 at depth 16
      {0x0004, 24, 0, 24, 0x06},                  // depth 24 picks 8-8-8
      {0x0004, 0, 0, 16, 0x01},                   // no depth: 5-5-5-1
      {0x4104, 0, 0, 4, 0x41},
      {0xA504, 8, 0, 8, 0xA5},                    // mipmapped 8-bit of 8-8-8-8
      {0x8001, 0, int32_t(0x8000000D), 0, 0},     // mipmapped depth buffer
  };
  for (const Case& c : cases) {
    Raster r{};
    r.width = r.height = 16;
    r.depth = c.depth;
    RwErrorGet(nullptr);
    const bool ok = RwKv2RasterFormatCheck(&r, c.flags);
    EXPECT_EQ(ok, c.error == 0) << std::hex << c.flags;
    ErrorRecord err{};
    RwErrorGet(&err);
    if (c.error) {
      EXPECT_EQ(err.code, c.error) << std::hex << c.flags;
    } else {
      EXPECT_EQ(r.depth, c.depthAfter) << std::hex << c.flags;
      EXPECT_EQ(r.format, c.format) << std::hex << c.flags;
    }
  }
  Raster r{};
  EXPECT_FALSE(RwKv2RasterFormatCheck(&r, 3)) << "type 3 is refused";
}

TEST_F(Rasters, TextureSetUpFillsRegisterImagesAndSizes) {
  Raster* r = RwRasterMake(256, 256, 8, 0xA504);  // mipmapped, palette of 8-8-8-8
  ASSERT_NE(r, nullptr);
  Kv2RasterExt* e = RwKv2RasterExtGet(r);
  EXPECT_EQ(e->levelByte, 12) << "four levels at the device's limit";
  EXPECT_EQ(e->clutOffset, 348u);
  EXPECT_EQ(e->videoWords, 11u * 2048);
  EXPECT_EQ((e->tex0[0] >> 14) & 0x3F, 4u) << "buffer width";
  EXPECT_EQ((e->tex0[0] >> 20) & 0x3F, Kv2PsmT8);
  EXPECT_EQ((e->tex0[0] >> 26) & 0xF, 8u);
  EXPECT_EQ(e->tex0[1] & 3, 2u) << "log2 height 8: bits 2-3 in the second word";
  EXPECT_EQ((e->tex0[1] >> 29) & 7, 1u) << "colour table load";
  EXPECT_EQ(e->mipImages[0] & 0x3FFF, 256u) << "level 1 block";
  EXPECT_EQ((e->mipImages[0] >> 14) & 0x3F, 2u);
  EXPECT_EQ(e->formFlags, Kv2FormPacked | Kv2FormSwizzle8);
  int32_t levels = 0;
  EXPECT_EQ(RwStandardFunctionCall(28, &levels, r, 0), 1);
  EXPECT_EQ(levels, 4);
  RwRasterFree(r);

  // A single-level 32-bit texture keeps buffer width 1 for every mip image.
  r = RwRasterMake(32, 32, 0, 0x0504);
  ASSERT_NE(r, nullptr);
  e = RwKv2RasterExtGet(r);
  EXPECT_EQ(e->mipImages[0], 0x4000u);
  EXPECT_EQ(e->mipImages[1], 0x400004u);
  EXPECT_EQ(e->videoWords, 2048u);
  RwRasterFree(r);
}

TEST_F(Rasters, MipLevelsTheLayoutDoesNotPlaceAreCapped) {
  // 16 x 4 halves three times by the level rule, but the layout places one level: more
  // would lie outside the texture's area of video memory.
  const int32_t previous = RwKv2MipLevelLimitSet(7);
  Raster* r = RwRasterMake(16, 4, 0, 0x8504);
  RwKv2MipLevelLimitSet(previous);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RwRasterMipCountGet(r), 1);
  EXPECT_EQ(RwRasterPixelsLock(r, 1, RwRasterLockRead), nullptr);
  RwRasterFree(r);
}

TEST_F(Rasters, PackedEightBitLevelOfTwoRows) {
  Raster* r = RwRasterMake(64, 2, 8, 0x2504);
  ASSERT_NE(r, nullptr);
  Kv2RasterExt* e = RwKv2RasterExtGet(r);
  EXPECT_EQ(e->pixelBytes, 1104u);
  EXPECT_EQ(e->paletteBytes, 80u + 1024u);
  // The upload table's head: uploads, data offset, entries.
  int32_t entries;
  std::memcpy(&entries, r->basePixels + 8, 4);
  ASSERT_EQ(entries, 2) << "the level and the palette";
  EXPECT_EQ(RwKv2PackedUploadCount(r), 1) << "the palette goes with the level";
  // The level's header: TRXREG 32 x 2 in the 32-bit view, 16 quadwords of data.
  const uint8_t* header = RwKv2PackedDataArea(r);
  uint64_t trxreg, image;
  std::memcpy(&trxreg, header + 32, 8);
  std::memcpy(&image, header + 64, 8);
  EXPECT_EQ(trxreg & 0xFFF, 32u);
  EXPECT_EQ((trxreg >> 32) & 0xFFF, 2u);
  EXPECT_EQ(image & 0x7FFF, 16u);
  EXPECT_EQ(image >> 58 & 3, 2u) << "image mode";
  // The upload entry: BITBLTBUF as 32-bit colour at half the buffer width.
  uint64_t buf;
  std::memcpy(&buf, RwKv2PackedEntry(r, 0) + 32, 8);
  EXPECT_EQ((buf >> 56) & 0x3F, Kv2PsmCt32);
  EXPECT_EQ((buf >> 48) & 0x3F, 1u);
  uint8_t* pixels = RwRasterPixelsLock(r, 0, RwRasterLockRead);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(r->stride, 64);
  EXPECT_EQ(pixels, header + 80);
  RwRasterPixelsUnlock(r);
  RwRasterFree(r);
}

TEST_F(Rasters, PaletteGoesWithTheLastLevelWhereItCan) {
  // 64 x 64 8-bit indices with a 32-bit table: buffer width 2, table at block 28, the
  // block of grid column 6 and row 2, which in the 32-bit view of the level's area is
  // (48, 16).
  Raster* r = RwRasterMake(64, 64, 8, 0x2504);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RwKv2RasterExtGet(r)->clutOffset, 28u);
  EXPECT_EQ(RwKv2PackedUploadCount(r), 1);
  const uint8_t* data = RwKv2PackedDataArea(r);
  EXPECT_EQ(r->palette, data + 80 + 64 * 64 + 80) << "right after the level's data";
  uint64_t trxpos, trxreg, ref;
  std::memcpy(&trxpos, r->palette - 80 + 16, 8);
  std::memcpy(&trxreg, r->palette - 80 + 32, 8);
  EXPECT_EQ((trxpos >> 32) & 0x7FF, 48u);
  EXPECT_EQ((trxpos >> 48) & 0x7FF, 16u);
  EXPECT_EQ(trxreg, 16u | 16ull << 32);
  std::memcpy(&ref, RwKv2PackedEntry(r, 0) + 48, 8);
  EXPECT_EQ(ref & 0xFFFF, (5u + 256) + (5u + 64)) << "one reference sends the level and the palette";
  RwRasterFree(r);
  // A 16-bit table has an upload of its own.
  r = RwRasterMake(64, 64, 8, 0x2104);
  EXPECT_EQ(RwKv2PackedUploadCount(r), 2);
  RwRasterFree(r);
}

TEST_F(Rasters, LockUnlockAndLevels) {
  Raster* r = RwRasterMake(64, 64, 0, 0x8504);  // mipmapped 8-8-8-8, four levels
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(RwRasterMipCountGet(r), 4);
  // Level 2: 16 x 16 after the two earlier levels with their upload headers.
  uint8_t* level2 = RwRasterPixelsLock(r, 2, RwRasterLockWrite);
  ASSERT_NE(level2, nullptr);
  EXPECT_EQ(r->width, 16);
  EXPECT_EQ(r->stride, 64);
  EXPECT_EQ(level2, RwKv2PackedDataArea(r) + (80 + 64 * 64 * 4) + (80 + 32 * 32 * 4) + 80);
  EXPECT_NE(RwRasterPixelsUnlock(r), nullptr);
  EXPECT_EQ(r->width, 64) << "back to level 0";
  EXPECT_EQ(RwKv2RasterUnlock(nullptr, r, 0), 0) << "not locked";
  RwRasterFree(r);

  Raster* single = RwRasterMake(32, 32, 0, 0x0504);
  RwErrorGet(nullptr);
  EXPECT_EQ(RwRasterPixelsLock(single, 2, RwRasterLockRead), nullptr);
  ErrorRecord err{};
  RwErrorGet(&err);
  EXPECT_EQ(err.code, int32_t(0x8000000F));
  RwRasterFree(single);
}

TEST_F(Rasters, SwizzledIndicesComeBackPlainOnARead) {
  for (int32_t depth : {8, 4}) {
    Raster* r = RwRasterMake(64, 8, depth, depth == 8 ? 0x2504 : 0x4504);
    ASSERT_NE(r, nullptr);
    const int32_t bytes = 64 * 8 * depth / 8;
    std::vector<uint8_t> plain(static_cast<size_t>(bytes));
    for (int32_t i = 0; i < bytes; ++i) plain[size_t(i)] = uint8_t(i * 7 + 3);
    uint8_t* p = RwRasterPixelsLock(r, 0, RwRasterLockWrite);
    ASSERT_NE(p, nullptr);
    std::memcpy(p, plain.data(), plain.size());
    RwRasterPixelsUnlock(r);
    // Stored swizzled: not the plain order, but the same bytes back on a read lock.
    EXPECT_NE(std::memcmp(r->pixels, plain.data(), plain.size()), 0) << depth;
    p = RwRasterPixelsLock(r, 0, RwRasterLockRead | RwRasterLockRaw);
    EXPECT_NE(std::memcmp(p, plain.data(), plain.size()), 0) << "a raw lock sees the stored order";
    RwRasterPixelsUnlock(r);
    p = RwRasterPixelsLock(r, 0, RwRasterLockRead);
    EXPECT_EQ(std::memcmp(p, plain.data(), plain.size()), 0) << depth;
    RwRasterPixelsUnlock(r);
    RwRasterFree(r);
  }
  // One known place: plain row 0 column 4 of the first band sits at swizzled byte 2 x 4
  // of the run... checked through the index formula: j = 2 (j1 = 1) goes to row 0, column 8.
  Raster* r = RwRasterMake(16, 4, 8, 0x2504);
  uint8_t* p = RwRasterPixelsLock(r, 0, RwRasterLockWrite);
  std::memset(p, 0, 64);
  p[0 * 16 + 8] = 0xAB;
  RwRasterPixelsUnlock(r);
  EXPECT_EQ(r->pixels[2], 0xAB);
  RwRasterFree(r);
}

TEST_F(Rasters, SubRastersOfSwizzledParentsAndDisplayViews) {
  Raster* parent = RwRasterMake(64, 64, 8, 0x2504);
  Raster* sub = RwRasterMake(0, 0, 0, RwRasterTypeTexture | RwRasterDontAllocate);
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(RwRasterSubRegionSet(sub, parent, 1, 0, 16, 16), nullptr) << "x bit 0 breaks the swizzled order";
  EXPECT_EQ(RwRasterSubRegionSet(sub, parent, 32, 8, 16, 16), sub);
  EXPECT_EQ(RwKv2RasterExtGet(sub)->formFlags & Kv2FormSwizzle8, Kv2FormSwizzle8);
  EXPECT_EQ(sub->format, parent->format);
  RwRasterFree(sub);
  RwRasterFree(parent);

  Raster* screen = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
  Raster* view = RwRasterMake(0, 0, 0, RwRasterTypeTexture | RwRasterDontAllocate);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(RwRasterSubRegionSet(view, screen, 70, 40, 100, 50), view);
  EXPECT_EQ(view->type, 0x82);
  EXPECT_EQ(view->offsetX, 64);
  EXPECT_EQ(view->width, 128) << "106 wide from x 64, raised to a power of two";
  EXPECT_EQ(view->offsetY, 32);
  EXPECT_EQ(view->height, 64);
  RwRasterFree(view);
  RwRasterFree(screen);
}

}  // namespace
