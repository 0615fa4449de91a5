/*
 * Runs a two-club picker as a small state machine: state 0 builds the widgets from the settings, 3
 * waits out an animation, 1 reads the pads and 2 ends the screen. A press changes only away, home
 * or edited; Refresh then carries them to the captions, divisions, logos and markers, so it must
 * follow such a change. Enter fills the widget handles that Refresh and Hide work on. Both ways
 * out run Hide and then wait in state 3 before Update returns 1.
 */
#include "frontend/teamsel/us_map_screen.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/team_record.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "frontend/teamsel/teamsel_widgets.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_library.h"

using namespace teamsel;

namespace {

// Indexed by club code, x before y, in the coordinates the markers are placed at, so the rows must
// stay in club code order: code 20 gives (326, 222).
constexpr float kMap[30][2] = {
    {371, 223},   {404, 247}, {387, 233.5}, {336, 143.5}, {357, 260}, {306, 242.5}, {339, 239},   {333, 247},
    {265, 221},   {273, 267.5}, {128, 183.5}, {101.5, 211}, {99, 290},  {251, 174},   {325, 180},   {349, 130},
    {389, 273},   {387, 234}, {378, 229},   {306.5, 243.5}, {326, 222}, {260, 156},   {304, 253},   {352, 232},
    {290, 218},   {162, 179}, {207, 226},   {126, 185.5}, {132, 176},  {100, 212},
};
constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008;
constexpr int kMapModel = 86, kAwayMarker = 87, kHomeMarker = 88;

// "City - Nickname" of a club of the current team table.
void Caption(int club, char* out, size_t size) {
  // A club without a record is written as "-". Otherwise each name is cut at 15 characters, so the
  // longest caption is 15 + 3 + 15 = 33 and fits Refresh's 64-byte buffer.
  const TeamRecord* t = TeamTable_Get(club);
  if (t == nullptr) {
    std::snprintf(out, size, "-");
    return;
  }
  std::snprintf(out, size, "%.15s - %.15s", reinterpret_cast<const char*>(t->header + TeamRecord::kCity),
                reinterpret_cast<const char*>(t->header + TeamRecord::kNickname));
}

}  // namespace

// On false x and y are left as they were, so a caller that ignores the result must set them first,
// as Enter does.
bool USMapScreen::MapPosition(int code, float* x, float* y) {
  if (code < 0 || code >= 30) return false;
  *x = kMap[code][0];
  *y = kMap[code][1];
  return true;
}

void USMapScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "SELECT TEAM"); }

int USMapScreen::NextScreen(int code) {
  (void)code;
  return previousScreen;
}

void USMapScreen::Refresh() {
  const int clubs[2] = {away, home};
  for (int s = 0; s < 2; ++s) {
    char t[64];
    Caption(clubs[s], t, sizeof t);
    // Texts 4 and 5 are the away and home captions, 1 and 3 their divisions; 0 and 2 are the fixed
    // headings and are not rewritten.
    TextSet(texts[s == 0 ? 4 : 5], t);
    TextSet(texts[s == 0 ? 1 : 3], DivisionText(clubs[s]));
    LogoClub(logos[s], clubs[s]);
    float x = 0, y = 0;
    FeClumpMan* c = g_feClumpMan;
    if (c != nullptr && markers[s] >= 0) {
      // A club without a city has its marker hidden where it last stood instead of moved.
      const bool placed = MapPosition(clubs[s], &x, &y);
      if (placed) {
        const float at[2] = {x, y};
        c->PosSet(markers[s], at);
      }
      // Equal clubs share a city: only the edited side's marker shows.
      c->HideSet(markers[s], !placed || (away == home && s != edited));
    }
  }
}

void USMapScreen::SideHighlight() {
  // The edited side's logo turns and is lit, at its own size: the team selects' pulse to
  // 0.8-1.2 would swell this half-size logo over its division text just above it.
  if (FeClumpMan* c = g_feClumpMan) {
    for (int s = 0; s < 2; ++s) {
      if (logos[s] < 0) continue;
      const int on = s == edited ? 1 : 0;
      c->LightingSet(logos[s], on ? 1 : 3);
      c->SwingSet(logos[s], on);
    }
  }
  // Needed even when no club changed: with equal clubs, edited decides which of the two markers
  // shows.
  Refresh();
}

