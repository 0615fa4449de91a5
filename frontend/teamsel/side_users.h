// The login of the user on each side of a team-select screen. The user records keep the
// logins; until they hold users, every side reads "---" and a step changes nothing.
#pragma once

namespace teamsel {
// -1 (no user) or a user number 0-7.
int SideUserGet(int side);
void SideUserSet(int side, int user);
// Moves the side's login to the next (direction 1) or previous registered user not logged
// in on the other side, passing through -1. Returns the new login.
int SideUserStep(int side, int direction);
// The user's name, "---" for -1.
const char* UserNameGet(int user);
}  // namespace teamsel
