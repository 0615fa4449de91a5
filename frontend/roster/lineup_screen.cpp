/*
 * Runs the line-up page: a function menu, the main list, a sub-list of substitutes, a field
 * diagram and a panel for the highlighted player. Update is a state machine called once a frame;
 * it reads the pads, changes the selection or the roster through the rules, and then calls
 * ListsRefresh, which brings rows, titles, button legend, pictures and panels into line with the
 * members. The lists fetch their row text through a pointer to the page on show, so it is set
 * before they are made. Handles are -1 while their widget is absent, and the build and free
 * methods rely on that.
 */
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
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x04, kR1 = 0x08, kSquare = 0x80;
// The list numbers index lists[] and are also handed to the lists as the user value that RowFormat
// gets back.
constexpr int kFade = 15, kMenuList = 0, kMainList = 1, kSubList = 2;
// A menu row's number is used directly as the function, so these texts and the titles below must
// keep the order of the function constants.
const char* const kFunctionTexts[6] = {"Batting Order with DH", "Batting Order without DH", "Substitutions",
                                       "Positioning",           "Pitching Rotation",        "Pitching Substitutions"};
const char* const kMainTitles[6] = {"LINEUP (DH)", "LINEUP (NO DH)", "LINEUP (DH)", "POSITIONING", "PITCH  ROTATION",
                                    "PITCH  ROTATION"};

constexpr int kFieldModel = 63;
// Where each fielding slot's number stands on the field, catcher to designated hitter.
constexpr float kSlotAt[9][2] = {{492, 62},  {550, 122}, {515, 150}, {430, 125}, {460, 150},
                                 {399, 187}, {487, 223}, {584, 186}, {540, 70}};

// The page whose rows are being drawn, set as it is built and cleared once it has left.
LineupScreen* s_shown = nullptr;

// The panels: the main list's under it on the left, the sub-list's on the right where the
// function menu stood. Box corner and size, then the face and the texts' column. The left
// one, like the right column's backing, ends at y 36: its edge stroke, which shows about 3
// pixels past the outline, stays clear of the button bar's words along the bottom (y 15 to
// 31), so the bar reads on its strip alone.
// The left column (its box, title and list) stands high enough for its panel to do so.
struct PanelPlace {
  float x, y, w, h;
};
constexpr PanelPlace kPanelAt[2] = {{28, 36, 294, 100}, {333, 178, 275, 110}};
constexpr float kPanelDepth = 100, kLineStep = 17;

// The page's texts stand on its dark boxes: labels and positions in the light blue of
// headings, names, values and plain words near-white.
constexpr int kLabel = 9, kPlain = kFeRodTextPlain;
// The boxes' bodies are drawn solid: a see-through body let the sky, the scoreboard and the
// stands show behind the rows in bands of light and dark, and the rows over the light bands
// read dim.
constexpr int kSolidBody = kFeBoxOpaque;

// The limit of 96 is the length of one line in PanelLines' output; out must have room for that
// much.
void LineFormat(char* out, const char* label, const char* value) {
  std::snprintf(out, 96, "^c%d^%s^m90^^j2^^c%d^%s", kLabel, label, kPlain, value);
}


}  // namespace

// With no page on show a row is drawn blank.
void LineupRowsScroll::FormatLine(int32_t row, int32_t user, char* text, int32_t selected) {
  if (s_shown) s_shown->RowFormat(user, row, selected, text);
  else std::snprintf(text, 128, " ");
}

