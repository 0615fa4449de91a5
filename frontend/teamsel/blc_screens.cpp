#include "frontend/teamsel/blc_screens.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/season/settings_defaults.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/teamsel/derby_screen.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "frontend/teamsel/teamsel_widgets.h"

using namespace teamsel;

namespace {

constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008, kContinue = 0x0020, kLeftRight = 0xA000;
constexpr int kBlcTourney = 56, kBlcSingle = 57, kBlcOptions = 58, kBlcPreGame = 59;
const char* const kMenuItems[2] = {"Tournament", "One on One"};
const char* const kPreGameItems[3] = {"Play Ball", "Select Stadium", "Options"};
const char* const kPitchTypes[8] = {"Fast Ball", "Sinker", "Curve Ball", "Slider",
                                    "Slurve",    "Splitter", "Change Up", "Knuckle"};
const char* const kControllerLabels[3] = {"1P", "2P", "CPU"};

// Challenge values: 0 innings, 1 outs, 2 pitch hand, 3 pitch type, 4 mode flag.
int32_t* Values() { return ChallengeStateGet()->values; }

void PlayerName(int player, char* out, size_t size) {
  const PlayerRecord* p = LowMem_Player(player);
  if (p == nullptr) {
    out[0] = '\0';
    return;
  }
  std::snprintf(out, size, "%.1s. %.15s", p->FirstName(), p->LastName());
}

int StepWrap(int v, int lo, int hi, int d) {
  v += d;
  if (v < lo) v = hi;
  if (v > hi) v = lo;
  return v;
}

}  // namespace

// ---- the two item menus ----

BlcItemsScreen::BlcItemsScreen(int count, const char* const* items, const char* title)
    : count_(count), items_(items), title_(title) {}

void BlcItemsScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "%s", title_); }

int BlcItemsScreen::Update() {
  switch (state) {
    case 0:
      for (int i = 0; i < count_; ++i) texts_[i] = TextIn(items_[i], 500, 236 - 40 * static_cast<float>(i), 1, 2, 10, 0);
      TextColour(texts_[item], 8);
      Legend(25);
      counter_ = 45;
      state = 1;
      return 0;
    case 1:
      if (--counter_ < 0) state = 2;
      return 0;
    case 2:
      if (FePressed(-1, kFeUp | kFeDown)) {
        TextColour(texts_[item], 10);
        item = StepWrap(item, 0, count_ - 1, FePressed(-1, kFeUp) ? -1 : 1);
        TextColour(texts_[item], 8);
      } else if (FePressed(-1, kFeBack | kFeConfirm)) {
        exitCode = FePressed(-1, kFeBack) ? -1 : 1;
        HintTitleSet(exitCode);
        for (int32_t& t : texts_) TextOut(t);
        counter_ = 45;
        state = 3;
      }
      return 0;
    default:
      if (--counter_ >= 0) return 0;
      state = 0;
      return exitCode;
  }
}

BlcMenuScreen::BlcMenuScreen() : BlcItemsScreen(2, kMenuItems, "RAV OREROV ARODIVARO") {}

int BlcMenuScreen::NextScreen(int code) {
  if (code != 1) return previousScreen;
  return item == 1 ? kBlcSingle : kBlcTourney;
}

BlcPreGameScreen::BlcPreGameScreen() : BlcItemsScreen(3, kPreGameItems, "RAV OREROV ARODIVARO") {}

int BlcPreGameScreen::NextScreen(int code) {
  if (code != 1) return previousScreen;
  // "Play Ball" starts nothing: the mode's set-up is read by no program.
  static const int kTargets[3] = {kScreenTop, kScreenStadsel, kBlcOptions};
  return kTargets[item >= 0 && item < 3 ? item : 0];
}

// ---- options ----

BlcOptionsScreen::BlcOptionsScreen() { ChallengeStateReset(); }

void BlcOptionsScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "OPTIONS"); }

int BlcOptionsScreen::NextScreen(int code) {
  (void)code;
  return previousScreen;
}

void BlcOptionsScreen::RowText(int r, char* out, int selected) const {
  static const char* const kLabels[6] = {"Innings",    "Outs", "Pitch hand", "Pitch type", "Controller 1 Vibration",
                                         "Controller 2 Vibration"};
  const int32_t* v = Values();
  const uint8_t* s = LowMem_Settings();
  char value[32];
  switch (r) {
    case 0: std::snprintf(value, sizeof value, "%d", v[0]); break;
    case 1: std::snprintf(value, sizeof value, "%d", v[1]); break;
    case 2: std::snprintf(value, sizeof value, "%s", v[2] ? "Left" : "Right"); break;
    case 3: std::snprintf(value, sizeof value, "%s", kPitchTypes[v[3] & 7]); break;
    default: std::snprintf(value, sizeof value, "%s", GetGameSetting(s, r == 4 ? 42 : 43) ? "On" : "Off"); break;
  }
  std::snprintf(out, 128, "^c%d^%s^m%d^^j2^%s", selected ? 4 : 0, r >= 0 && r < 6 ? kLabels[r] : "", 460, value);
}

