// The colour module has no statics: open and close only count.
#include "vevuz/src/badevice.h"

namespace {
int32_t openCount = 0;
}

void* RwColourModuleOpen(void* engine, int32_t, int32_t) {
  ++openCount;
  return engine;
}

void* RwColourModuleClose(void* engine, int32_t, int32_t) {
  --openCount;
  return engine;
}
