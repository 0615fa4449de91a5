/*
 * Runs the quick-start page as a state machine stepped once per Update: 0 builds the page, 1
 * waits, 2 shuffles the clubs, 3 reads the pads and 4 ends the visit. A changed choice goes into
 * its side first, and Texts then redraws that side from it. Leaving calls Hide, stores exitCode
 * and waits before Update returns the code, which NextScreen turns into a launch, the login screen
 * or the previous screen. The choices held in the sides reach the game settings only through
 * SettingsCommit.
 */
#include "frontend/teamsel/qstart_screen.h"

#include <cstdio>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/fe_screens.h"
#include "frontend/teamsel/side_users.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "frontend/teamsel/teamsel_widgets.h"
#include "osd/fe_box.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"

using namespace teamsel;

namespace {
constexpr uint32_t kLeftRight = 0xA000, kL1 = 0x0004, kR1 = 0x0008, kCircle = 0x0020;
constexpr float kX[2] = {185, 525};
constexpr float kRodFrom[2] = {-320, 640}, kRodTo[2] = {-10, 400};
constexpr float kBoxX[2] = {95, 435}, kCaptionX[2] = {-10, 435};
// The first eight follow the index Texts passes to StatValue and the last three follow rows 2 to
// 4, so reordering them would mislabel the values.
const char* const kCentreLabels[11] = {"W",  "L",  "AVG", "HR", "RBI", "SLUG", "SB", "ERA",
                                       "Skill Level", "Batting Cursor", "Login User"};
float ValueStep() { return static_cast<float>(FeFontEngine::FontHeightGet(0) + 2); }
}  // namespace

QstartScreen::QstartScreen() {
  sides[0].club = 29;
  sides[0].controller = kController1;
  sides[1].club = 10;
  sides[1].controller = kCpu;
}

void QstartScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "QUICK START"); }

// With 45 frames the state changes on the 46th Update, as the counter must fall below 0, and the
// new state first runs one Update later.
void QstartScreen::Wait(int frames, int then) {
  counter = frames;
  nextState = then;
  state = 1;
}

void QstartScreen::Texts(int s) {
  Side& d = sides[s];
  LogoClub(d.logo, d.club);
  TextSet(d.division, DivisionText(d.club));
  for (int i = 0; i < 8; ++i) TextSet(d.values[i], StatValue(d.club, i));
  TextSet(d.controllerText, ControllerNames[d.controller]);
  TextSet(d.levelText, LevelNames[d.level]);
  TextSet(d.cursorText, OffOnNames[d.cursor]);
  TextSet(d.loginText, UserNameGet(SideUserGet(s)));
}

// The side's club must be set beforehand, since the logo is made from it. The texts start empty,
// and Texts fills them once their handles exist.
void QstartScreen::Build(int s) {
  Side& d = sides[s];
  const float x = kX[s];
  d.rod = RodIn(kRodFrom[s], 330, kRodTo[s], 330);
  d.box = BoxIn(180, 290, kBoxX[s], 50, 15, 15);
  d.caption = BoxIn(285, 40, kCaptionX[s], 155, 15, 0);
  d.label = SideHeadingIn(s == 0 ? "AWAY" : "HOME", x, 350, 2, 30, &d.labelPlate);
  // The division name's plate opaque too (the shared boxes and heading plates already are):
  // here it stands across the rod's light bar, which through the usual body gave the name a
  // light and a dark half.
  d.division = DivisionNameIn("", x, 318, 30, &d.divisionPlate, kFeBoxOpaque);
  d.logo = LogoIn(d.club, x, 260, 0.7f, 30);
  float y = 290;
  for (int i = 0; i < 8; ++i, y -= ValueStep())
    d.values[i] = TextIn("", s == 0 ? 317 : 392.5f, y, s == 0 ? 2 : 0, 0, kPanelTextColour, 30);
  // The controller stands 14 above the line after the last value, so the rows under it sit
  // level with the centre's labels and the login row clears the button strip.
  y += 14;
  d.controllerText = TextIn("", x, y, 1, 2, kPanelTextColour, 30);
  // Eight value steps down from 290, then 14 up and 38 down, put the level row 24 below the end of
  // the values. Enter puts its label 18 below, so the two stand 6 apart, and the shared spacing of
  // 26 keeps that gap for cursor and login.
  y -= 12 + 26;
  d.levelText = TextIn("", x, y, 1, 2, kPanelTextColour, 30);
  d.cursorText = TextIn("", x, y - 26, 1, 2, kPanelTextColour, 30);
  d.loginText = TextIn("", x, y - 52, 1, 2, kPanelTextColour, 30);
  Texts(s);
}

