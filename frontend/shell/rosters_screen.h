// The general-manager menu of the top screen (screen 3): the roster tools over the base
// team table, "Save Rosters" to the memory card, and "Reset Rosters" after a warning.
#pragma once

#include "frontend/shell/fe_base_screen.h"

class RostersScreen : public FeBaseScreen {
 public:
  static constexpr int kItems = 7;
  static const int kTargets[kItems];
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
};
