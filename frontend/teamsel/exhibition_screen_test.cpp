/*
 * Drives the exhibition team select by simulated pad presses, one per Frame, and checks the
 * fields, the shown texts, the stored settings and the screen that comes next. Open puts the
 * screen in a mode and waits for state 3, in which it takes input; LeaveWith presses a button and
 * runs frames until another screen is current. Settings are read after the exit, so the tests see
 * what the screen committed.
 */
#include "frontend/teamsel/exhibition_screen.h"

#include "frontend/season/team_tables.h"
#include "frontend/teamsel/side_users.h"
#include "frontend/teamsel/teamsel_fixture.h"
#include "frontend/teamsel/us_map_screen.h"

namespace {

constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008, kCircle = 0x0020, kSquare = 0x0080, kR2 = 0x0002, kRight = 0x2000;

class Exhibition : public teamselfix::Fixture {
 protected:
  void SetUp() override {
    // 255 is no club index, so a test that stores no clubs of its own gets the default pair, 29
    // away and 10 at home.
    Fixture::SetUp();
    SettingPut(kSettingAwayClub, 255);
    SettingPut(kSettingHomeClub, 255);
    screen = static_cast<ExhibitionSelTeamScreen*>(manager_->Screen(kScreenExhibitionSelTeam));
  }
  // Opens the screen in `mode` as the select-game menu does, and waits for its input.
  void Open(int mode, int from = kScreenSelgame) {
    // The mode and the caller are set before the screen becomes current, so its first frame
    // already sees them.
    screen->mode = mode;
    screen->previousScreen = from;
    manager_->currentScreen = kScreenExhibitionSelTeam;
    SettleTo(screen, 3);
    // The sounds of the entry are read and dropped here, so that a later count holds just those a
    // test causes.
    Sounds();
  }
  // Leaves with a press and lets the screen's exit run.
  void LeaveWith(uint32_t press) {
    Frame(press);
    // The limit of 100 frames ends the loop even if the screen never leaves; the caller's check of
    // currentScreen then fails instead of the test hanging.
    for (int i = 0; i < 100 && manager_->currentScreen == kScreenExhibitionSelTeam; ++i) Frame();
  }
  ExhibitionSelTeamScreen* screen = nullptr;
};

TEST_F(Exhibition, FirstVisitShowsTheDefaultPairAndControllers) {
  Open(0);
  EXPECT_EQ(screen->club[0], 29);
  EXPECT_EQ(screen->club[1], 10);
  EXPECT_EQ(Text(screen->panels[0].division), "NL West");
  EXPECT_EQ(Text(screen->panels[1].division), "AL West");
  EXPECT_EQ(Text(screen->panels[0].controller), "Controller 1");
  EXPECT_EQ(Text(screen->panels[1].controller), "CPU");
  EXPECT_EQ(Text(screen->panels[0].level), "Veteran");
  EXPECT_EQ(Text(screen->panels[1].level), "Veteran");
  EXPECT_EQ(Text(screen->panels[0].login), "---");
  char title[FeBaseScreen::kTitleTextSize];
  screen->GetTitle(title);
  EXPECT_STREQ(title, "EXHIBITION TEAM SELECT");
}

TEST_F(Exhibition, CrossCommitsAnExhibitionAndLeadsToThePreGameScreen) {
  Open(0);
  // Home on "Rookie": its batting cursor is off.
  Frame(kRight);
  // Right has moved to the home side; two downs take the row from 0 (club) to 2 (level), and L1
  // lowers the level from 1 to 0.
  Frame(kFeDown);
  Frame(kFeDown);
  Frame(kL1);
  EXPECT_EQ(screen->level[1], 0);
  LeaveWith(kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kScreenPregame);
  EXPECT_EQ(Setting(kSettingGameType), 5);
  EXPECT_EQ(Setting(kSettingAwayClub), 29);
  EXPECT_EQ(Setting(kSettingHomeClub), 10);
  EXPECT_EQ(Setting(kSettingStadium), teamsel::ClubCode(10));
  EXPECT_EQ(Setting(40), 0);
  EXPECT_EQ(Setting(41), 2);
  // Settings 11 and 12 are the away and home levels, 37 and 38 the cursors: levels 1 and 0 give
  // cursors 1 and 0.
  EXPECT_EQ(Setting(11), 1);
  EXPECT_EQ(Setting(12), 0);
  EXPECT_EQ(Setting(37), 1);
  EXPECT_EQ(Setting(38), 0);
  EXPECT_EQ(Setting(45), 0);
}

TEST_F(Exhibition, AllStarGameKeepsTheClubRowClosed) {
  SettingPut(kSettingAwayClub, 3);
  SettingPut(kSettingHomeClub, 4);
  Open(1);
  char title[FeBaseScreen::kTitleTextSize];
  screen->GetTitle(title);
  EXPECT_STREQ(title, "ALL-STAR GAME");
  EXPECT_EQ(screen->row, 1);
  for (int i = 0; i < 6; ++i) {
    // Three downs run past the last row and three ups past the first, so row 0 must be skipped at
    // both ends.
    Frame(i < 3 ? kFeDown : kFeUp);
    EXPECT_NE(screen->row, 0);
  }
  Frame(kSquare);  // nothing
  EXPECT_EQ(screen->state, 3);
  LeaveWith(kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kScreenPregame);
  EXPECT_EQ(Setting(kSettingGameType), 7);
  EXPECT_EQ(Setting(kSettingStadium), 35);
  // The clubs 3 and 4 stored above do not survive: the all-star sides are 31 and 30, beyond the
  // ordinary clubs 0 to 29.
  EXPECT_EQ(Setting(kSettingAwayClub), 31);
  EXPECT_EQ(Setting(kSettingHomeClub), 30);
}

TEST_F(Exhibition, WorldSeriesAsksTheLengthThenStartsTheFinalSeries) {
  SettingPut(kSettingAwayClub, 3);  // a first-league away club is replaced
  SettingPut(kSettingHomeClub, 20);
  Open(2, kScreenPlayoffs);
  EXPECT_EQ(screen->club[0], 29);
  EXPECT_EQ(screen->club[1], 10);
  Frame(kFeConfirm);
  // The first confirm asks for the series length in state 7 and stays on this screen; only the
  // second one leaves.
  Settle(25);
  EXPECT_EQ(screen->state, 7);
  EXPECT_EQ(manager_->currentScreen, kScreenExhibitionSelTeam);
  Frame(kR1);
  EXPECT_EQ(Text(screen->seriesText), "1 game");
  LeaveWith(kFeConfirm);
  EXPECT_EQ(manager_->currentScreen, kScreenPoTree);
  EXPECT_EQ(Setting(kSettingGameType), 1);
  EXPECT_EQ(Setting(kSettingGameMode), 8);
  EXPECT_EQ(Setting(57), 1);
  EXPECT_EQ(Setting(kSettingPlayoffSeries), 6);
  EXPECT_EQ(Setting(kSettingUser1Club), 29);  // controller 1 plays the away club
  EXPECT_EQ(Setting(kSettingUser2Club), 255);
}

TEST_F(Exhibition, BackLeadsToTheMenuOfTheMode) {
  struct Case {
    int mode, from, want;
  } cases[] = {{0, kScreenPregame, kScreenSelgame}, {1, kScreenSelgame, kScreenSelgame},
               {2, kScreenTop, kScreenPlayoffs}};
  // The target depends on the mode, not on the caller: mode 0 opened from the pre-game screen
  // still goes back to the select-game menu.
  for (const Case& c : cases) {
    Open(c.mode, c.from);
    LeaveWith(kFeBack);
    EXPECT_EQ(manager_->currentScreen, c.want) << "mode " << c.mode;
  }
}

TEST_F(Exhibition, AnUnpluggedControllerLeavesItsSide) {
  struct Case {
    int awayController, homeWant;
  } cases[] = {{0, teamsel::kCpu}, {2, teamsel::kController1}};
  // With the away side on controller 0 the home side falls to the computer; with the away side on
  // 2 the first controller is free, so the home side takes it.
  for (const Case& c : cases) {
    teamsel::PadConnectedFix(0x3);
    screen->controller[0] = c.awayController;
    screen->controller[1] = 1;
    Open(0);
    // The home side gets a login first, so the -1 below proves that losing the controller clears
    // it.
    teamsel::SideUserSet(1, 3);
    teamsel::PadConnectedFix(0x1);
    Frame();
    EXPECT_EQ(screen->controller[1], c.homeWant) << "away on " << c.awayController;
    EXPECT_EQ(Text(screen->panels[1].controller), teamsel::ControllerNames[c.homeWant]);
    EXPECT_EQ(teamsel::SideUserGet(1), -1);
    LeaveWith(kFeBack);
  }
}

TEST_F(Exhibition, StatisticsPanelFollowsTheClub) {
  Open(0);
  Frame(kSquare);
  SettleTo(screen, 5);
  const std::string first = Text(screen->stats.rows[0]);
  EXPECT_NE(first.find(teamsel::StatValue(29, 0)), std::string::npos) << first;
  Frame(kL1);
  EXPECT_EQ(screen->club[0], 28);
  EXPECT_NE(Text(screen->stats.rows[3]).find(teamsel::StatValue(28, 3)), std::string::npos);
  Frame(kFeBack);
  SettleTo(screen, 3);
  EXPECT_GE(screen->panels[1].label, 0);  // the home panel is back
}

TEST_F(Exhibition, ShuffleDrawsFourPairs) {
  Open(0);
  Frame(kCircle);
  Sounds();
  for (int i = 0; i < 26; ++i) Frame();
  const std::vector<int> sounds = Sounds();
  // Sound 3 marks a drawn pair, so four of them within the 26 frames are four draws.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 3), 4);
  EXPECT_EQ(screen->state, 3);
  EXPECT_NE(screen->club[0], screen->club[1]);
}

TEST_F(Exhibition, R2OpensTheMapOnlyFromTheClubRow) {
  Open(0);
  Frame(kFeDown);
  Frame(kR2);
  EXPECT_EQ(screen->state, 3);
  Frame(kFeUp);
  LeaveWith(kR2);
  EXPECT_EQ(manager_->currentScreen, teamsel::kMapScreen);
  auto* map = static_cast<USMapScreen*>(manager_->Screen(teamsel::kMapScreen));
  EXPECT_EQ(map->anyClub, 1);
  EXPECT_EQ(map->previousScreen, kScreenExhibitionSelTeam);
}

}  // namespace
