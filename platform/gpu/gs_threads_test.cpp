// The graphics processor draws the same pixels on any number of threads: recorded frames of
// the game (a day and a night game frame with the crowd texture, the players' jerseys and
// shadows drawn into targets read back as textures in the same frame, each frame's
// full-screen clear, the overlay; a day frame with a runner on first, whose base view is
// drawn into its own target and shown in the picture-in-picture window) and a few made here for what the frames may not show
// (targets over one another's pages in other formats, a target read back to the host) are
// drawn on 1, 2, 3 and 8 threads, and every byte of video memory (the frame and every
// target) and the displayed picture are compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/gpu/gs.h"
#include "platform/gpu/gs_capture.h"
#include "platform/gpu/gs_internal.h"
#include "platform/gpu/gslib.h"
#include "platform/vram.h"

namespace plat {
namespace {

std::vector<uint8_t> Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct Drawn {
  std::vector<uint8_t> vram, picture, readBack;
};

// Video memory and the picture after `draw` on `threads` threads.
Drawn DrawOn(int threads, const std::function<void(std::vector<uint8_t>*)>& draw) {
  GsThreadsSet(threads);
  Drawn d;
  draw(&d.readBack);
  const GsDisplay& s = GsDisplayGet();
  d.picture.resize(size_t(s.width) * s.height * 3);
  GsDisplayRgb(d.picture.data());
  const uint8_t* vram = VramBase();
  d.vram.assign(vram, vram + kVramSize);
  return d;
}

// The first page of video memory where two differ, or -1.
int FirstPageApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t p = 0; p < kVramSize / kGsPageBytes; ++p)
    if (std::memcmp(&a[p * kGsPageBytes], &b[p * kGsPageBytes], kGsPageBytes) != 0) return int(p);
  return -1;
}

// A fingerprint of bytes (FNV-1a over 64-bit words).
uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, &bytes[i], 8);
    h = (h ^ w) * 0x100000001B3ull;
  }
  return h;
}

// What `draw` leaves on one thread, once its pixels on 2, 3 and 8 threads were found the same.
Drawn ExpectSameOnAnyThreads(const char* name, const std::function<void(std::vector<uint8_t>*)>& draw) {
  const int before = GsThreads();
  const Drawn one = DrawOn(1, draw);
  // Not a blank picture: a frame of the game has colours by the hundred.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < one.picture.size(); i += 3)
    colours.insert(uint32_t(one.picture[i]) | uint32_t(one.picture[i + 1]) << 8 | uint32_t(one.picture[i + 2]) << 16);
  EXPECT_GE(colours.size(), 50u) << name;
  for (int threads : {2, 3, 8}) {
    const Drawn many = DrawOn(threads, draw);
    EXPECT_EQ(FirstPageApart(one.vram, many.vram), -1) << name << " on " << threads << " threads: video memory differs";
    EXPECT_TRUE(one.picture == many.picture) << name << " on " << threads << " threads: the picture differs";
    EXPECT_TRUE(one.readBack == many.readBack) << name << " on " << threads << " threads: the read-back differs";
  }
  GsThreadsSet(before);
  return one;
}

// The recorded frames draw the same pixels on any number of threads, and the very pixels
// they drew when their fingerprints below were taken (video memory and the picture): a
// faster way of drawing has to leave every byte as it was.
TEST(GsThreads, RecordedFramesDrawTheSamePixelsOnAnyNumberOfThreads) {
  struct Case {
    const char* name;
    uint64_t vram, picture;
  };
  const Case cases[] = {
      {"day_frame", 0x2DF9AAEE9129CE64, 0x12CEEE30CF949C8C},
      {"night_frame", 0x1A5584282262E0FA, 0x2D710E8BAD261F0E},
      {"pip_frame", 0xE660A2C1E0BDEF4E, 0xA0346AE6A0475AF3},
  };
  for (const Case& k : cases) {
    const std::vector<uint8_t> rec = Slurp(std::string(KORVO_SOURCE_DIR) + "/platform/gpu/testdata/" + k.name + ".kgsc");
    ASSERT_FALSE(rec.empty()) << k.name;
    const Drawn one = ExpectSameOnAnyThreads(k.name, [&](std::vector<uint8_t>*) {
      std::string why;
      ASSERT_TRUE(GsCaptureReplay(rec.data(), rec.size(), &why)) << k.name << ": " << why;
    });
    EXPECT_EQ(Fingerprint(one.vram), k.vram) << k.name << ": video memory is not what it was";
    EXPECT_EQ(Fingerprint(one.picture), k.picture) << k.name << ": the picture is not what it was";
  }
}

