/*
 * Hands out 16-byte-rounded pieces of DMA-mapped blocks linked in a ring. Requests fill the tail
 * block, then move to the next one if it is empty, or else link in a new block. Freeing counts
 * down the piece's block, and the head follows towards the tail. After pre-allocation the ring can
 * be limited: it then stops growing by itself, and circularMalloc waits for a block to come free.
 */
#include "vevuz/driver/kv2/kv2alloc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gpu/dma.h"

namespace {

uint32_t g_defaultBlockSize = Kv2DefaultBlockSize;
void (*g_wait)() = nullptr;

uint32_t Round16(uint32_t n) { return (n + 15) & ~15u; }

// The 48 spare bytes reach a 64-byte boundary if the memory functions return 16-byte aligned
// memory: a raw address ending in 0x10 moves up by 48. A zero DMA address counts as failure and
// both allocations are given back.
Kv2AllocBlock* BlockMake(uint32_t size) {
  MemoryFunctions* mem = RwMemoryFunctionsGet();
  auto* node = static_cast<Kv2AllocBlock*>(mem->alloc(sizeof(Kv2AllocBlock)));
  if (!node) return nullptr;
  auto* raw = static_cast<uint8_t*>(mem->alloc(size_t(size) + 48));
  if (!raw) {
    mem->free(node);
    return nullptr;
  }
  std::memset(raw, 0, size_t(size) + 48);
  node->raw = raw;
  node->data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(raw) + 63) & ~uintptr_t(63));
  node->address = plat::DmaMap(node->data, size);
  if (!node->address) {
    mem->free(raw);
    mem->free(node);
    return nullptr;
  }
  // A new block is a ring of one; whoever inserts it relinks next.
  node->next = node;
  node->used = 0;
  node->count = 0;
  return node;
}

void BlockFree(Kv2AllocBlock* b) {
  MemoryFunctions* mem = RwMemoryFunctionsGet();
  plat::DmaUnmap(b->address);
  mem->free(b->raw);
  mem->free(b);
}

uint8_t* Take(Kv2AllocBlock* b, uint32_t s) {
  uint8_t* p = b->data + b->used;
  b->used += s;
  b->count += 1;
  return p;
}

Kv2AllocBlock* BlockOf(const Kv2CircularAllocator* a, const uint8_t* p) {
  Kv2AllocBlock* b = a->head;
  do {
    if (p >= b->data && p < b->data + a->blockSize) return b;
    b = b->next;
  } while (b != a->head);
  return nullptr;
}

}  // namespace

Kv2CircularAllocator* RwKv2CircularAllocMake(uint32_t blockSize) {
  MemoryFunctions* mem = RwMemoryFunctionsGet();
  auto* a = static_cast<Kv2CircularAllocator*>(mem->alloc(sizeof(Kv2CircularAllocator)));
  if (!a) return nullptr;
  Kv2AllocBlock* b = BlockMake(blockSize);
  if (!b) {
    mem->free(a);
    return nullptr;
  }
  *a = Kv2CircularAllocator{blockSize, b, b, b, nullptr, 0, 0, 0, 0};
  g_defaultBlockSize = blockSize;
  return a;
}

uint8_t* RwKv2CircularAlloc(Kv2CircularAllocator* a, uint32_t n, int32_t m) {
  if (!a) return nullptr;
  const uint32_t s = Round16(n);
  Kv2AllocBlock* t = a->tail;
  uint8_t* p = nullptr;
  // Requests with an unchanged mark pack tightly in the tail block.
  if (t->used + s <= a->blockSize && m == a->mark) {
    p = Take(t, s);
  } else {
    if (s > a->blockSize) return nullptr;
    if (m != a->mark) {
      // A new mark starts on a 64-byte boundary, so used 32 becomes 64. The cap matters for block
      // sizes that are not multiples of 64.
      t->used = std::min((t->used + 63) & ~63u, a->blockSize);
      a->mark = m;
    }
    if (t->used + s <= a->blockSize) {
      p = Take(t, s);
    } else {
      Kv2AllocBlock* next = t->next;
      // In a ring of one, next is the tail itself, which has just proved too full, so it does not
      // count as a free block ahead.
      if (next->count == 0 && next != t) {
        next->used = 0;
        a->tail = next;
      } else if (a->limited) {
        // The mark and the padding stay changed after this failure, so a retry with the same mark
        // does not pad again.
        return nullptr;
      } else {
        if (a->preAllocated) std::printf("~~~~~~ New DMA alloc block in allocator %x~~~~~~\n", plat::DmaAddressOf(a->ringStart->data));
        Kv2AllocBlock* b = BlockMake(a->blockSize);
        if (!b) return nullptr;
        // Linking directly after the tail keeps the ring in allocation order.
        b->next = t->next;
        t->next = b;
        a->tail = b;
      }
      p = Take(a->tail, s);
    }
  }
  a->lastAlloc = p;
  a->lastSize = s;
  return p;
}

// The tail stays where it is; RwKv2CircularAlloc steps into the new block once a request no longer
// fits, because its count is 0.
bool RwKv2CircularGrow(Kv2CircularAllocator* a) {
  if (!a) return false;
  Kv2AllocBlock* b = BlockMake(a->blockSize);
  if (!b) return false;
  b->next = a->tail->next;
  a->tail->next = b;
  return true;
}

