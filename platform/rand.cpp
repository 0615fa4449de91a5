// A 32-bit linear congruential step (x 1103515245 + 12345), seeded from KORVO_SEED (spread by
// SeedMix) on first use, so a run repeats exactly.
//
// A draw is not the state's low 31 bits: with a multiplier and an increment both 1 mod 4,
// the step's low two bits count up by one each draw and its low three bits cycle every
// eight, so every `Rand() & 1`, `& 3` or `% 8` would follow how many numbers had been drawn
// before it, not chance (a coin that alternated, an extra inning that almost never ended).
// A draw takes two steps and joins their high halves, the bits of a power-of-two LCG that
// are well mixed; the result keeps its range, 0 to 2^31 - 1.
#include "platform/rand.h"

#include "platform/settings.h"

namespace plat {
namespace {

uint32_t g_state = 0;
bool g_seeded = false;

uint32_t Step(uint32_t s) { return s * 1103515245u + 12345u; }

}  // namespace

void SRand(uint32_t seed) {
  g_state = seed;
  g_seeded = true;
}

int32_t Rand() {
  if (!g_seeded) SRand(SeedMix(Seed()));
  const uint32_t first = Step(g_state);
  g_state = Step(first);
  return static_cast<int32_t>(((first >> 16) << 15) | (g_state >> 17));
}

// Every step is invertible (an xor with a right shift, a product by an odd number), so no
// two seeds meet; each output bit depends on every input bit.
uint32_t SeedMix(uint32_t seed) {
  uint32_t x = seed;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

}  // namespace plat
