#include "core/engine_memory.h"

#include <cstring>

#include "platform/heap.h"

#include "vevuz/src/plcore/bamemory.h"

// Before the engine's table is installed (static objects, early start-up) main memory's
// heap serves, which is what the engine installs by default.
void* EngineMemAlloc(unsigned size) {
    MemoryFunctions* table = RwMemoryFunctionsGet();
    if (table != nullptr && table->alloc != nullptr) return table->alloc(size);
    return plat::HeapAlloc(size);
}

void EngineMemFree(void* block) {
    MemoryFunctions* table = RwMemoryFunctionsGet();
    if (table != nullptr && table->free != nullptr) {
        table->free(block);
        return;
    }
    plat::HeapFree(block);
}

void* EngineMemZeroAlloc(unsigned count, unsigned size) {
    const unsigned long long bytes = 1ull * count * size;
    if (bytes > 0xFFFFFFFFull) return nullptr;
    void* block = EngineMemAlloc(unsigned(bytes));
    if (block != nullptr) std::memset(block, 0, size_t(bytes));
    return block;
}
