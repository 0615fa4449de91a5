// The picture-in-picture windows' state: up to two small live views of first and third
// base while runners lead off, each with its mover and frame box.
#pragma once

#include <cstdint>

#include "osd/fe_mover.h"

struct OsdPipWindow {
  int inUse = 0;
  int hidden = 0;
  FeMover mover{};
  int box = -1;
};

struct OsdPip {
  int open = 0;
  int pitcherCamLayout = 0;
  int battingSide = 0;
  OsdPipWindow windows[2];  // first base, third base
  int drawn = 0;            // windows drawn with a picture (tests)
};

const OsdPip& OsdPipGet();
void OsdPipReset();
