// A test screen drawn through the console rasters, the texture-memory cache, blits,
// clears and 2D immediate mode alone, compared with the reference picture beside this
// file (kv2screen_test.png). KORVO_UPDATE_REFERENCE=1 writes the reference anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "vevuz/driver/kv2/kv2blit.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2im2d.h"
#include "vevuz/driver/kv2/kv2drawtest.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baraster.h"

namespace {

using kv2test::Device;

using kv2test::Drain;
using kv2test::V;
using Vertex = kv2test::Vertex2D;

// A file that can't be opened yields an empty vector, since the iterators meet end of stream at
// once; the test uses that to detect an absent reference. Binary mode keeps the PNG bytes
// unaltered for the exact comparison.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything is drawn into one 640 x 448 camera raster, drained, read back from video memory and
// compared as PNG files. The shapes occupy separate areas, so a mismatch can be traced by its
// position to the kind of drawing behind it.
TEST_F(Device, TestScreenMatchesItsReferencePicture) {
  ASSERT_TRUE(Start());
  EngineCamera* camera = RwCameraMake();
  Raster* screen = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
  ASSERT_NE(screen, nullptr);
  camera->frameBuffer = screen;
  RwKv2CameraConstantsSet(camera);

  // A clear, then a smaller clear.
  RwKv2RasterContextSet(nullptr, screen, 0);
  RwKv2RasterClear(nullptr, nullptr, int32_t(0x00402010));
  // Rows 400 to 447, the bottom of the screen, so the first clear stays visible above it.
  Kv2Rect band{0, 400, 640, 48};
  RwKv2RasterClearRect(nullptr, &band, int32_t(0x00303030));

  // 2D primitives of every kind.
  const Vertex list[6] = {V(20, 20, 0x0000FF), V(80, 20, 0x00FF00), V(20, 80, 0xFF0000),
                          V(90, 30, 0x00FFFF), V(90, 90, 0xFF00FF), V(30, 90, 0xFFFF00)};
  RwKv2Im2DPrim(3, list, 6);
  const Vertex strip[6] = {V(120, 20, 0x2080FF), V(150, 40, 0x2080FF), V(120, 60, 0x80FF20),
                           V(150, 80, 0x80FF20), V(120, 100, 0xFF2080), V(150, 110, 0xFF2080)};
  // Six strip vertices give four triangles, each sharing an edge with the one before.
  RwKv2Im2DPrim(4, strip, 6);
  const Vertex fan[5] = {V(220, 60, 0xFFFFFF), V(260, 60, 0x0000FF), V(248, 88, 0x00FF00), V(220, 100, 0xFF0000),
                         V(192, 88, 0x00FFFF)};
  RwKv2Im2DPrim(5, fan, 5);
  const Vertex lines[6] = {V(300, 20, 0xFFFFFF), V(380, 100, 0xFFFFFF), V(300, 100, 0x00FFFF),
                           V(380, 20, 0x00FFFF), V(300, 60, 0xFF80FF), V(380, 60, 0xFF80FF)};
  RwKv2Im2DPrim(1, lines, 6);
  const Vertex poly[5] = {V(400, 20, 0x40C0FF), V(460, 30, 0x40C0FF), V(470, 80, 0x40C0FF), V(420, 100, 0x40C0FF),
                          V(400, 60, 0x40C0FF)};
  // Five points joined in order make four segments; the last point is not joined to the first.
  RwKv2Im2DPrim(2, poly, 5);
  const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
  const Vertex quad[4] = {V(500, 20, 0xC08040), V(600, 20, 0x4080C0), V(500, 100, 0x80C040), V(600, 100, 0xC04080)};
  // The two index triples share the edge between vertices 1 and 2, so four vertices cover the
  // whole rectangle.
  RwKv2Im2DIndexedPrim(3, quad, 4, idx, 6);

  // A textured sprite per format: a 16 x 16 picture of 16 colours drawn at 32 x 32.
  Image* picture = RwImageMake(16, 16, 8);
  RwImagePixelsAlloc(picture);
  std::memset(picture->palette, 0, 1024);
  for (int32_t i = 0; i < 16; ++i) {
    const uint8_t c[4] = {uint8_t(i * 16), uint8_t(255 - i * 12), uint8_t((i * 80) & 0xFF), 255};
    std::memcpy(picture->palette + 4 * i, c, 4);
  }
  // Blocks of 4 x 4 pixels each take one palette index: pixel (5, 9) gets 1 + 2 * 4 = 9. Indices
  // stay below 16, so the 4-bit formats can hold the picture too.
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) picture->pixels[y * picture->stride + x] = uint8_t(((x / 4) + (y / 4) * 4) & 15);
  const int32_t formats[] = {0x0504, 0x0104, 0x2504, 0x2104, 0x4504, 0x4104};
  // The textures stay allocated until the picture has been read back, because drawing that uses
  // them may still be pending when the loop moves on.
  std::vector<Raster*> textures;
  float x = 20;
  for (int32_t f : formats) {
    Raster* t = RwRasterMake(16, 16, 0, f);
    ASSERT_NE(t, nullptr) << std::hex << f;
    ASSERT_NE(RwRasterFromImage(t, picture), nullptr) << std::hex << f;
    textures.push_back(t);
    ASSERT_EQ(RwKv2DrawStatePut(1, t), 1) << std::hex << f;
    // Strip order: top left, top right, bottom left, bottom right. Steps of 48 leave 16 pixels
    // between sprites.
    const Vertex sprite[4] = {V(x, 140, 0xFFFFFF, 0, 0), V(x + 32, 140, 0xFFFFFF, 1, 0), V(x, 172, 0xFFFFFF, 0, 1),
                              V(x + 32, 172, 0xFFFFFF, 1, 1)};
    RwKv2Im2DPrim(4, sprite, 4);
    x += 48;
  }
  RwKv2DrawStatePut(1, nullptr);

