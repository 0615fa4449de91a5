/*
 * Builds the general-manager menu from the current settings, hands it to the shared menu object
 * and turns the chosen row into the next screen. Update fills the menu in state 0, then forwards
 * each call until the menu returns a nonzero code. NextScreen rebuilds the list to look the row
 * up, so the setting behind the optional row must not change in between.
 */
#include "frontend/roster/manager_screen.h"

#include <cstdio>
#include <cstring>

#include "frontend/roster/roster_messages.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/menu_screen.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"

namespace {

constexpr int kSettingFollowedRookie = 61;
constexpr int kDeadlineMessage = 23;
constexpr int kDeadlineDay = 129;

const char* const kItems[ManagerScreen::kMostItems] = {"Player Card",   "Rookie Status", "Trade Players", "Free Agents",
                                                       "Farm System",   "Trade Updates", "Disabled List"};
// Entry i is the screen for text i of kItems, so the two arrays change together.
constexpr int kTargets[ManagerScreen::kMostItems] = {13, 45, 10, 10, 38, 41, 42};

}  // namespace

int ManagerScreen::ItemsGet(const char** texts, int* targets) {
  const bool rookie = Setting(kSettingFollowedRookie) != 0;
  int n = 0;
  for (int i = 0; i < kMostItems; ++i) {
    // Skipping this row moves the later ones up: without it, row 1 is Trade Players with target
    // 10.
    if (i == 1 && !rookie) continue;
    texts[n] = kItems[i];
    targets[n] = kTargets[i];
    ++n;
  }
  return n;
}

bool ManagerScreen::DeadlinePassed(int count) {
  // The limit is a day later with all seven rows: day 129 passes for six, day 130 for seven.
  return Setting(kSettingDay) >= kDeadlineDay + (count == kMostItems ? 1 : 0);
}

void ManagerScreen::TradeFlagsSet(const char* itemText) {
  TradeScreen::leagueFlag = 1;
  TradeScreen::freeAgentFlag = std::strcmp(itemText, "Free Agents") == 0 ? 1 : 0;
}

void ManagerScreen::GetTitle(char* out) { out[0] = '\0'; }

int ManagerScreen::NextScreen(int code) {
  const char* texts[kMostItems];
  int targets[kMostItems];
  const int n = ItemsGet(texts, targets);
  const int item = g_menuScreen != nullptr ? g_menuScreen->cursor : cursor;
  if (code != 1 || item < 0 || item >= n) return previousScreen;
  TradeFlagsSet(texts[item]);
  return targets[item];
}

int ManagerScreen::Update() {
  if (g_menuScreen == nullptr) return 0;
  if (state == 0) {
    RosterMessagesSet(g_feMessageBox);
    const char* texts[kMostItems];
    int targets[kMostItems];
    itemCount = ItemsGet(texts, targets);
    MenuItem items[kMostItems];
    int guarded[2], messages[2] = {kDeadlineMessage, kDeadlineMessage}, guards = 0;
    for (int i = 0; i < itemCount; ++i) {
      items[i] = MenuItem{};
      items[i].enabled = 1;
      std::snprintf(items[i].text, sizeof items[i].text, "%s", texts[i]);
      // Two kTargets entries are 10, which fills guarded and messages; a third would overrun them.
      if (targets[i] == 10) guarded[guards++] = i;
    }
    // The cursor is kept between visits, while the list may have lost a row.
    if (cursor < 0 || cursor >= itemCount) cursor = 0;
    g_menuScreen->ItemsSet(itemCount, items, "GENERAL MANAGER", 0, cursor);
    if (DeadlinePassed(itemCount)) g_menuScreen->ItemConfirmSet(guards, messages, guarded);
    state = 1;
    return 0;
  }
  const int code = g_menuScreen->Update();
  if (code == 0) return 0;
  cursor = g_menuScreen->cursor;
  if (code == 1) {
    const char* texts[kMostItems];
    int targets[kMostItems];
    const int n = ItemsGet(texts, targets);
    if (cursor < n) TradeFlagsSet(texts[cursor]);
  }
  exitCode = code;
  // The next Update then builds the menu afresh.
  state = 0;
  return code;
}
