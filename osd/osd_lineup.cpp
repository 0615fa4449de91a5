// The line-up screen (screen 20): substitutions from the pause menu and the double switch
// after a pitching change. Every change goes into the game-team record's roster and then
// through the match's substitution, so the players on the field and the books follow it.
#include "osd/osd_lineup.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/event_man.h"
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
#include "osd/osd_bullpen.h"
#include "osd/osd_graphics.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using osdw::Sound;

namespace {

// Runs the substitution screen as a state machine on one shared record, s_lineup.
// LineupScreenEnter resets the record and builds the widgets, LineupScreenUpdate then runs one
// state a frame, and LineupScreenClose fades everything out until the update returns 1. The lists
// call back into LineupRowFormat, which draws a row and also notes the player on it; the cards and
// the choices read those notes, so rows must be drawn again before ids are read after a change.
// Ask parks the screen in state 5 until the message box answers, and a confirmed choice ends in
// SubstitutionMake.
constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kTriangle = 0x10, kCross = 0x40;
constexpr int kPerGameSet = 2;
constexpr int kEventDoubleSwitch = 80;
// Indexed by the selector, not by the group: selector 1 shows group 3 and selector 2 shows group
// 2. The two title tables below follow the same order, so the three must change together.
constexpr int kGroups[3] = {1, 3, 2};
// Indexed by line-up slot, so slot 0 is the pitcher and slot 9 the designated hitter; the checks
// on slots 0 and 9 in the update rest on this order.
constexpr const char* kPositions[10] = {"P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF", "DH"};
constexpr const char* kBats[3] = {"R", "L", "S"};
constexpr const char* kTitles[3] = {"BENCH PLAYERS", "RELIEF PITCHERS", "STARTING PITCHERS"};
constexpr const char* kFocusTitles[3] = {"^b11^Bench Players^b12^", "^b11^Relief Pitchers^b12^",
                                         "^b11^Starting Pitchers^b12^"};
constexpr const char* kEmptyRows[5] = {" ", "NONE", "AVAILABLE", "AT THIS", "TIME"};

// Static because the fades started on the screen write their end state into its state field frames
// later, long after the call that started them has returned.
OsdLineup s_lineup;
BattingScroll s_battingRows;
BenchScroll s_benchRows;

Roster* RosterGet() {
  TeamRecord* t = LowMem_GameTeam(s_lineup.side);
  return t != nullptr ? &t->roster : nullptr;
}

// A counter of a player's line in this game (0 without one).
int GameCounter(int player, bool injury) {
  // Adding zero returns the counter and leaves it unchanged. A nonzero batting counter bars a
  // reserve as already used, a nonzero byte pair as injured.
  PlayerStats* st = PlayerStats::GetSet(LowMem_Player(player), kPerGameSet);
  if (st == nullptr) return 0;
  return injury ? st->BytePairAdd(0, 0) : st->BattingAdd(0, 0);
}

// Without a list the answer is row 0, so a caller cannot tell a missing list from its first row;
// the player ids, -1 until a row is drawn, make that difference.
int Selection(int list) {
  const FeList* l = g_feListMan != nullptr ? g_feListMan->Get(list) : nullptr;
  return l != nullptr ? l->selected : 0;
}

// Holds for rows 0 to 9 only; any other row reads as -1, the same as a row that was never drawn.
int IdAt(const int32_t* ids, int row) { return row >= 0 && row < OsdLineup::kIds ? ids[row] : -1; }

void NavigationSet(int list, int on) {
  if (g_feListMan != nullptr) g_feListMan->PadInputSet(list, on);
}

void Legend(int n) {
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(n);
}

// Takes the pad away from both lists so that neither scrolls behind the question. Whoever handles
// the answer in state 5 must give it back to one of them, through back or LineupFocusSet.
void Ask(int question, int index, int n1, int n2) {
  OsdLineup& L = s_lineup;
  if (g_feMessageBox != nullptr) g_feMessageBox->Open(index, n1, n2, 0);
  L.question = question;
  L.state = 5;
  NavigationSet(L.lineupList, 0);
  NavigationSet(L.benchList, 0);
}

// The reserves' list after its group or its players changed: rows of the group, or the
// five centred rows that say there is nobody; the selection on the first row.
void BenchRowsSet() {
  OsdLineup& L = s_lineup;
  Roster* r = RosterGet();
  // The count comes before the rows are set, since LineupRowFormat looks at it to choose between
  // players and the five message rows.
  L.benchCount = r != nullptr ? r->Count(OsdLineupGroup(L.selector)) : 0;
  if (g_feListMan == nullptr) return;
  g_feListMan->StyleSet(L.benchList, L.benchCount != 0 ? 0 : 1);
  g_feListMan->RowCountSet(L.benchList, L.benchCount != 0 ? L.benchCount : 5, 1);
}

// Offsets are for the left card; dx moves the whole card right. The column marks in the labels
// (40, 80, 120) must match those in the figures that LineupCardShow prints, or headings and
// numbers drift apart.
void CardStringsCreate(OsdLineup::Card& c, float dx) {
  c.name = osdw::Text("", 136 + dx, 55, 1, 1, 10, 40);
  // The card's labels are drawn near-white and its figures light blue: the plain grey and blue
  // are too dim on the dark panel.
  c.labels[0] = osdw::Text("AVG.^m40^HR^m80^RBI", 94 + dx, 128, 0, 0, osdw::kTextPlain, 40);
  c.labels[1] = osdw::Text("PWR^m40^SPD^m80^ARM^m120^FLD", 94 + dx, 92, 0, 0, osdw::kTextPlain, 40);
  c.values[0] = osdw::Text("", 94 + dx, 116, 0, 0, osdw::kTextHeading, 40);
  c.values[1] = osdw::Text("", 94 + dx, 80, 0, 0, osdw::kTextHeading, 40);
  for (int s : {c.name, c.labels[0], c.labels[1], c.values[0], c.values[1]}) osdw::TextFadeIn(s, 8, 16);
}

}  // namespace

