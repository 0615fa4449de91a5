// The match overlay's list screens, each a rod with drop-down panels, a title and a list
// whose rows come from the screen's row source: the batting and fielding view pickers (they
// write the camera settings as the selection moves), the box score built from the game's
// books, the controls help and the game tips. Also the match-up header shown before the
// first pitch: both clubs' logos and the stadium's name.
#include "osd/osd_list_screens.h"

#include <cstdio>
#include <cstring>

#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "osd/fe_box.h"
#include "osd/fe_button_bar.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/fe_pools.h"
#include "osd/fe_system.h"
#include "osd/osd_graphics.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"
#include "scene/stadium_table.h"

using namespace osdw;

namespace {

// Bits tested by Pressed. BoxScoreUpdate ORs kL1 and kR1 into one mask, so either shoulder button
// switches clubs there.
constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kL1 = 0x0004, kR1 = 0x0008, kTriangle = 0x0010;

// One fixed instance per screen, holding the handles of its rod, title and list with its state
// number. Opening a screen again overwrites these handles, so it should have been closed first.
// Managers are also handed the addresses of the state fields here to write when an animation ends,
// so these objects must stay put.
OsdViewScreen s_batting, s_fielding;
OsdHelpScreen s_controls, s_tips;
OsdBoxScore s_box;
OsdMatchupHeader s_header;

// Row sources are handed to the lists by address, so they live as long as the program. They hold
// no rows themselves: each FormatLine works from the fixed tables or from s_box.
BattingViewScroll s_battingRows;
FieldingViewScroll s_fieldingRows;
OSDBoxScoreScroll s_boxRows;
OSDControlsScroll s_controlsRows;
OSDTipsScroll s_tipsRows;

OverlayWorld* W() { return OverlayWorldGet(); }
FeListMan* Lists() { return g_feListMan; }
FeRodMan* Rods() { return g_feRodMan; }
FeClumpMan* Clumps() { return g_feClumpMan; }

// The newly pressed buttons of a screen's controller (-1: either controller).
uint32_t Pressed(int controller, uint32_t mask) { return FeSystem::PadButtonsGet(controller, mask); }

void Post(int event, int32_t word) { EventMan::Post(event, &word, 0); }

// A missing list manager or list reads as row 0, so callers can index their tables with the result
// without a further check.
int ListSelected(int list) {
  const FeList* l = Lists() != nullptr ? Lists()->Get(list) : nullptr;
  return l != nullptr ? l->selected : 0;
}

// ---- view pickers ----

struct ViewSpec {
  // Index of the setting that holds the chosen view. The stored value is the row number itself, so
  // reordering the names would change what a saved setting means.
  int settingsByte;
  int rows;
  const char* const* names;
  const char* title;
  float titleX, titleY, rodY, panelHeight, listX, listY;
  // It also decides the sounds: with 0 the rod is given sound 14 on opening and 15 on closing.
  int batting;  // the batting view posts event 0 on its changes
};

// Rows 3 and 4 are also known by number in ViewUpdate, which treats a move between them specially.
// A view inserted before them needs that test changed, along with the row limit in
// BattingViewScroll::FormatLine.
const char* const kBattingViews[5] = {"Low Cam", "Med Cam", "High Cam", "Offset Cam", "Pitcher Cam"};
const char* const kFieldingViews[3] = {"Low View", "Medium View", "High View"};
// The two layouts follow the same sums from rodY: the title sits 12 below it and the list 36 below
// it (160 gives 148 and 124). The panel height is 17 for each row plus 17 more, so five rows give
// 102 and three give 68.
constexpr ViewSpec kBattingSpec{9, 5, kBattingViews, "BATTING VIEW", 432, 148, 160, 102, 520, 124, 1};
constexpr ViewSpec kFieldingSpec{10, 3, kFieldingViews, "FIELDING VIEW", 432, 128, 140, 68, 520, 104, 0};

// Opens a picker: the rod slides in from x 640 to 400 while the title and list fade up. V.state is
// 2 while the screen is animating, 0 while it takes input and 1 once it has closed.
void ViewEnter(OsdViewScreen& V, const ViewSpec& spec, ScrollStrings* rows, int controller) {
  V.controller = controller;
  if (spec.batting) Post(EVENT_BATTING_VIEW_CHANGED, 0);
  V.rod = Rods() != nullptr ? Rods()->Create("", 640, spec.rodY, 0, 30) : -1;
  if (Rods() != nullptr) Rods()->PanelsOpaqueSet(V.rod);
  if (Rods() != nullptr) {
    if (!spec.batting) Rods()->SoundSet(V.rod, 14);
    Rods()->MoveStart(V.rod, 8, 0, nullptr, 0, 0, 640, spec.rodY, 400, spec.rodY);
    Rods()->PanelSet(V.rod, 0, 1, 8, 8, nullptr, 0, 16, 208, spec.panelHeight, 1, 0);
  }
  V.title = Text(spec.title, spec.titleX, spec.titleY, 0, 2, 9, 25);
  TextAlpha(V.title, 0);
  TextFade(V.title, 0, 255, 8, 8, 0);
  // Taking the current setting both as the stored value and as the list's selection means the
  // first ViewUpdate sees no change and posts nothing.
  V.stored = W()->SettingGet(spec.settingsByte);
  V.list = Lists() != nullptr ? Lists()->Create(spec.rows, spec.rows, 0, 1, 25, rows, 0, 208, 2, spec.listX, spec.listY)
                              : -1;
  // Set before the list's fade starts, because the fade is given this field's address together
  // with the value 0 to put there when it ends. Until then ViewUpdate ignores the pad.
  V.state = 2;
  if (Lists() != nullptr && V.list >= 0) {
    Lists()->StyleSet(V.list, 1);
    Lists()->RowCountSet(V.list, spec.rows, 0);  // the rows again, centred
    Lists()->SelectSet(V.list, V.stored);
    // The list reads the up and down buttons itself here. ViewUpdate only compares its selection,
    // unlike the help and box score screens, which move their lists by hand.
    Lists()->PadInputSet(V.list, 1);
    Lists()->FadeStart(V.list, 0, 255, 1, 8, 16, &V.state, 0, 0);
  } else {
    // With no list there is no fade to bring the state to 0, so it is set at once and triangle can
    // still close the screen.
    V.state = 0;
  }
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(57);
}

// Starts the closing animation. The setting is left as the last selection wrote it, so closing is
// not a cancel.
void ViewClose(OsdViewScreen& V, const ViewSpec& spec) {
  if (Lists() != nullptr) Lists()->FadeStart(V.list, 255, 0, 1, 8, 0, nullptr, 0, 1);
  // The fade's last argument has the list freed when it ends, so the handle is forgotten at once.
  // The same goes for the rod below.
  V.list = -1;
  V.state = 2;
  if (Rods() != nullptr && V.rod >= 0) {
    if (!spec.batting) Rods()->SoundSet(V.rod, 15);
    Rods()->PanelClose(V.rod, 0, 8, 0, nullptr, 0);
    // The rod slides back out after a delay of 16, leaving the list and title time to fade over 8.
    // The end of this move writes 1 to the state, which is how ViewUpdate learns that the screen
    // is gone.
    Rods()->MoveStart(V.rod, 8, 16, &V.state, 1, 1, 400, spec.rodY, 640, spec.rodY);
  } else {
    // No rod means no move to wait for: the ViewUpdate that called this returns 1 in the same
    // call.
    V.state = 1;
  }
  V.rod = -1;
  TextFadeOut(V.title, 8);
  Sound(8);
}

// Run repeatedly after ViewEnter. It returns 0 while the picker is open or animating and 1 once
// the closing has finished.
int ViewUpdate(OsdViewScreen& V, const ViewSpec& spec) {
  if (V.state == 0) {
    const int selected = ListSelected(V.list);
    if (selected != V.stored) {
      // The old row is kept before it is overwritten, since the posted word depends on both ends
      // of the move: 3 to 4 posts 0, while 2 to 3 posts 1.
      const int old = V.stored;
      V.stored = selected;
      W()->SettingSet(spec.settingsByte, selected);
      // Moving between Offset Cam and Pitcher Cam keeps the batter's camera in place.
      if (spec.batting) Post(EVENT_BATTING_VIEW_CHANGED, (old == 3 && selected == 4) || (old == 4 && selected == 3) ? 0 : 1);
    }
    if (Pressed(V.controller, kTriangle)) ViewClose(V, spec);
  }
  return V.state == 1 ? 1 : 0;
}

// ---- controls help and game tips ----
// Both pages are the match's fixed tables, every line of them taken: what a person does when
// the ball is put in play with AUTO FIELDING off, and where that option is, is told in the
// README's "How to play" rather than squeezed in here.

const char* const kControlCategories[7] = {"Defense Fielder Without Ball", "Defense Fielder With Ball",
                                           "Defense Pitcher Stage 1",      "Defense Pitcher Stage 2",
                                           "Offense Batter",               "Offense Batter (Baserunner)",
                                           "Offense Baserunner"};
// The words after the button pictures are near-white, and so is the lines' own colour in
// which the pictures are drawn: a picture is drawn in its colours times the string's, so the
// plain grey 0 shows it at half its own, and its sign then sinks into the dark panel.
const char* const kControlLines[7][10] = {
    {"^b8^^m42^^c19^Movement", "^b5^^m42^^c19^Sprint", "^b3^^m42^^c19^Jump Catch", "^b0^^m42^^c19^Dive Catch",
     "^b2^^m42^^c19^Switch Player", "^b7^^m42^^c19^Auto Catch and Throw",
     "^b7^^m42^^b1^^m73^^c19^Auto Catch and Throw 1B", "^b7^^m42^^b3^^m73^^c19^Auto Catch and Throw 2B",
     "^b7^^m42^^b2^^m73^^c19^Auto Catch and Throw 3B", "^b7^^m42^^b0^^m73^^c19^Auto Catch and Throw H"},
    {" ", "^b8^^m42^^c19^Movement", "^b5^^m42^^c19^Sprint", "^b1^^m42^^c19^Throw 1B", "^b3^^m42^^c19^Throw 2B",
     "^b2^^m42^^c19^Throw 3B", "^b0^^m42^^c19^Throw Home", "^b4^^m42^^c19^Throw Relay", " ", " "},
    {" ", "^b3^^m42^^c19^Select Pitch Type 1", "^b0^^m42^^c19^Select Pitch Type 2", "^b2^^m42^^c19^Select Pitch Type 3",
     "^b1^^m42^^c19^Select Pitch Type 4", "^b5^^m42^^c19^Infield Information Select",
     "^b4^^m42^^c19^Outfield Information Select", "^b6^^m42^^c19^Quick Menu", "^b7^^m42^^c19^Position Player View",
     " "},
    {" ", "^b1^^m42^^c19^Pickoff 1B", "^b3^^m42^^c19^Pickoff 2B", "^b2^^m42^^c19^Pickoff 3B",
     "^b0^^m31^^b8^^m73^^c19^Pitch Ball", "^b7^^m42^^b0^^m73^^c19^Pitchout (Int. Walk)",
     "^b5^^m42^^c19^Infield Information Select", "^b4^^m42^^c19^Outfield Information Select", " ", " "},
    {"^b8^^m42^^c19^Bat cursor/hit direction", "^b0^^m42^^c19^Swing Bat", "^b1^^m42^^c19^Hold For Bunt",
     "^b2^^m42^^c19^Select Normal/Power Hitting", "^b7^^m42^^c19^Pitch History",
     "^b7^^m42^^b3^^m73^^c19^Guess Pitch Type 1", "^b7^^m42^^b0^^m73^^c19^Guess Pitch Type 2",
     "^b7^^m42^^b2^^m73^^c19^Guess Pitch Type 3", "^b7^^m42^^b1^^m73^^c19^Guess Pitch Type 4",
     "^b7^^m42^^b8^^m73^^c19^Guess Pitch Location"},
    {"^b3^^m42^^c19^Hit & Run", "^b6^^m42^^c19^Lead Off All Runners", "^b4^^m42^^c19^Lead Return",
     "^b6^^m42^^b8^^m73^^c19^Lead Off Selected Runner", "^b4^^m42^^b8^^m73^^c19^Lead Off Return",
     "^b5^^m42^^b3^^m73^^c19^Steal Runner 2B", "^b5^^m42^^b2^^m73^^c19^Steal Runner 3B",
     "^b5^^m42^^b0^^m73^^c19^Steal Runner Home", " ", " "},
    {"^b4^^m42^^c19^Return All", "^b5^^m42^^c19^Sprint", "^b6^^m42^^c19^Advance All Runners",
     "^b3^^m42^^b13^^m73^^c19^Advance Runner To 2B", "^b2^^m42^^b13^^m73^^c19^Advance Runner To 3B",
     "^b0^^m42^^b13^^m73^^c19^Advance Runner To Home", "^b1^^m42^^b14^^m73^^c19^Return Runner To 1B",
     "^b3^^m42^^b14^^m73^^c19^Return Runner To 2B", "^b2^^m42^^b14^^m73^^c19^Return Runner To 3B", ""},
};

// Same order as kTipLines: the list's row picks both the heading and the block of lines.
const char* const kTipCategories[7] = {"Total Control Batting", "Total Control Fielding", "Guess Pitch Location",
                                       "Guess Pitch Type",      "Pitch Location & Type",  "Power Pitching",
                                       "View Pitch History"};
// Each category fills all 11 places, with a single space for an empty line. HelpRefresh hands
// every entry to TextSet, and a place left out would be a null pointer.
const char* const kTipLines[7][11] = {
    {"^c9^Controls", "Hold L2 button before the pitch", "for special batting functions.", " ",
     "Pitcher cannot pitch while L2", "button is pressed.", " ", " ", " ", " ", " "},
    {"^c9^Controls", "Hold L2 button when the ball", "approaches the user-controlled", "fielder.", " ", "^c9^Result",
     "Automatic special moves like bare", "handed pickups, twists, crow", "hops and backhanded stabs.",
     "Throws to the appropriate", "base/fielder are automatic."},
    {"^c9^Controls", "L2 button + directional buttons.", " ", "^c9^Guess Correct", "Batting cursor size increases.", " ",
     " ", " ", "^c9^Guess Wrong", "Batting cursor size decreases.", " "},
    {"^c9^Controls", "L2 button + pitch icon button.", " ", "^c9^Guess Correct", "Batting cursor size increases.", " ",
     "^c9^Guess Wrong", "Batting cursor size decreases.", " ", " ", " "},
    {"^c9^Controls", "L2 button + directional buttons.", "+ pitch icon button.", "^c9^Guess Correct",
     "'Double lock-on' cursor", "(extra power). Use directional", "buttons to hit to any",
     "field, fly balls or grounders.", "^c9^Guess Wrong", "Batting cursor size decreases.", "two-fold."},
    {"^c9^Controls", "Hold X button when pitching the", "ball.", "^c9^Positive", "Increases speed when any pitch is",
     "selected.", "^c9^Negative", "Uses more pitcher stamina than", "regular pitching.", " ", " "},
    {"^c9^Controls", " ", "L2 button", " ", " ", " ", " ", " ", " ", " ", " "},
};

// Everything that differs between the controls page and the tips page, so that one set of Help
// functions can run both.
struct HelpSpec {
  const char* const* categories;
  const char* const* lines;  // lineCount per category
  int lineCount;
  int lineJustification;
  float lineX, lineY, lineStep;
  float titleY, rodY;
  // The height comes first here but last of the three sizes in PanelSet, so HelpEnter passes them
  // in the order 1, 2, 0. The last two are flags kept as floats and cast back to int.
  float panels[3][5];  // height, x, width, hanging, behind
  int listFont;
  float listY;
  // The countdown is the length plus the delay: 15 + 30 = 45 for the controls and 8 + 16 = 24 for
  // the tips. It has to be changed along with them, as it alone decides when the page starts
  // taking input.
  int length, delay, countdown;
  // The lines' own colour: near-white, in which the controls' button pictures are drawn and
  // the tips' words are written.
  int lineColour;
};

constexpr HelpSpec kControlsSpec{kControlCategories, &kControlLines[0][0], 10, 0, 294, 345, 29, 395, 375,
                                 {{40, 140, 400, 0, 0}, {265, -10, 270, 1, 1}, {315, 270, 360, 1, 1}},
                                 0, 290, 15, 30, 45, kTextPlain};
constexpr HelpSpec kTipsSpec{kTipCategories, &kTipLines[0][0], 11, 1, 450, 300, 22, 355, 335,
                             {{40, 140, 400, 0, 0}, {265, -10, 270, 1, 1}, {265, 270, 360, 1, 1}},
                             1, 250, 8, 16, 24, kTextPlain};

// Opens a help page on its first category. No fade reports back here: the counter times the
// opening, with state 0 for waiting, 1 for taking input and 2 for closed.
void HelpEnter(OsdHelpScreen& H, const HelpSpec& spec, ScrollStrings* rows, int controller) {
  H.controller = controller;
  // The controls use ten lines and the tips eleven, so the controls leave a place unused. It must
  // hold -1, because HelpClose runs over the whole array.
  for (int& s : H.lines) s = -1;
  H.title = -1;
  const int n = spec.length, d = spec.delay;
  H.rod = Rods() != nullptr ? Rods()->Create("", 0, spec.rodY, 2, 120) : -1;
  if (Rods() != nullptr) Rods()->PanelsOpaqueSet(H.rod);
  if (Rods() != nullptr) {
    Rods()->FadeStart(H.rod, 0, 255, n, 0, nullptr, 0, 0);
    for (int p = 0; p < 3; ++p) {
      const float* q = spec.panels[p];
      Rods()->PanelSet(H.rod, p, 1, n, n, nullptr, 0, q[1], q[2], q[0], int(q[3]), int(q[4]));
    }
  }
  // The category's name on the tab over the sky: near-white, the body's headings are blue.
  H.title = Text(spec.categories[0], 340, spec.titleY, 1, 2, kTextPlain, 100);
  TextAlpha(H.title, 0);
  TextFade(H.title, 0, 255, n, d, 0);
  // The first lineCount entries of the table are category 0, the row a new list starts on. Heights
  // grow upwards, so each line is one step lower: the tips run from 300 down to 80.
  for (int i = 0; i < spec.lineCount; ++i) {
    H.lines[i] = Text(spec.lines[i], spec.lineX, spec.lineY - spec.lineStep * float(i), spec.lineJustification, 1, spec.lineColour, 100);
    TextAlpha(H.lines[i], 0);
    TextFade(H.lines[i], 0, 255, n, d, 0);
  }
  H.list = Lists() != nullptr ? Lists()->Create(7, 11, 0, spec.listFont, 100, rows, 0, 360, 4, 250, spec.listY) : -1;
  if (Lists() != nullptr) Lists()->FadeStart(H.list, 0, 255, 1, n, d, nullptr, 0, 0);
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(57);
  H.counter = spec.countdown;
  // The state that HelpUpdate enters when the counter runs out. HelpClose sets it to 2 and reuses
  // the same wait.
  H.next = 1;
  H.state = 0;
}

// Shows the selected category by changing the words of the text objects made in HelpEnter, which
// keep their places and fades. It has to follow each move of the list, since nothing else keeps
// the two in step.
void HelpRefresh(OsdHelpScreen& H, const HelpSpec& spec) {
  const int c = ListSelected(H.list);
  for (int i = 0; i < spec.lineCount; ++i) TextSet(H.lines[i], spec.lines[c * spec.lineCount + i]);
  TextSet(H.title, spec.categories[c]);
}

// Takes the page down and restarts the counter with 2 as the next state, so HelpUpdate reports the
// end once the animations have had their time.
void HelpClose(OsdHelpScreen& H, const HelpSpec& spec) {
  const int n = spec.length;
  if (Rods() != nullptr && H.rod >= 0) {
    // The rod waits out the delay before fading, while its panels, the words and the list go at
    // once. Its fade also frees it, so the handle is dropped below.
    Rods()->FadeStart(H.rod, 255, 0, n, spec.delay, nullptr, 0, 1);
    for (int p = 0; p < 3; ++p) Rods()->PanelClose(H.rod, p, n, 0, nullptr, 0);
  }
  H.rod = -1;
  TextFadeOut(H.title, n);
  for (int& s : H.lines) TextFadeOut(s, n);
  if (Lists() != nullptr) Lists()->FadeStart(H.list, 255, 0, 1, n, 0, nullptr, 0, 1);
  H.list = -1;
  H.counter = spec.countdown;
  H.next = 2;
  H.state = 0;
}

// Run repeatedly after HelpEnter. It returns 1 when the page has closed and 0 until then.
int HelpUpdate(OsdHelpScreen& H, const HelpSpec& spec) {
  switch (H.state) {
    case 0:
      // The test comes after the decrement, so a countdown of 45 lasts 46 calls: the 45th brings
      // the counter to 0 and the 46th to -1. The new state is acted on from the call after that.
      if (--H.counter < 0) H.state = H.next;
      break;
    case 1:
      // One button is served per call, with up before down and down before triangle. The list is
      // moved here rather than by its own pad input so that the lines can be refreshed in the same
      // step.
      if (Pressed(H.controller, kUp)) {
        if (Lists() != nullptr) Lists()->SelectMove(H.list, 0);
        HelpRefresh(H, spec);
      } else if (Pressed(H.controller, kDown)) {
        if (Lists() != nullptr) Lists()->SelectMove(H.list, 1);
        HelpRefresh(H, spec);
      } else if (Pressed(H.controller, kTriangle)) {
        Sound(8);
        HelpClose(H, spec);
      }
      break;
    default:
      return 1;
  }
  return 0;
}

// ---- box score ----

const TeamRecord* SideTeam(int side) { return LowMem_GameTeam(side); }

// The caller's buffer must hold 17 bytes: at most 16 characters of the nickname and the
// terminator. A side without a team gives an empty string.
void ClubName(int side, char* out) {
  const TeamRecord* t = SideTeam(side);
  std::snprintf(out, 17, "%.16s", t != nullptr ? reinterpret_cast<const char*>(t->header + TeamRecord::kNickname) : "");
}

// The per-game statistics set is in force while the box score reads its figures.
struct GameStatsSelected {
  // Member initialisers run before the constructor's body, so this records the set in force before
  // SetSelect(2) replaces it. Nesting works as well: an inner object records 2 and puts 2 back.
  int previous = PlayerStats::Selected();
  GameStatsSelected() { PlayerStats::SetSelect(2); }
  ~GameStatsSelected() { PlayerStats::SetSelect(previous); }
};

// Passing no buffer asks for the number alone. Bat and Pitch read whichever statistics set is
// selected, so callers keep a GameStatsSelected alive around them.
float Bat(int player, int kind) { return PlayerBatStatFormat(LowMem_Player(player), kind, nullptr); }
float Pitch(int player, int kind) { return PlayerPitchStatFormat(LowMem_Player(player), kind, nullptr); }

// Appends to the side's highlight lines. When the side is full the line is dropped silently, and a
// line that is too long is cut to kLineBytes.
void LineStore(int side, const char* line) {
  if (s_box.lineCount[side] >= OsdBoxScore::kLines) return;
  std::snprintf(s_box.lines[side][s_box.lineCount[side]++], OsdBoxScore::kLineBytes, "%s", line);
}

// Without a font engine everything measures 0. BoxScoreHighlightsAdd allows for that when it
// stores its last line.
float Width(const char* text) { return g_feFontEngine != nullptr ? g_feFontEngine->TextWidthGet(text, 1) : 0.0f; }

// The side's totals of a batting or pitching figure over the players the box score lists.
void SideTotal(int side, bool batting, int kind, char* out) {
  // Only the listed players are added, so the totals always agree with the rows above them. The
  // caller's buffer must hold 16 bytes.
  float sum = 0;
  if (batting)
    for (int i = 0; i < s_box.batterCount[side]; ++i) sum += Bat(s_box.batters[side][i], kind);
  else
    for (int i = 0; i < s_box.pitcherCount[side]; ++i) sum += Pitch(s_box.pitchers[side][i], kind);
  // Figure 24 counts outs, so outs are summed and turned into innings only at the end. Pitchers
  // with 17 and 10 outs make 27, which adding their printed innings as decimals would not give.
  if (!batting && kind == 24) FeInningsFormat(int(sum), out);
  else std::snprintf(out, 16, "%d", int(sum));
}

}  // namespace

