/*
 * Builds and animates the overlays of a batter's turn: a sliding panel with his figures, a
 * distance meter and an introduction card. Each overlay keeps the handles of its overlay objects,
 * with -1 for none, and a shown flag that its show, hide and fade calls test first. Showing
 * creates the objects and starts their moves or fades; fading out either keeps them for a later
 * return or frees them and forgets the handles. Figures come from the contest's entrant table,
 * names and numbers from the roster of team 0. ContestPanels passes one dim or hide call on to all
 * three.
 */
#include "longhit/contest_panels.h"

#include <cstdio>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "longhit/home_run_contest.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_format.h"
#include "osd/osd_widgets.h"
#include "platform/debug_log.h"

using namespace osdw;

namespace {

constexpr int kCameraBehindPitcher = 4;
constexpr int kPanelLegend = 51;
constexpr int kPlateLeft = 29, kPlateRight = 30, kBoxFront = 31, kBoxBack = 32;
constexpr int kPaletteWhite = 19;
// The column header's words in lighter shades: the blue and red of colours 2 and 3 sink into
// the plate's dark blue in the header's thin small letters. HR takes the light blue, OUT the
// orange red (the palette's light red still reads under 4.5 there); BEST's yellow reads as
// it is.
constexpr int kHeaderHomeRuns = 9, kHeaderOuts = 21, kHeaderBest = 4;
constexpr int kMeterFrame = 3, kBandFront = 33, kBandBack = 34, kDigitsFront = 35, kDigitsBack = 36;

// The entrant's number serves directly as his roster slot in team 0. Without a team the result is
// null, and both callers then print uniform number 0.
const PlayerRecord* EntrantPlayer(int entrant) {
  const TeamRecord* team = LowMem_GameTeam(0);
  return team ? LowMem_Player(team->roster.PlayerAt(entrant)) : nullptr;
}

// Skips a missing manager and a negative handle, so a panel can still run its whole sequence when
// an object was not created.
void ClumpMove(int c, float fromX, float fromY, float toX, float toY, int delay) {
  if (g_feClumpMan != nullptr && c >= 0) g_feClumpMan->MoveStart(c, 7, delay, nullptr, 0, 0, fromX, fromY, toX, toY);
}

void ClumpHide(int c, int hidden) {
  if (g_feClumpMan != nullptr && c >= 0) g_feClumpMan->HideSet(c, hidden);
}

void TextHide(int s, int hidden) {
  if (g_feFontEngine != nullptr && s >= 0) g_feFontEngine->StringHideSet(s, hidden);
}

}  // namespace

// The && is evaluated before the ?:, so both conditions must hold for the right side: camera 3
// with flag 1 gives 1, camera 4 with flag 1 gives 0.
int ContestPanelSide(int cameraSetting, int battingSideFlag) {
  return cameraSetting != kCameraBehindPitcher && battingSideFlag ? 1 : 0;
}

// ---- batter panel -------------------------------------------------------------------------

