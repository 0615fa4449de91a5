// KZQP_431: the front end, the program the console starts from the disc and the one the
// match programs start again ("warmboot") when a game ends.
#include <cstdio>
#include <cstring>

#include "core/heap.h"
#include "frontend/shell/frontend.h"
#include "platform/halt.h"
#include "platform/heap.h"
#include "platform/host_start.h"

int main(int argc, char** argv) {
  // The console passes no word (a cold start) or "warmboot"; anything else on the host is a
  // mistyped command line, refused before the program takes the state folder rather than
  // started cold without a word.
  if (argc > 2 || (argc == 2 && std::strcmp(argv[1], "warmboot") != 0)) {
    if (argc > 2) std::fprintf(stderr, "KZQP_431: too many arguments (%d)\n", argc - 1);
    else std::fprintf(stderr, "KZQP_431: unknown argument '%s'\n", argv[1]);
    std::fprintf(stderr, "usage: KZQP_431 [warmboot]\n");
    return 2;
  }
  plat::HostStart();
  plat::HeapLimitSet(Heap::kSize);
  const int cold = Frontend::ColdFlagFromArgs(argc, argv);
  // A front end that could not start its modules or controllers has nothing to run its
  // frames with: it stops, naming the step.
  if (!Frontend::Init(cold)) {
    std::printf("Frontend::Init() failed: %s could not be started\n", Frontend::FailedStep());
    plat::Exit(1);
  }
  Frontend::Update(Frontend::StartedCold());
  // Reached only when the host's frame limit ended the loop: a clean stop.
  Frontend::Exit();
  return 0;
}
