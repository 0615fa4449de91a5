/*
 * Runs the awards screen as a state machine in Update. State 0 creates the widgets, state 1 waits
 * out a countdown, state 2 reads the pads, and state 3 holds while the message box is open. A step
 * to another category or league goes through PanelFill, which reads the awards record and rewrites
 * the existing texts, models and picture; LegendCheck then brings the button bar into line. Widget
 * handles are shared through the members, with -1 for none. Leave starts the fade-outs and routes
 * the countdown to the default case, which hands back exitCode.
 */
#include "frontend/season/awards_screen.h"

#include <cstdio>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/season/awards.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"

namespace {

constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kL1 = 0x4, kR1 = 0x8, kCross = 0x40;
constexpr int kCountdown = 45;
// Both are row numbers in kAwards and move with the table's order.
constexpr int kRookie = 4, kFinal = 6;
constexpr int kFinalOnlyMode = 8;

// The three headings stand over the three columns ValueFormat writes. A " " heading belongs to a
// column that stays blank.
struct Award {
  const char* title;
  const char* headings[3];
  int models[2];  // by league
};
// Indexed by category. ValueFormat's cases 1 to 3, kRookie and kFinal depend on this order, so a
// row cannot be moved alone.
const Award kAwards[AwardScreen::kCategories] = {
    {"MOST VALUABLE PLAYER", {"AVG", "HR", "RBI"}, {69, 69}},
    {"ACE PITCHER AWARD", {"W", "L", "ERA"}, {71, 71}},
    {"SILVER BAT AWARD", {" ", "AVG", " "}, {74, 74}},
    {"TOP RELIEF AWARD", {" ", "SAVES", " "}, {89, 89}},
    {"ROOKIE OF THE YEAR", {"AVG", "HR", "RBI"}, {72, 72}},
    {"PLAYOFF MVP", {"AVG", "HR", "RBI"}, {73, 90}},
    {"WORLD SERIES MVP", {"AVG", "HR", "RBI"}, {70, 70}},
};
const char* const kLeagues[2] = {"AMERICAN LEAGUE", "NATIONAL LEAGUE"};
// Indexed by place. Y grows upwards on this screen, so the winner's 200 is the top row.
const float kRowY[3] = {200, 180, 160};
// The winner's picture (lower-left corner; 128 by 192): clear of the league logo, the award
// model and the texts.
const float kMugAt[2] = {10, 110};
// The box behind the headings and the three places (lower-left corner, width, height).
constexpr float kPlacesBox[4] = {298, 150, 310, 102};
constexpr float kRuleY = 198;
// The rod's two bars (x from the rod's end, width, height): one above it behind the title,
// one hanging from it behind the league, the headings and the three places.
constexpr float kTitleBar[3] = {40, 300, 40}, kPlacesBar[3] = {38, 310, 160};

// An exact 1 is written whole. Other values get three decimals and then pass through
// FeLeadingZeroStrip, so 0.7 is first written as 0.700. The buffer needs 16 bytes, as in the two
// functions below.
void Average(float v, char* out) {
  if (v == 1.0f) {
    std::snprintf(out, 16, "1.000");
    return;
  }
  std::snprintf(out, 16, "%0.3f", double(v));
  FeLeadingZeroStrip(out);
}

void Count(float v, char* out) { std::snprintf(out, 16, "%d", int(v)); }

void EarnedRunAverage(float v, char* out) { std::snprintf(out, 16, v < 10.0f ? "%1.2f" : "%2.2f", double(v)); }

// A player without a record gets picture 0, the same number PanelFill sets when there is no
// winner.
int Picture(int player) {
  const PlayerRecord* p = LowMem_Player(player);
  return p != nullptr ? p->Int16(PlayerRecord::kFace) : 0;
}

int FirstShown() { return AwardsRecord::Word(AwardsRecord::kFirstShown); }
// The range is inclusive: with 0 as the first and 5 shown, the last is 4.
int LastShown() { return FirstShown() + AwardsRecord::Word(AwardsRecord::kShownCount) - 1; }

// The final's award belongs to the league of its winner's club.
int FinalLeague() {
  // The winner's entry is read through league 0 and the club number decides: club 2 gives league
  // 0, club 17 gives league 1. Without an entry the result is 0.
  const AwardPlace* p = AwardEntryAddress(AwardsRecord::Get(), 0, kFinal, 0);
  return p != nullptr && p->club > 13 ? 1 : 0;
}

}  // namespace

int AwardScreen::NextScreen(int) { return previousScreen; }

void AwardScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "AWARDS"); }

