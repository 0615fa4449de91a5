#include "core/team_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"

namespace {

void PlayerMake(int id, int position, int role, int overall, int speed = 50) {
  PlayerRecord* p = LowMem_Player(id);
  p->AttrSet(PlayerRecord::kPosition, position);
  p->AttrSet(PlayerRecord::kPitcherRole, role);
  p->AttrSet(PlayerRecord::kOverall, overall);
  p->AttrSet(PlayerRecord::kRatings + 10, speed);
}

void Unavailable(int id, int days) { LowMem_PermStats(id)->BytePairAdd(0, days); }

std::vector<int> Everyone(const Roster& r) {
  std::vector<int> ids;
  for (int place = 0; place < Roster::kPlaces; ++place)
    if (r.PlayerAtSlot(place) >= 0) ids.push_back(r.PlayerAtSlot(place));
  std::sort(ids.begin(), ids.end());
  return ids;
}

class RosterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LowMem_ColdStart();
    TeamTable_Use(TeamTableId::kA);
    PlayerStats::SetSelect(0);
    r.Clear();
  }
  Roster r;
};

// ---- Places and groups ----

TEST_F(RosterTest, ClearedRosterIsAllEmpty) {
  for (int g = 0; g < Roster::kGroups; ++g) EXPECT_EQ(r.Count(g), 0);
  for (int place = 0; place < 32; ++place) EXPECT_EQ(r.PlayerAtSlot(place), -1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r.OrderEntry(false, i), -1);
  EXPECT_EQ(r.b[74], 0xFF);
  EXPECT_EQ(r.b[91], 0xFF);
  EXPECT_EQ(r.b[0], 0);
  EXPECT_EQ(r.b[1], 0);
}

TEST_F(RosterTest, AddFillsALineupHoleBeforeTheBench) {
  for (int place = 0; place < 10; ++place)
    if (place != 4) {
      ASSERT_EQ(r.Insert(0, 100 + place, place), 1);
    }
  EXPECT_EQ(r.Add(500), 0);
  EXPECT_EQ(r.PlayerAtSlot(4), 500);
  EXPECT_EQ(r.Add(501), 1);
  EXPECT_EQ(r.PlayerAtSlot(10), 501);
  EXPECT_EQ(r.SlotOf(501), 10);
  EXPECT_EQ(r.SlotOf(999), -1);
}

TEST_F(RosterTest, AddFillsGroupsInOrderUntilFull) {
  std::vector<int> groups;
  for (int i = 0; i < 33; ++i) groups.push_back(r.Add(i));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(groups[i], 0);
  for (int i = 10; i < 16; ++i) EXPECT_EQ(groups[i], 1);
  for (int i = 16; i < 20; ++i) EXPECT_EQ(groups[i], 2);
  for (int i = 20; i < 25; ++i) EXPECT_EQ(groups[i], 3);
  for (int i = 25; i < 32; ++i) EXPECT_EQ(groups[i], 4);
  EXPECT_EQ(groups[32], -1);
  for (int place = 0; place < 32; ++place) EXPECT_EQ(r.PlayerAtSlot(place), place);
  EXPECT_EQ(r.PlayerAtSlot(32), -1);
}

TEST_F(RosterTest, RemovingTheSecondOfThreeBenchPlayersClosesTheGap) {
  r.Insert(1, 11, -1);
  r.Insert(1, 12, -1);
  r.Insert(1, 13, -1);
  EXPECT_EQ(r.RemoveAt(1, 1), 1);
  EXPECT_EQ(r.Count(1), 2);
  EXPECT_EQ(r.PlayerInGroup(1, 1), 13);
  EXPECT_EQ(r.PlayerInGroup(1, 2), -1);
  EXPECT_EQ(r.RemoveAt(1, 2), 0);
  // In the line-up the place stays empty.
  r.Insert(0, 5, 5);
  r.Insert(0, 6, 6);
  EXPECT_EQ(r.Remove(5), 1);
  EXPECT_EQ(r.PlayerAtSlot(5), -1);
  EXPECT_EQ(r.PlayerAtSlot(6), 6);
  EXPECT_EQ(r.Count(0), 1);
  EXPECT_EQ(r.Remove(5), 0);
  EXPECT_EQ(r.SlotClear(40), 0);
}