const OsdBoxScore& OsdBoxScoreGet() { return s_box; }

// Puts all the screens back to their default state. Handles are only forgotten here, not freed, so
// whatever is still on display is no longer reachable through these objects. It also puts the box
// score back on its default side.
void OsdListScreensReset() {
  s_batting = OsdViewScreen{};
  s_fielding = OsdViewScreen{};
  s_controls = OsdHelpScreen{};
  s_tips = OsdHelpScreen{};
  s_box = OsdBoxScore{};
  s_header = OsdMatchupHeader{};
}

// A number outside the table gives an empty string, so the result can go straight to Text.
const char* OsdStadiumNameGet(int stadium) {
  return stadium >= 0 && stadium < stadium::kCount ? stadium::kNames[stadium] : "";
}

// ---- row sources ----

// The views' rows stand on the rod's black panel: the unlit ones are drawn near-white, as the
// help screens' rows are, since the palette's grey reads too faintly there in the small font.
void BattingViewScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  // A row outside the table leaves the caller's text as it was. The limit is written out here, so
  // it has to follow the size of kBattingViews.
  if (row < 0 || row >= 5) return;
  std::snprintf(text, 128, "^c%d^%s", selected ? 4 : kTextPlain, kBattingViews[row]);
}

void FieldingViewScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (row < 0 || row >= 3) return;
  std::snprintf(text, 128, "^c%d^%s", selected ? 4 : kTextPlain, kFieldingViews[row]);
}

void OSDControlsScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (row < 0 || row >= 7) return;
  std::snprintf(text, 128, "^j2^^c%d^%s", selected ? 4 : kTextPlain, kControlCategories[row]);
}

void OSDTipsScroll::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (row < 0 || row >= 7) return;
  std::snprintf(text, 128, "^j2^^c%d^%s", selected ? 4 : kTextPlain, kTipCategories[row]);
}

// Formats a row of the side being shown. BoxScoreBuild stores just a kind and a value per row, and
// the figures are read from the books each time a row is formatted.
void OSDBoxScoreScroll::FormatLine(int32_t row, int32_t, char* text, int32_t) {
  const int side = s_box.side;
  if (row < 0 || row >= s_box.rowCount[side]) return;
  // The value is a player number for the batter and pitcher rows, an index into the side's
  // highlight lines for a highlight, and 0 for the other kinds.
  const int kind = s_box.rows[side][row][0], value = s_box.rows[side][row][1];
  GameStatsSelected game;
  char club[17], name[64] = "", v[8][16] = {};
  // A row holds 127 characters: names and figures are cut to what fits beside the markup.
  switch (kind) {
    case BOX_BATTING_HEADER:
      ClubName(side, club);
      std::snprintf(text, 128, "^c%d^%s^m170^^j1^AB^m205^R^m240^H^m285^RBI^m325^BB^m365^SO^m410^AVG", kTextHeading, club);
      break;
    case BOX_BATTER: {
      const PlayerRecord* p = LowMem_Player(value);
      PlayerNameFormat(p, 2, 1, name, 150);
      // In the order of the header's columns: AB, R, H, RBI, BB, SO, AVG. A column moved in one
      // place must be moved in both.
      const int kinds[7] = {1, 30, 11, 31, 37, 36, 54};
      for (int i = 0; i < 7; ++i) PlayerBatStatFormat(p, kinds[i], v[i]);
      // The cuts are exact with a two-digit colour: 5 for the colour, 1 space, 26 of name, 10 of
      // markup and 7 for the first figure make 49, and six more columns of 6 + 7 bring it to 127.
      // A wider name or another column has to be paid for elsewhere.
      std::snprintf(text, 128, "^c%d^ %.26s^m170^^j1^%.7s^m205^%.7s^m240^%.7s^m285^%.7s^m325^%.7s^m365^%.7s^m410^%.7s", kTextPlain, name, v[0],
                    v[1], v[2], v[3], v[4], v[5], v[6]);
      break;
    }
    case BOX_BATTING_TOTALS: {
      // The average has no total, because averages do not add up. The pitching totals leave out
      // the ERA for the same reason.
      const int kinds[6] = {1, 30, 11, 31, 37, 36};
      for (int i = 0; i < 6; ++i) SideTotal(side, true, kinds[i], v[i]);
      std::snprintf(text, 128, "^c%d^ %.27s^m170^^j1^^c%d^%.7s^m205^%.7s^m240^%.7s^m285^%.7s^m325^%.7s^m365^%.7s", kTextHeading, "Totals", kTextPlain,
                    v[0], v[1], v[2], v[3], v[4], v[5]);
      break;
    }
    case BOX_PITCHING_HEADER:
      std::snprintf(text, 128, "^c%d^Pitching^m170^^j1^IP^m205^H^m240^R^m285^ER^m325^BB^m365^SO^m420^ERA", kTextHeading);
      break;
    case BOX_PITCHER: {
      const PlayerRecord* p = LowMem_Player(value);
      PlayerNameFormat(p, 2, 1, name, 150);
      // Again in column order: IP, H, R, ER, BB, SO, ERA. Runs are 19 and earned runs 18, so the
      // numbers do not rise from left to right.
      const int kinds[7] = {24, 15, 19, 18, 21, 22, 29};
      for (int i = 0; i < 7; ++i) PlayerPitchStatFormat(p, kinds[i], v[i]);
      std::snprintf(text, 128, "^c%d^ %.26s^m170^^j1^%.7s^m205^%.7s^m240^%.7s^m285^%.7s^m325^%.7s^m365^%.7s^m420^%.7s", kTextPlain, name, v[0],
                    v[1], v[2], v[3], v[4], v[5], v[6]);
      break;
    }
    case BOX_PITCHING_TOTALS: {
      const int kinds[6] = {24, 15, 19, 18, 21, 22};
      for (int i = 0; i < 6; ++i) SideTotal(side, false, kinds[i], v[i]);
      std::snprintf(text, 128, "^c%d^ %.27s^^m170^^j1^^c%d^%.7s^m205^%.7s^m240^%.7s^m285^%.7s^m325^%.7s^m365^%.7s", kTextHeading, "Totals", kTextPlain,
                    v[0], v[1], v[2], v[3], v[4], v[5]);
      break;
    }
    case BOX_HIGHLIGHTS_HEADER:
      ClubName(side, club);
      std::snprintf(text, 128, "^c%d^%s Highlights", kTextHeading, club);
      break;
    case BOX_HIGHLIGHT:
      if (value >= 0 && value < s_box.lineCount[side]) std::snprintf(text, 128, "^c%d^%s", kTextPlain, s_box.lines[side][value]);
      break;
    default:
      // Blank rows come through here and get a single space.
      std::snprintf(text, 128, " ");
      break;
  }
}

