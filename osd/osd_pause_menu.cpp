// The pause menu: fourteen items in two columns, opened with Start during play. Items that
// make no sense in the phase of the play are greyed and refuse the choice with a buzz;
// Restart and Quit ask first.
#include <cstring>
#include <initializer_list>

#include "core/button_sequence.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "osd/osd_pause_menu.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using osdw::Sound;

namespace {

// How strong an item's words are drawn: a greyed item's at part strength.
int ItemAlpha(const OsdPauseMenu& M, int item) { return M.enabled[item] ? 255 : kFeGreyedTextAlpha; }

constexpr uint32_t kStart = 0x800, kTriangle = 0x10, kCross = 0x40, kUp = 0x1000, kDown = 0x4000, kRight = 0x2000,
                   kLeft = 0x8000;

const char* const kLabels[OsdPauseMenu::kItems] = {
    "Resume Game", "Substitutions", "Bullpen", "Instant Replay", "Box Score", "Stats", "Controller Set Up",
    "Options",     "Fielding View", "Batting View", "Controls", "Game Tips", "Restart", "Quit"};

OsdPauseMenu s_menu;

}  // namespace

void OsdPauseMenuReset() { s_menu = OsdPauseMenu{}; }

void OSDGraphics::PauseMenuOpen(int controller) {
  OsdPauseMenu& M = s_menu;
  OverlayWorld* w = OverlayWorldGet();
  const int state = w->DirectorStateGet();
  const bool all = (state >= 2 && state <= 7) || state == 11 || state == 13 || state == 15;
  for (int i = 0; i < OsdPauseMenu::kItems; ++i)
    M.enabled[i] = all || i == 0 || i == 4 || i == 5 || i == 10 || i == 11 || i == 12 || i == 13 ? 1 : 0;
  M.controller = controller;
  HeaderShow(380);
  HeaderTitleShow("PAUSE MENU");
  M.enabled[3] = (state == 6 || state == 7) && w->ReplayAvailableBool() ? 1 : 0;
  if (!w->BallHeldBool()) M.enabled[1] = M.enabled[2] = 0;
  if (state == 11 && (controller == w->FieldingPadGet() || !w->DefenseCpuBool())) M.enabled[1] = M.enabled[2] = 0;
  M.state = 6;
  for (int i = 0; i < OsdPauseMenu::kItems; ++i) {
    const bool left = i < 7;
    const float y = 300.0f - 40.0f * float(i % 7);
    if (g_feBoxMan != nullptr) {
      // The items' plates are opaque: the park showing through (a player's white shirt, the
      // lights) breaks the even dark behind the words, and would sink a greyed item's dimmer
      // words under 4.5:1.
      const int shade = 2;
      M.small[i] = g_feBoxMan->Create(300, 32, 0, 1, shade, 30);
      M.large[i] = g_feBoxMan->Create(316, 40, 0, 1, shade, 30);
      g_feBoxMan->HideSet(M.large[i], 1);
      g_feBoxMan->GrowStart(M.small[i], left ? 0 : 1, 8, 0, nullptr, 0, 0, left ? -32.0f : 372.0f, y);
      g_feBoxMan->GrowStart(M.large[i], left ? 0 : 1, 8, 0, nullptr, 0, 0, left ? -32.0f : 372.0f, y - 4);
    }
    if (g_feFontEngine == nullptr) continue;
    const float x = left ? 252.0f : 388.0f;
    const float plainAt[2] = {x, y + 6}, litAt[2] = {x, y};
    // On the items' dark plates a choice reads in near-white, a greyed one in the same white
    // at part strength on its opaque plates.
    M.plain[i] = g_feFontEngine->StringAdd(kLabels[i], plainAt, left ? 2 : 0, 1, kFeRodTextPlain, 25);
    M.lit[i] = g_feFontEngine->StringAdd(kLabels[i], litAt, left ? 2 : 0, 2, M.enabled[i] ? 4 : kFeRodTextPlain, 25);
    g_feFontEngine->StringHideSet(M.lit[i], 1);
    for (int s : {M.plain[i], M.lit[i]}) {
      g_feFontEngine->StringAlphaSet(s, 0, 0, 0, 0);
      g_feFontEngine->StringFadeStart(s, 0, ItemAlpha(M, i), 8, 8, 0, s == M.lit[i] && !left ? &M.state : nullptr, 1, 0);
    }
  }
  if (g_feFontEngine == nullptr) M.state = 1;
  PauseMenuHighlight(M.selection, -1);
  M.resume = 0;
  Sound(17);
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(117);
}

