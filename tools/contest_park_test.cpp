/*
 * Checks the contest set-up through the shared league block, which each test refills first because
 * the set-up writes its settings, game teams and players' stat links in place. The checks read
 * results back from that block rather than from return values, apart from the refusals.
 */
#include "tools/contest_park.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "tools/league_writer.h"

namespace {

int HomeRuns(int pid) { return LowMem_PermStats(pid)->Batting(23); }

TEST(ContestPark, TheBestHomeRunHittersEnterOnControllerOne) {
  league::Build();
  std::string error;
  ASSERT_TRUE(league::PrepareContest(5, 6, &error)) << error;
  const uint8_t* s = LowMem_Settings();
  EXPECT_EQ(s[1], 3);
  EXPECT_EQ(s[27], 35);
  EXPECT_EQ(s[33], 5);
  EXPECT_EQ(s[34], 6);
  const Roster& entrants = LowMem_GameTeam(0)->roster;
  ASSERT_EQ(entrants.Count(0), 5);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(s[73 + i], i < 5 ? 1 : 0) << i;
    // Places from 5 on belong to nobody, so place 0 is read instead and the loop moves on.
    const int pid = entrants.PlayerInGroup(0, i < 5 ? i : 0);
    if (i >= 5) continue;
    EXPECT_NE(LowMem_Player(pid)->b[42], 0) << "a pitcher entered";
    if (i > 0) {
      const int before = entrants.PlayerInGroup(0, i - 1);
      EXPECT_TRUE(HomeRuns(before) > HomeRuns(pid) || (HomeRuns(before) == HomeRuns(pid) && before < pid)) << i;
    }
    // The entrant's per-game line is line i.
    EXPECT_EQ(LowMem_Player(pid)->StatsLink(2), LowMem_PtrToAddr(LowMem_GameLine(i)));
  }
  // Nobody left out hit more than the last entrant.
  const int last = HomeRuns(entrants.PlayerInGroup(0, 4));
  // Only a strictly higher total counts, since a tie for the last place may rightly leave a player
  // out.
  int more = 0;
  for (int pid = 0; pid < 840; ++pid) {
    const PlayerRecord* p = LowMem_Player(pid);
    if (p->b[42] != 0 && p->LastName()[0] && entrants.SlotOf(pid) < 0 && HomeRuns(pid) > last) ++more;
  }
  EXPECT_EQ(more, 0);
  // With no home runs at all, the ranking checks would prove little.
  EXPECT_GT(last, 0);
  // The fielding side holds nobody but the filler; both batting orders run 0..8.
  const Roster& fielders = LowMem_GameTeam(1)->roster;
  // The count is zero, yet the first place still reads as player 1, the filler.
  EXPECT_EQ(fielders.Count(0), 0);
  EXPECT_EQ(fielders.PlayerInGroup(0, 0), 1);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(entrants.b[Roster::kOrderNoDh + i], i);
    EXPECT_EQ(fielders.b[Roster::kOrderDh + i], i);
  }
}

TEST(ContestPark, TheAllStarTeamsSideByTheStadium) {
  league::Build();
  const int ids[1] = {100};
  LowMem_Settings()[33] = 1;
  // Pairs of stadium and expected home team; 13 and 14 sit on either side of the boundary. The two
  // teams' numbers add up to 61, so 61 - 30 gives visitor 31.
  const int cases[][2] = {{35, 30}, {5, 30}, {13, 30}, {14, 31}, {29, 31}};
  for (const auto& c : cases) {
    LowMem_Settings()[27] = static_cast<uint8_t>(c[0]);
    league::ContestTeamsPrepare(ids);
    EXPECT_EQ(std::memcmp(LowMem_GameTeam(1)->header, LowMem_TeamA(c[1])->header, 42), 0) << c[0];
    EXPECT_EQ(std::memcmp(LowMem_GameTeam(0)->header, LowMem_TeamA(61 - c[1])->header, 42), 0) << c[0];
  }
}

TEST(ContestPark, OutOfRangeAsksAreRefused) {
  league::Build();
  std::string error;
  // Too few and too many entrants, then outs below the range, odd, and above it.
  const int cases[][2] = {{0, 2}, {11, 2}, {3, 0}, {3, 3}, {3, 22}};
  for (const auto& c : cases) EXPECT_FALSE(league::PrepareContest(c[0], c[1], &error)) << c[0] << " " << c[1];
}

}  // namespace