// A highlight of one category: the label, then every player with the figure and his count,
// wrapping onto unlabelled lines where a piece would reach 461 pixels.
// The bytes of the colour code ("^c19^") a highlight line's row puts before it.
constexpr size_t kHighlightColourBytes = 5;

// Players are taken in the order given and those without a figure are passed over, so a category
// nobody scored in adds no line. With home runs of 0, 2 and 1 the line starts with the label and
// the second player's (2), then a comma and the third's (1).
void OSDGraphics::BoxScoreHighlightsAdd(const int* players, int count, int side, int category, int batting) {
  if (side < 0 || side > 1) return;
  GameStatsSelected game;
  static const struct {
    int kind;
    const char* label;
  } kBatting[7] = {{21, "2B :"}, {22, "3B :"}, {23, "HR :"}, {31, "RBI :"}, {38, "HBP :"}, {48, "SB :"}, {46, "E :"}},
    kPitching[4] = {{23, "TBF :"}, {4, "W :"}, {7, "L :"}, {10, "S :"}};
  // Batting has seven categories and pitching four. The loops at the end of BoxScoreBuild use the
  // same two counts.
  if (category < 0 || category >= (batting ? 7 : 4)) return;
  const int kind = batting ? kBatting[category].kind : kPitching[category].kind;
  const char* label = batting ? kBatting[category].label : kPitching[category].label;
  char line[OsdBoxScore::kLineBytes] = "", piece[OsdBoxScore::kLineBytes], value[16], name[PlayerRecord::kNameSize + 1];
  float width = 0;
  int listed = 0;
  for (int i = 0; i < count; ++i) {
    const PlayerRecord* p = LowMem_Player(players[i]);
    if (p == nullptr) continue;
    // The number decides whether the player is listed, and the text written to value by the same
    // call is what gets printed.
    const float figure = batting ? PlayerBatStatFormat(p, kind, value) : PlayerPitchStatFormat(p, kind, value);
    if (figure <= 0) continue;
    std::snprintf(name, sizeof name, "%s", p->LastName());
    // The first player who qualifies starts the line with the label, even if others before him
    // were skipped.
    if (listed++ == 0) {
      std::snprintf(line, sizeof line, "%s  %s(%s)", label, name, value);
      width = Width(line);
      continue;
    }
    // The piece starts with a move to the pixel where the line ends, so its own width is where the
    // joined line would end. After a line of 300 pixels it begins with a move to 300.
    std::snprintf(piece, sizeof piece, "^m%d^, %s(%s)", int(Width(line)), name, value);
    width = Width(piece);
    // A line also wraps where the piece would not fit its 128 bytes, with room left for the
    // colour code its row puts before it.
    if (width < 461 && std::strlen(line) + std::strlen(piece) + kHighlightColourBytes < sizeof line) {
      std::strncat(line, piece, sizeof line - std::strlen(line) - 1);
    } else {
      // The full line is stored and the piece is written again without its comma and move, as it
      // now starts a line.
      LineStore(side, line);
      std::snprintf(line, sizeof line, "%s(%s)", name, value);
      width = Width(line);
    }
  }
  // The loop stores a line only when it wraps, so the last one is still pending here. A width of 0
  // is accepted if there is no font engine, since every line measures 0 then.
  if (listed > 0 && (width > 0 || g_feFontEngine == nullptr)) LineStore(side, line);
}

