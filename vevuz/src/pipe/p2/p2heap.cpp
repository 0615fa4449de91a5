/*
 * This code carves blocks out of large regions and keeps a table of the free ones. Headers are
 * chained through each region and on into the next newer one, so a freed block finds its
 * neighbours through prev and next, while a block and its table entry point at each other and must
 * be updated together. Allocation searches the table, splits or takes a block, and adds a region
 * when nothing fits. Freeing merges with free neighbours, and clearing rebuilds every region as
 * one free block. A separate in-place record sort, which uses no heap, closes the code.
 */
#include "vevuz/src/pipe/p2/p2heap.h"

#include <cstring>

#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamemory.h"

namespace {

// A multiple of the 32-byte header size, so headers placed at 32-byte steps from the region start
// keep block data 32-byte aligned.
constexpr uint32_t kRegionAlign = 128;

// Rounds up to a multiple of 32: 1 gives 32, 32 stays 32 and 33 gives 64. Zero stays zero, which
// is why the allocation paths replace a zero request with 1 first.
uint32_t Round32(uint32_t size) { return (size + 31u) & ~31u; }

uint8_t* DataOf(RxHeapBlockObj* block) { return reinterpret_cast<uint8_t*>(block) + RxHeapBlockHeaderSize; }

RxHeapBlockObj* HeaderAt(uint8_t* at) { return reinterpret_cast<RxHeapBlockObj*>(at); }

RxHeapBlockObj* StartSentinel(RxHeapSuperBlockObj* super) { return HeaderAt(static_cast<uint8_t*>(super->region)); }

RxHeapBlockObj* EndSentinel(RxHeapSuperBlockObj* super) {
  return HeaderAt(static_cast<uint8_t*>(super->region) + super->size - RxHeapBlockHeaderSize);
}

void PostNoMemory() { RwErrorPostCode(RwCoreId, RwErrNoMemory); }

// Lays a region out as start sentinel, one free block, end sentinel; returns the free block.
RxHeapBlockObj* FormatRegion(RxHeapSuperBlockObj* super) {
  // With a size of 1024 the headers sit at offsets 0, 32 and 992, and the free block's data runs
  // from 64 to 992, which is 928 bytes. The sentinels' null freeEntry stops merging at the
  // region's edges, so blocks of two regions never join. Links to other regions are wiped here,
  // and callers must restore them.
  RxHeapBlockObj* start = StartSentinel(super);
  RxHeapBlockObj* body = HeaderAt(static_cast<uint8_t*>(super->region) + RxHeapBlockHeaderSize);
  RxHeapBlockObj* end = EndSentinel(super);
  *start = RxHeapBlockObj{nullptr, body, 0, nullptr};
  *body = RxHeapBlockObj{start, end, super->size - 3 * RxHeapBlockHeaderSize, nullptr};
  *end = RxHeapBlockObj{body, nullptr, 0, nullptr};
  return body;
}

RxHeapSuperBlockObj* SuperBlockMake(uint32_t size) {
  // The bookkeeping record and the region share one allocation, so freeing the record frees the
  // region too. The extra 127 bytes leave room to move the region start up to a 128-byte boundary
  // without shortening it. No error is posted here; that is left to the callers.
  uint8_t* raw = static_cast<uint8_t*>(
      RwMemoryFunctionsGet()->alloc(size + sizeof(RxHeapSuperBlockObj) + kRegionAlign - 1));
  if (!raw) return nullptr;
  auto* super = reinterpret_cast<RxHeapSuperBlockObj*>(raw);
  uintptr_t region = (reinterpret_cast<uintptr_t>(raw) + sizeof(RxHeapSuperBlockObj) + kRegionAlign - 1) &
                     ~uintptr_t(kRegionAlign - 1);
  super->region = reinterpret_cast<void*>(region);
  super->size = size;
  super->next = nullptr;
  return super;
}

// The table moved: every free block points at its entry again.
void RelinkEntries(RxHeapObj* heap) {
  for (uint32_t i = 0; i < heap->entriesUsed; ++i) heap->freeBlocks[i].block->freeEntry = &heap->freeBlocks[i];
}

bool EntryAdd(RxHeapObj* heap, RxHeapBlockObj* block) {
  if (heap->entriesUsed == heap->entriesAlloced) {
    // The table grows by 32 entries at a time. Growth may move it, so an entry pointer held across
    // this call can go stale. The heap's fields change only after success, so a failed growth
    // keeps the old count and capacity.
    uint32_t capacity = heap->entriesAlloced + RxHeapFreeTableGrowth;
    size_t bytes = capacity * sizeof(RxHeapFreeEntryObj);
    void* grown = heap->freeBlocks ? RwMemoryFunctionsGet()->resize(heap->freeBlocks, bytes)
                                   : RwMemoryFunctionsGet()->alloc(bytes);
    if (!grown) {
      PostNoMemory();
      return false;
    }
    heap->freeBlocks = static_cast<RxHeapFreeEntryObj*>(grown);
    heap->entriesAlloced = capacity;
    RelinkEntries(heap);
  }
  RxHeapFreeEntryObj* entry = &heap->freeBlocks[heap->entriesUsed++];
  entry->size = block->size;
  entry->block = block;
  block->freeEntry = entry;
  return true;
}

// Removes an entry; the last entry moves into its place.
void EntryRemove(RxHeapObj* heap, RxHeapFreeEntryObj* entry) {
  // The order matters: the removed block loses its entry pointer before the slot is overwritten,
  // and then the moved block is pointed at its new slot. Table order is not kept, and a pointer to
  // the former last entry is no longer valid afterwards.
  RxHeapFreeEntryObj* last = &heap->freeBlocks[--heap->entriesUsed];
  entry->block->freeEntry = nullptr;
  if (entry != last) {
    *entry = *last;
    entry->block->freeEntry = entry;
  }
}

// The block must have a predecessor. Blocks with data always do, since a start sentinel comes
// before them.
void Unlink(RxHeapBlockObj* gone) {
  gone->prev->next = gone->next;
  if (gone->next) gone->next->prev = gone->prev;
}

// Makes a header at `at` after `before` in the chain.
RxHeapBlockObj* InsertAfter(RxHeapBlockObj* before, uint8_t* at, uint32_t size) {
  RxHeapBlockObj* block = HeaderAt(at);
  *block = RxHeapBlockObj{before, before->next, size, nullptr};
  if (before->next) before->next->prev = block;
  before->next = block;
  return block;
}

uint32_t TotalSize(const RxHeapObj* heap) {
  uint32_t total = 0;
  for (RxHeapSuperBlockObj* s = heap->head; s; s = s->next) total += s->size;
  return total;
}

// Adds a region big enough for the request plus three headers, but no smaller than the heap's
// usual size. With a usual size of 1024, a request rounded to 5024 makes a region of 5120 bytes.
// The request must already be a multiple of 32, or the end sentinel would be misaligned.
RxHeapFreeEntryObj* Grow(RxHeapObj* heap, uint32_t rounded) {
  uint32_t size = rounded + 3 * RxHeapBlockHeaderSize;
  if (size < heap->superBlockSize) size = heap->superBlockSize;
  RxHeapSuperBlockObj* super = SuperBlockMake(size);
  if (!super) return nullptr;
  RxHeapBlockObj* body = FormatRegion(super);
  // The entry is added before the region joins the chain, so on failure only the region has to be
  // freed and the heap's chain is untouched.
  if (!EntryAdd(heap, body)) {
    RwMemoryFunctionsGet()->free(super);
    return nullptr;
  }
  // The head is still the previously newest region here, so its end sentinel is the end of the
  // whole chain. Changing the head first would link the new region to itself.
  RxHeapBlockObj* previousEnd = EndSentinel(heap->head);
  previousEnd->next = StartSentinel(super);
  StartSentinel(super)->prev = previousEnd;
  super->next = heap->head;
  heap->head = super;
  // The growth message ("Heap resized from %d to %d bytes") is a debug aid that this
  // build leaves out; TotalSize keeps the figure at hand for a debugger.
  (void)TotalSize(heap);
  return body->freeEntry;
}

}  // namespace

