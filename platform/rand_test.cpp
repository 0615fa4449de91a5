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

TEST(Rand, FollowsTheRuntimeLibraryFormula) {
  // seed x 1103515245 + 12345 in 32 bits, bits 0-30 returned.
  plat::SRand(1);
  EXPECT_EQ(Draw(3), (std::vector<int32_t>{1103527590, 377401575, 662824084}));
  plat::SRand(0);
  EXPECT_EQ(plat::Rand(), 12345);
  plat::SRand(0xFFFFFFFFu);  // the state wraps; the top bit never shows
  EXPECT_EQ(plat::Rand(), static_cast<int32_t>((0xFFFFFFFFu * 1103515245u + 12345u) & 0x7FFFFFFFu));
}

}  // namespace
