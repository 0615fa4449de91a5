/*
 * Feeds ratings, season totals and biography values into league memory, runs the player functions
 * on them and reads the results back from the player record, the history line or the ratio table.
 * Tests that use league data call LowMem_ColdStart before writing, so values from an earlier test
 * do not carry over. Expected overalls are worked out in whole numbers, while many ratio checks
 * compare two players who differ in a single rating. The calendar checks need no league data.
 */
#include "frontend/season/player_ratings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"

namespace {

// Ratings by name: A0 A1 A3, B2 B4 B6, C0 C1 C2, D0 D2 (record bytes 80 + 0, 1, 3, 5, 6, 7,
// 10, 11, 12, 16, 18).
struct Ratings {
  // Test rows fill this by position, so the member order must agree with v in RatingsSet.
  int a0, a1, a3, b2, b4, b6, c0, c1, c2, d0, d2;
};

void RatingsSet(int id, const Ratings& k) {
  uint8_t* r = LowMem_Player(id)->Ratings();
  // at and v are paired by index: b4, fifth in v, lands at offset 6. Offsets missing from the
  // list, such as 2 and 4, keep what they held.
  const int at[11] = {0, 1, 3, 5, 6, 7, 10, 11, 12, 16, 18};
  const int v[11] = {k.a0, k.a1, k.a3, k.b2, k.b4, k.b6, k.c0, k.c1, k.c2, k.d0, k.d2};
  for (int i = 0; i < 11; ++i) r[at[i]] = static_cast<uint8_t>(v[i]);
}

TEST(PlayerRatings, OverallByPositionAndRole) {
  // Role 3 at position 0, and position 10, must give 0 even with ratings of 99. The row with
  // ratings of 200 shows the cap at 99.
  struct Case {
    int position, role;
    Ratings k;
    // A weighted average cut to a whole number: the first row is (6000 + 900 + 250) / 100 = 71.5,
    // so 71. A factor of 150 is two ratings, 70 + 80, sharing one weight.
    int overall;
  } cases[] = {
      {0, 0, {0, 0, 50, 0, 0, 0, 0, 60, 0, 70, 80}, (150 * 40 + 60 * 15 + 50 * 5) / 100},
      {0, 1, {0, 0, 50, 0, 0, 0, 0, 60, 0, 70, 80}, (80 * 45 + 70 * 10 + 60 * 15 + 50 * 30) / 100},
      {0, 2, {0, 0, 50, 0, 0, 0, 0, 60, 0, 70, 80}, (50 * 20 + 60 * 80) / 100},
      {0, 3, {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}, 0},
      {2, 0, {70, 80, 50, 0, 0, 0, 0, 0, 60, 0, 0}, 72},
      {5, 0, {70, 0, 0, 0, 0, 0, 40, 50, 80, 0, 0}, (150 * 35 + 40 * 15 + 50 * 15) / 100},
      {8, 0, {70, 80, 0, 0, 0, 0, 0, 50, 60, 0, 0}, (80 * 50 + 70 * 20 + 60 * 10 + 50 * 20) / 100},
      {10, 0, {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}, 0},
      {1, 0, {200, 200, 200, 0, 0, 0, 0, 200, 0, 0, 0}, 99},  // a sum of 100 or more
      {7, 0, {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99}, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << "/" << c.role);
    // Restarting inside the loop keeps the previous row's position, role and overall out of this
    // one.
    LowMem_ColdStart();
    PlayerRecord* p = LowMem_Player(12);
    p->AttrSet(PlayerRecord::kPosition, c.position);
    p->AttrSet(PlayerRecord::kPitcherRole, c.role);
    RatingsSet(12, c.k);
    PlayerOverallCompute(12);
    EXPECT_EQ(p->Overall(), c.overall);
  }
}

TEST(PlayerRatings, RatiosFollowTheRatings) {
  LowMem_ColdStart();
  uint8_t* table = RatioTable::Create();
  // Reads back through Record and Get, so their index handling is exercised together with the
  // arithmetic.
  auto ratio = [&](int id, int i) { return RatioTable::Get(RatioTable::Record(id), i); };
  // The best contact hitter's hits per at bat stop at .375; at 40 he gets nothing.
  RatingsSet(1, {100, 70, 60, 50, 50, 50, 70, 50, 60, 50, 50});
  // Differs from player 1 in a0 alone, 40 against 100, so the changed ratios can be put down to
  // that rating.
  RatingsSet(2, {40, 70, 60, 50, 50, 50, 70, 50, 60, 50, 50});
  PlayerRatiosCompute(table, 1);
  PlayerRatiosCompute(table, 2);
  EXPECT_FLOAT_EQ(ratio(1, 8), 0.375f * ratio(1, 2));
  EXPECT_FLOAT_EQ(ratio(2, 8), 0.0f);
  EXPECT_FLOAT_EQ(ratio(2, 2), 0.0f);
  // A power hitter homers more often than a slap hitter of the same contact.
  RatingsSet(3, {80, 95, 60, 50, 50, 50, 70, 50, 60, 50, 50});
  RatingsSet(4, {80, 45, 60, 50, 50, 50, 70, 50, 60, 50, 50});
  PlayerRatiosCompute(table, 3);
  PlayerRatiosCompute(table, 4);
  EXPECT_GT(ratio(3, 17), 5 * ratio(4, 17));
  // The two differ in a1 alone, which must not reach ratio 8.
  EXPECT_FLOAT_EQ(ratio(3, 8), ratio(4, 8));
  // An ace strikes out more and walks fewer than a wild pitcher; the return is ratio 53.
  LowMem_Player(5)->AttrSet(PlayerRecord::kPosition, 0);
  LowMem_Player(6)->AttrSet(PlayerRecord::kPosition, 0);
  RatingsSet(5, {20, 20, 20, 50, 50, 50, 50, 50, 50, 90, 95});
  // Differs from player 5 in d2 alone, 55 against 95.
  RatingsSet(6, {20, 20, 20, 50, 50, 50, 50, 50, 50, 90, 55});
  float k5 = PlayerRatiosCompute(table, 5);
  PlayerRatiosCompute(table, 6);
  EXPECT_FLOAT_EQ(k5, ratio(5, 53));
  EXPECT_GT(ratio(5, 53), 3 * ratio(6, 53));
  EXPECT_LT(ratio(5, 52), ratio(6, 52) / 3);
  // A starter lasts longer than a reliever of the same stamina (outs 9-24 against 3-12).
  LowMem_Player(7)->AttrSet(PlayerRecord::kPitcherRole, 1);
  RatingsSet(7, {20, 20, 20, 50, 50, 50, 50, 50, 50, 100, 95});
  // Player 5 is rated again with d0 at 100 instead of 90; the next compute overwrites his earlier
  // record.
  RatingsSet(5, {20, 20, 20, 50, 50, 50, 50, 50, 50, 100, 95});
  PlayerRatiosCompute(table, 5);
  PlayerRatiosCompute(table, 7);
  EXPECT_FLOAT_EQ(ratio(5, 55), 24.0f);
  EXPECT_FLOAT_EQ(ratio(7, 55), 12.0f);
  EXPECT_FLOAT_EQ(ratio(5, 35), 80.0f);
  EXPECT_FLOAT_EQ(ratio(5, 0), 1.0f);
  EXPECT_FLOAT_EQ(ratio(5, 34), 23.74f);
  // Index 56 and player 865 are the first values past the end of a record and of the table.
  EXPECT_FLOAT_EQ(RatioTable::Get(RatioTable::Record(5), 56), 0.0f);
  EXPECT_EQ(RatioTable::Record(865), nullptr);
}

TEST(PlayerRatings, CreatedPlayersWithoutANameAreSkipped) {
  LowMem_ColdStart();
  uint8_t* table = RatioTable::Create();
  // With the table zeroed, a ratio 0 of 0 means the record was not written, and 1 means it was.
  std::memset(table, 0, RatioTable::kBytes);
  // Of the two created players, 841 alone gets a first name, which is what marks his slot as in
  // use.
  PlayerRecord::FirstNameSet(LowMem_Player(841)->NameBlock(), "Made");
  for (int id : {840, 841}) {
    LowMem_Player(id)->AttrSet(PlayerRecord::kPosition, 9);
    RatingsSet(id, {80, 80, 80, 50, 50, 50, 80, 50, 60, 50, 50});
  }
  // Player 839 has ratings too, but lies just below the created ids, so his record must stay
  // untouched.
  RatingsSet(839, {80, 80, 80, 50, 50, 50, 80, 50, 60, 50, 50});
  CreatedPlayersRecompute(table);
  EXPECT_FLOAT_EQ(RatioTable::Get(RatioTable::Record(840), 0), 0.0f);
  EXPECT_FLOAT_EQ(RatioTable::Get(RatioTable::Record(839), 0), 0.0f);
  EXPECT_FLOAT_EQ(RatioTable::Get(RatioTable::Record(841), 0), 1.0f);
  EXPECT_EQ(LowMem_Player(840)->Overall(), 0);
  EXPECT_EQ(LowMem_Player(841)->Overall(), 80);
}

TEST(PlayerRatings, SeasonLines) {
  LowMem_ColdStart();
  PlayerStats* s = LowMem_SeasonStats(9);
  s->BattingAdd(1, 500);
  s->BattingAdd(11, 150);
  s->BattingAdd(23, 30);
  s->BattingAdd(31, 99);
  s->PitchingAdd(4, 12);
  s->PitchingAdd(7, 8);
  s->PitchingAdd(10, 3);
  s->PitchingAdd(18, 60);
  s->PitchingAdd(24, 540);
  PlayerSeasonHistoryWrite(3);
  PlayerSeasonHistoryWrite(10);  // no such season line: nothing
  CareerYear* line = LowMem_Player(9)->History(3);
  // Adding 0 reads a field without changing it.
  EXPECT_EQ(CareerYear::BattingAdd(line, 0, 0), 500);
  EXPECT_EQ(CareerYear::BattingAdd(line, 3, 0), 99);
  EXPECT_EQ(CareerYear::PitchingAdd(line, 1, 0), 8);
  EXPECT_EQ(CareerYear::PitchingAdd(line, 4, 0), 540);
  // 150 hits in 500 at-bats make .300. The earned-run average below is 60 x 27 / 540 = 3.
  EXPECT_FLOAT_EQ(SeasonLine::AverageGet(line, 0), 0.3f);
  EXPECT_FLOAT_EQ(SeasonLine::AverageGet(line, 1), 0.0f);
  EXPECT_FLOAT_EQ(SeasonLine::EraGet(line, 0), 3.0f);
  struct Case {
    int earned, outs, flag;
    // Earned runs without an out give 27 instead of a division by zero, no runs and no outs give
    // 0, and flag 1 gives 0 whatever the runs.
    float era;
  } cases[] = {{5, 0, 0, 27.0f}, {0, 0, 0, 0.0f}, {9, 27, 0, 9.0f}, {5, 0, 1, 0.0f}};
  for (const Case& c : cases) {
    CareerYear y;
    // The line is declared without values, so it has to be cleared before anything is added to it.
    SeasonLine::Clear(&y);
    CareerYear::PitchingAdd(&y, 3, c.earned);
    CareerYear::PitchingAdd(&y, 4, c.outs);
    EXPECT_FLOAT_EQ(SeasonLine::EraGet(&y, c.flag), c.era) << c.earned << "/" << c.outs;
    EXPECT_FLOAT_EQ(SeasonLine::AverageGet(&y, 0), 0.0f);
  }
}

TEST(PlayerRatings, Calendars) {
  struct Case {
    // Days count on through the months: seven days of March put April 1 at day 7, and April's 30
    // put May 1 at day 37. In the off-season February has 28 days, so February 1 at day 92 leads
    // to March 1 at day 120.
    int day, month, dayOfMonth;
  } season[] = {{0, 3, 25}, {6, 3, 31}, {7, 4, 1}, {36, 4, 30}, {37, 5, 1}, {112, 7, 15}, {220, 10, 31}},
    offseason[] = {{0, 11, 1}, {29, 11, 30}, {30, 12, 1}, {60, 12, 31}, {61, 1, 1}, {120, 3, 1}, {150, 3, 31}};
  for (const Case& c : season) {
    int m = 0, d = 0;
    SeasonDateGet(c.day, &m, &d);
    EXPECT_EQ(m, c.month) << c.day;
    EXPECT_EQ(d, c.dayOfMonth) << c.day;
  }
  for (const Case& c : offseason) {
    int m = 0, d = 0;
    OffseasonDateGet(c.day, &m, &d);
    EXPECT_EQ(m, c.month) << c.day;
    EXPECT_EQ(d, c.dayOfMonth) << c.day;
  }
}

TEST(PlayerRatings, BiographyTexts) {
  LowMem_ColdStart();
  PlayerRecord* p = LowMem_Player(4);
  struct Case {
    int bats, throws;
    const char *batsLong, *batsShort, *throwsLong;
  } cases[] = {{0, 0, "Right", "R", "Right"}, {1, 1, "Left", "L", "Left"}, {2, 0, "Switch", "S", "Right"}};
  for (const Case& c : cases) {
    p->AttrSet(PlayerRecord::kBats, c.bats);
    p->AttrSet(PlayerRecord::kThrows, c.throws);
    EXPECT_STREQ(PlayerBatsText(4, 1), c.batsLong);
    EXPECT_STREQ(PlayerBatsText(4, 0), c.batsShort);
    EXPECT_STREQ(PlayerThrowsText(4, 1), c.throwsLong);
  }
  // 74 inches are 6 x 12 + 2. The weight is stored less 100, so 95 must read as 195 pounds.
  p->AttrSet(40, 74);
  p->Int16Set(38, 95);
  char text[16];
  EXPECT_EQ(PlayerHeightText(4, text), 74);
  EXPECT_STREQ(text, "6' 2''");
  EXPECT_EQ(PlayerWeightText(4, text), 95);
  EXPECT_STREQ(text, "195 lbs");
  // A null text is allowed and still returns the height.
  EXPECT_EQ(PlayerHeightText(4, nullptr), 74);
}

}  // namespace
