/*
 * Passes each call on to the user records with their one shared block, adding only a guard: for a
 * side other than 0 or 1 a set does nothing and a step returns -1.
 */
#include "frontend/teamsel/side_users.h"

#include "frontend/shell/user_records.h"

namespace teamsel {

int SideUserGet(int side) { return UserRecords::SideUserGet(UserRecords::Block(), side); }

void SideUserSet(int side, int user) {
  if (side == 0 || side == 1) UserRecords::SideUserSet(UserRecords::Block(), side, user);
}

int SideUserStep(int side, int direction) {
  if (side != 0 && side != 1) return -1;
  return UserRecords::SideUserStep(UserRecords::Block(), side, direction);
}

const char* UserNameGet(int user) { return UserRecords::UserNameGet(UserRecords::Block(), user); }

}  // namespace teamsel
