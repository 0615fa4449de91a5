/*
 * Runs the top menu, the game-type menu, a bare confirm step and the pre-game menu. Each is a
 * small state machine: Update is called once a frame, returns 0 while the screen stays and an exit
 * code once when it leaves, and NextScreen then turns the cursor or the way back into a screen id.
 * The top screen moves its own rods and lets finished moves advance its state, while the game-type
 * and pre-game menus share g_menuScreen and refill it in state 0. Matches are started through
 * FeLaunch, from the idle top menu or from Play Game.
 */
#include "frontend/shell/fe_screens.h"

#include <cstdio>

#include "core/league_data.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_hint_popup.h"
#include "frontend/shell/fe_least_screens.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/frontend.h"
#include "frontend/shell/menu_screen.h"
#include "frontend/teamsel/derby_screen.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "platform/rand.h"
#include "vevuz/plugin/random/rprandom.h"
#include "platform/debug_log.h"

void (*g_feLaunchHook)(int program) = nullptr;

void FeLaunch(int program) {
  // With a hook set, FeLaunch returns to its caller, so the code after each call must leave the
  // screen in a sensible state.
  if (g_feLaunchHook != nullptr) {
    g_feLaunchHook(program);
    return;
  }
  Frontend::LaunchGame(program);
}

namespace {

const char* const kTopLabels[TopScreen::kChoices] = {"SELECT GAME", "QUICK START", "GENERAL MANAGER", "USER RECORDS",
                                                     "LOAD GAME"};
// Runs parallel to kTopLabels. The targets are not simply choice + 1: LOAD GAME, choice 4, leads
// to screen 6.
const int kTopTargets[TopScreen::kChoices] = {1, 2, 3, 4, 6};

// Choice 0 sits at 315 and each further choice 40 lower in value, down to 155 for choice 4.
float TopY(int choice) { return 315.0f - 40.0f * static_cast<float>(choice); }

// For these two choices the chosen rod leaves with the others and is freed, so no title rod is
// handed to the next screen.
bool SlidesAway(int choice) { return choice == 1 || choice == 4; }

// The shared menu's step for a menu screen: its code once, with the cursor kept.
int MenuStep(FeBaseScreen* screen) {
  const int code = g_menuScreen->Update();
  if (code == 0) return 0;
  screen->exitCode = code;
  // Back to 0 so that the next visit fills the shared menu again, since another screen may have
  // used it meanwhile. The cursor is copied out for the same reason.
  screen->state = 0;
  screen->cursor = g_menuScreen->cursor;
  return code;
}

MenuItem Item(const char* text, int enabled = 1) {
  MenuItem m{};
  m.enabled = enabled;
  std::snprintf(m.text, sizeof m.text, "%s", text);
  return m;
}

}  // namespace

// ---- the top screen ----

void TopScreen::AttractSet() {
  const int a = static_cast<int>(RpRandomNext() % 30);
  // Both draws are 0 to 29. Equal draws are moved on by one with wrap-around, so 7 and 7 become 7
  // and 8, and 29 and 29 become 29 and 0: a club does not play itself.
  int b = static_cast<int>(RpRandomNext() % 30);
  while (b == a) b = (b + 1) % 30;
  uint8_t* s = LowMem_Settings();
  SetGameSetting(s, kSettingHomeClub, a);
  SetGameSetting(s, kSettingAwayClub, b);
  SetGameSetting(s, kSettingStadium, a);
  SetGameSetting(s, kSettingNight, static_cast<int>(plat::Rand() % 2));
  // Reads the clubs back from the settings, so they have to be stored first.
  GameTeamsPrepare(GetGameSetting(s, kSettingHomeClub), GetGameSetting(s, kSettingAwayClub), 0, 0, 0);
  SetGameSetting(s, 40, 2);
  SetGameSetting(s, 41, 2);
  SetGameSetting(s, kSettingGameType, 6);
}