void ContestBatterPanel::BatterPanelShow(const HomeRunContest& contest, int e, int sideArg) {
  if (shown) {
    // This return comes before entrant is stored, so a panel already up on the wanted side keeps
    // its batter; hide it first to show another one there.
    if (sideArg == 2 || sideArg == side) return;
    BatterPanelHide();
  }
  if (sideArg != 2) side = sideArg;
  entrant = e;
  const bool right = side == 1;
  // The plates start 256 units outside their resting place, beyond the screen's edge: from 896 to
  // 640 on the right, from -256 to 0 on the left.
  const float x = right ? 640.0f : 0.0f, from = right ? x + 256.0f : x - 256.0f;
  // The plates, turned to face the screen's edge they stand at.
  const int models[2] = {kPlateLeft, kPlateRight};
  for (int i = 0; i < 2; ++i) {
    plates[i] = Clump(models[i], from, 224, 55, 1.2f);
    if (!right) ClumpTurn(plates[i], 0, 180, 0);
    ClumpMove(plates[i], from, 224, x, 224, 0);
  }
  const PlayerRecord* p = EntrantPlayer(e);
  char line[128] = "";
  PlayerNameFormat(p, 0, 1, line, 165.0f);
  // The name stands on the plate's dark blue: black sinks into it, near-white reads.
  name = right ? Text(line, 731, 214, 0, 1, kPaletteWhite) : Text(line, -91, 214, 2, 1, kPaletteWhite);
  // Name, number and header cover the same 256 units as the plates, so they arrive in place on
  // them: 731 to 475 here on the right, -91 to 165 on the left. Shift a start and its end
  // together.
  TextMove(name, right ? 731.0f : -91.0f, 214, right ? 475.0f : 165.0f, 214);
  std::snprintf(line, sizeof line, "%d", p != nullptr ? p->b[PlayerRecord::kUniform] : 0);
  // Near-white like the name: the grey of colour 0 does not read on the plate.
  number = Text(line, right ? 708.0f : -68.0f, 214, 1, 1, kPaletteWhite);
  TextMove(number, right ? 708.0f : -68.0f, 214, right ? 452.0f : 188.0f, 214);
  // HR is always the column nearest the screen's edge.
  if (right)
    std::snprintf(line, sizeof line, "^c%d^HR^m%d^^c%d^OUT^m%d^^c%d^BEST", kHeaderHomeRuns, 52, kHeaderOuts, 104,
                  kHeaderBest);
  else
    std::snprintf(line, sizeof line, "^c%d^BEST^m%d^^c%d^OUT^m%d^^c%d^HR", kHeaderBest, 52, kHeaderOuts, 104,
                  kHeaderHomeRuns);
  // Centre of the leftmost column. The boxes follow at steps of 52 (492, 544, 596 on the right;
  // 44, 96, 148 on the left), matching the header's ^m stops of 52 and 104, so the spacing has to
  // change in both places.
  const float x0 = right ? 492.0f : 44.0f;
  header = Text(line, right ? 748.0f : -212.0f, 192, 1, 0, 10);
  TextMove(header, right ? 748.0f : -212.0f, 192, x0, 192);
  for (int i = 0; i < 3; ++i) {
    const float bx = x0 + 52.0f * float(i);
    // Even entries hold a box's front and odd ones its back; BatterPanelFade relies on this order
    // to pick the right peak opacity.
    int& front = boxes[2 * i];
    int& back = boxes[2 * i + 1];
    front = Clump(kBoxFront, bx, 202, 55, 1.2f);
    back = Clump(kBoxBack, bx, 202, 55, 1.2f);
    ClumpFade(front, 0, 255, 1, 7, 0);
    ClumpFade(back, 0, 180, 1, 7, 0);
    // The boxes rise 22 units into place after a delay of 7, once the plates, which have no delay,
    // have set off.
    ClumpMove(front, bx, 202, bx, 180, 7);
    ClumpMove(back, bx, 202, bx, 180, 7);
    // Left to right: HR, OUT, BEST on the right; BEST, OUT, HR on the left.
    const int value = right ? i : 2 - i;
    // Near-white on the box's blue, where the grey of colour 0 does not read.
    values[value] = Text("", bx, 170, 1, 1, kPaletteWhite);
    TextFadeIn(values[value], 7, 14);
  }
  shown = 1;
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(kPanelLegend);
  // The value texts were created empty, so they need their first figures now.
  BatterPanelValuesSet(contest);
}

void ContestBatterPanel::BatterPanelUpdate(const HomeRunContest& contest) {
  if (shown) BatterPanelValuesSet(contest);
}

void ContestBatterPanel::BatterPanelValuesSet(const HomeRunContest& contest) {
  if (entrant < 0 || entrant >= kContestEntrantsMax) return;
  const ContestEntrant& r = contest.entrants[entrant];
  // When the round counter has reached kContestRounds, the last round's figures stay up and the
  // arrays are not read past their end.
  const int round = contest.round < kContestRounds ? contest.round : kContestRounds - 1;
  // Same order as values: HR, OUT, BEST. The cast drops the fraction, so a longest ball of 412.9
  // shows as 412.
  const int figures[3] = {r.roundHomeRuns[round], r.outs, static_cast<int>(r.roundLongest[round])};
  for (int i = 0; i < 3; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", figures[i]);
    osdw::TextSet(values[i], text);
  }
}

