// The vertical-blank generator: a linear congruential generator stepped by every
// vertical blank and by every draw, so its sequence depends on elapsed time.
#pragma once
#include <cstdint>

// The program-wide state (starts at 0).
extern uint32_t RandomLcg_State;

// state := state x 1,664,525 + 1,013,904,223 (mod 2^32); returns the new state.
uint32_t RandomLcg_Next(uint32_t* state);

// Steps the program-wide state once and returns a float in [low, high).
float RandomLcg_Range(float low, float high);
