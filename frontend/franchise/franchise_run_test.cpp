// A franchise from boot, headless on the sample disc: SELECT GAME, Season, Franchise Mode, the
// help closed, club 11 chosen and started; Franchise Manager, Player Pool, the pool's best
// starting pitcher bought; back to the season's menu, Realignment at random, DONE. Stopped by
// its frame limit, the front end parks the block, which the test reads as lgread does.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/franchise/franchise_screens.h"
#include "frontend/program_run_fixture.h"
#include "frontend/season/franchise.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"

namespace {

class FranchiseRun : public programrun::Fixture {
 protected:
  FranchiseRun() : Fixture("franchise_run", "KORVO_SEED=3 KORVO_FRAMES=2800") {}
};

TEST_F(FranchiseRun, AClubStartedBuysThePoolsBestStarterAndFollowsARandomRealignment) {
  const std::vector<std::pair<int, const char*>> presses = {
      {450, "cross"},                                                  // SELECT GAME
      {600, "down"},   {620, "cross"},                                 // Season
      {780, "down"},   {800, "down"},  {820, "down"},  {840, "cross"},  // Franchise Mode
      {1000, "triangle"},                                              // the help closed
      {1100, "r1"},    {1160, "cross"},                                // club 10 to 11, started
      {1350, "down"},  {1370, "down"}, {1390, "down"}, {1410, "cross"},  // Franchise Manager
      {1570, "cross"},                                                 // Player Pool
      {1750, "right"}, {1800, "cross"},                                // the pool's first starter
      {1860, "cross"}, {1960, "cross"},                                // bought; the lineups' OK
      {2050, "triangle"}, {2200, "triangle"},                          // back to the season's menu
      {2350, "up"},    {2370, "cross"},                                // Realignment
      {2550, "circle"}, {2700, "triangle"}};                           // at random; DONE
  int status = -1;
  const std::string out = Run("./KZQP_431", "0 plug 0 digital\n" + programrun::Presses(presses), "", &status);
  ASSERT_EQ(status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);

  ASSERT_TRUE(ParkedRead());
  TeamTable_Use(TeamTableId::kB);
  EXPECT_EQ(Setting(kSettingGameMode), 9);
  auto id = [](int place) { return recfield::Get16(LowMem_TeamB(place)->header + TeamRecord::kClubCode); };
  int moved = 0;
  for (int place = 0; place < 30; ++place) moved += id(place) != place;
  EXPECT_GT(moved, 20) << "a random alignment";
  const int place = Setting(kSettingUser1Club);
  ASSERT_GE(place, 0);
  ASSERT_LT(place, 30);
  EXPECT_EQ(id(place), 11) << "the user follows his club to its new place";

  // Every club its eleven dealt players, the user's twelve; each club's value is what it
  // started with less what its players cost.
  for (int club = 0; club < 30; ++club) {
    const Roster& r = LowMem_TeamB(club)->roster;
    EXPECT_EQ(RosterRowCount(r), club == place ? 12 : 11) << club;
    int cost = 0;
    for (int slot = 0; slot < Roster::kPlaces; ++slot)
      if (r.PlayerAtSlot(slot) >= 0) cost += PlayerSalary(r.PlayerAtSlot(slot));
    EXPECT_EQ(FranchiseValueGet(club), 10500 - cost) << club;
  }
  // The buy: a second starting pitcher, rated as high as any the pool still holds.
  const Roster& own = LowMem_TeamB(place)->roster;
  int starters = 0, best = 0;
  for (int slot = 0; slot < Roster::kPlaces; ++slot) {
    const int p = own.PlayerAtSlot(slot);
    if (p < 0 || PlayerCategoryOf(p) != 0) continue;
    ++starters;
    if (LowMem_Player(p)->Overall() > best) best = LowMem_Player(p)->Overall();
  }
  EXPECT_EQ(starters, 2);
  std::vector<int32_t> pool(kPlayerCount);
  const int n = FreeAgentsCollect(pool.data());
  for (int i = 0; i < n; ++i)
    if (PlayerCategoryOf(pool[i]) == 0) {
      EXPECT_LE(LowMem_Player(pool[i])->Overall(), best) << pool[i];
    }
}

}  // namespace
