#include "frontend/season/trade_finder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/team_record.h"
#include "frontend/season/season_fixture.h"
#include "frontend/season/season_work_buffer.h"
#include "frontend/season/transaction_log.h"

namespace {

TEST(TradeFinder, TradeValueByRating) {
  struct Case {
    int rating, value;
  } cases[] = {{99, 10}, {95, 10}, {94, 8}, {86, 8}, {85, 4}, {78, 4}, {77, 2}, {61, 2}, {60, 1}, {0, 1}};
  for (const Case& c : cases) EXPECT_EQ(PlayerTradeValueOfRating(c.rating), c.value) << c.rating;
}

// A full club: 28 players (three in the farm), five starters, four relievers and a closer,
// fifteen position players with one at shortstop, right field and designated hitter.
RosterCounts FullClub() {
  RosterCounts c{};
  c.pitchersByRole[0] = 5;
  c.pitchersByRole[1] = 4;
  c.pitchersByRole[2] = 1;
  c.pitchers = 10;
  const int at[10] = {10, 2, 2, 2, 2, 2, 1, 2, 1, 1};
  for (int p = 0; p < 10; ++p) c.byPosition[p] = at[p];
  c.players = 25;
  c.prospects = 3;
  c.total = 28;
  return c;
}

TradePackage Package(std::initializer_list<TradeEntry> e) {
  TradePackage p{};
  for (const TradeEntry& x : e) p.e[p.count++] = x;
  return p;
}

TradeEntry Starter(int rating) { return {1, 0.5f, static_cast<uint8_t>(rating), 0, 0}; }
TradeEntry Reliever(int rating) { return {2, 0.5f, static_cast<uint8_t>(rating), 0, 1}; }
TradeEntry Fielder(int position, int rating) { return {3, 0.5f, static_cast<uint8_t>(rating), static_cast<uint8_t>(position), 0}; }

TEST(TradeFinder, OfferRatingRefusesWhatBreaksARosterAndOtherwiseIsTheValueGap) {
  struct Case {
    const char* name;
    RosterCounts a, b;
    TradePackage pa, pb;
    int rating;
  };
  RosterCounts threeStarters = FullClub();
  threeStarters.pitchersByRole[0] = 3;
  RosterCounts injuredStarter = FullClub();
  injuredStarter.unavailableByRole[0] = 2;
  RosterCounts threeRelievers = FullClub();
  threeRelievers.pitchersByRole[1] = 2;
  RosterCounts small = FullClub();
  small.total = 10;
  RosterCounts big = FullClub();
  big.total = 32;
  RosterCounts twelveFielders = FullClub();
  twelveFielders.byPosition[1] = twelveFielders.byPosition[2] = twelveFielders.byPosition[3] = 1;
  const Case cases[] = {
      {"even swap of starters", FullClub(), FullClub(), Package({Starter(80)}), Package({Starter(79)}), 0},
      {"a star for a regular", FullClub(), FullClub(), Package({Starter(95)}), Package({Starter(85)}), 6},
      {"two healthy starters left", threeStarters, FullClub(), Package({Starter(70)}), Package({Fielder(4, 70)}), 2000},
      {"injured starters count out", injuredStarter, FullClub(), Package({Starter(70)}), Package({Fielder(4, 70)}), 2000},
      {"two relievers left", threeRelievers, FullClub(), Package({Reliever(70)}), Package({Fielder(4, 70)}), 2000},
      {"fewer than ten players", small, FullClub(), Package({Starter(70), Fielder(4, 70)}), Package({Starter(70)}), 2000},
      {"more than 32 players", FullClub(), big, Package({Starter(70), Fielder(4, 70)}), Package({Starter(70)}), 2000},
      {"one empty position costs one", FullClub(), FullClub(), Package({Fielder(6, 70)}), Package({Fielder(4, 70)}), 1},
      {"two empty positions", FullClub(), FullClub(), Package({Fielder(6, 70), Fielder(8, 70)}),
       Package({Fielder(4, 70), Fielder(4, 60)}), 2000},
      {"eleven position players", twelveFielders, FullClub(), Package({Fielder(4, 70)}), Package({Starter(70)}), 2000},
  };
  for (const Case& c : cases) EXPECT_EQ(TradeOfferRate(c.a, c.pa, c.b, c.pb), c.rating) << c.name;
}

TEST(TradeFinder, WithoutTheStarFlagAStarIsNotPickedWhileAnotherQualifies) {
  seasonfix::NewSeason(11, 2);
  TradeListOfClub list{};
  const int ratings[6] = {97, 80, 75, 70, 96, 99};  // the sixth lies beyond the first five
  for (int i = 0; i < 6; ++i) list.e[list.count++] = {i, 1.0f, static_cast<uint8_t>(ratings[i]), 1, 0};
  int starPicked = 0;
  for (int k = 0; k < 300; ++k) {
    TradePackage p{};
    TradePackagePick(5, list, &p, 0);
    ASSERT_EQ(p.count, 1);
    EXPECT_LT(p.e[0].id, 5);
    EXPECT_LE(p.e[0].overall, 95);
    TradePackage s{};
    TradePackagePick(5, list, &s, 1);
    starPicked += s.e[0].overall > 95;
  }
  EXPECT_GT(starPicked, 0);
}

TEST(TradeFinder, AMeasureWithoutSpreadScoresZeroNotNaN) {
  // Before the first game every statistic is 0: no measure has a spread.
  seasonfix::NewSeason(12, 2);
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  TradeCategoryEntry tables[kTradeCategories][30];
  float* scores = TradeScoreArrays(SeasonWorkBuffer());
  TradeCategoryTablesBuild(scores, tables);
  for (int i = 0; i < kTradeCategories * kPlayerCount; ++i) ASSERT_TRUE(std::isfinite(scores[i])) << i;
  for (int c = 0; c < kTradeCategories; ++c)
    for (int k = 0; k < 30; ++k) EXPECT_TRUE(std::isfinite(tables[c][k].value));
}

TEST(TradeFinder, RandomPairingNeverAsksAUserClubAndLogsItsOffersForTheUser) {
  seasonfix::NewSeason(13, 2);
  seasonfix::SeasonPlay();
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  SettingSet(kSettingUser1Club, 4);
  SettingSet(kSettingUser2Club, 20);
  TransactionLog::Clear();
  PlayerRecord::FlagsClearAll();
  ComputerTradesFind(60, 1, 0, 0, 0, SeasonWorkBuffer());
  const int n = SeasonLog::Count();
  ASSERT_GT(n, 0);
  int offers = 0;
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const int a = SeasonLog::Word(i, 8), b = SeasonLog::Word(i, 9);
    EXPECT_NE(b, 4);
    EXPECT_NE(b, 20);
    const bool user = a == 4 || a == 20;
    EXPECT_EQ(SeasonLog::Word(i, 0), user ? 2 : 0);
    offers += user;
    // Every logged exchange is within two trade points and keeps both rosters legal.
    RosterCounts ca, cb;
    PlayerRecord::FlagsClearAll();
    LowMem_TeamB(a)->roster.CountByPosition(&ca);
    LowMem_TeamB(b)->roster.CountByPosition(&cb);
    TradePackage pa{}, pb{};
    for (int w = 2; w <= 7; ++w) {
      const int id = SeasonLog::Word(i, w);
      if (id < 0) continue;
      const PlayerRecord* p = LowMem_Player(id);
      TradePackage* pk = w <= 4 ? &pa : &pb;
      pk->e[pk->count++] = {id, 0, static_cast<uint8_t>(p->Overall()), static_cast<uint8_t>(p->Position()),
                            static_cast<uint8_t>(p->PitcherRole())};
    }
    EXPECT_LT(TradeOfferRate(ca, pa, cb, pb), 3);
  }
  // A user's offers stay in the log: applying it moves none of them.
  const Roster before = LowMem_TeamB(4)->roster;
  SeasonLog::Apply(0);
  if (offers) {
    EXPECT_EQ(0, std::memcmp(&before, &LowMem_TeamB(4)->roster, sizeof before));
  }
}

}  // namespace

