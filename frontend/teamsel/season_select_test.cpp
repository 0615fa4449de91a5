// The season and playoff set-ups: the menus that lead to them, one user's and two users'.
#include "frontend/season/team_tables.h"
#include "frontend/teamsel/player1_screen.h"
#include "frontend/teamsel/player2_screen.h"
#include "frontend/teamsel/season_menus.h"
#include "frontend/teamsel/teamsel_fixture.h"
#include "osd/fe_message_box.h"

namespace {

constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008;

class SeasonSelect : public teamselfix::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    one = static_cast<Player1SelTeamScreen*>(manager_->Screen(kScreenPlayer1SelTeam));
    two = static_cast<Player2SelTeamScreen*>(manager_->Screen(kScreenPlayer2SelTeam));
  }
  // Chooses item `item` of menu `menu` (7 or 9), as a user does from the game-type menu,
  // stepping from the item the menu starts on (`from`).
  void MenuChoose(int menu, int item, int from = 0) {
    manager_->Screen(menu)->previousScreen = kScreenSelgame;
    manager_->currentScreen = menu;
    Settle(90);  // the menu's items fade in one after another
    for (int i = from; i != item; i += item > from ? 1 : -1) {
      Frame(item > from ? kFeDown : kFeUp);
      Settle(5);
    }
    Frame(kFeConfirm);
    for (int i = 0; i < 120 && manager_->currentScreen == menu; ++i) Frame();
  }
  void Pads(uint32_t pad0, uint32_t pad1) {
    FePressesSet(pad0, pad1);
    manager_->Step();
    Widgets();
  }
  void LeaveWith(FeBaseScreen* s, int id, uint32_t press) {
    (void)s;
    Frame(press);
    for (int i = 0; i < 100 && manager_->currentScreen == id; ++i) Frame();
  }
  Player1SelTeamScreen* one = nullptr;
  Player2SelTeamScreen* two = nullptr;
};

TEST_F(SeasonSelect, MenusLeadToTheSetUpsWithTheirKinds) {
  struct Case {
    int menu, item, screen, kind;
    const char* title;
  } cases[] = {
      {kScreenSeason, 0, kScreenPlayer1SelTeam, 0, "SINGLE USER SEASON"},
      {kScreenSeason, 1, kScreenPlayer2SelTeam, 0, "MULTI USER SEASON"},
      {kScreenSeason, 3, 32, 0, "FRANCHISE TEAM SELECT"},
      {kScreenSeason, 4, kScreenPlayer1SelTeam, 1, "SEASON MGR MODE"},
      {kScreenPlayoffs, 0, kScreenPlayer1SelTeam, 2, "SINGLE USER PLAYOFF"},
      {kScreenPlayoffs, 1, kScreenPlayer2SelTeam, 1, "MULTI USER PLAYOFF"},
      {kScreenPlayoffs, 2, kScreenExhibitionSelTeam, 2, "WORLD SERIES"},
      {kScreenPlayoffs, 3, kScreenPlayer1SelTeam, 3, "PLAYOFF MGR MODE"},
  };
  for (const Case& c : cases) {
    manager_->Screen(c.menu)->cursor = 0;
    MenuChoose(c.menu, c.item);
    ASSERT_EQ(manager_->currentScreen, c.screen) << c.title;
    char title[FeBaseScreen::kTitleTextSize];
    manager_->Current()->GetTitle(title);
    EXPECT_STREQ(title, c.title);
    EXPECT_EQ(manager_->Current()->previousScreen, c.menu);
    manager_->Current()->state = 0;
  }
}

TEST_F(SeasonSelect, NewModesAskBeforeReplacingTheModeInProgress) {
  const struct {
    int mode, value;
  } values[] = {{9, 285}, {1, 107}, {3, 42}, {5, 42}, {6, 42}, {7, 42}, {8, 42}, {2, 105}, {4, 105}, {0, 255}, {10, 255}};
  for (const auto& v : values) EXPECT_EQ(SeasonModeConfirmGet(v.mode), v.value) << "mode " << v.mode;

  // A season in progress: choosing a new one asks, and the menu waits for the answer.
  SettingPut(kSettingGameMode, 2);
  SettingPut(47, 3);
  manager_->Screen(kScreenSeason)->cursor = 0;
  MenuChoose(kScreenSeason, 0, 5);  // the menu starts on "Continue Season"
  EXPECT_EQ(manager_->currentScreen, kScreenSeason);
  ASSERT_NE(box_->state, 0);
  EXPECT_EQ(Text(box_->lines[0]), "A season is already in progress.");
  box_->Close();
  box_->result = kFeConfirm;  // "yes"
  for (int i = 0; i < 120 && manager_->currentScreen == kScreenSeason; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, kScreenPlayer1SelTeam);
}

