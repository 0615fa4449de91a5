// SEEHIT: LONGHIT with the contest's controllers in the seeing player's hands
// (testplay/seeing_contest.h), a test and benchmark program: the parked contest and the host
// settings are LONGHIT's; KORVO_SEED also seeds the player's draws and KORVO_SEEING_SPREAD
// (milliseconds, default 50) is how far either way his presses stray.
#include <cstdlib>

#include "core/game.h"
#include "core/heap.h"
#include "longhit/contest_program.h"
#include "platform/heap.h"
#include "platform/host_start.h"
#include "testplay/seeing_contest.h"

int main(int argc, char** argv) {
  plat::HostStart();
  const char* seed = std::getenv("KORVO_SEED");
  const char* spread = std::getenv("KORVO_SEEING_SPREAD");
  seeing::ContestInstall(seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 0u,
                         spread ? std::strtof(spread, nullptr) : 50.0f);
  plat::HeapLimitSet(Heap::kSize);
  ContestProgram_Install();
  GameObjects_Construct(1, 0xFFFF);
  Game_Init(argc, argv);
  Game_MainLoop();
  GameObjects_Construct(0, 0xFFFF);
  return 0;
}
