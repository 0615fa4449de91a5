// The in-play panels: the count panel (club lines with runs, balls - strikes and outs, the
// pitch speed and the FOUL / OUT call texts), the inning-and-runners diamond and the batter
// introduction. Each panel keeps its widgets while shown; fading it out keeps them unless
// asked to free them, fading it in on the same side brings them back, on another side
// (or for another batter) builds it anew.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_box.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_pools.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using namespace osdw;

namespace {

constexpr int kPitcherCam = 4;
// A runner's field position to a dot on the diamond: 24 pixels for the 62.757 feet from
// the middle of the diamond to a base (set again at start-up by DiamondScaleInit).
float s_diamondScale = 24.0f / 62.757f;

// These three records hold the widget handles and the "shown" flags that decide whether a call
// builds a panel, reuses it or does nothing.
OsdCountPanel s_count;
OsdDiamond s_diamond;
OsdBatterIntro s_intro;

OverlayWorld* W() { return OverlayWorldGet(); }
FeClumpMan* Clumps() { return g_feClumpMan; }

// True while settings byte 9 holds 4. Both the count panel and the diamond then use side 0,
// whatever side the caller asked for.
int PitcherCamBool() { return W()->SettingGet(9) == kPitcherCam ? 1 : 0; }

// The club's short name as the count panel shows it: in capitals, however the league
// stores it (the record's code also names the club's uniform folder, in lower case).
const char* ClubShortName(int side) {
  // One buffer for each side, so both clubs' names can be in use at once. The returned pointer
  // stays good until the next call for the same side, which overwrites it.
  static char name[2][8];
  const TeamRecord* t = LowMem_GameTeam(side);
  // The precision limits the read to three characters, so the code needs no terminator within the
  // record. A side without a team gives an empty string.
  std::snprintf(name[side & 1], sizeof name[0], "%.3s",
                t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kShortCode) : "");
  // The cast matters: toupper is undefined for a negative char other than EOF.
  for (char* c = name[side & 1]; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  return name[side & 1];
}

// ---- count panel ----

constexpr int kCountAlpha[5] = {255, 180, 255, 180, 255};

float CountX(int side) { return side == 1 ? 540.0f : 100.0f; }

// The name stands at the left and the runs end at column 70. The line whose index equals
// s_count.half takes colour 20, the other 19; half is read when the panel is built, not on each
// refresh.
void ClubLineFormat(char* out, size_t n, int j, int runs) {
  std::snprintf(out, n, "^c%d^%s^m%d^^j%d^^c%d^%d", j == s_count.half ? 20 : 19, ClubShortName(j), 70, 2, 10, runs);
}

// The level's offset of a pitch speed by pitch kind (the change-up reads slower).
int SpeedOffset(int kind) {
  // CountPanelShow subtracts this result, so a negative offset raises the printed figure. A value
  // of 80 prints as 85 for kind 6; for kind 0 or 1 it prints as 76 at level 1 and 72 at level 2.
  const int pad = W()->FieldingPadGet();
  const int level = W()->SettingGet(pad != 0 ? 11 : 12);
  if (kind == 6) return -5;
  if (kind <= 1) return level == 1 ? 4 : level == 2 ? 8 : 0;
  return 0;
}

void SpeedTextFormat(char* out, size_t n, int strike, int value) {
  std::snprintf(out, n, "%s - %d %s", strike ? "Strike" : "Ball", value, "MPH");
}

}  // namespace


// Only forgets the state. No widget is freed and the panels flags are not touched, so a panel that
// is still up must be hidden first or its handles are lost.
void OsdPanelsReset() {
  s_count = OsdCountPanel{};
  s_diamond = OsdDiamond{};
  s_intro = OsdBatterIntro{};
}

// The buffer must hold 64 bytes. Three balls, two strikes and one out give "3 - 2", a jump to
// column 65, then "1  Out"; 0 or 2 outs take the plural.
void OSDGraphics::CountTextFormat(char* out, int balls, int strikes, int outs) {
  std::snprintf(out, 64, outs == 1 ? "%d - %d^m%d^%d  Out" : "%d - %d^m%d^%d  Outs", balls, strikes, 65, outs);
}