// Writes one row of any of the three lists into text, which must hold 128 characters. The user
// value tells which list is asking. Colour 4 marks the highlight of the list that has the pads and
// colour 3 the row picked for an exchange.
void LineupScreen::RowFormat(int user, int row, int selected, char* text) const {
  char name[64] = "";
  if (user == kMenuList) {
    std::snprintf(text, 128, "^c%d^%s", selected ? 4 : kPlain, row >= 0 && row < 6 ? kFunctionTexts[row] : " ");
    return;
  }
  const bool pitching = function == kRotation || function == kPitchingSubs;
  if (user == kMainList) {
    const int player = PlayerOfRow(row);
    const PlayerRecord* p = LowMem_Player(player);
    if (p) PlayerNameFormat(p, 3, 0, name, 160);
    int a = kLabel, b = kPlain;
    // The picked row is tested first, so it keeps its mark even while the highlight is on it.
    if (row == picked) a = b = 3;
    else if (selected && activeList == 0) a = b = 4;
    if (function == kPositioning) {
      std::snprintf(text, 128, "^c%d^%s^m30^^c%d^%s", a, LabelOfRow(row), b, name);
      return;
    }
    // Pitching functions show the throwing hand, the others the batting side.
    const char* side = p ? (pitching ? PlayerThrowsText(player, 0) : PlayerBatsText(player, 0)) : "";
    std::snprintf(text, 128, "^c%d^%d.^m30^^c%d^%s^m60^^c%d^%s^m237^%s", b, row + 1, a, LabelOfRow(row), b, name, side);
    return;
  }
  const int player = SubPlayer(subKind, row);
  const PlayerRecord* p = LowMem_Player(player);
  // An empty sub-list is still given one row, and that row is drawn blank here.
  if (!p) {
    std::snprintf(text, 128, " ");
    return;
  }
  PlayerNameFormat(p, 3, 0, name, 160);
  const char* label = subKind == kBench ? PlayerPositionCodeGet(p, 1) : subKind == kBullpen ? "RP" : "SP";
  const char* side = subKind == kBench ? PlayerBatsText(player, 0) : PlayerThrowsText(player, 0);
  // The sub-list's highlight is lit only while it takes the pads; until then the main list's row
  // is the lit one.
  const int c = (selected && activeList == 1) ? 4 : kLabel;
  std::snprintf(text, 128, "^c%d^%s^m30^^c%d^%s^m236^%s", c, label, c == 4 ? 4 : kPlain, name, side);
}

// Fills the eight lines of a player's panel: his name line, a header and six values. Mode 1 gives
// the ratings, otherwise the statistics, in a batter's or pitcher's choice. Returns 8, or 0 with
// out untouched when there is no such player, so a caller must look at the count before using the
// lines.
int LineupScreen::PanelLines(int player, int mode, bool pitching, int league, char out[8][96]) {
  PlayerRecord* p = player >= 0 ? LowMem_Player(player) : nullptr;
  if (!p) return 0;
  char name[64] = "";
  PlayerNameFormat(p, 3, 0, name, 160);
  std::snprintf(out[0], 96, "%d  %s %s", p->b[PlayerRecord::kUniform], PlayerPositionCodeGet(p, 1), name);
  // The Square picture says which button turns the panel over. In the grey of colour 0 it
  // sinks into the dark box (about 1.6 to 1); near-white, as the words before it, it reads.
  std::snprintf(out[1], 96, "%s ^c%d^^b2^", mode == 1 ? "Attributes" : league ? "Season Stats" : "2002 Stats", kPlain);
  char value[64];
  auto counted = [&](int i, const char* label, float v) {
    std::snprintf(value, sizeof value, "%d", int(v));
    LineFormat(out[2 + i], label, value);
  };
  auto fraction = [&](int i, const char* label, float v, const char* format) {
    std::snprintf(value, sizeof value, format, v);
    FeLeadingZeroStrip(value);
    LineFormat(out[2 + i], label, value);
  };
  uint8_t* r = p->Ratings();
  if (mode == 1 && !pitching) {
    const char* const labels[6] = {"Power", "Speed", "Fielding", "Bat Avg.", "Arm", "Clutch"};
    // These stand in the order of the labels above and come from two rating groups; a label moved
    // there needs its value moved here.
    const int values[6] = {PlayerRecord::RatingGroupAAdd(r, 1, 0), PlayerRecord::RatingGroupCAdd(r, 0, 0),
                           PlayerRecord::RatingGroupCAdd(r, 2, 0), PlayerRecord::RatingGroupAAdd(r, 0, 0),
                           PlayerRecord::RatingGroupCAdd(r, 1, 0), PlayerRecord::RatingGroupAAdd(r, 3, 0)};
    for (int i = 0; i < 6; ++i) counted(i, labels[i], float(values[i]));
  } else if (mode == 1) {
    const char* const labels[6] = {"ERA", "Stamina", "Clutch", "Ks per 9", "HR per 9", "Hits per 9"};
    // The index of each rating in the order of the labels: ERA is rating 2 and Stamina rating 0.
    const int ids[6] = {2, 0, 1, 5, 4, 3};
    for (int i = 0; i < 6; ++i) counted(i, labels[i], float(PlayerRecord::RatingGroupDAdd(r, ids[i], 0)));
  } else if (!pitching) {
    // The call wants a buffer for text, but the panel formats the returned number itself.
    char unused[64];
    fraction(0, "BA", PlayerBatStatFormat(p, 54, unused), "%0.3f");
    const char* const labels[5] = {"RBI", "HR", "2B", "3B", "SB"};
    const int ids[5] = {31, 23, 21, 22, 48};
    for (int i = 0; i < 5; ++i) counted(1 + i, labels[i], PlayerBatStatFormat(p, ids[i], unused));
  } else {
    char unused[64];
    counted(0, "W", PlayerPitchStatFormat(p, 4, unused));
    counted(1, "L", PlayerPitchStatFormat(p, 7, unused));
    std::snprintf(out[4], 96, " ");
    fraction(3, "ERA", PlayerPitchStatFormat(p, 29, unused), "%0.2f");
    counted(4, "S", PlayerPitchStatFormat(p, 10, unused));
    std::snprintf(out[7], 96, " ");
  }
  return 8;
}