// Gathers the players first, then picks the honours, then writes the highlights and rows. The
// order matters: the honours loop may rearrange the pitchers, and the rows need the final order
// and the number of highlight lines.
void OSDGraphics::BoxScoreBuild() {
  GameStatsSelected game;
  OsdBoxScore& B = s_box;
  // Setting the counts to 0 is what empties the lists. The highlight lines are appended to, so
  // without this a second build would add to the first one's.
  for (int side = 0; side < 2; ++side) B.rowCount[side] = B.lineCount[side] = B.batterCount[side] = B.pitcherCount[side] = 0;
  B.playerOfTheGame = B.winner = B.loser = B.saver = -1;
  B.playerOfTheGameBatter = 0;
  // Level scores count as side 0.
  B.winningSide = LineScore::Get(0, 10, LineScore::kRuns) < LineScore::Get(1, 10, LineScore::kRuns) ? 1 : 0;
  for (int side = 0; side < 2; ++side) {
    TeamRecord* team = LowMem_GameTeam(side);
    if (team == nullptr) continue;
    // The roster pass below meets the fielders again, and this keeps each player to one row.
    auto listed = [&](int player) {
      for (int i = 0; i < B.batterCount[side]; ++i)
        if (B.batters[side][i] == player) return true;
      return false;
    };
    // The nine fielding positions come first, whether or not the player has batted. A position
    // without a player record is skipped.
    for (int position = 0; position < 9 && B.batterCount[side] < OsdBoxScore::kBatters; ++position) {
      const int player = team->roster.PlayerAtPosition(position);
      if (LowMem_Player(player) != nullptr && !listed(player)) B.batters[side][B.batterCount[side]++] = player;
    }
    // Everybody else who came to bat, in roster order.
    for (int i = 0; i < Roster::kPlaces && B.batterCount[side] < OsdBoxScore::kBatters; ++i) {
      const int player = team->roster.PlayerAt(i);
      // A negative entry marks the end of the roster.
      if (player < 0) break;
      if (!listed(player) && Bat(player, 40) > 0) B.batters[side][B.batterCount[side]++] = player;
    }
    for (int i = 0; i < Roster::kPlaces && B.pitcherCount[side] < OsdBoxScore::kPitchers; ++i) {
      const int player = team->roster.PlayerAt(i);
      if (player < 0) break;
      if (Pitch(player, 0) != 0) B.pitchers[side][B.pitcherCount[side]++] = player;
    }
  }
  // The player of the game: the winning side's best batter...
  int best = 0;
  for (int i = 0; i < B.batterCount[B.winningSide]; ++i) {
    const int p = B.batters[B.winningSide][i];
    // Home runs count double on top of hits and runs batted in: two hits, one of them a home run,
    // with three batted in score 2 + 2 + 3 = 7.
    const int score = 2 * int(Bat(p, 23)) + int(Bat(p, 11)) + int(Bat(p, 31));
    // Only a higher score replaces the choice, so the earlier listed batter wins a tie. If nobody
    // scores above 0 the choice stays at -1 and the winning pitcher takes it below.
    if (score > best) best = score, B.playerOfTheGame = p, B.playerOfTheGameBatter = 1;
  }
  // ... unless only the winning pitcher stands out, or a complete game without a hit.
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < B.pitcherCount[side]; ++i) {
      const int p = B.pitchers[side][i];
      const int wins = int(Pitch(p, 4));
      // A pitcher is given one of the three roles, tested in the order win, loss, save.
      if (wins > 0) {
        B.winner = p;
        if (B.playerOfTheGame < 0) B.playerOfTheGame = p, B.playerOfTheGameBatter = 0;
      } else if (Pitch(p, 7) > 0) {
        B.loser = p;
      } else if (Pitch(p, 10) > 0) {
        B.saver = p;
      }
      // Whole innings are outs divided by 3: 27 outs give 9 and pass, 26 give 8 and do not.
      // Together with no hits and a win this replaces a batter already chosen.
      if (int(Pitch(p, 24)) / 3 > 8 && Pitch(p, 15) == 0 && Pitch(p, 2) > 0 && wins > 0)
        B.playerOfTheGame = p, B.playerOfTheGameBatter = 0;
      // Swaps this pitcher to the head of the list. The one moved to place i was at place 0 and
      // has already been looked at, so the loop neither misses nor repeats anybody.
      if (Pitch(p, 1) > 0 && i != 0) {
        B.pitchers[side][i] = B.pitchers[side][0];
        B.pitchers[side][0] = p;
      }
    }
  }
  for (int side = 0; side < 2; ++side) {
    // Batting categories come first, so their lines stand above the pitching ones among the
    // highlights.
    for (int c = 0; c < 7; ++c) BoxScoreHighlightsAdd(B.batters[side], B.batterCount[side], side, c, 1);
    for (int c = 0; c < 4; ++c) BoxScoreHighlightsAdd(B.pitchers[side], B.pitcherCount[side], side, c, 0);
    int n = 0;
    // Rows past kRows are dropped, and as n stops there too, rowCount never exceeds the array.
    auto row = [&](int kind, int value) {
      if (n >= OsdBoxScore::kRows) return;
      B.rows[side][n][0] = kind;
      B.rows[side][n][1] = value;
      ++n;
    };
    row(BOX_BATTING_HEADER, 0);
    for (int i = 0; i < B.batterCount[side]; ++i) row(BOX_BATTER, B.batters[side][i]);
    row(BOX_BATTING_TOTALS, 0);
    row(BOX_BLANK, 0);
    row(BOX_PITCHING_HEADER, 0);
    for (int i = 0; i < B.pitcherCount[side]; ++i) row(BOX_PITCHER, B.pitchers[side][i]);
    row(BOX_PITCHING_TOTALS, 0);
    row(BOX_BLANK, 0);
    row(BOX_HIGHLIGHTS_HEADER, 0);
    for (int i = 0; i < B.lineCount[side]; ++i) row(BOX_HIGHLIGHT, i);
    B.rowCount[side] = n;
  }
}

