// The in-play panels' state (what each panel holds while shown), read by tests and by the
// overlay core's hide-all step.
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

const OsdCountPanel& OsdCountPanelGet();
const OsdDiamond& OsdDiamondGet();
const OsdBatterIntro& OsdBatterIntroGet();
void OsdPanelsReset();
