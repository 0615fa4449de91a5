#include "frontend/card/options_screen.h"

#include <cstdio>
#include <initializer_list>

#include "core/event_man.h"
#include "core/league_data.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"

namespace {

// The list's first row stands on y 290 (its letters 18 high) and the heading on y 350: the
// panel's top edge 10 above the first row's letters, the heading's tab 8 round its own.
constexpr int kPanelTop = 290 + 18 + 10, kTabBottom = 350 - 8, kTabTop = 350 + 18 + 8, kTabWidth = 300;

enum Kind { kOffOn, kSteps, kInnings, kVolume };

struct Row {
  const char* label;
  int setting;
  Kind kind;
  const char* const* texts;  // kSteps: the values' texts
  int count;                 // kSteps: how many values
};

const char* const kLevels[] = {"Rookie", "Veteran", "All-Star"};
const char* const kUniforms[] = {"Off", "Home", "Away", "Both"};
const char* const kDh[] = {"Off", "On", "Auto"};
const char* const kTime[] = {"Day", "Night", "Auto"};
const char* const kViews[] = {"Low Cam", "Medium Cam", "High Cam", "Offset Cam", "Pitcher Cam"};

const Row kTable[OptionsScreen::kRows] = {
    {"FAST PLAY", 68, kOffOn, nullptr, 2},
    {"PLAYER 1 LEVEL", 11, kSteps, kLevels, 3},
    {"PLAYER 2 LEVEL", 12, kSteps, kLevels, 3},
    {"PLAYER 1 BAT CURSOR", 37, kOffOn, nullptr, 2},
    {"PLAYER 2 BAT CURSOR", 38, kOffOn, nullptr, 2},
    {"ALTERNATE UNIFORMS", 39, kSteps, kUniforms, 4},
    {"CPU TRADING", 56, kOffOn, nullptr, 2},
    {"INNINGS", 5, kInnings, nullptr, 9},
    {"DH", 21, kSteps, kDh, 3},
    {"AUTO REPLAY", 69, kOffOn, nullptr, 2},
    {"AUTO FIELDING", 17, kOffOn, nullptr, 2},
    {"AUTO BASE RUNNING", 72, kOffOn, nullptr, 2},
    {"FIELDING AID", 16, kOffOn, nullptr, 2},
    {"TIME OF DAY", 77, kSteps, kTime, 3},
    {"ERRORS", 28, kOffOn, nullptr, 2},
    {"INJURIES", 53, kOffOn, nullptr, 2},
    {"WIND", 29, kOffOn, nullptr, 2},
    {"RADAR GUN", 13, kOffOn, nullptr, 2},
    {"CALL TEXT", 18, kOffOn, nullptr, 2},
    {"VIBRATION", 42, kOffOn, nullptr, 2},
    {"CATCHER IN VIEW", 71, kOffOn, nullptr, 2},
    {"BATTING VIEW", 9, kSteps, kViews, 5},
    {"FIELDING VIEW", 10, kSteps, kViews, 3},
    {"CROWD VOLUME", 30, kVolume, nullptr, 101},
    {"SOUND EFFECTS VOLUME", 31, kVolume, nullptr, 101},
    {"ANNOUNCER VOLUME", 32, kVolume, nullptr, 101},
    {"MUSIC VOLUME", 36, kVolume, nullptr, 101},
};

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08;

OptionsScreen* s_shown = nullptr;  // the screen whose sliders follow a volume change

void OptionChangedPost(int setting) {
  const int32_t payload[1] = {setting};
  EventMan::Post(5, payload, 0, sizeof payload);
}

bool RowValid(int row) { return row >= 0 && row < OptionsScreen::kRows; }

float SliderY(int i, int top) { return 21.0f * float(top - i) - 189.0f; }

}  // namespace

const char* OptionsScreen::Label(int row) { return RowValid(row) ? kTable[row].label : "BAD"; }

