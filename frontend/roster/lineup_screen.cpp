#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/roster/lineup_screen.h"
#include "frontend/roster/player_panel.h"
#include "frontend/roster/roster_messages.h"
#include "frontend/season/player_ratings.h"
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
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08;
constexpr int kFade = 15, kMenuList = 0, kMainList = 1, kSubList = 2;
const char* const kFunctionTexts[6] = {"Batting Order with DH", "Batting Order without DH", "Substitutions",
                                       "Positioning",           "Pitching Rotation",        "Pitching Substitutions"};
const char* const kMainTitles[6] = {"LINEUP (DH)", "LINEUP (NO DH)", "LINEUP (DH)", "POSITIONING", "PITCH  ROTATION",
                                    "PITCH  ROTATION"};

constexpr int kFieldModel = 63;
// Where each fielding slot's number stands on the field, catcher to designated hitter.
constexpr float kSlotAt[9][2] = {{492, 62},  {550, 122}, {515, 150}, {430, 125}, {460, 150},
                                 {399, 187}, {487, 223}, {584, 186}, {540, 70}};

LineupScreen* s_shown = nullptr;


}  // namespace

void LineupRowsScroll::FormatLine(int32_t row, int32_t user, char* text, int32_t selected) {
  if (s_shown) s_shown->RowFormat(user, row, selected, text);
  else std::snprintf(text, 128, " ");
}

void LineupScreen::RowFormat(int user, int row, int selected, char* text) const {
  char name[64] = "";
  if (user == kMenuList) {
    std::snprintf(text, 128, "^c%d^%s", selected ? 4 : 0, row >= 0 && row < 6 ? kFunctionTexts[row] : " ");
    return;
  }
  const bool pitching = function == kRotation || function == kPitchingSubs;
  if (user == kMainList) {
    const int player = PlayerOfRow(row);
    const PlayerRecord* p = LowMem_Player(player);
    if (p) PlayerNameFormat(p, 3, 0, name, 160);
    int a = 2, b = 0;
    if (row == picked) a = b = 3;
    else if (selected && activeList == 0) a = b = 4;
    if (function == kPositioning) {
      std::snprintf(text, 128, "^c%d^%s^m30^^c%d^%s", a, LabelOfRow(row), b, name);
      return;
    }
    const char* side = p ? (pitching ? PlayerThrowsText(player, 0) : PlayerBatsText(player, 0)) : "";
    std::snprintf(text, 128, "^c%d^%d.^m30^^c%d^%s^m60^^c%d^%s^m237^%s", b, row + 1, a, LabelOfRow(row), b, name, side);
    return;
  }
  const int player = SubPlayer(subKind, row);
  const PlayerRecord* p = LowMem_Player(player);
  if (!p) {
    std::snprintf(text, 128, " ");
    return;
  }
  PlayerNameFormat(p, 3, 0, name, 160);
  const char* label = subKind == kBench ? PlayerPositionCodeGet(p, 1) : subKind == kBullpen ? "RP" : "SP";
  const char* side = subKind == kBench ? PlayerBatsText(player, 0) : PlayerThrowsText(player, 0);
  const int c = (selected && activeList == 1) ? 4 : 2;
  std::snprintf(text, 128, "^c%d^%s^m30^^c%d^%s^m236^%s", c, label, c == 4 ? 4 : 0, name, side);
}

int LineupScreen::NextScreen(int) { return previousScreen; }

void LineupScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "LINEUP"); }

int LineupScreen::Selected(int list) const {
  const FeList* l = g_feListMan ? g_feListMan->Get(lists[list]) : nullptr;
  return l ? l->selected : 0;
}

void LineupScreen::ListsRefresh() {
  FeListMan* lm = g_feListMan;
  if (g_feFontEngine && g_feFontEngine->Live(title)) g_feFontEngine->StringTextSet(title, kMainTitles[function]);
  if (lm && lists[kMainList] >= 0) lm->RowCountSet(lists[kMainList], Rows(), 0);
  if (lm && lists[kSubList] >= 0) {
    const int n = SubRows(subKind);
    lm->RowCountSet(lists[kSubList], n > 0 ? n : 1, 0);
  }
  if (lm && lists[kMenuList] >= 0) lm->RowCountSet(lists[kMenuList], 6, 0);
  if (g_feButtonBar) {
    int legend = activeList == 2 ? 77 : picked >= 0 ? (activeList == 1 ? 83 : 81) : 79;
    if (club2 >= 0) ++legend;
    g_feButtonBar->LegendSet(legend);
  }
  PicturesRefresh();
}

