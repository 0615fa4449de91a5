/*
 * Checks the team table functions against the real low-memory block, with no mocks. Most tests
 * cold-start the block, fill clubs with consecutive player ids, run one function and read the
 * result back from slots, settings or statistic sets. Because the ids are consecutive, an expected
 * player or line number can be worked out by counting from the first id. The template and the
 * random generators live outside that pattern, so tests that need them set them up separately.
 */
#include "frontend/season/team_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "src/Audio/random_mt.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace {

// Copies the whole block, so a test can show that a call changed no byte anywhere in it.
std::vector<uint8_t> Block() { return std::vector<uint8_t>(LowMem(), LowMem() + kLowMemSize); }

// A club of table `t` with players first..first+n-1 in groups 0..3 (group 0 from place 0) and
// `farm` players in group 4.
void ClubFill(TeamRecord* t, int first, int lineup, int bench, int farm) {
  t->roster.Clear();
  // Ids run on from line-up to bench to farm: first 0 with 10, 6 and 7 players gives bench 10-15
  // and farm 16-22.
  int id = first;
  for (int place = 0; place < lineup; ++place) t->roster.Insert(0, id++, place);
  for (int i = 0; i < bench; ++i) t->roster.Insert(1, id++, -1);
  for (int i = 0; i < farm; ++i) t->roster.Insert(4, id++, -1);
}

