#include "core/mem_usage_sources.h"

#include "core/heap.h"
#include "core/timer.h"

namespace {
// 32 MB of main memory less the 28,579,100-byte heap: the program image and static data.
constexpr int kHeapStart = 33554432 - 28579100;
int (*s_heapFree)();
float (*s_seconds)();
}  // namespace

void MemUsageSourcesSet(int (*heapFree)(), float (*seconds)()) {
    s_heapFree = heapFree;
    s_seconds = seconds;
}

int MemUsageHeapFree() {
    if (s_heapFree != nullptr) return s_heapFree();
    return static_cast<int>(Heap::Free());
}

float MemUsageSeconds() {
    if (s_seconds != nullptr) return s_seconds();
    return Timer::Seconds();
}

int MemUsageHeapStart() { return kHeapStart; }
