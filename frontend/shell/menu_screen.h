// The shared vertical menu of up to nine items that every menu-style screen fills and
// drives: a title on a rod that slides in, a panel that opens below it, the items fading
// in one after another, the highlight moved with up and down, and a closing animation
// that takes the title away or hands it to the screen the user goes back to.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

struct MenuItem {
  int32_t enabled;  // 0: shown greyed and skipped by the cursor
  char text[24];
};
static_assert(sizeof(MenuItem) == 28);

class MenuScreen : public FeBaseScreen {
 public:
  static constexpr int kMaxItems = 9;
  MenuScreen() = default;

  void ItemsSet(int count, const MenuItem* items, const char* titleText, int closeTitleOnBack, int selected);
  void ItemConfirmSet(int count, const int* messages, const int* itemNumbers);
  void BackAllowedSet(int flag);
  // 0 while running; 1 an item was chosen, -1 back, 2 the question's answer 128.
  int Update() override;
  // The cursor's next enabled item from `from` in direction `step` (wrapping); `from` when
  // no item is enabled.
  int NextEnabled(int from, int step) const;

  int32_t itemCount = 0;
  int32_t titleRod = -1;
  int32_t strings[kMaxItems] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  // The darker plate behind each greyed item's words; -1 for the others.
  int32_t plates[kMaxItems] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t backing = -1;  // the opaque box over the title rod's bar behind the items
  char titleText[24] = {};
  MenuItem items[kMaxItems] = {};
  int32_t closeTitleOnBack = 0;
  int32_t confirmCount = 0;
  int32_t confirmMessages[kMaxItems] = {};
  int32_t confirmItems[kMaxItems] = {};
  float rowHeight = 26;
  int32_t rowGap = 4;
  int32_t backAllowed = 1;

 private:
  void Accept(bool sound);
  void ItemsFadeOut(int except, int length, int delay);
  void PlateFadeOut(int item, int length, int delay);
  void BackingFadeOut(int length, int delay);
  // How strong an item's words are drawn: greyed items at part strength.
  int ItemAlpha(int item) const;
};

extern MenuScreen* g_menuScreen;