void TopScreen::Enter() {
  if (g_feHintPopup != nullptr) g_feHintPopup->TextSet("");
  FeRodMan* r = g_feRodMan;
  const int handed = g_feScreenManager != nullptr ? g_feScreenManager->TitleRodGet() : -1;
  for (int& rod : rods) rod = -1;
  if (r == nullptr) {
    state = 1;
  } else if (handed >= 0) {
    // A rod handed back by the previous screen becomes the chosen choice's rod and glides from
    // where it stands to its row, while the other four are created and slide in from x 720.
    rods[cursor] = handed;
    // The rod comes back labelled with the title of the menu the user left ("CONTINUE CAREER",
    // "SEASON"): as the choice's rod again it reads the choice's label.
    if (g_feFontEngine != nullptr && handed < FeRodMan::kRods && r->rods[handed].label >= 0)
      g_feFontEngine->StringTextSet(r->rods[handed].label, kTopLabels[cursor]);
    float x = 320, y = 320;
    r->PosGet(handed, &x, &y);
    r->MoveStart(handed, 30, 0, nullptr, 0, 0, x, y, x, TopY(cursor));
    for (int i = 0; i < kChoices; ++i) {
      if (i == cursor) continue;
      rods[i] = r->Create(kTopLabels[i], 320, TopY(i), 0, 50.0f);
      r->MoveStart(rods[i], 30, 30, &state, 1, 0, 720, TopY(i), 320, TopY(i));
      r->SoundSet(rods[i], 14);
    }
    r->LabelLitSet(handed);
    // States 2 and 3 have no case in Update, so presses are ignored until a finished move writes 1
    // into state.
    state = 3;
  } else {
    for (int i = 0; i < kChoices; ++i) {
      rods[i] = r->Create(kTopLabels[i], 320, TopY(i), 0, 50.0f);
      // The starts are staggered by 15, from 0 for the first rod to 60 for the last. The last one
      // alone reports its end, so input opens when the whole menu has arrived.
      r->MoveStart(rods[i], 30, 15 * i, i == kChoices - 1 ? &state : nullptr, 1, 0, 720, TopY(i), 320, TopY(i));
      r->SoundSet(rods[i], 14);
    }
    r->LabelLitSet(rods[cursor]);
    state = 2;
  }
  idle = kIdleFrames;
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(125);
}

int TopScreen::Update() {
  FeRodMan* r = g_feRodMan;
  switch (state) {
    case 0:
      Enter();
      return 0;
    case 1: {
      const uint32_t up = FePressed(-1, kFeUp), down = FePressed(-1, kFeDown);
      if (up || down) {
        if (r != nullptr) r->LabelLitClear(rods[cursor]);
        FeSoundPost(1);
        // Adding kChoices keeps the sum from going negative: up from 0 gives (0 - 1 + 5) % 5 = 4.
        // If both directions are pressed, up wins.
        cursor = (cursor + (up ? -1 : 1) + kChoices) % kChoices;
        idle = kIdleFrames;
        if (r != nullptr) r->LabelLitSet(rods[cursor]);
        return 0;
      }
      if (FePressed(-1, kFeConfirm)) {
        // The slide of choice 4 ends the wait, or of choice 3 when 4 is the one chosen.
        const int last = cursor == 4 ? 3 : 4;
        for (int i = 0; i < kChoices; ++i) {
          if (i == cursor && !SlidesAway(cursor)) continue;
          if (r == nullptr) continue;
          float x = 320, y = TopY(i);
          r->PosGet(rods[i], &x, &y);
          r->MoveStart(rods[i], 20, 0, i == last ? &state : nullptr, 5, 0, x, y, x + 400, y);
          r->SoundSet(rods[i], 15);
        }
        exitCode = 1;
        HintTitleSet(1);
        FeSoundPost(6);
        // State 4 waits for the last slide to write 5; without rods nothing would write it, so the
        // wait is skipped.
        state = r != nullptr ? 4 : 5;
        return 0;
      }
      if (--idle <= 0) {
        // No move is running that could write 5, so the screen takes no more input after the
        // launch.
        state = 4;
        AttractSet();
        FeLaunch(0);
      }
      return 0;
    }
    case 5: {
      // Set before the move starts, so this step runs once; the move to y 320 writes 7 when it
      // ends.
      state = 6;
      if (r == nullptr) {
        state = 7;
        return 0;
      }
      float x = 320, y = 320;
      r->PosGet(rods[cursor], &x, &y);
      r->MoveStart(rods[cursor], 20, 0, &state, 7, 0, x, y, x, 320);
      return 0;
    }
    case 7:
      for (int i = 0; i < kChoices; ++i)
        if ((i != cursor || SlidesAway(cursor)) && r != nullptr) r->Free(rods[i]);
      state = 8;
      return 0;
    case 8:
      // -1 tells the next screen that there is no rod to take over; otherwise the chosen rod stays
      // alive and passes to it.
      if (g_feScreenManager != nullptr) g_feScreenManager->TitleRodSet(SlidesAway(cursor) ? -1 : rods[cursor]);
      if (r != nullptr) r->LabelLitClear(rods[cursor]);
      state = 0;
      return 1;
    default:
      return 0;
  }
}

int TopScreen::NextScreen(int code) {
  (void)code;
  return kTopTargets[cursor >= 0 && cursor < kChoices ? cursor : 0];
}

// ---- the game-type menu ----

