// The bullpen and the controller set-up: the two full screens where the user warms his
// relievers, brings a pitcher in and says which controller plays which side; and the
// warm-up table of both sides, kept for the whole match whether the screen is open or not.
#pragma once

#include <cstdint>

#include "osd/scroll_strings.h"

struct OsdWarmup {
  int32_t player = -1;  // -1 an empty entry
  int32_t spot = -1;    // -1 resting, else the bullpen spot 0 or 1
  int32_t level = 0;    // 0-100
  int32_t outs = 0;     // outs while warming; counts down while resting
};

// What a pitch (EVENT_PITCH_THROWN) or an out (EVENT_OUT) does to a warm-up entry: a pitcher
// in a spot gains 8 a pitch, is fully warm by his third out and tires 8 a pitch from his sixth;
// a resting one cools 2 a pitch and 2 an out, down to 0.
void OsdWarmupStep(OsdWarmup& e, int event);

struct OsdBullpenRow {
  int32_t player, played, injured;
};

struct OsdBullpen {
  static constexpr int kEntries = 10, kRows = 10;
  OsdWarmup table[2][kEntries];
  // The screen: state 1 input, 2 ask for a double switch, 3 a message is open, 4 closing
  // has ended, 5 opening or closed; the open message's kind; 1 when the double switch was
  // chosen.
  int32_t state = 5;
  int32_t kind = 0;
  int32_t result = 0;
  int32_t controller = 0, side = 0, doubleSwitch = 0;
  int32_t starters = 0;  // the list shows roster group 2 (starters), else group 3
  OsdBullpenRow rows[kRows] = {};
  int32_t rowCount = 0;
  int32_t selected = -1;  // the selected pitcher's id
  // Widgets.
  int32_t rods[2] = {-1, -1};
  int32_t box = -1, logo = -1, title = -1, group = -1, bars[2] = {-1, -1}, list = -1;
  int32_t details[7] = {-1, -1, -1, -1, -1, -1, -1};
  int32_t nameLine = -1, face = -1;
  int32_t pitchNames[4] = {-1, -1, -1, -1}, pitchSliders[4] = {-1, -1, -1, -1};
  struct Spot {
    int32_t face = -1, slider = -1, name = -1, hand = -1, status = -1, throwLabel = -1, statusLabel = -1;
    int32_t objects[2] = {-1, -1};
    int32_t dimmed = 0;
    int32_t player = -1;  // whom the panel shows (-1 hidden)
  } spots[2];
};

struct OsdControllerSetup {
  int32_t state = 2;  // 1 opening or closing, 0 input, 2 closed
  int32_t controller = 0;
  int32_t cursor = 0;  // 0 away, 1 home
  int32_t home = 2, away = 2;  // 0 controller 1, 1 controller 2, 2 CPU
  int32_t rods[2] = {-1, -1};
  int32_t boxes[2] = {-1, -1};
  int32_t title = -1, vs = -1, sideNames[2] = {-1, -1}, divisions[2] = {-1, -1}, logos[2] = {-1, -1};
  int32_t names[2] = {-1, -1};
  int32_t sidePlates[2] = {-1, -1};  // the dark plates behind AWAY and HOME
  int32_t namePlates[2] = {-1, -1};  // the dark plates behind the controllers' names
};

void OsdBullpenScreensReset();

// The status a pitcher warming in a spot shows ("^c1^READY", "^c2^COLD", "^c5^Tired").
void OsdBullpenStatusFormat(char* out, int level, int outs);
// The side (0 away, 1 home) whose players a controller manages on the bullpen and
// line-up screens, from the settings that say who plays which club.
int OsdControllerSide(int controller);
// The division text of a game-team record's club; "" when its index is out of range.
const char* OsdDivisionText(int side);

// The bullpen list's rows.
class PitchersScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
