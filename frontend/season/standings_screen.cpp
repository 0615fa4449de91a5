/*
 * Shows one league's clubs as a list and steps between views and leagues on pad input. In Update,
 * state 0 builds the screen, 1 counts down to nextState, 2 reads the pads and 3 ends it. Each step
 * goes through ViewShow, which refills rows, rewrites title and header and gives the list its new
 * count. The list gets its text from FormatLine, which finds the screen in s_shown and has
 * RowFormat write the columns. RowFormat reads rows and seeds, so both have to be filled first.
 */
#include "frontend/season/standings_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/league_data.h"
#include "core/team_record.h"
#include "frontend/season/leader_lists.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08;
constexpr int kCountdown = 45;
// The frame rod's bars (x, width, height): the title's, and the one under the rod behind the
// column header, the eleven rows and the note.
constexpr float kTitleBar[3] = {180, 320, 40}, kRowsBar[3] = {60, 580, 280};

// Indexed by view, like the cases in RowFormat and the headers in ViewShow. Views 4 and 5 share a
// title; their column headers tell them apart.
const char* const kViewTitles[StandingsScreen::kViews] = {
    "EAST REGULAR STANDINGS", "CENTRAL REGULAR STANDINGS", "WEST REGULAR STANDINGS", "DIVISION W-L BREAKDOWN",
    "EXPANDED W-L BREAKDOWN", "EXPANDED W-L BREAKDOWN",    "WILD CARD STANDINGS"};

// First and last club of each league's three divisions.
const int kDivisions[2][3][2] = {{{0, 4}, {5, 9}, {10, 13}}, {{14, 18}, {19, 24}, {25, 29}}};

StandingsScreen* s_shown = nullptr;

// A club without a record reads as 0, so it shows as one that has not played.
int Byte(int club, int at) {
  const uint8_t* r = ClubRecord::Get(club);
  return r != nullptr ? r[at] : 0;
}
int Wins(int club) { return Byte(club, ClubRecord::kWins); }
int Losses(int club) { return Byte(club, ClubRecord::kGames) - Byte(club, ClubRecord::kWins); }

// No games gives .000 without dividing by zero, and a perfect record is written out, so the strip
// sees only fractions below one: 10 wins in 14 games make 0.714, shown as .714.
void Percent(int club, char* out) {
  const int games = Byte(club, ClubRecord::kGames);
  if (games == 0) {
    std::snprintf(out, 16, ".000");
    return;
  }
  if (Wins(club) == games) {
    std::snprintf(out, 16, "1.000");
    return;
  }
  std::snprintf(out, 16, "%0.3f", double(Wins(club)) / double(games));
  FeLeadingZeroStrip(out);
}

// GamesBehind counts in tenths, so 35 prints as 3.5 and 5 as 0.5. A negative leader means there is
// no club to measure against.
void Behind(int club, int leader, char* out) {
  // Level with the first row or ahead of it in games (a better record at a lower
  // percentage): not behind.
  const int g = leader < 0 ? 0 : FunctionHelper::GamesBehind(club, leader);
  if (g <= 0) std::snprintf(out, 16, "-");
  else std::snprintf(out, 16, "%d.%d", g / 10, g % 10);
}

// The byte holds a signed count, wins above zero and losses below: 254 becomes -2 and prints as L
// 2.
void Streak(int club, char* out) {
  const int s = int8_t(Byte(club, ClubRecord::kStreak));
  if (s == 0) std::snprintf(out, 16, "-");
  else std::snprintf(out, 16, "%s %d", s > 0 ? "W" : "L", std::abs(s));
}

void Pair(char* out, int wins, int games) { std::snprintf(out, 16, "%d-%d", wins, games - wins); }

// Returns one shared buffer that the next call overwrites, so the name has to be copied before
// another is asked for.
const char* Name(int club) {
  static char name[20];
  const TeamRecord* t = LowMem_TeamB(club);
  std::snprintf(name, sizeof name, "%.16s", t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
  return name;
}

}  // namespace

StandingsScreen* StandingsScreen_Shown() { return s_shown; }

// A row outside the list leaves the line empty but still coloured. The cut at 120 characters
// leaves room for the colour code within 128.
void StandingsScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  const StandingsScreen* s = s_shown;
  char line[128] = "";
  if (s != nullptr && row >= 0 && row < s->rowCount) s->RowFormat(s->rows[row], line);
  // Plain rows light on the rod's dark hanging bar.
  std::snprintf(text, 128, "^c%d^%.120s", selected ? 4 : kFeRodTextPlain, line);
}

int StandingsScreen::NextScreen(int) { return previousScreen; }

void StandingsScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "STANDINGS"); }

