/*
 * Checks the record accessors mostly by writing through one path and reading back through another,
 * often the raw bytes, so a shifted offset shows up. Tests that take players from the league block
 * use the fixture, which cold-starts that block first; the packed-word and float-record tests work
 * on local data. Rule-heavy functions are driven by tables of cases, with SCOPED_TRACE naming the
 * failing row.
 */
#include "core/player_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/league_data.h"

namespace {

class PlayerRecordTest : public ::testing::Test {
 protected:
  // Runs before each TEST_F body, because LowMem_Player hands out records inside the shared block.
  void SetUp() override { LowMem_ColdStart(); }
};

TEST_F(PlayerRecordTest, NamesKeepAtMost15Characters) {
  PlayerRecord* p = LowMem_Player(7);
  // A nonzero fill makes both a missing terminator and a stray write visible. "Short" uses five
  // bytes and a terminator, so offset 6 of its field must still hold the fill.
  std::memset(p->b, 0x55, sizeof p->b);
  PlayerRecord::FirstNameSet(p->NameBlock(), "Abcdefghijklmnop");  // 16 characters
  PlayerRecord::LastNameSet(p->NameBlock(), "Short");
  EXPECT_STREQ(p->FirstName(), "Abcdefghijklmno");
  EXPECT_STREQ(p->LastName(), "Short");
  EXPECT_EQ(p->b[PlayerRecord::kLastName + 6], 0x55);  // nothing past the terminator
  EXPECT_EQ(p->b[PlayerRecord::kLastName + 16], 0x55);
  EXPECT_EQ(p->b[4], 0x55);  // the spoken-name id is left alone
}

TEST_F(PlayerRecordTest, RatingGroupsByIdAndDelta) {
  uint8_t orig[22], r[22];
  // Distinct bytes let a result reveal which one was read: a return of 18 with delta 0 can come
  // from r[8] alone.
  for (int i = 0; i < 22; ++i) orig[i] = static_cast<uint8_t>(10 + i);
  // r[4..9] = 14..19
  struct Case {
    // The result column is the return value; byte and after name the one position expected to
    // change and its new value.
    int group, id, delta, result, byte, after;  // byte -1: nothing may change
  };
  // Row {1, 1, 9} shows a complement: 100 - 14 = 86, with the delta of 9 ignored. Row {3, 5, -1}
  // lowers r[21] from 31 to 30.
  const Case cases[] = {
      {0, 0, 0, 10, -1, 0},   {0, 3, 5, 18, 3, 18},   {0, 4, 5, 0, -1, 0},
      {1, 0, 1, 15, 4, 15},   {1, 1, 9, 86, -1, 0},   {1, 8, 0, 18, -1, 0},
      {1, 9, 7, 100 - 19 - 18, -1, 0},                {1, 10, 1, 20, 9, 20},
      {1, 11, 1, 0, -1, 0},   {1, -1, 1, 0, -1, 0},
      {2, 0, 0, 20, -1, 0},   {2, 4, 2, 26, 14, 26},  {2, 5, 2, 0, -1, 0},
      {3, 0, 0, 26, -1, 0},   {3, 5, -1, 30, 21, 30}, {3, 6, 1, 0, -1, 0},
  };
  using Fn = int (*)(uint8_t*, int, int);
  // The order must match the group column, which indexes this array.
  const Fn fns[4] = {PlayerRecord::RatingGroupAAdd, PlayerRecord::RatingGroupBAdd,
                     PlayerRecord::RatingGroupCAdd, PlayerRecord::RatingGroupDAdd};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " id " << c.id);
    std::memcpy(r, orig, sizeof r);
    uint8_t before[22];
    std::memcpy(before, r, sizeof r);
    EXPECT_EQ(fns[c.group](r, c.id, c.delta), c.result);
    // Patching the expected byte into the copy and comparing all 22 bytes catches a write to any
    // other rating too.
    if (c.byte >= 0) before[c.byte] = static_cast<uint8_t>(c.after);
    EXPECT_EQ(0, std::memcmp(before, r, sizeof r));
  }
}

TEST_F(PlayerRecordTest, CareerYearCounters) {
  CareerYear y = {};
  EXPECT_EQ(CareerYear::BattingAdd(&y, 0, 500), 500);
  EXPECT_EQ(CareerYear::BattingAdd(&y, 3, 90), 90);
  EXPECT_EQ(CareerYear::BattingAdd(&y, 4, 1), 0);
  EXPECT_EQ(CareerYear::PitchingAdd(&y, 0, 20), 20);
  EXPECT_EQ(CareerYear::PitchingAdd(&y, 2, 255), 255);
  EXPECT_EQ(CareerYear::PitchingAdd(&y, 2, 2), 1);  // a byte counter wraps
  EXPECT_EQ(CareerYear::PitchingAdd(&y, 4, 700), 700);
  EXPECT_EQ(CareerYear::PitchingAdd(&y, 5, 1), 0);
  // Raw offsets are checked here because an accessor pair that agreed on a wrong offset would
  // still pass the checks above.
  uint16_t outs;
  std::memcpy(&outs, y.b + 10, 2);
  EXPECT_EQ(outs, 700);
  EXPECT_EQ(y.b[12], 20);
  EXPECT_EQ(y.b[15], 0);
}

