// The in-game options: the 19 settings a player may change during a game, in one
// scrolling list, each changed at once with Left and Right (L1 and R1). Every option is a
// settings byte of the league block, read where it matters (simulation, director, audio)
// and carried back to the front end; a few also tell the instant replay, the swing timing
// or the audio directly.
#include "osd/osd_options.h"

#include <cstdio>

#include "core/event_man.h"
#include "director/instant_replay.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"
#include "osd/osd_graphics.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

namespace {

constexpr int kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kL1 = 0x4, kR1 = 0x8, kTriangle = 0x10,
              kCross = 0x40;
constexpr int kEventCatcherInView = 1, kEventVolume = 5;
constexpr int kCountdown = 24;
// The dark panel hangs from x 60 to 610 and the rows run from x 70 to their values' right
// end at 600: the chosen row's bar reaches 3 past its words at either end and so stands as
// far inside the panel's right edge as inside its left.
constexpr float kPanelX = 60, kPanelWidth = 550, kListX = 70, kValueColumn = 530;
constexpr int kHighlightMargin = 3;
constexpr float kHighlightWidth = kValueColumn + 2 * kHighlightMargin;

struct OptionRow {
  const char* label;
  int byte;
  int kind;  // 0 off / on, 1 level, 2 volume
};
const OptionRow kRows[OsdOptions::kRows] = {
    {"FAST PLAY", 68, 0},          {"PLAYER 1 LEVEL", 11, 1},       {"PLAYER 2 LEVEL", 12, 1},
    {"PLAYER 1 BAT CURSOR", 37, 0}, {"PLAYER 2 BAT CURSOR", 38, 0}, {"AUTO REPLAY", 69, 0},
    {"AUTO FIELDING", 17, 0},      {"AUTO BASE RUNNING", 72, 0},    {"FIELDING AID", 16, 0},
    {"ERRORS", 28, 0},             {"RADAR GUN", 13, 0},            {"CALL TEXT", 18, 0},
    {"VIBRATION", 42, 0},          {"BASE RUNNING WINDOWS", 70, 0}, {"CATCHER IN VIEW", 71, 0},
    {"CROWD VOLUME", 30, 2},       {"SOUND EFFECTS VOLUME", 31, 2}, {"ANNOUNCER VOLUME", 32, 2},
    {"MUSIC VOLUME", 36, 2}};
constexpr int kFirstVolume = 15;
const char* const kLevels[3] = {"Rookie", "Veteran", "All-Star"};

OsdOptions s_options;
OSDOptionScroll s_scroll;

void Post(int event, int word) {
  const int32_t words[2] = {word, 0};
  EventMan::Post(event, words, 0, sizeof words);
}

int SelectedRow() {
  const FeList* l = g_feListMan != nullptr ? g_feListMan->Get(s_options.list) : nullptr;
  return l != nullptr ? l->selected : 0;
}
int TopRow() {
  const FeList* l = g_feListMan != nullptr ? g_feListMan->Get(s_options.list) : nullptr;
  return l != nullptr ? l->top : 0;
}

}  // namespace

void OsdOptionsReset() { s_options = OsdOptions{}; }

void OSDOptionScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  const int c = selected ? 4 : osdw::kTextPlain;
  if (row >= kFirstVolume && row < OsdOptions::kRows && g_feSliderMan != nullptr)
    g_feSliderMan->HighlightSet(s_options.sliders[row - kFirstVolume], selected ? 1 : 0);
  char value[16];
  OSDGraphics::OptionValueFormat(row, value);
  std::snprintf(text, 128, "^c%d^%s^m%d^^j2^%s", c, row >= 0 && row < OsdOptions::kRows ? kRows[row].label : "",
                int(kValueColumn), value);
}

void OSDGraphics::OptionValueFormat(int row, char* out) {
  if (row < 0 || row >= OsdOptions::kRows) {
    std::snprintf(out, 16, "BAD");
    return;
  }
  const int v = OverlayWorldGet()->SettingGet(kRows[row].byte);
  switch (kRows[row].kind) {
    case 0:
      std::snprintf(out, 16, "%s", v ? "On" : "Off");
      break;
    case 1:
      std::snprintf(out, 16, "%s", v >= 0 && v <= 2 ? kLevels[v] : "BAD");
      break;
    default:
      std::snprintf(out, 16, " ");
      break;
  }
}

