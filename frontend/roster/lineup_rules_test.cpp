// The line-up's rows and exchanges: batting orders, substitutions, positioning and the
// rotation, and the clubs it is entered with.
#include <gtest/gtest.h>

#include <cstring>

#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/lineup_screen.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/roster_ops.h"
#include "frontend/season/team_tables.h"

namespace {

// Enters the page as user 1's club 6 with no second club, so the tests begin in the batting order
// with the DH.
class Lineup : public ::testing::Test {
 protected:
  void SetUp() override {
    rosterfix::League();
    // Entry from screen 23 reads table B, so the sample league is copied there; R() looks at the
    // same table.
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    SettingSet(kSettingUser1Club, 6);
    // 255 is no club number, which Enter turns into -1, no second club.
    SettingSet(kSettingUser2Club, 255);
    SettingSet(kSettingGameMode, 2);
    s.Enter(23);
  }
  Roster& R() { return LowMem_TeamB(6)->roster; }
  // The batting place 0-8 of a fixed place in one order.
  int BatsAt(bool dh, int slot) {
    for (int k = 0; k < 9; ++k)
      if (R().OrderEntry(dh, k) == slot) return k;
    // No batting place holds this fixed place, as for the pitcher when the DH bats for him.
    return -1;
  }
  LineupScreen s;
};

// The two orders are edited apart: a swap made without the DH must leave the nine places of the DH
// order as they were.
TEST_F(Lineup, BattingOrdersWithAndWithoutTheDesignatedHitter) {
  EXPECT_EQ(s.clubShown, 6);
  EXPECT_EQ(s.club2, -1);
  EXPECT_FALSE(s.ClubSwitch());
  EXPECT_EQ(s.Rows(), 10);
  EXPECT_STREQ(s.LabelOfRow(9), "SP");
  EXPECT_EQ(s.PlayerOfRow(9), R().PlayerInGroup(0, 0));
  EXPECT_FALSE(s.RowPickable(9));
  // A full copy, so that the byte comparison below catches a change anywhere in the roster, not
  // just in the rows shown.
  const Roster before = R();
  s.Exchange(0, 9, LineupScreen::kNoSubList);
  s.Exchange(9, 0, LineupScreen::kNoSubList);
  EXPECT_EQ(std::memcmp(&R(), &before, sizeof(Roster)), 0) << "the pitcher's row takes no part";

  s.FunctionSet(LineupScreen::kOrderNoDh);
  EXPECT_EQ(s.Rows(), 9);
  const int first = s.PlayerOfRow(0), ninth = s.PlayerOfRow(8);
  s.Exchange(0, 8, LineupScreen::kNoSubList);
  EXPECT_EQ(s.PlayerOfRow(0), ninth);
  EXPECT_EQ(s.PlayerOfRow(8), first);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(R().OrderEntry(true, k), before.OrderEntry(true, k)) << "DH order, place " << k;
}

// Two fielders trade positions while each keeps his turn at bat, in both orders. The order entries
// name fixed places, not players, so they have to change along with the men.
TEST_F(Lineup, PositioningKeepsTheBattingPlaces) {
  s.FunctionSet(LineupScreen::kPositioning);
  const int leftFielder = R().PlayerInGroup(0, 6), catcher = R().PlayerInGroup(0, 1);
  // Read before the exchange, since afterwards the fixed places belong to the other man.
  const int lfNoDh = BatsAt(false, 6), lfDh = BatsAt(true, 6), cNoDh = BatsAt(false, 1), cDh = BatsAt(true, 1);
  EXPECT_STREQ(s.LabelOfRow(5), "LF");
  // Rows 5 and 0 are fixed places 6 and 1, because positioning starts at the catcher.
  s.Exchange(5, 0, LineupScreen::kNoSubList);
  EXPECT_EQ(R().PlayerInGroup(0, 1), leftFielder);
  EXPECT_EQ(R().PlayerInGroup(0, 6), catcher);
  EXPECT_EQ(BatsAt(false, 1), lfNoDh) << "the former left fielder bats where he did";
  EXPECT_EQ(BatsAt(true, 1), lfDh);
  EXPECT_EQ(BatsAt(false, 6), cNoDh);
  EXPECT_EQ(BatsAt(true, 6), cDh);
}

// Exchanges across roster groups: bench to the line-up, the first pitcher to a later rotation row,
// and the bullpen to the first pitcher.
TEST_F(Lineup, SubstitutionsAndTheRotation) {
  s.FunctionSet(LineupScreen::kSubstitutions);
  EXPECT_EQ(s.SubKindFor(3), LineupScreen::kBench);
  EXPECT_EQ(s.SubKindFor(9), LineupScreen::kStarters);
  const int bench = s.SubPlayer(LineupScreen::kBench, 2);
  const int starter = s.PlayerOfRow(4);
  // Gives the substitute a nonzero value in the pair that Exchange checks; the matching -5 below
  // takes it away again.
  PlayerStats::Get(LowMem_Player(bench))->BytePairAdd(1, 5);
  EXPECT_EQ(s.Exchange(4, 2, LineupScreen::kBench), 20) << "an injured substitute";
  EXPECT_EQ(s.PlayerOfRow(4), starter);
  PlayerStats::Get(LowMem_Player(bench))->BytePairAdd(1, -5);
  EXPECT_EQ(s.Exchange(4, 2, LineupScreen::kBench), 0);
  EXPECT_EQ(s.PlayerOfRow(4), bench);
  EXPECT_EQ(s.SubPlayer(LineupScreen::kBench, 2), starter);

  s.FunctionSet(LineupScreen::kRotation);
  EXPECT_EQ(s.Rows(), R().Count(2) + 1);
  const int ace = s.PlayerOfRow(0), fourth = s.PlayerOfRow(3);
  s.Exchange(0, 3, LineupScreen::kNoSubList);
  EXPECT_EQ(R().PlayerInGroup(0, 0), fourth);
  // Row 3 is place 2 of group 2, since row 0 is the fixed place and the group starts at row 1.
  EXPECT_EQ(R().PlayerInGroup(2, 2), ace);
  s.FunctionSet(LineupScreen::kPitchingSubs);
  const int reliever = s.SubPlayer(LineupScreen::kBullpen, 1);
  s.Exchange(0, 1, LineupScreen::kBullpen);
  EXPECT_EQ(R().PlayerInGroup(0, 0), reliever);
}

// The warnings depend on the function taken: an empty bench stops substitutions and an empty
// bullpen stops pitching substitutions, while a batting order can still be taken with both empty.
TEST_F(Lineup, EmptySubListsWarn) {
  while (R().Count(1) > 0) R().RemoveAt(1, 0);
  s.FunctionSet(LineupScreen::kSubstitutions);
  EXPECT_EQ(s.FunctionTake(), 22);
  while (R().Count(3) > 0) R().RemoveAt(3, 0);
  s.FunctionSet(LineupScreen::kPitchingSubs);
  EXPECT_EQ(s.FunctionTake(), 21);
  s.FunctionSet(LineupScreen::kOrderNoDh);
  EXPECT_EQ(s.FunctionTake(), 0);
}

// In the cases, 40 and 30 are out of range: the first becomes club 0, the second leaves no second
// club. From screen 10 the handed-over clubs count and the user settings are ignored.
TEST_F(Lineup, ClubsOfEachWayIn) {
  const struct {
    int from, user1, user2, club1, club2, league;
  } cases[] = {
      {23, 6, 255, 6, -1, 1}, {23, 40, 3, 0, 3, 1}, {23, 5, 30, 5, -1, 1}, {10, 0, 0, 12, 13, 0},
  };
  LineupScreen::Handover(12, 13, 0);
  for (const auto& c : cases) {
    SettingSet(kSettingUser1Club, c.user1);
    SettingSet(kSettingUser2Club, c.user2);
    s.Enter(c.from);
    EXPECT_EQ(s.club1, c.club1) << c.from << " " << c.user1;
    EXPECT_EQ(s.club2, c.club2) << c.from << " " << c.user2;
    EXPECT_EQ(s.leagueFlag, c.league);
    EXPECT_EQ(TeamTable_InUse(), c.league ? TeamTableId::kB : TeamTableId::kA);
  }
  SettingSet(kSettingHomeClub, 4);
  SettingSet(kSettingAwayClub, 9);
  // Setting 40 at 1 makes the away club the first one, so 9 comes before 4 below.
  SettingSet(40, 1);
  s.Enter(14);
  EXPECT_EQ(s.club1, 9);
  EXPECT_EQ(s.club2, 4);
  EXPECT_EQ(s.leagueFlag, 0);
  EXPECT_TRUE(s.ClubSwitch());
  EXPECT_EQ(s.clubShown, 4);
}

}  // namespace
