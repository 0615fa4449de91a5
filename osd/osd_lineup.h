// The line-up screen: one club's batting order beside one group of its reserves (bench
// players, relief pitchers, starting pitchers), a card for the selected player of each
// list, and the substitutions made from it, either freely (pinch hitters, defensive
// changes) or as the double switch that follows a pitching change without the designated
// hitter.
#pragma once

#include <cstdint>

#include "osd/scroll_strings.h"

// How the line-up screen was opened: free substitutions from the pause menu, or the double
// switch the bullpen asks for after a pitching change without the designated hitter.
enum LineupMode : int32_t { LINEUP_SUBSTITUTION = 0, LINEUP_DOUBLE_SWITCH = 2 };

struct OsdLineup {
  static constexpr int kIds = 10;
  // 2 the batting order has the focus, 3 the reserves, 4 closed (the update says so once),
  // 5 a question is open, 6 a double switch starts, 7 fading in or out; 0 not open.
  int32_t state = 0;
  int32_t controller = 0;
  LineupMode mode = LINEUP_SUBSTITUTION;
  int32_t side = 0;
  int32_t chosenSlot = 0;   // the line-up slot (0-9) to be replaced
  int32_t chosenRow = 0;    // the reserve chosen
  int32_t question = 0;     // the open question, 0-7
  int32_t pitcherIndex = -1, chosenIndex = 0;  // batting places of the double switch
  int32_t selector = 0;     // 0 bench players, 1 relief pitchers, 2 starting pitchers
  int32_t benchCount = 0;
  int32_t lineupPlayer = -1, benchPlayer = -1;  // the players the cards show
  int32_t endState = 2;
  int32_t lineupIds[kIds] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t benchIds[kIds] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Widgets.
  int32_t rod = -1, box = -1, logo = -1, rules[2] = {-1, -1};
  int32_t title = -1, orderTitle = -1, benchTitle = -1;
  int32_t lineupList = -1, benchList = -1;
  struct Card {
    int32_t mug = -1;
    int32_t name = -1, labels[2] = {-1, -1}, values[2] = {-1, -1};
  } cards[2];
};

void OsdLineupReset();

// The roster group a reserve selector shows (1 bench, 3 relievers, 2 starters).
int OsdLineupGroup(int selector);

class BattingScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
class BenchScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