void ContestBatterPanel::BatterPanelHide() {
  if (!shown) return;
  for (int& c : plates) ClumpFadeOut(c, 7);
  for (int& c : boxes) ClumpFadeOut(c, 7);
  TextFadeOut(name, 7);
  TextFadeOut(number, 7);
  TextFadeOut(header, 7);
  for (int& s : values) TextFadeOut(s, 7);
  // Cleared without waiting for the fades to end, which lets BatterPanelShow build the panel on
  // the other side straight after this call.
  shown = 0;
}

void ContestBatterPanel::BatterPanelFade(const HomeRunContest& contest, int out, int freeWhenDone, int sideArg) {
  if (!shown) return;
  // Coming back on another side cannot reuse the objects, since their positions and column order
  // belong to the old side; the panel is rebuilt for the same entrant instead.
  if (!out && sideArg != 2 && sideArg != side) {
    BatterPanelHide();
    BatterPanelShow(contest, entrant, sideArg);
    return;
  }
  const int from = out ? 255 : 0, to = out ? 0 : 255;
  // Freeing applies to a fade out alone; a request to free is ignored when fading in.
  const int free = out && freeWhenDone ? 1 : 0;
  // The back pieces peak at 180, not 255, so their ends are scaled: 255 becomes 255 * 180 / 255 =
  // 180, and 0 stays 0.
  for (int i = 0; i < 2; ++i) ClumpFade(plates[i], i ? from * 180 / 255 : from, i ? to * 180 / 255 : to, 7, 0, free);
  for (int i = 0; i < 6; ++i) ClumpFade(boxes[i], i % 2 ? from * 180 / 255 : from, i % 2 ? to * 180 / 255 : to, 7, 0, free);
  for (int s : {name, number, header, values[0], values[1], values[2]}) TextFade(s, from, to, 7, 0, free);
  // The fades have been told to free the objects, so the handles are forgotten at once and no
  // later call can touch them.
  if (free) {
    for (int& c : plates) c = -1;
    for (int& c : boxes) c = -1;
    name = number = header = -1;
    for (int& v : values) v = -1;
    shown = 0;
  }
}

// ---- distance meter -----------------------------------------------------------------------------

void ContestDistanceMeter::DistanceMeterShow(int sideArg) {
  if (shown) {
    if (sideArg == 2 || sideArg == side) return;
    DistanceMeterHide();
  }
  if (sideArg != 2) side = sideArg;
  // The centre line that the meter's parts share once they are in place.
  const float x = side == 1 ? 520.0f : 120.0f;
  objects[0] = Clump(kMeterFrame, x + 256.0f, 360, 30, 1.5f);
  ClumpMove(objects[0], x + 256.0f, 360, x, 360, 0);
  const int bands[2] = {kBandFront, kBandBack};
  for (int i = 0; i < 2; ++i) {
    objects[1 + i] = Clump(bands[i], x - 1.0f, 418, 31, 0.69f);
    ClumpMove(objects[1 + i], x - 1.0f, 418, x - 1.0f, 400, 7);
    ClumpFade(objects[1 + i], 0, i == 0 ? 255 : 200, 1, 7, 0);
  }
  objects[3] = Clump(kDigitsFront, x - 1.0f, 400, 30, 0.69f);
  objects[4] = Clump(kDigitsBack, x - 1.0f, 400, 30, 0.69f);
  // The digits stay hidden until a ball in play has been measured.
  // The distance in the palette's white (colour 19), to read on its blue plate.
  text = Text("888 ft.", x, 356, 1, 1, kPaletteWhite);
  digitsHidden = 0;
  // Going through the method keeps the text, both digit plates and digitsHidden in agreement.
  DistanceMeterDigitsHide(1);
  // Near-white: the grey of colour 0 does not read on the band's dark blue.
  title = Text("HOME RUN DERBY", x, 378, 1, 1, kPaletteWhite);
  TextFadeIn(title, 7, 14);
  shown = 1;
}

void ContestDistanceMeter::DistanceMeterTextSet(float readout) {
  if (!shown) return;
  char line[32];
  // Cuts to whole feet, 412.9 giving "412 ft.". The text is written even while the digits are
  // hidden, and stays hidden.
  std::snprintf(line, sizeof line, "%d ft.", static_cast<int>(readout));
  osdw::TextSet(text, line);
}

