#include "tools/season_park.h"

#include <gtest/gtest.h>

#include <string>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/season/hof_screen.h"
#include "tools/league_writer.h"

namespace {

bool Rostered(int id) {
  for (int t = 0; t < kTeamTableCount; ++t)
    if (LowMem_TeamA(t)->roster.SlotOf(id) >= 0 || LowMem_TeamB(t)->roster.SlotOf(id) >= 0) return true;
  return false;
}

// Players retired before the season leave every roster, keep the user's club whole, and are
// the ones the hall of fame lists, each after one season.
TEST(SeasonPark, RetiredGreatsLeaveTheirClubsAndAreInducted) {
  league::Build();
  const int userClub = 0;
  const int before = LowMem_TeamA(userClub)->roster.Count(0);
  ASSERT_EQ(seasonpark::RetireGreats(3, userClub), 3);
  std::string error;
  ASSERT_TRUE(seasonpark::PrepareNewSeason(userClub, 14, &error)) << error;
  EXPECT_EQ(LowMem_TeamA(userClub)->roster.Count(0), before);

  HallOfFameScreen hof;
  hof.ListBuild();
  ASSERT_EQ(hof.count, 3);
  for (int i = 0; i < hof.count; ++i) {
    const int id = hof.players[i];
    EXPECT_FALSE(Rostered(id)) << id;
    EXPECT_EQ(hof.numbers[i], 1);
    EXPECT_EQ(PlayerRecord::CareerStandard(id), 1) << id;
  }
}

}  // namespace
