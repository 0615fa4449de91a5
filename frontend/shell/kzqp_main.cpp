// KZQP_431: the front end. It only starts and stops until the front end is built.
#include "core/heap.h"
#include "platform/heap.h"
#include "platform/host_start.h"

int main() {
  plat::HostStart();
  plat::HeapLimitSet(Heap::kSize);
  return 0;
}
