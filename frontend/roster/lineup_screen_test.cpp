// The line-up page driven by the pads: the function menu, two batting places swapped, a
// substitution from the bench, and the way back.
#include "frontend/roster/lineup_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/team_record.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

class LineupPage : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    league::Build();
    LineupScreen::Handover(7, 8, 0);
    s = std::make_unique<LineupScreen>();
    s->previousScreen = 10;
  }
  int Step(uint32_t presses = 0) {
    FePressesSet(presses, 0);
    const int code = s->Update();
    Widgets();
    return code;
  }
  void Settle() {
    for (int i = 0; i < 40 && s->state != 2; ++i) Step();
  }
  Roster& R() { return LowMem_TeamA(7)->roster; }
  // A string's laid-out text, its segments joined.
  std::string Text(int string) {
    if (!fonts_->Live(string)) return "";
    const FeStringMetric& m = fonts_->strings[string].metric;
    std::string out;
    for (int i = 0; i < m.segmentCount; ++i) out += fonts_->StoreText(m.segmentText[i]);
    return out;
  }
  std::string Uniform(int slot) { return std::to_string(LowMem_Player(R().PlayerInGroup(0, slot))->b[PlayerRecord::kUniform]); }
  std::unique_ptr<LineupScreen> s;
};

TEST_F(LineupPage, SwapTwoBattingPlacesThenSubstitute) {
  Settle();
  ASSERT_EQ(s->state, 2);
  EXPECT_EQ(s->clubShown, 7);
  EXPECT_EQ(s->club2, 8);
  char row[128];
  s->RowFormat(0, 0, 1, row);
  EXPECT_STREQ(row, "^c4^Batting Order with DH");
  const int first = s->PlayerOfRow(0), second = s->PlayerOfRow(1);
  Step(kFeConfirm);  // batting order with DH
  ASSERT_EQ(s->state, 4);
  Step(kFeConfirm);  // pick place 1
  EXPECT_EQ(s->picked, 0);
  s->RowFormat(1, 0, 0, row);
  EXPECT_EQ(std::string(row).substr(0, 4), "^c3^") << row;
  Step(kFeConfirm);  // the highlight moved to place 2: swap
  EXPECT_EQ(s->picked, -1);
  EXPECT_EQ(s->PlayerOfRow(0), second);
  EXPECT_EQ(s->PlayerOfRow(1), first);

  // Back to the menu, Substitutions: the third batter for the first bench player.
  Step(kFeBack);
  EXPECT_EQ(s->state, 2);
  Step(kFeDown);
  Step(kFeDown);
  EXPECT_EQ(s->function, LineupScreen::kSubstitutions);
  Step(kFeConfirm);
  ASSERT_EQ(s->state, 4);
  Step(kFeDown);
  const int at = g_feListMan->Get(s->lists[1])->selected;
  ASSERT_EQ(at, 2) << "the highlight stays where the swap left it";
  const int starter = s->PlayerOfRow(at), bench = s->SubPlayer(LineupScreen::kBench, 0);
  Step(kFeConfirm);
  EXPECT_EQ(s->activeList, 1) << "the bench takes the highlight";
  Step(kFeConfirm);
  EXPECT_EQ(s->PlayerOfRow(at), bench);
  EXPECT_EQ(s->SubPlayer(LineupScreen::kBench, 0), starter);
  EXPECT_GE(R().SlotOf(bench), 0);

  int code = 0;
  for (int i = 0; i < 80 && code == 0; ++i) code = Step(s->state == 4 || s->state == 2 ? kFeBack : 0);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(s->NextScreen(code), 10);
}

// Positioning puts the field where the function menu stood: each fielding slot's uniform
// number at its place, following an exchange; leaving the function brings the menu back.
TEST_F(LineupPage, PositioningShowsTheFieldWithEachSlotsNumber) {
  Settle();
  for (int i = 0; i < 3; ++i) Step(kFeDown);
  ASSERT_EQ(s->function, LineupScreen::kPositioning);
  EXPECT_FALSE(fonts_->Live(s->slotTexts[0])) << "no field while the menu is up";
  Step(kFeConfirm);
  ASSERT_EQ(s->state, 4);
  EXPECT_EQ(s->lists[0], -1) << "the menu gives way to the field";
  // Lit for the highlighted row, the rest plain.
  for (int slot = 1; slot <= 9; ++slot)
    EXPECT_EQ(Text(s->slotTexts[slot - 1]), (slot == 1 ? "^c4^" : "^c0^") + Uniform(slot)) << "slot " << slot;
  const std::string catcher = Uniform(1), first = Uniform(2);
  Step(kFeConfirm);  // the catcher picked; the highlight moves on to the first baseman
  EXPECT_EQ(Text(s->slotTexts[0]), "^c3^" + catcher);
  EXPECT_EQ(Text(s->slotTexts[1]), "^c4^" + first);
  Step(kFeConfirm);  // exchanged
  EXPECT_EQ(Text(s->slotTexts[0]), "^c0^" + first);
  EXPECT_EQ(Text(s->slotTexts[1]), "^c4^" + catcher);
  Step(kFeBack);
  EXPECT_EQ(s->state, 2);
  EXPECT_GE(s->lists[0], 0) << "the menu is back";
  for (int32_t t : s->slotTexts) EXPECT_FALSE(fonts_->Live(t));
}

}  // namespace
