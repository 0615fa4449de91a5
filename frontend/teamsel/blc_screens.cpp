/*
 * Drives the challenge screens as small state machines: an Update call builds the widgets, later
 * calls count down while they move in, then pads are read, and a last countdown runs before a
 * nonzero exit code is returned. NextScreen turns that code into a screen number. Choices meet in
 * the shared ChallengeState. The options screen writes there at once, while the player select and
 * the bracket edit their own copies and write them only when confirmed, so backing out of those
 * two leaves the set-up as it was.
 */
#include "frontend/teamsel/blc_screens.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "frontend/season/settings_defaults.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/teamsel/derby_screen.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "frontend/teamsel/teamsel_widgets.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"

using namespace teamsel;

namespace {

// These are pad bit masks. kLeftRight joins two bits, so a press of either direction matches, and
// the code using it does not tell them apart.
constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008, kContinue = 0x0020, kLeftRight = 0xA000;
constexpr int kBlcTourney = 56, kBlcSingle = 57, kBlcOptions = 58, kBlcPreGame = 59;
const char* const kMenuItems[2] = {"Tournament", "One on One"};
const char* const kPreGameItems[3] = {"Play Ball", "Select Stadium", "Options"};
// There must be eight entries, because RowText masks the stored value with 7 before indexing.
const char* const kPitchTypes[8] = {"Fast Ball", "Sinker", "Curve Ball", "Slider",
                                    "Slurve",    "Splitter", "Change Up", "Knuckle"};
const char* const kControllerLabels[3] = {"1P", "2P", "CPU"};
// kClubArt is a base number: a club's art is found by adding its ClubCode, not its club index.
constexpr int kEmblem = 82, kClubArt = 32;

// A player without a stats record counts as 0 home runs.
int HomeRuns(int player) {
  PlayerStats* s = PlayerStats::Get(LowMem_Player(player));
  return s != nullptr ? s->Batting(23) : 0;
}

// Challenge values: 0 innings, 1 outs, 2 pitch hand, 3 pitch type, 4 mode flag.
int32_t* Values() { return ChallengeStateGet()->values; }

// Steps v by d and jumps to the opposite end when it leaves lo..hi: 9 + 1 in 1..9 gives 1, and 1 -
// 1 gives 9. An overshoot is not carried over, so it only suits steps of one.
int StepWrap(int v, int lo, int hi, int d) {
  v += d;
  if (v < lo) v = hi;
  if (v > hi) v = lo;
  return v;
}

}  // namespace

// ---- the two item menus ----

BlcItemsScreen::BlcItemsScreen(int count, const char* const* items, const char* title)
    : count_(count), items_(items), title_(title) {}

void BlcItemsScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "%s", title_); }

// Returns 0 while the screen stays up and exitCode once it has moved out. The item is not reset on
// entry, so a menu reopens on the item chosen last.
int BlcItemsScreen::Update() {
  switch (state) {
    case 0:
      rods_[0] = RodIn(-380, 315, 0, 315);
      // count_ may be at most 3, since texts_ has three places and rods_ has one more for the left
      // rod. Item i's rod lies at y 250 - 40i: 250, 210, 170.
      for (int i = 0; i < count_; ++i) {
        rods_[1 + i] = RodIn(640, 250 - 40 * static_cast<float>(i), 380, 250 - 40 * static_cast<float>(i));
        texts_[i] = TextIn(items_[i], 500, 236 - 40 * static_cast<float>(i), 1, 2, 10, 0);
      }
      emblem_ = ModelIn(kEmblem, 222, 223, 3.0f, 1, 4.0f);
      TextColour(texts_[item], 8);
      Legend(25);
      counter_ = 45;
      state = 1;
      return 0;
    case 1:
      // The test comes after the decrement, so a counter of 45 lasts 46 calls. No pad is read
      // during that time.
      if (--counter_ < 0) state = 2;
      return 0;
    case 2:
      // Moving takes precedence: back or confirm pressed in the same frame as up or down is
      // ignored. The old item is recoloured before the index changes, otherwise two items would
      // stay lit.
      if (FePressed(-1, kFeUp | kFeDown)) {
        TextColour(texts_[item], 10);
        item = StepWrap(item, 0, count_ - 1, FePressed(-1, kFeUp) ? -1 : 1);
        TextColour(texts_[item], 8);
      } else if (FePressed(-1, kFeBack | kFeConfirm)) {
        exitCode = FePressed(-1, kFeBack) ? -1 : 1;
        HintTitleSet(exitCode);
        for (int32_t& t : texts_) TextOut(t);
        RodOut(rods_[0], -380, 315, 0);
        // The index runs from 1 here, hence 290 instead of 250: rod 1 leaves at 290 - 40 = 250,
        // the height at which item 0 came in.
        for (int i = 1; i < 4; ++i) RodOut(rods_[i], 640, 290 - 40 * static_cast<float>(i), 0);
        LogoOut(emblem_);
        counter_ = 45;
        state = 3;
      }
      return 0;
    default:
      if (--counter_ >= 0) return 0;
      // Going back to state 0 makes the next visit build the widgets again.
      state = 0;
      return exitCode;
  }
}