// Fills rows with a run of club numbers and then sorts them. The seeds are not touched here; state
// 0 fills them.
void StandingsScreen::RowsBuild() {
  rowCount = 0;
  const int l = league == 1 ? 1 : 0;
  if (view <= 2) {
    for (int c = kDivisions[l][view][0]; c <= kDivisions[l][view][1]; ++c) rows[rowCount++] = c;
  } else {
    // Runs from the first division's first club to the third's last: 14 clubs for league 0 and 16
    // for league 1, which is exactly kMostRows.
    for (int c = kDivisions[l][0][0]; c <= kDivisions[l][2][1] && rowCount < kMostRows; ++c) rows[rowCount++] = c;
  }
  // Standings go by seeding order, breakdowns by name. Clubs that compare equal stay in club
  // number order because the sort is stable.
  if (view <= 2 || view == 6)
    std::stable_sort(rows, rows + rowCount, [](int a, int b) { return PlayoffSeedCompare(a, b) < 0; });
  else
    std::stable_sort(rows, rows + rowCount, [](int a, int b) { return ClubNameCompare(a, b) < 0; });
}

void StandingsScreen::RowFormat(int club, char* out) const {
  char a[16], b[16], c[16], d[16];
  const int games = Byte(club, ClubRecord::kGames), wins = Wins(club);
  switch (view) {
    case 3:
      Pair(a, Byte(club, ClubRecord::kEastWins), Byte(club, ClubRecord::kEastGames));
      Pair(b, Byte(club, ClubRecord::kCentralWins), Byte(club, ClubRecord::kCentralGames));
      Pair(c, Byte(club, ClubRecord::kWestWins), Byte(club, ClubRecord::kWestGames));
      std::snprintf(out, 128, "%s^m240^^j1^%s^m340^^j1^%s^m440^^j1^%s", Name(club), a, b, c);
      return;
    case 4: {
      // Road and night are what home and day leave of the totals: 6-4 overall with 4-1 at home
      // gives 2-3 on the road.
      const int homeWins = Byte(club, ClubRecord::kHomeWins), homeGames = Byte(club, ClubRecord::kHomeGames);
      const int dayWins = Byte(club, ClubRecord::kDayWins), dayGames = Byte(club, ClubRecord::kDayGames);
      Pair(a, homeWins, homeGames);
      Pair(b, wins - homeWins, games - homeGames);
      Pair(c, dayWins, dayGames);
      Pair(d, wins - dayWins, games - dayGames);
      std::snprintf(out, 128, "%s^m240^^j1^%s^m310^^j1^%s^m390^^j1^%s^m460^^j1^%s", Name(club), a, b, c, d);
      return;
    }
    case 5: {
      const int grassWins = Byte(club, ClubRecord::kGrassWins), grassGames = Byte(club, ClubRecord::kGrassGames);
      Pair(a, grassWins, grassGames);
      Pair(b, wins - grassWins, games - grassGames);
      Pair(c, Byte(club, ClubRecord::kOneRunWins), Byte(club, ClubRecord::kOneRunGames));
      std::snprintf(out, 128, "%s^m240^^j1^%s^m340^^j1^%s^m440^^j1^%s", Name(club), a, b, c);
      return;
    }
    default:
      break;
  }
  char name[24];
  // After RowsBuild has sorted a division, its first row is the club the others are measured
  // against.
  int leader = rowCount > 0 ? rows[0] : -1;
  bool marked = false;
  if (view == 6) {
    // Each league has four entries in seeds, three division leaders and then the wild card: 0 to 3
    // for league 0, 4 to 7 for league 1.
    const int base = league == 1 ? 4 : 0;
    const bool divisionLeader = club == seeds[base] || club == seeds[base + 1] || club == seeds[base + 2];
    const bool wildcard = club == seeds[base + 3];
    marked = divisionLeader || wildcard;
    std::snprintf(name, sizeof name, "%s%s", divisionLeader ? "x - " : wildcard ? "w - " : "", Name(club));
    // Unmarked clubs chase the wild card, so its holder replaces the first row as their measure.
    leader = seeds[base + 3];
  } else {
    std::snprintf(name, sizeof name, "%s", Name(club));
  }
  char w[8], l[8];
  std::snprintf(w, sizeof w, "%d", wins);
  std::snprintf(l, sizeof l, "%d", Losses(club));
  Percent(club, a);
  if (marked) std::snprintf(b, sizeof b, "-");
  else Behind(club, leader, b);
  Streak(club, c);
  // The precisions bound the row: 23 for the name, five values of 7 and five marks of 10
  // characters make 108, inside this buffer and FormatLine's cut at 120.
  std::snprintf(out, 128, "%.23s^m215^^j1^%.7s^m275^^j1^%.7s^m330^^j1^%.7s^m395^^j1^%.7s^m450^^j1^%.7s", name, w, l, a, b,
                c);
}

