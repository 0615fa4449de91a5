// Image to console raster and back, colour to pixel and back.
#include "vevuz/driver/kv2/kv2pixel.h"

#include <cstring>

#include "platform/gpu/dma.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/bapalqnt.h"
#include "vevuz/src/baraster.h"

namespace {

// The low four format bits choose the pixel layout: 1 is 5-5-5-1 in two bytes, 6 is three colour
// bytes without alpha, and other values take the four-byte default of Encode and Decode.
int32_t Code(const Raster* r) { return r->format & 0x0F; }
bool Pal(const Raster* r) { return (r->format & 0x60) != 0; }
uint32_t EntryBytes(const Raster* r) { return Code(r) == 1 ? 2 : 4; }

// One RGBA colour in a raster's pixel (or colour-table entry) encoding.
void Encode(const uint8_t* rgba, int32_t code, uint8_t* out) {
  switch (code) {
    case 1: {
      const uint32_t v = uint32_t(rgba[0] >> 3) | uint32_t(rgba[1] >> 3) << 5 | uint32_t(rgba[2] >> 3) << 10 |
                         uint32_t(rgba[3] >> 7) << 15;
      out[0] = uint8_t(v);
      out[1] = uint8_t(v >> 8);
      return;
    }
    // Leaves out[3] as it was, so a caller with a four-byte pixel has to fill the last byte
    // itself, as RwKv2RgbToPixel does.
    case 6: std::memcpy(out, rgba, 3); return;
    default:
      std::memcpy(out, rgba, 3);
      out[3] = RwKv2AlphaToGs(rgba[3]);
      return;
  }
}

// Undoes Encode except for what the encoding dropped: five-bit channels come back with their low
// three bits zero, so 255 returns as 248, and the single alpha bit becomes 0 or 255.
void Decode(const uint8_t* in, int32_t code, uint8_t* rgba) {
  switch (code) {
    case 1: {
      const uint32_t v = uint32_t(in[0]) | uint32_t(in[1]) << 8;
      rgba[0] = uint8_t((v & 31) << 3);
      rgba[1] = uint8_t(((v >> 5) & 31) << 3);
      rgba[2] = uint8_t(((v >> 10) & 31) << 3);
      rgba[3] = (v & 0x8000) ? 255 : 0;
      return;
    }
    case 6:
      std::memcpy(rgba, in, 3);
      rgba[3] = 255;
      return;
    default:
      std::memcpy(rgba, in, 3);
      rgba[3] = RwKv2AlphaFromGs(in[3]);
      return;
  }
}

// Palette index of column x, where row is the byte holding the raster's first column. A sub-raster
// may begin in the middle of a byte, so offsetX decides the nibble: with offsetX 1, x 0 is the
// high nibble of byte 0 and x 1 the low nibble of byte 1.
uint8_t IndexAt(const Raster* r, const uint8_t* row, int32_t x) {
  if (r->depth == 8) return row[x];
  const int32_t px = x + r->offsetX;
  const uint8_t byte = row[px / 2 - r->offsetX / 2];
  return (px & 1) ? uint8_t(byte >> 4) : uint8_t(byte & 0x0F);
}

void IndexPut(Raster* r, uint8_t* row, int32_t x, uint8_t index) {
  if (r->depth == 8) {
    row[x] = index;
    return;
  }
  const int32_t px = x + r->offsetX;
  uint8_t& byte = row[px / 2 - r->offsetX / 2];
  // Two columns share this byte, so the neighbour's nibble is kept; a larger index loses its upper
  // bits.
  byte = (px & 1) ? uint8_t((byte & 0x0F) | (index & 0x0F) << 4) : uint8_t((byte & 0xF0) | (index & 0x0F));
}

// Colour-table entry i of an 8-bit (GS order) or 4-bit raster as RGBA.
void ClutRead(const Raster* r, uint32_t i, uint8_t* rgba) {
  const uint32_t at = r->depth == 8 ? RwKv2ClutSwap(i) : i;
  Decode(r->palette + at * EntryBytes(r), Code(r), rgba);
}

// Locks level 0 (and the palette) unless already held as asked; releases only what it took.
struct LockScope {
  Raster* raster;
  bool pixels = false, palette = false, ok = false;
  LockScope(Raster* r, int32_t mode, uint8_t heldPixels, uint8_t heldPalette) : raster(r) {
    uint8_t* unused = nullptr;
    if (!(r->privateFlags & heldPixels)) pixels = RwKv2RasterLock(&unused, r, mode) != 0;
    ok = pixels || (r->privateFlags & heldPixels);
    if (ok && Pal(r) && !(r->privateFlags & heldPalette)) {
      palette = RwKv2RasterPaletteLock(&unused, r, mode) != 0;
      ok = palette;
    }
  }
  // Also runs after a failed palette lock, when ok is false but pixels is true, so the pixel lock
  // taken first is still given back.
  ~LockScope() {
    if (palette) RwKv2RasterPaletteUnlock(nullptr, raster, 0);
    if (pixels) RwKv2RasterUnlock(nullptr, raster, 0);
  }
};

const VideoModeInfo* Mode() { return RwKv2ModeRow(RwKv2DeviceStateGet()->modeIndex); }

}  // namespace

