// The playoff bracket: who is at home in each game, how a finished game moves its series and
// the bracket on, the round codes of a user's wins, the selection's moves, the score lines,
// and a one-game-a-round bracket simulated to its champion.
// (Named season_* so that it runs after the schedule-file tests: the season fixture starts
// an engine for its generator, and the disc can no longer be mounted once one runs.)
#include "frontend/season/po_tree_screen.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "frontend/season/awards.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_movie.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_test_plates.h"
#include "osd/fe_pools.h"

namespace {

constexpr int kLength = 57;
enum { kReady, kClubA, kClubB, kWinsA, kWinsB, kWinner, kPlayed, kHomeField };

class Bracket : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    seasonfix::NewSeason(51, 2);
    TeamTable_Use(TeamTableId::kB);
    screen = static_cast<PoTreeScreen*>(manager_->Screen(39));
    screen->mode = 2;
    const int pairs[4][2] = {{3, 7}, {5, 9}, {15, 20}, {22, 28}};
    PlayoffTreeFirstRoundWrite(pairs);
  }
  // Books a game of the series in play with the home and visiting runs.
  static int Game(int series, int homeRuns, int awayRuns, int* round) {
    SettingSet(kSettingPlayoffSeries, series);
    LowMem_LineScore()[127] = uint8_t(homeRuns);
    LowMem_LineScore()[61] = uint8_t(awayRuns);
    return static_cast<PoTreeScreen*>(g_feScreenManager->Screen(39))->SeriesUpdate(round);
  }
  static int F(int s, int f) { return PlayoffSeries::Field(s, f); }
  static std::string Nick(int club) {
    return reinterpret_cast<const char*>(LowMem_TeamB(club)->header + TeamRecord::kNickname);
  }
  std::string Text(int s) const {
    if (s < 0 || !fonts_->Live(s)) return "";
    const FeStringMetric& m = fonts_->strings[s].metric;
    std::string out;
    for (int i = 0; i < m.segmentCount && i < 8; ++i) out.append(fonts_->StoreText(m.segmentText[i]));
    return out;
  }
  std::string BoxText() const {
    std::string out;
    for (int i = 0; i < box_->lineCount; ++i) out += Text(box_->lines[i]) + "\n";
    return out;
  }
  PoTreeScreen* screen = nullptr;
};

