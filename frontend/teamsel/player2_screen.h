// Two users' new season or playoffs, each on his own controller at once: first each picks a
// club (with its statistics on request), then each sets a level, a batting cursor and a
// login, and one of them the length of the season (kind 0) or of the playoff series (kind 1).
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "frontend/teamsel/teamsel_widgets.h"

class Player2SelTeamScreen;
// A user's option list: his level, batting cursor and login (row 3 is the shared length
// line, drawn in the bar below, so its row stays empty).
template <int kUser>
class Player2SelTeamScrollOf : public teamsel::ScreenRows<Player2SelTeamScreen> {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
using Player2SelTeamScroll0 = Player2SelTeamScrollOf<0>;
using Player2SelTeamScroll1 = Player2SelTeamScrollOf<1>;

class Player2SelTeamScreen : public FeBaseScreen {
 public:
  Player2SelTeamScreen();
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  void SettingsCommit();
  // The users' clubs on entry: kept unless they are the same club, else 29 and 10.
  void ClubsCheck();
  // An option row's text: list 0 or 1 (the users' rows 0-2), list 2 the length line.
  void RowText(int list, int row, char* out, int selected) const;

  struct User {
    int32_t rods[2] = {-1, -1};
    int32_t label = -1, division = -1, logo = -1;
    int32_t optionRod = -1, options = -1, labels[3] = {-1, -1, -1};  // options: the list widget
    int32_t club = 0, level = 1, cursor = 0;
    int32_t row = 0;  // option step: 0 level, 1 cursor, 2 login, 3 the shared length line
  };
  User users[2];
  Player2SelTeamScroll0 rows0;
  Player2SelTeamScroll1 rows1;
  int32_t statsRod = -1, statsFrame = -1, statsHeading = -1, statsHeadingPlate = -1;
  int32_t statsRows[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t lengthBox = -1, lengthText = -1;
  int32_t kind = 0;
  int32_t counter = 0, nextState = 0;
  int32_t statsOwner = 0;
  int32_t seasonLength = 0, playoffLength = 0;
  int32_t shuffle = -1;

 private:
  void ClubPanel(int u);
  void ClubPanelHide(int u);
  void ClubTexts();
  void StatsBuild();
  void StatsRows();
  void StatsHide();
  void OptionsBuild();
  void OptionsHide();
  void OptionTexts(int u);
  void LengthText();
  void ItemChange(int u, int item, int up);
  bool OptionInput(int u);
  void Wait(int frames, int then);
};
