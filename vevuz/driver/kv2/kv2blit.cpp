// Raster blits and clears (see the header).
#include "vevuz/driver/kv2/kv2blit.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/dma.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/baraster.h"

namespace {

// Shared by all blits: RwKv2RasterContextSet sets the target and its rectangle,
// RwKv2BlitRastersMake the two strip rasters, and RwKv2BlitBegin saves filter bits here for
// RwKv2BlitEnd.
Kv2BlitState g_blit{};

Kv2DeviceState& S() { return *RwKv2DeviceStateGet(); }
Kv2RasterExt* Ext(const Raster* r) { return RwKv2RasterExtGet(const_cast<Raster*>(r)); }

uint64_t HalfLine() {
  // The half-line bit of the drawing offset while an interlaced frame-rendering mode
  // draws its odd field.
  const Kv2DeviceState& s = S();
  // The Y offset starts at bit 32 in sixteenths of a line, so bit 35 stands for 8/16, half a line.
  return (s.interlaceHalfLine && (s.frameParity & 1)) ? 1ull << 35 : 0;
}

// Pixels alone are not enough: the main-memory paths write to a target only while it is locked for
// reading or writing.
bool Locked(const Raster* r) { return r->pixels && (r->privateFlags & (RwRasterPixelLockedRead | RwRasterPixelLockedWrite)); }

// A use of the source by the queued blit: the cache keeps its data until the DMA is done.
void SourceUse(Raster* r) { RwKv2TexCacheRasterUse(r); }

// Draws `src` (clipped source rectangle) into the camera context at `dst` in strips.
int32_t GsRender(Raster* source, const Kv2Rect& src, const Kv2Rect& dst, bool blend, bool scaled) {
  Kv2BlitState& b = g_blit;
  // Both work rasters are needed, as the loop swaps between them; without RwKv2BlitRastersMake the
  // blit fails here.
  if (!b.blitStrips[0] || !b.blitStrips[1]) return 0;
  RwKv2BlitBegin(RwRasterTypeCamera);
  int32_t row = 0;
  int64_t yFixed = int64_t(dst.y) << 16;
  // Destination lines per source line in 16.16 fixed point: 128 lines onto 64 give 32768, half a
  // line each.
  const int64_t step = src.height > 0 ? (int64_t(65536) * dst.height) / src.height : 0;
  while (row < src.height) {
    const int32_t r = std::min(src.height - row, 64);
    // When more lines follow, a strip loads 64 lines but draws 63, so the line below its lower
    // edge is in the texture too. The next strip starts with that line. A source of 100 lines
    // draws 63, then 37.
    const bool more = row + r < src.height;
    Raster* work = b.blitStrips[b.blitStripIndex];
    // The raster is about to view other pixels, so what the cache holds for its last strip must go
    // first.
    RwKv2TexCacheInvalidate(work);
    work->flags |= RwRasterDontAllocate;
    // Leaving the loop, not the function, lets RwKv2BlitEnd still run.
    if (!RwRasterSubRegionSet(work, source, src.x, src.y + row, src.width, r)) break;
    RwKv2BlitStripTexture(work);
    // A strip whose upload fails is not drawn, but the row still advances, so the loop ends.
    if (RwKv2TexCacheUpload(work, 0)) {
      const int32_t drawn = more ? r - 1 : r;
      int32_t y0, y1, x1;
      if (scaled) {
        // One strip's y1 and the next one's y0 come from the same fixed-point sum, so rounding
        // leaves no gap or overlap between strips.
        y0 = int32_t(yFixed >> 16);
        y1 = int32_t((yFixed + step * drawn) >> 16);
        x1 = dst.x + dst.width;
      } else {
        y0 = dst.y + row;
        y1 = y0 + drawn;
        x1 = dst.x + src.width;
      }
      // Texture coordinates are in sixteenths of a texel: 8 is the centre of the first one, and a
      // width of 64 ends at 1016, the centre of the last.
      RwKv2BlitSprite(dst.x, y0, x1, y1, 8, 8, src.width * 16 - 8, drawn * 16 - 8 + (more ? 0 : 0), blend ? 1 : 0);
    }
    const int32_t advance = more ? r - 1 : r;
    yFixed += step * advance;
    row += advance;
    // The strip just queued keeps its raster untouched while the next one is set up in the other.
    b.blitStripIndex ^= 1;
  }
  RwKv2BlitEnd();
  SourceUse(source);
  // The work rasters view the source only for this blit.
  for (Raster* w : b.blitStrips) RwKv2TexCacheInvalidate(w);
  return 1;
}

// Pixel helpers of the main-memory path.
uint32_t Load(const uint8_t* p, int32_t bytes) {
  // Starting from 0 leaves the unread bytes clear when a two-byte pixel is loaded.
  uint32_t v = 0;
  std::memcpy(&v, p, size_t(bytes));
  return v;
}
void StoreBytes(uint8_t* p, uint32_t v, int32_t bytes) { std::memcpy(p, &v, size_t(bytes)); }

// One source pixel onto one destination pixel with the blend rules of the memory path.
void BlendPixel(uint8_t* d, const uint8_t* s, int32_t bytes) {
  if (bytes == 2) {
    // 16-bit pixels are all or nothing: with bit 15 set the source replaces the destination,
    // otherwise the destination stays.
    if (Load(s, 2) & 0x8000) std::memcpy(d, s, 2);
    return;
  }
  const uint32_t sv = Load(s, 4);
  // An alpha of 128 or more counts as opaque and copies the whole pixel, alpha included.
  if (sv & 0x80000000u) {
    std::memcpy(d, s, 4);
    return;
  }
  const uint32_t dv = Load(d, 4);
  // 128 stands for one. With a = 64, source 200 over destination 100 gives (12800 + 6400) >> 7 =
  // 150.
  const uint32_t a = (sv >> 24) & 0x7F, inv = 128 - a;
  uint32_t out = 0;
  for (int32_t c = 0; c < 24; c += 8) {
    const uint32_t sc = (sv >> c) & 255, dc = (dv >> c) & 255;
    out |= (((sc * a + dc * inv) >> 7) & 255) << c;
  }
  // The source alpha is weighted by itself: a = 64 over 128 gives (8192 + 4096) >> 7 = 96.
  out |= (((((dv >> 24) & 255) * inv + a * a) >> 7) & 255) << 24;
  StoreBytes(d, out, 4);
}

int32_t MemoryRender(Raster* ctx, Raster* source, const Kv2Rect& src, const Kv2Rect& dst, int32_t kind) {
  // The memory path converts no formats: beyond a locked target and source pixels, both rasters
  // must have the same pixel size, 2 or 4 bytes. Kind 2 copies whole rows, the others go through
  // BlendPixel.
  if (!Locked(ctx) || !source->pixels) return 0;
  const int32_t db = (ctx->depth + 7) / 8, sb = (source->depth + 7) / 8;
  if (kind == 2) {
    if (db != sb || (db != 2 && db != 4)) return 0;
    for (int32_t y = 0; y < dst.height; ++y)
      std::memcpy(ctx->pixels + (dst.y + y) * ctx->stride + dst.x * db,
                  source->pixels + (src.y + y) * source->stride + src.x * sb, size_t(dst.width * db));
    return 1;
  }
  if (db != sb || (db != 2 && db != 4)) return 0;
  for (int32_t y = 0; y < dst.height; ++y) {
    // Nearest source row and column by integer error terms.
    const int32_t sy = src.y + (kind == 1 ? y * src.height / dst.height : y);
    for (int32_t x = 0; x < dst.width; ++x) {
      // Two source columns on four destination columns give 0, 0, 1, 1; rounding down keeps the
      // index inside the source rectangle.
      const int32_t sx = src.x + (kind == 1 ? x * src.width / dst.width : x);
      BlendPixel(ctx->pixels + (dst.y + y) * ctx->stride + (dst.x + x) * db,
                 source->pixels + sy * source->stride + sx * sb, db);
    }
  }
  return 1;
}

// kind 0 render, 1 render scaled, 2 render fast.
int32_t Render(Raster* source, Kv2Rect dst, int32_t kind) {
  Kv2BlitState& b = g_blit;
  Raster* ctx = b.blitTarget;
  if (!ctx || !source) return 0;
  Kv2Rect src{0, 0, source->width, source->height};
  // Unscaled kinds take their size from the source, which is why their callers pass 0 for width
  // and height.
  if (kind != 1) dst.width = source->width, dst.height = source->height;
  // Clipping works in the coordinates of blitRect, so it must come before the subtraction below.
  const int32_t kept = kind == 1 ? RwKv2BlitClipScaled(&src, &dst) : RwKv2BlitClip(&src, &dst);
  // Nothing visible is a success, not a failure.
  if (!kept) return 1;
  const int32_t st = source->type & 0x7F;
  if (st == RwRasterTypeZBuffer || st == RwRasterTypeCamera) return 0;
  // Positions are relative to the context raster.
  dst.x -= b.blitRect.x;
  dst.y -= b.blitRect.y;
  // Camera targets are drawn through GS packets, normal and texture rasters by the CPU. Any other
  // target, a z-buffer among them, gives 0.
  switch (ctx->type & 0x7F) {
    case RwRasterTypeCamera: return GsRender(source, src, dst, kind != 2, kind == 1);
    case RwRasterTypeNormal:
    case RwRasterTypeTexture: return MemoryRender(ctx, source, src, dst, kind);
    default: return 0;
  }
}

}  // namespace