TEST_F(Bracket, TheHomeClubOfEachGame) {
  struct Case {
    int series, flag, oneGame, mode, clubA, clubB;
    std::vector<int> home;  // by game
  } const cases[] = {
      {0, 0, 0, 2, 3, 7, {0, 0, 1, 1, 0}},
      {0, 1, 0, 2, 3, 7, {1, 1, 0, 0, 1}},
      {4, 0, 0, 2, 3, 9, {0, 0, 1, 1, 1, 0, 0}},
      {6, 1, 0, 2, 20, 3, {1, 1, 0, 0, 0, 1, 1}},
      {2, 0, 1, 2, 15, 20, {0}},
      {2, 1, 1, 2, 15, 20, {1}},
      // The final-only mode turns the final of clubs 29 and 10 round once more.
      {6, 0, 0, 8, 29, 10, {1, 1, 0, 0, 0, 1, 1}},
      {6, 0, 0, 8, 10, 29, {0, 0, 1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    PlayoffSeries::FieldSet(c.series, kHomeField, c.flag);
    PlayoffSeries::FieldSet(c.series, kClubA, c.clubA);
    PlayoffSeries::FieldSet(c.series, kClubB, c.clubB);
    SettingSet(kLength, c.oneGame);
    SettingSet(kSettingGameMode, c.mode);
    for (size_t g = 0; g < c.home.size(); ++g)
      EXPECT_EQ(PoTreeScreen::HomeTeamOfGame(c.series, int(g)), c.home[g])
          << "series " << c.series << " flag " << c.flag << " mode " << c.mode << " game " << g;
  }
}

TEST_F(Bracket, WinnersMoveOnAndAUsersRoundsGiveTheirCodes) {
  SettingSet(kLength, 1);
  SettingSet(kSettingUser1Club, 3);
  ClubRecord::Get(9)[ClubRecord::kWins] = 9;
  ClubRecord::Get(3)[ClubRecord::kWins] = 8;
  int round = -1;
  // Club 3 (club A, at home) wins its one-game division series: on to the first league's
  // championship as its club A.
  EXPECT_EQ(Game(0, 5, 2, &round), 4);
  EXPECT_EQ(round, 1);
  EXPECT_EQ(F(0, kWinner), 3);
  EXPECT_EQ(F(4, kClubA), 3);
  EXPECT_EQ(F(4, kReady), 0);
  // A computer club's win gives no round code; the championship is now ready, and club B
  // (more season wins) has the home field.
  EXPECT_EQ(Game(1, 1, 4, &round), 4);
  EXPECT_EQ(round, 0);
  EXPECT_EQ(F(4, kClubB), 9);
  EXPECT_EQ(F(4, kReady), 1);
  EXPECT_EQ(F(4, kHomeField), 1);
  EXPECT_EQ(F(5, kHomeField), 0) << "not yet ready: no advantage given";
  // Club 3 away (club B at home) wins: the first league's champion is the final's club B.
  EXPECT_EQ(Game(4, 0, 6, &round), 6);
  EXPECT_EQ(round, 3);
  EXPECT_EQ(F(6, kClubB), 3);
  EXPECT_EQ(F(6, kClubA), PoTreeScreen::kNobody);
  // The other league's final place, then the final.
  EXPECT_EQ(Game(2, 3, 1, &round), 5);
  EXPECT_EQ(Game(3, 3, 1, &round), 5);
  EXPECT_EQ(F(5, kHomeField), 0) << "equal season wins leave the advantage with club A";
  EXPECT_EQ(Game(5, 3, 1, &round), 6);
  EXPECT_EQ(round, 0);
  EXPECT_EQ(F(6, kClubA), 15);
  EXPECT_EQ(F(6, kReady), 1);
  EXPECT_EQ(F(6, kHomeField), 1) << "club 3 won more games in the season";
  // Club 3 is at home in game 1 and scores more.
  EXPECT_EQ(Game(6, 2, 1, &round), 7);
  EXPECT_EQ(round, 5);
  EXPECT_EQ(F(6, kWinner), 3);
  EXPECT_EQ(Setting(kSettingPlayoffSeries), 7);
  // The runs stay with their clubs: club A's first.
  EXPECT_EQ(PlayoffSeries::GameRunsGet(PlayoffSeries::Get(6), 0, 1), 1);
  EXPECT_EQ(PlayoffSeries::GameRunsGet(PlayoffSeries::Get(6), 0, 0), 2);
}

TEST_F(Bracket, TheSelectionOnlyStopsOnReadySeries) {
  // Only the first round is ready.
  for (int from = 0; from < 4; ++from)
    for (int button = 0; button < 4; ++button) {
      const int to = PoTreeScreen::SelectionMove(from, button);
      EXPECT_TRUE(to >= 0 && to < 4) << from << " " << button << " -> " << to;
    }
  EXPECT_EQ(PoTreeScreen::SelectionMove(0, 3), 1) << "down from 0 passes the unready championship";
  EXPECT_EQ(PoTreeScreen::SelectionMove(0, 1), 2);
}

// The places stand on the rods' dark slabs: a plain place in the slab's near-white, a
// user's place (while placing) and the chosen series' in yellow.
TEST_F(Bracket, PlacesAreWrittenInTheSlabsColours) {
  const struct {
    int mode, selected, series, slot, colour;
  } cases[] = {{2, 0, 1, 0, kFeRodTextPlain}, {2, 0, 0, 1, 4}, {0, 0, 0, 0, 4}, {0, 0, 2, 1, kFeRodTextPlain}};
  screen->userSeries[0] = 0, screen->userSlot[0] = 0;
  for (const auto& c : cases) {
    screen->mode = c.mode, screen->selected = c.selected;
    char text[64];
    screen->PlaceFormat(c.series, c.slot, text);
    int colour = -1;
    ASSERT_EQ(std::sscanf(text, "^c%d^", &colour), 1) << text;
    EXPECT_EQ(colour, c.colour) << "mode " << c.mode << ", series " << c.series << ", slot " << c.slot << ": " << text;
  }
}

TEST_F(Bracket, ScoreLinesNameTheHomeClubWithAt) {
  char lines[7][96];
  screen->selected = 0;
  ASSERT_EQ(screen->ScoresFormat(lines), 1);
  EXPECT_STREQ(lines[0], "NO GAMES PLAYED IN THIS SERIES.");
  SettingSet(kLength, 0);
  int round = 0;
  Game(0, 2, 5, &round);  // club 3 at home loses to club 7
  ASSERT_EQ(screen->ScoresFormat(lines), 1);
  const auto name = [](int club) {
    return std::string(reinterpret_cast<const char*>(LowMem_TeamB(club)->header + TeamRecord::kNickname));
  };
  EXPECT_EQ(std::string(lines[0]), "Game 1: " + name(7) + " 5, at " + name(3) + " 2");
}

// Placing the clubs: the first message names the users' own clubs, whichever they are.
TEST_F(Bracket, ThePlacingMessageNamesTheUsersClubs) {
  const struct {
    int user1, user2;
  } cases[] = {{9, 255}, {20, 4}};
  for (const auto& c : cases) {
    SettingSet(kSettingGameMode, 6);
    SettingSet(kSettingUser1Club, c.user1);
    SettingSet(kSettingUser2Club, c.user2);
    PlayoffSeries::FieldSet(0, kReady, 0);  // not under way: the clubs are placed first
    screen->state = 0;
    screen->introShown = 0;
    manager_->currentScreen = 39;
    for (int i = 0; i < 120 && box_->state != 5; ++i) BoxFrame();
    ASSERT_EQ(box_->state, 5) << c.user1;
    const std::string said = BoxText();
    EXPECT_NE(said.find(Nick(c.user1)), std::string::npos) << said;
    if (c.user2 < 30) {
      EXPECT_NE(said.find(Nick(c.user2)), std::string::npos) << said;
    }
    EXPECT_EQ(said.find(Nick(0)), std::string::npos) << "club 0 is nobody's here: " << said;
    box_->Close();
  }
}

// The decided final is told by the bracket itself: the final's places give the champion's
// wins beside his name, and nothing is added to the page (no box, no line beyond the
// bracket's own).
TEST_F(Bracket, TheDecidedFinalAddsNothingToTheBracket) {
  fetest::BoxesInstalled installed;
  PlayoffSeries::FieldSet(6, kReady, 1);
  PlayoffSeries::FieldSet(6, kClubA, 15);
  PlayoffSeries::FieldSet(6, kClubB, 3);
  screen->BracketDraw();
  const auto live = [&] {
    int boxes = 0, strings = 0;
    for (int b = 0; b < FeBoxMan::kBoxes; ++b) boxes += installed.boxes.Get(b) != nullptr;
    for (int t = 0; t < FeFontEngine::kStrings; ++t) strings += fonts_->Live(t);
    return std::pair{boxes, strings};
  };
  const auto before = live();
  PlayoffSeries::FieldSet(6, kWinsA, 4);
  PlayoffSeries::FieldSet(6, kWinsB, 2);
  PlayoffSeries::FieldSet(6, kWinner, 15);
  screen->BracketDraw();
  EXPECT_EQ(live(), before);
  char text[64];
  screen->PlaceFormat(6, 0, text);
  EXPECT_NE(std::string(text).find(Nick(15).substr(0, 3)), std::string::npos) << text;
  EXPECT_EQ(std::string(text).substr(std::string(text).size() - 2), "^4") << text;
}

// A final decided by the simulation gives no round code and so no movie, whoever wins it (a
// user's club in the first case, two computer clubs in the second); the log names the
// champion all the same.
TEST_F(Bracket, ASimulatedFinalPlaysNoMovie) {
  static std::vector<std::string> movies;
  g_feMovieHook = [](const char* path, int) { movies.push_back(path); };
  SettingSet(kLength, 1);
  SettingSet(kSettingGameMode, 6);
  const struct {
    int user1, user2;
  } cases[] = {{3, 15}, {255, 255}};
  for (const auto& c : cases) {
    movies.clear();
    SettingSet(kSettingUser1Club, c.user1);
    SettingSet(kSettingUser2Club, c.user2);
    for (int s = 0; s < 6; ++s) PlayoffSeries::FieldSet(s, kWinner, F(s, kClubA));
    PlayoffSeries::FieldSet(6, kReady, 1);
    PlayoffSeries::FieldSet(6, kClubA, 15);
    PlayoffSeries::FieldSet(6, kClubB, 3);
    PlayoffSeries::FieldSet(6, kWinner, PoTreeScreen::kNobody);
    PlayoffSeries::FieldSet(6, kWinsA, 0);
    PlayoffSeries::FieldSet(6, kWinsB, 0);
    PlayoffSeries::FieldSet(6, kPlayed, 0);
    screen->selected = 6;
    screen->simMode = 1;
    screen->delay = 1;
    screen->state = 4;
    manager_->currentScreen = 39;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5 && screen->state == 4; ++i) Frame();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(F(6, kWinner), PoTreeScreen::kNobody) << c.user1;
    EXPECT_NE(out.find("Champions: "), std::string::npos) << out;
    EXPECT_TRUE(movies.empty()) << c.user1 << ": " << movies.front();
  }
  g_feMovieHook = nullptr;
}

// The SIMULATE box's choices and the score box's lines stand over the box's body and stay
// while it opens; each score box has as many blank lines as the scores it frames.
TEST_F(Bracket, TheSimulateChoicesAndTheScoresShowInTheirBoxes) {
  SettingSet(kLength, 0);
  SettingSet(kSettingGameMode, 6);
  SettingSet(kSettingUser1Club, 3);
  SettingSet(kSettingPlayoffSeries, 0);
  int round = 0;
  Game(0, 2, 5, &round);
  Game(0, 4, 1, &round);
  screen->state = 0;
  manager_->currentScreen = 39;
  for (int i = 0; i < 200 && !(screen->state == 3 && screen->mode == 2 && box_->state == 0); ++i)
    BoxFrame(box_->state == 5 ? kFeConfirm : 0);
  ASSERT_EQ(screen->state, 3);
  ASSERT_EQ(screen->mode, 2);
  screen->selected = 0;

  BoxFrame(0x20);
  ASSERT_GE(screen->simList, 0);
  BoxFrame(kFeConfirm);  // while the box slides in: not an answer
  for (int i = 0; i < 120 && box_->state != 5; ++i) BoxFrame();
  ASSERT_EQ(box_->state, 5);
  ASSERT_GE(screen->simList, 0) << "the choices stay while the box opens";
  const FeList& list = lists_->lists[screen->simList];
  EXPECT_LT(float(list.depth), float(box_->bodyBox.depth)) << "the choices stand over the box";
  EXPECT_GE(box_->lineCount, 3) << "blank lines make room for the three choices";
  BoxFrame(kFeBack);
  for (int i = 0; i < 120 && screen->state != 3; ++i) BoxFrame();
  ASSERT_EQ(screen->state, 3);

  BoxFrame(0x80);
  ASSERT_EQ(screen->scoreLineCount, 2);
  for (int i = 0; i < 120 && box_->state != 5; ++i) BoxFrame();
  ASSERT_EQ(box_->state, 5);
  EXPECT_EQ(box_->lineCount, 2) << "one blank line a score";
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(fonts_->Live(screen->scoreLines[i]));
    EXPECT_LT(fonts_->strings[screen->scoreLines[i]].depth, float(box_->bodyBox.depth)) << i;
    EXPECT_GE(fetest::ReadsOverPlate(*palette_, fonts_->strings[screen->scoreLines[i]].colourCode, box_->bodyBox), 4.5);
  }
}

