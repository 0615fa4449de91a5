/*
 * Draws the farm page and runs it as a state machine, one step for each call of Update. State 0
 * builds the page, 1 waits out a fade and goes to nextState, 2 asks for the hint, 3 reads the
 * pads, 4 waits for a message to be answered, and the default branch ends the screen with
 * exitCode. Input changes the marks, side or club through the rule methods, and PageRefresh then
 * brings the widgets into line. The lists fetch their text through FormatLine, which reaches the
 * screen by way of s_shown.
 */
#include "frontend/roster/farm_screen.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/roster/roster_messages.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08, kCircle = 0x20, kSquare = 0x80;
constexpr int kLineupScreen = 18, kFade = 15, kEmptyRows = 6;
// The lists' first row: high enough that the fifteenth row of the long list stays above the
// bottom strip, where the button bar's words run.
constexpr float kListTop = 320;
const char* const kEmptyTexts[kEmptyRows] = {" ", "NONE", "AVAILABLE", "AT THIS TIME", " ", " "};

// Set in state 0 and cleared in the final state, so the rows keep their text while the page fades
// out.
MinorScreen* s_shown = nullptr;

}  // namespace

// The user number given to each list when it was created comes back here and serves as RowFormat's
// side.
void FarmRowsScroll::FormatLine(int32_t row, int32_t user, char* text, int32_t selected) {
  if (s_shown) s_shown->RowFormat(user, row, selected, text);
  else std::snprintf(text, 128, " ");
}

void MinorScreen::RowFormat(int side, int row, int selected, char* text) const {
  // An empty farm still shows six rows, and these carry the notice in place of players.
  if (side == 1 && farmCount == 0) {
    std::snprintf(text, 128, "^c%d^^m%d^%s", 9, 95, row >= 0 && row < kEmptyRows ? kEmptyTexts[row] : " ");
    return;
  }
  const PlayerRecord* p = LowMem_Player(PlayerOfRow(side, row));
  if (!p) {
    std::snprintf(text, 128, " ");
    return;
  }
  // A selected row's name takes colour 4 even when marked, so the mark then shows only in the
  // position code, which turns to colour 3 whatever the selection. Selection counts only in the
  // active list.
  const bool marked = side == 0 ? majorMarks[row] != 0 : farmMarks[row] != 0;
  // Plain names light on the dark backing: a major leaguer's near-white, a prospect's light blue.
  const int nameColour = (selected && activeSide == side) ? 4 : marked ? 3 : side == 1 ? 9 : kFeRodTextPlain;
  char name[64];
  PlayerNameFormat(p, 3, 0, name, 140);
  // The position in the light blue of headings: their dark blue read at about 2 to 1 here.
  std::snprintf(text, 128, "^c%d^%s^m29^^c%d^%s^m%d^^j%d^^c%d^%d", marked ? 3 : 9, PlayerPositionCodeGet(p, 1), nameColour,
                name, 198, 2, nameColour, p->Overall());
}

int MinorScreen::NextScreen(int code) { return code == 1 && exitTarget >= 0 ? exitTarget : previousScreen; }

void MinorScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "FARM SYSTEM"); }