TEST_F(RosterTest, OverallIndexCountsFilledPlaces) {
  for (int place = 0; place < 9; ++place) r.Insert(0, place, place);
  for (int i = 0; i < 6; ++i) r.Insert(1, 20 + i, -1);
  EXPECT_EQ(r.PlayerAt(10), 21);  // the second bench player
  EXPECT_EQ(r.GroupOfIndex(10), 1);
  EXPECT_EQ(r.PlayerAt(8), 8);
  EXPECT_EQ(r.PlayerAt(15), -1);
  EXPECT_EQ(r.GroupOfIndex(15), -1);
  EXPECT_EQ(r.PlayerAt(-1), -1);
}

TEST_F(RosterTest, InsertRules) {
  for (int i = 0; i < 4; ++i) r.Insert(2, 40 + i, -1);  // rotation full
  r.Insert(3, 50, -1);
  r.Insert(3, 51, -1);
  r.Insert(0, 60, 3);
  struct Case {
    int group, player, index, result;
  };
  const Case cases[] = {
      {5, 1, -1, 0},  {-1, 1, -1, 0},  // no such group
      {2, 1, -1, 0},                   // full
      {3, 1, 5, 0},  {3, 1, -2, 0},    // index outside the group
      {0, 1, 3, 0},                    // an occupied line-up place
  };
  for (const Case& c : cases) {
    Roster before = r;
    EXPECT_EQ(r.Insert(c.group, c.player, c.index), c.result) << c.group << " " << c.index;
    EXPECT_EQ(0, std::memcmp(before.b, r.b, sizeof r.b));
  }
  // An occupied bullpen place: the occupant moves to the end.
  EXPECT_EQ(r.Insert(3, 52, 0), 1);
  EXPECT_EQ(r.PlayerInGroup(3, 0), 52);
  EXPECT_EQ(r.PlayerInGroup(3, 1), 51);
  EXPECT_EQ(r.PlayerInGroup(3, 2), 50);
  // An index past the filled places of a packed group lands at the front of the gap.
  EXPECT_EQ(r.Insert(3, 53, 4), 1);
  EXPECT_EQ(r.PlayerInGroup(3, 3), 53);
  EXPECT_EQ(r.Count(3), 4);
}

TEST_F(RosterTest, Swaps) {
  r.Insert(0, 1, 0);
  r.Insert(0, 2, 1);
  r.Insert(1, 3, -1);
  r.Insert(4, 4, -1);
  EXPECT_EQ(r.SwapIndices(0, 3), 1);  // line-up place 0 and the first prospect
  EXPECT_EQ(r.PlayerAtSlot(0), 4);
  EXPECT_EQ(r.PlayerAtSlot(25), 1);
  EXPECT_EQ(r.SwapPositions(1, 0, 0, 1), 1);
  EXPECT_EQ(r.PlayerAtSlot(10), 2);
  EXPECT_EQ(r.PlayerAtSlot(1), 3);
  Roster before = r;
  EXPECT_EQ(r.SwapPositions(1, 1, 0, 0), 0);  // empty bench place
  EXPECT_EQ(r.SwapIndices(0, 9), 0);
  EXPECT_EQ(0, std::memcmp(before.b, r.b, sizeof r.b));
}

TEST_F(RosterTest, GroupsEmptyKeepsTheFarmOnRequest) {
  for (int i = 0; i < 32; ++i) r.Add(i);
  r.GroupsEmpty(true);
  EXPECT_EQ(Everyone(r), (std::vector<int>{25, 26, 27, 28, 29, 30, 31}));
  r.GroupsEmpty(false);
  EXPECT_TRUE(Everyone(r).empty());
}

TEST_F(RosterTest, DamagedCountsStayInsideTheRoster) {
  int16_t huge = 3000, negative = -7;
  std::memcpy(r.b + 22, &huge, 2);
  std::memcpy(r.b + 58, &negative, 2);
  EXPECT_EQ(r.Count(1), 6);
  EXPECT_EQ(r.Count(4), 0);
  EXPECT_EQ(r.PlayerAt(100), -1);
  EXPECT_EQ(r.Insert(1, 5, -1), 0);
}

