// The console device's rasters: accepted types, pixel formats and depths, how a
// texture and its mip levels are laid out in video memory and in main memory (plain,
// or packed with an upload header per level and swizzled indices), the texture
// register images kept for drawing, and lock, unlock, sub-raster and destroy.
#pragma once

#include <cstdint>

#include "vevuz/src/plcore/baengine.h"

struct Raster;
struct Kv2RasterExt;

// GS storage formats the rasters use.
constexpr uint32_t Kv2PsmCt32 = 0x00;
constexpr uint32_t Kv2PsmCt24 = 0x01;
constexpr uint32_t Kv2PsmCt16 = 0x02;
constexpr uint32_t Kv2PsmCt16s = 0x0A;
constexpr uint32_t Kv2PsmT8 = 0x13;
constexpr uint32_t Kv2PsmT4 = 0x14;

// Form flags of the raster extension.
constexpr uint8_t Kv2FormPacked = 0x01;
constexpr uint8_t Kv2FormSwizzle8 = 0x02;
constexpr uint8_t Kv2FormSwizzle4 = 0x04;

constexpr int32_t Kv2MaxLevels = 7;
constexpr uint32_t Kv2PageWords = 2048;
constexpr uint32_t Kv2UploadHeaderBytes = 80;

// Page and block sizes in pixels of a storage format.
struct Kv2PsmGeometry {
  int32_t pageWidth, pageHeight, blockWidth, blockHeight;
};
Kv2PsmGeometry RwKv2PsmGeometry(uint32_t psm);

// Where a mip chain lies in video memory.
struct Kv2MipPlacement {
  int32_t levels;
  uint32_t block[Kv2MaxLevels];        // GS block address relative to the first block
  uint32_t bufferWidth[Kv2MaxLevels];  // in 64-pixel units
  uint32_t position[Kv2MaxLevels];     // upload position x | y << 16 inside its upload base
  uint32_t videoWords;
  uint32_t clutBlock;                  // 0 for formats without a colour table
};

// Places a mip chain of a `width` x `height` texture of storage format `psm` with at
// most `maxLevels` levels.
void RwKv2MipLayout(int32_t width, int32_t height, uint32_t psm, int32_t maxLevels, Kv2MipPlacement* out);

// Checks a make-flags combination; fills the raster's type, flags byte, format byte and
// depth. False with an error posted (0x8000000c / 0x8000000d) or, for types 3 and above
// 5, without one.
bool RwKv2RasterFormatCheck(Raster* raster, int32_t flags);

// Standard functions.
int32_t RwKv2RasterCreate(void* out, void* raster, int32_t flags);
int32_t RwKv2RasterDestroy(void* out, void* raster, int32_t number);
int32_t RwKv2RasterSubRaster(void* sub, void* parent, int32_t number);
int32_t RwKv2RasterLock(void* pixels, void* raster, int32_t levelAndMode);
int32_t RwKv2RasterUnlock(void* out, void* raster, int32_t number);

// The locked level between swizzled and plain order, in place.
void RwKv2Swizzle8Restore(Raster* raster);
void RwKv2Swizzle8Apply(Raster* raster);
void RwKv2Swizzle4Restore(Raster* raster);
void RwKv2Swizzle4Apply(Raster* raster);
// The same on `rows` rows of `stride` bytes (whole bands of four rows).
void RwKv2SwizzleRows(uint8_t* pixels, int32_t stride, int32_t rows, bool four, bool apply);

// The storage format, colour-table format (0 without one) and bytes per colour-table
// entry of a raster's format byte.
uint32_t RwKv2RasterPsm(const Raster* raster);
uint32_t RwKv2RasterClutPsm(const Raster* raster);
// Level count of a raster (1 when not mipmapped).
int32_t RwKv2RasterLevelCount(const Raster* raster);
// Level n of a raster as the lock sees it: its pixels (main memory), width, height, stride.
struct Kv2Level {
  uint8_t* pixels;
  int32_t width, height, stride;
  int32_t uploadWidth, uploadHeight;  // raised to the format's minimum upload size
  uint32_t quadwords;                 // of its upload data
};
Kv2Level RwKv2RasterLevelGet(const Raster* raster, int32_t n);
// The data area of a packed raster (level 0's upload header) and its upload table.
uint8_t* RwKv2PackedDataArea(const Raster* raster);
// Upload table of a packed raster: number of uploads and of entries, and entry i (64 bytes).
int32_t RwKv2PackedUploadCount(const Raster* raster);
uint8_t* RwKv2PackedEntry(const Raster* raster, int32_t i);
// Builds a packed raster's upload table and upload headers again from its description.
void RwKv2PackedTableRebuild(Raster* raster);

// Device settings the native-texture reader changes for the duration of a read: the
// switch that turns the packed form off, and the most mip levels a new raster gets
// (the device's mip-level limit). Each returns the previous value.
int32_t RwKv2PackedFormOffSet(int32_t off);
int32_t RwKv2MipLevelLimitSet(int32_t levels);

// Puts the console rasters' standard functions (raster, image conversion, native
// texture, blit slots) into a table of `count` slots.
void RwKv2RasterFunctionsInstall(RwStandardFunction* table, int32_t count);
