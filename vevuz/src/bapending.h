// Module callbacks of core modules whose own code comes with later work (cameras,
// images, rasters, textures, resource arena). Until then each one only keeps its
// offset and counts its opens, so the engine's module table is complete and every
// offset is where those modules will find it.
#pragma once

#include <cstdint>

void* RwCameraModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwCameraModuleClose(void* engine, int32_t offset, int32_t size);
void* RwImageModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwImageModuleClose(void* engine, int32_t offset, int32_t size);
void* RwRasterModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwRasterModuleClose(void* engine, int32_t offset, int32_t size);
void* RwTextureModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwTextureModuleClose(void* engine, int32_t offset, int32_t size);
void* RwResourcesModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwResourcesModuleClose(void* engine, int32_t offset, int32_t size);

// The image module's gamma table from the device's gamma (run step 4).
bool RwImageGammaSet(float gamma);
