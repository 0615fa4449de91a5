/*
 * Checks the roster operations against one small roster that is built afresh for each case. The
 * fixture resets the league data and tires the pitchers, and the roster builder then fills the
 * groups, the two batting orders and the player attributes the operations read. The cases cover
 * turning the rotation with and without rest, replacing a player by overall index, and swapping
 * line-up or batting places, including input that must change nothing.
 */
#include "frontend/season/roster_ops.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"

namespace {

// A roster with line-up places 0-9 (players 100-109), three further starters (110-112),
// two relievers (113, 114) and a closer (115); batting orders 1..9 and 0..8 shifted.
Roster MakeRoster() {
  // Besides returning a roster this writes to the shared player records, so it has to run after
  // the cold start in SetUp.
  Roster r;
  r.Clear();
  for (int place = 0; place < 10; ++place) r.Insert(0, 100 + place, place);
  for (int i = 0; i < 3; ++i) r.Insert(2, 110 + i, -1);
  for (int i = 0; i < 3; ++i) r.Insert(3, 113 + i, -1);
  // Without the designated hitter the order is 1 to 8 and then 0, so place 9 does not bat; with
  // him it is 1 to 9, so place 0 does not.
  for (int k = 0; k < 9; ++k) {
    r.b[Roster::kOrderNoDh + k] = static_cast<uint8_t>(k == 8 ? 0 : k + 1);
    r.b[Roster::kOrderDh + k] = static_cast<uint8_t>(k + 1);
  }
  for (int id = 100; id <= 115; ++id) {
    LowMem_Player(id)->AttrSet(PlayerRecord::kPosition, id < 110 ? id - 100 : 0);
    LowMem_Player(id)->AttrSet(PlayerRecord::kPitcherRole, id == 115 ? 2 : (id >= 113 ? 1 : 0));
  }
  return r;
}

class RosterOps : public ::testing::Test {
 protected:
  void SetUp() override {
    LowMem_ColdStart();
    // Recovery goes to the selected statistics set, and Stamina reads the season set, so the two
    // must be the same.
    PlayerStats::SetSelect(1);
    for (int id = 100; id <= 115; ++id) LowMem_SeasonStats(id)->PitchingAdd(25, -90);  // 10 left
  }
  static int Stamina(int id) { return LowMem_SeasonStats(id)->Pitching(25); }
};

TEST_F(RosterOps, RotationAdvances) {
  Roster r = MakeRoster();
  Roster_RotationAdvance(&r, 1);
  EXPECT_EQ(r.PlayerInGroup(0, 0), 110);
  EXPECT_EQ(r.Count(0), 10);
  EXPECT_EQ(r.PlayerInGroup(2, 0), 111);
  EXPECT_EQ(r.PlayerInGroup(2, 2), 100);
  EXPECT_EQ(r.Count(2), 3);
  // Recovery by role: the new starter and group 2 +20, relievers +40, the closer +50.
  EXPECT_EQ(Stamina(110), 30);
  EXPECT_EQ(Stamina(100), 30);
  EXPECT_EQ(Stamina(113), 50);
  EXPECT_EQ(Stamina(115), 60);
  // Player 101 carries the same role attribute as a starter and would reach 30 if visited; he
  // stays at 10 because recovery reaches only place 0 of the line-up and groups 2 and 3.
  EXPECT_EQ(Stamina(101), 10);  // a fielder is no pitcher of the staff
  // Without rest nobody recovers.
  Roster_RotationAdvance(&r, 0);
  EXPECT_EQ(r.PlayerInGroup(0, 0), 111);
  // The 30 is left from the first, rested turn; a second recovery would have made it 50.
  EXPECT_EQ(Stamina(111), 30);
}

TEST_F(RosterOps, WithNoOtherStarterTheStarterStaysAndRecovers) {
  Roster r = MakeRoster();
  // Removing index 0 three times empties the group, since the later players move up.
  for (int i = 0; i < 3; ++i) r.RemoveAt(2, 0);
  Roster_RotationAdvance(&r, 1);
  EXPECT_EQ(r.PlayerInGroup(0, 0), 100);
  EXPECT_EQ(r.Count(2), 0);
  EXPECT_EQ(Stamina(100), 30);
}

TEST_F(RosterOps, PlayerAtIndex) {
  Roster r = MakeRoster();
  const int total = 10 + 3 + 3;
  struct Case {
    int n, result, group, index;
  } cases[] = {{0, 1, 0, 0}, {9, 1, 0, 9}, {10, 1, 2, 0}, {total - 1, 1, 3, 2}, {total, 0, -1, 0}, {-1, 0, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Roster before = r;
    EXPECT_EQ(Roster_PlayerAtIndexSet(&r, c.n, 864), c.result);
    if (c.result) {
      EXPECT_EQ(r.PlayerInGroup(c.group, c.index), 864);
      EXPECT_EQ(r.Count(c.group), before.Count(c.group));
    } else {
      // A refused index must leave every byte of the roster as it was.
      EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
    }
    r = MakeRoster();
  }
}

TEST_F(RosterOps, LineupSwapKeepsEveryoneInHisBattingPlace) {
  Roster r = MakeRoster();
  // Places 2 and 5: both bat in both orders.
  EXPECT_EQ(Roster_LineupPlacesSwap(&r, 2, 5), 1);
  EXPECT_EQ(r.PlayerInGroup(0, 2), 105);
  EXPECT_EQ(r.PlayerInGroup(0, 5), 102);
  // The entry was 2 and turns into 5, the place player 102 has moved to.
  EXPECT_EQ(r.b[Roster::kOrderDh + 1], 5);  // batting place 1 still reaches player 102
  EXPECT_EQ(r.b[Roster::kOrderDh + 4], 2);
  EXPECT_EQ(r.b[Roster::kOrderNoDh + 1], 5);
  // Place 9 (the designated hitter) has no batting place without him: that table stays.
  Roster s = MakeRoster();
  uint8_t noDh[9];
  std::memcpy(noDh, s.b + Roster::kOrderNoDh, 9);
  EXPECT_EQ(Roster_LineupPlacesSwap(&s, 9, 3), 1);
  EXPECT_EQ(std::memcmp(noDh, s.b + Roster::kOrderNoDh, 9), 0);
  // Entry 8 held 9 and entry 2 held 3; they trade because both places bat in this order.
  EXPECT_EQ(s.b[Roster::kOrderDh + 8], 3);
  EXPECT_EQ(s.b[Roster::kOrderDh + 2], 9);
}

TEST_F(RosterOps, BattingPlaceLookupsAndSwaps) {
  Roster r = MakeRoster();
  struct Find {
    // Table 3 means both orders only when swapping; a lookup treats it as unknown and gives -1, as
    // it does for -1.
    int slot, table, place;
  } finds[] = {{1, 0, 0}, {0, 0, 8}, {9, 0, -1}, {9, 1, 8}, {0, 1, -1}, {1, 3, -1}, {1, -1, -1}};
  for (const Find& f : finds) EXPECT_EQ(Roster_PositionOfLineupSlot(&r, f.slot, f.table), f.place) << f.slot << "/" << f.table;
  struct Swap {
    // Table 7 is unknown, yet the result is 1 with both orders untouched, while a batting place of
    // 9 or -1 gives 0.
    int a, b, table, result;
    bool noDhChanged, dhChanged;
  } swaps[] = {{0, 1, 0, 1, true, false}, {0, 1, 1, 1, false, true}, {0, 1, 3, 1, true, true},
               {0, 9, 3, 0, false, false}, {-1, 2, 3, 0, false, false}, {0, 1, 7, 1, false, false}};
  for (const Swap& s : swaps) {
    SCOPED_TRACE(testing::Message() << s.a << " " << s.b << " " << s.table);
    Roster t = MakeRoster();
    EXPECT_EQ(Roster_PositionTableSwap(&t, s.a, s.b, s.table), s.result);
    // The roster r is never altered in this test, so it serves as the reference for each swapped
    // copy.
    EXPECT_EQ(std::memcmp(t.b + Roster::kOrderNoDh, r.b + Roster::kOrderNoDh, 9) != 0, s.noDhChanged);
    EXPECT_EQ(std::memcmp(t.b + Roster::kOrderDh, r.b + Roster::kOrderDh, 9) != 0, s.dhChanged);
  }
}

}  // namespace