// Makes the box, the face and eight blank texts of panel 0 (main list) or 1 (sub-list). It runs on
// each refresh that shows the panel and does nothing if a part is already up. The contents come
// from PanelsRefresh.
void LineupScreen::PanelBuild(int which) {
  Panel& panel = panels[which];
  if (panel.box >= 0 || panel.face >= 0 || panel.texts[0] >= 0) return;
  const PanelPlace& at = kPanelAt[which];
  if (g_feBoxMan) {
    panel.box = g_feBoxMan->Create(int32_t(at.w), int32_t(at.h), 0, 1, kSolidBody, int32_t(kPanelDepth + 8));
    g_feBoxMan->CornerSet(panel.box, at.x, at.y);
    g_feBoxMan->FadeStart(panel.box, 0, 255, 0, kFade, 0, nullptr, 0, 0);
  }
  if (g_feMugMan) {
    const float face[2] = {at.x + 8, at.y + 5};
    panel.face = g_feMugMan->Add(0, face, kPanelDepth);
    g_feMugMan->SizeSet(panel.face, 0.5f, 0.5f);
    // Hidden until PanelsRefresh knows whose face to show.
    g_feMugMan->HideSet(panel.face, 1);
  }
  if (FeFontEngine* fe = g_feFontEngine)
    for (int i = 0; i < 8; ++i) {
      // His line and the header across the top, the six lines in two columns of three.
      const float x = at.x + 78 + (i >= 5 ? 96.0f : 0.0f);
      const float y = at.y + at.h - 22 - kLineStep * float(i < 2 ? i : 2 + (i - 2) % 3) - (i >= 2 ? 3.0f : 0.0f);
      const float pos[2] = {x, y};
      panel.texts[i] = fe->StringAdd(" ", pos, 0, 0, kPlain, kPanelDepth);
    }
  // -1 can be the result for a row without a player, so -2 stands for nothing drawn yet and forces
  // the first fill.
  panel.shown = -2;
}

void LineupScreen::PanelFree(int which) {
  Panel& panel = panels[which];
  if (FeFontEngine* fe = g_feFontEngine)
    for (int32_t& t : panel.texts) {
      // The fade goes on by itself; the handle is dropped at once, so a new panel can be built
      // while the old texts are still fading.
      if (fe->Live(t)) fe->StringFadeStart(t, 255, 0, kFade, 0, 0, nullptr, 0, 1);
      t = -1;
    }
  if (g_feMugMan && panel.face >= 0) g_feMugMan->Free(panel.face);
  panel.face = -1;
  osdw::BoxRelease(panel.box);
  panel.shown = -2;
}

