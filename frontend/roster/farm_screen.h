// The farm system (screen 38): the user's club in the league team table, its major leaguers
// on the left and its prospects on the right; marked players are promoted and demoted in one
// move within the limits of 10 to 25 major leaguers and 7 prospects.
#pragma once

#include <cstdint>

#include "frontend/roster/player_panel.h"
#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

struct Roster;

// Rows of the two lists: user 0 the major leaguers, 1 the prospects.
class FarmRowsScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
// Each list's own source: the major leaguers and the prospects.
class MajorScroll final : public FarmRowsScroll {};
class MinorScroll final : public FarmRowsScroll {};

class MinorScreen : public FeBaseScreen {
 public:
  static constexpr int kMajorRows = 25;
  static constexpr int kFarmRows = 7;

  // Entering: the league table, the user's clubs (a setting outside 0-29 gives club 0 and
  // no second club), marks cleared. From the off-season screen the hint (40) opens once;
  // the flag is the off-season's. The message opened, or 0.
  int Enter(int fromScreen);
  Roster* RosterShown() const;
  int PlayerOfRow(int side, int row) const;
  int MarkToggle(int side, int row);
  // Circle: the message it opens (41, 37, 38, 39, or 177 after the move).
  int PromoteDemote();
  // L1/R1: the other club, when there is one. false when there is none.
  bool ClubSwitch();
  void Recount();

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  void RowFormat(int side, int row, int selected, char* text) const;

  int32_t club1 = 0, club2 = -1, clubShown = 0;
  int32_t activeSide = 0;
  int32_t majorRows = 0, majorCount = 0, farmCount = 0;
  int32_t majorMarks[kMajorRows] = {};
  int32_t farmMarks[kFarmRows] = {};
  int32_t lastMessage = 0;
  int32_t exitTarget = -1;
  int32_t counter = 0, nextState = 0;
  int32_t lists[2] = {-1, -1};
  int32_t texts[2] = {-1, -1};
  int32_t backing[2] = {-1, -1};  // panels behind the lists, so that they read over the park
  int32_t logo = -1;               // the shown club's logo
  RosterPlayerPanel panel;         // the highlighted player of the active list
  MajorScroll majorScroll;
  MinorScroll minorScroll;

 private:
  void MessageOpen(int index);
  void MarksClear();
  void PageRefresh();
  void PageLeave();
};
