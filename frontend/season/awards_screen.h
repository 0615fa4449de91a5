// The awards (screen 30): one award at a time, its winner with his picture and the values the
// award is judged by, and the two runners-up while the award is still open. It only reads the
// awards the league has computed.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

struct AwardPlace;

class AwardScreen : public FeBaseScreen {
 public:
  static constexpr int kCategories = 7;
  static constexpr int kQualifyingBox = 271;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // The text of a place's row: the name and the category's three value columns.
  static void RowFormat(const AwardPlace& place, int category, char* out);
  // A value column of the category (0-2); " " where the category shows nothing.
  static void ValueFormat(const AwardPlace& place, int category, int column, char* out);
  // The category after stepping left (-1) or right (+1) within those shown.
  int CategoryStep(int direction) const;
  void PanelFill();

  int counter = 0, nextState = 0;
  int league = 0, category = 0, legendCategory = -1;
  int32_t rod = -1, backing = -1, mug = -1, leagueModel = -1, awardModel = -1, titleString = -1, arrows = -1, nameLine = -1;
  int32_t leagueString = -1, heading = -1, rows[3] = {-1, -1, -1}, notice = -1, rule = -1;

 private:
  void LegendCheck();
  void Leave();
};
