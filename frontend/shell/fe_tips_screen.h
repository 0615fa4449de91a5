// The game tips: seven control techniques, a list of their titles on the left and the
// chosen tip's title and eleven lines beside it. It goes back where it came from.
#pragma once

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class TipsScreenScroll : public ScrollStrings {
 public:
  // "^j2^^c%d^%s": colour 4 for the selected row, 0 otherwise, and the tip's title.
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class TipsScreen : public FeBaseScreen {
 public:
  static constexpr int kTips = 7, kLines = 11;
  static const char* const kTitles[kTips];
  static const char* const kText[kTips][kLines];

  TipsScreen();
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  int32_t rod = -1;
  int32_t titleString = -1;
  int32_t lines[kLines] = {};
  int32_t list = -1;
  int32_t counter = 0, nextState = 0;
  TipsScreenScroll rows;

 private:
  void Refresh();
  void Close();
};
