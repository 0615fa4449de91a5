#pragma once

#include <cstdint>

// The menu shown once the contest is over: Standings, Winner, Restart, Quit. It answers
// any controller, asks before Restart and Quit, and leaves the chosen item in `selected`
// once it has closed.
class ContestEndMenu {
 public:
  enum { kReady = 0, kAnimating = 1, kClosed = 2, kConfirming = 3 };
  enum { kStandings = 0, kWinner = 1, kRestart = 2, kQuit = 3, kItems = 4 };
  enum { kConfirmQuit = 303, kConfirmRestart = 304 };
  // Frames the items take to fade in (after the boxes have grown) and to fade out.
  static constexpr int kOpenFrames = 16;
  static constexpr int kCloseFrames = 8;

  // Opens the menu for `pad` (-1: any controller) with the item left selected last time.
  void Build(int pad);
  // One frame: `pressed` is the newly pressed buttons of the menu's controller, `answer` the
  // confirmation box's result (the button that closed it, 0 while it is open). Returns 1
  // once the menu has closed.
  int Update(int pressed, int answer);
  void Close();

  int32_t state = kClosed;
  int pad = -1;
  int selected = kStandings;
  int confirm = 0;  // the confirmation asked for, while state is kConfirming
  int frames = 0;   // frames left of the current fade
  int32_t closedState = kReady;  // where the fade ends
};
