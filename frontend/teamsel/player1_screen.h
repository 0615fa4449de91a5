// One user's new season or playoffs: the user's club with its statistics beside it, the
// level, the login and the length of the season or of the playoff series. Kind 0 a season,
// 1 a season in manager mode, 2 playoffs, 3 playoffs in manager mode.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

class Player1SelTeamScreen : public FeBaseScreen {
 public:
  Player1SelTeamScreen();
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  void SettingsCommit();

  int32_t kind = 0;
  int32_t rod = -1, frame = -1, caption = -1, statsRod = -1, statsFrame = -1, lengthBox = -1;
  int32_t logo = -1, userText = -1, heading = -1, lengthText = -1, division = -1, divisionPlate = -1;
  int32_t userPlate = -1, headingPlate = -1;  // the dark boxes behind "USER" and "02 STATS(RANK)"
  int32_t rows[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t levelText = -1, loginText = -1;
  int32_t counter = 0, nextState = 0;
  int32_t row = 0;  // 0 club, 1 level, 2 login, 3 length
  int32_t club = 10, level = 1, seasonLength = 0, playoffLength = 0;

 private:
  bool Playoffs() const { return kind == 2 || kind == 3; }
  void Enter();
  void Hide();
  void Highlight(int on);
  void Texts();
  void ItemChange(int up);
  void Wait(int frames, int then);
};
