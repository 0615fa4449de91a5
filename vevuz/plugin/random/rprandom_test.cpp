#include "vevuz/plugin/random/rprandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The generator written out longhand: a table of 31 sums, three apart.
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

TEST(RpRandom, SeededSequence) {
  for (uint32_t seed : {0u, 77u}) {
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

}  // namespace