BlcMenuScreen::BlcMenuScreen() : BlcItemsScreen(2, kMenuItems, "RAV OREROV ARODIVARO") {}

int BlcMenuScreen::NextScreen(int code) {
  // Code 1 is a confirm. A back (-1) returns to whichever screen opened this one.
  if (code != 1) return previousScreen;
  return item == 1 ? kBlcSingle : kBlcTourney;
}

BlcPreGameScreen::BlcPreGameScreen() : BlcItemsScreen(3, kPreGameItems, "RAV OREROV ARODIVARO") {}

int BlcPreGameScreen::NextScreen(int code) {
  if (code != 1) return previousScreen;
  // "Play Ball" starts nothing: the mode's set-up is read by no program.
  static const int kTargets[3] = {kScreenTop, kScreenStadsel, kBlcOptions};
  // An item outside the table falls back to entry 0, the top screen.
  return kTargets[item >= 0 && item < 3 ? item : 0];
}

// ---- options ----

BlcOptionsScreen::BlcOptionsScreen() {
  // Making this screen resets the shared challenge set-up, so constructing another one later would
  // discard the choices recorded so far.
  BlcDefaultsSet();
  // The row source keeps a plain pointer to this object, so a copied or moved screen would still
  // have its rows formatted by the old one.
  rowsSource.screen = this;
}

void BlcOptionsScreenScroll::FormatLine(int32_t r, int32_t, char* text, int32_t selected) {
  if (screen != nullptr) screen->RowText(r, text, selected);
}

void BlcOptionsScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "OPTIONS"); }

int BlcOptionsScreen::NextScreen(int code) {
  (void)code;
  return previousScreen;
}

// Reads the live values on each call, so a row shows a change as soon as it is formatted again.
// The caller's buffer must hold 128 characters, the limit given to the last snprintf.
void BlcOptionsScreen::RowText(int r, char* out, int selected) const {
  static const char* const kLabels[6] = {"Innings",    "Outs", "Pitch hand", "Pitch type", "Controller 1 Vibration",
                                         "Controller 2 Vibration"};
  const int32_t* v = Values();
  const uint8_t* s = LowMem_Settings();
  char value[32];
  switch (r) {
    case 0: std::snprintf(value, sizeof value, "%d", v[0]); break;
    case 1: std::snprintf(value, sizeof value, "%d", v[1]); break;
    case 2: std::snprintf(value, sizeof value, "%s", v[2] ? "Left" : "Right"); break;
    // The mask keeps the index within the eight names whatever number is stored.
    case 3: std::snprintf(value, sizeof value, "%s", kPitchTypes[v[3] & 7]); break;
    // Covers the two vibration rows: row 4 reads setting 42, row 5 reads 43.
    default: std::snprintf(value, sizeof value, "%s", GetGameSetting(s, r == 4 ? 42 : 43) ? "On" : "Off"); break;
  }
  std::snprintf(out, 128, "^c%d^%s^m%d^^j2^%s", selected ? 4 : 0, r >= 0 && r < 6 ? kLabels[r] : "", 460, value);
}

