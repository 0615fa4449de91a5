#include "core/random_lcg.h"

#include <cmath>

uint32_t RandomLcg_State = 0;

uint32_t RandomLcg_Next(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return *state;
}

float RandomLcg_Range(float low, float high) {
  uint32_t r = RandomLcg_Next(&RandomLcg_State) % 2147483647u;
  // In single precision r x 2^-31 can round up to 1 and give `high` itself; the range
  // promises less than high, so the sum is made in double and kept below it.
  double v = double(low) + (double(high) - double(low)) * (double(r) / 2147483648.0);
  float f = static_cast<float>(v);
  if (high > low && f >= high) f = std::nextafter(high, low);
  return f;
}