Kv2BlitState* RwKv2BlitStateGet() { return &g_blit; }

// Gives the index of the highest set bit: 64 and 100 both give 6, and 0 gives -1.
int32_t RwKv2Log2(uint32_t word) {
  int32_t n = -1;
  while (word) {
    word >>= 1;
    ++n;
  }
  return n;
}

int32_t RwKv2RasterContextSet(void*, void* in, int32_t) {
  auto* r = static_cast<Raster*>(in);
  g_blit.blitTarget = r;
  // The rectangle is a copy, so a raster moved or resized later must be set again. A null raster
  // clears it, and renders and clears then return 0.
  g_blit.blitRect = r ? Kv2Rect{r->offsetX, r->offsetY, r->width, r->height} : Kv2Rect{};
  return 1;
}

void RwKv2BlitBegin(int32_t k) {
  Kv2DeviceState& s = S();
  // Kept in the device state because RwKv2BlitEnd writes this same frame value back.
  s.frameImage = RwKv2DrawFrameGet();
  // The count must match the registers written below: three in either branch, then alpha and
  // offset.
  if (!RwKv2GsPacketBegin(5)) return;
  if (k == RwRasterTypeCamera) {
    // The branches mirror each other: a camera gets a zero upper half in the frame register and
    // depth bit 32 set, the other case a full upper half and bit 32 clear. The images in the
    // device state keep their own values for RwKv2BlitEnd.
    RwKv2DmaPacketReg(Kv2RegFrame1, s.frameImage & 0xFFFFFFFFull);
    RwKv2DmaPacketReg(Kv2RegZbuf1, s.depthImage | 1ull << 32);
    RwKv2DmaPacketReg(Kv2RegTest1, (s.testImage & 0xFFFABFFEull) | 0x30000);
  } else {
    RwKv2DmaPacketReg(Kv2RegZbuf1, s.depthImage & ~(1ull << 32));
    RwKv2DmaPacketReg(Kv2RegFrame1, (s.frameImage & 0xFFFFFFFFull) | 0xFFFFFFFFull << 32);
    RwKv2DmaPacketReg(Kv2RegTest1, (s.testImage & 0xFFFBBFFEull) | 0x30000);
  }
  RwKv2DmaPacketReg(Kv2RegAlpha, 0x44);
  const Kv2Rect& k2 = g_blit.blitRect;
  // Each coordinate is cut to 12 bits and put in sixteenths, X in the low half and Y from bit 32:
  // x = 10 gives 160.
  RwKv2DmaPacketReg(Kv2RegOffset1, uint64_t(uint32_t(k2.x) & 0xFFF) * 16 |
                                       (uint64_t(uint32_t(k2.y) & 0xFFF) * 16) << 32 | HalfLine());
  // Bits 0x1E0 are replaced in the state's copy alone, with no register write, until RwKv2BlitEnd
  // puts them back.
  g_blit.savedFilter = s.filterImage & 0x1E0;
  s.filterImage = (s.filterImage & ~uint64_t(0x1E0)) | 0x60;
}

