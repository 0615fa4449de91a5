/*
 * Lets the user set up a game between two clubs: each side's club, controller, level and user, in
 * one of three modes (exhibition, all-star, world series). Update is a state machine run once a
 * frame: 0 builds the panels, 1 waits out a movement, 2 shuffles the clubs, 3 takes the choices, 4
 * to 6 show one club's statistics and put the panels back, 7 asks the series length, and 8 ends
 * the visit. The clubs come from the settings on entry and go back into them on each way out but
 * back. The value Update finally returns is the code NextScreen turns into the screen to follow.
 */
#include "frontend/teamsel/exhibition_screen.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "frontend/season/awards.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/teamsel/side_users.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "frontend/teamsel/teamsel_widgets.h"
#include "frontend/teamsel/us_map_screen.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "platform/debug_log.h"

using namespace teamsel;

namespace {

// kLeftRight holds both directions in one mask, since with two sides either press means the same
// swap.
constexpr uint32_t kLeftRight = 0xA000, kL1 = 0x0004, kR1 = 0x0008, kCircle = 0x0020, kSquare = 0x0080,
                   kR2 = 0x0002;

// The side panels' places: the away side on the left, the home side on the right.
constexpr float kTextX[2] = {205, 495};
// The away side's pieces slide in from the left and the home side's from the right; hiding sends
// them back to the same start.
constexpr float kRodFrom[2] = {-320, 640}, kRodTo[2] = {0, 360};
// Both boxes are centred on the side's text: 240 wide from 85 and 180 wide from 115 both centre on
// 205, and 375 and 405 centre on 495.
constexpr float kFrameX[2] = {85, 375}, kRowBoxX[2] = {115, 405};
// The row box covers 55 to 115, so the level at 88 and the user name at 57 both lie in it.
constexpr float kLevelY = 88;
constexpr float kCaptionFrom[2] = {-360, 640}, kCaptionTo[2] = {-25, 365};

}  // namespace

ExhibitionSelTeamScreen::ExhibitionSelTeamScreen() = default;

// The buffer must hold kTitleTextSize characters; a mode outside 0 to 2 gives an empty title.
void ExhibitionSelTeamScreen::GetTitle(char* out) {
  static const char* const kTitles[] = {"EXHIBITION TEAM SELECT", "ALL-STAR GAME", "WORLD SERIES"};
  std::snprintf(out, kTitleTextSize, "%s", mode >= 0 && mode < 3 ? kTitles[mode] : "");
}

int ExhibitionSelTeamScreen::RowLegend() const {
  if (mode == 1) return 7;
  return row == 0 ? 3 : 4;
}

// Parks the machine in state 1, which reads no buttons, until the count drops below zero: 54
// frames means 55 updates in state 1, and the next state's own code first runs on the update after
// that.
void ExhibitionSelTeamScreen::Wait(int frames, int then) {
  counter = frames;
  nextState = then;
  state = 1;
}

// Takes the clubs from the settings and replaces any pair the mode does not allow, so the panels
// never start from a bad choice. The controllers, by contrast, are members kept between visits.
void ExhibitionSelTeamScreen::SettingsLoad() {
  const uint8_t* s = LowMem_Settings();
  const int away = GetGameSetting(s, kSettingAwayClub), home = GetGameSetting(s, kSettingHomeClub);
  club[0] = away == 255 ? 29 : away;
  club[1] = home == 255 ? 10 : home;
  // The all-star sides are fixed as 31 and 30, so the selection starts on row 1 and the club row
  // is never reached.
  if (mode == 1) {
    club[0] = 31;
    club[1] = 30;
    row = 1;
  } else if (mode == 2) {
    // The away club must be 14 to 29 and the home club below 14. A stored pair of 5 and 20 fails
    // on both counts and becomes 29 and 10; one bad club replaces both.
    if (club[0] < 14 || club[0] > 29 || club[1] >= 14) {
      club[0] = 29;
      club[1] = 10;
    }
    row = 0;
  } else {
    // A club cannot play itself, and 30 and above are not offered here.
    if (club[0] == club[1] || club[0] >= 30 || club[1] >= 30) {
      club[0] = 29;
      club[1] = 10;
    }
    row = 0;
  }
  // The sides may not share a controller, nor both be the CPU; equal values fall back to
  // controller 1 against the CPU.
  if (controller[0] == controller[1]) {
    controller[0] = kController1;
    controller[1] = kCpu;
  }
}

