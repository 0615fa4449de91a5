/*
 * Checks how the contest's standings board is laid out, paged and filled. The first two tests run
 * tables of inputs through free functions and need no contest. The third builds a contest on a
 * scripted world, moves it past round 0 by hand, then reads back rows, winner and row text.
 */
#include "longhit/contest_board.h"

#include <gtest/gtest.h>

#include <vector>

#include "longhit/contest_test_world.h"
#include "longhit/home_run_contest.h"

namespace {

TEST(ContestBoard, OneColumnPerRoundEachCentredOnTheSameHeight) {
  struct Case {
    int entrants, round;
    int page;
    std::vector<ContestBoardColumn> columns;
  };
  const Case cases[] = {
      {2, 0, 0, {{280, 234, 2}}},
      {1, 0, 0, {{280, 234, 1}}},
      {5, 1, 0, {{20, 288, 5}, {300, 234, 2}}},
      {3, 0, 0, {{20, 252, 3}, {300, 234, 2}}},
      {8, 0, 1, {{20, 342, 8}, {300, 270, 4}, {580, 234, 2}}},
      {8, 2, 2, {{-212, 342, 8}, {68, 270, 4}, {348, 234, 2}}},
      {10, 1, 1, {{20, 378, 10}, {300, 270, 4}, {580, 234, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entrants << " entrants, round " << c.round);
    const ContestBoardLayout l = ContestBoardLayoutGet(c.entrants, c.round);
    EXPECT_EQ(l.page, c.page);
    // This must stop the test on a mismatch, because the loop below uses l.columns to index the
    // expected vector and would run past its end.
    ASSERT_EQ(l.columns, static_cast<int>(c.columns.size()));
    for (int g = 0; g < l.columns; ++g) {
      EXPECT_FLOAT_EQ(l.column[g].x, c.columns[g].x) << g;
      EXPECT_FLOAT_EQ(l.column[g].y, c.columns[g].y) << g;
      EXPECT_EQ(l.column[g].rows, c.columns[g].rows) << g;
      // Centred on 216 whatever its length (a lone entrant's row stays at the top).
      if (c.entrants > 1) {
        // The first row's y less half the column's height must give 216. Eight rows start at 342,
        // and 342 - 36 * 7 / 2 is 216.
        EXPECT_FLOAT_EQ(l.column[g].y - kBoardRowStep * float(l.column[g].rows - 1) / 2.0f, 216.0f) << g;
      }
    }
  }
}

TEST(ContestBoard, OnlyLeftOnTheFirstPageAndRightOnTheSecondTurnIt) {
  struct Case {
    int page, pressed, next;
    float shift;
  };
  const Case cases[] = {{1, 0x8000, 2, -232}, {2, 0x2000, 1, 232}, {2, 0x8000, 2, 0},
                        {1, 0x2000, 1, 0},    {0, 0x8000, 0, 0},   {0, 0x2000, 0, 0}};
  for (const Case& c : cases) {
    // The 99 is a marker: the cases that do not turn the page expect 0, so they also prove that
    // the function writes the shift.
    float shift = 99.0f;
    EXPECT_EQ(ContestBoardPageTurn(c.page, c.pressed, &shift), c.next) << c.page << " " << c.pressed;
    EXPECT_FLOAT_EQ(shift, c.shift);
  }
}

TEST(ContestBoard, RowsHoldTheEntrantsWhoReachedTheirRoundAndTheWinnerIsTheLastStanding) {
  ScriptedContestWorld world;
  ScriptedPlay play;
  HomeRunContest contest;
  world.settings[33] = 5;
  contest.WorldSet(&world, &play);
  contest.Init();
  // After round 0, entrants 1 and 3 went on.
  contest.round = 1;
  contest.entrants[1].roundsPassed = contest.entrants[3].roundsPassed = 1;
  for (int e : {0, 2, 4}) contest.entrants[e].active = 0;
  // Five entrants fill rows 0 to 4, and the sixth row, past the end, must answer -1.
  const int column0[] = {0, 1, 2, 3, 4, -1};
  for (int row = 0; row < 6; ++row) EXPECT_EQ(ContestBoardRowEntrant(contest, 0, row), column0[row]) << row;
  EXPECT_EQ(ContestBoardRowEntrant(contest, 1, 0), 1);
  EXPECT_EQ(ContestBoardRowEntrant(contest, 1, 1), 3);
  EXPECT_EQ(ContestBoardRowEntrant(contest, 1, 2), -1);
  EXPECT_EQ(ContestBoardRowEntrant(contest, 2, 0), -1);  // the final is not reached yet
  // Entrants 1 and 3 are both still active here, and the later one is expected.
  EXPECT_EQ(ContestWinnerGet(contest), 3);
  contest.entrants[3].active = 0;
  EXPECT_EQ(ContestWinnerGet(contest), 1);
  char row[128];
  ContestBoardRowFormat(row, sizeof row, "J. Slugger", 0, 0.0f);
  EXPECT_STREQ(row, "J. Slugger^m170^^j1^^c19^0^m203^^c19^0");
  // The distance is cut, not rounded: 412.9 prints as 412.
  ContestBoardRowFormat(row, sizeof row, "J. Slugger", 3, 412.9f);
  EXPECT_STREQ(row, "J. Slugger^m170^^j1^^c19^3^m203^^c19^412");
}

}  // namespace
