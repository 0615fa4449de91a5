// The farm system's promotions and demotions, its clubs and its one-time hint.
#include <gtest/gtest.h>

#include <cstring>

#include "core/team_record.h"
#include "frontend/roster/farm_screen.h"
#include "frontend/roster/offseason_screen.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/season_work_buffer.h"
#include "frontend/season/team_tables.h"

namespace {

// A farm screen entered for club 4, with Shape to bring that club to the sizes a test needs before
// any row is marked.
class Farm : public ::testing::Test {
 protected:
  void SetUp() override {
    rosterfix::League();
    // Enter switches to table B, so the league has to be copied there before it runs.
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    SettingSet(kSettingUser1Club, 4);
    // 255 lies outside the club numbers, so there is no second club.
    SettingSet(kSettingUser2Club, 255);
    OffseasScreen::hintFlag = 0;
    m.Enter(23);
  }
  Roster& R() { return LowMem_TeamB(4)->roster; }
  // Moves players between groups so that the club has `majors` and `prospects`.
  void Shape(int majors, int prospects) {
    while (R().Count(4) > prospects) R().RemoveAt(4, R().Count(4) - 1);
    // Players leave from the end of groups 3, 2 and 1; group 0 is not cut, so a target below its
    // size fails the assertion at the end.
    for (int g = 3; g >= 1; --g)
      while (R().Count(g) > 0 && m.majorCount > majors) {
        const int id = R().PlayerInGroup(g, R().Count(g) - 1);
        R().RemoveAt(g, R().Count(g) - 1);
        if (R().Count(4) < prospects) R().Insert(4, id, -1);
        // The loop's condition reads majorCount, which stays stale until Recount.
        m.Recount();
      }
    while (R().Count(4) < prospects) R().Insert(4, 100 + R().Count(4), -1);  // rosters of other clubs do not matter here
    m.Recount();
    ASSERT_EQ(m.majorCount, majors);
    ASSERT_EQ(m.farmCount, prospects);
  }
  MinorScreen m;
};

TEST_F(Farm, LimitsOfAMove) {
  EXPECT_EQ(m.clubShown, 4);
  EXPECT_EQ(m.PromoteDemote(), 41);
  Shape(25, 2);
  m.MarkToggle(1, 0);
  EXPECT_EQ(rosterfix::LastSound(), 4);
  EXPECT_EQ(m.PromoteDemote(), 37) << "26 major leaguers";
  EXPECT_EQ(m.farmMarks[0], 1) << "a refusal keeps the marks";
  // Both players are read before the move, as their rows may hold others afterwards.
  const int up = m.PlayerOfRow(1, 0), down = m.PlayerOfRow(0, 12);
  m.MarkToggle(0, 12);
  EXPECT_EQ(m.PromoteDemote(), 177);
  EXPECT_EQ(R().GroupOfIndex(0) >= 0, true);
  EXPECT_GE(R().SlotOf(up), 0);
  EXPECT_LT(R().SlotOf(up), 25) << "promoted to the major league";
  EXPECT_GE(R().SlotOf(down), 25) << "demoted to the farm";
  EXPECT_EQ(m.majorCount, 25);
  EXPECT_EQ(m.farmCount, 2);
  EXPECT_EQ(m.farmMarks[0], 0);

  // Seven prospects: a demotion alone overflows the farm; with a promotion it fits.
  Shape(20, 7);
  // One demotion would make 7 + 1 = 8 prospects; with a promotion it is 7 - 1 + 1 = 7.
  m.MarkToggle(0, 0);
  EXPECT_EQ(m.PromoteDemote(), 39);
  m.MarkToggle(1, 6);
  EXPECT_EQ(m.PromoteDemote(), 177);
  EXPECT_EQ(m.farmCount, 7);

  // At 12 major leaguers, demoting three leaves nine.
  Shape(12, 2);
  // The farm has room for all three (2 + 3 = 5), so only the lower limit can refuse; clearing row
  // 3 leaves 12 - 2 = 10.
  for (int row = 10; row < 12; ++row) m.MarkToggle(0, row);
  m.MarkToggle(0, 3);
  EXPECT_EQ(m.PromoteDemote(), 38);
  m.MarkToggle(0, 3);
  EXPECT_EQ(rosterfix::LastSound(), 5);
  EXPECT_EQ(m.PromoteDemote(), 177) << "ten is enough";
  EXPECT_EQ(m.majorCount, 10);
}

TEST_F(Farm, ClubsComeFromTheSettingsWithinTheLeague) {
  const struct {
    int user1, user2, club1, club2;
  } cases[] = {{4, 255, 4, -1}, {200, 7, 0, 7}, {29, 30, 29, -1}, {0, 12, 0, 12}};
  // 29 and 30 sit on either side of the upper bound.
  for (const auto& c : cases) {
    SettingSet(kSettingUser1Club, c.user1);
    SettingSet(kSettingUser2Club, c.user2);
    m.Enter(23);
    EXPECT_EQ(m.club1, c.club1) << c.user1;
    EXPECT_EQ(m.club2, c.club2) << c.user2;
    EXPECT_EQ(m.ClubSwitch(), c.club2 >= 0);
    EXPECT_EQ(m.clubShown, c.club2 >= 0 ? c.club2 : c.club1);
  }
}

TEST_F(Farm, TheHintIsShownOncePerOffseason) {
  EXPECT_EQ(m.Enter(50), 40);
  EXPECT_EQ(m.Enter(50), 0);
  OffseasScreen o;
  int signedCount = -1;
  EXPECT_EQ(o.PlayNextSeason(SeasonWorkBuffer(), &signedCount), 0) << "the off-season's hint is the same flag";
  // A visit from screen 23 must leave the cleared flag alone, so that PlayNextSeason still answers
  // 69; that sets the flag again and the last Enter returns 0.
  OffseasScreen::hintFlag = 0;
  EXPECT_EQ(m.Enter(23), 0) << "only the off-season's visit asks";
  EXPECT_EQ(o.PlayNextSeason(SeasonWorkBuffer(), &signedCount), 69);
  EXPECT_EQ(m.Enter(50), 0);
}

}  // namespace
