/*
 * Checks the statistics record at two levels: counters and ratios on a loose zeroed record, then
 * set links, address lookup, unbooking, leader keys and game records on the league data block. The
 * second group reaches records by player id or through the links in the player record, and part of
 * it depends on the selected set, which stays in force between calls. Tests that read through that
 * selection therefore choose the set first. The fixture cold-starts the block before each test, so
 * counters added by one test do not carry into the next.
 */
#include "core/player_stats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"

namespace {

class StatsTest : public ::testing::Test {
 protected:
  // The cold start resets the shared league block, while s lives outside it and has to be zeroed
  // separately, because the counter tests expect to start from 0.
  void SetUp() override {
    LowMem_ColdStart();
    std::memset(s.b, 0, sizeof s.b);
  }
  PlayerStats s;
};

// Copies two bytes as a signed value. The copy avoids a cast on a record whose alignment is only
// 1, and the sign matters for counters that wrap below zero.
int Read16(const PlayerStats& s, int off) {
  int16_t v;
  std::memcpy(&v, s.b + off, 2);
  return v;
}

// ---- Counters by id ----

TEST_F(StatsTest, StoredBattingIdsAddAtTheirOffsets) {
  struct Case {
    int id, offset, width;
  };
  const Case cases[] = {
      {0, 0, 2},   {1, 2, 2},   {2, 4, 2},   {4, 6, 2},   {5, 8, 2},   {7, 10, 2},  {9, 12, 2},
      {11, 14, 2}, {12, 16, 2}, {14, 18, 2}, {15, 20, 2}, {17, 22, 2}, {19, 24, 2}, {21, 26, 2},
      {22, 28, 2}, {23, 30, 2}, {24, 32, 2}, {26, 34, 2}, {28, 36, 2}, {30, 38, 2}, {31, 40, 2},
      {32, 42, 2}, {34, 44, 2}, {36, 46, 2}, {37, 48, 2}, {38, 50, 2}, {41, 52, 2}, {42, 54, 2},
      {43, 56, 2}, {44, 106, 1}, {45, 107, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::memset(s.b, 0, sizeof s.b);
    EXPECT_EQ(s.BattingAdd(c.id, 7), 7);
    EXPECT_EQ(s.BattingAdd(c.id, 0), 7);
    EXPECT_EQ(c.width == 2 ? Read16(s, c.offset) : s.b[c.offset], 7);
    int nonzero = 0;
    // The value 7 fits in one byte, so a correct add leaves exactly one nonzero byte in the whole
    // record. A wrong offset that overlaps a neighbour, or a second counter changed by the same
    // id, breaks the count.
    for (uint8_t v : s.b) nonzero += v != 0;
    EXPECT_EQ(nonzero, 1);
  }
}

TEST_F(StatsTest, DerivedBattingIdsIgnoreTheDelta) {
  s.BattingAdd(1, 100);  // at-bats
  s.BattingAdd(2, 30);
  s.BattingAdd(5, 55);
  s.BattingAdd(7, 60);
  s.BattingAdd(9, 10);
  s.BattingAdd(11, 31);  // hits
  s.BattingAdd(12, 10);
  s.BattingAdd(15, 20);
  s.BattingAdd(17, 5);
  s.BattingAdd(19, 1);
  s.BattingAdd(21, 6);
  s.BattingAdd(22, 2);
  s.BattingAdd(23, 4);
  s.BattingAdd(24, 1);
  s.BattingAdd(26, 3);
  s.BattingAdd(28, 2);
  s.BattingAdd(31, 20);
  s.BattingAdd(32, 8);
  s.BattingAdd(34, 11);
  s.BattingAdd(37, 9);
  s.BattingAdd(38, 2);
  s.BattingAdd(41, 3);
  s.BattingAdd(42, 1);
  // Derived ids have no storage, so this copy must still match after every one has been called
  // with a delta of 5.
  PlayerStats copy = s;
  // Most derived ids are a total less its stored part: id 3 is 100 - 30 = 70 and id 13 is 31 - 10
  // = 21. Id 39 counts total bases as hits plus extra bases, 31 + 6 + 2 x 2 + 3 x 4 = 53. Id 40
  // sums ids 1, 37, 38, 41 and 42 to 115. Ids 46 and -1 lie outside the table and give 0.
  const int expect[][2] = {{3, 70},  {6, 45},  {8, 40}, {10, 90}, {13, 21}, {16, 11}, {18, 26},
                           {20, 30}, {25, 3},  {27, 1}, {29, 2},  {33, 12}, {35, 9},
                           {39, 31 + 6 + 4 + 12}, {40, 100 + 9 + 2 + 3 + 1}, {46, 0}, {-1, 0}};
  for (const auto& e : expect) EXPECT_EQ(s.BattingAdd(e[0], 5), e[1]) << "id " << e[0];
  EXPECT_EQ(0, std::memcmp(copy.b, s.b, sizeof s.b));
}

TEST_F(StatsTest, PitchingIds) {
  struct Case {
    int id, offset, width;
  };
  // Offsets do not follow id order throughout: id 18 is stored at 92 and id 19 at 90, so an offset
  // cannot be computed from the id.
  const Case cases[] = {{0, 72, 1},  {1, 73, 1},  {2, 74, 1},  {3, 75, 1},  {4, 76, 1},
                        {5, 77, 1},  {7, 78, 1},  {8, 79, 1},  {10, 80, 1}, {11, 81, 1},
                        {12, 82, 2}, {13, 84, 2}, {15, 86, 2}, {16, 88, 2}, {18, 92, 2},
                        {19, 90, 2}, {20, 94, 2}, {21, 96, 2}, {22, 98, 2}, {23, 100, 2},
                        {24, 104, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::memset(s.b, 0, sizeof s.b);
    EXPECT_EQ(s.PitchingAdd(c.id, 9), 9);
    EXPECT_EQ(c.width == 2 ? Read16(s, c.offset) : s.b[c.offset], 9);
  }
  std::memset(s.b, 0, sizeof s.b);
  s.PitchingAdd(4, 10);
  s.PitchingAdd(5, 6);
  s.PitchingAdd(7, 8);
  s.PitchingAdd(8, 3);
  s.PitchingAdd(12, 50);
  s.PitchingAdd(13, 20);
  s.PitchingAdd(15, 12);
  s.PitchingAdd(16, 5);
  // The derived pitching ids subtract in the same way and ignore the delta of 3: 10 - 6 = 4, 8 - 3
  // = 5, 50 - 20 = 30 and 12 - 5 = 7.
  EXPECT_EQ(s.PitchingAdd(6, 3), 4);
  EXPECT_EQ(s.PitchingAdd(9, 3), 5);
  EXPECT_EQ(s.PitchingAdd(14, 3), 30);
  EXPECT_EQ(s.PitchingAdd(17, 3), 7);
  EXPECT_EQ(s.PitchingAdd(26, 3), 0);
  EXPECT_EQ(s.PitchingAdd(-1, 3), 0);
}

TEST_F(StatsTest, StaminaClampsAndCountersWrap) {
  s.PitchingAdd(25, 98);
  // Id 25 saturates instead of wrapping: 98 + 5 is held at 100, then 100 - 97 = 3, and 3 - 10 is
  // held at 0. The limited value is what gets stored, so later deltas start from it.
  EXPECT_EQ(s.PitchingAdd(25, 5), 100);
  EXPECT_EQ(s.PitchingAdd(25, -97), 3);
  EXPECT_EQ(s.PitchingAdd(25, -10), 0);
  EXPECT_EQ(Read16(s, 102), 0);
  EXPECT_EQ(s.PitchingAdd(0, 255), 255);
  EXPECT_EQ(s.PitchingAdd(0, 1), 0);       // bytes wrap like bytes
  EXPECT_EQ(s.BattingAdd(1, 32767), 32767);
  EXPECT_EQ(s.BattingAdd(1, 1), -32768);   // 16-bit counters like 16-bit integers
  // 300 - 256 = 44; the match with the id is a coincidence.
  EXPECT_EQ(s.BattingAdd(44, 300), 44);    // an unsigned byte
}

TEST_F(StatsTest, OtherCounters) {
  const int expect[][4] = {// kind 0 fielding, 1 pair, 2 byte pair; id; offset; width
                           {0, 0, 58, 2}, {0, 2, 62, 2}, {0, 3, 64, 2}, {1, 0, 66, 2},
                           {1, 1, 68, 2}, {2, 0, 70, 1}, {2, 1, 71, 1}};
  for (const auto& e : expect) {
    std::memset(s.b, 0, sizeof s.b);
    // The first column picks the counter family, since the three families each number their ids
    // from 0.
    int got = e[0] == 0 ? s.FieldingAdd(e[1], 4) : e[0] == 1 ? s.PairAdd(e[1], 4) : s.BytePairAdd(e[1], 4);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(e[3] == 2 ? Read16(s, e[2]) : s.b[e[2]], 4) << e[0] << " " << e[1];
  }
  EXPECT_EQ(s.FieldingAdd(4, 1), 0);
  EXPECT_EQ(s.PairAdd(2, 1), 0);
  EXPECT_EQ(s.BytePairAdd(-1, 1), 0);
}

// ---- Ratios ----

TEST_F(StatsTest, Ratios) {
  EXPECT_EQ(s.BattingRatio(0), 0.0f);  // no at-bats
  s.BattingAdd(1, 200);
  s.BattingAdd(2, 80);
  s.BattingAdd(4, 40);
  s.BattingAdd(11, 60);
  s.BattingAdd(12, 20);
  s.BattingAdd(14, 10);
  s.BattingAdd(21, 10);
  s.BattingAdd(23, 10);
  s.BattingAdd(37, 20);
  s.BattingAdd(38, 5);
  s.BattingAdd(41, 4);
  s.BattingAdd(42, 1);
  struct Case {
    int kind;
    float value;
  };
  // Worked from the counters above: kind 1 is (60 - 20) / (200 - 80), kind 2 is 20 / 80 and kind 3
  // is 10 / 40. Slugging has 60 + 10 + 3 x 10 = 100 total bases over 200 at-bats. On-base is (60 +
  // 20 + 5) over the 230 of derived id 40. Kind 12 is past the last ratio and gives 0.
  const Case batting[] = {{0, 0.3f},         {1, 40.0f / 120},  {2, 0.25f},   {3, 0.25f},
                          {4, 0.0f},         {10, 100.0f / 200}, {11, 85.0f / 230}, {12, 0.0f}};
  for (const Case& c : batting) EXPECT_FLOAT_EQ(s.BattingRatio(c.kind), c.value) << c.kind;

  EXPECT_FLOAT_EQ(s.PitchingRatio(3), 0.0f);
  s.PitchingAdd(18, 2);
  // A zero divisor has two outcomes here: 0 with no earned runs, as checked above, but 27 once
  // there are some, so a pitcher who retired nobody does not show a perfect average.
  EXPECT_FLOAT_EQ(s.PitchingRatio(3), 27.0f);  // earned runs without an out
  s.PitchingAdd(24, 54);
  s.PitchingAdd(4, 3);
  s.PitchingAdd(7, 1);
  s.PitchingAdd(12, 40);
  s.PitchingAdd(13, 10);
  s.PitchingAdd(15, 10);
  s.PitchingAdd(16, 4);
  // Kind 0 is 10 / 40, kind 1 is 4 / 10, and kind 2 takes the remainders, (10 - 4) / (40 - 10) =
  // 0.2. The ERA is 2 x 27 / 54 outs = 1.0, and the winning percentage is 3 / (3 + 1).
  const Case pitching[] = {{0, 0.25f}, {1, 0.4f}, {2, 0.2f}, {3, 1.0f}, {4, 0.75f}, {5, 0.0f}};
  for (const Case& c : pitching) EXPECT_FLOAT_EQ(s.PitchingRatio(c.kind), c.value) << c.kind;

  s.FieldingAdd(0, 30);
  s.FieldingAdd(1, 15);
  s.FieldingAdd(2, 5);
  // (30 + 15) / (30 + 15 + 5) = 0.9; a nonzero flag gives 0 whatever the counters hold.
  EXPECT_FLOAT_EQ(s.FieldingRatio(0), 0.9f);
  EXPECT_FLOAT_EQ(s.FieldingRatio(1), 0.0f);
  EXPECT_FLOAT_EQ(s.PairRatio(0), 0.0f);
  s.PairAdd(0, 3);
  s.PairAdd(1, 1);
  EXPECT_FLOAT_EQ(s.PairRatio(0), 0.75f);
  EXPECT_FLOAT_EQ(s.PairRatio(1), 0.0f);
}

// ---- Sets ----

TEST_F(StatsTest, SetSelectionAndLinks) {
  PlayerRecord* p = LowMem_Player(12);
  EXPECT_EQ(p->StatsLink(0), 0x100000u + lowmem::kPermStats + 12 * 108);
  EXPECT_EQ(p->StatsLink(1), 0x100000u + lowmem::kSeasonStats + 12 * 108);
  p->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(3)));
  struct Case {
    int select;
    bool ok;
    PlayerStats* expect;
  };
  // The order of the rows matters: a refused selection must leave the previous set in force, so 3
  // still reads the season record and -1 still reads the game line.
  const Case cases[] = {{1, true, LowMem_SeasonStats(12)}, {3, false, LowMem_SeasonStats(12)},
                        {2, true, LowMem_GameLine(3)},     {-1, false, LowMem_GameLine(3)},
                        {0, true, LowMem_PermStats(12)}};
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerStats::SetSelect(c.select), c.ok);
    EXPECT_EQ(PlayerStats::Get(p), c.expect) << c.select;
  }
  EXPECT_EQ(PlayerStats::Get(nullptr), nullptr);
  testing::internal::CaptureStdout();
  // Starts from set 2 so that the return to set 0 made by SetsInit is visible.
  PlayerStats::SetSelect(2);
  PlayerStats::SetsInit(1, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "!!!!!!!!!!!!!!!  PERM STATS ARE BEING ALLOCATED   !!!!!!!!!!!!!!!!!!!!!!!!!\n");
  EXPECT_EQ(PlayerStats::Selected(), 0);
}

