// The stadium scoreboard as the match scorer uses it: the count rows for balls, strikes and
// outs. Least form: the rows are kept (balls from 5 and strikes or outs from 4 are ignored,
// as the scoreboard does) but no stadium scoreboard is drawn yet; the first call says so.
#pragma once

class Scoreboard {
 public:
  static void SetBalls(int value);
  static void SetStrikes(int value);
  static void SetOuts(int value);
  static void Reset();  // every row shows 0

  static int balls;
  static int strikes;
  static int outs;
};
