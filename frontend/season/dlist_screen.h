// The disabled list (screen 42): the injured players of one league at a time, club by club
// in roster order, with the injury, its listed length and the date each player returns.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class DListScreenScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class DListScreen : public FeBaseScreen {
 public:
  // Entries kept per league; further injured players of a league are left off the list.
  static constexpr int kMostEntries = 64;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  void ListsBuild();
  // The text of entry r of the league shown (128 bytes).
  void RowFormat(int r, char* out) const;

  struct Entry {
    int32_t player;
    int32_t club;
  };
  int league = 0;  // kept between visits
  int count[2] = {};
  Entry entries[2][kMostEntries] = {};
  int counter = 0, nextState = 0;
  int32_t rod = -1, title = -1, header = -1, notice = -1, list = -1;
  DListScreenScroll source;

 private:
  void TitleShow();
  void Leave();
};

DListScreen* DListScreen_Shown();