RxHeapObj* RxHeapMake(uint32_t size) {
  uint32_t blockSize = Round32(size);
  if (blockSize < 1024) blockSize = 1024;
  auto* heap = static_cast<RxHeapObj*>(RwMemoryFunctionsGet()->alloc(sizeof(RxHeapObj)));
  if (!heap) {
    PostNoMemory();
    return nullptr;
  }
  *heap = RxHeapObj{blockSize, nullptr, nullptr, nullptr, 0, 0, 0};
  heap->head = SuperBlockMake(blockSize);
  if (!heap->head) {
    PostNoMemory();
    RwMemoryFunctionsGet()->free(heap);
    return nullptr;
  }
  heap->headBlock = StartSentinel(heap->head);
  // EntryAdd posts its own error, so this path only releases what was made so far.
  if (!EntryAdd(heap, FormatRegion(heap->head))) {
    RwMemoryFunctionsGet()->free(heap->head);
    RwMemoryFunctionsGet()->free(heap);
    return nullptr;
  }
  return heap;
}

void RxHeapDispose(RxHeapObj* heap) {
  if (!heap) return;
  if (heap->freeBlocks) RwMemoryFunctionsGet()->free(heap->freeBlocks);
  for (RxHeapSuperBlockObj* s = heap->head; s;) {
    // The link lies inside the allocation about to be freed, so it has to be read first.
    RxHeapSuperBlockObj* next = s->next;
    RwMemoryFunctionsGet()->free(s);
    s = next;
  }
  RwMemoryFunctionsGet()->free(heap);
}

