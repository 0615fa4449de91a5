/*
 * Drives the front end's menus and checks where they lead, which settings they leave and which
 * program they would launch. A test puts the manager on a screen by writing currentScreen, sets
 * state to 0 where the screen has to enter afresh, then feeds presses through Frame or calls
 * NextScreen directly, with 1 for forward and -1 for back. Launches go to a hook that gathers them
 * in g_launches. Passes of a loop share one set of widget pools and screens, so a pass has to undo
 * what the next one would trip over.
 */
#include "frontend/shell/fe_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/season/season_fixture.h"
#include "frontend/shell/fe_least_screens.h"
#include "frontend/shell/fe_tips_screen.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_test_plates.h"

namespace {

std::vector<int> g_launches;

class Screens : public fescreens::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    seasonfix::NewSeason(11);
    g_launches.clear();
    // The hook is a plain function pointer, so the lambda can capture nothing; that is why the
    // list of launches stands at namespace scope.
    g_feLaunchHook = [](int program) { g_launches.push_back(program); };
  }
  void TearDown() override {
    g_feLaunchHook = nullptr;
    Fixture::TearDown();
  }
};

TEST_F(Screens, AnIdleMinuteOnTheTopScreenStartsAnAttractGame) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    RpRandomSeedSet(seed);
    g_launches.clear();
    TopScreen* top = static_cast<TopScreen*>(manager_->Screen(0));
    top->state = 0;
    manager_->currentScreen = 0;
    int frames = 0;
    // The bound of 200 keeps a screen that never reaches state 1 from hanging the run; the
    // assertion after the loop then reports it.
    while (top->state != 1 && frames < 200) {
      Frame();
      ++frames;
    }
    ASSERT_EQ(top->state, 1);
    // The launch must fall on an exact frame: 3599 idle frames launch nothing and the 3600th does.
    // Later seeds also prove that entering through state 0 winds the idle count up again.
    for (int i = 0; i < TopScreen::kIdleFrames - 1; ++i) Frame();
    EXPECT_TRUE(g_launches.empty());
    Frame();
    ASSERT_EQ(g_launches, std::vector<int>{0});
    const uint8_t* s = LowMem_Settings();
    const int home = GetGameSetting(s, kSettingHomeClub), away = GetGameSetting(s, kSettingAwayClub);
    EXPECT_NE(home, away);
    EXPECT_LT(home, 30);
    EXPECT_LT(away, 30);
    EXPECT_EQ(GetGameSetting(s, kSettingStadium), home);
    // Settings 40 and 41 hold the two sides, and 2 is the value LaunchSidesSettle also writes for
    // a side whose pad is not connected.
    EXPECT_EQ(GetGameSetting(s, 40), 2);
    EXPECT_EQ(GetGameSetting(s, 41), 2);
    EXPECT_EQ(GetGameSetting(s, kSettingGameType), 6);
    // The game teams are the two clubs by meaning: slot 1 home, slot 0 away.
    EXPECT_EQ(recfield::Get16(LowMem_GameTeam(1)->header + TeamRecord::kClubCode),
              recfield::Get16(LowMem_TeamA(home)->header + TeamRecord::kClubCode));
    EXPECT_EQ(recfield::Get16(LowMem_GameTeam(0)->header + TeamRecord::kClubCode),
              recfield::Get16(LowMem_TeamA(away)->header + TeamRecord::kClubCode));
    // The next seed enters the screen again from state 0, so this pass's rods go back to the
    // shared pool first.
    for (int& r : top->rods) rods_->Free(r);
  }
}

// QUICK START and LOAD GAME slide every rod away; the other choices leave the chosen rod
// as the next menu's title.
TEST_F(Screens, TheTopScreensChoicesLeadOnWithOrWithoutTheirRod) {
  const int targets[5] = {1, 2, 3, 4, 6};
  for (int choice = 0; choice < 5; ++choice) {
    SCOPED_TRACE(choice);
    TopScreen* top = static_cast<TopScreen*>(manager_->Screen(0));
    top->state = 0;
    top->cursor = choice;
    manager_->currentScreen = 0;
    manager_->TitleRodSet(-1);
    while (top->state != 1) Frame();
    Frame(kFeConfirm);
    // The confirm press lasts one frame; these frames carry none. The loop ends as soon as the
    // current screen changes, so the rods are counted before the next menu gets further frames to
    // add its own.
    for (int i = 0; i < 200 && manager_->currentScreen == 0; ++i) {
      FePressesSet(0, 0);
      manager_->Step();
      Widgets();
    }
    EXPECT_EQ(manager_->currentScreen, targets[choice]);
    const bool away = choice == 1 || choice == 4;
    EXPECT_EQ(LiveRods(), away ? 0 : 1);
    EXPECT_EQ(manager_->TitleRodGet() >= 0, !away);
    // A rod kept as the next menu's title would still be counted by LiveRods in the next pass,
    // where 0 or 1 is expected.
    if (!away) rods_->Free(manager_->TitleRodGet());
    manager_->TitleRodSet(-1);
    // The manager reached the target screen in this pass; state 0 makes it enter from the
    // beginning if it is used again.
    manager_->Screen(targets[choice])->state = 0;
  }
}

