#include "tools/contest_park.h"

#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "tools/league_writer.h"

namespace league {
namespace {

constexpr int kHomeRunsCounter = 23;
constexpr int kFiller = 1;  // the player id that fills the places nobody holds
constexpr int kContestPlayers = 840;  // the created players' slots follow

// The stored roster: per group a 16-bit count and its places of 16-bit ids, then the two
// batting orders.
void Put16(uint8_t* at, int v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void RosterBuild(Roster* roster, bool useEntrants, const int* entrants, int count) {
  const int n = useEntrants ? count : 0;
  int at = 0;
  for (int g = 0; g < Roster::kGroups; ++g) {
    // Only the line-up's count changes; every place nobody holds takes the filler.
    if (g == 0) Put16(roster->b + at, n);
    for (int i = 0; i < Roster::kCapacity[g]; ++i) {
      Put16(roster->b + at + 2 + 2 * i, g == 0 && i < n ? (entrants[i] & 0xFFFF) : kFiller);
    }
    at += 2 + 2 * Roster::kCapacity[g];
  }
  for (int i = 0; i < 9; ++i) {
    roster->b[Roster::kOrderNoDh + i] = static_cast<uint8_t>(i);
    roster->b[Roster::kOrderDh + i] = static_cast<uint8_t>(i);
  }
}

// The club whose roster in team table A holds the player; -1 for none.
int ClubOf(int player) {
  for (int club = 0; club < 30; ++club) {
    if (LowMem_TeamA(club)->roster.SlotOf(player) >= 0) return club;
  }
  return -1;
}

}  // namespace

void ContestTeamsPrepare(const int* entrants) {
  uint8_t* settings = LowMem_Settings();
  // The all-star teams: the contest stadium and the first league's parks put team 30 at home.
  const int stadium = settings[27];
  const bool firstAtHome = stadium == kContestStadium || stadium < 14;
  const int visitors = firstAtHome ? 31 : 30, home = firstAtHome ? 30 : 31;
  for (int side = 0; side < 2; ++side) {
    TeamRecord* slot = LowMem_GameTeam(side);
    std::memset(slot->header, 0, sizeof slot->header);
    slot->roster.Clear();
  }
  for (int n = 0; n < 50; ++n) std::memset(LowMem_GameLine(n), 0, 108);
  std::memcpy(LowMem_GameTeam(0), LowMem_TeamA(visitors), sizeof(TeamRecord));
  std::memcpy(LowMem_GameTeam(1), LowMem_TeamA(home), sizeof(TeamRecord));
  const int count = settings[33] > 10 ? 10 : settings[33];
  for (int k = 0; k < count; ++k) {
    if (PlayerRecord* p = LowMem_Player(entrants[k])) p->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(k)));
  }
  if (count < 50) LowMem_Player(kFiller)->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(49)));
  RosterBuild(&LowMem_GameTeam(0)->roster, true, entrants, count);
  RosterBuild(&LowMem_GameTeam(1)->roster, false, entrants, count);
}

bool PrepareContest(int entrants, int outs, std::string* error) {
  if (entrants < 1 || entrants > 10) {
    *error = "a contest has 1 to 10 entrants";
    return false;
  }
  if (outs < 2 || outs > 20 || outs % 2 != 0) {
    *error = "a turn lasts 2 to 20 outs, in steps of 2";
    return false;
  }
  // The best home-run hitters of last season among the position players of the clubs.
  int best[10];
  int found = 0;
  for (int pid = 0; pid < kContestPlayers; ++pid) {
    const PlayerRecord* p = LowMem_Player(pid);
    if (!p || p->LastName()[0] == 0 || p->b[42] == 0 || ClubOf(pid) < 0) continue;  // pitchers do not enter
    const int hr = LowMem_PermStats(pid)->Batting(kHomeRunsCounter);
    int at = found < entrants ? found : entrants;
    while (at > 0 && LowMem_PermStats(best[at - 1])->Batting(kHomeRunsCounter) < hr) --at;
    if (at >= entrants) continue;
    const int last = found < entrants ? found : entrants - 1;
    for (int i = last; i > at; --i) best[i] = best[i - 1];
    best[at] = pid;
    if (found < entrants) ++found;
  }
  if (found < entrants) {
    *error = "the league has too few hitters for the contest";
    return false;
  }
  uint8_t* settings = LowMem_Settings();
  SetGameSetting(settings, 1, 3);
  SetGameSetting(settings, 6, 0);
  SetGameSetting(settings, 27, kContestStadium);
  SetGameSetting(settings, 33, entrants);
  SetGameSetting(settings, 34, outs);
  SetGameSetting(settings, 40, 0);  // controller 1 is plugged in and plays
  SetGameSetting(settings, 41, 2);
  // The entrants' own bytes, which the shared setter does not reach.
  for (int i = 0; i < 10; ++i) {
    settings[73 + i] = static_cast<uint8_t>(i < entrants ? 1 : 0);
    settings[83 + i] = static_cast<uint8_t>(i < entrants ? ClubLeague(ClubOf(best[i])) : 0);
  }
  ContestTeamsPrepare(best);
  LineScore::Clear();
  return true;
}

}  // namespace league
