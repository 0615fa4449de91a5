/*
 * Checks the palette quantiser through its public calls: pictures are added, a palette is
 * resolved, pixels are matched and the colours behind the returned indices are compared. The
 * fixture owns one quantiser and the 1024-byte palette that the tests read back. Its engine runs
 * on memory functions with a failure switch, which lets one test starve the quantiser in the
 * middle of an add. Matching comes after resolving, because the indices refer to the last resolved
 * palette.
 */
#include "vevuz/src/bapalqnt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "vevuz/src/rwtest_objects.h"

namespace {

using rwtest::Picture;
using rwtest::Rgba;

// Memory that can be told to fail.
bool failMemory = false;
void* Alloc(size_t n) { return failMemory ? nullptr : std::malloc(n); }
void* Resize(void* p, size_t n) { return failMemory ? nullptr : std::realloc(p, n); }
void* ZeroAlloc(size_t n, size_t s) { return failMemory ? nullptr : std::calloc(n, s); }
// Only the allocating functions look at failMemory. Release is plain std::free, so blocks obtained
// earlier can be given back while allocation is failing.
const MemoryFunctions kFailable{Alloc, std::free, Resize, ZeroAlloc};

class Quantiser : public rwtest::ConsoleEngineTest {
 protected:
  void SetUp() override {
    // The memory table is chosen before the base SetUp, and the quantiser is made after it because
    // it needs the engine.
    memory = &kFailable;
    failMemory = false;
    ConsoleEngineTest::SetUp();
    ASSERT_TRUE(RwPalQuantMake(&q));
  }
  void TearDown() override {
    failMemory = false;
    // Reverse of SetUp: the quantiser goes back while the engine is still there.
    RwPalQuantFree(&q);
    ConsoleEngineTest::TearDown();
  }
  // One output byte per pixel with the width as stride, so out[y * width + x] is the pixel's
  // index. That layout suits the unpacked form; packed 4-bit output is tested with its own buffer.
  std::vector<uint8_t> Match(const Image* image, int32_t depth = 8, bool pack = false) {
    std::vector<uint8_t> out(size_t(image->width * image->height), 0);
    RwPalQuantMatch(out.data(), image->width, depth, pack, &q, image);
    return out;
  }
  uint32_t Entry(int32_t i) const {
    uint32_t c;
    // The copy keeps byte order, so on a little-endian machine red is the low byte, as TreeOrder
    // expects.
    std::memcpy(&c, palette + 4 * i, 4);
    return c;
  }
  PaletteQuantiser q;
  uint8_t palette[1024];
};

// The order of leaves in the tree: the top bits of red, green, blue, alpha first.
uint32_t TreeOrder(uint32_t c) {
  // Builds a 20-bit key, four bits per tree level, from the top five bits of each channel. A
  // colour with only red 128 set gives nibble 8 at the first level and the key 0x80000. Colours
  // that differ only in their low three bits share a key.
  uint32_t key = 0;
  for (int k = 0; k < 5; ++k) {
    int bit = 7 - k;
    uint32_t nibble = ((c >> bit) & 1) << 3 | ((c >> (8 + bit)) & 1) << 2 | ((c >> (16 + bit)) & 1) << 1 |
                      ((c >> (24 + bit)) & 1);
    key = key << 4 | nibble;
  }
  return key;
}

TEST_F(Quantiser, FewColoursGiveThemselvesAndZeroEntries) {
  std::vector<uint32_t> colours;
  // Red moves by 25 per colour, more than the 8 values a cell spans, so the ten colours take ten
  // separate cells.
  for (uint32_t i = 0; i < 10; ++i) colours.push_back(Rgba(i * 25, 255 - i * 20, (i * 70) % 256, i % 2 ? 255 : 128));
  Image* image = Picture(5, 4, 32, colours);
  RwPalQuantAddImage(&q, image, 1.0f);
  EXPECT_EQ(RwPalQuantResolve(&q, palette, 16), 10);
  std::vector<uint32_t> sorted = colours;
  std::sort(sorted.begin(), sorted.end(), [](uint32_t a, uint32_t b) { return TreeOrder(a) < TreeOrder(b); });
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(Entry(i), sorted[size_t(i)]) << i;
  for (int32_t i = 10; i < 16; ++i) EXPECT_EQ(Entry(i), 0u) << i;
  // Each pixel maps to its own colour's entry; packed 4-bit output puts even x low.
  std::vector<uint8_t> indices = Match(image);
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(Entry(indices[size_t(i)]), colours[size_t(i) % 10]) << i;
  // Five 4-bit pixels need 2.5 bytes, so a row takes 3 and the four rows take 12.
  std::vector<uint8_t> packed(12, 0);
  RwPalQuantMatch(packed.data(), 3, 4, true, &q, image);
  EXPECT_EQ(packed[0] & 0x0F, indices[0]);
  EXPECT_EQ(packed[0] >> 4, indices[1]);
  EXPECT_EQ(packed[3] & 0x0F, indices[5]);  // row 1 starts at the stride
  RwImageFree(image);
}

TEST_F(Quantiser, OneCellOneEntry) {
  struct Case {
    std::vector<uint32_t> colours;
    int32_t entries;
    uint32_t first;
    int32_t result;
  } cases[] = {
      // Differing only below the top five bits: one cell, the mean of both.
      {{Rgba(100, 100, 100), Rgba(103, 101, 102)}, 16, Rgba(101, 100, 101), 1},
      {{Rgba(7, 77, 177, 200)}, 256, Rgba(7, 77, 177, 200), 1},
  };
  for (const Case& c : cases) {
    // SetUp has already made a quantiser, and samples add up over calls, so each case swaps it for
    // an empty one.
    RwPalQuantFree(&q);
    ASSERT_TRUE(RwPalQuantMake(&q));
    Image* image = Picture(2, 2, 32, c.colours);
    RwPalQuantAddImage(&q, image, 1.0f);
    EXPECT_EQ(RwPalQuantResolve(&q, palette, c.entries), c.result);
    EXPECT_EQ(Entry(0), c.first);
    for (int32_t i = 1; i < c.entries; ++i) ASSERT_EQ(Entry(i), 0u) << i;
    RwImageFree(image);
  }
}

TEST_F(Quantiser, MoreColoursThanEntriesSplitIntoBoxes) {
  // Two far-apart groups of 150 colours each, into 16 entries.
  std::vector<uint32_t> colours;
  // Red 180 to 239 spans cells 22 to 29 and green 10 to 24 spans cells 1 to 3. Each group fills 18
  // cells, 36 in all, which is more than the 16 entries and forces splits.
  for (uint32_t i = 0; i < 150; ++i) colours.push_back(Rgba(180 + i % 60, 10 + i / 10, 20, 255));
  for (uint32_t i = 0; i < 150; ++i) colours.push_back(Rgba(20, 10 + i / 10, 180 + i % 60, 255));
  Image* image = Picture(20, 15, 32, colours);
  RwPalQuantAddImage(&q, image, 1.0f);
  EXPECT_EQ(RwPalQuantResolve(&q, palette, 16), 16);
  for (int32_t i = 0; i < 16; ++i) EXPECT_NE(Entry(i), 0u) << i;  // every box was made
  std::vector<uint8_t> indices = Match(image);
  for (size_t i = 0; i < colours.size(); ++i) {
    uint32_t e = Entry(indices[i]), c = colours[i];
    for (int ch = 0; ch < 3; ++ch) {
      int a = int((c >> (8 * ch)) & 0xFF), b = int((e >> (8 * ch)) & 0xFF);
      // The limit of 24 is three cells of 8 values, far less than the distance between the groups,
      // so an entry that mixed them would fail.
      EXPECT_LE(std::abs(a - b), 24) << i << " channel " << ch;
    }
  }
  RwImageFree(image);
}

TEST_F(Quantiser, PalettisedPicturesAddTheirEntries) {
  // The last list holds pixel indices: pixels 0 and 1 use colour 2, pixel 2 uses colour 1 and
  // pixel 3 uses colour 0.
  Image* image = Picture(4, 1, 8, {Rgba(1, 2, 3), Rgba(200, 0, 0), Rgba(0, 0, 200)}, {2, 2, 1, 0});
  RwPalQuantAddImage(&q, image, 1.0f);
  EXPECT_EQ(RwPalQuantResolve(&q, palette, 16), 3);
  std::vector<uint8_t> indices = Match(image);
  EXPECT_EQ(Entry(indices[0]), Rgba(0, 0, 200));
  EXPECT_EQ(Entry(indices[2]), Rgba(200, 0, 0));
  RwImageFree(image);
}

TEST_F(Quantiser, ColourNotAddedMapsToTheNearestEntry) {
  Image* added = Picture(2, 1, 32, {Rgba(0, 0, 0), Rgba(255, 255, 255)});
  RwPalQuantAddImage(&q, added, 1.0f);
  RwPalQuantResolve(&q, palette, 16);
  // 250 lies in the same cell as 255 (both give 31 after >> 3), while red 10 lies in cell 1, which
  // was never filled and so needs the nearest-entry search.
  Image* other = Picture(3, 1, 32, {Rgba(250, 250, 250), Rgba(10, 0, 0), Rgba(0, 0, 0)});
  std::vector<uint8_t> indices = Match(other);
  EXPECT_EQ(Entry(indices[0]), Rgba(255, 255, 255));
  EXPECT_EQ(Entry(indices[1]), Rgba(0, 0, 0));
  EXPECT_EQ(Entry(indices[2]), Rgba(0, 0, 0));
  RwImageFree(added);
  RwImageFree(other);
}

TEST_F(Quantiser, FailedAllocationsAreReported) {
  // Nodes that cannot be had: the add reports it and the colours that made it in stay usable.
  Image* first = Picture(1, 1, 32, {Rgba(0, 0, 0)});
  ASSERT_TRUE(RwPalQuantAddImage(&q, first, 1.0f));
  std::vector<uint32_t> many;
  // The 500 distinct colours cover many cells, so the add needs more nodes than it can get without
  // new memory.
  for (uint32_t i = 0; i < 500; ++i) many.push_back(Rgba(i % 256, i / 2, 7 * i % 256));
  Image* big = Picture(25, 20, 32, many);
  failMemory = true;
  EXPECT_FALSE(RwPalQuantAddImage(&q, big, 1.0f));
  EXPECT_EQ(q.failed, 1);
  failMemory = false;
  int32_t n = RwPalQuantResolve(&q, palette, 256);
  EXPECT_GE(n, 1);
  std::vector<uint8_t> indices = Match(big);  // colours left out take their nearest entry
  EXPECT_LT(indices[0], n);
  RwImageFree(first);
  RwImageFree(big);
  // A quantiser that cannot be made says so and keeps nothing.
  PaletteQuantiser other;
  failMemory = true;
  EXPECT_FALSE(RwPalQuantMake(&other));
  failMemory = false;
  EXPECT_EQ(rwtest::TakeError().code, RwErrNoMemory);
  // Null pointers show that the failed make left nothing to free, so other is not passed to
  // RwPalQuantFree.
  EXPECT_EQ(other.nodes, nullptr);
  EXPECT_EQ(other.boxes, nullptr);
}

}  // namespace
