/*
 * Runs the spring-training screens as small state machines stepped once a frame: Update returns 0
 * while a screen is busy and a non-zero code when it ends, and NextScreen then names the screen to
 * follow. The three menu and set-up screens mostly drive the shared menu and message box, while
 * the status page builds its own widgets, judges a finished game and edits the rookie's ratings.
 * The screens pass progress to each other through the settings table (game mode, club, status,
 * ability points) and the player record in the rookie slot, so a value has to be written there
 * before the page ends.
 */
#include "frontend/franchise/spring_screens.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "frontend/franchise/career_messages.h"
#include "frontend/franchise/franchise_panel.h"
#include "frontend/roster/create_screen.h"
#include "frontend/roster/created_player.h"
#include "frontend/season/awards.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/menu_screen.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"
#include "osd/osd_widgets.h"
#include "vevuz/plugin/random/rprandom.h"

namespace {

constexpr uint32_t kL1 = 0x04, kR1 = 0x08, kLeft = 0x8000, kRight = 0x2000;
constexpr int kFade = 15, kDepth = 100;
// The lists' headings stand on their rods' grey slabs, where light blue falls short: the
// focused list's heading lit yellow as its selected row, the other near-white.
constexpr int kHeadingLit = 4, kHeadingPlain = kFeRodTextPlain;
// In the first user's club setting, 255 means that the rookie has not been placed with a club yet.
constexpr int kSpringMode = 1, kNone = 255;
constexpr int kAbilityPoints = 62, kStatus = 61, kCareerLength = 67;
constexpr int kPostGame = 40, kManager = 23, kSchedule = 21, kSeasonMenu = 20, kCreate = 11;

const char* const kAbilityLabels[7] = {"Run", "Arm", "Fielding", "Reaction", "Clutch", "Power", "Bat Avg."};
// Rating kinds in the row order of kAbilityLabels, so the two arrays must change together. Row 5,
// "Power", is rating kind 1, for example.
constexpr int kAbilityKinds[7] = {5, 6, 7, 8, 9, 1, 0};

// Maps a statistics row to a kind, which indexes kLabels in StatLabel. Row 2 holds 54 and so reads
// "Avg". Kinds 50 to 53 have empty labels and are left out, which is why 68 kinds give 64 rows.
constexpr int kStatKinds[64] = {0,  1,  54, 23, 31, 11, 21, 22, 30, 37, 36, 64, 65, 39, 40, 48,
                                49, 66, 41, 42, 43, 38, 44, 45, 46, 67, 47, 55, 56, 57, 58, 59,
                                60, 61, 62, 63, 12, 13, 14, 15, 16, 17, 18, 19, 20, 2,  3,  4,
                                5,  6,  7,  8,  9,  10, 24, 25, 26, 27, 28, 29, 32, 33, 34, 35};

// Kinds outside 0 to 67 give an empty string, so the result can go straight to a "%s".
const char* StatLabel(int kind) {
  static const char* const kLabels[68] = {
      "Games", "At-Bats", "AB vs. RHP", "AB vs. LHP", "AB with RSP", "AB Home", "AB Away", "AB Day", "AB Night",
      "AB on Grass", "AB on Turf", "Hits", "Hits vs. RHP", "Hits vs. LHP", "Hits with RSP", "Hits Home", "Hits Away",
      "Hits Day", "Hits Night", "Hits on Grass", "Hits on Turf", "Doubles", "Triples", "Home Runs", "HR vs. RHP",
      "HR vs. LHP", "HR Home", "HR Away", "HR Day", "HR Night", "Runs", "Runs Batted In", "RBI vs. RHP", "RBI vs. LHP",
      "RBI Home", "RBI Away", "Strike Outs", "Base on Balls", "Hit By Pitch", "Total Bases", "Plate Appearances",
      "Sacrifice Flies", "Sacrifice Hits", "Ground into DP's", "Assists", "Put Outs", "Errors", "Innings Played",
      "Stolen Bases", "Caught Stealing", "", "", "", "", "Avg", "Avg vs. RHP", "Avg vs. LHP", "Avg with RSP",
      "Avg Home", "Avg Away", "Avg Day", "Avg Night", "Avg on Grass", "Avg on Turf", "Slugging %", "On Base %",
      "Stolen Base %", "Fielding %"};
  return kind >= 0 && kind < 68 ? kLabels[kind] : "";
}

PlayerRecord* Rookie() { return LowMem_Player(kRookieSlot); }

// Adds delta to the stored rating and returns the rating after the change, so a delta of 0 simply
// reads it. Callers that overstep a limit must undo the step with the opposite delta.
int Ability(int row, int delta) { return PlayerRatingGet(Rookie(), kAbilityKinds[row], nullptr, delta); }

// The shared menu filled with `count` items and run; the menu's code once it ends.
void MenuFill(FeBaseScreen* s, const char* const* texts, const int* enabled, int count, const char* title) {
  // Copies each text into an item, cut to the item's buffer, so count must not exceed kMaxItems. A
  // null `enabled` switches every item on.
  MenuItem items[MenuScreen::kMaxItems];
  for (int i = 0; i < count; ++i) {
    items[i] = MenuItem{};
    items[i].enabled = enabled != nullptr ? enabled[i] : 1;
    std::snprintf(items[i].text, sizeof items[i].text, "%s", texts[i]);
  }
  // Keeps the screen's last choice when it still points at an enabled item, and otherwise falls
  // back to the first.
  const int cursor = s->cursor >= 0 && s->cursor < count && items[s->cursor].enabled ? s->cursor : 0;
  g_menuScreen->ItemsSet(count, items, title, s->previousScreen, cursor);
  // The menu is shared, so questions set by an earlier screen are cleared here. A caller that
  // wants a question has to add it after MenuFill.
  g_menuScreen->ItemConfirmSet(0, nullptr, nullptr);
  s->state = 1;
}

// Steps the shared menu and returns 0 until it ends. Then the state goes back to 0, so the next
// visit fills the menu again, and the chosen row is copied out because NextScreen reads it from
// the screen's own cursor.
int MenuRun(FeBaseScreen* s) {
  const int code = g_menuScreen->Update();
  if (code == 0) return 0;
  s->exitCode = code;
  s->state = 0;
  s->cursor = g_menuScreen->cursor;
  return code;
}

}  // namespace