void RwKv2BlitSprite(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t u0, int32_t v0, int32_t u1, int32_t v1,
                     int32_t blend) {
  if (!RwKv2GsPacketBegin(6)) return;
  // Positions arrive in whole pixels and are scaled to sixteenths here; texture coordinates must
  // already be in sixteenths and keep 14 bits.
  auto xy = [](int32_t x, int32_t y) { return uint64_t(uint32_t(x * 16) & 0xFFFF) | uint64_t(uint32_t(y * 16) & 0xFFFF) << 16; };
  auto uv = [](int32_t u, int32_t v) { return uint64_t(uint32_t(u) & 0x3FFF) | uint64_t(uint32_t(v) & 0x3FFF) << 16; };
  // Blending differs in bit 0x40 alone. Each corner's texture coordinate is written ahead of its
  // position.
  RwKv2DmaPacketReg(Kv2RegPrim, blend ? 0x156 : 0x116);
  RwKv2DmaPacketReg(Kv2RegUv, uv(u0, v0));
  RwKv2DmaPacketReg(Kv2RegXyz2, xy(x0, y0));
  RwKv2DmaPacketReg(Kv2RegRgbaq, 0x80FFFFFFull);
  RwKv2DmaPacketReg(Kv2RegUv, uv(u1, v1));
  RwKv2DmaPacketReg(Kv2RegXyz2, xy(x1, y1));
}