void QstartScreen::Hide() {
  for (int s = 0; s < 2; ++s) {
    Side& d = sides[s];
    RodOut(d.rod, kRodFrom[s], 330, 30);
    BoxOut(d.box, 0);
    BoxOut(d.caption, 30);
    BoxOut(d.labelPlate, 0);
    BoxOut(d.divisionPlate, 0);
    for (int32_t* t : {&d.label, &d.division, &d.controllerText, &d.levelText, &d.cursorText, &d.loginText})
      TextOut(*t);
    for (int32_t& v : d.values) TextOut(v);
    LogoOut(d.logo);
  }
  BoxOut(centreBox, 30);
  for (int32_t& l : labels) TextOut(l);
}

// Acts on the current side and row, so a caller that moves either must switch the old item off
// first and the new one on afterwards. The -1 only fills the slot of row 0, which is lit through
// its logo.
void QstartScreen::Highlight(int on) {
  Side& d = sides[side];
  const int32_t texts[5] = {-1, d.controllerText, d.levelText, d.cursorText, d.loginText};
  if (row == 0) LogoHighlight(d.logo, on);
  else TextColour(texts[row], on ? 4 : kPanelTextColour);
}

void QstartScreen::Enter() {
  TeamTable_Use(TeamTableId::kA);
  PlayerStats::SetSelect(0);
  // A return from the login screen keeps the pair; every other visit draws a new one.
  if (exitCode != 2) {
    int a = 0, b = 0;
    RandomTeamsPick(1, &a, &b);
    sides[0].club = a;
    sides[1].club = b;
  }
  for (int s = 0; s < 2; ++s)
    if (sides[s].controller == kCpu) SideUserSet(s, -1);
  Build(0);
  Build(1);
  centreBox = BoxIn(190, 270, 260, 60, 15, 0);
  float y = 290;
  for (int i = 0; i < 8; ++i, y -= ValueStep()) labels[i] = TextIn(kCentreLabels[i], 355, y, 1, 0, kPanelLabelColour, 30);
  y -= 18;
  for (int i = 8; i < 11; ++i, y -= 26) labels[i] = TextIn(kCentreLabels[i], 355, y, 1, 1, kPanelLabelColour, 30);
  // The row outlives a visit: a return from the login screen can start on row 4, which needs
  // legend 21.
  Legend(row == 0 ? 20 : 21);
  Wait(45, 3);
}

void QstartScreen::ItemChange(int up) {
  Side& d = sides[side];
  switch (row) {
    case 0:
      d.club = ClubStepFree(d.club, sides[side ^ 1].club, up);
      Texts(side);
      Sound(3);
      return;
    case 1: {
      const int before = d.controller;
      d.controller = ControllerStep(before, sides[side ^ 1].controller, up);
      // Cleared before Texts runs, because Texts reads the login back through SideUserGet.
      SideUserSet(side, -1);
      Texts(side);
      Sound(ChangeSound(before, d.controller));
      return;
    }
    case 2:
      d.level = LevelStep(d.level, up);
      Texts(side);
      Sound(3);
      return;
    case 3:
      d.cursor ^= 1;
      Texts(side);
      Sound(3);
      return;
    default: {
      if (d.controller == kCpu) {
        Sound(10);
        return;
      }
      const int before = SideUserGet(side);
      const int after = SideUserStep(side, up);
      Texts(side);
      Sound(ChangeSound(before, after));
      return;
    }
  }
}

// Side 0 goes first, so when both pads are gone side 1 steps against side 0's new controller, not
// the missing one.
void QstartScreen::PadCheck() {
  for (int s = 0; s < 2; ++s) {
    Side& d = sides[s];
    if (d.controller == kCpu || PadConnected(d.controller)) continue;
    const int before = d.controller;
    d.controller = ControllerStep(before, sides[s ^ 1].controller, 0);
    SideUserSet(s, -1);
    Texts(s);
    Sound(ChangeSound(before, d.controller));
  }
}

