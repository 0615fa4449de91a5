// The post-game screen (screen 40): the line score of the game just played with the
// pitchers of record and the player of the game, and each club's box score with the game's
// highlights. Leaving it books the game, unless the front end's warm start has booked it
// already.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class PostGameScreenScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class PostGameScreen : public FeBaseScreen {
 public:
  static constexpr int kMostRows = 64;
  static constexpr int kMostLines = 64;
  static constexpr int kLineBytes = 128;
  enum BoxRowKind { kBatHeading, kBatter, kBatTotals, kPitchHeading, kPitcher, kPitchTotals, kHighlightHeading,
                    kHighlight, kBlank };

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // Reads the game out of the game-team slots: batters, pitchers, decisions, the player of
  // the game, highlights and the box-score rows of both sides.
  void Prepare();
  // The text of box-score row r of the side shown (128 bytes).
  void RowFormat(int r, char* out) const;
  // The line-score row of a side (0 away, 1 home): the ten inning columns then R, H, E.
  void LineScoreRow(int side, char innings[10][8], int totals[3]) const;
  // Books the game by game type, unless the warm start already did.
  void Book();

  struct Row {
    int32_t kind;
    int32_t value;
  };
  int reportPage = 0;
  int side = 0;  // the box score reopens on the side last shown
  int clump = 77;
  int firstInning = 0, inningsFilled = 9;
  int winner = -1, loser = -1, saver = -1, playerOfGame = -1;
  Row rows[2][kMostRows] = {};
  int rowCount[2] = {};
  char highlights[2][kMostLines][kLineBytes] = {};
  int highlightCount[2] = {};
  // Set by the front end's warm start when it has booked the game this screen shows, so
  // that leaving books nothing more; cleared when the screen books or skips.
  int alreadyBooked = 0;

  int counter = 0, nextState = 0;
  int32_t rod = -1, title = -1, list = -1, mug = -1, reportClump = -1, clubClump[2] = {-1, -1};
  static constexpr int kLineStrings = 12;
  int32_t lineStrings[kLineStrings] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // The line score's thirteen column bars, then the away and home rows' long bars.
  static constexpr int kLineBars = 15;
  int32_t lineBars[kLineBars] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t report[5] = {-1, -1, -1, -1, -1};  // title, caption, three lines
  PostGameScreenScroll source;

 private:
  int batters_[2][32] = {};
  int batterCount_[2] = {};
  int pitchers_[2][16] = {};
  int pitcherCount_[2] = {};
  void HighlightsBuild(int s);
  void HighlightCategory(int s, const char* label, const int* players, int count, bool pitching, int kind);
  void HighlightStore(int s, const char* line);
  void RowAdd(int s, int kind, int value);
  void LineScorePageBuild();
  void ReportFill();
  void LineScorePageFade();
  void BoxScorePageBuild();
  void BoxScorePageFade();
  void Wait(int frames, int then);
};

PostGameScreen* PostGameScreen_Shown();
