// Retained 2D objects: shapes, scenes, pick regions and strings, stored as chunks
// 0x1A3 to 0x1A7 and drawn in one call.
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/tool/2d/rt2d.h"

namespace {

FreeList* g_objects = nullptr;

}  // namespace

bool Rt2dObjectModuleOpen() {
  if (!g_objects) g_objects = RwFreeListMake(sizeof(Rt2dObjectObj), 20, 16);
  return g_objects != nullptr;
}

void Rt2dObjectModuleClose() {
  if (g_objects) RwFreeListDispose(g_objects);
  g_objects = nullptr;
}