// Also harmless on an absent meter: the helpers skip handles of -1, and DistanceMeterShow hides
// the digits again whatever was stored here.
void ContestDistanceMeter::DistanceMeterDigitsHide(int hidden) {
  TextHide(text, hidden);
  ClumpHide(objects[3], hidden);
  ClumpHide(objects[4], hidden);
  digitsHidden = hidden;
}

void ContestDistanceMeter::DistanceMeterHide() {
  if (!shown) return;
  for (int& c : objects) ClumpFadeOut(c, 7);
  TextFadeOut(text, 7);
  TextFadeOut(title, 7);
  shown = 0;
}

void ContestDistanceMeter::DistanceMeterFade(int out, int freeWhenDone, int sideArg) {
  if (!shown) return;
  if (!out && sideArg != 2 && sideArg != side) {
    // DistanceMeterShow leaves the digits hidden, so their state is saved before the rebuild and
    // put back after it.
    const int hidden = digitsHidden;
    DistanceMeterHide();
    DistanceMeterShow(sideArg);
    DistanceMeterDigitsHide(hidden);
    return;
  }
  const int from = out ? 255 : 0, to = out ? 0 : 255;
  const int free = out && freeWhenDone ? 1 : 0;
  // Peak opacity of each entry in objects: frame, front band, back band, front digits, back
  // digits.
  const int top[5] = {255, 255, 200, 255, 200};
  for (int i = 0; i < 3; ++i) ClumpFade(objects[i], from * top[i] / 255, to * top[i] / 255, 7, 0, free);
  TextFade(title, from, to, 7, 0, free);
  if (!digitsHidden || !free) {
    // Hidden digits stay hidden; they only come back with a measured ball.
    for (int i = 3; i < 5; ++i) ClumpFade(objects[i], from * top[i] / 255, to * top[i] / 255, 7, 0, free);
    TextFade(text, from, to, 7, 0, free);
  } else {
    // Digits that are hidden and due to be freed have nothing to fade, so they are released
    // directly.
    ClumpFree(objects[3]);
    ClumpFree(objects[4]);
    TextFree(text);
  }
  if (free) {
    for (int& c : objects) c = -1;
    text = title = -1;
    shown = 0;
  }
}

// ---- batter card ------------------------------------------------------------------------------------

void ContestCardStatsFormat(char* out, int size, int homeRuns, int runsBattedIn, float average) {
  // With 12, 40 and 0.3 the line is "HR ^c0^12^m100^^c2^RBI ^c0^40^m190^^c2^Avg ^c0^.300". The
  // first label takes the string's own colour, which BatterCardShow sets to 2.
  char avg[16];
  std::snprintf(avg, sizeof avg, "%.3f", double(average));
  FeLeadingZeroStrip(avg);
  // Each label and each value opens with its own colour code.
  std::snprintf(out, static_cast<size_t>(size), "HR ^c%d^%d^m100^^c%d^RBI ^c%d^%d^m190^^c%d^Avg ^c%d^%s", 0, homeRuns, 2,
                0, runsBattedIn, 2, 0, avg);
}

// Every value but 1 gives 38, including the 0 that BatterCardShow uses when it has no settings.
int ContestLeagueLogo(int league) { return league == 1 ? 37 : 38; }

