// The bullpen (screen 5) and the controller set-up (screen 2), and the warm-up table of
// both sides that game events step whether the bullpen is open or not.
#include "osd/osd_bullpen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using osdw::Sound;

namespace {

// The same bits serve twice: BullpenUpdate tests them in the pad's pressed word and also compares
// them with the message box's result, so an answer is one of these masks.
constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kL1 = 0x4, kR1 = 0x8,
                   kTriangle = 0x10, kCircle = 0x20, kCross = 0x40, kSquare = 0x80;
constexpr int kEventWarmupStart = 81, kEventBullpenOpened = 82, kEventBullpenClosed = 83;
// Roster groups as the roster calls number them. Position 0 of the line-up group is the slot a
// pitching change swaps the new pitcher into.
constexpr int kGroupLineup = 0, kGroupStarters = 2, kGroupRelievers = 3;
constexpr int kPerGameSet = 2;

// Holds the screen's widget handles and the warm-up table together. The table is stepped by events
// while the screen is closed, so leaving the screen must not clear this object.
OsdBullpen s_pen;
OsdControllerSetup s_setup;
// The list is given this object's address, and its rows are read from s_pen, so it carries no data
// of its own and has to outlive the list's closing fade.
PitchersScroll s_rowsSource;

OverlayWorld* World() { return OverlayWorldGet(); }

// The per-game statistics record of a player (null without one).
PlayerStats* GameLine(int player) { return PlayerStats::GetSet(LowMem_Player(player), kPerGameSet); }

// Finds the table entry of a player so that callers can change it in place. A negative id is
// refused before the search, because entries with a negative player count as unused and would
// otherwise match.
OsdWarmup* EntryOf(int side, int player) {
  if (side < 0 || side > 1 || player < 0) return nullptr;
  for (OsdWarmup& e : s_pen.table[side])
    if (e.player == player) return &e;
  return nullptr;
}

// The last entry of the side warming in spot n.
const OsdWarmup* SpotEntry(int side, int spot) {
  // The side indexes the table unchecked here, so it must be 0 or 1; B.side meets that because
  // OsdControllerSide returns nothing else.
  const OsdWarmup* found = nullptr;
  for (const OsdWarmup& e : s_pen.table[side])
    if (e.player >= 0 && e.spot == spot) found = &e;
  return found;
}

// Writes the one-letter hand for codes 0 to 2 and an empty text for other codes. The buffer must
// hold 8 bytes.
void ThrowsText(const PlayerRecord* p, char* out) {
  static const char* const kHand[3] = {"R", "L", "S"};
  const int hand = p != nullptr ? p->b[PlayerRecord::kThrows] : 0;
  std::snprintf(out, 8, "%s", hand >= 0 && hand < 3 ? kHand[hand] : "");
}

// The last argument lets the pool free the list when the fade ends. The handle is dropped at once,
// so nothing here can touch a list that is on its way out.
void ListFree(int32_t& list) {
  if (g_feListMan != nullptr && list >= 0) g_feListMan->FadeStart(list, 255, 0, 0, 8, 0, nullptr, 0, 1);
  list = -1;
}
// `from` has to be the alpha the slider is shown at: a dimmed spot stands at 80, and a fade
// starting from 255 would make it flash before it goes.
void SliderFadeOut(int32_t& s, int from) {
  if (g_feSliderMan != nullptr && s >= 0) g_feSliderMan->FadeStart(s, from, 0, 8, 0, nullptr, 0, 1);
  s = -1;
}
void MugFadeOut(int32_t& m, int from) {
  if (g_feMugMan != nullptr && m >= 0) {
    g_feMugMan->AlphaSet(m, float(from));
    g_feMugMan->FadeStart(m, from, 0, 8, 0, nullptr, 0, 1);
  }
  m = -1;
}
void TextFadeFrom(int32_t& s, int from) {
  osdw::TextFade(s, from, 0, 8, 0, 1);
  s = -1;
}

// Opens a question and remembers which one it was. State 3 of BullpenUpdate waits for the answer
// and uses `kind` to decide what it means, so index and kind must be kept in pairs, such as 293
// with 2 and 296 with 5.
void MessageOpen(int index, int player, int kind) {
  if (g_feMessageBox != nullptr) g_feMessageBox->Open(index, player, 0, 0);
  s_pen.kind = kind;
  s_pen.state = 3;
}

}  // namespace

// Overwrites the handles without a call to the widget pools, so widgets still shown are forgotten,
// not freed. The warm-up table is cleared too and needs BullpenReset to fill it again.
void OsdBullpenScreensReset() {
  s_pen = OsdBullpen{};
  s_setup = OsdControllerSetup{};
}

// The level is tested first, so a pitcher past six outs still reads READY until he drops below 50.
// Level 52 with 7 outs gives READY, 44 with 7 outs gives Tired, and 24 with 2 outs gives COLD. The
// buffer must hold 32 bytes.
void OsdBullpenStatusFormat(char* out, int level, int outs) {
  if (level >= 50) std::snprintf(out, 32, "^c%d^%s", 1, "READY");
  else if (outs < 6) std::snprintf(out, 32, "^c%d^%s", 2, "COLD");
  else std::snprintf(out, 32, "^c%d^%s", 5, "Tired");
}

const char* OsdDivisionText(int side) {
  static const char* const kDivisions[6] = {"AL East", "AL Central", "AL West", "NL East", "NL Central", "NL West"};
  const TeamRecord* t = LowMem_GameTeam(side);
  if (t == nullptr) return "";
  // A 16-bit code stored low byte first. The two all-star codes are answered before the division
  // bytes are looked at.
  const int code = int(t->header[38]) | int(t->header[39]) << 8;
  if (code == 30) return "AL All-Star";
  if (code == 31) return "NL All-Star";
  // The division index is checked: a record whose league or division bytes are out of
  // range has no division text.
  const int index = int(t->header[37]) + 3 * int(t->header[36]);
  // Three divisions to a league: league byte 1 with division byte 2 gives 2 + 3 * 1 = 5, "NL
  // West".
  return index >= 0 && index < 6 ? kDivisions[index] : "";
}

