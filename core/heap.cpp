#include "core/heap.h"

#include <cstdio>

#include "platform/heap.h"
#include "platform/debug_log.h"

// The game's heap is main memory's: the engine's memory functions and the game's loaders
// take their blocks from the same place, so Used and Free count everything they hold.
void* Heap::Allocate(size_t bytes) {
  if (bytes > size_t(kSize) || plat::HeapUsed() + int64_t(bytes) > kSize) return nullptr;
  return plat::HeapAlloc(bytes);
}

void Heap::Release(void* block) { plat::HeapFree(block); }

int32_t Heap::Used() { return int32_t(plat::HeapUsed()); }
int32_t Heap::Free() { return kSize - Used(); }
int32_t Heap::Size() { return kSize; }
int32_t Heap::Reserved() { return int32_t(plat::HeapPeak()); }

void Heap::Report() {
  plat::DebugPrint("Heap Size : %08d   Heap Free     : %08d\n", Size(), Free());
  plat::DebugPrint("Heap Used : %08d   Heap Reserved : %08d\n", Used(), Reserved());
}