// A history of `seasons` equal years.
struct Career {
  // Figures are per season. As the years are equal, the means equal these numbers whatever the
  // season count.
  int position, role, seasons;
  int ab, hits, hr, rbi;
  int wins, saves, er, outs;
  int standard;
};

// The record is zeroed first, so the adds below act as plain stores. byte67 is separate from
// c.seasons to let a test claim more or fewer seasons than were written. Wins and saves land in
// byte counters and must stay below 256.
void CareerSet(PlayerRecord* p, const Career& c, int byte67) {
  std::memset(p->b, 0, sizeof p->b);
  p->AttrSet(PlayerRecord::kPosition, c.position);
  p->AttrSet(PlayerRecord::kPitcherRole, c.role);
  p->AttrSet(PlayerRecord::kAvailability, byte67);
  for (int i = 0; i < c.seasons; ++i) {
    CareerYear* y = p->History(i);
    CareerYear::BattingAdd(y, 0, c.ab);
    CareerYear::BattingAdd(y, 1, c.hits);
    CareerYear::BattingAdd(y, 2, c.hr);
    CareerYear::BattingAdd(y, 3, c.rbi);
    CareerYear::PitchingAdd(y, 0, c.wins);
    CareerYear::PitchingAdd(y, 2, c.saves);
    CareerYear::PitchingAdd(y, 3, c.er);
    CareerYear::PitchingAdd(y, 4, c.outs);
  }
}

TEST_F(PlayerRecordTest, CareerStandard) {
  // Passing rows sit on or near a bound, and a failing row breaks a single condition, so it points
  // at that test. For starters, 27 x 70 = 1890 equals 3 x 630 and passes, while 71 runs give 1917
  // and fail. For closers, 27 x 14 = 378 equals 2 x 189.
  const Career cases[] = {
      // position players: 450 AB, 20 HR, 60 RBI, .300
      {3, 0, 4, 450, 135, 20, 60, 0, 0, 0, 0, 1},
      {3, 0, 4, 449, 135, 20, 60, 0, 0, 0, 0, 0},
      {3, 0, 4, 500, 149, 25, 80, 0, 0, 0, 0, 0},  // .298
      {3, 0, 4, 500, 150, 19, 80, 0, 0, 0, 0, 0},
      {3, 0, 4, 500, 150, 20, 59, 0, 0, 0, 0, 0},
      // starters: 18 wins, 630 outs, ERA 3.00 at most (70 ER over 630 outs)
      {0, 0, 3, 0, 0, 0, 0, 18, 0, 70, 630, 1},
      {0, 0, 3, 0, 0, 0, 0, 18, 0, 71, 630, 0},
      {0, 0, 3, 0, 0, 0, 0, 17, 0, 60, 630, 0},
      {0, 0, 3, 0, 0, 0, 0, 20, 0, 0, 700, 0},  // no earned run at all: no standard
      // relievers: 150 outs, ERA 2.5 (5 x 27 ER <= ... : 13 ER over 150 outs is 2.34)
      {0, 1, 2, 0, 0, 0, 0, 0, 0, 13, 150, 1},
      {0, 1, 2, 0, 0, 0, 0, 0, 0, 14, 150, 0},
      {0, 1, 2, 0, 0, 0, 0, 0, 0, 10, 149, 0},
      // closers: 30 saves, ERA 2.00
      {0, 2, 5, 0, 0, 0, 0, 0, 30, 14, 189, 1},
      {0, 2, 5, 0, 0, 0, 0, 0, 29, 10, 189, 0},
      {0, 2, 5, 0, 0, 0, 0, 0, 35, 15, 189, 0},
  };
  for (const Career& c : cases) {
    SCOPED_TRACE(testing::Message() << "pos " << c.position << " role " << c.role << " er " << c.er
                                    << " outs " << c.outs << " ab " << c.ab);
    CareerSet(LowMem_Player(20), c, -c.seasons);
    EXPECT_EQ(PlayerRecord::CareerStandard(20), c.standard);
  }
  // No history: no standard.
  CareerSet(LowMem_Player(20), cases[0], 0);
  // Four seasons are still written in the history; byte 67 at 0 alone makes the result 0.
  EXPECT_EQ(PlayerRecord::CareerStandard(20), 0);
  // 865 is one past the last player id.
  EXPECT_EQ(PlayerRecord::CareerStandard(865), 0);
}

