#include "frontend/teamsel/season_menus.h"

#include <cstdio>

#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/menu_screen.h"
#include "frontend/teamsel/exhibition_screen.h"
#include "frontend/teamsel/player1_screen.h"
#include "frontend/teamsel/player2_screen.h"

namespace {

constexpr int kCareerScreen = 60;

struct Choice {
  const char* text;
  int target;
  int kind;  // the set-up's kind or mode
};

const Choice kSeasonChoices[4] = {{"1 Player Season", kScreenPlayer1SelTeam, 0},
                                  {"2 Player Season", kScreenPlayer2SelTeam, 0},
                                  {"Career Mode", kCareerScreen, 0},
                                  {"Manager Mode", kScreenPlayer1SelTeam, 1}};
const Choice kPlayoffChoices[4] = {{"1 Player Playoffs", kScreenPlayer1SelTeam, 2},
                                   {"2 Player Playoffs", kScreenPlayer2SelTeam, 1},
                                   {"World Series", kScreenExhibitionSelTeam, 2},
                                   {"Manager Mode", kScreenPlayer1SelTeam, 3}};

int MenuRun(FeBaseScreen* screen, const Choice* choices, const char* heading) {
  if (g_menuScreen == nullptr) return 0;
  if (screen->state == 0) {
    MenuItem items[4];
    for (int i = 0; i < 4; ++i) {
      items[i] = MenuItem{};
      items[i].enabled = 1;
      std::snprintf(items[i].text, sizeof items[i].text, "%s", choices[i].text);
    }
    g_menuScreen->ItemsSet(4, items, heading, screen->previousScreen, screen->cursor);
    screen->state = 1;
    return 0;
  }
  const int code = g_menuScreen->Update();
  if (code == 0) return 0;
  screen->exitCode = code;
  screen->state = 0;
  screen->cursor = g_menuScreen->cursor;
  return code;
}

// Sets the chosen set-up's kind (asked again by the manager: repeatable) and leads there.
int MenuNext(FeBaseScreen* screen, const Choice* choices, int code) {
  if (code != 1) return screen->previousScreen;
  const int item = g_menuScreen != nullptr && g_menuScreen->cursor >= 0 && g_menuScreen->cursor < 4
                       ? g_menuScreen->cursor
                       : 0;
  const Choice& c = choices[item];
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

int SeasonMenuScreen::Update() { return MenuRun(this, kSeasonChoices, "SEASON"); }
int SeasonMenuScreen::NextScreen(int code) { return MenuNext(this, kSeasonChoices, code); }
int PlayoffsMenuScreen::Update() { return MenuRun(this, kPlayoffChoices, "PLAYOFFS"); }
int PlayoffsMenuScreen::NextScreen(int code) { return MenuNext(this, kPlayoffChoices, code); }