TEST_F(RosterTest, CountByPosition) {
  PlayerMake(1, 0, 0, 70);
  PlayerMake(2, 0, 0, 70);
  PlayerMake(3, 0, 2, 70);
  PlayerMake(4, 1, 0, 70);
  PlayerMake(5, 6, 0, 70);
  PlayerMake(6, 6, 0, 70);
  PlayerMake(7, 0, 1, 60);  // a prospect
  for (int id = 1; id <= 6; ++id) r.Add(id);
  r.Insert(4, 7, -1);
  Unavailable(2, 5);
  Unavailable(6, 1);
  Unavailable(7, 1);
  LowMem_Player(5)->MarkSet(true);
  RosterCounts c;
  r.CountByPosition(&c);
  EXPECT_EQ(c.players, 5);
  EXPECT_EQ(c.pitchers, 3);
  EXPECT_EQ(c.byPosition[0], 3);
  EXPECT_EQ(c.byPosition[1], 1);
  EXPECT_EQ(c.byPosition[6], 1);  // the marked one is not counted
  EXPECT_EQ(c.pitchersByRole[0], 2);
  EXPECT_EQ(c.pitchersByRole[2], 1);
  EXPECT_EQ(c.unavailableByRole[0], 1);
  EXPECT_EQ(c.unavailable, 2);
  EXPECT_EQ(c.prospects, 1);
  EXPECT_EQ(c.prospectsUnavailable, 1);
  EXPECT_EQ(c.total, 6);
}

// ---- Batting orders ----

TEST_F(RosterTest, PositionTableFollowsTheDesignatedHitterByte) {
  r.Insert(0, 42, 3);
  r.b[Roster::kOrderNoDh + 0] = 3;
  r.b[Roster::kOrderDh + 0] = 9;
  SetGameSetting(LowMem_Settings(), 22, 0);
  EXPECT_EQ(r.LineupSlotOfPosition(0), 3);
  EXPECT_EQ(r.PlayerAtPosition(0), 42);
  SetGameSetting(LowMem_Settings(), 22, 1);
  EXPECT_EQ(r.LineupSlotOfPosition(0), 9);
  EXPECT_EQ(r.PlayerAtPosition(0), -1);
  EXPECT_EQ(r.LineupSlotOfPosition(9), -1);
  EXPECT_EQ(r.LineupSlotOfPositionSet(9, 1), 0);
  EXPECT_EQ(r.LineupSlotOfPositionSet(8, 3), 1);
  EXPECT_EQ(r.b[Roster::kOrderDh + 8], 3);
  EXPECT_EQ(r.PlayerAtPosition(8), 42);
}

// ---- Whole-roster figures ----

TEST_F(RosterTest, RatingAveragePitchersUsedAndUsedToBack) {
  EXPECT_EQ(r.RatingAverage(), 0);
  for (int i = 0; i < 25; ++i) {
    PlayerMake(i, i < 10 ? 0 : 1, 0, 60 + i);
    r.Add(i);
  }
  PlayerMake(30, 1, 0, 99);
  r.Insert(4, 30, -1);  // the farm does not count
  EXPECT_EQ(r.RatingAverage(), 72);
  // Per-game lines for the rotation (places 16..19) and bullpen (20..24).
  for (int place = 10; place < 25; ++place) {
    LowMem_Player(r.PlayerAtSlot(place))->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(place)));
  }
  LowMem_GameLine(17)->PitchingAdd(0, 1);
  LowMem_GameLine(21)->PitchingAdd(0, 1);
  EXPECT_EQ(r.PitchersUsed(), 3);
  EXPECT_EQ(PlayerStats::Selected(), 2);
  // Bench places 10..15 hold 10..15; 10 and 12 played.
  LowMem_GameLine(10)->BattingAdd(0, 1);
  LowMem_GameLine(12)->BattingAdd(0, 1);
  r.UsedToBack();
  std::vector<int> bench;
  for (int i = 0; i < 6; ++i) bench.push_back(r.PlayerInGroup(1, i));
  EXPECT_EQ(bench, (std::vector<int>{11, 13, 14, 15, 10, 12}));
}

