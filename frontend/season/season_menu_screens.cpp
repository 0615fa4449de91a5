/*
 * Runs the season and playoff menus on one shared vertical menu, g_menuScreen, and turns the
 * accepted item into the number of the next screen. Update works in two phases: at state 0 it
 * picks an item list and fills the menu, and on later calls it runs the menu until that returns a
 * nonzero code. NextScreen then maps the code, 1 for an accepted item and anything else for back,
 * through the same list. The season screens keep the list's number in shownList, because leaving a
 * menu can change the settings that chose it.
 */
#include "frontend/season/season_menu_screens.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/awards.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/season_work_buffer.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"
#include "frontend/shell/menu_screen.h"

namespace {

constexpr int kCreatedPlayer = 864;
constexpr int kBack = 7;

// One menu line and the screen number it leads to. The position in the array is the menu's cursor
// value, so reordering a list moves its targets along with its texts.
struct Entry {
  const char* text;
  int screen;
};

const Entry kNew1[] = {{"Enter Season", 21}, {"Lineup", 18}, {"Realignment", 22}, {"Draft", 12},
                       {"General Manager", 23}, {"Options", 17}, {"Save Season", 6}};
const Entry kNew2[] = {{"Enter Season", 21}, {"Lineup", 18}, {"General Manager", 23}, {"Options", 17}, {"Save Season", 6}};
const Entry kNew3[] = {{"Enter Season", 21}, {"Lineup", 18}, {"Realignment", 22}, {"Franchise Manager", 43},
                       {"Options", 17}, {"Save Season", 6}};
const Entry kOn1[] = {{"Play Game", 21}, {"General Manager", 23}, {"Lineup", 18}, {"League Leaders", 29}, {"Statistics", 27},
                      {"Standings", 28}, {"Awards", 30}, {"Options", 17}, {"Save Season", 6}};
const Entry kOn2[] = {{"Enter Playoffs", 39}, {"General Manager", 23}, {"Lineup", 18}, {"League Leaders", 29},
                      {"Statistics", 27}, {"Standings", 28}, {"Awards", 30}, {"Options", 17}, {"Save Season", 6}};
const Entry kOn3[] = {{"Play Game", 21}, {"Franchise Manager", 43}, {"Lineup", 18}, {"League Leaders", 29},
                      {"Statistics", 27}, {"Standings", 28}, {"Awards", 30}, {"Options", 17}, {"Save Season", 6}};

const Entry kPlayoff[] = {{"Play Game", 39}, {"Lineup", 18}, {"League Leaders", 29}, {"Statistics", 27},
                          {"Awards", 30}, {"Options", 17}, {"Save Playoffs", 6}};
// Differs from kPlayoff only in the first text. The screen numbers must stay the same in both,
// since PlayoffcScreen::NextScreen looks the choice up in kPlayoff whichever list was shown.
const Entry kPlayoffOver[] = {{"Playoff Results", 39}, {"Lineup", 18}, {"League Leaders", 29}, {"Statistics", 27},
                              {"Awards", 30}, {"Options", 17}, {"Save Playoffs", 6}};

struct List {
  const Entry* entries;
  int count;
};

// The counts are written by hand and must match the arrays above; any number other than 2 or 3
// gives the first list.
List NewList(int n) {
  if (n == 2) return {kNew2, 5};
  if (n == 3) return {kNew3, 6};
  return {kNew1, 7};
}

List OnList(int n) {
  if (n == 2) return {kOn2, 9};
  if (n == 3) return {kOn3, 9};
  return {kOn1, 9};
}

// The items are built in a local array of kMaxItems, so no list may be longer than that; the
// longest here has nine.
void MenuFill(FeBaseScreen* screen, const List& list, const char* title) {
  MenuItem items[MenuScreen::kMaxItems];
  for (int i = 0; i < list.count; ++i) {
    items[i] = MenuItem{};
    items[i].enabled = 1;
    std::snprintf(items[i].text, sizeof items[i].text, "%s", list.entries[i].text);
  }
  // The cursor from the last visit is kept if it still fits. A cursor of 6 from the seven-item
  // list falls back to 0 when the five-item list is shown.
  const int cursor = screen->cursor >= 0 && screen->cursor < list.count ? screen->cursor : 0;
  g_menuScreen->ItemsSet(list.count, items, title, screen->previousScreen, cursor);
  screen->state = 1;
}

// Returns 0 while the menu is still running. On the ending code it copies the menu's cursor to the
// screen, where Chosen looks once state is 0, and that same 0 makes the next visit fill the menu
// again.
int MenuRun(FeBaseScreen* screen) {
  const int code = g_menuScreen->Update();
  if (code == 0) return 0;
  screen->exitCode = code;
  screen->state = 0;
  screen->cursor = g_menuScreen->cursor;
  return code;
}

int Chosen(const FeBaseScreen* screen, const List& list) {
  // While the menu runs (the hint balloon asks as an item is accepted) its cursor is the
  // item; the screen keeps its own copy only once the menu has ended.
  const int item = screen->state != 0 && g_menuScreen != nullptr ? g_menuScreen->cursor : screen->cursor;
  // A cursor outside the list counts as the first item.
  return item >= 0 && item < list.count ? list.entries[item].screen : list.entries[0].screen;
}

bool CreatedPlayerWithUser() {
  const TeamRecord* t = LowMem_TeamB(Setting(kSettingUser1Club));
  if (t == nullptr) return false;
  for (int g = 0; g < Roster::kGroups; ++g)
    for (int i = 0; i < t->roster.Count(g); ++i)
      if (t->roster.PlayerInGroup(g, i) == kCreatedPlayer) return true;
  return false;
}

}  // namespace

