/*
 * Drives a 3D player card: a model that slides and turns while flat texts, lists and two small
 * models are laid over it. Open makes the pieces and starts the opening turn; TurnStart hides the
 * page it is given, and once RestBool reports rest the caller uses FaceShow to fill and show a
 * page. List rows are not stored: the lists' sources go through g_feCardRenderer, which formats
 * them from the current player, page and focus, so they are blank while that pointer is null. A
 * handle of -1 means the piece does not exist.
 */
#include "frontend/roster/card_renderer.h"

#include <cstdio>
#include <initializer_list>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/card_rows.h"
#include "frontend/roster/player_panel.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"

FeCardRenderer* g_feCardRenderer = nullptr;

const char* const kCardPageLabels[kCardPages] = {"Player Card", "Stats", "2002 Stats", "Hit Chart", "Attributes"};

namespace {

// The card model stands at depth 100; its texts, lists and models stand in front of it.
constexpr int kDepth = 100, kTextDepth = 80;
// Our club art is about 90 pixels across at depth 40 and scale 0.75: at this scale in front
// of the card it stands as a badge of about 50 pixels.
constexpr float kClubScale = 0.9f;
constexpr float kCardX = 245, kCardY = 210, kOffX = -100;
// The statistics list (its first row's lower-left corner): below the spinning club emblem,
// which stands at (294, 285) on the back pages, with its eighth row still above the card's
// lower band.
constexpr float kStatsAt[2] = {128, 215};
constexpr int kBarRaise = 4;
// Red is the lowest byte and alpha the highest: Rgba(34, 38, 137) gives 0xFF892622.
constexpr uint32_t Rgba(int r, int g, int b, int a = 255) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}
constexpr uint32_t kGrey = Rgba(118, 119, 118), kYellow = Rgba(200, 200, 64);
// The American League's band a darker red than 204 0 0, on which the near-white name and
// league read only about 4.3 to 1 as drawn (a capital I's one-pixel stem still less).
constexpr uint32_t kBlue = Rgba(34, 38, 137), kRed = Rgba(136, 0, 0);
constexpr uint32_t kWhite = Rgba(255, 255, 255), kClear = Rgba(0, 0, 0, 0);
// The card model's material names: the player's picture and the panel behind it.
constexpr const char* kPictureMaterial = "MugPict";
constexpr const char* kMugBackground = "MugBkgd";

// Maps a list row to a statistic id, which also indexes kBattingLabels: row 3 holds 54, "Avg". Ids
// 50 to 53, the injury entries, have labels but no row, which is why 68 labels give 64 rows.
constexpr int kBattingRows[64] = {0,  1,  11, 54, 23, 31, 22, 21, 64, 65, 48, 49, 66, 30, 41, 42,
                                  43, 37, 36, 38, 46, 45, 44, 39, 40, 67, 47, 56, 55, 57, 58, 59,
                                  60, 61, 62, 63, 2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14,
                                  15, 16, 17, 18, 19, 20, 32, 33, 34, 35, 24, 25, 26, 27, 28, 29};