// ---- The spring menu ----

bool SpringScreen::ContinueOffered() {
  // Besides answering, this changes the game mode in one case: mode 1 with club 255 becomes mode
  // 0, and the answer is false.
  if (Setting(kSettingGameMode) != kSpringMode) return false;
  if (Setting(kSettingUser1Club) != kNone) return true;
  SettingSet(kSettingGameMode, 0);
  return false;
}

// The numbers returned are message box messages. Mode 1 asks 107, modes 2 and 4 ask 105, modes 3
// and 5 to 8 ask 42, and other modes ask nothing.
int SpringScreen::NewSpringQuestion(int mode) {
  switch (mode) {
    case 2: case 4: return 105;
    case 3: case 5: case 6: case 7: case 8: return 42;
    case 1: return 107;
    default: return -1;
  }
}

int SpringScreen::Update() {
  if (g_menuScreen == nullptr) return 0;
  if (state == 0) {
    CareerMessagesSet(g_feMessageBox);
    previousScreen = 1;
    static const char* const kItems[2] = {"New Spring", "Continue Spring"};
    // This must come before the mode is read for the question below. An unplaced spring is dropped
    // to mode 0 here, so New Spring then asks nothing instead of 107.
    const int offered = ContinueOffered() ? 1 : 0;
    const int enabled[2] = {1, offered};
    // Puts the cursor on "Continue Spring" when it is offered and on "New Spring" otherwise,
    // whatever was chosen on the last visit.
    cursor = offered;
    MenuFill(this, kItems, enabled, 2, "SPRING TRAINING");
    const int question = NewSpringQuestion(Setting(kSettingGameMode));
    if (question >= 0) {
      // The question hangs on item 0, "New Spring", so continuing a spring asks nothing.
      const int item = 0;
      g_menuScreen->ItemConfirmSet(1, &question, &item);
    }
    return 0;
  }
  return MenuRun(this);
}