// The column must be 0 to 2, because it indexes the values before the category is looked at.
// Categories without a case of their own are the batting ones: an average, then two counts.
void AwardScreen::ValueFormat(const AwardPlace& place, int category, int column, char* out) {
  const float v = place.values[column];
  switch (category) {
    case 1:
      if (column < 2) Count(v, out);
      else EarnedRunAverage(v, out);
      return;
    case 2:
      // Single-value awards keep their number in values[0] but show it in the middle column, under
      // the one heading that is not blank. Category 3 does the same with its count.
      if (column == 1) Average(place.values[0], out);
      else std::snprintf(out, 16, " ");
      return;
    case 3:
      if (column == 1) Count(place.values[0], out);
      else std::snprintf(out, 16, " ");
      return;
    default:
      if (column == 0) Average(v, out);
      else Count(v, out);
      return;
  }
}

void AwardScreen::RowFormat(const AwardPlace& place, int category, char* out) {
  char name[64] = "", values[3][16];
  PlayerNameFormat(LowMem_Player(place.player), 2, 1, name, 150);
  for (int c = 0; c < 3; ++c) ValueFormat(place, category, c, values[c]);
  // The stops 175, 220 and 265 are repeated in PanelFill's heading line and must change together
  // with it. The name is cut at 40 characters and a value has at most 15, so the longest row is 4
  // + 40 + 3 * 25 = 119 characters, within the 128 the caller must provide.
  std::snprintf(out, 128, "^j0^%.40s^m175^^j1^%s^m220^^j1^%s^m265^^j1^%s", name, values[0], values[1], values[2]);
}

// Wraps at both ends of the shown range. The second try exists to step over the rookie award: with
// 0 to 4 shown in a later season, right from 3 lands on 4, goes on to 5 and wraps to 0. With a
// single award shown it returns the current category, which Update answers with a different sound.
int AwardScreen::CategoryStep(int direction) const {
  const int first = FirstShown(), last = LastShown();
  int c = category;
  for (int tries = 0; tries < 2; ++tries) {
    c += direction;
    if (c < first) c = last;
    if (c > last) c = first;
    // Only a first season has rookies to name.
    if (c != kRookie || Setting(kSettingSeasonNumber) == 0) break;
  }
  return c;
}

void AwardScreen::PanelFill() {
  // The range shown can change with the record, so a category outside it falls back to the first
  // one shown.
  if (category < FirstShown() || category > LastShown()) category = FirstShown();
  // The final has one winner for both leagues, so the league follows his club whatever was
  // selected before.
  if (category == kFinal) league = FinalLeague();
  // Row 0 stands in when even the corrected category lies outside the table.
  const Award& a = kAwards[category < 0 || category >= kCategories ? 0 : category];
  if (g_feClumpMan != nullptr) {
    // Logo models are numbered 30 and 31 by league; state 0 uses the same sum when it adds the
    // model.
    if (leagueModel >= 0) g_feClumpMan->ClumpSet(leagueModel, 30 + league);
    if (awardModel >= 0) g_feClumpMan->ClumpSet(awardModel, a.models[league]);
  }
  osdw::TextSet(leagueString, kLeagues[league]);
  osdw::TextSet(titleString, a.title);
  char text[128];
  std::snprintf(text, sizeof text, "^m175^^j1^%s^m220^^j1^%s^m265^^j1^%s", a.headings[0], a.headings[1], a.headings[2]);
  osdw::TextSet(heading, text);
  int32_t ids[3];
  uint8_t* awards = AwardsRecord::Get();
  // The ids decide which places are visible, and the entries read further down supply the values.
  // Once an award is final the runners-up come back as -1 although their entries may still be
  // filled.
  AwardGet(awards, league, category, ids);
  FeFontEngine* fe = g_feFontEngine;
  // Flag 1 hides and 0 shows. A string that is no longer live is left alone.
  auto hide = [&](int32_t s, int flag) {
    if (fe != nullptr && fe->Live(s)) fe->StringHideSet(s, flag);
  };
  // Without a winner the title, league and headings stay, the notice replaces the rows, and the
  // picture is reset to 0 so that the last award's winner does not remain.
  if (ids[0] < 0) {
    hide(notice, 0);
    for (int32_t r : rows) hide(r, 1);
    osdw::TextSet(nameLine, "NO PLAYER");
    if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->PlayerSet(mug, 0);
    return;
  }
  hide(notice, 1);
  char name[64];
  PlayerNameFormat(LowMem_Player(ids[0]), 2, 2, name, 300);
  osdw::TextSet(nameLine, name);
  if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->PlayerSet(mug, Picture(ids[0]));
  for (int place = 0; place < 3; ++place) {
    const AwardPlace* p = AwardEntryAddress(awards, league, category, place);
    if (ids[place] < 0 || p == nullptr) {
      hide(rows[place], 1);
      continue;
    }
    RowFormat(*p, category, text);
    osdw::TextSet(rows[place], text);
    // An earlier category may have hidden this row, so it is shown again after its text has been
    // replaced.
    hide(rows[place], 0);
  }
}

