#include "platform/rand.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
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
  // draw was the last one's plus one, mod 4; a fair generator repeats that a quarter of the
  // time. Seeds 4 apart drew the same low two bits draw for draw (and seeds 8 apart the
  // same low three); side by side they must agree only as often as chance has it.
  const int n = 4096;
  for (uint32_t seed : {1u, 2u, 5u, 7u, 100u, 4242u, 0xDEADBEEFu}) {
    plat::SRand(seed);
    std::vector<int32_t> draws = Draw(n + 1);
    int plusOne = 0, ones = 0;
    for (int i = 1; i <= n; ++i) {
      plusOne += (draws[i] & 3) == ((draws[i - 1] + 1) & 3);
      ones += draws[i] & 1;
    }
    EXPECT_NEAR(plusOne, n / 4, n / 16) << "seed " << seed;
    EXPECT_NEAR(ones, n / 2, n / 16) << "seed " << seed;
    for (uint32_t apart : {4u, 8u}) {
      plat::SRand(seed + apart);
      const std::vector<int32_t> other = Draw(n + 1);
      int sameCoin = 0, sameFour = 0, sameEight = 0;
      for (int i = 0; i <= n; ++i) {
        sameCoin += (other[i] & 1) == (draws[i] & 1);
        sameFour += (other[i] & 3) == (draws[i] & 3);
        sameEight += (other[i] & 7) == (draws[i] & 7);
      }
      const std::string pair = "seeds " + std::to_string(seed) + " and " + std::to_string(seed + apart);
      EXPECT_NEAR(sameCoin, n / 2, n / 16) << pair;
      EXPECT_NEAR(sameFour, n / 4, n / 16) << pair;
      EXPECT_NEAR(sameEight, n / 8, n / 16) << pair;
    }
  }
}

}  // namespace