// ---- The new season ----

int SeasonnScreen::ListGet() {
  // Tested before the mode, so season number 1 in mode 9 gives list 2, not 3.
  if (Setting(kSettingSeasonNumber) > 0 || CreatedPlayerWithUser()) return 2;
  if (Setting(kSettingGameMode) == 9) return 3;
  return 1;
}

void SeasonnScreen::GetTitle(char* out) {
  std::snprintf(out, kTitleTextSize, "%d SEASON", 2003 + Setting(kSettingSeasonNumber));
}

int SeasonnScreen::Update() {
  if (g_menuScreen == nullptr) return 0;
  if (state == 0) {
    char title[kTitleTextSize];
    GetTitle(title);
    shownList = ListGet();
    MenuFill(this, NewList(shownList), title);
    return 0;
  }
  const int code = MenuRun(this);
  if (code != 0) SchedScreen_Instance()->justBooked = 0;
  return code;
}

int SeasonnScreen::NextScreen(int code) { return code == 1 ? Chosen(this, NewList(shownList)) : kBack; }

// ---- The season under way ----

int SeasoncScreen::ListGet() {
  const int days = SchedScreen::SeasonDays(SchedScreen::SeasonLengthGames());
  // The day counts from 0, so a 16-day season is still under way at 15 and finished at 16. This
  // too outranks mode 9.
  if (Setting(kSettingDay) >= days) return 2;
  if (Setting(kSettingGameMode) == 9) return 3;
  return 1;
}

void SeasoncScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "CONTINUE SEASON"); }

// A season's end turns every season mode, one player's as well as a career's, into playoffs
// after a season (6, or 7 with a second user): from there the run goes on through its
// continue menu, saved as the run it is, and each season inside it keeps this menu's
// "CONTINUE SEASON" and "Save Season".
void SeasoncScreen::SeasonEnd() {
  // The last season skips this block: with setting 67 at 3, seasons 0 and 1 pass and season 2 does
  // not.
  if (Setting(kSettingSeasonNumber) < Setting(67) - 1) {
    TeamTable_Use(TeamTableId::kB);
    PlayerStats::SetSelect(1);
    PlayerSeasonHistoryWrite(Setting(kSettingSeasonNumber));
    OffseasonMovesRun(SeasonWorkBuffer());
  }
  SeasonReset(1);
  SettingSet(61, 0);
  // 255 in the second user's club means there is no second user.
  SettingSet(kSettingGameMode, Setting(kSettingUser2Club) != 255 ? 7 : 6);
}

int SeasoncScreen::Update() {
  if (g_menuScreen == nullptr) return 0;
  if (state == 0) {
    shownList = ListGet();
    MenuFill(this, OnList(shownList), "CONTINUE SEASON");
    return 0;
  }
  const int code = MenuRun(this);
  if (code == 0) return 0;
  SchedScreen_Instance()->justBooked = 0;
  // "Enter Playoffs" or back from a finished season ends it.
  if (shownList == 2 && (code != 1 || cursor == 0)) SeasonEnd();
  return code;
}

// After SeasonEnd the day is back at 0 and ListGet would no longer give 2; shownList still does,
// so "Enter Playoffs" leads to 39.
int SeasoncScreen::NextScreen(int code) { return code == 1 ? Chosen(this, OnList(shownList)) : kBack; }

// ---- The playoff menus ----

namespace {

// The World Series' winner field; 31 while it is open.
bool PlayoffsWon() { return PlayoffSeries::Field(6, 5) != 31; }

}  // namespace

void PlayoffnScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "NEW PLAYOFF"); }

int PlayoffnScreen::Update() {
  if (g_menuScreen == nullptr) return 0;
  if (state == 0) {
    MenuFill(this, {kPlayoff, 7}, "NEW PLAYOFF");
    return 0;
  }
  return MenuRun(this);
}

int PlayoffnScreen::NextScreen(int code) { return code == 1 ? Chosen(this, {kPlayoff, 7}) : 9; }

void PlayoffcScreen::GetTitle(char* out) { std::snprintf(out, kTitleTextSize, "CONTINUE PLAYOFF"); }

int PlayoffcScreen::Update() {
  if (g_menuScreen == nullptr) return 0;
  if (state == 0) {
    // Forgets the answer of an earlier visit, which NextScreen would otherwise return again.
    backTo = -1;
    MenuFill(this, PlayoffsWon() ? List{kPlayoffOver, 7} : List{kPlayoff, 7}, "CONTINUE PLAYOFF");
    return 0;
  }
  const int code = MenuRun(this);
  if (code == 0 || code == 1) return code;
  // Must come before the resets below, as the answer depends on the series and game mode settings.
  backTo = NextScreen(code);
  if (backTo == 0) {
    // A stand-alone playoff is over: the league starts afresh.
    SeasonReset(0);
    PlayoffTreeReset();
    NewLeagueInit();
    AwardsReset(AwardsRecord::Get());
    SettingSet(61, 0);
    SettingSet(kSettingGameMode, 0);
  }
  return code;
}

int PlayoffcScreen::NextScreen(int code) {
  if (code == 1) return Chosen(this, {kPlayoff, 7});
  if (backTo >= 0) return backTo;
  // The series are numbered 0 to 6, so 7 means the final is done. Back then gives 50 in modes 6
  // and 7, the playoffs after a season, and 0 in others such as mode 3.
  if (Setting(kSettingPlayoffSeries) != 7) return 9;
  const int mode = Setting(kSettingGameMode);
  return mode == 6 || mode == 7 ? 50 : 0;
}
