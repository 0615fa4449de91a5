// The standings board's layout: one column of entrant rows per round the contest can
// reach, each centred on the same height, and on a board of three columns the first or the
// second page of it. Who fills each row and what it reads come from the contest.
#pragma once

class HomeRunContest;

struct ContestBoardColumn {
  float x, y;  // the first row's position; each further row sits 36 lower
  int rows;
};

struct ContestBoardLayout {
  int columns;
  ContestBoardColumn column[3];
  int page;  // 0 everything fits, 1 the first page, 2 the second of a three-column board
};

constexpr float kBoardRowStep = 36.0f;
// How far a page turn slides the board.
constexpr float kBoardPageShift = 232.0f;

// The board for `entrants` entrants in round `round`.
ContestBoardLayout ContestBoardLayoutGet(int entrants, int round);

// Left on the first page shows the second, Right on the second the first; anything else
// keeps the page. `shift` is how far the board slides along x.
int ContestBoardPageTurn(int page, int pressed, float* shift);

// The entrant shown in row `row` of column `group`: the row-th, in entrant order, of those
// who went on from at least `group` rounds; -1 for an empty plate (a round not reached, or
// fewer such entrants).
int ContestBoardRowEntrant(const HomeRunContest& contest, int group, int row);

// A row's text: the name, then the entrant's home runs and longest ball (whole feet) of the
// column's round.
void ContestBoardRowFormat(char* out, int size, const char* name, int homeRuns, float longest);

// The winner: the last entrant, in entrant order, still in the contest; -1 for none.
int ContestWinnerGet(const HomeRunContest& contest);
