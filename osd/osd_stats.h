// The statistics screen of the pause menu (one club's players in this game, five columns
// of a choice of 87 batting, fielding, split and pitching categories, and the club's
// totals), and the match-up stat cards of the batter and the pitcher, with the pitch
// count the cards show for each fielding side.
#pragma once

#include <cstdint>

#include "osd/scroll_strings.h"

struct StatCategory {
  const char* header;
  int32_t kind;  // the batting formatters' statistic below 64, the pitching ones' from 64
};
inline constexpr int kOsdStatCategories = 87, kOsdFirstPitchingCategory = 64;
extern const StatCategory kOsdStatCategory[kOsdStatCategories];

struct OsdStatScreen {
  static constexpr int kIds = 32;
  int32_t subState = 0;  // 0 closed, 1 counting down, 2 taking input, 3 finished
  int32_t countdown = 0, follow = 0;
  int32_t teamCount = 2, teams[2] = {0, 1}, cursor = 0, side = 0;
  int32_t ids[kIds] = {};
  int32_t count = 0;
  int32_t rod = -1, bars[5] = {-1, -1, -1, -1, -1};
  int32_t categoryList = -1, playerList = -1;
  int32_t playersLabel = -1, totalsLabel = -1, teamName = -1, header = -1, totals = -1;
  int32_t logo = -1;
};

// One fielding side's pitches with its pitcher in the game.
struct OsdPitchCount {
  int32_t pitcher = -1;
  int32_t pitches = 0, strikes = 0, balls = 0;
};

struct OsdStatCards {
  int32_t state = 2;  // 1 opening or closing, 0 open, 2 closed
  int32_t controller = 0, fielding = 0;
  int32_t batter = -1, pitcher = -1;
  OsdPitchCount counts[2];
  int32_t boxes[4] = {-1, -1, -1, -1};
  int32_t strings[20] = {};
  int32_t stringCount = 0;
  int32_t logos[3] = {-1, -1, -1};
  int32_t bars[5] = {-1, -1, -1, -1, -1};
  int32_t meter = -1;
  int32_t mugs[2] = {-1, -1};
};

OsdStatScreen& OsdStatScreenGet();
void OsdStatScreensReset();

class OSDStatScreenScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
