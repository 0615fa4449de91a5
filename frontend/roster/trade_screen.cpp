/*
 * Runs the two-sided trade and free-agent page as a state machine stepped by Update: enter and
 * build, wait for the fade, read the pads, wait for a message box, fade out, report the exit code.
 * Input changes the active side, clubs or marks, and PageRefresh pushes the result to the widgets.
 * Row text is pulled instead: the lists ask their scroll sources, which reach the running screen
 * through one file-level pointer. The exit target outlives a run, because NextScreen and the next
 * entry both read it. Enter has to come before the page is built, as the lists are sized from the
 * row counts.
 */
#include "frontend/roster/trade_screen.h"

#include <cstdio>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/lineup_screen.h"
#include "frontend/roster/roster_messages.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08, kCircle = 0x20;
// kFade is both the length handed to the widgets' fades and the number of updates the page waits
// on entry. An empty list still gets kEmptyRows rows, so that it has lines to carry the notice.
constexpr int kLineupScreen = 18, kFade = 15, kVisibleRows = 10, kEmptyRows = 6;
// Where the backing rod stands and how far its bars hang: they end above the bottom strip
// (y 40), outline and all, clear of the button bar's words.
constexpr float kRodY = 352, kListBarHeight = 294;
const char* const kEmptyTexts[kEmptyRows] = {" ", "NONE", "AVAILABLE", "AT THIS TIME", " ", " "};

// The scroll sources hold no link to their screen, so FormatLine finds it here. It is set on entry
// and stays set through the fade-out.
TradeScreen* s_shown = nullptr;

// The club's name sits in one static buffer that the next call overwrites, so copy it at once, as
// PageRefresh does. A club without a record gives an empty string.
const char* ClubName(int club) {
  static char name[20];
  if (club == kFreeAgentClub) return "Free Agents";
  const TeamRecord* t = TeamTable_Get(club);
  std::snprintf(name, sizeof name, "%.15s", t ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
  return name;
}

}  // namespace

void TradeRowsScroll::FormatLine(int32_t row, int32_t user, char* text, int32_t selected) {
  if (s_shown) s_shown->RowFormat(user, row, selected, text);
  else std::snprintf(text, 128, " ");
}

void TradeScreen::RowFormat(int user, int row, int selected, char* text) const {
  char name[64] = "";
  if (user >= 3) {
    const int side = user - 2;
    int n = 0, player = -1;
    // Counts marked rows up to the wanted one: with rows 2 and 5 marked, row 0 finds row 2, row 1
    // finds row 5, and row 2 finds nobody and shows dashes.
    for (int r = 0; r < rows[side - 1] && r < MarkLimitRows(side); ++r)
      if (Marks(side)[r] && n++ == row) player = PlayerOfRow(side, r);
    if (const PlayerRecord* p = LowMem_Player(player)) PlayerNameFormat(p, 0, 0, name, 200);
    std::snprintf(text, 128, "^c%d^%s", kFeRodTextPlain, player >= 0 ? name : "---");
    return;
  }
  const int side = user;
  if (rows[side - 1] == 0) {
    // Near-white on the list's dark box: in the light blue its wide letters' soft edges read
    // dim.
    std::snprintf(text, 128, "^c%d^^m%d^%s", kFeRodTextPlain, 95, row >= 0 && row < kEmptyRows ? kEmptyTexts[row] : " ");
    return;
  }
  const PlayerRecord* p = LowMem_Player(PlayerOfRow(side, row));
  // An empty row, such as a hole among a club's fixed places, keeps its line in the list but has
  // no player to print.
  if (!p) {
    std::snprintf(text, 128, " ");
    return;
  }
  // The mark arrays differ in length (865 entries for side 1, 32 for side 2), so the row is
  // checked before it serves as an index.
  const bool marked = row < MarkLimitRows(side) && Marks(side)[row] != 0;
  // Stays -1 for the pool, which has no roster groups, so the group 4 colour is for clubs alone.
  int group = -1;
  if (!Pool(side))
    if (const TeamRecord* t = TeamTable_Get(club[side - 1])) TradeRowPlayer(t->roster, leagueFlag, row, &group);
  // A plain name light on the list's dark bar; the position and a name set apart in light blue.
  const int nameColour = (selected && activeSide == side) ? 4 : marked ? 3 : group == 4 ? 9 : kFeRodTextPlain;
  // The highlight beats the mark for the name only: a marked row under the cursor has its name in
  // colour 4 while the position code stays in 3, so the mark can still be seen.
  PlayerNameFormat(p, 3, 0, name, 140);
  std::snprintf(text, 128, "^c%d^%s^m31^^c%d^%s^m%d^^j%d^^c%d^%d", marked ? 3 : 9, PlayerPositionCodeGet(p, 1), nameColour,
                name, 198, 2, nameColour, p->Overall());
}

