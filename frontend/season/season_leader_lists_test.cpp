// The tests of leader_lists.cpp.
// (Named season_* so that it runs after the schedule-file tests of this program: the engine
// the season fixture starts for its generator stays up, and the disc can no longer be mounted
// once an engine runs.)
#include "frontend/season/leader_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/season/season_fixture.h"

namespace {

// The season statistics of one player: earned runs and outs pitched, or home runs.
void Pitched(int id, int earnedRuns, int outs) {
  PlayerStats* s = LowMem_SeasonStats(id);
  s->PitchingAdd(0, 1);
  s->PitchingAdd(18, earnedRuns);
  s->PitchingAdd(24, outs);
}

class LeaderLists : public ::testing::Test {
 protected:
  void SetUp() override {
    seasonfix::NewSeason(51, 2);
    TeamTable_Use(TeamTableId::kB);
    PlayerStats::SetSelect(1);
  }
};

TEST_F(LeaderLists, EarnedRunAverageListsPitchersWithOutsLowestFirst) {
  // Club 5's five starters: 9.00, 0.00, 3.00, no outs, 6.00.
  const int c = 5 * 28;
  Pitched(c + 0, 9, 27);
  Pitched(c + 1, 0, 27);
  Pitched(c + 2, 3, 27);
  Pitched(c + 4, 6, 27);
  int32_t out[32];
  const int n = ClubLeadersList(5, 29, 0, out);
  ASSERT_EQ(n, 28);
  EXPECT_EQ(out[0], c + 1);  // 0.00 before all
  EXPECT_EQ(out[1], c + 2);
  EXPECT_EQ(out[2], c + 4);
  EXPECT_EQ(out[3], c + 0);
  // The rest have no outs: pitchers (-1) before fielders (-2).
  bool fielders = false;
  for (int k = 4; k < n; ++k) {
    const bool fielder = LowMem_Player(out[k])->Position() != 0;
    EXPECT_FALSE(fielders && !fielder) << k;
    fielders = fielders || fielder;
  }
}

TEST_F(LeaderLists, PitchersWithoutABattingFigureSinkBelowFielders) {
  const int c = 7 * 28;
  LowMem_SeasonStats(c + 12)->BattingAdd(23, 5);
  LowMem_SeasonStats(c + 13)->BattingAdd(23, 9);
  int32_t out[32];
  const int n = ClubLeadersList(7, 23, 1, out);
  EXPECT_EQ(out[0], c + 13);
  EXPECT_EQ(out[1], c + 12);
  for (int k = 2; k < n; ++k) {
    // Fielders with no home run (0) come before every pitcher (-1).
    if (LowMem_Player(out[k])->Position() == 0) {
      for (int j = k; j < n; ++j) EXPECT_EQ(LowMem_Player(out[j])->Position(), 0) << j;
      break;
    }
  }
}

TEST_F(LeaderLists, LeagueSelectorsListTheirClubs) {
  struct Case {
    int league, count, first, last;
  } cases[] = {{0, 14, 0, 13}, {1, 16, 14, 29}, {2, 30, 0, 29}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.league);
    int32_t out[30];
    ASSERT_EQ(TeamLeadersList(c.league, 23, 1, out), c.count);
    bool seen[30] = {};
    for (int k = 0; k < c.count; ++k) {
      EXPECT_GE(out[k], c.first);
      EXPECT_LE(out[k], c.last);
      seen[out[k]] = true;
    }
    for (int club = c.first; club <= c.last; ++club) EXPECT_TRUE(seen[club]) << club;
  }
  int32_t players[30 * 32];
  EXPECT_EQ(LeagueLeadersList(0, 23, 1, players), 14 * 28);
}

TEST_F(LeaderLists, NamesSortByLastThenFirstName) {
  const int c = 2 * 28;
  struct Name {
    int id;
    const char *first, *last;
  } names[] = {{c + 0, "Zeke", "Aabel"}, {c + 1, "Abe", "Aabel"}, {c + 2, "Abe", "Aaa"}};
  for (const Name& n : names) {
    PlayerRecord::FirstNameSet(LowMem_Player(n.id)->NameBlock(), n.first);
    PlayerRecord::LastNameSet(LowMem_Player(n.id)->NameBlock(), n.last);
  }
  int32_t out[32];
  const int n = ClubRosterByName(2, out);
  ASSERT_EQ(n, 28);
  EXPECT_EQ(out[0], c + 2);
  EXPECT_EQ(out[1], c + 1);
  EXPECT_EQ(out[2], c + 0);
  for (int k = 1; k < n; ++k)
    EXPECT_LE(std::string(LowMem_Player(out[k - 1])->LastName()), std::string(LowMem_Player(out[k])->LastName())) << k;
}

}  // namespace

namespace {

// Clubs are ordered by the name the lists show (the club's name, not its city).
TEST_F(LeaderLists, ClubsAreOrderedByTheirNames) {
  auto named = [](int club, const char* city, const char* name) {
    TeamRecord* t = TeamTable_Get(club);
    std::memset(t->header + TeamRecord::kCity, 0, 16);
    std::memset(t->header + TeamRecord::kNickname, 0, 16);
    std::strncpy(reinterpret_cast<char*>(t->header + TeamRecord::kCity), city, 15);
    std::strncpy(reinterpret_cast<char*>(t->header + TeamRecord::kNickname), name, 15);
  };
  named(3, "Avon", "Zephyrs");
  named(4, "Zurich", "Anchors");
  named(5, "Mill", "Anchors");
  EXPECT_GT(ClubNameCompare(3, 4), 0);
  EXPECT_LT(ClubNameCompare(4, 3), 0);
  EXPECT_EQ(ClubNameCompare(4, 5), 0);
  EXPECT_EQ(ClubNameCompare(3, 3), 0);
}

}  // namespace