void RwKv2BlitEnd() {
  Kv2DeviceState& s = S();
  if (RwKv2GsPacketBegin(5)) {
    // The stored half-line bit is removed first, so that the current field alone decides it.
    const uint64_t offset = (s.offsetImage & ~(1ull << 35)) | HalfLine();
    RwKv2DmaPacketReg(Kv2RegFrame1, s.frameImage);
    RwKv2DmaPacketReg(Kv2RegZbuf1, s.depthImage);
    RwKv2DmaPacketReg(Kv2RegAlpha, s.alphaImage);
    RwKv2DmaPacketReg(Kv2RegOffset1, offset);
    RwKv2DmaPacketReg(Kv2RegOffset2, offset);
  }
  s.filterImage = (s.filterImage & ~uint64_t(0x1E0)) | g_blit.savedFilter;
  // The strips used textures of their own, so the raster remembered from before the blit no longer
  // holds.
  s.textureRaster = nullptr;
}

namespace {

// Cuts one axis of the destination to [lo, lo + len); the source start moves by what
// the low side loses.
void ClipAxis(int32_t& dpos, int32_t& dlen, int32_t& spos, int32_t lo, int32_t len) {
  // A span of 50 at -10 against lo = 0 becomes 40 at 0, with the source start moved by 10.
  if (dpos < lo) {
    const int32_t d = lo - dpos;
    dlen -= d;
    spos += d;
    dpos = lo;
  }
  if (dpos + dlen > lo + len) dlen = lo + len - dpos;
}

// As ClipAxis, the source losing on each side its share of what the destination loses.
void ClipAxisScaled(int32_t& dpos, int32_t& dlen, int32_t& spos, int32_t& slen, int32_t lo, int32_t len) {
  if (dpos < lo) {
    const int32_t d = lo - dpos;
    // The share is taken from the lengths before either shrinks: losing 10 of 50 destination
    // pixels costs a 100-pixel source 20, leaving 80 onto 40.
    const int32_t cut = slen * d / dlen;
    spos += cut;
    slen -= cut;
    dlen -= d;
    dpos = lo;
  }
  if (dpos + dlen > lo + len) {
    const int32_t e = dpos + dlen - (lo + len);
    // slen must change before dlen, as the division needs the old length. Losing 10 more turns 80
    // onto 40 into 60 onto 30.
    slen -= e * slen / dlen;
    dlen -= e;
  }
}

}  // namespace

int32_t RwKv2BlitClip(Kv2Rect* src, Kv2Rect* dst) {
  const Kv2Rect& k = g_blit.blitRect;
  // Edges are half open, so a rectangle that ends exactly at k.x lies outside.
  if (dst->x >= k.x + k.width || dst->x + dst->width <= k.x || dst->y >= k.y + k.height ||
      dst->y + dst->height <= k.y)
    return 0;
  ClipAxis(dst->x, dst->width, src->x, k.x, k.width);
  ClipAxis(dst->y, dst->height, src->y, k.y, k.height);
  if (dst->width <= 0 || dst->height <= 0) return 0;
  // Without scaling both rectangles have one size, so the source takes the clipped one and any
  // width it came with is ignored.
  src->width = dst->width;
  src->height = dst->height;
  return 1;
}

