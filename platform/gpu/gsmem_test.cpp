#include "platform/gpu/gsmem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gpu/gs.h"
#include "platform/vram.h"

namespace plat {
namespace {

// Byte addresses of single pixels: pages across the buffer width, the block order inside
// a page per format family, and the base block added.
TEST(GsMemory, PagesAndBlocksOfEachFormat) {
  const struct {
    uint32_t psm, base, width, x, y, byte;
  } cases[] = {
      // 32-bit: blocks of 8 x 8, a page of 64 x 32; block column bits go to address bits
      // 0, 2, 4 and block row bits to 1, 3.
      {kPsmCt32, 0, 1, 1, 0, 4},
      {kPsmCt32, 0, 1, 0, 1, 32},
      {kPsmCt32, 0, 1, 8, 0, 1 * 256},
      {kPsmCt32, 0, 1, 0, 8, 2 * 256},
      {kPsmCt32, 0, 1, 16, 0, 4 * 256},
      {kPsmCt32, 0, 1, 0, 16, 8 * 256},
      {kPsmCt32, 0, 1, 32, 0, 16 * 256},
      {kPsmCt32, 0, 1, 0, 32, 8192},
      {kPsmCt32, 0, 2, 64, 0, 8192},
      {kPsmCt32, 0, 2, 0, 32, 2 * 8192},
      {kPsmCt32, 5, 1, 8, 0, 6 * 256},
      {kPsmZ32, 0, 1, 16, 8, 6 * 256},
      {kPsmT8h, 0, 1, 8, 8, 3 * 256},
      // 16-bit: blocks of 16 x 8, a page of 64 x 64; block row bits to 0, 2, 4 and block
      // column bits to 1, 3; the S layout puts block row bits to 0, 3, 2 and column to 1, 4.
      {kPsmCt16, 0, 1, 1, 0, 2},
      {kPsmCt16, 0, 1, 0, 1, 32},
      {kPsmCt16, 0, 1, 0, 8, 1 * 256},
      {kPsmCt16, 0, 1, 16, 0, 2 * 256},
      {kPsmCt16, 0, 1, 32, 0, 8 * 256},
      {kPsmCt16, 0, 1, 0, 32, 16 * 256},
      {kPsmCt16, 0, 1, 0, 64, 8192},
      {kPsmCt16s, 0, 1, 0, 8, 1 * 256},
      {kPsmCt16s, 0, 1, 16, 0, 2 * 256},
      {kPsmCt16s, 0, 1, 32, 0, 16 * 256},
      {kPsmCt16s, 0, 1, 0, 16, 8 * 256},
      {kPsmCt16s, 0, 1, 0, 32, 4 * 256},
      {kPsmZ16, 0, 1, 0, 32, 16 * 256},
      // 8-bit: blocks of 16 x 16, a page of 128 x 64, the 32-bit block order.
      {kPsmT8, 0, 2, 16, 0, 1 * 256},
      {kPsmT8, 0, 2, 0, 16, 2 * 256},
      {kPsmT8, 0, 2, 64, 0, 16 * 256},
      {kPsmT8, 0, 2, 0, 64, 8192},
      {kPsmT8, 0, 4, 128, 0, 8192},
      // 4-bit: blocks of 32 x 16, a page of 128 x 128, the 16-bit block order.
      {kPsmT4, 0, 2, 0, 16, 1 * 256},
      {kPsmT4, 0, 2, 32, 0, 2 * 256},
      {kPsmT4, 0, 2, 0, 128, 8192},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GsPixelBitAddress(c.psm, c.base, c.width, c.x, c.y) / 8, c.byte)
        << std::hex << "psm " << c.psm << std::dec << " at " << c.x << "," << c.y;
}

class GsMemoryVram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_gsmem_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    ::setenv("KORVO_STATE", dir_.c_str(), 1);
    VramRelease();
    std::memset(VramBase(), 0, kVramSize);
  }
  void TearDown() override {
    VramRelease();
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

// Indices stored as 8-bit (4-bit) pixels are read as 32-bit (16-bit) colour pixels of
// half the width and height in the order in which the driver's swizzle sends them: byte k
// of colour pixel (X, Y) is index j = k | X << 2 | (Y & 1) << 5 (nibble n: j = n | X << 2 |
// (Y & 1) << 6) of its band, whose place is row 2 j0 + (Y & 1) and column
// j1 8 + (j4 ^ s) 4 + j3 2 + j2 (plus j5 16 for 4-bit), s = j0 flipped in odd bands.
TEST_F(GsMemoryVram, IndicesSentAsColourLandInTheirPlainPlaces) {
  const struct {
    uint32_t psm, x, y;          // index pixel
    uint32_t colourPsm, cx, cy;  // colour pixel
    uint32_t part;               // byte or nibble of it
  } cases[] = {
      {kPsmT8, 0, 0, kPsmCt32, 0, 0, 0},  {kPsmT8, 4, 2, kPsmCt32, 0, 0, 1},  {kPsmT8, 8, 0, kPsmCt32, 0, 0, 2},
      {kPsmT8, 1, 0, kPsmCt32, 1, 0, 0},  {kPsmT8, 0, 1, kPsmCt32, 0, 1, 0},  {kPsmT8, 4, 4, kPsmCt32, 0, 2, 0},
      {kPsmT8, 0, 6, kPsmCt32, 0, 2, 1},  {kPsmT8, 18, 16, kPsmCt32, 10, 8, 0}, {kPsmT8, 16, 0, kPsmCt32, 8, 0, 0},
      {kPsmT4, 0, 0, kPsmCt16, 0, 0, 0},  {kPsmT4, 4, 2, kPsmCt16, 0, 0, 1},  {kPsmT4, 8, 0, kPsmCt16, 0, 0, 2},
      {kPsmT4, 16, 0, kPsmCt16, 8, 0, 0}, {kPsmT4, 0, 1, kPsmCt16, 0, 1, 0},  {kPsmT4, 4, 4, kPsmCt16, 0, 2, 0},
      {kPsmT4, 32, 16, kPsmCt16, 16, 8, 0},
  };
  for (const auto& c : cases) {
    std::memset(VramBase(), 0, kVramSize);
    // An 8-bit buffer 128 wide (width 2) is the 32-bit buffer 64 wide (width 1).
    GsPixelStore(c.psm, 64, 2, c.x, c.y, 0xB);
    const uint32_t bits = c.colourPsm == kPsmCt32 ? 8 : 4;
    const uint32_t got = GsPixelFetch(c.colourPsm, 64, 1, c.cx, c.cy);
    EXPECT_EQ(got, 0xBu << (bits * c.part)) << std::hex << "psm " << c.psm << std::dec << " at " << c.x << "," << c.y;
  }
}

// Every index of a page has a place of its own, inside that page.
TEST_F(GsMemoryVram, EveryIndexOfAPageHasItsOwnPlace) {
  for (const uint32_t psm : {kPsmT8, kPsmT4}) {
    const uint32_t w = 128, h = psm == kPsmT8 ? 64 : 128;
    std::vector<uint8_t> seen(psm == kPsmT8 ? 8192 : 16384, 0);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t at = GsPixelBitAddress(psm, 32, 2, x, y) / (psm == kPsmT8 ? 8 : 4);
        const uint32_t first = 32 * 256 * (psm == kPsmT8 ? 1 : 2);
        ASSERT_GE(at, first);
        ASSERT_LT(at - first, seen.size());
        EXPECT_EQ(seen[at - first]++, 0) << x << "," << y;
      }
  }
}

TEST_F(GsMemoryVram, WordsGoInAndOutAsThirtyTwoBitRows) {
  std::vector<uint32_t> words(64 * 40), back(64 * 40);
  for (size_t i = 0; i < words.size(); ++i) words[i] = uint32_t(i * 2654435761u);
  ASSERT_TRUE(GsWordsWrite(640, 1, words.data(), uint32_t(words.size())));
  EXPECT_EQ(GsPixelFetch(kPsmCt32, 640, 1, 9, 33), words[33 * 64 + 9]);
  ASSERT_TRUE(GsWordsRead(640, 1, back.data(), uint32_t(back.size())));
  EXPECT_EQ(back, words);
  EXPECT_FALSE(GsWordsWrite(640, 1, words.data(), 100)) << "not whole rows";
}

}  // namespace
}  // namespace plat