// Side 2 means "where it last stood". A positive value is a pitch speed, 0 no call text, -1 OUT
// and -2 FOUL.
void OSDGraphics::CountPanelShow(int side, int strike, int value) {
  if (PitcherCamBool()) side = 0;
  // With the radar gun off only speeds are dropped; the negative codes pass, since they are words
  // and not readings.
  if (W()->SettingGet(13) == 0 && value > 0) value = 0;
  if (s_count.shown) {
    // On a panel already up only a positive speed rewrites the call line. The codes -1 and -2 get
    // their words in the build further down.
    if (value > 0) {
      char t[64];
      SpeedTextFormat(t, sizeof t, strike, value);
      TextSet(s_count.call, t);
    }
    if (side == 2 || side == s_count.side) return;
    // Hiding frees the old widgets and clears shown, after which the code below builds the panel
    // on the new side.
    CountPanelHide();
  }
  s_count.idle = 1;
  if (side != 2) s_count.side = side;
  s_count.half = W()->HalfFlagGet();
  const int s = s_count.side;
  // The start lies 170 px outward from the resting place: 710 against 540 for side 1, -70 against
  // 100 for side 0.
  const float start = s == 1 ? 710.0f : -70.0f, x = CountX(s);
  int middle = 13;
  if (s == 0) middle = s_count.half == 0 ? 15 : 16;
  else if (s_count.half == 1) middle = 14;
  const int models[5] = {3, 12, middle, 9, 10};
  for (int i = 0; i < 5; ++i) {
    const int c = s_count.clumps[i] = Clump(models[i], start, 380, 30, 1);
    ClumpFade(c, 0, kCountAlpha[i], 7, 0, 0);
    if (Clumps() == nullptr) continue;
    // The first three pieces slide in from the side; the last two wait at the final x and drop
    // from 400 to 380 once that slide is over.
    if (i < 3) Clumps()->MoveStart(c, 7, 0, nullptr, 0, 0, start, 380, x, 380);
    else Clumps()->MoveStart(c, 7, 7, nullptr, 0, 0, x, 400, x, 380);
  }
  // The club lines keep this same distance from the pieces at both ends of the move, so text and
  // plate travel together.
  const float d = s == 1 ? 58.0f : 16.0f;
  for (int j = 0; j < 2; ++j) {
    char line[64];
    ClubLineFormat(line, sizeof line, j, 0);
    const int t = s_count.clubs[j] = Text(line, start - d, 384.0f - 26.0f * float(j), 0, 0, 19);
    TextAlpha(t, 0);
    TextFade(t, 0, 255, 7, 0, 0);
    TextMove(t, start - d, 384.0f - 26.0f * float(j), x - d, 384.0f - 26.0f * float(j));
  }
  char count[64];
  CountTextFormat(count, 0, 0, 0);
  // The zeros here and in the club lines are placeholders; CountShow(0) at the end puts in the
  // real figures.
  s_count.count = Text(count, x - 40, 334, 1, 0, 20);
  if (value != 0) {
    char t[64];
    if (value == -1) std::snprintf(t, sizeof t, "OUT");
    else if (value == -2) std::snprintf(t, sizeof t, "FOUL");
    else {
      const int kind = W()->PitcherPitchKindGet();
      std::snprintf(t, sizeof t, "%s - %d %s", FePitchShortName(kind), value - SpeedOffset(kind), "MPH");
    }
    s_count.call = Text(t, x - 2, 334, 1, 0, 20);
    TextAlpha(s_count.call, 0);
    TextFade(s_count.call, 0, 255, 7, 14, 0);
    TextAlpha(s_count.count, 0);
    // The count and the call text share the same height, so the count's fade-in waits 90, the same
    // length as the timer that ends the call in CountShow.
    TextFade(s_count.count, 0, 255, 7, 90, 0);
    s_count.idle = 0;
    s_count.timer = 90;
  } else {
    TextAlpha(s_count.count, 0);
    TextFade(s_count.count, 0, 255, 7, 14, 0);
    // An empty text is still created so that a later speed has a widget for TextSet to write into.
    s_count.call = Text("", x - 40, 334, 0, 0, 19);
  }
  // Must be set before CountShow(0), which draws nothing while the panel is not shown.
  s_count.shown = 1;
  panels.count = 1;
  CountShow(0);
}