// Only forgets the handles: nothing is faded out or freed here, which is the work of
// LineupScreenClose.
void OsdLineupReset() { s_lineup = OsdLineup{}; }
// A selector outside 0 to 2 falls back to the bench, group 1.
int OsdLineupGroup(int selector) { return selector >= 0 && selector < 3 ? kGroups[selector] : 1; }

void BattingScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  OSDGraphics::LineupRowFormat(row, text, selected, 0);
}
void BenchScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  OSDGraphics::LineupRowFormat(row, text, selected, 1);
}

// Writes up to 128 bytes into out. Besides the text it records the row's player in lineupIds or
// benchIds, which the rest of the screen reads instead of asking the roster again.
void OSDGraphics::LineupRowFormat(int row, char* out, int selected, int bench) {
  OsdLineup& L = s_lineup;
  Roster* r = RosterGet();
  int player = -1;
  const char* code = "";
  if (!bench) {
    // A row of the batting order is a batting place, which leads to a slot and then to a player.
    // With the order 7, 5, 3, 2, 6, 4, 8, 1, 0, row 4 gives slot 6, so the code is LF and the
    // player is the one in left field.
    const int slot = r != nullptr ? r->LineupSlotOfPosition(row) : -1;
    player = r != nullptr ? r->PlayerAtSlot(slot) : -1;
    code = slot >= 0 && slot < 10 ? kPositions[slot] : "";
    if (row >= 0 && row < OsdLineup::kIds) L.lineupIds[row] = player;
  } else {
    // Returns before any id is noted, so benchIds still holds the players of the group shown
    // before. Readers must test benchCount first. A row past the fifth leaves out untouched.
    if (L.benchCount == 0) {
      if (row >= 0 && row < 5) std::snprintf(out, 128, "^c%d^^m%d^%s", osdw::kTextHeading, 115, kEmptyRows[row]);
      return;
    }
    player = r != nullptr ? r->PlayerInGroup(OsdLineupGroup(L.selector), row) : -1;
    code = PlayerPositionCodeGet(LowMem_Player(player), 1);
    if (row >= 0 && row < OsdLineup::kIds) L.benchIds[row] = player;
  }
  const PlayerRecord* p = LowMem_Player(player);
  char name[64] = "";
  if (p != nullptr) PlayerNameFormat(p, 0, 1, name, 180);
  // A plain row shows its position in light blue and the name near-white: the plain blue and
  // grey are too dim on the dark panel.
  int a = osdw::kTextHeading, b = osdw::kTextPlain;
  // Later tests win over earlier ones. A reserve who has both played and been injured gets his
  // position in colour 5 and his name in 15; the cursor's colour 4 overrides both.
  if (selected) {
    a = b = 4;
  } else {
    if (bench && GameCounter(player, false) != 0) a = b = 5;
    if (GameCounter(player, true) != 0) b = 15;
    // Once the focus has moved away, the batting order no longer draws its chosen row as selected,
    // so the row is lit here to show who is being replaced.
    if (!bench && row == Selection(L.lineupList) && (L.state == 3 || (L.state == 5 && L.mode == LINEUP_DOUBLE_SWITCH))) a = b = 4;
  }
  // A value outside the three known hands prints as an empty column rather than reading past
  // kBats.
  const int hand = p != nullptr ? p->b[PlayerRecord::kBats] : 0;
  std::snprintf(out, 128, "^c%d^%s^m27^^c%d^%s^m185^%s^m205^%d", a, code, b, name,
                hand >= 0 && hand < 3 ? kBats[hand] : "", p != nullptr ? p->b[PlayerRecord::kOverall] : 0);
}