void ExhibitionSelTeamScreen::PanelBuild(int s) {
  Panel& p = panels[s];
  const float x = kTextX[s];
  p.rod = RodIn(kRodFrom[s], 320, kRodTo[s], 320);
  p.frame = BoxIn(240, 240, kFrameX[s], 90, 15, 15);
  p.rowBox = BoxIn(180, 60, kRowBoxX[s], 55, 9, 28);
  // The highlighted logo's pulse sends fading copies of it out over the caption box: the box
  // stands in front of the logo (as the division name's plate does), the controller's name in
  // front of the box, so the name reads on the box's even body.
  p.caption = BoxIn(360, 40, kCaptionFrom[s], 130, 15, 0, kFrontPlateDepth);
  BoxMove(p.caption, kCaptionTo[s], 130, 15, 0);
  p.label = SideHeadingIn(s == 0 ? "AWAY" : "HOME", x, 340, 2, 37, &p.labelPlate);
  p.division = DivisionNameIn(DivisionText(club[s]), x, 308, 37, &p.divisionPlate);
  p.controller = TextIn(ControllerNames[controller[s]], x, 135, 1, 2, kPanelTextColour, 37, kFrontPlateDepth - 5);
  // Written 7 pixels below 95, where the row box's top edge ran through the level's letters:
  // the word now stands inside the row box, clear of its edge and of the frame box's foot.
  p.level = TextIn(LevelNames[level[s]], x, kLevelY, 1, 2, kPanelTextColour, 37);
  p.login = TextIn(UserNameGet(SideUserGet(s)), x, 57, 1, 2, kPanelTextColour, 37);
  p.logo = LogoIn(club[s], x, 240, 0.8f, 37);
}

// Needs the side's handles from PanelBuild; state 6 builds the panel afresh rather than bringing
// this one back.
void ExhibitionSelTeamScreen::PanelHide(int s) {
  Panel& p = panels[s];
  RodOut(p.rod, kRodFrom[s], 320, 45);
  BoxOut(p.frame, 30);
  BoxOut(p.rowBox, 30);
  // The caption box slides back the way it came as it fades, with the rod.
  BoxMove(p.caption, kCaptionFrom[s], 130, 15, 45);
  BoxOut(p.caption, 45);
  TextOut(p.label);
  BoxOut(p.labelPlate, 0);
  TextOut(p.division);
  BoxOut(p.divisionPlate, 0);
  TextOut(p.controller);
  TextOut(p.level);
  TextOut(p.login);
  LogoOut(p.logo);
}

// Rewrites the existing strings in place, so a club change in state 5 needs no rebuild of the
// statistics panel.
void ExhibitionSelTeamScreen::StatsRows() {
  const int c = club[side];
  for (int r = 0; r < kStatRows; ++r) {
    char t[128];
    std::snprintf(t, sizeof t, "^j0^^c%d^%s^m220^^j2^^c%d^%s (%s)", kPanelLabelColour, kStatLabels[r], kPanelTextColour, StatValue(c, r),
                  StatRank(c, r));
    TextSet(stats.rows[r], t);
  }
}

void ExhibitionSelTeamScreen::StatsBuild() {
  // The away club's statistics take the home half, the home club's the away half.
  const int half = side == 0 ? 1 : 0;
  stats.rod = RodIn(kRodFrom[half], 320, kRodTo[half], 320);
  stats.frame = BoxIn(240, 240, kFrameX[half], 90, 15, 15);
  stats.heading = SideHeadingIn("02 STATS(RANK)", kTextX[half], 340, 2, 37, &stats.headingPlate);
  // Rows run downward from 280, one line height plus 2 apart; they are made empty and filled by
  // StatsRows.
  const float step = static_cast<float>(FeFontEngine::FontHeightGet(0) + 2);
  for (int r = 0; r < kStatRows; ++r)
    stats.rows[r] = TextIn("", kFrameX[half] + 10, 280 - step * static_cast<float>(r), 0, 1, kPanelTextColour, 37);
  StatsRows();
}

// Works out the half from side again, so side must not change while the statistics are up; state 5
// handles no left or right press.
void ExhibitionSelTeamScreen::StatsHide() {
  const int half = side == 0 ? 1 : 0;
  RodOut(stats.rod, kRodFrom[half], 320, 30);
  BoxOut(stats.frame, 30);
  TextOut(stats.heading);
  BoxOut(stats.headingPlate, 0);
  for (int32_t& r : stats.rows) TextOut(r);
}

// Called from states 3 and 7 only. The statistics are already down in both, and the series box is
// up only in 7, so some handles passed here belong to things not showing.
void ExhibitionSelTeamScreen::AllHide() {
  PanelHide(0);
  PanelHide(1);
  StatsHide();
  BoxOut(vsBox, 30);
  TextOut(vsText);
  BoxOut(seriesBox, 0);
  TextOut(seriesText);
}

