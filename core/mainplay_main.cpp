// MAINPLAY: one ball game.
#include "core/game.h"
#include "core/heap.h"
#include "platform/heap.h"
#include "platform/host_start.h"

int main(int argc, char** argv) {
  (void)argc;
  plat::HostStart();
  plat::HeapLimitSet(Heap::kSize);
  GameObjects_Construct(1, 0xFFFF);
  // The program hands start-up an argument count of 0, so it reads no option.
  Game_Init(0, argv);
  Game_MainLoop();
  GameObjects_Construct(0, 0xFFFF);
  return 0;
}
