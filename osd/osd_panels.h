// The in-play panels' state (what each panel holds while shown) and the resets the overlay
// core calls.
#pragma once

#include <cstdint>

struct OsdCountPanel {
  int shown = 0, idle = 1, timer = 0, side = 0, half = 0;
  int clumps[5] = {-1, -1, -1, -1, -1};
  int clubs[2] = {-1, -1};
  int count = -1, call = -1;
};

struct OsdDiamond {
  int shown = 0, side = 0, club = 0, half = 0;
  int clumps[6] = {-1, -1, -1, -1, -1, -1};  // diamond, inning arrow, four runner dots
  int text = -1;
  int32_t textDone = 0;
};

struct OsdBatterIntro {
  int shown = 0, batter = -1, club = 0;
  int rod = -1, box = -1, bar = -1;
  int clumps[3] = {-1, -1, -1};  // logo, ball, banner
  int strings[3] = {-1, -1, -1};
};

// The pitcher's player-status panel: stamina meter, the four pitches and their buttons.
struct OsdPlayerStatus {
  int shown = 0, side = 0, pitchout = 0, pitcher = -1, hidden = 0;
  int clumps[2] = {-1, -1};
  int meter = -1;
  int strings[4] = {-1, -1, -1, -1};  // name, pitch list, button row, label
};

// The batter's Guess Pitch legend with its POWER ON / OFF text.
struct OsdGuessPitch {
  int shown = 0, batter = -1, side = 0, power = 0;
  int clumps[2] = {-1, -1};
  int strings[4] = {-1, -1, -1, -1};  // power text, name, number, label
};

// A defence card: OUTFIELD (kind 0) or INFIELD (kind 1), through which the fielding player
// sets his club's alignment.
struct OsdDefenceCard {
  int label = -1, lines[2] = {-1, -1}, button = -1, rod = -1;
  int active = 0, row = 0, timer = 0, kind = -1, side = 0, panelSide = 0;
  int32_t state = 0;  // 0 idle, 1 opening, 2 open, 4 closing
};

// The replay banner's ball and the path it last took.
struct OsdReplayBanner {
  int clump = -1, previousPath = 0;
};

// The SUBSTITUTION notice: the game held while it stands (screen 23), then until the bodies
// report the player swap (screen 24).
struct OsdSubstitutionNotice {
  int shown = 0, kind = 0;
  int savedPaused = 0, savedScreen = 0;
  int box = -1;
  int strings[4] = {-1, -1, -1, -1};  // title and three lines
  int32_t counter = 0;  // 0 until the box has faded in, then frames
  int limit = 60;
  int swapDone = 0;
};


void OsdStatusPanelsReset();
void OsdReplayBannerReset();
void OsdSubstitutionNoticeReset();
void OsdPanelsReset();
