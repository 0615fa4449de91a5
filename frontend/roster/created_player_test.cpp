// Created players: slots, the editor's steps and budgets, loading and saving the record.
#include "frontend/roster/created_player.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/player_ratings.h"

namespace {

constexpr int kBatting[7] = {80, 81, 83, 90, 91, 92, 94};

class Created : public ::testing::Test {
 protected:
  void SetUp() override {
    rosterfix::League();
    TradeScreen::leagueFlag = 0;
  }
  // A loaded editor whose rated values all sit at their floors.
  void AtFloors(int spring) {
    PlayerRecord* p = LowMem_Player(kFirstCreatedSlot);
    for (int off : kBatting) p->b[off] = static_cast<uint8_t>(spring ? 70 : 40);
    p->b[96] = p->b[98] = 40;
    for (int k = 0; k < 4; ++k) {
      p->b[102 + 4 * k] = static_cast<uint8_t>(k);
      for (int v = 1; v < 4; ++v) p->b[102 + 4 * k + v] = 40;
    }
    e.spring = spring;
    CreatedPlayerLoad(&e, kFirstCreatedSlot);
  }
  CreateEditor e;
};

TEST(CreateValueStep, StepsWrapsAndMovesTowardTheRange) {
  const struct {
    int increase, lo, hi, cur, wrap, want;
  } cases[] = {
      {1, 0, 7, 3, 1, 4}, {1, 0, 7, 7, 1, 0}, {1, 40, 99, 99, 0, 99}, {0, 40, 99, 40, 0, 40},
      {0, 1, 9, 1, 1, 9}, {1, 1, 9, 0, 1, 1},  {0, 40, 99, 20, 0, 20}, {1, 40, 99, 20, 0, 21}, {1, 40, 55, 80, 0, 80},
      {0, 40, 55, 80, 0, 79},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CreateValueStep(c.increase, c.lo, c.hi, c.cur, c.wrap), c.want)
        << c.increase << " " << c.lo << "-" << c.hi << " from " << c.cur;
}

TEST_F(Created, FloorsLeaveTheBudgetsPoints) {
  AtFloors(0);
  EXPECT_EQ(CreatePointsGet(&e, 1), 236);
  EXPECT_EQ(CreatePointsGet(&e, 0), 300);
  AtFloors(1);
  EXPECT_EQ(CreatePointsGet(&e, 1), 7);
  // Spring: seven raises of Power spend the seven points, the eighth is refused.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(CreateValueChange(&e, CreateValue::kPower, 0, 1), 1);
  EXPECT_EQ(CreatePointsGet(&e, 1), 0);
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kPower, 0, 1), 0);
  EXPECT_EQ(rosterfix::LastSound(), 10);
  EXPECT_EQ(e.copy[81], 77);
  // A spring player cannot go under 70.
  e.copy[80] = 70;
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kBatAvg, 0, 0), 0);
  EXPECT_EQ(e.copy[80], 70);
}

TEST_F(Created, BudgetsRefuseIncreasesButNotFreeValues) {
  AtFloors(0);
  // Spend every batting point: six at 74 and one at 72 make 516.
  for (int off : kBatting) e.copy[off] = 74;
  e.copy[94] = 72;
  EXPECT_EQ(CreatePointsCompute(&e, 1), 0);
  rosterfix::Sounds().clear();
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kRun, 0, 1), 0);
  EXPECT_EQ(e.copy[90], 74);
  EXPECT_EQ(rosterfix::LastSound(), 10);
  const int split = e.copy[84];
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kSplitFly, 0, split < 99), 1) << "the splits cost nothing";
  // A decrease refunds a point.
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kRun, 0, 0), 1);
  EXPECT_EQ(CreatePointsGet(&e, 1), 1);

  // A stored record already over its budget cannot rise any further.
  e.copy[90] = 99;
  EXPECT_LT(CreatePointsCompute(&e, 1), 0);
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kArm, 0, 1), 0);
  EXPECT_EQ(e.copy[91], 74);

  // Pitching: at zero points a type still changes, a speed does not rise.
  e.copy[96] = 99;
  e.copy[98] = 99;
  for (int k = 0; k < 4; ++k)
    for (int v = 1; v < 4; ++v) e.copy[102 + 4 * k + v] = 55;
  e.copy[102 + 4 * 3 + 3] = 57;  // 198 + 12 x 55 + 2 = 860
  ASSERT_EQ(CreatePointsCompute(&e, 0), 0);
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kPitchSpeed, 1, 1), 0);
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kPitchType, 1, 1), 1);
}

TEST_F(Created, RatingsStopAtTheirEnds) {
  AtFloors(0);
  e.copy[80] = 99;
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kBatAvg, 0, 1), 0);
  EXPECT_EQ(e.copy[80], 99);
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kRun, 0, 0), 0);
  EXPECT_EQ(e.copy[90], 40);
}

