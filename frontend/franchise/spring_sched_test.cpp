// The spring schedule: the six opponents walked through the division, each game's settings
// as the match program reads them, the rows and results, and the launch stepped by the
// screen manager.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/team_record.h"
#include "frontend/franchise/spring_sched_screen.h"
#include "frontend/franchise/franchise_fixture.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_screens.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_pools.h"
#include "osd/fe_test_plates.h"

namespace {

TEST(SpringSchedule, OpponentsWalkTheDivisionFromItsFirstClub) {
  struct Case {
    int club;
    int opponents[6];
  } cases[] = {
      {11, {10, 12, 13, 10, 12, 13}},  // four clubs: the other three twice
      {19, {20, 21, 22, 23, 24, 20}},  // six clubs: five and the first again
      {7, {5, 6, 8, 9, 5, 6}},         // five clubs: four and the first two again
      {0, {1, 2, 3, 4, 1, 2}},
      {29, {25, 26, 27, 28, 25, 26}},
  };
  for (const Case& c : cases) {
    SpringGame g[6];
    ASSERT_TRUE(SpschedScreen::GamesBuild(c.club, g));
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(g[i].opponent, c.opponents[i]) << "club " << c.club << " game " << i + 1;
      EXPECT_EQ(g[i].home, i % 2) << "even games away by day, odd ones at home at night";
    }
  }
  // A user's club outside the 30 (a damaged block) has no games.
  for (int club : {-1, 30, 255}) {
    SpringGame g[6];
    EXPECT_FALSE(SpschedScreen::GamesBuild(club, g));
    EXPECT_EQ(g[0].opponent, -1);
  }
  EXPECT_EQ(SpschedScreen::Stadium(29, 5), 34);
  EXPECT_EQ(SpschedScreen::Stadium(7, 0), 32);
}

class SpringSchedPage : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    rosterfix::League();
    SettingSet(kSettingGameMode, 1);
    SettingSet(kSettingUser1Club, 7);
    SettingSet(kSettingDay, 0);
    ClubsResultsReset();
    launched = 0;
    g_feLaunchHook = [](int) { ++launched; };
    manager_->currentScreen = kScreenSpsched;
  }
  void TearDown() override {
    g_feLaunchHook = nullptr;
    fescreens::Fixture::TearDown();
  }
  SpschedScreen* Page() { return static_cast<SpschedScreen*>(manager_->Screen(kScreenSpsched)); }
  std::string Row(int row, int selected) {
    char text[128];
    Page()->RowFormat(row, selected, text);
    return text;
  }
  static int launched;
  franchisefix::Clumps scoped;
  FeClumpMan& clumps = scoped.man;
};
int SpringSchedPage::launched = 0;

TEST_F(SpringSchedPage, CrossSetsUpTheNextGameAndLaunchesIt) {
  for (int played : {0, 1}) {
    SettingSet(kSettingDay, played);
    launched = 0;
    Settle(30);
    ASSERT_EQ(Page()->state, 2);
    Frame(kFeConfirm);
    EXPECT_EQ(launched, 1);
    EXPECT_EQ(Setting(kSettingGameType), 4);
    EXPECT_EQ(Setting(kSettingGameDay), played);
    EXPECT_EQ(Setting(41), 2) << "the second controller has no side";
    // Game 1: club 7 visits club 5 by day; game 2: club 6 visits club 7 at night.
    EXPECT_EQ(Setting(kSettingAwayClub), played == 0 ? 7 : 6);
    EXPECT_EQ(Setting(kSettingHomeClub), played == 0 ? 5 : 7);
    EXPECT_EQ(Setting(40), played) << "controller 1 on the user's side";
    EXPECT_EQ(Setting(kSettingNight), played);
    EXPECT_EQ(Setting(kSettingStadium), 32 + played);
    EXPECT_EQ(LowMem_GameTeam(0)->roster.PlayerAtSlot(0), LowMem_TeamB(played == 0 ? 7 : 6)->roster.PlayerAtSlot(0))
        << "the visitors in game-team slot 0";
    Settle(30);
    EXPECT_EQ(manager_->currentScreen, kScreenPostGame);
    manager_->currentScreen = kScreenSpsched;
  }
}

