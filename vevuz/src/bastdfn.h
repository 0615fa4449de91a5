// The device's standard functions: what each slot of the engine's table does and how
// its three arguments (out, in, number) are used. Every slot answers non-zero on
// success. The engine's raster, texture and camera modules call them through
// RwStandardFunctionCall, which answers 0 for a slot the device left empty.
#pragma once

#include "vevuz/src/plcore/baengine.h"

enum StandardFunctionIndex : int32_t {
  RwStdCameraBeginUpdate = 1,   // (null, EngineCamera*, 0)
  RwStdRgbToPixel = 2,          // (uint32_t* pixel, const uint8_t rgba[4], format flags)
  RwStdPixelToRgb = 3,          // (uint8_t rgba[4], const uint32_t* pixel, format flags)
  RwStdRasterCreate = 4,        // (null, Raster*, make flags)
  RwStdRasterDestroy = 5,       // (null, Raster*, 0)
  RwStdImageFromRaster = 6,     // (Image* allocated, Raster*, 0)
  RwStdRasterFromImage = 7,     // (Raster*, Image*, 0)
  RwStdTextureRasterSet = 8,    // (Texture*, Raster*, 0)
  RwStdImageFormatFind = 9,     // (Raster* description out, Image*, make flags)
  RwStdCameraEndUpdate = 10,    // (null, EngineCamera*, 0)
  RwStdRasterContext = 11,      // (null, Raster*, 0)
  RwStdRasterSubRaster = 12,    // (Raster* sub-raster, Raster* parent, 0)
  RwStdRasterClearRect = 13,
  RwStdRasterClear = 14,
  RwStdRasterLock = 15,         // (uint8_t** pixels out, Raster*, level x 256 + lock mode)
  RwStdRasterUnlock = 16,       // (null, Raster*, 0)
  RwStdRasterRender = 17,
  RwStdRasterRenderScaled = 18,
  RwStdRasterRenderFast = 19,
  RwStdRasterShow = 20,         // (Raster*, device-specific value, flags)
  RwStdCameraClear = 21,        // (EngineCamera*, const uint32_t* colour, flags)
  RwStdRenderOrderHint = 22,
  RwStdPaletteLock = 23,        // (uint8_t** palette out, Raster*, lock mode)
  RwStdPaletteUnlock = 24,      // (null, Raster*, 0)
  RwStdNativeTextureSize = 25,  // (int32_t* bytes out, Texture*, 0)
  RwStdNativeTextureRead = 26,  // (Texture** out, Stream*, chunk body length)
  RwStdNativeTextureWrite = 27, // (Stream*, Texture*, 0)
  RwStdRasterMipLevels = 28,    // (int32_t* count out, Raster*, 0)
};

// Calls slot `index` of the engine's table; 0 when the slot is empty.
inline int32_t RwStandardFunctionCall(int32_t index, void* out, void* in, int32_t number) {
  RwStandardFunction f = RwEngineInstance->standardFunctions[index];
  return f ? f(out, in, number) : 0;
}
