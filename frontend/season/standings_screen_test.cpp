// The standings' rows as the views show them: percentages, games behind, streaks, the
// breakdowns and the wild-card marks, and the views and leagues stepping round.
#include "frontend/season/standings_screen.h"

#include <string>

#include "frontend/season/playoff_seeding.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

class Standings : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(5, 2);
    screen = static_cast<StandingsScreen*>(manager_->Screen(28));
  }
  static void Record(int club, int wins, int losses, int streak) {
    uint8_t* r = ClubRecord::Get(club);
    r[ClubRecord::kGames] = uint8_t(wins + losses);
    r[ClubRecord::kWins] = uint8_t(wins);
    r[ClubRecord::kStreak] = uint8_t(int8_t(streak));
  }
  // The row's columns after the name.
  std::string Columns(int club) const {
    char text[128];
    screen->RowFormat(club, text);
    const std::string s = text;
    return s.substr(s.find("^m215^"));
  }
  std::string Name(int club) const {
    char text[128];
    screen->RowFormat(club, text);
    const std::string s = text;
    return s.substr(0, s.find("^m"));
  }
  StandingsScreen* screen = nullptr;
};

TEST_F(Standings, DivisionRowsReadPercentGamesBehindAndStreak) {
  // East of the first league: clubs 0-4.
  Record(0, 10, 4, 3);
  Record(1, 10, 4, -2);
  Record(2, 9, 5, 0);
  Record(3, 14, 0, 14);
  // club 4 has no games
  screen->league = 0;
  screen->view = 0;
  screen->RowsBuild();
  ASSERT_EQ(screen->rowCount, 5);
  EXPECT_EQ(screen->rows[0], 3) << "the best percentage leads";
  EXPECT_EQ(screen->rows[4], 4);
  EXPECT_EQ(Columns(3), "^m215^^j1^14^m275^^j1^0^m330^^j1^1.000^m395^^j1^-^m450^^j1^W 14");
  EXPECT_EQ(Columns(0), "^m215^^j1^10^m275^^j1^4^m330^^j1^.714^m395^^j1^4.0^m450^^j1^W 3");
  EXPECT_EQ(Columns(1), "^m215^^j1^10^m275^^j1^4^m330^^j1^.714^m395^^j1^4.0^m450^^j1^L 2");
  EXPECT_EQ(Columns(2), "^m215^^j1^9^m275^^j1^5^m330^^j1^.643^m395^^j1^5.0^m450^^j1^-");
  EXPECT_EQ(Columns(4), "^m215^^j1^0^m275^^j1^0^m330^^j1^.000^m395^^j1^7.0^m450^^j1^-");
  // Half games: 9-5 against 9-6.
  Record(3, 0, 0, 0);
  Record(0, 9, 5, 1);
  Record(1, 9, 6, 1);
  Record(2, 9, 6, 1);
  screen->RowsBuild();
  EXPECT_EQ(screen->rows[0], 0);
  EXPECT_NE(Columns(1).find("^m395^^j1^0.5^"), std::string::npos) << Columns(1);
  EXPECT_NE(Columns(0).find("^m395^^j1^-^"), std::string::npos);
}

TEST_F(Standings, ClubsLevelInPercentStandByTheirRecordAndNoneTrailsAClubBehindIt) {
  // Early in a season: one club has lost its only game, the others have not played. All read
  // .000; the clubs without a loss stand first and the loser half a game behind them.
  Record(2, 0, 1, -1);
  screen->league = 0;
  screen->view = 0;
  screen->RowsBuild();
  ASSERT_EQ(screen->rowCount, 5);
  EXPECT_EQ(screen->rows[4], 2);
  EXPECT_NE(screen->rows[0], 2);
  EXPECT_NE(Columns(screen->rows[1]).find("^m395^^j1^-^"), std::string::npos) << Columns(screen->rows[1]);
  EXPECT_NE(Columns(2).find("^m395^^j1^0.5^"), std::string::npos) << Columns(2);
  // Same percentage, further above its losses: 4-2 stands above 2-1, half a game ahead.
  Record(0, 2, 1, 1);
  Record(1, 4, 2, 1);
  screen->RowsBuild();
  EXPECT_EQ(screen->rows[0], 1);
  EXPECT_EQ(screen->rows[1], 0);
  EXPECT_NE(Columns(0).find("^m395^^j1^0.5^"), std::string::npos) << Columns(0);
  // A club ahead in games at a lower percentage (9-1 below 1-0) is not shown behind.
  Record(0, 1, 0, 1);
  Record(1, 9, 1, 9);
  screen->RowsBuild();
  EXPECT_EQ(screen->rows[0], 0);
  EXPECT_NE(Columns(1).find("^m395^^j1^-^"), std::string::npos) << Columns(1);
  EXPECT_EQ(FunctionHelper::GamesBehind(1, 0), -35);
}

