#include "tools/season_park.h"

#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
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

namespace {
// A player's line of last season (the permanent statistics) as his history line `row`.
void HistoryLineSet(int id, int row) {
  PlayerRecord* p = LowMem_Player(id);
  PlayerStats* s = LowMem_PermStats(id);
  CareerYear* line = p != nullptr ? p->History(row) : nullptr;
  if (s == nullptr || line == nullptr) return;
  SeasonLine::FromStats(line, s);
}
}  // namespace

int RetireGreats(int count, int keepClub) {
  for (int id = 0; id < kPlayerCount; ++id) HistoryLineSet(id, 0);
  int retired = 0;
  for (int club = 0; club < kClubCount && retired < count; ++club) {
    if (club == keepClub) continue;
    Roster& roster = LowMem_TeamA(club)->roster;
    // One a club: a club short of more than one player would have to sign men mid-season.
    for (int place = 0; place < Roster::kMajorPlaces; ++place) {
      const int id = roster.PlayerAtSlot(place);
      if (id < 0 || id >= kPlayerCount) continue;
      PlayerRecord* p = LowMem_Player(id);
      // Retired after one season, judged on it as the off-season's retirement judges him.
      p->AttrSet(PlayerRecord::kAvailability, -1);
      if (!PlayerRecord::CareerStandard(id)) {
        p->AttrSet(PlayerRecord::kAvailability, 0);
        continue;
      }
      p->AttrSet(PlayerRecord::kRetiredClub, club);
      p->AttrSet(PlayerRecord::kCareerFlag, 1);
      roster.Remove(id);
      roster.AutoArrange(false);
      // Nor does he stand on his league's all-star team any more.
      for (int stars : {kClubCount, kClubCount + 1})
        if (LowMem_TeamA(stars)->roster.Remove(id) > 0) LowMem_TeamA(stars)->roster.AutoArrange(false);
      ++retired;
      break;
    }
  }
  std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), sizeof(TeamRecord) * kTeamTableCount);
  return retired;
}

}  // namespace seasonpark
