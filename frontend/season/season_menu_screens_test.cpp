// The season menus: which list the season's state shows, where the items lead, and the end
// of a finished season on the way to the playoffs.
#include "frontend/season/season_menu_screens.h"

#include <string>

#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

class SeasonMenus : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(3, 2);
    SettingSet(kSettingUser1Club, 4);
    SettingSet(67, 1);  // no seasons left to carry over
  }
  // Chooses item `item` of screen `id` (or goes back with `item` -1); the screen led to.
  int Choose(int id, int item) {
    manager_->Screen(id)->cursor = 0;
    manager_->Screen(id)->state = 0;
    manager_->currentScreen = id;
    Frame();
    for (int i = 0; i < 200 && g_menuScreen->state != 4; ++i) Frame();
    if (item < 0) {
      Frame(kFeBack);
    } else {
      for (int i = 0; i < item; ++i) {
        Frame(kFeDown);
        for (int k = 0; k < 5; ++k) Frame();
      }
      Frame(kFeConfirm);
    }
    hint = g_feHintPopup->Text();
    for (int i = 0; i < 120 && manager_->currentScreen == id; ++i) Frame();
    return manager_->currentScreen;
  }
  // The title of screen `id`, as the hint balloon shows it.
  std::string TitleOf(int id) {
    char text[FeBaseScreen::kTitleTextSize] = {};
    manager_->Screen(id)->GetTitle(text);
    return std::string(text).substr(0, FeHintPopup::kTextSize - 1);
  }
  std::string hint;  // the balloon's text just after the choice
};

TEST_F(SeasonMenus, ListsFollowTheSeasonsState) {
  EXPECT_EQ(SeasonnScreen::ListGet(), 1);
  SettingSet(kSettingGameMode, 9);
  EXPECT_EQ(SeasonnScreen::ListGet(), 3);
  EXPECT_EQ(SeasoncScreen::ListGet(), 3);
  SettingSet(kSettingSeasonNumber, 1);
  EXPECT_EQ(SeasonnScreen::ListGet(), 2) << "a completed season comes first";
  SettingSet(kSettingSeasonNumber, 0);
  SettingSet(kSettingGameMode, 2);
  LowMem_TeamB(4)->roster.Add(864);
  EXPECT_EQ(SeasonnScreen::ListGet(), 2) << "the created player on the user's club";
  SettingSet(kSettingDay, 15);
  EXPECT_EQ(SeasoncScreen::ListGet(), 1);
  SettingSet(kSettingDay, 16);
  EXPECT_EQ(SeasoncScreen::ListGet(), 2) << "all 16 days of the short season done";
}

TEST_F(SeasonMenus, ItemsLeadToTheirScreens) {
  EXPECT_EQ(Choose(20, 0), 21);
  SchedScreen_Instance()->state = 0;
  EXPECT_EQ(Choose(20, 1), 18);
  EXPECT_EQ(hint, TitleOf(18)) << "the balloon names the chosen item's screen, not the one the cursor left";
  EXPECT_EQ(Choose(20, -1), 7);
  SchedScreen_Instance()->justBooked = 1;
  EXPECT_EQ(Choose(35, 5), 28);
  EXPECT_EQ(hint, TitleOf(28));
  EXPECT_NE(TitleOf(28), TitleOf(21));
  EXPECT_EQ(SchedScreen_Instance()->justBooked, 0);
  EXPECT_EQ(Choose(35, -1), 7);
  EXPECT_EQ(Setting(kSettingGameMode), 2) << "a season under way stays";
}

TEST_F(SeasonMenus, LeavingAFinishedSeasonStartsItsPlayoffs) {
  const struct {
    int user2, item, screen, mode;
  } cases[] = {{255, 0, 39, 6}, {12, 0, 39, 7}, {255, -1, 7, 6}};
  for (const auto& c : cases) {
    SettingSet(kSettingGameMode, 2);
    SettingSet(kSettingUser2Club, c.user2);
    SettingSet(kSettingDay, 16);
    SettingSet(61, 5);
    EXPECT_EQ(Choose(35, c.item), c.screen);
    EXPECT_EQ(Setting(kSettingGameMode), c.mode);
    EXPECT_EQ(Setting(kSettingDay), 0) << "the season is reset";
    EXPECT_EQ(Setting(61), 0);
  }
}

}  // namespace
