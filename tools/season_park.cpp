#include "tools/season_park.h"

#include <cstring>

#include "core/league_data.h"
#include "frontend/season/awards.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/sched_screen.h"
#include "frontend/season/team_tables.h"
#include "frontend/shell/fe_base_screen.h"
#include "tools/league_writer.h"

namespace seasonpark {

bool PrepareNewSeason(int club, int games, std::string* error) {
  if (club < 0 || club >= kClubCount) {
    *error = "no club " + std::to_string(club);
    return false;
  }
  int lengthSetting = -1;
  for (int i = 0; i < SchedScreen::kSchedules; ++i)
    if (SchedScreen::kGames[i] == games) lengthSetting = i;
  if (lengthSetting < 0) {
    *error = "a season has 162, 29 or 14 games, not " + std::to_string(games);
    return false;
  }
  std::memcpy(TeamTableTemplate::Create(), LowMem_TeamA(0), TeamTableTemplate::kBytes);
  league::RatiosBuild(RatioTable::Create());
  // What the one-player season's club select does on its way to the new-season menu, and
  // the settings it commits.
  FunctionHelper::SeasonReset(0);
  TeamTablesReset(2);
  FunctionHelper::PlayoffTreeReset();
  AwardsReset(AwardsRecord::Get());
  SettingSet(kSettingGameType, 0);
  SettingSet(kSettingGameMode, 2);
  SettingSet(kSettingSeasonLength, lengthSetting);
  SettingSet(kSettingDay, 0);
  SettingSet(kSettingGameDay, 0);
  SettingSet(kSettingSeasonNumber, 0);
  SettingSet(45, 0);
  SettingSet(61, 0);
  SettingSet(67, 10);  // a run of ten seasons, as every season item but the career's sets
  SettingSet(kSettingUser1Club, club);
  SettingSet(kSettingUser2Club, 255);
  // Nothing pending: equal run totals tell the warm start there is no game to book.
  LineScore::Clear();
  return true;
}

}  // namespace seasonpark