int32_t RwKv2BlitClipScaled(Kv2Rect* src, Kv2Rect* dst) {
  const Kv2Rect& k = g_blit.blitRect;
  // Checked first because ClipAxisScaled divides by these lengths.
  if (dst->width <= 0 || dst->height <= 0) return 0;
  if (dst->x >= k.x + k.width || dst->x + dst->width <= k.x || dst->y >= k.y + k.height ||
      dst->y + dst->height <= k.y)
    return 0;
  ClipAxisScaled(dst->x, dst->width, src->x, src->width, k.x, k.width);
  ClipAxisScaled(dst->y, dst->height, src->y, src->height, k.y, k.height);
  // This also turns away a source that was empty from the start.
  return (src->width > 0 && src->height > 0 && dst->width > 0 && dst->height > 0) ? 1 : 0;
}

void RwKv2BlitStripTexture(Raster* w) {
  Kv2RasterExt* e = Ext(w);
  // Packets made for the raster's previous strip go before its description changes.
  RwKv2TexCachePacketsFree(w);
  // Rounds up to a power of two: 100 gives 199, highest bit 7, so 128, while 64 gives 127 and
  // stays 64.
  const uint32_t W = 1u << std::max(0, RwKv2Log2(uint32_t(std::max(w->width, 1)) * 2 - 1));
  const uint32_t H = 1u << std::max(0, RwKv2Log2(uint32_t(std::max(w->height, 1)) * 2 - 1));
  const uint32_t lw = uint32_t(RwKv2Log2(W)), lh = uint32_t(RwKv2Log2(H));
  // The height's exponent straddles the two words: its low two bits land at bit 30 here, the next
  // two at the bottom of hi. The buffer width counts units of 64 and is at least 1.
  uint32_t lo = lw << 26 | lh << 30 | (W < 64 ? 1 : W / 64) << 14;
  uint32_t hi = (lh >> 2) & 3;
  e->lodBias = 0;
  const int32_t kind = w->format & 0x6F;
  const int32_t code = w->format & 0x0F;
  if (kind == 0x21 || kind == 0x25) {
    lo |= Kv2PsmT8 << 20;
    hi |= kind == 0x21 ? 0x2050002Cu : 0x2000002Cu;
  } else if (kind == 0x41 || kind == 0x45) {
    lo |= Kv2PsmT4 << 20;
    hi |= kind == 0x41 ? 0x2050002Cu : 0x2000002Cu;
  } else if (code == 1) {
    lo |= Kv2PsmCt16s << 20;
    hi |= 0x2C;
  } else if (code == 6) {
    lo |= Kv2PsmCt24 << 20;
  } else {
    hi |= 0x2C;
  }
  e->tex0[0] = lo;
  e->tex0[1] = hi;
  const int32_t bytes = (w->depth + 7) / 8;
  e->pixelBytes = W * H * uint32_t(bytes);
  e->paletteBytes = (w->format & 0x60) ? 1 : 0;
  auto ceil = [](int32_t a, int32_t b) { return uint32_t((a + b - 1) / b); };
  if (w->depth >= 17) {
    // Space is counted in pages of 2048 words, each covering 64 by 32 pixels at this depth: 640 by
    // 64 needs 10 * 2 pages, 40960 words.
    e->videoWords = ceil(w->width, 64) * ceil(w->height, 32) * 2048;
  } else if (w->depth == 16) {
    e->videoWords = ceil(w->width, 64) * ceil(w->height, 64) * 2048;
  } else {
    const uint32_t t = (w->depth == 8 ? ceil(w->width, 128) * ceil(w->height, 64)
                                      : ceil(w->width, 128) * ceil(w->height, 128)) *
                       2048;
    // Palette formats get 4096 extra words, and the palette offset, in units of 64 words, lies
    // 2048 into them. For 8 bits at 256 by 64, t is 4096, so 8192 words and offset 96.
    e->videoWords = t + 4096;
    e->clutOffset = (t + 2048) / 64;
  }
  e->mipImages[0] = e->mipImages[2] = 0x4000;
  e->mipImages[1] = e->mipImages[3] = 0x400004;
  e->levelByte = 0;
  e->formFlags &= Kv2FormSwizzle8;
}

int32_t RwKv2BlitRastersMake() {
  g_blit.blitTarget = nullptr;
  for (Raster*& w : g_blit.blitStrips) {
    // Made with no size or pixels of their own; GsRender points them at parts of the source.
    w = RwRasterMake(0, 0, 0, RwRasterTypeNormal | RwRasterDontAllocate);
    if (!w) {
      // Works on a half-made pair, since the freeing skips null entries.
      RwKv2BlitRastersFree();
      return 0;
    }
  }
  g_blit.blitStripIndex = 0;
  return 1;
}