// A rod handed back by the menu the user left carries that menu's title; on the top screen it
// is the choice's rod again and reads the choice's label.
TEST_F(Screens, AHandedBackRodReadsItsChoicesLabel) {
  const char* const labels[TopScreen::kChoices] = {"SELECT GAME", "QUICK START", "GENERAL MANAGER", "USER RECORDS",
                                                   "LOAD GAME"};
  const struct {
    int cursor;
    const char* menuTitle;
  } cases[] = {{0, "CONTINUE CAREER"}, {4, "SEASON"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menuTitle);
    TopScreen* top = static_cast<TopScreen*>(manager_->Screen(0));
    top->state = 0;
    top->cursor = c.cursor;
    manager_->currentScreen = 0;
    const int handed = rods_->Create(c.menuTitle, 320, 320, 0, 50.0f);
    ASSERT_GE(handed, 0);
    manager_->TitleRodSet(handed);
    Frame();
    ASSERT_EQ(top->rods[c.cursor], handed);
    for (int i = 0; i < TopScreen::kChoices; ++i) {
      // A rod holds its text indirectly: label is an index into the font engine's strings, and the
      // string's first segment gives the stored text. Checking all five shows that the handed rod
      // was relabelled and the others got their own labels.
      const FeString& s = fonts_->strings[rods_->rods[top->rods[i]].label];
      EXPECT_EQ(std::string(fonts_->StoreText(s.metric.segmentText[0])), labels[i]) << i;
    }
    for (int& r : top->rods) rods_->Free(r);
    manager_->TitleRodSet(-1);
  }
}

TEST_F(Screens, TheGameTypeItemsSetTheExhibitionMode) {
  const int targets[6] = {24, 7, 24, 15, 9, 16};
  const int modes[6] = {0, 0, 1, 0, 2, 0};
  SelgameScreen* sel = static_cast<SelgameScreen*>(manager_->Screen(1));
  auto* ex = static_cast<ExhibitionSelTeamScreen*>(manager_->Screen(24));
  char title[64];
  for (int item = 0; item < 6; ++item) {
    g_menuScreen->cursor = item;
    // 9 is outside the expected modes 0 to 2, so a mode of 0 afterwards proves that NextScreen
    // wrote it, even for items that lead somewhere other than screen 24.
    ex->mode = 9;
    EXPECT_EQ(sel->NextScreen(1), targets[item]) << item;
    EXPECT_EQ(ex->mode, modes[item]) << item;
  }
  g_menuScreen->cursor = 4;
  ex->GetTitle(title);
  // Starts the top screen's cursor away from 0, so the check below can tell that going back puts
  // it on the choice that leads to this menu.
  manager_->Screen(0)->cursor = 3;
  sel->previousScreen = 0;
  EXPECT_EQ(sel->NextScreen(-1), 0);
  EXPECT_EQ(manager_->Screen(0)->cursor, 0);
  // The menu shows six items.
  manager_->currentScreen = 1;
  sel->state = 0;
  Settle(100);
  EXPECT_EQ(g_menuScreen->itemCount, 6);
  EXPECT_STREQ(g_menuScreen->items[5].text, "Home Run Derby");
}

TEST_F(Screens, TheConfirmationStepLeadsByWhereItCameFrom) {
  SelteamScreen* s = static_cast<SelteamScreen*>(manager_->Screen(8));
  struct Case {
    int previous;
    int next;
  } cases[] = {{1, 14}, {7, 20}, {9, 0}, {3, 1}, {8, 9}, {30, 9}};
  // The last two cases, 8 and 30, share the result 9 and stand for origins without a road of their
  // own. Back returns the origin itself in each case.
  for (const Case& c : cases) {
    s->previousScreen = c.previous;
    EXPECT_EQ(s->NextScreen(1), c.next) << c.previous;
    EXPECT_EQ(s->NextScreen(-1), c.previous);
  }
  // Confirm wins over back in one frame.
  manager_->currentScreen = 8;
  s->previousScreen = 1;
  // One frame without presses comes before the double press, and one after it lets the change take
  // effect. Back would have led to screen 1, so 14 shows that confirm won.
  Frame();
  Frame(kFeConfirm | kFeBack);
  Frame();
  EXPECT_EQ(manager_->currentScreen, 14);
}