void USMapScreen::Enter() {
  const uint8_t* s = LowMem_Settings();
  away = GetGameSetting(s, kSettingAwayClub);
  home = GetGameSetting(s, kSettingHomeClub);
  // The map has cities for clubs 0-29 only: the all-star sides and unset clubs are replaced.
  if (away >= 30) away = 29;
  // Each side is replaced on its own, so the two can coincide: away 30 with home 29 opens as 29
  // against 29.
  if (home >= 30) home = 10;
  // The side edited on the last visit is kept; only a value outside 0-1 falls back to the away
  // club.
  if (edited >= 2 || edited < 0) edited = 0;
  rods[0] = RodIn(640, 335, 470, 335);
  rods[1] = RodIn(640, 105, 470, 105);
  boxes[0] = BoxIn(460, 40, 0, 350, 15, 0);
  boxes[1] = BoxIn(350, 240, 80, 100, 15, 0);
  boxes[2] = BoxIn(460, 40, 0, 50, 15, 0);
  if (FeClumpMan* c = g_feClumpMan) {
    map = c->Add(kMapModel, 0, 255, 220, 40, 3);
    const int clubs[2] = {away, home};
    for (int i = 0; i < 2; ++i) {
      float x = 0, y = 0;
      MapPosition(clubs[i], &x, &y);
      markers[i] = c->Add(i == 0 ? kAwayMarker : kHomeMarker, 0, x, y, 30, 0);
      if (markers[i] >= 0) {
        c->ScaleStart(markers[i], 15, 0, nullptr, 0, 0, 0.0f, 1.0f);
        c->WobbleParamsSet(markers[i], 60, 60, 2, 1.0f, 1.0f, 2.0f);
      }
    }
  }
  logos[0] = LogoIn(away, 555, 275, 0.5f, 0);
  logos[1] = LogoIn(home, 555, 172.5f, 0.5f, 0);
  texts[0] = SideHeadingIn("AWAY", 555, 355, 1, 0, &plates[0]);
  texts[1] = TextIn("", 555, 323, 1, 1, kDivisionColour, 0);
  texts[2] = SideHeadingIn("HOME", 555, 57, 1, 0, &plates[1]);
  texts[3] = TextIn("", 555, 93, 1, 1, kDivisionColour, 0);
  texts[4] = TextIn("", 280, 355, 1, 1, kPanelTextColour, 0);
  texts[5] = TextIn("", 280, 55, 1, 1, kPanelTextColour, 0);
  // Must come after the logos and texts are made: it lights the logos and, through Refresh, fills
  // the four texts created empty above.
  SideHighlight();
  Legend(113);
  counter = 45;
  nextState = 1;
  state = 3;
}

// Moves the edited side's club by d, which must be 1 or -1: the wraps send any overshoot to the
// far end, and 0 on equal clubs would never leave the loop.
void USMapScreen::Step(int d) {
  int& c = edited == 0 ? away : home;
  if (anyClub) {
    // Steps at least once, then on past the other side's club: away 4 with home 5 and d = 1 goes
    // to 5, then 6.
    do {
      c += d;
      if (c < 0) c = 29;
      if (c > 29) c = 0;
    } while (home == away);
  } else if (edited == 1) {
    // A home club from outside 0-13 is pulled in by the first step: 20 with d = 1 becomes 21, then
    // 0.
    c += d;
    if (c < 0) c = 13;
    if (c > 13) c = 0;
  } else {
    // Away 14 with d = -1 becomes 13 and wraps to 29. Once both sides are within their ranges they
    // cannot meet, so equality is not tested.
    c += d;
    if (c < 14) c = 29;
    if (c > 29) c = 14;
  }
}

void USMapScreen::Hide() {
  RodOut(rods[0], 640, 335, 0);
  RodOut(rods[1], 640, 105, 0);
  for (int32_t& b : boxes) BoxOut(b, 0);
  for (int32_t& b : plates) BoxOut(b, 0);
  for (int32_t& t : texts) TextOut(t);
  for (int32_t& l : logos) LogoOut(l);
  for (int32_t& m : markers) LogoOut(m);
  LogoOut(map);
}

int USMapScreen::Update() {
  switch (state) {
    case 0:
      Enter();
      return 0;
    case 3:
      WaitStep(counter, nextState);
      return 0;
    case 1:
      if (FePressed(-1, kFeUp | kFeDown)) {
        // With two sides, up and down both simply swap them.
        edited ^= 1;
        SideHighlight();
        Sound(1);
      }
      if (FePressed(-1, kL1 | kR1)) {
        // L1 wins when both are pressed. The step acts on the side chosen just above and, in the
        // same frame, still counts for a confirm below.
        Step(FePressed(-1, kL1) ? -1 : 1);
        Refresh();
        Sound(3);
      }
      // Tested before confirm, so a frame with both presses leaves the settings untouched.
      if (FePressed(-1, kFeBack)) {
        Hide();
        Sound(8);
        counter = 45;
        nextState = 2;
        state = 3;
      } else if (FePressed(-1, kFeConfirm)) {
        Hide();
        uint8_t* s = LowMem_Settings();
        SetGameSetting(s, kSettingAwayClub, away);
        SetGameSetting(s, kSettingHomeClub, home);
        // The park follows the home club; only the low byte of its code is stored.
        SetGameSetting(s, kSettingStadium, ClubCode(home) & 0xFF);
        Sound(6);
        counter = 45;
        nextState = 2;
        state = 3;
      }
      return 0;
    default:
      exitCode = 1;
      HintTitleSet(1);
      // Back to 0, so that the next visit runs Enter again.
      state = 0;
      return 1;
  }
}
