// The statistics screen (screen 19): a club's players in this game with five columns of
// categories that scroll sideways, the club's totals, and the other club on L1 / R1.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"
#include "osd/osd_graphics.h"
#include "osd/osd_stats.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using osdw::Sound;

// A category's index in this table is its position in the category cursor. Entries from
// kOsdFirstPitchingCategory on go to the pitching formatters and those before it to the batting
// ones, so a kind has meaning only within its half: 4 is both the batting RSP and the pitching W.
// Adding or moving an entry must keep that boundary in step.
const StatCategory kOsdStatCategory[kOsdStatCategories] = {
    {"AB", 1},       {"H", 11},       {"HR", 23},       {"RBI", 31},    {"Avg", 54},     {"2B", 21},
    {"3B", 22},      {"R", 30},       {"BB", 37},       {"K", 36},      {"Slg %", 64},   {"OBP", 65},
    {"TB", 39},      {"TPA", 40},     {"SB", 48},       {"CS", 49},     {"SB %", 66},    {"Sac F", 41},
    {"Sac H", 42},   {"GIDP", 43},    {"HBP", 38},      {"A", 44},      {"PO", 45},      {"E", 46},
    {"Field %", 67}, {"IN", 47},      {"vs. RHP", 56},  {"vs. LHP", 55}, {"RSP", 57},    {"Home", 58},
    {"Away", 59},    {"Day", 60},     {"Night", 61},    {"Grass", 62},  {"Turf", 63},    {"AB RHP", 2},
    {"LHP", 3},      {"RSP", 4},      {"Home", 5},      {"Away", 6},    {"Day", 7},      {"Night", 8},
    {"Grass", 9},    {"Turf", 10},    {"Hit RHP", 12},  {"LHP", 13},    {"RSP", 14},     {"Home", 15},
    {"Away", 16},    {"Day", 17},     {"Night", 18},    {"Grass", 19},  {"Turf", 20},    {"RBI RHP", 32},
    {"LHP", 33},     {"Home", 34},    {"Away", 35},     {"HR RHP", 24}, {"LHP", 25},     {"Home", 26},
    {"Away", 27},    {"Day", 28},     {"Night", 29},    {"GP", 0},      {"W", 4},        {"L", 7},
    {"SV", 10},      {"ERA", 29},     {"CG", 2},        {"GS", 1},      {"SO", 3},       {"BSV", 11},
    {"R", 19},       {"HR", 20},      {"H", 15},        {"IP", 24},     {"BB", 21},      {"K", 22},
    {"TBF", 23},     {"ER", 18},      {"WPct", 30},     {"W Hm", 5},    {"W Aw", 6},     {"L Hm", 8},
    {"L Aw", 9},     {"H vs RH", 27}, {"H vs LH", 28},
};