TEST_F(Screens, ThePreGameMenuLaunchesOnlyPlayGame) {
  PregameScreen* p = static_cast<PregameScreen*>(manager_->Screen(14));
  // From the contest set-up the line-up, options and tips are greyed.
  p->previousScreen = 16;
  // The cursor starts on item 3, which is greyed here, so entering has to move it to item 0.
  p->cursor = 3;
  manager_->currentScreen = 14;
  Frame();
  EXPECT_EQ(p->cursor, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_menuScreen->items[i].enabled, i < 2 ? 1 : 0) << i;
  // Cleared first so that the 5 found below can only come from NextScreen: going back sets the
  // contest set-up's state instead of letting it start from 0.
  manager_->Screen(16)->state = 0;
  EXPECT_EQ(p->NextScreen(-1), 16);
  EXPECT_EQ(manager_->Screen(16)->state, 5);
  // Stadium Select leads on and launches nothing; Play Game launches MAINPLAY at once.
  SetGameSetting(LowMem_Settings(), kSettingGameType, 5);
  g_menuScreen->cursor = 1;
  EXPECT_EQ(p->NextScreen(1), 19);
  EXPECT_TRUE(g_launches.empty());
  g_menuScreen->cursor = 0;
  // The hook returns, unlike a real launch, so the call comes back and the test can go on.
  // g_launches is not cleared between the two launches, hence the growing list.
  p->NextScreen(1);
  EXPECT_EQ(g_launches, std::vector<int>{0});
  // Game type 3 asks for program 1, the number LaunchGame turns into LONGHIT.ELF; type 5 above
  // asked for 0, the match game.
  SetGameSetting(LowMem_Settings(), kSettingGameType, 3);
  p->NextScreen(1);
  EXPECT_EQ(g_launches, (std::vector<int>{0, 1}));
}

// The tips read input only once their opening wait is over; the text follows the list's
// row; back returns where the screen came from once its closing wait has passed.
TEST_F(Screens, TheTipsFollowTheListAndGoBack) {
  FeBaseScreen* tips = manager_->Screen(kScreenTips);
  tips->previousScreen = 14;
  manager_->currentScreen = kScreenTips;
  Frame();
  // Entering sets a wait of 45, so 40 frames of back all fall inside it. The presses are dropped
  // rather than kept: the screen is still there after the settling frames.
  for (int i = 0; i < 40; ++i) Frame(kFeBack);
  EXPECT_EQ(manager_->currentScreen, kScreenTips) << "back during the opening wait left the tips";
  Settle(20);
  Frame(kFeDown);
  Frame(kFeDown);
  auto* t = static_cast<TipsScreen*>(tips);
  EXPECT_EQ(lists_->lists[t->list].selected, 2);
  // Two presses of down from row 0 give row 2, whose title must stand at the very start of the
  // title string.
  const std::string shown = fonts_->StoreText(fonts_->strings[t->titleString].metric.segmentText[0]);
  EXPECT_EQ(shown.rfind("Guess Pitch Location", 0), 0u) << shown;
  // The tip's name, its lines and the list read on the rod's dark panels.
  fetest::ExpectReadsOnDarkPanel(*palette_, *fonts_, t->titleString);
  for (const int32_t line : t->lines) fetest::ExpectReadsOnDarkPanel(*palette_, *fonts_, line);
  // Stops at the smaller of the visible rows and the filled ones, so no row string without a tip
  // is looked at.
  for (int i = 0; i < lists_->lists[t->list].visible && i < lists_->lists[t->list].rows; ++i)
    fetest::ExpectReadsOnDarkPanel(*palette_, *fonts_, lists_->lists[t->list].rowStrings[i]);
  Frame(kFeBack);
  int frames = 0;
  while (manager_->currentScreen == kScreenTips && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(manager_->currentScreen, 14);
  // Close sets a wait of 45; the rest are the frames that leave the wait and return the exit code.
  // A change to that wait changes this number.
  EXPECT_EQ(frames, 47);
  char row[128];
  t->rows.FormatLine(3, 0, row, 1);
  EXPECT_STREQ(row, "^j2^^c4^Guess Pitch Type");
}

}  // namespace
