#pragma once

#include <cstdint>

// The contest's two menus under the "Home Run Derby" frame: the pause menu (Resume Game,
// Standings, Batting View, Options, Restart, Quit), opened with Start and answering only
// the controller that opened it, and the menu shown once the contest is over (Standings,
// Winner, Restart, Quit), answering any controller. Both ask before Restart and Quit, and
// leave the chosen item in `selected` once they have closed.
class ContestMenu {
 public:
  enum { kReady = 0, kAnimating = 1, kClosed = 2, kConfirming = 3 };
  enum Kind { kPause = 0, kEnd = 1 };
  // What an item does, whichever menu it is in.
  enum Choice { kResume, kStandings, kBattingView, kOptions, kWinner, kRestart, kQuit };
  enum { kConfirmQuit = 303, kConfirmRestart = 304 };
  static constexpr int kItemsMost = 6;
  // Frames the items take to fade in (after the boxes have grown) and to fade out.
  static constexpr int kOpenFrames = 16;
  static constexpr int kCloseFrames = 8;

  // Opens the menu of `kind` for `pad` (-1: any controller) on the item in `selected`.
  void Build(int kind, int pad);
  // One frame: `pressed` is the newly pressed buttons of the menu's controller, `answer` the
  // confirmation box's result (the button that closed it, 0 while it is open). Returns 1
  // once the menu has closed.
  int Update(int pressed, int answer);
  void Close();
  // Each menu's own entries: the pause menu for the controller that opened it, the end menu
  // for `pad` (-1: any controller).
  void DerbyMenuOpen(int forPad) { Build(kPause, forPad); }
  int DerbyMenuUpdate(int pressed, int answer) { return Update(pressed, answer); }
  void DerbyMenuClose() { Close(); }
  void EndMenuBuild(int forPad) { Build(kEnd, forPad); }
  int EndMenuUpdate(int pressed, int answer) { return Update(pressed, answer); }
  void EndMenuClose() { Close(); }
  int ItemCount() const;
  // What the selected item does.
  int ChoiceGet() const;

  int32_t state = kClosed;
  int kind = kEnd;
  int pad = -1;
  int selected = 0;
  int confirm = 0;  // the confirmation asked for, while state is kConfirming
  int asked = 0;    // the confirmation to open, on the frame it is asked; the caller clears it
  int frames = 0;   // frames left of the current fade
  int32_t closedState = kReady;  // where the fade ends
  int shown = 0;                 // the frame, boxes and labels are up
  int small[kItemsMost] = {-1, -1, -1, -1, -1, -1}, large[kItemsMost] = {-1, -1, -1, -1, -1, -1};
  int plain[kItemsMost] = {-1, -1, -1, -1, -1, -1}, lit[kItemsMost] = {-1, -1, -1, -1, -1, -1};

 private:
  void Highlight(int now, int old);
};