// Tick 0 redraws the figures; any other value advances the call text's timer by one.
void OSDGraphics::CountShow(int tick) {
  // Every redraw the scorer asks for is counted, shown or not.
  if (tick == 0) ++countRedraws;
  if (!s_count.shown) return;
  if (tick == 0) {
    CountPanelRefresh(W()->RunsGet(0), W()->RunsGet(1), W()->BallsGet(), W()->StrikesGet(), W()->OutsGet());
    return;
  }
  // Setting idle once the timer runs out makes the fade start a single time. The count needs no
  // help here, as its delayed fade was queued when the panel was built.
  if (s_count.idle == 0 && --s_count.timer <= 0) {
    TextFade(s_count.call, 255, 0, 7, 0, 0);
    s_count.idle = 1;
  }
}

void OSDGraphics::CountPanelRefresh(int runsAway, int runsHome, int balls, int strikes, int outs) {
  if (!s_count.shown) return;
  char line[64];
  const int runs[2] = {runsAway, runsHome};
  for (int j = 0; j < 2; ++j) {
    ClubLineFormat(line, sizeof line, j, runs[j]);
    TextSet(s_count.clubs[j], line);
  }
  CountTextFormat(line, balls, strikes, outs);
  TextSet(s_count.count, line);
}

// The side matters only when fading in. Fading out without freeing leaves shown set, so
// CountPanelRefresh goes on updating the invisible texts and they are current when they return.
void OSDGraphics::CountPanelFade(int out, int freeWhenDone, int side) {
  if (!s_count.shown) return;
  if (out) {
    for (int i = 0; i < 5; ++i) ClumpFade(s_count.clumps[i], kCountAlpha[i], 0, 7, 0, freeWhenDone);
    for (int& t : s_count.clubs) TextFade(t, 255, 0, 7, 0, freeWhenDone);
    TextFade(s_count.count, 255, 0, 7, 0, freeWhenDone);
    if (freeWhenDone) TextFree(s_count.call);
    else TextFade(s_count.call, 0, 0, 1, 0, 0);
    if (freeWhenDone) {
      // The fades free these widgets when they end, so the handles are dropped now and cannot be
      // used again.
      for (int& c : s_count.clumps) c = -1;
      for (int& t : s_count.clubs) t = -1;
      s_count.count = -1;
    }
  } else if (side != 2 && side != s_count.side) {
    for (int& c : s_count.clumps) ClumpFree(c);
    for (int& t : s_count.clubs) TextFree(t);
    TextFree(s_count.count);
    TextFree(s_count.call);
    // Cleared first, otherwise CountPanelShow would take its already-shown path and work on
    // widgets just freed.
    s_count.shown = 0;
    CountPanelShow(side, 0, 0);
  } else {
    for (int i = 0; i < 5; ++i) ClumpFade(s_count.clumps[i], 0, kCountAlpha[i], 7, 0, 0);
    for (int t : s_count.clubs) TextFade(t, 0, 255, 7, 0, 0);
    TextFade(s_count.count, 0, 255, 7, 0, 0);
  }
  // Cancels a call still counting down, so CountShow does not start a fade for it later.
  s_count.idle = 1;
}

void OSDGraphics::CountPanelHide() {
  if (!s_count.shown) return;
  // The fade comes before clearing shown, because CountPanelFade returns at once for a panel that
  // is not shown.
  CountPanelFade(1, 1, 2);
  s_count.shown = 0;
  panels.count = 0;
}

void OSDGraphics::CountPitchLineShow(int side, int lastPitch, int speed) {
  CountPanelShow(side, lastPitch, speed);
}

int OSDGraphics::FoulTextHandler(int, const void*, uint64_t) {
  if (W()->SettingGet(18) != 0) CountPanelShow(2, 0, -2);
  return 0;
}

int OSDGraphics::OutTextHandler(int, const void* payload, uint64_t) {
  int32_t word = 0;
  if (payload != nullptr) std::memcpy(&word, payload, 4);
  // A missing payload counts as 0 and shows nothing. The idle test leaves a call that is still
  // being timed undisturbed.
  if (W()->SettingGet(18) != 0 && s_count.idle == 1 && word != 0) CountPanelShow(2, 0, -1);
  return 0;
}

// ---- inning-and-runners diamond ----

void OSDGraphics::InningOrdinalFormat(char* out, int inning) {
  const char* ending = "th";
  // The last two digits catch the exceptions: 11, 12 and 13 keep "th", while 21 gives "21 st" and
  // 22 "22 nd".
  const int last = inning % 10, tens = inning % 100;
  if (last == 1 && tens != 11) ending = "st";
  else if (last == 2 && tens != 12) ending = "nd";
  else if (last == 3 && tens != 13) ending = "rd";
  std::snprintf(out, 16, "%d %s", inning, ending);
}

