// The raster module: the device-independent half of rasters. Every operation forwards
// to the device's standard functions.
#include "vevuz/src/baraster.h"

#include "vevuz/src/baimage.h"
#include "vevuz/src/barecmod.h"
#include "vevuz/src/baresour.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/bamemory.h"

namespace {

constexpr int32_t kRastersPerBlock = 20;

// Plugin data begins right after the Raster header, so the registry starts at that size. Rasters
// come from the record module tied to this registry.
ExtensionRegistry rasterRegistry = RwExtensionRegistryInit(sizeof(Raster));
RwRecordModule rasters(&rasterRegistry, kRastersPerBlock);

int32_t Call(int32_t index, void* out, void* in, int32_t number) {
  return RwStandardFunctionCall(index, out, in, number);
}

}  // namespace

ExtensionRegistry* RwRasterRegistryGet() { return &rasterRegistry; }

int32_t RwRasterExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                  RwObjectCallback destructor, RwCopyCallback copier) {
  return RwExtensionEntryAdd(&rasterRegistry, size, pluginId, constructor, destructor, copier);
}

void* RwRasterModuleOpen(void* engine, int32_t offset, int32_t) { return rasters.Open(engine, offset); }
void* RwRasterModuleClose(void* engine, int32_t offset, int32_t) { return rasters.Close(engine, offset); }

Raster* RwRasterMake(int32_t width, int32_t height, int32_t depth, int32_t flags) {
  auto* raster = static_cast<Raster*>(rasters.Take());
  if (!raster) return nullptr;
  *raster = Raster{};
  // A top-level raster is its own parent; RwRasterSubRegionSet relies on this when it reads
  // parent->parent.
  raster->parent = raster;
  raster->width = width;
  raster->height = height;
  raster->depth = depth;
  // The device receives the make flags and fills in type, flags and format, which are not set
  // here. It may also replace the depth: a request of depth 0 with flags 0x0504 comes back as 32.
  if (!Call(RwStdRasterCreate, nullptr, raster, flags)) {
    rasters.Give(raster);
    return nullptr;
  }
  // A plugin that cannot build its part: the device's memory goes back too, and the
  // caller sees the failure instead of a raster with half its data.
  if (!RwExtensionObjectInit(&rasterRegistry, raster)) {
    Call(RwStdRasterDestroy, nullptr, raster, 0);
    rasters.Give(raster);
    return nullptr;
  }
  return raster;
}

bool RwRasterFree(Raster* raster) {
  // Plugin destructors run first, while the device's data for the raster still exists; the record
  // goes back last.
  RwExtensionObjectDeinit(&rasterRegistry, raster);
  Call(RwStdRasterDestroy, nullptr, raster, 0);
  rasters.Give(raster);
  return true;
}

Raster* RwRasterSubRegionSet(Raster* raster, Raster* parent, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Only a shell, made without pixels of its own, may become a view.
  if (!(raster->flags & RwRasterDontAllocate)) return nullptr;
  // The header is changed before the device is asked, so a full copy is kept to undo everything on
  // refusal.
  Raster saved = *raster;
  raster->width = width;
  raster->height = height;
  // Offsets count from the top-level raster: a view at (2, 3) inside a view at (8, 4) gets (10,
  // 7). The sum must fit 16 bits.
  raster->offsetX = int16_t(parent->offsetX + x);
  raster->offsetY = int16_t(parent->offsetY + y);
  if (!Call(RwStdRasterSubRaster, raster, parent, 0)) {
    *raster = saved;
    return nullptr;
  }
  // This is the top-level raster whether parent is a view or top-level itself. It is set only once
  // the device has agreed.
  raster->parent = parent->parent;
  return raster;
}

Raster* RwRasterOffsetGet(Raster* raster, int16_t* x, int16_t* y) {
  *x = raster->offsetX;
  *y = raster->offsetY;
  return raster;
}

uint8_t* RwRasterPixelsLock(Raster* raster, int32_t level, int32_t mode) {
  uint8_t* pixels = nullptr;
  // Level and mode share one argument: level 2 with read (0x02) gives 0x0202. The mask keeps mode
  // bits out of the level byte.
  if (!Call(RwStdRasterLock, &pixels, raster, (level << 8) | (mode & 0xFF))) return nullptr;
  return pixels;
}

Raster* RwRasterPixelsUnlock(Raster* raster) {
  Call(RwStdRasterUnlock, nullptr, raster, 0);
  return raster;
}

uint8_t* RwRasterPaletteLock(Raster* raster, int32_t mode) {
  uint8_t* palette = nullptr;
  if (!Call(RwStdPaletteLock, &palette, raster, mode)) return nullptr;
  return palette;
}

Raster* RwRasterPaletteUnlock(Raster* raster) {
  Call(RwStdPaletteUnlock, nullptr, raster, 0);
  // The palette lock bits are cleared here whatever the device returns; the pixel lock and gamma
  // bits stay as they are.
  raster->privateFlags &= uint8_t(~(RwRasterPaletteLockedRead | RwRasterPaletteLockedWrite));
  return raster;
}

int32_t RwRasterMipCountGet(Raster* raster) {
  // The format byte holds make-flag bits 8 to 15, so the mipmap flag 0x8000 is tested as 0x80.
  // Without it the answer is 1 and the device is not asked; -1 means that the device failed.
  if (!(raster->format & (RwRasterFormatMipmap >> 8))) return 1;
  int32_t count = 0;
  if (!Call(RwStdRasterMipLevels, &count, raster, 0)) return -1;
  return count;
}

Raster* RwRasterPresent(Raster* raster, void* deviceValue, int32_t flags) {
  // The arena moves to its next frame before the device shows the raster, and does so even if the
  // show then fails.
  RwResourceArenaFrameSwap();
  return Call(RwStdRasterShow, raster, deviceValue, flags) ? raster : nullptr;
}

Raster* RwRasterFromImage(Raster* raster, Image* image) {
  if (!Call(RwStdRasterFromImage, raster, image, 0)) return nullptr;
  // The gamma mark travels with the pixels, here and in RwImageFromRaster, but only after a
  // successful transfer.
  if (image->flags & RwImageGammaCorrected) raster->privateFlags |= RwRasterGammaCorrected;
  return raster;
}

Image* RwImageFromRaster(Image* image, Raster* raster) {
  if (!Call(RwStdImageFromRaster, image, raster, 0)) return nullptr;
  if (raster->privateFlags & RwRasterGammaCorrected) image->flags |= RwImageGammaCorrected;
  return image;
}

Image* RwImageRasterFormatFind(Image* image, int32_t type, int32_t* width, int32_t* height, int32_t* depth,
                               int32_t* flags) {
  // A header on the stack that the device fills in. It never comes from the record module, so
  // there is nothing to give back, and the outputs are written only on success.
  Raster description{};
  if (!Call(RwStdImageFormatFind, &description, image, type)) return nullptr;
  *width = description.width;
  *height = description.height;
  *depth = description.depth;
  *flags = RwRasterMakeFlagsGet(&description);
  return image;
}
