/*
 * Checks which texture names the parser accepts and which count values the static setters keep,
 * using only the parser's results and the stored counts.
 */
#include "scene/scoreboard.h"

#include <gtest/gtest.h>

namespace {

TEST(ScoreboardNames, TheParserReadsSlotsRowsAndRefusesBadInnings) {
  // A -1 marks an output that is not compared for that kind of name.
  struct Case {
    const char* name;
    Scoreboard::Kind kind;
    int slot, team, row;
  } cases[] = {
      {"sh_05", Scoreboard::kSlot, 4, 1, -1},  {"sv_10", Scoreboard::kSlot, 9, 0, -1},
      {"sh_R0", Scoreboard::kSlot, 10, 1, -1}, {"sh_Rx", Scoreboard::kSlot, 11, 1, -1},
      {"sv_H0", Scoreboard::kSlot, 12, 0, -1}, {"sv_E7", Scoreboard::kSlot, 15, 0, -1},
      {"Home2", Scoreboard::kSlot, 17, 1, -1}, {"Away3", Scoreboard::kSlot, 18, 0, -1},
      {"ball", Scoreboard::kRow, -1, -1, 0},   {"strike", Scoreboard::kRow, -1, -1, 1},
      {"out", Scoreboard::kRow, -1, -1, 2},    {"sh_0a", Scoreboard::kError, -1, -1, -1},
      {"sh_11", Scoreboard::kIgnored, -1, -1, -1}, {"stroke", Scoreboard::kIgnored, -1, -1, -1},
      {"sh-01", Scoreboard::kIgnored, -1, -1, -1}, {"Home4", Scoreboard::kIgnored, -1, -1, -1},
      {"balls", Scoreboard::kIgnored, -1, -1, -1}, {"sh_X1", Scoreboard::kIgnored, -1, -1, -1},
  };
  for (const Case& c : cases) {
    // Starting from -1 makes an output the parser forgot to write fail the comparison, since the
    // expected slots, teams and rows are 0 or more.
    int slot = -1, team = -1, row = -1;
    EXPECT_EQ(Scoreboard::ParseName(c.name, &slot, &team, &row), c.kind) << c.name;
    if (c.kind == Scoreboard::kSlot) {
      EXPECT_EQ(slot, c.slot) << c.name;
      EXPECT_EQ(team, c.team) << c.name;
    }
    if (c.kind == Scoreboard::kRow) { EXPECT_EQ(row, c.row) << c.name; }
  }
}

TEST(ScoreboardNames, TheCountRowsIgnoreValuesPastTheirLamps) {
  // The counts are static and outlive a test, so they are cleared before and after.
  Scoreboard::Reset();
  Scoreboard::SetBalls(3);
  // 5 is the first refused ball value and 4 the first refused strike value; the earlier 3 and 2
  // must survive them.
  Scoreboard::SetBalls(5);
  Scoreboard::SetStrikes(2);
  Scoreboard::SetStrikes(4);
  Scoreboard::SetOuts(3);
  EXPECT_EQ(Scoreboard::balls, 3);
  EXPECT_EQ(Scoreboard::strikes, 2);
  EXPECT_EQ(Scoreboard::outs, 3);
  Scoreboard::Reset();
  EXPECT_EQ(Scoreboard::balls + Scoreboard::strikes + Scoreboard::outs, 0);
}

}  // namespace
