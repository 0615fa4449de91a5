/*
 * Works out where the standings rows stand, who fills each one and what it reads, without drawing
 * or keeping state. The screen takes one layout as it opens, then asks for the entrant and text
 * row by row; a page turn only returns a shift, which the caller adds to what is already
 * displayed.
 */
#include "longhit/contest_board.h"

#include <cstdio>

#include "longhit/home_run_contest.h"
#include "osd/fe_pools.h"

ContestBoardLayout ContestBoardLayoutGet(int n, int round) {
  ContestBoardLayout l{};
  if (n <= 2) {
    l.columns = 1;
    l.column[0] = ContestBoardColumn{280.0f, 234.0f, n};
    return l;
  }
  // Each column is centred on y 216: a column of k rows starts 18 (k - 1) above it.
  float x0 = 20.0f;
  if (n > 6) {
    if (round == 2) {
      // The final opens scrolled left: columns at -212, 68 and 348 instead of 20, 300 and 580.
      x0 = 20.0f - kBoardPageShift;
      l.page = 2;
    } else {
      l.page = 1;
    }
  }
  l.column[0] = ContestBoardColumn{x0, 18.0f * float(n) + 198.0f, n};
  if (n <= 6) {
    l.columns = 2;
    l.column[1] = ContestBoardColumn{x0 + 280.0f, 234.0f, 2};
  } else {
    l.columns = 3;
    l.column[1] = ContestBoardColumn{x0 + 280.0f, 270.0f, 4};
    l.column[2] = ContestBoardColumn{x0 + 560.0f, 234.0f, 2};
  }
  return l;
}

int ContestBoardPageTurn(int page, int pressed, float* shift) {
  *shift = 0.0f;
  if (page == 1 && (pressed & 0x8000)) {
    *shift = -kBoardPageShift;
    return 2;
  }
  if (page == 2 && (pressed & 0x2000)) {
    *shift = kBoardPageShift;
    return 1;
  }
  return page;
}

int ContestBoardRowEntrant(const HomeRunContest& contest, int group, int row) {
  // Stops entrants already credited with this many rounds from appearing before the contest
  // reaches the round.
  if (group > contest.round) return -1;
  int seen = 0;
  for (int e = 0; e < contest.entrantCount && e < kContestEntrantsMax; ++e) {
    if (contest.entrants[e].roundsPassed < group) continue;
    // Counts qualifiers, not entrants: if only 1 and 5 qualify, row 1 skips to entrant 5.
    if (seen++ == row) return e;
  }
  return -1;
}

void ContestBoardRowFormat(char* out, int size, const char* name, int homeRuns, float longest) {
  // The figures stand on the plates' blues too: near-white, as the name.
  std::snprintf(out, static_cast<size_t>(size), "%s^m%d^^j%d^^c%d^%d^m%d^^c%d^%d", name, 170, 1, kFeRodTextPlain, homeRuns,
                203, kFeRodTextPlain, static_cast<int>(longest));
}

int ContestWinnerGet(const HomeRunContest& contest) {
  int winner = -1;
  for (int e = 0; e < contest.entrantCount && e < kContestEntrantsMax; ++e) {
    // No early exit, so with several still active the highest index wins.
    if (contest.entrants[e].active) winner = e;
  }
  return winner;
}