// The last item continues the mode in progress: it starts selected when there is one, leads
// into the season or playoff menus by the mode and whether it has started, and is greyed
// (its remembered selection dropped) when there is none. A season without a user club is
// forgotten. A new season run lasts ten seasons; continuing keeps the run's length.
TEST_F(SeasonSelect, TheLastItemContinuesTheModeInProgress) {
  struct Case {
    int menu, mode, started, userClub;
    int cursor, screen, modeAfter;
  } cases[] = {
      {kScreenSeason, 2, 0, 3, 5, kScreenSeasonn, 2},
      {kScreenSeason, 4, 1, 3, 5, 35, 4},
      {kScreenSeason, 9, 1, 3, 5, 35, 9},
      {kScreenSeason, 6, 0, 3, 5, 36, 6},
      {kScreenSeason, 7, 1, 3, 5, 37, 7},
      {kScreenPlayoffs, 3, 0, 3, 4, 36, 3},
      {kScreenPlayoffs, 8, 1, 255, 4, 37, 8},
      {kScreenPlayoffs, 6, 1, 3, 4, 37, 6},
  };
  for (const Case& c : cases) {
    SettingPut(kSettingGameMode, c.mode);
    SettingPut(kSettingBooked, c.started);
    SettingPut(47, c.userClub);
    SettingPut(67, 4);
    manager_->Screen(c.menu)->state = 0;
    manager_->Screen(c.menu)->cursor = 0;
    MenuChoose(c.menu, c.cursor, c.cursor);
    EXPECT_EQ(manager_->currentScreen, c.screen) << "menu " << c.menu << " mode " << c.mode;
    EXPECT_EQ(Setting(kSettingGameMode), c.modeAfter) << "mode " << c.mode;
    EXPECT_EQ(Setting(67), 4) << "continuing changed the run's length";
  }
  // Nothing to continue: a remembered "Continue Season" falls back to the first item; a
  // season no user club plays is forgotten first. The first item then starts a ten-season run.
  const struct {
    int mode, userClub;
  } none[] = {{0, 3}, {4, 255}};
  for (const auto& n : none) {
    SettingPut(kSettingGameMode, n.mode);
    SettingPut(47, n.userClub);
    SettingPut(67, 4);
    manager_->Screen(kScreenSeason)->state = 0;
    manager_->Screen(kScreenSeason)->cursor = 5;
    MenuChoose(kScreenSeason, 0);
    EXPECT_EQ(Setting(kSettingGameMode), 0) << "mode " << n.mode;
    ASSERT_EQ(manager_->currentScreen, kScreenPlayer1SelTeam) << "mode " << n.mode;
    EXPECT_EQ(Setting(67), 10);
    manager_->Current()->state = 0;
  }
}

TEST_F(SeasonSelect, ManagerModeShowsItsMessageOnEveryVisitBeforeInput) {
  for (int visit = 0; visit < 2; ++visit) {
    one->kind = 1;
    one->previousScreen = kScreenSeason;
    manager_->currentScreen = kScreenPlayer1SelTeam;
    for (int i = 0; i < 200 && one->state != 3; ++i) Frame();
    ASSERT_EQ(one->state, 3) << "visit " << visit;
    EXPECT_NE(box_->state, 0);
    EXPECT_EQ(Text(box_->titleString), "MANAGER MODE") << "visit " << visit;
    Frame(kR1);  // read by the message box, not the screen
    EXPECT_EQ(one->club, 10);
    box_->Close();
    Frame();
    EXPECT_EQ(one->state, 4);
    if (visit == 0) LeaveWith(one, kScreenPlayer1SelTeam, kFeBack);
  }
  LeaveWith(one, kScreenPlayer1SelTeam, kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kScreenSeasonn);
  EXPECT_EQ(Setting(45), 1);
  EXPECT_EQ(Setting(kSettingGameType), 0);
  EXPECT_EQ(Setting(kSettingGameMode), 2);
}