void RwKv2PaletteUpload(Raster* r, const uint8_t* rgba, int32_t entries) {
  if (!r->palette) return;
  const int32_t size = 1 << r->depth;
  // The mask drops bits 0x10 and 0x80, which RwKv2RasterFormatFind may carry over from its flags;
  // palettes of three-byte colours are turned away.
  const int32_t kind = r->format & 0x6F;
  if (kind != 0x20 && kind != 0x21 && kind != 0x25 && kind != 0x40 && kind != 0x41 && kind != 0x45) return;
  // Interrupts stay off while the table is written back, as the DMA may read it.
  const bool on = plat::InterruptsAreOn();
  if (on) plat::InterruptsOff();
  // Surplus entries are dropped; with fewer, such as 16 for an 8-bit raster, the other table
  // positions keep their contents.
  for (int32_t i = 0; i < entries && i < size; ++i) {
    const uint32_t at = r->depth == 8 ? RwKv2ClutSwap(uint32_t(i)) : uint32_t(i);
    Encode(rgba + 4 * i, Code(r), r->palette + at * EntryBytes(r));
  }
  // A caller that came in with interrupts off keeps them off.
  if (on) plat::InterruptsOn();
}

// Fills a Raster used as a description: type and flags come from the low byte of flags, format
// bits from the byte above. An unknown type returns 0 with the fields before the switch already
// overwritten.
int32_t RwKv2RasterFormatFind(void* out, void* in, int32_t flags) {
  auto* d = static_cast<Raster*>(out);
  auto* image = static_cast<Image*>(in);
  const int32_t type = flags & RwRasterTypeMask;
  d->width = image->width;
  d->height = image->height;
  d->depth = 0;
  d->type = uint8_t(type);
  d->flags = uint8_t(flags & 0xF8);
  const VideoModeInfo* m = Mode();
  const bool mode32 = m && m->depth == 32;
  switch (type) {
    case RwRasterTypeNormal: d->format = uint8_t((flags >> 8) & 0x0F ? (flags >> 8) & 0x0F : 0x01); return 1;
    case RwRasterTypeZBuffer: d->format = 0; return 1;
    case RwRasterTypeCamera:
    case RwRasterTypeCameraTexture: d->format = mode32 ? 0x05 : 0x01; return 1;
    case RwRasterTypeTexture: {
      int32_t format = ((flags >> 8) & 0x90) + (image->depth == 4 ? 0x45 : image->depth == 8 ? 0x25 : 0x05);
      // Taking 4 away turns 0x05, 0x25 and 0x45 into 0x01, 0x21 and 0x41, the 5-5-5-1 forms.
      // Graded alpha would not survive in one bit, so such images keep four-byte colour. In a
      // 32-bit mode the alpha scan is skipped.
      if (!mode32 && RwImageAlphaClassify(image) != RwImageAlphaGraded) format -= 4;
      d->format = uint8_t(format);
      // Largest power of two not above n, held between 1 and 1024: 100 gives 64, 2000 gives 1024.
      auto floorPow2 = [](int32_t n) {
        int32_t p = 1;
        while (p * 2 <= n && p < 1024) p *= 2;
        return p;
      };
      d->width = floorPow2(image->width);
      d->height = floorPow2(image->height);
      return 1;
    }
    default: return 0;
  }
}