  // A blit of a 32-bit picture.
  Raster* blit = RwRasterMake(64, 48, 0, RwRasterTypeTexture | 0x0500);
  uint8_t* p = RwRasterPixelsLock(blit, 0, RwRasterLockWrite);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t xx = 0; xx < 64; ++xx) {
      // Each channel stays within its byte: y * 5 reaches 235 and xx * 4 reaches 252. For xx = 3,
      // y = 1 the value is 0x80050C08.
      const uint32_t v = 0x80000000u | uint32_t(y * 5) << 16 | uint32_t(xx * 4) << 8 | uint32_t((xx ^ y) * 4 & 0xFF);
      std::memcpy(p + y * blit->stride + 4 * xx, &v, 4);
    }
  RwRasterPixelsUnlock(blit);
  const int32_t at[2] = {400, 200};
  RwKv2RasterRenderFast(blit, const_cast<int32_t*>(at), 0);
  // Queued drawing has to be complete before video memory is read below.
  Drain();

  // The drawing buffer as RGB rows.
  const uint64_t frame = RwKv2DeviceStateGet()->frameImage;
  std::vector<uint8_t> rgb(640 * 448 * 3);
  for (uint32_t y = 0; y < 448; ++y)
    for (uint32_t xx = 0; xx < 640; ++xx) {
      // The low nine bits of the frame image count pages of 2048 words, and a page holds 32
      // blocks, hence the factor. Bits 16 to 21 are the buffer width in units of 64 pixels.
      const uint32_t v = plat::GsPixelFetch(plat::kPsmCt32, uint32_t(frame & 0x1FF) * 32,
                                            uint32_t((frame >> 16) & 0x3F), xx, y);
      // The lowest byte becomes red, and the top byte is dropped.
      for (int c = 0; c < 3; ++c) rgb[(y * 640 + xx) * 3 + uint32_t(c)] = uint8_t(v >> (8 * c));
    }
  const std::string reference = std::string(KORVO_SOURCE_DIR) + "/vevuz/driver/kv2/kv2screen_test.png";
  const std::string written = dir_ + "_screen.png";
  ASSERT_TRUE(plat::GsPngWrite(written.c_str(), rgb.data(), 640, 448));
  if (std::getenv("KORVO_UPDATE_REFERENCE")) plat::GsPngWrite(reference.c_str(), rgb.data(), 640, 448);
  // Whole files are compared, so a change in how the PNG is encoded fails the test even when the
  // pixels agree. After an update run the reference holds the picture just drawn.
  const std::vector<uint8_t> want = FileBytes(reference);
  ASSERT_FALSE(want.empty()) << "no reference picture " << reference;
  EXPECT_TRUE(FileBytes(written) == want) << "the screen differs from " << reference << " (see " << written << ")";
  // On a mismatch the written picture is kept for inspection.
  if (FileBytes(written) == want) std::remove(written.c_str());

  RwImageFree(picture);
  for (Raster* t : textures) RwRasterFree(t);
  RwRasterFree(blit);
  camera->frameBuffer = nullptr;
  RwCameraFree(camera);
  RwRasterFree(screen);
}

}  // namespace