// Builds the panels that belong on the page and refills one only when its player, mode or kind of
// function has changed. The sub-list's panel exists only during editing and while that list is up.
void LineupScreen::PanelsRefresh() {
  const bool pitching = function == kRotation || function == kPitchingSubs;
  const bool subShown = state == 4 && lists[kSubList] >= 0;
  if (!subShown) PanelFree(1);
  for (int which = 0; which < 2; ++which) {
    if (which == 1 && !subShown) continue;
    PanelBuild(which);
    Panel& panel = panels[which];
    const int player = which == 0 ? PlayerOfRow(Selected(kMainList)) : SubPlayer(subKind, Selected(kSubList));
    // Without this test the eight texts would be set again on every frame, since Update refreshes
    // the page each time it reads the pads.
    if (player == panel.shown && panelMode[which] == panel.shownMode && int(pitching) == panel.shownPitching) continue;
    char text[8][96];
    const int n = PanelLines(player, panelMode[which], pitching, leagueFlag, text);
    if (g_feMugMan && panel.face >= 0) {
      // A change of mode alone keeps the face.
      if (n > 0 && player != panel.shown) g_feMugMan->PlayerSet(panel.face, RosterPicture(player));
      g_feMugMan->HideSet(panel.face, n == 0);
    }
    panel.shown = player;
    panel.shownMode = panelMode[which];
    panel.shownPitching = pitching;
    FeFontEngine* fe = g_feFontEngine;
    for (int i = 0; fe && i < 8; ++i)
      if (fe->Live(panel.texts[i])) fe->StringTextSet(panel.texts[i], i < n ? text[i] : " ");
  }
}

void LineupScreen::LogoPlace(float y, float scale) {
  FeClumpMan* c = g_feClumpMan;
  if (!c || logo < 0) return;
  const float at[2] = {480, y};
  c->PosSet(logo, at);
  c->ScaleSet(logo, scale, scale, scale);
}

int LineupScreen::NextScreen(int) { return previousScreen; }

void LineupScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "LINEUP"); }

// A missing list counts as standing on row 0, so callers always get a row number to work with.
int LineupScreen::Selected(int list) const {
  const FeList* l = g_feListMan ? g_feListMan->Get(lists[list]) : nullptr;
  return l ? l->selected : 0;
}

// Brings the page into line with function, subKind, activeList, picked and clubShown. Update calls
// it after acting on the pads, so a branch there need only change those members. Parts that are
// not up are passed over.
void LineupScreen::ListsRefresh() {
  FeListMan* lm = g_feListMan;
  if (g_feFontEngine && g_feFontEngine->Live(title)) g_feFontEngine->StringTextSet(title, kMainTitles[function]);
  if (lm && lists[kMainList] >= 0) lm->RowCountSet(lists[kMainList], Rows(), 0);
  if (lm && lists[kSubList] >= 0) {
    const int n = SubRows(subKind);
    // An empty group still gets one row, which RowFormat leaves blank.
    lm->RowCountSet(lists[kSubList], n > 0 ? n : 1, 0);
  }
  if (lm && lists[kMenuList] >= 0) lm->RowCountSet(lists[kMenuList], 6, 0);
  const int subLabel = g_feRodMan && rods[1] >= 0 ? g_feRodMan->rods[rods[1]].label : -1;
  if (g_feFontEngine && subLabel >= 0 && g_feFontEngine->Live(subLabel)) {
    char text[64];
    SubTitleFormat(text, sizeof text);
    g_feFontEngine->StringTextSet(subLabel, text);
  }
  if (g_feButtonBar) {
    // Each legend is followed by its version for two clubs: the menu has 77 or 78, free editing 79
    // or 80, a picked row 81 or 82, and a picked row with the sub-list active 83 or 84.
    int legend = activeList == 2 ? 77 : picked >= 0 ? (activeList == 1 ? 83 : 81) : 79;
    if (club2 >= 0) ++legend;
    g_feButtonBar->LegendSet(legend);
  }
  PicturesRefresh();
  PanelsRefresh();
}

void LineupScreen::SubTitleFormat(char* out, int size) const {
  const char* name = subKind == kBench     ? "BENCH PLAYERS"
                     : subKind == kBullpen  ? "BULLPEN"
                     : subKind == kStarters ? "STARTING PITCHERS"
                     : subKind == kField    ? "POSITIONING"
                                            : " ";
  // While the sub-list takes the pads, Left and Right step its kind: the arrows say so.
  if (activeList == 1) std::snprintf(out, size_t(size), "^c0^^b11^ ^c%d^%s ^c0^^b12^", 4, name);
  else std::snprintf(out, size_t(size), "%s", name);
}

// Slides a rod in from x 745 to 345. A rod already up is left alone, so MenuListBuild can call
// this without checking.
void LineupScreen::RodIn(int which, const char* label, float y) {
  if (!g_feRodMan || rods[which] >= 0) return;
  rods[which] = g_feRodMan->Create(label, 745, y, 0, 104);
  g_feRodMan->MoveStart(rods[which], kFade, 0, nullptr, 0, 0, 745, y, 345, y);
}