// The box score's page behind its list, and the list's left edge.
constexpr float kBoxPageX = 160, kBoxPageWidth = 470, kBoxListX = 170;

// Opens the box score on the side last shown, as B.side is left alone here. The states differ from
// the view pickers': 1 is animating, 0 takes input and 2 is closed.
void OSDGraphics::BoxScoreEnter(int controller) {
  OsdBoxScore& B = s_box;
  // The build has to come first, because the list is created with the side's row count.
  BoxScoreBuild();
  B.controller = controller;
  B.rod = Rods() != nullptr ? Rods()->Create("", 0, 360, 2, 30) : -1;
  if (Rods() != nullptr) Rods()->PanelsOpaqueSet(B.rod);
  if (Rods() != nullptr) {
    Rods()->FadeStart(B.rod, 0, 255, 8, 8, nullptr, 0, 0);
    // The title's tab above the rod and the page behind the list below it.
    Rods()->PanelSet(B.rod, 0, 1, 8, 8, nullptr, 0, 160, 200, 35, 0, 0);
    Rods()->PanelSet(B.rod, 1, 1, 8, 8, nullptr, 0, kBoxPageX, kBoxPageWidth, 280, 1, 1);
  }
  B.logo = Clumps() != nullptr ? Clumps()->AddSpinning(B.side == 0 ? FeClumpMan::kAwayLogo : FeClumpMan::kHomeLogo, 0,
                                                     100, 210, 25, 0)
                               : -1;
  if (Clumps() != nullptr) {
    Clumps()->ScaleSet(B.logo, 3, 3, 3);
    Clumps()->AnglesSet(B.logo, 0, 180, 0);
    Clumps()->LightingSet(B.logo, 1);
    Clumps()->PulseStart(B.logo, 40, 60, 2, 1.0f, 1.3f, 1.6f);
    Clumps()->AlphaSet(B.logo, 0, 0, 0, 0);
    Clumps()->FadeStart(B.logo, 0, 255, 8, 0, nullptr, 0, 0);
  }
  B.title = Text("BOX SCORE", 260, 378, 1, 2, kTextHeading, 25);
  TextAlpha(B.title, 0);
  TextFade(B.title, 0, 255, 8, 16, 0);
  // Set before the fade, which is given this field's address and the value 0 to write when it
  // ends.
  B.state = 1;
  B.list = Lists() != nullptr ? Lists()->Create(B.rowCount[B.side], 14, 0, 1, 25, &s_boxRows, 0, 470, 2, kBoxListX, 330) : -1;
  if (Lists() != nullptr && B.list >= 0) {
    Lists()->FadeStart(B.list, 0, 255, 1, 8, 16, &B.state, 0, 0);
    Lists()->HighlightSet(B.list, 13);
    // The dark band under the top row ends with the page behind the list (x 160 to 630)
    // instead of running 10 pixels past its edge to the side of the screen.
    Lists()->HighlightGeometrySet(B.list, kBoxPageX + kBoxPageWidth - kBoxListX, -1, 0, 0);
  } else {
    // Without a list no fade will end, so the screen takes input at once and can be closed.
    B.state = 0;
  }
  if (g_feButtonBar != nullptr) g_feButtonBar->LegendSet(38);
}

