// The playoff bracket (screen 39): the seven series of the playoff tree, the set-up of a
// stand-alone playoff, the simulation of the series no user plays, the users' games launched
// into the match program, and the booking of a finished game into its series.
#pragma once

#include <cstdint>

#include "frontend/season/transaction_log.h"  // PlayerContractYearsRandom, for the league resets
#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

// Franchise points of the game just played for both clubs (FranchiseGamePoints).
void FranchiseGamePointsAdd();

class PoSimScroll : public ScrollStrings {
 public:
  static constexpr int kRows = 3;
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class PoTreeScreen : public FeBaseScreen {
 public:
  static constexpr int kSeries = 7;
  // Open series and places: club 31 is not yet known, winner 31 still open.
  static constexpr int kNobody = 31;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // Books the game just played (setting 58's series, the line score, settings 2 and 3) into
  // its series and moves a winner on. Returns the next series (4-6), 7 once the World Series
  // is decided, or -1 while the series goes on; *roundCode is 1-5 when a user's club won a
  // round, else 0.
  int SeriesUpdate(int* roundCode);
  // 1 when club B is at home in that game of the series (from 0).
  static int HomeTeamOfGame(int series, int game);
  void UserSeriesFind();
  // Selects the first open series of the rounds before the users' earliest and starts
  // simulating it; otherwise selects the users' series.
  void NextSimSeries();
  // One frame of the simulation: a game when the delay runs out.
  void SimStep();
  void SelectionCheck();
  // Launches the selected series' game when a user's club plays in it; 1 when launched.
  int GameLaunch();
  // Draws the clubs of a stand-alone playoff around the users' clubs and writes the first
  // round.
  void DefaultTeamsDraw();
  // Moves a user's club through its league's first-round places (mode 0).
  void PlaceStep(int user, int direction);
  // Steps the club at the cursor place through its league (mode 1).
  void ClubStep(int direction);
  // The selected series' score lines (at most seven), or the no-games line; returns the count.
  int ScoresFormat(char lines[7][96]) const;
  // The club text of a place (series x 2 + slot), as the bracket shows it; a name too wide
  // for the place stops short of its wins column.
  void PlaceFormat(int series, int slot, char* out) const;
  void BracketDraw();
  // The series the selection moves to from `from` with a button (0 left, 1 right, 2 up,
  // 3 down), stopping only on a ready series.
  static int SelectionMove(int from, int button);

  int mode = 0;  // 0 set team bracket, 1 set playoff teams, 2 bracket, 3 bracket just entered
  int selected = 0;
  int messageKind = 0;
  int introShown = 0;
  int userSeries[2] = {-1, -1}, userSlot[2] = {0, 0};
  int cursorPlace = 0;
  int canPlay = 0, canSimulate = 0;
  int simMode = 0;  // 0 one game, 1 this series, 2 the entire playoffs
  int delay = 0;
  int counter = 0, nextState = 0;
  int32_t names[14] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t logos[3] = {-1, -1, -1};
  int32_t boxes[14] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int markersShown = 0;
  int32_t scoreLines[7] = {-1, -1, -1, -1, -1, -1, -1};
  int scoreLineCount = 0;
  int32_t simList = -1;
  int simRow = 0;
  int faded = 0;
  PoSimScroll simRows;

 private:
  int PlaceClub(int place) const;
  void PlaceClubSet(int place, int club);
  void PlacesWrite();
  int UserClub(int user) const;
  void WidgetsBuild();
  // The users' markers over their places while they place their clubs (mode 0).
  void MarkersShow();
  void MarkersPlace();
  void MarkersFade();
  void Leave(int code, int sound);
  void MessageOpen(int templateNumber, int kind);
  void MessageWait();
  void ScoresOpen();
  void ScoresFade();
  void Mode0();
  void Mode1();
  void Mode2();
};