// Maps a list row to the id PlayerPitchStatFormat takes. Unlike the batting table it does not
// index the labels: row 4 formats id 29 but takes kPitchingLabels[4], "Earned Run Avg", so both
// tables must be reordered together.
constexpr int kPitchingRows[24] = {0, 4, 7, 10, 29, 2, 1, 3, 11, 19, 20, 15, 24, 21, 22, 23, 18, 30, 5, 6, 8, 9, 27, 28};
const char* const kBattingLabels[68] = {
    "Games",          "At-Bats",         "AB vs. RHP",      "AB vs. LHP",     "AB with RSP",     "AB Home",
    "AB Away",        "AB Day",          "AB Night",        "AB on Grass",    "AB on Turf",      "Hits",
    "Hits vs. RHP",   "Hits vs. LHP",    "Hits with RSP",   "Hits Home",      "Hits Away",       "Hits Day",
    "Hits Night",     "Hits on Grass",   "Hits on Turf",    "Doubles",        "Triples",         "Home Runs",
    "HR vs. RHP",     "HR vs. LHP",      "HR Home",         "HR Away",        "HR Day",          "HR Night",
    "Runs",           "Runs Batted In",  "RBI vs. RHP",     "RBI vs. LHP",    "RBI Home",        "RBI Away",
    "Strike Outs",    "Base on Balls",   "Hit By Pitch",    "Total Bases",    "Plate Appearances", "Sacrifice Flies",
    "Sacrifice Hits", "Ground into DP's", "Assists",        "Put Outs",       "Errors",          "Innings Played",
    "Stolen Bases",   "Caught Stealing", "Injury Type",     "Injury Duration", "Injury Duration", "Injury Duration",
    "Avg",            "Avg vs. LHP",     "Avg vs. RHP",     "Avg with RSP",   "Avg Home",        "Avg Away",
    "Avg Day",        "Avg Night",       "Avg on Grass",    "Avg on Turf",    "Slugging %",      "On Base %",
    "Stolen Base %",  "Fielding %"};
const char* const kPitchingLabels[24] = {
    "Games Pitched", "Wins",        "Losses",     "Saves",      "Earned Run Avg", "Complete Games",
    "Games Started", "Shut Outs",   "Blown Saves", "Runs",      "Home Runs",      "Hits",
    "Innings Pitched", "Base on Balls", "Strike Outs", "Total Batters Faced", "Earned Runs", "Winning Percentage",
    "Wins Home",     "Wins Away",   "Losses Home", "Losses Away", "vs. RHH",      "vs. LHH"};
const char* const kBatterAttributes[7] = {"Average", "Power", "Running Speed", "Arm Strength",
                                          "Field Ability", "Reaction", "Clutch"};
constexpr int kBatterAttributeIds[7] = {0, 1, 5, 6, 7, 8, 9};
const char* const kPitcherAttributes[7] = {"Role", "Pitch 1", "Pitch 2", "Pitch 3", "Pitch 4", "ERA Rating", "Stamina"};
// Runs parallel to kPitcherAttributes: the first six ids equal their rows, but row 6, "Stamina",
// asks for 10.
constexpr int kPitcherAttributeIds[7] = {0, 1, 2, 3, 4, 5, 10};

void Sound(int n) { FeSoundPost(n); }

PlayerRecord* Shown(int player) { return LowMem_Player(player); }
// Position 0 is the pitcher. A missing record counts as a position player, so StatRows then gives
// 64 while StatRowFormat writes blank rows.
bool Pitcher(const PlayerRecord* p) { return p && p->Position() == 0; }

void Hide(int s, int hidden) {
  if (g_feFontEngine && s >= 0) g_feFontEngine->StringHideSet(s, hidden);
}
// The handle becomes -1 even without a font engine, so freeing or hiding it again does nothing.
void FreeString(int32_t& s) {
  if (g_feFontEngine && s >= 0) g_feFontEngine->StringFree(s);
  s = -1;
}

}  // namespace

FeCardRenderer* FeCardRenderer_Instance() {
  if (!g_feCardRenderer) g_feCardRenderer = new FeCardRenderer();
  return g_feCardRenderer;
}

void PcardStatsScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (g_feCardRenderer) g_feCardRenderer->StatRowFormat(row, text, selected);
  else std::snprintf(text, 128, " ");
}

void PcardFOCStatsScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (g_feCardRenderer) g_feCardRenderer->SeasonRowFormat(row, text, selected);
  else std::snprintf(text, 128, " ");
}

// Works from the page passed in, not the member. A result of 0 tells PageFill that the page has no
// statistics rows to set.
int FeCardRenderer::StatRows(int p) const {
  if (p == kCardAttributes) return 7;
  if (p != kCardStats && p != kCardLastStats) return 0;
  return Pitcher(Shown(player)) ? 24 : 64;
}

