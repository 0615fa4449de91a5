/*
 * Runs the team select of a single user as a state machine that Update steps once a frame. State 0
 * builds the widgets, 1 counts a pause down and goes on to nextState, 2 and 3 show the manager
 * message for kinds 1 and 3, 4 takes the input, and the last state hands back exitCode. A confirm
 * writes the choices to the game settings before the pause, and NextScreen, given code 1, may then
 * start the league over. The widgets must exist before Texts or Highlight touch them.
 */
#include "frontend/teamsel/player1_screen.h"

#include <cstdio>
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "frontend/season/awards.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_pads.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/teamsel/side_users.h"
#include "frontend/teamsel/teamsel_rules.h"
#include "frontend/teamsel/teamsel_widgets.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"

using namespace teamsel;

namespace {
constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008;
constexpr int kCareerScreen = 60;
constexpr int kManagerModeMessage = 170;

// What the manager modes tell the user before anything else.
void ManagerModeMessageOpen() {
  FeMessageBox* box = g_feMessageBox;
  // Without a message box nothing is shown; state 3 also takes a missing box as closed, so the
  // screen still reaches its input.
  if (box == nullptr) return;
  box->EntrySet(kManagerModeMessage, "MANAGER MODE",
                "In this mode you are no longer a player.\\You will become the manager of whatever\\team you "
                "choose and will be in charge\\of all managerial decisions such as :\\^j0^^m-180^^c9^- Starting "
                "lineups^m+40^- Bunting\\^j0^^m-180^^c9^- Pitching decisions^m+40^- Stealing\\^j0^^m-180^^c9^- "
                "Substitutions^m+40^- Hit and Run\\",
                9);
  box->Open(kManagerModeMessage, 0, 0, 0);
}
}  // namespace

Player1SelTeamScreen::Player1SelTeamScreen() = default;

void Player1SelTeamScreen::GetTitle(char* out) {
  static const char* const kTitles[] = {"SINGLE USER SEASON", "SEASON MGR MODE", "SINGLE USER PLAYOFF",
                                        "PLAYOFF MGR MODE"};
  // A kind outside 0 to 3 gives an empty title instead of reading past the table.
  std::snprintf(out, kTitleTextSize, "%s", kind >= 0 && kind < 4 ? kTitles[kind] : "");
}

// Update lowers the counter before testing it, so Wait(45, 5) stays in state 1 for 46 updates
// before state 5 is set.
void Player1SelTeamScreen::Wait(int frames, int then) {
  counter = frames;
  nextState = then;
  state = 1;
}

// Rewrites the logo and every changing text from the current fields, so each change needs just one
// call. It works on existing handles, which is why Enter creates these texts empty and calls it
// last.
void Player1SelTeamScreen::Texts() {
  LogoClub(logo, club);
  TextSet(division, DivisionText(club));
  for (int r = 0; r < kStatRows; ++r) {
    char t[128];
    std::snprintf(t, sizeof t, "^j0^^c%d^%s^m230^^j2^^c%d^%s (%s)", kPanelLabelColour, kStatLabels[r], kPanelTextColour, StatValue(club, r),
                  StatRank(club, r));
    TextSet(rows[r], t);
  }
  TextSet(levelText, LevelNames[level]);
  TextSet(loginText, UserNameGet(SideUserGet(0)));
  char t[64];
  // The mask and the modulo keep the index inside the name tables, which have two and three
  // lengths.
  if (Playoffs()) std::snprintf(t, sizeof t, "PLAYOFF LENGTH^m250^%s", PlayoffLengthNames[playoffLength & 1]);
  else std::snprintf(t, sizeof t, "SEASON LENGTH^m250^%s", SeasonLengthNames[seasonLength % 3]);
  TextSet(lengthText, t);
}

void Player1SelTeamScreen::Highlight(int on) {
  // Row 0 is the logo and has no text, so its entry is a filler that the branch below never reads.
  const int32_t texts[4] = {-1, levelText, loginText, lengthText};
  if (row == 0) LogoHighlight(logo, on);
  else TextColour(texts[row], on ? 4 : kPanelTextColour);
}

