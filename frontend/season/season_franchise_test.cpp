// The tests of franchise.cpp.
// (Named season_* so that it runs after the schedule-file tests of this program: the engine
// the season fixture starts for its generator stays up, and the disc can no longer be mounted
// once an engine runs.)
#include "frontend/season/franchise.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/team_record.h"
#include "frontend/season/po_tree_screen.h"
#include "frontend/season/season_fixture.h"
#include "frontend/season/season_work_buffer.h"

namespace {

FranchisePool* Pool() { return FranchisePool::Of(SeasonWorkBuffer()); }

TEST(Franchise, EveryCategoryHasThirtyPlayersToDeal) {
  seasonfix::NewSeason(21, 2);
  int count[kPlayerCategories] = {};
  for (int id = 0; id < 840; ++id)
    if (id % 26 && id % 27 && id % 28) ++count[PlayerCategoryOf(id)];
  for (int c = 0; c < kPlayerCategories; ++c) EXPECT_GE(count[c], 30) << c;
}

TEST(Franchise, TheDealGivesElevenWeakPlayersAndTheRestOfTheStartPoints) {
  seasonfix::NewSeason(21, 2);
  FranchisePool::Deal(Pool());
  std::set<int> dealt;
  for (int club = 0; club < kClubCount; ++club) {
    SCOPED_TRACE(club);
    int salaries = 0, categories = 0;
    for (int k = 0; k < 25; ++k) {
      const int id = Pool()->dealt[club][k];
      if (k >= 11) {
        EXPECT_EQ(id, -1);
        continue;
      }
      ASSERT_GE(id, 0);
      EXPECT_TRUE(dealt.insert(id).second);
      EXPECT_NE(PlayerCategoryOf(id), kCategoryCloser);
      categories |= 1 << PlayerCategoryOf(id);
      salaries += PlayerSalary(id);
    }
    EXPECT_EQ(categories, 0xFFB);  // one of every category but the closers
    EXPECT_EQ(Pool()->clubValue[club], 10500 - salaries);
    // A dealt squad leaves points for a few good players, not for a team of them.
    EXPECT_GT(10500 - salaries, 2000);
    EXPECT_LT(10500 - salaries, 10500 / 2);
  }
  FranchiseLeagueStart(Pool(), 7);
  EXPECT_EQ(Setting(kSettingGameMode), 9);
  EXPECT_EQ(Setting(kSettingUser1Club), 7);
  EXPECT_EQ(Setting(kSettingUser2Club), 255);
  RosterCounts c;
  LowMem_TeamB(7)->roster.CountByPosition(&c);
  EXPECT_EQ(c.total, 11);
  EXPECT_EQ(FranchiseValueGet(7), Pool()->clubValue[7]);
}

TEST(Franchise, SalariesRiseWithTheRating) {
  seasonfix::NewSeason(21, 2);
  // Near ten times the overall rating: what the draft's computer clubs reckon a player at.
  for (int id = 0; id < 840; ++id) {
    const int overall = LowMem_Player(id)->Overall(), salary = PlayerSalary(id);
    EXPECT_GE(salary * 100, overall * 10 * 95 - 100) << id;
    EXPECT_LE(salary * 100, overall * 10 * 105) << id;
  }
}

TEST(Franchise, AReleaseRefundsHalfTheSalaryRoundedDown) {
  seasonfix::NewSeason(22, 2);
  TeamTable_Use(TeamTableId::kB);
  for (int salary : {300, 301}) {
    SCOPED_TRACE(salary);
    const int id = LowMem_TeamB(3)->roster.PlayerAtSlot(10);
    LowMem_Player(id)->Int16Set(72, salary);
    FranchiseValueSet(3, 1000);
    FranchisePool::Release(Pool(), 3, id, SeasonWorkBuffer());
    EXPECT_EQ(FranchiseValueGet(3), 1150);
    EXPECT_LT(LowMem_TeamB(3)->roster.SlotOf(id), 0);
  }
}

TEST(Franchise, ResultPointsFollowTheStreaks) {
  seasonfix::NewSeason(23, 2);
  struct Case {
    int winnerStreak, loserStreak, loserValue;
    int winnerGain, loserAfter;
  } cases[] = {
      {1, -1, 1000, 150, 925},   {5, -5, 1000, 300, 850},  {10, -10, 1000, 600, 700},
      {20, -20, 301, 600, 1},    {15, -10, 300, 300, 150}, {3, -5, 150, 150, 75},
      {2, -2, 76, 150, 1},       {2, -2, 75, 150, 75},     {2, -10, 40, 150, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.winnerStreak << " " << c.loserStreak << " " << c.loserValue);
    ClubRecord::Get(1)[ClubRecord::kStreak] = static_cast<uint8_t>(c.winnerStreak);
    ClubRecord::Get(2)[ClubRecord::kStreak] = static_cast<uint8_t>(c.loserStreak);
    FranchiseValueSet(1, 500);
    FranchiseValueSet(2, c.loserValue);
    FranchiseResultPoints(1, 2);
    EXPECT_EQ(FranchiseValueGet(1), 500 + c.winnerGain);
    EXPECT_EQ(FranchiseValueGet(2), c.loserAfter);
  }
}

TEST(Franchise, ARichClubsValueStopsAtTheTopInsteadOfWrapping) {
  seasonfix::NewSeason(23, 2);
  FranchiseValueSet(1, 32500);
  ClubRecord::Get(1)[ClubRecord::kStreak] = 10;
  FranchiseResultPoints(1, 2);
  EXPECT_EQ(FranchiseValueGet(1), 32767);
  FranchiseValueSet(2, -40000);
  EXPECT_EQ(FranchiseValueGet(2), -32768);
}

TEST(Franchise, ComputerClubsMoveOnlyOnceTheyHavePlayedAndNotOnAWinningStreak) {
  seasonfix::NewSeason(24, 2);
  FranchisePool::Deal(Pool());
  FranchiseLeagueStart(Pool(), 0);
  FranchisePool::Build(Pool(), SeasonWorkBuffer());
  int kind = -1;
  // No games yet: nobody moves.
  EXPECT_EQ(FranchiseClubMoveChoose(Pool(), 5, &kind), -1);
  EXPECT_EQ(kind, 0);
  // After five games an eleven-man squad is short of g/5 + 11 players and buys.
  uint8_t* r = ClubRecord::Get(5);
  r[ClubRecord::kGames] = 5;
  r[ClubRecord::kWins] = 3;
  r[ClubRecord::kStreak] = 1;
  int bought = FranchiseClubMoveChoose(Pool(), 5, &kind);
  EXPECT_EQ(kind, 3);
  EXPECT_GE(bought, 0);
  r[ClubRecord::kStreak] = 4;
  EXPECT_EQ(FranchiseSpendableGet(5), 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(FranchiseClubMoveChoose(Pool(), 5, &kind), -1);
  // The whole pass leaves the user's club alone.
  const Roster user = LowMem_TeamB(0)->roster;
  ClubRecord::Get(0)[ClubRecord::kGames] = 1;
  FranchiseComputerMoves(Pool(), SeasonWorkBuffer());
  EXPECT_EQ(0, std::memcmp(&user, &LowMem_TeamB(0)->roster, sizeof user));
}

TEST(Franchise, FewerThanNinePositionPlayersNameNoPositionNeed) {
  seasonfix::NewSeason(25, 2);
  TeamTable_Use(TeamTableId::kB);
  Roster& r = LowMem_TeamB(6)->roster;
  std::vector<int> gone;
  for (int place = 0; place < Roster::kPlaces; ++place) {
    const int id = r.PlayerAtSlot(place);
    if (LowMem_Player(id) && LowMem_Player(id)->Position() != 0 && id % 28 >= 18) gone.push_back(id);
  }
  for (int id : gone) r.Remove(id);
  RosterCounts c;
  r.CountByPosition(&c);
  int fielders = 0;
  for (int i = 0; i < c.total; ++i) fielders += LowMem_Player(r.PlayerAt(i))->Position() != 0;
  ASSERT_EQ(fielders, 8);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(FranchisePositionNeed(6, c), -1);
}

TEST(Franchise, AShortListIsDealtWithinItselfAndAnEmptyOneDealsNothing) {
  seasonfix::NewSeason(26, 2);
  // Only five designated hitters left to deal; no shortstop at all.
  int kept = 0;
  for (int id = 0; id < 840; ++id) {
    PlayerRecord* p = LowMem_Player(id);
    if (p->Position() == 9 && id % 26 && id % 27 && id % 28 && kept++ >= 5) p->AttrSet(PlayerRecord::kPosition, 7);
    if (p->Position() == 6) p->AttrSet(PlayerRecord::kPosition, 4);
  }
  testing::internal::CaptureStdout();
  FranchisePool::Deal(Pool());
  testing::internal::GetCapturedStdout();
  int hitters = 0, fullSquads = 0;
  for (int club = 0; club < kClubCount; ++club) {
    int n = 0;
    for (int k = 0; k < 25; ++k) {
      const int id = Pool()->dealt[club][k];
      if (id < 0) continue;
      ++n;
      ASSERT_LT(id, 840);
      EXPECT_NE(PlayerCategoryOf(id), 8);  // shortstops: none to deal
      hitters += PlayerCategoryOf(id) == 11;
    }
    EXPECT_GE(n, 9);
    fullSquads += n == 10;
  }
  EXPECT_EQ(hitters, 5);
  EXPECT_EQ(fullSquads, 5);
}

TEST(Franchise, ABookedGameAndItsHitsEarnPoints) {
  seasonfix::NewSeason(27, 2);
  SettingSet(kSettingGameMode, 9);
  SchedScreen* sched = SchedScreen_Instance();
  ScheduleEntry e;
  sched->EntryGet(4, 0, 14, &e);
  ASSERT_TRUE(e.hasGame);
  FranchiseValueSet(4, 1000);
  FranchiseValueSet(e.opponent, 1000);
  sched->GameSimulateAndBook(4, 0, e);
  const int winner = Setting(kSettingLastWinner), loser = winner == 4 ? e.opponent : 4;
  EXPECT_EQ(FranchiseValueGet(winner), 1150);  // a first win: a streak of 1
  EXPECT_EQ(FranchiseValueGet(loser), 925);

  // The game's lines: two home runs, a triple, a double and a steal for the visitors.
  const int visitors = Setting(kSettingAwayClub), home = Setting(kSettingHomeClub);
  for (int side = 0; side < 2; ++side) {
    const Roster& r = LowMem_GameTeam(side)->roster;
    for (int place = 0; place < Roster::kPlaces; ++place)
      if (PlayerStats* s = PlayerStats::GetSet(LowMem_Player(r.PlayerAtSlot(place)), 2)) PlayerStats::Clear(s);
  }
  PlayerStats* line = PlayerStats::GetSet(LowMem_Player(LowMem_GameTeam(0)->roster.PlayerAtSlot(1)), 2);
  ASSERT_NE(line, nullptr);
  line->BattingAdd(23, 2);
  line->BattingAdd(22, 1);
  line->BattingAdd(21, 1);
  line->PairAdd(0, 1);
  const int v = FranchiseValueGet(visitors), h = FranchiseValueGet(home);
  FranchiseGamePointsAdd();
  EXPECT_EQ(FranchiseValueGet(visitors), v + 60);
  EXPECT_EQ(FranchiseValueGet(home), h);
}

TEST(Franchise, AFullListDropsTheNextPlayerAndSaysSo) {
  static FranchiseList list;
  list.count = 0;
  for (int i = 0; i < FranchiseList::kCapacity; ++i) list.Append(i);
  testing::internal::CaptureStdout();
  list.Append(999);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("999"), std::string::npos);
  EXPECT_EQ(list.count, FranchiseList::kCapacity);
  EXPECT_EQ(list.ids[FranchiseList::kCapacity - 1], FranchiseList::kCapacity - 1);
}

// The computer clubs move once a day, before its first game, however many frames the day's
// games take: a club short of players buys on the first call and not on the others.
TEST(Franchise, ComputerClubsMoveOnceADayNotOnceAFrame) {
  seasonfix::NewSeason(28, 2);
  SettingSet(53, 0);
  FranchisePool::Deal(Pool());
  FranchiseLeagueStart(Pool(), 0);
  for (int club = 0; club < kClubCount; ++club) {
    ClubRecord::Get(club)[ClubRecord::kGames] = 10;  // short of 10/5 + 11 players: they buy
    ClubRecord::Get(club)[ClubRecord::kWins] = 5;
  }
  auto players = [] {
    int n = 0;
    for (int club = 0; club < kClubCount; ++club) {
      RosterCounts c;
      LowMem_TeamB(club)->roster.CountByPosition(&c);
      n += c.total;
    }
    return n;
  };
  SchedScreen* sched = SchedScreen_Instance();
  sched->viewedClub = 0;
  sched->viewedDay = 0;
  sched->targetDay = 15;
  sched->franchiseMovesDay = -1;
  const int dealt = players();
  ASSERT_EQ(sched->DaySimulate().done, 0);
  const int afterFirst = players();
  EXPECT_GT(afterFirst, dealt);
  for (int call = 0; call < 2; ++call) {
    ASSERT_EQ(sched->DaySimulate().done, 0);
    EXPECT_EQ(players(), afterFirst) << call;
  }
  while (!sched->DaySimulate().done) {
  }
  EXPECT_EQ(players(), afterFirst);
  sched->DaySimulate();  // the next day's first call
  EXPECT_GT(players(), afterFirst);
}

}  // namespace
