// Memory-function table and free lists of fixed-size records.
#pragma once

#include "vevuz/src/plcore/batype.h"

// The engine's replaceable allocation table.
struct MemoryFunctions {
  void* (*alloc)(size_t bytes);
  void (*free)(void* block);
  void* (*resize)(void* block, size_t bytes);  // null on failure; the old block stays
  void* (*zeroAlloc)(size_t count, size_t size);
};

// Installs the given table (copied) or the system heap; returns true.
bool RwMemoryFunctionsOpen(const MemoryFunctions* table);
void RwMemoryFunctionsClose();
// The engine's installed memory table (other subsystems allocate through it).
MemoryFunctions* RwMemoryFunctionsGet();
// Default zeroAlloc: count x size bytes from alloc, cleared; null on overflow.
void* RwMemoryZeroAlloc(size_t count, size_t size);

// Record pool handing out entries from blocks allocated whole.
struct FreeList {
  void** slots;           // stack of free entries, room for every entry of the list
  int32_t top;            // index of the topmost free entry; -1 when none is free
  void* blocks;           // newest block; its first word points to the previous block
  uint32_t blockSize;     // entriesPerBlock x entrySize + alignMask + chain word
  uint32_t entrySize;     // raised to a multiple of the alignment
  uint32_t alignMask;     // alignment - 1 (0 for alignment 0 or 1)
  int32_t entriesPerBlock;
  int32_t entryTotal;
};

FreeList* RwFreeListMake(uint32_t entrySize, int32_t entriesPerBlock, uint32_t alignment);
bool RwFreeListDispose(FreeList* list);
void* RwFreeListTake(FreeList* list);
// Refuses (null, 0x80000016) a record that is not an entry of the list or is already free.
FreeList* RwFreeListGive(FreeList* list, void* record);
void* RwFreeListDirectTake(FreeList* list);
FreeList* RwFreeListDirectGive(FreeList* list, void* record);
FreeList* RwFreeListVisitUsed(FreeList* list, void (*callback)(void* record, void* data), void* data);
