// Plain main-memory rasters behind the device's standard functions (see the header
// for the layout).
#include "vevuz/driver/kv2/kv2memraster.h"

#include <cstring>

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/bapalqnt.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bastream.h"

namespace {

constexpr int32_t kPluginId = 0x7E01;
constexpr int32_t kLargestSide = 4096;
constexpr uint32_t kPlatformTag = 0x0032564B;
constexpr uint32_t kNameBuffer = 128;
constexpr uint32_t kHeaderBytes = 64;

struct MemRasterExt {
  int32_t levels;
  int32_t lockLevel;
  uint32_t pixelBytes;
  uint32_t paletteBytes;
  int32_t lockMode;
};

int32_t extOffset = -1;
int32_t maxLevels = 7;

MemRasterExt* Ext(const Raster* r) {
  return reinterpret_cast<MemRasterExt*>(reinterpret_cast<uint8_t*>(const_cast<Raster*>(r)) + extOffset);
}
MemoryFunctions& Mem() { return RwEngineInstance->memoryFunctions; }
void Post(int32_t code) { RwErrorPostCode(0, code); }

int32_t Code(const Raster* r) { return r->format & 0x0F; }
bool Pal(const Raster* r) { return (r->format & 0x60) != 0; }
uint32_t EntryBytes(const Raster* r) { return Code(r) == 1 ? 2 : 4; }

struct Level {
  int32_t width, height, stride;
  uint32_t bytes;
};

Level LevelOf(int32_t width, int32_t height, int32_t depth, int32_t n) {
  Level l;
  l.width = width >> n > 0 ? width >> n : 1;
  l.height = height >> n > 0 ? height >> n : 1;
  l.stride = (l.width * depth + 7) / 8;
  l.bytes = (uint32_t(l.stride) * uint32_t(l.height) + 15u) & ~15u;
  return l;
}

int32_t LevelCountFor(int32_t width, int32_t height) {
  int32_t small = width < height ? width : height;
  int32_t large = width < height ? height : width;
  if (small <= 8 || large <= 1) return 1;
  int32_t count = 1;
  while (count < maxLevels) {
    small /= 2;
    ++count;
    if (small < 9) break;
  }
  return count;
}

void Encode(const uint8_t* rgba, int32_t code, uint8_t* out) {
  switch (code) {
    case 1: {
      uint32_t v = uint32_t(rgba[0] >> 3) | uint32_t(rgba[1] >> 3) << 5 | uint32_t(rgba[2] >> 3) << 10 |
                   uint32_t(rgba[3] >> 7) << 15;
      out[0] = uint8_t(v);
      out[1] = uint8_t(v >> 8);
      break;
    }
    case 6:
      std::memcpy(out, rgba, 3);
      break;
    default:
      std::memcpy(out, rgba, 4);
      break;
  }
}

void Decode(const uint8_t* in, int32_t code, uint8_t* rgba) {
  switch (code) {
    case 1: {
      uint32_t v = uint32_t(in[0]) | uint32_t(in[1]) << 8;
      rgba[0] = uint8_t((v & 31) << 3);
      rgba[1] = uint8_t(((v >> 5) & 31) << 3);
      rgba[2] = uint8_t(((v >> 10) & 31) << 3);
      rgba[3] = (v & 0x8000) ? 255 : 0;
      break;
    }
    case 6:
      std::memcpy(rgba, in, 3);
      rgba[3] = 255;
      break;
    default:
      std::memcpy(rgba, in, 4);
      break;
  }
}

uint8_t IndexAt(const Raster* r, const uint8_t* row, int32_t x) {
  if (r->depth == 8) return row[x];
  int32_t px = x + r->offsetX;
  return (px & 1) ? uint8_t(row[x >> 1] >> 4) : uint8_t(row[x >> 1] & 0x0F);
}

void IndexPut(Raster* r, uint8_t* row, int32_t x, uint8_t index) {
  if (r->depth == 8) {
    row[x] = index;
    return;
  }
  int32_t px = x + r->offsetX;
  uint8_t& byte = row[x >> 1];
  byte = (px & 1) ? uint8_t((byte & 0x0F) | (index & 0x0F) << 4) : uint8_t((byte & 0xF0) | (index & 0x0F));
}

// Locks level 0 for the operation unless a lock of the given kind is already held;
// unlocks at the end only what it locked.
struct LockScope {
  Raster* raster;
  bool pixels = false;
  bool palette = false;
  LockScope(Raster* r, int32_t mode, uint8_t heldPixels, uint8_t heldPalette) : raster(r) {
    uint8_t* unused = nullptr;
    if (!(r->privateFlags & heldPixels)) pixels = RwKv2MemRasterLock(&unused, r, mode) != 0;
    else pixels = false;
    ok = pixels || (r->privateFlags & heldPixels);
    if (ok && Pal(r) && !(r->privateFlags & heldPalette)) palette = RwKv2MemPaletteLock(&unused, r, mode) != 0;
  }
  ~LockScope() {
    if (palette) RwKv2MemPaletteUnlock(nullptr, raster, 0);
    if (pixels) RwKv2MemRasterUnlock(nullptr, raster, 0);
  }
  bool ok = false;
};

void PutLe(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}
uint32_t GetLe(const uint8_t* in) {
  return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

bool SeekStruct(Stream* stream, uint32_t* length) {
  uint32_t version = 0;
  if (!RwStreamChunkSeek(stream, RwChunkStruct, length, &version)) return false;
  if (!RwChunkVersionAccepted(version)) {
    Post(RwErrVersion);
    return false;
  }
  return true;
}

}  // namespace

int32_t RwKv2MemRasterRegister() {
  int32_t existing = RwExtensionOffsetFind(RwRasterRegistryGet(), kPluginId);
  extOffset = existing >= 0 ? existing
                            : RwRasterExtensionRegister(sizeof(MemRasterExt), kPluginId, nullptr, nullptr, nullptr);
  return extOffset;
}

void RwKv2MemRasterFunctionsInstall(RwStandardFunction* table, int32_t count) {
  const struct {
    int32_t index;
    RwStandardFunction f;
  } slots[] = {
      {RwStdRasterCreate, RwKv2MemRasterCreate},       {RwStdRasterDestroy, RwKv2MemRasterDestroy},
      {RwStdImageFromRaster, RwKv2MemImageFromRaster}, {RwStdRasterFromImage, RwKv2MemRasterFromImage},
      {RwStdTextureRasterSet, RwKv2MemTextureRasterSet}, {RwStdImageFormatFind, RwKv2MemImageFormatFind},
      {RwStdRasterSubRaster, RwKv2MemRasterSubRaster}, {RwStdRasterLock, RwKv2MemRasterLock},
      {RwStdRasterUnlock, RwKv2MemRasterUnlock},       {RwStdPaletteLock, RwKv2MemPaletteLock},
      {RwStdPaletteUnlock, RwKv2MemPaletteUnlock},     {RwStdNativeTextureSize, RwKv2MemNativeTextureSize},
      {RwStdNativeTextureRead, RwKv2MemNativeTextureRead}, {RwStdNativeTextureWrite, RwKv2MemNativeTextureWrite},
      {RwStdRasterMipLevels, RwKv2MemMipLevelsGet},
  };
  for (const auto& s : slots) {
    if (s.index < count) table[s.index] = s.f;
  }
}

int32_t RwKv2MemRasterMaxLevelsSet(int32_t levels) {
  int32_t previous = maxLevels;
  maxLevels = levels;
  return previous;
}

int32_t RwKv2MemRasterLevelCount(const Raster* raster) { return extOffset >= 0 ? Ext(raster)->levels : 1; }

int32_t RwKv2MemRasterCreate(void*, void* in, int32_t flags) {
  auto* r = static_cast<Raster*>(in);
  if (extOffset < 0) return 0;
  int32_t type = flags & RwRasterTypeMask;
  uint8_t format = uint8_t(flags >> 8);
  int32_t code = format & 0x0F;
  bool pal8 = format & 0x20, pal4 = format & 0x40;
  if (type == 3 || type > 5 || (pal8 && pal4) || ((pal8 || pal4) && type != RwRasterTypeTexture)) {
    Post(RwErrRasterFormat);
    return 0;
  }
  if (code == 0) {
    if (type == RwRasterTypeZBuffer) {
      code = r->depth == 32 ? 9 : 7;
    } else if (type == RwRasterTypeCamera || type == RwRasterTypeCameraTexture) {
      code = RwKv2DeviceStateGet()->frameFormat == 0x500 ? 5 : 1;
    } else if (pal8 || pal4) {
      code = 5;
    } else {
      switch (r->depth) {
        case 0:
        case 32: code = 5; break;
        case 24: code = 6; break;
        case 16: code = 1; break;
        default:
          Post(RwErrRasterFormat);
          return 0;
      }
    }
  }
  bool depthFormat = code == 7 || code == 9;
  if ((type == RwRasterTypeZBuffer) != depthFormat || (code != 1 && code != 5 && code != 6 && !depthFormat) ||
      ((pal8 || pal4) && code == 6)) {
    Post(RwErrRasterFormat);
    return 0;
  }
  int32_t depth = pal8 ? 8 : pal4 ? 4 : code == 1 || code == 7 ? 16 : code == 6 ? 24 : 32;
  if (r->depth != 0 && r->depth != depth) {
    Post(RwErrRasterDepth);
    return 0;
  }
  if (r->width < 0 || r->height < 0 || r->width > kLargestSide || r->height > kLargestSide) {
    Post(RwErrRasterTooBig);
    return 0;
  }
  r->depth = depth;
  r->type = uint8_t(type);
  r->flags = uint8_t(flags & 0xF8);
  r->format = uint8_t((format & 0xF0) | code);
  MemRasterExt* e = Ext(r);
  *e = MemRasterExt{(format & 0x80) ? LevelCountFor(r->width, r->height) : 1, 0, 0, 0, 0};
  Level l0 = LevelOf(r->width, r->height, depth, 0);
  r->stride = l0.stride;
  if (!(flags & RwRasterDontAllocate) && r->width > 0 && r->height > 0) {
    for (int32_t n = 0; n < e->levels; ++n) e->pixelBytes += LevelOf(r->width, r->height, depth, n).bytes;
    e->paletteBytes = pal8 || pal4 ? (1u << depth) * EntryBytes(r) : 0;
    auto* block = static_cast<uint8_t*>(Mem().zeroAlloc(1, e->pixelBytes + e->paletteBytes));
    if (!block) {
      Post(RwErrNoMemory);
      return 0;
    }
    r->pixels = block;
    r->palette = e->paletteBytes ? block + e->pixelBytes : nullptr;
  }
  r->basePixels = r->pixels;
  r->baseWidth = r->width;
  r->baseHeight = r->height;
  r->baseStride = r->stride;
  return 1;
}

int32_t RwKv2MemRasterDestroy(void*, void* in, int32_t) {
  auto* r = static_cast<Raster*>(in);
  if (!(r->flags & RwRasterDontAllocate) && r->parent == r && r->basePixels) Mem().free(r->basePixels);
  r->basePixels = r->pixels = r->palette = nullptr;
  return 1;
}

int32_t RwKv2MemRasterSubRaster(void* sub, void* in, int32_t) {
  auto* s = static_cast<Raster*>(sub);
  auto* p = static_cast<Raster*>(in);
  Raster* top = p->parent;
  s->format = top->format;
  s->depth = top->depth;
  s->stride = top->baseStride;
  s->type = top->type;
  s->baseWidth = s->width;
  s->baseHeight = s->height;
  s->baseStride = s->stride;
  s->pixels = s->basePixels =
      top->basePixels ? top->basePixels + s->offsetY * top->baseStride + s->offsetX * ((top->depth + 7) / 8) : nullptr;
  s->palette = top->palette;
  *Ext(s) = MemRasterExt{1, 0, 0, 0, 0};
  return 1;
}

int32_t RwKv2MemRasterLock(void* out, void* in, int32_t levelAndMode) {
  auto* r = static_cast<Raster*>(in);
  int32_t level = levelAndMode >> 8;
  int32_t mode = levelAndMode & 0xFF;
  MemRasterExt* e = Ext(r);
  if (r->type == RwRasterTypeZBuffer) {
    Post(RwErrRasterLock);
    return 0;
  }
  if (level < 0 || level >= e->levels) {
    Post(RwErrMipLevel);
    return 0;
  }
  if (!r->basePixels) return 0;
  uint8_t* p = r->basePixels;
  for (int32_t n = 0; n < level; ++n) p += LevelOf(r->baseWidth, r->baseHeight, r->depth, n).bytes;
  Level l = LevelOf(r->baseWidth, r->baseHeight, r->depth, level);
  r->pixels = p;
  if (level > 0) {
    r->width = l.width;
    r->height = l.height;
    r->stride = l.stride;
  }
  e->lockLevel = level;
  e->lockMode = mode;
  if (mode & RwRasterLockRead) r->privateFlags |= RwRasterPixelLockedRead;
  if (mode & RwRasterLockWrite) r->privateFlags |= RwRasterPixelLockedWrite;
  if (mode & RwRasterLockRaw) r->privateFlags |= RwRasterPixelLockedRaw;
  *static_cast<uint8_t**>(out) = p;
  return 1;
}

int32_t RwKv2MemRasterUnlock(void*, void* in, int32_t) {
  auto* r = static_cast<Raster*>(in);
  if (!(r->privateFlags & (RwRasterPixelLockedRead | RwRasterPixelLockedWrite))) return 0;
  bool wrote = r->privateFlags & RwRasterPixelLockedWrite;
  r->pixels = r->basePixels;
  r->width = r->baseWidth;
  r->height = r->baseHeight;
  r->stride = r->baseStride;
  r->privateFlags &= uint8_t(~(RwRasterPixelLockedRead | RwRasterPixelLockedWrite | RwRasterPixelLockedRaw));
  constexpr uint8_t autoMip = (RwRasterFormatMipmap | RwRasterFormatAutoMipmap) >> 8;
  if (wrote && (r->format & autoMip) == autoMip) RwTextureMipmapsGenerateCall(r);
  return 1;
}

int32_t RwKv2MemPaletteLock(void* out, void* in, int32_t mode) {
  auto* r = static_cast<Raster*>(in);
  if (!Pal(r)) return 0;
  if (mode & RwRasterLockWrite) r->privateFlags |= RwRasterPaletteLockedWrite;
  if (mode & RwRasterLockRead) r->privateFlags |= RwRasterPaletteLockedRead;
  *static_cast<uint8_t**>(out) = r->palette;
  return 1;
}

int32_t RwKv2MemPaletteUnlock(void*, void* in, int32_t) {
  auto* r = static_cast<Raster*>(in);
  if (!Pal(r)) return 0;
  r->privateFlags &= uint8_t(~(RwRasterPaletteLockedRead | RwRasterPaletteLockedWrite));
  return 1;
}

int32_t RwKv2MemMipLevelsGet(void* out, void* in, int32_t) {
  auto* r = static_cast<Raster*>(in);
  *static_cast<int32_t*>(out) = (r->format & (RwRasterFormatMipmap >> 8)) ? Ext(r)->levels : 1;
  return 1;
}

int32_t RwKv2MemRasterFromImage(void* out, void* in, int32_t) {
  auto* r = static_cast<Raster*>(out);
  auto* image = static_cast<Image*>(in);
  LockScope lock(r, RwRasterLockWrite, RwRasterPixelLockedWrite, RwRasterPaletteLockedWrite);
  if (!lock.ok || !r->pixels) return 0;
  int32_t width = image->width < r->width ? image->width : r->width;
  int32_t height = image->height < r->height ? image->height : r->height;
  bool imagePal = image->depth == 4 || image->depth == 8;
  int32_t imageLast = imagePal ? (1 << image->depth) - 1 : 0;
  auto source = [&](int32_t x, int32_t y) {
    const uint8_t* row = image->pixels + y * image->stride;
    return imagePal ? image->palette + 4 * (row[x] > imageLast ? imageLast : row[x]) : row + 4 * x;
  };
  if (Pal(r)) {
    int32_t entries = 1 << r->depth;
    if (imagePal && image->depth <= r->depth) {
      for (int32_t i = 0; i < (1 << image->depth); ++i) Encode(image->palette + 4 * i, Code(r), r->palette + i * EntryBytes(r));
      for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in8 = image->pixels + y * image->stride;
        uint8_t* row = r->pixels + y * r->stride;
        for (int32_t x = 0; x < width; ++x) IndexPut(r, row, x, in8[x] > imageLast ? uint8_t(imageLast) : in8[x]);
      }
      return 1;
    }
    PaletteQuantiser q;
    if (!RwPalQuantMake(&q)) return 0;
    Image* indices = RwImageMake(width, height, 8);
    if (!indices || !RwImagePixelsAlloc(indices)) {
      if (indices) RwImageFree(indices);
      RwPalQuantFree(&q);
      return 0;
    }
    uint8_t palette[1024];
    RwPalQuantAddImage(&q, image, 1.0f);
    RwPalQuantResolve(&q, palette, entries);
    Image view = *image;
    view.width = width;
    view.height = height;
    RwPalQuantMatch(indices->pixels, indices->stride, 8, false, &q, &view);
    RwPalQuantFree(&q);
    for (int32_t i = 0; i < entries; ++i) Encode(palette + 4 * i, Code(r), r->palette + i * EntryBytes(r));
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* row = r->pixels + y * r->stride;
      for (int32_t x = 0; x < width; ++x) IndexPut(r, row, x, indices->pixels[y * indices->stride + x]);
    }
    RwImageFree(indices);
    return 1;
  }
  int32_t bytes = r->depth / 8;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = r->pixels + y * r->stride;
    for (int32_t x = 0; x < width; ++x) Encode(source(x, y), Code(r), row + bytes * x);
  }
  return 1;
}

