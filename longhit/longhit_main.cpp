// LONGHIT: the home-run contest. The match program's start-up, frame loop and way out,
// with the contest's steps in them.
#include "core/game.h"
#include "core/heap.h"
#include "longhit/contest_program.h"
#include "platform/heap.h"
#include "platform/host_start.h"

int main(int argc, char** argv) {
  plat::HostStart();
  plat::HeapLimitSet(Heap::kSize);
  ContestProgram_Install();
  GameObjects_Construct(1, 0xFFFF);
  // Only "debugall" is read of the arguments.
  Game_Init(argc, argv);
  Game_MainLoop();
  GameObjects_Construct(0, 0xFFFF);
  return 0;
}
