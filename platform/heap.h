// Main memory's heap as the console's C library kept it: every allocation of the programs
// comes from here (the engine's memory functions, the game's heap and, through the global
// operator new and delete of platform/heap_route, every object, array and standard
// container), so what they hold and the most they ever held can be read back. Safe to call
// from any thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

void* HeapAlloc(size_t bytes);  // null when the heap is full or the host has no memory left
// A block whose address is a multiple of `alignment` (a power of two); null as above, or
// when the alignment is not a power of two.
void* HeapAllocAligned(size_t bytes, size_t alignment);
void HeapFree(void* block);     // either kind of block; null does nothing
// The block grown or shrunk, its content kept; null (the old block kept) on failure.
void* HeapResize(void* block, size_t bytes);

// A program's heap holds no more than `bytes` (the console's main memory less its program):
// past it the allocations fail, and a `new` that finds the heap full stops the program with
// a message saying so. Host tools and tests run without a limit.
void HeapLimitSet(int64_t bytes);

int64_t HeapUsed();    // bytes the programs hold now
int64_t HeapPeak();    // the most they held at once
// What the host's own allocator holds for the heap's blocks, headers included: a test
// holds a loader's whole growth in host memory against it.
int64_t HeapHostBytes();
int64_t HeapBlocks();  // blocks held now
// Blocks handed out since the program started (a grown block counts again): benchmarks
// count what a frame allocates with it.
int64_t HeapAllocations();

// The bytes the host's allocator has handed out to the whole process (every allocation,
// the heap's and any other), or -1 where the host cannot tell. Tests of what bypasses the heap.
int64_t HostAllocatedBytes();

}  // namespace plat
