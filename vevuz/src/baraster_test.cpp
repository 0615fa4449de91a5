/*
 * Exercises rasters on a running console engine, from making and freeing to views, locks, image
 * transfers and the format search. Results are read both from the return values and from the
 * Raster header, which the device changes during a lock and restores at unlock. Where an error
 * code matters, TakeError is read right after the call that should post it. The last fixture adds
 * a plugin whose constructor refuses, to reach the undo path of the make.
 */
#include "vevuz/src/baraster.h"

#include <gtest/gtest.h>

#include <vector>

#include "vevuz/src/baimage.h"
#include "vevuz/src/rwtest_objects.h"

namespace {

using rwtest::Picture;
using rwtest::PixelAt;
using rwtest::Rgba;
using rwtest::TakeError;

class RasterTest : public rwtest::ConsoleEngineTest {};

// Not zero, so such a row still counts as a failed make, while the comparison of error codes is
// skipped for it.
constexpr int32_t kRefused = 1;

TEST_F(RasterTest, MakeFlagsTheDeviceAcceptsAndRefuses) {
  struct Case {
    int32_t width, height, depth, flags;
    int32_t error;  // 0: made; kRefused: refused, whatever the device posts
    int32_t madeDepth;
  } cases[] = {
      {64, 64, 0, 0x0504, 0, 32},
      {64, 64, 32, 0x0504, 0, 32},
      {64, 64, 0, 0x2504, 0, 8},
      {16, 16, 0, 0x4104, 0, 4},
      {32, 32, 16, 0x0004, 0, 16},
      {320, 200, 0, RwRasterTypeCamera, 0, 32},
      {320, 200, 0, RwRasterTypeZBuffer, 0, 16},
      {64, 64, 8, 0x0004, RwErrRasterFormat, 0},   // 8 bits without a palette
      {64, 64, 16, 0x2504, RwErrRasterDepth, 0},   // palette of 8-bit indices at depth 16
      {64, 64, 0, 0x2500, RwErrRasterFormat, 0},   // a normal raster cannot have a palette
      {64, 64, 0, 0x0003, kRefused, 0},  // type 3
      {64, 64, 0, 0x0006, kRefused, 0},
      {64, 64, 0, 0x0704, RwErrRasterFormat, 0},   // a depth format on a texture
  };
  for (const Case& c : cases) {
    // Clears an error left by an earlier row, so the code read after the make belongs to this row.
    TakeError();
    Raster* r = RwRasterMake(c.width, c.height, c.depth, c.flags);
    EXPECT_EQ(r != nullptr, c.error == 0) << std::hex << c.flags;
    int32_t error = TakeError().code;
    if (c.error != kRefused) {
      EXPECT_EQ(error, c.error) << std::hex << c.flags;
    }
    if (!r) continue;
    EXPECT_EQ(r->depth, c.madeDepth) << std::hex << c.flags;
    EXPECT_EQ(r->type, c.flags & 7);
    EXPECT_EQ(r->parent, r);
    EXPECT_EQ(r->privateFlags, 0);
    if ((c.flags & 7) == RwRasterTypeTexture) {
      EXPECT_NE(r->pixels, nullptr);  // textures live in main memory
    }
    // 0x6000 joins the two palette flags, 0x2000 and 0x4000; a palette must exist exactly when one
    // of them was asked for.
    EXPECT_EQ(r->palette != nullptr, (c.flags & 0x6000) != 0);
    RwRasterFree(r);
  }
}

TEST_F(RasterTest, ShellsViewRectanglesOfTheirTopLevelRaster) {
  Raster* top = RwRasterMake(64, 32, 0, 0x0504);
  // 0x0080 makes a shell: a header without pixels, whose size is given later by the sub-region
  // call.
  Raster* shell = RwRasterMake(0, 0, 0, RwRasterDontAllocate | 0x0504);
  Raster* inner = RwRasterMake(0, 0, 0, RwRasterDontAllocate | 0x0504);
  ASSERT_TRUE(top && shell && inner);
  ASSERT_EQ(RwRasterSubRegionSet(shell, top, 8, 4, 32, 16), shell);
  EXPECT_EQ(shell->parent, top);
  EXPECT_EQ(shell->width, 32);
  // Four rows down and eight pixels across, at 4 bytes per 32-bit pixel.
  EXPECT_EQ(shell->pixels, top->pixels + 4 * top->stride + 8 * 4);
  // A shell of a shell's rectangle: the top-level raster is the parent, offsets add up.
  ASSERT_EQ(RwRasterSubRegionSet(inner, shell, 2, 3, 4, 4), inner);
  EXPECT_EQ(inner->parent, top);
  int16_t x = 0, y = 0;
  RwRasterOffsetGet(inner, &x, &y);
  // The offsets are 8 + 2 and 4 + 3. The pixel address below follows from them, and the stride
  // stays that of the top-level raster because the view shares its rows.
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 7);
  EXPECT_EQ(inner->pixels, top->pixels + 7 * top->stride + 10 * 4);
  EXPECT_EQ(inner->stride, top->stride);
  // A raster made with memory of its own cannot become a view.
  Raster* own = RwRasterMake(8, 8, 0, 0x0504);
  Raster saved = *own;
  EXPECT_EQ(RwRasterSubRegionSet(own, top, 0, 0, 4, 4), nullptr);
  // The refusal comes before any field is written, so the whole header must be unchanged byte for
  // byte.
  EXPECT_EQ(std::memcmp(&saved, own, sizeof(Raster)), 0);
  // The views point into top's pixels, so top is freed last.
  for (Raster* r : {inner, shell, own, top}) RwRasterFree(r);
}