// Acts on whatever side and row currently name, so callers switch the old item off before changing
// either and the new one on afterwards; otherwise the old item would stay lit. Row 0 is the logo,
// which makes the first entry of texts a filler.
void ExhibitionSelTeamScreen::Highlight(int on) {
  const Panel& p = panels[side];
  const int32_t texts[4] = {-1, p.controller, p.level, p.login};
  if (row == 0) LogoHighlight(p.logo, on);
  else TextColour(texts[row], on ? 4 : kPanelTextColour);
}

// Rows wrap round: up from 0 gives (0 + 3) % 4 = 3. In the all-star mode only 1 to 3 are used, so
// up from 1 goes to 3 and down from 3 goes to 1.
void ExhibitionSelTeamScreen::RowMove(int up) {
  Highlight(0);
  if (mode == 1) row = up ? (row <= 1 ? 3 : row - 1) : (row >= 3 ? 1 : row + 1);
  else row = up ? (row + 3) % 4 : (row + 1) % 4;
  Highlight(1);
  if (mode != 1) Legend(state == 5 ? (row == 0 ? 5 : 6) : RowLegend());
}

void ExhibitionSelTeamScreen::SideSwap() {
  Highlight(0);
  side ^= 1;
  Highlight(1);
}

// Steps the selected row's value on the current side, up or down. Shared by states 3 and 5, so the
// values can also be changed beside the statistics.
void ExhibitionSelTeamScreen::ItemChange(int up) {
  const int s = side;
  switch (row) {
    case 0: {
      if (mode == 1) return;
      // The world series steps by side within its league; an exhibition passes the other side's
      // club as well, because the two must differ.
      club[s] = mode == 2 ? ClubStepLeague(club[s], s, up) : ClubStepFree(club[s], club[s ^ 1], up);
      LogoClub(panels[s].logo, club[s]);
      TextSet(panels[0].division, DivisionText(club[0]));
      TextSet(panels[1].division, DivisionText(club[1]));
      if (state == 5) StatsRows();
      Sound(3);
      return;
    }
    case 1: {
      const int before = controller[s];
      controller[s] = ControllerStep(before, controller[s ^ 1], up);
      // The user belongs to whoever held the old controller, so the side's user is cleared along
      // with the step.
      SideUserSet(s, -1);
      TextSet(panels[s].login, UserNameGet(-1));
      TextSet(panels[s].controller, ControllerNames[controller[s]]);
      Sound(ChangeSound(before, controller[s]));
      return;
    }
    case 2:
      level[s] = LevelStep(level[s], up);
      TextSet(panels[s].level, LevelNames[level[s]]);
      Sound(3);
      return;
    default: {
      // A CPU side has no user to choose.
      if (controller[s] == kCpu) {
        Sound(10);
        return;
      }
      const int before = SideUserGet(s);
      const int after = SideUserStep(s, up);
      TextSet(panels[s].login, UserNameGet(after));
      Sound(ChangeSound(before, after));
      return;
    }
  }
}

// Moves a side off a controller that is no longer connected, just as a downward step on the
// controller row would, and clears its user. Both sides are checked, not only the selected one.
void ExhibitionSelTeamScreen::PadCheck() {
  for (int s = 0; s < 2; ++s) {
    if (controller[s] == kCpu || PadConnected(controller[s])) continue;
    const int before = controller[s];
    controller[s] = ControllerStep(before, controller[s ^ 1], 0);
    SideUserSet(s, -1);
    TextSet(panels[s].login, UserNameGet(-1));
    TextSet(panels[s].controller, ControllerNames[controller[s]]);
    Sound(ChangeSound(before, controller[s]));
  }
}

// Callers hide the page first; the wait lets it clear before state 8 hands the code back.
void ExhibitionSelTeamScreen::Leave(int code) {
  exitCode = code;
  Wait(60, 8);
}

// Runs on each visit, since state 8 resets the state to 0. It sets previousScreen again from the
// mode, so that is where back leads whichever screen the user came from.
void ExhibitionSelTeamScreen::Enter() {
  TeamTable_Use(TeamTableId::kA);
  PlayerStats::SetSelect(0);
  SettingsLoad();
  previousScreen = mode == 2 ? kScreenPlayoffs : kScreenSelgame;
  Legend(RowLegend());
  for (int s = 0; s < 2; ++s)
    if (controller[s] == kCpu) SideUserSet(s, -1);
  PanelBuild(0);
  PanelBuild(1);
  vsBox = BoxIn(100, 40, 298, 220, 54, 28);
  vsText = TextIn("VS", 350, 225, 1, 2, kPanelTextColour, 28);
  Wait(54, 3);
}