void RwKv2BlitRastersFree() {
  for (Raster*& w : g_blit.blitStrips) {
    if (w) {
      // The cache must let go of the raster while it still exists.
      RwKv2TexCacheInvalidate(w);
      RwRasterFree(w);
    }
    w = nullptr;
  }
  g_blit.blitTarget = nullptr;
}

int32_t RwKv2RasterClearRect(void*, void* in, int32_t value) {
  Raster* ctx = g_blit.blitTarget;
  if (!ctx || !in) return 0;
  Kv2Rect r = *static_cast<const Kv2Rect*>(in);
  const uint32_t v = uint32_t(value);
  switch (ctx->type & 0x7F) {
    // Both kinds share one packet: RwKv2BlitBegin sets the registers by type, and the value goes
    // out as colour and also as depth in the positions' upper half.
    case RwRasterTypeZBuffer:
    case RwRasterTypeCamera: {
      RwKv2BlitBegin(ctx->type & 0x7F);
      if (RwKv2GsPacketBegin(4)) {
        uint64_t colour = v;
        if ((ctx->format & 0x0F) == 1) {
          // Spreads a 5-5-5-1 value over four bytes, the low three bits of each colour staying 0:
          // 0x801F becomes 0x800000F8.
          colour = uint64_t((v & 0x1F) << 3) | uint64_t(((v >> 5) & 0x1F) << 3) << 8 |
                   uint64_t(((v >> 10) & 0x1F) << 3) << 16 | uint64_t((v & 0x8000) >> 8) << 24;
        }
        auto xyz = [&](int32_t x, int32_t y) {
          return uint64_t(uint32_t(x * 16) & 0xFFFF) | uint64_t(uint32_t(y * 16) & 0xFFFF) << 16 | uint64_t(v) << 32;
        };
        RwKv2DmaPacketReg(Kv2RegPrim, 6);
        RwKv2DmaPacketReg(Kv2RegXyz2, xyz(r.x, r.y));
        RwKv2DmaPacketReg(Kv2RegRgbaq, colour);
        RwKv2DmaPacketReg(Kv2RegXyz2, xyz(r.x + r.width, r.y + r.height));
      }
      RwKv2BlitEnd();
      return 1;
    }
    case RwRasterTypeNormal:
    case RwRasterTypeTexture: {
      if (!Locked(ctx)) return 0;
      // Depths 9 to 16 fill two bytes and 25 to 32 four; any other depth is refused.
      const int32_t bytes = ctx->depth >= 9 && ctx->depth <= 16 ? 2 : ctx->depth >= 25 && ctx->depth <= 32 ? 4 : 0;
      if (!bytes) return 0;
      // The fill stays inside the raster whatever rectangle it is given.
      const int32_t x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
      const int32_t x1 = std::min(r.x + r.width, ctx->width), y1 = std::min(r.y + r.height, ctx->height);
      for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) StoreBytes(ctx->pixels + y * ctx->stride + x * bytes, v, bytes);
      return 1;
    }
    default: return 0;
  }
}

int32_t RwKv2RasterClear(void*, void*, int32_t value) {
  Raster* ctx = g_blit.blitTarget;
  if (!ctx) return 0;
  // Starts at 0, 0 and not at the raster's offset, because clear rectangles are relative to the
  // target.
  Kv2Rect all{0, 0, ctx->width, ctx->height};
  return RwKv2RasterClearRect(nullptr, &all, value);
}

int32_t RwKv2RasterRender(void* source, void* in, int32_t) {
  // The input must point to two integers, x and y; Render fills in the size from the source.
  const auto* p = static_cast<const int32_t*>(in);
  return Render(static_cast<Raster*>(source), Kv2Rect{p[0], p[1], 0, 0}, 0);
}

int32_t RwKv2RasterRenderScaled(void* source, void* in, int32_t) {
  return Render(static_cast<Raster*>(source), *static_cast<const Kv2Rect*>(in), 1);
}

int32_t RwKv2RasterRenderFast(void* source, void* in, int32_t) {
  Raster* ctx = g_blit.blitTarget;
  // Refused before clipping, as Render would return 1 for a rectangle wholly outside the target.
  if (ctx && (ctx->type & 0x7F) == RwRasterTypeZBuffer) return 0;
  const auto* p = static_cast<const int32_t*>(in);
  return Render(static_cast<Raster*>(source), Kv2Rect{p[0], p[1], 0, 0}, 2);
}