void ContestBatterCard::BatterCardShow(const HomeRunContest& contest, const uint8_t* settings, int entrant) {
  // A card already up is left alone even for another entrant, so the old one must be hidden before
  // the next batter's is shown.
  if (shown || entrant < 0 || entrant >= kContestEntrantsMax) return;
  (void)contest;
  constexpr int kFade = 8;
  if (g_feRodMan != nullptr) {
    rod = g_feRodMan->Create("", 0, 100, 2, 70);
    g_feRodMan->FadeStart(rod, 0, 255, kFade, 0, nullptr, 0, 0);
  }
  const int league = settings != nullptr ? EntrantSelectionGet(settings, 74, entrant) : 0;
  objects[0] = Clump(ContestLeagueLogo(league), 100, 100, 60, 2.0f);
  if (g_feClumpMan != nullptr && objects[0] >= 0) g_feClumpMan->LightingSet(objects[0], 1);
  ClumpTurn(objects[0], 0, 180, 0);
  objects[1] = Clump(0, 540, 100, 60, 0.55f);
  if (g_feBoxMan != nullptr) {
    box = g_feBoxMan->Create(320, 32, 0, 1, 0, 65);
    g_feBoxMan->CornerSet(box, 160, 68);
    g_feBoxMan->SoundClear(box);
    g_feBoxMan->FadeStart(box, 0, 255, 0, kFade, 0, nullptr, 0, 0);
  }
  objects[2] = Clump(19, 320, 128, 75, 2.2f);
  ClumpFade(objects[0], 0, 255, kFade, 0, 0);
  ClumpFade(objects[1], 0, 255, kFade, 0, 0);
  // The backdrop stops at 200; BatterCardFade scales by the same figure, so keep the two equal.
  ClumpFade(objects[2], 0, 200, kFade, 0, 0);
  // His line of this game: what the contest has booked so far.
  PlayerStats::SetSelect(2);
  const PlayerRecord* p = EntrantPlayer(entrant);
  char name[128] = "";
  PlayerNameFormat(p, 0, 2, name, 0.0f);
  char line[192];
  std::snprintf(line, sizeof line, "%d^m36^^c%d^^j%d^%s", p != nullptr ? p->b[PlayerRecord::kUniform] : 0, 10, 0, name);
  texts[0] = Text(line, 188, 118, 1, 2, 0, 60);
  // Read after the SetSelect call above, which picks the set of statistics. A missing player or
  // record gives zeros.
  PlayerStats* stats = p != nullptr ? PlayerStats::Get(p) : nullptr;
  ContestCardStatsFormat(line, sizeof line, stats ? stats->Batting(23) : 0, stats ? stats->Batting(31) : 0,
                         stats ? stats->BattingRatio(0) : 0.0f);
  texts[1] = Text(line, 188, 73, 0, 1, 2, 60);
  for (int s : texts) TextFadeIn(s, kFade, 0);
  shown = 1;
  // The log names whom the card shows, and his spoken name, which the announcer's
  // introduction of the same batter carries.
  plat::DebugPrint("Contest: batter card for entrant %d: %s (spoken name %d)\n", entrant, name,
                   p != nullptr ? static_cast<int>(static_cast<int16_t>(p->Int16(PlayerRecord::kSpokenName))) : -2);
}

void ContestBatterCard::BatterCardFade(int out, int freeWhenDone) {
  if (!shown) return;
  const int from = out ? 255 : 0, to = out ? 0 : 255;
  // Without freeing, shown and the handles survive a fade out, so the same card can be faded back
  // in.
  const int free = out && freeWhenDone ? 1 : 0;
  if (g_feRodMan != nullptr && rod >= 0) g_feRodMan->FadeStart(rod, from, to, 8, 0, nullptr, 0, free);
  for (int i = 0; i < 3; ++i) ClumpFade(objects[i], i == 2 ? from * 200 / 255 : from, i == 2 ? to * 200 / 255 : to, 8, 0, free);
  if (g_feBoxMan != nullptr && box >= 0) g_feBoxMan->FadeStart(box, from, to, 0, 8, 0, nullptr, 0, free);
  for (int s : texts) TextFade(s, from, to, 8, 0, free);
  if (free) {
    rod = box = -1;
    for (int& c : objects) c = -1;
    for (int& s : texts) s = -1;
    shown = 0;
  }
}

// A fade out that frees, and so does nothing when no card is up.
void ContestBatterCard::BatterCardHide() { BatterCardFade(1, 1); }

void ContestPanels::ContestPanelsDim(const HomeRunContest& contest, const uint8_t* settings, int dim) {
  // Without settings the camera counts as 0, and the batting side alone decides.
  const int side = ContestPanelSide(settings != nullptr ? settings[9] : 0, contest.battingSide);
  card->BatterCardFade(dim, 0);
  // Passing 0 for freeWhenDone keeps the objects alive behind the menu. If the side has changed by
  // the time dim is 0, the panel and the meter rebuild themselves there.
  panel->BatterPanelFade(contest, dim, 0, side);
  meter->DistanceMeterFade(dim, 0, side);
}

// Each call ignores an absent overlay, so this may run at any time, provided the three pointers
// are set.
void ContestPanels::ContestPanelsHide() {
  card->BatterCardHide();
  panel->BatterPanelHide();
  meter->DistanceMeterHide();
}
