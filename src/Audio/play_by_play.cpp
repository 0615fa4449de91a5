#include "src/Audio/play_by_play.h"

#include <cstdio>

int PlayByPlay::IdleBool() {
  static bool told = false;
  if (!told) std::fprintf(stderr, "Play-by-play: no commentary is spoken yet (always idle)\n");
  told = true;
  return 1;
}
