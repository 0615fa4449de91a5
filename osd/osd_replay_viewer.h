// The instant-replay viewer's state: where it is between the fades, whether it shows the
// game highlight, and its control panel.
#pragma once

#include <cstdint>

struct OsdReplayViewer {
  // 0 fading to black, 1 start, 2 fading in, 3 watching, 4 fading to black, 5 end,
  // 6 finished.
  int32_t state = 6;
  int highlight = 0;
  int panelHidden = 0;
  int panelShown = 0;  // the panel's elements exist
  int clump = -1, box = -1;
  int labels[5] = {-1, -1, -1, -1, -1};
};

void OsdReplayViewerReset();
