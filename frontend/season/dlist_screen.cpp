/*
 * Lists the injured players of one league at a time in a scrolling list. On entry Update has
 * ListsBuild scan the rosters into one array for each league, and the list widget then asks for
 * its lines through DListScreenScroll, which finds the screen by the shared s_shown pointer.
 * Confirm switches to the other league's array without scanning again. Leaving runs a countdown
 * into Update's default case, which drops the pointer and returns exitCode.
 */
#include "frontend/season/dlist_screen.h"

#include <cstdio>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/injuries.h"
#include "frontend/season/player_ratings.h"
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

constexpr int kCountdown = 45, kFade = 15, kVisible = 11;
// Clubs 0 to 13 form the first league, and higher numbers the second.
constexpr int kFirstLeagueLast = 13;

// Set before the list is created and kept until the closing countdown is over, so lines can still
// be formatted while the list fades out.
DListScreen* s_shown = nullptr;

PlayerStats* Season(int id) {
  const PlayerRecord* p = LowMem_Player(id);
  return p != nullptr ? PlayerStats::GetSet(p, 1) : nullptr;
}

}  // namespace

DListScreen* DListScreen_Shown() { return s_shown; }

// The text buffer must hold 128 bytes, which is the size RowFormat writes with.
void DListScreenScroll::FormatLine(int32_t row, int32_t, char* text, int32_t) {
  if (s_shown != nullptr) s_shown->RowFormat(row, text);
  else std::snprintf(text, 128, " ");
}

int DListScreen::NextScreen(int) { return previousScreen; }

void DListScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "DISABLED LIST"); }

// Rows come out in club order, and within a club in the roster's packed order, which is why the
// group counts are summed first.
void DListScreen::ListsBuild() {
  count[0] = count[1] = 0;
  int dropped = 0;
  for (int club = 0; club < kClubCount; ++club) {
    const TeamRecord* t = TeamTable_Get(club);
    if (t == nullptr) continue;
    const Roster& r = t->roster;
    int players = 0;
    for (int g = 0; g < Roster::kGroups; ++g) players += r.Count(g);
    const int l = club <= kFirstLeagueLast ? 0 : 1;
    for (int n = 0; n < players; ++n) {
      const int id = r.PlayerAt(n);
      PlayerStats* s = id >= 0 ? Season(id) : nullptr;
      if (s == nullptr || s->BytePairAdd(0, 0) == 0) continue;
      // A full array takes no more entries. The surplus is counted and reported once at the end,
      // so the arrays cannot overrun.
      if (count[l] == kMostEntries) {
        ++dropped;
        continue;
      }
      entries[l][count[l]++] = {id, club};
    }
  }
  if (dropped > 0) std::printf("Disabled list full: %d injured players left off.\n", dropped);
}

// Rows outside the league's count come out blank. A league other than 1 is read as 0, here and
// wherever else a count is picked.
void DListScreen::RowFormat(int r, char* out) const {
  const int l = league == 1 ? 1 : 0;
  if (r < 0 || r >= count[l]) {
    std::snprintf(out, 128, " ");
    return;
  }
  const Entry& e = entries[l][r];
  char name[64] = " ";
  if (const PlayerRecord* p = LowMem_Player(e.player)) PlayerNameFormat(p, 2, 1, name, 100.0f);
  const TeamRecord* t = TeamTable_Get(e.club);
  char shortName[8];
  // The precision stops after three characters, so the code does not need a terminator of its own.
  std::snprintf(shortName, sizeof shortName, "%.3s", t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kShortCode) : "");
  PlayerStats* s = Season(e.player);
  const int kind = s != nullptr ? s->BytePairAdd(0, 0) : 0, left = s != nullptr ? s->BytePairAdd(1, 0) : 0;
  int month = 0, day = 0;
  // The return date uses the days left, while the number in brackets is the injury's full length.
  // A 15-day injury with 4 days left on day 50 shows (15) and the date of day 54.
  SeasonDateGet(Setting(kSettingDay) + left, &month, &day);
  // Name, days and return date light on the rod's dark bar.
  std::snprintf(out, 128, "^c%d^%s,%s^m320^^j1^^c%d^%s^c%d^(%d)^m475^^j0^%d-%d", kFeRodTextPlain, name, shortName, 3,
                InjuryNameOfKind(kind), kFeRodTextPlain, InjuryDaysOfKind(kind), month, day);
}

