// Quick start: two clubs drawn at random face each other; the user may change the clubs
// and, for each side, the controller, level, batting cursor and login, and cross starts the
// game at once.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

class QstartScreen : public FeBaseScreen {
 public:
  QstartScreen();
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  void SettingsCommit();

  struct Side {
    int32_t rod = -1, box = -1, caption = -1, label = -1, labelPlate = -1, logo = -1, division = -1, divisionPlate = -1;
    int32_t values[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t controllerText = -1, levelText = -1, cursorText = -1, loginText = -1;
    int32_t club = 0, controller = 0, level = 1, cursor = 1;
  };
  Side sides[2];
  int32_t centreBox = -1;
  int32_t labels[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t counter = 0, nextState = 0;
  int32_t side = 0;  // 0 away, 1 home
  int32_t row = 0;   // 0 club, 1 controller, 2 level, 3 cursor, 4 login
  int32_t shuffle = -1;

 private:
  void Enter();
  void Build(int s);
  void Texts(int s);
  void Hide();
  void Highlight(int on);
  void ItemChange(int up);
  void PadCheck();
  void Wait(int frames, int then);
};
