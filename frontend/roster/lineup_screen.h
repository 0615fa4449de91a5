// The line-up (screen 18): one club's batting orders with and without the designated hitter,
// substitutions from the bench and the pitching staff, fielding positions and the rotation,
// on the roster of the current team table.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

struct Roster;

// Rows of the three lists: user 0 the function menu, 1 the main list, 2 the sub-list.
class LineupRowsScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
// Each list's own source: the batting order or staff, the bench or pitchers beside it, and
// the function menu.
class MainScroll final : public LineupRowsScroll {};
class SubScroll final : public LineupRowsScroll {};
class FunctionScroll final : public LineupRowsScroll {};

class LineupScreen : public FeBaseScreen {
 public:
  enum Function { kOrderDh, kOrderNoDh, kSubstitutions, kPositioning, kRotation, kPitchingSubs };
  enum SubKind { kBench = 0, kBullpen = 1, kStarters = 2, kNoSubList = 4, kField = 7 };

  // What the trade and farm screens hand over before they lead here.
  static void Handover(int club1, int club2, int league);

  // Entering from a screen: the table, the statistics set and the clubs.
  void Enter(int fromScreen);
  Roster* RosterShown() const;
  // Sets the function and the designated-hitter table flag it works with.
  void FunctionSet(int f);
  int Rows() const;
  // The main list's row: its player and its slot in the fixed places (-1 when none).
  int SlotOfRow(int row) const;
  int PlayerOfRow(int row) const;
  const char* LabelOfRow(int row) const;
  // The sub-list of the function for the highlighted main row.
  int SubKindFor(int highlighted) const;
  int SubRows(int kind) const;
  int SubPlayer(int kind, int row) const;
  // Cross on a function: the warning it opens (21 no relievers, 22 no bench), or 0.
  int FunctionTake();
  // Whether a main row may be picked or be the second of an exchange.
  bool RowPickable(int row) const;
  // The exchange of picked row p with row q of the main list (sub kind kNoSubList) or of a
  // sub-list. The message it opens (20 for an injured substitute), or 0.
  int Exchange(int p, int q, int subKind);
  // L1/R1: the other club when there is one.
  bool ClubSwitch();

  // The page: the function menu, then editing the main list with its sub-list.
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  void RowFormat(int user, int row, int selected, char* text) const;
  // A player panel's texts: 0 "number  position name", 1 the header, 2-7 the six lines of
  // statistics (mode 0) or attributes (mode 1), a pitcher's when `pitching`. The number of
  // texts written: 8, or 0 for no player.
  static int PanelLines(int player, int mode, bool pitching, int league, char out[8][96]);
  // The panels of the main list and the sub-list.
  void PanelsRefresh();

  int32_t club1 = 0, club2 = -1, clubShown = 0;
  int32_t leagueFlag = 1;
  int32_t function = kOrderDh;
  int32_t lastMessage = 0;
  int32_t subKind = kNoSubList;
  int32_t activeList = 2;  // 0 main, 1 sub, 2 function menu
  int32_t picked = -1;
  int32_t returnState = 2;
  int32_t counter = 0, nextState = 0;
  int32_t lists[3] = {-1, -1, -1};
  int32_t backing[2] = {-1, -1};  // panels behind the lists, so that they read over the park
  int32_t backRod = -1;           // the backing rod across the top, behind the title and the logo
  int32_t rods[2] = {-1, -1};     // the function menu's rod ("LINEUP CHANGES") and the sub-list's
  int32_t title = -1;
  int32_t logo = -1;                  // the shown club's logo
  int32_t diagram = -1;               // the field while positioning
  int32_t slotTexts[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};  // its fielders' numbers
  MainScroll mainScroll;
  SubScroll subScroll;
  FunctionScroll functionScroll;
  // The players' panels: 0 the main list's, 1 the sub-list's; Square switches the active
  // list's panel between statistics (0) and attributes (1).
  struct Panel {
    int32_t box = -1, face = -1;
    int32_t texts[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t shown = -2;  // what it shows: the player (-1 none), the mode and whether as a pitcher
    int32_t shownMode = 0, shownPitching = 0;
  };
  Panel panels[2];
  int32_t panelMode[2] = {0, 0};

 private:
  void MessageOpen(int index);
  int Selected(int list) const;
  void ListsRefresh();
  void PageLeave();
  void MenuListBuild();
  // The logo of the club shown, and the field with its numbers while positioning.
  void PicturesRefresh();
  void DiagramFree();
  void PanelBuild(int which);
  void PanelFree(int which);
  void LogoPlace(float y, float scale);
  // A rod slides in from the right to x 345 over its list, or slides out and goes.
  // The sub-list's title, framed by the arrow glyphs while the sub-list is active.
  void SubTitleFormat(char* out, int size) const;
  void RodIn(int which, const char* label, float y);
  void RodOut(int which);
};
