// The general-manager menu: its items, the trade deadline's question and the trade screen's
// mode it sets; and the rosters menu's mode for the exhibition rosters.
#include "frontend/roster/manager_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/league_data.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_test_widgets.h"
#include "frontend/shell/rosters_screen.h"

namespace {

// Fixture for both menus: starts from a cold low memory with setting 61 and the day at 0, so each
// test sets only the values it is about.
class Manager : public fescreens::Fixture {
 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    LowMem_ColdStart();
    SettingSet(61, 0);
    SettingSet(kSettingDay, 0);
  }
  // Enters the menu as screen 23 and waits for its input.
  ManagerScreen* Open() {
    screen_ = std::make_unique<ManagerScreen>();
    screen_->previousScreen = 20;
    // The manager gets a plain pointer while the fixture keeps ownership. A second Open destroys
    // the earlier screen first, so the new one must be put in place before any frame runs.
    manager_->ScreenPut(23, screen_.get());
    manager_->currentScreen = 23;
    Settle(150);
    return screen_.get();
  }
  std::unique_ptr<ManagerScreen> screen_;
};

TEST_F(Manager, ItemsAndTheDeadlineByMenuSize) {
  const struct {
    int rookie, day, items;
    // Each pair sits on both sides of the limit: day 128 passes and 129 asks with setting 61 at 0;
    // with it at 1, day 129 passes and 130 asks.
    bool asks;
  } cases[] = {{0, 128, 6, false}, {0, 129, 6, true}, {1, 129, 7, false}, {1, 130, 7, true}};
  for (const auto& c : cases) {
    SettingSet(61, c.rookie);
    SettingSet(kSettingDay, c.day);
    Open();
    SCOPED_TRACE(testing::Message() << "rookie " << c.rookie << " day " << c.day);
    // Must hold before the item texts are read by index below.
    ASSERT_EQ(g_menuScreen->itemCount, c.items);
    EXPECT_EQ(g_menuScreen->confirmCount, c.asks ? 2 : 0);
    if (c.asks) {
      EXPECT_STREQ(g_menuScreen->items[g_menuScreen->confirmItems[0]].text, "Trade Players");
      EXPECT_STREQ(g_menuScreen->items[g_menuScreen->confirmItems[1]].text, "Free Agents");
      EXPECT_EQ(g_menuScreen->confirmMessages[0], 23);
    }
    EXPECT_STREQ(g_menuScreen->items[1].text, c.rookie ? "Rookie Status" : "Trade Players");
  }
}

TEST_F(Manager, TheOverrideLeadsToTheTradeScreenInLeagueMode) {
  SettingSet(kSettingDay, 140);
  // Both flags start opposite to the values expected at the end, so the test fails if choosing the
  // item does not write them.
  TradeScreen::leagueFlag = 0;
  TradeScreen::freeAgentFlag = 1;
  Open();
  Frame(kFeDown);
  ASSERT_EQ(g_menuScreen->cursor, 1);
  Frame(kFeConfirm);
  EXPECT_EQ(g_menuScreen->state, 5) << "the deadline question";
  // The answer is written straight into the box instead of being pressed on it; the next frame
  // lets the menu read it.
  box_->result = kFeBack;
  Frame();
  EXPECT_EQ(g_menuScreen->state, 4);
  EXPECT_EQ(g_menuScreen->cursor, 1) << "cancel stays on the item";
  Frame(kFeConfirm);
  box_->result = kFeConfirm;
  // Leaving takes some frames; the limit of 200 makes a menu that stays put fail the check below
  // instead of hanging.
  for (int i = 0; i < 200 && manager_->currentScreen == 23; ++i) Frame();
  EXPECT_EQ(manager_->currentScreen, 10);
  EXPECT_EQ(TradeScreen::leagueFlag, 1);
  EXPECT_EQ(TradeScreen::freeAgentFlag, 0);
}

TEST_F(Manager, EachItemLeadsToItsScreen) {
  const char* texts[ManagerScreen::kMostItems];
  int targets[ManagerScreen::kMostItems];
  SettingSet(61, 1);
  ASSERT_EQ(ManagerScreen::ItemsGet(texts, targets), 7);
  // Two entries share screen 10, so the target alone cannot tell trading from signing; the flags
  // checked below do.
  const int want[7] = {13, 45, 10, 10, 38, 41, 42};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(targets[i], want[i]) << texts[i];
  ManagerScreen::TradeFlagsSet("Free Agents");
  EXPECT_EQ(TradeScreen::freeAgentFlag, 1);
  EXPECT_EQ(TradeScreen::leagueFlag, 1);

  // The exhibition rosters' menu works on the base table.
  RostersScreen rosters;
  g_menuScreen->cursor = 3;
  EXPECT_EQ(rosters.NextScreen(1), 10);
  EXPECT_EQ(TradeScreen::leagueFlag, 0);
  EXPECT_EQ(TradeScreen::freeAgentFlag, 1);
  // Leaves freeAgentFlag at 1 from the step before, so this shows that another item clears it.
  g_menuScreen->cursor = 0;
  rosters.NextScreen(1);
  EXPECT_EQ(TradeScreen::freeAgentFlag, 0);
}

}  // namespace
