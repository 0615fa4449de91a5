#include "longhit/contest_end_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"

namespace {

constexpr int kUp = 0x1000, kDown = 0x4000, kConfirm = 0x40, kBack = 0x10, kStart = 0x0800;

std::vector<int> g_sounds;

int SoundHeard(int, const void* payload, uint64_t) {
  g_sounds.push_back(static_cast<const int32_t*>(payload)[0]);
  return 0;
}

class EndMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    EventMan::Init();
    EventMan::Subscribe(EVENT_INTERFACE_SOUND, SoundHeard, 0, 2);
    g_sounds.clear();
  }
  void TearDown() override { EventMan::Init(); }
  // Opens the menu and lets its items fade in; the menu takes input from then on.
  void Ready() {
    menu.Build(-1);
    for (int i = 0; i < ContestEndMenu::kOpenFrames; ++i) ASSERT_EQ(menu.Update(kConfirm, 0), 0);
    ASSERT_EQ(menu.state, ContestEndMenu::kReady);
  }
  // Frames until the menu reports closed, or -1 within `most`.
  int FramesToClose(int most = 30) {
    for (int i = 1; i <= most; ++i)
      if (menu.Update(kConfirm, 0)) return i;
    return -1;
  }
  ContestEndMenu menu;
};

TEST_F(EndMenu, MovesWrapAroundTheFourItems) {
  struct Case {
    std::vector<int> presses;
    int selected;
  } cases[] = {
      {{kDown}, ContestEndMenu::kWinner},
      {{kUp}, ContestEndMenu::kQuit},
      {{kDown, kDown, kDown, kDown}, ContestEndMenu::kStandings},
      {{kDown, kDown, kUp}, ContestEndMenu::kWinner},
      // Back and start do nothing here: the contest is over, there is no play to go back to.
      {{kBack, kStart}, ContestEndMenu::kStandings},
  };
  for (const Case& c : cases) {
    menu = ContestEndMenu{};
    Ready();
    g_sounds.clear();
    for (int p : c.presses) menu.Update(p, 0);
    EXPECT_EQ(menu.selected, c.selected);
    EXPECT_EQ(menu.state, ContestEndMenu::kReady);
    int moves = 0;
    for (int p : c.presses) moves += (p & (kUp | kDown)) ? 1 : 0;
    EXPECT_EQ(g_sounds, std::vector<int>(moves, 1));
  }
}

TEST_F(EndMenu, StandingsAndWinnerCloseAtOnceAndAreRemembered) {
  for (int item : {ContestEndMenu::kStandings, ContestEndMenu::kWinner}) {
    menu = ContestEndMenu{};
    g_sounds.clear();
    Ready();
    if (item == ContestEndMenu::kWinner) menu.Update(kDown, 0);
    menu.Update(kConfirm, 0);
    EXPECT_EQ(menu.state, ContestEndMenu::kAnimating);
    // Presses while the items fade out move nothing.
    menu.Update(kDown, 0);
    EXPECT_EQ(FramesToClose(), ContestEndMenu::kCloseFrames - 1);
    EXPECT_EQ(menu.selected, item);
    EXPECT_EQ(menu.Update(0, 0), 1) << "a closed menu keeps saying so";
    EXPECT_EQ(g_sounds.front(), 17);
    EXPECT_EQ(g_sounds.back(), 8);
    // Back from the board or the winner screen, the menu opens on the same item.
    menu.Build(-1);
    EXPECT_EQ(menu.selected, item);
    EXPECT_EQ(menu.Update(0, 0), 0);
  }
}

TEST_F(EndMenu, RestartAndQuitAskFirst) {
  struct Case {
    int downs;
    int box;
  } cases[] = {{2, ContestEndMenu::kConfirmRestart}, {3, ContestEndMenu::kConfirmQuit}};
  for (const Case& c : cases) {
    menu = ContestEndMenu{};
    Ready();
    for (int i = 0; i < c.downs; ++i) menu.Update(kDown, 0);
    menu.Update(kConfirm, 0);
    ASSERT_EQ(menu.state, ContestEndMenu::kConfirming);
    EXPECT_EQ(menu.confirm, c.box);
    // While the box is up the menu's own buttons do nothing, and no answer is no answer.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(menu.Update(kUp | kConfirm, 0), 0);
    EXPECT_EQ(menu.state, ContestEndMenu::kConfirming);
    EXPECT_EQ(menu.selected, c.downs);
    // Answered with back: the menu is back, nothing chosen.
    menu.Update(0, kBack);
    EXPECT_EQ(menu.state, ContestEndMenu::kReady);
    EXPECT_EQ(menu.confirm, 0);
    // Asked again and answered with confirm: the menu closes on the item.
    menu.Update(kConfirm, 0);
    menu.Update(0, kConfirm);
    EXPECT_EQ(menu.state, ContestEndMenu::kAnimating);
    EXPECT_EQ(FramesToClose(), ContestEndMenu::kCloseFrames);
    EXPECT_EQ(menu.selected, c.downs);
  }
}

TEST_F(EndMenu, IgnoresInputUntilItsItemsHaveFadedIn) {
  menu.Build(-1);
  EXPECT_EQ(g_sounds, std::vector<int>{17});
  for (int i = 0; i < ContestEndMenu::kOpenFrames - 1; ++i) menu.Update(kDown | kConfirm, 0);
  EXPECT_EQ(menu.selected, ContestEndMenu::kStandings);
  menu.Update(0, 0);
  EXPECT_EQ(menu.state, ContestEndMenu::kReady);
  menu.Update(kDown, 0);
  EXPECT_EQ(menu.selected, ContestEndMenu::kWinner);
}

}  // namespace
