// The runtime library's generator, as the game was written against: a 32-bit linear
// congruential step (x 1103515245 + 12345) whose bits 0-30 are the result. Seeded from
// KORVO_SEED on first use, so a run repeats exactly.
#include "platform/rand.h"

#include "platform/settings.h"

namespace plat {
namespace {

uint32_t g_state = 0;
bool g_seeded = false;

}  // namespace

void SRand(uint32_t seed) {
  g_state = seed;
  g_seeded = true;
}

int32_t Rand() {
  if (!g_seeded) SRand(Seed());
  g_state = g_state * 1103515245u + 12345u;
  return static_cast<int32_t>(g_state & 0x7FFFFFFFu);
}

}  // namespace plat