namespace {

// Pad button bits, tested against the word from PadPressedGet.
constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kL1 = 0x4, kR1 = 0x8, kL2 = 0x1,
                   kR2 = 0x2, kTriangle = 0x10;
constexpr int kPerGameSet = 2;
// Text positions of the five columns. Their step of 75 is also the step of the bars and of the
// category cursor set up in StatScreenEnter, so the three must change together.
constexpr float kColumns[5] = {205, 280, 355, 430, 505};

// The screen's whole state, shared by the line formatter, the builders and the input. Element
// handles are -1 once StatScreenClose has let them go.
OsdStatScreen s_stats;
// The row formatter given to the player list. Its FormatLine reads s_stats, so ids, count and side
// must be current whenever the list draws.
OSDStatScreenScroll s_rows;

// The first category shown (the category cursor's window).
int FirstCategory() {
  // Without a category list the window starts at category 0.
  const FeList* l = g_feListMan != nullptr ? g_feListMan->Get(s_stats.categoryList) : nullptr;
  return l != nullptr ? l->top : 0;
}

// A statistic of a player (club -1) or of the shown club, by category.
void StatText(const PlayerRecord* p, int category, char* out) {
  // Emptied first, so that a category beyond the table gives a blank column instead of leftover
  // bytes.
  out[0] = '\0';
  if (category < 0 || category >= kOsdStatCategories) return;
  const int kind = kOsdStatCategory[category].kind;
  if (p != nullptr) {
    if (category < kOsdFirstPitchingCategory) PlayerBatStatFormat(p, kind, out);
    else PlayerPitchStatFormat(p, kind, out);
  } else if (category < kOsdFirstPitchingCategory) {
    // A null player selects the club's figure, which comes from s_stats.side; the side must
    // therefore be set before totals are formatted.
    TeamBatStatFormat(s_stats.side, kind, out);
  } else {
    TeamPitchStatFormat(s_stats.side, kind, out);
  }
}

// The five columns' texts after a leading part: "^m205^^j1^<c0>^m280^^j1^<c1>...".
void ColumnsFormat(char* out, int size, const char* lead, char values[5][32]) {
  // snprintf returns the length it wanted, not what it wrote, so n can pass the size. The loop
  // test then stops before size - n turns negative and wraps to a huge size_t: with a size of 128
  // and n at 130 nothing more is written.
  int n = std::snprintf(out, size_t(size), "%s", lead);
  for (int k = 0; k < 5 && n >= 0 && n < size; ++k)
    n += std::snprintf(out + n, size_t(size - n), "^m%d^^j1^%s", int(kColumns[k]), values[k]);
}

// Rewrites the heading and totals lines from the cursor's current window. Both strings must
// already have been created.
void HeaderAndTotalsSet() {
  const int first = FirstCategory();
  char headers[5][32], line[128];
  for (int k = 0; k < 5; ++k) {
    // The window may run past the table's end; such columns get an empty heading, as StatText
    // gives them an empty value.
    const int c = first + k;
    std::snprintf(headers[k], 32, "%s", c < kOsdStatCategories ? kOsdStatCategory[c].header : "");
  }
  // The column headings stand with "PLAYERS" on the rod's dark slab: near-white.
  ColumnsFormat(line, sizeof line, "^c19^", headers);
  osdw::TextSet(s_stats.header, line);
  OSDGraphics::StatScreenTotalsFormat(line);
  osdw::TextSet(s_stats.totals, line);
}

// Hands the collected count to the player list. Callers pass reset as 1 after collecting the
// players again, and as 0 when only the columns have moved.
int PlayerCountSet(int reset) {
  if (g_feListMan != nullptr) g_feListMan->RowCountSet(s_stats.playerList, s_stats.count, reset);
  return s_stats.count;
}

// The result lives in a static buffer that the next call overwrites, so use it at once. At most 16
// characters are read, which leaves room for the terminator in 17 bytes; a missing club gives an
// empty name.
const char* TeamName(int side) {
  const TeamRecord* t = LowMem_GameTeam(side);
  static char name[17];
  std::snprintf(name, sizeof name, "%.16s", t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
  return name;
}

}  // namespace

// Returns the live state, not a copy: OsdStatScreensReset clears the screen by assigning through
// it.
OsdStatScreen& OsdStatScreenGet() { return s_stats; }

// Builds one row: the name, then five values of this game. A row out of range leaves the text
// untouched.
void OSDStatScreenScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (row < 0 || row >= s_stats.count || row >= OsdStatScreen::kIds) return;
  const int player = s_stats.ids[row];
  const PlayerRecord* p = LowMem_Player(player);
  // The selected statistics set is shared by all readers, so it is put back once the values are
  // formatted.
  const int keep = PlayerStats::Selected();
  PlayerStats::SetSelect(kPerGameSet);
  char name[64] = "", values[5][32];
  if (p != nullptr) PlayerNameFormat(p, 2, 1, name, 150);
  const int first = FirstCategory();
  for (int k = 0; k < 5; ++k) StatText(p, first + k, values[k]);
  PlayerStats::SetSelect(keep);
  // A player of the farm group shows his name in the heading blue, the others near-white.
  const TeamRecord* t = LowMem_GameTeam(s_stats.side);
  // A player's place in the roster tells his group: places from kFirstPlace[4] up are the farm
  // group. Without a club the place is -1, which counts as not farm.
  const int place = t != nullptr ? t->roster.SlotOf(player) : -1;
  const bool farm = place >= Roster::kFirstPlace[4];
  char lead[128];
  // The colour changes back right before the first value, so only the name stands out. A selected
  // row uses colour 4 throughout, farm or not.
  if (!selected && farm) std::snprintf(lead, sizeof lead, "^c%d^%s^m%d^^j1^^c%d^%s", osdw::kTextHeading, name, 205, osdw::kTextPlain, values[0]);
  else std::snprintf(lead, sizeof lead, "^c%d^%s^m%d^^j1^%s", selected ? 4 : osdw::kTextPlain, name, 205, values[0]);
  // The first value is already in the lead, so only the other four remain to be appended.
  char rest[4][32];
  std::memcpy(rest, values + 1, sizeof rest);
  // The limit is fixed at 128, so the list must supply a text buffer of at least that size.
  int n = std::snprintf(text, 128, "%s", lead);
  for (int k = 0; k < 4 && n >= 0 && n < 128; ++k)
    n += std::snprintf(text + n, size_t(128 - n), "^m%d^^j1^%s", int(kColumns[k + 1]), rest[k]);
}