// Clumps 2 to 5 are the runner dots; 0 is the diamond and 1 the arrow. Fading out stops the pulse,
// so fading in has to call this again.
static void DotsPulse() {
  for (int i = 0; i < 4; ++i)
    if (Clumps() != nullptr) Clumps()->PulseStart(s_diamond.clumps[2 + i], 20, 20, 2, 1.5f, 1.5f, 2.5f);
}

void OSDGraphics::RunnerDiamondShow(int side) {
  if (PitcherCamBool()) side = 0;
  else if (side == 2) side = s_diamond.side;
  if (s_diamond.shown) {
    // A change of half rebuilds the diamond even on the same side, because the arrow and the
    // inning text are set only when it is built.
    if (side == s_diamond.side && W()->HalfFlagGet() == s_diamond.half) return;
    RunnerDiamondHide();
  }
  s_diamond.side = side;
  s_diamond.half = W()->HalfFlagGet();
  s_diamond.club = W()->BattingSideGet();
  const float centre = side == 1 ? 590.0f : 50.0f;
  int& diamond = s_diamond.clumps[0];
  int& arrow = s_diamond.clumps[1];
  diamond = Clump(4, centre, 380, 25, 1);
  arrow = Clump(17, centre, 380, 25, 1);
  ClumpTurn(diamond, 0, 180, 0);
  ClumpTurn(arrow, 0, 180, 0);
  if (Clumps() != nullptr) {
    Clumps()->RotateStart(diamond, 1, 30, 0, 1, nullptr, 0, -540, 180, 0);
    // The arrow's fade is delayed by 12, so it is made transparent now or it would show at full
    // strength until then. The dots below need the same.
    Clumps()->AlphaSet(arrow, 0, 0, 0, 0);
  }
  ClumpFade(arrow, 0, 255, 12, 12, 0);
  for (int i = 0; i < 4; ++i) {
    const int c = s_diamond.clumps[2 + i] = Clump(11, centre, 380, 23, 1);
    ClumpTurn(c, 0, 180, 0);
    if (Clumps() != nullptr) Clumps()->AlphaSet(c, 0, 0, 0, 0);
    ClumpFade(c, 0, 255, 12, 12, 0);
  }
  DotsPulse();
  // Needed before RunnerDiamondUpdate, which otherwise returns without placing the dots.
  s_diamond.shown = 1;
  if (Clumps() != nullptr) {
    const float at[2] = {centre, 367};
    Clumps()->PosSet(arrow, at);
    if (s_diamond.club == 1) ClumpTurn(arrow, 0, 180, 180);
  }
  RunnerDiamondUpdate();
  char inning[16];
  InningOrdinalFormat(inning, W()->InningGet());
  s_diamond.text = Text(inning, centre, 373, 1, 0, 19, 20);
  TextAlpha(s_diamond.text, 0);
  // The fade is handed the address of textDone, which must outlive this call; s_diamond is static,
  // so it does.
  TextFade(s_diamond.text, 0, 255, 12, 12, 0, &s_diamond.textDone, 1);
  s_diamond.shown = 1;
}

void OSDGraphics::DiamondScaleInit() { s_diamondScale = 24.0f / 62.757f; }

void OSDGraphics::RunnerDiamondUpdate() {
  if (!s_diamond.shown || Clumps() == nullptr) return;
  const float centre = s_diamond.side == 1 ? 590.0f : 50.0f;
  float xz[8] = {};
  const int n = W()->RunnersGet(xz, 4);
  float x = centre, y = 380;
  for (int i = 0; i < 4; ++i) {
    if (i < n) {
      // On side 1, a runner at x 62.757 and second coordinate 0 lands at 590 + 24 = 614, y 380.
      // The second coordinate is negated, so a positive one lowers y.
      x = xz[2 * i] * s_diamondScale + centre;
      y = -xz[2 * i + 1] * s_diamondScale + 380;
    } else {
      // Dots without a runner are parked far outside, each a step beyond the one before: with
      // nobody on and centre 50 the first goes to 750, 980 and the next to 1450, 1580. They keep
      // fading and pulsing like the others.
      x += 700;
      y += 600;
    }
    const float at[2] = {x, y};
    Clumps()->PosSet(s_diamond.clumps[2 + i], at);
  }
}

