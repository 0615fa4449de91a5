// The platform library's generator: a 64-bit linear congruential generator whose upper
// 31 bits are the result. Seeded from KORVO_SEED on first use, so a run repeats exactly.
#include "platform/rand.h"

#include "platform/settings.h"

namespace plat {
namespace {

uint64_t g_state = 0;
bool g_seeded = false;

void Seed64(uint32_t seed) {
  g_state = seed;
  g_seeded = true;
}

}  // namespace

void SRand(uint32_t seed) { Seed64(seed); }

int32_t Rand() {
  if (!g_seeded) Seed64(Seed());
  g_state = g_state * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<int32_t>(g_state >> 33);
}

}  // namespace plat