TEST_F(Standings, WildCardMarksAndBreakdowns) {
  for (int c = 0; c < 14; ++c) Record(c, 7 - c % 7, 7 + c % 7, 0);
  screen->league = 0;
  screen->view = 6;
  PlayoffSeedingBuild(screen->seeds);
  screen->RowsBuild();
  EXPECT_EQ(screen->rowCount, 14);
  int x = 0, w = 0;
  for (int i = 0; i < screen->rowCount; ++i) {
    const std::string name = Name(screen->rows[i]);
    x += name.rfind("x - ", 0) == 0;
    w += name.rfind("w - ", 0) == 0;
    if (name.rfind("x - ", 0) == 0 || name.rfind("w - ", 0) == 0) {
      EXPECT_NE(Columns(screen->rows[i]).find("^m395^^j1^-^"), std::string::npos) << name;
    }
  }
  EXPECT_EQ(x, 3);
  EXPECT_EQ(w, 1);

  uint8_t* r = ClubRecord::Get(0);
  r[ClubRecord::kGames] = 10;
  r[ClubRecord::kWins] = 6;
  r[ClubRecord::kHomeGames] = 5;
  r[ClubRecord::kHomeWins] = 4;
  r[ClubRecord::kDayGames] = 3;
  r[ClubRecord::kDayWins] = 1;
  r[ClubRecord::kEastGames] = 4;
  r[ClubRecord::kEastWins] = 3;
  screen->view = 3;
  char text[128];
  screen->RowFormat(0, text);
  EXPECT_NE(std::string(text).find("^m240^^j1^3-1^m340^"), std::string::npos) << text;
  screen->view = 4;
  screen->RowFormat(0, text);
  EXPECT_NE(std::string(text).find("^m240^^j1^4-1^m310^^j1^2-3^m390^^j1^1-2^m460^^j1^5-2"), std::string::npos) << text;
}

TEST_F(Standings, ViewsAndLeaguesStepRound) {
  manager_->Screen(28)->previousScreen = 35;
  manager_->currentScreen = 28;
  for (int i = 0; i < 60 && screen->state != 2; ++i) Frame();
  ASSERT_EQ(screen->state, 2);
  // The frame rod backs the title, and its hanging bar the header and the rows.
  ASSERT_EQ(LiveRods(), 1);
  const FeRod& rod = rods_->rods[screen->rod];
  EXPECT_TRUE(rod.panels[0].flags & FeRodPanel::kVisible);
  EXPECT_TRUE(rod.panels[1].flags & FeRodPanel::kHanging);
  EXPECT_GT(rod.panels[1].height, 0.0f);
  EXPECT_TRUE(rod.flags & FeRod::kOpaquePanels) << "the park's light poles show through the rows";
  Frame(0x8000);
  EXPECT_EQ(screen->view, 6) << "left from the East";
  {
    // The wild-card note stands below the list's eleventh row, which the league's fourteen
    // clubs always fill, and above the hanging bar's foot.
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_TRUE(fonts_->Live(screen->note));
    const FeString& note = fonts_->strings[screen->note];
    const FeList& list = lists_->lists[screen->list];
    ASSERT_TRUE(fonts_->Live(list.rowStrings[10]));
    const FeString& eleventh = fonts_->strings[list.rowStrings[10]];
    EXPECT_LE(note.mover.y + FeFontEngine::FontHeightGet(note.font) + 2, eleventh.mover.y);
    float x = 0, y = 0;
    rods_->PosGet(screen->rod, &x, &y);
    EXPECT_GT(note.mover.y, y - rod.anchorY - rod.panels[1].height);
  }
  Frame(0x2000);
  EXPECT_EQ(screen->view, 0) << "right from the wild card";
  Frame(0x0008);
  EXPECT_EQ(screen->league, 1);
  EXPECT_EQ(screen->rowCount, 5);
  Frame(0x2000);
  Frame(0x2000);
  Frame(0x2000);
  EXPECT_EQ(screen->rowCount, 16) << "the breakdowns list the whole league";
  Frame(kFeBack);
  for (int i = 0; i < 60 && manager_->currentScreen == 28; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, 35);
  EXPECT_EQ(LiveRods(), 0) << "the rod goes with the screen";
}

}  // namespace
