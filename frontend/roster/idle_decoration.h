// The front end's idle decoration: a small model that now and then sweeps up the left of the
// screen along a curve, shrinking as it goes, with a fading trail behind it. Made once at
// start-up and stepped every frame, whatever screen is shown.
#pragma once

#include <cstdint>

class FeIdleDecoration {
 public:
  static constexpr int kModel = 85;
  void Create();
  void Step();
  // The wait before the next sweep, 120 to 149 frames. The decoration keeps its own draws:
  // nothing the front end shows may take numbers from the generator that plays the games.
  int NextDelay();

  int32_t slot = -1;
  uint32_t seed = 0x2545F491u;
  int32_t sweeps = 0;
};

extern FeIdleDecoration* g_feIdleDecoration;
