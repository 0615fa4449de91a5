#include "frontend/teamsel/side_users.h"

namespace teamsel {
namespace {
int s_login[2] = {-1, -1};
}

int SideUserGet(int side) { return side == 0 || side == 1 ? s_login[side] : -1; }

void SideUserSet(int side, int user) {
  if (side == 0 || side == 1) s_login[side] = user;
}

int SideUserStep(int side, int direction) {
  (void)direction;
  // No registered users: the only stop of the cycle is "no user".
  return SideUserGet(side);
}

const char* UserNameGet(int user) {
  (void)user;
  return "---";
}
}  // namespace teamsel
