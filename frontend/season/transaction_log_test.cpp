/*
 * Checks the transaction log, the off-season decisions that fill it, and the free agent and
 * retired player lists against a made-up league. Each test starts a new season through the
 * fixture, sets up rosters, contracts or log records, runs one piece of season logic and reads the
 * result back from log words, player records and rosters. Tests whose logic works on rosters
 * select team table B first, the table their roster checks read. Those that append records by hand
 * clear the log beforehand, so that record numbers start at 0.
 */
#include "frontend/roster/offseason_screen.h"
#include "frontend/season/transaction_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/season/season_fixture.h"
#include "frontend/season/season_work_buffer.h"
#include "vevuz/plugin/random/rprandom.h"

namespace {

// The clubs are the third and fourth arguments but land in the last two words, so every word gets
// a different value here and any swap shows.
TEST(TransactionLog, AppendStoresClubsInWords8And9AndPlayersIn2To7) {
  seasonfix::NewSeason(1, 2);
  TransactionLog::Clear();
  EXPECT_EQ(SeasonLog::Append(0, 12, 3, 4, 100, 101, 102, 200, 201, 202), 1);
  const int32_t want[10] = {0, 12, 100, 101, 102, 200, 201, 202, 3, 4};
  for (int w = 0; w < 10; ++w) EXPECT_EQ(SeasonLog::Word(0, w), want[w]) << w;
}

TEST(TransactionLog, TheAppendPastTheLastRecordStoresNothingAndSaysSo) {
  seasonfix::NewSeason(1, 2);
  TransactionLog::Clear();
  // Record i must bring the count to i + 1, which proves that all 256 places are used before the
  // log counts as full.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(SeasonLog::Append(1, 0, i % 30, -1, i), i + 1);
  // A copy of the whole of low memory is compared, not just the count, so a stray write past the
  // last record would be caught too.
  const std::vector<uint8_t> before(LowMem(), LowMem() + kLowMemSize);
  testing::internal::CaptureStdout();
  EXPECT_EQ(SeasonLog::Append(6, 0, 1, -1, 5, 19), 256);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error!  Ran out of transaction space!\n");
  EXPECT_TRUE(before == std::vector<uint8_t>(LowMem(), LowMem() + kLowMemSize));
}

TEST(TransactionLog, PlayerNeededKeepsWhatAClubCannotSpare) {
  // Ids only give the kind of player asked about: 10 a position player, 0 a starter, 5 a
  // reliever of the made-up league.
  seasonfix::NewSeason(1, 2);
  ASSERT_NE(LowMem_Player(10)->Position(), 0);
  ASSERT_EQ(LowMem_Player(0)->PitcherRole(), 0);
  ASSERT_EQ(LowMem_Player(5)->PitcherRole(), 1);
  // At 15 players only the kind that is short is kept: 9 fielders, 3 starters and 3 relievers hold
  // back the fielder alone. At 14 everybody is kept, even the reliever, although three relievers
  // were enough in the rows above.
  struct Case {
    const char* name;
    int fielders, starters, relievers;
    int keepsFielder, keepsStarter, keepsReliever;
  } cases[] = {
      {"16 major leaguers", 10, 3, 3, 0, 0, 0},
      {"one fielder fewer", 9, 3, 3, 1, 0, 0},
      {"one starter fewer", 10, 2, 3, 0, 1, 0},
      {"one reliever fewer", 10, 3, 2, 0, 0, 1},
      {"14 major leaguers", 9, 2, 3, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RosterCounts k{};
    k.pitchersByRole[0] = c.starters;
    k.pitchersByRole[1] = c.relievers;
    k.pitchers = c.starters + c.relievers;
    // Fielders have no field of their own here; they are what remains of the players after the
    // pitchers, so both totals must agree with the two role counts.
    k.players = k.pitchers + c.fielders;
    EXPECT_EQ(PlayerNeeded(k, 10), c.keepsFielder);
    EXPECT_EQ(PlayerNeeded(k, 0), c.keepsStarter);
    EXPECT_EQ(PlayerNeeded(k, 5), c.keepsReliever);
  }
}

TEST(TransactionLog, ContractLengthsFallInTheirThreeBands) {
  seasonfix::NewSeason(3, 2);
  int band[3] = {};
  for (int i = 0; i < 4000; ++i) {
    const int y = PlayerContractYearsRandom();
    ASSERT_GE(y, 1);
    ASSERT_LE(y, 9);
    // Lengths 1-2 go to band 0, 3-7 to band 1 and 8-9 to band 2.
    ++band[y <= 2 ? 0 : (y <= 7 ? 1 : 2)];
  }
  // 10 in 100 short, 81 middling (10-90), 9 long.
  EXPECT_NEAR(band[0] / 4000.0, 0.10, 0.03);
  // With 4000 draws the standard deviation of this share is about 0.006, so a tolerance of 0.03
  // leaves chance nearly five deviations of room.
  EXPECT_NEAR(band[1] / 4000.0, 0.81, 0.03);
  EXPECT_NEAR(band[2] / 4000.0, 0.09, 0.03);
}

TEST(TransactionLog, TheFirstDrawPicksTheContractBand) {
  // A seed whose first draw (modulo 100) is the edge of a band, found by drawing it; the
  // same seed again gives the contract of that band.
  seasonfix::NewSeason(3, 2);
  struct Case {
    int first, lo, hi;
  } cases[] = {{9, 1, 2}, {10, 3, 7}, {90, 3, 7}, {91, 8, 9}};
  // The four draws stand on both sides of each border: 9 is the last short one and 10 the first
  // middling one, 90 the last middling one and 91 the first long one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    uint32_t seed = 1;
    for (;; ++seed) {
      RpRandomSeedSet(seed);
      if (static_cast<int>(RpRandomNext() % 100) == c.first) break;
      // Bounds the search, so a generator that never gives the wanted draw fails the test instead
      // of hanging it.
      ASSERT_LT(seed, 100000u);
    }
    // The search has already used up this seed's first draw; without setting the seed again the
    // contract would be decided by the second one.
    RpRandomSeedSet(seed);
    const int years = PlayerContractYearsRandom();
    EXPECT_GE(years, c.lo);
    EXPECT_LE(years, c.hi);
  }
}

TEST(TransactionLog, ApplyAtYearEndCountsContractsDownAndRetiresAsLogged) {
  seasonfix::NewSeason(4, 2);
  TeamTable_Use(TeamTableId::kB);
  SettingSet(kSettingSeasonNumber, 3);
  PlayerRecord* veteran = LowMem_Player(40);  // club 1
  PlayerRecord* other = LowMem_Player(41);
  veteran->AttrSet(PlayerRecord::kAvailability, 2);
  other->AttrSet(PlayerRecord::kAvailability, 1);
  TransactionLog::Clear();
  SeasonLog::Append(6, 0, 1, -1, 40, 19);
  // Kinds 2-4 wait for the user and change nothing.
  SeasonLog::Append(2, 0, 1, 2, 42, -1, -1, 70);
  SeasonLog::Append(3, 0, 1, -1, 43, 4);
  SeasonLog::Append(4, 0, 1, 2, 44, -1, -1, 71);
  SeasonLog::Apply(1);
  // A retired player's availability is -1 minus the season number, so season 3 gives -4. The
  // logged retirement overrides the contract of 2, which the year-end step alone would have left
  // at 1.
  EXPECT_EQ(veteran->Availability(), -1 - 3);
  EXPECT_EQ(veteran->Attr(PlayerRecord::kRetiredClub), 1);
  EXPECT_EQ(veteran->Attr(PlayerRecord::kCareerFlag), PlayerRecord::CareerStandard(40));
  EXPECT_LT(LowMem_TeamB(1)->roster.SlotOf(40), 0);
  // Player 41 is in no record, so only the year-end step touches him: his last contract year goes
  // from 1 to 0.
  EXPECT_EQ(other->Availability(), 0);
  for (int id : {42, 43, 44}) EXPECT_GE(LowMem_TeamB(1)->roster.SlotOf(id), 0) << id;
  EXPECT_GE(LowMem_TeamB(2)->roster.SlotOf(70), 0);
}

TEST(TransactionLog, TheOffseasonIsDatedSortedAndNamesNobodyTwice) {
  seasonfix::NewSeason(6, 2);
  seasonfix::SeasonPlay();
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  OffseasonMovesRun(SeasonWorkBuffer());
  const int n = SeasonLog::Count();
  ASSERT_GT(n, 0);
  std::set<int> named;
  int retirements = 0, trades = 0;
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const int day = SeasonLog::Word(i, 1);
    EXPECT_GE(day, 0);
    EXPECT_LE(day, 150);
    // Equal days are allowed, since several moves can share a date; only a step backwards breaks
    // the order.
    if (i > 0) {
      EXPECT_LE(SeasonLog::Word(i - 1, 1), day);
    }
    const int kind = SeasonLog::Word(i, 0);
    retirements += kind == 6;
    trades += kind == 0;
    if (kind == 6) {
      EXPECT_GE(SeasonLog::Word(i, 3), 11);
      EXPECT_LE(SeasonLog::Word(i, 3), 19);
    }
    // Kinds 0 and 2 can name players in all of words 2-7. The other kinds name one in word 2, and
    // their word 3 may hold a plain number such as a retirement's reason, which must not be taken
    // for a player id.
    const int last = (kind == 0 || kind == 2) ? 7 : 2;
    for (int w = 2; w <= last; ++w) {
      const int id = SeasonLog::Word(i, w);
      if (id < 0) continue;
      // The set spans all records, so a player who retires and is also traded fails here, as does
      // one named twice in a single trade.
      EXPECT_TRUE(named.insert(id).second) << "player " << id << " in two records";
    }
  }
  EXPECT_GT(retirements, 0);
  EXPECT_LE(retirements, 9);
  EXPECT_GT(trades, 0);
}