TEST_F(PlayerRecordTest, HistoryCountIsLimitedToTenRecords) {
  PlayerRecord* p = LowMem_Player(30);
  // Ten great seasons, and a byte 67 that claims 100: the means are over the ten records
  // and nothing past the record is read.
  Career great = {3, 0, 10, 500, 160, 30, 100, 0, 0, 0, 0, 1};
  CareerSet(p, great, -100);
  EXPECT_EQ(p->HistorySeasons(), 10);
  EXPECT_EQ(PlayerRecord::CareerStandard(30), 1);
  // -128 is the lowest value the byte can hold; negated as an int it is 128, which the cap reduces
  // to ten.
  p->AttrSet(PlayerRecord::kAvailability, -128);
  EXPECT_EQ(p->HistorySeasons(), 10);
  p->AttrSet(PlayerRecord::kAvailability, 5);  // days out, not a history count
  EXPECT_EQ(p->HistorySeasons(), 0);
  EXPECT_EQ(p->History(10), nullptr);
}

TEST_F(PlayerRecordTest, FlagsClearAllClearsOnlyTheMark) {
  for (int id = 0; id < kPlayerCount; ++id) {
    LowMem_Player(id)->MarkSet(true);
    // The career flag is the byte right after the mark, so a clear that reached too far would
    // erase it.
    LowMem_Player(id)->AttrSet(PlayerRecord::kCareerFlag, 1);
  }
  PlayerRecord::FlagsClearAll();
  for (int id = 0; id < kPlayerCount; ++id) {
    EXPECT_FALSE(LowMem_Player(id)->Marked());
    EXPECT_EQ(LowMem_Player(id)->Attr(PlayerRecord::kCareerFlag), 1);
  }
}

TEST_F(PlayerRecordTest, AttributesByNumber) {
  PlayerRecord* p = LowMem_Player(1);
  // 300 - 256 = 44 is what the byte keeps, and Overall reads the same byte 47.
  p->AttrSet(47, 300);
  EXPECT_EQ(p->Attr(47), 44);
  EXPECT_EQ(p->Overall(), 44);
  p->AttrSet(292, 9);
  EXPECT_EQ(p->Attr(292), 0);
  EXPECT_EQ(p->Attr(-1), 0);
  p->PitchSet(2, 3, 85, 70);
  EXPECT_EQ(p->PitchType(2), 3);
  EXPECT_EQ(p->PitchSpeed(2), 85);
  EXPECT_EQ(p->PitchQuality(2), 70);
  // Slot 2 starts at 102 + 4 x 2.
  EXPECT_EQ(p->b[102 + 8], 3);
  EXPECT_STREQ(kPitchTypeNames[p->PitchType(2)], "Slider");
}

TEST(PackedFieldsTest, FieldsByNumber) {
  struct Case {
    int field, width, shift;
  };
  // Shifts are written out rather than summed, so they check the running sum in the code
  // independently.
  const Case cases[] = {{0, 1, 0},  {1, 5, 1},  {2, 5, 6},  {3, 3, 11}, {4, 3, 14},
                        {5, 5, 17}, {6, 3, 22}, {7, 1, 25}, {8, 1, 26}, {9, 1, 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Starting from all ones shows which bits a store of 0 clears; the later start from zero shows
    // which bits a store of 1 sets.
    uint32_t w = 0xFFFFFFFFu;
    PackedFields::Set(&w, c.field, 0);
    EXPECT_EQ(w, ~(((1u << c.width) - 1u) << c.shift));
    PackedFields::Set(&w, c.field, 0xFFFF);  // wider values are cut to the field
    EXPECT_EQ(w, 0xFFFFFFFFu);
    w = 0;
    PackedFields::Set(&w, c.field, 1);
    EXPECT_EQ(PackedFields::Get(w, c.field), 1);
    EXPECT_EQ(w, 1u << c.shift);
  }
  uint32_t w = 0x12345678u;
  PackedFields::Set(&w, 10, 5);
  EXPECT_EQ(w, 0x12345678u);
  EXPECT_EQ(PackedFields::Get(w, 10), 0);
}

TEST(RatioRecordTest, IndexesInsideTheRecord) {
  // Four spare bytes follow the 56 floats; index 56 would land there if the bound were off by one.
  uint8_t rec[56 * 4 + 4] = {};
  RatioRecord::Set(rec, 55, 1.5f);
  RatioRecord::Add(rec, 55, 2.0f);
  EXPECT_FLOAT_EQ(RatioRecord::Get(rec, 55), 3.5f);
  RatioRecord::Set(rec, 56, 9.0f);
  RatioRecord::Add(rec, 56, 9.0f);
  EXPECT_FLOAT_EQ(RatioRecord::Get(rec, 56), 0.0f);
  EXPECT_EQ(rec[56 * 4], 0);
}

}  // namespace
