// Placing a rookie: the table he goes to, the rows offered, taking a placement back and
// the user's club after a career rookie.
#include <gtest/gtest.h>

#include <cstring>

#include "core/team_record.h"
#include "frontend/roster/created_player.h"
#include "frontend/roster/putrook_screen.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"

namespace {

class Putrook : public ::testing::Test {
 protected:
  // Table B starts as a copy of table A's 35 records, so a later difference between them comes
  // from the placement. Mode 2 is the default here; the spring test sets mode 1 before Enter,
  // which reads it.
  void SetUp() override {
    rosterfix::League();
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    SettingSet(kSettingUser1Club, 3);
    SettingSet(kSettingUser2Club, 4);
    SettingSet(kSettingGameMode, 2);
    TeamTable_Use(TeamTableId::kA);
  }
  PutrookScreen s;
};

TEST_F(Putrook, SpringRookieReplacesAStarterOfTheLeagueTable) {
  SettingSet(kSettingGameMode, 1);
  s.rookie = kRookieSlot;
  s.Enter();
  EXPECT_EQ(TeamTable_InUse(), TeamTableId::kB) << "the list shows the table the placement writes";
  EXPECT_EQ(s.club, 10);
  EXPECT_EQ(s.Rows(), 8);
  const Roster before = LowMem_TeamB(10)->roster;
  EXPECT_EQ(s.PlayerOfRow(0), before.PlayerInGroup(0, 1)) << "row 0 is the catcher";
  EXPECT_EQ(s.PlayerOfRow(7), before.PlayerInGroup(0, 8)) << "row 7 the right fielder";
  EXPECT_EQ(s.PlayerOfRow(8), -1);

  // Row 4 is roster index 5, the same place PlayerInGroup(0, 5) reads.
  ASSERT_TRUE(s.Place(4));
  EXPECT_EQ(LowMem_TeamB(10)->roster.PlayerInGroup(0, 5), kRookieSlot);
  EXPECT_EQ(s.displaced, before.PlayerInGroup(0, 5));
  EXPECT_FALSE(s.Place(3)) << "one place at a time";
  s.Unplace();
  EXPECT_EQ(std::memcmp(&LowMem_TeamB(10)->roster, &before, sizeof(Roster)), 0);

  // Stepping works again because Unplace cleared the placement: club 10 becomes 11, the club the
  // setting must hold after Confirmed.
  s.ClubStep(1);
  s.Place(0);
  s.Confirmed();
  EXPECT_EQ(Setting(kSettingUser1Club), 11);
  EXPECT_EQ(Setting(kSettingUser2Club), 255);
  EXPECT_EQ(s.NextScreen(1), 48);
}

TEST_F(Putrook, CreatedPlayerGoesToTheBaseTableAndLeavesTheUsersClub) {
  s.rookie = kFirstCreatedSlot;
  // The other table is in use first, so the check after Enter shows that Enter itself switches to
  // A.
  TeamTable_Use(TeamTableId::kB);
  s.Enter();
  EXPECT_EQ(TeamTable_InUse(), TeamTableId::kA);
  EXPECT_EQ(s.Rows(), 25);
  const int held = s.PlayerOfRow(20);
  ASSERT_TRUE(s.Place(20));
  EXPECT_EQ(LowMem_TeamA(10)->roster.PlayerAt(20), kFirstCreatedSlot);
  // A negative slot means the player is not on the roster: the displaced man has left table A, and
  // table B never received the created player.
  EXPECT_LT(LowMem_TeamA(10)->roster.SlotOf(held), 0);
  EXPECT_LT(LowMem_TeamB(10)->roster.SlotOf(kFirstCreatedSlot), 0);
  s.Confirmed();
  EXPECT_EQ(Setting(kSettingUser1Club), 3);
  EXPECT_EQ(s.NextScreen(1), 3);
  EXPECT_EQ(s.NextScreen(-1), 11);
  EXPECT_EQ(s.reeditRequest, 1);
  s.rookie = kRookieSlot;
  EXPECT_EQ(s.NextScreen(1), 20) << "a career rookie outside spring goes to the season menu";
}

// Enter is not needed here: placed starts at 0, so ClubStep acts on the club set by hand.
TEST_F(Putrook, ClubsWrap) {
  const struct {
    int from, step, to;
  } cases[] = {{29, 1, 0}, {0, -1, 29}, {10, 1, 11}};
  for (const auto& c : cases) {
    s.club = c.from;
    s.ClubStep(c.step);
    EXPECT_EQ(s.club, c.to) << c.from;
  }
}

}  // namespace