// Serves both for the first showing and for each later change of player: it builds the widgets
// when the card has none and otherwise only gives them new contents. Card 0 follows lineupPlayer
// and card 1 benchPlayer, which must be set beforehand.
void OSDGraphics::LineupCardShow(int k) {
  OsdLineup& L = s_lineup;
  if (k < 0 || k > 1) return;
  OsdLineup::Card& c = L.cards[k];
  const float dx = k == 0 ? 0.0f : 368.0f;
  int player = k == 0 ? L.lineupPlayer : L.benchPlayer;
  bool hidden = false;
  // With nobody in the group benchPlayer may be out of date, so the card is filled from the
  // roster's first player and kept hidden.
  if (k == 1 && L.benchCount == 0) {
    Roster* r = RosterGet();
    player = r != nullptr ? r->PlayerAt(0) : -1;
    hidden = true;
  }
  PlayerRecord* p = LowMem_Player(player);
  // The formatters below take no set of statistics as an argument, so the game's set is selected
  // around them and the caller's choice put back afterwards.
  const int keep = PlayerStats::Selected();
  PlayerStats::SetSelect(kPerGameSet);
  char name[64] = "", avg[32] = "", hr[32] = "", rbi[32] = "", ratings[4][32] = {};
  if (p != nullptr) {
    PlayerNameFormat(p, 0, 1, name, -1.0f);
    PlayerBatStatFormat(p, 54, avg);
    PlayerBatStatFormat(p, 23, hr);
    PlayerBatStatFormat(p, 31, rbi);
    const int ids[4] = {1, 5, 6, 7};
    for (int i = 0; i < 4; ++i) PlayerRatingGet(p, ids[i], ratings[i], 0);
  }
  PlayerStats::SetSelect(keep);
  char first[128], second[160];
  std::snprintf(first, sizeof first, "%s^m40^%s^m80^%s", avg, hr, rbi);
  std::snprintf(second, sizeof second, "%s^m40^%s^m80^%s^m120^%s", ratings[0], ratings[1], ratings[2], ratings[3]);
  // Both handles are negative before the first showing and again after LineupCardFree, so a card
  // that was freed is built anew.
  if (c.mug < 0 && c.name < 0) {
    if (g_feMugMan != nullptr) {
      const float at[2] = {24 + dx, 78};
      c.mug = g_feMugMan->Add(player, at, 40);
      g_feMugMan->SizeSet(c.mug, 0.45f, 0.38f);
      g_feMugMan->AlphaSet(c.mug, 0);
      g_feMugMan->FadeStart(c.mug, 0, 255, 8, 16, nullptr, 0, 0);
    }
    CardStringsCreate(c, dx);
  } else if (g_feMugMan != nullptr) {
    g_feMugMan->PlayerSet(c.mug, player);
  }
  osdw::TextSet(c.name, name);
  osdw::TextSet(c.values[0], first);
  osdw::TextSet(c.values[1], second);
  // Set on every call, not just when hiding, so the card comes back when the selector moves from
  // an empty group to one with players.
  if (g_feMugMan != nullptr) g_feMugMan->HideSet(c.mug, hidden ? 1 : 0);
  if (g_feFontEngine != nullptr)
    for (int s : {c.name, c.labels[0], c.labels[1], c.values[0], c.values[1]})
      if (g_feFontEngine->Live(s)) g_feFontEngine->StringHideSet(s, hidden ? 1 : 0);
}

