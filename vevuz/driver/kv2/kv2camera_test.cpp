/*
 * Runs the camera drawing and presentation code on the emulated graphics hardware and checks
 * registers, video memory and the display that results. Most tests clear the screen target, show
 * it and wait for a vertical blank, since a flip takes effect only there. The device starts with
 * parity 1, so the first frame goes to page 140 while page 0 is on display, and the expected pages
 * alternate from that. Guard-band arithmetic is tested without a device, and the supersampled and
 * blended modes start their own.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/gpu/gslib.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baraster.h"

namespace {

class Present : public kv2test::Device {
 protected:
  void SetUp() override {
    Device::SetUp();
    ASSERT_TRUE(Start());
  }
  static Kv2DeviceState& S() { return *RwKv2DeviceStateGet(); }
  // Pages become blocks by a factor of 32, and a buffer width of 10 means 10 * 64 = 640 pixels.
  static uint32_t Pixel(uint32_t page, uint32_t x, uint32_t y) {
    return plat::GsPixelFetch(plat::kPsmCt32, page * 32, 10, x, y);
  }
  // A frame as the game makes one: clear, show, and the two blanks it waits.
  static void Frame(const uint8_t colour[4]) {
    RwKv2TargetClear(RwKv2ScreenTarget(), colour, 3);
    RwKv2RasterShow(nullptr, nullptr, 0);
    plat::WaitForVBlank();
    plat::WaitForVBlank();
  }
};

// Parity 1 and 3 must select page 140 and parity 2 page 0. The expected offsets are 2048 - 320 =
// 1728 and 2048 - 224 = 1824 in sixteenths, which centre the 640 x 448 picture on coordinate 2048.
TEST_F(Present, BeginUpdateSetsTheRegistersOfTheBufferBeingDrawn) {
  struct Case {
    uint32_t parity;
    uint32_t page;
  } cases[] = {{1, 140}, {2, 0}, {3, 140}};
  for (const Case& c : cases) {
    S().frameParity = c.parity;
    ASSERT_EQ(RwKv2TargetBegin(RwKv2ScreenTarget()), 1);
    RwKv2DmaKick();
    EXPECT_EQ(plat::GsRegisterRead(Kv2RegFrame1) & 0x1FF, c.page) << c.parity;
    EXPECT_EQ(plat::GsRegisterRead(Kv2RegFrame2), S().frameImage);
    EXPECT_EQ(plat::GsRegisterRead(Kv2RegOffset1), uint64_t(1728 * 16) | uint64_t(1824 * 16) << 32);
    EXPECT_EQ(plat::GsRegisterRead(Kv2RegScissor1), uint64_t(639) << 16 | uint64_t(447) << 48);
    EXPECT_EQ(plat::GsRegisterRead(Kv2RegTest1), S().testImage);
  }
  // A camera texture without video memory cannot begin.
  Kv2Target texture{0, 0, 256, 256, 1, 0, 0};
  EXPECT_EQ(RwKv2TargetBegin(texture), 0);
  EXPECT_EQ(RwKv2TargetClear(texture, reinterpret_cast<const uint8_t*>("\0\0\0\0"), 3), 0);
}

TEST_F(Present, ClearDrawsColumnStripsAndMasksWhatIsNotCleared) {
  struct Case {
    int32_t x, width;
    int32_t strips;
  } cases[] = {{0, 640, 20}, {24, 16, 2}, {0, 32, 1}, {31, 2, 2}};
  // Strips follow 32-pixel columns: x = 31 with width 2 touches two columns and needs two strips,
  // although it is narrower than one.
  for (const Case& c : cases) {
    Kv2Target t = RwKv2ScreenTarget();
    t.x = c.x;
    t.width = c.width;
    const uint8_t colour[4] = {10, 20, 30, 255};
    ASSERT_EQ(RwKv2TargetClear(t, colour, 3), 1);
    const uint8_t* pad = RwKv2Scratchpad();
    uint64_t tag;
    // The register tag is the second quadword of the packet, and its low 15 bits hold the count:
    // 20 strips give 3 * 20 + 12 = 72. It is read before the kick, while the packet still lies in
    // the scratchpad.
    std::memcpy(&tag, pad + 16, 8);
    EXPECT_EQ(tag & 0x7FFF, uint64_t(3 * c.strips + 12)) << c.x << " " << c.width;
    RwKv2DmaKick();
  }

  // Fills three areas of 140 pages of 8192 bytes, the two colour buffers at pages 0 and 140 and
  // the depth buffer at 280, so any word that was not written still reads 0x77777777.
  std::memset(plat::VramBase(), 0x77, 140 * 8192 * 3);
  const uint8_t colour[4] = {10, 20, 30, 255};
  ASSERT_EQ(RwKv2TargetClear(RwKv2ScreenTarget(), colour, 3), 1);
  RwKv2DmaKick();
  EXPECT_EQ(Pixel(140, 0, 0), 0x801E140Au) << "alpha 255 x 0.502 = 128";
  EXPECT_EQ(Pixel(140, 639, 447), 0x801E140Au);
  EXPECT_EQ(Pixel(0, 5, 5), 0x77777777u) << "the buffer shown is not touched";
  EXPECT_EQ(plat::GsPixelFetch(plat::kPsmZ32, 280 * 32, 10, 3, 3), 0u) << "depth cleared";

  // The pattern is laid down again because the clear above replaced it in one colour buffer and in
  // the depth buffer.
  std::memset(plat::VramBase(), 0x77, 140 * 8192 * 3);
  ASSERT_EQ(RwKv2TargetClear(RwKv2ScreenTarget(), colour, 0), 1);
  RwKv2DmaKick();
  EXPECT_EQ(Pixel(140, 0, 0), 0x77777777u) << "flags 0: colour writes masked";
  EXPECT_EQ(plat::GsPixelFetch(plat::kPsmZ32, 280 * 32, 10, 3, 3), 0x77777777u) << "and depth writes";
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegFrame1), S().frameImage) << "the frame register restored";
}

// A clear between begin and end (as a camera clear inside a frame does) gives back the
// scissor and the depth test: a triangle larger than the screen drawn after it stays
// inside the frame and is depth-tested.
TEST_F(Present, ClearInsideBeginAndEndKeepsScissorAndDepthTest) {
  S().testImage = 1ull << 16 | 2ull << 17;  // depth test: greater or equal
  ASSERT_EQ(RwKv2TargetBegin(RwKv2ScreenTarget()), 1);
  const uint8_t black[4] = {0, 0, 0, 255};
  ASSERT_EQ(RwKv2TargetClear(RwKv2ScreenTarget(), black, 3), 1);
  RwKv2DmaKick();
  const uint32_t page = uint32_t(S().frameImage & 0x1FF);
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegTest1), S().testImage);
  EXPECT_EQ(plat::GsRegisterRead(Kv2RegScissor1), uint64_t(639) << 16 | uint64_t(447) << 48);
  // The rows just below the depth buffer and the buffer shown, before drawing.
  const uint32_t depth = uint32_t(S().depthImage & 0x1FF), shown = page == 0 ? 140 : 0;
  std::vector<uint32_t> before;
  // Two samples are stored for each x, one below the depth buffer and one in the shown buffer, so
  // the check at the end steps through them by two.
  for (uint32_t x = 0; x < 640; x += 7) before.push_back(Pixel(depth, x, 450)), before.push_back(Pixel(shown, x, x % 448));
  const uint64_t offset = plat::GsRegisterRead(Kv2RegOffset1);
  auto triangle = [&](uint32_t z, uint64_t colour) {
    plat::GsRegisterWrite(plat::kGsPrim, plat::kGsTriangle);
    plat::GsRegisterWrite(plat::kGsRgbaq, colour | 0x80ull << 24 | uint64_t(0x3F800000) << 32);
    // The offset left in the register is added to the window coordinates, so that (0, 0) lands on
    // the first pixel of the target.
    const uint32_t ox = uint32_t(offset & 0xFFFF), oy = uint32_t(offset >> 32) & 0xFFFF;
    // The long side runs along x + y = 1200, and the far screen corner has 639 + 447 = 1086, so
    // the triangle covers the whole screen and reaches well past it on every side. Without the
    // scissor it would write into the neighbouring buffers.
    for (auto [x, y] : {std::pair{-400, -400}, std::pair{1600, -400}, std::pair{-400, 1600}})
      plat::GsRegisterWrite(plat::kGsXyz2, uint64_t(ox + uint32_t(x * 16)) | uint64_t(oy + uint32_t(y * 16)) << 16 |
                                               uint64_t(z) << 32);
  };
  triangle(1000, 0x0000FF);
  triangle(500, 0x00FF00);  // behind the first: the depth test keeps it out
  RwKv2TargetEnd(RwKv2ScreenTarget());
  EXPECT_EQ(Pixel(page, 0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(Pixel(page, 639, 447) & 0xFFFFFF, 0x0000FFu);
  // The depth of the first triangle is still there, so the second one, at 500, wrote neither
  // colour nor depth.
  EXPECT_EQ(plat::GsPixelFetch(plat::kPsmZ32, depth * 32, 10, 5, 5), 1000u);
  for (uint32_t x = 0, i = 0; x < 640; x += 7, i += 2) {
    ASSERT_EQ(Pixel(depth, x, 450), before[i]) << "below the depth buffer at " << x;
    ASSERT_EQ(Pixel(shown, x, x % 448), before[i + 1]) << "the buffer shown at " << x;
  }
}

// The first show raises the parity from 1 to 2 and leaves its flip pending, not queued, as the
// chain reaches it straight away. The display moves from page 0 to page 140 at the blank and back
// again with the second frame.
TEST_F(Present, ShowFlipsAtTheVerticalBlank) {
  const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
  RwKv2TargetClear(RwKv2ScreenTarget(), red, 3);
  RwKv2RasterShow(nullptr, nullptr, 0);
  EXPECT_EQ(S().frameParity, 2u);
  EXPECT_EQ(S().flipPending, 1) << "the walk reached the flip";
  EXPECT_EQ(S().flipsQueued, 0);
  EXPECT_EQ(plat::GsDisplayGet().page, 0u) << "nothing shown before the blank";
  const uint32_t presented = plat::GsCountersGet().presented;
  plat::WaitForVBlank();
  EXPECT_EQ(S().flipPending, 0);
  EXPECT_EQ(plat::GsDisplayGet().page, 140u) << "buffer B, drawn red, is shown";
  EXPECT_EQ(plat::GsCountersGet().presented, presented + 1);

  // The next frame draws into A and shows it.
  RwKv2TargetClear(RwKv2ScreenTarget(), green, 3);
  RwKv2RasterShow(nullptr, nullptr, 0);
  plat::WaitForVBlank();
  EXPECT_EQ(plat::GsDisplayGet().page, 0u);
  EXPECT_EQ(Pixel(0, 100, 100) & 0xFFFFFF, 0x00FF00u);
  // Page 140 still holds the red of the first frame, so the second frame was drawn into the other
  // buffer.
  EXPECT_EQ(Pixel(140, 100, 100) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(Present, QueueLimitOfTwoWaitsWithFourFlipsAndNotWithThree) {
  const uint8_t black[4] = {0, 0, 0, 255};
  struct Case {
    int32_t queued;
    bool waits;
  } cases[] = {{3, false}, {4, true}};
  for (const Case& c : cases) {
    // Lets the flips of the previous case run out, so the count starts from zero.
    while (S().flipsQueued || S().flipPending) {
      plat::WaitForVBlank();
      RwKv2DmaKick();
    }
    // The first show's flip is reached at once and waits for the blank; the others queue.
    for (int32_t i = 0; i <= c.queued; ++i) {
      RwKv2TargetClear(RwKv2ScreenTarget(), black, 3);
      RwKv2RasterShow(nullptr, nullptr, 0);
    }
    ASSERT_EQ(S().flipsQueued, c.queued);
    const uint64_t spins = plat::DmaSpins();
    // With a limit of 2 the wait ends at three queued flips. Three therefore pass without a spin,
    // and four have to spin until a blank has brought the count down by one.
    ASSERT_EQ(RwKv2TargetBegin(RwKv2ScreenTarget()), 1);
    EXPECT_EQ(plat::DmaSpins() > spins, c.waits) << c.queued;
    EXPECT_EQ(S().flipsQueued, 3) << "begin returns once no more than three wait";
  }
}

// A show with flag 1 sets fieldRepeat to 3, and it is 3 again after four blanks. The second show
// makes it 7, the next blank takes that to 6 and ends the alternation, and then the second flip
// gets its turn.
TEST_F(Present, AlternationStopsAfterTheNextShow) {
  const uint8_t black[4] = {0, 0, 0, 255};
  RwKv2TargetClear(RwKv2ScreenTarget(), black, 3);
  RwKv2RasterShow(nullptr, nullptr, 1);
  EXPECT_EQ(S().fieldRepeat, 3);
  std::vector<uint32_t> shown;
  for (int i = 0; i < 4; ++i) {
    plat::WaitForVBlank();
    shown.push_back(plat::GsDisplayGet().page);
  }
  EXPECT_EQ(shown, (std::vector<uint32_t>{140, 0, 140, 0})) << "alternating every blank";
  RwKv2RasterShow(nullptr, nullptr, 0);
  int blanks = 0;
  while (S().fieldRepeat || S().flipPending || S().flipsQueued) {
    plat::WaitForVBlank();
    RwKv2DmaKick();
    // Bounds the loop, so an alternation that never stops fails the test instead of hanging it.
    ASSERT_LT(++blanks, 10);
  }
  EXPECT_LE(blanks, 3);
  EXPECT_EQ(plat::GsDisplayGet().page, 0u) << "ending on the buffer the second flip selects";
}

TEST_F(Present, FramesDumpedAsPngOfTheModeSize) {
  const std::string dump = dir_ + "/frames";
  ::setenv("KORVO_FRAMEDUMP", dump.c_str(), 1);
  const uint8_t grey[4] = {60, 60, 60, 255};
  // Each frame waits for two blanks but only one of them presents a new picture, so three frames
  // leave three files and not six.
  for (int i = 0; i < 3; ++i) Frame(grey);
  ::unsetenv("KORVO_FRAMEDUMP");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dump)) {
    ++files;
    EXPECT_GT(std::filesystem::file_size(e.path()), 0u);
  }
  EXPECT_EQ(files, 3);
  EXPECT_EQ(plat::GsDisplayGet().width, 640u);
  EXPECT_EQ(plat::GsDisplayGet().height, 448u);
}

TEST(Kv2GuardBand, WidensTheCornersByTheGuardBandFactor) {
  // A unit frustum: near corners at z 1, far at z 2, x and y in [-1, 1] (corner order:
  // 0 top left, 1 top right... as the camera gives them: c1 - c2 up, c3 - c2 across).
  const float c[8][3] = {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1},
                         {-2, 2, 2}, {-2, -2, 2}, {2, -2, 2}, {2, 2, 2}};
  // These two planes are not derived from the corners; their unusual values make it visible that
  // they are copied through unchanged.
  const Kv2Plane planes[2] = {{{0, 0, 1}, 2, {1, 1, 1}, 0}, {{0, 0, -1}, -1, {1, 1, 0}, 0}};
  Kv2CameraExt ext{};
  RwKv2GuardBandBuild(&ext, c, planes, 640, 448);
  // The constant is the float whose bits are 0x44FFFDFF, the one the code builds its factors from.
  const float fx = ((2047.9373779296875f - 320.0f) / 320.0f - 1.0f) * 0.5f;
  EXPECT_NEAR(fx, 2.1999f, 1e-4f);
  // c0' = c0 + (c1 - c2) fy + (c3 - c2) fx: x moves by (c3 - c2).x x fx = 0 here.
  const float fy = ((2047.9373779296875f - 224.0f) / 224.0f - 1.0f) * 0.5f;
  // In these corners c1 - c2 is (-2, 0, 0) and c3 - c2 is (0, 2, 0), so fy acts on x and fx on y:
  // corner 0 moves from (-1, 1) to about (-8.14, 5.40).
  EXPECT_NEAR(ext.corners[0][0], -1.0f + (-2.0f) * fy, 1e-4f);
  EXPECT_NEAR(ext.corners[0][1], 1.0f + 2.0f * fx, 1e-4f);
  EXPECT_EQ(ext.planes[0].distance, 2.0f);
  EXPECT_EQ(ext.planes[1].normal[2], -1.0f);
  // The four side planes are computed, so they are checked for unit length and for signs that
  // agree with their normals.
  for (int p = 2; p < 6; ++p) {
    const float* n = ext.planes[p].normal;
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f) << p;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ext.planes[p].sign[k], std::signbit(n[k]) ? 0 : 1);
  }
}

}  // namespace

namespace {

// Brings the engine up by hand in a supersampled mode, where drawing goes to a full-size buffer
// and the display reads a half-size one at page 0.
TEST(Kv2Supersample, FilterPacketsDrawTheFullBufferIntoTheHalfSizeDisplay) {
  // The process number in the directory name keeps test processes that run at the same time apart.
  kv2test::HostFresh("/tmp/korvo_kv2super_" + std::to_string(::getpid()));
  RwEngineDeviceSourceSet(nullptr);
  ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048));
  uint8_t params[16] = {};
  ASSERT_TRUE(RwEngineDeviceOpen(params));
  RwKv2DepthBufferBitsSet(1);
  ASSERT_TRUE(RwEngineModeSelect(72));  // 640 x 448, 32-bit, supersampled
  ASSERT_TRUE(RwEngineRun());
  const Kv2DeviceState& s = *RwKv2DeviceStateGet();
  EXPECT_EQ(s.halfWidth, 320);
  const plat::GsDoubleBuffer* db = RwKv2DoubleBufferGet();
  const uint32_t drawPage = uint32_t(db->draw[0][0].frame & 0x1FF);
  EXPECT_EQ(db->disp[0].page, 0u);
  EXPECT_EQ(drawPage, 40u) << "after the display buffer: 256 lines of 320 words, 40 pages";
  const uint8_t red[4] = {255, 0, 0, 255};
  // The first four blanks each build a filter packet and send none, so at least five frames are
  // needed before anything reaches the display buffer; six leave one to spare.
  for (int i = 0; i < 6; ++i) {
    RwKv2TargetClear(RwKv2ScreenTarget(), red, 3);
    RwKv2RasterShow(nullptr, nullptr, 0);
    plat::WaitForVBlank();
  }
  EXPECT_EQ(s.supersampleCount, 4);
  EXPECT_EQ(plat::GsDisplayGet().width, 320u);
  // The display buffer is 5 * 64 = 320 pixels wide. This pixel and the last one, at (319, 223),
  // show that the sprite covers the whole half-size picture.
  EXPECT_EQ(plat::GsPixelFetch(plat::kPsmCt32, 0, 5, 100, 100) & 0xFFFFFF, 0x0000FFu) << "filtered down";
  EXPECT_EQ(plat::GsPixelFetch(plat::kPsmCt32, 0, 5, 319, 223) & 0xFFFFFF, 0x0000FFu);
  kv2test::EngineDown();
  ::alarm(0);
}

}  // namespace

namespace {

TEST_F(Present, EngineCameraBeginsClearsAndKeepsItsGuardBand) {
  EngineCamera* camera = RwCameraMake();
  ASSERT_NE(camera, nullptr);
  Raster* raster = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
  ASSERT_NE(raster, nullptr);
  camera->frameBuffer = raster;
  // The corners are mere filler and form no real frustum; only the two planes copied from the
  // camera are compared afterwards.
  for (int i = 0; i < 8; ++i) camera->frustumCorners[i] = Vector3{float(i), float(i % 2), 1.0f + float(i / 4)};
  camera->frustumPlanes[0].distance = 3.0f;
  camera->frustumPlanes[1].normal = Vector3{0, 0, -1};
  ASSERT_EQ(RwKv2CameraBeginUpdate(nullptr, camera, 0), 1);
  const Kv2CameraExt* ext = RwKv2CameraExtGet(camera);
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->planes[0].distance, 3.0f);
  EXPECT_EQ(ext->planes[1].normal[2], -1.0f);
  // The colour is read as bytes, red first, so on a little-endian host this word means red 0x30,
  // green 0x20 and blue 0x10. Video memory uses the same order, and the pixel reads back as
  // 0x102030.
  const uint32_t colour = 0xFF102030;
  ASSERT_EQ(RwKv2CameraClear(camera, const_cast<uint32_t*>(&colour), 1), 1);
  ASSERT_EQ(RwKv2CameraEndUpdate(nullptr, camera, 0), 1);
  EXPECT_EQ(Pixel(140, 320, 200) & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(RwKv2CameraBeginUpdate(nullptr, nullptr, 0), 0);

  // A camera texture that is not in video memory can neither begin nor clear.
  Raster* texture = RwRasterMake(64, 64, 0, RwRasterTypeCameraTexture);
  ASSERT_NE(texture, nullptr);
  camera->frameBuffer = texture;
  EXPECT_EQ(RwKv2CameraBeginUpdate(nullptr, camera, 0), 0);
  EXPECT_EQ(RwKv2CameraClear(camera, const_cast<uint32_t*>(&colour), 1), 0);
  // Both rasters belong to the test, so the camera is detached from them before they are freed.
  camera->frameBuffer = nullptr;
  RwRasterFree(texture);
  RwRasterFree(raster);
  RwCameraFree(camera);
}

}  // namespace

namespace {

// A frame whose even lines are red and odd lines blue, shown in a mode: the picture the
// display read-out gives (what the window shows) and the one dumped as PNG.
class DisplayBlend : public kv2test::Device {
 protected:
  struct Shown {
    std::vector<uint8_t> readOut, dumped;
  };
  // Shows one black frame to set the display up, then writes the striped picture straight into the
  // buffer on display, so no drawing or filtering can alter it. On failure the vectors stay empty,
  // and the size check in the tests catches that.
  Shown Show(int32_t mode) {
    Shown shown;
    if (!Start(mode)) return shown;
    const uint8_t black[4] = {0, 0, 0, 255};
    RwKv2TargetClear(RwKv2ScreenTarget(), black, 3);
    RwKv2RasterShow(nullptr, nullptr, 0);
    plat::WaitForVBlank();
    plat::WaitForVBlank();
    const plat::GsDisplay& d = plat::GsDisplayGet();
    for (uint32_t y = 0; y < d.height; ++y)
      for (uint32_t x = 0; x < d.width; ++x)
        plat::GsPixelStore(d.psm, d.page * 32, d.widthIn64, x, y, (y & 1) ? 0x80FF0000u : 0x800000FFu);
    shown.readOut.resize(size_t(d.width) * d.height * 3);
    plat::GsDisplayRgb(shown.readOut.data());
    const std::string dump = dir_ + "/blend";
    ::setenv("KORVO_FRAMEDUMP", dump.c_str(), 1);
    // The dump is named after the count of presented pictures, which GsPresent raises by one, so
    // the name is worked out beforehand.
    const uint32_t n = plat::GsCountersGet().presented + 1;
    plat::GsPresent();
    ::unsetenv("KORVO_FRAMEDUMP");
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%06u.png", n);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, (dump + name).c_str())) return shown;
    image.format = PNG_FORMAT_RGB;
    shown.dumped.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shown.dumped.data(), 0, nullptr)) shown.dumped.clear();
    return shown;
  }
  static std::vector<int> Pixel(const std::vector<uint8_t>& rgb, uint32_t x, uint32_t y) {
    // Rows are taken as 640 pixels of three bytes, so the tests check the size of the picture
    // before they call this.
    const uint8_t* p = &rgb[(size_t(y) * 640 + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

// Red over blue mixes to 255 / 2 = 127 in both channels, whichever of the two lines comes first. A
// result of 255 in either channel would mean the lines were not mixed.
TEST_F(DisplayBlend, TheGameModeShowsEachLineMixedHalfAndHalfWithTheNext) {
  const Shown s = Show(82);  // 640 x 448, flags 0x13: field rendering with the display blend
  ASSERT_EQ(s.readOut.size(), 640u * 448 * 3);
  ASSERT_EQ(s.dumped, s.readOut) << "the dump shows what the display shows";
  const struct {
    uint32_t x, y;
    std::vector<int> rgb;
  } cases[] = {
      {0, 0, {127, 0, 127}}, {639, 1, {127, 0, 127}}, {320, 446, {127, 0, 127}},
      {5, 447, {0, 0, 127}},  // the last line has no line below it: mixed with the black background
  };
  for (const auto& c : cases) EXPECT_EQ(Pixel(s.readOut, c.x, c.y), c.rgb) << c.x << "," << c.y;
}

// In the blend mode every flip puts the first read circuit back on the shown buffer as it
// was first set up, whatever the pair's display settings came to hold; the second circuit
// keeps its read line and blend. A mode without the blend leaves the settings as they are.
class DisplayBlendFlip : public DisplayBlend {
 protected:
  // Moves both pairs' display settings off their buffers, presents one frame and answers
  // the display shown and the buffer pair it shows.
  std::pair<plat::GsDisplay, int> FlipAfterDisturbing(int32_t mode) {
    if (!Start(mode)) return {plat::GsDisplay{}, -1};
    plat::GsDoubleBuffer* db = RwKv2DoubleBufferGet();
    // Both pairs are changed, so the test does not depend on which one the next flip shows.
    for (plat::GsDispEnv& d : db->disp) {
      d.page += 9;
      d.height -= 16;
    }
    const uint8_t black[4] = {0, 0, 0, 255};
    RwKv2TargetClear(RwKv2ScreenTarget(), black, 3);
    RwKv2RasterShow(nullptr, nullptr, 0);
    plat::WaitForVBlank();
    plat::WaitForVBlank();
    // The handler toggles displayIndex after the swap, so the pair on display is the opposite of
    // the index.
    return {plat::GsDisplayGet(), (RwKv2DeviceStateGet()->displayIndex ^ 1) & 1};
  }
};

TEST_F(DisplayBlendFlip, TheBlendModeShowsTheBufferAsFirstSetUp) {
  const auto [shown, pair] = FlipAfterDisturbing(82);
  ASSERT_GE(pair, 0);
  const plat::GsDispEnv& saved = RwKv2DeviceStateGet()->savedDisplay[pair];
  EXPECT_EQ(shown.page, saved.page);
  EXPECT_EQ(shown.widthIn64, saved.widthIn64);
  EXPECT_EQ(shown.psm, saved.psm);
  EXPECT_EQ(shown.width, 640u);
  EXPECT_EQ(shown.height, 448u);
  EXPECT_EQ(shown.readLine, 1u);
  EXPECT_EQ(shown.blend, 0x80u);
}

// Here the changed values must reach the display as they are: 448 - 16 = 432 lines, and the page
// nine further on.
TEST_F(DisplayBlendFlip, AModeWithoutTheBlendKeepsThePairsSettings) {
  const auto [shown, pair] = FlipAfterDisturbing(77);
  ASSERT_GE(pair, 0);
  const plat::GsDispEnv& settings = RwKv2DoubleBufferGet()->disp[pair];
  EXPECT_EQ(shown.page, settings.page);
  EXPECT_EQ(shown.height, 448u - 16u);
  EXPECT_EQ(shown.readLine, 0u);
}

// The counterpart of the blended case: with the same picture and size, pure red and pure blue
// lines show that the mixing comes from the mode and not from the read-out.
TEST_F(DisplayBlend, AModeWithoutTheBlendShowsTheLinesAsDrawn) {
  const Shown s = Show(77);  // 640 x 448, flags 0x3: field rendering only
  ASSERT_EQ(s.readOut.size(), 640u * 448 * 3);
  ASSERT_EQ(s.dumped, s.readOut);
  EXPECT_EQ(Pixel(s.readOut, 0, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(Pixel(s.readOut, 0, 1), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(Pixel(s.readOut, 639, 447), (std::vector<int>{0, 0, 255}));
}

}  // namespace