// A missing player, a page without statistics or a row out of range leaves `label` null and ends
// in the blank line, so no table is indexed past its end. `out` must hold 128 bytes.
void FeCardRenderer::StatRowFormat(int row, char* out, int selected) const {
  PlayerRecord* p = Shown(player);
  // The chosen row lit on the league's dark bar, the others dark on the card's face.
  const int colour = selected && focus ? kCardLitText : kCardFaceText;
  char value[64] = "";
  const char* label = nullptr;
  if (p && (page == kCardStats || page == kCardLastStats) && row >= 0 && row < StatRows(page)) {
    // The card reads the season the page names and leaves the set selected as it found it.
    const int was = PlayerStats::Selected();
    // The two formatters below take no season, so it is chosen here: 1 for this season, 0 for
    // last.
    PlayerStats::SetSelect(page == kCardStats ? 1 : 0);
    if (Pitcher(p)) {
      label = kPitchingLabels[row];
      PlayerPitchStatFormat(p, kPitchingRows[row], value);
    } else {
      label = kBattingLabels[kBattingRows[row]];
      PlayerBatStatFormat(p, kBattingRows[row], value);
    }
    PlayerStats::SetSelect(was);
  } else if (p && page == kCardAttributes && row >= 0 && row < 7) {
    if (Pitcher(p)) {
      label = kPitcherAttributes[row];
      PlayerPitchInfoGet(p, kPitcherAttributeIds[row], value);
    } else {
      label = kBatterAttributes[row];
      PlayerRatingGet(p, kBatterAttributeIds[row], value, 0);
    }
  }
  if (!label) {
    std::snprintf(out, 128, " ");
    return;
  }
  std::snprintf(out, 128, "^c%d^%s^m234^^j2^%s", colour, label, value);
}

// The focused card's chosen season stands on the league's dark bar: lit as the statistics rows.
void FeCardRenderer::SeasonRowFormat(int row, char* out, int selected) const {
  CardSeasonRowFormat(player, row, seasonCount, out, selected && focus ? kCardLitText : kCardFaceText);
}

// Makes the models, picture and texts, then the lists, and only then fills them. PlayerSet needs
// the handles made before it, and TurnStart comes last because it hides the page again until
// FaceShow.
void FeCardRenderer::Open(int player_, int club_, int page_) {
  seasonCount = Setting(kSettingSeasonNumber);
  // Without this, reopening on the same player would make PlayerSet return early and leave the new
  // texts blank.
  player = -1;
  focus = 0;
  cardAngle = 180;
  slideDone = turnDone = 1;
  if (FeClumpMan* c = g_feClumpMan) {
    card = c->Add(kCardModel, 0, kOffX, kCardY, kDepth, 1.0f);
    c->LightingSet(card, 4);
    // Opening turns it up from lying edge-on: face front about the vertical axis.
    c->AnglesSet(card, 180, 0, 90);
    if (card >= 0) {
      // Cleared before the move starts, because MoveStart is given the flag's address to report
      // the end; clearing it afterwards could wipe that out.
      slideDone = 0;
      c->MoveStart(card, kTurnFrames, 0, &slideDone, 1, 0, kOffX, kCardY, kCardX, kCardY);
    }
    // Added at scale 0, as is the hit chart, and so not seen until PageVisibleSet gives it a size.
    clubModel = c->Add(32, 0, 309, 290, kTextDepth, 0.0f);
    // Spinning: three degrees a frame.
    if (clubModel >= 0) c->RotateStart(clubModel, 1, 0, 0, 0, nullptr, 0, 3, 0, 0);
    chart = c->Add(kHitChartModel, 0, 240, 150, 95, 0.0f);
  }
  if (g_feMugMan) {
    const float at[2] = {122, 152};
    mug = g_feMugMan->Add(RosterPicture(player_), at, kTextDepth);
    g_feMugMan->HideSet(mug, 1);
  }
  if (FeFontEngine* fe = g_feFontEngine) {
    const float leagueAt[2] = {249, 51}, nameAt[2] = {109, 343}, glyphAt[2] = {245, 378};
    // The league and the name on the card's league bands, the lines on its face.
    league = fe->StringAdd(" ", leagueAt, 1, 1, kCardBandText, kTextDepth);
    name = fe->StringAdd(" ", nameAt, 0, 1, kCardBandText, kTextDepth);
    glyphs = fe->StringAdd("^m15^^j0^^c0^^b11^^m140^^m247^^j0^^c0^^b12^", glyphAt, 1, 0, 0, kTextDepth);
    fe->StringHideSet(glyphs, 1);
  }
  BackCreate(page_);
  PlayerSet(player_, club_, page_);
  TurnStart(page_, 4);
}