void LineupScreen::RodOut(int which) {
  float x = 345, y = 0;
  if (g_feRodMan && rods[which] >= 0) {
    // The slide out starts where the rod is now, so one that is still coming in does not jump.
    g_feRodMan->PosGet(rods[which], &x, &y);
    g_feRodMan->MoveStart(rods[which], kFade, 0, nullptr, 0, 1, x, y, 745, y);
  }
  // Forgotten at once, so RodIn can make a new rod while the old one slides away.
  rods[which] = -1;
}

void LineupScreen::MenuListBuild() {
  RodIn(0, "LINEUP CHANGES", 240);
  if (!g_feListMan || lists[kMenuList] >= 0) return;
  // The functions hang under their rod.
  lists[kMenuList] = g_feListMan->Create(6, 6, 0, 0, 100, &functionScroll, kMenuList, 250, 3, 345, 205);
  // Puts the cursor on the function in use, which matters on the way back from editing.
  g_feListMan->SelectSetQuiet(lists[kMenuList], function);
  g_feListMan->FadeStart(lists[kMenuList], 0, 255, 1, kFade, 0, nullptr, 0, 0);
}

// Runs on every refresh outside positioning, mostly with nothing to free, so each handle is tested
// first and set to -1 afterwards.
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
  // Set on each refresh, so the logo follows a change of club without the pads' code seeing to it.
  if (c && logo >= 0) c->ClumpSet(logo, RosterClubLogo(clubShown));
  // Positioning takes the menu's place with the field: each slot's uniform number where
  // he stands, lit for the highlighted row, marked for the picked one.
  if (function != kPositioning || state != 4) {
    // Leaving positioning or going back to the menu removes the field here; no other step in
    // Update has to do it.
    DiagramFree();
    return;
  }
  if (c && diagram < 0) diagram = c->Add(kFieldModel, 0, 490, 161, 50, 0.7f);
  FeFontEngine* fe = g_feFontEngine;
  const Roster* r = RosterShown();
  if (!fe || !r) return;
  // Slot 0, the pitcher, has no number on the field. Slots 1 to 9 are rows 0 to 8 of the
  // positioning list, so slot 6 is compared with row 5 for its colour.
  for (int slot = 1; slot <= 9; ++slot) {
    int32_t& t = slotTexts[slot - 1];
    if (!fe->Live(t)) t = fe->StringAdd(" ", kSlotAt[slot - 1], 1, 0, 0, 40);
    const PlayerRecord* p = LowMem_Player(r->PlayerInGroup(0, slot));
    const int row = slot - 1;
    // The others' numbers near-white, as the page's other plain words: the grey of colour 0
    // sank into the grass.
    const int colour = row == picked ? 3 : (activeList == 0 && row == Selected(kMainList)) ? 4 : kPlain;
    char text[24];
    if (p) std::snprintf(text, sizeof text, "^c%d^%d", colour, p->b[PlayerRecord::kUniform]);
    else std::snprintf(text, sizeof text, " ");
    fe->StringTextSet(t, text);
  }
}

// Starts the fades and slides that take the page away, drops the handles and hands over to the
// waiting state. Update goes on being called until that has run out and the exit code is returned.
void LineupScreen::PageLeave() {
  DiagramFree();
  RodOut(0);
  RodOut(1);
  if (g_feRodMan && backRod >= 0) g_feRodMan->MoveStart(backRod, kFade, 0, nullptr, 0, 1, 0, 352, 745, 352);
  backRod = -1;
  PanelFree(0);
  PanelFree(1);
  if (g_feClumpMan && logo >= 0) g_feClumpMan->FadeStart(logo, 255, 0, kFade, 0, nullptr, 0, 1);
  logo = -1;
  if (g_feFontEngine && g_feFontEngine->Live(title)) g_feFontEngine->StringFadeStart(title, 255, 0, kFade, 0, 0, nullptr, 0, 1);
  title = -1;
  for (int32_t& l : lists) osdw::ListFadeOut(l, kFade);
  for (int32_t& b : backing) osdw::BoxRelease(b);
  // One frame longer than the fades, so they have run their course before the page reports that it
  // is done.
  counter = kFade + 1;
  nextState = 12;
  state = 1;
}

