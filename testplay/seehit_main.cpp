// SEEHIT: LONGHIT with the contest's controllers in the seeing player's hands
// (testplay/seeing_contest.h), a test and benchmark program: the parked contest and the host
// settings are LONGHIT's; KORVO_SEED also seeds the player's draws and KORVO_SEEING_SPREAD
// (milliseconds, default 50) is how far either way his presses stray.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/game.h"
#include "core/heap.h"
#include "longhit/contest_program.h"
#include "platform/heap.h"
#include "platform/host_start.h"
#include "platform/settings.h"
#include "testplay/seeing_contest.h"

namespace {

// KORVO_SEEING_SPREAD in milliseconds, 50 when unset; anything but a number from 0 to 1000
// is refused rather than read as 0.
float Spread() {
  const std::string text = plat::SettingText("KORVO_SEEING_SPREAD");
  if (text.empty()) return 50.0f;
  char* end = nullptr;
  errno = 0;
  const float ms = std::strtof(text.c_str(), &end);
  if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(ms) || ms < 0.0f || ms > 1000.0f)
    plat::SettingRefused("KORVO_SEEING_SPREAD", text, "not a number of milliseconds from 0 to 1000");
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  // As LONGHIT: only "debugall" is read of the arguments, so any other word is refused.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).compare(0, 8, "debugall") != 0) {
      std::fprintf(stderr, "SEEHIT: unknown argument '%s': SEEHIT takes only \"debugall\"\n", argv[i]);
      return 1;
    }
  const float spread = Spread();
  plat::HostStart();
  seeing::ContestInstall(plat::Seed(), spread);
  plat::HeapLimitSet(Heap::kSize);
  ContestProgram_Install();
  GameObjects_Construct(1, 0xFFFF);
  Game_Init(argc, argv);
  Game_MainLoop();
  GameObjects_Construct(0, 0xFFFF);
  return 0;
}