int SpringScreen::NextScreen(int code) {
  // Codes other than 1 leave the menu for the previous screen, which Update set to 1.
  if (code != 1) return previousScreen;
  return FranchiseMenuItem(*this, cursor) == 1 ? 48 : 47;
}

// ---- A new spring ----

void SpringnScreen::SpringSetUp() {
  SettingSet(kSettingGameMode, kSpringMode);
  SettingSet(kCareerLength, 10);
  SeasonReset(0);
  PlayoffTreeReset();
  TeamTablesReset(2);
  AwardsReset(AwardsRecord::Get());
  SettingSet(kStatus, 0);
  SettingSet(kAbilityPoints, 0);
  // Stays 255 until the rookie gets a club. ContinueOffered relies on this to tell a spring that
  // was begun but not carried through.
  SettingSet(kSettingUser1Club, kNone);
  // The rookie: no name, every ability at 70.
  CareerPlayerReset(1);
}

// State 0 opens the goal message, state 2 waits for its answer, and state 3 falls to the default
// branch, which does the set-up. The old league is therefore left alone until the message has been
// answered. Without a message box the wait passes at once.
int SpringnScreen::Update() {
  FeMessageBox* mb = g_feMessageBox;
  switch (state) {
    case 0:
      CareerMessagesSet(mb);
      exitCode = 0;
      if (mb != nullptr) {
        // Cleared before opening, or an answer left from an earlier message would end the wait in
        // state 2.
        mb->result = 0;
        mb->Open(106, 0, 0, 0);
      }
      state = 2;
      return 0;
    case 2:
      // Waits for both signs: the box has closed and it holds an answer.
      if (mb != nullptr && (mb->state != 0 || mb->result == 0)) return 0;
      if (mb != nullptr) mb->result = 0;
      exitCode = 1;
      HintTitleSet(1);
      state = 3;
      return 0;
    default:
      SpringSetUp();
      state = 0;
      return exitCode;
  }
}

int SpringnScreen::NextScreen(int code) {
  if (code == -1) return previousScreen;
  // The create screen has to be told what kind of player it makes before it opens. If the manager
  // or that screen is not there, the move to it still happens, with its fields unchanged.
  if (auto* create = g_feScreenManager ? dynamic_cast<CreateScreen*>(g_feScreenManager->Screen(kCreate)) : nullptr) {
    create->kind = CreateScreen::kSpringPlayer;
    create->careerFlag = 0;
  }
  return kCreate;
}

void SpringnScreen::GetTitle(char* out) { out[0] = '\0'; }

// ---- The spring under way ----

int SpringcScreen::Update() {
  if (g_menuScreen == nullptr) return 0;
  if (state == 0) {
    previousScreen = 15;
    // The order of these items matches kTargets in NextScreen, so an item added or moved here
    // needs the same change there.
    static const char* const kItems[5] = {"PLAY GAME", "Status", "Lineup", "Options", "Save Spring"};
    MenuFill(this, kItems, nullptr, 5, "SPRING TRAINING");
    return 0;
  }
  return MenuRun(this);
}

int SpringcScreen::NextScreen(int code) {
  static const int kTargets[5] = {46, 45, 18, 17, 6};
  if (code != 1) return 15;
  const int item = FranchiseMenuItem(*this, cursor);
  // An item outside the table falls back to the first target, the one for "PLAY GAME".
  return kTargets[item >= 0 && item < 5 ? item : 0];
}

// ---- The status page ----

void SpringStatScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  // A scroll not yet tied to a page gives a blank line. The buffer must hold 128 characters, the
  // size RowFormat also writes to.
  if (screen != nullptr) screen->RowFormat(which, row, selected, text);
  else std::snprintf(text, 128, " ");
}

// Both lists draw through the same RowFormat, and `which` is what tells it whose row it is asked
// for. The scrolls keep a pointer to this page, so the page must stay where it is in memory.
SprnstatScreen::SprnstatScreen() {
  for (int i = 0; i < 2; ++i) {
    scrolls[i].screen = this;
    scrolls[i].which = i;
  }
}

int SprnstatScreen::AbilityValue(int row) { return row >= 0 && row < kAbilities ? Ability(row, 0) : 0; }

