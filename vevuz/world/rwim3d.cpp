/*
 * Gives the engine an open and close pair: opening keeps the offset, zeroes the module's statics
 * there and counts up, while closing counts down.
 */
#include "vevuz/world/rwim3d.h"

#include <cstring>

#include "vevuz/src/plcore/baengine.h"

namespace {
int32_t moduleOffset = -1;
int32_t openCount = 0;
}  // namespace

void* RwIm3DModuleOpen(void* engine, int32_t offset, int32_t size) {
  moduleOffset = offset;
  std::memset(RwEngineStatics(offset), 0, size_t(size));
  ++openCount;
  return engine;
}

void* RwIm3DModuleClose(void* engine, int32_t, int32_t) {
  --openCount;
  return engine;
}

int32_t RwIm3DAttach() { return 1; }

void RwIm3DCameraBeginHook() {}
