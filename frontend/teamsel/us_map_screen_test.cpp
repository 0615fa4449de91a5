/*
 * Drives the map select through whole visits: Open seeds the settings and brings the screen to its
 * input state, a press or two follow, and LeaveWith takes it out again. The cases of a test share
 * one screen object, so each visit must be left before the next Open, or Enter would not run on
 * the new settings.
 */
#include "frontend/teamsel/us_map_screen.h"

#include "frontend/season/team_tables.h"
#include "frontend/teamsel/teamsel_fixture.h"
#include "osd/fe_clump_man.h"

namespace {

constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008;

class MapSelect : public teamselfix::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    map = static_cast<USMapScreen*>(manager_->Screen(teamsel::kMapScreen));
  }
  void Open(int away, int home, int anyClub, int edited = 0) {
    SettingPut(kSettingAwayClub, away);
    SettingPut(kSettingHomeClub, home);
    // Enter does not reset these two, so they are set for each visit and cannot carry over from
    // the last case.
    map->anyClub = anyClub;
    map->edited = edited;
    map->previousScreen = kScreenExhibitionSelTeam;
    manager_->currentScreen = teamsel::kMapScreen;
    SettleTo(map, 1);
  }
  void LeaveWith(uint32_t press) {
    Frame(press);
    // The limit leaves room for the closing count of 45 and keeps a screen that never leaves from
    // hanging the test.
    for (int i = 0; i < 100 && manager_->currentScreen == teamsel::kMapScreen; ++i) Frame();
  }
  USMapScreen* map = nullptr;
};

TEST_F(MapSelect, EntryTakesTheClubsAndReplacesThoseWithoutACity) {
  struct Case {
    int away, home, wantAway, wantHome;
  } cases[] = {{20, 5, 20, 5}, {30, 31, 29, 10}, {255, 255, 29, 10}, {30, 12, 29, 12}};
  for (const Case& c : cases) {
    Open(c.away, c.home, 1);
    EXPECT_EQ(map->away, c.wantAway);
    EXPECT_EQ(map->home, c.wantHome);
    LeaveWith(kFeBack);
  }
  float x = 0, y = 0;
  // One row of the table, then the first code past its end.
  EXPECT_TRUE(USMapScreen::MapPosition(20, &x, &y));
  EXPECT_FLOAT_EQ(x, 326);
  EXPECT_FLOAT_EQ(y, 222);
  EXPECT_FALSE(USMapScreen::MapPosition(30, &x, &y));
}

// The last row needs the wrap and the skip in one press: away 29 goes to 30, wraps to 0, meets the
// home club there and moves on to 1.
TEST_F(MapSelect, ClubStepsWithAndWithoutTheAnyClubFlag) {
  struct Case {
    int away, home, anyClub, edited;
    uint32_t press;
    int wantAway, wantHome;
  } cases[] = {
      {4, 5, 1, 0, kR1, 6, 5},     // passes over the home club
      {20, 13, 0, 1, kR1, 20, 0},  // home wraps within the first league
      {14, 3, 0, 0, kL1, 29, 3},   // away wraps within the second
      {29, 0, 1, 0, kR1, 1, 0},
  };
  for (const Case& c : cases) {
    Open(c.away, c.home, c.anyClub, c.edited);
    Frame(c.press);
    EXPECT_EQ(map->away, c.wantAway);
    EXPECT_EQ(map->home, c.wantHome);
    LeaveWith(kFeBack);
  }
}

TEST_F(MapSelect, ConfirmWritesTheClubsAndParkBackWritesNothing) {
  Open(20, 11, 1, 1);
  Frame(kR1);
  LeaveWith(kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kScreenExhibitionSelTeam);
  EXPECT_EQ(Setting(kSettingHomeClub), 12);
  EXPECT_EQ(Setting(kSettingAwayClub), 20);
  EXPECT_EQ(Setting(kSettingStadium), teamsel::ClubCode(12));
  // Replaces the park just confirmed, so that a write on the way back would show.
  SettingPut(kSettingStadium, 99);
  Open(20, 11, 1, 1);
  Frame(kR1);
  LeaveWith(kFeBack);
  EXPECT_EQ(manager_->currentScreen, kScreenExhibitionSelTeam);
  // The screen had stepped to 12; the setting still holds the 11 that Open put there.
  EXPECT_EQ(Setting(kSettingHomeClub), 11);
  EXPECT_EQ(Setting(kSettingStadium), 99);
}

// The edited side's logo turns and is lit at its own half size, the other faces front: the
// team selects' pulse (to 0.8, echoes to 1.2) would swell it over its division text.
TEST_F(MapSelect, TheEditedSidesLogoTurnsWithoutSwelling) {
  FeClumpMan clumps(nullptr, nullptr, 0, 0, 0.5f);
  // Set before Open, because Enter adds its clumps only when there is a manager.
  g_feClumpMan = &clumps;
  Open(20, 5, 1, 0);
  for (int edited = 0; edited < 2; ++edited) {
    SCOPED_TRACE(edited);
    // The first pass checks the highlight made on entry, the second the one made by a press.
    if (edited == 1) Frame(kFeDown);
    ASSERT_EQ(map->edited, edited);
    for (int s = 0; s < 2; ++s) {
      const FeClumpObject* logo = clumps.Get(map->logos[s]);
      ASSERT_NE(logo, nullptr);
      EXPECT_EQ((logo->flags & FeClumpObject::kSwing) != 0, s == edited) << "side " << s;
      EXPECT_EQ(logo->lighting, s == edited ? 1 : 3) << "side " << s;
      EXPECT_EQ(logo->flags & FeClumpObject::kPulse, 0u) << "side " << s;
    }
  }
  LeaveWith(kFeBack);
  // Cleared only after the visit has ended, since Hide still works on the clumps, and before the
  // local manager goes out of scope.
  g_feClumpMan = nullptr;
}

}  // namespace