// Called on each input frame, but does its work only when the category differs from the one the
// legend was last set for.
void AwardScreen::LegendCheck() {
  if (category == legendCategory) return;
  // In this mode there is no other award to step to, so the arrows are hidden as well.
  if (category == kFinal && Setting(kSettingGameMode) == kFinalOnlyMode) {
    if (g_feFontEngine != nullptr && g_feFontEngine->Live(arrows)) g_feFontEngine->StringHideSet(arrows, 1);
    if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(131);
  } else if (g_feButtonBar != nullptr) {
    g_feButtonBar->LegendSet(category == kFinal ? 130 : 52);
  }
  legendCategory = category;
}

// Handles cleared to -1 here keep later calls from touching widgets that are fading away.
void AwardScreen::Leave() {
  osdw::RodFadeOut(rod, 15, true);
  osdw::BoxFadeOut(backing, 15);
  for (int32_t* s : {&titleString, &arrows, &nameLine, &leagueString, &heading, &rows[0], &rows[1], &rows[2], &notice})
    osdw::TextFadeOut(*s, 15);
  if (g_feBarMan != nullptr && rule >= 0) g_feBarMan->FadeStart(rule, 255, 0, 15, 0, nullptr, 0, 1);
  rule = -1;
  if (g_feMugMan != nullptr && mug >= 0) g_feMugMan->FadeStart(mug, 255, 0, 15, 0, nullptr, 0, 1);
  mug = -1;
  for (int32_t* m : {&leagueModel, &awardModel}) {
    if (g_feClumpMan != nullptr && *m >= 0) g_feClumpMan->ScaleStart(*m, 15, 0, nullptr, 0, 1, 1.0f, 0.0f);
    *m = -1;
  }
  exitCode = -1;
  HintTitleSet(-1);
  FeSoundPost(8);
  counter = kCountdown;
  // State 4 has no case of its own, so after the countdown Update reaches the default branch and
  // returns exitCode.
  nextState = 4;
  state = 1;
}