// Works on the shared values directly, so there is no confirm and nothing to undo: back only
// leaves the screen.
int BlcOptionsScreen::Update() {
  switch (state) {
    case 0:
      rod = RodIn(0, 335, 0, 335);
      heading = TextIn("OPTIONS", 360, 355, 1, 2, 2, 0);
      // Without a list manager, list keeps its -1 and the rest of the screen still runs.
      if (g_feListMan != nullptr) {
        list = g_feListMan->Create(6, 6, 0, 1, 100, &rowsSource, 0, 500, 3, 130, 275);
        ListShow(list, 6, row);
        g_feListMan->FadeStart(list, 0, 255, 1, 15, 0, nullptr, 0, 0);
      }
      Legend(109);
      counter = 45;
      state = 1;
      return 0;
    case 1:
      if (--counter < 0) state = 2;
      return 0;
    case 2: {
      // Frames without a relevant press end here, so the list is refreshed only after input.
      if (!FePressed(-1, kFeUp | kFeDown | kL1 | kR1 | kFeBack)) return 0;
      // The row moves before the value is changed, so up or down pressed together with L1 or R1
      // changes the newly chosen row.
      if (FePressed(-1, kFeUp | kFeDown)) row = StepWrap(row, 0, 5, FePressed(-1, kFeUp) ? -1 : 1);
      if (FePressed(-1, kL1 | kR1)) {
        const int d = FePressed(-1, kL1) ? -1 : 1;
        int32_t* v = Values();
        uint8_t* s = LowMem_Settings();
        switch (row) {
          case 0: v[0] = StepWrap(v[0], 1, 9, d); break;
          case 1: v[1] = StepWrap(v[1], 1, 3, d); break;
          // Pitch hand has two values, so either direction flips it.
          case 2: v[2] ^= 1; break;
          case 3: v[3] = StepWrap(v[3], 0, 7, d); break;
          default: {
            const int byte = row == 4 ? 42 : 43;
            // Stores 0 or 1, so a setting that held some other nonzero number becomes 0 on the
            // first press.
            SetGameSetting(s, byte, GetGameSetting(s, byte) ? 0 : 1);
            break;
          }
        }
      }
      if (FePressed(-1, kFeBack)) {
        ListOut(list);
        TextOut(heading);
        RodOut(rod, 0, 335, 0);
        exitCode = -1;
        HintTitleSet(-1);
        counter = 45;
        state = 3;
        return 0;
      }
      break;
    }
    default:
      if (--counter >= 0) return 0;
      state = 0;
      return exitCode;
  }
  // Reached from state 2 after a press other than back; the other paths return earlier. It hands
  // the list the current row so that the new value or highlight appears.
  ListShow(list, 6, row);
  return 0;
}

// ---- one on one ----

BlcSingleUserScreen::BlcSingleUserScreen() {
  // Side 1 starts on the second controller, while side 0 keeps the field's default 0, the first.
  // The clubs are starting points only: later visits keep the ones last chosen.
  sides[0].club = 29;
  sides[1].club = 10;
  sides[1].controller = 1;
}

void BlcSingleUserScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "PLAYER SELECT"); }

int BlcSingleUserScreen::NextScreen(int code) { return code == 1 ? kBlcPreGame : previousScreen; }

// Refills the candidates from the side's club. The index must go back to 0, since the old one
// could lie past the end of a shorter list.
void BlcSingleUserScreen::SideRebuild(int s) {
  Side& d = sides[s];
  d.count = ClubHittersByHomeRuns(d.club, d.candidates);
  d.index = 0;
}

// Needs the candidates already rebuilt, as it reads the current one. A club without any passes -1
// for the mug shot.
void BlcSingleUserScreen::Pictures(int s) {
  const Side& d = sides[s];
  if (g_feClumpMan != nullptr && d.art >= 0) g_feClumpMan->ClumpSet(d.art, kClubArt + ClubCode(d.club));
  MugPlayer(d.mug, d.count > 0 ? d.candidates[d.index] : -1);
}

void BlcSingleUserScreen::AllOut() {
  RodOut(rod, 0, 335, 0);
  BoxOut(box, 0);
  LogoOut(emblem);
  TextOut(heading);
  for (Side& d : sides) {
    TextOut(d.name);
    TextOut(d.controllerText);
    LogoOut(d.art);
    MugOut(d.mug);
  }
}

