// The general-manager menu of a running season or career (screen 23): player cards, the
// rookie's status when a created player is followed, trades and free agents in league mode
// (past the trade deadline only after an override), the farm system, trade updates and the
// disabled list.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

class ManagerScreen : public FeBaseScreen {
 public:
  static constexpr int kMostItems = 7;

  // The menu's items and their screens for the current settings (a followed rookie adds
  // "Rookie Status"); the count.
  static int ItemsGet(const char** texts, int* targets);
  // Whether the trade and free-agent items ask to override the deadline.
  static bool DeadlinePassed(int itemCount);
  // Sets the trade screen's flags for the item: league mode, free agents for "Free Agents".
  static void TradeFlagsSet(const char* itemText);

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  int32_t itemCount = 6;
};