// The pitchers a side used, as the end of the game counts them for a complete game: the
// pitcher who left for a pinch hitter sits on the bench and still counts; a pinch hitter
// left in the pitcher's place does not.
TEST_F(RosterTest, PitchersUsedFollowsPinchHittersAndRelievers) {
  struct Case {
    const char* what;
    int swaps[2][2];  // overall-index swaps in order ({-1, -1}: none)
    std::vector<int> pitched;  // ids with a game pitched
    int used;
  };
  // Place 0 holds the starter 0; 10 is on the bench, 20 in the bullpen.
  const Case cases[] = {
      {"the starter alone", {{-1, -1}, {-1, -1}}, {0}, 1},
      {"a reliever for the starter", {{0, 20}, {-1, -1}}, {0, 20}, 2},
      {"a pinch hitter for the starter at the end", {{0, 10}, {-1, -1}}, {0}, 1},
      {"a pinch hitter, then a reliever", {{0, 10}, {0, 20}}, {0, 20}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LowMem_ColdStart();
    r.Clear();
    for (int i = 0; i < 25; ++i) {
      PlayerMake(i, i < 10 || i >= 16 ? 0 : 1, 0, 60);
      r.Add(i);
      LowMem_Player(i)->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(i)));
    }
    for (const auto& swap : c.swaps)
      if (swap[0] >= 0) { ASSERT_EQ(r.SwapIndices(swap[0], swap[1]), 1); }
    for (int id : c.pitched) LowMem_GameLine(id)->PitchingAdd(0, 1);
    EXPECT_EQ(r.PitchersUsed(), c.used);
  }
}

// ---- Automatic arrangement ----

// A regular club: five starters, four relievers and a closer, a regular at each of the
// nine places and six bench players. Ratings make the expected order plain.
struct Member {
  int id, position, role, overall, speed;
};
const Member kClub[] = {
    {200, 0, 0, 80, 30}, {201, 0, 0, 85, 30}, {202, 0, 0, 70, 30}, {203, 0, 0, 75, 30},
    {204, 0, 0, 65, 30}, {205, 0, 1, 90, 30}, {206, 0, 1, 60, 30}, {207, 0, 1, 62, 30},
    {208, 0, 1, 64, 30}, {209, 0, 2, 88, 30},
    {210, 1, 0, 70, 20}, {211, 2, 0, 91, 40}, {212, 3, 0, 72, 90}, {213, 4, 0, 89, 50},
    {214, 5, 0, 74, 85}, {215, 6, 0, 71, 60}, {216, 7, 0, 73, 95}, {217, 8, 0, 87, 55},
    {218, 9, 0, 93, 10},
    {219, 1, 0, 55, 20}, {220, 3, 0, 56, 70}, {221, 5, 0, 57, 60}, {222, 4, 0, 58, 50},
    {223, 7, 0, 59, 80}, {224, 2, 0, 54, 30},
};

class ArrangeTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    for (const Member& m : kClub) {
      PlayerMake(m.id, m.position, m.role, m.overall, m.speed);
      r.Add(m.id);
    }
  }
};

