/*
 * Runs the team select of two users in two steps, first the clubs and then the options, as a state
 * machine that Update steps once a frame. State 4 builds the club panels and 5 takes their input,
 * with side trips to the shuffle (2) and the statistics panel (8 to 10); 6 builds the options and
 * 7 takes their input. State 1 is the pause between steps, and 3 returns exitCode, which must be
 * set before the pause that leads there. The settings are committed after each step, and
 * NextScreen starts the league over when the caller is the season or playoff screen.
 */
#include "frontend/teamsel/player2_screen.h"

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
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"

using namespace teamsel;

namespace {
constexpr uint32_t kL1 = 0x0004, kR1 = 0x0008, kCircle = 0x0020, kSquare = 0x0080;
constexpr float kX[2] = {195, 465};
// Both tables are indexed by the half of the screen, 0 left and 1 right: where a rod starts and
// where it rests. The hide methods send it back to the start value.
constexpr float kRodFrom[2] = {-320, 640}, kRodTo[2] = {0, 340};
// The statistics panel takes the half of the screen the other club panel left, and the lower
// rod of the club panel that stays runs on under it, across its last rows: the panel's box
// stands in front of that rod (and behind the upper rods), so its rows read on the box.
constexpr float kLowerRodDepth = 123;
constexpr int kStatsFrameDepth = 122;
const char* const kOptionLabels[3] = {"LEVEL", "BAT CURSOR", "LOGIN"};
}  // namespace

Player2SelTeamScreen::Player2SelTeamScreen() {
  // The list sources ask the screen for their lines through this pointer; without it FormatLine
  // writes nothing.
  rows0.screen = this;
  rows1.screen = this;
  users[0].club = 29;
  users[1].club = 10;
}

void Player2SelTeamScreen::GetTitle(char* out) {
  std::snprintf(out, kTitleTextSize, "%s", kind == 1 ? "MULTI USER PLAYOFF" : "MULTI USER SEASON");
}

void Player2SelTeamScreen::Wait(int frames, int then) {
  counter = frames;
  nextState = then;
  state = 1;
}

void Player2SelTeamScreen::ClubsCheck() {
  // Both kinds keep any two different clubs: the club cycle of the visit is free in both,
  // so a league condition here would only undo the users' choice on every visit.
  if (users[0].club == users[1].club || users[0].club < 0 || users[0].club > 29 || users[1].club < 0 ||
      users[1].club > 29) {
    users[0].club = 29;
    users[1].club = 10;
  }
}

// Lists 0 and 1 are the users' option columns, and 2 is the shared length line, for which row is
// ignored. The buffer behind out must hold 128 bytes, since that is the limit passed to snprintf.
void Player2SelTeamScreen::RowText(int list, int row, char* out, int selected) const {
  const int colour = selected ? 4 : kPanelTextColour;
  if (list == 2) {
    if (kind == 1)
      std::snprintf(out, 128, "^c%d^PLAYOFF LENGTH^m250^%s", colour, PlayoffLengthNames[playoffLength & 1]);
    else
      std::snprintf(out, 128, "^c%d^SEASON LENGTH^m250^%s", colour, SeasonLengthNames[seasonLength % 3]);
    return;
  }
  const User& u = users[list & 1];
  const char* value = "";
  if (row == 0) value = LevelNames[u.level];
  else if (row == 1) value = OffOnNames[u.cursor & 1];
  else if (row == 2) value = UserNameGet(SideUserGet(list & 1));
  std::snprintf(out, 128, "^m%d^^j1^^c%d^%s", 110, colour, value);
}

void Player2SelTeamScreen::ClubTexts() {
  for (int u = 0; u < 2; ++u) {
    LogoClub(users[u].logo, users[u].club);
    TextSet(users[u].division, DivisionText(users[u].club));
  }
}

// Builds one user's panel and overwrites its handles, so a panel that is still up must go through
// ClubPanelHide first. State 4 calls it for both users, state 10 just for the one the statistics
// had replaced.
void Player2SelTeamScreen::ClubPanel(int u) {
  User& d = users[u];
  d.rods[0] = RodIn(kRodFrom[u], 320, kRodTo[u], 320);
  d.rods[1] = RodIn(kRodFrom[u], 110, kRodTo[u], 110, kLowerRodDepth);
  d.label = TextIn(u == 0 ? "USER 1" : "USER 2", kX[u], 308, 1, 2, kDivisionColour, 30);
  d.division = TextIn(DivisionText(d.club), kX[u], 98, 1, 2, kDivisionColour, 30);
  if (g_feFontEngine != nullptr) {
    // The shadow is set only on texts that were created; a negative handle means there is none.
    if (d.label >= 0) g_feFontEngine->StringShadowSet(d.label, 1);
    if (d.division >= 0) g_feFontEngine->StringShadowSet(d.division, 1);
  }
  d.logo = LogoIn(d.club, kX[u], 220, 0.8f, 30);
  LogoHighlight(d.logo, 1);
}