void OSDGraphics::StatScreenReset() {
  s_stats.teamCount = 2;
  s_stats.teams[0] = 0, s_stats.teams[1] = 1;
  s_stats.cursor = 0;
  s_stats.side = 0;
}

// Fills ids with the batting positions first, then the others who have played. It leaves the
// per-game set selected, and a missing club leaves the table empty.
void OSDGraphics::StatScreenPlayersCollect(int side) {
  OsdStatScreen& S = s_stats;
  PlayerStats::SetSelect(kPerGameSet);
  S.count = 0;
  TeamRecord* t = LowMem_GameTeam(side);
  if (t == nullptr) return;
  Roster& r = t->roster;
  // The table holds at most its size, whatever the roster's counts say.
  auto add = [&](int p) {
    // A negative id stands for nobody and is skipped. Duplicates are not checked here.
    if (p >= 0 && S.count < OsdStatScreen::kIds) S.ids[S.count++] = p;
  };
  for (int i = 0; i < 9; ++i) add(r.PlayerAtPosition(i));
  if (OverlayWorldGet()->SettingGet(22) != 0) add(r.PlayerAt(0));
  // Then everyone else of the club who has played in this game, in roster order.
  const int n = r.Count(0) + r.Count(1) + r.Count(2) + r.Count(3);
  for (int i = 0; i < n; ++i) {
    const int p = r.PlayerAt(i);
    // The roster pass meets the players added above again, so each is looked up in the table
    // first. A substitute who has played is appended; one who has not stays out.
    bool listed = false;
    for (int k = 0; k < S.count && !listed; ++k) listed = S.ids[k] == p;
    PlayerStats* st = PlayerStats::Get(LowMem_Player(p));
    if (!listed && st != nullptr && st->BattingAdd(0, 0) != 0) add(p);
  }
}

// Writes up to 128 bytes to out. The statistics set is restored afterwards, but the team table
// stays on the game's teams.
void OSDGraphics::StatScreenTotalsFormat(char* out) {
  char totals[5][32];
  const int first = FirstCategory();
  const int keep = PlayerStats::Selected();
  PlayerStats::SetSelect(kPerGameSet);
  TeamTable_Use(TeamTableId::kGameTeams);
  for (int k = 0; k < 5; ++k) StatText(nullptr, first + k, totals[k]);
  PlayerStats::SetSelect(keep);
  ColumnsFormat(out, 128, "", totals);
}

// Creates everything that depends on the club. The category list must exist already, since the
// headings are read from its window.
void OSDGraphics::StatScreenTeamBuild() {
  OsdStatScreen& S = s_stats;
  S.teamName = osdw::Text(TeamName(S.side), 497, 348, 1, 2, osdw::kTextHeading, 40);
  osdw::TextFadeIn(S.teamName, 8, 16);
  if (g_feClumpMan != nullptr) {
    S.logo = g_feClumpMan->AddSpinning(S.cursor == 0 ? FeClumpMan::kAwayLogo : FeClumpMan::kHomeLogo, 0, 270, 390, 100, 0);
    g_feClumpMan->ScaleSet(S.logo, 0, 0, 1.0f);
    g_feClumpMan->ScaleStart(S.logo, 8, 16, nullptr, 0, 0, 0, 4.0f);
    g_feClumpMan->LightingSet(S.logo, 1);
    g_feClumpMan->PulseStart(S.logo, 60, 60, 2, 4.0f, 4.0f, 5.0f);
  }
  // Collected before the list is created, because the list takes its row count from S.count.
  StatScreenPlayersCollect(S.side);
  if (g_feListMan != nullptr) {
    S.playerList = g_feListMan->Create(S.count, 10, 2, 1, 40, &s_rows, 0, 550, 3, 70, 290);
    g_feListMan->FadeStart(S.playerList, 0, 255, 1, 8, 16, nullptr, 0, 0);
  }
  S.header = osdw::Text("", 70, 320, 0, 1, osdw::kTextPlain, 40);
  S.totals = osdw::Text("", 70, 70, 0, 1, 10, 40);
  if (g_feFontEngine != nullptr && g_feFontEngine->Live(S.header)) g_feFontEngine->StringShadowSet(S.header, 1);
  // The two strings were created empty and get their text here, before their fade starts.
  HeaderAndTotalsSet();
  osdw::TextFadeIn(S.header, 8, 16);
  osdw::TextFadeIn(S.totals, 8, 16);
}