void OSDGraphics::LineupCardFree(int k) {
  if (k < 0 || k > 1) return;
  OsdLineup::Card& c = s_lineup.cards[k];
  if (g_feMugMan != nullptr && c.mug >= 0) g_feMugMan->FadeStart(c.mug, 255, 0, 8, 0, nullptr, 0, 1);
  c.mug = -1;
  for (int32_t* s : {&c.name, &c.labels[0], &c.labels[1], &c.values[0], &c.values[1]}) osdw::TextFadeOut(*s, 8);
}

// Moves the focus, 0 to the batting order and anything else to the reserves: title colours,
// arrows, lit row and pad input. It leaves the state alone, so the caller must set the matching
// one.
void OSDGraphics::LineupFocusSet(int f) {
  OsdLineup& L = s_lineup;
  const int focused = f == 0 ? L.lineupList : L.benchList, other = f == 0 ? L.benchList : L.lineupList;
  if (g_feFontEngine != nullptr) {
    if (g_feFontEngine->Live(L.orderTitle)) g_feFontEngine->StringColorCodeSet(L.orderTitle, f == 0 ? kFeRodTextLit : kFeRodTextPlain);
    // The reserves' title carries its button pictures only while that list has the focus, because
    // Left and Right change the group only then.
    osdw::TextSet(L.benchTitle, f == 0 ? kTitles[L.selector] : kFocusTitles[L.selector]);
    if (g_feFontEngine->Live(L.benchTitle)) g_feFontEngine->StringColorCodeSet(L.benchTitle, f == 0 ? kFeRodTextPlain : kFeRodTextLit);
  }
  if (g_feListMan == nullptr) return;
  g_feListMan->ArrowsShow(focused);
  if (FeList* l = g_feListMan->Get(other)) l->arrowsShown = 0;
  NavigationSet(focused, 1);
  NavigationSet(other, 0);
  g_feListMan->SelectedRowLit(focused);
  g_feListMan->SelectedRowPlain(other);
}