void OSDGraphics::PauseMenuHighlight(int now, int old) {
  auto show = [](int item, int lit) {
    if (item < 0 || item >= OsdPauseMenu::kItems) return;
    if (g_feBoxMan != nullptr) {
      g_feBoxMan->HideSet(s_menu.large[item], lit ? 0 : 1);
      g_feBoxMan->HideSet(s_menu.small[item], lit ? 1 : 0);
    }
    if (g_feFontEngine != nullptr) {
      g_feFontEngine->StringHideSet(s_menu.lit[item], lit ? 0 : 1);
      g_feFontEngine->StringHideSet(s_menu.plain[item], lit ? 1 : 0);
    }
  };
  if (old != -1) show(old, 0);
  show(now, 1);
}

void OSDGraphics::PauseMenuInput(int pressed) {
  OsdPauseMenu& M = s_menu;
  const int old = M.selection;
  // The hidden modes are typed on the waiting menu: every frame without Cross steps them
  // with the controller's new presses (the moves of the highlight count too).
  if (!(pressed & kCross)) ButtonSequences_Step(M.controller);
  if (pressed & (kStart | kTriangle)) {
    M.state = 2;
    M.resume = 1;
    PauseMenuHighlight(0, M.selection);
    M.selection = 0;
    Sound(8);
  } else if (pressed & (kDown | kUp)) {
    const int first = M.selection < 7 ? 0 : 7;
    M.selection = FeWrapIndex(M.selection, (pressed & kDown) ? 1 : -1, first + 7, first);
    PauseMenuHighlight(M.selection, old);
    Sound(1);
  } else if (pressed & (kRight | kLeft)) {
    M.selection = M.selection < 7 ? M.selection + 7 : M.selection - 7;
    PauseMenuHighlight(M.selection, old);
    Sound(1);
  } else if (pressed & kCross) {
    if (!M.enabled[M.selection]) {
      Sound(10);
    } else if (M.selection == 12 || M.selection == 13) {
      if (g_feMessageBox != nullptr) g_feMessageBox->Open(M.selection == 12 ? 304 : 303, 0, 0, 0);
      M.state = M.selection == 12 ? 5 : 4;
    } else {
      M.state = 2;
      Sound(6);
    }
  }
}

int OSDGraphics::PauseMenuUpdate(int pressed) {
  OsdPauseMenu& M = s_menu;
  switch (M.state) {
    case 1:
      PauseMenuInput(pressed);
      break;
    case 2:
      PauseMenuClose();
      break;
    case 3:
      if (M.resume) M.selection = 0;
      ButtonSequences_Reset();
      break;
    case 4:
    case 5:
      if (g_feMessageBox == nullptr || g_feMessageBox->state == 0) {
        const int answer = g_feMessageBox != nullptr ? g_feMessageBox->result : int(kCross);
        if (answer == 0) break;
        if (!(answer & kCross)) M.state = 1;
        else if (M.state == 4) PauseMenuClose();
        else M.state = 2;
      }
      break;
    default:
      break;
  }
  return M.state;
}

void OSDGraphics::PauseMenuClose() {
  OsdPauseMenu& M = s_menu;
  HeaderHide();
  HeaderTitleHide();
  M.state = 6;
  for (int i = 0; i < OsdPauseMenu::kItems; ++i) {
    if (g_feBoxMan != nullptr) {
      g_feBoxMan->FadeStart(M.small[i], 255, 0, 0, 8, 0, nullptr, 0, 1);
      g_feBoxMan->FadeStart(M.large[i], 255, 0, 0, 8, 0, i >= 7 ? &M.state : nullptr, 3, 1);
    }
    if (g_feFontEngine != nullptr) {
      g_feFontEngine->StringFadeStart(M.plain[i], ItemAlpha(M, i), 0, 8, 0, 0, nullptr, 0, 1);
      g_feFontEngine->StringFadeStart(M.lit[i], ItemAlpha(M, i), 0, 8, 0, 0, nullptr, 0, 1);
    }
    M.small[i] = M.large[i] = M.plain[i] = M.lit[i] = -1;
  }
  if (g_feBoxMan == nullptr) M.state = 3;
}

int OSDGraphics::PauseMenuSelectionGet() { return s_menu.selection; }
