/*
 * Checks the console device against fixed numbers: the mode table, the device block, the request
 * handler, the video-memory layout and register images after start, the fog tables, the matrix
 * routines, palette locks and texture bias. Tests that need an engine use the Device fixture and
 * call Start themselves, so whatever a test does before that call meets a device that is open but
 * not started. Start without arguments ends up in mode 82, while the mode selected at open is 88.
 * The expected page and word numbers follow from the sizes of those two modes.
 */
#include "vevuz/driver/kv2/kv2device.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpu/gs.h"
#include "platform/gpu/gslib.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/bamatrix.h"

namespace {

using kv2test::Device;

// Checks twelve sampled rows by index, then the first index past the end: with 89 rows, 88 is the
// last valid one and 89 must give null. Row numbers matter because modes are selected by index, as
// 82 and 88 are in the tests below, so a row inserted in the middle would break them.
TEST(Kv2Modes, TableHasItsBlocksInOrder) {
  struct Row {
    int32_t index, width, height, depth, flags;
  } rows[] = {
      {0, 256, 256, 16, 1},  {5, 512, 512, 16, 9},  {7, 256, 512, 16, 3},   {16, 640, 512, 16, 19},
      {21, 640, 256, 16, 5}, {22, 256, 256, 32, 1}, {44, 256, 224, 16, 1},  {66, 256, 224, 32, 1},
      {82, 640, 448, 32, 19}, {86, 512, 224, 32, 5}, {87, 640, 480, 32, 1}, {88, 640, 224, 32, 5},
  };
  for (const Row& r : rows) {
    const VideoModeInfo* m = RwKv2ModeRow(r.index);
    ASSERT_NE(m, nullptr) << r.index;
    EXPECT_EQ(m->width, r.width) << r.index;
    EXPECT_EQ(m->height, r.height) << r.index;
    EXPECT_EQ(m->depth, r.depth) << r.index;
    EXPECT_EQ(m->flags, r.flags) << r.index;
  }
  EXPECT_EQ(RwKv2ModeRow(89), nullptr);
  // Scans the whole table for a second row with the values of row 82, since a search by size,
  // depth and flags would be ambiguous if there were two.
  int32_t matches = 0;
  for (int32_t i = 0; i < RwKv2ModeCount; ++i) {
    const VideoModeInfo* m = RwKv2ModeRow(i);
    if (m->width == 640 && m->height == 448 && m->depth == 32 && m->flags == 19) ++matches;
  }
  EXPECT_EQ(matches, 1) << "the game's row is the only one of its kind";
}

// Runs without the Device fixture, so the block is read with no engine set up by this test.
// Comparing the function addresses catches two slots swapped by a change in field order.
TEST(Kv2Block, FourteenWordsInTheirOrder) {
  const DeviceBlock* b = RwKv2DeviceBlockGet();
  EXPECT_EQ(b->gamma, 1.0f);
  EXPECT_EQ(b->systemHandler, &RwKv2SystemHandler);
  EXPECT_EQ(b->depthFar, 0.0f);
  EXPECT_EQ(b->drawStatePut, &RwKv2DrawStatePut);
  EXPECT_EQ(b->drawStateFetch, &RwKv2DrawStateGet);
  EXPECT_EQ(b->im2DLineDraw, nullptr);
  EXPECT_EQ(b->im2DIndexedPrimDraw, nullptr);
  for (auto slot : b->im3DSlots) EXPECT_EQ(slot, nullptr);
}

TEST_F(Device, RequestsAnswerAsTheTableSays) {
  int32_t count = 0;
  EXPECT_EQ(RwKv2SystemHandler(RwDeviceModeCount, &count, nullptr, 0), 1);
  EXPECT_EQ(count, 89);
  // Preset to -1, which no mode has as its width, so a refused request that still writes its
  // output is caught.
  VideoModeInfo info{-1, -1, -1, -1};
  EXPECT_EQ(RwKv2SystemHandler(RwDeviceModeInfo, &info, nullptr, 89), 0);
  EXPECT_EQ(info.width, -1) << "out untouched";
  int32_t current = -1;
  EXPECT_EQ(RwKv2SystemHandler(RwDeviceModeCurrent, &current, nullptr, 0), 1);
  EXPECT_EQ(current, 88) << "the mode selected at open";
  int32_t largest = 0;
  EXPECT_EQ(RwKv2SystemHandler(19, &largest, nullptr, 0), 1);
  EXPECT_EQ(largest, 1024);
  for (int32_t r : {13, 14, 15, 16, 20, -1}) EXPECT_EQ(RwKv2SystemHandler(r, &info, nullptr, 0), 0) << r;
  int32_t bytes = -1;
  EXPECT_EQ(RwKv2SystemHandler(12, &bytes, nullptr, 0), 0) << "free texture memory needs a started device";

  ASSERT_TRUE(Start());
  EXPECT_EQ(RwKv2SystemHandler(12, &bytes, nullptr, 0), 1);
  // Video memory has 0x100000 = 1048576 words and textures start at word 860160, which leaves
  // 188416 words, or 753664 bytes.
  EXPECT_EQ(bytes, (0x100000 - 860160) * 4);
  // A refused select must also leave the mode alone; the last check of this test still finds 82
  // and not 3.
  EXPECT_EQ(RwKv2SystemHandler(RwDeviceModeSelect, nullptr, nullptr, 3), 0) << "refused once started";
  EXPECT_EQ(RwKv2DepthBufferBitsSet(0), 0);
  EXPECT_EQ(RwEngineModeCurrentGet(), 82);
}

TEST_F(Device, StandardFunctionSlots) {
  RwStandardFunction table[29];
  EXPECT_EQ(RwKv2SystemHandler(RwDeviceStandardFunctions, table, nullptr, 29), 1);
  EXPECT_EQ(table[RwStdCameraBeginUpdate], &RwKv2CameraBeginUpdate);
  EXPECT_EQ(table[RwStdCameraEndUpdate], &RwKv2CameraEndUpdate);
  EXPECT_EQ(table[RwStdRasterShow], &RwKv2RasterShow);
  EXPECT_EQ(table[RwStdCameraClear], &RwKv2CameraClear);
  EXPECT_EQ(table[RwStdRenderOrderHint](nullptr, nullptr, 0), 1);
  EXPECT_EQ(table[0], &RwKv2StandardNone);
  EXPECT_EQ(table[0](nullptr, nullptr, 0), 0);
  // Room for three slots but a count of 2 is passed, so the null in the third shows whether the
  // handler respects the count.
  RwStandardFunction few[3] = {nullptr, nullptr, nullptr};
  RwKv2SystemHandler(RwDeviceStandardFunctions, few, nullptr, 2);
  EXPECT_EQ(few[1], &RwKv2CameraBeginUpdate);
  EXPECT_EQ(few[2], nullptr) << "nothing past the count";
}

TEST_F(Device, GameModeLayoutAndRegisterImages) {
  ASSERT_TRUE(Start());
  const Kv2DeviceState* s = RwKv2DeviceStateGet();
  const plat::GsDoubleBuffer* db = RwKv2DoubleBufferGet();
  EXPECT_EQ(s->modeRecord, RwKv2ModeRow(82));
  EXPECT_EQ(s->started, 1);
  EXPECT_EQ(s->frameParity, 1u);
  // A page holds 64 x 32 pixels of 32 bits, so a 640 x 448 buffer takes 10 x 14 = 140 pages. Two
  // colour buffers fill pages 0 to 279, and the depth buffer starts at 280.
  EXPECT_EQ(db->disp[0].page, 0u) << "buffer A: pages 0-139";
  EXPECT_EQ(db->disp[1].page, 140u) << "buffer B: pages 140-279";
  EXPECT_EQ(db->draw[0][0].frame & 0x1FF, 140u) << "pair 0 draws into B";
  EXPECT_EQ(db->draw[0][1].frame & 0x1FF, 140u);
  EXPECT_EQ(db->draw[1][0].frame & 0x1FF, 0u);
  for (int pair = 0; pair < 2; ++pair)
    for (int c = 0; c < 2; ++c) EXPECT_EQ(db->draw[pair][c].zbuf & 0x1FF, 280u) << "depth from page 280";
  // Three buffers of 140 pages at 2048 words a page: 420 x 2048 = 860160, so textures begin right
  // behind the depth buffer.
  EXPECT_EQ(s->texMemStart, 860160u);
  // The page sits in the low bits and the buffer width, in units of 64 pixels, from bit 16: 640 /
  // 64 = 10. Page 140 is the one draw pair 0 uses.
  EXPECT_EQ(s->frameImage, 140u | 10u << 16);
  EXPECT_EQ(s->testImage, 0x5140Bu);
  EXPECT_EQ(s->depthImage, 280u) << "32-bit depth, writes on after the default states";
  // The picture is centred on 2048 in drawing coordinates, so its corner lies half a width and
  // half a height before that: 1728 and 1824.
  EXPECT_EQ(s->offsetX, 2048 - 320);
  EXPECT_EQ(s->offsetY, 2048 - 224);
  EXPECT_EQ(s->interlaceHalfLine, 0);

  // What was queued reaches the graphics processor; the images hold what it got.
  RwKv2DmaKick();
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegTest1), s->testImage);
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegZbuf1), s->depthImage);
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegAlpha), s->alphaImage);
}

