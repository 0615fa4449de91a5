// The PC's stand-ins for the television and the controllers, with KORVO_WINDOW=1: a
// window (SDL2) that shows each presented frame as the display read-out gives it,
// scaled with its aspect kept, resizable and full screen on F11 or Alt+Enter; the
// keyboard and up to two game controllers as pads 1 and 2; the sound driver's mix on
// the PC's sound device (a sink of platform/sound). Nothing here changes what
// the programs compute: the clock paces the vertical blank to the wall clock, the pad
// library asks for the pads' state once a frame, and closing the window ends the
// program at a vertical blank, between two of its steps.
//
// Without KORVO_WINDOW=1 none of this opens anything or reads any input.
#pragma once
#include <cstdint>

namespace plat {

// Every vertical blank: opens the window the first time, then takes the window's
// events (keys, controllers plugged, pulled and moved, resizing, full screen, close).
void WindowVBlank();

// A frame is presented: shows the display read-out in the window. The picture is read
// out at once and put in the window by a thread of the window's own.
void WindowPresent();

// What the pad library reads of a pad fed by the window (pad 1: the keyboard and the
// first controller; pad 2: the second controller).
struct LivePad {
  bool connected;
  uint16_t buttons;      // the pad's button bits, 1 = held (see platform/pad.h for names)
  uint16_t pressed;      // buttons pressed since the pads were last taken, held or not
  uint8_t sticks[4];     // right x, right y, left x, left y; 128 is the centre, y down
  uint8_t pressure[12];  // right left up down triangle circle cross square l1 r1 l2 r2
};
constexpr int kLivePads = 2;
void WindowPadsGet(LivePad pads[kLivePads]);

// The program's motor bytes for a pad: the small motor is on or off, the large one
// runs at 0-255. Reaches the controller behind the pad when it can rumble.
void WindowRumble(int pad, uint8_t small, uint8_t large);

}  // namespace plat