// The rows drawn several pixels at a time (four or eight lanes: textured rows of every
// texture format the frames read, the 24-bit targets read back as textures among them,
// fogged and untextured rows, 16-bit targets) leave every byte the pixel routine leaves.
TEST(GsThreads, RecordedFramesDrawWhatThePixelRoutineDraws) {
  const int before = GsThreads();
  GsThreadsSet(1);
  for (const char* name : {"day_frame", "night_frame", "pip_frame"}) {
    const std::vector<uint8_t> rec = Slurp(std::string(KORVO_SOURCE_DIR) + "/platform/gpu/testdata/" + name + ".kgsc");
    ASSERT_FALSE(rec.empty()) << name;
    std::vector<uint8_t> pixelRoutine;
    for (int lanes : {1, 4, 0}) {
      GsTexRowLanesSet(lanes);
      std::string why;
      ASSERT_TRUE(GsCaptureReplay(rec.data(), rec.size(), &why)) << name << ": " << why;
      const uint64_t rowsDecoded = GsTexRowsDecoded();
      GsDrawFinish();
      std::vector<uint8_t> vram(VramBase(), VramBase() + kVramSize);
      if (lanes == 1) {
        pixelRoutine = std::move(vram);
        continue;
      }
      EXPECT_GT(rowsDecoded, 0u) << name << ": the rows of " << lanes << " lanes did not draw";
      EXPECT_EQ(FirstPageApart(pixelRoutine, vram), -1) << name << " with " << lanes << " lanes (0: the most)";
    }
  }
  GsTexRowLanesSet(0);
  GsThreadsSet(before);
}

void W(uint8_t reg, uint64_t v) { GsRegisterWrite(reg, v); }
uint64_t Xyz(int x, int y, uint32_t z) { return uint64_t(uint32_t(x) & 0xFFFF) | uint64_t(uint32_t(y) & 0xFFFF) << 16 | uint64_t(z) << 32; }
uint64_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | g << 8 | b << 16 | uint64_t(a) << 24 | uint64_t(0x3F800000) << 32;
}
uint64_t Frame(uint32_t page, uint32_t width64, uint32_t psm) { return page | uint64_t(width64) << 16 | uint64_t(psm) << 24; }
uint64_t Scissor(int x0, int x1, int y0, int y1) {
  return uint64_t(x0) | uint64_t(x1) << 16 | uint64_t(y0) << 32 | uint64_t(y1) << 48;
}
// A shaded triangle fan over a w x h box, its colours from `seed`.
void Fan(int w, int h, uint32_t seed, bool textured) {
  W(kGsPrim, kGsTriangleFan | 1 << 3 | (textured ? 1 << 4 | 1 << 8 : 0));
  const int pts[][2] = {{w / 2, h / 2}, {0, 0}, {w, 3}, {w - 5, h}, {2, h - 9}, {0, 0}};
  for (int i = 0; i < 6; ++i) {
    W(kGsRgbaq, Rgba((seed * 37 + i * 50) & 255, (seed * 91 + i * 70) & 255, (i * 40 + 20) & 255, 0x80));
    W(kGsUv, uint64_t(pts[i][0] * 8) | uint64_t(pts[i][1] * 8) << 16);
    W(kGsXyz2, Xyz(pts[i][0] * 16 + 7, pts[i][1] * 16 + 3, 1000 + uint32_t(i)));
  }
}

