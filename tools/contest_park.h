// The home-run contest's set-up in the made-up league, as the front end's contest set-up
// leaves the block for LONGHIT: game type 3 at the contest stadium, the entrants' count,
// outs per turn, controllers and leagues, and the two game teams built around them.
#pragma once
#include <string>

namespace league {

constexpr int kContestStadium = 35;

// The `entrants` (1-10) best home-run hitters of last season, ties to the lower id, each
// played by controller 1 with `outs` (2-20, even) outs a turn. Needs the block Build filled.
bool PrepareContest(int entrants, int outs, std::string* error);

// The contest's game teams from up to ten entrant ids (the count is settings byte 33).
void ContestTeamsPrepare(const int* entrants);

}  // namespace league
