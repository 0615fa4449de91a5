// The pause menu's state: what it shows and which items can be chosen.
#pragma once

#include <cstdint>

struct OsdPauseMenu {
  static constexpr int kItems = 14;
  int32_t state = 3;  // 1 input, 2 closing asked, 3 closed, 4 / 5 confirming quit / restart, 6 animating
  int selection = 0;
  int resume = 0;
  int controller = 0;
  int enabled[kItems] = {};
  int plain[kItems] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int lit[kItems] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int small[kItems] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int large[kItems] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

void OsdPauseMenuReset();
