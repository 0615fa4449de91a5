// The hall of fame (screen 61): the retired players the league inducted, in id order, each
// with the number of seasons he retired after, and the player card of the one selected.
// Nobody inducted: a notice, then back.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class HallOfFameScreen;

class HallOfFameScreenScroll : public ScrollStrings {
 public:
  explicit HallOfFameScreenScroll(const HallOfFameScreen* owner) : owner_(owner) {}
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;

 private:
  const HallOfFameScreen* owner_;
};

class HallOfFameScreen : public FeBaseScreen {
 public:
  // Inducted players listed at most; those past it (by id) are left out.
  static constexpr int kMostListed = 256;
  static constexpr int kNobodyBox = 19;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // Scans the league's players for the inducted retirees.
  void ListBuild();

  int counter = 0, nextState = 0;
  int cardPending = 0;
  int cardFocus = 0;  // the card has the focus: Up and Down scroll its seasons
  int32_t players[kMostListed] = {};
  int32_t clubs[kMostListed] = {};
  int32_t numbers[kMostListed] = {};
  int count = 0;
  int32_t rod = -1, titleString = -1, list = -1;
  int32_t rowsBacking = -1;  // the opaque box inside the rows' hanging bar
  HallOfFameScreenScroll source{this};

 private:
  void Leave();
  int Selected() const;
  // The rows drawn again (in or out of the focus colour), the selection kept.
  void RowsRecount();
};
