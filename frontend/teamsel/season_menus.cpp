#include "frontend/teamsel/season_menus.h"

#include <cstdio>

#include "core/league_data.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/menu_screen.h"
#include "frontend/teamsel/exhibition_screen.h"
#include "frontend/teamsel/player1_screen.h"
#include "frontend/teamsel/player2_screen.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"

namespace {

constexpr int kCareerScreen = 60, kFranchiseScreen = 32;
constexpr int kSeasonItems = 6, kPlayoffItems = 5;
constexpr int kSettingMode = 44, kSettingStarted = 54, kSettingUserClub = 47, kSettingRunLength = 67;
// The screen the last item (continue) leads to: worked out when it is chosen.
constexpr int kContinue = -1;

struct Choice {
  const char* text;
  int target;
  int kind;  // the set-up's kind or mode
};

const Choice kSeasonChoices[kSeasonItems] = {{"1 Player Season", kScreenPlayer1SelTeam, 0},
                                             {"2 Player Season", kScreenPlayer2SelTeam, 0},
                                             {"Career Mode", kCareerScreen, 0},
                                             {"Franchise Mode", kFranchiseScreen, 0},
                                             {"Manager Mode", kScreenPlayer1SelTeam, 1},
                                             {"Continue Season", kContinue, 0}};
const Choice kPlayoffChoices[kPlayoffItems] = {{"1 Player Playoffs", kScreenPlayer1SelTeam, 2},
                                               {"2 Player Playoffs", kScreenPlayer2SelTeam, 1},
                                               {"World Series", kScreenExhibitionSelTeam, 2},
                                               {"Manager Mode", kScreenPlayer1SelTeam, 3},
                                               {"Continue Playoffs", kContinue, 0}};

int MenuSetting(int index) { return GetGameSetting(LowMem_Settings(), index); }

bool SeasonContinuable(int mode) { return mode == 2 || mode == 4 || mode == 6 || mode == 7 || mode == 9; }
bool PlayoffsContinuable(int mode) { return mode == 3 || mode == 5 || mode == 6 || mode == 7 || mode == 8; }

// Where "Continue" leads: a season (or franchise) into its season menus, anything else into
// the playoff menus; the continuing menu once the mode has started, else the new one.
int ContinueScreen(bool seasonMenu) {
  const int mode = MenuSetting(kSettingMode);
  const bool started = MenuSetting(kSettingStarted) != 0;
  if (seasonMenu && (mode == 2 || mode == 4 || mode == 9)) return started ? 35 : kScreenSeasonn;
  return started ? 37 : 36;
}

// Every new mode asks first when a mode is in progress: its data would be lost.
void ModeConfirmsSet(int count) {  // the new-mode items: all but the last
  ModeConfirmTextsSet(g_feMessageBox);
  const int value = SeasonModeConfirmGet(GetGameSetting(LowMem_Settings(), 44));
  if (value == 255) {
    g_menuScreen->ItemConfirmSet(0, nullptr, nullptr);
    return;
  }
  const int messages[kSeasonItems - 1] = {value, value, value, value, value}, items[kSeasonItems - 1] = {0, 1, 2, 3, 4};
  g_menuScreen->ItemConfirmSet(count, messages, items);
}

int MenuRun(FeBaseScreen* screen, const Choice* choices, int count, const char* heading, bool seasonMenu) {
  if (g_menuScreen == nullptr) return 0;
  if (screen->state == 0) {
    // A mode in progress is continued from the last item, which starts selected; the season
    // menu forgets a season no user club plays. With nothing to continue the item is greyed.
    const int mode = MenuSetting(kSettingMode);
    bool continuable = seasonMenu ? SeasonContinuable(mode) : PlayoffsContinuable(mode);
    if (seasonMenu && continuable && MenuSetting(kSettingUserClub) == 255) {
      SetGameSetting(LowMem_Settings(), kSettingMode, 0);
      continuable = false;
    }
    if (continuable) screen->cursor = count - 1;
    else if (screen->cursor == count - 1) screen->cursor = 0;
    MenuItem items[kSeasonItems];
    for (int i = 0; i < count; ++i) {
      items[i] = MenuItem{};
      items[i].enabled = i < count - 1 || continuable ? 1 : 0;
      std::snprintf(items[i].text, sizeof items[i].text, "%s", choices[i].text);
    }
    g_menuScreen->ItemsSet(count, items, heading, screen->previousScreen, screen->cursor);
    ModeConfirmsSet(count - 1);
    screen->state = 1;
    return 0;
  }
  const int code = g_menuScreen->Update();
  if (code == 0) return 0;
  // A new season, franchise or manager run lasts ten seasons; a career asks for its length.
  // Set when the item is chosen, not when the hint balloon asks where it leads.
  const int chosen = g_menuScreen->cursor;
  if (seasonMenu && code == 1 && chosen >= 0 && chosen < count - 1 && choices[chosen].target != kCareerScreen)
    SetGameSetting(LowMem_Settings(), kSettingRunLength, 10);
  screen->exitCode = code;
  screen->state = 0;
  screen->cursor = g_menuScreen->cursor;
  return code;
}

// Sets the chosen set-up's kind (asked again by the manager: repeatable) and leads there.
int MenuNext(FeBaseScreen* screen, const Choice* choices, int count, int code, bool seasonMenu) {
  if (code != 1) return screen->previousScreen;
  const int item = g_menuScreen != nullptr && g_menuScreen->cursor >= 0 && g_menuScreen->cursor < count
                       ? g_menuScreen->cursor
                       : 0;
  const Choice& c = choices[item];
  if (c.target == kContinue) return ContinueScreen(seasonMenu);
  FeScreenManager* m = g_feScreenManager;
  if (m != nullptr) {
    if (auto* p1 = dynamic_cast<Player1SelTeamScreen*>(m->Screen(kScreenPlayer1SelTeam)))
      if (c.target == kScreenPlayer1SelTeam || c.target == kCareerScreen) p1->kind = c.kind;
    if (auto* p2 = dynamic_cast<Player2SelTeamScreen*>(m->Screen(kScreenPlayer2SelTeam)))
      if (c.target == kScreenPlayer2SelTeam) p2->kind = c.kind;
    if (auto* ex = dynamic_cast<ExhibitionSelTeamScreen*>(m->Screen(kScreenExhibitionSelTeam)))
      if (c.target == kScreenExhibitionSelTeam) ex->mode = c.kind;
  }
  return c.target;
}

}  // namespace

