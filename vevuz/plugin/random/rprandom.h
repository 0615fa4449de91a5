// The engine's random generator, an engine extension: an additive lagged generator over
// a table of 31 words (lag 3), filled from the linear congruential sequence that starts at
// the seed. The table lives between the engine's start and stop; opening seeds it with
// 0x9A319039. Results are 31-bit (0 to 0x7FFFFFFF).
#pragma once
#include <cstdint>

constexpr int32_t rwID_RANDOMPLUGIN = 0x10C;

// Registers the engine extension; true when registered.
bool RpRandomInstall();
void RpRandomSeedSet(uint32_t seed);
// The next number; 0 while no engine with the generator is running.
uint32_t RpRandomNext();