TEST_F(RasterTest, MipLevelsLockOneAtATime) {
  Raster* plain = RwRasterMake(64, 64, 0, 0x0504);
  EXPECT_EQ(RwRasterMipCountGet(plain), 1);
  TakeError();
  // A raster without mipmaps has level 0 only, so level 2 is out of range.
  EXPECT_EQ(RwRasterPixelsLock(plain, 2, RwRasterLockRead), nullptr);
  EXPECT_EQ(TakeError().code, RwErrMipLevel);
  RwRasterFree(plain);

  Raster* mip = RwRasterMake(64, 32, 0, 0x8504);
  ASSERT_NE(mip, nullptr);
  EXPECT_EQ(RwRasterMipCountGet(mip), 3);  // 64 x 32: 32, 16, then 8 ends the chain
  // Kept for comparison, since locking another level puts that level's address in mip->pixels.
  uint8_t* level0 = mip->pixels;
  uint8_t* p = RwRasterPixelsLock(mip, 2, RwRasterLockWrite);
  ASSERT_NE(p, nullptr);
  // While locked, the header describes the level: 64 x 32 halved twice is 16 x 8, and 16 pixels of
  // 4 bytes make a stride of 64.
  EXPECT_EQ(mip->width, 16);
  EXPECT_EQ(mip->height, 8);
  EXPECT_EQ(mip->stride, 64);
  EXPECT_NE(p, level0);
  EXPECT_EQ(mip->pixels, p);
  EXPECT_EQ(mip->privateFlags & RwRasterPixelLockedWrite, RwRasterPixelLockedWrite);
  // Size and stride must be read between lock and unlock; after the unlock they describe level 0
  // again, and the fill would run past this level.
  std::memset(p, 0x5A, size_t(mip->stride) * size_t(mip->height));
  RwRasterPixelsUnlock(mip);
  EXPECT_EQ(mip->width, 64);
  EXPECT_EQ(mip->pixels, level0);
  EXPECT_EQ(mip->privateFlags, 0);
  // What was written to a level is there at its next lock, and level 1 was not touched.
  p = RwRasterPixelsLock(mip, 2, RwRasterLockRead | RwRasterLockRaw);
  // The last byte of the level shows that the fill reached its end and was kept.
  EXPECT_EQ(p[mip->stride * mip->height - 1], 0x5A);
  RwRasterPixelsUnlock(mip);
  p = RwRasterPixelsLock(mip, 1, RwRasterLockRead | RwRasterLockRaw);
  EXPECT_NE(p[0], 0x5A);
  RwRasterPixelsUnlock(mip);
  RwRasterFree(mip);

  Raster* depth = RwRasterMake(64, 64, 0, RwRasterTypeZBuffer);
  EXPECT_EQ(RwRasterPixelsLock(depth, 0, RwRasterLockRead), nullptr);
  EXPECT_EQ(TakeError().code, RwErrRasterLock);
  RwRasterFree(depth);
}

TEST_F(RasterTest, PaletteLockSetsAndUnlockClearsItsFlags) {
  Raster* pal = RwRasterMake(16, 16, 0, 0x2504);
  uint8_t* palette = RwRasterPaletteLock(pal, RwRasterLockWrite | RwRasterLockRead);
  EXPECT_EQ(palette, pal->palette);
  // The whole byte is compared, so a pixel lock bit set by mistake would fail here too.
  EXPECT_EQ(pal->privateFlags, RwRasterPaletteLockedRead | RwRasterPaletteLockedWrite);
  RwRasterPaletteUnlock(pal);
  EXPECT_EQ(pal->privateFlags, 0);
  Raster* direct = RwRasterMake(16, 16, 0, 0x0504);
  // A raster without a palette gives null instead of a pointer.
  EXPECT_EQ(RwRasterPaletteLock(direct, RwRasterLockWrite), nullptr);
  RwRasterFree(pal);
  RwRasterFree(direct);
}