void Player1SelTeamScreen::Enter() {
  TeamTable_Use(TeamTableId::kA);
  PlayerStats::SetSelect(0);
  Legend(Playoffs() ? 16 : 15);
  // There is one user here, so a login left on the second side is dropped.
  SideUserSet(1, -1);
  // The rods slide in from outside, -320 to 0 and 640 to 340; Hide sends them back to the same
  // starting points.
  rod = RodIn(-320, 320, 0, 320);
  frame = BoxIn(220, 240, 85, 90, 15, 15);
  // The highlighted logo's pulse sends fading copies of it out over the caption box: the box
  // stands in front of the logo (as the division name's plate does), the level in front of
  // the box, so the level reads on the box's even body.
  caption = BoxIn(340, 40, -340, 130, 15, 0, kFrontPlateDepth);
  BoxMove(caption, -20, 130, 15, 0);
  userText = SideHeadingIn("USER", 195, 338, 2, 30, &userPlate);
  division = DivisionNameIn("", 195, 308, 30, &divisionPlate);
  logo = LogoIn(club, 195, 240, 0.8f, 30);
  levelText = TextIn("", 195, 135, 1, 2, kPanelTextColour, 30, kFrontPlateDepth - 5);
  loginText = TextIn("", 195, 95, 1, 2, kPanelTextColour, 30);
  statsRod = RodIn(640, 320, 340, 320);
  statsFrame = BoxIn(250, 240, 355, 90, 15, 15);
  heading = SideHeadingIn("02 STATS(RANK)", 480, 338, 2, 30, &headingPlate);
  const float step = static_cast<float>(FeFontEngine::FontHeightGet(0) + 2);
  // The rows run down from y 280, one font height plus 2 apart, so row 10 stands ten steps below
  // row 0.
  for (int r = 0; r < kStatRows; ++r) rows[r] = TextIn("", 365, 280 - step * static_cast<float>(r), 0, 1, kPanelTextColour, 30);
  lengthBox = BoxIn(330, 40, 640, 45, 15, 0);
  BoxMove(lengthBox, 160, 45, 15, 0);
  lengthText = TextIn("", Playoffs() ? 170 : 180, 50, 0, 2, kPanelTextColour, 30);
  Texts();
  if (row == 0) LogoHighlight(logo, 1);
  // Kinds 1 and 3 go through the manager message before they take input.
  Wait(45, kind == 1 || kind == 3 ? 2 : 4);
}

void Player1SelTeamScreen::Hide() {
  RodOut(rod, -320, 320, 30);
  RodOut(statsRod, 640, 320, 30);
  BoxOut(frame, 0);
  BoxOut(statsFrame, 0);
  // The caption box and the length bar slide back the way they came as they fade.
  BoxMove(caption, -340, 130, 15, 30);
  BoxOut(caption, 30);
  BoxMove(lengthBox, 640, 45, 15, 30);
  BoxOut(lengthBox, 30);
  BoxOut(userPlate, 0);
  BoxOut(headingPlate, 0);
  BoxOut(divisionPlate, 0);
  for (int32_t* t : {&userText, &division, &levelText, &loginText, &heading, &lengthText}) TextOut(*t);
  for (int32_t& r : rows) TextOut(r);
  LogoOut(logo);
}

void Player1SelTeamScreen::ItemChange(int up) {
  switch (row) {
    case 0:
      // The clubs form a ring of 0 to 29: up from 29 gives 0, down from 0 gives 29.
      club = up ? (club >= 29 ? 0 : club + 1) : (club <= 0 ? 29 : club - 1);
      Sound(3);
      break;
    case 1:
      level = LevelStep(level, up);
      Sound(3);
      break;
    case 2: {
      // The login is read before the step, because the sound depends on whether the step changed
      // it.
      const int before = SideUserGet(0);
      Sound(ChangeSound(before, SideUserStep(0, up)));
      break;
    }
    default:
      // R1 runs "162" -> "14" -> "29", L1 the other way round.
      if (Playoffs()) playoffLength ^= 1;
      else seasonLength = up ? (seasonLength + 2) % 3 : (seasonLength + 1) % 3;
      Sound(3);
      break;
  }
  Texts();
}