// Also runs before the user and map screens open, because Enter reloads the clubs from the
// settings on return.
void ExhibitionSelTeamScreen::SettingsCommit() {
  uint8_t* s = LowMem_Settings();
  SetGameSetting(s, kSettingAwayClub, club[0]);
  SetGameSetting(s, kSettingHomeClub, club[1]);
  SetGameSetting(s, kSettingStadium, ClubCode(club[1]) & 0xFF);
  SideSettingsWrite(s, controller[0], controller[1]);
  SetGameSetting(s, 11, level[0]);
  SetGameSetting(s, 12, level[1]);
  SetGameSetting(s, 45, 0);
  // Replaces the home club's stadium written above.
  if (mode == 1) {
    SetGameSetting(s, kSettingGameType, 7);
    SetGameSetting(s, kSettingStadium, 35);
  } else if (mode == 2) {
    // The old season, tree and awards are cleared before the new pairing is entered, which is why
    // the tree is set last.
    SeasonReset(0);
    PlayoffTreeReset();
    TeamTablesReset(2);
    AwardsReset(AwardsRecord::Get());
    SetGameSetting(s, 61, 0);
    SetGameSetting(s, kSettingGameType, 1);
    SetGameSetting(s, kSettingGameMode, 8);
    // 255 stands for no club. With controller 1 on the away side and the CPU at home, user 1 gets
    // the away club and user 2 stays at 255.
    SetGameSetting(s, kSettingUser1Club, 255);
    SetGameSetting(s, kSettingUser2Club, 255);
    const int clubs[2] = {GetGameSetting(s, kSettingAwayClub), GetGameSetting(s, kSettingHomeClub)};
    for (int side_ = 0; side_ < 2; ++side_) {
      if (controller[side_] == kController1) SetGameSetting(s, kSettingUser1Club, clubs[side_]);
      if (controller[side_] == kController2) SetGameSetting(s, kSettingUser2Club, clubs[side_]);
    }
    SetGameSetting(s, 57, seriesLength);
    PlayoffTreeWorldSeriesSet(clubs[0], clubs[1]);
  } else {
    SetGameSetting(s, kSettingGameType, 5);
  }
  // These two hold only whether each level is above the lowest: level 0 gives 0, any other gives
  // 1.
  SetGameSetting(s, 37, GetGameSetting(s, 11) != 0);
  SetGameSetting(s, 38, GetGameSetting(s, 12) != 0);
  plat::DebugPrint("Joypads are set to: Joy0 - %d, Joy1 - %d\n", GetGameSetting(s, 40), GetGameSetting(s, 41));
}

