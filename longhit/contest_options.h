// The contest's options: DISTANCE METER, VIBRATION and the four volumes, one row each in a
// short list with the volume sliders fixed beside their rows, the chosen one framed. Left and Right change the
// selected row's settings byte at once.
#pragma once

#include <cstdint>

#include "osd/scroll_strings.h"

// The options list's rows: each option's label and its current value.
class OSDHRDOptionscroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

struct ContestOptions {
  static constexpr int kRows = 6;
  static constexpr int kCloseFrames = 24;  // the closing fades, before the screen reports it

  // `settings` is the league block's settings bytes, changed in place.
  void DerbyOptionsOpen(int pad, uint8_t* settings);
  // One frame with the pad's newly pressed buttons; 1 once the screen has closed.
  int DerbyOptionsUpdate(int pressed);
  // Left (-1) or Right (+1) on the selected row.
  void DerbyOptionToggle(int direction);
  // The value text of a row: "On"/"Off", " " for a slider, "BAD" for no row.
  static void DerbyOptionValueFormat(int row, const uint8_t* settings, char* out, int size);
  // The four volume sliders beside their rows: mode 0 makes them and fades them in, mode 2
  // fades them out and lets them go.
  void DerbyOptionSliders(int mode);
  void Close();

  int open = 0;
  int closing = 0;  // frames left of the closing fades
  int pad = 0;
  int row = 0;
  uint8_t* settings = nullptr;
  int rod = -1, title = -1, list = -1;
  int sliders[4] = {-1, -1, -1, -1};
};

// The options screen whose rows the list asks for (one at a time).
ContestOptions* ContestOptionsShown();