TEST_F(StatsTest, AddressesThatNameNoRecordAreNeverFollowed) {
  const uint32_t bad[] = {0, 0xFFFFFFFFu, 0x100000u, 0x100000u + lowmem::kPermStats + 1,
                          0x100000u + lowmem::kPermStats + 865 * 108 - 4,  // past the end
                          0x100000u + kLowMemSize, 0x100000u + lowmem::kGameLines + 50 * 108,
                          0x100000u - 108};
  for (uint32_t a : bad) EXPECT_EQ(PlayerStats::AtAddr(a), nullptr) << std::hex << a;
  EXPECT_EQ(PlayerStats::AtAddr(0x100000u + lowmem::kPermStats + 864 * 108), LowMem_PermStats(864));
  EXPECT_EQ(PlayerStats::AtAddr(0x100000u + lowmem::kGameLines), LowMem_GameLine(0));
  PlayerRecord* p = LowMem_Player(1);
  p->StatsLinkSet(0, 0xDEADBEEFu);
  PlayerStats::SetSelect(0);
  EXPECT_EQ(PlayerStats::Get(p), nullptr);
}

TEST_F(StatsTest, UnbookingTakesTheGameLineOutOfTheSeason) {
  PlayerRecord* p = LowMem_Player(40);
  p->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(0)));
  PlayerStats* season = LowMem_SeasonStats(40);
  PlayerStats* line = LowMem_GameLine(0);
  // Every stored counter of the season at 10, every counter of the line at 3.
  for (int id = 0; id < 46; ++id) season->BattingAdd(id, 10), line->BattingAdd(id, 3);
  // The loops also pass derived ids, which is harmless because those ignore the delta. They stop
  // before id 25, which is set on its own below.
  for (int id = 0; id < 25; ++id) season->PitchingAdd(id, 10), line->PitchingAdd(id, 3);
  for (int id = 0; id < 4; ++id) season->FieldingAdd(id, 10), line->FieldingAdd(id, 3);
  for (int id = 0; id < 2; ++id) season->PairAdd(id, 10), line->PairAdd(id, 3);
  season->BytePairAdd(0, 10);
  line->BytePairAdd(0, 3);
  // The result of 70 relies on the season record holding 100 here after the cold start.
  season->PitchingAdd(25, -30);  // stamina 70
  PlayerStats::GameLineUnbook(40);
  EXPECT_EQ(season->Batting(11), 7);  // 10 hits less 3
  EXPECT_EQ(season->Batting(1), 7);
  EXPECT_EQ(season->Batting(43), 7);
  EXPECT_EQ(season->Batting(44), 10);  // byte counters 44 and 45 stay
  EXPECT_EQ(season->Batting(45), 10);
  // Derived ids 6, 9, 14 and 17 are left out: each is the difference of two counters that are both
  // 7, so it reads 0.
  for (int id : {0, 1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 15, 16, 18, 19, 20, 21, 22, 23, 24})
    EXPECT_EQ(season->Pitching(id), 7) << id;
  EXPECT_EQ(season->FieldingAdd(2, 0), 7);
  EXPECT_EQ(season->PairAdd(1, 0), 7);
  // Unbooking subtracts counters, but stamina and the availability bytes are states, not totals,
  // and must keep their values.
  EXPECT_EQ(season->Pitching(25), 70);
  EXPECT_EQ(season->BytePairAdd(0, 0), 10);
  // Without a per-game line there is nothing to unbook.
  LowMem_SeasonStats(41)->BattingAdd(11, 5);
  PlayerStats before = *LowMem_SeasonStats(41);
  PlayerStats::GameLineUnbook(41);
  EXPECT_EQ(0, std::memcmp(before.b, LowMem_SeasonStats(41)->b, 108));
}

