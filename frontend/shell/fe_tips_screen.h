// The game tips: seven control techniques, a list of their titles and the chosen tip's
// lines beside it.
#pragma once

#include "frontend/shell/fe_base_screen.h"

class TipsScreen : public FeTitleScreen {
 public:
  TipsScreen() : FeTitleScreen("TipsScreen", "GAME TIPS") {}
};
