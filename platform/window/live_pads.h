// The keyboard and the game controllers as the console's pads: SDL's key and
// game-controller events in, the pads' buttons, sticks and pressures out.
//
// Pad 1 is the keyboard (always there while the window is) together with the first game
// controller; pad 2 is the second controller. A controller plugged in takes the first
// free place; one pulled out frees it, and a third waits for a place.
//
// Keyboard (default mapping):
//   arrows          directions          W A S D       left stick
//   X               cross               I J K L       right stick
//   C               circle              Q / E         L1 / R1
//   Z               square              1 / 3         L2 / R2
//   V               triangle            Left / Right Shift   L3 / R3
//   Enter           start               Tab           select
// A held key reads full pressure and full stick travel.
// Game controllers (SDL's game-controller mapping): A cross, B circle, X square,
// Y triangle, Back select, Start start, shoulders L1 and R1, triggers L2 and R2 (held
// past a quarter of their travel, pressure from the travel), stick clicks L3 and R3,
// the d-pad the directions, and both sticks.
#pragma once
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/window/window.h"

namespace plat {

class LivePads {
 public:
  // Opens the controller at an SDL device index and gives its instance id, -1 when it
  // cannot be opened, with what is held and where the axes stand as it comes in (bit per
  // SDL_GameControllerButton, SDL_CONTROLLER_AXIS_MAX axes).
  using Opener = int (*)(int deviceIndex, uint32_t* buttons, int16_t* axes);
  explicit LivePads(Opener opener) : opener_(opener) {}

  void Event(const SDL_Event& event);
  LivePad Pad(int pad) const;
  // The instance id of the controller feeding a pad, -1 for none.
  int ControllerOf(int pad) const;
  // Forgets held keys and controllers.
  void Clear();
  // The pads' presses have been taken: a press that came and went since the last take
  // is not reported again. A button pressed more than once since the last take reads let
  // go at the next take and pressed at the one after, once for each press.
  void PressesTaken();

 private:
  struct Controller {
    int id;
    uint32_t buttons;  // bit per SDL_GameControllerButton
    int16_t axes[SDL_CONTROLLER_AXIS_MAX];
  };
  Controller* Find(int id);
  // Applies f to the pad the controller feeds, if any.
  template <typename F>
  void Latch(int id, F&& f);
  // A press of the button bits on a pad: the first since the last take is latched, a further
  // one waits its turn.
  void Press(int pad, uint16_t bits);

  Opener opener_;
  std::vector<Controller> controllers_;  // every open controller
  int place_[kLivePads] = {-1, -1};      // the instance id feeding each pad
  std::vector<bool> keys_ = std::vector<bool>(SDL_NUM_SCANCODES, false);
  uint16_t latched_[kLivePads] = {};  // buttons pressed since the last take, per pad
  uint8_t waiting_[kLivePads][16] = {};  // per pad and button bit: presses after the latched one
  uint16_t gap_[kLivePads] = {};         // buttons read let go at the next take, between presses
};

// The window's event handling (what every vertical blank does with each event taken)
// and its SDL window, for tests (nullptr before it opens).
void WindowEvent(const SDL_Event& event);
SDL_Window* WindowHandle();
uint32_t WindowSoundDevice();  // 0 when no sound device opened
// Waits until the window shows the last picture presented and has answered its last
// exposure or resize: a test changes the window only while the window's thread is idle.
void WindowShown();

}  // namespace plat