void LineupScreen::MenuListBuild() {
  if (!g_feListMan || lists[kMenuList] >= 0) return;
  lists[kMenuList] = g_feListMan->Create(6, 6, 0, 0, 100, &rowsSource, kMenuList, 250, 3, 345, 300);
  g_feListMan->SelectSetQuiet(lists[kMenuList], function);
  g_feListMan->FadeStart(lists[kMenuList], 0, 255, 1, kFade, 0, nullptr, 0, 0);
}

void LineupScreen::DiagramFree() {
  if (g_feClumpMan && diagram >= 0) g_feClumpMan->Free(diagram);
  diagram = -1;
  for (int32_t& t : slotTexts) {
    if (g_feFontEngine && g_feFontEngine->Live(t)) g_feFontEngine->StringFree(t);
    t = -1;
  }
}

void LineupScreen::PicturesRefresh() {
  FeClumpMan* c = g_feClumpMan;
  if (c && logo >= 0) c->ClumpSet(logo, RosterClubLogo(clubShown));
  // Positioning takes the menu's place with the field: each slot's uniform number where
  // he stands, lit for the highlighted row, marked for the picked one.
  if (function != kPositioning || state != 4) {
    DiagramFree();
    return;
  }
  if (c && diagram < 0) diagram = c->Add(kFieldModel, 0, 490, 161, 50, 0.7f);
  FeFontEngine* fe = g_feFontEngine;
  const Roster* r = RosterShown();
  if (!fe || !r) return;
  for (int slot = 1; slot <= 9; ++slot) {
    int32_t& t = slotTexts[slot - 1];
    if (!fe->Live(t)) t = fe->StringAdd(" ", kSlotAt[slot - 1], 1, 0, 0, 40);
    const PlayerRecord* p = LowMem_Player(r->PlayerInGroup(0, slot));
    const int row = slot - 1;
    const int colour = row == picked ? 3 : (activeList == 0 && row == Selected(kMainList)) ? 4 : 0;
    char text[24];
    if (p) std::snprintf(text, sizeof text, "^c%d^%d", colour, p->b[PlayerRecord::kUniform]);
    else std::snprintf(text, sizeof text, " ");
    fe->StringTextSet(t, text);
  }
}

void LineupScreen::PageLeave() {
  DiagramFree();
  if (g_feClumpMan && logo >= 0) g_feClumpMan->FadeStart(logo, 255, 0, kFade, 0, nullptr, 0, 1);
  logo = -1;
  if (g_feFontEngine && g_feFontEngine->Live(title)) g_feFontEngine->StringFadeStart(title, 255, 0, kFade, 0, 0, nullptr, 0, 1);
  title = -1;
  for (int32_t& l : lists) osdw::ListFadeOut(l, kFade);
  for (int32_t& b : backing) osdw::BoxRelease(b);
  counter = kFade + 1;
  nextState = 12;
  state = 1;
}

