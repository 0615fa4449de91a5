#include "vevuz/plugin/random/rprandom.h"

#include <gtest/gtest.h>

#include <vector>

#include "vevuz/src/rwtest_engine.h"

namespace {

// The generator written out longhand: a table of 31 sums, three apart, filled with the
// sequence seed, seed x 1103515245 + 12345, ...
uint32_t Nth(uint32_t seed, int n) {
  std::vector<uint32_t> t(31);
  t[0] = seed;
  for (int i = 1; i < 31; ++i) t[i] = t[i - 1] * 1103515245u + 12345u;
  int front = 3, rear = 0;
  uint32_t r = 0;
  for (int k = 0; k < n; ++k) {
    t[front] += t[rear];
    r = t[front];
    front = (front + 1) % 31;
    rear = (rear + 1) % 31;
  }
  return r >> 1;
}

class RpRandomTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override { ASSERT_TRUE(RpRandomInstall()); }
};

TEST_F(RpRandomTest, SeededSequence) {
  // The first value handed out is the 311th sum; seed 0's table is 0, 12345, ...
  for (uint32_t seed : {0u, 77u, 0xFFFFFFFFu}) {
    RpRandomSeedSet(seed);
    EXPECT_EQ(RpRandomNext(), Nth(seed, 311)) << seed;
    EXPECT_EQ(RpRandomNext(), Nth(seed, 312)) << seed;
  }
  RpRandomSeedSet(5);
  std::vector<uint32_t> a;
  for (int i = 0; i < 100; ++i) {
    a.push_back(RpRandomNext());
    EXPECT_LT(a.back(), 0x80000000u);
  }
  RpRandomSeedSet(5);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(RpRandomNext(), a[static_cast<size_t>(i)]);
}

TEST_F(RpRandomTest, EachSeedsLowBitsAreFair) {
  // A seed's coin (`& 1`) comes up heads half the time, and its `& 3` does not follow the
  // draw before it. (Seeds that share their low bits share these draws: the host spreads
  // its seed before the engine takes it.)
  const int n = 4096;
  for (uint32_t seed : {0u, 1u, 2u, 7u, 100u, 0xDEADBEEFu}) {
    RpRandomSeedSet(seed);
    int ones = 0, plusOne = 0;
    uint32_t last = RpRandomNext();
    for (int i = 0; i < n; ++i) {
      const uint32_t r = RpRandomNext();
      ones += static_cast<int>(r & 1u);
      plusOne += (r & 3u) == ((last + 1u) & 3u);
      last = r;
    }
    EXPECT_NEAR(ones, n / 2, n / 16) << "seed " << seed;
    EXPECT_NEAR(plusOne, n / 4, n / 16) << "seed " << seed;
  }
}

TEST_F(RpRandomTest, OpeningSeedsAndStoppingFreesTheTable) {
  // The engine's start seeds with 0x9A319039.
  EXPECT_EQ(RpRandomNext(), Nth(0x9A319039u, 311));
  rwtest::EngineDown();
  // No engine: nothing to draw from.
  EXPECT_EQ(RpRandomNext(), 0u);
  RpRandomSeedSet(3);
  EXPECT_EQ(RpRandomNext(), 0u);
}

}  // namespace
