// The first game of a one-user season as the schedule screen launches it: a new 14-game
// season of the sample league with controller 1's user on `club`, the club's first game
// set up from the season's team table and the user's side given to controller 1.
#pragma once

#include <string>

namespace seasonpark {
// Call after league::Build(). False (with the reason) when the club has no game.
bool PrepareFirstGame(int club, std::string* error);
}  // namespace seasonpark