// Runs for both sides in each input frame, which is why changed names, controllers and highlights
// need no handling of their own. With no candidates the name is set to an empty text, clearing the
// previous player's.
void BlcSingleUserScreen::Texts(int s) {
  const Side& d = sides[s];
  // The initial and the last name, a player known by one name by that name.
  char name[64] = "";
  if (d.count > 0) PlayerNameFormat(LowMem_Player(d.candidates[d.index]), 0, 1, name, 180);
  TextSet(d.name, name);
  TextSet(d.controllerText, ControllerNames[d.controller]);
  TextColour(d.controllerText, s == active ? 4 : 0);
}

int BlcSingleUserScreen::Update() {
  switch (state) {
    case 0:
      rod = RodIn(0, 335, 0, 335);
      box = BoxIn(180, 180, 250, 116, 15, 0);
      emblem = ModelIn(kEmblem, 338, 203, 1.5f, 1, 2.0f);
      heading = TextIn("One-On-One", 340, 355, 1, 2, 2, 0);
      for (int s = 0; s < 2; ++s) {
        Side& d = sides[s];
        const float x = s == 0 ? 160 : 520;
        // Rebuilding comes first because Texts and Pictures below read the candidates. Those two
        // come last because they write to the widgets made in between. A return visit therefore
        // starts at the club's first hitter again.
        SideRebuild(s);
        d.art = g_feClumpMan != nullptr ? g_feClumpMan->Add(kClubArt + ClubCode(d.club), 0, x, 90, 40, 0) : -1;
        if (g_feClumpMan != nullptr && d.art >= 0) g_feClumpMan->ScaleStart(d.art, 15, 0, nullptr, 0, 0, 0.0f, 0.6f);
        d.mug = MugIn(-1, x - 48, 153, 0.75f, 0);
        d.name = TextIn("", x, 305, 1, 1, 0, 0);
        d.controllerText = TextIn("", x, 120, 1, 1, 0, 0);
        Texts(s);
        Pictures(s);
      }
      Legend(108);
      counter = 45;
      state = 1;
      return 0;
    case 1:
      if (--counter < 0) state = 2;
      return 0;
    case 2: {
      // The side is taken before left or right can switch it, so other presses in the same frame
      // still act on the side that was lit.
      Side& d = sides[active];
      if (FePressed(-1, kL1 | kR1)) {
        d.club = StepWrap(d.club, 0, 29, FePressed(-1, kL1) ? -1 : 1);
        SideRebuild(active);
        Pictures(active);
      }
      // Cycles 0, 1, 2 and back to 0, the range that the controller names are indexed with.
      if (FePressed(-1, kContinue)) d.controller = (d.controller + 1) % 3;
      // A club without candidates has nothing to step through: its name stays empty.
      if (FePressed(-1, kFeUp | kFeDown) && d.count > 0) {
        // Adding count - 1 steps back without going negative: with 5 candidates, up from index 0
        // gives (0 + 4) % 5 = 4. The check on count above also keeps the remainder from dividing
        // by zero.
        d.index = (d.index + (FePressed(-1, kFeUp) ? d.count - 1 : 1)) % d.count;
        Pictures(active);
      }
      if (FePressed(-1, kLeftRight)) active ^= 1;
      if (FePressed(-1, kFeBack | kFeConfirm)) {
        exitCode = FePressed(-1, kFeBack) ? -1 : 1;
        // Only a confirm records the choice; a back leaves the set-up as it was.
        if (exitCode == 1) {
          ChallengeState* c = ChallengeStateGet();
          for (int s = 0; s < 2; ++s) {
            // A side whose club has no hitters is recorded as -1, so readers of order must expect
            // that. Places 2 to 7 are not touched.
            c->order[s] = sides[s].count > 0 ? sides[s].candidates[sides[s].index] : -1;
            c->sides[s] = sides[s].controller;
          }
          // Marks the set-up as one-on-one; the bracket writes 0 here.
          c->values[4] = 1;
        }
        HintTitleSet(exitCode);
        AllOut();
        counter = 45;
        state = 3;
        // Returns before the Texts calls below, since AllOut has just sent the text widgets away.
        return 0;
      }
      // Both sides are rewritten, because a switch has to dim one controller label and light the
      // other.
      Texts(0);
      Texts(1);
      return 0;
    }
    default:
      if (--counter >= 0) return 0;
      state = 0;
      return exitCode;
  }
}

