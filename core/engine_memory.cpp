#include "core/engine_memory.h"

#include <cstdlib>

#include "vevuz/src/plcore/bamemory.h"

// Before the engine's table is installed (static objects, early start-up) the system heap
// serves, which is what the engine installs by default.
void* EngineMemAlloc(unsigned size) {
    MemoryFunctions* table = RwMemoryFunctionsGet();
    if (table != nullptr && table->alloc != nullptr) return table->alloc(size);
    return std::malloc(size);
}

void EngineMemFree(void* block) {
    MemoryFunctions* table = RwMemoryFunctionsGet();
    if (table != nullptr && table->free != nullptr) {
        table->free(block);
        return;
    }
    std::free(block);
}