// Spends one point to raise a rating by one, up to 99. The step is made first and undone if it
// reaches 100: from 98 the first raise gives 99 and costs a point, while the next touches 100,
// goes back to 99 and costs nothing.
bool SprnstatScreen::AbilityRaise(int row) {
  if (row < 0 || row >= kAbilities || points < 1) return false;
  if (Ability(row, 1) >= 100) {
    Ability(row, -1);
    return false;
  }
  --points;
  return true;
}

// Takes back a point, but not below the rating the page opened with, so only points spent on this
// visit return. With 70 at opening, a raise to 71 can be lowered to 70; another try gives 69,
// which is undone and returns false.
bool SprnstatScreen::AbilityLower(int row) {
  if (row < 0 || row >= kAbilities) return false;
  if (Ability(row, -1) < opened[row]) {
    Ability(row, 1);
    return false;
  }
  ++points;
  return true;
}

// The rows stand on the page's dark panels: plain rows near-white, the lit one yellow.
void SprnstatScreen::RowFormat(int which, int row, int sel, char* text) const {
  // Each list keeps its own selected row, but that row is lit only while its list has the focus.
  const bool lit = sel != 0 && focus == which;
  if (which == 0) {
    std::snprintf(text, 128, "^c%d^%s", lit ? 4 : kFeRodTextPlain, row >= 0 && row < kAbilities ? kAbilityLabels[row] : "");
    return;
  }
  const int kind = row >= 0 && row < kStatRows ? kStatKinds[row] : 0;
  char value[32] = "";
  // The selected statistics set is shared state, so it is put back after formatting, or other
  // users of PlayerStats would read set 1.
  const int keep = PlayerStats::Selected();
  PlayerStats::SetSelect(1);
  PlayerBatStatFormat(Rookie(), kind, value);
  PlayerStats::SetSelect(keep);
  std::snprintf(text, 128, "^c%d^%s^m230^^j%d^%s", lit ? 4 : kFeRodTextPlain, StatLabel(kind), 2, value);
}

void SprnstatScreen::PointsText(char* text) const {
  // Both formats take the same three values, so only the wording changes. One point reads "Point
  // Available"; 0, 2 and more read "Points Available".
  std::snprintf(text, 64, points == 1 ? "^c%d^%d ^c%d^Point Available" : "^c%d^%d ^c%d^Points Available", 9, points,
                kFeRodTextPlain);
}

