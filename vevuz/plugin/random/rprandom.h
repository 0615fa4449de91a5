// The engine's random generator: an additive lagged generator over a table of 31 words,
// seeded at start with 0x9A319039. Results are 31-bit (0 to 0x7FFFFFFF).
#pragma once
#include <cstdint>

void RpRandomSeedSet(uint32_t seed);
uint32_t RpRandomNext();
