// Where the memory-usage scopes read the free heap, the clock and the heap's start.
// Kept apart so the scopes follow the console services without knowing their layout.
#pragma once

int MemUsageHeapFree();
float MemUsageSeconds();
int MemUsageHeapStart();

// Replaces the free-heap and clock readings (null restores the console services), so a
// report can be checked figure by figure.
void MemUsageSourcesSet(int (*heapFree)(), float (*seconds)());
