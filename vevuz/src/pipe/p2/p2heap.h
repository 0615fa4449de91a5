// The pipeline kit's heap: short-lived blocks for the clusters nodes make during a
// run, all taken back in one step by RxHeapClear when a later run starts.
#pragma once

#include <cstdint>

struct RxHeapFreeEntryObj;

// 32 bytes right before every block's data; the data is 32-byte aligned and its size a
// multiple of 32. Blocks of all super blocks form one address-ordered chain.
struct RxHeapBlockObj {
  RxHeapBlockObj* prev;
  RxHeapBlockObj* next;
  uint32_t size;
  RxHeapFreeEntryObj* freeEntry;  // null while in use (and for sentinels)
};
static_assert(sizeof(RxHeapBlockObj) <= 32, "block headers fit in 32 bytes");

struct RxHeapFreeEntryObj {
  uint32_t size;
  RxHeapBlockObj* block;
};

struct RxHeapSuperBlockObj {
  void* region;  // first 128-byte aligned address past this header
  uint32_t size;
  RxHeapSuperBlockObj* next;
};

struct RxHeapObj {
  uint32_t superBlockSize;
  RxHeapSuperBlockObj* head;  // newest first
  // Part of the heap's record; the tests check the first block.
  RxHeapBlockObj* headBlock;  // first block of the first super block made
  RxHeapFreeEntryObj* freeBlocks;
  uint32_t entriesAlloced;
  uint32_t entriesUsed;
  uint32_t dirty;
};

constexpr uint32_t RxHeapBlockHeaderSize = 32;
constexpr uint32_t RxHeapSplitThreshold = 256;
constexpr uint32_t RxHeapFreeTableGrowth = 32;

RxHeapObj* RxHeapMake(uint32_t size);
void RxHeapDispose(RxHeapObj* heap);
int32_t RxHeapClear(RxHeapObj* heap);
void* RxHeapBlockAlloc(RxHeapObj* heap, uint32_t size);
void RxHeapBlockFree(RxHeapObj* heap, void* data);
void* RxHeapBlockRealloc(RxHeapObj* heap, void* data, uint32_t size);
// Header of a block handed out by the heap.
inline RxHeapBlockObj* RxHeapBlockHeader(void* data) {
  return reinterpret_cast<RxHeapBlockObj*>(static_cast<uint8_t*>(data) - RxHeapBlockHeaderSize);
}

// Sorts records in place by an unsigned 32-bit key at keyOffset.
// Published heap helper for nodes that sort their records.
void RxRecordsSort(void* records, uint32_t count, uint32_t stride, uint32_t keyOffset, uint32_t lowKey,
                   uint32_t highKey);