void ModeConfirmTextsSet(FeMessageBox* box) {
  if (box == nullptr) return;
  box->EntrySet(285, "CONFIRM", "Franchise mode is in progress.\\All Franchise data will be lost.\\", 26);
  box->EntrySet(107, "CONFIRM", "Spring Training is in progress.\\All Spring Training Data will be lost.\\", 26);
  box->EntrySet(42, "CONFIRM", "The Playoffs are in progress.\\All Playoffs data will be lost.\\", 26);
  box->EntrySet(105, "CONFIRM", "A season is already in progress.\\All season data will be lost.\\", 26);
}

int SeasonModeConfirmGet(int mode) {
  switch (mode) {
    case 9: return 285;
    case 1: return 107;
    case 3: case 5: case 6: case 7: case 8: return 42;
    case 2: case 4: return 105;
    default: return 255;
  }
}

int SeasonMenuScreen::Update() { return MenuRun(this, kSeasonChoices, kSeasonItems, "SEASON", true); }
int SeasonMenuScreen::NextScreen(int code) { return MenuNext(this, kSeasonChoices, kSeasonItems, code, true); }
int PlayoffsMenuScreen::Update() { return MenuRun(this, kPlayoffChoices, kPlayoffItems, "PLAYOFFS", false); }
int PlayoffsMenuScreen::NextScreen(int code) { return MenuNext(this, kPlayoffChoices, kPlayoffItems, code, false); }
