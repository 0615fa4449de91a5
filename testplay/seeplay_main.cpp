// SEEPLAY: MAINPLAY with every controller side played by the seeing player
// (testplay/seeing_player.h), a test and benchmark program: the parked game and the host
// settings are MAINPLAY's; KORVO_SEED also seeds the player's delays and choices. A
// KORVO_PADS script may still plug in other pads (the player's pads win on its own).
#include <cstdio>

#include "core/game.h"
#include "core/heap.h"
#include "platform/heap.h"
#include "platform/host_start.h"
#include "platform/settings.h"
#include "testplay/seeing_player.h"

int main(int argc, char** argv) {
  // As MAINPLAY: no arguments (one would be silently ignored), and the host's start (the
  // settings checked, the disc there) before anything else.
  if (argc > 1) {
    std::fprintf(stderr, "SEEPLAY: unknown argument '%s': SEEPLAY takes no arguments\n", argv[1]);
    return 1;
  }
  plat::HostStart();
  seeing::Install(plat::Seed());
  plat::HeapLimitSet(Heap::kSize);
  GameObjects_Construct(1, 0xFFFF);
  Game_Init(0, argv);
  Game_MainLoop();
  GameObjects_Construct(0, 0xFFFF);
  return 0;
}
