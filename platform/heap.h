// Main memory's heap as the console's C library kept it: the programs' allocations (the
// engine's memory functions, the game's heap and what the game's loaders take) come from
// here, so what they hold and the most they ever held can be read back.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

void* HeapAlloc(size_t bytes);  // null when the host has no memory left
void HeapFree(void* block);     // null does nothing
// The block grown or shrunk, its content kept; null (the old block kept) on failure.
void* HeapResize(void* block, size_t bytes);

int64_t HeapUsed();    // bytes the programs hold now
int64_t HeapPeak();    // the most they held at once
// What the host's own allocator holds for the heap's blocks, headers included: a test
// holds a loader's whole growth in host memory against it.
int64_t HeapHostBytes();
int64_t HeapBlocks();  // blocks held now

// The bytes the host's allocator has handed out to the whole process (every allocation,
// the heap's and any other), or -1 where the host cannot tell.
int64_t HostAllocatedBytes();

}  // namespace plat
