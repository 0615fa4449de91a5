/*
 * Fills the shared menu with seven items, runs it, and turns the chosen item into the next
 * screen's number. Update builds the menu in state 0, steps it in state 1, and in state 2 waits
 * for the message after a reset to close before building the menu again. NextScreen also sets the
 * flags that the trade and create screens read, so it has to run before those open.
 */
#include "frontend/shell/rosters_screen.h"

#include <cstdio>

#include "frontend/roster/create_screen.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/menu_screen.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"

// In the order of kItemTexts. Items 0 and 3 share screen 10 and differ only in the free-agent flag
// set by NextScreen.
const int RostersScreen::kTargets[kItems] = {10, 11, 49, 10, 13, 6, 3};

namespace {
const char* const kItemTexts[RostersScreen::kItems] = {"Trade Players", "Create Player", "Draft",        "Free Agents",
                                                       "Player Cards",  "Save Rosters",  "Reset Rosters"};
constexpr int kResetWarning = 85, kResetDone = 86;
}  // namespace

void RostersScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "GENERAL MANAGER"); }

int RostersScreen::NextScreen(int code) {
  const int item = g_menuScreen != nullptr ? g_menuScreen->cursor : cursor;
  // The exhibition rosters: trades and signings work on the base table.
  if (item == 0 || item == 3) {
    TradeScreen::leagueFlag = 0;
    TradeScreen::freeAgentFlag = item == 3 ? 1 : 0;
  }
  // A player made from here is neither a career rookie nor a spring-training one.
  if (item == 1 && g_feScreenManager != nullptr)
    if (auto* create = dynamic_cast<CreateScreen*>(g_feScreenManager->Screen(11))) {
      create->careerFlag = 0;
      create->kind = 0;
    }
  // Back arrives as -1 and falls through to 0, the same screen that state 0 stores as the previous
  // one.
  if (code == 1 && item >= 0 && item < kItems) return kTargets[item];
  return 0;
}

int RostersScreen::Update() {
  switch (state) {
    case 0: {
      previousScreen = 0;
      if (g_feMessageBox != nullptr) {
        g_feMessageBox->EntrySet(kResetWarning, "WARNING", "Rosters will be reset.\\All trades will be lost.\\", 67);
        g_feMessageBox->EntrySet(kResetDone, "SUCCESS", "Rosters have been reset.\\", 9);
      }
      MenuItem items[kItems];
      for (int i = 0; i < kItems; ++i) {
        items[i] = MenuItem{};
        items[i].enabled = 1;
        std::snprintf(items[i].text, sizeof items[i].text, "%s", kItemTexts[i]);
      }
      g_menuScreen->ItemsSet(kItems, items, "GENERAL MANAGER", 0, cursor);
      // The warning guards the item by its number, 6, so the reset must stay last in kItemTexts.
      const int messages[1] = {kResetWarning}, numbers[1] = {kItems - 1};
      g_menuScreen->ItemConfirmSet(1, messages, numbers);
      state = 1;
      return 0;
    }
    case 1: {
      const int code = g_menuScreen->Update();
      if (code == 0) return 0;
      // Kept so that a rebuilt menu opens on the item last chosen.
      cursor = g_menuScreen->cursor;
      if (code == 2) {
        // The warning was answered with reset: the base rosters come back; the league's stay.
        TeamTablesReset(1);
        if (g_feMessageBox != nullptr) g_feMessageBox->Open(kResetDone, 0, 0, 0);
        state = 2;
        return 0;
      }
      exitCode = code;
      // The menu object is shared, so each new visit must fill it again from state 0.
      state = 0;
      return code;
    }
    case 2:
      // With no message box there is nothing to wait for, and the next update rebuilds the menu.
      if (g_feMessageBox == nullptr || g_feMessageBox->state == 0) state = 0;
      return 0;
    default:
      state = 0;
      return 0;
  }
}
