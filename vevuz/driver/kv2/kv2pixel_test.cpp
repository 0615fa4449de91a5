/*
 * Checks the pixel conversions at two levels: the alpha, table-order and single-colour functions
 * called directly, and whole pictures sent through the engine's image and raster calls on a
 * started device. The picture tests build an image, convert it into a raster, read it back and
 * compare against what the format can hold. Further tests cover a sub-raster that starts inside a
 * byte and the format proposed for an image in 32-bit and 16-bit display modes.
 */
#include "vevuz/driver/kv2/kv2pixel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"

namespace {

using kv2test::Device;

TEST(Kv2Pixel, AlphaScalesAndPaletteOrder) {
  // Both directions round down, so middle values lose one on the way back: 100 becomes 50 and
  // returns as 99. The ends, 0 and 255, are exact.
  const struct {
    uint8_t image, gs, back;
  } alpha[] = {{255, 0x80, 255}, {100, 0x32, 99}, {128, 0x40, 127}, {0, 0, 0}};
  for (const auto& a : alpha) {
    EXPECT_EQ(RwKv2AlphaToGs(a.image), a.gs) << int(a.image);
    EXPECT_EQ(RwKv2AlphaFromGs(a.gs), a.back) << int(a.image);
  }
  EXPECT_EQ(RwKv2ClutSwap(8), 16u);
  EXPECT_EQ(RwKv2ClutSwap(16), 8u);
  // An index whose bits 3 and 4 are equal stays put: both clear in 0 and 7, both set in 24, 31 and
  // 255.
  for (uint32_t i : {0u, 7u, 24u, 31u, 255u}) EXPECT_EQ(RwKv2ClutSwap(i), i);
  EXPECT_EQ(RwKv2ClutSwap(40), 48u) << "every 32 entries";
}

TEST(Kv2Pixel, ColourToPixelAndBack) {
  // The colour channels are multiples of eight, so they survive five-bit storage unchanged; alpha
  // 100 is below 128 and becomes 0 in the one-bit formats.
  const uint8_t rgba[4] = {0xF8, 0x10, 0x88, 100};
  const struct {
    int32_t format;
    uint32_t pixel;
    uint8_t back[4];
  } cases[] = {
      {0x0100, 0x1F | 0x02 << 5 | 0x11 << 10, {0xF8, 0x10, 0x88, 0}},
      {0x0000, 0x1F | 0x02 << 5 | 0x11 << 10, {0xF8, 0x10, 0x88, 0}},
      {0x0500, 0x328810F8u, {0xF8, 0x10, 0x88, 99}},
      {0x0600, 0x808810F8u, {0xF8, 0x10, 0x88, 255}},
  };
  for (const auto& c : cases) {
    uint32_t pixel = 0;
    ASSERT_EQ(RwKv2RgbToPixel(&pixel, const_cast<uint8_t*>(rgba), c.format), 1) << std::hex << c.format;
    EXPECT_EQ(pixel, c.pixel) << std::hex << c.format;
    uint8_t back[4];
    ASSERT_EQ(RwKv2PixelToRgb(back, &pixel, c.format), 1);
    EXPECT_EQ(std::memcmp(back, c.back, 4), 0) << std::hex << c.format;
  }
  uint32_t pixel = 0;
  EXPECT_EQ(RwKv2RgbToPixel(&pixel, const_cast<uint8_t*>(rgba), 0x0700), 0);
}

class Conversion : public Device {
 protected:
  void SetUp() override {
    Device::SetUp();
    ASSERT_TRUE(Start());
  }
  // A 16 x 16 picture of eight colours, as 32-bit and as an 8-bit and a 4-bit image.
  static constexpr uint8_t kColours[8][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                             {255, 255, 0, 100}, {0, 255, 255, 255}, {255, 0, 255, 0},
                                             {8, 16, 24, 255},   {248, 248, 248, 255}};
  static Image* Picture(int32_t depth) {
    Image* image = RwImageMake(16, 16, depth);
    RwImagePixelsAlloc(image);
    if (depth != 32) {
      // The size is four bytes for each of 1 << depth entries, 64 or 1024. Clearing comes first
      // because the eight colours fill just 32 bytes.
      std::memset(image->palette, 0, size_t(4 << depth));
      std::memcpy(image->palette, kColours, sizeof kColours);
    }
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) {
        // Each row starts three colours further on, so a mixed-up row or column shows as a wrong
        // colour: x 2, y 1 gives colour 5.
        const int32_t c = (x + 3 * y) & 7;
        if (depth == 32) std::memcpy(image->pixels + y * image->stride + 4 * x, kColours[c], 4);
        else image->pixels[y * image->stride + x] = uint8_t(c);
      }
    return image;
  }
};

