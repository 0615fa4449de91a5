#include "longhit/contest_options.h"

#include <cstdio>

#include "core/event_man.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr int kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kBack = 0x10, kConfirm = 0x40;
constexpr int kEventVolume = 5;
constexpr int kSoundChange = 3, kSoundRefused = 10, kSoundClose = 8;
constexpr int kFirstVolume = 2;
constexpr int kHighlight = 18;  // dark blue: the chosen row's yellow reads on it
// The dark panel hangs from x 60 to 610 and the rows run from x 70 to their values' right
// end at 600: the chosen row's bar reaches 3 past its words at either end, as far inside the
// panel's right edge as inside its left (the list's full row width ran past the border).
constexpr float kPanelX = 60, kPanelWidth = 550, kListX = 70, kValueColumn = 530;
constexpr int kHighlightMargin = 3;
constexpr float kHighlightWidth = kValueColumn + 2 * kHighlightMargin;

struct Row {
  const char* label;
  int byte;
};
const Row kOptionRows[ContestOptions::kRows] = {{"DISTANCE METER", 15}, {"VIBRATION", 42},        {"CROWD VOLUME", 30},
                                          {"SOUND EFFECTS VOLUME", 31}, {"ANNOUNCER VOLUME", 32}, {"MUSIC VOLUME", 36}};
constexpr int kVibrationToo = 43;  // both controllers vibrate or neither

OSDHRDOptionscroll s_scroll;
ContestOptions* s_shown = nullptr;

}  // namespace

ContestOptions* ContestOptionsShown() { return s_shown; }

void OSDHRDOptionscroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  const ContestOptions* o = s_shown;
  // A volume's value is its slider: each stays shown so that every volume row reads its
  // value (hidden beside the rows not chosen they left those rows without one), and the
  // chosen row's slider is framed.
  if (o != nullptr && row >= kFirstVolume && row < ContestOptions::kRows && g_feSliderMan != nullptr)
    g_feSliderMan->HighlightSet(o->sliders[row - kFirstVolume], selected ? 1 : 0);
  char value[16];
  ContestOptions::DerbyOptionValueFormat(row, o != nullptr ? o->settings : nullptr, value, sizeof value);
  std::snprintf(text, 128, "^c%d^%s^m%d^^j2^%s", selected ? 4 : kFeRodTextPlain,
                row >= 0 && row < ContestOptions::kRows ? kOptionRows[row].label : "", int(kValueColumn), value);
}

void ContestOptions::DerbyOptionValueFormat(int r, const uint8_t* settings, char* out, int size) {
  if (r < 0 || r >= kRows || settings == nullptr) {
    std::snprintf(out, size_t(size), "BAD");
  } else if (r < kFirstVolume) {
    std::snprintf(out, size_t(size), "%s", settings[kOptionRows[r].byte] ? "On" : "Off");
  } else {
    std::snprintf(out, size_t(size), " ");
  }
}

void ContestOptions::DerbyOptionsOpen(int padArg, uint8_t* settingsArg) {
  pad = padArg;
  settings = settingsArg;
  row = 0;
  closing = 0;
  open = 1;
  s_shown = this;
  if (g_feRodMan != nullptr) {
    rod = g_feRodMan->Create("", 0, 330, 2, 80);
    g_feRodMan->FadeStart(rod, 0, 255, 8, 0, nullptr, 0, 0);
    // The title's bar on the rod and the list's bar hanging below it.
    g_feRodMan->BarSet(rod, 0, 1, 8, 8, nullptr, 0, 35, 180, 320, 0, 0);
    g_feRodMan->BarSet(rod, 1, 1, 8, 8, nullptr, 0, 145, kPanelX, kPanelWidth, 1, 1);
  }
  // The title and the rows stand on the rod's dark bars: the title in the light blue of
  // headings, the rows in near-white, the chosen one in yellow on a dark blue highlight.
  title = osdw::Text("GAME OPTIONS", 340, 350, 1, 2, 9, 40);
  osdw::TextFadeIn(title, 8, 16);
  // The sliders first: the list's rows show or hide them as they are formatted.
  DerbyOptionSliders(0);
  if (g_feListMan != nullptr) {
    list = g_feListMan->Create(kRows, 11, 1, 1, 40, &s_scroll, 0, 550, 3, kListX, 290);
    g_feListMan->FadeStart(list, 0, 255, 1, 8, 16, nullptr, 0, 0);
    g_feListMan->HighlightSet(list, kHighlight);
    g_feListMan->HighlightGeometrySet(list, kHighlightWidth, -1, -kHighlightMargin, 0);
  }
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(51);
}