// Lines past the returned count are left unwritten, so the caller must stop there. A player
// without a record or statistics gives 0.
int TradeScreen::PanelLines(int player, char lines[4][64]) {
  const PlayerRecord* p = LowMem_Player(player);
  PlayerStats* st = p ? PlayerStats::Get(p) : nullptr;
  if (!st) return 0;
  // The values near-white, as the labels (the line's own colour): the panel's box is dark.
  // Their column is ten pixels short of 115: the lines start five pixels further in and end
  // five pixels sooner, so that the lowest line's label and value both stand clear of the
  // box's rounded lower corners.
  constexpr int kColumn = 105;
  auto whole = [](char* out, const char* label, int value) {
    std::snprintf(out, 64, "%s^m%d^^j%d^^c%d^%d", label, kColumn, 2, kFeRodTextPlain, value);
  };
  if (p->Position() == 0) {
    whole(lines[0], "W", st->PitchingAdd(4, 0));
    whole(lines[1], "L", st->PitchingAdd(7, 0));
    std::snprintf(lines[2], 64, "%s^m%d^^j%d^^c%d^%0.3f", "ERA", kColumn, 2, kFeRodTextPlain, st->PitchingRatio(3));
    if (p->PitcherRole() == 0) return 3;
    whole(lines[3], "S", st->PitchingAdd(10, 0));
    return 4;
  }
  // The trade and free-agent panel writes its ratios with the leading figure ("0.000"), as its
  // ERA beside them; the line-up and card pages strip it as the box scores do.
  std::snprintf(lines[0], 64, "%s^m%d^^j%d^^c%d^%0.3f", "BA", kColumn, 2, kFeRodTextPlain, st->BattingRatio(0));
  whole(lines[1], "RBI", st->BattingAdd(31, 0));
  whole(lines[2], "HR", st->BattingAdd(23, 0));
  return 3;
}

// An empty side passes -1 for nobody.
void TradeScreen::PanelRefresh() {
  const int side = activeSide;
  panel.Show(rows[side - 1] > 0 ? PlayerOfRow(side, SelectedRow(side)) : -1);
}

// The code is ignored; exitTarget decides. After LINEUP it is 18, and after backing out it is -1,
// which leads to the previous screen.
int TradeScreen::NextScreen(int) { return exitTarget != -1 ? exitTarget : previousScreen; }

void TradeScreen::GetTitle(char* out) {
  std::snprintf(out, kTitleTextSize, "%s", freeAgentFlag ? "FREE AGENTS" : "TRADE PLAYERS");
}

// Row 0 also stands for a missing list and says nothing of whether the side has players, which is
// why PanelRefresh checks the row count first.
int TradeScreen::SelectedRow(int side) const {
  const FeList* l = g_feListMan ? g_feListMan->Get(lists[side - 1]) : nullptr;
  return l ? l->selected : 0;
}