// Targets drawn over one another's pages in other formats and widths, read back as textures
// and to the host in the same frame, with an image written in between.
TEST(GsThreads, TargetsOverOneAnothersPagesDrawTheSamePixels) {
  ExpectSameOnAnyThreads("targets", [](std::vector<uint8_t>* readBack) {
    GsReset();
    std::memset(VramBase(), 0, kVramSize);
    GsDisplaySet(GsDisplay{200, 10, kPsmCt32, 640, 448});
    W(kGsTest1, 0);
    W(kGsZbuf1, 100 | uint64_t(1) << 32);  // no depth written
    // The screen, then a 16-bit target over its top pages 256 wide, then a 32-bit one 128 wide.
    W(kGsFrame1, Frame(0, 10, kPsmCt32));
    W(kGsScissor1, Scissor(0, 639, 0, 447));
    Fan(640, 448, 1, false);
    W(kGsFrame1, Frame(0, 4, kPsmCt16));
    W(kGsScissor1, Scissor(0, 255, 0, 255));
    Fan(256, 256, 2, false);
    W(kGsFrame1, Frame(4, 2, kPsmCt32));
    W(kGsScissor1, Scissor(0, 127, 0, 127));
    Fan(128, 128, 3, false);
    // An image written over part of the screen.
    W(kGsBitBltBuf, uint64_t(0) << 32 | uint64_t(10) << 48 | uint64_t(kPsmCt32) << 56);
    W(kGsTrxPos, uint64_t(100) << 32 | uint64_t(200) << 48);
    W(kGsTrxReg, 64 | uint64_t(16) << 32);
    W(kGsTrxDir, 0);
    for (uint32_t i = 0; i < 64 * 16 / 2; ++i) W(kGsHwReg, uint64_t(i * 0x01020304u) | uint64_t(~i) << 32);
    // The first 256 x 256 of those pages read as a 32-bit texture (the 16-bit target's pages
    // seen in another format) into a second screen, modulated and blended.
    W(kGsTex0_1, uint64_t(0) | uint64_t(4) << 14 | uint64_t(kPsmCt32) << 20 | uint64_t(8) << 26 | uint64_t(8) << 30);
    W(kGsTex1_1, 1 << 5);
    W(kGsAlpha1, 0x44 | uint64_t(0x80) << 32);
    W(kGsFrame1, Frame(200, 10, kPsmCt32));
    W(kGsScissor1, Scissor(0, 639, 0, 447));
    W(kGsPrim, kGsSprite | 1 << 4 | 1 << 6 | 1 << 8);
    W(kGsUv, 0);
    W(kGsXyz2, Xyz(16 * 20, 16 * 180, 0));
    W(kGsUv, uint64_t(256 * 16) | uint64_t(256 * 16) << 16);
    W(kGsXyz2, Xyz(16 * 620, 16 * 440, 0));
    Fan(300, 300, 4, true);
    // The first screen drawn again, over the pages just read as a texture.
    W(kGsAlpha1, 0);
    W(kGsFrame1, Frame(0, 10, kPsmCt32));
    Fan(600, 400, 5, false);
    // A window of the screen read back to the host.
    W(kGsBitBltBuf, uint64_t(0) | uint64_t(10) << 16 | uint64_t(kPsmCt32) << 24);
    W(kGsTrxPos, uint64_t(50) | uint64_t(150) << 16);
    W(kGsTrxReg, 200 | uint64_t(120) << 32);
    W(kGsTrxDir, 1);
    readBack->resize(200 * 120 * 4);
    EXPECT_EQ(GsImageRead(readBack->data(), readBack->size()), readBack->size());
  });
}

// An image of w x h pixels of `bits` bits sent through the packet path, its bytes from `seed`.
void Image(uint32_t block, uint32_t width64, uint32_t psm, uint32_t bits, uint32_t w, uint32_t h, uint32_t seed) {
  W(kGsBitBltBuf, uint64_t(block) << 32 | uint64_t(width64) << 48 | uint64_t(psm) << 56);
  W(kGsTrxPos, 0);
  W(kGsTrxReg, w | uint64_t(h) << 32);
  W(kGsTrxDir, 0);
  const size_t quadwords = (size_t(w) * h * bits / 8 + 15) / 16;
  std::vector<uint32_t> packet(4 + quadwords * 4);
  packet[0] = uint32_t(quadwords) | 1u << 15, packet[1] = 2u << 26;
  for (size_t i = 4; i < packet.size(); ++i) packet[i] = uint32_t(i) * 0x9E3779B1u ^ seed * 0x85EBCA6Bu;
  ASSERT_TRUE(GsPacketRun(packet.data(), packet.size() * 4));
}
uint64_t Tex0(uint32_t block, uint32_t psm, uint32_t clutBlock, bool load) {
  return block | uint64_t(1) << 14 | uint64_t(psm) << 20 | uint64_t(6) << 26 | uint64_t(6) << 30 |
         uint64_t(clutBlock) << 37 | uint64_t(load) << 61;
}

