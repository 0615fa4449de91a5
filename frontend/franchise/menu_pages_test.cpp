// The menu pages of the modes (the spring under way, the career's season end, the franchise
// manager): leaving with an item other than the one chosen last time, the hint balloon names
// the page that then opens.
#include <gtest/gtest.h>

#include <string>

#include "core/league_data.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

class MenuPages : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    rosterfix::League();
  }
};

TEST_F(MenuPages, TheBalloonNamesThePageTheMenuOpens) {
  struct Case {
    int screen, previous, mode, downs;
  } const cases[] = {
      {48, 15, 1, 1},  // the spring under way: Status after PLAY GAME
      {51, 39, 2, 1},  // a career season's end: Playoff Leaders after Playoff Results
      {43, 20, 9, 1},  // the franchise manager: Franchise Info after Player Pool
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    SettingSet(kSettingGameMode, c.mode);
    SettingSet(kSettingUser1Club, 7);
    SettingSet(52, 0);
    SettingSet(67, 2);
    manager_->Screen(c.screen)->cursor = 0;  // the item chosen last time
    manager_->Screen(c.screen)->previousScreen = c.previous;
    manager_->currentScreen = c.screen;
    for (int i = 0; i < 200 && g_menuScreen->state != 4; ++i) Frame();
    ASSERT_EQ(g_menuScreen->state, 4);
    for (int i = 0; i < c.downs; ++i) Frame(kFeDown);
    Frame(kFeConfirm);
    for (int i = 0; i < 200 && manager_->currentScreen == c.screen; ++i) Frame();
    ASSERT_NE(manager_->currentScreen, c.screen);
    char title[FeBaseScreen::kTitleTextSize] = {};
    manager_->Current()->GetTitle(title);
    EXPECT_STREQ(g_feHintPopup->text, title) << "opened screen " << manager_->currentScreen;
    manager_->Current()->state = 0;
  }
}

}  // namespace