TEST(TransactionLog, FreeAgentsAreThePlayersOnNoRosterAndClubsPickWhatTheyLack) {
  seasonfix::NewSeason(7, 2);
  TeamTable_Use(TeamTableId::kB);
  Roster& r = LowMem_TeamB(2)->roster;
  // Club 2 lets its five starters go: they are free agents, and it takes a starter back.
  int starters[5], n = 0;
  for (int place = 0; place < Roster::kPlaces && n < 5; ++place) {
    const int id = r.PlayerAtSlot(place);
    const PlayerRecord* p = LowMem_Player(id);
    if (p && p->Position() == 0 && p->PitcherRole() == 0) starters[n++] = id;
  }
  // Must hold before the array is used: fewer than five starters would leave unset ids to be
  // removed below.
  ASSERT_EQ(n, 5);
  for (int id : starters) r.Remove(id);
  // The roster gives the starters in order of place, while the collected list comes in id order,
  // so they are sorted before the comparison.
  std::sort(starters, starters + 5);
  int32_t list[kPlayerCount];
  const int count = FreeAgentsCollect(list);
  ASSERT_EQ(count, 5);  // the created players' slots are empty, not free agents
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i], starters[i]);
  const int pick = FreeAgentPickForClub(r, list, count);
  // All five are starters, so whichever kind is tried first, only a starter can be found; the
  // first on the list, the lowest id, is taken.
  EXPECT_EQ(pick, starters[0]);
  EXPECT_TRUE(LowMem_Player(pick)->Marked());
  EXPECT_EQ(FreeAgentPickOfType(2, list, count), -1);  // no position player is free
}