TEST_F(Device, SixteenBitDepthLayoutOfTheOpeningMode) {
  ASSERT_TRUE(Start(88, false));
  const plat::GsDoubleBuffer* db = RwKv2DoubleBufferGet();
  EXPECT_EQ(db->disp[0].page, 0u);
  // Mode 88 is 640 x 224, so a colour buffer takes 10 x 7 = 70 pages and depth starts at page 140.
  // A page of 16-bit depth covers 64 x 64 pixels, so depth needs 10 x 4 = 40 pages, and textures
  // start at 180 x 2048 = 368640 words.
  EXPECT_EQ(db->disp[1].page, 70u);
  EXPECT_EQ(db->draw[0][0].zbuf & 0x1FF, 140u);
  EXPECT_EQ((db->draw[0][0].zbuf >> 24) & 0xF, 0xAu) << "16-bit depth";
  EXPECT_EQ(RwKv2DeviceStateGet()->texMemStart, 368640u);
  EXPECT_EQ(RwKv2DeviceStateGet()->interlaceHalfLine, 1);
}

TEST_F(Device, SettingsBeforeStart) {
  // The bias is stored as 12 signed bits with 4 of them for the fraction. -16 x 16 = -256 is
  // 0xF00; 200 is clamped to 2047 / 16 = 127.9375; -300 is clamped to -128; 0.03 x 16 = 0.48
  // becomes 0.
  struct Bias {
    float in, out;
    uint32_t stored;
  } biases[] = {{-16.0f, -16.0f, 0xF00}, {200.0f, 127.9375f, 0x7FF}, {-300.0f, -128.0f, 0x800}, {0.03f, 0.0f, 0}};
  for (const Bias& b : biases) {
    EXPECT_EQ(RwKv2DefaultLodBiasSet(b.in), b.out) << b.in;
    EXPECT_EQ(RwKv2DeviceStateGet()->defaultLodBias, b.stored) << b.in;
  }
  EXPECT_EQ(RwKv2DepthBufferBitsSet(1), 1);
  // The near depth value is the largest the buffer can hold: 2^24 - 1 = 16777215 with flag 1 and
  // 2^16 - 1 = 65535 with flag 0.
  EXPECT_EQ(RwEngineInstance->device.depthNear, 16777215.0f);
  EXPECT_EQ(RwKv2DepthBufferBitsSet(0), 1);
  EXPECT_EQ(RwEngineInstance->device.depthNear, 65535.0f);
  EXPECT_EQ(RwKv2GsReset(), 0) << "no shutdown before";
  EXPECT_EQ(RwKv2TextureLodBiasSet(nullptr, 1.0f), nullptr);
  EXPECT_EQ(RwKv2TextureLodBiasGet(nullptr), 0.0f);
}

