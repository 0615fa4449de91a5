// SEEPLAY: MAINPLAY with every controller side played by the seeing player
// (testplay/seeing_player.h), a test and benchmark program: the parked game and the host
// settings are MAINPLAY's; KORVO_SEED also seeds the player's delays and choices. A
// KORVO_PADS script may still plug in other pads (the player's pads win on its own).
#include <cstdlib>

#include "core/game.h"
#include "core/heap.h"
#include "platform/heap.h"
#include "testplay/seeing_player.h"

int main(int argc, char** argv) {
  (void)argc;
  const char* seed = std::getenv("KORVO_SEED");
  seeing::Install(seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 0u);
  plat::HeapLimitSet(Heap::kSize);
  GameObjects_Construct(1, 0xFFFF);
  Game_Init(0, argv);
  Game_MainLoop();
  GameObjects_Construct(0, 0xFFFF);
  return 0;
}