TEST_F(Conversion, EveryFormatConvertsBothWays) {
  // The last two cases go through the quantiser, a 32-bit image into an 8-bit raster and an 8-bit
  // image into a 4-bit one. Eight colours fit either palette, so exact results are still expected.
  const struct {
    int32_t flags, imageDepth;
    bool lossy16;  // 5-5-5-1: channels keep their top five bits, alpha one bit
    bool noAlpha;
  } cases[] = {
      {0x0504, 32, false, false}, {0x0104, 32, true, false}, {0x0604, 32, false, true},
      {0x2504, 8, false, false},  {0x2104, 8, true, false},  {0x4504, 4, false, false},
      {0x4104, 4, true, false},   {0x2504, 32, false, false}, {0x4504, 8, false, false},
  };
  for (const auto& c : cases) {
    Image* source = Picture(c.imageDepth);
    Raster* r = RwRasterMake(16, 16, 0, c.flags);
    ASSERT_NE(r, nullptr) << std::hex << c.flags;
    ASSERT_NE(RwRasterFromImage(r, source), nullptr) << std::hex << c.flags;
    // Reading back as 32-bit compares colours rather than indices, as the quantiser may order its
    // palette differently.
    Image* back = RwImageMake(16, 16, 32);
    RwImagePixelsAlloc(back);
    ASSERT_NE(RwImageFromRaster(back, r), nullptr) << std::hex << c.flags;
    int32_t wrong = 0;
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) {
        const uint8_t* want = kColours[(x + 3 * y) & 7];
        const uint8_t* got = back->pixels + y * back->stride + 4 * x;
        for (int32_t ch = 0; ch < 4; ++ch) {
          int32_t w = want[ch];
          if (ch < 3 && c.lossy16) w &= 0xF8;
          // Expected alpha for the picture's 100: 255 without alpha, 0 in one bit, 99 after the
          // trip through the GS scale.
          if (ch == 3) {
            if (c.noAlpha) w = 255;
            else if (c.lossy16) w = w >= 128 ? 255 : 0;
            else w = RwKv2AlphaFromGs(RwKv2AlphaToGs(uint8_t(w)));
          }
          if (got[ch] != w) ++wrong;
        }
      }
    EXPECT_EQ(wrong, 0) << std::hex << c.flags << " from a " << std::dec << c.imageDepth << "-bit image";
    RwImageFree(back);
    RwImageFree(source);
    RwRasterFree(r);
  }
}

TEST_F(Conversion, EightBitPaletteLandsInTheExchangedOrderAndReadsBack) {
  Image* source = RwImageMake(16, 16, 8);
  RwImagePixelsAlloc(source);
  // Red holds the entry's own number, so the table checks below can tell which entry landed where.
  for (int32_t i = 0; i < 256; ++i) {
    const uint8_t e[4] = {uint8_t(i), uint8_t(255 - i), 7, 255};
    std::memcpy(source->palette + 4 * i, e, 4);
  }
  std::memset(source->pixels, 8, size_t(source->stride * 16));
  Raster* r = RwRasterMake(16, 16, 0, 0x2504);
  ASSERT_NE(RwRasterFromImage(r, source), nullptr);
  EXPECT_EQ(r->palette[16 * 4], 8) << "image entry 8 is GS entry 16";
  EXPECT_EQ(r->palette[8 * 4], 16) << "image entry 16 is GS entry 8";
  EXPECT_EQ(r->palette[5 * 4], 5);
  // 25 has bits 3 and 4 both set, so it does not move.
  EXPECT_EQ(r->palette[25 * 4], 25);
  Image* back = RwImageMake(16, 16, 8);
  RwImagePixelsAlloc(back);
  ASSERT_NE(RwImageFromRaster(back, r), nullptr);
  EXPECT_EQ(std::memcmp(back->palette, source->palette, 1024), 0);
  // The exchange affects the table alone; the stored index is still 8.
  EXPECT_EQ(back->pixels[0], 8);
  RwImageFree(back);
  RwImageFree(source);
  RwRasterFree(r);
}