// Run repeatedly after BoxScoreEnter, returning 1 once the closing fade has ended. The buttons are
// read only in state 0, one of them per call.
int OSDGraphics::BoxScoreUpdate() {
  OsdBoxScore& B = s_box;
  if (B.state == 2) return 1;
  if (B.state != 0) return 0;
  FeList* l = Lists() != nullptr ? Lists()->Get(B.list) : nullptr;
  if (Pressed(B.controller, kUp)) {
    if (l != nullptr) {
      // The selection is put on the top visible row first, so moving it up scrolls the page by a
      // line instead of walking a selection through the rows in view.
      Lists()->SelectSetQuiet(B.list, l->top);
      Lists()->SelectMove(B.list, 0);
    }
  } else if (Pressed(B.controller, kDown)) {
    // Fourteen rows are in view, so the bottom one is top + 13: with top at 0 that is row 13, and
    // the move goes on to 14. A shorter list has no such row and nothing to scroll.
    if (l != nullptr && B.rowCount[B.side] >= 14) {
      Lists()->SelectSetQuiet(B.list, l->top + 13);
      Lists()->SelectMove(B.list, 1);
    }
  } else if (Pressed(B.controller, kL1 | kR1)) {
    // FormatLine reads s_box.side, so the same list turns to the other club as soon as this
    // changes. Its row count and the logo then have to follow, as the clubs can have different
    // numbers of rows.
    B.side = 1 - B.side;
    if (Lists() != nullptr) Lists()->RowCountSet(B.list, B.rowCount[B.side], 1);
    if (Clumps() != nullptr) Clumps()->ClumpSet(B.logo, B.side == 0 ? FeClumpMan::kAwayLogo : FeClumpMan::kHomeLogo);
    Sound(3);
  } else if (Pressed(B.controller, kTriangle)) {
    Sound(8);
    B.state = 1;
    if (Rods() != nullptr && B.rod >= 0) {
      // The rod goes last, fading after a delay of 16 when the rest has had its 8, and the end of
      // its fade writes 2 to the state. It also frees the rod.
      Rods()->FadeStart(B.rod, 255, 0, 8, 16, &B.state, 2, 1);
      Rods()->PanelClose(B.rod, 0, 8, 0, nullptr, 0);
      Rods()->PanelClose(B.rod, 1, 8, 0, nullptr, 0);
    } else {
      // With no rod to wait for, the screen counts as closed and the next call returns 1.
      B.state = 2;
    }
    B.rod = -1;
    if (Clumps() != nullptr) Clumps()->PulseStop(B.logo);
    ClumpFadeOut(B.logo, 8);
    TextFadeOut(B.title, 8);
    if (Lists() != nullptr) Lists()->FadeStart(B.list, 255, 0, 1, 8, 0, nullptr, 0, 1);
    B.list = -1;
  }
  return 0;
}