void SprnstatScreen::Build() {
  // The ratings at opening become the floor for AbilityLower, so they must be read before any
  // input is taken.
  for (int row = 0; row < kAbilities; ++row) opened[row] = AbilityValue(row);
  points = Setting(kAbilityPoints);
  focus = 0;
  selected[0] = selected[1] = 0;
  FeFontEngine* fe = g_feFontEngine;
  if (FeRodMan* rm = g_feRodMan) {
    rods[0] = rm->Create(" ", -400, 340, 0, kDepth);
    // The two list rods slide in from beyond the sides, from -400 to 0 and from 750 to 350. Leave
    // plays the same paths backwards, so a changed position must be changed there too.
    rm->MoveStart(rods[0], kFade, 0, nullptr, 0, 0, -400, 340, 0, 340);
    rods[1] = rm->Create(" ", 750, 340, 0, kDepth);
    rm->MoveStart(rods[1], kFade, 0, nullptr, 0, 0, 750, 340, 350, 340);
    // Depth orders the layers: texts at kDepth stand before this rod at kDepth + 5, which stands
    // before the boxes at kDepth + 10.
    rods[2] = rm->Create(" ", 100, 96, 0, kDepth + 5);
    rm->FadeStart(rods[2], 0, 255, kFade, 0, nullptr, 0, 0);
  }
  if (g_feBoxMan != nullptr) {
    // Solid bodies: the stands' edge and the scoreboard showed through a see-through one.
    // The scale's box reaches 6 pixels below its corner at y 50 and 10 pixels past "Star",
    // where its lower line (at y 50 too) touched its outline; the two panels reach up under
    // the rods, clear of the lists' first rows, which touched their top edges.
    constexpr int kSolid = kFeBoxOpaque;
    box = g_feBoxMan->Create(450, 42, 0, 1, kSolid, kDepth + 10);
    g_feBoxMan->CornerSet(box, 124, 44);
    panels[0] = g_feBoxMan->Create(270, 183, 0, 1, kSolid, kDepth + 10);
    g_feBoxMan->CornerSet(panels[0], 36, 144);
    panels[1] = g_feBoxMan->Create(262, 191, 0, 1, kSolid, kDepth + 10);
    g_feBoxMan->CornerSet(panels[1], 362, 136);
  }
  if (fe != nullptr) {
    const float abilities[2] = {190, 327}, stats[2] = {500, 327}, zor[2] = {224, 112}, scale1[2] = {128, 68},
                scale2[2] = {128, 50}, pts[2] = {190, 160};
    strings[0] = fe->StringAdd("ABILITIES", abilities, 1, 1, kHeadingLit, kDepth);
    strings[1] = fe->StringAdd("STATISTICS", stats, 1, 1, kHeadingPlain, kDepth);
    // Over the status rod and on the scale's box: near-white.
    strings[2] = fe->StringAdd("ZOR STATUS", zor, 1, 1, kFeRodTextPlain, kDepth);
    // Its top half stands over the grass: a dark plate behind it, behind the rod too.
    const float w = fe->TextWidthGet("ZOR STATUS", 1);
    // The heading is centred on its x, so the plate's left edge is that x less half the text's
    // width.
    zorPlate = osdw::PlateBehind(zor[0] - w / 2, zor[1], w, 1, kDepth + 10);
    // The scale's two lines a line of font 1 apart on their box: 12 apart they overlapped.
    strings[3] = fe->StringAdd("Farm^m250^Major^m400^All-", scale1, 0, 1, kFeRodTextPlain, kDepth);
    strings[4] = fe->StringAdd("System^m250^League^m400^Star", scale2, 0, 1, kFeRodTextPlain, kDepth);
    char text[64];
    PointsText(text);
    strings[5] = fe->StringAdd(text, pts, 1, 1, 0, kDepth);
  }
  if (FeListMan* lm = g_feListMan) {
    lists[0] = lm->Create(kAbilities, kAbilities, 0, 1, kDepth, &scrolls[0], 0, 150, 2, 159, 304);
    lists[1] = lm->Create(kStatRows, 8, 0, 1, kDepth, &scrolls[1], 0, 240, 2, 383, 304);
    // The ability names end where their sliders begin.
    lm->StyleSet(lists[0], 2);
    lm->RowCountSet(lists[0], kAbilities, 1);
    for (int32_t l : lists) lm->FadeStart(l, 0, 255, 1, kFade, 0, nullptr, 0, 0);
  }
  if (FeSliderMan* sm = g_feSliderMan) {
    for (int row = 0; row < kAbilities; ++row) {
      // One slider for each ability row, 20 apart going down: row 0 at y 306 and row 6 at 186.
      const float at[2] = {167, 306.0f - 20.0f * static_cast<float>(row)};
      sliders[row] = sm->Create(at, 0, 100, opened[row], 0, 100, kDepth);
      // The figure stands on the slider's dark red fill: near-white reads there.
      if (fe != nullptr && sliders[row] >= 0) fe->StringColorCodeSet(sm->sliders[sliders[row]].valueString, kFeRodTextPlain);
    }
  }
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(98);
  // Runs after the widgets exist, since it sets the headings, sliders and rows to match the focus.
  // The counter then holds state 1 until the 15-frame fade is over, before messages or input.
  Refresh();
  counter = kFade;
}

void SprnstatScreen::Refresh() {
  if (FeFontEngine* fe = g_feFontEngine) {
    // Handles are checked first, since a string may not have been created or may already be gone.
    if (fe->Live(strings[0])) fe->StringColorCodeSet(strings[0], focus == 0 ? kHeadingLit : kHeadingPlain);
    if (fe->Live(strings[1])) fe->StringColorCodeSet(strings[1], focus == 0 ? kHeadingPlain : kHeadingLit);
    char text[64];
    PointsText(text);
    if (fe->Live(strings[5])) fe->StringTextSet(strings[5], text);
  }
  if (FeSliderMan* sm = g_feSliderMan) {
    for (int row = 0; row < kAbilities; ++row) {
      if (sliders[row] < 0) continue;
      // Reads the rating again from the record, so a raise or lowering that was refused leaves the
      // slider where it was.
      sm->ValueSet(sliders[row], AbilityValue(row));
      sm->HighlightSet(sliders[row], focus == 0 && row == selected[0] ? 1 : 0);
    }
  }
  if (FeListMan* lm = g_feListMan)
    for (int i = 0; i < 2; ++i)
      if (lists[i] >= 0) {
        if (focus == i) lm->SelectedRowLit(lists[i]);
        else lm->SelectedRowPlain(lists[i]);
      }
}

