#include "frontend/season/po_tree_screen.h"

#include <cstdio>


int PoTreeScreen::SeriesUpdate(int* roundCode) {
  static int said = 0;
  if (!said) {
    said = 1;
    std::printf("PoTreeScreen::SeriesUpdate() - the playoff tree is not built: the game is not booked into its series\n");
  }
  if (roundCode != nullptr) *roundCode = 0;
  return -1;
}

