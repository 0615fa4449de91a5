// A new one-user season as the season menus leave it: the sample league's season of
// 162, 29 or 14 games reset, the user's club on controller 1, nothing played or pending, so
// the front end started warm opens its schedule.
#pragma once

#include <string>

namespace seasonpark {
// Call after league::Build(). `games` is 162, 29 or 14. False (with the reason) for a club
// or a length the season does not have.
bool PrepareNewSeason(int club, int games, std::string* error);

// Call after league::Build(), before PrepareNewSeason(). Up to `count` players of clubs other
// than `keepClub` retire as a season's off-season retires them, that season their last
// season's figures: each leaves his club, keeps the season as his one history line and is
// inducted among the 717 Career Greats when that line meets the standard, which only players
// whose line meets it are picked for. Returns how many retired.
int RetireGreats(int count, int keepClub);
}  // namespace seasonpark