int AwardScreen::Update() {
  switch (state) {
    case 0: {
      // The award to open on is a word of its own in the record, apart from the lower end of the
      // range that FirstShown reads.
      category = AwardsRecord::Word(AwardsRecord::kShownFirst);
      league = 0;
      // No category equals -1, so the LegendCheck at the end of this state is sure to set the
      // legend.
      legendCategory = -1;
      // Must come before the models are added, since the league selects both of them.
      if (category == kFinal) league = FinalLeague();
      if (g_feRodMan != nullptr) {
        rod = g_feRodMan->Create("", 260, 320, 2, 120);
        g_feRodMan->FadeStart(rod, 0, 255, 15, 0, nullptr, 0, 0);
        g_feRodMan->PanelSet(rod, 0, 1, 15, 0, nullptr, 0, kTitleBar[0], kTitleBar[1], kTitleBar[2], 0, 0);
        g_feRodMan->PanelSet(rod, 1, 1, 15, 0, nullptr, 0, kPlacesBar[0], kPlacesBar[1], kPlacesBar[2], 1, 1);
      }
      if (g_feBoxMan != nullptr) {
        // The headings and the three places' rows read on a box of their own, not on the crowd.
        backing = g_feBoxMan->Create(int32_t(kPlacesBox[2]), int32_t(kPlacesBox[3]), 0, 1, 0, 110);
        g_feBoxMan->CornerSet(backing, kPlacesBox[0], kPlacesBox[1]);
        g_feBoxMan->FadeStart(backing, 0, 255, 0, 15, 0, nullptr, 0, 0);
      }
      arrows = osdw::Text("^b11^^m340^^b12^", 280, 308, 0, 2, 0, 40);
      if (g_feFontEngine != nullptr && arrows >= 0) g_feFontEngine->StringShadowSet(arrows, 1);
      if (g_feBarMan != nullptr) {
        // Between the winner's row (y 200 up) and the second place's (its letters reach y 196);
        // at 189 it struck through the second place.
        rule = g_feBarMan->Create(19, 40, 310, kRuleY, 290, 3, 0);
        g_feBarMan->FadeStart(rule, 0, 255, 15, 30, nullptr, 0, 0);
      }
      if (g_feClumpMan != nullptr) {
        leagueModel = g_feClumpMan->Add(30 + league, 0, 200, 370, 100, 0);
        g_feClumpMan->LightingSet(leagueModel, 1);
        // Turned half round as every screen shows a logo: unturned its back faces the viewer
        // and its letters read mirrored.
        g_feClumpMan->AnglesSet(leagueModel, 0, 180, 0);
        g_feClumpMan->SpinSet(leagueModel, 0, 0, 1);
        // The logo grows to 0.8, and the pulse below is given the same 0.8; change them together.
        g_feClumpMan->ScaleStart(leagueModel, 15, 30, nullptr, 0, 0, 0.0f, 0.8f);
        g_feClumpMan->PulseStart(leagueModel, 60, 60, 2, 0.8f, 0.8f, 1.2f);
        awardModel = g_feClumpMan->Add(kAwards[category >= 0 && category < kCategories ? category : 0].models[league], 0,
                                       170, 180, 100, 0);
        g_feClumpMan->LightingSet(awardModel, 1);
        g_feClumpMan->AnglesSet(awardModel, -5, -15, 0);
        g_feClumpMan->SpinSet(awardModel, 0, 0, 1);
        g_feClumpMan->ScaleStart(awardModel, 15, 30, nullptr, 0, 0, 0.0f, 1.0f);
      }
      // Light on the rod's slab and its dark bars: the name near-white on the slab, title,
      // league and headings light blue, the places near-white.
      titleString = osdw::Text(" ", 450, 345, 1, 1, 9, 40);
      nameLine = osdw::Text(" ", 450, 290, 1, 2, kFeRodTextPlain, 40);
      leagueString = osdw::Text(" ", 450, 260, 1, 1, 9, 40);
      heading = osdw::Text(" ", 310, 230, 0, 1, 9, 40);
      for (int r = 0; r < 3; ++r) rows[r] = osdw::Text(" ", 310, kRowY[r], 0, 1, kFeRodTextPlain, 40);
      notice = osdw::Text("No players have qualified.", 450, 99, 1, 1, 0, 40);
      if (g_feMugMan != nullptr) {
        // Left of the award, beside the texts: at the texts' own place the picture stood
        // behind the name, the headings and the winner's numbers and none of them could be read.
        const float at[2] = {kMugAt[0], kMugAt[1]};
        mug = g_feMugMan->Add(0, at, 100);
        g_feMugMan->FadeStart(mug, 0, 255, 15, 30, nullptr, 0, 0);
      }
      for (int32_t s : {titleString, nameLine, leagueString, heading, rows[0], rows[1], rows[2], notice, arrows})
        osdw::TextFadeIn(s, 15, 30);
      PanelFill();
      LegendCheck();
      // 45 covers the last fades of the build, which are given 15 and 30.
      counter = kCountdown;
      nextState = 2;
      state = 1;
      return 0;
    }
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2:
      if (FePressed(-1, kLeft | kRight)) {
        // Left wins when both directions are pressed in the same frame.
        const int to = CategoryStep(FePressed(-1, kLeft) ? -1 : 1);
        FeSoundPost(to == category ? 10 : 2);
        category = to;
        PanelFill();
      } else if (FePressed(-1, kL1 | kR1)) {
        if (category == kFinal) {
          FeSoundPost(10);
        } else {
          league = league == 0 ? 1 : 0;
          FeSoundPost(1);
        }
        PanelFill();
      } else if (FePressed(-1, kCross)) {
        if (g_feMessageBox != nullptr) {
          g_feMessageBox->EntrySet(kQualifyingBox, "QUALIFYING",
                                   "A batter must have 3.1 at bats per game.\\A starting pitcher must have pitched\\5.1 "
                                   "innings per game.\\",
                                   9);
          g_feMessageBox->Open(kQualifyingBox, 0, 0, 0);
        }
        // Entered even when no message box exists; state 3 then moves on at once.
        state = 3;
      } else if (FePressed(-1, kFeBack)) {
        Leave();
        return 0;
      }
      LegendCheck();
      return 0;
    case 3:
      if (g_feMessageBox == nullptr || g_feMessageBox->state == 0) {
        // Input resumes after a short wait once the box reports state 0.
        counter = 30;
        nextState = 2;
        state = 1;
      }
      return 0;
    default:
      // Back to 0, so that the next visit builds the screen again.
      state = 0;
      return exitCode;
  }
}
