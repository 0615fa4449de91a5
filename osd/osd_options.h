// The in-game options screen's state: its countdown between the fades, the list and its
// row source, and the four volume sliders that follow their rows.
#pragma once

#include <cstdint>

#include "osd/scroll_strings.h"

// The options list's rows: each option's label and its current value.
class OSDOptionScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

struct OsdOptions {
  static constexpr int kRows = 19;
  int32_t state = 0;  // 0 closed, 1 counting down, 2 input, 3 closed (the update reports it)
  int countdownFrames = 0, countdownNext = 0;
  int controller = 0;
  int rod = -1, title = -1, list = -1;
  int sliders[4] = {-1, -1, -1, -1};
  int sliderVisible[4] = {};
  float sliderY[4] = {};
};

void OsdOptionsReset();
