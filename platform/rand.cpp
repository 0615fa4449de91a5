// The runtime library's generator, as the game was written against: a 32-bit linear
// congruential step (x 1103515245 + 12345), seeded from KORVO_SEED on first use, so a run
// repeats exactly.
//
// The result is not the state's low 31 bits, as the runtime library returned it: with a
// multiplier and an increment both 1 mod 4, the step's low two bits count up by one each
// draw and its low three bits cycle every eight, so every `Rand() & 1`, `& 3` or `% 8` in the
// game followed how many numbers had been drawn before it, not chance (a coin that
// alternated, an extra inning that almost never ended). A draw takes two steps and joins
// their high halves, the bits of a power-of-two LCG that are well mixed; the state, the
// seed and the step are the same, and the result keeps its range, 0 to 2^31 - 1.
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
  if (!g_seeded) SRand(Seed());
  const uint32_t first = Step(g_state);
  g_state = Step(first);
  return static_cast<int32_t>(((first >> 16) << 15) | (g_state >> 17));
}

}  // namespace plat
