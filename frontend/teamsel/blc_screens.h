// The challenge mode's five screens: the menu (tournament or one-on-one), the bracket of
// eight entrants, the one-on-one player select, the mode's options and its pre-game menu.
// What they record is the challenge set-up; nothing plays it, and "Play Ball" returns to
// the top screen. No menu leads to the mode.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "frontend/teamsel/teamsel_widgets.h"

// A small menu of the mode: up/down choose, back leaves, confirm leads by the item.
class BlcItemsScreen : public FeBaseScreen {
 public:
  BlcItemsScreen(int count, const char* const* items, const char* title);
  int Update() override;
  void GetTitle(char* out) override;
  int32_t item = 0;

 protected:
  int count_;
  const char* const* items_;
  const char* title_;
  int32_t counter_ = 0, texts_[3] = {-1, -1, -1};
  // The left rod, one rod behind each item, and the mode's emblem.
  int32_t rods_[4] = {-1, -1, -1, -1};
  int32_t emblem_ = -1;
};

class BlcMenuScreen : public BlcItemsScreen {
 public:
  BlcMenuScreen();
  int NextScreen(int code) override;
};

class BlcPreGameScreen : public BlcItemsScreen {
 public:
  BlcPreGameScreen();
  int NextScreen(int code) override;
};

class BlcOptionsScreen;
class BlcOptionsScreenScroll : public teamsel::ScreenRows<BlcOptionsScreen> {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class BlcOptionsScreen : public FeBaseScreen {
 public:
  BlcOptionsScreen();
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  // Row text of option `row` (0-5).
  void RowText(int row, char* out, int selected) const;
  int32_t row = 0;
  int32_t counter = 0;
  int32_t list = -1, rod = -1, heading = -1;
  BlcOptionsScreenScroll rowsSource;
};

class BlcSingleUserScreen : public FeBaseScreen {
 public:
  BlcSingleUserScreen();
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  void SideRebuild(int s);
  struct Side {
    int32_t club = 0, candidates[32] = {}, count = 0, index = 0, controller = 0;
    int32_t name = -1, controllerText = -1, art = -1, mug = -1;
  };
  Side sides[2];
  int32_t active = 0;
  int32_t counter = 0;
  int32_t rod = -1, box = -1, emblem = -1, heading = -1;

 private:
  void Texts(int s);
  // The side's club art and its candidate's mug shot.
  void Pictures(int s);
  void AllOut();
};

class BlcTourneyScreen;
class BlcTourneyScroll : public teamsel::ScreenRows<BlcTourneyScreen> {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class BlcTourneyScreen : public FeBaseScreen {
 public:
  BlcTourneyScreen();
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  int Pair() const { return row + 2 * column; }
  int32_t order[8] = {}, controllers[8] = {};
  int32_t row = 0, column = 0, place = 0;
  int32_t club = 0, candidates[32] = {}, count = 0, selected = 0;
  int32_t counter = 0, nextState = 0;
  int32_t texts[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  // The bracket: the rod, "ROUND 1", four pair boxes, four second-round boxes, the final's
  // box, the "DONE" box and the six winners' placeholders.
  int32_t rod = -1, round = -1, pairBoxes[4] = {-1, -1, -1, -1}, nextBoxes[4] = {-1, -1, -1, -1};
  int32_t finalBox = -1, doneBox = -1, winners[6] = {-1, -1, -1, -1, -1, -1};
  // The opened pair and its two places in the long name style.
  int32_t pairBox = -1, pairTexts[2] = {-1, -1};
  // The roster panel: its box, the club's logo, the header and the candidates' list.
  int32_t panelBox = -1, panelLogo = -1, panelHeader = -1, list = -1;
  BlcTourneyScroll rowsSource;

 private:
  void Texts();
  void BracketOut();
  void PairOpen();
  void PairClose();
  void PanelOpen();
  void PanelClose();
};