// Needs seasonCount already set, since the season list's length comes from it. One statistics list
// serves three pages, so its 7 rows are only a start that PageFill replaces.
void FeCardRenderer::BackCreate(int) {
  if (FeFontEngine* fe = g_feFontEngine) {
    // The first four lines step down by 17 from 227 to 176. The fifth string, the season heading,
    // stands at x 129 and y 227 - 51 - 38 = 138.
    for (int i = 0; i < 5; ++i) {
      // Overlay y counts upward: the lines go down the card, the heading under them on the left.
      const float at[2] = {i < 4 ? 259.0f : 129.0f, 227.0f - 17.0f * float(i < 4 ? i : 3) - (i == 4 ? 38.0f : 0.0f)};
      front[i] = fe->StringAdd(" ", at, 0, 0, kCardFaceText, kTextDepth);
    }
    const float chartAt[2] = {95, 180};
    chartText = fe->StringAdd(" ", chartAt, 0, 1, 0, kTextDepth);
  }
  if (FeListMan* l = g_feListMan) {
    seasonList = l->Create(CardSeasonRows(seasonCount), 3, 2, 0, kTextDepth, &seasonSource, 1, 256, 3, 118, 120);
    statsList = l->Create(7, 8, 1, 0, kTextDepth, &statsSource, 0, 256, 2, kStatsAt[0], kStatsAt[1]);
    l->HighlightSet(statsList, 3);
    // The bars sit a line height's fifth below the rows' tops, so that the tall letters stood
    // on the card's light face above them: raised 4 pixels, each encloses its row.
    for (int list : {seasonList, statsList}) l->HighlightGeometrySet(list, -1, -1, 0, kBarRaise);
  }
  // Page 1 stands for all three pages that use the statistics list. 5 matches no page branch, so
  // it touches just the pieces the pages share.
  for (int p : {0, 5, 3, 1}) PageVisibleSet(p, 0);
}

void FeCardRenderer::BackFree() {
  for (int32_t& s : front) FreeString(s);
  FreeString(chartText);
  if (g_feListMan) {
    for (int32_t* l : {&seasonList, &statsList})
      if (*l >= 0) g_feListMan->Reset(*l);
  }
  seasonList = statsList = -1;
}

// Swaps in another player without recreating anything. The page is stored even when the player is
// unchanged, but nothing is filled then; the fill follows when the page is shown.
void FeCardRenderer::PlayerSet(int player_, int club_, int page_) {
  page = page_;
  if (player_ == player) return;
  club = club_;
  player = player_;
  if (g_feMugMan && mug >= 0) g_feMugMan->PlayerSet(mug, RosterPicture(player));
  if (FeClumpMan* c = g_feClumpMan) {
    // The picture slot loads his face; the card wears it (the slot itself is never drawn).
    if (g_feMugMan && mug >= 0) c->MaterialTextureSet(card, kPictureMaterial, g_feMugMan->Picture(mug));
    const TeamRecord* t = TeamTable_Get(club);
    // The club code is two bytes, low byte first. Codes 0 to 29 choose models 32 to 61 and others
    // leave the emblem as it is; an unknown club counts as code 0.
    const int field = t ? (t->header[TeamRecord::kClubCode] | t->header[TeamRecord::kClubCode + 1] << 8) : 0;
    if (clubModel >= 0 && field >= 0 && field < 30) c->ClumpSet(clubModel, field + 32);
  }
  PageFill(player, club, page);
}

