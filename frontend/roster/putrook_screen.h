// Placing a rookie (screen 44): the player just saved by the create-player screen takes a
// place on a club's roster and the player who held it leaves. The career and spring rookie
// (the last record) goes to the league's table, any other created player to the base table.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

// The rows of the club's list: its major leaguers, or the eight starting places.
class RosterScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class PutrookScreen : public FeBaseScreen {
 public:
  // Entering: club 10, nothing placed; in spring training the rookie is shown the eight
  // starting places, otherwise the club's major leaguers. The list shows the table the
  // placement will write.
  void Enter();
  static bool LeagueTableFor(int rookie);
  int Rows() const;
  // The roster index a row stands for.
  int IndexOfRow(int row) const;
  int PlayerOfRow(int row) const;
  void ClubStep(int step);
  // Cross while nothing is placed: the rookie takes the row's place. false when the row
  // holds no place.
  bool Place(int row);
  // Triangle after placing: the displaced player comes back.
  void Unplace();
  // The end of a confirmed placement: the career rookie makes the chosen club the user's.
  void Confirmed();
  // Back (-1) re-edits the player; otherwise the rosters menu, spring menu or season menu.
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  // The page: a prompt, the club's logo and name, the rookie's line and the club's list.
  int Update() override;
  void RowFormat(int row, int selected, char* text) const;

  int32_t rookie = -1;
  int32_t club = 10;
  int32_t displaced = -1;
  int32_t placedRow = -1;
  int32_t placed = 0;
  int32_t rosterView = 1;
  int32_t reeditRequest = 0;  // read by the create-player screen
  int32_t counter = 0, nextState = 0;
  int32_t rods[2] = {-1, -1};
  int32_t box = -1;
  int32_t promptPlate = -1;  // the dark plate behind the prompt
  int32_t namePlate = -1;    // the dark plate behind the club's name
  int32_t texts[3] = {-1, -1, -1};  // prompt, club name, rookie's line
  int32_t list = -1;
  int32_t logo = -1;
  RosterScroll rowsSource;

 private:
  void PageRefresh();
  // The club's name as the page shows it ("city nickname").
  static void ClubName(int club, char line[96]);
  void PageLeave();
};