TEST(TransactionLog, TheOffseasonSigningGivesTheBestFreeAgentsToTheShortestRostersFirst) {
  seasonfix::NewSeason(9, 2);
  TeamTable_Use(TeamTableId::kB);
  // Club 7 lets two starters go, club 2 all five: seven starting pitchers are free, and
  // both clubs need them back to reach 25 major leaguers again.
  auto release = [](int club, int count) {
    Roster& r = LowMem_TeamB(club)->roster;
    int n = 0;
    // A club's players have consecutive ids from 28 times its number, so club 2 is searched from
    // 56 to 80.
    for (int id = 28 * club; id < 28 * club + 25 && n < count; ++id) {
      const PlayerRecord* p = LowMem_Player(id);
      // The removal is part of the condition: it runs only for a starter, and a player who was not
      // on the roster is not counted as released.
      if (p->Position() == 0 && p->PitcherRole() == 0 && r.Remove(id) >= 0) ++n;
    }
    return n;
  };
  ASSERT_EQ(release(7, 2), 2);
  ASSERT_EQ(release(2, 5), 5);
  int best = -1;
  int32_t agents[kPlayerCount];
  const int free = FreeAgentsCollect(agents);
  ASSERT_EQ(free, 7);
  for (int i = 0; i < free; ++i)
    if (best < 0 || LowMem_Player(agents[i])->Overall() > LowMem_Player(best)->Overall()) best = agents[i];
  TransactionLog::Clear();
  SeasonLog::Append(4, 0, 0, 1, 999);  // last off-season's log is emptied first

  EXPECT_EQ(OffseasScreen::FreeAgentsSign(SeasonWorkBuffer()), 7);
  ASSERT_EQ(SeasonLog::Count(), 7);
  EXPECT_EQ(SeasonLog::Word(0, 8), 2) << "the club with the fewest major leaguers signs first";
  EXPECT_EQ(SeasonLog::Word(0, 2), best) << "and takes the best free agent";
  // Club 2 starts five players short and club 7 two. After one signing club 2 is still four short,
  // yet the second signing is club 7's, so one club does not fill all its gaps before the next
  // gets a turn.
  EXPECT_EQ(SeasonLog::Word(1, 8), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const int id = SeasonLog::Word(i, 2), years = SeasonLog::Word(i, 3);
    EXPECT_EQ(SeasonLog::Word(i, 0), 1);
    EXPECT_EQ(SeasonLog::Word(i, 1), 0);
    EXPECT_EQ(SeasonLog::Word(i, 9), 0);
    EXPECT_GE(years, 1);
    EXPECT_LE(years, 9);
    // The length in the log must be the contract the player really has, and his new club must
    // already list him: the signing is carried out, not just recorded.
    EXPECT_EQ(LowMem_Player(id)->Availability(), years);
    EXPECT_GE(LowMem_TeamB(SeasonLog::Word(i, 8))->roster.SlotOf(id), 0);
  }
  EXPECT_EQ(FreeAgentsCollect(agents), 0);
  EXPECT_TRUE(seasonfix::RostersLegal());
}