void OSDGraphics::StatScreenEnter(int) {
  OsdStatScreen& S = s_stats;
  TeamTable_Use(TeamTableId::kGameTeams);
  PlayerStats::SetSelect(kPerGameSet);
  // Clears every handle without releasing what it refers to, so an earlier showing must have been
  // closed first.
  S = OsdStatScreen{};
  StatScreenReset();
  if (g_feRodMan != nullptr) {
    S.rod = g_feRodMan->Create("", 0, 330, 2, 80);
    g_feRodMan->FadeStart(S.rod, 0, 255, 8, 0, nullptr, 0, 0);
    g_feRodMan->PanelSet(S.rod, 0, 1, 8, 8, nullptr, 0, 385, 225, 35, 0, 0);
    g_feRodMan->PanelSet(S.rod, 1, 1, 8, 8, nullptr, 0, 60, 550, 250, 1, 1);
    // The band at the foot carries "Team Totals" and the totals in black, in the small font
    // whose thin strokes never come out quite black: lit near-white, not mid-grey, so they
    // read on it (on grey they stay under 4.5:1).
    g_feRodMan->PanelTabSet(S.rod, 1, 19, 1, 30);
    // The panels stand over the stands and the crowd: filled opaque, so the club's name and
    // the rows read on an even dark ground.
    g_feRodMan->PanelsOpaqueSet(S.rod);
  }
  if (g_feBarMan != nullptr)
    for (int k = 0; k < 5; ++k) {
      // Bars at x 235, 310, 385, 460 and 535, one for each column.
      S.bars[k] = g_feBarMan->Create(0, 40, 235 + 75 * k, 65, 6, 250, 0);
      g_feBarMan->FadeStart(S.bars[k], 0, 255, 8, 16, nullptr, 0, 0);
    }
  if (g_feListMan != nullptr) {
    // The categories stand side by side: the cursor's entries are 75 wide and have no
    // height, so its highlight moves along the columns, never down.
    S.categoryList = g_feListMan->CreateCursor(kOsdStatCategories, 5, 0, 0, 40, 75, 0, 0, 0);
    if (FeList* l = g_feListMan->Get(S.categoryList)) {
      l->lineHeight = 0;
      l->highlightY = 0;
    }
    g_feListMan->HighlightSet(S.categoryList, 5);
    g_feListMan->HighlightGeometrySet(S.categoryList, 75, 220, 235, 97);
    g_feListMan->HighlightFadeStart(S.categoryList, 0, 255, 8, 16, nullptr, 0, 0);
  }
  S.playersLabel = osdw::Text("PLAYERS", 80, 320, 0, 1, osdw::kTextPlain, 40);
  if (g_feFontEngine != nullptr && g_feFontEngine->Live(S.playersLabel)) g_feFontEngine->StringShadowSet(S.playersLabel, 1);
  S.totalsLabel = osdw::Text("Team Totals", 80, 70, 0, 0, 10, 40);
  osdw::TextFadeIn(S.playersLabel, 8, 16);
  osdw::TextFadeIn(S.totalsLabel, 8, 16);
  StatScreenTeamBuild();
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(126);
  // Covers the entrance fades, which wait 16 frames and run 8; input is accepted only afterwards.
  S.countdown = 24;
  S.follow = 2;
  S.subState = 1;
}

// With categories set, the columns have moved and the players stay. Otherwise the club has
// changed: its name, logo, players and totals are replaced, while the headings still hold.
void OSDGraphics::StatScreenRefresh(int categories) {
  OsdStatScreen& S = s_stats;
  if (categories) {
    HeaderAndTotalsSet();
    PlayerCountSet(0);
    return;
  }
  osdw::TextSet(S.teamName, TeamName(S.side));
  if (g_feClumpMan != nullptr) g_feClumpMan->ClumpSet(S.logo, S.cursor == 0 ? FeClumpMan::kAwayLogo : FeClumpMan::kHomeLogo);
  StatScreenPlayersCollect(S.side);
  PlayerCountSet(1);
  char line[128];
  StatScreenTotalsFormat(line);
  osdw::TextSet(S.totals, line);
}