// Tells which side, 0 or 1, a controller acts for. Its own setting (40 or 41) decides if it names
// a side; the value 2 means no side and leads through the fallbacks below, so callers get a valid
// table index whatever the settings hold.
int OsdControllerSide(int controller) {
  OverlayWorld* w = World();
  int side = w->SettingGet(controller == 0 ? 40 : 41);
  if (side == 2) {
    const int setting1 = w->SettingGet(1);
    if (w->SettingGet(45) != 0 && (setting1 == 0 || setting1 == 1)) {
      // Matches this controller's value against settings 2 and 3, which stand for sides 1 and 0.
      // If it matches neither, the other controller's match gives this one the opposite side.
      const int mine = w->SettingGet(controller == 0 ? 47 : 48), other = w->SettingGet(controller == 0 ? 48 : 47);
      if (mine == w->SettingGet(2)) side = 1;
      if (mine == w->SettingGet(3)) side = 0;
      if (side == 2) {
        if (other == w->SettingGet(2)) side = 0;
        if (other == w->SettingGet(3)) side = 1;
      }
    }
    if (side == 2) {
      // Last resort: controller 0 takes side 0 and controller 1 side 1, unless the other
      // controller has a side, in which case this one gets the opposite. With setting 40 at 2 and
      // 41 at 0, controller 0 ends on side 1.
      side = controller == 0 ? 0 : 1;
      if (w->SettingGet(40) != 2) side = w->SettingGet(40) == 0 ? 1 : 0;
      if (w->SettingGet(41) != 2) side = w->SettingGet(41) == 0 ? 1 : 0;
    }
  }
  return side == 1 ? 1 : 0;
}

// ---- the warm-up table -------------------------------------------------------------------

void OSDGraphics::BullpenReset() {
  // Refills both sides from their rosters and forgets all warm-up progress. A side without a team
  // record keeps its cleared entries, and pitchers beyond kEntries get no entry, so they cannot be
  // warmed up.
  for (int side = 0; side < 2; ++side) {
    for (OsdWarmup& e : s_pen.table[side]) e = OsdWarmup{};
    const TeamRecord* t = LowMem_GameTeam(side);
    if (t == nullptr) continue;
    int n = 0;
    // The man in the pitcher's slot gets an entry as well, so that after a pitching change sends
    // him back to a bullpen group he can still be found by EntryOf.
    s_pen.table[side][n++].player = t->roster.PlayerInGroup(kGroupLineup, 0);
    for (int group : {kGroupStarters, kGroupRelievers})
      for (int i = 0; i < t->roster.Count(group) && n < OsdBullpen::kEntries; ++i)
        s_pen.table[side][n++].player = t->roster.PlayerInGroup(group, i);
  }
}

// Moves one pitcher on by one event. A negative spot means he rests: any event passed in takes 2
// off his level, and an out also takes one off his count. In a spot, pitches change the level and
// outs count towards warming and then tiring.
void OsdWarmupStep(OsdWarmup& e, int event) {
  if (e.player < 0) return;
  if (e.spot < 0) {
    e.level = e.level > 2 ? e.level - 2 : 0;
    if (event == EVENT_OUT && e.outs > 0) --e.outs;
  } else if (event == EVENT_PITCH_THROWN) {
    // The level stays within 0 to 100: 96 goes to 100, not 104. From six outs on each pitch takes
    // 8 away, so a full 100 is down to 52 after six pitches and 44 after seven, which turns READY
    // into Tired.
    e.level = e.outs < 6 ? (e.level + 8 < 100 ? e.level + 8 : 100) : (e.level > 8 ? e.level - 8 : 0);
  } else if (event == EVENT_OUT) {
    // Three outs warm a pitcher fully; one already tiring only counts.
    if (e.outs++ < 6 && e.outs >= 3) e.level = 100;
  }
}

// Steps both sides, not just the one shown. Since a resting pitcher cools by 2 on whatever event
// arrives, passing more kinds of event to this handler would make him cool faster.
int OSDGraphics::BullpenWarmupTick(int event, const void*, uint64_t) {
  for (auto& side : s_pen.table)
    for (OsdWarmup& e : side) OsdWarmupStep(e, event);
  return 0;
}

// Scales game statistic 25 by readiness: level 100 keeps it whole and level 0 halves it. With 80
// and level 50 the result is 80 - 80 * 0.5 * 0.5 = 60. The cut applies to the present value, so a
// second call cuts again: 80 at level 0 becomes 40, then 20.
void OSDGraphics::BullpenStaminaSet(int playerId, int level) {
  PlayerStats* st = GameLine(playerId);
  if (st == nullptr) return;
  // Adding 0 reads the statistic without changing it; the new value is then reached by adding the
  // difference.
  const int s = st->PitchingAdd(25, 0);
  const int now = int(float(s) - float(s) * 0.5f * (1.0f - float(level) / 100.0f));
  st->PitchingAdd(25, now - s);
}

// Puts a pitcher back to rest wherever he is in either side's table. With `keepStamina` at 0 his
// stamina is also scaled by the level he had reached.
void OSDGraphics::BullpenWarmupEnd(int playerId, int keepStamina) {
  int level = -1;
  for (auto& side : s_pen.table)
    for (OsdWarmup& e : side)
      if (e.player == playerId && playerId >= 0) {
        // The level is left as it is, so he does not go cold at once but loses it step by step as
        // a resting pitcher.
        e.spot = -1;
        level = e.level;
      }
  // The level is still -1 if he has no entry; his stamina is then left alone instead of being
  // halved as if he were cold.
  if (keepStamina == 0 && level >= 0) BullpenStaminaSet(playerId, level);
}

// Answers whether this player may be taken off the mound. An unknown player may not, one whose
// position is not 0 may, and a pitcher needs a nonzero game statistic 23. A pitcher with no game
// record is refused.
int OSDGraphics::PitcherChangeAllowed(int playerId) {
  const PlayerRecord* p = LowMem_Player(playerId);
  if (p == nullptr) return 0;
  if (p->b[PlayerRecord::kPosition] != 0) return 1;
  PlayerStats* st = GameLine(playerId);
  return st != nullptr && st->PitchingAdd(23, 0) != 0 ? 1 : 0;
}

// ---- the bullpen screen --------------------------------------------------------------------

void PitchersScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  // An empty group is shown as a five-row message. This relies on the list being given 5 rows
  // whenever rowCount is 0, which BullpenEnter and RowsRefresh both do.
  if (s_pen.rowCount == 0) {
    static const char* const kNone[5] = {" ", "NONE", "AVAILABLE", "AT THIS", "TIME"};
    if (row >= 0 && row < 5) std::snprintf(text, 128, "^c%d^^m%d^%s", osdw::kTextHeading, 105, kNone[row]);
    return;
  }
  if (row < 0 || row >= s_pen.rowCount) return;
  const OsdBullpenRow& r = s_pen.rows[row];
  const PlayerRecord* p = LowMem_Player(r.player);
  char name[64] = "", hand[8];
  if (p != nullptr) PlayerNameFormat(p, 0, 1, name, 180);
  ThrowsText(p, hand);
  // The first match wins: the selected colour hides the injured and played colours, and injured
  // goes before played.
  const int colour = selected ? 4 : r.injured ? 15 : r.played ? 5 : osdw::kTextPlain;
  std::snprintf(text, 128, "^c%d^%s^m196^%s", colour, name, hand);
}

