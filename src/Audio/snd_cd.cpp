#include "src/Audio/snd_cd.h"

#include "platform/disc.h"

// The sound driver's streaming is not built yet: its disc functions read through the
// platform's drive directly and complete at once.
int snd_CdRead(uint32_t sector, uint32_t count, void* buffer, const void*) {
  return plat::DiscRead(sector, count, buffer) ? 1 : 0;
}

int snd_CdSync(int) {
  plat::DiscSync();
  return 0;
}
