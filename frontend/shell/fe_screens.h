// The front end's main road to a game: the top screen with its five choices and the
// attract game of an idle minute, the game-type menu, the bare confirmation step and the
// pre-game menu.
#pragma once

#include "frontend/shell/fe_base_screen.h"

class TopScreen : public FeBaseScreen {
 public:
  static constexpr int kChoices = 5;
  static constexpr int kIdleFrames = 3600;
  int Update() override;
  int NextScreen(int code) override;
  // The attract game's settings: two different random clubs, the home club's park, the
  // computer on both sides, game type 6. Returns nothing; the launch follows.
  static void AttractSet();

  int32_t rods[kChoices] = {-1, -1, -1, -1, -1};
  int32_t idle = kIdleFrames;

 private:
  void Enter();
};

class SelgameScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
};

class SelteamScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
};

class PregameScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
};

// Where the attract game leads (tests replace the launch, which does not return).
extern void (*g_feLaunchHook)(int program);
void FeLaunch(int program);
