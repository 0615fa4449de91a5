// The trade updates (screen 41): the league's recorded trades, newest first, each a dated
// header with the two clubs and a row per player place, separated by blank rows.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class TupdateScreenScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class TUpdateScreen : public FeBaseScreen {
 public:
  // Rows kept; 32 trades of three players a side would need 159, so the oldest trades that
  // do not fit are left out whole.
  static constexpr int kMostRows = 128;
  // Row kinds besides the player places 1-3.
  static constexpr int kHeader = 0, kSeparator = -1;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  void RowsBuild();
  // The text of row r (128 bytes).
  void RowFormat(int r, char* out) const;

  struct Row {
    int16_t record;
    int16_t kind;
  };
  Row rows[kMostRows] = {};
  int rowCount = 0;
  int offseason = 0;
  int counter = 0, nextState = 0;
  int32_t rod = -1, title = -1, header = -1, notice = -1, list = -1;
  TupdateScreenScroll source;

 private:
  void Leave();
};

TUpdateScreen* TUpdateScreen_Shown();
