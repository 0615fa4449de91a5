// The resource arena: one block with a heap of its own, where pipelines keep data
// they build for drawing. Full arena: least recently used entries (by displayed
// frame) are evicted, their destroy callbacks run and their owners' pointers cleared.
#pragma once

#include <cstdint>

struct ResourceEntry;
typedef void (*RwResourceDestroyCallback)(ResourceEntry* entry);

struct ResourceEntry {
  ResourceEntry* next;  // recency list; null for an entry held outside the arena
  ResourceEntry* prev;
  int32_t size;         // data bytes asked for
  void* owner;
  ResourceEntry** ownerRef;  // cleared when the entry is evicted or freed
  RwResourceDestroyCallback destroy;
  // data follows
};

inline void* RwResourceEntryData(ResourceEntry* entry) { return entry + 1; }

struct HeapBlock;

struct ResourceHeap {
  HeapBlock* firstBlock;
  HeapBlock* freeHint;  // no free block lies before it
};

// 32 bytes; data follows, 32-byte aligned.
struct HeapBlock {
  ResourceHeap* heap;
  HeapBlock* next;
  HeapBlock* prev;
  uint32_t dataSize;
  uint32_t inUse;
};
static_assert(sizeof(HeapBlock) == 32, "heap block headers are 32 bytes");

struct ResourceListHead {
  ResourceEntry* next;
  ResourceEntry* prev;
};

struct ResourceArena {
  uint32_t size;
  // The arena's accounting: bytes in use and bytes evicted since the last swap.
  uint32_t usedBytes;
  uint32_t thrashBytes;
  ResourceHeap* heap;
  void* block;  // the arena block as allocated
  ResourceListHead listA;
  ResourceListHead listB;
  ResourceListHead* previousList;
  ResourceListHead* currentList;
};

ResourceEntry* RwResourceEntryAlloc(void* owner, ResourceEntry** ownerRef, int32_t size,
                                    RwResourceDestroyCallback destroy);
ResourceEntry* RwResourceEntryUse(ResourceEntry* entry);
bool RwResourceEntryFree(ResourceEntry* entry);
bool RwResourceArenaEmpty();
bool RwResourceArenaSizeSet(uint32_t bytes);
uint32_t RwResourceArenaSizeGet();
bool RwResourceArenaFrameSwap();
// The module's statics (null before the engine runs).
ResourceArena* RwResourceArenaGet();

void* RwResourceModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwResourceModuleClose(void* engine, int32_t offset, int32_t size);

bool RwResHeapInit(void* block, uint32_t bytes);
void* RwResHeapAlloc(ResourceHeap* heap, uint32_t bytes);
void RwResHeapFree(void* data);
bool RwResHeapClose(ResourceHeap* heap);