// Takes a snapshot of the group shown, so a roster change is not seen until this runs again. The
// count is cleared before the team is looked up, which leaves an empty list when there is no team.
void OSDGraphics::BullpenRowsBuild() {
  OsdBullpen& B = s_pen;
  osdw::TextSet(B.group, B.starters ? "STARTERS" : "RELIEVERS");
  B.rowCount = 0;
  const TeamRecord* t = LowMem_GameTeam(B.side);
  if (t == nullptr) return;
  const int group = B.starters ? kGroupStarters : kGroupRelievers;
  for (int i = 0; i < t->roster.Count(group) && B.rowCount < OsdBullpen::kRows; ++i) {
    const int id = t->roster.PlayerInGroup(group, i);
    PlayerStats* st = GameLine(id);
    // Keeps the two flags with the row: they pick its colour in FormatLine and the refusal message
    // in BullpenUpdate. A player without a game record counts as neither played nor injured.
    B.rows[B.rowCount++] = OsdBullpenRow{id, st != nullptr && st->BattingAdd(0, 0) != 0 ? 1 : 0,
                                         st != nullptr && st->BattingAdd(50, 0) != 0 ? 1 : 0};
  }
}

void OSDGraphics::BullpenDetailsShow() {
  OsdBullpen& B = s_pen;
  const PlayerRecord* p = LowMem_Player(B.selected);
  // The selected statistics set is shared by all users of PlayerStats, so it is saved here and put
  // back at the end. A return added in between would leave the wrong set selected.
  const int keep = PlayerStats::Selected();
  PlayerStats::SetSelect(World()->SettingGet(44) != 0 ? 1 : 0);
  // The order is the order on the screen: entry i fills details[i], which BullpenEnter places 17
  // lower for each step.
  static const struct {
    const char* label;
    int kind;
  } kLines[7] = {{"W", 4}, {"L", 7}, {"ERA", 29}, {"H", 15}, {"BB", 21}, {"G", 0}, {"SV", 10}};
  for (int i = 0; i < 7; ++i) {
    char value[64] = "", line[128];
    if (p != nullptr) PlayerPitchStatFormat(p, kLines[i].kind, value);
    std::snprintf(line, sizeof line, "^c%d^%s^m110^^j%d^^c%d^%s", osdw::kTextHeading, kLines[i].label, 2, osdw::kTextPlain, value);
    osdw::TextSet(B.details[i], line);
  }
  if (g_feMugMan != nullptr && B.face >= 0) {
    g_feMugMan->PlayerSet(B.face, p != nullptr ? B.selected : -1);
    g_feMugMan->HideSet(B.face, p != nullptr ? 0 : 1);
  }
  for (int k = 1; k <= 4; ++k) {
    char name[64] = "";
    int value = 0;
    if (p != nullptr) {
      PlayerPitchInfoGet(p, k, name);
      // Each pitch has four bytes from 103 on, of which the first three are averaged. Pitch 2
      // starts at 107, and bytes of 60, 70 and 80 give 70. Whole-number division drops the
      // remainder.
      const int at = 103 + 4 * (k - 1);
      value = (p->b[at] + p->b[at + 1] + p->b[at + 2]) / 3;
    }
    osdw::TextSet(B.pitchNames[k - 1], name);
    if (g_feSliderMan != nullptr) g_feSliderMan->ValueSet(B.pitchSliders[k - 1], value);
  }
  char name[64] = "", line[96] = "";
  if (p != nullptr) {
    PlayerNameFormat(p, 0, 1, name, 218);
    static const char* const kRole[3] = {"%s-SP", "%s-RP", "%s-CP"};
    const int role = p->b[PlayerRecord::kPitcherRole];
    // The role picks a format string that adds its suffix to the name; a role outside 0 to 2 falls
    // back to the bare name.
    std::snprintf(line, sizeof line, role >= 0 && role < 3 ? kRole[role] : "%s", name);
  }
  osdw::TextSet(B.nameLine, line);
  PlayerStats::SetSelect(keep);
}

// Rebuilds spot n from the table, or hides all its widgets if nobody warms there. It must be
// called after an entry enters or leaves the spot, because the texts and the slider hold the
// values of the last call. The brightness is left to BullpenSpotsHighlight.
void OSDGraphics::BullpenSpotShow(int n) {
  OsdBullpen& B = s_pen;
  OsdBullpen::Spot& S = B.spots[n];
  const OsdWarmup* e = SpotEntry(B.side, n);
  const int hide = e == nullptr ? 1 : 0;
  S.player = e != nullptr ? e->player : -1;
  const PlayerRecord* p = e != nullptr ? LowMem_Player(e->player) : nullptr;
  char name[64] = "", hand[8] = "", status[32] = "";
  if (e != nullptr) {
    if (p != nullptr) PlayerNameFormat(p, 0, 1, name, 218);
    ThrowsText(p, hand);
    OsdBullpenStatusFormat(status, e->level, e->outs);
  }
  osdw::TextSet(S.name, name);
  osdw::TextSet(S.hand, hand);
  osdw::TextSet(S.status, status);
  if (g_feFontEngine != nullptr)
    for (int s : {S.name, S.hand, S.status, S.throwLabel, S.statusLabel})
      if (g_feFontEngine->Live(s)) g_feFontEngine->StringHideSet(s, hide);
  if (g_feSliderMan != nullptr) {
    g_feSliderMan->ValueSet(S.slider, e != nullptr ? e->level : 0);
    g_feSliderMan->HideSet(S.slider, hide);
  }
  if (g_feMugMan != nullptr && S.face >= 0) {
    g_feMugMan->PlayerSet(S.face, S.player);
    g_feMugMan->HideSet(S.face, hide);
  }
  if (g_feClumpMan != nullptr)
    for (int c : S.objects)
      if (c >= 0) g_feClumpMan->HideSet(c, hide);
}