// Strings, lists and rods fade or slide out over 15 frames, while the sliders and boxes are
// released at once. The handles are set to -1 straight away, so nothing on the page touches a
// widget that is on its way out.
void SprnstatScreen::Leave() {
  FeFontEngine* fe = g_feFontEngine;
  for (int32_t& s : strings) {
    if (fe != nullptr && fe->Live(s)) fe->StringFadeStart(s, 255, 0, kFade, 0, 0, nullptr, 0, 1);
    s = -1;
  }
  if (FeListMan* lm = g_feListMan)
    for (int32_t& l : lists) {
      if (l >= 0) lm->FadeStart(l, 255, 0, 0, kFade, 0, nullptr, 0, 1);
      l = -1;
    }
  if (FeSliderMan* sm = g_feSliderMan)
    for (int32_t& s : sliders) {
      if (s >= 0) sm->Free(s);
      s = -1;
    }
  if (FeRodMan* rm = g_feRodMan) {
    if (rods[0] >= 0) rm->MoveStart(rods[0], kFade, 0, nullptr, 0, 1, 0, 340, -400, 340);
    if (rods[1] >= 0) rm->MoveStart(rods[1], kFade, 0, nullptr, 0, 1, 350, 340, 750, 340);
    if (rods[2] >= 0) rm->FadeStart(rods[2], 255, 0, kFade, 0, nullptr, 0, 1);
  }
  rods[0] = rods[1] = rods[2] = -1;
  osdw::BoxRelease(box);
  osdw::BoxRelease(zorPlate);
  for (int32_t& p : panels) {
    if (g_feBoxMan != nullptr && p >= 0) g_feBoxMan->Release(p);
    p = -1;
  }
  counter = kFade;
}

// Runs once the widgets have faded. The derived ratings are computed again because the abilities
// may have changed, and the points left are stored here, as they are held only in the page until
// now.
void SprnstatScreen::Left() {
  PlayerRatiosCompute(RatioTable::Create(), kRookieSlot);
  PlayerOverallCompute(kRookieSlot);
  SettingSet(kAbilityPoints, points);
  // The screen object outlives a visit, so the last visit's outcome is cleared before the early
  // return below.
  endedFailed = endedMade = 0;
  if (Setting(kSettingGameMode) != kSpringMode) return;
  // Failure is tested before success. It ends in mode 0 with the status cleared, and success in
  // mode 2; both reset the season and start a new league.
  if (judged.failed) {
    SeasonReset(0);
    NewLeagueInit();
    SettingSet(kSettingGameMode, 0);
    SettingSet(kStatus, 0);
    endedFailed = 1;
  } else if (judged.made) {
    SettingSet(kSettingGameMode, 2);
    SeasonReset(0);
    NewLeagueInit();
    endedMade = 1;
  }
}

void SprnstatScreen::MessageOpen(int index, int n1, int n2, int after) {
  std::printf("Rookie update: message %d (%d, %d)\n", index, n1, n2);
  if (FeMessageBox* mb = g_feMessageBox) {
    // The old answer is cleared before opening, or state 5 would take it for the answer to this
    // message.
    mb->result = 0;
    mb->Open(index, n1, n2, 0);
  }
  // The state to go to once the message is answered. This lets the coach's message lead either to
  // the points message in state 3 or straight to input in state 4.
  afterMessage = after;
  state = 5;
}

