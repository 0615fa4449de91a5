// The circular DMA allocator: packet memory handed out from a ring of large blocks in
// queue order and taken back in the same order when the chain reclaim frees it. Every
// block is mapped for the DMA (platform/gpu/dma.h) while it exists.
#pragma once

#include <cstdint>

#include "vevuz/src/plcore/bamemory.h"

struct Kv2AllocBlock {
  Kv2AllocBlock* next;
  uint32_t used;
  int32_t count;
  uint8_t* data;  // 64-byte aligned
  uint8_t* raw;   // blockSize + 48 bytes
  uint32_t address;  // console address of data
};

struct Kv2CircularAllocator {
  uint32_t blockSize;
  Kv2AllocBlock* ringStart;
  Kv2AllocBlock* head;
  Kv2AllocBlock* tail;
  uint8_t* lastAlloc;
  uint32_t lastSize;
  int32_t mark;
  int32_t preAllocated;
  int32_t limited;
};

constexpr uint32_t Kv2DefaultBlockSize = 65536;

Kv2CircularAllocator* RwKv2CircularAllocMake(uint32_t blockSize);
uint8_t* RwKv2CircularAlloc(Kv2CircularAllocator* a, uint32_t bytes, int32_t mark);
uint8_t* circularMalloc(Kv2CircularAllocator* a, uint32_t bytes, int32_t mark);
uint8_t* RwKv2CircularRealloc(Kv2CircularAllocator* a, uint8_t* p, uint32_t bytes);
void RwKv2CircularFree(Kv2CircularAllocator* a, uint8_t* p);
int32_t circularAllocPreAlloc(Kv2CircularAllocator* a, uint32_t bytes);
int32_t circularLimitAlloc(Kv2CircularAllocator* a, int32_t flag);
int32_t RwKv2CircularAllocFree(Kv2CircularAllocator* a);
// True when `p` lies in one of the allocator's blocks.
bool RwKv2CircularOwns(const Kv2CircularAllocator* a, const uint8_t* p);
// Adds an empty block after the one being filled, where the next request that does not
// fit goes: a limited ring grows by one block. False when no memory is left.
bool RwKv2CircularGrow(Kv2CircularAllocator* a);
// What circularMalloc does while a limited allocator waits. The DMA system sets it: kick,
// reclaim, deliver what is due and, when no block is free then, grow the ring.
void RwKv2CircularWaitSet(void (*wait)());
