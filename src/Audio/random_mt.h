// The shared Mersenne-twister generator (MT19937, 32-bit output) of speech selection, crowd
// sound, the camera director and the front end's game simulator: two functions over one
// static state. Unseeded, it behaves as seeded with 4357.
#pragma once
#include <cstdint>

// Seeds the table from (seed | 1); the next draw regenerates it.
void Random_Seed(uint32_t seed);
// The next 32-bit value.
uint32_t Random_Next();
