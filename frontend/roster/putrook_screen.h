// Placing a rookie (screen 44): the player just saved by the create-player screen takes a
// place on a club's roster and the player who held it leaves. The career and spring rookie
// (the last record) goes to the league's table, any other created player to the base table.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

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

  int32_t rookie = -1;
  int32_t club = 10;
  int32_t displaced = -1;
  int32_t placedRow = -1;
  int32_t placed = 0;
  int32_t rosterView = 1;
  int32_t reeditRequest = 0;  // read by the create-player screen
};
