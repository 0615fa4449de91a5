// The post-game screen as a person reads it: who is player of the game and who gets the
// decisions, who is listed in the box score, where leaving leads, and that a game the warm
// start has booked is not booked again when the screen is left.
// (Named season_* so that it runs after the schedule-file tests: the season fixture starts
// an engine for its generator, and the disc can no longer be mounted once one runs.)
#include "frontend/season/postgame_screen.h"

#include <string>
#include <vector>

#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_test_widgets.h"

namespace {

constexpr int kHome = 1, kAway = 0;

class PostGame : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(21, 2);
    SettingSet(kSettingGameType, 0);
    SettingSet(4, 9);
    // The first game of day 0 as the schedule has it.
    SchedScreen* sched = SchedScreen_Instance();
    for (int club = 0; club < kClubCount; ++club) {
      ScheduleEntry e;
      sched->EntryGet(club, 0, 14, &e);
      if (e.hasGame && e.home) {
        home = club;
        away = e.opponent;
        break;
      }
    }
    SettingSet(kSettingHomeClub, home);
    SettingSet(kSettingAwayClub, away);
    SettingSet(kSettingGameDay, 0);
    GameTeamsPrepare(home, away, 0, 0, 1);
    std::memset(LowMem_LineScore(), 0, 132);
    PlayerStats::SetSelect(2);
    screen = static_cast<PostGameScreen*>(manager_->Screen(40));
    screen->alreadyBooked = 0;
  }
  static void Score(int awayRuns, int homeRuns) {
    uint8_t* l = LowMem_LineScore();
    l[1] = uint8_t(awayRuns);
    l[61] = uint8_t(awayRuns);
    l[66 + 1] = uint8_t(homeRuns);
    l[127] = uint8_t(homeRuns);
  }
  static Roster& RosterOf(int side) { return LowMem_GameTeam(side)->roster; }
  static PlayerStats* Game(int id) { return PlayerStats::GetSet(LowMem_Player(id), 2); }
  static int Batter(int side, int n) { return RosterOf(side).PlayerAtPosition(n); }
  static int Starter(int side) { return RosterOf(side).PlayerInGroup(0, 0); }
  // Outs, hits allowed, complete games, wins.
  static void Pitched(int id, int outs, int hits, int complete, int wins) {
    PlayerStats* s = Game(id);
    s->PitchingAdd(24, outs);
    s->PitchingAdd(15, hits);
    s->PitchingAdd(2, complete);
    s->PitchingAdd(4, wins);
    s->PitchingAdd(23, outs + hits);
  }
  bool Listed(int side, int kind, int id) const {
    for (int r = 0; r < screen->rowCount[side]; ++r)
      if (screen->rows[side][r].kind == kind && screen->rows[side][r].value == id) return true;
    return false;
  }
  int home = 0, away = 1;
  PostGameScreen* screen = nullptr;
};

TEST_F(PostGame, ThePlayerOfTheGameComesFromTheWinnersAndATieCountsTheVisitors) {
  const int awayHitter = Batter(kAway, 2), homeSlugger = Batter(kHome, 3);
  Game(awayHitter)->BattingAdd(11, 2);
  Game(homeSlugger)->BattingAdd(23, 1);
  Game(homeSlugger)->BattingAdd(11, 1);
  struct Case {
    int away, home, player;
  } const cases[] = {{3, 3, awayHitter}, {4, 3, awayHitter}, {3, 4, homeSlugger}};
  for (const Case& c : cases) {
    Score(c.away, c.home);
    screen->Prepare();
    EXPECT_EQ(screen->playerOfGame, c.player) << c.away << "-" << c.home;
  }
}

TEST_F(PostGame, ACompleteGameNoHitterOfMoreThanEightInningsOverridesAnyBatter) {
  const int slugger = Batter(kHome, 3), ace = Starter(kHome), loser = Starter(kAway);
  Game(slugger)->BattingAdd(23, 2);
  Score(0, 2);
  Pitched(ace, 27, 0, 1, 1);
  Pitched(loser, 24, 6, 1, 0);
  Game(loser)->PitchingAdd(7, 1);
  screen->Prepare();
  EXPECT_EQ(screen->winner, ace);
  EXPECT_EQ(screen->loser, loser);
  EXPECT_EQ(screen->saver, -1);
  EXPECT_EQ(screen->playerOfGame, ace);
  // Eight innings are not enough: the batter keeps it.
  Game(ace)->PitchingAdd(24, -3);
  screen->Prepare();
  EXPECT_EQ(screen->playerOfGame, slugger);
}