// Runs one frame and returns 0 while the page stays up. State 0 builds it, 1 waits out a fade, 2
// is the menu, 4 is editing, 11 waits for a warning's OK, and 12 falls to the default, which
// returns the exit code.
int LineupScreen::Update() {
  FeListMan* lm = g_feListMan;
  switch (state) {
    case 0: {
      // Has to come before the lists are made, as they ask for their text through this pointer.
      s_shown = this;
      RosterMessagesSet(g_feMessageBox);
      // Sets the clubs, the table and the function, which the row count and the logo below depend
      // on.
      Enter(previousScreen);
      exitCode = 0;
      picked = -1;
      // 2 means the menu has the pads, 0 the main list and 1 the sub-list.
      activeList = 2;
      subKind = kNoSubList;
      panelMode[0] = panelMode[1] = 0;
      if (g_feFontEngine) {
        const float at[2] = {180, 354};
        title = g_feFontEngine->StringAdd(" ", at, 1, 1, kPlain, 100);
      }
      if (g_feBoxMan) {
        // The line-up on the left; the functions and the substitutes' list on the right.
        const float at[2][2] = {{28, 140}, {333, 36}}, size[2][2] = {{294, 234}, {275, 294}};
        for (int i = 0; i < 2; ++i) {
          backing[i] = g_feBoxMan->Create(int32_t(size[i][0]), int32_t(size[i][1]), 0, 1, kSolidBody, 110);
          g_feBoxMan->CornerSet(backing[i], at[i][0], at[i][1]);
          g_feBoxMan->FadeStart(backing[i], 0, 255, 0, kFade, 0, nullptr, 0, 0);
        }
      }
      if (g_feRodMan) {  // slides in from the right, behind the title and the logo
        backRod = g_feRodMan->Create(" ", 745, 352, 0, 112);
        g_feRodMan->RodLevelSet(backRod, 640);
        g_feRodMan->MoveStart(backRod, kFade, 0, nullptr, 0, 0, 745, 352, 0, 352);
      }
      MenuListBuild();
      if (lm) {
        lists[kMainList] = lm->Create(Rows(), 10, 0, 0, 100, &mainScroll, kMainList, 270, 3, 40, 314);
        lm->FadeStart(lists[kMainList], 0, 255, 1, kFade, 0, nullptr, 0, 0);
      }
      if (g_feClumpMan) logo = g_feClumpMan->Add(RosterClubLogo(clubShown), 0, 480, 330, 40, 0.4f);
      ListsRefresh();
      // The pads are not read for these 15 frames, while the page fades in.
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
        // The function takes effect as the cursor moves, DH setting included, so the main list
        // already shows the rows of the highlighted one.
        FunctionSet(Selected(kMenuList));
      } else if (FePressed(-1, kFeConfirm)) {
        // The group this function needs is empty: the warning is open, and its OK leads back to
        // the menu.
        if (FunctionTake() != 0) {
          returnState = 2;
          state = 11;
          return 0;
        }
        FeSoundPost(7);
        activeList = 0;
        // The menu gives way to the sub-list, its player's panel or the field; the logo
        // moves aside, higher and smaller where a sub-list follows.
        osdw::ListFadeOut(lists[kMenuList], kFade);
        RodOut(0);
        const bool follows = function == kSubstitutions || function == kPositioning || function == kPitchingSubs;
        LogoPlace(follows ? 360.0f : 240.0f, follows ? 0.3f : 0.5f);
        // Depends on the row the main list stands on: in substitutions row 9 opens the starters,
        // the other rows the bench.
        subKind = SubKindFor(Selected(kMainList));
        if (lm && subKind != kNoSubList && subKind != kField) {
          lists[kSubList] = lm->Create(SubRows(subKind) > 0 ? SubRows(subKind) : 1, 6, 0, 0, 100, &subScroll, kSubList,
                                       270, 3, 345, 130);
          lm->FadeStart(lists[kSubList], 0, 255, 1, kFade, 0, nullptr, 0, 0);
          // The rod stands between the sub-list's panel and its first row, its big title
          // clear of the row.
          RodIn(1, " ", 160);
        }
        state = 4;
      } else if ((FePressed(-1, kL1) || FePressed(-1, kR1)) && ClubSwitch()) {
        // The club was already changed by the condition itself; with one club it fails and no
        // sound is played.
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
          // The condition after this step moves on past the picked row: with row 3 picked, Down
          // from row 2 lands on 3 and goes on to 4. On the last row it turns back up instead.
          lm->SelectMove(lists[list], dir);
          // A picked row is never the second of its own exchange.
          if (activeList == 0 && picked >= 0 && (Selected(kMainList) == picked || !RowPickable(Selected(kMainList))))
            lm->SelectMove(lists[list], Selected(kMainList) == Rows() - 1 ? 0 : dir);
        }
        // The kind follows the row, so moving between the pitcher's row and the others changes the
        // list on the right.
        if (activeList == 0 && function == kSubstitutions) subKind = SubKindFor(Selected(kMainList));
      } else if ((FePressed(-1, kLeft) || FePressed(-1, kRight)) && activeList == 1) {
        // The kinds form a ring of three, where a step of 2 is one step back: from 0 it leads to
        // 2, and from 2 to 1.
        const int step = FePressed(-1, kRight) ? 1 : 2;
        subKind = (subKind + step) % 3;
        // Starters are already in the main list here, so the ring takes one more step in the same
        // direction.
        if (function == kPitchingSubs && subKind == kStarters) subKind = (subKind + step) % 3;
        FeSoundPost(1);
      } else if (FePressed(-1, kFeConfirm)) {
        if (picked < 0) {
          const int row = Selected(kMainList);
          if (RowPickable(row)) {
            picked = row;
            FeSoundPost(4);
            // After a pick the pads go to the sub-list if there is one with players. Otherwise the
            // highlight leaves the picked row: down by one, but up from the last row, and up from
            // row 8 of the DH order, because row 9 there is the pitcher's.
            if ((function == kSubstitutions || function == kPitchingSubs) && SubRows(subKind) > 0) activeList = 1;
            else if (lm) lm->SelectMove(lists[kMainList], row == Rows() - 1 || (function == kOrderDh && row == 8) ? 0 : 1);
          }
        } else {
          const int q = Selected(list);
          // When a substitute is refused, picked and activeList stay as they are, so after the
          // warning another can be chosen for the same row.
          if (Exchange(picked, q, activeList == 1 ? subKind : kNoSubList) != 0) {
            returnState = 4;
            state = 11;
            return 0;
          }
          picked = -1;
          activeList = 0;
          // Makes both panels refill even if the same player is still under the highlight.
          panels[0].shown = panels[1].shown = -2;
          FeSoundPost(7);
        }
      } else if ((FePressed(-1, kL1) || FePressed(-1, kR1)) && picked < 0 && ClubSwitch()) {
        // The condition also asks that nothing is picked, since a picked row belongs to the club
        // on show.
        FeSoundPost(3);
      } else if (FePressed(-1, kSquare)) {
        // Each panel keeps its own mode; the button turns over the one whose list has the pads.
        panelMode[activeList == 1 ? 1 : 0] ^= 1;
      } else if (FePressed(-1, kFeBack)) {
        // The first Back gives up the pick, the next one leaves editing for the menu.
        if (picked >= 0) {
          picked = -1;
          activeList = 0;
          FeSoundPost(5);
        } else {
          if (lm && lists[kSubList] >= 0) lm->FadeStart(lists[kSubList], 255, 0, 0, kFade, 0, nullptr, 0, 1);
          lists[kSubList] = -1;
          RodOut(1);
          activeList = 2;
          FeSoundPost(9);
          // Must be set before ListsRefresh below, which removes the field and the sub-list's
          // panel once the state is no longer 4.
          state = 2;
          LogoPlace(330, 0.4f);
          MenuListBuild();
        }
      }
      ListsRefresh();
      return 0;
    }
    case 11: {  // a warning is open; OK returns
      FeMessageBox* box = g_feMessageBox;
      // Waits until the box has closed and holds an answer. Without a message box there is nothing
      // to wait for, and the page goes straight back.
      if (box && (box->state != 0 || box->result == 0)) return 0;
      // Cleared so that the next warning does not take this answer for its own.
      if (box) box->result = 0;
      state = returnState;
      ListsRefresh();
      return 0;
    }
    default:
      // Back to the first state, so the next call builds the page anew.
      state = 0;
      if (s_shown == this) s_shown = nullptr;
      return exitCode;
  }
}