namespace {
const char* const kSelgameItems[6] = {"Exhibition", "Season", "All-Star Game", "Spring Training", "Playoffs",
                                      "Home Run Derby"};
const int kSelgameTargets[6] = {24, 7, 24, 15, 9, 16};
// Exhibition and All-Star Game share screen 24, and the mode, 0 or 1, is what tells them apart
// there.
const int kSelgameModes[6] = {0, 0, 1, 0, 2, 0};
const char* const kPregameItems[5] = {"Play Game", "Stadium Select", "Lineup", "Options", "Game Tips"};
const int kPregameTargets[5] = {40, 19, 18, 17, 31};
}  // namespace

int SelgameScreen::Update() {
  if (state == 0) {
    MenuItem items[6];
    for (int i = 0; i < 6; ++i) items[i] = Item(kSelgameItems[i]);
    g_menuScreen->ItemsSet(6, items, "SELECT GAME", previousScreen, cursor);
    state = 1;
    return 0;
  }
  return MenuStep(this);
}

int SelgameScreen::NextScreen(int code) {
  const int item = g_menuScreen->cursor >= 0 && g_menuScreen->cursor < 6 ? g_menuScreen->cursor : 0;
  if (auto* ex = static_cast<ExhibitionSelTeamScreen*>(g_feScreenManager->Screen(kScreenExhibitionSelTeam)))
    ex->mode = kSelgameModes[item];
  if (code == 1) return kSelgameTargets[item];
  // Going back puts the top menu on its first choice, SELECT GAME, which then takes over the
  // handed rod.
  g_feScreenManager->Screen(kScreenTop)->cursor = 0;
  return previousScreen;
}

// ---- the bare confirmation step ----

int SelteamScreen::Update() {
  switch (state) {
    case 0:
      state = 1;
      return 0;
    case 1:
      if (FePressed(-1, kFeConfirm)) {
        state = 2;
        exitCode = 1;
        HintTitleSet(1);
      } else if (FePressed(-1, kFeBack)) {
        state = 2;
        exitCode = -1;
        HintTitleSet(-1);
      }
      return 0;
    default:
      // The exit code comes one call after the press, and state is reset for the next visit.
      state = 0;
      return exitCode;
  }
}

int SelteamScreen::NextScreen(int code) {
  if (code != 1) return previousScreen;
  if (previousScreen == 1) return 14;
  if (previousScreen == 7) return 20;
  // Forward from 1, 7 and 9 has fixed targets. Other ways in fall to the last line: from 3 it
  // leads to 1, from 12 to 9.
  if (previousScreen == 9) return 0;
  return previousScreen < 8 ? 1 : 9;
}

// ---- the pre-game menu ----

int PregameScreen::Update() {
  if (state == 0) {
    const bool contest = previousScreen == kScreenDerby;
    MenuItem items[5];
    for (int i = 0; i < 5; ++i) items[i] = Item(kPregameItems[i], !(contest && i >= 2));
    // The contest disables items 2 to 4, so a cursor remembered on one of them returns to Play
    // Game.
    if (contest && cursor >= 2) cursor = 0;
    g_menuScreen->ItemsSet(5, items, "PREGAME", previousScreen, cursor);
    state = 1;
    return 0;
  }
  return MenuStep(this);
}

int PregameScreen::NextScreen(int code) {
  uint8_t* s = LowMem_Settings();
  const int item = g_menuScreen->cursor >= 0 && g_menuScreen->cursor < 5 ? g_menuScreen->cursor : 0;
  if (code == 1 && item == 0) {
    // The launch comes from the confirm's own frame: the first of the two calls (the hint
    // text's) starts the game and never returns.
    if (GetGameSetting(s, kSettingGameType) == 3) {
      // The contest's entrants are the contest set-up screen's line-up.
      ContestTeamsPrepare(g_derbyEntrants.player);
      const int time = GetGameSetting(s, kSettingTimeOfDay);
      // Time 2 is stored as night 1, while 0 and 1 pass through unchanged.
      SetGameSetting(s, kSettingNight, time == 2 ? 1 : time);
      FeLaunch(1);
    } else {
      plat::DebugPrint("Joypads are set to: 1 - %d, 2 - %d\n", GetGameSetting(s, 40), GetGameSetting(s, 41));
      FeSoundPost(6);
      TimeOfDayPick();
      GameTeamsPrepare(GetGameSetting(s, kSettingHomeClub), GetGameSetting(s, kSettingAwayClub), 0, 0, 0);
      FeLaunch(0);
    }
    return kPregameTargets[0];
  }
  if (code == 1) return kPregameTargets[item];
  // Makes the contest screen continue at its step 5 instead of starting over from 0.
  if (previousScreen == kScreenDerby) g_feScreenManager->Screen(kScreenDerby)->state = 5;
  return previousScreen;
}