// A mode other than the double switch opens as a plain substitution. The reserves are counted
// before the lists are created because their rows depend on the count.
void OSDGraphics::LineupScreenEnter(int controller, int mode) {
  OsdLineup& L = s_lineup;
  OverlayWorld* w = OverlayWorldGet();
  L = OsdLineup{};
  L.controller = controller;
  L.side = OsdControllerSide(controller);
  L.mode = mode == LINEUP_DOUBLE_SWITCH ? LINEUP_DOUBLE_SWITCH : LINEUP_SUBSTITUTION;
  TeamTable_Use(TeamTableId::kGameTeams);
  L.selector = 0;
  Roster* r = RosterGet();
  L.benchCount = r != nullptr ? r->Count(OsdLineupGroup(0)) : 0;
  // The update does nothing in state 7, so no button counts until the fade-in has stored endState.
  L.state = 7;

  if (g_feRodMan != nullptr) {
    L.rod = g_feRodMan->Create("", 0, 350, 2, 50);
    g_feRodMan->PanelsOpaqueSet(L.rod);
    g_feRodMan->FadeStart(L.rod, 0, 255, 8, 0, nullptr, 0, 0);
    g_feRodMan->PanelSet(L.rod, 0, 1, 8, 8, nullptr, 0, 16, 240, 280, 1, 1);
    g_feRodMan->PanelSet(L.rod, 1, 1, 8, 8, nullptr, 0, 384, 240, 280, 1, 1);
    g_feRodMan->PanelSet(L.rod, 2, 1, 8, 8, nullptr, 0, 120, 400, 40, 0, 0);
    g_feRodMan->PanelTabSet(L.rod, 0, 6, 1, 21);
    g_feRodMan->PanelTabSet(L.rod, 1, 6, 1, 21);
  }
  if (g_feBoxMan != nullptr) {
    L.box = g_feBoxMan->Create(100, 65, 0, 1, 0, 45);
    g_feBoxMan->CornerSet(L.box, 270, 285);
    g_feBoxMan->FadeStart(L.box, 0, 255, 0, 8, 8, nullptr, 0, 0);
  }
  if (g_feClumpMan != nullptr) {
    L.logo = g_feClumpMan->Add(L.side == 0 ? FeClumpMan::kAwayLogo : FeClumpMan::kHomeLogo, 0, 320, 317, 40, 1.0f);
    g_feClumpMan->LightingSet(L.logo, 1);
    g_feClumpMan->AnglesSet(L.logo, 0, 180, 0);
    g_feClumpMan->AlphaSet(L.logo, 0, 0, 0, 0);
    osdw::ClumpFade(L.logo, 0, 255, 8, 16, 0);
    g_feClumpMan->PulseStart(L.logo, 40, 40, 2, 1.0f, 1.2f, 1.6f);
  }
  if (g_feBarMan != nullptr)
    for (int i = 0; i < 2; ++i) {
      L.rules[i] = g_feBarMan->Create(0, 40, i == 0 ? 16 : 384, 150, 240, 2, 255);
      g_feBarMan->UntexturedSet(L.rules[i], 1);
    }
  L.title = osdw::Text("SUBSTITUTIONS", 320, 371, 1, 2, osdw::kTextHeading, 40);
  L.orderTitle = osdw::Text("BATTING ORDER", 136, 337, 1, 2, kFeRodTextPlain, 40);
  L.benchTitle = osdw::Text(kTitles[0], 504, 337, 1, 2, kFeRodTextPlain, 40);
  if (g_feFontEngine != nullptr)
    for (int s : {L.orderTitle, L.benchTitle})
      if (g_feFontEngine->Live(s)) g_feFontEngine->StringShadowSet(s, 1);
  for (int s : {L.title, L.orderTitle, L.benchTitle}) osdw::TextFadeIn(s, 8, 16);

  if (g_feListMan != nullptr) {
    L.lineupList = g_feListMan->Create(9, 9, 1, 1, 40, &s_battingRows, 0, 240, 2, 21, 312);
    // An empty group still needs five rows for its message.
    const int rows = L.benchCount != 0 ? L.benchCount : 5;
    L.benchList = g_feListMan->Create(rows, rows, 1, 1, 40, &s_benchRows, 0, 240, 2, 389, 312);
    if (L.benchCount == 0) {
      // The five rows that say nobody is left are centred.
      g_feListMan->StyleSet(L.benchList, 1);
      g_feListMan->RowCountSet(L.benchList, 5, 1);
    }
  }
  if (L.mode == LINEUP_SUBSTITUTION) {
    LineupFocusSet(0);
    const int b = w->BattingOrderPositionGet(L.side);
    // The cursor starts on the batter now up or, for a side in the field, on the one after its
    // stored place. Stored place 4 gives row 4 at bat and row 5 in the field, and 8 wraps to row
    // 0. In inning 1 with half flag 0 the stored place is used as it is.
    const bool batting = w->BattingSideGet() == L.side || (w->InningGet() == 1 && w->HalfFlagGet() == 0);
    const int row = batting ? b : (b + 1 >= 9 ? 0 : b + 1);
    if (g_feListMan != nullptr && row >= 0 && row < 9) g_feListMan->SelectSet(L.lineupList, row);
    L.endState = 2;
  } else {
    LineupFocusSet(0);
    // Finds the batting place held by slot 0. It stays -1 when the pitcher does not bat, and
    // SubstitutionMake then leaves the order as it is.
    L.pitcherIndex = -1;
    for (int i = 0; i < 9; ++i)
      if (r != nullptr && r->LineupSlotOfPosition(i) == 0) L.pitcherIndex = i;
    // State 6 makes the first update after the fade ask the opening question of the double switch.
    L.endState = 6;
  }
  // The lists fade in row by row; the end of the reserves' fade opens the screen.
  if (g_feListMan != nullptr) {
    g_feListMan->FadeStart(L.lineupList, 0, 255, 1, 8, 16, nullptr, 0, 0);
    g_feListMan->FadeStart(L.benchList, 0, 255, 1, 8, 16, &L.state, L.endState, 0);
  }
  // These ids were left by LineupRowFormat when the rows were drawn; the cards need them, so they
  // are read before either card is shown.
  L.lineupPlayer = IdAt(L.lineupIds, Selection(L.lineupList));
  L.benchPlayer = IdAt(L.benchIds, Selection(L.benchList));
  LineupCardShow(0);
  LineupCardShow(1);
  Legend(29);
  // Without the reserves' list nothing would end the fade: the screen opens at once.
  if (g_feListMan == nullptr || g_feListMan->Get(L.benchList) == nullptr) L.state = L.endState;
}