TEST_F(Created, PitchTypesSkipTakenTypesAndKnuckleSlowsDown) {
  AtFloors(0);
  // Pitches 0-3: Fast Ball, Slider, Slurve, Splitter.
  e.copy[102] = 0;
  e.copy[106] = 3;
  e.copy[110] = 4;
  e.copy[114] = 5;
  CreateValueChange(&e, CreateValue::kPitchType, 1, 1);
  EXPECT_EQ(e.copy[106], 6) << "Slider upward lands on Change Up";
  // Downward from Fast Ball wraps to Knuckle; a speed of 80 drops to 55 and refunds 25.
  e.copy[103] = 80;
  const int before = CreatePointsCompute(&e, 0);
  CreateValueChange(&e, CreateValue::kPitchType, 0, 0);
  EXPECT_EQ(e.copy[102], 7);
  EXPECT_EQ(e.copy[103], 55);
  EXPECT_EQ(CreatePointsGet(&e, 0), before + 25);
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kPitchSpeed, 0, 1), 0) << "a knuckle ball stops at 55";
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kPitchType, 4, 1), 0) << "there are four pitches";
}

TEST_F(Created, LooksFollowTheirRules) {
  AtFloors(0);
  PlayerRecord* c = reinterpret_cast<PlayerRecord*>(e.copy);
  // 82 inches and 290 lbs stepped up wraps to 65 inches, where 220 lbs is the most.
  e.copy[40] = 82;
  c->Int16Set(38, 190);
  CreateValueChange(&e, CreateValue::kHeight, 0, 1);
  EXPECT_EQ(e.copy[40], 65);
  EXPECT_EQ(c->Int16(38) + 100, 220);
  int lo, hi;
  CreatedWeightRange(82, &lo, &hi);
  EXPECT_EQ(lo + 100, 180);
  EXPECT_EQ(hi + 100, 290);
  // A light 65-inch player grown to 82 inches is pulled up to the new least weight.
  c->Int16Set(38, 50);
  e.copy[40] = 81;
  CreateValueChange(&e, CreateValue::kHeight, 0, 1);
  EXPECT_EQ(c->Int16(38) + 100, 180);

  // Choosing catcher forces a right throwing hand, which then stays.
  e.copy[42] = 0;
  e.copy[52] = 1;
  CreateValueChange(&e, CreateValue::kPosition, 0, 1);
  EXPECT_EQ(e.copy[42], 1);
  EXPECT_EQ(e.copy[52], 0);
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kThrows, 0, 1), 0);
  e.positionLocked = 1;
  EXPECT_EQ(CreateValueChange(&e, CreateValue::kPosition, 0, 1), 0);

  // Face and skin make the head; the colours share a byte.
  e.copy[44] = 4;
  e.copy[48] = 1;
  CreateValueChange(&e, CreateValue::kSkin, 0, 1);
  EXPECT_EQ(c->Int16(70), 5 + 0);
  CreateValueChange(&e, CreateValue::kFace, 0, 1);
  EXPECT_EQ(c->Int16(70), 10);
  e.copy[50] = 0x23;
  CreateValueChange(&e, CreateValue::kGlove, 0, 1);
  EXPECT_EQ(e.copy[50], 0x03);
  CreateValueChange(&e, CreateValue::kBatColour, 0, 1);
  EXPECT_EQ(e.copy[50], 0x00);

  // A stance row brings its code and its model's batting hand.
  e.stanceRow = 8;
  LowMem_Player(768)->b[53] = 2;
  CreateValueChange(&e, CreateValue::kStance, 0, 1);
  EXPECT_EQ(c->Int16(60), 397);
  EXPECT_EQ(e.copy[53], 2);
  e.deliveryRow = 24;
  CreateValueChange(&e, CreateValue::kDelivery, 0, 1);
  EXPECT_EQ(e.deliveryRow, 0);
  EXPECT_EQ(c->Int16(58), 70);
}

TEST_F(Created, LoadFindsRowsAndSaveCopiesTheWholeRecord) {
  PlayerRecord* p = LowMem_Player(kFirstCreatedSlot);
  p->Int16Set(60, 397);
  p->Int16Set(58, 9999);
  CreatedPlayerLoad(&e, kFirstCreatedSlot);
  EXPECT_EQ(e.stanceRow, 9);
  EXPECT_EQ(e.deliveryRow, 0) << "an unknown code loads row 0";
  EXPECT_EQ(StyleRowFind(kStanceRows, 154), 10);
  EXPECT_EQ(StyleRowFind(kDeliveryRows, 154), 3);

  // Every byte goes back, not only the edited ones.
  for (int i = 0; i < 292; ++i) e.copy[i] = static_cast<uint8_t>(i * 7 + 1);
  EXPECT_TRUE(CreatedPlayerSave(&e));
  EXPECT_EQ(std::memcmp(p->b, e.copy, 292), 0);

  // No record: nothing copied, nothing saved, nothing recomputed.
  CreatedPlayerLoad(&e, -1);
  EXPECT_EQ(e.player, -1);
  EXPECT_FALSE(CreatedPlayerSave(&e));
  const uint8_t overall = LowMem_Player(0)->b[47];
  CreatedPlayerLeave(&e, RatioTable::Create());
  EXPECT_EQ(LowMem_Player(0)->b[47], overall);
}