// Every pointer handed out before becomes invalid, but regions and table capacity are kept for
// reuse. The list runs from newest to oldest while the chain runs from oldest to newest, so each
// region's end is tied to the start of the one visited before it. The headBlock pointer stays
// valid because the oldest region does not move.
int32_t RxHeapClear(RxHeapObj* heap) {
  heap->entriesUsed = 0;
  RxHeapSuperBlockObj* newer = nullptr;
  for (RxHeapSuperBlockObj* s = heap->head; s; s = s->next) {
    RxHeapBlockObj* body = FormatRegion(s);
    if (newer) {
      EndSentinel(s)->next = StartSentinel(newer);
      StartSentinel(newer)->prev = EndSentinel(s);
    }
    if (!EntryAdd(heap, body)) return 0;
    newer = s;
  }
  heap->dirty = 0;
  return 1;
}

void* RxHeapBlockAlloc(RxHeapObj* heap, uint32_t size) {
  uint32_t rounded = Round32(size ? size : 1);
  RxHeapFreeEntryObj* entry = nullptr;
  // The search runs from the end of the table and takes the first entry that fits, not the
  // tightest one.
  for (uint32_t i = heap->entriesUsed; i-- > 0;) {
    if (heap->freeBlocks[i].size >= rounded) {
      entry = &heap->freeBlocks[i];
      break;
    }
  }
  if (!entry) {
    entry = Grow(heap, rounded);
    if (!entry) {
      PostNoMemory();
      return nullptr;
    }
  }
  heap->dirty = 1;
  RxHeapBlockObj* block = entry->block;
  // A split happens only when at least 256 bytes are left over, header included, so the new free
  // block holds at least 224. Taking 32 bytes from a free block of 4000 leaves 4000 - 32 - 32 =
  // 3936. The remainder inherits the table entry, so a split never needs the table to grow.
  if (block->size - rounded >= RxHeapSplitThreshold) {
    RxHeapBlockObj* rest =
        InsertAfter(block, DataOf(block) + rounded, block->size - rounded - RxHeapBlockHeaderSize);
    block->size = rounded;
    entry->block = rest;
    entry->size = rest->size;
    rest->freeEntry = entry;
  } else {
    EntryRemove(heap, entry);
  }
  block->freeEntry = nullptr;
  return DataOf(block);
}