void OSDGraphics::LineupScreenClose() {
  OsdLineup& L = s_lineup;
  // Goes first, because the branch without a rod overwrites it with 4 at once. Otherwise the end
  // of the rod's fade stores 4, and the next update reports the screen closed.
  L.state = 7;
  if (g_feListMan != nullptr) {
    g_feListMan->FadeStart(L.lineupList, 255, 0, 1, 8, 0, nullptr, 0, 1);
    g_feListMan->FadeStart(L.benchList, 255, 0, 1, 8, 0, nullptr, 0, 1);
  }
  L.lineupList = L.benchList = -1;
  if (g_feRodMan != nullptr && L.rod >= 0) {
    g_feRodMan->FadeStart(L.rod, 255, 0, 8, 16, &L.state, 4, 1);
    for (int panel = 0; panel < 3; ++panel) g_feRodMan->PanelClose(L.rod, panel, 8, 0, nullptr, 0);
  } else {
    L.state = 4;
  }
  L.rod = -1;
  for (int32_t* s : {&L.orderTitle, &L.benchTitle, &L.title}) osdw::TextFadeOut(*s, 8);
  for (int32_t& b : L.rules) osdw::BarFadeOut(b, 8);
  osdw::ClumpFadeOut(L.logo, 8);
  osdw::BoxFadeOut(L.box, 8);
  LineupCardFree(0);
  LineupCardFree(1);
  Sound(8);
}

