// The farm system (screen 38): the user's club in the league team table, its major leaguers
// on the left and its prospects on the right; marked players are promoted and demoted in one
// move within the limits of 10 to 25 major leaguers and 7 prospects.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

struct Roster;

class MinorScreen : public FeBaseScreen {
 public:
  static constexpr int kMajorRows = 25;
  static constexpr int kFarmRows = 7;

  // Entering: the league table, the user's clubs (a setting outside 0-29 gives club 0 and
  // no second club), marks cleared. From the off-season screen the hint (40) opens once;
  // the flag is the off-season's. The message opened, or 0.
  int Enter(int fromScreen);
  Roster* RosterShown() const;
  int PlayerOfRow(int side, int row) const;
  int MarkToggle(int side, int row);
  // Circle: the message it opens (41, 37, 38, 39, or 177 after the move).
  int PromoteDemote();
  // L1/R1: the other club, when there is one. false when there is none.
  bool ClubSwitch();
  void Recount();

  int32_t club1 = 0, club2 = -1, clubShown = 0;
  int32_t activeSide = 0;
  int32_t majorRows = 0, majorCount = 0, farmCount = 0;
  int32_t majorMarks[kMajorRows] = {};
  int32_t farmMarks[kFarmRows] = {};
  int32_t lastMessage = 0;

 private:
  void MessageOpen(int index);
  void MarksClear();
};