void Player2SelTeamScreen::ClubPanelHide(int u) {
  User& d = users[u];
  RodOut(d.rods[0], kRodFrom[u], 320, 30);
  RodOut(d.rods[1], kRodFrom[u], 110, 30);
  TextOut(d.label);
  TextOut(d.division);
  LogoOut(d.logo);
}

void Player2SelTeamScreen::StatsRows() {
  const int club = users[statsOwner].club;
  for (int r = 0; r < kStatRows; ++r) {
    char t[128];
    std::snprintf(t, sizeof t, "^j0^^c%d^%s^m210^^j2^^c%d^%s(%s)", kPanelLabelColour, kStatLabels[r], kPanelTextColour, StatValue(club, r),
                  StatRank(club, r));
    TextSet(statsRows[r], t);
  }
}

void Player2SelTeamScreen::StatsBuild() {
  // User 1's club on the right, user 2's on the left, where the other panel was.
  const int half = statsOwner ^ 1;
  statsRod = RodIn(kRodFrom[half], 320, kRodTo[half], 320);
  statsFrame = BoxIn(230, 240, half == 1 ? 355 : 80, 90, 15, 15, kStatsFrameDepth);
  statsHeading = SideHeadingIn("02 STATS(RANK)", half == 1 ? 470 : 195, 340, 2, 30, &statsHeadingPlate);
  const float step = static_cast<float>(FeFontEngine::FontHeightGet(0) + 2);
  for (int r = 0; r < kStatRows; ++r)
    statsRows[r] = TextIn("", half == 1 ? 365 : 90, 280 - step * static_cast<float>(r), 0, 1, kPanelTextColour, 30);
  StatsRows();
}

void Player2SelTeamScreen::StatsHide() {
  // The half is worked out again from statsOwner, so the owner must not change between StatsBuild
  // and StatsHide, or the rod would leave on the wrong side.
  RodOut(statsRod, kRodFrom[statsOwner ^ 1], 320, 30);
  BoxOut(statsFrame, 0);
  TextOut(statsHeading);
  BoxOut(statsHeadingPlate, 0);
  for (int32_t& r : statsRows) TextOut(r);
}

template <int kUser>
void Player2SelTeamScrollOf<kUser>::FormatLine(int32_t row, int32_t, char* text, int32_t selected) {
  if (screen == nullptr) return;
  // The list has four lines but only three options. The fourth stays empty and stands for the
  // length line, which is drawn apart from the list.
  if (row >= 0 && row < 3) screen->RowText(kUser, row, text, selected);
  else text[0] = '\0';
}
// The member is defined in this source file, so both users' versions are instantiated here for the
// linker to find.
template class Player2SelTeamScrollOf<0>;
template class Player2SelTeamScrollOf<1>;

void Player2SelTeamScreen::OptionTexts(int u) { ListShow(users[u].options, 4, users[u].row); }

void Player2SelTeamScreen::LengthText() {
  char t[128];
  // The line is shared, so it lights up when either user stands on row 3.
  RowText(2, 0, t, users[0].row == 3 || users[1].row == 3);
  TextSet(lengthText, t);
}

void Player2SelTeamScreen::OptionsBuild() {
  for (int u = 0; u < 2; ++u) {
    User& d = users[u];
    d.optionRod = RodIn(kRodFrom[u], 320, kRodTo[u], 320);
    // The labels stand 62 apart, at y 270, 208 and 146.
    for (int r = 0; r < 3; ++r)
      d.labels[r] = TextIn(kOptionLabels[r], kX[u], 270 - 62 * static_cast<float>(r), 1, 1, kPanelLabelColour, 30);
    if (g_feListMan != nullptr) {
      ScrollStrings* source = u == 0 ? static_cast<ScrollStrings*>(&rows0) : static_cast<ScrollStrings*>(&rows1);
      // The list starts 110 left of the column's centre, the same 110 that RowText puts in its
      // tag, so the two belong together.
      d.options = g_feListMan->Create(4, 4, 0, 2, 100, source, u, 220, 36, kX[u] - 110, 238);
    }
    // Each opening of the options starts both users on the first row. This comes before
    // OptionTexts and LengthText, which both read row.
    d.row = 0;
    OptionTexts(u);
    if (g_feListMan != nullptr) g_feListMan->FadeStart(d.options, 0, 255, 1, 15, 30, nullptr, 0, 0);
  }
  lengthBox = BoxIn(330, 40, 160, 50, 15, 0);
  lengthText = TextIn("", 170, 55, 0, 2, kPanelTextColour, 30);
  LengthText();
  Legend(kind == 1 ? 14 : 13);
}

