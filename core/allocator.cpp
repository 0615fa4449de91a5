/*
 * Hands out blocks by moving one pointer through a region. No block is freed singly, and Reset
 * rewinds the pointer, so later blocks overlay the earlier ones.
 */
#include "core/allocator.h"

#include <cstdint>

#include "core/engine_memory.h"
#include "platform/halt.h"

Allocator::Allocator() : base(nullptr), next(nullptr), size(0) {}

void Allocator::Init(Allocator* a, int size) {
    if (a->base != nullptr) plat::Halt("Warning: Cannot initialize allocator twice!\n");
    void* block = size > 0 ? EngineMemAlloc(static_cast<unsigned>(size)) : nullptr;
    // Without its region every later Alloc would hand out addresses near null.
    if (block == nullptr) plat::Halt("Fatal Error: Allocator::Init() could not get %d bytes!\n", size);
    a->base = a->next = static_cast<unsigned char*>(block);
    a->size = size;
}

void* Allocator::Alloc(Allocator* a, int size) {
    // Adding 127 and clearing the low seven bits rounds up: 129 gives 256, and 0 stays 0. In 64
    // bits the sum cannot overflow, even for the largest int.
    int64_t rounded = (static_cast<int64_t>(size) + (kGranule - 1)) & ~static_cast<int64_t>(kGranule - 1);
    int64_t used = a->next - a->base;
    if (a->base == nullptr || size < 0 || used + rounded > a->size) {
        plat::Halt("Fatal Error: Allocator is out of memory!\n");
    }
    void* block = a->next;
    a->next += rounded;
    return block;
}

void Allocator::Reset(Allocator* a) { a->next = a->base; }
