/*
 * Checks the built-in name table, then the refresh that copies 20 consecutive entries into player
 * records. The refresh picks its start from the shared random generator, so a helper repeats its
 * draws from the same seed to predict both the start and the generator's next value.
 */
#include "core/random_person_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/button_sequence.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "platform/rand.h"

namespace {

TEST(RandomPersonName, TableEntries) {
  ASSERT_EQ(RandomPersonName_Count(), 39);
  std::set<std::string> fulls;
  for (int i = 0; i < 39; ++i) {
    int id = 0;
    char full[kRandomNameFullSize], first[kRandomNameFirstSize], last[kRandomNameLastSize];
    RandomPersonName(i, &id, full, first, last);
    EXPECT_GE(id, 2523);
    EXPECT_LE(id, 2803);
    EXPECT_GT(std::strlen(first), 0u);
    EXPECT_LE(std::strlen(first), 9u);
    EXPECT_GT(std::strlen(last), 0u);
    // The lengths leave room for the terminator, so snprintf has cut nothing off.
    EXPECT_LE(std::strlen(last), 11u);
    EXPECT_EQ(std::string(full), std::string(first) + " " + last);
    fulls.insert(full);
  }
  EXPECT_EQ(fulls.size(), 39u);

  // Indexes wrap at 39, so 77 gives 77 - 39 = 38.
  struct Case {
    int index, same;
  } cases[] = {{39, 0}, {40, 1}, {77, 38}, {78, 0}};
  for (const Case& c : cases) {
    int a, b;
    char fa[kRandomNameFullSize], fb[kRandomNameFullSize];
    RandomPersonName(c.index, &a, fa, nullptr, nullptr);
    RandomPersonName(c.same, &b, fb, nullptr, nullptr);
    EXPECT_EQ(a, b) << c.index;
    EXPECT_STREQ(fa, fb) << c.index;
  }
}

// The draws the refresh makes: k, a second draw, and a third when the second is odd and
// k is above 29. Returns k and how many draws were made.
int Expected(uint32_t seed, int* draws) {
  plat::SRand(seed);
  int k = plat::Rand() % 39;
  *draws = 2;
  if ((plat::Rand() & 1) && k > 29) {
    plat::Rand();
    *draws = 3;
  }
  return k;
}

TEST(RandomPersonName, RefreshWritesTheNamesIntoTheLeagueBlock) {
  // Seeds for both draw counts.
  uint32_t seeds[2] = {0, 0};
  bool found[2] = {false, false};
  // Searches for one seed that makes two draws and one that makes three; draws - 2 is the slot for
  // each.
  for (uint32_t s = 1; s < 5000 && !(found[0] && found[1]); ++s) {
    int draws;
    Expected(s, &draws);
    if (!found[draws - 2]) {
      seeds[draws - 2] = s;
      found[draws - 2] = true;
    }
  }
  ASSERT_TRUE(found[0] && found[1]);

  for (uint32_t seed : seeds) {
    SCOPED_TRACE(seed);
    int draws;
    int k = Expected(seed, &draws);
    // Must directly follow Expected, while the generator stands just past the predicted draws.
    uint32_t next = uint32_t(plat::Rand());

    int ids[20];
    for (int i = 0; i < 20; ++i) ids[i] = 100 + 3 * i;
    ids[7] = -1;  // a slot without a league player gets a name text only
    char fulls[20][kRandomNameFullSize];
    // Raised first so that the refresh can be seen to clear it.
    ButtonSequences_NameRefresh = 1;
    plat::SRand(seed);
    testing::internal::CaptureStdout();
    RandomPersonName_RefreshPlayers(ids, fulls);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nRefreshing player names\n\n");
    EXPECT_EQ(ButtonSequences_NameRefresh, 0);
    EXPECT_EQ(uint32_t(plat::Rand()), next);  // exactly `draws` draws were made

    for (int i = 0; i < 20; ++i) {
      int id;
      char full[kRandomNameFullSize], first[kRandomNameFirstSize], last[kRandomNameLastSize];
      // k + i may pass the table's end: with k = 38, player 1 gets entry 0.
      RandomPersonName(k + i, &id, full, first, last);
      EXPECT_STREQ(fulls[i], full) << i;
      if (ids[i] < 0) continue;
      PlayerRecord* p = LowMem_Player(ids[i]);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->Int16(PlayerRecord::kSpokenName), id) << i;
      EXPECT_STREQ(p->FirstName(), first) << i;
      EXPECT_STREQ(p->LastName(), last) << i;
    }
  }
}

}  // namespace