// The substitution confirmed: the reserve takes the chosen line-up slot (its position and
// its batting place), the replaced player his place among the reserves, and the match is
// told; a double switch then exchanges two batting places and closes the screen.
static void SubstitutionMake() {
  OsdLineup& L = s_lineup;
  Roster* r = RosterGet();
  if (r == nullptr) return;
  // Read before the swap, as the same slot gives the newcomer afterwards. Replacing slot 6 with
  // bench row 1 makes now the former bench player, while old takes over bench row 1.
  const int old = r->PlayerInGroup(0, L.chosenSlot);
  // When the swap is refused, neither the bullpen, the event nor the match hears of a change.
  if (r->SwapPositions(0, L.chosenSlot, OsdLineupGroup(L.selector), L.chosenRow)) {
    const int now = r->PlayerInGroup(0, L.chosenSlot);
    OSDGraphics::BullpenWarmupEnd(now, L.chosenSlot == 0 ? 0 : 9);
    if (L.mode == LINEUP_DOUBLE_SWITCH) EventMan::Post(kEventDoubleSwitch, nullptr, 0);
    OverlayWorldGet()->Substitute(L.side, L.chosenSlot, now, old, 0);
  }
  if (L.mode == LINEUP_SUBSTITUTION) {
    // Setting the rows again comes before the ids are read below; until then lineupIds and
    // benchIds name the players from before the swap.
    if (g_feListMan != nullptr) g_feListMan->RowCountSet(L.lineupList, 9, 1);
    BenchRowsSet();
    L.lineupPlayer = IdAt(L.lineupIds, Selection(L.lineupList));
    L.benchPlayer = IdAt(L.benchIds, Selection(L.benchList));
    OSDGraphics::LineupFocusSet(0);
    OSDGraphics::LineupCardShow(0);
    OSDGraphics::LineupCardShow(1);
    L.state = 2;
    return;
  }
  // Taken before LineupScreenClose gives up the list handle.
  L.chosenIndex = Selection(L.lineupList);
  // Both slots are read before either is written. If place 4 holds slot 6 and place 8 the
  // pitcher's slot 0, place 4 ends with slot 0 and place 8 with slot 6: the new pitcher bats fifth
  // and the reserve ninth.
  const int a = r->LineupSlotOfPosition(L.chosenIndex), b = r->LineupSlotOfPosition(L.pitcherIndex);
  if (L.pitcherIndex >= 0) {
    r->LineupSlotOfPositionSet(L.pitcherIndex, a);
    r->LineupSlotOfPositionSet(L.chosenIndex, b);
  }
  OSDGraphics::LineupScreenClose();
}