int32_t RwKv2MemImageFromRaster(void* out, void* in, int32_t) {
  auto* image = static_cast<Image*>(out);
  auto* r = static_cast<Raster*>(in);
  LockScope lock(r, RwRasterLockRead, RwRasterPixelLockedRead | RwRasterPixelLockedWrite,
                 RwRasterPaletteLockedRead | RwRasterPaletteLockedWrite);
  if (!lock.ok || !r->pixels || !image->pixels) return 0;
  int32_t width = image->width < r->width ? image->width : r->width;
  int32_t height = image->height < r->height ? image->height : r->height;
  if (image->depth == 4 || image->depth == 8) {
    if (!Pal(r) || r->depth > image->depth) return 0;
    for (int32_t i = 0; i < (1 << r->depth); ++i) Decode(r->palette + i * EntryBytes(r), Code(r), image->palette + 4 * i);
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* row = r->pixels + y * r->stride;
      for (int32_t x = 0; x < width; ++x) image->pixels[y * image->stride + x] = IndexAt(r, row, x);
    }
    return 1;
  }
  if (image->depth != 32) return 0;
  int32_t bytes = r->depth / 8;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = r->pixels + y * r->stride;
    uint8_t* dest = image->pixels + y * image->stride;
    for (int32_t x = 0; x < width; ++x) {
      if (Pal(r)) Decode(r->palette + IndexAt(r, row, x) * EntryBytes(r), Code(r), dest + 4 * x);
      else Decode(row + bytes * x, Code(r), dest + 4 * x);
    }
  }
  return 1;
}