void DListScreen::TitleShow() {
  FeFontEngine* fe = g_feFontEngine;
  if (fe == nullptr) return;
  char text[64];
  // Light blue on the rod's title bar.
  std::snprintf(text, sizeof text, league == 1 ? "^c%d^N.L. DISABLED LIST" : "^c%d^A.L. DISABLED LIST", 9);
  if (fe->Live(title)) fe->StringTextSet(title, text);
  // The notice is hidden as soon as the league has at least one entry.
  if (fe->Live(notice)) fe->StringHideSet(notice, count[league == 1 ? 1 : 0] != 0 ? 1 : 0);
}

void DListScreen::Leave() {
  osdw::RodFadeOut(rod, kFade, true);
  for (int32_t* s : {&title, &header, &notice}) osdw::TextFadeOut(*s, kFade);
  osdw::ListFadeOut(list, kFade);
  exitCode = -1;
  HintTitleSet(-1);
  FeSoundPost(8);
  counter = kCountdown;
  // No case handles 3, so the countdown leads to the default branch.
  nextState = 3;
  state = 1;
}

int DListScreen::Update() {
  switch (state) {
    case 0: {
      s_shown = this;
      PlayerStats::SetSelect(1);
      // ListsBuild reads the clubs through TeamTable_Get, so the table has to be chosen before it
      // runs.
      TeamTable_Use(TeamTableId::kB);
      ListsBuild();
      if (g_feRodMan != nullptr) {
        rod = g_feRodMan->Create("", 0, 320, 2, 120.0f);
        g_feRodMan->FadeStart(rod, 0, 255, kFade, 0, nullptr, 0, 0);
        g_feRodMan->PanelSet(rod, 0, 1, kFade, 0, nullptr, 0, 155, 360, 40, 0, 0);
        g_feRodMan->PanelSet(rod, 1, 1, kFade, 0, nullptr, 0, 50, 570, 240, 1, 1);
      }
      if (FeFontEngine* fe = g_feFontEngine) {
        const float titleAt[2] = {335, 342}, headerAt[2] = {125, 310}, noticeAt[2] = {335, 270};
        title = fe->StringAdd(" ", titleAt, 1, 2, 0, 100);
        // The header stands on the rod's slab.
        header = fe->StringAdd("Name^m255^Injury(Days on DL)^m425^Return Date", headerAt, 1, 1, kFeRodTextPlain, 100);
        fe->StringShadowSet(header, 1);
        notice = fe->StringAdd("NO INJURIES HAVE BEEN REPORTED.", noticeAt, 1, 1, 9, 100);
        for (int32_t s : {title, header, notice})
          if (fe->Live(s)) fe->StringFadeStart(s, 0, 255, kFade, 0, 0, nullptr, 0, 0);
      }
      TitleShow();
      if (g_feListMan != nullptr) {
        // The row count comes from ListsBuild, so the scan must be done by now.
        list = g_feListMan->Create(count[league == 1 ? 1 : 0], kVisible, 0, 1, 100, &source, 0, 570, 3, 60, 280);
        g_feListMan->HighlightSet(list, 5);
        g_feListMan->FadeStart(list, 0, 255, 1, kFade, 0, nullptr, 0, 0);
      }
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(59);
      counter = kCountdown;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2: {
      const int n = count[league == 1 ? 1 : 0];
      FeListMan* lists = g_feListMan;
      const bool live = lists != nullptr && lists->Get(list) != nullptr;
      // The selection first jumps to the top visible row, so that a step up moves the view at once
      // instead of walking through the rows on screen.
      if (n > 10 && live && FePressed(-1, kFeUp)) {
        lists->SelectSetQuiet(list, lists->lists[list].top);
        lists->SelectMove(list, 0);
      }
      if (n > 10 && live && FePressed(-1, kFeDown)) {
        // The same for the bottom row: with row 5 on top it is 5 + 11 - 1 = 15, and the step goes
        // on from there.
        lists->SelectSetQuiet(list, lists->lists[list].top + kVisible - 1);
        lists->SelectMove(list, 1);
      }
      if (FePressed(-1, kFeConfirm)) {
        league = league == 1 ? 0 : 1;
        TitleShow();
        // The new league has its own number of rows; their text follows because RowFormat looks at
        // league.
        if (live) lists->RowCountSet(list, count[league], 1);
        FeSoundPost(3);
      }
      if (FePressed(-1, kFeBack)) Leave();
      return 0;
    }
    default:
      state = 0;
      // Cleared only if it still points here, so another instance shown in the meantime keeps its
      // pointer.
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
  }
}