void OSDGraphics::BullpenSpotsHighlight() {
  OsdBullpen& B = s_pen;
  for (int n = 0; n < 2; ++n) {
    OsdBullpen::Spot& S = B.spots[n];
    const OsdWarmup* e = EntryOf(B.side, B.selected);
    // A spot is bright only while the selected pitcher warms in it. The flag is kept because
    // BullpenEnter fades the spot in to this brightness and BullpenClose fades it out from it.
    S.dimmed = e != nullptr && e->spot == n ? 0 : 1;
    const int a = S.dimmed ? 80 : 255;
    if (g_feFontEngine != nullptr)
      for (int s : {S.name, S.hand, S.status, S.throwLabel, S.statusLabel})
        if (g_feFontEngine->Live(s)) g_feFontEngine->StringAlphaSet(s, a, a, a, a);
    if (g_feSliderMan != nullptr) g_feSliderMan->AlphaSet(S.slider, a, a, a, a);
    if (g_feMugMan != nullptr && S.face >= 0) g_feMugMan->AlphaSet(S.face, float(a));
    if (g_feClumpMan != nullptr)
      for (int c : S.objects) g_feClumpMan->AlphaSet(c, a, a, a, a);
  }
}

// The rows of the group shown and the list re-counted; the selection on the first row.
static void RowsRefresh(bool keepSelection) {
  OsdBullpen& B = s_pen;
  // The rows come first: the list asks its source for text when its rows change, and the source
  // reads them from s_pen.
  OSDGraphics::BullpenRowsBuild();
  FeList* l = g_feListMan != nullptr ? g_feListMan->Get(B.list) : nullptr;
  if (B.rowCount > 0) {
    if (g_feListMan != nullptr) {
      g_feListMan->StyleSet(B.list, 0);
      g_feListMan->RowCountSet(B.list, B.rowCount, keepSelection ? 0 : 1);
    }
    // Read after RowCountSet, since a shorter list may have moved its selection: row 15 of 20 cut
    // to 4 rows becomes row 3.
    int row = l != nullptr ? l->selected : 0;
    if (row < 0 || row >= B.rowCount) row = 0;
    B.selected = B.rows[row].player;
  } else {
    // Five rows make room for the "none available" message; no player is then selected.
    if (g_feListMan != nullptr) {
      g_feListMan->StyleSet(B.list, 1);
      g_feListMan->RowCountSet(B.list, 5, 1);
    }
    B.selected = -1;
  }
  OSDGraphics::BullpenDetailsShow();
  OSDGraphics::BullpenSpotsHighlight();
}

// The selected row (0 without a list).
static int SelectedRow() {
  const FeList* l = g_feListMan != nullptr ? g_feListMan->Get(s_pen.list) : nullptr;
  return l != nullptr ? l->selected : 0;
}