TEST_F(SpringSchedPage, RowsShowResultsAndSixGamesPlayedLaunchNothing) {
  ClubRecord::Pair(7, 1)[0] = 5;
  ClubRecord::Pair(7, 1)[1] = 3;
  SettingSet(kSettingDay, 1);
  Settle(30);
  const std::string played = Row(0, 0), next = Row(1, 1), later = Row(2, 0);
  EXPECT_EQ(played.rfind("3/16^m90^1^m140^1PM^m210^", 0), 0u) << played;
  EXPECT_NE(played.find("^m410^5-3"), std::string::npos) << played;
  EXPECT_EQ(next.rfind("^c4^3/17^m90^2^m140^7PM^m210^", 0), 0u) << next;
  EXPECT_EQ(later.rfind("^c19^3/18^m90^3^m140^1PM^m210^", 0), 0u) << later;
  // Both logos spin; leaving, they slide out to the left with the texts and the list, and
  // are let go.
  const int logos[2] = {Page()->logos[0], Page()->logos[1]}, header = Page()->strings[0], rows = Page()->list;
  for (int logo : logos) {
    const FeClumpObject* o = clumps.Get(logo);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->mover.flags & FeMover::kRotatingY);
    EXPECT_EQ(o->mover.rotationStart[1], 3) << "three degrees a frame";
  }
  EXPECT_EQ(clumps.Get(logos[1])->modelNumber, 6) << "the next opponent, club 6";
  // "ZOR STATUS" over its rod and the scale's labels on their box read near-white.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(fonts_->strings[Page()->strings[i]].colourCode, kFeRodTextPlain) << i;
  // The scale's two lines stand a line apart.
  EXPECT_GE(fonts_->strings[Page()->strings[2]].mover.y - fonts_->strings[Page()->strings[3]].mover.y,
            FeFontEngine::FontHeightGet(1))
      << "the scale's lines overlap";
  Frame(kFeBack);
  for (int logo : logos) {
    const FeClumpObject* o = clumps.Get(logo);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->mover.flags & FeMover::kMoving);
    EXPECT_TRUE(o->flags & FeClumpObject::kFreeOnMove);
    EXPECT_LT(o->mover.moveTargetX, o->mover.moveStartX - 200);
  }
  const FeString& text = fonts_->strings[header];
  EXPECT_TRUE(text.mover.flags & FeMover::kMoving);
  EXPECT_TRUE(text.mover.flags & FeMover::kFading);
  EXPECT_TRUE(text.flags & FeString::kFreeOnFade);
  EXPECT_LT(text.mover.moveTargetX, 0);
  const FeList& l = lists_->lists[rows];
  const int firstRow = l.rowStrings[0];
  EXPECT_TRUE(l.mover.flags & FeMover::kMoving) << "the list slides with the page";
  for (int f = 0; f < 7; ++f) Widgets();
  EXPECT_LT(l.mover.x, 102.0f - 100);
  EXPECT_NEAR(fonts_->strings[firstRow].mover.x, l.mover.x, 0.01) << "its rows with it";
  EXPECT_NEAR(fonts_->strings[firstRow].mover.x, text.mover.x, 0.01) << "in step with the header";
  Settle(30);
  EXPECT_EQ(manager_->currentScreen, 48);
  EXPECT_FALSE(l.inUse) << "let go";

  // Six played: no row is lit and cross does nothing.
  for (int g = 1; g <= 6; ++g) ClubRecord::Pair(7, g)[0] = 2;
  SettingSet(kSettingDay, 6);
  manager_->currentScreen = kScreenSpsched;
  Settle(30);
  const FeList* list = lists_->Get(Page()->list);
  ASSERT_NE(list, nullptr);
  EXPECT_GE(Page()->logos[0], 0);
  EXPECT_EQ(Page()->logos[1], -1) << "no next opponent";
  Frame(kFeConfirm);
  Settle(30);
  EXPECT_EQ(launched, 0);
  EXPECT_EQ(manager_->currentScreen, kScreenSpsched);
  // A user's club outside the 30: an empty page that launches nothing either.
  Frame(kFeBack);
  Settle(30);
  SettingSet(kSettingUser1Club, 255);
  SettingSet(kSettingDay, 0);
  manager_->currentScreen = kScreenSpsched;
  Settle(30);
  EXPECT_EQ(Row(0, 1), " ");
  Frame(kFeConfirm);
  EXPECT_EQ(launched, 0);
}

// "ZOR STATUS" stands half over the grass: on a dark plate behind it (and behind the rod), in
// a colour that reads there over the lightest park; leaving, the plate slides out with it
// and is let go.
TEST_F(SpringSchedPage, ZorStatusReadsOnADarkPlateThatLeavesWithIt) {
  fetest::BoxesInstalled installed;
  Settle(30);
  const int32_t plateId = Page()->boxes[5];
  const FeBox* plate = installed.boxes.Get(plateId);
  ASSERT_NE(plate, nullptr);
  const FeString& word = fonts_->strings[Page()->strings[1]];
  fetest::ExpectPlateRoundWord(*plate, word, fonts_->StringWidthGet(Page()->strings[1]));
  EXPECT_GE(fetest::ReadsOverPlate(*palette_, word.colourCode, *plate), 4.5);
  EXPECT_GT(plate->depth, rods_->rods[Page()->rod].depth) << "behind the rod";
  const float x = plate->x;
  Frame(kFeBack);
  EXPECT_TRUE(plate->mover.flags & FeMover::kMoving);
  EXPECT_NEAR(plate->mover.moveTargetX, x - 420, 1) << "slides out with the page's texts";
  for (int i = 0; i < 60; ++i) Frame(0), installed.boxes.Render();
  EXPECT_EQ(installed.boxes.boxes[plateId].state, 0) << "let go";
}

}  // namespace