void OSDGraphics::RunnerDiamondFade(int out, int freeWhenDone, int side) {
  if (!s_diamond.shown) return;
  if (out) {
    for (int& c : s_diamond.clumps) {
      ClumpFade(c, 255, 0, 12, 0, freeWhenDone);
      if (Clumps() != nullptr) Clumps()->PulseStop(c);
    }
    TextFade(s_diamond.text, 255, 0, 12, 0, freeWhenDone);
    if (freeWhenDone) {
      for (int& c : s_diamond.clumps) c = -1;
      s_diamond.text = -1;
    }
  } else if (PitcherCamBool() ? 0 != s_diamond.side : (side != 2 && side != s_diamond.side)) {
    for (int& c : s_diamond.clumps) ClumpFree(c);
    TextFree(s_diamond.text);
    // As with the count panel, cleared so that RunnerDiamondShow builds anew instead of hiding
    // what was just freed. It applies the pitcher camera's side itself.
    s_diamond.shown = 0;
    RunnerDiamondShow(side);
  } else {
    for (int c : s_diamond.clumps) ClumpFade(c, 0, 255, 12, 0, 0);
    DotsPulse();
    TextFade(s_diamond.text, 0, 255, 12, 0, 0);
  }
}

void OSDGraphics::RunnerDiamondHide() {
  if (!s_diamond.shown) return;
  RunnerDiamondFade(1, 1, 2);
  s_diamond.shown = 0;
}

void OSDGraphics::DiamondShow(int side) { RunnerDiamondShow(side); }
void OSDGraphics::DiamondHide() { RunnerDiamondHide(); }

// ---- batter introduction ----

constexpr int kIntroNumber = 5, kIntroLabel = osdw::kTextPlain, kIntroValue = osdw::kTextHeading;

void OSDGraphics::BatterIntroShow(int club) {
  // Returns even when another batter is up, so whoever wants a new introduction must clear shown
  // first, as BatterIntroFade does.
  if (s_intro.shown) return;
  // Kept so that BatterIntroFade and BatterIntroHandler can tell when the batter has changed. The
  // record may be null; the name, number and statistics below then fall back to blanks or zeros.
  const int batter = s_intro.batter = W()->BatterIdGet();
  const PlayerRecord* p = LowMem_Player(batter);
  s_intro.club = club;
  OsdBatterIntro& b = s_intro;
  b.rod = g_feRodMan != nullptr ? g_feRodMan->Create("", 0, 100, 2, 50) : -1;
  if (g_feRodMan != nullptr) g_feRodMan->FadeStart(b.rod, 0, 255, 8, 0, nullptr, 0, 0);
  b.clumps[0] = Clump(club == 1 ? FeClumpMan::kHomeLogo : FeClumpMan::kAwayLogo, 100, 100, 40, 1.2f);
  if (Clumps() != nullptr) Clumps()->LightingSet(b.clumps[0], 1);
  ClumpTurn(b.clumps[0], 0, 180, 0);
  b.clumps[1] = Clump(0, 540, 100, 40, 0.37f);
  // Opaque (shade kind 2): seen through, the box takes the stands of the close-up behind it.
  b.box = g_feBoxMan != nullptr ? g_feBoxMan->Create(320, 64, 0, 1, 2, 45) : -1;
  if (g_feBoxMan != nullptr) {
    g_feBoxMan->CornerSet(b.box, 160, 36);
    g_feBoxMan->SoundClear(b.box);
    g_feBoxMan->FadeStart(b.box, 0, 255, 0, 8, 0, nullptr, 0, 0);
  }
  b.clumps[2] = Clump(19, 320, 128, 55, 1.61f);
  // The third clump stops at 200 and stays partly transparent; BatterIntroFade must use the same
  // peak or it would jump when its fade starts.
  for (int i = 0; i < 3; ++i) ClumpFade(b.clumps[i], 0, i == 2 ? 200 : 255, 8, 0, 0);
  b.bar = g_feBarMan != nullptr ? g_feBarMan->Create(19, 40, 160, 68, 320, 1, 0) : -1;
  if (g_feBarMan != nullptr) g_feBarMan->FadeStart(b.bar, 0, 255, 8, 0, nullptr, 0, 0);
  char name[64] = "", line[128];
  PlayerNameFormat(p, 0, 0, name, -1);
  // The uniform number stands on the light plate in dark grey (5), the statistics on the dark
  // box below in near-white and light blue: the plain grey (0) and steel blue (2) read on
  // neither.
  std::snprintf(line, sizeof line, "%d^m36^^c%d^^j%d^%s", p != nullptr ? p->b[PlayerRecord::kUniform] : 0, 10, 0, name);
  b.strings[0] = Text(line, 188, 118, 1, 2, kIntroNumber, 40);
  // The season's or the permanent line by the game type; the game's line below it.
  const int type = W()->SettingGet(1);
  // Game types 0, 1 and 4 read statistics set 1, the others set 0. Set 2, read further down, is
  // the current game's.
  PlayerStats* st = p != nullptr ? PlayerStats::GetSet(p, type == 0 || type == 1 || type == 4 ? 1 : 0) : nullptr;
  char average[16];
  std::snprintf(average, sizeof average, "%.3f", st != nullptr ? double(st->BattingRatio(0)) : 0.0);
  std::snprintf(line, sizeof line, "HR ^c%d^%d^m100^^c%d^RBI ^c%d^%d^m190^^c%d^Avg ^c%d^%s", kIntroValue,
                st != nullptr ? st->Batting(23) : 0, kIntroLabel, kIntroValue, st != nullptr ? st->Batting(31) : 0,
                kIntroLabel, kIntroValue, average);
  FeLeadingZeroStrip(line);
  b.strings[1] = Text(line, 188, 73, 0, 1, kIntroLabel, 40);
  PlayerStats* game = p != nullptr ? PlayerStats::GetSet(p, 2) : nullptr;
  std::snprintf(line, sizeof line, "Today ^c%d^%d-%d", kIntroValue, game != nullptr ? game->Batting(11) : 0,
                game != nullptr ? game->Batting(1) : 0);
  b.strings[2] = Text(line, 320, 44, 1, 1, kIntroLabel, 40);
  for (int s : b.strings) {
    TextAlpha(s, 0);
    TextFade(s, 0, 255, 8, 0, 0);
  }
  b.shown = 1;
  panels.batterIntro = 1;
}