// The usual path is 0 (judge and build), 1 (fade in), 2 and 3 (messages, each waiting in 5), 4
// (input), 7 (fade out) and 6, which is the default branch. Without a message, state 2 goes
// straight to 4.
int SprnstatScreen::Update() {
  switch (state) {
    case 0:
      CareerMessagesSet(g_feMessageBox);
      exitCode = 0;
      // Reset on every entry, so a visit from the menu shows no message and applies no outcome
      // from an earlier game.
      judged = RookieJudgement{};
      if (previousScreen == kPostGame) {
        // A spring day is counted only when the page follows a game, and before the judging: day 5
        // is already 6 when the game is judged.
        if (Setting(kSettingGameMode) == kSpringMode) SettingSet(kSettingDay, Setting(kSettingDay) + 1);
        // A random number is drawn only in mode 2, so the shared random sequence does not move in
        // the other modes.
        const uint32_t roll = Setting(kSettingGameMode) == 2 ? RpRandomNext() : 0;
        judged = RookieGameJudge(RookieLineRead(), roll);
      }
      // Built after the judging, so the page copies the points and ratings as they stand once the
      // game has been judged.
      Build();
      state = 1;
      return 0;
    case 1:
      WaitStep(counter, 2);
      return 0;
    case 2:
      // With no coach's message the points message is skipped as well, since state 3 is reached
      // only from the branch below.
      if (judged.coachMessage < 0) {
        state = 4;
      } else {
        MessageOpen(judged.coachMessage, 0, 0, judged.pointsMessage >= 0 ? 3 : 4);
      }
      return 0;
    case 3: {
      const int a = judged.abilityPoints, s = judged.statusChange;
      // The message gets sizes without a sign, so a change of -2 is passed as 2.
      MessageOpen(judged.pointsMessage, a < 0 ? -a : a, s < 0 ? -s : s, 4);
      return 0;
    }
    case 4: {
      FeListMan* lm = g_feListMan;
      if (FePressed(-1, kFeUp) || FePressed(-1, kFeDown)) {
        // Up and down pressed in the same frame count as down.
        const bool down = FePressed(-1, kFeDown) != 0;
        const int rows = focus == 0 ? kAbilities : kStatRows;
        int& row = selected[focus];
        // The row stops at either end and does not wrap round.
        row = down ? (row + 1 < rows ? row + 1 : row) : (row > 0 ? row - 1 : row);
        if (lm != nullptr && lists[focus] >= 0) lm->SelectMove(lists[focus], down ? 1 : 0);
        FeSoundPost(1);
      } else if (FePressed(-1, kR1) && focus == 0) {
        FeSoundPost(AbilityRaise(selected[0]) ? 3 : 10);
      } else if (FePressed(-1, kL1) && focus == 0) {
        FeSoundPost(AbilityLower(selected[0]) ? 3 : 10);
      } else if (FePressed(-1, kLeft) || FePressed(-1, kRight)) {
        // There are two lists, so left and right both simply swap the focus.
        focus = 1 - focus;
        FeSoundPost(2);
      } else if (FePressed(-1, kFeBack)) {
        exitCode = -1;
        HintTitleSet(-1);
        FeSoundPost(8);
        Leave();
        state = 7;
        // Returns before the Refresh below, because Leave has already dropped the widgets'
        // handles.
        return 0;
      } else {
        return 0;
      }
      Refresh();
      return 0;
    }
    case 5: {
      FeMessageBox* mb = g_feMessageBox;
      // The same two signs as in the new spring's wait: closed and answered. Without a message box
      // the page goes on at once.
      if (mb != nullptr && (mb->state != 0 || mb->result == 0)) return 0;
      if (mb != nullptr) mb->result = 0;
      state = afterMessage;
      return 0;
    }
    case 7:
      WaitStep(counter, 6);
      return 0;
    default:
      Left();
      state = 0;
      return exitCode;
  }
}

int SprnstatScreen::NextScreen(int) {
  // The outcomes come first because Left has already changed the mode from 1 in both cases, so the
  // mode alone would lead to the manager or schedule screen.
  if (endedFailed) return 0;
  if (endedMade) return kSeasonMenu;
  if (Setting(kSettingGameMode) == kSpringMode) return 48;
  return previousScreen == kManager ? kManager : kSchedule;
}

void SprnstatScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "SPRING TRAINING STATUS"); }