void OSDGraphics::StatScreenInput() {
  OsdStatScreen& S = s_stats;
  OverlayWorld* w = OverlayWorldGet();
  // Either controller can work the screen.
  const uint32_t pressed = uint32_t(w->PadPressedGet(0) | w->PadPressedGet(1));
  if (pressed & kLeft) {
    if (g_feListMan != nullptr) g_feListMan->SelectStep(S.categoryList, 3);
    StatScreenRefresh(1);
  }
  if (pressed & kRight) {
    if (g_feListMan != nullptr) g_feListMan->SelectStep(S.categoryList, 2);
    StatScreenRefresh(1);
  }
  // An empty list has no row to move to.
  if (g_feListMan != nullptr && S.count > 0) {
    if (pressed & kUp) g_feListMan->SelectMove(S.playerList, 0);
    if (pressed & kDown) g_feListMan->SelectMove(S.playerList, 1);
  }
  for (uint32_t button : {kL1, kR1}) {
    if (!(pressed & button)) continue;
    // The cursor wraps: with two clubs, L1 from 0 goes to 1 and R1 from 1 goes to 0.
    if (button == kL1) S.cursor = S.cursor - 1 < 0 ? S.teamCount - 1 : S.cursor - 1;
    else S.cursor = S.cursor + 1 >= S.teamCount ? 0 : S.cursor + 1;
    // Set before the refresh, which takes the name, players and totals from it.
    S.side = S.teams[S.cursor];
    StatScreenRefresh(0);
    Sound(3);
  }
  for (uint32_t button : {kL2, kR2}) {
    if (!(pressed & button)) continue;
    // L2 jumps to the first batting category, R2 to the first pitching one.
    if (g_feListMan != nullptr) g_feListMan->SelectSetQuiet(S.categoryList, button == kL2 ? 0 : kOsdFirstPitchingCategory);
    StatScreenRefresh(1);
    StatScreenPlayersCollect(S.side);
    PlayerCountSet(1);
    Sound(7);
  }
  if (pressed & kTriangle) {
    // The close only starts the fades. The countdown gives them time to run before state 3 reports
    // the end.
    StatScreenClose();
    S.countdown = 24;
    S.follow = 3;
    S.subState = 1;
    Sound(8);
  }
}

// Starts each element's exit and drops its handle, so that a second call finds nothing left to
// fade for those it tests.
void OSDGraphics::StatScreenClose() {
  OsdStatScreen& S = s_stats;
  if (g_feRodMan != nullptr && S.rod >= 0) {
    g_feRodMan->FadeStart(S.rod, 255, 0, 8, 16, nullptr, 0, 1);
    g_feRodMan->PanelClose(S.rod, 0, 8, 0, nullptr, 0);
    g_feRodMan->PanelClose(S.rod, 1, 8, 0, nullptr, 0);
  }
  S.rod = -1;
  for (int32_t& b : S.bars) osdw::BarFadeOut(b, 8);
  if (g_feListMan != nullptr && S.categoryList >= 0) g_feListMan->Reset(S.categoryList);
  S.categoryList = -1;
  for (int32_t* s : {&S.playersLabel, &S.totalsLabel, &S.teamName, &S.header, &S.totals}) osdw::TextFadeOut(*s, 8);
  if (g_feClumpMan != nullptr && S.logo >= 0) {
    g_feClumpMan->PulseStop(S.logo);
    // Shrinks from 4.0, the size at which the entrance growth ended.
    g_feClumpMan->ScaleStart(S.logo, 8, 0, nullptr, 0, 1, 4.0f, 0);
  }
  S.logo = -1;
  if (g_feListMan != nullptr) g_feListMan->FadeStart(S.playerList, 255, 0, 0, 8, 0, nullptr, 0, 1);
  S.playerList = -1;
}

// Returns 1 on a single call, when the exit wait is over, and 0 otherwise.
int OSDGraphics::StatScreenUpdate() {
  OsdStatScreen& S = s_stats;
  switch (S.subState) {
    case 1:
      // A countdown of 24 reaches 0 on the 24th call and goes below it on the 25th, which switches
      // to the follow state; that state first acts on the 26th.
      if (--S.countdown < 0) {
        S.countdown = 0;
        S.subState = S.follow;
      }
      return 0;
    case 2:
      StatScreenInput();
      return 0;
    case 3:
      S.subState = 0;
      return 1;
    default:
      return 0;
  }
}