int LineupScreen::Update() {
  FeListMan* lm = g_feListMan;
  switch (state) {
    case 0: {
      s_shown = this;
      RosterMessagesSet(g_feMessageBox);
      Enter(previousScreen);
      exitCode = 0;
      picked = -1;
      activeList = 2;
      subKind = kNoSubList;
      if (g_feFontEngine) {
        const float at[2] = {180, 340};
        title = g_feFontEngine->StringAdd(" ", at, 1, 1, 0, 100);
      }
      if (g_feBoxMan) {
        // The line-up on the left; the functions and the substitutes' list on the right.
        const float at[2][2] = {{28, 138}, {333, 30}}, size[2][2] = {{294, 222}, {275, 300}};
        for (int i = 0; i < 2; ++i) {
          backing[i] = g_feBoxMan->Create(int32_t(size[i][0]), int32_t(size[i][1]), 0, 1, 0, 110);
          g_feBoxMan->CornerSet(backing[i], at[i][0], at[i][1]);
          g_feBoxMan->FadeStart(backing[i], 0, 255, 0, kFade, 0, nullptr, 0, 0);
        }
      }
      MenuListBuild();
      if (lm) {
        lists[kMainList] = lm->Create(Rows(), 10, 0, 0, 100, &rowsSource, kMainList, 270, 3, 40, 300);
        lm->FadeStart(lists[kMainList], 0, 255, 1, kFade, 0, nullptr, 0, 0);
      }
      if (g_feClumpMan) logo = g_feClumpMan->Add(RosterClubLogo(clubShown), 0, 480, 330, 40, 0.4f);
      ListsRefresh();
      counter = kFade;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      if (--counter <= 0) state = nextState;
      return 0;
    case 2: {  // the function menu
      if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
        if (lm) lm->SelectMove(lists[kMenuList], FePressed(-1, kFeDown) ? 1 : 0);
        FunctionSet(Selected(kMenuList));
      } else if (FePressed(-1, kFeConfirm)) {
        if (FunctionTake() != 0) {
          returnState = 2;
          state = 11;
          return 0;
        }
        FeSoundPost(7);
        activeList = 0;
        if (function == kPositioning) osdw::ListFadeOut(lists[kMenuList], kFade);
        subKind = SubKindFor(Selected(kMainList));
        if (lm && subKind != kNoSubList && subKind != kField) {
          lists[kSubList] = lm->Create(SubRows(subKind) > 0 ? SubRows(subKind) : 1, 6, 0, 0, 100, &rowsSource, kSubList,
                                       270, 3, 345, 130);
          lm->FadeStart(lists[kSubList], 0, 255, 1, kFade, 0, nullptr, 0, 0);
        }
        state = 4;
      } else if ((FePressed(-1, kL1) || FePressed(-1, kR1)) && ClubSwitch()) {
        FeSoundPost(3);
      } else if (FePressed(-1, kFeBack)) {
        exitCode = -1;
        HintTitleSet(-1);
        FeSoundPost(8);
        PageLeave();
        return 0;
      }
      ListsRefresh();
      return 0;
    }
    case 4: {  // editing
      const int list = activeList == 1 ? kSubList : kMainList;
      if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
        const int dir = FePressed(-1, kFeDown) ? 1 : 0;
        if (lm) {
          lm->SelectMove(lists[list], dir);
          // A picked row is never the second of its own exchange.
          if (activeList == 0 && picked >= 0 && (Selected(kMainList) == picked || !RowPickable(Selected(kMainList))))
            lm->SelectMove(lists[list], Selected(kMainList) == Rows() - 1 ? 0 : dir);
        }
        if (activeList == 0 && function == kSubstitutions) subKind = SubKindFor(Selected(kMainList));
      } else if ((FePressed(-1, kLeft) || FePressed(-1, kRight)) && activeList == 1) {
        const int step = FePressed(-1, kRight) ? 1 : 2;
        subKind = (subKind + step) % 3;
        if (function == kPitchingSubs && subKind == kStarters) subKind = (subKind + step) % 3;
        FeSoundPost(1);
      } else if (FePressed(-1, kFeConfirm)) {
        if (picked < 0) {
          const int row = Selected(kMainList);
          if (RowPickable(row)) {
            picked = row;
            FeSoundPost(4);
            if ((function == kSubstitutions || function == kPitchingSubs) && SubRows(subKind) > 0) activeList = 1;
            else if (lm) lm->SelectMove(lists[kMainList], row == Rows() - 1 || (function == kOrderDh && row == 8) ? 0 : 1);
          }
        } else {
          const int q = Selected(list);
          if (Exchange(picked, q, activeList == 1 ? subKind : kNoSubList) != 0) {
            returnState = 4;
            state = 11;
            return 0;
          }
          picked = -1;
          activeList = 0;
          FeSoundPost(7);
        }
      } else if ((FePressed(-1, kL1) || FePressed(-1, kR1)) && picked < 0 && ClubSwitch()) {
        FeSoundPost(3);
      } else if (FePressed(-1, kFeBack)) {
        if (picked >= 0) {
          picked = -1;
          activeList = 0;
          FeSoundPost(5);
        } else {
          if (lm && lists[kSubList] >= 0) lm->FadeStart(lists[kSubList], 255, 0, 0, kFade, 0, nullptr, 0, 1);
          lists[kSubList] = -1;
          activeList = 2;
          FeSoundPost(9);
          state = 2;
          MenuListBuild();
        }
      }
      ListsRefresh();
      return 0;
    }
    case 11: {  // a warning is open; OK returns
      FeMessageBox* box = g_feMessageBox;
      if (box && (box->state != 0 || box->result == 0)) return 0;
      if (box) box->result = 0;
      state = returnState;
      ListsRefresh();
      return 0;
    }
    default:
      state = 0;
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
  }
}