void TradeScreen::PageBuild() {
  FeFontEngine* fe = g_feFontEngine;
  const float left[2] = {52, 406};
  if (g_feRodMan) {
    rod = g_feRodMan->Create(" ", 0, kRodY, 0, 112);
    g_feRodMan->RodLevelSet(rod, 640);
    for (int i = 0; i < 2; ++i)
      g_feRodMan->PanelSet(rod, i, 1, kFade, 0, nullptr, 0, left[i], 226, kListBarHeight, 1, 1);
  }
  if (g_feBoxMan) {
    for (int i = 0; i < 2; ++i) {
      backing[i] = g_feBoxMan->Create(226, 322, 0, 1, 0, 110);
      g_feBoxMan->CornerSet(backing[i], left[i], 38);
      g_feBoxMan->FadeStart(backing[i], 0, 255, 0, kFade, 0, nullptr, 0, 0);
    }
  }
  if (fe) {
    const float nameAt[2][2] = {{165, 340}, {514, 340}}, valueAt[2][2] = {{70, 50}, {425, 50}};
    for (int i = 0; i < 2; ++i) {
      names[i] = fe->StringAdd(" ", nameAt[i], 1, 1, 0, 100);
      values[i] = fe->StringAdd(" ", valueAt[i], 0, 0, kFeRodTextPlain, 100);  // near-white on the bar
    }
  }
  if (g_feListMan) {
    const float x[4] = {66, 415, 175, 524}, y[4] = {300, 300, 90, 90};
    ScrollStrings* const sources[4] = {&team1Scroll, &team2Scroll, &selected1Scroll, &selected2Scroll};
    for (int i = 0; i < 4; ++i) {
      // Lists 0 and 1 are the sides, 2 and 3 their marked players. The user number i + 1 comes
      // back to RowFormat, so it must keep to the numbering there.
      const int n = i < 2 ? (rows[i] > 0 ? rows[i] : kEmptyRows) : 3;
      lists[i] = g_feListMan->Create(n, i < 2 ? kVisibleRows : 3, 0, 0, 100, sources[i], i + 1, i < 2 ? 218 : 160, 3,
                                     x[i], y[i]);
      g_feListMan->FadeStart(lists[i], 0, 255, 1, kFade, 0, nullptr, 0, 0);
    }
  }
  panel.Build(kFade);
  if (g_feButtonBar) g_feButtonBar->LegendSet(85);
  PageRefresh();
}

void TradeScreen::PageRefresh() {
  FeFontEngine* fe = g_feFontEngine;
  for (int i = 0; i < 2; ++i) {
    char text[48];
    if (fe && fe->Live(names[i])) {
      std::snprintf(text, sizeof text, "^c%d^%s", activeSide == i + 1 ? 9 : kFeRodTextPlain, ClubName(club[i]));
      fe->StringTextSet(names[i], text);
    }
    if (fe && fe->Live(values[i])) fe->StringTextSet(values[i], valueText[i]);
    if (g_feListMan && lists[i] >= 0) {
      // Style and row count are set together on each refresh, so a side that empties or fills
      // while the page is up changes between notice and players.
      g_feListMan->StyleSet(lists[i], rows[i] == 0 ? 1 : 0);
      g_feListMan->RowCountSet(lists[i], rows[i] > 0 ? rows[i] : kEmptyRows, 0);
      if (activeSide == i + 1) g_feListMan->SelectedRowLit(lists[i]);
      else g_feListMan->SelectedRowPlain(lists[i]);
    }
    if (g_feListMan && lists[i + 2] >= 0) g_feListMan->RowCountSet(lists[i + 2], 3, 0);
  }
  PanelRefresh();
}

void TradeScreen::PageLeave() {
  FeFontEngine* fe = g_feFontEngine;
  panel.Leave(kFade);
  for (int32_t* s : {&names[0], &names[1], &values[0], &values[1]}) {
    if (fe && fe->Live(*s)) fe->StringFadeStart(*s, 255, 0, kFade, 0, 0, nullptr, 0, 1);
    *s = -1;
  }
  for (int32_t& l : lists) osdw::ListFadeOut(l, kFade);
  for (int32_t& b : backing) osdw::BoxRelease(b);
  if (g_feRodMan && rod >= 0) g_feRodMan->FadeStart(rod, 255, 0, kFade, 0, nullptr, 0, 1);
  rod = -1;
  // State 4 counts 16 updates down, one more than the fade length, and state 5 returns the exit
  // code on the update after.
  counter = kFade + 1;
  nextState = 5;
  state = 4;
}