int BlcOptionsScreen::Update() {
  switch (state) {
    case 0:
      for (int r = 0; r < 6; ++r) rows[r] = TextIn("", 130, 275 - 30 * static_cast<float>(r), 0, 1, 0, 0);
      Legend(109);
      counter = 45;
      state = 1;
      break;
    case 1:
      if (--counter < 0) state = 2;
      break;
    case 2: {
      if (FePressed(-1, kFeUp | kFeDown)) row = StepWrap(row, 0, 5, FePressed(-1, kFeUp) ? -1 : 1);
      if (FePressed(-1, kL1 | kR1)) {
        const int d = FePressed(-1, kL1) ? -1 : 1;
        int32_t* v = Values();
        uint8_t* s = LowMem_Settings();
        switch (row) {
          case 0: v[0] = StepWrap(v[0], 1, 9, d); break;
          case 1: v[1] = StepWrap(v[1], 1, 3, d); break;
          case 2: v[2] ^= 1; break;
          case 3: v[3] = StepWrap(v[3], 0, 7, d); break;
          default: {
            const int byte = row == 4 ? 42 : 43;
            SetGameSetting(s, byte, GetGameSetting(s, byte) ? 0 : 1);
            break;
          }
        }
      }
      if (FePressed(-1, kFeBack)) {
        for (int32_t& r : rows) TextOut(r);
        exitCode = -1;
        HintTitleSet(-1);
        counter = 45;
        state = 3;
        return 0;
      }
      break;
    }
    default:
      if (--counter >= 0) return 0;
      state = 0;
      return exitCode;
  }
  for (int r = 0; r < 6; ++r) {
    char t[128];
    RowText(r, t, r == row);
    TextSet(rows[r], t);
  }
  return 0;
}

// ---- one on one ----

BlcSingleUserScreen::BlcSingleUserScreen() {
  sides[0].club = 29;
  sides[1].club = 10;
  sides[1].controller = 1;
}

void BlcSingleUserScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "PLAYER SELECT"); }

int BlcSingleUserScreen::NextScreen(int code) { return code == 1 ? kBlcPreGame : previousScreen; }

void BlcSingleUserScreen::SideRebuild(int s) {
  Side& d = sides[s];
  d.count = ClubHittersByHomeRuns(d.club, d.candidates);
  d.index = 0;
}

void BlcSingleUserScreen::Texts(int s) {
  const Side& d = sides[s];
  char name[48] = "";
  if (d.count > 0) PlayerName(d.candidates[d.index], name, sizeof name);
  TextSet(d.name, name);
  TextSet(d.controllerText, kControllerNames[d.controller]);
  TextColour(d.controllerText, s == active ? 4 : 0);
}

int BlcSingleUserScreen::Update() {
  switch (state) {
    case 0:
      TextIn("One-On-One", 340, 355, 1, 2, 2, 0);
      for (int s = 0; s < 2; ++s) {
        SideRebuild(s);
        sides[s].name = TextIn("", s == 0 ? 160 : 520, 305, 1, 1, 0, 0);
        sides[s].controllerText = TextIn("", s == 0 ? 160 : 520, 120, 1, 1, 0, 0);
        Texts(s);
      }
      Legend(108);
      counter = 45;
      state = 1;
      return 0;
    case 1:
      if (--counter < 0) state = 2;
      return 0;
    case 2: {
      Side& d = sides[active];
      if (FePressed(-1, kL1 | kR1)) {
        d.club = StepWrap(d.club, 0, 29, FePressed(-1, kL1) ? -1 : 1);
        SideRebuild(active);
      }
      if (FePressed(-1, kContinue)) d.controller = (d.controller + 1) % 3;
      // A club without candidates has nothing to step through: its name stays empty.
      if (FePressed(-1, kFeUp | kFeDown) && d.count > 0)
        d.index = (d.index + (FePressed(-1, kFeUp) ? d.count - 1 : 1)) % d.count;
      if (FePressed(-1, kLeftRight)) active ^= 1;
      if (FePressed(-1, kFeBack | kFeConfirm)) {
        exitCode = FePressed(-1, kFeBack) ? -1 : 1;
        if (exitCode == 1) {
          ChallengeState* c = ChallengeStateGet();
          for (int s = 0; s < 2; ++s) {
            c->order[s] = sides[s].count > 0 ? sides[s].candidates[sides[s].index] : -1;
            c->sides[s] = sides[s].controller;
          }
          c->values[4] = 1;
        }
        HintTitleSet(exitCode);
        for (Side& s : sides) {
          TextOut(s.name);
          TextOut(s.controllerText);
        }
        counter = 45;
        state = 3;
        return 0;
      }
      Texts(0);
      Texts(1);
      return 0;
    }
    default:
      if (--counter >= 0) return 0;
      state = 0;
      return exitCode;
  }
}