// Sets up the state and rows, creates the widgets, fills them and starts them fading in. The side
// must be known before the rows are built, and the widgets must exist before the show calls near
// the end write to them.
void OSDGraphics::BullpenEnter(int controller) {
  OsdBullpen& B = s_pen;
  OverlayWorld* w = World();
  B.controller = controller;
  B.result = 0;
  B.starters = 0;
  B.side = OsdControllerSide(controller);
  // Without the designated hitter a pitching change in the field may bring a double
  // switch (the line-up screen then moves the new pitcher in the batting order).
  B.doubleSwitch = w->BattingSideGet() != B.side && w->SettingGet(22) == 0 ? 1 : 0;
  BullpenRowsBuild();
  // The first row whose pitcher rests, else one warming, else the first.
  int first = -1;
  // Pass 0 accepts only a resting pitcher and pass 1 only one in a spot. The loops stop at the
  // first hit, so the earliest resting row wins even if a warming one stands above it.
  for (int pass = 0; pass < 2 && first < 0; ++pass)
    for (int i = 0; i < B.rowCount && first < 0; ++i) {
      const OsdWarmup* e = EntryOf(B.side, B.rows[i].player);
      if (e != nullptr && (pass == 0 ? e->spot < 0 : e->spot >= 0)) first = i;
    }
  if (first < 0) first = 0;
  B.selected = B.rowCount > 0 ? B.rows[first].player : -1;

  // Rods, box and logo.
  if (g_feRodMan != nullptr) {
    // The rods slide in from outside the 640-wide screen, -320 to -70 and 640 to 440. BullpenClose
    // uses the same numbers in reverse, so a change here needs the same change there.
    B.rods[0] = g_feRodMan->Create("", -70, 380, 1, 50);
    g_feRodMan->PanelsOpaqueSet(B.rods[0]);
    g_feRodMan->MoveStart(B.rods[0], 8, 16, nullptr, 0, 0, -320, 380, -70, 380);
    // The drop-down panels are given as bars (height, x, width): the left one hangs 320 deep
    // behind the list and the detail panel, the right ones back the spots and the title.
    g_feRodMan->BarSet(B.rods[0], 0, 1, 8, 8, nullptr, 0, 320, 86, 218, 1, 0);
    B.rods[1] = g_feRodMan->Create("", 440, 380, 0, 50);
    g_feRodMan->PanelsOpaqueSet(B.rods[1]);
    g_feRodMan->MoveStart(B.rods[1], 8, 16, nullptr, 0, 0, 640, 380, 440, 380);
    g_feRodMan->BarSet(B.rods[1], 0, 1, 8, 8, nullptr, 0, 300, 20, 160, 1, 1);
    g_feRodMan->BarSet(B.rods[1], 1, 1, 8, 8, nullptr, 0, 32, 20, 160, 0, 0);
  }
  if (g_feBoxMan != nullptr) {
    B.box = g_feBoxMan->Create(100, 80, 0, 1, 0, 50);
    g_feBoxMan->CornerSet(B.box, 295, 384);
    g_feBoxMan->FadeStart(B.box, 0, 255, 0, 8, 0, nullptr, 0, 0);
  }
  if (g_feClumpMan != nullptr) {
    B.logo = g_feClumpMan->Add(B.side == 0 ? FeClumpMan::kAwayLogo : FeClumpMan::kHomeLogo, 0, 345, 414, 40, 1);
    g_feClumpMan->LightingSet(B.logo, 1);
    g_feClumpMan->AnglesSet(B.logo, 0, 180, 0);
    osdw::ClumpFade(B.logo, 0, 255, 8, 8, 0);
    g_feClumpMan->PulseStart(B.logo, 40, 40, 2, 1.0f, 1.2f, 1.4f);
  }
  // Titles and the list.
  B.group = osdw::Text(B.starters ? "STARTERS" : "RELIEVERS", 125, 366, 1, 2, 9);
  B.title = osdw::Text("BULLPEN", 540, 398, 1, 2, osdw::kTextHeading);
  if (g_feFontEngine != nullptr)
    for (int s : {B.group, B.title})
      if (g_feFontEngine->Live(s)) g_feFontEngine->StringShadowSet(s, 1);
  if (g_feBarMan != nullptr) {
    B.bars[0] = g_feBarMan->Create(0, 40, 14, 346, 224, 1, 255);
    B.bars[1] = g_feBarMan->Create(0, 40, 14, 250, 224, 1, 255);
  }
  if (g_feListMan != nullptr) {
    // The highlighted row must be the one B.selected was taken from, so `first` is passed on
    // without the checks of a player's move.
    B.list = g_feListMan->Create(B.rowCount > 0 ? B.rowCount : 5, 5, 0, 1, 25, &s_rowsSource, 0, 218, 2, 20, 342);
    if (B.rowCount == 0) g_feListMan->StyleSet(B.list, 1);
    else g_feListMan->SelectSetQuiet(B.list, first);
    g_feListMan->FadeStart(B.list, 0, 255, 0, 8, 8, nullptr, 0, 0);
  }
  // The detail panel.
  for (int i = 0; i < 7; ++i) B.details[i] = osdw::Text("", 119, 234.0f - 17.0f * float(i), 0, 1, osdw::kTextHeading);
  B.nameLine = osdw::Text("", 20, 250, 0, 1, 4);
  if (g_feMugMan != nullptr) {
    const float at[2] = {22, 138};
    B.face = g_feMugMan->Add(B.selected, at, 30);
    g_feMugMan->SizeSet(B.face, 0.62f, 0.55f);
  }
  // The pitch lines stand between the face picture and the foot of the panel (60).
  for (int k = 0; k < 4; ++k) {
    // The four lines stand at 118, 100, 82 and 64, so a fifth at the same spacing would fall below
    // the panel's foot.
    const float y = 118.0f - 18.0f * float(k);
    B.pitchNames[k] = osdw::Text("", 22, y, 0, 1, osdw::kTextPlain);
    if (g_feSliderMan != nullptr) {
      const float at[2] = {130, y + 2};
      B.pitchSliders[k] = g_feSliderMan->Create(at, 0, 100, 0, 0, 100, 25);
    }
  }
  // The two spot panels.
  for (int n = 0; n < 2; ++n) {
    OsdBullpen::Spot& S = B.spots[n];
    // The face on the right, the name, hand and status to its left, between the middle
    // panel and the picture; the level slider above (spot 0) or below (spot 1) the face.
    const float faceY = n == 0 ? 227.0f : 102.0f;
    if (g_feMugMan != nullptr) {
      const float at[2] = {462, faceY};
      S.face = g_feMugMan->Add(-1, at, 30);
      g_feMugMan->SizeSet(S.face, 0.62f, 0.55f);
    }
    if (g_feSliderMan != nullptr) {
      const float at[2] = {480, n == 0 ? 353.0f : 94.0f};
      S.slider = g_feSliderMan->Create(at, 0, 100, 0, 0, 120, 25);
    }
    S.name = osdw::Text("", 455, faceY + 80, 2, 1, osdw::kTextPlain);
    S.throwLabel = osdw::Text("Throw", 356, faceY + 50, 0, 1, osdw::kTextHeading);
    S.hand = osdw::Text("", 455, faceY + 50, 2, 1, osdw::kTextPlain);
    S.statusLabel = osdw::Text("Status", 356, faceY + 25, 0, 1, osdw::kTextHeading);
    S.status = osdw::Text("", 455, faceY + 25, 2, 1, osdw::kTextPlain);
    if (g_feClumpMan != nullptr)
      for (int j = 0; j < 2; ++j) {
        // The two objects stand at faceY + 57 and faceY + 32, each 7 above the foot of the label
        // beside it, "Throw" and "Status".
        S.objects[j] = g_feClumpMan->Add(20, 0, 342, faceY + 57 - 25 * float(j), 30, 1);
        g_feClumpMan->ScaleSet(S.objects[j], 1.15f, 1, 1);
      }
  }
  BullpenDetailsShow();
  // Both spots are filled and hidden as needed before the highlight runs, and the highlight before
  // the fades below, which read the dimmed flags it sets.
  BullpenSpotShow(0);
  BullpenSpotShow(1);
  BullpenSpotsHighlight();
  // Everything fades in; the last spot string's fade says the screen is ready.
  const int32_t last = B.spots[1].status;
  if (g_feFontEngine != nullptr) {
    for (int i = 0; i < 7; ++i) osdw::TextFadeIn(B.details[i], 8, 16);
    for (int s : {B.group, B.title, B.nameLine, B.pitchNames[0], B.pitchNames[1], B.pitchNames[2], B.pitchNames[3]})
      osdw::TextFadeIn(s, 8, 16);
    for (const OsdBullpen::Spot& S : B.spots)
      for (int s : {S.name, S.hand, S.throwLabel, S.statusLabel, S.status}) {
        // Fading to 80 for a dimmed spot keeps the highlight; a common target of 255 would lose it
        // once the fade ended.
        const int a = S.dimmed ? 80 : 255;
        osdw::TextAlpha(s, 0);
        osdw::TextFade(s, 0, a, 8, 16, 0, s == last ? &B.state : nullptr, 1);
      }
  }
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(115);
  EventMan::Post(kEventBullpenOpened, nullptr, 0);
  // State 5 has no case in BullpenUpdate, so the pad is ignored until the last fade writes 1.
  // Without a live string no fade would ever write it, so the screen then starts in state 1
  // directly.
  B.state = g_feFontEngine != nullptr && g_feFontEngine->Live(last) ? 5 : 1;
}

// Brings the selected pitcher in for the one on the mound and returns 1, or returns 0 with the
// roster unchanged. Refusals for the first two rules open a message, which moves the screen to
// state 3.
int OSDGraphics::PitchingChange() {
  OsdBullpen& B = s_pen;
  OverlayWorld* w = World();
  TeamRecord* t = LowMem_GameTeam(B.side);
  if (t == nullptr) return 0;
  // The selection is saved here and has to be put back on each way out below, refusals included.
  const int keep = PlayerStats::Selected();
  PlayerStats::SetSelect(kPerGameSet);
  // The pitcher in the game must have faced a batter.
  const int current = t->roster.PlayerAt(0);
  if (!PitcherChangeAllowed(current)) {
    MessageOpen(297, current, 6);
    PlayerStats::SetSelect(keep);
    return 0;
  }
  // Only while fielding when the pitcher bats.
  if (w->BattingSideGet() == B.side && w->SettingGet(22) != 0) {
    MessageOpen(298, B.selected, 7);
    PlayerStats::SetSelect(keep);
    return 0;
  }
  int group = -1, index = -1;
  // Finds the pitcher's place in the bullpen groups, relievers first. The test on `group` ends
  // both searches at the first hit.
  for (int g : {kGroupRelievers, kGroupStarters})
    for (int i = 0; i < t->roster.Count(g) && group < 0; ++i)
      if (t->roster.PlayerInGroup(g, i) == B.selected) group = g, index = i;
  if (group < 0) {
    PlayerStats::SetSelect(keep);
    return 0;
  }
  const OsdWarmup* e = EntryOf(B.side, B.selected);
  // His readiness is charged as he comes in: a fully warmed pitcher keeps his stamina, while a
  // cold one, or one without an entry, loses half.
  BullpenStaminaSet(B.selected, e != nullptr ? e->level : 0);
  // A swap, not a move: the outgoing pitcher takes the newcomer's place in the bullpen group.
  t->roster.SwapPositions(group, index, kGroupLineup, 0);
  w->Substitute(B.side, 0, B.selected, current, 0);
  PlayerStats::SetSelect(keep);
  return 1;
}

