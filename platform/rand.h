// The platform library's random generator: 31-bit results, seeded by the host (KORVO_SEED).
#pragma once
#include <cstdint>

namespace plat {

int32_t Rand();            // 0 .. 2^31 - 1
void SRand(uint32_t seed);

// Spreads a seed's bits over the whole word, one to one: seeds that differ only in a few
// low bits (KORVO_SEED 1, 5, 9...) become unrelated words, so that the generators seeded
// from them, whose low bits follow their seed's low bits, draw unrelated streams. 0 stays 0.
uint32_t SeedMix(uint32_t seed);

}  // namespace plat