void RxHeapBlockFree(RxHeapObj* heap, void* data) {
  RxHeapBlockObj* block = RxHeapBlockHeader(data);
  RxHeapBlockObj* prev = block->prev;
  RxHeapBlockObj* next = block->next;
  bool prevFree = prev && prev->freeEntry;
  bool nextFree = next && next->freeEntry;
  // Each merge also reclaims the header of the block that is absorbed: two headers when both sides
  // are free, one otherwise. Three blocks of 320 therefore become one of 3 * 320 + 2 * 32 = 1024.
  if (prevFree && nextFree) {
    prev->size += block->size + next->size + 2 * RxHeapBlockHeaderSize;
    EntryRemove(heap, next->freeEntry);
    Unlink(block);
    Unlink(next);
    // The entry is reached through prev again because the removal above may have moved it into the
    // freed slot.
    prev->freeEntry->size = prev->size;
  } else if (prevFree) {
    prev->size += block->size + RxHeapBlockHeaderSize;
    Unlink(block);
    prev->freeEntry->size = prev->size;
  } else if (nextFree) {
    RxHeapFreeEntryObj* entry = next->freeEntry;
    block->size += next->size + RxHeapBlockHeaderSize;
    Unlink(next);
    entry->block = block;
    entry->size = block->size;
    block->freeEntry = entry;
  } else {
    EntryAdd(heap, block);  // on failure the block stays out of the table
  }
}

void* RxHeapBlockRealloc(RxHeapObj* heap, void* data, uint32_t size) {
  RxHeapBlockObj* block = RxHeapBlockHeader(data);
  uint32_t rounded = Round32(size ? size : 1);
  // Shrinking from 1024 to 900 rounds to 928 and leaves 96 bytes, too few to split, so the block
  // keeps its full size. Shrinking to 512 cuts off a tail with 480 bytes of data.
  if (rounded <= block->size) {
    if (block->size - rounded < RxHeapSplitThreshold) return data;
    RxHeapBlockObj* tail =
        InsertAfter(block, DataOf(block) + rounded, block->size - rounded - RxHeapBlockHeaderSize);
    block->size = rounded;
    RxHeapBlockFree(heap, DataOf(tail));  // listed, and merged with a free neighbour
    return data;
  }
  uint32_t growth = rounded - block->size;
  RxHeapBlockObj* next = block->next;
  // The neighbour's header counts as usable space, since it disappears when the blocks join.
  if (next && next->freeEntry && next->size + RxHeapBlockHeaderSize >= growth) {
    heap->dirty = 1;
    // The header size is added on both sides because growth may exceed next->size by up to 32, and
    // a plain subtraction would then wrap around.
    if (next->size + RxHeapBlockHeaderSize - growth < RxHeapSplitThreshold + RxHeapBlockHeaderSize) {
      block->size += next->size + RxHeapBlockHeaderSize;
      EntryRemove(heap, next->freeEntry);
      Unlink(next);
    } else {
      RxHeapFreeEntryObj* entry = next->freeEntry;
      // The free block's header moves up by growth bytes, so its data shrinks by the same amount.
      // Growing 512 to 2048 in front of a free block of 3456 leaves 3456 - 1536 = 1920.
      uint32_t restSize = next->size - growth;
      // Unlinking comes first so that InsertAfter sees the block beyond the old neighbour as the
      // successor.
      Unlink(next);
      block->size = rounded;
      RxHeapBlockObj* rest = InsertAfter(block, DataOf(block) + rounded, restSize);
      rest->freeEntry = entry;
      entry->block = rest;
      entry->size = restSize;
    }
    return data;
  }
  // If no space is found, the old block stays allocated and unchanged. Otherwise the whole old
  // block is copied, which fits because the new one is larger.
  void* moved = RxHeapBlockAlloc(heap, rounded);
  if (!moved) return nullptr;
  std::memcpy(moved, data, block->size);
  RxHeapBlockFree(heap, data);
  return moved;
}