TEST(TradeFinder, EqualRatingsKeepTheLaterOfTheNineExchanges) {
  // One scored and one unscored player a side, all of the same value: A offers its first
  // player, twice, then both; B answers with one, two, then three. Three exchanges even out
  // (first for first in rows 0 and 1, two for two in row 2); the last of them is logged.
  seasonfix::NewSeason(14, 2);
  TeamTable_Use(TeamTableId::kB);
  TransactionLog::Clear();
  PlayerRecord::FlagsClearAll();
  auto starters = [](int club, int32_t out[2]) {
    int n = 0;
    for (int id = 28 * club; id < 28 * club + 25 && n < 2; ++id) {
      const PlayerRecord* p = LowMem_Player(id);
      if (p->Position() == 0 && p->PitcherRole() == 0) out[n++] = id;
    }
    return n;
  };
  int32_t a[2], b[2];
  ASSERT_EQ(starters(0, a), 2);
  ASSERT_EQ(starters(1, b), 2);
  auto list = [](int32_t id) {
    TradeListOfClub l{};
    l.e[l.count++] = {id, 1.0f, 60, 0, 0};
    return l;
  };
  ASSERT_EQ(TradeOfferBuild(0, 1, list(a[0]), list(a[1]), list(b[0]), list(b[1]), 0), 1);
  ASSERT_EQ(SeasonLog::Count(), 1);
  const int expected[6] = {a[0], a[1], -1, b[0], b[1], -1};
  for (int w = 2; w <= 7; ++w) EXPECT_EQ(SeasonLog::Word(0, w), expected[w - 2]) << "word " << w;
}
