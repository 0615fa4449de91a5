/*
 * Keeps a single owner id for the drive, 0 meaning free; users take it with Aquire and give it
 * back with Release, and neither call waits.
 */
#include "core/cd_semaphore.h"

#include <cstdio>

#include "platform/halt.h"

namespace {
int s_owner = 0;
bool ValidUser(int id) { return id >= 1 && id <= 6; }
}  // namespace

void cdSemaphore::Aquire(int userId) {
  if (!ValidUser(userId)) plat::Halt("cdSemaphore::Aquire() - Invalid user ID\n");
  // A conflict is only printed: ownership still passes to the new user, and a Release by the
  // former one then halts.
  if (s_owner != 0 && s_owner != userId) {
    std::printf(
        "*** cdSemaphore::Aquire() - Semaphore is already owned ***\nCurrent Owner of the Semaphore is: "
        "%d\nUser requesting Semaphore is: %d\n",
        s_owner, userId);
  }
  s_owner = userId;
}

void cdSemaphore::Release(int userId) {
  if (!ValidUser(userId)) plat::Halt("cdSemaphore::Release() - Invalid user ID\n");
  if (s_owner != userId) plat::Halt("*** cdSemaphore::Release() - Semaphore is not owned by this user ***\n");
  s_owner = 0;
}

int cdSemaphore::Owner() { return s_owner; }

void cdSemaphore::Reset() { s_owner = 0; }