// While the threads draw one batch this thread goes on with the next: a palette loaded from
// pages the batch draws, a texture written over pages it reads, registers it drew with
// changed, and a read-back all see what one thread would have drawn by then.
TEST(GsThreads, WhatComesWhileABatchIsDrawnWaitsForTheBatchsPages) {
  ExpectSameOnAnyThreads("beside a batch", [](std::vector<uint8_t>* readBack) {
    GsReset();
    std::memset(VramBase(), 0, kVramSize);
    GsDisplaySet(GsDisplay{200, 10, kPsmCt32, 640, 448});
    // Blocks: the palette inside the screen's pages, the textures and the depth buffer
    // apart from both screens (a depth buffer over a frame's pages draws alone).
    constexpr uint32_t kPalette = 100 * 32, kIndices = 500 * 32, kColours = 490 * 32;
    Image(kPalette, 1, kPsmCt32, 32, 16, 16, 1);
    Image(kIndices, 1, kPsmT8, 8, 64, 64, 2);
    Image(kColours, 1, kPsmCt32, 32, 64, 64, 3);
    W(kGsTest1, 0);
    W(kGsZbuf1, 350 | uint64_t(1) << 32);
    W(kGsTex1_1, 0);
    // The screen through an 8-bit texture and its palette (whose pages the screen covers).
    W(kGsTex0_1, Tex0(kIndices, kPsmT8, kPalette, true));
    W(kGsFrame1, Frame(0, 10, kPsmCt32));
    W(kGsScissor1, Scissor(0, 639, 0, 447));
    Fan(640, 448, 1, true);
    // A 16-bit target over the screen's top pages: the screen's batch is handed out.
    W(kGsFrame1, Frame(0, 4, kPsmCt16));
    W(kGsScissor1, Scissor(0, 255, 0, 255));
    Fan(256, 256, 2, false);
    // The palette loaded again from what the screen's batch draws, and the 32-bit texture
    // drawn into the second screen through it.
    W(kGsTex0_1, Tex0(kIndices, kPsmT8, kPalette, true));
    W(kGsFrame1, Frame(200, 10, kPsmCt32));
    W(kGsScissor1, Scissor(0, 639, 0, 447));
    Fan(600, 440, 3, true);
    W(kGsTex0_1, Tex0(kColours, kPsmCt32, 0, false));
    W(kGsAlpha1, 0x44 | uint64_t(0x60) << 32);
    W(kGsPrim, kGsSprite | 1 << 4 | 1 << 6 | 1 << 8);
    W(kGsUv, 0);
    W(kGsXyz2, Xyz(16 * 30, 16 * 20, 0));
    W(kGsUv, uint64_t(64 * 16) | uint64_t(64 * 16) << 16);
    W(kGsXyz2, Xyz(16 * 630, 16 * 430, 0));
    // The first screen again: the batch with the sprite is handed out, and the 32-bit
    // texture it reads is written over at once.
    W(kGsAlpha1, 0);
    W(kGsFrame1, Frame(0, 10, kPsmCt32));
    Fan(640, 300, 4, false);
    Image(kColours, 1, kPsmCt32, 32, 64, 64, 4);
    // The registers the batches drew with, changed, and the new texture drawn.
    W(kGsAlpha1, 0x48 | uint64_t(0x30) << 32);
    W(kGsFrame1, Frame(200, 10, kPsmCt32));
    Fan(500, 400, 5, true);
    W(kGsBitBltBuf, uint64_t(200) * 32 | uint64_t(10) << 16 | uint64_t(kPsmCt32) << 24);
    W(kGsTrxPos, uint64_t(20) | uint64_t(30) << 16);
    W(kGsTrxReg, 300 | uint64_t(100) << 32);
    W(kGsTrxDir, 1);
    readBack->resize(300 * 100 * 4);
    EXPECT_EQ(GsImageRead(readBack->data(), readBack->size()), readBack->size());
  });
}

// The first frame has no frame presented before it: its recording (KORVO_GSCAPTURE_FRAME's
// default) starts at the processor's first set-up and plays back.
TEST(GsThreads, TheFirstFrameIsRecordedFromTheProcessorsSetUp) {
  const std::string path = ::testing::TempDir() + "first_frame.kgsc";
  std::remove(path.c_str());
  setenv("KORVO_GSCAPTURE", path.c_str(), 1);
  unsetenv("KORVO_GSCAPTURE_FRAME");
  const uint32_t presented = GsCountersGet().presented;
  GsCountersMutable().presented = 0;  // a program's start: nothing presented yet
  GsModeReset(false, kGsOutputNtsc, false);
  GsCaptureOnPresent(1);
  GsCountersMutable().presented = presented;
  unsetenv("KORVO_GSCAPTURE");
  const std::vector<uint8_t> rec = Slurp(path);
  ASSERT_FALSE(rec.empty()) << "no recording of frame 1";
  std::string why;
  EXPECT_TRUE(GsCaptureReplay(rec.data(), rec.size(), &why)) << why;
  std::remove(path.c_str());
}

// A recording whose bytes are cut short or broken is refused with a reason; nothing past its
// end is read.
TEST(GsThreads, ABrokenRecordingIsRefused) {
  const std::vector<uint8_t> rec = Slurp(std::string(KORVO_SOURCE_DIR) + "/platform/gpu/testdata/day_frame.kgsc");
  ASSERT_GT(rec.size(), 100u);
  std::string why;
  EXPECT_FALSE(GsCaptureReplay(rec.data(), 11, &why));
  EXPECT_EQ(why, "not a graphics recording");
  EXPECT_FALSE(GsCaptureReplay(rec.data(), rec.size() / 2, &why));
  EXPECT_EQ(why, "the recording's compressed bytes are broken");
  std::vector<uint8_t> lying = rec;
  const uint64_t huge = uint64_t(1) << 40;
  std::memcpy(lying.data() + 4, &huge, 8);
  EXPECT_FALSE(GsCaptureReplay(lying.data(), lying.size(), &why));
  EXPECT_EQ(why, "a recording larger than 4 GB");
}

}  // namespace
}  // namespace plat
