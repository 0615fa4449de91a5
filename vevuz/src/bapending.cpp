/*
 * Keeps a small record for each of five engine modules and hands the engine pointer straight back
 * from the open and close callbacks. Opening stores the offset and raises the count; closing
 * lowers the count. The gamma value is stored separately and its setter reports success.
 */
#include "vevuz/src/bapending.h"

namespace {

struct PendingModule {
  int32_t offset = -1;
  int32_t openCount = 0;
};

PendingModule cameras, images, rasters, textures, resources;
float imageGamma = 1.0f;

void* Open(PendingModule& m, void* engine, int32_t offset) {
  m.offset = offset;
  ++m.openCount;
  return engine;
}

// Only the count changes; the offset from the last open stays in place. Returning the engine
// pointer unchanged gives the caller a non-null result whenever it passed one.
void* Close(PendingModule& m, void* engine) {
  --m.openCount;
  return engine;
}

}  // namespace

void* RwCameraModuleOpen(void* e, int32_t offset, int32_t) { return Open(cameras, e, offset); }
void* RwCameraModuleClose(void* e, int32_t, int32_t) { return Close(cameras, e); }
void* RwImageModuleOpen(void* e, int32_t offset, int32_t) { return Open(images, e, offset); }
void* RwImageModuleClose(void* e, int32_t, int32_t) { return Close(images, e); }
void* RwRasterModuleOpen(void* e, int32_t offset, int32_t) { return Open(rasters, e, offset); }
void* RwRasterModuleClose(void* e, int32_t, int32_t) { return Close(rasters, e); }
void* RwTextureModuleOpen(void* e, int32_t offset, int32_t) { return Open(textures, e, offset); }
void* RwTextureModuleClose(void* e, int32_t, int32_t) { return Close(textures, e); }
void* RwResourcesModuleOpen(void* e, int32_t offset, int32_t) { return Open(resources, e, offset); }
void* RwResourcesModuleClose(void* e, int32_t, int32_t) { return Close(resources, e); }

bool RwImageGammaSet(float gamma) {
  imageGamma = gamma;
  return true;
}
