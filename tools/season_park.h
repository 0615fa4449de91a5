// A new one-user season as the season menus leave it: the sample league's season of
// 162, 29 or 14 games reset, the user's club on controller 1, nothing played or pending, so
// the front end started warm opens its schedule.
#pragma once

#include <string>

namespace seasonpark {
// Call after league::Build(). `games` is 162, 29 or 14. False (with the reason) for a club
// or a length the season does not have.
bool PrepareNewSeason(int club, int games, std::string* error);

// Call after league::Build(), before PrepareNewSeason(): the league as a run of seasons
// leaves it after its first season, that season every player's last season's figures (his
// first history line). Up to `count` players of clubs other than `keepClub` retired after it,
// each one whose line meets the standard of the 717 Career Greats and so was inducted; each
// has left his club. Returns how many retired.
int RetireGreats(int count, int keepClub);
}  // namespace seasonpark
