/*
 * Runs the page on which a rookie is put on a club's roster, as a small state machine stepped by
 * Update. State 0 calls Enter and creates the widgets, state 1 counts a fade down and moves on to
 * nextState, state 2 reads the pads, and state 3 finishes. Update returns 0 until that last state
 * returns the exit code. In state 2 the rules methods change the club or the roster, and
 * PageRefresh then copies the result to the widgets.
 */
#include "frontend/roster/putrook_screen.h"

#include <algorithm>
#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kL1 = 0x04, kR1 = 0x08;
constexpr int kFade = 15, kDepth = 100;
const char* const kPlaces[8] = {"C", "1B", "2B", "3B", "SS", "LF", "CF", "RF"};

// The list's row source holds no pointer to its screen, so it finds the page here. It is set in
// state 0 and stays set through the closing fade, so rows formatted then still have their text.
PutrookScreen* s_shown = nullptr;

}  // namespace

void RosterScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (s_shown) s_shown->RowFormat(row, selected, text);
  else std::snprintf(text, 128, " ");
}

// A row is a place code and a name in two colours, or in colour 4 throughout when selected. The
// code is the player's own position in the roster view, and the fixed place of the row otherwise:
// row 4 reads SS whoever stands there.
void PutrookScreen::RowFormat(int row, int selected, char* text) const {
  const PlayerRecord* p = LowMem_Player(PlayerOfRow(row));
  char name[64] = "";
  if (p) PlayerNameFormat(p, 3, 0, name, 160);
  const char* code = rosterView ? (p ? PlayerPositionCodeGet(p, 1) : "") : (row >= 0 && row < 8 ? kPlaces[row] : "");
  // On the list's dark panel: the place in the light blue of headings, the name near-white.
  std::snprintf(text, 128, "^c%d^%s^m29^^c%d^%s", selected ? 4 : 9, code, selected ? 4 : kFeRodTextPlain, name);
}

