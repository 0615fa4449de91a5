// The resource arena's heap: best fit from a free hint, 32-byte block headers, block
// data in multiples of 32 bytes on 32-byte boundaries, neighbours joined on free.
#include <cstdint>

#include "vevuz/src/baresour.h"

namespace {

constexpr uintptr_t kAlign = 32;
// A block is split only when more than this would be left over, so small remainders stay with the
// allocation.
constexpr uint32_t kSplitSlack = 64;

uint8_t* DataOf(HeapBlock* b) { return reinterpret_cast<uint8_t*>(b) + sizeof(HeapBlock); }
HeapBlock* BlockOf(void* data) { return reinterpret_cast<HeapBlock*>(static_cast<uint8_t*>(data) - sizeof(HeapBlock)); }

// Joins b with the free block after it.
void JoinNext(HeapBlock* b) {
  HeapBlock* n = b->next;
  // The absorbed block's header becomes data too: 64 and 96 bytes join into 64 + 32 + 96 = 192.
  b->dataSize += uint32_t(sizeof(HeapBlock)) + n->dataSize;
  b->next = n->next;
  if (n->next) n->next->prev = b;
}

}  // namespace

bool RwResHeapInit(void* block, uint32_t bytes) {
  auto start = reinterpret_cast<uintptr_t>(block);
  // The heap record sits at the start of the block, and the first header follows on the next
  // 32-byte boundary.
  uintptr_t first = (start + sizeof(ResourceHeap) + kAlign - 1) & ~(kAlign - 1);
  uintptr_t end = (start + bytes) & ~(kAlign - 1);
  if (end < first + sizeof(HeapBlock) + kAlign) return false;
  auto* heap = static_cast<ResourceHeap*>(block);
  auto* b = reinterpret_cast<HeapBlock*>(first);
  *b = HeapBlock{heap, nullptr, nullptr, uint32_t(end - first - sizeof(HeapBlock)), 0};
  heap->firstBlock = heap->freeHint = b;
  return true;
}

void* RwResHeapAlloc(ResourceHeap* heap, uint32_t bytes) {
  uint32_t want = (bytes + uint32_t(kAlign) - 1) & ~uint32_t(kAlign - 1);
  HeapBlock* best = nullptr;
  // The hint is the lowest free block, so nothing before it needs a look. On equal sizes the
  // earlier block wins.
  for (HeapBlock* b = heap->freeHint; b; b = b->next) {
    if (!b->inUse && b->dataSize >= want && (!best || b->dataSize < best->dataSize)) best = b;
  }
  if (!best) return nullptr;
  // A request for 100 bytes becomes 128. A 256-byte block is split, leaving 96 after the new
  // header; a 192-byte block is handed out whole.
  if (best->dataSize - want > kSplitSlack) {
    auto* rest = reinterpret_cast<HeapBlock*>(DataOf(best) + want);
    *rest = HeapBlock{heap, best->next, best, best->dataSize - want - uint32_t(sizeof(HeapBlock)), 0};
    if (best->next) best->next->prev = rest;
    best->next = rest;
    best->dataSize = want;
    if (rest->next && !rest->next->inUse) JoinNext(rest);
  }
  best->inUse = 1;
  if (best == heap->freeHint) {
    // Everything before the old hint is in use, so the next free block lies after it; null means
    // the heap is full.
    HeapBlock* n = best->next;
    while (n && n->inUse) n = n->next;
    heap->freeHint = n;
  }
  return DataOf(best);
}

void RwResHeapFree(void* data) {
  HeapBlock* b = BlockOf(data);
  ResourceHeap* heap = b->heap;
  b->inUse = 0;
  if (!heap->freeHint || b < heap->freeHint) heap->freeHint = b;
  // Joining backwards first leaves b at the merged block, so the forward join can then take in the
  // following one as well.
  if (b->prev && !b->prev->inUse) {
    HeapBlock* p = b->prev;
    JoinNext(p);
    if (heap->freeHint == b) heap->freeHint = p;
    b = p;
  }
  if (b->next && !b->next->inUse) JoinNext(b);
}

bool RwResHeapClose(ResourceHeap*) { return true; }
