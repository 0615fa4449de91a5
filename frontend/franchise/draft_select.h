// The draft team select (screen 49): before a draft from the general manager's menu, the two
// users choose their clubs, whether user 2 drafts on controller 2 or leaves his club to the
// computer, the pick time and the starting points.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

class DraftSelTeamScreen : public FeBaseScreen {
 public:
  static constexpr int kDraftScreen = 12;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // One frame's buttons in the input state, in the order the screen takes them.
  void Input();
  // L1/R1 on the selected row.
  void ValueStep(int step);
  // The text of a user's row (0 club, 1 control, 2 timer, 3 points).
  void RowText(int user, int row, char* out) const;
  // A user's club logo (a slot of the clump manager, -1 while none is shown).
  int32_t Logo(int user) const { return logos_[user & 1]; }

  int32_t club[2] = {29, 10};
  int32_t control[2] = {0, 2};  // user 2: 1 controller 2, 2 the computer
  int32_t timerOption[2] = {1, 1};
  int32_t pointsOption[2] = {0, 0};
  int32_t row = 0, column = 0;
  int32_t counter = 0, nextState = 0;

 private:
  void PanelsBuild();
  void PanelsRefresh();
  void Leave(int code, int sound);
  int32_t texts_[2][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
  int32_t headings_[2] = {-1, -1};
  int32_t panels_[2] = {-1, -1};
  int32_t logos_[2] = {-1, -1};
  int32_t logoClub_[2] = {-1, -1};
  int32_t logoWobbles_[2] = {-1, -1};  // -1 until the logo is set going
};
