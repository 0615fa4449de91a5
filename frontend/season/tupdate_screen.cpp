/*
 * Shows the recorded trades as a scrolling list and returns to the screen it was opened from.
 * Update runs as a small state machine: state 0 builds the rows and the widgets, state 1 waits,
 * state 2 takes input, and the last state hands back the exit code. RowsBuild stores only a record
 * number and a kind for each row. The text is made later, when the list asks its source for a line
 * and the source passes the request through s_shown to RowFormat.
 */
#include "frontend/season/tupdate_screen.h"

#include <cstdio>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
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

constexpr int kCountdown = 45, kFade = 15, kRecords = 32;
constexpr int kVisible = 11;
constexpr int kOffseasonScreen = 50;

// The list's source holds no pointer to its screen, so this is its only way to the rows. It is set
// on entry and dropped on exit.
TUpdateScreen* s_shown = nullptr;

// The club's name in its colour; a club outside the league (free-agent signings are stored
// with 32) reads "Free Agents" in the plain colour, light on the rod's dark bar.
void ClubText(int club, char* out, size_t size) {
  const TeamRecord* t = club >= 0 && club < kClubCount ? TeamTable_Get(club) : nullptr;
  if (t == nullptr) {
    std::snprintf(out, size, "^c%d^Free Agents", kFeRodTextPlain);
    return;
  }
  // At most 16 characters of the nickname are read, which keeps the text well inside the callers'
  // 64 bytes.
  std::snprintf(out, size, "^t%d^%.16s", club, reinterpret_cast<const char*>(t->header + TeamRecord::kNickname));
}

// Gives a blank for id -1, so in an uneven trade the shorter side's column stays empty. The buffer
// must hold 64 bytes.
void PlayerText(int id, char* out) {
  const PlayerRecord* p = id >= 0 ? LowMem_Player(id) : nullptr;
  if (p == nullptr) {
    std::snprintf(out, 64, " ");
    return;
  }
  PlayerNameFormat(p, 2, 1, out, 140.0f);
}

}  // namespace

TUpdateScreen* TUpdateScreen_Shown() { return s_shown; }

void TupdateScreenScroll::FormatLine(int32_t row, int32_t, char* text, int32_t) {
  if (s_shown != nullptr) s_shown->RowFormat(row, text);
  else std::snprintf(text, 128, " ");
}

int TUpdateScreen::NextScreen(int) { return previousScreen; }

void TUpdateScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "TRADE UPDATES"); }

void TUpdateScreen::RowsBuild() {
  rowCount = 0;
  for (int i = 0; i < kRecords; ++i) {
    if (TradeList::Word(i, 0) == -1) continue;
    int places = 0;
    // A place counts when either club has a player there: words 2-4 are the first club's, 6-8 the
    // second's. Three players for one make three places, four rows with the header.
    for (int j = 1; j <= 3; ++j) places += TradeList::Word(i, 1 + j) != -1 || TradeList::Word(i, 5 + j) != -1;
    // A trade is listed whole or not at all; the older ones that no longer fit are left out.
    if (rowCount + 1 + places > kMostRows) break;
    rows[rowCount++] = {int16_t(i), int16_t(kHeader)};
    for (int j = 1; j <= 3; ++j)
      if (TradeList::Word(i, 1 + j) != -1 || TradeList::Word(i, 5 + j) != -1) rows[rowCount++] = {int16_t(i), int16_t(j)};
    // A trade may end exactly on the last row; writing its separator then would run past the
    // array.
    if (rowCount == kMostRows) break;
    rows[rowCount++] = {int16_t(i), int16_t(kSeparator)};
  }
  // The loop puts a separator after a trade before knowing whether another follows, so the last
  // one is taken back. With 32 trades of three a side, 25 take 125 rows, the next would need 129,
  // and 124 remain.
  if (rowCount > 0 && rows[rowCount - 1].kind == kSeparator) --rowCount;
}

