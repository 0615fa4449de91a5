// The draft's logic on the sample league: the pool and order it sets up, what a computer
// club needs and takes, the picks' effect on points and lists, the end of the draft and the
// rosters it leaves.
#include "frontend/franchise/draft_board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/roster/roster_fixture.h"
#include "frontend/season/team_tables.h"
#include "vevuz/plugin/random/rprandom.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace {

class DraftLogic : public ::testing::Test {
 protected:
  void SetUp() override {
    rosterfix::League();
    rprandomkit::EnsureRandomEngine();
    RpRandomSeedSet(17);
    TeamTable_Use(TeamTableId::kA);
  }
  // The picking club's category that holds `player`, and his row in it.
  static int RowOf(const Draft& d, int category, int player) {
    const FranchiseList& l = d.board->categories[category];
    for (int r = 0; r < l.count; ++r)
      if (l.ids[r] == player) return r;
    return -1;
  }
  Draft d;
};

TEST_F(DraftLogic, TheSetUpFillsThePoolByCategoryAndGivesTheUsersTheirBudgets) {
  // A pitcher with an unknown role drafts as a starter; a position byte beyond designated
  // hitter keeps a player out; an empty created slot and player 864 never take part.
  LowMem_Player(3)->b[43] = 3;
  LowMem_Player(3)->b[42] = 0;
  LowMem_Player(40)->b[42] = 12;
  rosterfix::NameSet(841, "Zed", "Rookie");
  rosterfix::NameSet(842, "", "");
  d.userClub[0] = 4;
  d.userClub[1] = 9;
  d.timerOption[0] = 3;
  d.pointsOption[0] = 2;
  d.timerOption[1] = 7;  // outside the table: taken as its last entry
  d.pointsOption[1] = -2;
  d.SetUp(FeWorkBuffer());

  std::set<int> order(d.board->order, d.board->order + 30);
  EXPECT_EQ(order.size(), 30u);
  EXPECT_EQ(*order.begin(), 0);
  EXPECT_EQ(*order.rbegin(), 29);

  EXPECT_EQ(d.board->controller[4], 1);
  EXPECT_EQ(d.board->controller[9], 2);
  EXPECT_EQ(d.board->points[4], 18000);
  EXPECT_EQ(d.board->points[9], 14000);
  EXPECT_EQ(d.board->points[0], 25000);
  EXPECT_EQ(d.timerOption[0], 60 * 60);
  EXPECT_EQ(d.timerOption[1], 60 * 60);

  std::set<int> pooled;
  for (int c = 0; c < kPlayerCategories; ++c) {
    const FranchiseList& l = d.board->categories[c];
    for (int r = 0; r < l.count; ++r) {
      pooled.insert(l.ids[r]);
      const PlayerRecord* p = LowMem_Player(l.ids[r]);
      if (p->Position() == 0) EXPECT_EQ(c, p->PitcherRole() == 1 ? 1 : p->PitcherRole() == 2 ? 2 : 0) << l.ids[r];
      else EXPECT_EQ(c, p->Position() + 2) << l.ids[r];
      // Best first; a prospect is listed as a 50; equal ratings by id.
      if (r > 0) {
        auto key = [](int id) { return id % 28 >= 25 ? 50 : LowMem_Player(id)->Overall(); };
        const int a = key(l.ids[r - 1]), b = key(l.ids[r]);
        EXPECT_TRUE(a > b || (a == b && l.ids[r - 1] < l.ids[r])) << c << " row " << r;
      }
    }
  }
  EXPECT_TRUE(pooled.count(3));
  EXPECT_EQ(RowOf(d, 0, 3) >= 0, true);
  EXPECT_FALSE(pooled.count(40));
  EXPECT_TRUE(pooled.count(841));
  EXPECT_FALSE(pooled.count(842));
  EXPECT_FALSE(pooled.count(864));
  EXPECT_EQ(pooled.size(), 840u - 1 + 1);  // all of 0-839 but player 40, and slot 841
}