TEST_F(Conversion, FourBitSubRasterAtAnOddColumn) {
  const int32_t previous = RwKv2PackedFormOffSet(1);
  Raster* r = RwRasterMake(32, 2, 4, 0x4504);
  // The previous setting is put back before the first assertion, so a failure here cannot carry it
  // into other tests.
  RwKv2PackedFormOffSet(previous);
  ASSERT_NE(r, nullptr);
  uint8_t* p = RwRasterPixelsLock(r, 0, RwRasterLockWrite);
  // Column x gets the value x & 15. The even column writes the whole byte, then the odd one adds
  // its high nibble.
  for (int32_t x = 0; x < 32; ++x) p[x / 2] = uint8_t((x & 1) ? (p[x / 2] & 0x0F) | (x & 15) << 4 : x & 15);
  RwRasterPixelsUnlock(r);
  Raster* sub = RwRasterMake(0, 0, 0, RwRasterTypeTexture | RwRasterDontAllocate);
  ASSERT_EQ(RwRasterSubRegionSet(sub, r, 1, 0, 4, 1), sub);
  EXPECT_EQ(sub->pixels, r->pixels) << "pixel 1 is the high nibble of byte 0";
  Image* image = RwImageMake(4, 1, 8);
  RwImagePixelsAlloc(image);
  ASSERT_NE(RwImageFromRaster(image, sub), nullptr);
  // The region starts at column 1, so the values are 1 to 4, read alternately from high and low
  // nibbles.
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(image->pixels[x], x + 1);
  RwImageFree(image);
  RwRasterFree(sub);
  RwRasterFree(r);
}

TEST_F(Conversion, RasterDescriptionForAnImage) {
  const struct {
    int32_t width, height, outWidth, outHeight;
  } sizes[] = {{100, 60, 64, 32}, {2000, 8, 1024, 8}, {256, 256, 256, 256}};
  for (const auto& s : sizes) {
    // No pixels are allocated: in a 32-bit mode the format choice does not look at them.
    Image* image = RwImageMake(s.width, s.height, 32);
    int32_t w = 0, h = 0, d = -1, flags = 0;
    ASSERT_NE(RwImageRasterFormatFind(image, RwRasterTypeTexture, &w, &h, &d, &flags), nullptr);
    EXPECT_EQ(w, s.outWidth);
    EXPECT_EQ(h, s.outHeight);
    EXPECT_EQ(flags >> 8, 0x05) << "8-8-8-8 in a 32-bit mode";
    RwImageFree(image);
  }
}

TEST_F(Device, SixteenBitModeGivesOneBitAlphaPicturesFiveFiveFiveOne) {
  ASSERT_TRUE(Start(44, false));
  Image* image = RwImageMake(8, 8, 32);
  RwImagePixelsAlloc(image);
  for (int32_t i = 0; i < 64; ++i) {
    // Alpha is either 0 or 255, which one bit can hold.
    const uint8_t p[4] = {10, 20, 30, uint8_t(i & 1 ? 255 : 0)};
    std::memcpy(image->pixels + 4 * i, p, 4);
  }
  int32_t w, h, d, flags = 0;
  RwImageRasterFormatFind(image, RwRasterTypeTexture, &w, &h, &d, &flags);
  EXPECT_EQ(flags >> 8, 0x01);
  // Byte 3 is the first pixel's alpha; a single in-between value is enough to keep four-byte
  // colour.
  image->pixels[3] = 77;  // graded alpha
  RwImageRasterFormatFind(image, RwRasterTypeTexture, &w, &h, &d, &flags);
  EXPECT_EQ(flags >> 8, 0x05);
  RwImageFree(image);
}

}  // namespace