// The clubs' names stand on the bracket's dark boxes, the simulate choices and the score
// lines on the message box: plain or lit, in every mode, they read there over the lightest
// park (the user's own club in red while placing aside).
TEST_F(Bracket, TheNamesChoicesAndScoresReadOnTheirBoxes) {
  fetest::BoxesInstalled installed;
  SettingSet(kSettingGameMode, 6);
  SettingSet(kSettingUser1Club, 3);
  screen->state = 0;
  manager_->currentScreen = 39;
  for (int i = 0; i < 60; ++i) BoxFrame(box_->state == 5 ? kFeConfirm : 0);
  const FeBox* box = installed.boxes.Get(screen->boxes[0]);
  ASSERT_NE(box, nullptr);
  std::string texts;
  char text[128];
  for (int mode = 0; mode < 3; ++mode) {
    screen->mode = mode;
    for (int place = 0; place < 8; ++place)
      screen->PlaceFormat(place / 2, place % 2, text), texts += text;
  }
  PoSimScroll choices;
  for (int selected = 0; selected < 2; ++selected) choices.FormatLine(0, 0, text, selected), texts += text;
  EXPECT_NE(texts.find("Sim one game."), std::string::npos);
  for (size_t c = texts.find("^c"); c != std::string::npos; c = texts.find("^c", c + 1)) {
    const int code = std::stoi(texts.substr(c + 2));
    if (code != 3) {
      EXPECT_GE(fetest::ReadsOverPlate(*palette_, code, *box), 4.5) << texts;
    }
  }
}