TEST(TeamTables, ResetKinds) {
  LowMem_ColdStart();
  TeamRecord* tmpl = TeamTableTemplate::Create();
  // Gives the template content of its own, so that a table copied from it differs from one that is
  // merely blank.
  ClubFill(&tmpl[4], 100, 10, 3, 2);
  std::memcpy(tmpl[4].header, "Template", 9);
  struct Case {
    int kind;
    bool a, b, slots;
  } cases[] = {{1, true, false, false}, {2, false, true, false}, {3, false, false, true},
               {0, false, false, false}, {4, false, false, false}, {-1, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The cold start undoes the previous case's copy; the template keeps its contents, as it is
    // not part of the block.
    LowMem_ColdStart();
    // Slot 0 needs players beforehand, otherwise an empty slot would prove nothing about kind 3.
    ClubFill(LowMem_GameTeam(0), 200, 5, 0, 0);
    std::vector<uint8_t> before = Block();
    TeamTablesReset(c.kind);
    EXPECT_EQ(std::memcmp(LowMem_TeamA(0), tmpl, TeamTableTemplate::kBytes) == 0, c.a);
    EXPECT_EQ(std::memcmp(LowMem_TeamB(0), tmpl, TeamTableTemplate::kBytes) == 0, c.b);
    EXPECT_EQ(LowMem_GameTeam(0)->roster.Count(0) == 0, c.slots);
    // Kinds 0, 4 and -1 are unknown and must leave the block exactly as it was.
    if (!c.a && !c.b && !c.slots) {
      EXPECT_TRUE(before == Block());
    }
  }
}

TEST(TeamTables, GamePreparationCopiesTheClubsWithoutTheirFarms) {
  LowMem_ColdStart();
  ClubFill(LowMem_TeamB(6), 0, 10, 6, 7);
  ClubFill(LowMem_TeamB(20), 40, 10, 4, 3);
  std::memcpy(LowMem_TeamB(6)->header, "Visitors", 9);
  SettingSet(kSettingGameType, 0);
  GameTeamsPrepare(20, 6, 0, 0, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(LowMem_GameTeam(0)->header), "Visitors");
  // Bench index 5 holds id 15, the last of the six bench players 10-15.
  EXPECT_EQ(LowMem_GameTeam(0)->roster.PlayerInGroup(1, 5), 15);
  EXPECT_EQ(LowMem_GameTeam(1)->roster.PlayerInGroup(0, 0), 40);
  for (int side = 0; side < 2; ++side) EXPECT_EQ(LowMem_GameTeam(side)->roster.Count(4), 0);
  // The farms are removed from the slots' copies only, so both source clubs still have theirs,
  // starting with id 16 for club 6.
  EXPECT_EQ(LowMem_TeamB(6)->roster.Count(4), 7);
  EXPECT_EQ(LowMem_TeamB(20)->roster.Count(4), 3);
  EXPECT_EQ(LowMem_TeamB(6)->roster.PlayerInGroup(4, 0), 16);
  // Table A (flag 0) is the other source.
  ClubFill(LowMem_TeamA(20), 300, 9, 0, 0);
  GameTeamsPrepare(20, 6, 0, 0, 0);
  EXPECT_EQ(LowMem_GameTeam(1)->roster.PlayerInGroup(0, 0), 300);
}

TEST(TeamTables, EveryPlayerGetsHisOwnLineAndEmptyPlacesNone) {
  LowMem_ColdStart();
  // Visitors: line-up place 3 empty (nine in group 0), two on the bench, one starter waiting.
  Roster& v = LowMem_TeamB(2)->roster;
  v.Clear();
  // Each id is 10 plus its place, so the gap at place 3 means id 13 is on no roster.
  for (int place : {0, 1, 2, 4, 5, 6, 7, 8, 9}) v.Insert(0, 10 + place, place);
  v.Insert(1, 30, -1);
  v.Insert(1, 31, -1);
  v.Insert(2, 32, -1);
  Roster& h = LowMem_TeamB(3)->roster;
  h.Clear();
  for (int place = 0; place < 10; ++place) h.Insert(0, 50 + place, place);
  h.Insert(3, 60, -1);
  // Old links are cleared so that a player who gets no line reads as -1 below.
  for (int id = 0; id < kPlayerCount; ++id) LowMem_Player(id)->StatsLinkSet(2, 0);
  SettingSet(kSettingGameType, 0);
  GameTeamsPrepare(3, 2, 0, 0, 1);
  auto lineOf = [](int id) {
    PlayerStats* s = PlayerStats::GetSet(LowMem_Player(id), 2);
    return s ? static_cast<int>((reinterpret_cast<uint8_t*>(s) - reinterpret_cast<uint8_t*>(LowMem_GameLine(0))) /
                                PlayerStats::kSize)
             : -1;
  };
  const int visitors[] = {10, 11, 12, 14, 15, 16, 17, 18, 19, 30, 31, 32};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(lineOf(visitors[k]), k) << visitors[k];
  for (int k = 0; k < 10; ++k) EXPECT_EQ(lineOf(50 + k), 25 + k);
  EXPECT_EQ(lineOf(60), 35);
  EXPECT_EQ(lineOf(13), -1);
}

// Under rule 2 the cases sit on both sides of the 13/14 boundary and on 30 and 31, which share a
// division but differ in result. Rules 0 and 1 pass straight through whatever the home club.
TEST(TeamTables, DesignatedHitterOfTheComingGame) {
  struct Case {
    int rule, home, dh;
  } cases[] = {{2, 0, 1}, {2, 13, 1}, {2, 14, 0}, {2, 29, 0}, {2, 30, 1}, {2, 31, 0},
               {0, 0, 0}, {1, 29, 1}, {1, 31, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rule << " " << c.home);
    LowMem_ColdStart();
    SettingSet(kSettingDhRule, c.rule);
    GameTeamsPrepare(c.home, 5, 0, 0, 0);
    EXPECT_EQ(Setting(kSettingDhGame), c.dh);
    EXPECT_EQ(SimulatorDhGet(), c.rule == 2 ? 0 : c.rule);
  }
}

TEST(TeamTables, StaminaAndInjuriesCarryOverOnlyIntoLeagueGames) {
  struct Case {
    int gameType, stamina, injury;
  } cases[] = {{0, 40, 3}, {1, 40, 3}, {4, 40, 3}, {5, 100, 0}, {7, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameType);
    LowMem_ColdStart();
    ClubFill(LowMem_TeamB(1), 0, 10, 0, 0);
    // Stamina starts at 100, so adding -60 leaves the 40 that game types 0, 1 and 4 must carry
    // over; types 5 and 7 must start afresh at 100 with no injury.
    LowMem_SeasonStats(0)->PitchingAdd(25, -60);
    LowMem_SeasonStats(0)->BytePairAdd(0, 3);
    SettingSet(kSettingGameType, c.gameType);
    GameTeamsPrepare(1, 2, 0, 0, 1);
    PlayerStats* line = PlayerStats::GetSet(LowMem_Player(0), 2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Pitching(25), c.stamina);
    EXPECT_EQ(line->BytePairAdd(0, 0), c.injury);
    // Preparation must also leave set 2, the per-game lines, as the selected statistics set.
    EXPECT_EQ(PlayerStats::Selected(), 2);
  }
}

// The stadiums chosen lie at the edges of the rule: 13 against 14, and 34 against 35.
TEST(TeamTables, ContestTeamsByStadium) {
  struct Case {
    int stadium, home;
  } cases[] = {{35, 30}, {0, 30}, {13, 30}, {14, 31}, {34, 31}};
  // Only the first three count, as the entrants setting is 3; the zeros behind them must not reach
  // the roster.
  const int32_t entrants[10] = {5, 6, 7, 0, 0, 0, 0, 0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stadium);
    LowMem_ColdStart();
    ClubFill(LowMem_TeamA(30), 500, 10, 0, 0);
    ClubFill(LowMem_TeamA(31), 600, 10, 0, 0);
    // The first header byte marks each club, so the test can tell which one was copied even though
    // the rosters are rebuilt.
    LowMem_TeamA(30)->header[0] = 'A';
    LowMem_TeamA(31)->header[0] = 'B';
    SettingSet(kSettingStadium, c.stadium);
    SettingSet(kSettingEntrants, 3);
    ContestTeamsPrepare(entrants);
    // The visitors' slot lists the entrants, then player 1; the home slot player 1 only.
    const Roster& v = LowMem_GameTeam(0)->roster;
    EXPECT_EQ(v.Count(0), 3);
    EXPECT_EQ(v.PlayerInGroup(0, 2), 7);
    EXPECT_EQ(v.PlayerInGroup(0, 3), 1);
    EXPECT_EQ(LowMem_GameTeam(1)->roster.Count(0), 0);
    EXPECT_EQ(LowMem_GameTeam(1)->roster.PlayerInGroup(0, 0), 1);
    EXPECT_EQ(PlayerStats::GetSet(LowMem_Player(6), 2), LowMem_GameLine(1));
    EXPECT_EQ(PlayerStats::GetSet(LowMem_Player(1), 2), LowMem_GameLine(49));
    EXPECT_EQ(LowMem_GameTeam(1)->header[0], c.home == 30 ? 'A' : 'B');
  }
  // An entrant count past ten from a damaged block is held to ten.
  LowMem_ColdStart();
  SettingSet(kSettingEntrants, 200);
  const int32_t many[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ContestTeamsPrepare(many);
  EXPECT_EQ(LowMem_GameTeam(0)->roster.Count(0), 10);
}

// Both lookups agree up to club 29. From 30 on the first stays at 5 and the second gives 6, 7, 6
// and 0 for the clubs tried.
TEST(TeamTables, Divisions) {
  struct Case {
    int club, get, lookup;
  } cases[] = {{0, 0, 0},  {4, 0, 0},  {5, 1, 1},  {9, 1, 1},  {10, 2, 2}, {13, 2, 2}, {14, 3, 3},
               {18, 3, 3}, {19, 4, 4}, {24, 4, 4}, {25, 5, 5}, {29, 5, 5}, {30, 5, 6}, {31, 5, 7},
               {34, 5, 6}, {35, 5, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClubDivisionGet(c.club), c.get) << c.club;
    EXPECT_EQ(ClubDivisionLookup(c.club), c.lookup) << c.club;
  }
}

// The pairs come from the shared Mersenne twister, whatever the engine's own generator holds.
TEST(TeamTables, RandomPairsOfClubs) {
  ASSERT_TRUE(rprandomkit::EnsureRandomEngine());
  // Two numbers are drawn and the seed is set again, so the function under test must consume the
  // same two, first for x and then for y.
  Random_Seed(11);
  const uint32_t first = Random_Next(), second = Random_Next();
  Random_Seed(11);
  // Seeds the other generator with an unrelated value; the pair must not depend on it.
  RpRandomSeedSet(3);
  int x = -1, y = -1;
  RandomTeamsPick(0, &x, &y);
  EXPECT_EQ(x, int(first % 14u));
  EXPECT_EQ(y, 14 + int(second & 15u));
  Random_Seed(11);
  RandomTeamsPick(1, &x, &y);
  // If both draws gave the same club the function would draw again, and these two numbers would no
  // longer predict the result.
  if (first % 30u != second % 30u) {
    EXPECT_EQ(x, int(first % 30u));
    EXPECT_EQ(y, int(second % 30u));
  }
  for (int i = 0; i < 2000; ++i) {
    int a = -1, b = -1;
    RandomTeamsPick(0, &a, &b);
    ASSERT_GE(a, 0);
    ASSERT_LE(a, 13);
    ASSERT_GE(b, 14);
    ASSERT_LE(b, 29);
    RandomTeamsPick(1, &a, &b);
    ASSERT_NE(a, b);
    ASSERT_GE(a, 0);
    ASSERT_LE(b, 29);
  }
}

TEST(TeamTables, TimeOfDay) {
  LowMem_ColdStart();
  for (int choice : {0, 1}) {
    SettingSet(kSettingTimeOfDay, choice);
    // 7 is no valid outcome, so finding the choice there afterwards proves the setting was
    // written.
    SettingSet(kSettingNight, 7);
    TimeOfDayPick();
    EXPECT_EQ(Setting(kSettingNight), choice);
  }
  SettingSet(kSettingTimeOfDay, 2);
  ASSERT_TRUE(rprandomkit::EnsureRandomEngine());
  int nights = 0;
  for (int i = 0; i < 200; ++i) {
    TimeOfDayPick();
    ASSERT_LE(Setting(kSettingNight), 1);
    nights += Setting(kSettingNight);
  }
  // A fair bit gives about 100 nights in 200 with a standard deviation near 7, so limits 50 away
  // on either side fail only for a badly skewed source.
  EXPECT_GT(nights, 50);
  EXPECT_LT(nights, 150);
}

TEST(TeamTables, GameLineBookAddsEverythingButTheStamina) {
  LowMem_ColdStart();
  ClubFill(LowMem_TeamB(0), 7, 1, 0, 0);
  SettingSet(kSettingGameType, 0);
  GameTeamsPrepare(1, 0, 0, 0, 1);
  PlayerStats* line = PlayerStats::GetSet(LowMem_Player(7), 2);
  PlayerStats* season = LowMem_SeasonStats(7);
  // The season starts with 10 in this counter, so the expected 14 shows that the line's 4 is added
  // and does not replace it.
  season->BattingAdd(1, 10);
  line->BattingAdd(1, 4);
  line->BattingAdd(43, 1);
  line->PitchingAdd(24, 21);
  // Lowers stamina in the line only; the season's value must still be 100 after booking.
  line->PitchingAdd(25, -30);
  line->FieldingAdd(2, 1);
  line->PairAdd(0, 2);
  PlayerStats_GameLineBook(7);
  EXPECT_EQ(season->Batting(1), 14);
  EXPECT_EQ(season->Batting(43), 1);
  EXPECT_EQ(season->Pitching(24), 21);
  EXPECT_EQ(season->Pitching(25), 100);
  EXPECT_EQ(season->FieldingAdd(2, 0), 1);
  EXPECT_EQ(season->PairAdd(0, 0), 2);
}

TEST(TeamTables, ClubResultsResetKeepsByte19) {
  LowMem_ColdStart();
  // A non-zero fill makes untouched bytes visible: the reset clears 0-18 and 20-343, and only byte
  // 19 may keep 0x5A.
  for (int club = 0; club < kClubCount; ++club) std::memset(ClubRecord::Get(club), 0x5A, 344);
  ClubsResultsReset();
  for (int club = 0; club < kClubCount; ++club) {
    const uint8_t* r = ClubRecord::Get(club);
    for (int i = 0; i < 344; ++i) ASSERT_EQ(r[i], i == 19 ? 0x5A : 0) << club << " " << i;
  }
  // Games are numbered from 1 to 162 and clubs from 0 to 29, so each of these calls is one step
  // outside.
  EXPECT_EQ(ClubRecord::Pair(0, 0), nullptr);
  EXPECT_EQ(ClubRecord::Pair(0, 163), nullptr);
  EXPECT_EQ(ClubRecord::Pair(30, 1), nullptr);
}

TEST(TeamTables, DefaultOrderPutsEachClubAtItsNumber) {
  LowMem_ColdStart();
  // The ordering works on whichever table is selected, so table B has to be chosen before the
  // call.
  TeamTable_Use(TeamTableId::kB);
  for (int i = 0; i < kClubCount; ++i) {
    // 7 and 30 share no factor, so the codes 0, 7, 14, 21, 28, 5 and so on hit each club number
    // exactly once.
    int16_t code = static_cast<int16_t>((i * 7) % kClubCount);  // a shuffled alignment
    std::memcpy(LowMem_TeamB(i)->header + TeamRecord::kClubCode, &code, 2);
    // The tag lets the final check read a record's identity from its first header byte after the
    // swaps.
    LowMem_TeamB(i)->header[0] = static_cast<uint8_t>(code);
  }
  TeamTableDefaultOrder();
  for (int i = 0; i < kClubCount; ++i) EXPECT_EQ(LowMem_TeamB(i)->header[0], i);
}

}  // namespace