TEST_F(ArrangeTest, RegularClub) {
  ASSERT_EQ(r.AutoArrange(false), 1);
  EXPECT_EQ(r.PlayerAtSlot(0), 201);  // the best starter
  for (int place = 1; place <= 9; ++place) EXPECT_EQ(r.PlayerAtSlot(place), 209 + place) << place;
  // Rotation: the other starters best first.
  const int rotation[4] = {200, 203, 202, 204};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.PlayerInGroup(2, i), rotation[i]);
  std::set<int> bullpen, bench;
  for (int i = 0; i < 5; ++i) bullpen.insert(r.PlayerInGroup(3, i));
  for (int i = 0; i < 6; ++i) bench.insert(r.PlayerInGroup(1, i));
  EXPECT_EQ(bullpen, (std::set<int>{205, 206, 207, 208, 209}));
  EXPECT_EQ(bench, (std::set<int>{219, 220, 221, 222, 223, 224}));

  // Without the designated hitter: the pitcher bats ninth, the three best of places 1..8
  // bat third to fifth, the two fastest lead off, the rest in rating order; no place 9.
  int noDh[9], dh[9];
  for (int i = 0; i < 9; ++i) {
    noDh[i] = r.OrderEntry(false, i);
    dh[i] = r.OrderEntry(true, i);
  }
  EXPECT_EQ(std::vector<int>(noDh, noDh + 9), (std::vector<int>{7, 3, 2, 4, 8, 5, 6, 1, 0}));
  // With it: place 9 (rated 93) bats third, nobody bats for place 0.
  EXPECT_EQ(std::vector<int>(dh, dh + 9), (std::vector<int>{7, 3, 9, 2, 4, 8, 5, 6, 1}));
  EXPECT_EQ(GetGameSetting(LowMem_Settings(), 22), 1);  // the arrangement leaves it on
  EXPECT_EQ(r.PlayerAtPosition(2), 218);
}

TEST_F(ArrangeTest, RosterWithoutACatcher) {
  r.Remove(210);
  r.Remove(219);
  PlayerMake(230, 6, 0, 66);  // a spare outfielder instead
  PlayerMake(231, 3, 0, 52);
  r.Add(230);
  r.Add(231);
  ASSERT_EQ(r.AutoArrange(false), 1);
  // Other position players fill the holes in the order 8, 1, 4, ...: right field is taken,
  // so the best remaining position player catches.
  EXPECT_EQ(r.PlayerAtSlot(1), 230);
  EXPECT_EQ(r.Count(0), 10);
  EXPECT_EQ(r.Count(1), 6);
}

TEST_F(ArrangeTest, ShortRosterLeavesHolesAndEmptyOrderEntries) {
  Roster small;
  small.Clear();
  small.Add(201);
  small.Add(211);
  small.Add(212);
  ASSERT_EQ(small.AutoArrange(false), 1);
  EXPECT_EQ(small.PlayerAtSlot(0), 201);
  EXPECT_EQ(small.PlayerAtSlot(2), 211);
  EXPECT_EQ(small.PlayerAtSlot(3), 212);
  EXPECT_EQ(small.OrderEntry(false, 8), 0);
  EXPECT_EQ(small.OrderEntry(false, 2), 2);
  EXPECT_EQ(small.OrderEntry(false, 3), 3);
  EXPECT_EQ(small.OrderEntry(false, 0), -1);
  Roster empty;
  empty.Clear();
  EXPECT_EQ(empty.AutoArrange(true), 1);
  EXPECT_TRUE(Everyone(empty).empty());
}

TEST_F(ArrangeTest, AutoFillPassesOverUnavailablePlayers) {
  // Seven prospects: a strong starter, a reliever and five position players.
  PlayerMake(240, 0, 0, 95);
  PlayerMake(241, 0, 1, 40);
  for (int i = 0; i < 5; ++i) PlayerMake(242 + i, 6, 0, 40 + i);
  for (int id = 240; id < 247; ++id) r.Insert(4, id, -1);
  Unavailable(201, 15);  // the best starter is hurt
  std::vector<int> before = Everyone(r);
  ASSERT_EQ(r.AutoArrange(true), 1);
  EXPECT_EQ(Everyone(r), before);  // all 32 still there, each once
  std::set<int> farm;
  for (int i = 0; i < r.Count(4); ++i) farm.insert(r.PlayerInGroup(4, i));
  EXPECT_EQ(r.Count(4), 7);
  EXPECT_TRUE(farm.count(201));   // the hurt starter goes down
  EXPECT_FALSE(farm.count(240));  // the prospect starter comes up
  EXPECT_EQ(r.PlayerAtSlot(0), 240);
  for (int place = 1; place <= 9; ++place) EXPECT_EQ(r.PlayerAtSlot(place), 209 + place);
}

// ---- Moves between teams and the transaction log ----

class LeagueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LowMem_ColdStart();
    TeamTable_Use(TeamTableId::kB);
    PlayerStats::SetSelect(0);
    // Club c has players 32c .. 32c + 24 on its major-league roster.
    for (int club = 0; club < 3; ++club) {
      for (int i = 0; i < 25; ++i) {
        int id = 32 * club + i;
        PlayerMake(id, i < 10 ? 0 : 1 + (i - 10) % 9, i < 5 ? 0 : 1, 50 + i);
        Team(club).Add(id);
      }
    }
  }
  Roster& Team(int club) { return TeamTable_Get(club)->roster; }
  void Transaction(int n, std::initializer_list<int32_t> words) {
    int32_t w[10] = {-1, 0, -1, 0, -1, -1, -1, -1, 0, 0};
    std::copy(words.begin(), words.end(), w);
    std::memcpy(LowMem_Transaction(n), w, sizeof w);
  }
};

TEST_F(LeagueTest, MovesBetweenTeams) {
  EXPECT_EQ(Team_MovePlayer(0, 3, 1, 40), 1);  // a trade of two
  EXPECT_GE(Team(0).SlotOf(40), 0);
  EXPECT_GE(Team(1).SlotOf(3), 0);
  EXPECT_EQ(Team(0).SlotOf(3), -1);
  EXPECT_EQ(Team_MovePlayer(0, 4, 1, -1), 1);  // only A: to team B
  EXPECT_GE(Team(1).SlotOf(4), 0);
  EXPECT_EQ(Team_MovePlayer(2, -1, 1, 4), 1);  // only B: to team A
  EXPECT_GE(Team(2).SlotOf(4), 0);
  EXPECT_EQ(Team(1).SlotOf(4), -1);
  EXPECT_EQ(Team_MovePlayer(0, -1, 1, -1), 1);
  EXPECT_EQ(TeamTable_InUse(), TeamTableId::kB);
  EXPECT_EQ(LowMem_TeamA(0)->roster.Count(0), 0);  // table A untouched
}