// After a pitching change: the new rows, the selection kept on its row.
static void AfterPitchingChange() {
  OsdBullpen& B = s_pen;
  OsdWarmup* e = EntryOf(B.side, B.selected);
  // B.selected still names the new pitcher here, but RowsRefresh replaces it with whoever now
  // stands on that row. His spot must therefore be noted and freed first, so that its panel can be
  // redrawn empty.
  const int spot = e != nullptr ? e->spot : -1;
  if (e != nullptr) e->spot = -1;
  RowsRefresh(true);
  if (spot >= 0) OSDGraphics::BullpenSpotShow(spot);
  OSDGraphics::BullpenSpotsHighlight();
  // State 2 goes on to offer the double switch; otherwise the player is back at the list.
  B.state = B.doubleSwitch ? 2 : 1;
}

// Starts all widgets fading or sliding out, each freed by its pool at the end, and drops the
// handles at once. The screen is over only when the state reaches 4.
void OSDGraphics::BullpenClose() {
  OsdBullpen& B = s_pen;
  for (int i = 0; i < 7; ++i) osdw::TextFadeOut(B.details[i], 8);
  for (int32_t* s : {&B.group, &B.title, &B.nameLine, &B.pitchNames[0], &B.pitchNames[1], &B.pitchNames[2],
                     &B.pitchNames[3]})
    osdw::TextFadeOut(*s, 8);
  for (int32_t& s : B.pitchSliders) SliderFadeOut(s, 255);
  MugFadeOut(B.face, 255);
  for (OsdBullpen::Spot& S : B.spots) {
    // Must be the alpha the spot is shown at now, so that a dimmed one goes from 80 straight down.
    const int from = S.dimmed ? 80 : 255;
    for (int32_t* s : {&S.name, &S.hand, &S.throwLabel, &S.statusLabel, &S.status}) TextFadeFrom(*s, from);
    SliderFadeOut(S.slider, from);
    MugFadeOut(S.face, from);
    for (int32_t& c : S.objects) {
      osdw::ClumpFade(c, from, 0, 8, 0, 1);
      c = -1;
    }
  }
  ListFree(B.list);
  for (int32_t& b : B.bars) osdw::BarFadeOut(b, 8);
  osdw::BoxFadeOut(B.box, 8);
  osdw::ClumpFadeOut(B.logo, 8);
  // State 5 ignores the pad while the rods leave; the right rod writes 4 on arrival. Without rods
  // there is nothing to wait for, so the state becomes 4 directly.
  B.state = 5;
  if (g_feRodMan != nullptr && B.rods[1] >= 0) {
    g_feRodMan->MoveStart(B.rods[0], 8, 16, nullptr, 0, 1, -70, 380, -320, 380);
    g_feRodMan->MoveStart(B.rods[1], 8, 16, &B.state, 4, 1, 440, 380, 640, 380);
  } else {
    B.state = 4;
  }
  B.rods[0] = B.rods[1] = -1;
  Sound(8);
}

// Runs one frame of the screen. State 1 takes input for the list, 2 asks about the double switch,
// 3 waits for a message's answer, 4 has finished closing, and 5 waits for an animation. It returns
// 0 while open, then once 1, or 2 if the double switch was accepted.
int OSDGraphics::BullpenUpdate() {
  OsdBullpen& B = s_pen;
  OverlayWorld* w = World();
  switch (B.state) {
    case 1: {
      const int pressed = w->PadPressedGet(B.controller);
      if ((pressed & (kUp | kDown)) && B.rowCount > 0) {
        const int before = SelectedRow();
        if (g_feListMan != nullptr) g_feListMan->SelectMove(B.list, (pressed & kDown) ? 1 : 0);
        const int row = SelectedRow();
        // At either end of the list the selection does not move, and the details need no
        // rebuilding.
        if (row != before && row >= 0 && row < B.rowCount) {
          B.selected = B.rows[row].player;
          BullpenDetailsShow();
          BullpenSpotsHighlight();
        }
      } else if (pressed & (kLeft | kRight)) {
        B.starters = 1 - B.starters;
        // The other group has its own rows, so the selection starts again at the top.
        RowsRefresh(false);
        Sound(1);
      } else if ((pressed & kCross) && B.rowCount > 0) {
        const int row = SelectedRow();
        const OsdBullpenRow& r = B.rows[row >= 0 && row < B.rowCount ? row : 0];
        const OsdWarmup* e = EntryOf(B.side, r.player);
        const OsdWarmup* s0 = SpotEntry(B.side, 0);
        const OsdWarmup* s1 = SpotEntry(B.side, 1);
        // The order decides which message a pitcher gets: played, injured, already warming, both
        // spots taken, and last the free choice. Kind 5 is thus reached only with a spot free,
        // which its handling below depends on.
        if (r.played) MessageOpen(291, r.player, 0);
        else if (r.injured) MessageOpen(292, r.player, 1);
        else if (e != nullptr && e->spot >= 0) MessageOpen(293, r.player, 2);
        else if (s0 != nullptr && s1 != nullptr) MessageOpen(295, r.player, 4);
        else MessageOpen(296, r.player, 5);
      } else if (pressed & kTriangle) {
        B.result = 0;
        BullpenClose();
      }
      break;
    }
    case 2:
      MessageOpen(294, B.selected, 3);
      break;
    case 3: {
      // Waits while the box is still up or has given no answer, a result of 0 meaning none yet.
      // Without a message box the answer counts as triangle, so the screen cannot hang here.
      if (g_feMessageBox != nullptr && (g_feMessageBox->state != 0 || g_feMessageBox->result == 0)) break;
      const int answer = g_feMessageBox != nullptr ? g_feMessageBox->result : int(kTriangle);
      // Cleared once read, or the next question would find this answer waiting and take it as its
      // own.
      if (g_feMessageBox != nullptr) g_feMessageBox->result = 0;
      // Returning to the list is the default. It is set before the branches so that BullpenClose,
      // AfterPitchingChange or a new message can replace it.
      B.state = 1;
      OsdWarmup* e = EntryOf(B.side, B.selected);
      switch (B.kind) {
        case 2:
          // He is already warming: triangle leaves him there, square brings him into the game, and
          // any other answer sends him back to rest.
          if (answer == int(kTriangle)) break;
          if (answer == int(kSquare)) {
            if (PitchingChange()) AfterPitchingChange();
            else B.state = 3;
            break;
          }
          if (e != nullptr) {
            // The spot number is read before it is cleared, since it tells which panel has to be
            // redrawn empty.
            const int spot = e->spot;
            e->spot = -1;
            if (spot >= 0) BullpenSpotShow(spot);
          }
          BullpenSpotsHighlight();
          break;
        case 3:
          if (answer == int(kCross)) {
            // Makes the closing return value 2 instead of 1, which tells the caller that the
            // double switch is wanted.
            B.result = 1;
            BullpenClose();
          }
          break;
        case 4:
          if (answer == int(kCross)) {
            if (PitchingChange()) AfterPitchingChange();
            else B.state = 3;
          }
          break;
        case 5:
          if (answer == int(kCircle)) {
            if (e != nullptr) {
              // Spot 0 if it is empty, else 1, which must then be free because two taken spots
              // lead to kind 4. The out count starts afresh, but a level left from earlier warming
              // is kept.
              e->spot = SpotEntry(B.side, 0) == nullptr ? 0 : 1;
              e->outs = 0;
              BullpenSpotShow(e->spot);
              BullpenSpotsHighlight();
              const int32_t words[1] = {B.selected};
              EventMan::Post(kEventWarmupStart, words, 0, sizeof words);
            }
          } else if (answer == int(kCross)) {
            if (PitchingChange()) AfterPitchingChange();
            else B.state = 3;
          }
          break;
        default:  // 0, 1, 6, 7: any answer returns to the list
          break;
      }
      break;
    }
    case 4:
      EventMan::Post(kEventBullpenClosed, nullptr, 0);
      // Leaves state 4 at once, so the closed event is posted and the result returned a single
      // time.
      B.state = 5;
      return B.result == 1 ? 2 : 1;
    default:
      break;
  }
  return 0;
}

