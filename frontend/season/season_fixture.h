// Shared by the season tests and the season benchmark: the made-up league of the sample disc
// set up for a new season in the league data block, and a whole season played through the
// schedule screen's simulation and booking.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/simulate.h"
#include "frontend/season/team_tables.h"
#include "src/Audio/random_mt.h"
#include "tools/league_writer.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace seasonfix {

// The league as the front end has it after start-up and a season's reset. `lengthSetting`
// is settings byte 49 (0 162 games, 1 29, 2 14).
inline void NewSeason(uint32_t seed, int lengthSetting = 0) {
  league::Build();
  std::memcpy(TeamTableTemplate::Create(), LowMem_TeamA(0), TeamTableTemplate::kBytes);
  league::RatiosBuild(RatioTable::Create());
  SchedScreen* sched = SchedScreen_Instance();
  for (int i = 0; i < SchedScreen::kSchedules; ++i)
    league::ScheduleBuild(SchedScreen::kGames[i], SchedScreen::kDays[i], sched->Schedule(SchedScreen::kGames[i]));
  TeamTablesReset(2);
  ClubsResultsReset();
  SettingSet(kSettingGameType, 0);
  SettingSet(kSettingGameMode, 2);
  SettingSet(kSettingSeasonLength, lengthSetting);
  SettingSet(kSettingDay, 0);
  SettingSet(kSettingSeasonNumber, 0);
  SettingSet(kSettingUser1Club, 255);
  SettingSet(kSettingUser2Club, 255);
  Random_Seed(seed);
  rprandomkit::EnsureRandomEngine();
  RpRandomSeedSet(seed);
  Simulate::SeasonFormSet();
}

// Simulates and books every game of the season, day by day, as the league's day loop does.
inline void SeasonPlay() {
  SchedScreen* sched = SchedScreen_Instance();
  const int games = SchedScreen::SeasonLengthGames(), days = SchedScreen::SeasonDays(games);
  for (int day = 0; day < days; ++day) {
    for (int club = 0; club < kClubCount; ++club) {
      ScheduleEntry e;
      sched->EntryGet(club, day, games, &e);
      if (e.hasGame && e.home && !sched->GameBooked(club, day)) sched->GameSimulateAndBook(club, day, e);
    }
    SettingSet(kSettingDay, day + 1);
  }
}

}  // namespace seasonfix