// ---- Leaders ----

class LeaderTest : public StatsTest {
 protected:
  // The base set-up runs first because it resets the block. The season set is then selected for
  // the leader keys, and club 4 gets 162 games for the qualification limits.
  void SetUp() override {
    StatsTest::SetUp();
    PlayerStats::SetSelect(1);
    LowMem_ClubResults(4)[0] = 162;
  }
  PlayerStats* Season(int id) { return LowMem_SeasonStats(id); }
};

TEST_F(LeaderTest, BattingQualificationNeedsMoreThan31PlateAppearancesPer10Games) {
  struct Case {
    int plateAppearances;
    int64_t key;
  };
  // 500 at-bats and 150 hits (.300) plus walks make up the plate appearances.
  const Case cases[] = {{502, 0}, {503, 300}, {600, 300}};
  // With 162 games the limit is 31 x 162 = 5022 against ten times the plate appearances: 5020
  // fails and 5030 passes. Clear is needed because each round reuses player 5.
  for (const Case& c : cases) {
    PlayerStats* st = Season(5);
    PlayerStats::Clear(st);
    st->BattingAdd(1, 500);
    st->BattingAdd(11, 150);
    st->BattingAdd(37, c.plateAppearances - 500);
    EXPECT_EQ(PlayerStats::LeaderKey(5, 4, 2), c.key) << c.plateAppearances;
  }
}

