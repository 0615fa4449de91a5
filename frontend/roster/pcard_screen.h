// The player-card screen (13): a menu of the card's five pages on the right and the player
// card on the left. L1/R1 step through the clubs, Left/Right through a club's players, Cross
// turns the card to the chosen page and lets Up/Down scroll its list. It reads the base team
// table when entered from the rosters menu, the league's otherwise, and changes nothing.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

class PcardScreen : public FeBaseScreen {
 public:
  static constexpr int kItems = 5;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  void PlayersList();
  int CurrentPlayer() const { return count > 0 ? players[playerIndex] : -1; }

  int32_t boxes[kItems] = {-1, -1, -1, -1, -1};
  int32_t labels[kItems] = {-1, -1, -1, -1, -1};
  int32_t raisedBoxes[kItems] = {-1, -1, -1, -1, -1};
  int32_t raisedLabels[kItems] = {-1, -1, -1, -1, -1};
  int32_t counter = 0, nextState = 0;
  int32_t club = 10;
  int32_t playerIndex = 0;
  int32_t item = 0, page = 0;
  int32_t pendingFace = 0;
  int32_t faceDue = 0;  // the card turns to a page whose face shows once it rests
  int32_t players[32] = {};
  int32_t count = 0;

 private:
  void MenuBuild();
  void MenuRaise(int i, bool raised);
  void MenuLabelsRaise(int i, bool raised);
  void MenuLeave();
  void Wait(int frames, int then);
  void MenuInput();
  void CardInput();
};
