#include "longhit/contest_menu.h"

#include <gtest/gtest.h>

#include <utility>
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
    menu.Build(ContestMenu::kEnd, -1);
    for (int i = 0; i < ContestMenu::kOpenFrames; ++i) ASSERT_EQ(menu.Update(kConfirm, 0), 0);
    ASSERT_EQ(menu.state, ContestMenu::kReady);
  }
  // Frames until the menu reports closed, or -1 within `most`.
  int FramesToClose(int most = 30) {
    for (int i = 1; i <= most; ++i)
      if (menu.Update(kConfirm, 0)) return i;
    return -1;
  }
  ContestMenu menu;
};

TEST_F(EndMenu, MovesWrapAroundTheFourItems) {
  struct Case {
    std::vector<int> presses;
    int selected;
  } cases[] = {
      {{kDown}, ContestMenu::kWinner},
      {{kUp}, ContestMenu::kQuit},
      {{kDown, kDown, kDown, kDown}, ContestMenu::kStandings},
      {{kDown, kDown, kUp}, ContestMenu::kWinner},
      // Back and start do nothing here: the contest is over, there is no play to go back to.
      {{kBack, kStart}, ContestMenu::kStandings},
  };
  for (const Case& c : cases) {
    menu = ContestMenu{};
    Ready();
    g_sounds.clear();
    for (int p : c.presses) menu.Update(p, 0);
    EXPECT_EQ(menu.ChoiceGet(), c.selected);
    EXPECT_EQ(menu.state, ContestMenu::kReady);
    int moves = 0;
    for (int p : c.presses) moves += (p & (kUp | kDown)) ? 1 : 0;
    EXPECT_EQ(g_sounds, std::vector<int>(moves, 1));
  }
}

TEST_F(EndMenu, StandingsAndWinnerCloseAtOnceAndAreRemembered) {
  for (int item : {ContestMenu::kStandings, ContestMenu::kWinner}) {
    menu = ContestMenu{};
    g_sounds.clear();
    Ready();
    if (item == ContestMenu::kWinner) menu.Update(kDown, 0);
    menu.Update(kConfirm, 0);
    EXPECT_EQ(menu.state, ContestMenu::kAnimating);
    // Presses while the items fade out move nothing.
    menu.Update(kDown, 0);
    EXPECT_EQ(FramesToClose(), ContestMenu::kCloseFrames - 1);
    EXPECT_EQ(menu.ChoiceGet(), item);
    EXPECT_EQ(menu.Update(0, 0), 1) << "a closed menu keeps saying so";
    EXPECT_EQ(g_sounds.front(), 17);
    EXPECT_EQ(g_sounds.back(), 8);
    // Back from the board or the winner screen, the menu opens on the same item.
    menu.Build(ContestMenu::kEnd, -1);
    EXPECT_EQ(menu.ChoiceGet(), item);
    EXPECT_EQ(menu.Update(0, 0), 0);
  }
}

TEST_F(EndMenu, RestartAndQuitAskFirst) {
  struct Case {
    int downs;
    int box;
  } cases[] = {{2, ContestMenu::kConfirmRestart}, {3, ContestMenu::kConfirmQuit}};
  for (const Case& c : cases) {
    menu = ContestMenu{};
    Ready();
    for (int i = 0; i < c.downs; ++i) menu.Update(kDown, 0);
    menu.Update(kConfirm, 0);
    ASSERT_EQ(menu.state, ContestMenu::kConfirming);
    EXPECT_EQ(menu.confirm, c.box);
    EXPECT_EQ(std::exchange(menu.asked, 0), c.box) << "the box to open, once";
    // While the box is up the menu's own buttons do nothing, and no answer is no answer.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(menu.Update(kUp | kConfirm, 0), 0);
    EXPECT_EQ(menu.state, ContestMenu::kConfirming);
    EXPECT_EQ(menu.selected, c.downs);
    // Answered with back: the menu is back, nothing chosen.
    menu.Update(0, kBack);
    EXPECT_EQ(menu.state, ContestMenu::kReady);
    EXPECT_EQ(menu.confirm, 0);
    // Asked again and answered with confirm: the menu closes on the item.
    menu.Update(kConfirm, 0);
    menu.Update(0, kConfirm);
    EXPECT_EQ(menu.state, ContestMenu::kAnimating);
    EXPECT_EQ(FramesToClose(), ContestMenu::kCloseFrames);
    EXPECT_EQ(menu.selected, c.downs);
  }
}

TEST_F(EndMenu, IgnoresInputUntilItsItemsHaveFadedIn) {
  menu.Build(ContestMenu::kEnd, -1);
  EXPECT_EQ(g_sounds, std::vector<int>{17});
  for (int i = 0; i < ContestMenu::kOpenFrames - 1; ++i) menu.Update(kDown | kConfirm, 0);
  EXPECT_EQ(menu.ChoiceGet(), ContestMenu::kStandings);
  menu.Update(0, 0);
  EXPECT_EQ(menu.state, ContestMenu::kReady);
  menu.Update(kDown, 0);
  EXPECT_EQ(menu.ChoiceGet(), ContestMenu::kWinner);
}

}  // namespace