void ContestOptions::DerbyOptionToggle(int direction) {
  if (settings == nullptr || row < 0 || row >= kRows) return;
  const int byte = kOptionRows[row].byte;
  const int old = settings[byte];
  if (row < kFirstVolume) {
    settings[byte] = old == 0 ? 1 : 0;
    if (byte == kOptionRows[1].byte) settings[kVibrationToo] = settings[byte];
    if (g_feListMan != nullptr) g_feListMan->RowCountSet(list, kRows, 0);
    osdw::Sound(kSoundChange);
    return;
  }
  int v = old;
  if (direction < 0 ? old > 0 : old < 100) {
    v = old + (direction < 0 ? -1 : 1);
    osdw::Sound(kSoundChange);
  } else {
    osdw::Sound(kSoundRefused);
  }
  settings[byte] = uint8_t(v);
  if (g_feSliderMan != nullptr) g_feSliderMan->ValueSet(sliders[row - kFirstVolume], v);
  const int32_t words[2] = {byte, 0};
  EventMan::Post(kEventVolume, words, 0, sizeof words);
  if (g_feListMan != nullptr) g_feListMan->RowCountSet(list, kRows, 0);
}

int ContestOptions::DerbyOptionsUpdate(int pressed) {
  if (closing > 0) {
    if (--closing == 0) {
      open = 0;
      if (s_shown == this) s_shown = nullptr;
      return 1;
    }
    return 0;
  }
  if (!open) return 1;
  if (pressed & (kUp | kDown)) {
    const FeList* l = g_feListMan != nullptr ? g_feListMan->Get(list) : nullptr;
    if (l != nullptr) {
      g_feListMan->SelectMove(list, (pressed & kUp) ? 0 : 1);
      row = l->selected;
    } else {
      const int to = row + ((pressed & kUp) ? -1 : 1);
      if (to >= 0 && to < kRows) row = to;
    }
  }
  if (pressed & kLeft) DerbyOptionToggle(-1);
  if (pressed & kRight) DerbyOptionToggle(1);
  if (pressed & (kBack | kConfirm)) {
    Close();
    osdw::Sound(kSoundClose);
  }
  return 0;
}

void ContestOptions::Close() {
  if (g_feRodMan != nullptr && rod >= 0) {
    g_feRodMan->FadeStart(rod, 255, 0, 8, 16, nullptr, 0, 1);
    g_feRodMan->PanelClose(rod, 0, 8, 8, nullptr, 0);
    g_feRodMan->PanelClose(rod, 1, 8, 8, nullptr, 0);
  }
  rod = -1;
  osdw::TextFadeOut(title, 8);
  osdw::ListFadeOut(list, 8);
  DerbyOptionSliders(2);
  closing = kCloseFrames;
}

void ContestOptions::DerbyOptionSliders(int mode) {
  if (mode == 0) {
    for (int k = 0; k < 4; ++k) {
      const float at[2] = {490, 250.0f - 20.0f * float(k)};
      const int value = settings[kOptionRows[kFirstVolume + k].byte];
      sliders[k] = g_feSliderMan != nullptr ? g_feSliderMan->Create(at, 0, 100, value, 0, 110, 40) : -1;
      if (g_feSliderMan != nullptr) {
        g_feSliderMan->AlphaSet(sliders[k], 0, 0, 0, 0);
        g_feSliderMan->FadeStart(sliders[k], 0, 255, 8, 16, nullptr, 0, 0);
      }
    }
  } else if (mode == 2) {
    for (int& s : sliders) {
      if (g_feSliderMan != nullptr && s >= 0) g_feSliderMan->FadeStart(s, 255, 0, 8, 0, nullptr, 0, 1);
      s = -1;
    }
  }
}
