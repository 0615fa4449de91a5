// Rasters in plain main memory: the device's raster, image-conversion, palette,
// mip-level and native-texture standard functions until the console's own raster
// formats replace them. Levels lie one after the other (each padded to 16 bytes),
// the palette follows; 32-bit pixels are red, green, blue, alpha bytes, 16-bit pixels
// 5-5-5-1, 4-bit indices two a byte (even x in the low nibble); palettes hold their
// entries in order.
#pragma once

#include "vevuz/src/plcore/baengine.h"

struct Raster;

// The device's per-raster data: registered with the raster registry when the device
// is registered.
int32_t RwKv2MemRasterRegister();
// Puts the functions into the slots of a standard-function table of `count` slots.
void RwKv2MemRasterFunctionsInstall(RwStandardFunction* table, int32_t count);
// Most mip levels a raster gets (7 unless changed); returns the previous value.
int32_t RwKv2MemRasterMaxLevelsSet(int32_t levels);
// Mip levels of a raster (1 for one without the mipmapped bit).
int32_t RwKv2MemRasterLevelCount(const Raster* raster);

int32_t RwKv2MemRasterCreate(void* out, void* raster, int32_t flags);
int32_t RwKv2MemRasterDestroy(void* out, void* raster, int32_t number);
int32_t RwKv2MemRasterSubRaster(void* sub, void* parent, int32_t number);
int32_t RwKv2MemRasterLock(void* pixels, void* raster, int32_t levelAndMode);
int32_t RwKv2MemRasterUnlock(void* out, void* raster, int32_t number);
int32_t RwKv2MemPaletteLock(void* palette, void* raster, int32_t mode);
int32_t RwKv2MemPaletteUnlock(void* out, void* raster, int32_t number);
int32_t RwKv2MemMipLevelsGet(void* count, void* raster, int32_t number);
int32_t RwKv2MemImageFromRaster(void* image, void* raster, int32_t number);
int32_t RwKv2MemRasterFromImage(void* raster, void* image, int32_t number);
int32_t RwKv2MemImageFormatFind(void* description, void* image, int32_t flags);
int32_t RwKv2MemTextureRasterSet(void* texture, void* raster, int32_t number);
int32_t RwKv2MemNativeTextureSize(void* bytes, void* texture, int32_t number);
int32_t RwKv2MemNativeTextureRead(void* texture, void* stream, int32_t length);
int32_t RwKv2MemNativeTextureWrite(void* stream, void* texture, int32_t number);