// ---- the controller set-up -----------------------------------------------------------------

namespace {

// Indexed by the values kept in s_setup.away and s_setup.home: 0 and 1 are the controllers, and 2
// is the computer.
const char* ControllerName(int c) {
  static const char* const kNames[3] = {"Controller 1", "Controller 2", "CPU"};
  return c >= 0 && c < 3 ? kNames[c] : "";
}

void SetupNamesShow() {
  osdw::TextSet(s_setup.names[0], ControllerName(s_setup.away));
  osdw::TextSet(s_setup.names[1], ControllerName(s_setup.home));
}

// A side whose controller was unplugged is played by the computer.
void SetupDisconnectCheck() {
  OverlayWorld* w = World();
  bool changed = false;
  // A side already at 2 is skipped, because 2 is not a pad number and must not be asked about.
  for (int32_t* c : {&s_setup.away, &s_setup.home})
    if (*c != 2 && !w->PadConnectedBool(*c)) *c = 2, changed = true;
  if (changed) SetupNamesShow();
}

}  // namespace

namespace {
// The light blue of headings on dark panels.
constexpr int kSideNameColour = 9;

// A dark plate behind a font 2 text `width` wide centred on x, its line's foot at y + 2,
// behind the texts (25) and the rods (50); it fades in with the page's words.
int32_t SetupPlate(float x, float y, float width) {
  const int32_t plate = osdw::PlateBehind(x - width / 2, y + 2, width, 2, 55);
  if (plate >= 0) g_feBoxMan->FadeStart(plate, 0, 255, 0, 8, 8, nullptr, 0, 0);
  return plate;
}
}  // namespace

// Pulses the logo of the side under the cursor and stops the other. The division texts are written
// anew because their colour is a code inside the text.
void OSDGraphics::ControllerSetupCursorShow() {
  OsdControllerSetup& C = s_setup;
  for (int side = 0; side < 2; ++side) {
    const bool on = side == C.cursor;
    if (g_feClumpMan != nullptr) {
      if (on) g_feClumpMan->PulseStart(C.logos[side], 40, 60, 2, 1.0f, 1.3f, 1.6f);
      else g_feClumpMan->PulseStop(C.logos[side]);
    }
    char text[48];
    std::snprintf(text, sizeof text, "^c%d^%s", on ? kFeRodTextLit : kFeRodTextPlain, OsdDivisionText(side));
    osdw::TextSet(C.divisions[side], text);
  }
}