const char* OptionsScreen::ValueText(int row) {
  if (!RowValid(row)) return "BAD";
  const Row& r = kTable[row];
  const int v = GetGameSetting(LowMem_Settings(), r.setting);
  switch (r.kind) {
    case kOffOn: return v == 0 ? "Off" : v == 1 ? "On" : "BAD";
    case kSteps: return v >= 0 && v < r.count ? r.texts[v] : "BAD";
    case kInnings: {
      static char number[8];
      std::snprintf(number, sizeof number, "%d", v);
      return number;
    }
    case kVolume: return " ";
  }
  return "BAD";
}

void OptionScreenScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  // Near-white on the panel's dark box, where grey reads under 4.5; the chosen row in yellow.
  std::snprintf(text, 128, "^c%d^%s^m%d^^j2^%s", selected ? 4 : kFeRodTextPlain, OptionsScreen::Label(row), 530,
                OptionsScreen::ValueText(row));
}

void OptionsScreen::RowChange(int row, int direction) {
  if (!RowValid(row)) return;
  uint8_t* s = LowMem_Settings();
  const Row& r = kTable[row];
  const int v = GetGameSetting(s, r.setting);
  switch (r.kind) {
    case kOffOn:
      SetGameSetting(s, r.setting, v ? 0 : 1);
      if (row == 0) SetGameSetting(s, 69, v ? 1 : 0);  // fast play on turns the replays off
      if (row == 19) SetGameSetting(s, 43, v ? 0 : 1);
      break;
    case kSteps:
      SetGameSetting(s, r.setting, ((v + direction) % r.count + r.count) % r.count);
      break;
    case kInnings:
      SetGameSetting(s, r.setting, v + direction > 9 ? 1 : v + direction < 1 ? 9 : v + direction);
      break;
    case kVolume: {
      const int next = v + direction;
      if (next < 0 || next > 100) {
        FeSoundPost(10);
        return;
      }
      SetGameSetting(s, r.setting, next);
      if (r.setting == 31) FeSoundPost(3);
      if (s_shown != nullptr && g_feSliderMan != nullptr && s_shown->sliders[row - kFirstVolumeRow] >= 0)
        g_feSliderMan->ValueSet(s_shown->sliders[row - kFirstVolumeRow], next);
      OptionChangedPost(r.setting);
      return;
    }
  }
  FeSoundPost(3);
}

int OptionsScreen::NextScreen(int code) {
  (void)code;
  return previousScreen;
}

void OptionsScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "OPTIONS"); }

void OptionsScreen::SlidersPlace(bool glide) {
  for (int i = 0; i < 4; ++i) {
    const int row = kFirstVolumeRow + i;
    const bool inside = row >= top && row < top + kVisible;
    if (g_feSliderMan == nullptr || sliders[i] < 0) {
      sliderShown[i] = inside;
      continue;
    }
    const float y = SliderY(i, top);
    const FeSlider& sl = g_feSliderMan->sliders[sliders[i]];
    const float fromY = (sl.flags & FeSlider::kInUse) ? sl.mover.y : y;
    if (glide) g_feSliderMan->MoveStart(sliders[i], 6, 0, nullptr, 0, 0, 490, fromY, 490, y);
    else g_feSliderMan->MoveStart(sliders[i], 1, 0, nullptr, 0, 0, 490, y, 490, y);
    if (inside != (sliderShown[i] != 0)) g_feSliderMan->FadeStart(sliders[i], inside ? 0 : 255, inside ? 255 : 0, 3, 0, nullptr, 0, 0);
    sliderShown[i] = inside;
    g_feSliderMan->HighlightSet(sliders[i], selected == row ? 1 : 0);
  }
}

void OptionsScreen::Leave() {
  if (g_feBoxMan != nullptr)
    for (int32_t b : {box, headingTab})
      if (b >= 0) g_feBoxMan->FadeStart(b, 255, 0, 0, 15, 0, nullptr, 0, 1);
  if (g_feFontEngine != nullptr && heading >= 0) g_feFontEngine->StringFadeStart(heading, 255, 0, 15, 0, 0, nullptr, 0, 1);
  if (g_feListMan != nullptr && list >= 0) g_feListMan->FadeStart(list, 255, 0, 0, 15, 0, nullptr, 0, 1);
  for (int i = 0; i < 4; ++i) {
    if (g_feSliderMan == nullptr || sliders[i] < 0) continue;
    if (sliderShown[i]) g_feSliderMan->FadeStart(sliders[i], 255, 0, 15, 0, nullptr, 0, 1);
    else g_feSliderMan->Free(sliders[i]);
  }
  box = headingTab = heading = list = -1;
  for (int32_t& sl : sliders) sl = -1;
  s_shown = nullptr;
  exitCode = -1;
  HintTitleSet(-1);
  FeSoundPost(8);
  counter = 45;
  nextState = 3;
  state = 1;
}