TEST_F(LeaderTest, KeysByCategory) {
  PlayerStats* bat = Season(6);
  bat->BattingAdd(1, 600);
  bat->BattingAdd(11, 180);  // .300
  bat->BattingAdd(23, 30);
  bat->BattingAdd(31, 100);
  PlayerStats* arm = Season(7);
  arm->PitchingAdd(0, 30);
  arm->PitchingAdd(1, 30);
  arm->PitchingAdd(4, 15);
  arm->PitchingAdd(7, 5);
  arm->PitchingAdd(10, 2);
  arm->PitchingAdd(18, 60);
  arm->PitchingAdd(24, 540);  // ERA 3.0
  // A run batted in weighs 65536 and a home run twice that. The average in thousandths adds at
  // most 1000, too little to outweigh one run batted in.
  const int64_t combined = 300 + 30LL * 131072 + 100LL * 65536;
  struct Case {
    int player, category;
    int64_t key;
  };
  // The pitching key is (15 - 5) x 65536 less the ERA times 10000, here 60 x 27 / 540 = 3.0, so a
  // lower ERA gives a higher key. Category 3 is the plain count of id 10. An unknown category, an
  // id past the league or an unqualified player gives 0.
  const Case cases[] = {
      {6, 0, combined}, {6, 2, 300},  {6, 4, combined}, {6, 5, combined}, {6, 6, combined},
      {6, 7, 0},        {6, 1, 0},    {6, 3, 0},
      {7, 1, 10 * 65536 - 30000},     {7, 3, 2},        {7, 2, 0},        {7, -1, 0},
      {865, 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerStats::LeaderKey(c.player, 4, c.category), c.key)
      << c.player << " cat " << c.category;
  // Byte 46 keeps a player out of category 4 only.
  LowMem_Player(6)->AttrSet(PlayerRecord::kNoLeaderFlag, 1);
  EXPECT_EQ(PlayerStats::LeaderKey(6, 4, 4), 0);
  EXPECT_EQ(PlayerStats::LeaderKey(6, 4, 0), combined);
  // A starter needs more than five outs per start.
  arm->PitchingAdd(24, 150 - 540);
  // The counter is now 150 outs over 30 starts, exactly five each, and the strict limit rejects
  // it.
  EXPECT_EQ(PlayerStats::LeaderKey(7, 4, 1), 0);
  // A club outside the table has played no games.
  EXPECT_EQ(PlayerStats::LeaderKey(6, 40, 2), 300);
}

TEST_F(LeaderTest, KeysRankLeaders) {
  // Combined batting: a home run weighs as much as two runs batted in; the average only
  // separates equal totals.
  struct Batter {
    int id, hits, hr, rbi;
  };
  // Twice the home runs plus the runs batted in gives 140, 139, 141 and 140. Batters 20 and 23
  // tie, and 23 leads on hits; 21 has the best average but trails by one point.
  const Batter batters[] = {{20, 100, 30, 80}, {21, 200, 29, 81}, {22, 120, 30, 81},
                            {23, 150, 30, 80}, {24, 0, 0, 0}};
  for (const Batter& b : batters) {
    Season(b.id)->BattingAdd(1, 550);
    Season(b.id)->BattingAdd(11, b.hits);
    Season(b.id)->BattingAdd(23, b.hr);
    Season(b.id)->BattingAdd(31, b.rbi);
  }
  auto key = [](int id, int category) { return PlayerStats::LeaderKey(id, 4, category); };
  EXPECT_GT(key(22, 0), key(23, 0));
  EXPECT_GT(key(23, 0), key(20, 0));
  EXPECT_GT(key(20, 0), key(21, 0));
  EXPECT_GT(key(21, 0), key(24, 0));
  EXPECT_GT(key(21, 2), key(23, 2));  // the average alone
  // Pitching: wins over losses first, then the lower earned-run average.
  struct Pitcher {
    int id, wins, losses, er;
  };
  // The margins are 10, 10 and 11, so 14-3 ranks above 15-5 despite fewer wins. The tied pair is
  // split by ERAs of 4.05 and 2.7.
  const Pitcher pitchers[] = {{30, 15, 5, 90}, {31, 15, 5, 60}, {32, 14, 3, 30}};
  for (const Pitcher& p : pitchers) {
    Season(p.id)->PitchingAdd(1, 30);
    Season(p.id)->PitchingAdd(4, p.wins);
    Season(p.id)->PitchingAdd(7, p.losses);
    Season(p.id)->PitchingAdd(18, p.er);
    Season(p.id)->PitchingAdd(24, 600);
  }
  EXPECT_GT(key(31, 1), key(30, 1));
  EXPECT_GT(key(32, 1), key(31, 1));
}

TEST_F(LeaderTest, EntryFill) {
  Season(6)->BattingAdd(1, 600);
  Season(6)->BattingAdd(11, 180);
  Season(6)->BattingAdd(23, 30);
  Season(6)->BattingAdd(31, 100);
  PlayerStats::LeaderEntry e;
  PlayerStats::LeaderEntryFill(6, 4, 0, &e);
  EXPECT_EQ(e.player, 6);
  EXPECT_EQ(e.club, 4);
  EXPECT_FLOAT_EQ(e.figures[0], 0.3f);
  EXPECT_FLOAT_EQ(e.figures[1], 30.0f);
  EXPECT_FLOAT_EQ(e.figures[2], 100.0f);
  // The key is 10486060, below 2^24, so the float holds it exactly; larger keys could lose their
  // low digits.
  EXPECT_FLOAT_EQ(e.key, static_cast<float>(300 + 30LL * 131072 + 100LL * 65536));
  PlayerStats::LeaderEntryFill(6, 4, 2, &e);
  EXPECT_FLOAT_EQ(e.figures[0], 0.3f);
  // The entry still held 30 from the fill before, so this shows that unused figures are reset.
  EXPECT_FLOAT_EQ(e.figures[1], 0.0f);
  Season(7)->PitchingAdd(10, 33);
  Season(7)->PitchingAdd(0, 50);
  PlayerStats::LeaderEntryFill(7, 4, 3, &e);
  EXPECT_FLOAT_EQ(e.figures[0], 33.0f);
  EXPECT_FLOAT_EQ(e.key, 33.0f);
}

// ---- Game records ----

TEST_F(StatsTest, GameRecordsCheck) {
  PlayerStats::SetSelect(0);
  PlayerStats* st = LowMem_PermStats(9);
  st->BattingAdd(11, 4);
  st->BattingAdd(21, 1);
  st->BattingAdd(23, 2);
  st->BattingAdd(31, 5);
  st->PitchingAdd(22, 12);
  uint8_t* ls = LowMem_LineScore();
  ls[61] = 7;
  ls[127] = 3;
  ls[60] = 11;
  uint8_t records[GameRecords::kTableSize] = {};
  // Each category takes 320 bytes and its record figure sits at 720 within the table. For category
  // 15 that is 720 + 4800 + 4 = 5524, exactly kTableSize.
  auto recordSet = [&](int category, float v) { std::memcpy(records + 720 + 320 * category, &v, 4); };
  recordSet(0, 3.0f);
  recordSet(1, 2.0f);
  recordSet(8, 20.0f);
  recordSet(13, 6.5f);
  recordSet(15, 3.0f);
  struct Case {
    int category, who, result;
  };
  // A tie does not beat the record: 2 against 2.0 gives -1. Category 15 reads the opposite side's
  // byte from category 13, so side 0 takes ls[127] = 3 and side 1 takes ls[61] = 7. A side of 2, a
  // category of 16 or player 865 gives 0.
  const Case cases[] = {
      {0, 9, 4},   {1, 9, -1}, {2, 9, 5},  {3, 9, 1},   {5, 9, 0},   // triples: 0
      {8, 9, -1},  {13, 0, 7}, {14, 0, 11}, {15, 0, -1}, {15, 1, 7},
      {13, 2, 0},  {16, 9, 0}, {0, 865, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GameRecords::Check(records, c.category, c.who), c.result)
      << "category " << c.category << " who " << c.who;
  EXPECT_EQ(GameRecords::Check(nullptr, 0, 9), 0);
}

}  // namespace