int32_t RwKv2MemImageFormatFind(void* out, void* in, int32_t flags) {
  auto* d = static_cast<Raster*>(out);
  auto* image = static_cast<Image*>(in);
  int32_t type = flags & RwRasterTypeMask;
  d->width = image->width;
  d->height = image->height;
  d->depth = 0;
  d->type = uint8_t(type);
  d->flags = uint8_t(flags & 0xF8);
  bool mode32 = RwKv2DeviceStateGet()->frameFormat == 0x500;
  switch (type) {
    case RwRasterTypeNormal:
      d->format = uint8_t((flags >> 8) & 0x0F ? (flags >> 8) & 0x0F : 0x01);
      return 1;
    case RwRasterTypeZBuffer:
      d->format = 0;
      return 1;
    case RwRasterTypeCamera:
    case RwRasterTypeCameraTexture:
      d->format = mode32 ? 0x05 : 0x01;
      return 1;
    case RwRasterTypeTexture: {
      int32_t format = ((flags >> 8) & 0x90) + (image->depth == 4 ? 0x45 : image->depth == 8 ? 0x25 : 0x05);
      if (!mode32 && RwImageAlphaClassify(image) != RwImageAlphaGraded) format -= 4;
      d->format = uint8_t(format);
      auto floorPow2 = [](int32_t n) {
        int32_t p = 1;
        while (p * 2 <= n && p < 1024) p *= 2;
        return p;
      };
      d->width = floorPow2(image->width);
      d->height = floorPow2(image->height);
      return 1;
    }
    default:
      return 0;
  }
}

