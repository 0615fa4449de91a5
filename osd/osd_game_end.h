// The game-end panels' state: the section header, the line score, the post-game report, the
// player of the game and the pre-game line-up.
#pragma once

#include <cstdint>

struct OsdHeader {
  int y = 0, rod = -1, ball = -1, title = -1;
};

struct OsdLineScore {
  int shown = 0;
  int32_t state = 1;  // 2 building, 0 input, 1 closed
  int box = -1, extraBox = -1;
  int bars[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int cells[3][13] = {{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
  int logos[2] = {-1, -1};  // away, home
  int extra[3] = {-1, -1, -1};  // "Due Up" title, or the Win, Loss and Save lines
  int dueUp[3][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
  int dueUpClumps[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  int mugs[3] = {-1, -1, -1};
  // Inning bookkeeping: the pending pair from event 14, the current pair from event 24.
  int pendingInning = 0, pendingTop = 1, inning = 0, top = 1;
};

struct OsdPostGame {
  int choice = 0;
  int32_t state = 2;  // 1 fading, 0 input, 2 closed, 3 confirming
  // Which confirmation is up (1 restart, 0 quit), kept in the report's record as the box
  // opens; the answer is acted on through the choice, which names the same item.
  int confirmKind = 0;
  int boxes[6][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  int strings[6][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
};

struct OsdPlayerOfGame {
  int shown = 0;
  int32_t state = 2;  // 0 input, 1 closing, 2 closed
  int player = -1, batter = 0, winningSide = 0;
  int rod = -1, title = -1, name = -1, logo = -1, mug = -1;
  int lineCount = 0;
  int lines[6] = {-1, -1, -1, -1, -1, -1};
  int bars[6] = {-1, -1, -1, -1, -1, -1};  // above every line but the first
};

struct OsdPreGameLineup {
  int32_t state = 2;  // 1 fading in, 0 reading out, 2 closed
  int index = 0, side = 0;
  int boxes[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int rows[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int bars[18] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int extraBox = -1, blank = -1;
};

void OsdPlayerOfGameReset();
void OsdPreGameLineupReset();
void OsdGameEndReset();