TEST_F(Device, ShutdownAndRestartAroundAMovie) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(RwKv2DmaShutdown(), 1);
  EXPECT_EQ(RwKv2DmaShutdown(), 0) << "already shut down";
  std::memset(plat::VramBase(), 0x5A, plat::kVramSize);
  // The reset returns 0 here as it does with no shutdown before it, so the return value cannot
  // tell the two apart. The cleared shutDown flag and the zeroed memory, filled with 0x5A above,
  // show that the restart took place.
  EXPECT_EQ(RwKv2GsReset(), 0) << "running again";
  EXPECT_EQ(RwKv2DeviceStateGet()->shutDown, 0);
  uint32_t top;
  std::memcpy(&top, plat::VramBase() + plat::kVramSize - 4, 4);
  EXPECT_EQ(top, 0u) << "the restart clears all video memory";
}

TEST_F(Device, FogTablesAreStoredFromTheFarEnd) {
  const Kv2FogTable* linear = RwKv2FogTableGet(1);
  ASSERT_NE(linear, nullptr);
  EXPECT_EQ(RwKv2DeviceStateGet()->fogTable, linear);
  uint64_t tag;
  std::memcpy(&tag, linear->bytes, 8);
  EXPECT_EQ(tag, 0x00000000F000000Dull);
  // Entry i (0 near, 95 far) as the packet holds it, shifted by 4: the entries run from
  // the far end (k = 95 - i), the even k from byte 28 and the odd k from byte 128.
  auto entry = [](int32_t table, int32_t i) {
    // Entry 0 gives k = 95, which is odd, so it is read at byte 128 + 94 = 222, the last two bytes
    // of the table. Entry 95 gives k = 0 and byte 28; entry 94 gives k = 1 and byte 128.
    const int32_t k = 95 - i;
    uint16_t v;
    std::memcpy(&v, RwKv2FogTableGet(table)->bytes + (k % 2 == 0 ? 28 + k : 128 + k - 1), 2);
    return v;
  };
  // The value is cut to an integer before the shift, so fractions are lost: 255 becomes 4080, and
  // entry 94 of the linear table, about 2.69, becomes 2 << 4 = 32.
  const auto shifted = [](float v) { return uint16_t(uint32_t(int32_t(v)) << 4); };
  struct Case {
    int32_t table, i;
    uint16_t value;
  } cases[] = {
      {1, 0, shifted(255.0f)},                     // the last slot of the second half
      {1, 95, shifted(255.0f - 95.0f * 2.6842f)},  // byte 28
      {1, 94, shifted(255.0f - 94.0f * 2.6842f)},  // byte 128
      {2, 95, 0},                                  // 255 / 256 truncates to 0
      {3, 0, shifted(255.0f)},
  };
  for (const Case& c : cases) EXPECT_EQ(entry(c.table, c.i), c.value) << c.table << " " << c.i;
  uint16_t last;
  std::memcpy(&last, linear->bytes + 128 + 47 * 2, 2);  // k = 95: i = 0
  EXPECT_EQ(last, uint16_t(255 << 4));
}