// Runs from PlayerSet and again on each showing through PageVisibleSet, so it must stand being
// repeated with the same values.
void FeCardRenderer::PageFill(int player_, int club_, int page_) {
  ++fills;
  player = player_;
  club = club_;
  page = page_;
  PlayerRecord* p = Shown(player);
  FeFontEngine* fe = g_feFontEngine;
  FeListMan* lists = g_feListMan;
  if (lists && statsList >= 0) lists->HighlightFadeStart(statsList, 255, 0, 1, 0, nullptr, 0, 0);
  char text[160], value[64] = "";
  if (fe && name >= 0) {
    if (p) PlayerNameFormat(p, 2, 1, value, 128);
    std::snprintf(text, sizeof text, "^m15^^m140^^j1^^c%d^%s", kCardBandText, value);
    fe->StringTextSet(name, text);
  }
  if (page == kCardFront && p) {
    // The biography's own texts, short forms: the card says what every other page says.
    char values[4][24];
    std::snprintf(values[0], 24, "%s", PlayerThrowsText(player, 0));
    std::snprintf(values[1], 24, "%s", PlayerBatsText(player, 0));
    PlayerHeightText(player, values[2]);
    PlayerWeightText(player, values[3]);
    const char* labels[4] = {"Throw :", "Bat :", "Ht :", "Wt :"};
    for (int i = 0; fe && i < 4; ++i) {
      std::snprintf(text, sizeof text, "^j0^%s^m100^^j2^%s", labels[i], values[i]);
      if (front[i] >= 0) fe->StringTextSet(front[i], text);
    }
    // The headings follow the order in which CardSeasonRowFormat prints its figures for a pitcher
    // and for others; change the two together.
    if (fe && front[4] >= 0)
      fe->StringTextSet(front[4], Pitcher(p) ? "YR^m75^W^m125^L^m175^S^m220^ERA" : "YR^m75^AB^m125^HR^m175^RBI^m220^AVG");
    if (lists && seasonList >= 0) lists->RowCountSet(seasonList, CardSeasonRows(seasonCount), 1);
  }
  if (page == kCardHitChart && p && fe && chartText >= 0) {
    uint8_t* r = p->Ratings();
    // Adding 0 turns the adding call into a read. Entries 8, 9 and 10 are the left, top and right
    // figures, printed below as top, left, right.
    const int left = PlayerRecord::RatingGroupBAdd(r, 8, 0), right = PlayerRecord::RatingGroupBAdd(r, 10, 0);
    const int top = PlayerRecord::RatingGroupBAdd(r, 9, 0);
    std::snprintf(text, sizeof text, "^m147^^j1^^c%d^%d^r^^m97^^j1^^c%d^%d^m196^^j1^^c%d^%d", 10, top, 10, left, 10,
                  right);
    fe->StringTextSet(chartText, text);
  }
  if (lists && statsList >= 0 && StatRows(page) > 0) {
    lists->RowCountSet(statsList, StatRows(page), 0);
    lists->SelectedRowLit(statsList);
  }
  if (fe && league >= 0) fe->StringTextSet(league, National() ? "NATIONAL LEAGUE" : "AMERICAN LEAGUE");
  if (FeClumpMan* c = g_feClumpMan) {
    // Each branch names the other league's colour as the one to replace, so a change of league
    // recolours the bands in either direction.
    if (National()) c->MaterialColourSwap(card, kRed, kBlue);
    else c->MaterialColourSwap(card, kBlue, kRed);
  }
  // 18 for the National League and 17 for the American; PageVisibleSet and FocusSet repeat the
  // choice and must agree with it.
  if (lists && statsList >= 0) lists->HighlightSet(statsList, National() ? 18 : 17);
}