TEST_F(Created, LeavingRecomputesOverallAndRatios) {
  rosterfix::NameSet(kFirstCreatedSlot, "Ann", "Bee");
  PlayerRecord* p = LowMem_Player(kFirstCreatedSlot);
  p->b[42] = 7;
  CreatedPlayerLoad(&e, kFirstCreatedSlot);
  for (int off : kBatting) e.copy[off] = 90;
  CreatedPlayerSave(&e);
  p->b[47] = 0;
  uint8_t* table = RatioTable::Create();
  std::memset(RatioTable::Record(kFirstCreatedSlot), 0, RatioTable::kRecordBytes);
  CreatedPlayerLeave(&e, table);
  EXPECT_GT(p->b[47], 80);
  float any = 0;
  for (int i = 0; i < 56; ++i) any += RatioTable::Get(RatioTable::Record(kFirstCreatedSlot), i);
  EXPECT_NE(any, 0.0f);
}

TEST_F(Created, SlotsAreFreeOnlyWithBothNamesEmpty) {
  EXPECT_EQ(CreatedPlayerSlotFind(), kFirstCreatedSlot);
  // The sample league's slots wait at the floors: a new player has the whole budgets.
  for (int id = kFirstCreatedSlot; id <= kRookieSlot; ++id) {
    CreatedPlayerLoad(&e, id);
    ASSERT_EQ(CreatePointsGet(&e, 1), 236) << id;
    ASSERT_EQ(CreatePointsGet(&e, 0), 300) << id;
    int lo, hi;
    CreatedWeightRange(e.copy[40], &lo, &hi);
    const int w = reinterpret_cast<PlayerRecord*>(e.copy)->Int16(38);
    ASSERT_TRUE(e.copy[40] >= 65 && e.copy[40] <= 82 && w >= lo && w <= hi) << id;
  }
  rosterfix::NameSet(kFirstCreatedSlot, "Half", "");
  EXPECT_FALSE(CreatedSlotFree(kFirstCreatedSlot));
  EXPECT_FALSE(CreatedSlotEditable(kFirstCreatedSlot));
  EXPECT_EQ(CreatedPlayerSlotFind(), kFirstCreatedSlot + 1);
  for (int id = kFirstCreatedSlot; id < kFirstCreatedSlot + kCreatedSlots; ++id) rosterfix::NameSet(id, "A", "B");
  EXPECT_TRUE(CreatedSlotEditable(kFirstCreatedSlot + 3));
  EXPECT_EQ(CreatedPlayerSlotFind(), -1);
  EXPECT_TRUE(CreatedSlotFree(kRookieSlot)) << "the rookie slot is empty but never offered";
}

TEST_F(Created, ClubFindUsesTheTradeScreensTable) {
  const int player = LowMem_TeamA(4)->roster.PlayerInGroup(4, 0);  // a farm prospect
  ASSERT_GE(player, 0);
  EXPECT_EQ(CreatedPlayerClubFind(player), 4);
  EXPECT_EQ(PlayerStats::Selected(), 0);
  // A hole among the fixed places does not hide the rest of the roster.
  Roster& r = LowMem_TeamA(4)->roster;
  r.RemoveAt(0, 2);
  EXPECT_EQ(CreatedPlayerClubFind(player), 4);
  EXPECT_EQ(CreatedPlayerClubFind(kFirstCreatedSlot), -1);
  TradeScreen::leagueFlag = 1;
  std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
  LowMem_TeamB(4)->roster.Remove(player);
  LowMem_TeamB(9)->roster.Add(player);
  EXPECT_EQ(CreatedPlayerClubFind(player), 9);
  EXPECT_EQ(PlayerStats::Selected(), 1);
}

TEST_F(Created, RookieResetAndRecordedNames) {
  PlayerRecord* p = LowMem_Player(kRookieSlot);
  rosterfix::NameSet(kRookieSlot, "Old", "Name");
  for (int i = 80; i < 118; ++i) p->b[i] = 88;
  p->b[42] = 6;
  CareerPlayerReset(1);
  EXPECT_STREQ(p->FirstName(), "");
  EXPECT_STREQ(p->LastName(), "");
  for (int off : kBatting) EXPECT_EQ(p->b[off], 70);
  EXPECT_EQ(p->b[96], 40);
  EXPECT_EQ(p->b[105], 40);
  EXPECT_EQ(p->b[102], 88) << "pitch types stay";
  EXPECT_EQ(p->b[84], 88) << "splits stay";
  EXPECT_EQ(p->b[42], 6);
  CareerPlayerReset(0);
  EXPECT_EQ(p->b[81], 40);

  EXPECT_EQ(CreatedNameSpeechLookup("Sam", "Adler"), 2523);
  EXPECT_EQ(CreatedNameSpeechLookup("Jack", "Wells"), 2801);
  EXPECT_EQ(CreatedNameSpeechLookup("Adler", "Sam"), kNoSpeechId);
  EXPECT_EQ(CreatedNameSpeechLookup("Sa", "Adler"), kNoSpeechId);
}

}  // namespace