TEST_F(DraftLogic, AClubNeedsWhatItHasNotDraftedAndLaterFillsItsStaff) {
  d.SetUp(FeWorkBuffer());
  const int club = 5;
  int32_t flags[kPlayerCategories];
  EXPECT_EQ(d.PickNeeds(club, flags), 11) << "round 0: all but the relievers";
  EXPECT_EQ(flags[kCategoryReliever], 0);

  // A pitcher whose role byte is beyond the three roles drafted as a starter: it is his
  // category that is no longer needed, not the catcher his raw byte would index.
  const int odd = d.board->categories[0].ids[0];
  LowMem_Player(odd)->b[43] = 3;
  d.board->picks[club][0] = odd;
  d.round = 1;
  d.PickNeeds(club, flags);
  EXPECT_EQ(flags[kCategoryStarter], 0);
  EXPECT_EQ(flags[kCategoryCatcher], 1);
  EXPECT_EQ(flags[kCategoryReliever], 1);

  // From round 11: a club of eleven fielders and no starter needs only a starter; with
  // starters and no relievers, relievers and closers; with both and few fielders, fielders.
  auto firstOf = [&](int category, int k) { return d.board->categories[category].ids[k]; };
  struct Case {
    int starters, relievers, fielders;
    std::vector<int> needed;
  };
  const Case cases[] = {
      {0, 0, 11, {kCategoryStarter}},
      {5, 0, 6, {kCategoryReliever, kCategoryCloser}},
      {3, 3, 5, {3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {4, 5, 9, {kCategoryStarter}},
      {6, 3, 9, {kCategoryReliever, kCategoryCloser}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.starters * 100 + c.relievers * 10 + c.fielders);
    int r = 0;
    for (int k = 0; k < c.starters; ++k) d.board->picks[club][r++] = firstOf(0, k + 1);
    for (int k = 0; k < c.relievers; ++k) d.board->picks[club][r++] = firstOf(1, k);
    for (int k = 0; k < c.fielders; ++k) d.board->picks[club][r++] = firstOf(3 + k % 9, k / 9);
    d.round = r;
    const int n = d.PickNeeds(club, flags);
    EXPECT_EQ(n, static_cast<int>(c.needed.size()));
    for (int category : c.needed) EXPECT_EQ(flags[category], 1) << category;
  }
  // A full staff: one to four position categories drawn at random.
  for (int r = 0; r < 5; ++r) d.board->picks[club][r] = firstOf(0, r + 1);
  for (int r = 5; r < 10; ++r) d.board->picks[club][r] = firstOf(1, r - 5);
  for (int r = 10; r < 19; ++r) d.board->picks[club][r] = firstOf(3 + r % 9, 1);
  d.round = 19;
  const int n = d.PickNeeds(club, flags);
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 4);
  for (int c = 0; c < kCategoryCatcher; ++c) EXPECT_EQ(flags[c], 0) << c;
}

TEST(DraftTiers, TheStyleAndRollChooseHowDeepTheComputerLooks) {
  struct Case {
    int style, roll, e, lower, upper;
  };
  const Case cases[] = {
      {0, 3, 40, 20, 30},  {0, 10, 40, 10, 20}, {0, 20, 40, 2, 10}, {0, 99, 40, 0, 2},
      {3, 49, 40, 20, 30}, {3, 80, 40, 0, 2},   {1, 59, 8, 0, 2},   {2, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    int lower = -1, upper = -1;
    Draft::TierRange(c.style, c.roll, c.e, &lower, &upper);
    EXPECT_EQ(lower, c.lower) << c.style << " " << c.roll << " " << c.e;
    EXPECT_EQ(upper, c.upper) << c.style << " " << c.roll << " " << c.e;
  }
}

TEST_F(DraftLogic, APickChargesTheSalaryDownToZeroAndTakesThePlayerOutOfTheList) {
  d.SetUp(FeWorkBuffer());
  const int club = d.PickingClub();
  const FranchiseList& starters = d.board->categories[0];
  const int count = starters.count, player = starters.ids[0], next = starters.ids[1];
  d.board->points[club] = PlayerSalary(player) - 1;
  EXPECT_EQ(d.PickMake(0, 0), 1);
  EXPECT_EQ(d.board->picks[club][0], player);
  EXPECT_EQ(d.board->points[club], 0);
  EXPECT_EQ(starters.count, count - 1);
  EXPECT_EQ(starters.ids[0], next);
  EXPECT_EQ(d.pick, 1);

  FranchiseList& closers = d.board->categories[kCategoryCloser];
  closers.count = 0;
  EXPECT_EQ(d.PickMake(kCategoryCloser, 0), 0) << "nobody to take";
  EXPECT_EQ(d.pick, 1);
}

TEST_F(DraftLogic, AnEmptyListFallsBackAndAnEmptyPoolEndsTheDraft) {
  d.userClub[0] = 12;
  d.SetUp(FeWorkBuffer());
  d.round = 12;
  // Only the closers left: whatever the club needs, it drafts a closer.
  for (int c = 0; c < kPlayerCategories; ++c)
    if (c != kCategoryCloser) d.board->categories[c].count = 0;
  const int closers = d.board->categories[kCategoryCloser].count;
  ASSERT_GT(closers, 0);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(d.ComputerCategory(d.PickingClub()), kCategoryCloser);
    EXPECT_EQ(d.ComputerPick(), 1);
  }
  EXPECT_EQ(d.board->categories[kCategoryCloser].count, closers - 5);
  d.board->categories[kCategoryCloser].count = 0;
  EXPECT_EQ(d.ComputerCategory(d.PickingClub()), -1);
  EXPECT_EQ(d.ComputerPick(), 1);
  EXPECT_EQ(d.complete, 1);
  EXPECT_EQ(d.clubShown, 12);
}

TEST_F(DraftLogic, TheComputerDraftsTheWholeLeagueAndTheRostersTakeThePicks) {
  std::vector<uint8_t> tableB(35 * sizeof(TeamRecord));
  std::memcpy(tableB.data(), LowMem_TeamB(0), tableB.size());
  d.SetUp(FeWorkBuffer());
  int picks = 0;
  while (!d.complete && picks < 800) picks += d.ComputerPick();
  EXPECT_EQ(picks, 750);
  EXPECT_EQ(d.clubShown, 0) << "no user: club 0 is shown";
  std::set<int> taken;
  for (int club = 0; club < 30; ++club) {
    int starters = 0;
    for (int r = 0; r < 25; ++r) {
      const int id = d.board->picks[club][r];
      ASSERT_GE(id, 0);
      EXPECT_TRUE(taken.insert(id).second) << id;
      starters += PlayerCategoryOf(id) == kCategoryStarter;
    }
    EXPECT_GE(starters, 1) << club;
  }
  d.RostersAccept();
  for (int club = 0; club < 30; ++club) {
    const Roster& r = LowMem_TeamA(club)->roster;
    EXPECT_EQ(r.Count(0) + r.Count(1) + r.Count(2) + r.Count(3), 25) << club;
    EXPECT_EQ(r.Count(4), 0) << club;
    for (int round = 0; round < 25; ++round) EXPECT_GE(r.SlotOf(d.board->picks[club][round]), 0);
  }
  EXPECT_EQ(std::memcmp(tableB.data(), LowMem_TeamB(0), tableB.size()), 0);
}

}  // namespace
