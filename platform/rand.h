// The platform library's random generator: 31-bit results, seeded by the host (KORVO_SEED).
#pragma once
#include <cstdint>

namespace plat {

int32_t Rand();            // 0 .. 2^31 - 1
void SRand(uint32_t seed);

}  // namespace plat