uint8_t* circularMalloc(Kv2CircularAllocator* a, uint32_t n, int32_t m) {
  if (!a) return nullptr;
  // A request larger than a block can never be met: it fails at once instead of waiting.
  if (Round16(n) > a->blockSize) return nullptr;
  for (;;) {
    uint8_t* p = RwKv2CircularAlloc(a, n, m);
    // Without the limit, null means no memory, so it is returned. With it, the loop runs until the
    // wait hook, or something else, frees or adds a block.
    if (p || !a->limited) return p;
    if (g_wait) g_wait();
    else plat::DmaSpin();
  }
}

uint8_t* RwKv2CircularRealloc(Kv2CircularAllocator* a, uint8_t* p, uint32_t n) {
  if (!a) return nullptr;
  const uint32_t s = Round16(n);
  if (s > a->blockSize) return nullptr;
  // Growing in place needs the newest allocation and must end short of the block's end; a smaller
  // size goes the copying way.
  if (p && p == a->lastAlloc && a->tail->used + (s - a->lastSize) < a->blockSize && s >= a->lastSize) {
    a->tail->used += s - a->lastSize;
    a->lastSize = s;
    return p;
  }
  // The old allocation's size: exact for the last one, else what the block handed out
  // from it onwards; the copy takes the smaller of that and the new size.
  uint32_t old = 0;
  if (p == a->lastAlloc) {
    old = a->lastSize;
  } else if (Kv2AllocBlock* b = p ? BlockOf(a, p) : nullptr) {
    old = uint32_t(b->data + b->used > p ? b->data + b->used - p : 0);
  }
  // ~mark differs from the current mark, so the new piece begins on a 64-byte boundary. If this
  // fails, p stays allocated and unchanged.
  uint8_t* q = RwKv2CircularAlloc(a, s, ~a->mark);
  if (!q) return nullptr;
  if (p) {
    std::memmove(q, p, std::min(old, s));
    RwKv2CircularFree(a, p);
  }
  return q;
}

void RwKv2CircularFree(Kv2CircularAllocator* a, uint8_t* p) {
  if (!a || !p) return;
  Kv2AllocBlock* b = BlockOf(a, p);
  if (!b) return;
  // Space comes back a whole block at a time, when its last piece is freed. The head then moves at
  // most one step per call and stops at the tail.
  if (b->count > 0 && --b->count == 0) b->used = 0;
  if (a->head->count == 0 && a->head != a->tail) a->head = a->head->next;
}

int32_t circularAllocPreAlloc(Kv2CircularAllocator* a, uint32_t bytes) {
  if (!a) return 0;
  a->preAllocated = 0;
  // 3000 bytes in 1024-byte blocks give 3; an exact multiple such as 2048 also gives 3.
  const uint32_t blocks = bytes / a->blockSize + 1;
  uint8_t* first = nullptr;
  uint8_t* prev = nullptr;
  for (uint32_t i = 0; i < blocks; ++i) {
    // Each request fills a whole block, so the ring must hold that many. Holding them all, chained
    // through their first bytes, stops one block from being reused for the next request.
    uint8_t* p = circularMalloc(a, a->blockSize, 2);
    if (!p) {
      std::printf("circularAllocPreAlloc failed\n");
      while (first) {
        uint8_t* next;
        std::memcpy(&next, first, sizeof next);
        RwKv2CircularFree(a, first);
        first = next;
      }
      return 0;
    }
    uint8_t* none = nullptr;  // the chain word, null until the next block
    std::memcpy(p, &none, sizeof none);
    if (prev) std::memcpy(prev, &p, sizeof p);
    else first = p;
    prev = p;
  }
  while (first) {
    uint8_t* next;
    std::memcpy(&next, first, sizeof next);
    RwKv2CircularFree(a, first);
    first = next;
  }
  a->preAllocated = 1;
  return 1;
}

int32_t circularLimitAlloc(Kv2CircularAllocator* a, int32_t flag) {
  if (!a) return 0;
  if (!a->preAllocated) {
    std::printf("circularAllocPreAlloc hasn't been called for %x yet\n", plat::DmaAddressOf(a->ringStart->data));
    return 0;
  }
  a->limited = flag != 0;
  return 1;
}

int32_t RwKv2CircularAllocFree(Kv2CircularAllocator* a) {
  if (!a) return 1;
  uint32_t total = 0;
  Kv2AllocBlock* b = a->ringStart;
  // Read before the loop, which frees the block that holds it.
  const uint32_t address = plat::DmaAddressOf(b->data);
  do {
    Kv2AllocBlock* next = b->next;
    total += a->blockSize;
    BlockFree(b);
    b = next;
  } while (b != a->ringStart);
  if (a->preAllocated) std::printf("Circular Allocator %x used %d\n", address, int(total));
  RwMemoryFunctionsGet()->free(a);
  return 1;
}

bool RwKv2CircularOwns(const Kv2CircularAllocator* a, const uint8_t* p) { return a && BlockOf(a, p) != nullptr; }

void RwKv2CircularWaitSet(void (*wait)()) { g_wait = wait; }
