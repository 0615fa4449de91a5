// The trade screen's rules: marks, the checks of a confirmed selection, the questions'
// answers, the trade updates and the rows of a roster with a hole.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/team_tables.h"

namespace {

// AnswerHandle has no case for triangle, so the tests use it to cancel.
constexpr int kCross = 0x40, kCircle = 0x20, kTriangle = 0x10, kSquare = 0x80;

// The two flags are static and outlive a screen, so SetUp resets them for each test. The screen
// itself exists only after Open.
class Trade : public ::testing::Test {
 protected:
  void SetUp() override {
    rosterfix::League();
    // Table B starts as a copy of table A, so league tests begin with the same rosters as
    // exhibition ones.
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    TradeScreen::leagueFlag = 0;
    TradeScreen::freeAgentFlag = 0;
    // 255 is outside 1 to 29, which makes Enter fall back to clubs 0 and 1.
    SettingSet(kSettingUser1Club, 255);
    SettingSet(kSettingUser2Club, 255);
  }
  // The flags go in before Enter, which reads them to choose the table and the sides. A second
  // call gives a new screen over the rosters as the test has left them.
  void Open(int league, int freeAgents) {
    TradeScreen::leagueFlag = league;
    TradeScreen::freeAgentFlag = freeAgents;
    t = std::make_unique<TradeScreen>();
    t->Enter(false);
  }
  void OverallSet(int side, int row, int overall) {
    LowMem_Player(t->PlayerOfRow(side, row))->b[PlayerRecord::kOverall] = static_cast<uint8_t>(overall);
  }
  // Looks in the table in use, so the answer depends on the league flag last given to Open.
  Roster& RosterOf(int club) { return TeamTable_Get(club)->roster; }
  // Leaves the club with `keep` players in its major-league list.
  void Shrink(int club, int keep) {
    // Takes players from the end of group 3, then 2, then 1, and never from the fixed places.
    // Keeping 11 therefore leaves the ten places and one player. The screen's cached rows are not
    // updated, so callers refresh the lists afterwards.
    Roster& r = RosterOf(club);
    for (int g = 3; g >= 1; --g)
      while (r.Count(g) > 0 && TradeRowCount(r, 0) > keep) r.RemoveAt(g, r.Count(g) - 1);
  }
  std::unique_ptr<TradeScreen> t;
};

TEST_F(Trade, ValuesOfMarkedPlayers) {
  Open(0, 0);
  // The pair 95 and 94 sits on either side of a step in value, from 10 to 8.
  const int overall[5] = {95, 94, 85, 77, 60}, worth[5] = {10, 8, 4, 2, 1};
  for (int i = 0; i < 5; ++i) {
    // Set while the row is unmarked, since the sum is worked out when the mark changes.
    OverallSet(1, 0, overall[i]);
    t->MarkToggle(1, 0);
    EXPECT_EQ(t->value[0], worth[i]) << overall[i];
    EXPECT_STREQ(t->valueText[0], (std::string("TradeValue: ^c19^") + std::to_string(worth[i])).c_str());
    t->MarkToggle(1, 0);
    EXPECT_EQ(t->value[0], 0);
  }
}

TEST_F(Trade, MarksStopAtThreeAndRefuseTheRookieAndTheInjured) {
  Open(0, 0);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(t->MarkToggle(1, row), 1);
  EXPECT_EQ(rosterfix::LastSound(), 4);
  // The fourth mark is refused with a sound and no box.
  EXPECT_EQ(t->MarkToggle(1, 3), 0);
  EXPECT_EQ(rosterfix::LastSound(), 10);
  EXPECT_EQ(t->markCount[0], 3);
  EXPECT_EQ(t->MarkToggle(1, 1), 1);
  EXPECT_EQ(rosterfix::LastSound(), 5);
  EXPECT_EQ(t->MarkToggle(1, 3), 1) << "unmarking one allows another";

  // The injured and player 864 open 182 and stay unmarked, on either side.
  PlayerStats::Get(LowMem_Player(t->PlayerOfRow(2, 4)))->BytePairAdd(0, 2);
  EXPECT_EQ(t->MarkToggle(2, 4), 0);
  EXPECT_EQ(t->lastMessage, 182);
  // One player leaves and one joins, so the cached row count still fits without a refresh.
  RosterOf(t->club[1]).Remove(t->PlayerOfRow(2, 12));
  RosterOf(t->club[1]).Insert(1, 864, -1);
  int rookieRow = -1;
  for (int row = 0; row < t->rows[1]; ++row)
    if (t->PlayerOfRow(2, row) == 864) rookieRow = row;
  ASSERT_GE(rookieRow, 0);
  // Cleared so that the 182 left by the injured player cannot satisfy the next check.
  t->lastMessage = 0;
  EXPECT_EQ(t->MarkToggle(2, rookieRow), 0);
  EXPECT_EQ(t->lastMessage, 182);
  EXPECT_EQ(t->markCount[1], 0);
}

TEST_F(Trade, ConfirmChecksInOrder) {
  Open(0, 0);
  EXPECT_EQ(t->Confirm(), 172);
  // Side 1 only: release or sign.
  t->MarkToggle(1, 0);
  EXPECT_EQ(t->Confirm(), 173);
  EXPECT_EQ(t->question, TradeScreen::kReleaseOrSign1);
  EXPECT_EQ(t->AnswerHandle(kTriangle), TradeScreen::kBackToLists);
  EXPECT_EQ(t->markCount[0], 1) << "cancel keeps the marks";

  // A full list receiving two for one is refused with the exhibition limit.
  t->MarkToggle(2, 0);
  t->MarkToggle(2, 1);
  // Side 1 would have 25 - 1 + 2 = 26 players.
  EXPECT_EQ(t->Confirm(), 174);
  EXPECT_EQ(t->markCount[1], 2);
  t->MarksClear(1);
  t->MarksClear(2);

  // An 11-player club cannot release, but trades one for one.
  Shrink(t->club[0], 11);
  // Recounts side 1 after the direct roster change, without opening the completion box.
  t->ListsRefresh(1, 0, 0);
  ASSERT_EQ(t->rows[0], 11);
  t->MarkToggle(1, 0);
  // 11 - 1 leaves 10, one too few. The mark stays, so adding one on side 2 makes the next try 11 -
  // 1 + 1 = 11.
  EXPECT_EQ(t->Confirm(), 178);
  t->MarkToggle(2, 0);
  EXPECT_EQ(t->Confirm(), 0) << "one for one is carried out";
  EXPECT_EQ(t->lastMessage, 177);
  EXPECT_EQ(t->rows[0], 11);

  // Two for one out of an 11-player list leaves it with 10.
  t->MarkToggle(1, 0);
  t->MarkToggle(1, 1);
  t->MarkToggle(2, 0);
  // 11 - 2 + 1 leaves 10, and this is refused before side 2's size is looked at.
  EXPECT_EQ(t->Confirm(), 178);
  EXPECT_EQ(t->markCount[0], 2);
}

TEST_F(Trade, LeagueTradesBalanceAndAreRecorded) {
  SettingSet(kSettingDay, 40);
  Open(1, 0);
  EXPECT_EQ(t->club[0], 0);
  EXPECT_EQ(t->club[1], 1);
  // The 25 major-league rows plus three in the farm.
  EXPECT_EQ(t->rows[0], 28) << "league lists show the farm";
  // Read before the trade, because afterwards the rows lead to other players.
  const int p1 = t->PlayerOfRow(1, 3), p2 = t->PlayerOfRow(1, 5), q = t->PlayerOfRow(2, 2), q2 = t->PlayerOfRow(2, 4);
  OverallSet(1, 3, 80);
  OverallSet(1, 5, 79);
  OverallSet(2, 2, 88);
  OverallSet(2, 4, 70);
  t->MarkToggle(1, 3);
  t->MarkToggle(1, 5);
  t->MarkToggle(2, 4);
  EXPECT_EQ(t->Confirm(), 181) << "4 + 4 for 2 does not balance";
  EXPECT_EQ(t->markCount[0], 2);
  EXPECT_EQ(t->markCount[1], 1);
  // Swaps the 70 for the 88 on side 2, whose value of 8 equals the two 4s on side 1.
  t->MarkToggle(2, 4);
  t->MarkToggle(2, 2);
  EXPECT_EQ(t->Confirm(), 0);
  // Day, first club and its three places, second club and its three places; places without a
  // player hold -1.
  const int32_t want[9] = {40, 0, p1, p2, -1, 1, q, -1, -1};
  for (int w = 0; w < 9; ++w) EXPECT_EQ(TradeList::Word(0, w), want[w]) << "word " << w;
  EXPECT_GE(LowMem_TeamB(1)->roster.SlotOf(p1), 0);
  EXPECT_GE(LowMem_TeamB(0)->roster.SlotOf(q), 0);
  EXPECT_LT(LowMem_TeamA(0)->roster.SlotOf(q), 0) << "the base table is left alone";
  EXPECT_GE(LowMem_TeamB(1)->roster.SlotOf(q2), 0);
  EXPECT_EQ(t->AnswerHandle(kSquare), TradeScreen::kToLineup);
}

TEST_F(Trade, ExhibitionTradesNeedNoBalanceAndLeaveNoRecord) {
  Open(0, 0);
  OverallSet(1, 0, 99);
  OverallSet(2, 0, 40);
  const int star = t->PlayerOfRow(1, 0);
  t->MarkToggle(1, 0);
  t->MarkToggle(2, 0);
  // A new record would go to the front, so comparing the first record is enough to show that none
  // was added.
  int32_t before[9];
  for (int w = 0; w < 9; ++w) before[w] = TradeList::Word(0, w);
  EXPECT_EQ(t->Confirm(), 0);
  for (int w = 0; w < 9; ++w) EXPECT_EQ(TradeList::Word(0, w), before[w]) << w;
  EXPECT_GE(RosterOf(1).SlotOf(star), 0);
}

TEST_F(Trade, FreeAgentsAreSignedAndReleased) {
  // Release two club-0 players to make a pool.
  Open(0, 0);
  t->MarkToggle(1, 12);
  t->MarkToggle(1, 13);
  const int a = t->PlayerOfRow(1, 12), b = t->PlayerOfRow(1, 13);
  ASSERT_EQ(t->Confirm(), 173);
  // A copy by value, taken before the answer, so the other club's roster can be compared byte for
  // byte.
  const Roster before2 = RosterOf(t->club[1]);
  EXPECT_EQ(t->AnswerHandle(kCross), TradeScreen::kAnotherBox);
  EXPECT_LT(RosterOf(0).SlotOf(a), 0);
  EXPECT_EQ(std::memcmp(&RosterOf(1), &before2, sizeof(Roster)), 0) << "a release rearranges only its side";

  // The new screen's pool holds just the two players released above.
  Open(0, 1);
  EXPECT_EQ(t->club[0], kFreeAgentClub);
  EXPECT_EQ(t->club[1], 0);
  ASSERT_EQ(t->rows[0], 2);
  // The pool lists the lower player number first.
  EXPECT_EQ(t->PlayerOfRow(1, 0), a < b ? a : b);
  // Two free agents for one club player: no balance, no record without the league flag.
  const int32_t word0 = TradeList::Word(0, 0);
  t->MarkToggle(1, 0);
  t->MarkToggle(1, 1);
  const int leaving = t->PlayerOfRow(2, 0);
  t->MarkToggle(2, 0);
  // Club 0 goes from 23 to 23 - 1 + 2 = 24, and the player given up becomes the only free agent.
  EXPECT_EQ(t->Confirm(), 0);
  EXPECT_EQ(TradeList::Word(0, 0), word0);
  EXPECT_GE(RosterOf(0).SlotOf(a), 0);
  EXPECT_GE(RosterOf(0).SlotOf(b), 0);
  ASSERT_EQ(t->rows[0], 1);
  EXPECT_EQ(t->PlayerOfRow(1, 0), leaving);

  // Signing the one left fills club 0 up to 25; the empty pool hands the lists to side 2.
  t->MarkToggle(1, 0);
  EXPECT_EQ(t->Confirm(), 180);
  EXPECT_EQ(t->AnswerHandle(kCross), TradeScreen::kAnotherBox);
  EXPECT_EQ(t->rows[0], 0);
  EXPECT_EQ(t->rows[1], 25);
  EXPECT_EQ(t->activeSide, 2);
  // Releasing two from side 2 refills the pool.
  t->MarkToggle(2, 20);
  t->MarkToggle(2, 21);
  EXPECT_EQ(t->Confirm(), 179);
  // 25 - 2 leaves 23, and refreshing both sides brings the two into the pool.
  EXPECT_EQ(t->AnswerHandle(kCross), TradeScreen::kAnotherBox);
  EXPECT_EQ(t->rows[0], 2) << "the pool gains the released";
  EXPECT_EQ(t->rows[1], 23);
  // With 24 on the club, signing both is refused and the marks stay.
  const int other = LowMem_TeamA(5)->roster.PlayerInGroup(1, 0);
  // Taken off club 5 before joining club 0, so that the player is on one roster only.
  LowMem_TeamA(5)->roster.Remove(other);
  RosterOf(0).Add(other);
  // Only side 2 is recounted; the pool still has its two players.
  t->ListsRefresh(0, 1, 0);
  t->MarkToggle(1, 0);
  t->MarkToggle(1, 1);
  EXPECT_EQ(t->Confirm(), 180);
  // The question was asked without a limit check. The answer finds 24 + 2 = 26 and opens the
  // refusal instead.
  EXPECT_EQ(t->AnswerHandle(kCross), TradeScreen::kAnotherBox);
  EXPECT_EQ(t->lastMessage, 174);
  EXPECT_EQ(t->markCount[0], 2);
  EXPECT_EQ(t->rows[1], 24);
}

TEST_F(Trade, LeagueFreeAgentSwapIsRecordedWithThePool) {
  std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
  // Removed from table B because a league screen collects its free agents from there.
  const int gone = LowMem_TeamB(3)->roster.PlayerInGroup(1, 0);
  LowMem_TeamB(3)->roster.Remove(gone);
  SettingSet(kSettingUser1Club, 7);
  SettingSet(kSettingDay, 12);
  Open(1, 1);
  ASSERT_EQ(t->rows[0], 1);
  EXPECT_EQ(t->club[1], 7);
  t->MarkToggle(1, 0);
  // Row 26 lies beyond the 25 major-league rows, so this gives up a farm player.
  const int mine = t->PlayerOfRow(2, 26);
  t->MarkToggle(2, 26);
  // No values are set up here: the balance check applies only between two clubs.
  EXPECT_EQ(t->Confirm(), 0);
  // The pool is recorded as a club of its own, with the signed player as what it gave.
  const int32_t want[9] = {12, kFreeAgentClub, gone, -1, -1, 7, mine, -1, -1};
  for (int w = 0; w < 9; ++w) EXPECT_EQ(TradeList::Word(0, w), want[w]) << "word " << w;
}

TEST_F(Trade, SidesAnswerCircleBySigningAcross) {
  Open(0, 0);
  Shrink(1, 24);
  t->ListsRefresh(1, 1, 0);
  const int p = t->PlayerOfRow(2, 15);
  t->MarkToggle(2, 15);
  EXPECT_EQ(t->Confirm(), 173);
  EXPECT_EQ(t->AnswerHandle(kCircle), TradeScreen::kAnotherBox);
  // 25 + 1 would be 26, so nothing moves and the mark on side 2 survives.
  EXPECT_EQ(t->lastMessage, 174) << "club 0 is full";
  EXPECT_EQ(t->markCount[1], 1);
  Shrink(0, 24);
  // Side 2 is left out of the refresh to keep its mark for the second Confirm, where 24 + 1 just
  // reaches 25.
  t->ListsRefresh(1, 0, 0);
  EXPECT_EQ(t->Confirm(), 173);
  t->AnswerHandle(kCircle);
  EXPECT_EQ(t->lastMessage, 177);
  EXPECT_GE(RosterOf(0).SlotOf(p), 0);
}

TEST_F(Trade, ClubsChosenOnEntryAndStepped) {
  const struct {
    // The cases cover a valid first club, the fallback that avoids club 1, a 0 that falls back to
    // 0, two values out of range and two valid clubs.
    int user1, user2, c1, c2;
  } cases[] = {{5, 255, 5, 1}, {1, 255, 1, 2}, {0, 255, 0, 1}, {200, 31, 0, 1}, {3, 9, 3, 9}};
  for (const auto& c : cases) {
    SettingSet(kSettingUser1Club, c.user1);
    SettingSet(kSettingUser2Club, c.user2);
    Open(0, 0);
    EXPECT_EQ(t->club[0], c.c1) << c.user1 << "/" << c.user2;
    EXPECT_EQ(t->club[1], c.c2) << c.user1 << "/" << c.user2;
  }
  t->club[0] = 6;
  t->club[1] = 5;
  t->ClubStep(2, 1);
  // One step from 5 lands on 6, which side 1 holds, so the step goes on to 7.
  EXPECT_EQ(t->club[1], 7);
  t->club[1] = 29;
  t->ClubStep(2, 1);
  // 29 + 1 wraps round to 0.
  EXPECT_EQ(t->club[1], 0);
  t->club[1] = 7;
  t->ClubStep(1, -1);
  EXPECT_EQ(t->club[0], 5);
  // Back from the line-up screen the clubs stay.
  t->Enter(true);
  EXPECT_EQ(t->club[0], 5);
  EXPECT_EQ(t->club[1], 7);
}

TEST_F(Trade, AHoleInTheFixedPlacesIsAnEmptyRow) {
  Open(0, 0);
  Roster& r = RosterOf(0);
  const int last = t->PlayerOfRow(1, 24);
  // Empties place 4 without moving the other fixed places up.
  r.RemoveAt(0, 4);
  t->Enter(true);
  // The count is 10 + 15 although only 24 players are left.
  EXPECT_EQ(t->rows[0], 25) << "the rows still reach the last player";
  EXPECT_EQ(t->PlayerOfRow(1, 24), last);
  EXPECT_EQ(t->PlayerOfRow(1, 4), -1);
  EXPECT_EQ(t->MarkToggle(1, 4), 0);
  EXPECT_EQ(t->markCount[0], 0);
  // Group 0 alone: the rows run to its last player.
  Roster only;
  // Emptied first, so that the two inserted players are the only ones counted.
  only.Clear();
  only.Insert(0, 3, 0);
  only.Insert(0, 4, 6);
  // The last player sits at place 6, which gives 7 rows with or without the farm.
  EXPECT_EQ(TradeRowCount(only, 1), 7);
  EXPECT_EQ(TradeRowPlayer(only, 1, 6), 4);
  EXPECT_EQ(TradeRowCount(only, 0), 7);
}

}  // namespace
