#include "vevuz/plugin/random/rprandom.h"

#include <gtest/gtest.h>

#include <vector>

#include "vevuz/src/rwtest_engine.h"

namespace {

// The generator written out longhand: a table of 31 sums, three apart, each word the high
// halves of two steps of seed x 1103515245 + 12345.
uint32_t Nth(uint32_t seed, int n) {
  std::vector<uint32_t> t(31);
  uint32_t x = seed;
  for (int i = 0; i < 31; ++i) {
    const uint32_t high = (x = x * 1103515245u + 12345u) & 0xFFFF0000u;
    x = x * 1103515245u + 12345u;
    t[i] = high | x >> 16;
  }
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
  // The first value handed out is the 311th sum.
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

TEST_F(RpRandomTest, LowBitsDifferBetweenNearbySeeds) {
  // Sums carry only upwards, so a table filled with whole steps gave every seed 4 apart the
  // same `& 1` draws and every seed 8 apart the same `& 3` draws. Nearby seeds must draw
  // apart, and each seed's coin must be fair.
  const int n = 4096;
  for (uint32_t seed : {1u, 2u, 7u, 100u, 0xDEADBEEFu}) {
    std::vector<uint32_t> low;
    RpRandomSeedSet(seed);
    int ones = 0;
    for (int i = 0; i < n; ++i) {
      low.push_back(RpRandomNext() & 3u);
      ones += static_cast<int>(low.back() & 1u);
    }
    EXPECT_NEAR(ones, n / 2, n / 16) << "seed " << seed;
    for (uint32_t apart : {4u, 8u, 16u}) {
      RpRandomSeedSet(seed + apart);
      int sameCoin = 0, sameFour = 0;
      for (int i = 0; i < n; ++i) {
        const uint32_t r = RpRandomNext() & 3u;
        sameCoin += (r & 1u) == (low[static_cast<size_t>(i)] & 1u);
        sameFour += r == low[static_cast<size_t>(i)];
      }
      EXPECT_NEAR(sameCoin, n / 2, n / 16) << "seeds " << seed << " and " << seed + apart;
      EXPECT_NEAR(sameFour, n / 4, n / 16) << "seeds " << seed << " and " << seed + apart;
    }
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
