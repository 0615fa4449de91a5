// A new one-user season as the season menus leave it: the sample league's season of
// 162, 29 or 14 games reset, the user's club on controller 1, nothing played or pending, so
// the front end started warm opens its schedule.
#pragma once

#include <string>

namespace seasonpark {
// Call after league::Build(). `games` is 162, 29 or 14. False (with the reason) for a club
// or a length the season does not have.
bool PrepareNewSeason(int club, int games, std::string* error);
}  // namespace seasonpark