TEST_F(SeasonSelect, OneUserLengthsAndTheCommits) {
  // Season: "162" first, R1 once gives "14".
  one->kind = 0;
  one->previousScreen = kScreenSeason;
  manager_->currentScreen = kScreenPlayer1SelTeam;
  SettleTo(one, 4);
  EXPECT_NE(Text(one->lengthText).find("162"), std::string::npos);
  Frame(kFeUp);  // row 3, the length
  Frame(kR1);
  EXPECT_NE(Text(one->lengthText).find("14"), std::string::npos) << Text(one->lengthText);
  Frame(kFeDown);  // back to the club row
  Frame(kR1);      // club 11
  LeaveWith(one, kScreenPlayer1SelTeam, kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kScreenSeasonn);
  EXPECT_EQ(Setting(kSettingGameType), 0);
  EXPECT_EQ(Setting(kSettingGameMode), 2);
  EXPECT_EQ(Setting(kSettingSeasonLength), 2);
  EXPECT_EQ(Setting(kSettingUser1Club), 11);
  EXPECT_EQ(Setting(kSettingUser2Club), 255);
  EXPECT_EQ(Setting(45), 0);
  // Playoffs: cross writes 1 = 1, 44 = 3 and the series length, then the playoff tree.
  one->kind = 2;
  one->previousScreen = kScreenPlayoffs;
  manager_->currentScreen = kScreenPlayer1SelTeam;
  SettleTo(one, 4);
  Frame(kL1);  // the row is still the club's: club 10
  Frame(kFeDown);
  Frame(kFeDown);
  Frame(kFeDown);
  Frame(kL1);  // "1-1-1"
  LeaveWith(one, kScreenPlayer1SelTeam, kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kScreenPoTree);
  EXPECT_EQ(Setting(kSettingGameType), 1);
  EXPECT_EQ(Setting(kSettingGameMode), 3);
  EXPECT_EQ(Setting(57), 1);
  // Back from a visit that came from the career screen leads to the season menu.
  one->previousScreen = 60;
  EXPECT_EQ(one->NextScreen(-1), kScreenSeason);
  one->previousScreen = kScreenTop;
  EXPECT_EQ(one->NextScreen(1), kScreenTop);
}

TEST_F(SeasonSelect, TwoUsersClubStepGivesControllerOneThePriority) {
  two->kind = 0;
  two->previousScreen = kScreenSeason;
  manager_->currentScreen = kScreenPlayer2SelTeam;
  SettleTo(two, 5);
  EXPECT_EQ(two->users[0].club, 29);
  EXPECT_EQ(two->users[1].club, 10);
  Pads(kL1, kL1);
  EXPECT_EQ(two->users[0].club, 28);
  EXPECT_EQ(two->users[1].club, 10);
  Pads(0, kR1);
  EXPECT_EQ(two->users[1].club, 11);
}

TEST_F(SeasonSelect, TwoUsersShareTheLengthRowOneAtATime) {
  two->kind = 0;
  two->previousScreen = kScreenSeason;
  manager_->currentScreen = kScreenPlayer2SelTeam;
  SettleTo(two, 5);
  Frame(kFeConfirm);
  SettleTo(two, 7);
  for (int i = 0; i < 3; ++i) Pads(kFeDown, 0);
  EXPECT_EQ(two->users[0].row, 3);
  Pads(0, kFeDown);
  Pads(0, kFeDown);
  EXPECT_EQ(two->users[1].row, 2);
  // User 2's blocked down drops the frame's later presses, his R1 and everybody's cross.
  Pads(0, kFeDown | kR1 | kFeConfirm);
  EXPECT_EQ(two->users[1].row, 2);
  EXPECT_EQ(two->users[1].cursor, 0);
  EXPECT_EQ(two->state, 7);
  // R1 and L1 both step the season "162" -> "29" -> "14".
  Pads(kR1, 0);
  EXPECT_EQ(two->seasonLength, 1);
  Pads(kL1, 0);
  EXPECT_EQ(two->seasonLength, 2);
  // User 1 on "Rookie" with the cursor "On".
  Pads(kFeUp, 0);
  Pads(kFeUp, 0);
  Pads(kFeUp, 0);
  Pads(kL1, 0);
  Pads(kFeDown, 0);
  Pads(kR1, 0);
  // User 1's option list shows the level and cursor he set, its selection on his row.
  EXPECT_NE(RowText(two->users[0].options, 0).find("Rookie"), std::string::npos) << RowText(two->users[0].options, 0);
  EXPECT_NE(RowText(two->users[0].options, 1).find("On"), std::string::npos) << RowText(two->users[0].options, 1);
  EXPECT_EQ(lists_->lists[two->users[0].options].selected, 1);
  EXPECT_EQ(lists_->lists[two->users[1].options].selected, 2);
  LeaveWith(two, kScreenPlayer2SelTeam, kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kScreenSeasonn);
  EXPECT_EQ(Setting(11), 0);
  EXPECT_EQ(Setting(37), 1);
  EXPECT_EQ(Setting(kSettingGameMode), 4);
  EXPECT_EQ(Setting(kSettingSeasonLength), 2);
  EXPECT_EQ(Setting(kSettingUser1Club), 29);
  EXPECT_EQ(Setting(kSettingUser2Club), 10);
}

TEST_F(SeasonSelect, TwoUserPlayoffsKeepAnyTwoDifferentClubs) {
  struct Case {
    int club1, club2, want1, want2;
  } cases[] = {{3, 20, 3, 20}, {20, 3, 20, 3}, {5, 5, 29, 10}, {29, 10, 29, 10}};
  for (const Case& c : cases) {
    two->kind = 1;
    two->users[0].club = c.club1;
    two->users[1].club = c.club2;
    two->ClubsCheck();
    EXPECT_EQ(two->users[0].club, c.want1);
    EXPECT_EQ(two->users[1].club, c.want2);
  }
}

}  // namespace