// recount is false while state 0 builds the screen: the list was just created with the right
// count, and no sound is due.
void StandingsScreen::ViewShow(bool recount) {
  RowsBuild();
  FeFontEngine* fe = g_feFontEngine;
  char text[128];
  if (fe != nullptr) {
    std::snprintf(text, sizeof text, "%s %s", league == 1 ? "NL" : "AL", kViewTitles[view]);
    if (fe->Live(titleString)) fe->StringTextSet(titleString, text);
    if (view == 3) std::snprintf(text, sizeof text, "^m25^%s^m125^%s^m225^%s", "EAST", "CENT", "WEST");
    else if (view == 4) std::snprintf(text, sizeof text, "^m25^%s^m100^%s^m175^%s^m250^%s", "HOME", "ROAD", "DAY", "NIGHT");
    else if (view == 5) std::snprintf(text, sizeof text, "^m25^%s^m125^%s^m225^%s", "GRASS", "TURF", "1RUN");
    else std::snprintf(text, sizeof text, "%s^m60^%s^m120^%s^m180^%s^m240^%s", "W", "L", "PCT", "GB", "STRK");
    if (fe->Live(header)) fe->StringTextSet(header, text);
    if (fe->Live(note)) fe->StringHideSet(note, view == 6 ? 0 : 1);
  }
  if (recount) {
    if (g_feListMan != nullptr && list >= 0) g_feListMan->RowCountSet(list, rowCount, 1);
    FeSoundPost(7);
  }
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(view >= 3 ? 132 : 53);
}

// State 1 keeps Update running through the fades before state 3 ends the screen. s_shown stays set
// meanwhile, so rows asked for still have their text.
void StandingsScreen::Leave() {
  for (int32_t* s : {&titleString, &header, &note, &legend}) osdw::TextFadeOut(*s, 15);
  osdw::ListFadeOut(list, 15);
  osdw::RodFadeOut(rod, 15, true);
  exitCode = -1;
  HintTitleSet(-1);
  FeSoundPost(8);
  counter = kCountdown;
  nextState = 3;
  state = 1;
}

int StandingsScreen::Update() {
  switch (state) {
    case 0: {
      s_shown = this;
      PlayoffSeedingBuild(seeds);
      RowsBuild();
      if (g_feRodMan != nullptr) {
        // The frame rod: a bar behind the title and one hanging behind the header, the rows
        // and the note.
        rod = g_feRodMan->Create("", 0, 330, 2, 120.0f);
        // Solid bars: through see-through ones the park's light poles stood among the rows.
        g_feRodMan->PanelsOpaqueSet(rod);
        g_feRodMan->FadeStart(rod, 0, 255, 15, 0, nullptr, 0, 0);
        g_feRodMan->PanelSet(rod, 0, 1, 15, 0, nullptr, 0, kTitleBar[0], kTitleBar[1], kTitleBar[2], 0, 0);
        g_feRodMan->PanelSet(rod, 1, 1, 15, 0, nullptr, 0, kRowsBar[0], kRowsBar[1], kRowsBar[2], 1, 1);
      }
      FeFontEngine* fe = g_feFontEngine;
      if (fe != nullptr) {
        char text[64];
        std::snprintf(text, sizeof text, "^b11^^m%d^^b12^", 548);
        // The note sits 16 pixels below 68, where the list's eleventh row, the wild-card
        // standings always show, was written through it; it stays on the hanging bar.
        const float legendAt[2] = {72, 318}, noteAt[2] = {352, 52}, titleAt[2] = {340, 355}, headerAt[2] = {300, 305};
        legend = fe->StringAdd(text, legendAt, 0, 0, 0, 100);
        // The note on the hanging bar, the title on its own bar: light.
        note = fe->StringAdd("X - DIVISION LEADER    W - WILD CARD LEADER", noteAt, 1, 0, kFeRodTextPlain, 100);
        titleString = fe->StringAdd(" ", titleAt, 1, 1, 9, 100);
        // Light on the rod's dark bar.
        header = fe->StringAdd(" ", headerAt, 0, 0, 9, 100);
      }
      if (g_feListMan != nullptr) {
        list = g_feListMan->Create(rowCount, 11, 0, 1, 100, &source, 0, 530, 3, 97, 280);
        g_feListMan->FadeStart(list, 0, 255, 1, 15, 0, nullptr, 0, 0);
      }
      // Has to follow the creation of the strings: title and header start blank, and ViewShow
      // writes to them only if they are live.
      ViewShow(false);
      counter = kCountdown;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      if (--counter <= 0) state = nextState;
      return 0;
    case 2: {
      if (g_feListMan != nullptr && list >= 0) {
        if (FePressed(-1, kFeUp)) g_feListMan->SelectMove(list, 0);
        if (FePressed(-1, kFeDown)) g_feListMan->SelectMove(list, 1);
      }
      if (FePressed(-1, kLeft)) {
        // Adding kViews - 1 avoids a negative remainder: from view 0, 6 % 7 gives 6, the wild
        // card.
        view = (view + kViews - 1) % kViews;
        ViewShow(true);
      }
      if (FePressed(-1, kRight)) {
        view = (view + 1) % kViews;
        ViewShow(true);
      }
      if (FePressed(-1, kL1 | kR1)) {
        league = league == 0 ? 1 : 0;
        ViewShow(true);
      }
      if (FePressed(-1, kFeBack)) Leave();
      return 0;
    }
    default: {
      // Back to 0 so that the next opening builds again; league and view keep their values.
      state = 0;
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
    }
  }
}