int32_t RwKv2MemTextureRasterSet(void* texture, void* raster, int32_t) {
  static_cast<Texture*>(texture)->raster = static_cast<Raster*>(raster);
  return 1;
}

int32_t RwKv2MemNativeTextureSize(void* out, void* in, int32_t) {
  auto* t = static_cast<Texture*>(in);
  if (!t->raster) return 0;
  const MemRasterExt* e = Ext(t->raster);
  *static_cast<int32_t*>(out) = int32_t(20 + RwStringChunkSize(t->name) + 12 + RwStringChunkSize(t->mask) + 12 +
                                        e->pixelBytes + e->paletteBytes + 100);
  return 1;
}

int32_t RwKv2MemNativeTextureWrite(void* out, void* in, int32_t) {
  auto* stream = static_cast<Stream*>(out);
  auto* t = static_cast<Texture*>(in);
  Raster* r = t->raster;
  if (!r || (r->privateFlags & 0x1E) || !r->basePixels) return 0;
  const MemRasterExt* e = Ext(r);
  uint8_t platform[8];
  PutLe(platform, kPlatformTag);
  PutLe(platform + 4, t->filterAddressing & 0xFFFF);
  uint8_t header[kHeaderBytes] = {};
  PutLe(header + 0, uint32_t(r->baseWidth));
  PutLe(header + 4, uint32_t(r->baseHeight));
  PutLe(header + 8, uint32_t(r->depth));
  PutLe(header + 12, uint32_t(RwRasterMakeFlagsGet(r)));  // storage form 0 in the high half
  PutLe(header + 28, uint32_t((e->levels - 1) * 4));
  PutLe(header + 48, e->pixelBytes);
  PutLe(header + 52, e->paletteBytes);
  uint32_t data = e->pixelBytes + e->paletteBytes;
  bool ok = RwStreamChunkHeadPut(stream, RwChunkStruct, 8, RwLibraryVersion, RwLibraryBuild) &&
            RwStreamBytesPut(stream, platform, 8) && RwStringChunkWrite(t->name, stream) &&
            RwStringChunkWrite(t->mask, stream) &&
            RwStreamChunkHeadPut(stream, RwChunkStruct, data + 88, RwLibraryVersion, RwLibraryBuild) &&
            RwStreamChunkHeadPut(stream, RwChunkStruct, kHeaderBytes, RwLibraryVersion, RwLibraryBuild) &&
            RwStreamBytesPut(stream, header, kHeaderBytes) &&
            RwStreamChunkHeadPut(stream, RwChunkStruct, data, RwLibraryVersion, RwLibraryBuild) &&
            RwStreamBytesPut(stream, r->basePixels, data);
  return ok ? 1 : 0;
}