TEST_F(Device, VectorUnitRoutinesTransformRowsAndAreInstalledAtStart) {
  // A: rotation by 90 degrees about z, at (1, 2, 3); B: translation by (10, 0, 0).
  Matrix a, b, out;
  // Rows are the x, y and z axes and the position, four floats each. The fourth float of the first
  // row, at byte 12, is where the flags word lives, which the multiply must leave as it was.
  const float fa[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 0};
  const float fb[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 0};
  std::memcpy(&a, fa, 64);
  std::memcpy(&b, fb, 64);
  std::memset(&out, 0, sizeof out);
  const uint32_t flags = 0x7;
  std::memcpy(reinterpret_cast<uint8_t*>(&out) + 12, &flags, 4);
  // The product applies a first and then b: the position (1, 2, 3) of a moved by 10 in x gives the
  // 11 expected in fo[12].
  RwKv2MatrixMultiplyVu0(&out, &a, &b);
  float fo[16];
  std::memcpy(fo, &out, 64);
  EXPECT_EQ(fo[1], 1.0f);
  uint32_t kept;
  std::memcpy(&kept, reinterpret_cast<uint8_t*>(&out) + 12, 4);
  EXPECT_EQ(kept, 7u) << "the flags word stays";
  EXPECT_EQ(fo[12], 11.0f);
  const Vector3 points[2] = {{1, 0, 0}, {0, 0, 2}};
  Vector3 moved[2];
  // The return value points past the last vector written. (1, 0, 0) turns into (0, 1, 0) and moves
  // to (1, 3, 3); (0, 0, 2) ends at (1, 2, 5). The direction form further down leaves the position
  // out, so it gives (0, 1, 0).
  EXPECT_EQ(RwKv2PointsTransformVu0(moved, points, 2, &a), moved + 2);
  EXPECT_EQ(moved[0].x, 1.0f);
  EXPECT_EQ(moved[0].y, 3.0f);
  EXPECT_EQ(moved[1].z, 5.0f);
  RwKv2DirectionsTransformVu0(moved, points, 1, &a);
  EXPECT_EQ(moved[0].x, 0.0f);
  EXPECT_EQ(moved[0].y, 1.0f);

  ASSERT_TRUE(Start());
  EXPECT_EQ(RwMatrixProductInstalled(), &RwKv2MatrixMultiplyVu0) << "request 17 put them in";
  EXPECT_NE(RwKv2DeviceStateGet()->displayRasters[0], nullptr);
}

