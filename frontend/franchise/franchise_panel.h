// The dark panel the draft's, franchise's and realignment's lists stand on, so that they read
// over the turning ball park. Overlay pixels: x from the left, y up from the bottom.
#pragma once

#include "osd/fe_box.h"
#include "osd/fe_library.h"

inline int FranchisePanel(float x, float y, int width, int height, int fade) {
  if (g_feBoxMan == nullptr) return -1;
  const int box = g_feBoxMan->Create(width, height, 0, 1, 0, 110);
  g_feBoxMan->CornerSet(box, x, y);
  g_feBoxMan->FadeStart(box, 0, 255, 0, fade, 0, nullptr, 0, 0);
  return box;
}
