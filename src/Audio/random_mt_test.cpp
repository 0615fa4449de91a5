#include "src/Audio/random_mt.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace {

// The reference generator with the table that seeding by the multiplier 69069 makes.
std::mt19937 Reference(uint32_t seed) {
  std::stringstream state;
  uint32_t x = seed | 1u;
  for (int i = 0; i < 624; ++i) {
    state << x << ' ';
    x *= 69069u;
  }
  state << 624;  // all words used: the first draw regenerates
  std::mt19937 g;
  state >> g;
  return g;
}

std::vector<uint32_t> Draw(int n) {
  std::vector<uint32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(Random_Next());
  return v;
}

TEST(RandomMt, MatchesTheTwisterOverSeveralRegenerations) {
  for (uint32_t seed : {4357u, 2u, 0xDEADBEEFu}) {
    std::mt19937 ref = Reference(seed);
    Random_Seed(seed);
    for (int i = 0; i < 3 * 624 + 5; ++i) ASSERT_EQ(Random_Next(), ref()) << seed << " draw " << i;
  }
}

TEST(RandomMt, Bit0OfTheSeedIsAlwaysSet) {
  Random_Seed(0);
  std::vector<uint32_t> a = Draw(700);
  Random_Seed(1);
  EXPECT_EQ(a, Draw(700));
  Random_Seed(2);
  EXPECT_NE(a, Draw(700));
}

}  // namespace
