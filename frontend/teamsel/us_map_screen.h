// The map team select: a map of the country with a marker on each chosen club's city, the
// two clubs' logos, names and divisions. It takes the clubs from the settings on entry and
// writes them back, with the home club's park, on confirm; either way it returns to the
// exhibition team select.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

class USMapScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // The city of club code 0-29 on the map; false for other codes.
  static bool MapPosition(int code, float* x, float* y);

  int32_t counter = 0, nextState = 0;
  int32_t edited = 0;  // 0 the away club, 1 the home club
  int32_t home = 10, away = 29;
  int32_t anyClub = 1;  // set by the caller: 0 keeps home in 0-13 and away in 14-29
  int32_t rods[2] = {-1, -1};
  int32_t boxes[3] = {-1, -1, -1};
  int32_t map = -1, markers[2] = {-1, -1}, logos[2] = {-1, -1};
  int32_t texts[6] = {-1, -1, -1, -1, -1, -1};
  int32_t plates[2] = {-1, -1};  // the dark boxes behind "AWAY" and "HOME"

 private:
  void Enter();
  void Refresh();
  void SideHighlight();
  void Step(int d);
  void Hide();
};
