// The options screen (screen 17): one list row per game setting, changed in place with
// left and right; the four volume rows carry sliders and announce every change (event 5)
// so that the front end's own sound follows at once.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class OptionScreenScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class OptionsScreen : public FeBaseScreen {
 public:
  static constexpr int kRows = 27;
  static constexpr int kVisible = 11;
  static constexpr int kFirstVolumeRow = 23;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // Lowers (direction -1) or raises (+1) a row's setting with its sounds and events.
  static void RowChange(int row, int direction);
  // The row's value text ("BAD" outside 0-26; " " for the volume rows).
  static const char* ValueText(int row);
  static const char* Label(int row);

  int32_t box = -1;
  int32_t headingTab = -1;  // the heading's own plate, above the panel
  int32_t heading = -1;
  int32_t list = -1;
  int32_t sliders[4] = {-1, -1, -1, -1};
  int32_t sliderShown[4] = {};
  int32_t counter = 0;
  int32_t nextState = 0;
  int32_t selected = 0;  // the list's selection and first visible row, kept when no list exists
  int32_t top = 0;
  OptionScreenScroll rows;

 private:
  void SlidersPlace(bool glide);
  void Leave();
};