// ---- the bracket ----

BlcTourneyScreen::BlcTourneyScreen() {
  rowsSource.screen = this;
  // The bracket's own copy starts from the challenge set-up's defaults.
  for (int i = 0; i < 8; ++i) {
    // The copy is made once, at construction. State 0 does not reload it, so edits survive leaving
    // the bracket with back although the set-up never received them.
    order[i] = kBlcDefaults.order[i];
    controllers[i] = kBlcDefaults.sides[i];
  }
}

void BlcTourneyScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  // Rows outside the candidate list are left unwritten, which keeps the index below within the
  // filled part.
  if (screen == nullptr || row < 0 || row >= screen->count) return;
  const int player = screen->candidates[row];
  char name[64] = "";
  PlayerNameFormat(LowMem_Player(player), 1, 1, name, 300);
  std::snprintf(text, 128, "^c%d^%s^m%d^^j2^%d", selected ? 4 : 0, name, 290, HomeRuns(player));
}

namespace {
// Pair k's box: the left pairs at x 60, the right ones at 380; the top pairs at y 285, the
// bottom ones at 81 (their names' first line).
float PairX(int pair) { return pair >= 2 ? 380 : 60; }
// Even pairs are at the top and odd ones at the bottom: pair 0 top left, 1 bottom left, 2 top
// right, 3 bottom right.
float PairY(int pair) { return pair % 2 ? 81 : 285; }
}  // namespace

// Lays a 270-wide box over the chosen pair: 50 to 320 for a left pair, 320 to 590 for a right one.
// The texts start empty and are filled by the Texts call that ends the same Update.
void BlcTourneyScreen::PairOpen() {
  const int k = Pair();
  // The opened pair grows towards the middle of the screen so that both long names fit.
  const float x = k >= 2 ? 320 : 50;
  pairBox = BoxIn(270, 56, x, PairY(k) - 36, 5, 0);
  for (int p = 0; p < 2; ++p) pairTexts[p] = TextIn("", x + 6, PairY(k) - 20 * static_cast<float>(p), 0, 1, 0, 0);
}

void BlcTourneyScreen::PairClose() {
  BoxOut(pairBox, 0);
  for (int32_t& t : pairTexts) TextOut(t);
}

// The caller must fill candidates and count first, since the list is created from them. For a left
// pair the panel slides from x 640 to 320, for a right pair from -300 to 60, so the pair being
// edited stays in view.
void BlcTourneyScreen::PanelOpen() {
  // The roster panel comes from the side opposite the pair.
  const bool leftPair = Pair() < 2;
  const float from = leftPair ? 640 : -300, x = leftPair ? 320 : 60;
  panelBox = BoxIn(300, 300, from, 60, 15, 0);
  BoxMove(panelBox, x, 60, 15, 0);
  panelLogo = LogoIn(club, x + 150, 395, 0.5f, 0);
  LogoHighlight(panelLogo, 1);
  char header[48];
  // The 290 has to match the one in BlcTourneyScroll::FormatLine, or the HR heading and its
  // numbers would not line up.
  std::snprintf(header, sizeof header, "ROSTER^m%d^^j2^HR", 290);
  panelHeader = TextIn(header, x + 5, 338, 0, 1, 2, 0);
  if (g_feListMan != nullptr) {
    list = g_feListMan->Create(count, 8, 0, 1, 100, &rowsSource, 0, 300, 3, x + 5, 312);
    ListShow(list, count, selected);
    g_feListMan->FadeStart(list, 0, 255, 1, 15, 0, nullptr, 0, 0);
  }
}

void BlcTourneyScreen::PanelClose() {
  BoxOut(panelBox, 0);
  LogoOut(panelLogo);
  TextOut(panelHeader);
  ListOut(list);
}

