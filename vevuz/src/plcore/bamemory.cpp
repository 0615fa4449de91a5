/*
 * Fills the engine's allocation table and builds pools of fixed-size records on top of it. The
 * table sits in the engine instance, so that instance must exist before a call here reads or
 * installs it. A new list owns no block; the first take allocates one and stacks its entries,
 * gives push entries back, and dispose frees the blocks whole. A list allocates and frees through
 * whatever table is installed at that moment, so the table must stay the same while lists are
 * alive.
 */
#include "vevuz/src/plcore/bamemory.h"

#include <cstdlib>
#include <cstring>

#include "platform/heap.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

// Without a table of its own the engine allocates from main memory's heap, as the
// console's C library gave it out.
void* HeapAlloc(size_t bytes) { return plat::HeapAlloc(bytes); }
void HeapFree(void* block) { plat::HeapFree(block); }
void* HeapResize(void* block, size_t bytes) { return plat::HeapResize(block, bytes); }

MemoryFunctions& Table() { return RwEngineInstance->memoryFunctions; }

void PostNoMemory(size_t bytes) { RwErrorPostCode(RwCoreId, RwErrorCodeMake(RwErrNoMemory, bytes)); }

// The entry at `index` of a block: entries start at the first aligned address after
// the chain word.
uint8_t* BlockFirstEntry(const FreeList* list, void* block) {
  // The mask is widened before it is inverted, so the upper address bits survive. With 8-byte
  // pointers, alignment 16 and a block at 0x1010, the chain word ends at 0x1018 and the first
  // entry lands at 0x1020.
  uintptr_t first = reinterpret_cast<uintptr_t>(block) + sizeof(void*);
  first = (first + list->alignMask) & ~uintptr_t(list->alignMask);
  return reinterpret_cast<uint8_t*>(first);
}

void* BlockNext(void* block) { return *static_cast<void**>(block); }

}  // namespace

bool RwMemoryFunctionsOpen(const MemoryFunctions* table) {
  if (table) {
    Table() = *table;
    // This is the one entry a caller may leave null; the default then runs on the caller's own
    // alloc.
    if (Table().zeroAlloc == nullptr) Table().zeroAlloc = RwMemoryZeroAlloc;
  } else {
    Table() = MemoryFunctions{HeapAlloc, HeapFree, HeapResize, RwMemoryZeroAlloc};
  }
  return true;
}

void RwMemoryFunctionsClose() {}

MemoryFunctions* RwMemoryFunctionsGet() { return &Table(); }

void* RwMemoryZeroAlloc(size_t count, size_t size) {
  // Dividing finds the overflow without multiplying first; a size of 0 skips the test because it
  // cannot overflow and must not be a divisor.
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void* block = Table().alloc(count * size);
  if (block) std::memset(block, 0, count * size);
  return block;
}

FreeList* RwFreeListMake(uint32_t entrySize, int32_t entriesPerBlock, uint32_t alignment) {
  // A power of two shares no bit with the number below it: 16 & 15 is 0, while 12 & 11 is 8 and is
  // refused. Alignments 0 and 1 pass.
  if (entriesPerBlock <= 0 || entrySize == 0 || (alignment & (alignment - 1)) != 0) {
    RwErrorPostCode(RwCoreId, RwErrBadArgument);
    return nullptr;
  }
  uint32_t mask = alignment > 1 ? alignment - 1 : 0;
  // Entry size 20 with alignment 16 becomes (20 + 15) & ~15 = 32, which keeps each later entry
  // aligned once the first one is. The sums are 64-bit so that the limit check below sees the true
  // size.
  uint64_t size = (uint64_t(entrySize) + mask) & ~uint64_t(mask);
  uint64_t blockSize = size * uint64_t(entriesPerBlock) + mask + sizeof(void*);
  if (blockSize > 0xFFFFFFFFull) {
    PostNoMemory(size_t(blockSize));
    return nullptr;
  }
  auto* list = static_cast<FreeList*>(Table().alloc(sizeof(FreeList)));
  if (!list) {
    PostNoMemory(sizeof(FreeList));
    return nullptr;
  }
  // One slot is allocated although nothing is free yet, so the first take and dispose can free the
  // array without a special case.
  list->slots = static_cast<void**>(Table().alloc(sizeof(void*)));
  if (!list->slots) {
    Table().free(list);
    PostNoMemory(sizeof(void*));
    return nullptr;
  }
  list->top = -1;
  list->blocks = nullptr;
  list->blockSize = uint32_t(blockSize);
  list->entrySize = uint32_t(size);
  list->alignMask = mask;
  list->entriesPerBlock = entriesPerBlock;
  list->entryTotal = 0;
  return list;
}

