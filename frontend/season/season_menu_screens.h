// The new-season menu (screen 20) and the season menu (screen 35): the shared vertical menu
// filled by the season's progress, and the end of a season on the way to the playoffs.
#pragma once

#include "frontend/shell/fe_base_screen.h"

class SeasonnScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  // 1, 2 or 3: which of the three item lists the season's state gives.
  static int ListGet();
  int shownList = 1;
};

class SeasoncScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  static int ListGet();
  // The season is over: its history written and the computer clubs' moves made while seasons
  // remain, the season reset, and the playoffs after it in progress (one user or two).
  static void SeasonEnd();
  // The list the menu shows (the season's end resets what chose it).
  int shownList = 1;
};

// The playoff menus: a new playoff (screen 36) and one under way (screen 37), whose back
// leads on by the playoffs' state.
class PlayoffnScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
};

class PlayoffcScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  // Where back leads, fixed when the menu is left (leaving a finished stand-alone playoff
  // clears the league, which would change the answer).
  int backTo = -1;
};