// Brings the widgets into line with clubShown, activeSide and the counts. It reads the counts as
// they stand, so Recount must already have run.
void MinorScreen::PageRefresh() {
  FeFontEngine* fe = g_feFontEngine;
  if (fe && fe->Live(texts[0])) {
    const TeamRecord* t = TeamTable_Get(clubShown);
    char name[40];
    std::snprintf(name, sizeof name, "%.15s", t ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
    fe->StringTextSet(texts[0], name);
  }
  const int counts[2] = {majorRows, farmCount};
  for (int i = 0; i < 2; ++i) {
    if (!g_feListMan || lists[i] < 0) continue;
    g_feListMan->StyleSet(lists[i], counts[i] == 0 ? 1 : 0);
    // An empty list keeps six rows instead of none, which gives the notice of RowFormat lines to
    // appear on.
    g_feListMan->RowCountSet(lists[i], counts[i] > 0 ? counts[i] : kEmptyRows, 0);
    if (activeSide == i) g_feListMan->SelectedRowLit(lists[i]);
    else g_feListMan->SelectedRowPlain(lists[i]);
  }
  if (g_feButtonBar) g_feButtonBar->LegendSet(club2 >= 0 ? 87 : 86);
  if (g_feClumpMan && logo >= 0) g_feClumpMan->ClumpSet(logo, RosterClubLogo(clubShown));
  const FeList* l = g_feListMan ? g_feListMan->Get(lists[activeSide]) : nullptr;
  const int rows = activeSide == 0 ? majorRows : farmCount;
  // With no rows in the active list the panel is given -1, as no player is highlighted.
  panel.Show(rows > 0 ? PlayerOfRow(activeSide, l ? l->selected : 0) : -1);
}

void MinorScreen::PageLeave() {
  FeFontEngine* fe = g_feFontEngine;
  for (int32_t& s : texts) {
    if (fe && fe->Live(s)) fe->StringFadeStart(s, 255, 0, kFade, 0, 0, nullptr, 0, 1);
    // The handle is dropped once its fade has begun, so a later PageRefresh finds no live text to
    // change.
    s = -1;
  }
  for (int32_t& l : lists) osdw::ListFadeOut(l, kFade);
  for (int32_t& b : backing) osdw::BoxRelease(b);
  panel.Leave(kFade);
  if (g_feClumpMan && logo >= 0) g_feClumpMan->FadeStart(logo, 255, 0, kFade, 0, nullptr, 0, 1);
  logo = -1;
  // The wait is one update longer than the fade: 16 against 15.
  counter = kFade + 1;
  // No case is numbered 5, so the wait ends in the default branch of Update.
  nextState = 5;
  state = 1;
}

int MinorScreen::Update() {
  switch (state) {
    case 0: {
      s_shown = this;
      RosterMessagesSet(g_feMessageBox);
      // The hint is asked once the page stands; Enter only notes whether it is due.
      const bool hintDue = previousScreen == 50;
      // The lists below are sized from the counts that Enter takes. Passing 0 rather than 50 keeps
      // it from opening the hint and setting its flag while the page is still being built.
      Enter(0);
      exitTarget = -1;
      exitCode = 0;
      if (FeFontEngine* fe = g_feFontEngine) {
        const float nameAt[2] = {165, 340}, farmAt[2] = {514, 340};
        // Near-white at the top of their dark backing boxes, as the trade screen's names.
        texts[0] = fe->StringAdd(" ", nameAt, 1, 1, kFeRodTextPlain, 100);
        texts[1] = fe->StringAdd("Farm System", farmAt, 1, 1, kFeRodTextPlain, 100);
      }
      if (g_feBoxMan) {
        // The major leaguers' long list on the left, the prospects' short one on the right.
        // Their bodies solid: through a see-through body the scoreboard and the stands showed
        // in bands behind the rows.
        const float at[2][2] = {{52, 44}, {402, 178}}, size[2][2] = {{226, 316}, {240, 182}};
        constexpr int kSolidBody = kFeBoxOpaque;
        for (int i = 0; i < 2; ++i) {
          backing[i] = g_feBoxMan->Create(int32_t(size[i][0]), int32_t(size[i][1]), 0, 1, kSolidBody, 110);
          g_feBoxMan->CornerSet(backing[i], at[i][0], at[i][1]);
          g_feBoxMan->FadeStart(backing[i], 0, 255, 0, kFade, 0, nullptr, 0, 0);
        }
      }
      if (g_feListMan) {
        // The arguments after the scroll sources, 0 here and 1 for the farm, are the sides that
        // RowFormat will receive.
        lists[0] = g_feListMan->Create(majorRows > 0 ? majorRows : kEmptyRows, 15, 0, 0, 100, &majorScroll, 0, 218, 3,
                                       66, kListTop);
        lists[1] = g_feListMan->Create(farmCount > 0 ? farmCount : kEmptyRows, 7, 0, 0, 100, &minorScroll, 1, 218, 3,
                                       415, kListTop);
        for (int32_t l : lists) g_feListMan->FadeStart(l, 0, 255, 1, kFade, 0, nullptr, 0, 0);
      }
      panel.Build(kFade);
      if (g_feClumpMan) logo = g_feClumpMan->Add(RosterClubLogo(clubShown), 0, 514, 135, 40, 0.5f);
      PageRefresh();
      counter = kFade;
      // Coming from screen 50 only leads to state 2; whether the hint opens is decided there by
      // the flag.
      nextState = hintDue ? 2 : 3;
      state = 1;
      return 0;
    }
    case 1:
      // A counter of 15 reaches 0 on the fifteenth update, and the next state first runs on the
      // update after that.
      if (--counter <= 0) state = nextState;
      return 0;
    case 2:
      // From the off-season: its hint, once.
      if (Enter(50) == 40) {
        state = 4;
      } else {
        state = 3;
      }
      PageRefresh();
      return 0;
    case 3: {
      // The presses are tried in order and the first match wins, so moving the highlight hides a
      // Circle pressed in the same update.
      if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
        if (g_feListMan) g_feListMan->SelectMove(lists[activeSide], FePressed(-1, kFeDown) ? 1 : 0);
      } else if (FePressed(-1, kCircle)) {
        PromoteDemote();
        // Each outcome of PromoteDemote opens a message, refusals included, so the answer is
        // awaited in every case.
        state = 4;
      } else if (FePressed(-1, kRight) && activeSide == 0 && farmCount > 0) {
        activeSide = 1;
        FeSoundPost(3);
      } else if (FePressed(-1, kLeft) && activeSide == 1) {
        activeSide = 0;
        FeSoundPost(3);
      } else if (FePressed(-1, kFeBack)) {
        // NextScreen sends any code other than 1 to previousScreen.
        exitCode = -1;
        HintTitleSet(-1);
        FeSoundPost(8);
        PageLeave();
        return 0;
      } else {
        // Switching comes before marking, so if both are pressed in one update the mark lands on
        // the club just brought up.
        if ((FePressed(-1, kL1) || FePressed(-1, kR1)) && ClubSwitch()) FeSoundPost(3);
        if (FePressed(-1, kFeConfirm)) {
          const FeList* l = g_feListMan ? g_feListMan->Get(lists[activeSide]) : nullptr;
          MarkToggle(activeSide, l ? l->selected : 0);
        }
      }
      PageRefresh();
      return 0;
    }
    case 4: {
      FeMessageBox* box = g_feMessageBox;
      // The box must have closed and hold an answer before the page goes on. Without a box there
      // is nothing to wait for, and the answer counts as 0.
      if (box && (box->state != 0 || box->result == 0)) return 0;
      const int answer = box ? box->result : 0;
      // Clearing the result keeps this answer from being taken as the reply to the next message.
      if (box) box->result = 0;
      // Square leads to the lineup only after a completed move; after a refusal or the hint it
      // returns to the page like other answers.
      if (lastMessage == 177 && answer == kSquare) {
        exitCode = 1;
        exitTarget = kLineupScreen;
        HintTitleSet(1);
        PageLeave();
        return 0;
      }
      state = 3;
      PageRefresh();
      return 0;
    }
    default: {
      // Back to 0, so that the next Update builds the page afresh.
      state = 0;
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
    }
  }
}