// Returns 1 in a single frame, when state 4 is found, and 0 otherwise. State 4 becomes 0 at once
// so that the close is not reported twice.
int OSDGraphics::LineupScreenUpdate() {
  OsdLineup& L = s_lineup;
  OverlayWorld* w = OverlayWorldGet();
  const int pressed = w->PadPressedGet(L.controller);
  switch (L.state) {
    case 4:
      L.state = 0;
      return 1;
    case 2: {
      const int row = Selection(L.lineupList);
      // Compares players rather than rows, so the card is rebuilt only when the man under the
      // cursor differs.
      if (IdAt(L.lineupIds, row) != L.lineupPlayer) {
        L.lineupPlayer = IdAt(L.lineupIds, row);
        LineupCardShow(0);
      }
      if (pressed & kCross) {
        Roster* r = RosterGet();
        const int slot = r != nullptr ? r->LineupSlotOfPosition(row) : -1;
        if (L.mode == LINEUP_DOUBLE_SWITCH) {
          // The new pitcher's own place cannot be given up, since the double switch works by
          // exchanging another place with it.
          if (row == L.pitcherIndex) {
            Ask(6, 302, 0, 0);
          } else {
            L.chosenSlot = slot;
            Ask(4, 299, 0, 0);
          }
          break;
        }
        if (w->BattingSideGet() != L.side) {
          // In the field the designated hitter's place cannot be filled, nor the pitcher's
          // before he has faced a batter.
          if (slot == 9) {
            Ask(6, 290, 0, 0);
            break;
          }
          if (slot == 0) {
            // The roster is known to exist here: without one the slot is -1 and never 0.
            const int pitcher = r->PlayerAt(0);
            const int keep = PlayerStats::Selected();
            PlayerStats::SetSelect(kPerGameSet);
            const int allowed = PitcherChangeAllowed(pitcher);
            PlayerStats::SetSelect(keep);
            if (!allowed) {
              Ask(7, 297, pitcher, 0);
              break;
            }
          }
        }
        // No slot means no roster or an unusable row, so the press is ignored.
        if (slot < 0) break;
        L.chosenSlot = slot;
        L.state = 3;
        LineupFocusSet(1);
        Sound(7);
        Legend(115);
      } else if (pressed & kTriangle) {
        // Plain substitutions leave at once, while abandoning a double switch has to be confirmed
        // by question 5.
        if (L.mode == LINEUP_SUBSTITUTION) LineupScreenClose();
        else Ask(5, 300, 0, 0);
      }
      break;
    }
    case 3: {
      const int row = Selection(L.benchList);
      // The count guards against ids left over from the group shown before, which the message rows
      // do not clear.
      if (L.benchCount != 0 && IdAt(L.benchIds, row) != L.benchPlayer) {
        L.benchPlayer = IdAt(L.benchIds, row);
        LineupCardShow(1);
      }
      // Cross on an empty group (or on a row never drawn) does nothing.
      if ((pressed & kCross) && L.benchCount != 0 && IdAt(L.benchIds, row) >= 0) {
        L.chosenRow = row;
        L.benchPlayer = IdAt(L.benchIds, row);
        // The first two questions only refuse and lead back to the reserves; the third asks for
        // confirmation. A reserve who has both played and been injured gets the first.
        if (GameCounter(L.benchPlayer, false) != 0) Ask(1, 288, L.benchPlayer, 0);
        else if (GameCounter(L.benchPlayer, true) != 0) Ask(2, 289, L.benchPlayer, 0);
        else Ask(0, 287, L.lineupPlayer, L.benchPlayer);
        break;
      }
      if (pressed & (kLeft | kRight)) {
        // Order matters: the new selector decides which rows are drawn, drawing them fills
        // benchIds, and only then can the card's player be read. Left wins if both buttons are
        // pressed.
        L.selector = FeWrapIndex(L.selector, (pressed & kLeft) ? -1 : 1, 3, 0);
        BenchRowsSet();
        osdw::TextSet(L.benchTitle, kFocusTitles[L.selector]);
        if (g_feListMan != nullptr) g_feListMan->SelectedRowLit(L.benchList);
        L.benchPlayer = IdAt(L.benchIds, Selection(L.benchList));
        LineupCardShow(1);
        Sound(1);
      }
      if (pressed & kTriangle) {
        LineupFocusSet(0);
        if (L.mode == LINEUP_SUBSTITUTION) {
          L.state = 2;
          Legend(29);
          Sound(9);
        } else {
          // State 6 asks the opening question again, and its answer leads back to the batting
          // order.
          L.state = 6;
        }
      }
      break;
    }
    case 5: {
      // Waits until the box has both closed and left a result. Without a message box the question
      // counts as answered with Cross, so the screen cannot get stuck.
      if (g_feMessageBox != nullptr && (g_feMessageBox->state != 0 || g_feMessageBox->result == 0)) break;
      const int answer = g_feMessageBox != nullptr ? g_feMessageBox->result : int(kCross);
      // Cleared once taken, so that the next question does not find this answer waiting.
      if (g_feMessageBox != nullptr) g_feMessageBox->result = 0;
      // Undoes what Ask did for a list that already has the focus: its state, its pad input and
      // its legend.
      auto back = [&](int state, int list, int legend) {
        L.state = state;
        NavigationSet(list, 1);
        Legend(legend);
      };
      switch (L.question) {
        case 0:
          // Only Triangle declines here, while question 5 below closes only on Cross; any other
          // answer confirms the substitution but keeps the double switch going.
          if (answer == int(kTriangle)) back(3, L.benchList, 115);
          else SubstitutionMake();
          break;
        case 1:
        case 2:
          back(3, L.benchList, 115);
          break;
        case 4:
          L.state = 3;
          // The question was asked from the batting order, so the focus has to move to the
          // reserves as well as the input.
          LineupFocusSet(1);
          back(3, L.benchList, 115);
          break;
        case 5:
          if (answer == int(kCross)) LineupScreenClose();
          else back(2, L.lineupList, 29);
          break;
        default:  // 3, 6 and 7
          back(2, L.lineupList, 29);
          break;
      }
      break;
    }
    // Lasts one update, since Ask moves on to state 5.
    case 6:
      Ask(3, 301, 0, 0);
      break;
    default:
      break;
  }
  return 0;
}
