// Whole seasons through the day loop with the league's events, and the roll-over into the
// next season.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "frontend/season/franchise.h"
#include "frontend/season/season_fixture.h"

namespace {

constexpr int kInjuries = 53, kTrades = 56;

void EventsOn() {
  SettingSet(kInjuries, 1);
  SettingSet(kTrades, 1);
}

// Checks the pairs as well as the count, as a game could be counted without its pair being
// written; a pair of two zeros reads as not booked.
void EverySeasonGameBookedOnce(int games) {
  for (int club = 0; club < kClubCount; ++club) {
    EXPECT_EQ(ClubRecord::Games(club), games) << club;
    for (int g = 1; g <= games; ++g) {
      const int8_t* pair = ClubRecord::Pair(club, g);
      EXPECT_TRUE(pair[0] != 0 || pair[1] != 0) << club << " game " << g;
    }
  }
}

TEST(SeasonYear, ALongSeasonWithEventsRollsOverIntoTheNext) {
  // A second argument of 0 gives 162 games a club, 2 gives 14.
  seasonfix::NewSeason(41, 0);
  EventsOn();
  SettingSet(kSettingUser1Club, 12);
  const seasonfix::SeasonEvents ev = seasonfix::SeasonDayLoopPlay(12, true);
  EXPECT_EQ(ev.illegalDays, 0);
  EXPECT_EQ(Setting(kSettingDay), 188);
  EverySeasonGameBookedOnce(162);
  // Results 1 and 2 are trades, 3 to 6 injuries, and 7 is a breakout.
  const int trades = ev.byResult[1] + ev.byResult[2];
  const int injuries = ev.byResult[3] + ev.byResult[4] + ev.byResult[5] + ev.byResult[6];
  EXPECT_GT(trades, 0);
  EXPECT_GT(injuries, 10);

  const int retirements = seasonfix::SeasonRollOver();
  std::printf("season of seed 41: %d trades, %d injuries, %d retirements, %d day-loop calls\n", trades, injuries,
              retirements, ev.calls);
  EXPECT_GT(retirements, 0);
  EXPECT_TRUE(seasonfix::RostersLegal());
  for (int club = 0; club < kClubCount; ++club) {
    RosterCounts c;
    LowMem_TeamB(club)->roster.CountByPosition(&c);
    EXPECT_GE(c.players, 15) << club;
  }
  // The second season, kept short, is played whole on the rosters the off-season left.
  SettingSet(kSettingSeasonLength, 2);
  // NewSeason isn't called again, so SeasonRollOver has to leave everything the day loop needs.
  const seasonfix::SeasonEvents next = seasonfix::SeasonDayLoopPlay(12, true);
  EXPECT_EQ(next.illegalDays, 0);
  EverySeasonGameBookedOnce(14);
}

TEST(SeasonYear, AFranchiseSeasonStartsFromTheDealAndRollsOver) {
  seasonfix::NewSeason(42, 2);
  EventsOn();
  // The pool lives in the shared work buffer, so FranchiseLeagueStart must use it before other
  // season code overwrites it.
  FranchisePool* pool = FranchisePool::Of(SeasonWorkBuffer());
  FranchisePool::Deal(pool);
  FranchiseLeagueStart(pool, 3);
  const seasonfix::SeasonEvents ev = seasonfix::SeasonDayLoopPlay(3, true);
  EXPECT_EQ(ev.illegalDays, 0);
  EXPECT_EQ(Setting(kSettingDay), 16);
  EverySeasonGameBookedOnce(14);
  // EventsOn switched trades on, yet a franchise season must book none.
  EXPECT_EQ(ev.byResult[1] + ev.byResult[2] + ev.byResult[7], 0);  // no trades or breakouts
  // The computer's clubs bought players; the user's club was left as dealt.
  int grown = 0;
  for (int club = 0; club < kClubCount; ++club) {
    RosterCounts c;
    LowMem_TeamB(club)->roster.CountByPosition(&c);
    // A club is dealt 11 players; the user's must still have exactly that many.
    if (club == 3) EXPECT_EQ(c.total, 11);
    else grown += c.total > 11;
  }
  EXPECT_GT(grown, 20);
  seasonfix::SeasonRollOver();
  EXPECT_TRUE(seasonfix::RostersLegal());
  const seasonfix::SeasonEvents next = seasonfix::SeasonDayLoopPlay(3, true);
  EXPECT_EQ(next.illegalDays, 0);
  EverySeasonGameBookedOnce(14);
}

TEST(SeasonYear, OneSeedPlaysOneSeasonByteForByte) {
  // Returns a copy, because the next call overwrites the same memory.
  auto season = [](uint32_t seed) {
    seasonfix::NewSeason(seed, 2);
    EventsOn();
    seasonfix::SeasonDayLoopPlay(0, false);
    seasonfix::SeasonRollOver();
    return std::vector<uint8_t>(LowMem(), LowMem() + kLowMemSize);
  };
  const std::vector<uint8_t> a = season(43);
  EXPECT_TRUE(a == season(43));
  // Seed 44 must differ, or the equality above would also hold if the seed were ignored. Playing
  // 43 twice in one process also shows that NewSeason clears what the first run left.
  EXPECT_FALSE(a == season(44));
}

}  // namespace