void Player1SelTeamScreen::SettingsCommit() {
  uint8_t* s = LowMem_Settings();
  // Cleared first and set again below for the manager kinds, so a value from an earlier visit
  // cannot stay.
  SetGameSetting(s, 45, 0);
  if (Playoffs()) {
    SetGameSetting(s, kSettingGameType, 1);
    SetGameSetting(s, kSettingGameMode, 3);
    SetGameSetting(s, 57, playoffLength);
  } else {
    SetGameSetting(s, kSettingGameType, 0);
    SetGameSetting(s, kSettingGameMode, 2);
    SetGameSetting(s, kSettingSeasonLength, seasonLength);
  }
  if (kind == 1 || kind == 3) SetGameSetting(s, 45, 1);
  SetGameSetting(s, kSettingUser1Club, club);
  // 255 says that no second user has a club.
  SetGameSetting(s, kSettingUser2Club, 255);
  SetGameSetting(s, 11, level);
  // The one level goes to both sides, and the cursors follow it: level 0 turns both off, a higher
  // level turns both on.
  SetGameSetting(s, 12, level);
  SetGameSetting(s, 37, level != 0);
  SetGameSetting(s, 38, level != 0);
}

int Player1SelTeamScreen::Update() {
  switch (state) {
    case 0:
      Enter();
      return 0;
    case 1:
      if (--counter < 0) {
        counter = 0;
        state = nextState;
        // Enter lights only the logo. The row is kept from one visit to the next, so a text row
        // left selected is lit here, once the pause is over.
        if (state == 4 && row != 0) Highlight(1);
      }
      return 0;
    case 2:
      ManagerModeMessageOpen();
      Wait(30, 3);
      return 0;
    case 3:
      if (g_feMessageBox == nullptr || g_feMessageBox->state == 0) state = 4;
      return 0;
    case 4:
      if (FePressed(-1, kFeUp | kFeDown)) {
        // Highlight works on the current row, so the old one is put out before row changes and the
        // new one lit after.
        Highlight(0);
        // Adding 3 modulo 4 is one step up with wrap, so row 0 goes to 3. Up wins when both are
        // pressed.
        row = FePressed(-1, kFeUp) ? (row + 3) % 4 : (row + 1) % 4;
        Highlight(1);
        Legend(row == 0 ? (Playoffs() ? 16 : 15) : (Playoffs() ? 14 : 13));
        Sound(2);
      }
      if (FePressed(-1, kFeBack)) {
        Hide();
        exitCode = -1;
        Wait(45, 5);
        HintTitleSet(-1);
        Sound(8);
      }
      // A back press in the same frame has already moved the state to 1, so the test of the state
      // lets back win over confirm.
      if (FePressed(-1, kFeConfirm) && state == 4) {
        Hide();
        SettingsCommit();
        exitCode = 1;
        Wait(45, 5);
        HintTitleSet(1);
        Sound(6);
      }
      if (FePressed(-1, kL1)) ItemChange(0);
      if (FePressed(-1, kR1)) ItemChange(1);
      return 0;
    default:
      // Back to 0 before returning, so the next visit builds the screen afresh.
      state = 0;
      return exitCode;
  }
}

int Player1SelTeamScreen::NextScreen(int code) {
  // Back returns to the caller, except that the career screen is replaced by the season screen.
  if (code != 1) return previousScreen == kCareerScreen ? kScreenSeason : previousScreen;
  uint8_t* s = LowMem_Settings();
  if (previousScreen == kScreenSeason || previousScreen == kCareerScreen || previousScreen == kScreenPlayoffs) {
    // Every ask starts the league over from the same base, so asking twice only repeats it.
    SeasonReset(0);
    NewLeagueInit();
    TeamTablesReset(2);
    if (previousScreen == kScreenPlayoffs) {
      PlayoffTreeReset();
      // Written once more after the resets, so the length chosen here is the one that stands.
      SetGameSetting(s, 57, playoffLength);
    }
    AwardsReset(AwardsRecord::Get());
    SetGameSetting(s, 61, 0);
    return previousScreen == kScreenPlayoffs ? kScreenPoTree : kScreenSeasonn;
  }
  // From any other caller the league is left as it is and the top screen follows.
  return kScreenTop;
}