TEST_F(RasterTest, ImagesGoInAndComeBackOut) {
  struct Case {
    int32_t flags;
    int32_t imageDepth;
    int32_t backDepth;
  } cases[] = {
      {0x0504, 32, 32}, {0x0104, 32, 32}, {0x0604, 32, 32}, {0x2504, 8, 8},
      {0x2504, 8, 32},  {0x4504, 4, 4},   {0x4504, 4, 8},   {0x2104, 8, 32},
  };
  // Every channel is a multiple of 8, so 5-bit channels lose nothing, and alpha is either 0 or
  // 255, which one bit can hold. This is why the comparison below can be exact even for the 1555
  // rows.
  const std::vector<uint32_t> colours = {Rgba(248, 0, 0), Rgba(0, 248, 0, 0), Rgba(0, 0, 248), Rgba(8, 16, 24)};
  for (const Case& c : cases) {
    Image* in = Picture(6, 3, c.imageDepth, colours, {0, 1, 2, 3, 2, 1});
    in->flags |= RwImageGammaCorrected;
    Raster* r = RwRasterMake(6, 3, 0, c.flags);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(RwRasterFromImage(r, in), r) << std::hex << c.flags;
    // Equality also shows that the transfer left no lock bit behind.
    EXPECT_EQ(r->privateFlags, RwRasterGammaCorrected);
    Image* out = RwImageMake(6, 3, c.backDepth);
    RwImagePixelsAlloc(out);
    ASSERT_EQ(RwImageFromRaster(out, r), out) << std::hex << c.flags;
    EXPECT_EQ(out->flags & RwImageGammaCorrected, RwImageGammaCorrected);
    bool noAlpha = c.flags == 0x0604;
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 6; ++x) {
        uint32_t expected = PixelAt(in, x, y);
        // The 888 format stores no alpha, so the transparent green comes back opaque.
        if (noAlpha) expected |= 0xFF000000u;
        EXPECT_EQ(PixelAt(out, x, y), expected) << std::hex << c.flags << " " << x << "," << y;
      }
    }
    RwImageFree(in);
    RwImageFree(out);
    RwRasterFree(r);
  }
}

TEST_F(RasterTest, TrueColourPictureIntoAPaletteIsQuantised) {
  std::vector<uint32_t> colours;
  // Red rises and green falls by 6 per colour, so all 40 differ and each fills exactly one of the
  // 8 x 5 pixels.
  for (uint32_t i = 0; i < 40; ++i) colours.push_back(Rgba(i * 6, 255 - i * 6, (i % 4) * 64));
  Image* in = Picture(8, 5, 32, colours);
  // 0x4504 asks for 4-bit indices, so the device has to reduce the picture to 16 colours during
  // the transfer.
  Raster* r = RwRasterMake(8, 5, 0, 0x4504);
  ASSERT_EQ(RwRasterFromImage(r, in), r);
  Image* out = RwImageMake(8, 5, 32);
  RwImagePixelsAlloc(out);
  RwImageFromRaster(out, r);
  // 40 colours in 16 entries: each pixel comes back near where it was.
  for (int32_t i = 0; i < 40; ++i) {
    uint32_t a = PixelAt(in, i % 8, i / 8), b = PixelAt(out, i % 8, i / 8);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(int((a >> (8 * c)) & 0xFF), int((b >> (8 * c)) & 0xFF), 40) << i;
  }
  RwImageFree(in);
  RwImageFree(out);
  RwRasterFree(r);
}

TEST_F(RasterTest, FormatFoundForAPicture) {
  struct Case {
    int32_t width, height, depth;
    int32_t type;
    int32_t w, h, flags;
  } cases[] = {
      {100, 60, 8, RwRasterTypeTexture, 64, 32, 0x2504},
      {2000, 8, 32, RwRasterTypeTexture, 1024, 8, 0x0504},
      {256, 256, 4, RwRasterTypeTexture, 256, 256, 0x4504},
      {100, 60, 32, RwRasterTypeTexture | 0x9000, 64, 32, 0x9504},
      {100, 60, 32, RwRasterTypeNormal, 100, 60, 0x0100},
      {100, 60, 32, RwRasterTypeCamera, 100, 60, 0x0502},
  };
  for (const Case& c : cases) {
    Image* image = Picture(c.width, c.height, c.depth, {Rgba(1, 2, 3)});
    // The depth starts at -1, so the 0 expected below proves that it was written.
    int32_t w = 0, h = 0, d = -1, flags = 0;
    ASSERT_EQ(RwImageRasterFormatFind(image, c.type, &w, &h, &d, &flags), image);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(flags, c.flags) << std::hex << c.type;
    RwImageFree(image);
  }
}

// A plugin that cannot build its part undoes the make.
class RasterPlugin : public RasterTest {
  // Reserves 16 bytes per raster with a constructor that refuses; a negative result would mean
  // that the registration itself failed.
  void RegisterPlugins() override {
    ASSERT_GE(RwRasterExtensionRegister(16, 0x7F30, rwtest::RefusingConstructor, nullptr, nullptr), 0);
  }
};

TEST_F(RasterPlugin, RefusingConstructorUndoesTheMake) {
  // The flags are ones the device accepts, so the make fails only at the plugin step, when both
  // the device's data and the record must be given back.
  rwtest::ExpectRefusedMakeUndone([] { return RwRasterMake(32, 32, 0, 0x0504); }, [](auto* made) { RwRasterFree(made); });
}

}  // namespace