// Returns 0 while the page runs; state 5 gives the exit code once, 1 for the line-up or -1 for
// back.
int TradeScreen::Update() {
  switch (state) {
    case 0:
      s_shown = this;
      RosterMessagesSet(g_feMessageBox);
      // exitTarget still holds the previous run's exit here. It must be read before the reset
      // below, or a return from the line-up would choose the clubs anew.
      Enter(exitTarget == kLineupScreen);
      exitTarget = -1;
      exitCode = 0;
      PageBuild();
      counter = kFade;
      nextState = 2;
      state = 1;
      return 0;
    case 1:
      if (--counter <= 0) state = nextState;
      return 0;
    case 2: {
      const int other = 3 - activeSide;
      // The first matching test wins, so an update carries out one action at most. Left also asks
      // for rows on side 1, which keeps the cursor out of an empty pool.
      if (FePressed(-1, kRight) && activeSide == 1) {
        activeSide = 2;
        FeSoundPost(1);
      } else if (FePressed(-1, kLeft) && activeSide == 2 && rows[0] > 0) {
        activeSide = 1;
        FeSoundPost(1);
      } else if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
        if (g_feListMan) g_feListMan->SelectMove(lists[activeSide - 1], FePressed(-1, kFeDown) ? 1 : 0);
      } else if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
        ClubStep(activeSide, FePressed(-1, kL1) ? -1 : 1);
        if (!Pool(activeSide)) FeSoundPost(3);
      } else if (FePressed(-1, kFeConfirm)) {
        MarkToggle(activeSide, SelectedRow(activeSide));
        // A mark can open message 182. The box must be open as well, since lastMessage can still
        // hold the number from an earlier one.
        if (lastMessage == 182 && g_feMessageBox && g_feMessageBox->state != 0) state = 3;
      } else if (FePressed(-1, kCircle)) {
        lastMessage = 0;
        Confirm();
        state = 3;
      } else if (FePressed(-1, kFeBack)) {
        exitCode = -1;
        exitTarget = -1;
        HintTitleSet(-1);
        FeSoundPost(8);
        PageLeave();
        return 0;
      } else {
        (void)other;
        return 0;
      }
      PageRefresh();
      return 0;
    }
    case 3: {
      FeMessageBox* box = g_feMessageBox;
      // A closed box is not enough: until a button is recorded in result, the page goes on
      // waiting.
      if (box && (box->state != 0 || box->result == 0)) return 0;
      const int answer = box ? box->result : 0;
      // Cleared before AnswerHandle, which may open another box; the old button must not count as
      // the answer to that one.
      if (box) box->result = 0;
      const int r = AnswerHandle(answer);
      // Has to come before PageLeave, which gives up the handles a refresh works on.
      PageRefresh();
      if (r == kToLineup) {
        exitCode = 1;
        exitTarget = kLineupScreen;
        HintTitleSet(1);
        PageLeave();
      } else if (r != kAnotherBox) {
        // After kAnotherBox the state stays 3, so the new box's answer is awaited in turn.
        state = 2;
      }
      return 0;
    }
    case 4:
      if (--counter <= 0) state = nextState;
      return 0;
    default: {
      // With free agents, side 1 is the pool and no club, so only side 2's club is handed over,
      // with -1 in the second place.
      if (exitTarget == kLineupScreen) {
        // The line-up shows the clubs of the transaction in this screen's table.
        if (freeAgentFlag) LineupScreen::Handover(club[1], -1, leagueFlag);
        else LineupScreen::Handover(club[0], club[1], leagueFlag);
        TeamTable_Use(leagueFlag ? TeamTableId::kB : TeamTableId::kA);
      }
      // The next Update then enters afresh. The pointer is dropped only while it still names this
      // screen, so another one that has taken it over keeps its rows.
      state = 0;
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
    }
  }
}
