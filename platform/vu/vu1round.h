// Rounding shared by the vector unit's programs (inside platform/vu only).
#pragma once

#include <cmath>

namespace plat {

// std::lround of a float, without the library call for the values the programs round
// (positions, colours and fog, far below 2^62): the nearest integer, halves away from
// zero. Larger values, infinities and NaN take the library's own way, so every float
// rounds as std::lround rounds it.
inline long Vu1Round(float x) {
  if (!(std::fabs(x) < 0x1p62f)) return std::lround(x);
  const long whole = long(x);  // truncated towards zero
  // Exact: a float's fraction is a float, and so is its integer part.
  const float fraction = x - float(whole);
  return whole + long(fraction >= 0.5f) - long(fraction <= -0.5f);
}

}  // namespace plat
