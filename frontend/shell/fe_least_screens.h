// Least forms of the team-select screens whose titles depend on a mode or kind that
// other screens preset: they keep that word and its title, and otherwise behave as every
// least-form screen (their title in the middle, back on triangle).
#pragma once

#include "frontend/shell/fe_base_screen.h"
#include "frontend/teamsel/exhibition_screen.h"

class Player1SelTeamScreen : public FeTitleScreen {
 public:
  Player1SelTeamScreen() : FeTitleScreen("Player1SelTeamScreen") {}
  void GetTitle(char* out) override;
  int32_t kind = 0;
};

class Player2SelTeamScreen : public FeTitleScreen {
 public:
  Player2SelTeamScreen() : FeTitleScreen("Player2SelTeamScreen") {}
  void GetTitle(char* out) override;
  int32_t kind = 0;
};
