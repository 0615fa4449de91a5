// Spring training, a rookie mode: the spring menu (screen 15), the start of a new spring
// (47), the menu of a spring under way (48) and the rookie's status page (45), which judges
// the game just played, shows his abilities and statistics and lets him spend his ability
// points.
#pragma once

#include <cstdint>

#include "frontend/franchise/rookie_judge.h"
#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class SprnstatScreen;

class SpringScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  // Whether "Continue Spring" may be chosen; a spring begun with its rookie never placed is
  // dropped (mode 0) on the way.
  static bool ContinueOffered();
  // The question "New Spring" asks first by game mode; -1 none.
  static int NewSpringQuestion(int mode);
};

class SpringnScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  // A new spring: mode 1, a fresh league, the rookie's abilities at 70 and no name.
  static void SpringSetUp();
};

class SpringcScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
};

class SpringStatScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
  SprnstatScreen* screen = nullptr;
  int32_t which = 0;  // 0 abilities, 1 statistics
};

class SprnstatScreen : public FeBaseScreen {
 public:
  static constexpr int kAbilities = 7, kStatRows = 64;

  SprnstatScreen();

  // The rating kind of each ability row (Run, Arm, Fielding, Reaction, Clutch, Power, Bat Avg.).
  static int AbilityValue(int row);
  // R1 / L1 on the selected ability: true when it changed.
  bool AbilityRaise(int row);
  bool AbilityLower(int row);
  void RowFormat(int which, int row, int selected, char* text) const;
  void PointsText(char* text) const;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  RookieJudgement judged;
  int32_t afterMessage = 4;
  int32_t focus = 0;  // 0 abilities, 1 statistics
  int32_t opened[kAbilities] = {};
  int32_t points = 0;
  int32_t selected[2] = {};
  int32_t endedFailed = 0, endedMade = 0;  // what the last leaving did, for NextScreen
  SpringStatScroll scrolls[2];

  int32_t counter = 0;
  int32_t rods[3] = {-1, -1, -1};
  int32_t strings[6] = {-1, -1, -1, -1, -1, -1};  // ABILITIES, STATISTICS, ZOR STATUS, two scale lines, points
  int32_t box = -1;
  int32_t zorPlate = -1;  // the dark plate behind "ZOR STATUS"
  int32_t panels[2] = {-1, -1};  // behind the two lists, so that they read over the ball park
  int32_t lists[2] = {-1, -1};
  int32_t sliders[kAbilities] = {-1, -1, -1, -1, -1, -1, -1};

 private:
  void Build();
  void Refresh();
  void Leave();
  void Left();
  void MessageOpen(int index, int n1, int n2, int after);
};