TEST_F(Device, PaletteLocksByFormatAndMipLevelsAndAliases) {
  ASSERT_TRUE(Start());  // errors are kept and rasters made once the engine runs
  struct Case {
    uint8_t format;
    int32_t lock, unlock;
    int32_t error;
  } cases[] = {
      {0x25, 1, 1, 0}, {0x21, 1, 1, 0}, {0x45, 1, 1, 0}, {0x05, 0, 0, 0}, {0x26, 1, 0, RwErrRasterFormat},
  };
  uint8_t palette[1024] = {};
  for (const Case& c : cases) {
    Raster r{};
    r.format = c.format;
    r.palette = palette;
    uint8_t* out = nullptr;
    RwErrorGet(nullptr);
    // A read lock (a write lock would also take the raster out of the texture cache).
    EXPECT_EQ(RwKv2RasterPaletteLock(&out, &r, 0x02), c.lock) << int(c.format);
    if (c.lock) {
      EXPECT_EQ(out, palette);
      EXPECT_EQ(r.privateFlags & 0x18, 0x08);
    }
    EXPECT_EQ(RwKv2RasterPaletteUnlock(nullptr, &r, 0), c.unlock) << int(c.format);
    ErrorRecord e{0, 0};
    RwErrorGet(&e);
    EXPECT_EQ(e.code, c.error) << int(c.format);
    if (c.unlock) {
      EXPECT_EQ(r.privateFlags & 0x18, 0) << "unlock clears both lock flags";
    }
  }

  Raster* source = RwRasterMake(64, 64, 0, RwRasterTypeTexture | RwRasterFormat8888 | RwRasterFormatMipmap);
  Raster* target = RwRasterMake(32, 32, 0, RwRasterTypeTexture | RwRasterFormat8888);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(target, nullptr);
  Kv2RasterExt* s = RwKv2RasterExtGet(source);
  Kv2RasterExt* t = RwKv2RasterExtGet(target);
  s->levelByte = 2 * 4;
  int32_t levels = 0;
  RwKv2RasterMipLevelsGet(&levels, source, 0);
  EXPECT_EQ(levels, 3);
  EXPECT_EQ(RwKv2RasterMipAlias(target, source, 1), 0) << "the source is not resident";
  s->resident = 1;
  s->tex0[0] = 1000;                      // first block of the source
  // The alias adds the level's offset to the source's first block, 1000 + 96 = 1096, and the
  // palette offset to that, 1096 + 4 = 1100. The palette block is read from bit 37 of the joined
  // register image.
  s->mipImages[0] = 96;                   // level 1 at 96 blocks further
  s->mipImages[1] = 0;
  s->clutOffset = 4;
  // The source is resident by now, so the level number alone is the reason for this refusal.
  EXPECT_EQ(RwKv2RasterMipAlias(target, source, 7), 0);
  ASSERT_EQ(RwKv2RasterMipAlias(target, source, 1), 1);
  EXPECT_EQ(t->tex0[0] & 0x3FFF, 1096u);
  EXPECT_EQ((uint64_t(t->tex0[1]) << 32 | t->tex0[0]) >> 37 & 0x3FFF, 1100u) << "palette after the level";
  EXPECT_EQ(t->resident, 1);
  EXPECT_EQ(RwKv2RasterMipAliasClear(target), 1);
  EXPECT_EQ(t->resident, 0);
  EXPECT_EQ(RwKv2RasterMipAliasClear(nullptr), 0);
  RwRasterFree(target);
  RwRasterFree(source);
}

TEST_F(Device, TextureLodBiasKeepsTheWordsTopBits) {
  ASSERT_TRUE(Start());
  Raster* raster = RwRasterMake(16, 16, 0, RwRasterTypeTexture | RwRasterFormat8888);
  ASSERT_NE(raster, nullptr);
  Texture* texture = RwTextureMake(raster);
  ASSERT_NE(texture, nullptr);
  Kv2RasterExt* ext = RwKv2RasterExtGet(raster);
  // The low 12 bits hold the bias and the top 4 must survive each set: -1.5 x 16 = -24 is 0xFE8,
  // stored as 0xAFE8, and 3 x 16 = 0x30 is stored as 0xA030.
  ext->lodBias = 0xA000;
  struct Case {
    float in, out;
    uint16_t word;
  } cases[] = {{-1.5f, -1.5f, 0xAFE8}, {3.0f, 3.0f, 0xA030}, {500.0f, 127.9375f, 0xA7FF}};
  for (const Case& c : cases) {
    EXPECT_EQ(RwKv2TextureLodBiasSet(texture, c.in), texture);
    EXPECT_EQ(ext->lodBias, c.word) << c.in;
    EXPECT_EQ(RwKv2TextureLodBiasGet(texture), c.out) << c.in;
  }
  texture->raster = nullptr;
  EXPECT_EQ(RwKv2TextureLodBiasSet(texture, 1.0f), nullptr) << "no raster";
  // Put back so that the texture is released with the raster it was made from.
  texture->raster = raster;
  RwTextureRelease(texture);
}

}  // namespace