void QstartScreen::SettingsCommit() {
  uint8_t* s = LowMem_Settings();
  SetGameSetting(s, kSettingGameType, 5);
  SetGameSetting(s, kSettingAwayClub, sides[0].club);
  SetGameSetting(s, kSettingHomeClub, sides[1].club);
  // The game is played at the home club's stadium, stored as the low byte of its club code.
  SetGameSetting(s, kSettingStadium, ClubCode(sides[1].club) & 0xFF);
  SideSettingsWrite(s, sides[0].controller, sides[1].controller);
  SetGameSetting(s, 11, sides[0].level);
  SetGameSetting(s, 12, sides[1].level);
  SetGameSetting(s, 37, sides[0].cursor);
  SetGameSetting(s, 38, sides[1].cursor);
}

int QstartScreen::Update() {
  switch (state) {
    case 0:
      Enter();
      return 0;
    case 1:
      if (--counter < 0) {
        counter = 0;
        state = nextState;
        // Lit only on the way to input; on the way to state 4, Hide has already sent the widgets
        // out.
        if (state == 3) Highlight(1);
      }
      return 0;
    case 2: {
      // Only the counter is carried between frames: the shuffle is rebuilt from it here and saved
      // back after the step.
      Shuffle sh{shuffle};
      if (sh.Step()) {
        int a = 0, b = 0;
        RandomTeamsPick(1, &a, &b);
        sides[0].club = a;
        sides[1].club = b;
        Texts(0);
        Texts(1);
        Sound(3);
      }
      shuffle = sh.counter;
      if (!sh.Running()) state = 3;
      return 0;
    }
    case 3: {
      // Tests that do not end the visit let the later ones run in the same frame.
      if (FePressed(-1, kLeftRight)) {
        Highlight(0);
        side ^= 1;
        Highlight(1);
        Sound(1);
      }
      if (FePressed(-1, kFeUp | kFeDown)) {
        Highlight(0);
        // The five rows wrap: up from 0 gives (0 + 4) % 5 = 4, and down from 4 gives 0. Up wins
        // when both are pressed.
        row = FePressed(-1, kFeUp) ? (row + 4) % 5 : (row + 1) % 5;
        Highlight(1);
        Legend(row == 0 ? 20 : 21);
        Sound(2);
      }
      if (FePressed(-1, kCircle)) {
        if (row == 0) {
          Shuffle sh;
          sh.Start();
          shuffle = sh.counter;
          state = 2;
          Sound(7);
        } else {
          Hide();
          exitCode = 2;
          Wait(45, 4);
          HintTitleSet(2);
          Sound(6);
          return 0;
        }
      }
      if (FePressed(-1, kFeBack)) {
        Hide();
        exitCode = -1;
        Wait(45, 4);
        Sound(8);
        return 0;
      }
      if (FePressed(-1, kFeConfirm)) {
        Hide();
        exitCode = 1;
        Wait(45, 4);
        Sound(6);
        HintTitleSet(1);
        return 0;
      }
      // Circle on the club row may have started a shuffle earlier in this same frame; the state
      // test then keeps L1 and R1 from changing the club as well.
      if (state == 3 && FePressed(-1, kL1)) ItemChange(0);
      if (state == 3 && FePressed(-1, kR1)) ItemChange(1);
      PadCheck();
      return 0;
    }
    default:
      // Makes the next visit begin with Enter. The exit codes 1, 2 and -1 are all non-zero, since
      // 0 means the visit goes on.
      state = 0;
      return exitCode;
  }
}

int QstartScreen::NextScreen(int code) {
  if (code == 1) {
    // The game starts from the cross's own frame; the launch does not return.
    Sound(6);
    // Must come before the teams are prepared, as the clubs are read back from these settings,
    // home first and away second.
    SettingsCommit();
    TimeOfDayPick();
    const uint8_t* s = LowMem_Settings();
    GameTeamsPrepare(GetGameSetting(s, kSettingHomeClub), GetGameSetting(s, kSettingAwayClub), 0, 0, 0);
    FeLaunch(0);
    return kScreenTop;
  }
  if (code == 2) {
    // Sets the login screen's way back to this page.
    if (g_feScreenManager != nullptr && g_feScreenManager->Screen(kUserCreateScreen) != nullptr)
      g_feScreenManager->Screen(kUserCreateScreen)->previousScreen = kScreenQstart;
    return kUserCreateScreen;
  }
  return previousScreen;
}
