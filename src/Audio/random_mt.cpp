/*
 * Draws tempered words from one static table of 624, regenerated in place once all are used;
 * seeding only fills the table, so the first draw after it regenerates.
 */
#include "src/Audio/random_mt.h"

namespace {

constexpr int kWords = 624;
constexpr int kShift = 397;
uint32_t g_state[kWords];
int32_t g_left = -1;  // -1: never seeded
int g_next = 0;

uint32_t Temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace

void Random_Seed(uint32_t seed) {
  uint32_t x = seed | 1u;
  g_state[0] = x;
  for (int i = 1; i < kWords; ++i) g_state[i] = g_state[i - 1] * 69069u;
  g_left = 0;
}

uint32_t Random_Next() {
  --g_left;
  if (g_left >= 0) return Temper(g_state[g_next++]);
  // Never seeded, g_left goes from -1 to -2; just after a seed it goes from 0 to -1, which
  // regenerates without reseeding.
  if (g_left < -1) Random_Seed(4357);
  g_left = kWords - 1;
  g_next = 1;
  for (int i = 0; i < kWords; ++i) {
    uint32_t y = (g_state[i] & 0x80000000u) | (g_state[(i + 1) % kWords] & 0x7FFFFFFFu);
    g_state[i] = g_state[(i + kShift) % kWords] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
  }
  return Temper(g_state[0]);
}