// Frees whole blocks, so records still in use become invalid too. A null list counts as success.
bool RwFreeListDispose(FreeList* list) {
  if (!list) return true;
  Table().free(list->slots);
  void* block = list->blocks;
  while (block) {
    // The link is stored inside the block, so it has to be read before the block is freed.
    void* next = BlockNext(block);
    Table().free(block);
    block = next;
  }
  Table().free(list);
  return true;
}

void* RwFreeListTake(FreeList* list) {
  if (list->top < 0) {
    void* block = Table().alloc(list->blockSize);
    if (!block) {
      PostNoMemory(list->blockSize);
      return nullptr;
    }
    // The stack must hold every entry of the list, old and new: growing from 10 to 20 entries asks
    // for 20 pointers. Both allocations come before any change to the list, so a failure leaves it
    // as it was.
    size_t slotBytes = (size_t(list->entryTotal) + size_t(list->entriesPerBlock)) * sizeof(void*);
    auto** slots = static_cast<void**>(Table().alloc(slotBytes));
    if (!slots) {
      Table().free(block);
      PostNoMemory(slotBytes);
      return nullptr;
    }
    Table().free(list->slots);  // it holds no free record
    list->slots = slots;
    *static_cast<void**>(block) = list->blocks;
    list->blocks = block;
    list->entryTotal += list->entriesPerBlock;
    // Highest address in place 0, lowest on top: a fresh block hands out its records
    // in ascending address order.
    uint8_t* first = BlockFirstEntry(list, block);
    int32_t n = list->entriesPerBlock;
    // With four entries, k = 0 goes to slots[3] and k = 3 to slots[0]; top then starts at 3.
    for (int32_t k = 0; k < n; ++k) slots[n - 1 - k] = first + size_t(k) * list->entrySize;
    list->top = n - 1;
  }
  return list->slots[list->top--];
}

// Searches the blocks and then the free stack, so the cost of a give grows with both.
FreeList* RwFreeListGive(FreeList* list, void* record) {
  // A record that is not an entry of this list, or is already free, would corrupt
  // the stack of free entries: refuse it.
  bool ours = false;
  auto address = reinterpret_cast<uintptr_t>(record);
  for (void* block = list->blocks; block && !ours; block = BlockNext(block)) {
    auto first = reinterpret_cast<uintptr_t>(BlockFirstEntry(list, block));
    uintptr_t end = first + uintptr_t(list->entrySize) * uintptr_t(list->entriesPerBlock);
    // With 24-byte entries, an address 25 bytes past the first leaves remainder 1 and is refused.
    // Null lies below every block's first entry.
    ours = address >= first && address < end && (address - first) % list->entrySize == 0;
  }
  if (ours) {
    for (int32_t i = 0; i <= list->top; ++i) {
      if (list->slots[i] == record) {
        ours = false;
        break;
      }
    }
  }
  if (!ours || list->top + 1 >= list->entryTotal) {
    RwErrorPostCode(RwCoreId, RwErrBadArgument);
    return nullptr;
  }
  list->slots[++list->top] = record;
  return list;
}

// Goes straight to the table and uses the list just for its rounded entry size. Such a record lies
// in no block, so it must go back through RwFreeListDirectGive; dispose and RwFreeListVisitUsed do
// not reach it.
void* RwFreeListDirectTake(FreeList* list) { return Table().alloc(list->entrySize); }

FreeList* RwFreeListDirectGive(FreeList* list, void* record) {
  Table().free(record);
  return list;
}

// Keeps no record of what is in use: an entry counts as used when it is not on the free stack.
// Blocks are visited newest first, entries by ascending address.
FreeList* RwFreeListVisitUsed(FreeList* list, void (*callback)(void* record, void* data), void* data) {
  for (void* block = list->blocks; block; block = BlockNext(block)) {
    uint8_t* first = BlockFirstEntry(list, block);
    for (int32_t k = 0; k < list->entriesPerBlock; ++k) {
      void* entry = first + size_t(k) * list->entrySize;
      bool isFree = false;
      for (int32_t i = 0; i <= list->top && !isFree; ++i) isFree = list->slots[i] == entry;
      if (!isFree) callback(entry, data);
    }
  }
  return list;
}
