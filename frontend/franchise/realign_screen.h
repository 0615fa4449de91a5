// The realignment (screen 22): the clubs' places in the league team table make the six
// divisions; the user looks at them league by league, deals them at random, puts them back
// in the standard order or places every club himself division by division.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

// Rows of the realignment's lists; the user value names the list: 0-2 the shown league's
// divisions, 3 the custom view's division, 4 the clubs still to place.
class RealignRows : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
// Each list's own source.
class EastScroll final : public RealignRows {};
class CentralScroll final : public RealignRows {};
class WestScroll final : public RealignRows {};
class DivisionsScroll final : public RealignRows {};
class AvailableTeamsScroll final : public RealignRows {};

class RealignScreen : public FeBaseScreen {
 public:
  static constexpr int kDivisionStart[6] = {0, 5, 10, 14, 19, 25};
  static constexpr int kDivisionSize[6] = {5, 5, 4, 5, 6, 5};
  static constexpr float kLogoAt[2] = {190, 368};  // the league logo, left of the league's name
  static constexpr int kTitleColour = 9;  // the league's name, light blue on its dark plate
  // The divisions' and the available clubs' headings on the panel: the light blue of headings
  // (the dark blue of plain headings is lost on it).
  static constexpr int kHeadingColour = 9;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // The alignments (the league table current): at random, standard, and the custom one
  // that the division slots name.
  void RandomAlign();
  void CustomReset();
  bool Place(int availableRow);  // false when the division is full or nobody is left
  bool Remove();                 // false when the division is empty
  void CustomCommit();
  // Settings 47 and 48 follow their clubs' ids to their new places.
  void UsersFollow();
  void UsersSave();
  void RowFormat(int list, int row, int selected, char* text) const;
  // The league logo's slot in the clump manager (-1 while none is shown).
  int32_t Logo() const { return logo_; }
  // The rod across the top (-1 once it is let go); its bar hangs behind the custom view's
  // division list.
  int32_t Rod() const { return rod_; }
  int32_t Title() const { return texts_[0]; }
  int32_t Heading(int i) const { return texts_[1 + i]; }  // the league view's divisions, 0-2
  int32_t Panel() const { return panel_; }
  int32_t TitlePlate() const { return titlePlate_; }

  int32_t leagueLogo = 30;
  int32_t availableCount = 0;
  int32_t division = 0;
  int32_t slots[30] = {};
  int32_t available[30] = {};
  int32_t divisionCounts[6] = {};
  int32_t userIds[2] = {-1, -1};
  int32_t counter = 0, nextState = 0;
  int32_t lastMessage = 0;
  EastScroll eastScroll;
  CentralScroll centralScroll;
  WestScroll westScroll;
  DivisionsScroll divisionsScroll;
  AvailableTeamsScroll availableTeamsScroll;

 private:
  void RodBuild();
  void LeagueViewBuild();
  void LeagueViewFree();
  void CustomViewBuild();
  void CustomRefresh();
  void RecordsReorder(const int32_t* from);
  void LeagueInput();
  void CustomInput();
  void Wait(int frames, int next);
  int32_t texts_[4] = {-1, -1, -1, -1};
  int32_t lists_[3] = {-1, -1, -1};
  int32_t panel_ = -1;
  int32_t titlePlate_ = -1;  // the dark plate behind the league's title on the rod
  int32_t logo_ = -1;  // the league logo of the league view
  int32_t rod_ = -1;
};
