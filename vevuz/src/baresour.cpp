// The resource arena: entries in two recency lists (this displayed frame's and the
// earlier ones'), least recently used evicted first when the heap is full.
#include "vevuz/src/baresour.h"

#include "vevuz/src/badevice.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

int32_t moduleOffset = -1;
bool moduleOpen = false;

ResourceArena* A() { return static_cast<ResourceArena*>(RwEngineStatics(moduleOffset)); }
MemoryFunctions& Mem() { return RwEngineInstance->memoryFunctions; }

// Lists are rings through their head; a head is a ResourceEntry's first two words.
ResourceEntry* AsEntry(ResourceListHead* head) { return reinterpret_cast<ResourceEntry*>(head); }
bool Empty(ResourceListHead* head) { return head->next == AsEntry(head); }
void InitList(ResourceListHead* head) { head->next = head->prev = AsEntry(head); }

// Leaves e's own links as they were, so e must next be inserted elsewhere or freed.
void Unlink(ResourceEntry* e) {
  e->prev->next = e->next;
  e->next->prev = e->prev;
}

void InsertFront(ResourceListHead* head, ResourceEntry* e) {
  e->next = head->next;
  e->prev = AsEntry(head);
  head->next->prev = e;
  head->next = e;
}

// The callback runs first, while the entry, its data and the owner's pointer are still intact. An
// entry with a null next is in no list and not counted in usedBytes, so it just goes back to the
// engine's allocator.
void Evict(ResourceEntry* e) {
  if (e->destroy) e->destroy(e);
  if (e->ownerRef) *e->ownerRef = nullptr;
  if (!e->next) {
    Mem().free(e);
    return;
  }
  Unlink(e);
  A()->usedBytes -= uint32_t(e->size);
  RwResHeapFree(e);
}

void EmptyList(ResourceListHead* head) {
  for (ResourceEntry* e = head->next; e != AsEntry(head);) {
    // Evict frees e, so its successor is read beforehand.
    ResourceEntry* next = e->next;
    Evict(e);
    e = next;
  }
  InitList(head);
}

bool BuildHeap(uint32_t bytes) {
  ResourceArena* a = A();
  a->block = Mem().alloc(bytes);
  if (!a->block) {
    a->size = 0;
    RwErrorPostCode(0, RwErrorCodeMake(RwErrNoMemory, int32_t(bytes)));
    return false;
  }
  if (!RwResHeapInit(a->block, bytes)) {
    Mem().free(a->block);
    a->block = nullptr;
    a->size = 0;
    RwErrorPostCode(RwCoreId, RwErrArenaFull);
    return false;
  }
  // The heap's own record lies at the start of the block, so both pointers hold the same address.
  a->heap = static_cast<ResourceHeap*>(a->block);
  a->size = bytes;
  return true;
}

void FreeHeap() {
  ResourceArena* a = A();
  if (a->heap) RwResHeapClose(a->heap);
  if (a->block) Mem().free(a->block);
  a->block = nullptr;
  a->heap = nullptr;
}

}  // namespace

ResourceArena* RwResourceArenaGet() { return moduleOpen ? A() : nullptr; }

void* RwResourceModuleOpen(void* engine, int32_t offset, int32_t size) {
  if (size < int32_t(sizeof(ResourceArena))) return nullptr;
  moduleOffset = offset;
  ResourceArena* a = A();
  *a = ResourceArena{};
  InitList(&a->listA);
  InitList(&a->listB);
  a->currentList = &a->listA;
  a->previousList = &a->listB;
  if (!BuildHeap(RwEngineInstance->arenaSize)) return nullptr;
  moduleOpen = true;
  return engine;
}

void* RwResourceModuleClose(void* engine, int32_t, int32_t) {
  // Entries live in the block, so they go before FreeHeap; moduleOpen must still be true here or
  // emptying would do nothing.
  RwResourceArenaEmpty();
  FreeHeap();
  moduleOpen = false;
  return engine;
}

ResourceEntry* RwResourceEntryAlloc(void* owner, ResourceEntry** ownerRef, int32_t size,
                                    RwResourceDestroyCallback destroy) {
  ResourceArena* a = RwResourceArenaGet();
  // Each failed try evicts one entry and tries again, so the loop ends with a fit or with both
  // lists empty. With a 1024-byte arena holding two 400-byte entries of this frame, a third such
  // request evicts the older one and adds 400 to thrashBytes.
  for (;;) {
    void* memory = a && a->heap ? RwResHeapAlloc(a->heap, uint32_t(size) + uint32_t(sizeof(ResourceEntry))) : nullptr;
    if (memory) {
      auto* e = static_cast<ResourceEntry*>(memory);
      e->size = size;
      e->owner = owner;
      e->ownerRef = ownerRef;
      e->destroy = destroy;
      InsertFront(a->currentList, e);
      a->usedBytes += uint32_t(size);
      if (ownerRef) *ownerRef = e;
      return e;
    }
    if (a && !Empty(a->previousList)) {
      Evict(a->previousList->prev);
    } else if (a && !Empty(a->currentList)) {
      // Evicting from the current list means this frame's own data no longer fits, which is what
      // thrashBytes counts.
      ResourceEntry* last = a->currentList->prev;
      a->thrashBytes += uint32_t(last->size);
      Evict(last);
    } else {
      if (ownerRef) *ownerRef = nullptr;
      RwErrorPostCode(RwCoreId, RwErrArenaFull);
      return nullptr;
    }
  }
}

ResourceEntry* RwResourceEntryUse(ResourceEntry* entry) {
  if (!entry->next) return entry;
  Unlink(entry);
  InsertFront(A()->currentList, entry);
  return entry;
}

bool RwResourceEntryFree(ResourceEntry* entry) {
  Evict(entry);
  return true;
}

bool RwResourceArenaEmpty() {
  ResourceArena* a = RwResourceArenaGet();
  if (!a) return false;
  EmptyList(&a->listA);
  EmptyList(&a->listB);
  a->thrashBytes = 0;
  return true;
}

bool RwResourceArenaSizeSet(uint32_t bytes) {
  // Without a running engine the size is only stored; RwResourceModuleOpen builds the heap from
  // it.
  if (RwEngineStateGet() != RwEngineStateRunning || !moduleOpen) {
    RwEngineInstance->arenaSize = bytes;
    return true;
  }
  RwResourceArenaEmpty();
  FreeHeap();
  // The old heap is already gone, so a failure leaves size 0 and allocations fail until a later
  // size works.
  return BuildHeap(bytes);
}

uint32_t RwResourceArenaSizeGet() { return moduleOpen ? A()->size : 0; }

bool RwResourceArenaFrameSwap() {
  ResourceArena* a = RwResourceArenaGet();
  if (!a) return false;
  ResourceListHead* cur = a->currentList;
  ResourceListHead* prev = a->previousList;
  // With c, d in the current list and x, y in the previous one, the join gives c, d, x, y. The
  // ring that held x, y is then empty and serves as the new current list.
  if (!Empty(prev)) {
    // previous entries go behind the current ones
    ResourceEntry* first = prev->next;
    ResourceEntry* last = prev->prev;
    first->prev = cur->prev;
    cur->prev->next = first;
    last->next = AsEntry(cur);
    cur->prev = last;
    InitList(prev);
  }
  a->currentList = prev;
  a->previousList = cur;
  a->thrashBytes = 0;
  return true;
}