void OSDGraphics::ControllerSetupEnter(int controller) {
  OsdControllerSetup& C = s_setup;
  OverlayWorld* w = World();
  C.controller = controller;
  if (g_feRodMan != nullptr) {
    C.rods[0] = g_feRodMan->Create("", -56, 300, 1, 50);
    g_feRodMan->MoveStart(C.rods[0], 8, 16, nullptr, 0, 0, -376, 300, -56, 300);
    C.rods[1] = g_feRodMan->Create("", 376, 300, 0, 50);
    g_feRodMan->MoveStart(C.rods[1], 8, 16, nullptr, 0, 0, 696, 300, 376, 300);
  }
  if (g_feBoxMan != nullptr) {
    C.boxes[0] = g_feBoxMan->Create(320, 64, 0, 1, 2, 30);
    g_feBoxMan->GrowStart(C.boxes[0], 2, 8, 0, nullptr, 0, 0, 160, 398);
    C.boxes[1] = g_feBoxMan->Create(156, 32, 1, 2, 2, 30);
    g_feBoxMan->CornerSet(C.boxes[1], 242, 194);
    g_feBoxMan->FadeStart(C.boxes[1], 0, 255, 0, 8, 8, nullptr, 0, 0);
  }
  C.title = osdw::Text("Controller Setup", 320, 406, 1, 2, osdw::kTextPlain);
  C.vs = osdw::Text("VS", 320, 196, 1, 2, osdw::kTextHeading);
  // The side names stand over the open stands, light or dark by the hour: each is written in
  // the light heading blue on a dark plate of its own, whose foot goes behind the rod.
  C.sideNames[0] = osdw::Text("AWAY", 140, 318, 1, 2, kSideNameColour);
  C.sideNames[1] = osdw::Text("HOME", 500, 318, 1, 2, kSideNameColour);
  // The controllers' names stand over the field, on plates as wide as the widest name.
  float nameWidth = 0;
  for (int c = 0; c < 3 && g_feFontEngine != nullptr; ++c)
    nameWidth = std::max(nameWidth, g_feFontEngine->TextWidthGet(ControllerName(c), 2));
  for (int side = 0; side < 2; ++side) {
    if (g_feBoxMan == nullptr || g_feFontEngine == nullptr) break;
    const float x = side == 0 ? 140.0f : 500.0f;
    // SetupPlate adds 2 to the height it is given, so 316 and 106 here belong to the texts at 318
    // and 108. Moving a text means moving its plate's number as well.
    C.sidePlates[side] = SetupPlate(x, 316, g_feFontEngine->TextWidthGet(side == 0 ? "AWAY" : "HOME", 2));
    C.namePlates[side] = SetupPlate(x, 106, nameWidth);
  }
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? 140.0f : 500.0f;
    C.divisions[side] = osdw::Text(OsdDivisionText(side), x, 292, 1, 1, 10);
    if (g_feClumpMan != nullptr) {
      C.logos[side] = g_feClumpMan->Add(side == 0 ? FeClumpMan::kAwayLogo : FeClumpMan::kHomeLogo, 0, x, 200, 40, 1);
      g_feClumpMan->LightingSet(C.logos[side], 1);
      g_feClumpMan->AnglesSet(C.logos[side], 0, 180, 0);
      osdw::ClumpFade(C.logos[side], 0, 255, 8, 8, 0);
    }
    C.names[side] = osdw::Text("", x, 108, 1, 2, 4);
  }
  // The settings hold a side for each controller, while this screen holds a controller for each
  // side. With setting 40 at 1 and 41 at 2, home becomes 0 and away 2, the computer.
  C.home = w->SettingGet(40) == 1 ? 0 : w->SettingGet(41) == 1 ? 1 : 2;
  C.away = w->SettingGet(40) == 0 ? 0 : w->SettingGet(41) == 0 ? 1 : 2;
  SetupNamesShow();
  for (int s : {C.title, C.vs, C.sideNames[0], C.divisions[0], C.divisions[1], C.names[0], C.names[1]})
    osdw::TextFadeIn(s, 8, 8);
  // This one fade reports for the whole page, writing 0 into the state at its end to let input in.
  osdw::TextFadeIn(C.sideNames[1], 8, 8, &C.state, 0);
  C.cursor = 0;
  ControllerSetupCursorShow();
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(116);
  // State 1 blocks input until that fade is done. If the string is not live the screen starts in
  // state 0, as nothing would ever change the 1.
  C.state = g_feFontEngine != nullptr && g_feFontEngine->Live(C.sideNames[1]) ? 1 : 0;
}

void OSDGraphics::ControllerSetupClose() {
  OsdControllerSetup& C = s_setup;
  // State 1 stops further input during the slide; the left rod writes 2 on arrival. Without rods 2
  // is set at once, or the screen would never report that it is done.
  C.state = 1;
  if (g_feRodMan != nullptr && C.rods[0] >= 0) {
    g_feRodMan->MoveStart(C.rods[0], 8, 16, &C.state, 2, 1, -56, 300, -376, 300);
    g_feRodMan->MoveStart(C.rods[1], 8, 16, nullptr, 0, 1, 376, 300, 696, 300);
  } else {
    C.state = 2;
  }
  C.rods[0] = C.rods[1] = -1;
  for (int32_t* s : {&C.title, &C.vs, &C.sideNames[0], &C.sideNames[1], &C.divisions[0], &C.divisions[1],
                     &C.names[0], &C.names[1]})
    osdw::TextFadeOut(*s, 8);
  for (int32_t& c : C.logos) osdw::ClumpFadeOut(c, 8);
  if (g_feBoxMan != nullptr) {
    g_feBoxMan->FadeStart(C.boxes[1], 255, 0, 0, 8, 8, nullptr, 0, 1);
    g_feBoxMan->MoveStart(C.boxes[0], 2, 8, 8, nullptr, 0, 1);
    for (const int32_t plate : {C.sidePlates[0], C.sidePlates[1], C.namePlates[0], C.namePlates[1]})
      if (plate >= 0) g_feBoxMan->FadeStart(plate, 255, 0, 0, 8, 0, nullptr, 0, 1);
  }
  C.boxes[0] = C.boxes[1] = -1;
  C.sidePlates[0] = C.sidePlates[1] = -1;
  C.namePlates[0] = C.namePlates[1] = -1;
}

// Runs one frame: state 0 takes input, 1 waits for an animation, and 2 means closed. State 2 is
// not left here, so it returns 1 on each call until the screen is entered or reset again.
int OSDGraphics::ControllerSetupUpdate() {
  OsdControllerSetup& C = s_setup;
  OverlayWorld* w = World();
  if (C.state == 2) return 1;
  if (C.state != 0) return 0;
  const int pressed = w->PadPressedGet(C.controller);
  if (pressed & (kLeft | kRight)) {
    C.cursor = 1 - C.cursor;
    ControllerSetupCursorShow();
    Sound(1);
    SetupDisconnectCheck();
  } else if (pressed & (kL1 | kR1)) {
    // A reference, so the loop below changes the chosen side's controller directly.
    int32_t& mine = C.cursor == 0 ? C.away : C.home;
    const int other = C.cursor == 0 ? C.home : C.away;
    const int start = mine;
    // Steps past controllers that are unplugged or held by the other side. The computer, 2, is
    // accepted without a test and so ends the search. With 0 here, 1 on the other side and a step
    // up, 1 is refused and 2 is taken.
    do {
      mine = FeWrapIndex(mine, (pressed & kL1) ? -1 : 1, 3, 0);
    } while (mine != 2 && (!w->PadConnectedBool(mine) || mine == other));
    SetupDisconnectCheck();
    SetupNamesShow();
    // Coming back round to the start means there was nothing else to choose, which gets sound 10
    // instead of 3.
    Sound(mine == start ? 10 : 3);
  } else if (pressed & (kCross | kTriangle)) {
    // Both controllers are first set to no side, so one that gave up its place does not keep the
    // old setting. With home at 1 and away at 2, setting 41 becomes 1 and 40 stays 2.
    w->SettingSet(40, 2);
    w->SettingSet(41, 2);
    if (C.home != 2) w->SettingSet(40 + C.home, 1);
    if (C.away != 2) w->SettingSet(40 + C.away, 0);
    // Side 0 is away and side 1 home. The middle argument marks a side played by the computer,
    // whose controller value is then 2.
    w->TeamControlSet(0, C.away == 2 ? 1 : 0, C.away);
    w->TeamControlSet(1, C.home == 2 ? 1 : 0, C.home);
    Sound(6);
    ControllerSetupClose();
  } else {
    // With no handled button pressed the pads are still checked, so a controller pulled out while
    // the page is idle shows as the computer right away.
    SetupDisconnectCheck();
  }
  return 0;
}
