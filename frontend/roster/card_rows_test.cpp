// The card's season rows, its turns and the card screen's stepping.
#include "frontend/roster/card_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "core/team_record.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"

namespace {

// Every test starts from rosterfix::League(), then writes its own figures straight into the player
// records and club rosters and checks the text or numbers that come back.
class Card : public ::testing::Test {
 protected:
  void SetUp() override { rosterfix::League(); }
  // 128 bytes hold the longest row, 127 characters and the terminator. No colour is passed, so the
  // expected strings all open with the default ^c10^.
  std::string Row(int player, int row, int seasons) {
    char out[128];
    CardSeasonRowFormat(player, row, seasons, out);
    return out;
  }
};

TEST_F(Card, SeasonRows) {
  const struct {
    int seasons, rows;
  } counts[] = {{0, 3}, {1, 3}, {5, 5}, {10, 10}, {40, 10}};
  // Counts 0 and 1 are raised to three rows, and 40 is cut to ten.
  for (const auto& c : counts) EXPECT_EQ(CardSeasonRows(c.seasons), c.rows) << c.seasons;

  PlayerRecord* batter = LowMem_Player(5);
  batter->AttrSet(PlayerRecord::kPosition, 7);
  batter->AttrSet(PlayerRecord::kAvailability, 3);
  // An add of 0 returns the running total, so adding its negative clears the field whatever the
  // sample league put there.
  for (int r = 0; r < 10; ++r)
    for (int id = 0; id < 4; ++id) CareerYear::BattingAdd(batter->History(r), id, -CareerYear::BattingAdd(batter->History(r), id, 0));
  // Id 1 is not printed itself: 120 over the 400 of id 0 gives the last column, .300.
  CareerYear::BattingAdd(batter->History(0), 0, 400);
  CareerYear::BattingAdd(batter->History(0), 1, 120);
  CareerYear::BattingAdd(batter->History(0), 2, 17);
  CareerYear::BattingAdd(batter->History(0), 3, 66);
  CareerYear::BattingAdd(batter->History(1), 0, 3);
  CareerYear::BattingAdd(batter->History(1), 1, 3);
  // With a season count of 1, rows 0 and 1 print figures and row 2 prints dashes. A perfect 3 for
  // 3 keeps its leading digit, 1.000, where .300 drops the zero.
  EXPECT_EQ(Row(5, 0, 1), "^c10^2003^m90^^j1^400^m140^^j1^17^m190^^j1^66^m240^^j1^.300");
  EXPECT_EQ(Row(5, 1, 1), "^c10^2004^m90^^j1^3^m140^^j1^0^m190^^j1^0^m240^^j1^1.000");
  EXPECT_EQ(Row(5, 2, 1), "^c10^2005^m85^-^m140^-^m185^-^m230^-");
  EXPECT_EQ(Row(5, 3, 5), "^c10^2006^m90^^j1^0^m140^^j1^0^m190^^j1^0^m240^^j1^.000") << "no at-bats";
  EXPECT_EQ(Row(5, 12, 40), "^c10^2015^m85^-^m140^-^m185^-^m230^-") << "past the ten lines";

  // Retired after season index 1 (the contract byte holds its complement): dashes after it.
  batter->AttrSet(PlayerRecord::kAvailability, ~1);
  // Row 1 is the last season he played, so it must still hold figures; row 2 turns to dashes
  // although the season count is 5.
  EXPECT_EQ(Row(5, 1, 5).find("-^m140"), std::string::npos);
  EXPECT_EQ(Row(5, 2, 5), "^c10^2005^m85^-^m140^-^m185^-^m230^-");

  PlayerRecord* pitcher = LowMem_Player(6);
  pitcher->AttrSet(PlayerRecord::kPosition, 0);
  pitcher->AttrSet(PlayerRecord::kAvailability, 3);
  CareerYear* y = pitcher->History(0);
  for (int id = 0; id < 5; ++id) CareerYear::PitchingAdd(y, id, -CareerYear::PitchingAdd(y, id, 0));
  CareerYear::PitchingAdd(y, 0, 12);
  CareerYear::PitchingAdd(y, 1, 7);
  CareerYear::PitchingAdd(y, 3, 4);
  EXPECT_EQ(Row(6, 0, 1), "^c10^2003^m90^^j1^12^m140^^j1^7^m190^^j1^0^m240^^j1^27.00") << "earned runs without outs";
  // 27 outs are nine innings, so 4 earned runs come to 4.00. Before this add there were no outs to
  // divide by, and the row showed 27.00.
  CareerYear::PitchingAdd(y, 4, 27);
  EXPECT_EQ(Row(6, 0, 1), "^c10^2003^m90^^j1^12^m140^^j1^7^m190^^j1^0^m240^^j1^4.00");
}

TEST_F(Card, TurnsAndStepping) {
  const struct {
    int kind;
    float from, to;
  } turns[] = {{2, 0, 360}, {3, 180, 540}, {2, 180, 0}, {3, 0, 180}, {0, 540, 0}, {1, 0, 180}};
  // Kind 2 from 0 already shows the front and goes on to 360, while from 180 it goes back to 0.
  for (const auto& t : turns) {
    const CardTurn c = CardTurnFor(t.kind, t.from);
    EXPECT_EQ(c.axis, 1);
    EXPECT_EQ(c.to, t.to) << t.kind << " from " << t.from;
  }
  const struct {
    int index, step, count, to;
  } wraps[] = {{0, -1, 28, 27}, {27, 1, 28, 0}, {29, 1, 30, 0}, {0, -1, 30, 29}, {3, 1, 0, 0}};
  // A count of 0 must give index 0, without a division by it.
  for (const auto& w : wraps) EXPECT_EQ(CardWrap(w.index, w.step, w.count), w.to);

  TeamTable_Use(TeamTableId::kA);
  int32_t list[32];
  EXPECT_EQ(CardPlayerList(10, list), 28);
  // Place 3 is now empty, so the player of place 4 moves up to list[3].
  LowMem_TeamA(10)->roster.RemoveAt(0, 3);
  EXPECT_EQ(CardPlayerList(10, list), 27) << "an empty place is skipped";
  EXPECT_EQ(list[3], LowMem_TeamA(10)->roster.PlayerAtSlot(4));
}

}  // namespace
