// The statistics screen (screen 27): one club's players of the current competition with five
// of 88 season statistic columns at a time (64 batting, then 24 pitching), the club's totals,
// sorting by a column or by name, and a definition of each column.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class StatsScreen;

class StatScreenScroll : public ScrollStrings {
 public:
  explicit StatScreenScroll(const StatsScreen* owner) : owner_(owner) {}
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;

 private:
  const StatsScreen* owner_;
};

struct StatColumn {
  const char* label;
  int statistic;
};

class StatsScreen : public FeBaseScreen {
 public:
  static constexpr int kColumns = 88, kFirstPitching = 64, kShown = 5;
  static constexpr int kFirstDefinition = 183;  // message template of column 0's definition
  static const StatColumn kColumn[kColumns];

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // The clubs that can be paged through in the game mode, and the one shown first.
  void CompetitionBuild();
  // Orders the club's players by the selected column (byName: by last and first name).
  void PlayersSort(bool byName);
  // The selected column and the first of the five shown (the selector's window).
  int Column() const;
  int FirstShown() const;
  // The five shown columns' values of a player, or of the club's totals (player -1).
  void ValuesFormat(int player, char values[kShown][32]) const;
  void HeadingFormat(char* out) const;
  void TotalsFormat(char* out) const;

  int club = 0;
  int32_t ids[32] = {};
  int count = 0;
  int clubs[30] = {};
  int clubCount = 0, clubIndex = 0;
  int counter = 0, nextState = 0;
  int column = 0;  // kept when no selector is up (tests, and the start of each visit)
  int32_t rod = -1, bars[kShown] = {-1, -1, -1, -1, -1}, selector = -1, playersLabel = -1, totalsLabel = -1;
  int32_t clubName = -1, clubModel = -1, heading = -1, totals = -1, list = -1;
  StatScreenScroll source{this};

 private:
  void ClubShow();
  void ColumnsShow();
  void RowsRedraw(int reset);
  void Leave();
};
