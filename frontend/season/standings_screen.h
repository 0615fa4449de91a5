// The standings (screen 28): one league at a time in seven views, the three divisions, three
// win-loss breakdowns and the wild-card race, left and right stepping the views and L1/R1
// the leagues.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class StandingsScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class StandingsScreen : public FeBaseScreen {
 public:
  static constexpr int kViews = 7;
  static constexpr int kMostRows = 16;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // Fills the rows of the league and view shown (seeds from the current records).
  void RowsBuild();
  // The text of one club's row in the view shown (without the row's colour).
  void RowFormat(int club, char* out) const;

  int league = 0;
  int view = 0;
  int rows[kMostRows] = {};
  int rowCount = 0;
  int seeds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int counter = 0, nextState = 0;
  int32_t rod = -1, titleString = -1, header = -1, note = -1, legend = -1, list = -1;
  StandingsScroll source;

 private:
  void ViewShow(bool recount);
  void Leave();
};

// The screen whose rows the list asks for.
StandingsScreen* StandingsScreen_Shown();
