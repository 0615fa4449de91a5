// Rasters: pixel buffers that belong to the graphics device (display and depth
// buffers, render targets, texture pixels). Every operation forwards to one of the
// device's standard functions (bastdfn.h).
#pragma once

#include <cstdint>

#include "vevuz/src/plcore/batkreg.h"

struct Image;

// Raster types (make flags bits 0-2).
constexpr int32_t RwRasterTypeNormal = 0;
constexpr int32_t RwRasterTypeZBuffer = 1;
constexpr int32_t RwRasterTypeCamera = 2;
constexpr int32_t RwRasterTypeTexture = 4;
constexpr int32_t RwRasterTypeCameraTexture = 5;
constexpr int32_t RwRasterTypeMask = 0x7;

// Make flags.
constexpr int32_t RwRasterDontAllocate = 0x0080;
constexpr int32_t RwRasterFormatMask = 0x0F00;
constexpr int32_t RwRasterFormat1555 = 0x0100;
constexpr int32_t RwRasterFormat8888 = 0x0500;
constexpr int32_t RwRasterFormat888 = 0x0600;
constexpr int32_t RwRasterFormat16 = 0x0700;
constexpr int32_t RwRasterFormat32 = 0x0900;
constexpr int32_t RwRasterFormatAutoMipmap = 0x1000;
constexpr int32_t RwRasterFormatPal8 = 0x2000;
constexpr int32_t RwRasterFormatPal4 = 0x4000;
constexpr int32_t RwRasterFormatMipmap = 0x8000;

// Lock modes (low byte of the lock argument; the level goes in the next byte).
constexpr int32_t RwRasterLockWrite = 0x01;
constexpr int32_t RwRasterLockRead = 0x02;
constexpr int32_t RwRasterLockNoFetch = 0x04;
constexpr int32_t RwRasterLockRaw = 0x08;

// privateFlags.
constexpr uint8_t RwRasterGammaCorrected = 0x01;
constexpr uint8_t RwRasterPixelLockedRead = 0x02;
constexpr uint8_t RwRasterPixelLockedWrite = 0x04;
constexpr uint8_t RwRasterPaletteLockedRead = 0x08;
constexpr uint8_t RwRasterPaletteLockedWrite = 0x10;
constexpr uint8_t RwRasterPixelLockedRaw = 0x20;

struct Raster {
  Raster* parent;    // itself, or the top-level raster of a sub-raster
  uint8_t* pixels;   // level 0 (the locked level while locked)
  uint8_t* palette;
  int32_t width;
  int32_t height;
  int32_t depth;
  int32_t stride;
  int16_t offsetX;
  int16_t offsetY;
  uint8_t type;
  uint8_t flags;        // make flags' low byte without the type; 0x80 = shell
  uint8_t privateFlags;
  uint8_t format;       // make flags bits 8-15
  uint8_t* basePixels;  // level-0 values kept while another level is locked
  int32_t baseWidth;
  int32_t baseHeight;
  int32_t baseStride;
  // plugin data follows at the raster registry's offsets
};

// The make flags of a raster as its header gives them: format x 256 + type.
inline int32_t RwRasterMakeFlagsGet(const Raster* r) { return int32_t(r->format) << 8 | r->type; }

Raster* RwRasterMake(int32_t width, int32_t height, int32_t depth, int32_t flags);
bool RwRasterFree(Raster* raster);
Raster* RwRasterSubRegionSet(Raster* raster, Raster* parent, int32_t x, int32_t y, int32_t width, int32_t height);
Raster* RwRasterOffsetGet(Raster* raster, int16_t* x, int16_t* y);
uint8_t* RwRasterPixelsLock(Raster* raster, int32_t level, int32_t mode);
Raster* RwRasterPixelsUnlock(Raster* raster);
uint8_t* RwRasterPaletteLock(Raster* raster, int32_t mode);
Raster* RwRasterPaletteUnlock(Raster* raster);
int32_t RwRasterMipCountGet(Raster* raster);
Raster* RwRasterPresent(Raster* raster, void* deviceValue, int32_t flags);
Raster* RwRasterFromImage(Raster* raster, Image* image);
Image* RwImageFromRaster(Image* image, Raster* raster);
// The raster the device would make for the image: out width, height, depth and make
// flags (format byte x 256 + type). Null when the device finds none.
Image* RwImageRasterFormatFind(Image* image, int32_t type, int32_t* width, int32_t* height, int32_t* depth,
                               int32_t* flags);

ExtensionRegistry* RwRasterRegistryGet();
int32_t RwRasterExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                  RwObjectCallback destructor, RwCopyCallback copier);

void* RwRasterModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwRasterModuleClose(void* engine, int32_t offset, int32_t size);