// Hiding is keyed to the page passed in, so it must be the one on show; otherwise that page's own
// texts or list stay up while the name, league and models go. Showing refills the page before
// revealing it.
void FeCardRenderer::PageVisibleSet(int page_, int visible) {
  FeListMan* lists = g_feListMan;
  FeClumpMan* c = g_feClumpMan;
  if (visible) {
    PageFill(player, club, page_);
    if (c && clubModel >= 0) {
      const float at[2] = {page_ == 0 ? 311.0f : 294.0f, page_ == 0 ? 293.0f : 285.0f};
      c->PosSet(clubModel, at);
    }
  }
  if (lists && statsList >= 0) lists->HighlightFadeStart(statsList, 255, 0, 1, 0, nullptr, 0, 0);
  if (page_ == kCardFront) {
    for (int32_t s : front) Hide(s, !visible);
    if (lists && seasonList >= 0) lists->FadeStart(seasonList, visible ? 0 : 255, visible ? 255 : 0, 0, 10, 0, nullptr, 0, 0);
  } else if (page_ == kCardHitChart) {
    Hide(chartText, !visible);
  } else if (page_ == kCardStats || page_ == kCardLastStats || page_ == kCardAttributes) {
    if (lists && statsList >= 0) {
      lists->FadeStart(statsList, visible ? 0 : 255, visible ? 255 : 0, 0, 10, 0, nullptr, 0, 0);
      if (visible) lists->HighlightSet(statsList, National() ? 18 : 17);
    }
  }
  Hide(name, !visible);
  Hide(league, !visible);
  // The legend is hidden here but not brought back: after a turn FocusSet or LegendVisibleSet(1)
  // has to show it, even if the card kept its focus.
  if (!visible || !focus) Hide(glyphs, 1);
  if (c) {
    // Scale 0 hides a model while keeping its handle for the next page.
    const float s = visible ? kClubScale : 0.0f;
    if (clubModel >= 0) c->ScaleSet(clubModel, s, s, s);
    const float h = visible && page_ == kCardHitChart ? 1.0f : 0.0f;
    if (chart >= 0) c->ScaleSet(chart, h, h, h);
  }
}

// TurnStart runs first, as it needs the card's handle and hides texts that are freed below. The
// slide out is given no flag, so it adds nothing for RestBool to wait on; only the turn does.
void FeCardRenderer::Close(int page_) {
  TurnStart(page_, 5);
  if (FeClumpMan* c = g_feClumpMan) {
    if (card >= 0) c->MoveStart(card, kTurnFrames, 0, nullptr, 0, 1, kCardX, kCardY, kOffX, kCardY);
    if (clubModel >= 0) c->Free(clubModel);
    if (chart >= 0) c->Free(chart);
  }
  // The card is not freed above, because it has only just started on its way out. Its handle is
  // dropped all the same, so TurnStart no longer turns it.
  card = clubModel = chart = -1;
  if (g_feMugMan && mug >= 0) g_feMugMan->Free(mug);
  mug = -1;
  FreeString(name);
  FreeString(glyphs);
  FreeString(league);
  BackFree();
}

// For use once the card is at rest. It changes neither the picture nor the emblem model, so a
// different player must go through PlayerSet first.
void FeCardRenderer::FaceShow(int player_, int club_, int page_) {
  if (FeClumpMan* c = g_feClumpMan) {
    c->MaterialColourSet(card, kPictureMaterial, kWhite);
    c->MaterialColourSet(card, kMugBackground, kWhite);
  }
  player = player_;
  club = club_;
  page = page_;
  PageVisibleSet(page, 1);
}

void FeCardRenderer::FaceHide(int page_) {
  if (FeClumpMan* c = g_feClumpMan) {
    c->MaterialColourSet(card, kPictureMaterial, kClear);
    c->MaterialColourSet(card, kMugBackground, kClear);
  }
  PageVisibleSet(page_, 0);
}

