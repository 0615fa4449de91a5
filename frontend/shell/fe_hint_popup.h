// The hint balloon at the bottom right of every front-end page: the title of the screen
// that comes next, or, when that title is empty, a 3D emblem that flies in and wobbles.
#pragma once

#include <cstdint>

#include "osd/fe_mover.h"

class FeHintPopup {
 public:
  static constexpr int kTextSize = 24;
  // The balloon's states: 0 nothing shown, 1 emblem shown, 2 emblem flying in, 3 fading
  // out for a new text, 4 balloon shown, 5 sliding up, 6 sliding down, 7 ignoring, 8 and
  // 9 fading in.
  FeHintPopup();
  FeHintPopup(const FeHintPopup&) = delete;
  FeHintPopup& operator=(const FeHintPopup&) = delete;
  void TextSet(const char* text);
  // Called while the front end draws its widgets.
  void Update();
  const char* Text() const { return text; }

  FeMover mover;
  int32_t state = 0;
  float width = 200, left = 440;
  int32_t string = -1;
  char text[kTextSize] = {};
  int32_t emblem = -1, decorations[4] = {-1, -1, -1, -1};
  int32_t done = 0;  // moves and fades write 1 here when they end

 private:
  void Measure();
  void SlideUp();
  void SlideDown();
  void EmblemIn();
};

extern FeHintPopup* g_feHintPopup;