void OSDGraphics::OptionsOpen(int controller) {
  OsdOptions& O = s_options;
  for (int& s : O.sliders) s = -1;
  O.countdownFrames = O.countdownNext = 0;
  O.controller = controller;
  if (g_feRodMan != nullptr) {
    O.rod = g_feRodMan->Create("", 0, 330, 2, 80);
    g_feRodMan->PanelsOpaqueSet(O.rod);
    g_feRodMan->FadeStart(O.rod, 0, 255, 8, 0, nullptr, 0, 0);
    // A bar of height 35 behind the title (x 180-500) and a dark one hanging 250 px under
    // the rod behind the list (x 60-610).
    g_feRodMan->BarSet(O.rod, 0, 1, 8, 8, nullptr, 0, 35, 180, 320, 0, 0);
    g_feRodMan->BarSet(O.rod, 1, 1, 8, 8, nullptr, 0, 250, kPanelX, kPanelWidth, 1, 1);
  }
  O.title = osdw::Text("GAME OPTIONS", 340, 350, 1, 2, osdw::kTextHeading, 40);
  osdw::TextAlpha(O.title, 0);
  osdw::TextFade(O.title, 0, 255, 8, 16, 0);
  if (g_feListMan != nullptr) {
    O.list = g_feListMan->Create(OsdOptions::kRows, 11, 1, 1, 40, &s_scroll, 0, 550, 3, kListX, 290);
    g_feListMan->FadeStart(O.list, 0, 255, 1, 8, 16, nullptr, 0, 0);
    // The bar behind the chosen row is dark grey, as the front end's lists have it: the
    // chosen row's yellow does not read on a blue one.
    g_feListMan->HighlightSet(O.list, 5);
    // Raised 4 so that it stands round the chosen row's letters: from where the list puts it
    // their tops would stick out above the bar onto the panel. Only as wide as the words: the
    // list's full row width ran past the panel's right border.
    g_feListMan->HighlightGeometrySet(O.list, kHighlightWidth, -1, -kHighlightMargin, 4);
  }
  OptionSlidersStep(0);
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(51);
  O.countdownFrames = kCountdown;
  O.countdownNext = 2;
  O.state = 1;
}

int OSDGraphics::OptionsUpdate() {
  OsdOptions& O = s_options;
  switch (O.state) {
    case 1:
      if (--O.countdownFrames < 0) {
        O.countdownFrames = 0;
        O.state = O.countdownNext;
      }
      return 0;
    case 2:
      OptionsInput();
      return 0;
    case 3:
      O.state = 0;
      return 1;
    default:
      return 0;
  }
}

void OSDGraphics::OptionsInput() {
  OsdOptions& O = s_options;
  const int pressed = OverlayWorldGet()->PadPressedGet(O.controller);
  if (pressed & kUp) {
    if (g_feListMan != nullptr) g_feListMan->SelectMove(O.list, 0);
    OptionSlidersStep(-1);
  }
  if (pressed & kDown) {
    if (g_feListMan != nullptr) g_feListMan->SelectMove(O.list, 1);
    OptionSlidersStep(1);
  }
  if (pressed & kLeft) OptionToggle(-1);
  if (pressed & kL1) OptionToggle(-1);
  if (pressed & kRight) OptionToggle(1);
  if (pressed & kR1) OptionToggle(1);
  if (pressed & (kTriangle | kCross)) {
    OptionsClose();
    O.countdownFrames = kCountdown;
    O.countdownNext = 3;
    O.state = 1;
    osdw::Sound(8);
  }
}

