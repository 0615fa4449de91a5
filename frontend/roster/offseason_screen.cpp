/*
 * Runs the off-season screen as a state machine: Update does one step per frame, and state picks
 * the step. The report reveals the season log row by row and stops at each request for the user's
 * answer; then comes the menu, from which the user goes to other screens, the retired players or
 * the next season. The lists hold no text of their own: they ask for each row through
 * OffseasRowsScroll, which passes the request to the shown screen's RowFormat. Message boxes share
 * state 5, which waits for the answer and returns to the state in afterBox.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/roster/offseason_screen.h"
#include "frontend/roster/roster_messages.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/season_work_buffer.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kCircle = 0x20, kSquare = 0x80;
constexpr int kFade = 15;
// The backing rod (its bars: x, width, height): the title stands above it, the lists' first
// rows just under it.
constexpr float kRodY = 322;
constexpr float kTitleBar[3] = {200, 240, 40}, kListBar[3] = {40, 560, 262};
// The report's and the signings' first row stands clear under the rod's slab (its foot
// near 305), wholly on the bar below: across the slab's edge its letters stood on two panels.
constexpr float kTwoLineListY = 288;
// These numbers tell RowFormat which list is asking, and also index the scroll sources in ListSet,
// so both must keep the same order.
constexpr int kReport = 0, kMenu = 1, kAcquired = 2, kRetiredList = 3;
const char* const kMenuItems[7] = {"Lineup", "Free Agents", "Trade Players", "Farm System", "Off Season Trades",
                                   "Retired Players", "Play Next Season"};

// The row callback is given no screen, so it finds the current one here; Update sets it in state 0
// and clears it on the way out.
OffseasScreen* s_shown = nullptr;

// Two buffers take turns, so one format call may use two club names; a third call overwrites the
// first. An index outside the clubs gives an empty name.
const char* ClubName(int club) {
  static char names[2][20];
  static int turn = 0;
  char* name = names[turn ^= 1];
  const TeamRecord* t = LowMem_TeamB(club);
  std::snprintf(name, 20, "%.15s", t && club >= 0 && club < kClubCount ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
  return name;
}

// Clears the text first, so a player without a record leaves an empty string and not old bytes.
void NameOf(int player, char* out) {
  out[0] = '\0';
  if (const PlayerRecord* p = LowMem_Player(player)) PlayerNameFormat(p, 0, 0, out, 300);
}

// One player line of a box: name and position code.
// The lines written into the message box take its colours.
constexpr int kText = FeMessageBox::kTextColour;

void PlayerLine(int player, char* out, int size) {
  char name[64];
  NameOf(player, name);
  const PlayerRecord* p = LowMem_Player(player);
  std::snprintf(out, size, "%s ^c%d^(%s)", name, FeMessageBox::kClubColour, p ? PlayerPositionCodeGet(p, 1) : "");
}

}  // namespace

void OffseasRowsScroll::FormatLine(int32_t row, int32_t user, char* text, int32_t selected) {
  if (s_shown) s_shown->RowFormat(user, row, selected, text);
  else std::snprintf(text, 128, " ");
}

// Writes the lines of one box for a log record and returns how many. Modes 0 and 1 ask about a
// trade or an expired contract; 2 to 4 and the default tell how a record ended. middle gets the
// index of the line that opens a trade's second half, or -1 if there is none.
int OffseasScreen::BoxLinesCompose(int rec, int mode, char lines[kBoxLines][128], int* middle) {
  const int clubA = SeasonLog::Word(rec, 8), clubB = SeasonLog::Word(rec, 9);
  int n = 0;
  *middle = -1;
  auto line = [&](const char* format, auto... values) {
    // Lines beyond the array are dropped, so n stays within kBoxLines.
    if (n < kBoxLines) std::snprintf(lines[n++], 128, format, values...);
  };
  auto players = [&](int from) {
    for (int k = 0; k < 3; ++k) {
      const int id = SeasonLog::Word(rec, from + k);
      // A side of a trade has up to three players in consecutive words; -1 marks an unused place.
      if (id != -1 && n < kBoxLines) PlayerLine(id, lines[n++], 128);
    }
  };
  auto heading = [&](const char* format, auto... values) {
    *middle = n;
    line(format, values...);
  };
  char name[64];
  NameOf(SeasonLog::Word(rec, 2), name);
  switch (mode) {
    case 0:
      line("The ^c%d^%s^c%d^ are offering", 9, ClubName(clubB), 4);
      // Words 5 to 7 are the players club B gives and words 2 to 4 those club A gives. A
      // one-for-one offer makes five lines, with middle at 2.
      players(5);
      heading("In exchange for");
      players(2);
      line("Do you accept the trade?");
      break;
    case 1:
      line("^c%d^%s^c%d^ has reached the end of", 4, name, kText);
      line("his contract with the ^c%d^%s.", 9, ClubName(clubA));
      line("Would you like to resign him?");
      break;
    case 2:
      line("The ^c%d^%s^c%d^ traded", 9, ClubName(clubA), kText);
      players(2);
      heading("to the ^c%d^%s.  ^c%d^In exchange for", 9, ClubName(clubB), kText);
      players(5);
      break;
    case 3:
      line("The ^c%d^%s^c%d^ opted not to", 9, ClubName(clubA), kText);
      line("sign ^c%d^%s ^c%d^to a new contract.", 4, name, kText);
      line("He is now a free agent.");
      break;
    case 4:
      line("The ^c%d^%s^c%d^ offered", 9, ClubName(clubB), kText);
      players(5);
      heading("to the ^c%d^%s^c%d^, in exchange for", 9, ClubName(clubA), kText);
      players(2);
      line("The ^c%d^%s^c%d^ rejected the trade.", 9, ClubName(clubA), kText);
      break;
    default:
      line("The ^c%d^%s^c%d^ re-signed", 9, ClubName(clubA), kText);
      line("^c%d^%s ^c%d^ to a %d year contract.", 4, name, kText, SeasonLog::Word(rec, 3));
      break;
  }
  return n;
}

// Puts the record's lines over the open box, replacing any from an earlier box. Without the font
// engine nothing is drawn, and the box still works.
void OffseasScreen::BoxLinesShow(int rec, int mode) {
  BoxLinesFade();
  FeFontEngine* fe = g_feFontEngine;
  if (fe == nullptr) return;
  char lines[kBoxLines][128];
  int middle = -1;
  const int n = BoxLinesCompose(rec, mode, lines, &middle);
  // The first line's height for each mode; a mode outside 0 to 5 uses the last entry.
  static constexpr float kTop[6] = {297, 255, 297, 255, 305, 245};
  // In front of the box, at the depth of its own lines; behind it they were never seen.
  static constexpr float kBoxLineDepth = 17;
  float y = kTop[mode >= 0 && mode < 6 ? mode : 5];
  for (int i = 0; i < n; ++i) {
    // Heights grow upwards, so each line goes one font height lower; the heading gets 23 more,
    // which sets the two halves of a trade apart.
    if (i > 0) y -= float(FeFontEngine::FontHeightGet(1)) + (i == middle ? 23.0f : 0.0f);
    const float at[2] = {320, y};
    boxLine[i] = fe->StringAdd(lines[i], at, 1, 1, kText, kBoxLineDepth);
    fe->StringFadeStart(boxLine[i], 0, 255, kFade, 0, 0, nullptr, 0, 0);
  }
}

void OffseasScreen::BoxLinesFade() {
  FeFontEngine* fe = g_feFontEngine;
  for (int32_t& line : boxLine) {
    if (fe != nullptr && fe->Live(line)) fe->StringFadeStart(line, 255, 0, kFade, 0, 0, nullptr, 0, 1);
    // Forgetting the handle makes a repeated call do nothing, which state 5 relies on as it calls
    // this on every frame while the box closes.
    line = -1;
  }
}

// The lists stand on the backing rod's dark bar: plain words near-white (the rod's plain
// text colour), the report's dates light blue.
void OffseasScreen::RowFormat(int user, int row, int selected, char* text) const {
  char name[64];
  const int plain = selected ? 4 : kFeRodTextPlain;
  switch (user) {
    case kMenu:
      std::snprintf(text, 128, "^c%d^%.24s", plain, row >= 0 && row < 7 ? kMenuItems[row] : " ");
      return;
    case kRetiredList: {
      NameOf(row >= 0 && row < retiredCount ? retired[row] : -1, name);
      // A retired player's contract byte holds -1 minus the season counter of the off-season he
      // retired in (-1 in the 2003 off-season): 2003 minus it is the first year he no longer
      // plays, the season after the one whose report dates his retirement.
      const int byte = row >= 0 && row < retiredCount ? LowMem_Player(retired[row])->Availability() : -1;
      // Someone who retired with the season counter at 3 holds -4, which shows as 2007.
      std::snprintf(text, 128, "^c%d^%.24s ^m350^^c%d^%d", plain, name, plain, 2003 - byte);
      return;
    }
    default:
      break;
  }
  // The list has room for the whole log from the start; rows not yet revealed are blank.
  if (row < 0 || row >= revealed || row >= LogCount()) {
    std::snprintf(text, 128, " ");
    return;
  }
  const int kind = SeasonLog::Word(row, 0), clubA = SeasonLog::Word(row, 8);
  NameOf(SeasonLog::Word(row, 2), name);
  if (user == kAcquired) {
    const int h = plain;
    std::snprintf(text, 128, "^c%d^The ^c%d^%.24s ^c%d^signed ^c%d^%.24s^r0^^c%d^to a %d year contract.", h, selected ? 4 : 9,
                  ClubName(clubA), h, 4, name, h, SeasonLog::Word(row, 3));
    return;
  }
  // Long names may not fit the row: the row keeps what does.
  char line[256];
  int month = 0, day = 0;
  OffseasonDateGet(SeasonLog::Word(row, 1), &month, &day);
  const int a = selected ? 4 : 9, b = plain, c = selected ? 4 : 9;
  switch (kind) {
    case kTraded: {
      char other[64];
      // Word 5 is the player who came to club A, and word 2 the one given for him. Only the first
      // player of each side fits here; the details box lists the others.
      NameOf(SeasonLog::Word(row, 5), other);
      std::snprintf(line, sizeof line, "^c%d^%d/%d^m60^^c%d^%.24s ^c%d^traded to the ^c%d^%.24s^r80^^c%d^for ^c%d^%.24s.", a, month, day, 4,
                    other, b, c, ClubName(clubA), b, 4, name);
      break;
    }
    case kFreeAgent:
      std::snprintf(line, sizeof line, "^c%d^%d/%d^m60^^c%d^%.24s ^c%d^became a free agent.", a, month, day, 4, name, b);
      break;
    case kDeclined:
      std::snprintf(line, sizeof line, "^c%d^%d/%d^m60^^c%d^%.24s ^c%d^declined to trade^r80^%.24s.", a, month, day, c, ClubName(clubA), b,
                    name);
      break;
    case kResigned:
      std::snprintf(line, sizeof line, "^c%d^%d/%d^m60^^c%d^%.24s ^c%d^re-signed^r80^%.24s.", a, month, day, c, ClubName(clubA), b, name);
      break;
    case kRetired:
      std::snprintf(line, sizeof line, "^c%d^%d/%d^m60^^c%d^%.24s ^c%d^retired.", a, month, day, 4, name, b);
      break;
    // An unanswered request has no text of its own, which is why the report reveals it only after
    // the answer has changed its kind.
    default:
      std::snprintf(line, sizeof line, " ");
      break;
  }
  // Cuts the longer working line to the 127 characters the caller's buffer can hold.
  std::snprintf(text, 128, "%.127s", line);
}

int OffseasScreen::NextScreen(int) { return exitTarget; }

void OffseasScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "Off Season"); }

// Without a list the first row counts as selected.
int OffseasScreen::Selected(int slot) const {
  const FeList* l = g_feListMan ? g_feListMan->Get(lists[slot]) : nullptr;
  return l ? l->selected : 0;
}

// Replaces whatever list the slot held. An empty list still gets one row, which RowFormat leaves
// blank.
void OffseasScreen::ListSet(int slot, int user, int rows, int visible, float x, float y) {
  ListFree(slot);
  if (!g_feListMan) return;
  // A report or signing row breaks onto a second line (its "^r" part), so those rows stand
  // a line and the gap apart; one a line apart, each ran into the next.
  const float gap = user == kReport || user == kAcquired ? float(FeFontEngine::FontHeightGet(0)) + 3 : 3;
  ScrollStrings* const sources[4] = {&reportScroll, &menuScroll, &freeagentsScroll, &retiredScroll};
  lists[slot] = g_feListMan->Create(rows > 0 ? rows : 1, visible, 0, 0, 100, sources[user], user, 520, gap, x, y);
  g_feListMan->FadeStart(lists[slot], 0, 255, 1, kFade, 0, nullptr, 0, 0);
}

void OffseasScreen::ListFree(int slot) {
  if (g_feListMan && lists[slot] >= 0) g_feListMan->FadeStart(lists[slot], 255, 0, 0, 8, 0, nullptr, 0, 1);
  lists[slot] = -1;
}

void OffseasScreen::TitleSet(const char* text) {
  FeFontEngine* fe = g_feFontEngine;
  if (!fe) return;
  // The title is made once and then only has its text changed, so moving between states does not
  // pile up strings.
  if (!fe->Live(title)) {
    // On the rod's title bar.
    const float at[2] = {320, 340};
    title = fe->StringAdd(" ", at, 1, 1, kFeRodTextPlain, 100);
  }
  fe->StringTextSet(title, text);
}

void OffseasScreen::HeadingFree() {
  if (g_feFontEngine && g_feFontEngine->Live(heading)) g_feFontEngine->StringFree(heading);
  heading = -1;
}

// Starts the way out: everything shown fades, and state 1 counts the frames. The counter of 16
// outlasts the 15-frame fade; then state 13, which has no case of its own, reaches the default
// branch and returns exitCode.
void OffseasScreen::Leave(int target) {
  exitTarget = target;
  exitCode = 1;
  HintTitleSet(1);
  HeadingFree();
  for (int i = 0; i < 3; ++i) ListFree(i);
  osdw::RodFadeOut(rod, kFade, true);
  if (g_feFontEngine && g_feFontEngine->Live(title)) g_feFontEngine->StringFadeStart(title, 255, 0, kFade, 0, 0, nullptr, 0, 1);
  title = -1;
  counter = kFade + 1;
  nextState = 13;
  state = 1;
}

// Returns 0 while the screen goes on; once Leave has run its course it returns 1, and NextScreen
// gives the target.
int OffseasScreen::Update() {
  FeMessageBox* box = g_feMessageBox;
  switch (state) {
    case 0:
      s_shown = this;
      RosterMessagesSet(box);
      if (g_feRodMan != nullptr) {
        // The backing rod: a bar behind the title and one hanging behind the lists.
        rod = g_feRodMan->Create("", 0, kRodY, 2, 120.0f);
        g_feRodMan->FadeStart(rod, 0, 255, kFade, 0, nullptr, 0, 0);
        g_feRodMan->PanelSet(rod, 0, 1, kFade, 0, nullptr, 0, kTitleBar[0], kTitleBar[1], kTitleBar[2], 0, 0);
        g_feRodMan->PanelSet(rod, 1, 1, kFade, 0, nullptr, 0, kListBar[0], kListBar[1], kListBar[2], 1, 1);
        // Filled opaque: through the see-through bar the stands' light rows sank the ends of
        // the report's names.
        g_feRodMan->PanelsOpaqueSet(rod);
      }
      exitCode = 0;
      exitTarget = 20;
      framesPerRow = 20;
      // Enter chooses between the report and the menu.
      state = Enter();
      return 0;
    case 1:
      if (--counter <= 0) state = nextState;
      return 0;
    case 2:  // the report
      TitleSet("Off Season Transactions");
      ListFree(1);
      ListSet(0, kReport, LogCount(), 7, 60, kTwoLineListY);
      if (g_feButtonBar) g_feButtonBar->LegendSet(88);
      // Once the log is carried out, its requests have all been answered, so the report opens
      // complete and goes straight to browsing.
      revealed = appliedFlag ? LogCount() : 0;
      frameCounter = 0;
      state = appliedFlag ? 4 : 3;
      return 0;
    case 3: {  // revealing
      // One press speeds up the rest of the report from a row every 20 frames to one every frame;
      // it does not skip the questions.
      if (FePressed(-1, kFeConfirm)) framesPerRow = 1;
      if (++frameCounter < framesPerRow) return 0;
      frameCounter = 0;
      if (revealed >= LogCount()) {
        state = 4;
        return 0;
      }
      // A request halts the report with its row still hidden; state 5 stores the answer in record
      // and then reveals it.
      const int message = RequestMessage(revealed);
      if (message != 0) {
        // The question's lines stand over the template's blank lines.
        if (box) {
          box->Open(message, 0, 0, 0);
          BoxLinesShow(revealed, message == 44 ? 0 : 1);
        }
        record = revealed;
        afterBox = 3;
        state = 5;
        return 0;
      }
      ++revealed;
      // The row count is the same as before; what changed is revealed, which RowFormat reads.
      if (g_feListMan && lists[0] >= 0) g_feListMan->RowCountSet(lists[0], LogCount(), 0);
      return 0;
    }
    case 4: {  // browsing
      if (g_feListMan && lists[0] >= 0) {
        if (FePressed(-1, kFeUp)) g_feListMan->SelectMove(lists[0], 0);
        if (FePressed(-1, kFeDown)) g_feListMan->SelectMove(lists[0], 1);
      }
      if (FePressed(-1, kCircle)) {
        const int rec = Selected(0);
        const int message = DetailsMessage(rec);
        if (message != 0 && box) {
          const int kind = SeasonLog::Word(rec, 0);
          box->Open(message, SeasonLog::Word(rec, 2), SeasonLog::Word(rec, 8), 0);
          // The record's kind picks the wording in BoxLinesCompose. Retirements use messages 49 to
          // 68 and get no lines added.
          if (message == 46 || message == 47)
            BoxLinesShow(rec, kind == kTraded ? 2 : kind == kDeclined ? 4 : kind == kFreeAgent ? 3 : 5);
          afterBox = 4;
          state = 5;
        }
      } else if (FePressed(-1, kFeConfirm)) {
        // Does nothing on a later visit, so confirming then simply leads back to the menu.
        ReportContinue();
        ListFree(0);
        state = 6;
      }
      return 0;
    }
    case 5: {  // a box is open
      // Its answer closes the box; its own lines fade with it.
      if (box && box->state >= 6) BoxLinesFade();
      // Waits until the box has both closed fully and given a result; either alone is not enough.
      if (box && (box->state != 0 || box->result == 0)) return 0;
      BoxLinesFade();
      // Without a message box the answer counts as confirm, so a request is accepted and the
      // report cannot get stuck.
      const int answer = box ? box->result : kFeConfirm;
      // Cleared so the next box does not start with this answer and pass the wait above too early.
      if (box) box->result = 0;
      if (afterBox == 3) {
        RequestAnswer(record, answer == kFeConfirm);
        ++revealed;
        if (g_feListMan && lists[0] >= 0) g_feListMan->RowCountSet(lists[0], LogCount(), 0);
      }
      // From a box opened by the menu, square goes to screen 38, the same one the Farm System item
      // leads to.
      if (afterBox == 7 && answer == kSquare) {
        Leave(38);
        return 0;
      }
      state = afterBox;
      return 0;
    }
    case 6: {  // the menu
      char text[32];
      // With the season counter at 3 this reads "2006 Off Season".
      std::snprintf(text, sizeof text, "%d Off Season", 2003 + Setting(kSettingSeasonNumber));
      TitleSet(text);
      ListFree(2);
      ListSet(1, kMenu, 7, 7, 200, 280);
      if (g_feButtonBar) g_feButtonBar->LegendSet(89);
      state = 7;
      return 0;
    }
    case 7: {
      if (g_feListMan && lists[1] >= 0) {
        if (FePressed(-1, kFeUp)) g_feListMan->SelectMove(lists[1], 0);
        if (FePressed(-1, kFeDown)) g_feListMan->SelectMove(lists[1], 1);
      }
      if (FePressed(-1, kFeBack)) {
        state = 2;
        return 0;
      }
      if (!FePressed(-1, kFeConfirm)) return 0;
      switch (Selected(1)) {
        case 0: Leave(18); break;
        case 1:
        case 2:
          // Both items use screen 10; the flags, set before leaving, tell it to work on the league
          // and whether to sign or trade.
          TradeScreen::leagueFlag = 1;
          TradeScreen::freeAgentFlag = Selected(1) == 1 ? 1 : 0;
          Leave(10);
          break;
        case 3: Leave(38); break;
        case 4: Leave(41); break;
        case 5:
          // Collected before the list is made, because RowFormat reads retired and retiredCount.
          // With nobody retired a message opens instead of an empty list.
          retiredCount = RetiredPlayersCollect(retired);
          if (retiredCount == 0) {
            if (box) box->Open(48, 0, 0, 0);
            afterBox = 7;
            state = 5;
          } else {
            state = 11;
          }
          break;
        default: {
          int signedCount = 0;
          // A return other than 0 means the hint was shown and nothing signed yet; the box leads
          // back to the menu, where choosing the item again signs the players.
          if (PlayNextSeason(SeasonWorkBuffer(), &signedCount) != 0) {
            afterBox = 7;
            state = 5;
          } else if (signedCount > 0) {
            // The season starts only after the signings have been shown, since their rows are read
            // from the log.
            state = 8;
          } else {
            NextSeasonStart();
            Leave(20);
          }
          break;
        }
      }
      return 0;
    }
    case 8:  // the acquired free agents
      TitleSet("Acquired Free Agents");
      ListFree(1);
      revealed = 0;
      frameCounter = 0;
      framesPerRow = 20;
      ListSet(2, kAcquired, LogCount(), 7, 60, kTwoLineListY);
      if (g_feButtonBar) g_feButtonBar->LegendSet(90);
      state = 9;
      return 0;
    case 9:
      if (FePressed(-1, kFeConfirm)) {
        // The first press only speeds up the rows; a press once all of them are shown starts the
        // next season.
        if (revealed >= LogCount()) {
          NextSeasonStart();
          Leave(20);
          return 0;
        }
        framesPerRow = 1;
      }
      if (++frameCounter >= framesPerRow && revealed < LogCount()) {
        frameCounter = 0;
        ++revealed;
        if (g_feListMan && lists[2] >= 0) g_feListMan->RowCountSet(lists[2], LogCount(), 0);
      }
      return 0;
    case 11:
      TitleSet("Retired Players");
      if (g_feFontEngine && !g_feFontEngine->Live(heading)) {
        const float at[2] = {120, 308};
        // On the rod's dark bar, as its plain texts.
        heading = g_feFontEngine->StringAdd("Player^m300^Year Retired", at, 0, 1, kFeRodTextPlain, 100);
        g_feFontEngine->StringShadowSet(heading, 1);
      }
      ListFree(1);
      // Shares slot 2 with the signings' list; state 6 frees it on the way back to the menu.
      ListSet(2, kRetiredList, retiredCount, 9, 120, 290);
      state = 12;
      return 0;
    case 12:
      if (g_feListMan && lists[2] >= 0) {
        if (FePressed(-1, kFeUp)) g_feListMan->SelectMove(lists[2], 0);
        if (FePressed(-1, kFeDown)) g_feListMan->SelectMove(lists[2], 1);
      }
      if (FePressed(-1, kFeBack)) {
        HeadingFree();
        state = 6;
      }
      return 0;
    default:
      // Ready for the screen to be entered again. s_shown is cleared only if it still points here,
      // so another screen that has taken it over keeps its rows.
      state = 0;
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
  }
}