TEST_F(LeagueTest, AMoveIntoAFullTeamIsRefused) {
  // Fill club 0 to all 32 places.
  for (int i = 0; i < 7; ++i) Team(0).Add(700 + i);
  struct Case {
    int teamA, playerA, teamB, playerB;
    const char* message;
  };
  const Case cases[] = {
      {0, -1, 1, 40,
       "Tried to add player 40 to team 0 but was unable to find a slot for him.\nPut him back on team 1.\n"},
      {1, 40, 0, -1,
       "Tried to add player 40 to team 0 but was unable to find a slot for him.\nPut him back on team 1.\n"},
  };
  for (const Case& c : cases) {
    Roster before0 = Team(0), before1 = Team(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Team_MovePlayer(c.teamA, c.playerA, c.teamB, c.playerB), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(0, std::memcmp(before0.b, Team(0).b, 92));
    EXPECT_EQ(0, std::memcmp(before1.b, Team(1).b, 92));
  }
  // A trade of two into the full team works: one leaves, one arrives.
  EXPECT_EQ(Team_MovePlayer(0, 700, 1, 40), 1);
  EXPECT_GE(Team(0).SlotOf(40), 0);
  EXPECT_GE(Team(1).SlotOf(700), 0);
}

TEST_F(LeagueTest, ReplayAppliesEachKind) {
  LowMem_Player(60)->AttrSet(PlayerRecord::kAvailability, 3);
  LowMem_Player(61)->AttrSet(PlayerRecord::kAvailability, -4);  // retired long ago
  SetGameSetting(LowMem_Settings(), 52, 200);
  Transaction(0, {0, 77, 1, 2, -1, 40, -1, -1, 0, 1});  // trade: 1, 2 for 40
  Transaction(1, {1, 0, 41, 0, -1, -1, -1, -1, 1, 0});  // release 41 from club 1
  Transaction(2, {5, 0, 70, 12});                       // injury: 12 days
  Transaction(3, {6, 0, 72, 0, -1, -1, -1, -1, 2, 0});  // retirement from club 2
  Transaction(4, {3, 0, 5, 0, -1, -1, -1, -1, 0, 1});   // kind 3: nothing
  LowMem_TransactionCountSet(5);
  TransactionLog::Replay(1);

  EXPECT_GE(Team(1).SlotOf(1), 0);
  EXPECT_GE(Team(1).SlotOf(2), 0);
  EXPECT_GE(Team(0).SlotOf(40), 0);
  EXPECT_EQ(TradeList::Word(0, 0), 77);
  EXPECT_EQ(TradeList::Word(0, 2), 1);
  EXPECT_EQ(TradeList::Word(0, 6), 40);
  EXPECT_EQ(Team(1).SlotOf(41), -1);
  EXPECT_EQ(LowMem_Player(70)->Availability(), 12);
  EXPECT_EQ(LowMem_Player(60)->Availability(), 2);   // the new day
  EXPECT_EQ(LowMem_Player(61)->Availability(), -4);  // retired stays retired
  PlayerRecord* retired = LowMem_Player(72);
  EXPECT_EQ(Team(2).SlotOf(72), -1);
  EXPECT_EQ(retired->Availability(), -10);  // 200 seasons, but ten records
  EXPECT_EQ(retired->Attr(PlayerRecord::kRetiredClub), 2);
  EXPECT_EQ(retired->Attr(PlayerRecord::kCareerFlag), 0);
  EXPECT_GE(Team(0).SlotOf(5), 0);
}

TEST_F(LeagueTest, RetirementCountsCompletedSeasonsPlusOne) {
  SetGameSetting(LowMem_Settings(), 52, 3);
  Transaction(0, {6, 0, 10, 0, -1, -1, -1, -1, 0, 0});
  LowMem_TransactionCountSet(1);
  TransactionLog::Replay(0);
  EXPECT_EQ(LowMem_Player(10)->Availability(), -4);
}

TEST_F(LeagueTest, ReplaySkipsBadRecordsAndClampsTheCount) {
  Transaction(0, {0, 0, 1, -1, -1, 40, -1, -1, 0, 35});   // club B outside the table
  Transaction(1, {1, 0, 865, 0, -1, -1, -1, -1, 0, 0});   // player id above 864
  Transaction(2, {5, 0, -7, 3});                          // negative player id
  Transaction(3, {0, 0, 1, 900, -1, 40, -1, -1, 0, 1});   // one bad id in a trade
  Transaction(4, {6, 0, 3, 0, -1, -1, -1, -1, -1, 0});   // club A below the table
  for (int n = 5; n < 256; ++n) Transaction(n, {5, 0, 50, 9});
  LowMem_TransactionCountSet(256);
  std::vector<uint8_t> before(LowMem(), LowMem() + kLowMemSize);
  for (int32_t count : {1000, 256}) {
    LowMem_TransactionCountSet(count);
    testing::internal::CaptureStdout();
    TransactionLog::Replay(0);
    std::string out = testing::internal::GetCapturedStdout();
    for (int n = 0; n < 5; ++n)
      EXPECT_NE(out.find("transaction " + std::to_string(n) + " names no club"), std::string::npos);
    EXPECT_EQ(LowMem_Player(50)->Availability(), 9);
  }
  LowMem_Player(50)->AttrSet(PlayerRecord::kAvailability, before[104 + 292 * 50 + 67]);
  LowMem_TransactionCountSet(256);
  EXPECT_EQ(0, std::memcmp(before.data(), LowMem(), kLowMemSize));

  LowMem_TransactionCountSet(-3);
  TransactionLog::Replay(0);
  LowMem_TransactionCountSet(256);
  EXPECT_EQ(0, std::memcmp(before.data(), LowMem(), kLowMemSize));
}

TEST_F(LeagueTest, ReplayOnTheGameTeams) {
  // With the game teams in use, club 2 is outside the table.
  TeamTable_Use(TeamTableId::kGameTeams);
  EXPECT_EQ(TeamTable_Count(), 2);
  EXPECT_EQ(TeamTable_Get(2), nullptr);
  Transaction(0, {1, 0, 3, 0, -1, -1, -1, -1, 2, 0});
  LowMem_TransactionCountSet(1);
  testing::internal::CaptureStdout();
  TransactionLog::Replay(0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("skipped"), std::string::npos);
}

}  // namespace
