// The dark panel the draft's, franchise's and realignment's lists stand on, so that they read
// over the turning ball park. Overlay pixels: x from the left, y up from the bottom.
#pragma once

#include "osd/fe_box.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_library.h"

#include "frontend/shell/fe_base_screen.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/menu_screen.h"

// A page's way out once its widgets fade: the exit code and its hint, then `frames` frames of
// the wait state 1 before state `next`; the sound of the button.
inline void FranchiseLeaveStart(FeBaseScreen& screen, int code, int sound, int frames, int next, int32_t& counter,
                                int32_t& nextState) {
  screen.exitCode = code;
  FunctionHelper::HintTitleSet(code);
  counter = frames;
  nextState = next;
  screen.state = 1;
  FeSoundPost(sound);
}

// The colours of what stands on such a panel: its body lets a quarter of the park through,
// light sky among it, where grey and dark blue read under 3. Plain words and figures are
// near-white, labels and titles light blue; a selected row is lit yellow (4) instead.
constexpr int kFranchiseTextColour = 19;
constexpr int kFranchiseLabelColour = 9;

// `shadeKind` as the box manager's: 0 its translucent body, 2 an opaque one, which lets
// nothing of the park through where a page's rows stand over the scoreboard and the stands'
// edge (they showed through in bands of light and dark).
inline int FranchisePanel(float x, float y, int width, int height, int fade, int shadeKind = 0) {
  if (g_feBoxMan == nullptr) return -1;
  const int box = g_feBoxMan->Create(width, height, 0, 1, shadeKind, 110);
  g_feBoxMan->CornerSet(box, x, y);
  g_feBoxMan->FadeStart(box, 0, 255, 0, fade, 0, nullptr, 0, 0);
  return box;
}

// A club logo as the other pages show one: lit and faced front, spinning about its upright
// axis three degrees a frame.
inline void FranchiseLogoSpin(int logo) {
  FeClumpMan* c = g_feClumpMan;
  if (c == nullptr || c->Get(logo) == nullptr) return;
  c->PulseStop(logo);
  c->LightingSet(logo, 3);
  c->AnglesSet(logo, 0, 180, 0);
  c->RotateStart(logo, 1, 0, 0, 0, nullptr, 0, 3, 0, 0);
}

// The item a menu page leads to: while its menu runs (state 1) the one under the menu's
// cursor, which the hint balloon asks for before the page has stored it; else the one stored.
inline int FranchiseMenuItem(const FeBaseScreen& screen, int stored) {
  return screen.state == 1 && g_menuScreen != nullptr ? g_menuScreen->cursor : stored;
}
