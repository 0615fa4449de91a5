// The season menu and the playoffs menu: each leads to the one- or two-user set-up (or the
// final series alone) with the kind or mode that set-up serves; the season menu also to
// career mode and to the franchise team select.
#pragma once

#include "frontend/shell/fe_base_screen.h"

class FeMessageBox;

class SeasonMenuScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
};

class PlayoffsMenuScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
};

// The question a new mode asks before it replaces the mode in progress (setting 44): the
// message template, or 255 when nothing is in progress.
int SeasonModeConfirmGet(int mode);
// The questions a new mode asks when another is in progress (messages 42, 105, 107, 285).
void ModeConfirmTextsSet(FeMessageBox* box);
