/*
 * Opening keeps the module's offset, clears its block of engine statics and raises the open count,
 * which closing lowers again.
 */
#include "vevuz/world/rxpipeline.h"

#include <cstring>

#include "vevuz/src/plcore/baengine.h"

namespace {
int32_t moduleOffset = -1;
int32_t openCount = 0;
}  // namespace

void* RxPipelineModuleOpen(void* engine, int32_t offset, int32_t size) {
  moduleOffset = offset;
  std::memset(RwEngineStatics(offset), 0, size_t(size));
  ++openCount;
  return engine;
}

void* RxPipelineModuleClose(void* engine, int32_t, int32_t) {
  --openCount;
  return engine;
}
