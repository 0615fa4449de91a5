// The playoff tree's screen object: what the front end's resume needs of it. Its bracket,
// simulation and launch belong to the screen itself and are not built yet.
#pragma once

#include "frontend/season/transaction_log.h"  // PlayerContractYearsRandom, for the league resets
#include "frontend/shell/fe_base_screen.h"

class PoTreeScreen : public FeTitleScreen {
 public:
  PoTreeScreen() : FeTitleScreen("PoTreeScreen", "PLAYOFFS") {}
  // Books the game just played into its series. Not built yet: it books nothing, says so
  // once, writes round code 0 and returns -1 (the series goes on).
  int SeriesUpdate(int* roundCode);
};

// Franchise points of the game just played for both clubs (FranchiseGamePoints).
void FranchiseGamePointsAdd();