namespace {

uint32_t KeyAt(uint8_t* base, uint32_t index, uint32_t stride, uint32_t keyOffset) {
  uint32_t key;
  std::memcpy(&key, base + size_t(index) * stride + keyOffset, 4);
  return key;
}

// Records are swapped word by word.
void Swap(uint8_t* base, uint32_t a, uint32_t b, uint32_t stride) {
  if (a == b) return;
  uint8_t* pa = base + size_t(a) * stride;
  uint8_t* pb = base + size_t(b) * stride;
  for (uint32_t w = 0; w < stride; w += 4) {
    uint32_t x, y;
    std::memcpy(&x, pa + w, 4);
    std::memcpy(&y, pb + w, 4);
    std::memcpy(pa + w, &y, 4);
    std::memcpy(pb + w, &x, 4);
  }
}

}  // namespace

void RxRecordsSort(void* records, uint32_t count, uint32_t stride, uint32_t keyOffset, uint32_t lowKey,
                   uint32_t highKey) {
  // The key must lie within the record, and the stride must be a multiple of 4 because Swap moves
  // whole words. Bad arguments leave the records as they are. The lower key bound is used only in
  // this check.
  if (stride < keyOffset + 4 || lowKey >= highKey || stride % 4 != 0) return;
  auto* base = static_cast<uint8_t*>(records);
  if (count >= 6) {
    // Partitioning starts at the highest set bit of highKey, for example bit 16 for 100000. Larger
    // keys still end up in order, because the closing insertion pass compares full keys.
    uint32_t topBit = 31;
    while (topBit > 0 && !(highKey & (1u << topBit))) --topBit;
    struct Range {
      uint32_t first, last;  // inclusive
      int32_t bit;
    };
    Range stack[64];
    int32_t depth = 0;
    stack[depth++] = Range{0, count - 1, int32_t(topBit)};
    while (depth > 0) {
      Range r = stack[--depth];
      // Ranges of fewer than four records, or with no bits left, are left to the insertion pass.
      if (r.bit < 0 || r.last - r.first + 1 < 4) continue;
      uint32_t mask = 1u << r.bit;
      uint32_t i = r.first, j = r.last;
      while (true) {
        while (i <= j && !(KeyAt(base, i, stride, keyOffset) & mask)) ++i;
        while (j > i && (KeyAt(base, j, stride, keyOffset) & mask)) --j;
        if (i >= j) break;
        Swap(base, i, j, stride);
      }
      // [first, i) has the bit clear, [i, last] has it set.
      if (i > r.first && depth < 63) stack[depth++] = Range{r.first, i - 1, r.bit - 1};
      // Each level uses one bit and adds at most one net range to the stack, so 32 bits stay well
      // within its 64 slots.
      if (i <= r.last && depth < 63) stack[depth++] = Range{i, r.last, r.bit - 1};
    }
  }
  if (count >= 2) {
    uint32_t smallest = 0;
    uint32_t head = count < 5 ? count : 5;
    for (uint32_t k = 1; k < head; ++k)
      if (KeyAt(base, k, stride, keyOffset) < KeyAt(base, smallest, stride, keyOffset)) smallest = k;
    Swap(base, 0, smallest, stride);
    // This pass alone guarantees the final order; the partitioning before it only shortens the
    // distance records have to move. Equal keys are not swapped here, but the earlier swaps can
    // already have changed their relative order.
    for (uint32_t k = 1; k < count; ++k)
      for (uint32_t m = k; m > 0 && KeyAt(base, m - 1, stride, keyOffset) > KeyAt(base, m, stride, keyOffset); --m)
        Swap(base, m - 1, m, stride);
  }
}