// The precision limits each part to 15 characters, so the line needs at most 32 bytes with the
// space and the terminator. A club without a record gives a single space.
void PutrookScreen::ClubName(int c, char line[96]) {
  const TeamRecord* t = TeamTable_Get(c);
  std::snprintf(line, 96, "%.15s %.15s", t ? reinterpret_cast<const char*>(t->header + TeamRecord::kCity) : "",
                t ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
}

void PutrookScreen::PageRefresh() {
  if (g_feClumpMan && logo >= 0) g_feClumpMan->ClumpSet(logo, club);
  if (FeFontEngine* fe = g_feFontEngine) {
    char line[96];
    ClubName(club, line);
    if (texts[1] >= 0) fe->StringTextSet(texts[1], line);
    // Clears the club's name out of the shared buffer; without this the name would show again on
    // the rookie's line once he is placed, when no player is formatted.
    line[0] = '\0';
    if (const PlayerRecord* p = placed ? nullptr : LowMem_Player(rookie)) {
      char name[64];
      PlayerNameFormat(p, 3, 1, name, 200);
      std::snprintf(line, sizeof line, "%s %s", PlayerPositionCodeGet(p, 0), name);
    }
    if (texts[2] >= 0) fe->StringTextSet(texts[2], line[0] ? line : " ");
  }
  if (g_feListMan && list >= 0) {
    g_feListMan->RowCountSet(list, Rows() > 0 ? Rows() : 1, 0);
    g_feListMan->SelectedRowLit(list);
  }
}

void PutrookScreen::PageLeave() {
  FeFontEngine* fe = g_feFontEngine;
  for (int32_t& s : texts) {
    if (fe && fe->Live(s)) fe->StringFadeStart(s, 255, 0, kFade, 0, 0, nullptr, 0, 1);
    s = -1;
  }
  if (g_feListMan && list >= 0) g_feListMan->FadeStart(list, 255, 0, 0, kFade, 0, nullptr, 0, 1);
  list = -1;
  for (int32_t& r : rods) {
    if (g_feRodMan && r >= 0) g_feRodMan->FadeStart(r, 255, 0, kFade, 0, nullptr, 0, 1);
    r = -1;
  }
  for (int32_t* b : {&box, &promptPlate, &namePlate}) {
    if (g_feBoxMan && *b >= 0) g_feBoxMan->Release(*b);
    *b = -1;
  }
  if (g_feClumpMan && logo >= 0) g_feClumpMan->Free(logo);
  logo = -1;
  // State 1 decrements before it tests, so 16 gives one call more than the 15-frame fade before
  // state 3 is reached.
  counter = kFade + 1;
  nextState = 3;
  state = 1;
}

int PutrookScreen::Update() {
  switch (state) {
    case 0: {
      s_shown = this;
      // Enter comes before the widgets because it sets the club for the logo, and the table and
      // view from which Rows counts.
      Enter();
      exitCode = 0;
      if (g_feRodMan) {
        rods[0] = g_feRodMan->Create(" ", 0, 58, 0, kDepth);
        rods[1] = g_feRodMan->Create(" ", 0, 372, 0, kDepth);
        for (int32_t r : rods) g_feRodMan->MoveStart(r, kFade, 0, nullptr, 0, 0, -640, r == rods[0] ? 58 : 372, 0, r == rods[0] ? 58 : 372);
      }
      // A panel behind the list so that its rows read over the ball park.
      if (g_feBoxMan) {
        box = g_feBoxMan->Create(300, 250, 0, 1, 0, kDepth + 10);
        g_feBoxMan->CornerSet(box, 290, 105);
      }
      if (FeFontEngine* fe = g_feFontEngine) {
        // The rookie's line stands inside the list's panel, clear of its rim.
        const float promptAt[2] = {320, 75}, nameAt[2] = {160, 300}, rookieAt[2] = {440, 332};
        // The prompt stands over the grass above the lower rod: near-white on a dark plate.
        texts[0] = fe->StringAdd("Select a team and position for the player.", promptAt, 1, 1, kFeRodTextPlain, kDepth);
        const float w = fe->TextWidthGet("Select a team and position for the player.", 1);
        promptPlate = osdw::PlateBehind(promptAt[0] - w / 2, promptAt[1], w, 1, kDepth + 10);
        // The club's name stands over the park: light blue on a dark plate as wide as the
        // widest name, so it holds whichever club is chosen.
        texts[1] = fe->StringAdd(" ", nameAt, 1, 1, 9, kDepth);
        // Measured once over all 30 clubs, since the plate is not resized when the club changes.
        float widest = 0;
        for (int c = 0; c < 30; ++c) {
          char line[96];
          ClubName(c, line);
          widest = std::max(widest, fe->TextWidthGet(line, 1));
        }
        namePlate = osdw::PlateBehind(nameAt[0] - widest / 2, nameAt[1], widest, 1, kDepth + 10);
        texts[2] = fe->StringAdd(" ", rookieAt, 1, 1, kFeRodTextPlain, kDepth);
      }
      if (g_feClumpMan) logo = g_feClumpMan->Add(club, 0, 160, 190, 40, 0.8f);
      if (g_feListMan) {
        list = g_feListMan->Create(Rows() > 0 ? Rows() : 1, 8, 0, 0, kDepth, &rowsSource, 0, 270, 3, 305, 290);
        g_feListMan->FadeStart(list, 0, 255, 1, kFade, 0, nullptr, 0, 0);
      }
      if (g_feButtonBar) g_feButtonBar->LegendSet(96);
      PageRefresh();
      counter = kFade;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      if (--counter <= 0) state = nextState;
      return 0;
    case 2: {
      const FeList* l = g_feListMan ? g_feListMan->Get(list) : nullptr;
      const int row = l ? l->selected : 0;
      if (!placed) {
        if (FePressed(-1, kL1) || FePressed(-1, kR1)) {
          ClubStep(FePressed(-1, kR1) ? 1 : -1);
          if (g_feListMan && list >= 0) g_feListMan->SelectSet(list, 0);
          FeSoundPost(3);
        } else if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
          if (g_feListMan) g_feListMan->SelectMove(list, FePressed(-1, kFeDown) ? 1 : 0);
        } else if (FePressed(-1, kFeConfirm)) {
          if (Place(row)) {
            if (g_feButtonBar) g_feButtonBar->LegendSet(97);
            FeSoundPost(4);
          }
        } else if (FePressed(-1, kFeBack)) {
          // Back closes the page only from this branch, where nothing is placed, so there is no
          // placement to undo on the way out.
          exitCode = -1;
          HintTitleSet(-1);
          FeSoundPost(8);
          PageLeave();
          return 0;
        }
      } else if (FePressed(-1, kFeConfirm)) {
        // Placing took one confirm press and this is a second one; the roster was already written
        // by Place.
        exitCode = 1;
        HintTitleSet(1);
        FeSoundPost(6);
        PageLeave();
        return 0;
      } else if (FePressed(-1, kFeBack)) {
        Unplace();
        if (g_feButtonBar) g_feButtonBar->LegendSet(96);
        FeSoundPost(9);
      }
      PageRefresh();
      return 0;
    }
    default: {
      // Confirmed runs after the closing fade and only for exit code 1. Going back to state 0
      // makes the next Update build the page anew.
      if (exitCode == 1) Confirmed();
      state = 0;
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
    }
  }
}
