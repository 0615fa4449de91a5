// LONGHIT: the home-run contest. The match program's start-up, frame loop and way out,
// with the contest's steps in them.
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/heap.h"
#include "longhit/contest_program.h"
#include "platform/heap.h"
#include "platform/host_start.h"

int main(int argc, char** argv) {
  // Only "debugall" is read of the arguments (the front end passes none); any other word
  // would be silently ignored, so it is refused.
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "debugall", 8) != 0) {
      std::fprintf(stderr, "LONGHIT: unknown argument '%s': LONGHIT takes only \"debugall\"\n", argv[i]);
      return 1;
    }
  plat::HostStart();
  plat::HeapLimitSet(Heap::kSize);
  ContestProgram_Install();
  GameObjects_Construct(1, 0xFFFF);
  Game_Init(argc, argv);
  Game_MainLoop();
  GameObjects_Construct(0, 0xFFFF);
  return 0;
}