int ExhibitionSelTeamScreen::Update() {
  switch (state) {
    case 0:
      Enter();
      return 0;
    case 1:
      if (--counter < 0) {
        counter = 0;
        state = nextState;
        // The highlight comes on only when the panels have finished moving in.
        if (state == 3 || state == 5) {
          Highlight(1);
          // The logos cannot be selected in this mode, so both are lit together.
          if (mode == 1 && state == 3) {
            LogoHighlight(panels[0].logo, 1);
            LogoHighlight(panels[1].logo, 1);
          }
        }
      }
      return 0;
    case 2: {
      // The shuffle lives in its counter alone, which is kept in the screen between frames. Each
      // step that falls due picks and shows a new pair, and the last pair stays.
      Shuffle sh{shuffle};
      if (sh.Step()) {
        int a = 0, b = 0;
        if (mode == 2) {
          // The first club picked goes to the home side here, but to the away side in the other
          // modes.
          RandomTeamsPick(0, &a, &b);
          club[1] = a;
          club[0] = b;
        } else {
          RandomTeamsPick(1, &a, &b);
          club[0] = a;
          club[1] = b;
        }
        for (int s = 0; s < 2; ++s) {
          LogoClub(panels[s].logo, club[s]);
          TextSet(panels[s].division, DivisionText(club[s]));
        }
        Sound(3);
      }
      shuffle = sh.counter;
      if (!sh.Running()) state = 3;
      return 0;
    }
    case 3: {
      if (FePressed(-1, kLeftRight)) {
        SideSwap();
        Sound(1);
      } else if (FePressed(-1, kFeUp)) {
        RowMove(1);
        Sound(2);
      } else if (FePressed(-1, kFeDown)) {
        RowMove(0);
        Sound(2);
      } else if (FePressed(-1, kSquare)) {
        if (mode == 1) return 0;
        // The other side's panel makes way for the statistics, and the VS box shifts 100 towards
        // the panel that stays; state 6 undoes both.
        Highlight(0);
        PanelHide(side ^ 1);
        BoxMove(vsBox, side == 0 ? 198 : 398, 220, 49, 30);
        TextOut(vsText);
        Legend(row == 0 ? 5 : 6);
        Wait(60, 4);
        Sound(7);
      } else if (FePressed(-1, kCircle)) {
        Sound(7);
        // On the club row this button shuffles; on the other rows it leaves for the user screen.
        // The shuffle therefore never starts in the all-star mode.
        if (row == 0) {
          Shuffle sh;
          sh.Start();
          shuffle = sh.counter;
          state = 2;
        } else {
          AllHide();
          SettingsCommit();
          Leave(2);
        }
      } else if (FePressed(-1, kFeBack)) {
        AllHide();
        Leave(-1);
        Sound(8);
      } else if (FePressed(-1, kFeConfirm)) {
        // A world series still needs its length, so nothing is hidden or written until state 7
        // confirms.
        if (mode == 2) {
          seriesBox = BoxIn(200, 40, 228, 160, 20, 0);
          seriesText = TextIn(SeriesLengthNames[seriesLength], 328, 164, 1, 2, kPanelTextColour, 0);
          Legend(8);
          Wait(20, 7);
        } else {
          AllHide();
          SettingsCommit();
          Leave(1);
        }
        Sound(6);
      } else if (FePressed(-1, kL1)) {
        ItemChange(0);
      } else if (FePressed(-1, kR1)) {
        ItemChange(1);
      } else if (FePressed(-1, kR2) && row == 0) {
        AllHide();
        SettingsCommit();
        Leave(3);
        Sound(7);
      }
      // A press above may have started a wait with the panels already taken out, so the pads are
      // checked only if the state is still 3.
      if (state == 3) PadCheck();
      return 0;
    }
    case 4:
      StatsBuild();
      Wait(54, 5);
      return 0;
    case 5:
      if (FePressed(-1, kFeBack)) {
        Highlight(0);
        StatsHide();
        Wait(60, 6);
        Sound(9);
      } else if (FePressed(-1, kFeUp)) {
        RowMove(1);
        Sound(3);
      } else if (FePressed(-1, kFeDown)) {
        RowMove(0);
        Sound(3);
      } else if (FePressed(-1, kL1)) {
        ItemChange(0);
      } else if (FePressed(-1, kR1)) {
        ItemChange(1);
      }
      PadCheck();
      return 0;
    case 6:
      PanelBuild(side ^ 1);
      BoxMove(vsBox, 298, 220, 54, 0);
      vsText = TextIn("VS", 350, 225, 1, 2, kPanelTextColour, 30);
      Legend(RowLegend());
      Wait(54, 3);
      return 0;
    case 7:
      if (FePressed(-1, kFeBack)) {
        BoxOut(seriesBox, 0);
        TextOut(seriesText);
        Legend(RowLegend());
        Wait(20, 3);
        Sound(9);
      } else if (FePressed(-1, kFeConfirm)) {
        AllHide();
        SettingsCommit();
        Leave(1);
        Sound(6);
      } else if (FePressed(-1, kL1 | kR1)) {
        seriesLength ^= 1;
        TextSet(seriesText, SeriesLengthNames[seriesLength]);
        Sound(3);
      }
      PadCheck();
      return 0;
    // State 8 lands here. Setting the state to 0 makes the next visit build the page again.
    default: {
      HintTitleSet(exitCode);
      state = 0;
      return exitCode;
    }
  }
}

// Code -1, from back, takes the default and returns to the screen set in Enter.
int ExhibitionSelTeamScreen::NextScreen(int code) {
  FeScreenManager* m = g_feScreenManager;
  switch (code) {
    case 1:
      return mode == 2 ? kScreenPoTree : kScreenPregame;
    case 2:
      if (m != nullptr && m->Screen(kUserCreateScreen) != nullptr)
        m->Screen(kUserCreateScreen)->previousScreen = kScreenExhibitionSelTeam;
      return kUserCreateScreen;
    case 3:
      // The map screen is told this screen opened it, and anyClub is set for an exhibition only.
      if (m != nullptr) {
        if (auto* map = dynamic_cast<USMapScreen*>(m->Screen(kMapScreen))) map->anyClub = mode == 0 ? 1 : 0;
        if (m->Screen(kMapScreen) != nullptr) m->Screen(kMapScreen)->previousScreen = kScreenExhibitionSelTeam;
      }
      return kMapScreen;
    default:
      return previousScreen;
  }
}