void OSDGraphics::BatterIntroFade(int out, int freeWhenDone) {
  OsdBatterIntro& b = s_intro;
  if (!b.shown) return;
  // Fading in for a different batter frees the old widgets and builds new ones. It returns
  // afterwards because BatterIntroShow has already started their fades.
  if (!out && W()->BatterIdGet() != b.batter) {
    BatterIntroFade(1, 1);
    b.shown = 0;
    BatterIntroShow(W()->BattingSideGet());
    return;
  }
  // The free flag is forced to 0 when fading in, so a caller's value cannot destroy a panel that
  // is being brought back.
  const int from = out ? 255 : 0, to = out ? 0 : 255, f = out ? freeWhenDone : 0;
  if (g_feRodMan != nullptr) g_feRodMan->FadeStart(b.rod, from, to, 8, 0, nullptr, 0, f);
  for (int i = 0; i < 3; ++i) {
    const int peak = i == 2 ? 200 : 255;
    ClumpFade(b.clumps[i], out ? peak : 0, out ? 0 : peak, 8, 0, f);
  }
  if (g_feBoxMan != nullptr) g_feBoxMan->FadeStart(b.box, from, to, 0, 8, 0, nullptr, 0, f);
  if (g_feBarMan != nullptr) g_feBarMan->FadeStart(b.bar, from, to, 8, 0, nullptr, 0, f);
  for (int s : b.strings) TextFade(s, from, to, 8, 0, f);
  // Only the handles are dropped; shown stays set, and both BatterIntroHide and the rebuild above
  // clear it after the call.
  if (out && freeWhenDone) {
    b.rod = b.box = b.bar = -1;
    for (int& c : b.clumps) c = -1;
    for (int& s : b.strings) s = -1;
  }
}

void OSDGraphics::BatterIntroHide() {
  if (!s_intro.shown) return;
  BatterIntroFade(1, 1);
  s_intro.shown = 0;
  panels.batterIntro = 0;
}

// The batter stepping into the box: an introduction still showing somebody else goes (the
// director hides the batter's own introduction itself).
int OSDGraphics::BatterIntroHandler(int, const void*, uint64_t) {
  if (s_intro.shown && W()->BatterIdGet() != s_intro.batter) BatterIntroHide();
  return 0;
}