void Player2SelTeamScreen::OptionsHide() {
  for (int u = 0; u < 2; ++u) {
    User& d = users[u];
    RodOut(d.optionRod, kRodFrom[u], 320, 30);
    ListOut(d.options);
    for (int32_t& t : d.labels) TextOut(t);
  }
  BoxOut(lengthBox, 30);
  TextOut(lengthText);
}

// Item 0 is the club step. The option rows arrive as 2 + row, so row 0 is item 2 (level), 1 is 3
// (cursor), 2 is 4 (login), and row 3 becomes 5, which the default case takes as the length.
void Player2SelTeamScreen::ItemChange(int u, int item, int up) {
  User& d = users[u];
  switch (item) {
    case 0:
      // The other user's club goes along so that the step can pass over it and the two stay
      // different.
      d.club = ClubStepFree(d.club, users[u ^ 1].club, up);
      ClubTexts();
      Sound(3);
      return;
    case 2:
      d.level = LevelStep(d.level, up);
      OptionTexts(u);
      Sound(3);
      return;
    case 3:
      d.cursor ^= 1;
      OptionTexts(u);
      Sound(3);
      return;
    case 4: {
      // Read before the step, since ChangeSound compares the login before and after.
      const int before = SideUserGet(u);
      const int after = SideUserStep(u, up);
      OptionTexts(u);
      Sound(ChangeSound(before, after));
      return;
    }
    default:
      // Either button steps the season "162" -> "29" -> "14", or toggles the playoffs'.
      if (kind == 1) playoffLength ^= 1;
      else seasonLength = (seasonLength + 1) % 3;
      LengthText();
      Sound(3);
      return;
  }
}

// One user's presses of the option step; false when a blocked down drops the frame's
// later presses.
bool Player2SelTeamScreen::OptionInput(int u) {
  User& d = users[u];
  if (FePressed(u, kFeUp) && d.row > 0) {
    --d.row;
    OptionTexts(u);
    // Going from row 3 to 2 leaves the length line, so it is redrawn unlit unless the other user
    // is on it.
    if (d.row == 2) LengthText();
  }
  if (FePressed(u, kFeDown)) {
    // Only one user at a time may stand on the length line. With user 2 on row 3, a down from user
    // 1 on row 2 is refused.
    if (d.row == 2 && users[u ^ 1].row == 3) {
      return false;
    }
    if (d.row < 3) {
      ++d.row;
      OptionTexts(u);
      if (d.row == 3) LengthText();
    }
  }
  if (FePressed(u, kL1)) ItemChange(u, 2 + d.row, 0);
  if (FePressed(u, kR1)) ItemChange(u, 2 + d.row, 1);
  return true;
}

void Player2SelTeamScreen::SettingsCommit() {
  uint8_t* s = LowMem_Settings();
  // Setting 45 is 0 for both kinds here, so a 1 left by a manager mode of the single-user screen
  // is cleared.
  SetGameSetting(s, 45, 0);
  if (kind == 1) {
    SetGameSetting(s, kSettingGameType, 1);
    SetGameSetting(s, kSettingGameMode, 5);
    SetGameSetting(s, 57, playoffLength);
  } else {
    SetGameSetting(s, kSettingGameType, 0);
    SetGameSetting(s, kSettingGameMode, 4);
    SetGameSetting(s, kSettingSeasonLength, seasonLength);
  }
  SetGameSetting(s, kSettingUser1Club, users[0].club);
  SetGameSetting(s, kSettingUser2Club, users[1].club);
  // Each user's level and cursor are stored on their own: lowering the level to 0 leaves the
  // cursor as it was chosen.
  SetGameSetting(s, 11, users[0].level);
  SetGameSetting(s, 12, users[1].level);
  SetGameSetting(s, 37, users[0].cursor);
  SetGameSetting(s, 38, users[1].cursor);
}