TEST(TransactionLog, RetiredPlayersComeLatestFirst) {
  seasonfix::NewSeason(7, 2);
  LowMem_Player(3)->AttrSet(PlayerRecord::kAvailability, -2);
  LowMem_Player(9)->AttrSet(PlayerRecord::kAvailability, -5);
  // Lower values mean later retirements, as availability is -1 minus the season: -5 stands for
  // season 4, -2 for season 1 and -1 for season 0. The ids are out of step with that order, so a
  // list sorted by id would fail.
  LowMem_Player(1)->AttrSet(PlayerRecord::kAvailability, -1);
  int32_t list[kPlayerCount];
  ASSERT_EQ(RetiredPlayersCollect(list), 3);
  EXPECT_EQ(list[0], 9);
  EXPECT_EQ(list[1], 3);
  EXPECT_EQ(list[2], 1);
}

TEST(TransactionLog, ARetirementDrawThatHitsAMarkedCandidateIsUsedUp) {
  // One candidate only: every one of the four to nine draws names him, and he retires once,
  // with the first draw's reason.
  seasonfix::NewSeason(8, 2);
  TeamTable_Use(TeamTableId::kB);
  for (int id = 0; id < kPlayerCount; ++id) LowMem_Player(id)->AttrSet(46, 0);
  LowMem_Player(28 * 3 + 12)->AttrSet(46, 12);
  TransactionLog::Clear();
  // The mark is what keeps a player from retiring twice, so marks left from earlier work must be
  // gone before the draws start.
  PlayerRecord::FlagsClearAll();
  RetirementsChoose();
  ASSERT_EQ(SeasonLog::Count(), 1);
  EXPECT_EQ(SeasonLog::Word(0, 0), 6);
  // Player 96 belongs to club 3, as 96 is 28 times 3 plus 12; the club is checked in word 8 below.
  EXPECT_EQ(SeasonLog::Word(0, 2), 28 * 3 + 12);
  EXPECT_EQ(SeasonLog::Word(0, 3), 19);
  EXPECT_EQ(SeasonLog::Word(0, 8), 3);
  EXPECT_TRUE(LowMem_Player(28 * 3 + 12)->Marked());
}

}  // namespace