TEST_F(PostGame, OnlyPitchersWithAnOutAndBenchPlayersWithAPlateAppearanceAreListed) {
  Score(2, 5);
  const int reliever = RosterOf(kHome).PlayerInGroup(2, 0), closer = RosterOf(kHome).PlayerInGroup(3, 0);
  const int benchIdle = RosterOf(kHome).PlayerInGroup(1, 0), benchHitter = RosterOf(kHome).PlayerInGroup(1, 1);
  Pitched(Starter(kHome), 21, 4, 0, 1);
  Game(reliever)->PitchingAdd(23, 2);  // faced two batters, retired nobody
  Pitched(closer, 6, 0, 0, 0);
  Game(benchIdle)->FieldingAdd(0, 1);  // played in the field, never batted
  Game(benchHitter)->BattingAdd(1, 1);  // an at-bat is a plate appearance
  screen->Prepare();
  EXPECT_TRUE(Listed(kHome, PostGameScreen::kPitcher, Starter(kHome)));
  EXPECT_TRUE(Listed(kHome, PostGameScreen::kPitcher, closer));
  EXPECT_FALSE(Listed(kHome, PostGameScreen::kPitcher, reliever));
  EXPECT_TRUE(Listed(kHome, PostGameScreen::kBatter, benchHitter));
  EXPECT_FALSE(Listed(kHome, PostGameScreen::kBatter, benchIdle));
  for (int n = 0; n < 9; ++n) EXPECT_TRUE(Listed(kHome, PostGameScreen::kBatter, Batter(kHome, n))) << n;
  // The rows' order: batting heading and batters, totals, blank, pitching ..., highlights.
  EXPECT_EQ(screen->rows[kHome][0].kind, PostGameScreen::kBatHeading);
  EXPECT_EQ(screen->rows[kHome][11].kind, PostGameScreen::kBatTotals);
  EXPECT_EQ(screen->rows[kHome][12].kind, PostGameScreen::kBlank);
  EXPECT_EQ(screen->rows[kHome][13].kind, PostGameScreen::kPitchHeading);
}

TEST_F(PostGame, HomeRowsShowADashWhereTheHomeSideDidNotBat) {
  Score(2, 0);
  uint8_t* l = LowMem_LineScore();
  l[66 + 1] = 3;  // three in the first, nothing in the ninth
  l[127] = 3;
  screen->Prepare();
  char in[10][8];
  int totals[3];
  screen->LineScoreRow(kHome, in, totals);
  EXPECT_STREQ(in[0], "3");
  EXPECT_STREQ(in[8], "-") << "ahead after the top of the ninth";
  EXPECT_STREQ(in[9], "-");
  EXPECT_EQ(totals[0], 3);
  // A walk-off: the runs of the ninth show.
  l[66 + 1] = 0;
  l[66 + 8 * 6 + 1] = 3;
  screen->LineScoreRow(kHome, in, totals);
  EXPECT_STREQ(in[8], "3");
}

TEST_F(PostGame, LeavingLeadsOnByGameType) {
  struct Case {
    int type, rookie, next;
  } const cases[] = {{0, 0, 21}, {0, 50, 45}, {1, 0, 39}, {4, 0, 45}, {2, 0, 0}, {7, 0, 0}, {8, 0, 0}};
  for (const Case& c : cases) {
    SettingSet(kSettingGameType, c.type);
    SettingSet(61, c.rookie);
    EXPECT_EQ(screen->NextScreen(1), c.next) << c.type << " " << c.rookie;
  }
}

TEST_F(PostGame, AGameIsBookedOnceWhetherOrNotTheWarmStartBookedIt) {
  Score(3, 5);
  auto leave = [&] {
    manager_->currentScreen = 40;
    for (int i = 0; i < 80 && screen->state != 3; ++i) Frame();
    ASSERT_EQ(screen->state, 3);
    Frame(kFeBack);
    for (int i = 0; i < 80 && manager_->currentScreen == 40; ++i) Frame();
    ASSERT_EQ(manager_->currentScreen, 21);
  };
  // Back from the match program: the warm start books it, the screen does not.
  manager_->Resume(0);
  EXPECT_EQ(ClubRecord::Games(home), 1);
  leave();
  EXPECT_EQ(ClubRecord::Games(home), 1) << "booked twice";
  EXPECT_EQ(ClubRecord::Games(away), 1);
  EXPECT_EQ(screen->alreadyBooked, 0);
  // Reached without the warm start's booking (the next day's game), the screen books it.
  SettingSet(kSettingGameDay, 1);
  ScheduleEntry e;
  SchedScreen_Instance()->EntryGet(home, 1, 14, &e);
  ASSERT_TRUE(e.hasGame);
  const int h = e.home ? home : e.opponent, v = e.home ? e.opponent : home;
  SettingSet(kSettingHomeClub, h);
  SettingSet(kSettingAwayClub, v);
  GameTeamsPrepare(h, v, 0, 0, 1);
  leave();
  EXPECT_EQ(ClubRecord::Games(home), 2);
}

TEST_F(PostGame, HighlightsShowSeasonTotalsInLeagueGamesAndRunOnWithoutTheLabel) {
  Score(1, 6);
  const int slugger = Batter(kHome, 3);
  Game(slugger)->BattingAdd(23, 1);
  PlayerStats::GetSet(LowMem_Player(slugger), 1)->BattingAdd(23, 5);
  for (int n = 0; n < 9; ++n) Game(Batter(kHome, n))->BattingAdd(21, 1);
  const std::string last = LowMem_Player(slugger)->LastName();
  auto lines = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < screen->highlightCount[kHome]; ++i) out.push_back(screen->highlights[kHome][i]);
    return out;
  };
  screen->Prepare();
  std::vector<std::string> season = lines();
  ASSERT_GE(season.size(), 3u);
  EXPECT_EQ(season[0].rfind("2B :  ", 0), 0u) << season[0];
  EXPECT_EQ(season[1].find("2B :"), std::string::npos) << "nine doubles run on without the label: " << season[1];
  bool homeRun = false;
  for (const std::string& l : season) homeRun |= l == "HR :  " + last + " 1(5)";
  EXPECT_TRUE(homeRun);

  SettingSet(kSettingGameType, 2);  // an exhibition: the game's figures only
  screen->Prepare();
  homeRun = false;
  for (const std::string& l : lines()) homeRun |= l == "HR :  " + last + "(1)";
  EXPECT_TRUE(homeRun);
}

}  // namespace