int Player2SelTeamScreen::Update() {
  switch (state) {
    case 0:
      TeamTable_Use(TeamTableId::kA);
      PlayerStats::SetSelect(0);
      ClubsCheck();
      state = 4;
      return 0;
    case 1:
      WaitStep(counter, nextState);
      return 0;
    case 2: {
      // The shuffle object lives for one frame. It is rebuilt from the stored counter, stepped,
      // and its counter saved again; a true Step means a new pair is due, and once it stops
      // running the club input returns.
      Shuffle sh{shuffle};
      if (sh.Step()) {
        int a = 0, b = 0;
        RandomTeamsPick(1, &a, &b);
        users[0].club = a;
        users[1].club = b;
        ClubTexts();
        Sound(3);
      }
      shuffle = sh.counter;
      if (!sh.Running()) state = 5;
      return 0;
    }
    case 3:
      // Back to 0 before returning, so that the next visit starts with the club check again.
      state = 0;
      return exitCode;
    // Also reached by back from the options, so the panels come back with the clubs as they were,
    // without another ClubsCheck.
    case 4:
      ClubPanel(0);
      ClubPanel(1);
      Legend(118);
      Wait(45, 5);
      return 0;
    case 5:
      // The first matching test acts: controller 1 before controller 2.
      if (FePressed(0, kSquare)) {
        ClubPanelHide(1);
        statsOwner = 0;
        Wait(45, 8);
        Sound(7);
      } else if (FePressed(0, kL1 | kR1)) {
        // L1 decides the direction, so it wins when both buttons are pressed in one frame.
        ItemChange(0, 0, FePressed(0, kL1) ? 0 : 1);
      } else if (FePressed(1, kSquare)) {
        ClubPanelHide(0);
        statsOwner = 1;
        Wait(45, 8);
        Sound(7);
      } else if (FePressed(1, kL1 | kR1)) {
        ItemChange(1, 0, FePressed(1, kL1) ? 0 : 1);
      } else if (FePressed(-1, kCircle)) {
        Shuffle sh;
        sh.Start();
        shuffle = sh.counter;
        state = 2;
        Sound(7);
      } else if (FePressed(-1, kFeBack)) {
        ClubPanelHide(0);
        ClubPanelHide(1);
        // The code is kept through the 45-frame pause until state 3 returns it. The confirm below
        // sets none, because it goes on to the options and not out of the screen.
        exitCode = -1;
        Wait(45, 3);
        HintTitleSet(-1);
        Sound(8);
      } else if (FePressed(-1, kFeConfirm)) {
        ClubPanelHide(0);
        ClubPanelHide(1);
        // This commit stores the clubs along with the options as they stand now; the one in state
        // 7 writes them all again with the final choices.
        SettingsCommit();
        Wait(45, 6);
        Sound(7);
      }
      return 0;
    case 6:
      OptionsBuild();
      Wait(45, 7);
      return 0;
    case 7:
      // A refused down ends the frame here. If it was user 1's, user 2's presses are not read at
      // all, and back and confirm are skipped for either user.
      if (!OptionInput(0) || !OptionInput(1)) return 0;
      if (FePressed(-1, kFeBack)) {
        OptionsHide();
        // Back goes one step back to the clubs, not out of the screen. Levels, cursors and lengths
        // keep their new values, as they live in the fields.
        Wait(45, 4);
        Sound(9);
      } else if (FePressed(-1, kFeConfirm)) {
        OptionsHide();
        SettingsCommit();
        exitCode = 1;
        Wait(45, 3);
        HintTitleSet(1);
        Sound(6);
      }
      return 0;
    case 8:
      StatsBuild();
      Legend(5);
      Wait(45, 9);
      return 0;
    case 9: {
      const int o = statsOwner;
      if (FePressed(o, kL1)) ItemChange(o, 0, 0);
      if (FePressed(o, kR1)) ItemChange(o, 0, 1);
      // The rows are refilled each frame, whether or not the club changed. This stands before the
      // back test, so no text is written to rows that StatsHide has taken away.
      StatsRows();
      if (FePressed(-1, kFeBack)) {
        StatsHide();
        Wait(45, 10);
        Sound(9);
      }
      return 0;
    }
    case 10:
      // Only the panel that made room for the statistics was hidden, so only that one is built
      // again.
      ClubPanel(statsOwner ^ 1);
      Legend(118);
      Wait(45, 5);
      return 0;
    default:
      return 0;
  }
}

int Player2SelTeamScreen::NextScreen(int code) {
  if (code != 1) return previousScreen;
  // From any other caller a confirm goes to the top screen and leaves the league as it is.
  if (previousScreen != kScreenSeason && previousScreen != kScreenPlayoffs) return kScreenTop;
  uint8_t* s = LowMem_Settings();
  SeasonReset(0);
  NewLeagueInit();
  TeamTablesReset(2);
  if (previousScreen == kScreenPlayoffs) {
    PlayoffTreeReset();
    // The length is stored again after the resets, so the users' choice is the value that stands
    // when the playoff tree opens.
    SetGameSetting(s, 57, playoffLength);
  }
  AwardsReset(AwardsRecord::Get());
  SetGameSetting(s, 61, 0);
  return previousScreen == kScreenPlayoffs ? kScreenPoTree : kScreenSeasonn;
}
