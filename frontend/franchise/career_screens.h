// Career mode: the introduction and the choice of a team or a created player for 2 to 10
// seasons (screen 60), and the menu at the end of each career season's playoffs (51).
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

// The 38 lines of the introduction.
class InfoScroll : public ScrollStrings {
 public:
  static constexpr int kRows = 38;
  static const char* Row(int row);
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class CareerScreen : public FeBaseScreen {
 public:
  static constexpr int kVisible = 13;
  // L1 (-1) or R1 (+1) on the career's length, 2 to 10 and round again.
  static void LengthStep(int step);
  // A player career starts a new league for the rookie.
  static void PlayerCareerStart();

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  int32_t choice = 1;  // 1 team, 0 player
  int32_t counter = 0;
  int32_t rod = -1;
  int32_t panel = -1;  // behind the text, so that it reads over the ball park
  int32_t list = -1;
  int32_t questions[6] = {-1, -1, -1, -1, -1, -1};  // the question's words, TEAM (1) and PLAYER (3)
  int32_t number = -1;
  InfoScroll rows;

 private:
  void QuestionShow();
  void QuestionFade();
  void ChoiceColour();
  void NumberShow();
};

class ContinueCareerScreen : public FeBaseScreen {
 public:
  static constexpr int kItems = 7;
  // 0 while more seasons are to come, 1 after the last one.
  static int MenuGet();
  // "Quit" erases the career.
  static void CareerErase();

  int Update() override;
  int NextScreen(int code) override;

  int32_t chosen = 0;
  int32_t shownMenu = 0;
};