void FeCardRenderer::FocusSet() {
  // Set before the lists are touched, because the row formatters read it to choose lit or plain
  // text; FocusClear drops it first for the same reason.
  focus = 1;
  if (g_feClumpMan) g_feClumpMan->MaterialColourSwap(card, kGrey, kYellow);
  Hide(glyphs, 0);
  FeListMan* lists = g_feListMan;
  if (!lists) return;
  if (page == kCardStats || page == kCardLastStats || page == kCardAttributes) {
    lists->RowCountSet(statsList, StatRows(page), 1);
    lists->HighlightSet(statsList, National() ? 18 : 17);
    lists->SelectedRowLit(statsList);
  } else if (page == kCardFront) {
    lists->HighlightSet(seasonList, National() ? 18 : 17);
    lists->SelectedRowLit(seasonList);
  }
}

void FeCardRenderer::FocusClear() {
  focus = 0;
  if (g_feClumpMan) g_feClumpMan->MaterialColourSwap(card, kYellow, kGrey);
  Hide(glyphs, 1);
  FeListMan* lists = g_feListMan;
  if (!lists) return;
  if (page == kCardStats || page == kCardLastStats || page == kCardAttributes) {
    lists->RowCountSet(statsList, StatRows(page), 1);
    lists->SelectedRowPlain(statsList);
  } else if (page == kCardFront) {
    lists->SelectedRowPlain(seasonList);
  }
}

// Hides the page before moving, since the texts are laid over the card and do not turn with it.
// `turnDone` drops to 0 only if there is a model to turn.
void FeCardRenderer::TurnStart(int page_, int kind) {
  lastSound = kind == 5 ? 18 : 17;
  Sound(lastSound);
  PageVisibleSet(page_, 0);
  FeClumpMan* c = g_feClumpMan;
  if (kind >= 0 && kind <= 3) {
    const CardTurn t = CardTurnFor(kind, cardAngle);
    if (c && card >= 0) {
      turnDone = 0;
      c->RotateStart(card, t.axis, kTurnFrames, 0, 1, &turnDone, 1, t.from, t.to, 0);
    }
    // Recorded at once, not when the turn ends, and also without a model. It may pass 180: kind 2
    // from 0 ends at 360, and a second kind 2 runs from 360 to 0, again a full turn.
    cardAngle = t.to;
  } else if (kind == 4 || kind == 5) {
    const bool opening = kind == 4;
    if (c && card >= 0) {
      turnDone = 0;
      // Two axes turn together, 180 to 0 and 90 to 0 on opening, starting from the angles Open
      // set. Both last kTurnFrames, so one flag is enough.
      c->RotateStart(card, 0, kTurnFrames, 0, 1, &turnDone, 1, opening ? 180 : 0, opening ? 0 : 180, 0);
      c->RotateStart(card, 2, kTurnFrames, 0, 1, nullptr, 0, opening ? 90 : 0, opening ? 0 : 90, 0);
    }
    // The card opens facing front (its axis-1 angle stays where the model stands).
    if (opening) cardAngle = 0;
  }
}

// With three seasons or fewer the season list has just its three rows, so there is nothing to
// scroll to.
void FeCardRenderer::ListScroll(int page_, int direction) {
  FeListMan* lists = g_feListMan;
  if (!lists) return;
  if (page_ == kCardStats || page_ == kCardLastStats || page_ == kCardAttributes) lists->SelectMove(statsList, direction);
  else if (page_ == kCardFront && seasonCount >= 4) lists->SelectMove(seasonList, direction);
}

// Both flags are cleared where a movement starts, and the clump manager reports the end through
// the addresses it was given.
int FeCardRenderer::RestBool() const { return slideDone && turnDone ? 1 : 0; }

void FeCardRenderer::LegendVisibleSet(int visible) { Hide(glyphs, !visible); }
