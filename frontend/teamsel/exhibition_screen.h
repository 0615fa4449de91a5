// The exhibition team select: one game between two clubs, the away side on the left and
// the home side on the right. For each side the club, the controller that plays it (or the
// computer), the level and the login; a statistics panel for either club on request. Mode 0
// sets up an exhibition, 1 the all-star game, 2 the final series alone.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

class ExhibitionSelTeamScreen : public FeBaseScreen {
 public:
  ExhibitionSelTeamScreen();
  int Update() override;
  int NextScreen(int code) override;
  // 0 "EXHIBITION TEAM SELECT", 1 "ALL-STAR GAME", 2 "WORLD SERIES".
  void GetTitle(char* out) override;

  struct Panel {
    int32_t rod = -1, frame = -1, rowBox = -1, caption = -1;
    int32_t label = -1, labelPlate = -1, division = -1, divisionPlate = -1, controller = -1, level = -1, login = -1, logo = -1;
  };
  struct Stats {
    int32_t rod = -1, frame = -1, heading = -1, headingPlate = -1;
    int32_t rows[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  };

  Panel panels[2];
  Stats stats;
  int32_t vsBox = -1, vsText = -1, seriesBox = -1, seriesText = -1;

  int32_t counter = 0;
  int32_t nextState = 0;
  int32_t side = 0;  // 0 away, 1 home
  int32_t row = 0;   // 0 club, 1 controller, 2 level, 3 login
  int32_t club[2] = {0, 0};
  int32_t controller[2] = {0, 0};
  int32_t level[2] = {1, 1};
  int32_t seriesLength = 0;  // 0 "7 game series", 1 "1 game"
  int32_t mode = 0;
  int32_t shuffle = -1;

  // The settings the screen's choices become (before each forward, login and map exit).
  void SettingsCommit();

 private:
  void Enter();
  void SettingsLoad();
  void PanelBuild(int s);
  void PanelHide(int s);
  void StatsBuild();
  void StatsHide();
  void StatsRows();
  void AllHide();
  void Highlight(int on);
  void RowMove(int up);
  void SideSwap();
  void ItemChange(int up);
  void PadCheck();
  void Wait(int frames, int then);
  void Leave(int code);
  int RowLegend() const;
};