void BlcTourneyScreen::BracketOut() {
  for (int32_t& t : texts) TextOut(t);
  for (int32_t& t : winners) TextOut(t);
  TextOut(round);
  RodOut(rod, 0, 340, 0);
  for (int32_t& b : pairBoxes) BoxOut(b, 0);
  for (int32_t& b : nextBoxes) BoxOut(b, 0);
  BoxOut(finalBox, 0);
  BoxOut(doneBox, 0);
  PairClose();
  PanelClose();
}

void BlcTourneyScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "Select Players"); }

int BlcTourneyScreen::NextScreen(int code) { return code == 1 ? kBlcPreGame : previousScreen; }

// Rewrites all eight places, the DONE colour and the opened pair from order and controllers, so
// Update only changes the numbers and calls this at the end.
void BlcTourneyScreen::Texts() {
  for (int i = 0; i < 8; ++i) {
    // The places under the pair boxes carry the players' whole names.
    char name[64] = "", t[128];
    PlayerNameFormat(LowMem_Player(order[i]), 1, 0, name, 175);
    // Both places of the chosen pair are lit, except in state 3, where only the edited one is. The
    // row test matters: on DONE in column 0, Pair() gives 2 + 0 = 2 and would light the top right
    // pair.
    const bool lit = row < 2 && Pair() == i / 2 && (state != 3 || place == i % 2);
    std::snprintf(t, sizeof t, "^c%d^^m10^%s^m%d^%s", lit ? 4 : 0, name, 191, kControllerLabels[controllers[i] % 3]);
    TextSet(texts[i], t);
  }
  TextColour(texts[8], row == 2 ? 4 : 8);
  // The opened pair in the long name style, the edited place lit.
  for (int p = 0; p < 2 && row < 2; ++p) {
    // The row < 2 condition of the loop keeps this index in range: on DONE in column 1, Pair()
    // would be 4 and the index 8, past the end of order.
    const int i = 2 * Pair() + p;
    char name[64] = "", t[128];
    PlayerNameFormat(LowMem_Player(order[i]), 1, 1, name, 225);
    std::snprintf(t, sizeof t, "^c%d^^m10^%s^m%d^%s", p == place ? 4 : 0, name, 241,
                  kControllerLabels[controllers[i] % 3]);
    TextSet(pairTexts[p], t);
  }
}

