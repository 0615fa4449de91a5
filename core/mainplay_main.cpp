// MAINPLAY: one ball game.
#include <cstdio>

#include "core/game.h"
#include "core/heap.h"
#include "platform/heap.h"
#include "platform/host_start.h"

int main(int argc, char** argv) {
  // The front end and a restart start the program without arguments; one given on the
  // command line would be silently ignored, so it is refused.
  if (argc > 1) {
    std::fprintf(stderr, "MAINPLAY: unknown argument '%s': MAINPLAY takes no arguments\n", argv[1]);
    return 1;
  }
  plat::HostStart();
  plat::HeapLimitSet(Heap::kSize);
  GameObjects_Construct(1, 0xFFFF);
  // The program hands start-up an argument count of 0, so it reads no option.
  Game_Init(0, argv);
  Game_MainLoop();
  GameObjects_Construct(0, 0xFFFF);
  return 0;
}
