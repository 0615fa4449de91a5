// The user-record screens: the menu (screen 4), creating, renaming and deleting users
// (52), the feat tables (53) and the head-to-head records (54).
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class UserrecScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
};

class UserCreateScreen : public FeBaseScreen {
 public:
  static constexpr int kPanels = 8;
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  // One frame's presses while choosing or editing (tests drive it directly).
  void Input(uint32_t presses);

  int32_t selected = 0;  // panel 0-7: user 1-8 on the screen, record user 0-7
  int32_t editing = 0;
  char edit[4] = {};
  int32_t mark = 0;
  int32_t asking = 0;  // the delete question is open
  int32_t panels[kPanels] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t panelBoxes[kPanels] = {-1, -1, -1, -1, -1, -1, -1, -1};  // the dark box behind each panel's text
  int32_t counter = 0;
  int32_t nextState = 0;

 private:
  void PanelText(int panel);
};

class UserStatsScrollStrings : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class UserStatsScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  int32_t category = 0;  // kept between visits
  int32_t label = -1, header = -1, list = -1;
  int32_t frame = -1;  // the dark frame behind the label, header and rows
  int32_t counter = 0;
  UserStatsScrollStrings rows;

 private:
  void Refresh();
};

class UserVsUserScrollStrings : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class UserVsUserScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  // The next user shown from `from` in `direction` (users in use and the computer, wrapping
  // 0 -> 8); `from` when no other qualifies.
  static int ShownStep(int from, int direction);
  // The user the list's row names (the other users in use, the computer included).
  static int RowUser(int shown, int row);
  int32_t shown = 0;
  int32_t title = -1, header = -1, list = -1;
  int32_t frame = -1;  // the dark frame behind the title, header and rows
  int32_t counter = 0;
  UserVsUserScrollStrings rows;

 private:
  void Refresh();
};