TEST_F(Bracket, AOneGameBracketSimulatedOutPlaysSevenGamesToAChampion) {
  seasonfix::SeasonPlay();
  PlayoffSeedingBuild();
  SettingSet(kLength, 1);
  SettingSet(kSettingBooked, 0);
  SettingSet(kSettingGameMode, 6);
  SettingSet(kSettingUser1Club, 255);
  // Nobody's club plays: entering the bracket simulates every series in order.
  screen->state = 0;
  manager_->currentScreen = 39;
  for (int i = 0; i < 400 && Setting(kSettingPlayoffSeries) != 7; ++i) Frame();
  EXPECT_EQ(Setting(kSettingPlayoffSeries), 7);
  int games = 0;
  for (int s = 0; s < 7; ++s) {
    games += F(s, kPlayed);
    EXPECT_NE(F(s, kWinner), PoTreeScreen::kNobody) << s;
  }
  EXPECT_EQ(games, 7);
  EXPECT_EQ(Setting(kSettingBooked), 1);
  int32_t final[3];
  AwardGet(AwardsRecord::Get(), 0, 6, final);
  EXPECT_GE(final[0], 0) << "the final's award is filled";
  EXPECT_EQ(screen->NextScreen(-1), 51) << "playoffs after a season lead on";
}

