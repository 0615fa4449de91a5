#include "tools/season_park.h"

#include <cstring>

#include "core/league_data.h"
#include "core/team_record.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/team_tables.h"
#include "tools/league_writer.h"

namespace seasonpark {

bool PrepareFirstGame(int club, std::string* error) {
  if (club < 0 || club >= kClubCount) {
    *error = "no club " + std::to_string(club);
    return false;
  }
  std::memcpy(TeamTableTemplate::Create(), LowMem_TeamA(0), TeamTableTemplate::kBytes);
  league::RatiosBuild(RatioTable::Create());
  SchedScreen* sched = SchedScreen_Instance();
  for (int i = 0; i < SchedScreen::kSchedules; ++i)
    league::ScheduleBuild(SchedScreen::kGames[i], SchedScreen::kDays[i], sched->Schedule(SchedScreen::kGames[i]));
  TeamTablesReset(2);
  ClubsResultsReset();
  // A one-user season of 14 games (settings 1, 44, 49), the user's club on controller 1.
  SettingSet(kSettingGameType, 0);
  SettingSet(kSettingGameMode, 2);
  SettingSet(kSettingSeasonLength, 2);
  SettingSet(kSettingDay, 0);
  SettingSet(kSettingSeasonNumber, 0);
  SettingSet(45, 0);
  SettingSet(kSettingUser1Club, club);
  SettingSet(kSettingUser2Club, 255);
  const int games = SchedScreen::SeasonLengthGames(), days = SchedScreen::SeasonDays(games);
  for (int day = 0; day < days; ++day) {
    ScheduleEntry e;
    sched->EntryGet(club, day, games, &e);
    if (!e.hasGame || e.opponent >= kClubCount) continue;
    const int home = e.home ? club : e.opponent, visitors = e.home ? e.opponent : club;
    SettingSet(kSettingDay, day);
    SettingSet(kSettingGameDay, day);
    SettingSet(kSettingHomeClub, home);
    SettingSet(kSettingAwayClub, visitors);
    if (const TeamRecord* t = LowMem_TeamB(home))
      SettingSet(kSettingStadium, t->header[TeamRecord::kClubCode] | (t->header[TeamRecord::kClubCode + 1] << 8));
    SettingSet(kSettingNight, e.night);
    SettingSet(40, e.home ? 1 : 0);
    SettingSet(41, 2);
    GameTeamsPrepare(home, visitors, 0, 0, 1);
    return true;
  }
  *error = "club " + std::to_string(club) + " has no game in the season";
  return false;
}

}  // namespace seasonpark