// ---- the screens' entries ----

void OSDGraphics::BattingViewEnter(int controller) { ViewEnter(s_batting, kBattingSpec, &s_battingRows, controller); }
// Enter and Update form a pair sharing one screen object and one spec: Enter is called once, then
// Update until it returns 1. Mixing the specs would write the wrong setting or read the wrong
// table.
int OSDGraphics::BattingViewUpdate() { return ViewUpdate(s_batting, kBattingSpec); }
void OSDGraphics::FieldingViewEnter(int controller) { ViewEnter(s_fielding, kFieldingSpec, &s_fieldingRows, controller); }
int OSDGraphics::FieldingViewUpdate() { return ViewUpdate(s_fielding, kFieldingSpec); }
void OSDGraphics::ControlsEnter(int controller) { HelpEnter(s_controls, kControlsSpec, &s_controlsRows, controller); }
int OSDGraphics::ControlsUpdate() { return HelpUpdate(s_controls, kControlsSpec); }
void OSDGraphics::TipsEnter(int controller) { HelpEnter(s_tips, kTipsSpec, &s_tipsRows, controller); }
int OSDGraphics::TipsUpdate() { return HelpUpdate(s_tips, kTipsSpec); }

// ---- match-up header ----

void OSDGraphics::MatchupHeaderShow() {
  OsdMatchupHeader& M = s_header;
  // A second call while the header is up would make a second set of pieces and lose the handles of
  // the first.
  if (M.shown) return;
  M.shown = 1;
  struct Piece {
    int model;
    float x, y, depth, scale;
    // turned asks for half a turn (180) about the second angle, and alpha is the strength at which
    // the piece's fade ends.
    int turned, alpha;
  };
  // The order is relied on elsewhere: the lighting below goes to the first two, the clubs' logos,
  // and MatchupHeaderFade treats the fifth as the half-strength piece. The last two share one
  // place, the second laid over the first at 128.
  static const Piece kPieces[5] = {{FeClumpMan::kAwayLogo, 88, 200, 30, 1, 1, 255},
                                   {FeClumpMan::kHomeLogo, 120, 100, 30, 1, 1, 255},
                                   {0, 128, 365, 30, 0.4f, 0, 255},
                                   {22, 500, 100, 35, 2, 1, 255},
                                   {23, 500, 100, 35, 2, 1, 128}};
  for (int i = 0; i < 5; ++i) {
    const Piece& p = kPieces[i];
    M.clumps[i] = Clump(p.model, p.x, p.y, p.depth, p.scale);
    if (Clumps() == nullptr) continue;
    if (i < 2) Clumps()->LightingSet(M.clumps[i], 1);
    if (p.turned) ClumpTurn(M.clumps[i], 0, 180, 0);
    ClumpFade(M.clumps[i], 0, p.alpha, 7, 0, 0);
  }
  M.box = g_feBoxMan != nullptr ? g_feBoxMan->Create(640, 48, 1, 0, 2, 30) : -1;
  if (g_feBoxMan != nullptr) {
    g_feBoxMan->CornerSet(M.box, 0, 0);
    g_feBoxMan->FadeStart(M.box, 0, 255, 0, 7, 0, nullptr, 0, 0);
  }
  // "at " floats over the crowd between the two emblems with nothing behind it: the plain
  // grey melts into the stands, near-white reads.
  M.at = Text("at ", 129, 136, 2, 2, kTextPlain, 25);
  // The stadium's name on the black strip: near-white, where the plain grey reads too dim.
  M.stadium = Text(OsdStadiumNameGet(W()->SettingGet(27)), 600, 20, 2, 2, kTextPlain, 25);
  TextFadeIn(M.at, 7, 0);
  TextFadeIn(M.stadium, 7, 0);
}

// Fades the whole header out or back in. Without freeWhenDone the pieces are kept and can be
// brought back by a later call with out 0.
void OSDGraphics::MatchupHeaderFade(int out, int freeWhenDone) {
  OsdMatchupHeader& M = s_header;
  if (!M.shown) return;
  const int from = out ? 255 : 0, to = out ? 0 : 255;
  for (int i = 0; i < 5; ++i) {
    // The fifth piece rests at 128, as in kPieces. Fading it from or to 255 would make it jump or
    // leave it too strong.
    const int full = i == 4 ? 128 : 255;
    ClumpFade(M.clumps[i], out ? full : 0, out ? 0 : full, 7, 0, freeWhenDone);
  }
  if (g_feBoxMan != nullptr) g_feBoxMan->FadeStart(M.box, from, to, 0, 7, 0, nullptr, 0, freeWhenDone);
  TextFade(M.at, from, to, 7, 0, freeWhenDone);
  TextFade(M.stadium, from, to, 7, 0, freeWhenDone);
  // The pieces will be freed when their fades end, so the handles are dropped now and no later
  // call can reach them.
  if (freeWhenDone) {
    for (int& c : M.clumps) c = -1;
    M.box = M.at = M.stadium = -1;
  }
}

void OSDGraphics::MatchupHeaderHide() {
  if (!s_header.shown) return;
  // This must come before shown is cleared, because MatchupHeaderFade does nothing once the header
  // counts as hidden. Clearing it afterwards lets MatchupHeaderShow build a new set, even while
  // the old one is still fading.
  MatchupHeaderFade(1, 1);
  s_header.shown = 0;
}