int32_t RwKv2RasterImageWrite(void* out, void* in, int32_t) {
  auto* r = static_cast<Raster*>(out);
  auto* image = static_cast<Image*>(in);
  const bool imagePal = image->depth == 4 || image->depth == 8;
  if (!imagePal && image->depth != 32) return 0;
  const int32_t code = Code(r);
  if (code != 1 && code != 5 && code != 6) return 0;
  if (Pal(r) && r->depth != 4 && r->depth != 8) return 0;
  if (!Pal(r) && r->depth != 16 && r->depth != 24 && r->depth != 32) return 0;
  LockScope lock(r, RwRasterLockWrite, RwRasterPixelLockedWrite, RwRasterPaletteLockedWrite);
  if (!lock.ok || !r->pixels) return 0;
  const int32_t width = image->width < r->width ? image->width : r->width;
  const int32_t height = image->height < r->height ? image->height : r->height;
  // Image pixels hold one index per byte even at depth 4, so a stray value is clamped to the last
  // entry, 15 or 255, before it is used.
  const int32_t last = imagePal ? (1 << image->depth) - 1 : 0;
  if (Pal(r)) {
    // Indices are copied as they stand when they fit the raster. An 8-bit image for a 4-bit
    // raster, or a 32-bit image, needs a new palette from the quantiser.
    const bool direct = imagePal && (r->depth == 8 || image->depth == 4);
    if (direct) {
      RwKv2PaletteUpload(r, image->palette, 1 << image->depth);
      for (int32_t y = 0; y < height; ++y) {
        const uint8_t* src = image->pixels + y * image->stride;
        uint8_t* row = r->pixels + y * r->stride;
        for (int32_t x = 0; x < width; ++x) IndexPut(r, row, x, src[x] > last ? uint8_t(last) : src[x]);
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
    const int32_t entries = 1 << r->depth;
    RwPalQuantAddImage(&q, image, 1.0f);
    RwPalQuantResolve(&q, palette, entries);
    // A shallow copy with the clipped size, sharing the image's pixels and palette: matching then
    // stays within the indices buffer, and view must not be freed.
    Image view = *image;
    view.width = width;
    view.height = height;
    RwPalQuantMatch(indices->pixels, indices->stride, 8, false, &q, &view);
    RwPalQuantFree(&q);
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* row = r->pixels + y * r->stride;
      for (int32_t x = 0; x < width; ++x) IndexPut(r, row, x, indices->pixels[y * indices->stride + x]);
    }
    RwImageFree(indices);
    RwKv2PaletteUpload(r, palette, entries);
    return 1;
  }
  const int32_t bytes = r->depth / 8;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = image->pixels + y * image->stride;
    uint8_t* row = r->pixels + y * r->stride;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* c = imagePal ? image->palette + 4 * (src[x] > last ? last : src[x]) : src + 4 * x;
      Encode(c, code, row + bytes * x);
    }
  }
  return 1;
}

int32_t RwKv2ImageRasterRead(void* out, void* in, int32_t) {
  auto* image = static_cast<Image*>(out);
  auto* r = static_cast<Raster*>(in);
  if (!image->pixels) return 0;
  const bool ok4 = image->depth == 4 && r->depth == 4;
  // A 4-bit raster fits an 8-bit image, which then holds indices 0 to 15, but an 8-bit raster is
  // refused for a 4-bit image.
  const bool ok8 = image->depth == 8 && (r->depth == 8 || r->depth == 4);
  if (!ok4 && !ok8 && image->depth != 32) return 0;
  LockScope lock(r, RwRasterLockRead, RwRasterPixelLockedRead, RwRasterPaletteLockedRead);
  if (!lock.ok || !r->pixels) return 0;
  const int32_t width = image->width < r->width ? image->width : r->width;
  const int32_t height = image->height < r->height ? image->height : r->height;
  if (image->depth != 32) {
    // Fills as many entries as the raster has, so an 8-bit image read from a 4-bit raster gets 16
    // and keeps the rest of its palette.
    for (int32_t i = 0; i < (1 << r->depth); ++i) ClutRead(r, uint32_t(i), image->palette + 4 * i);
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* row = r->pixels + y * r->stride;
      for (int32_t x = 0; x < width; ++x) image->pixels[y * image->stride + x] = IndexAt(r, row, x);
    }
    return 1;
  }
  const int32_t bytes = r->depth / 8;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = r->pixels + y * r->stride;
    uint8_t* dest = image->pixels + y * image->stride;
    for (int32_t x = 0; x < width; ++x) {
      if (Pal(r)) ClutRead(r, IndexAt(r, row, x), dest + 4 * x);
      else Decode(row + bytes * x, Code(r), dest + 4 * x);
    }
  }
  return 1;
}

int32_t RwKv2RgbToPixel(void* out, void* in, int32_t format) {
  const auto* rgba = static_cast<const uint8_t*>(in);
  // Zeroed so that a two-byte pixel leaves the upper half of the result 0.
  uint8_t bytes[4] = {};
  switch (format & 0x0F00) {
    case 0:
    case 0x0100: Encode(rgba, 1, bytes); break;
    case 0x0500: Encode(rgba, 5, bytes); break;
    case 0x0600:
      Encode(rgba, 6, bytes);
      // Encode does not write this byte for three-byte colour; 0x80 is full GS alpha.
      bytes[3] = 0x80;
      break;
    default: return 0;
  }
  uint32_t v;
  std::memcpy(&v, bytes, 4);
  *static_cast<uint32_t*>(out) = v;
  return 1;
}

int32_t RwKv2PixelToRgb(void* out, void* in, int32_t format) {
  // Reads four bytes whatever the format, so even a 5-5-5-1 pixel must be passed in a whole 32-bit
  // value.
  const uint32_t v = *static_cast<const uint32_t*>(in);
  uint8_t bytes[4];
  std::memcpy(bytes, &v, 4);
  auto* rgba = static_cast<uint8_t*>(out);
  switch (format & 0x0F00) {
    case 0:
    case 0x0100: Decode(bytes, 1, rgba); return 1;
    case 0x0500: Decode(bytes, 5, rgba); return 1;
    case 0x0600: Decode(bytes, 6, rgba); return 1;
    default: return 0;
  }
}