int32_t RwKv2MemNativeTextureRead(void* out, void* in, int32_t) {
  auto* stream = static_cast<Stream*>(in);
  uint32_t length = 0;
  uint8_t platform[8];
  if (!SeekStruct(stream, &length) || !RwStreamStructBodyGet(stream, length, platform, sizeof(platform))) return 0;
  if (GetLe(platform) != kPlatformTag) return 0;
  char name[kNameBuffer], mask[kNameBuffer];
  if (!RwStringChunkRead(name, kNameBuffer, stream) || !RwStringChunkRead(mask, kNameBuffer, stream)) return 0;
  uint8_t header[kHeaderBytes];
  if (!SeekStruct(stream, &length) || !SeekStruct(stream, &length) ||
      !RwStreamStructBodyGet(stream, length, header, kHeaderBytes)) {
    return 0;
  }
  uint32_t flagsAndForm = GetLe(header + 12);
  if ((flagsAndForm >> 16) > 1) return 0;  // the packed form needs the console's own rasters
  int32_t levels = int32_t(GetLe(header + 28) & 0xFF) / 4 + 1;
  int32_t previous = RwKv2MemRasterMaxLevelsSet(levels);
  Raster* r = RwRasterMake(int32_t(GetLe(header)), int32_t(GetLe(header + 4)), int32_t(GetLe(header + 8)),
                           int32_t(flagsAndForm & 0xFFFF) & ~RwRasterDontAllocate);
  RwKv2MemRasterMaxLevelsSet(previous);
  if (!r) return 0;
  const MemRasterExt* e = Ext(r);
  uint32_t data = e->pixelBytes + e->paletteBytes;
  bool ok = e->levels == levels && e->pixelBytes == GetLe(header + 48) && e->paletteBytes == GetLe(header + 52) &&
            data > 0 && SeekStruct(stream, &length) && length >= data &&
            RwStreamStructBodyGet(stream, length, r->basePixels, data);
  Texture* t = ok ? RwTextureMake(r) : nullptr;
  if (!t) {
    RwRasterFree(r);
    return 0;
  }
  RwTextureNameAssign(t, name);
  RwTextureMaskNameAssign(t, mask);
  uint32_t word = GetLe(platform + 4) & 0xFFFF;
  if ((word & RwTextureAddressVMask) == 0) word |= (word & RwTextureAddressUMask) << 4;
  t->filterAddressing = word;
  *static_cast<Texture**>(out) = t;
  return 1;
}
