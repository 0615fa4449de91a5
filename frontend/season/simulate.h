// The front end's simulator of the league games nobody plays. It does not play pitches: every
// player has projected per-game rates (the ratio table), and each event of the game goes to
// the player whose season totals fall furthest short of rate x games. The staffs' outstanding
// wins and losses decide the winner, the line-ups' run rates and two small random draws the
// score; then a whole statistics line is written for everyone who took part.
#pragma once
#include "frontend/shell/fe_base_screen.h"

class Simulate : public FeBaseScreen {
 public:
  static constexpr int kStaffSize = 6;
  static constexpr int kOrderSize = 11;
  struct StaffEntry {
    int id;    // -1 empty
    int outs;  // outs pitched
    int hand;  // throwing hand, 0 right
  };
  struct OrderEntry {
    int id;    // -1 empty
    int outs;  // outs played in the field
  };

  // Plays out the game between the home club (setting 3) and the visitors (setting 2), whose
  // game teams are prepared: run totals into the line score, statistics into set 2 of every
  // player who took part. Set 2 stays selected.
  void GameSimulate();
  // Draws every player's season form (and in the first season his consistency class).
  static void SeasonFormSet();

  float BatterNeed(int player, int kind);
  float PitcherNeed(int player, int counter, int staminaFlag);
  float BatterRatio(int player, int index);
  float PitcherRatio(int player, int index);

  // Scratch state of the last game; side 0 the visitors, 1 the home club.
  int club[2] = {-1, -1};
  int clubGames[2] = {0, 0};
  StaffEntry staff[2][kStaffSize] = {};
  OrderEntry order[2][kOrderSize] = {};
  float winWeight[2] = {0, 0};
  float lossWeight[2] = {0, 0};
  float scratch[4] = {0, 0, 0, 0};

 private:
  void StaffBuild(int side);
  int LineupBuild(int side);
  void StatLinesWrite(bool won, int staffSide, int orderSide, int runs, bool battersAtHome);
  int StaffCount(int side) const;
  int OrderCount(int side) const;
  float BatterGamesNeed(int player, int side);
  float PitcherGamesNeed(int player, int side);
};

// The one simulator of the front end.
Simulate* Simulate_Instance();