// State 1 is a shared wait that moves on to nextState. State 2 walks the bracket, 3 edits the
// opened pair, 4 picks from the roster, and 5 falls to the default branch and leaves. Each change
// sets counter and nextState before entering state 1, and no pad is read until the wait is over.
int BlcTourneyScreen::Update() {
  switch (state) {
    case 0:
      rod = RodIn(0, 340, 0, 340);
      round = TextIn("ROUND 1", 340, 360, 1, 2, 2, 0);
      for (int k = 0; k < 4; ++k) {
        pairBoxes[k] = BoxIn(210, 48, k >= 2 ? 640 : -240, PairY(k) - 32, 15, 0);
        BoxMove(pairBoxes[k], PairX(k) - 4, PairY(k) - 32, 15, 0);
        // The second round: the four first-round winners meet two by two.
        const float y = k % 2 ? 147 : 249;
        nextBoxes[k] = BoxIn(160, 30, k >= 2 ? 640 : -200, y - 10, 15, 5);
        BoxMove(nextBoxes[k], k >= 2 ? 350 : 130, y - 10, 15, 5);
        winners[k] = TextIn("Rd 1 Winner", (k >= 2 ? 350 : 130) + 80, y, 1, 1, 10, 15);
      }
      finalBox = BoxIn(200, 48, 640, 183 - 32, 15, 10);
      BoxMove(finalBox, 220, 183 - 32, 15, 10);
      for (int w = 0; w < 2; ++w) winners[4 + w] = TextIn("Rd 2 Winner", 320, 183 - 20 * static_cast<float>(w), 1, 1, 10, 20);
      doneBox = BoxIn(100, 30, -200, 35, 15, 0);
      BoxMove(doneBox, 240, 35, 15, 0);
      for (int i = 0; i < 8; ++i) {
        const int pair = i / 2;
        texts[i] = TextIn("", PairX(pair), PairY(pair) - 20 * static_cast<float>(i % 2), 0, 0, 0, 0);
      }
      texts[8] = TextIn("DONE", 290, 45, 1, 2, 8, 0);
      Legend(105);
      counter = 45;
      nextState = 2;
      state = 1;
      // Must follow the creation of the texts, which start out empty.
      Texts();
      return 0;
    case 1:
      if (--counter < 0) state = nextState;
      return 0;
    case 2:
      if (FePressed(-1, kFeUp | kFeDown)) row = StepWrap(row, 0, 2, FePressed(-1, kFeUp) ? -1 : 1);
      if (FePressed(-1, kLeftRight)) {
        // From DONE, left or right goes up to row 1 and keeps the column; elsewhere it changes the
        // column.
        if (row == 2) row = 1;
        else column ^= 1;
      }
      if (FePressed(-1, kFeConfirm)) {
        if (row == 2) {
          // The one place where the bracket's copy reaches the shared set-up, all eight entries at
          // once.
          ChallengeState* c = ChallengeStateGet();
          for (int i = 0; i < 8; ++i) {
            c->order[i] = order[i];
            c->sides[i] = controllers[i];
          }
          c->values[4] = 0;
          exitCode = 1;
          HintTitleSet(1);
          BracketOut();
          counter = 45;
          nextState = 5;
          state = 1;
          // Skips the Texts call below, as BracketOut has just sent those widgets away.
          return 0;
        }
        place = 0;
        PairOpen();
        Legend(106);
        counter = 5;
        nextState = 3;
        state = 1;
      } else if (FePressed(-1, kFeBack)) {
        exitCode = -1;
        HintTitleSet(-1);
        BracketOut();
        counter = 45;
        nextState = 5;
        state = 1;
        return 0;
      }
      Texts();
      return 0;
    case 3: {
      // The index is fixed before up or down moves the place, so L1 or R1 in the same frame still
      // changes the controller of the place that was lit.
      const int at = 2 * Pair() + place;
      if (FePressed(-1, kFeUp | kFeDown)) place ^= 1;
      if (FePressed(-1, kL1 | kR1)) controllers[at] = StepWrap(controllers[at], 0, 2, FePressed(-1, kL1) ? -1 : 1);
      if (FePressed(-1, kFeConfirm)) {
        // Must come before PanelOpen, which makes the list from count and shows selected. The club
        // stays the one viewed last.
        count = ClubHittersByHomeRuns(club, candidates);
        selected = 0;
        PanelOpen();
        Legend(107);
        counter = 45;
        nextState = 4;
        state = 1;
      } else if (FePressed(-1, kFeBack)) {
        PairClose();
        Legend(105);
        counter = 5;
        nextState = 2;
        state = 1;
      }
      Texts();
      return 0;
    }
    case 4: {
      if (FePressed(-1, kL1 | kR1)) {
        club = StepWrap(club, 0, 29, FePressed(-1, kL1) ? -1 : 1);
        count = ClubHittersByHomeRuns(club, candidates);
        selected = 0;
        LogoClub(panelLogo, club);
        if (g_feListMan != nullptr && list >= 0) g_feListMan->RowCountSet(list, count, 1);
      }
      const int before = selected;
      // Unlike the other lists, this one stops at its ends. With no candidates both tests fail and
      // selected stays 0.
      if (FePressed(-1, kFeUp) && selected > 0) --selected;
      if (FePressed(-1, kFeDown) && selected + 1 < count) ++selected;
      if (selected != before) ListShow(list, count, selected);
      // Writes to the bracket's own copy and leaves the panel open, so another confirm simply
      // replaces the choice. Pair 1's second place is entry 2 * 1 + 1 = 3.
      if (FePressed(-1, kFeConfirm) && count > 0) order[2 * Pair() + place] = candidates[selected];
      if (FePressed(-1, kFeBack)) {
        PanelClose();
        Legend(106);
        counter = 45;
        nextState = 3;
        state = 1;
      }
      Texts();
      return 0;
    }
    default:
      // No countdown is needed here, because state 1 has already waited for the widgets to move
      // out.
      state = 0;
      return exitCode;
  }
}