void OSDGraphics::OptionToggle(int direction) {
  const int row = SelectedRow();
  if (row < 0 || row >= OsdOptions::kRows) return;
  OverlayWorld* w = OverlayWorldGet();
  const OptionRow& r = kRows[row];
  const int old = w->SettingGet(r.byte);
  if (r.kind == 0) {
    const int v = old == 0 ? 1 : 0;
    w->SettingSet(r.byte, v);
    if (row == 0) {
      // Fast play leaves no time for automatic replays; turning it off brings them back.
      w->SettingSet(InstantReplay::kAutoReplayByte, v ? 0 : 1);
      w->ReplayFlagSet(InstantReplay::kFlagAutoReplay, v ? 0 : 1);
    } else if (row == 5) {
      w->ReplayFlagSet(InstantReplay::kFlagAutoReplay, v);
    } else if (row == 12) {
      w->SettingSet(43, v);  // both controllers vibrate or neither
    } else if (row == 14) {
      Post(kEventCatcherInView, v);
    }
  } else if (r.kind == 1) {
    int v = old + direction;
    if (v < 0) v = 2;
    if (v > 2) v = 0;
    w->SettingSet(r.byte, v);
    w->BatTimingCompute();
  } else {
    int v = old;
    if (direction < 0 ? old > 0 : old < 100) {
      v = old + (direction < 0 ? -1 : 1);
      osdw::Sound(3);
    } else {
      osdw::Sound(10);
    }
    w->SettingSet(r.byte, v);
    if (g_feSliderMan != nullptr) g_feSliderMan->ValueSet(s_options.sliders[row - kFirstVolume], v);
    Post(kEventVolume, r.byte);
  }
  if (g_feListMan != nullptr) g_feListMan->RowCountSet(s_options.list, OsdOptions::kRows, 0);
  if (row < kFirstVolume) osdw::Sound(3);
}

void OSDGraphics::OptionSlidersStep(int mode) {
  OsdOptions& O = s_options;
  FeSliderMan* m = g_feSliderMan;
  if (mode == 0) {
    const int t = TopRow();
    for (int i = 0; i < 4; ++i) {
      O.sliderY[i] = float(21 * (t - 5 - i) + 84);
      const float at[2] = {490, O.sliderY[i]};
      O.sliders[i] = m != nullptr ? m->Create(at, 0, 100, OverlayWorldGet()->SettingGet(kRows[kFirstVolume + i].byte),
                                              0, 110, 40)
                                  : -1;
      if (m != nullptr) m->AlphaSet(O.sliders[i], 0, 0, 0, 0);
      O.sliderVisible[i] = 0;
    }
    return;
  }
  if (mode == 2) {
    for (int i = 0; i < 4; ++i) {
      if (m != nullptr) {
        if (O.sliderVisible[i]) m->FadeStart(O.sliders[i], 255, 0, 8, 0, nullptr, 0, 1);
        else m->Free(O.sliders[i]);
      }
      O.sliders[i] = -1;
      O.sliderVisible[i] = 0;
    }
    return;
  }
  // After the list moved its selection: the sliders of the rows in its window follow them.
  const int t = TopRow();
  for (int i = 0; i < 4; ++i) {
    if ((mode == 1 ? t - 5 : t - 4) < i) continue;
    const float y = float(21 * (t - 5 - i) + 84);
    if (mode == 1 && !O.sliderVisible[i]) {
      if (m != nullptr) m->FadeStart(O.sliders[i], 0, 255, 3, 0, nullptr, 0, 0);
      O.sliderVisible[i] = 1;
    }
    if (mode == -1 && SelectedRow() < 9 && t - 4 == i && O.sliderVisible[i]) {
      if (m != nullptr) m->FadeStart(O.sliders[i], 255, 0, 3, 0, nullptr, 0, 0);
      O.sliderVisible[i] = 0;
    }
    if (y != O.sliderY[i]) {
      const float from = mode == 1 ? y - 21 : y + 21;
      if (m != nullptr) m->MoveStart(O.sliders[i], 6, 0, nullptr, 0, 0, 490, from, 490, y);
      O.sliderY[i] = y;
    }
  }
}

void OSDGraphics::OptionsClose() {
  OsdOptions& O = s_options;
  if (g_feRodMan != nullptr) {
    g_feRodMan->FadeStart(O.rod, 255, 0, 8, 16, nullptr, 0, 1);
    g_feRodMan->PanelClose(O.rod, 0, 8, 8, nullptr, 0);
    g_feRodMan->PanelClose(O.rod, 1, 8, 8, nullptr, 0);
  }
  O.rod = -1;
  osdw::TextFadeOut(O.title, 8);
  if (g_feListMan != nullptr) g_feListMan->FadeStart(O.list, 255, 0, 0, 8, 0, nullptr, 0, 1);
  O.list = -1;
  OptionSlidersStep(2);
}
