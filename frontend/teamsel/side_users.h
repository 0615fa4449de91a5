// The login of the user on each side of a team-select screen, kept by the user records of
// the league data block: "---" for no user, and a step passes only through users in use.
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
