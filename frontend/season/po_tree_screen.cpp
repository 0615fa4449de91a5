#include "frontend/season/po_tree_screen.h"

#include <cstdio>

#include "vevuz/plugin/random/rprandom.h"

int PoTreeScreen::SeriesUpdate(int* roundCode) {
  static int said = 0;
  if (!said) {
    said = 1;
    std::printf("PoTreeScreen::SeriesUpdate() - the playoff tree is not built: the game is not booked into its series\n");
  }
  if (roundCode != nullptr) *roundCode = 0;
  return -1;
}

void FranchiseGamePointsAdd() {
  static int said = 0;
  if (!said) {
    said = 1;
    std::printf("FranchiseGamePointsAdd() - franchise points are not built: none are added\n");
  }
}

int PlayerContractYearsRandom() {
  const uint32_t r = RpRandomNext() % 100;
  if (r < 10) return 1 + static_cast<int>(RpRandomNext() & 1);
  if (r <= 90) return 3 + static_cast<int>(RpRandomNext() % 5);
  return 8 + static_cast<int>(RpRandomNext() & 1);
}