// ---- the bracket ----

BlcTourneyScreen::BlcTourneyScreen() {
  // The challenge set-up's defaults: players 0-7, controllers 1, 2, CPU, 2, 1, CPU, 1, 2.
  static const int32_t kControllers[8] = {0, 1, 2, 1, 0, 2, 0, 1};
  for (int i = 0; i < 8; ++i) {
    order[i] = i;
    controllers[i] = kControllers[i];
  }
}

void BlcTourneyScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "Select Players"); }

int BlcTourneyScreen::NextScreen(int code) { return code == 1 ? kBlcPreGame : previousScreen; }

void BlcTourneyScreen::Texts() {
  for (int i = 0; i < 8; ++i) {
    char name[48], t[128];
    PlayerName(order[i], name, sizeof name);
    const bool lit = row < 2 && Pair() == i / 2 && (state != 3 || place == i % 2);
    std::snprintf(t, sizeof t, "^c%d^^m10^%s^m%d^%s", lit ? 4 : 0, name, 191, kControllerLabels[controllers[i] % 3]);
    TextSet(texts[i], t);
  }
  TextColour(texts[8], row == 2 ? 4 : 8);
}

int BlcTourneyScreen::Update() {
  switch (state) {
    case 0:
      for (int i = 0; i < 8; ++i) {
        const int pair = i / 2;
        const float x = pair >= 2 ? 380 : 60, y = (pair % 2 ? 81 : 285) - 20 * static_cast<float>(i % 2);
        texts[i] = TextIn("", x, y, 0, 0, 0, 0);
      }
      texts[8] = TextIn("DONE", 290, 45, 1, 2, 8, 0);
      Legend(105);
      counter = 45;
      nextState = 2;
      state = 1;
      Texts();
      return 0;
    case 1:
      if (--counter < 0) state = nextState;
      return 0;
    case 2:
      if (FePressed(-1, kFeUp | kFeDown)) row = StepWrap(row, 0, 2, FePressed(-1, kFeUp) ? -1 : 1);
      if (FePressed(-1, kLeftRight)) {
        if (row == 2) row = 1;
        else column ^= 1;
      }
      if (FePressed(-1, kFeConfirm)) {
        if (row == 2) {
          ChallengeState* c = ChallengeStateGet();
          for (int i = 0; i < 8; ++i) {
            c->order[i] = order[i];
            c->sides[i] = controllers[i];
          }
          c->values[4] = 0;
          exitCode = 1;
          HintTitleSet(1);
          for (int32_t& t : texts) TextOut(t);
          counter = 45;
          nextState = 5;
          state = 1;
          return 0;
        }
        place = 0;
        Legend(106);
        counter = 5;
        nextState = 3;
        state = 1;
      } else if (FePressed(-1, kFeBack)) {
        exitCode = -1;
        HintTitleSet(-1);
        for (int32_t& t : texts) TextOut(t);
        counter = 45;
        nextState = 5;
        state = 1;
        return 0;
      }
      Texts();
      return 0;
    case 3: {
      const int at = 2 * Pair() + place;
      if (FePressed(-1, kFeUp | kFeDown)) place ^= 1;
      if (FePressed(-1, kL1 | kR1)) controllers[at] = StepWrap(controllers[at], 0, 2, FePressed(-1, kL1) ? -1 : 1);
      if (FePressed(-1, kFeConfirm)) {
        count = ClubHittersByHomeRuns(club, candidates);
        selected = 0;
        Legend(107);
        counter = 45;
        nextState = 4;
        state = 1;
      } else if (FePressed(-1, kFeBack)) {
        Legend(105);
        counter = 5;
        nextState = 2;
        state = 1;
      }
      Texts();
      return 0;
    }
    case 4: {
      if (FePressed(-1, kL1 | kR1)) {
        club = StepWrap(club, 0, 29, FePressed(-1, kL1) ? -1 : 1);
        count = ClubHittersByHomeRuns(club, candidates);
        selected = 0;
      }
      if (FePressed(-1, kFeUp) && selected > 0) --selected;
      if (FePressed(-1, kFeDown) && selected + 1 < count) ++selected;
      if (FePressed(-1, kFeConfirm) && count > 0) order[2 * Pair() + place] = candidates[selected];
      if (FePressed(-1, kFeBack)) {
        Legend(106);
        counter = 45;
        nextState = 3;
        state = 1;
      }
      Texts();
      return 0;
    }
    default:
      state = 0;
      return exitCode;
  }
}