int OptionsScreen::Update() {
  switch (state) {
    case 0: {
      selected = top = 0;
      if (g_feBoxMan != nullptr) {
        // Behind all eleven rows, labels to values, from just above the first: reaching up
        // round the heading as well, it left two rows' height of empty panel above the rows,
        // which once scrolled read as rows gone missing. The heading stands on a plate of its
        // own above the panel. Both bodies are opaque (shade kind 2): through the
        // usual one a quarter of the ball park shows, and the scoreboard's lights and the foul
        // pole left the rows' ends on no even ground.
        box = g_feBoxMan->Create(594, kPanelTop - 60, 0, 0, 2, 120);
        g_feBoxMan->CornerSet(box, 40, 60);
        g_feBoxMan->FadeStart(box, 0, 255, 0, 15, 0, nullptr, 0, 0);
        headingTab = g_feBoxMan->Create(kTabWidth, kTabTop - kTabBottom, 0, 0, 2, 120);
        g_feBoxMan->CornerSet(headingTab, 340 - kTabWidth / 2.0f, kTabBottom);
        g_feBoxMan->FadeStart(headingTab, 0, 255, 0, 15, 0, nullptr, 0, 0);
      }
      if (g_feFontEngine != nullptr) {
        const float at[2] = {340, 350};
        // The light blue of headings: the dark blue is lost on the box.
        heading = g_feFontEngine->StringAdd("EDIT OPTIONS", at, 1, 1, 9, 100);
      }
      if (g_feListMan != nullptr) {
        list = g_feListMan->Create(kRows, kVisible, 0, 1, 100, &rows, 0, 550, 3, 70, 290);
        g_feListMan->FadeStart(list, 0, 255, 1, 15, 0, nullptr, 0, 0);
      }
      if (g_feSliderMan != nullptr) {
        static const int kSettings[4] = {30, 31, 32, 36};
        for (int i = 0; i < 4; ++i) {
          const float at[2] = {490, SliderY(i, 0)};
          sliders[i] = g_feSliderMan->Create(at, 0, 100, GetGameSetting(LowMem_Settings(), kSettings[i]), 0, 100, 90);
          g_feSliderMan->HideSet(sliders[i], 0);
          g_feSliderMan->FadeStart(sliders[i], 0, 0, 1, 0, nullptr, 0, 0);
          sliderShown[i] = 0;
        }
      }
      s_shown = this;
      SlidersPlace(false);
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(51);
      counter = 45;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2: {
      const uint32_t up = FePressed(-1, kFeUp), down = FePressed(-1, kFeDown);
      if (up || down) {
        if (g_feListMan != nullptr && list >= 0) {
          g_feListMan->SelectMove(list, down ? 1 : 0);
          selected = g_feListMan->lists[list].selected;
          top = g_feListMan->lists[list].top;
        } else {
          selected = (selected + (down ? 1 : -1) + kRows) % kRows;
          if (selected < top) top = selected;
          if (selected >= top + kVisible) top = selected - kVisible + 1;
        }
        SlidersPlace(true);
        return 0;
      }
      const uint32_t lower = FePressed(-1, kLeft | kL1), raise = FePressed(-1, kRight | kR1);
      if (lower || raise) {
        RowChange(selected, raise ? 1 : -1);
        // Every row: FAST PLAY turns AUTO REPLAY over as well.
        if (g_feListMan != nullptr && list >= 0) g_feListMan->RowsRetext(list);
        return 0;
      }
      if (FePressed(-1, kFeBack)) Leave();
      return 0;
    }
    default:
      state = 0;
      return exitCode;
  }
}
