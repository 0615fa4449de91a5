// The match overlay's list screens (the batting and fielding view pickers, the box score, the
// controls help and the game tips) and the match-up header: their state and the box score's
// data, which the end-of-game panel also reads to learn the player of the game.
#pragma once

#include <cstdint>

#include "osd/scroll_strings.h"

// A view picker (batting view, fielding view): 2 while opening or closing, 0 taking input,
// 1 once closed.
struct OsdViewScreen {
  int32_t state = 1;
  int controller = 0, list = -1, rod = -1, title = -1;
  int stored = 0;  // the value last written to the settings byte
};

// The controls help and the game tips: a countdown (state 0) before input (1) or after
// closing (2).
struct OsdHelpScreen {
  static constexpr int kLines = 11;
  int32_t state = 2;
  int counter = 0, next = 2;
  int controller = 0, list = -1, rod = -1, title = -1;
  int lines[kLines] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Box score row kinds.
enum OsdBoxRow : int32_t {
  BOX_BATTING_HEADER = 0,
  BOX_BATTER = 1,
  BOX_BATTING_TOTALS = 2,
  BOX_PITCHING_HEADER = 3,
  BOX_PITCHER = 4,
  BOX_PITCHING_TOTALS = 5,
  BOX_HIGHLIGHTS_HEADER = 6,
  BOX_HIGHLIGHT = 7,
  BOX_BLANK = 8,
};

struct OsdBoxScore {
  static constexpr int kBatters = 25, kPitchers = 10, kRows = 64, kLines = 64, kLineBytes = 128;
  // 1 opening, 0 taking input, 2 closed.
  int32_t state = 2;
  int controller = -1, list = -1, rod = -1, logo = -1, title = -1;
  int32_t side = 0;  // the side shown (0 away, 1 home); kept from one opening to the next
  int32_t rows[2][kRows][2] = {};  // {kind, value}
  int32_t rowCount[2] = {};
  char lines[2][kLines][kLineBytes] = {};
  int32_t lineCount[2] = {};
  int32_t batters[2][kBatters] = {};
  int32_t batterCount[2] = {};
  int32_t pitchers[2][kPitchers] = {};
  int32_t pitcherCount[2] = {};
  int32_t playerOfTheGame = -1;
  int32_t playerOfTheGameBatter = 0;  // 1 a batter, 0 a pitcher
  int32_t winningSide = 0;
  int32_t winner = -1, loser = -1, saver = -1;
};

struct OsdMatchupHeader {
  int shown = 0;
  int clumps[5] = {-1, -1, -1, -1, -1};  // away logo, home logo, ball, 22, 23
  int box = -1, at = -1, stadium = -1;
};

const OsdBoxScore& OsdBoxScoreGet();
void OsdListScreensReset();

// The row sources of the five lists.
class BattingViewScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
class FieldingViewScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
class OSDBoxScoreScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
class OSDControlsScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
class OSDTipsScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

// The stadium names of the match-up header by stadium number (settings byte 27); "" outside.
const char* OsdStadiumNameGet(int stadium);
