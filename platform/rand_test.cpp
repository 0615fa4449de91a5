#include "platform/rand.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<int32_t> Draw(int n) {
  std::vector<int32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(plat::Rand());
  return v;
}

TEST(Rand, SameSeedSameSequenceAnd31BitResults) {
  plat::SRand(12345);
  std::vector<int32_t> a = Draw(1000);
  plat::SRand(12345);
  EXPECT_EQ(a, Draw(1000));
  plat::SRand(12346);
  EXPECT_NE(a, Draw(1000));
  std::set<int32_t> distinct(a.begin(), a.end());
  EXPECT_GT(distinct.size(), 990u);
  bool high = false;
  for (int32_t r : a) {
    EXPECT_GE(r, 0);
    high |= r >= (1 << 30);
  }
  EXPECT_TRUE(high) << "the top bit of the 31 is used";
}

TEST(Rand, TakesTheRuntimeLibraryStepsHighBits) {
  // Two steps of seed x 1103515245 + 12345 a draw: the first's bits 16-31 above the second's
  // bits 17-31.
  plat::SRand(0);
  const uint32_t a = 12345u, b = a * 1103515245u + 12345u;
  EXPECT_EQ(plat::Rand(), static_cast<int32_t>(((a >> 16) << 15) | (b >> 17)));
  plat::SRand(1);
  const uint32_t c = 1103527590u, d = c * 1103515245u + 12345u;
  EXPECT_EQ(plat::Rand(), static_cast<int32_t>(((c >> 16) << 15) | (d >> 17)));
}

TEST(Rand, LowBitsDoNotFollowTheDrawCount) {
  // Each draw's low two bits against the last draw's: with the step's own low bits every
  // draw was the last one's plus one, mod 4; a fair coin repeats that a quarter of the time.
  // Seeds 4 apart drew the same low bits all the way; they must not.
  for (uint32_t seed : {1u, 2u, 5u, 7u, 100u, 4242u, 0xDEADBEEFu}) {
    plat::SRand(seed);
    int32_t last = plat::Rand();
    int plusOne = 0, ones = 0;
    std::vector<int> low;
    const int n = 4096;
    for (int i = 0; i < n; ++i) {
      const int32_t r = plat::Rand();
      plusOne += (r & 3) == ((last + 1) & 3);
      ones += r & 1;
      low.push_back(r & 7);
      last = r;
    }
    EXPECT_NEAR(plusOne, n / 4, n / 16) << "seed " << seed;
    EXPECT_NEAR(ones, n / 2, n / 16) << "seed " << seed;
    plat::SRand(seed + 4);
    plat::Rand();
    int same = 0;
    for (int i = 0; i < n; ++i) same += (plat::Rand() & 7) == low[i];
    EXPECT_LT(same, n / 4) << "seeds " << seed << " and " << seed + 4 << " draw alike";
  }
}

}  // namespace
