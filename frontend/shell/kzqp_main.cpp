// KZQP_431: the front end, the program the console starts from the disc and the one the
// match programs start again ("warmboot") when a game ends.
#include <cstdio>

#include "core/heap.h"
#include "frontend/shell/frontend.h"
#include "platform/halt.h"
#include "platform/heap.h"
#include "platform/host_start.h"

int main(int argc, char** argv) {
  plat::HostStart();
  plat::HeapLimitSet(Heap::kSize);
  const int cold = Frontend::ColdFlagFromArgs(argc, argv);
  // The console passes one word at most; more, on the host, is a mistyped command line,
  // refused after the front end's own line rather than started cold.
  if (argc > 2) {
    std::fprintf(stderr, "KZQP_431: too many arguments (%d)\nusage: KZQP_431 [warmboot]\n", argc - 1);
    plat::Exit(2);
  }
  // A front end that could not start its modules or controllers has nothing to run its
  // frames with: it stops, naming the step.
  if (!Frontend::Init(cold)) {
    std::printf("Frontend::Init() failed: %s could not be started\n", Frontend::FailedStep());
    plat::Exit(1);
  }
  Frontend::Update(cold);
  // Reached only when the host's frame limit ended the loop: a clean stop.
  Frontend::Exit();
  return 0;
}