TEST_F(Bracket, LeavingTheBracketAndThePlayoffMenuLeadOnByThePlayoffsState) {
  struct Case {
    int mode, booked, over, gameMode, bracket, menu;
  } const cases[] = {
      {0, 0, 0, 3, 9, 9},    // set-up abandoned
      {2, 0, 0, 3, 36, 9},   // nothing played yet
      {2, 1, 0, 6, 37, 9},   // under way
      {2, 1, 1, 6, 51, 50},  // over, after a season
      {2, 1, 1, 3, 37, 0},   // over, stand-alone
  };
  auto* menu = static_cast<FeBaseScreen*>(manager_->Screen(37));
  for (const Case& c : cases) {
    screen->mode = c.mode;
    SettingSet(kSettingBooked, c.booked);
    SettingSet(kSettingGameMode, c.gameMode);
    PlayoffSeries::FieldSet(6, kWinner, c.over ? 3 : PoTreeScreen::kNobody);
    SettingSet(kSettingPlayoffSeries, c.over ? 7 : 2);
    EXPECT_EQ(menu->NextScreen(-1), c.menu) << c.mode << " " << c.gameMode;
    EXPECT_EQ(screen->NextScreen(-1), c.bracket) << c.mode << " " << c.gameMode;
  }
  EXPECT_EQ(screen->NextScreen(1), 40) << "a launched game leads to the post-game screen";
}

}  // namespace