void TUpdateScreen::RowFormat(int r, char* out) const {
  if (r < 0 || r >= rowCount) {
    std::snprintf(out, 128, " ");
    return;
  }
  const int rec = rows[r].record, kind = rows[r].kind;
  char a[64], b[64];
  switch (kind) {
    case kHeader: {
      int month = 0, day = 0;
      // The same day number means different dates: day 0 is 11-1 in the off-season and 3-25 in the
      // season.
      if (offseason) OffseasonDateGet(TradeList::Word(rec, 0), &month, &day);
      else SeasonDateGet(TradeList::Word(rec, 0), &month, &day);
      ClubText(TradeList::Word(rec, 1), a, sizeof a);
      ClubText(TradeList::Word(rec, 5), b, sizeof b);
      // The date and "To" light blue on the rod's dark bar.
      std::snprintf(out, 128, "^c%d^^m30^%d-%d^m115^%.32s^m275^^c%d^To^m325^%.32s", 9, month, day, a, 9, b);
      return;
    }
    case 1:
      PlayerText(TradeList::Word(rec, 2), a);
      PlayerText(TradeList::Word(rec, 6), b);
      std::snprintf(out, 128, "^c%d^^m115^%.40s^m275^For^m325^%.40s", kFeRodTextPlain, a, b);
      return;
    case 2:
    case 3:
      // Kind 2 reads words 3 and 7, kind 3 words 4 and 8. "For" stands only on the first player
      // row.
      PlayerText(TradeList::Word(rec, 1 + kind), a);
      PlayerText(TradeList::Word(rec, 5 + kind), b);
      std::snprintf(out, 128, "^c%d^^m115^%.40s^m325^%.40s", kFeRodTextPlain, a, b);
      return;
    default:
      std::snprintf(out, 128, " ");
  }
}

void TUpdateScreen::Leave() {
  osdw::RodFadeOut(rod, kFade, true);
  // Goes through pointers so that the members themselves are handed over, not copies of the
  // handles.
  for (int32_t* s : {&title, &header, &notice}) osdw::TextFadeOut(*s, kFade);
  osdw::ListFadeOut(list, kFade);
  exitCode = -1;
  HintTitleSet(-1);
  FeSoundPost(8);
  counter = kCountdown;
  // State 1 counts down first and then moves to 3, which Update's default case handles.
  nextState = 3;
  state = 1;
}

int TUpdateScreen::Update() {
  switch (state) {
    case 0: {
      // Must come before the list is created, since its lines are formatted through this pointer.
      s_shown = this;
      TeamTable_Use(TeamTableId::kB);
      offseason = previousScreen == kOffseasonScreen ? 1 : 0;
      RowsBuild();
      if (g_feRodMan != nullptr) {
        rod = g_feRodMan->Create("", 0, 320, 2, 120.0f);
        g_feRodMan->FadeStart(rod, 0, 255, kFade, 0, nullptr, 0, 0);
        g_feRodMan->PanelSet(rod, 0, 1, kFade, 0, nullptr, 0, 140, 360, 40, 0, 0);
        g_feRodMan->PanelSet(rod, 1, 1, kFade, 0, nullptr, 0, 70, 500, 245, 1, 1);
      }
      if (FeFontEngine* fe = g_feFontEngine) {
        const float titleAt[2] = {320, 340}, headerAt[2] = {125, 310}, noticeAt[2] = {320, 220};
        // Title and notice light blue on the rod's bars.
        title = fe->StringAdd("TRADES", titleAt, 1, 2, 9, 100);
        // The header stands on the rod's slab.
        header = fe->StringAdd("DATE^m140^TEAM/PLAYER^m350^TEAM/PLAYER", headerAt, 1, 1, kFeRodTextPlain, 100);
        fe->StringShadowSet(header, 1);
        if (rowCount == 0) notice = fe->StringAdd("No trades to report at this time.", noticeAt, 1, 1, 9, 100);
        for (int32_t s : {title, header, notice})
          if (fe->Live(s)) fe->StringFadeStart(s, 0, 255, kFade, 0, 0, nullptr, 0, 0);
      }
      if (g_feListMan != nullptr) {
        // The list keeps to the row count given here, so the rows must be built first.
        list = g_feListMan->Create(rowCount, kVisible, 0, 1, 100, &source, 0, 480, 3, 80, 280);
        g_feListMan->HighlightSet(list, 5);
        g_feListMan->FadeStart(list, 0, 255, 1, kFade, 0, nullptr, 0, 0);
      }
      if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(rowCount < 12 ? 58 : 57);
      counter = kCountdown;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2: {
      FeListMan* lists = g_feListMan;
      if (rowCount > 0 && lists != nullptr && lists->Get(list) != nullptr) {
        const FeList& l = lists->lists[list];
        // The selection is put on the top visible row before it moves up, so one press scrolls the
        // window at once.
        if (FePressed(-1, kFeUp)) {
          lists->SelectSetQuiet(list, l.top);
          lists->SelectMove(list, 0);
        } else if (FePressed(-1, kFeDown) && rowCount > 10) {
          lists->SelectSetQuiet(list, l.top + kVisible - 1);
          lists->SelectMove(list, 1);
        }
      }
      // Stands outside the list check so that an empty screen can be left too.
      if (FePressed(-1, kFeBack)) Leave();
      return 0;
    }
    default:
      // Back to state 0, so the next visit builds its rows and widgets afresh.
      state = 0;
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
  }
}
