#include "platform/gpu/gs.h"

#include <pthread.h>
#include <sys/mman.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#endif

#include "platform/gpu/gs_internal.h"
#include "platform/gpu/gsmem.h"
#include "platform/settings.h"
#include "platform/vram.h"

namespace plat {
namespace {

uint32_t Bits(uint64_t v, int lo, int n) { return static_cast<uint32_t>((v >> lo) & ((1ull << n) - 1)); }
float AsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

struct Vertex {
  int32_t x, y;  // 1/16 pixel, drawing offset already taken off
  uint32_t z;
  int r, g, b, a;
  float s, t, q;
  uint32_t u, v;  // 1/16 texel
  int f;
};

// One texture coordinate of a sprite's column or row: the wrapped texel coordinates, the
// filter's fraction and the coordinates' shares of the texel's block number (a block
// number is the sum of a share from u and a share from v).
struct TexAxis {
  int a, b, frac;         // texel coordinates (b = a + 1 wrapped), 1/16 fraction
  uint32_t partA, partB;  // their shares of the block number
};

struct Frag {
  int r, g, b, a;
  uint32_t z;
  float u, v;  // texels
  int f;
  float q = 1.0f;  // for the level of detail
};

struct Transfer {
  int dir = -1;  // -1 none, 0 host to local, 1 local to host
  uint32_t base = 0, width = 0, psm = 0;
  uint32_t x0 = 0, y0 = 0, w = 0, h = 0;
  uint32_t x = 0, y = 0;
  uint8_t carry[4] = {0, 0, 0, 0};  // bytes of a pixel split between two quadwords
  uint32_t carried = 0;
};

struct Path {
  uint64_t tagLo = 0, tagHi = 0;
  uint32_t loops = 0;  // loops left of the current tag
  uint32_t regs = 0, reg = 0;
  uint32_t mode = 0;
  bool active = false;
};

// Rows of a texture's level 0 decoded to colours side by side, for a triangle whose rows
// each sample one or two texel rows, as the blits of a shadow's filter passes and a
// jersey's picture do: a row's texels are looked up (through the palette, or expanded from
// 16 bits) once rather than once per pixel that samples them, and pixels at consecutive
// texels read them in one load. Only the columns the triangle's texture coordinates reach
// are decoded, so a narrow strip of a wide texture decodes a narrow strip. It is filled for
// one triangle at a time, which never draws into its own texture (the textured rows are
// only drawn a row ahead when the texture lies apart from the frame and the depth buffer)
// and never changes the palette or the texture alpha registers, so what it holds stays
// what video memory and the palette hold.
struct TexRowCache {
  static constexpr int kSlots = 4, kWidest = 256, kPad = 8;
  int first, width;  // the columns decoded, [first, first + width): whole blocks' rows
  uint32_t widthIn64;
  int rows[kSlots];  // the texel row a slot holds, -1 none
  // kPad texels either side: a group's lanes before and after the span read there.
  alignas(32) uint32_t texels[kSlots][kPad + kWidest + kPad];
};

// Where a triangle's texture u depends on the column alone and v on the row alone (an
// axis-aligned quad drawn with one q, as a 2D pass draws it), each column's texels and
// filter fraction, worked out once per triangle for its columns [x0, x0 + count): the
// columns' places in decoded texel rows (`decoded`, counted from the rows' first column)
// or their byte offsets from the texel row's in video memory, and the 1/16 fraction.
struct TexColumns {
  static constexpr int kMost = 2048 + 16;  // a scissor's columns, from a multiple of 8 to one
  int x0, count;
  bool decoded;
  // What the table was made from (the next triangle of a quad mostly has the same, and
  // takes it as it is): valid, u's form, the decoded rows' columns, the texture's format,
  // filter and wrap across.
  bool valid;
  float uRef, dudx;
  int32_t uX;
  int first, width;
  uint32_t tpsm, umode, tw, umin, umax;
  bool linear;
  alignas(32) int32_t a[kMost], b[kMost], frac[kMost];
};

// A row of a triangle for the textured rows (TexQuads): its span [lo, hi] in the row y,
// the edge functions at lo and the depth's quotient and remainder there.
struct TexSpan {
  int y;
  int64_t lo, hi, w0, w1, zq, zr;
};
// The texture colours the textured rows hold at a time (at least a row's).
constexpr int kTexelsHeld = 8192;

struct Gs {
  uint64_t regs[256];
  Vertex queue[3];
  int queued = 0;
  float q = 1.0f;
  uint32_t clut[256];  // the palette buffer, as 0xAABBGGRR
  uint32_t clutCbp0 = 0xFFFFFFFF, clutCbp1 = 0xFFFFFFFF;
  Transfer trx;
  Path path;
  GsDisplay display{0, 10, kPsmCt32, 640, 448};
  GsCounters counters{};
  uint64_t rectsMerged = 0;  // triangle pairs drawn as one rectangle (RectDraw)
  uint32_t clutVersion = 0;  // counts the palette buffer's loads
};

Gs g;

// The widest span a primitive has: a scissor's columns.
constexpr int kSpanMost = 2048;

// A drawing thread's own scratch, apart from the state (a reset need not clear it): each
// thread that draws has one, so that threads drawing rows of the same primitives side by
// side share nothing they write. Never from main memory's heap: the host's drawing threads
// are no part of the programs' memory.
struct Raster {
  float spanScratch[kSpanMost];  // a sprite's texture coordinate per column
  TexAxis spanColumns[kSpanMost];  // a sprite's texel places per column
  uint32_t spanTexels[kSpanMost];  // a row's texture colours
  Frag spanFrags[kSpanMost];  // a triangle row's fragments, or its anti-aliased edge's
  struct EdgePlace {
    int x, y, cover;
  } edgePlaces[kSpanMost];  // the anti-aliased edge's pixels and their coverage
  TexRowCache texRows;  // a triangle's decoded texel rows
  // The textured rows' scratch: a triangle's texels by column, its rows, and their texture
  // colours.
  TexColumns texColumns;
  TexSpan texSpans[2048];  // at most a scissor's rows
  alignas(32) uint32_t rowTexels[kTexelsHeld];
  // The depths of those rows' pixels, and per group of pixels whether any passes the depth
  // test, where that is tested first.
  alignas(32) uint32_t rowDepths[kTexelsHeld];
  uint8_t rowPassed[kTexelsHeld / 4];
  // Counts since they were last added to the processor's counters.
  uint64_t pixels = 0;
  uint64_t texRowsDecoded = 0;
  Raster* next = nullptr;  // every thread's, for the counts
};
Raster* g_rasters = nullptr;
std::mutex g_rastersLock;
thread_local Raster* t_raster = nullptr;

[[gnu::noinline]] Raster& RasterMake() {
  void* at = std::aligned_alloc(64, (sizeof(Raster) + 63) & ~size_t(63));
  if (!at) std::abort();
  Raster* r = ::new (at) Raster();
  std::lock_guard<std::mutex> hold(g_rastersLock);
  r->next = g_rasters;
  g_rasters = r;
  t_raster = r;
  return *r;
}
// This thread's scratch.
[[gnu::always_inline]] inline Raster& Rast() {
  Raster* r = t_raster;
  if (!r) [[unlikely]] return RasterMake();
  return *r;
}


// ---- video memory -----------------------------------------------------------------------

[[gnu::always_inline]] inline uint32_t BitsPerPixel(uint32_t psm) {
  switch (psm) {
    case kPsmCt16:
    case kPsmCt16s:
    case kPsmZ16:
    case kPsmZ16s:
      return 16;
    case kPsmT8:
      return 8;
    case kPsmT4:
      return 4;
    default:
      return 32;
  }
}

[[gnu::always_inline]] inline uint32_t PixelBit(uint32_t psm, uint32_t baseBytes, uint32_t width, uint32_t x, uint32_t y) {
  return GsPixelBitAddress(psm, baseBytes / kGsBlockBytes, width / 64, x, y);
}

// Video memory, looked up once per entry into the processor (the mapping can change
// between calls: tests release it and a new program maps it again).
uint8_t* g_mem = nullptr;
[[gnu::always_inline]] inline uint8_t* Mem() { return g_mem; }
// Written only when it moves (video memory was released, and with it everything drawn
// finished): the drawing threads read it while this thread decodes the next batch.
void MemRefresh() {
  uint8_t* m = VramBaseDrawing();
  if (m == g_mem) return;
  g_mem = m;
  // Video memory is a shared mapping of a file in the state folder: where the machine runs
  // short of memory, the kernel takes its pages back and every pixel drawn on one of them
  // then waits for it to be read in again (on a busy machine most of a frame's processor
  // time went there). Held in memory it is only written out now and then. Where the
  // process may not lock that much it draws as before.
  if (m) (void)::mlock(m, kVramSize);
}

[[gnu::always_inline]] inline uint32_t Load32(uint32_t at) {
  uint32_t v;
  std::memcpy(&v, Mem() + (at & (kVramSize - 4)), 4);
  return v;
}
[[gnu::always_inline]] inline void Save32(uint32_t at, uint32_t v) { std::memcpy(Mem() + (at & (kVramSize - 4)), &v, 4); }
[[gnu::always_inline]] inline uint32_t Load16(uint32_t at) {
  uint16_t v;
  std::memcpy(&v, Mem() + (at & (kVramSize - 2)), 2);
  return v;
}
[[gnu::always_inline]] inline void Save16(uint32_t at, uint32_t v) {
  uint16_t s = static_cast<uint16_t>(v);
  std::memcpy(Mem() + (at & (kVramSize - 2)), &s, 2);
}

// A pixel at a bit address (PixelBit), read and written in its format.
[[gnu::always_inline]] inline uint32_t FetchAt(uint32_t psm, uint32_t bit) {
  uint32_t at = bit / 8;
  if (BitsPerPixel(psm) == 16) return Load16(at);
  switch (psm) {
    case kPsmT8:
      return Mem()[at];
    case kPsmT4:
      return (Mem()[at] >> (bit & 4)) & 0xF;
    case kPsmT8h:
      return Load32(at) >> 24;
    case kPsmT4hl:
      return (Load32(at) >> 24) & 0xF;
    case kPsmT4hh:
      return Load32(at) >> 28;
    case kPsmCt24:
    case kPsmZ24:
      return Load32(at) & 0xFFFFFF;
    default:
      return Load32(at);
  }
}

[[gnu::always_inline]] inline void StoreAt(uint32_t psm, uint32_t bit, uint32_t value) {
  uint32_t at = bit / 8;
  if (BitsPerPixel(psm) == 16) {
    Save16(at, value);
    return;
  }
  switch (psm) {
    case kPsmT8:
      Mem()[at] = static_cast<uint8_t>(value);
      return;
    case kPsmT4: {
      uint8_t& b = Mem()[at];
      b = (bit & 4) ? uint8_t((b & 0x0F) | (value & 0xF) << 4) : uint8_t((b & 0xF0) | (value & 0xF));
      return;
    }
    case kPsmT8h:
      Save32(at, (Load32(at) & 0x00FFFFFF) | (value & 0xFF) << 24);
      return;
    case kPsmT4hl:
      Save32(at, (Load32(at) & 0xF0FFFFFF) | (value & 0xF) << 24);
      return;
    case kPsmT4hh:
      Save32(at, (Load32(at) & 0x0FFFFFFF) | (value & 0xF) << 28);
      return;
    case kPsmCt24:
    case kPsmZ24:
      Save32(at, (Load32(at) & 0xFF000000) | (value & 0xFFFFFF));
      return;
    default:
      Save32(at, value);
      return;
  }
}

uint32_t Fetch(uint32_t psm, uint32_t baseBytes, uint32_t width, uint32_t x, uint32_t y) {
  return FetchAt(psm, PixelBit(psm, baseBytes, width, x, y));
}
void Store(uint32_t psm, uint32_t baseBytes, uint32_t width, uint32_t x, uint32_t y, uint32_t value) {
  StoreAt(psm, PixelBit(psm, baseBytes, width, x, y), value);
}

// 16-bit colour (5-5-5-1) to and from 0xAABBGGRR with alpha 0x80 for the set bit.
uint32_t From16(uint32_t p) {
  uint32_t r = (p & 0x1F) << 3, gr = ((p >> 5) & 0x1F) << 3, b = ((p >> 10) & 0x1F) << 3;
  return r | gr << 8 | b << 16 | ((p & 0x8000) ? 0x80u : 0u) << 24;
}
uint32_t To16(int r, int gr, int b, int a) {
  return uint32_t(r >> 3) | uint32_t(gr >> 3) << 5 | uint32_t(b >> 3) << 10 | (a & 0x80 ? 0x8000u : 0u);
}
uint32_t Pack(int r, int gr, int b, int a) { return uint32_t(r) | uint32_t(gr) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }

// ---- palette buffer ---------------------------------------------------------------------

// A 16-bit palette or texel expanded through the texture alpha register.
uint32_t Expand16(uint32_t p) {
  const uint64_t texa = g.regs[kGsTexA];
  uint32_t rgb = From16(p) & 0xFFFFFF;
  uint32_t a;
  if (p & 0x8000) a = Bits(texa, 32, 8);
  else a = (Bits(texa, 15, 1) && (p & 0x7FFF) == 0) ? 0 : Bits(texa, 0, 8);
  return rgb | a << 24;
}

// Finishes what is queued to be drawn (see "drawing on several threads" below) before
// pixels (0..xmax, y0..y1) of a buffer are read, or with `write` written, by anything but
// the queued primitives, where those draw on them or, for a write, read them.
void BatchBefore(uint32_t psm, uint32_t baseBlock, uint32_t widthIn64, uint32_t xmax, uint32_t y0, uint32_t y1, bool write);

// Loads the palette buffer as the tex0 word's load control asks.
void ClutLoad(uint64_t tex0) {
  uint32_t cld = Bits(tex0, 61, 3), cbp = Bits(tex0, 37, 14);
  bool load = false;
  switch (cld) {
    case 1: load = true; break;
    case 2: load = true; g.clutCbp0 = cbp; break;
    case 3: load = true; g.clutCbp1 = cbp; break;
    case 4: load = cbp != g.clutCbp0; g.clutCbp0 = cbp; break;
    case 5: load = cbp != g.clutCbp1; g.clutCbp1 = cbp; break;
    default: break;
  }
  if (!load) return;
  uint32_t psm = Bits(tex0, 20, 6), cpsm = Bits(tex0, 51, 4), csa = Bits(tex0, 56, 5);
  bool four = psm == kPsmT4 || psm == kPsmT4hl || psm == kPsmT4hh;
  uint32_t count = four ? 16 : 256;
  uint32_t first = four ? csa * 16 : 0;
  const bool csm1 = Bits(tex0, 55, 1) == 0;
  const uint32_t base = cbp * kGsBlockBytes;
  const bool sixteen = cpsm == kPsmCt16 || cpsm == kPsmCt16s;
  if (csm1) {
    BatchBefore(cpsm, cbp, 1, 15, 0, 15, false);
  } else {
    const uint64_t texclut = g.regs[kGsTexClut];
    const uint32_t row = Bits(texclut, 12, 10);
    BatchBefore(cpsm, cbp, std::max<uint32_t>(Bits(texclut, 0, 6), 1), Bits(texclut, 6, 6) * 16 + count - 1, row, row, false);
  }
  ++g.clutVersion;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t raw;
    if (csm1) {
      // The first storage mode reads the table as a rectangle uploaded at buffer width 1:
      // 16 x 16 entries for 8-bit indices, 8 x 2 for 4-bit ones. An 8-bit table's entries
      // 8-15 and 16-23 of every 32 change places, as the hardware's palette layout has them.
      const uint32_t stored = four ? i : ((i & ~0x18u) | ((i & 8) << 1) | ((i & 0x10) >> 1));
      const uint32_t across = four ? 8 : 16;
      raw = Fetch(cpsm, base, 64, stored % across, stored / across);
    } else {
      // The second storage mode: one row at the palette register's offset.
      const uint64_t texclut = g.regs[kGsTexClut];
      const uint32_t cbw = std::max<uint32_t>(Bits(texclut, 0, 6), 1) * 64;
      raw = Fetch(cpsm, base, cbw, Bits(texclut, 6, 6) * 16 + i, Bits(texclut, 12, 10));
    }
    g.clut[(first + i) & 255] = sixteen ? Expand16(raw) : raw;
  }
}

// ---- the pixel pipeline -----------------------------------------------------------------

// Four floats or ints side by side: the compiler's portable vectors.
using V4f = float __attribute__((vector_size(16)));
using V4i = int32_t __attribute__((vector_size(16)));

// What a primitive draws with: its context's registers, the registers both contexts share
// that its pixels read, and the palette (the buffer itself, or a copy of it as it was when
// the primitive came, for a primitive drawn later on other threads). `epoch` names the
// registers' values: it changes whenever one of them may have.
struct Ctx {
  uint64_t frame, zbuf, offset, scissor, test, alpha, tex0, tex1, clamp, fba, mip1, mip2;
  uint64_t texa, fogcol, pabe, dthe, dimx, colclamp;
  const uint32_t* clut;
  uint64_t epoch;
};

// Bumped wherever a register a primitive's pipeline is made from may change (never goes
// back, not even at a reset: pipelines made before stay apart).
uint64_t g_epoch = 1;

Ctx Context(int c) {
  return Ctx{g.regs[kGsFrame1 + c], g.regs[kGsZbuf1 + c],   g.regs[kGsXyOffset1 + c], g.regs[kGsScissor1 + c],
             g.regs[kGsTest1 + c],  g.regs[kGsAlpha1 + c],  g.regs[kGsTex0_1 + c],    g.regs[kGsTex1_1 + c],
             g.regs[kGsClamp1 + c], g.regs[kGsFba1 + c],    g.regs[kGsMipTbp1_1 + c], g.regs[kGsMipTbp2_1 + c],
             g.regs[kGsTexA],       g.regs[kGsFogCol],      g.regs[kGsPabe],          g.regs[kGsDthe],
             g.regs[kGsDimx],       g.regs[kGsColClamp],    g.clut,                   g_epoch};
}

constexpr uint32_t ZMax(uint32_t zpsm) {
  switch (zpsm & 0xF) {
    case 0: return 0xFFFFFFFF;
    case 1: return 0xFFFFFF;
    default: return 0xFFFF;
  }
}


// One mip level of the texture: where it lies, its size and its clamp region, all at
// the level's scale.
struct TexLevel {
  uint32_t baseBlock, widthIn64;
  uint32_t tw, th;
  uint32_t umin, umax, vmin, vmax;
};

// Everything a primitive's pixels need from the registers, decoded once per primitive
// instead of once per pixel. The arithmetic per pixel is the same either way.
struct Pipe {
  int sx0, sx1, sy0, sy1;  // scissor, inclusive
  bool frameOk;            // a frame buffer width other than 0
  uint32_t fpsm, fbaseBlock, fwidth64, fbmsk;
  bool sixteen;
  bool textured, tcc;
  uint32_t tfx, tpsm, umode, vmode;
  bool lodFixed, magLinear, lodMatters;
  float lodK, lodScale;
  uint32_t mmin;
  int top;
  TexLevel levels[7];
  uint32_t ta0, ta1;
  bool aem;
  // Where a 4-bit texture's palette starts in the palette buffer (its 16 entries were
  // loaded there, ClutLoad); 0 for 8-bit indices.
  uint32_t clutOffset;
  bool fog;
  int fogR, fogG, fogB;
  bool ate;
  uint32_t atst, afail;
  int aref;
  bool date, datm;
  bool zmsk, zte;
  uint32_t ztst, zpsm, zbaseBlock, zmax;
  bool zLikeFrame;  // the depth buffer's pixels lie as the frame's
  bool abe, pabe;
  uint32_t sa, sb, sc, sd;
  int fix;
  int pickA[2], pickB[2], pickC[2], pickD[2];  // masks of source and destination per selection
  int fixC;                                    // the fixed alpha where it is the factor, else 0
  bool dither, colClamp, fba;
  uint64_t dimx;
  uint32_t (*texture)(const Pipe&, const Frag&);
  void (*textureRow)(const Pipe&, const Frag*, int, uint32_t*);  // a row of fragments' texture colours
  const uint32_t* clut;  // the palette buffer as the primitive reads it
};

// The level of detail's settings of texture register 1.
void LevelFieldsSet(Pipe& p, uint64_t t1) {
  p.lodFixed = Bits(t1, 0, 1);
  p.lodK = float(int32_t(Bits(t1, 32, 12) << 20) >> 20) / 16.0f;
  p.lodScale = float(1 << Bits(t1, 19, 2));
  p.magLinear = Bits(t1, 5, 1) == 1;
  p.mmin = Bits(t1, 6, 3);
  p.top = int(std::min<uint32_t>(Bits(t1, 2, 3), 6));
}

Pipe PipeMake(const Ctx& c, uint64_t prim) {
  Pipe p{};
  const uint64_t s = c.scissor;
  p.sx0 = int(Bits(s, 0, 11)), p.sx1 = int(Bits(s, 16, 11)), p.sy0 = int(Bits(s, 32, 11)), p.sy1 = int(Bits(s, 48, 11));
  p.fpsm = Bits(c.frame, 24, 6);
  p.fwidth64 = Bits(c.frame, 16, 6);
  p.frameOk = p.fwidth64 != 0;
  p.fbaseBlock = Bits(c.frame, 0, 9) * (kGsPageBytes / kGsBlockBytes);
  p.fbmsk = Bits(c.frame, 32, 32);
  p.sixteen = p.fpsm == kPsmCt16 || p.fpsm == kPsmCt16s;
  p.textured = Bits(prim, 4, 1);
  if (p.textured) {
    const uint64_t t = c.tex0, t1 = c.tex1;
    p.tcc = Bits(t, 34, 1);
    p.tfx = Bits(t, 35, 2);
    p.tpsm = Bits(t, 20, 6);
    p.umode = Bits(c.clamp, 0, 2), p.vmode = Bits(c.clamp, 2, 2);
    LevelFieldsSet(p, t1);
    // Without mip levels and with the same filter both ways the level of detail changes
    // nothing: it is not worked out per pixel.
    const bool minLinear = p.mmin == 1 || p.mmin == 4 || p.mmin == 5;
    p.lodMatters = !((p.mmin < 2 || p.top == 0) && minLinear == p.magLinear);
    for (int level = 0; level < 7; ++level) {
      TexLevel& l = p.levels[level];
      l.tw = std::max(1u << std::min<uint32_t>(Bits(t, 26, 4), 10) >> level, 1u);
      l.th = std::max(1u << std::min<uint32_t>(Bits(t, 30, 4), 10) >> level, 1u);
      l.umin = Bits(c.clamp, 4, 10) >> level, l.umax = Bits(c.clamp, 14, 10) >> level;
      l.vmin = Bits(c.clamp, 24, 10) >> level, l.vmax = Bits(c.clamp, 34, 10) >> level;
      uint32_t base = Bits(t, 0, 14), width = Bits(t, 14, 6);
      if (level > 0) {
        // Levels 1-3 and 4-6 from the two mip base registers, three levels each.
        const uint64_t mip = level <= 3 ? c.mip1 : c.mip2;
        const int at = ((level - 1) % 3) * 20;
        base = Bits(mip, at, 14);
        width = Bits(mip, at + 14, 6);
      }
      l.baseBlock = base;
      l.widthIn64 = std::max<uint32_t>(width, 1);
    }
    const uint64_t texa = c.texa;
    p.ta0 = Bits(texa, 0, 8), p.ta1 = Bits(texa, 32, 8), p.aem = Bits(texa, 15, 1);
    const bool four = p.tpsm == kPsmT4 || p.tpsm == kPsmT4hl || p.tpsm == kPsmT4hh;
    p.clutOffset = four ? Bits(t, 56, 5) * 16 : 0;
  }
  p.fog = Bits(prim, 5, 1);
  const uint64_t fc = c.fogcol;
  p.fogR = int(Bits(fc, 0, 8)), p.fogG = int(Bits(fc, 8, 8)), p.fogB = int(Bits(fc, 16, 8));
  const uint64_t test = c.test;
  p.ate = Bits(test, 0, 1);
  p.atst = Bits(test, 1, 3), p.aref = int(Bits(test, 4, 8)), p.afail = Bits(test, 12, 2);
  p.date = Bits(test, 14, 1), p.datm = Bits(test, 15, 1);
  p.zte = Bits(test, 16, 1), p.ztst = Bits(test, 17, 2);
  p.zmsk = Bits(c.zbuf, 32, 1);
  p.zpsm = Bits(c.zbuf, 24, 4) | 0x30;
  p.zbaseBlock = Bits(c.zbuf, 0, 9) * (kGsPageBytes / kGsBlockBytes);
  p.zmax = ZMax(p.zpsm);
  p.zLikeFrame = GsLayoutOf(p.fpsm) == GsLayoutOf(p.zpsm);
  p.abe = Bits(prim, 6, 1);
  p.pabe = Bits(c.pabe, 0, 1);
  const uint64_t al = c.alpha;
  p.sa = Bits(al, 0, 2), p.sb = Bits(al, 2, 2), p.sc = Bits(al, 4, 2), p.sd = Bits(al, 6, 2);
  p.fix = int(Bits(al, 32, 8));
  auto masks = [](uint32_t sel, int* m) { m[0] = sel == 0 ? -1 : 0, m[1] = sel == 1 ? -1 : 0; };
  masks(p.sa, p.pickA), masks(p.sb, p.pickB), masks(p.sc, p.pickC), masks(p.sd, p.pickD);
  p.fixC = p.sc >= 2 ? p.fix : 0;
  p.dither = p.sixteen && Bits(c.dthe, 0, 1);
  p.dimx = c.dimx;
  p.colClamp = Bits(c.colclamp, 0, 1);
  p.fba = Bits(c.fba, 0, 1);
  p.texture = nullptr;
  p.textureRow = nullptr;
  p.clut = c.clut;
  return p;
}

[[gnu::always_inline]] inline int Wrap(int c, uint32_t mode, uint32_t size, uint32_t minv, uint32_t maxv) {
  switch (mode) {
    case 0: return int(uint32_t(c) & (size - 1));
    case 1: return std::clamp(c, 0, int(size) - 1);
    case 2: return std::clamp(c, int(minv), int(maxv));
    default: return int((uint32_t(c) & minv) | maxv);
  }
}

// std::floor to an int without the library call (the default x86-64 target has no
// single-instruction floor); values far out of range take the library's way.
[[gnu::always_inline]] inline int FloorInt(float x) {
  if (x >= -1073741824.0f && x < 1073741824.0f) {
    const int i = int(x);
    return i - (float(i) > x ? 1 : 0);
  }
  return int(std::floor(x));
}

// FloorInt of u and v side by side in two vector lanes (the same arithmetic lane by lane),
// and when asked their fractions in 1/16, int((c - floor c) x 16).
[[gnu::always_inline]] inline void Floor2(float u, float v, int* iu, int* iv, int* fu = nullptr, int* fv = nullptr) {
  constexpr float kRange = 1073741824.0f;
  if (u >= -kRange && u < kRange && v >= -kRange && v < kRange) {
    const V4f c = {u, v, 0.0f, 0.0f};
    const V4i i = __builtin_convertvector(c, V4i);
    const V4i f = i + (__builtin_convertvector(i, V4f) > c);  // a true lane is -1
    *iu = f[0], *iv = f[1];
    if (fu) {
      const V4i frac = __builtin_convertvector((c - __builtin_convertvector(f, V4f)) * 16.0f, V4i);
      *fu = frac[0], *fv = frac[1];
    }
    return;
  }
  *iu = FloorInt(u), *iv = FloorInt(v);
  if (fu) *fu = int((u - float(*iu)) * 16.0f), *fv = int((v - float(*iv)) * 16.0f);
}

// A format the drawing code is specialised for, or any format (read from the state).
constexpr uint32_t kAnyPsm = 0xFF;

// A texel of a mip level as 0xAABBGGRR, for texture format T (kAnyPsm: the state's).
// A texel of a mip level at a place already wrapped, as 0xAABBGGRR, for texture format T
// (kAnyPsm: the state's).
template <uint32_t T>
[[gnu::always_inline]] inline uint32_t TexelAt(const Pipe& p, const TexLevel& l, int u, int v);

// A texel's colour from its stored value.
template <uint32_t T>
[[gnu::always_inline]] inline uint32_t TexelColour(const Pipe& p, uint32_t raw) {
  const uint32_t psm = T == kAnyPsm ? p.tpsm : T;
  switch (psm) {
    case kPsmCt32: return raw;
    case kPsmCt24: {
      const uint32_t a = (p.aem && raw == 0) ? 0 : p.ta0;
      return raw | a << 24;
    }
    case kPsmCt16:
    case kPsmCt16s: {
      const uint32_t rgb = From16(raw) & 0xFFFFFF;
      const uint32_t a = (raw & 0x8000) ? p.ta1 : (p.aem && (raw & 0x7FFF) == 0) ? 0 : p.ta0;
      return rgb | a << 24;
    }
    default: return p.clut[(raw + p.clutOffset) & 255];
  }
}

template <uint32_t T>
[[gnu::always_inline]] inline uint32_t TexelAt(const Pipe& p, const TexLevel& l, int u, int v) {
  const uint32_t psm = T == kAnyPsm ? p.tpsm : T;
  return TexelColour<T>(p, FetchAt(psm, GsPixelBitAddress(psm, l.baseBlock, l.widthIn64, uint32_t(u), uint32_t(v))));
}

// The place of texel (u, v) in its block, for family L (the low 11 bits of its bit address).
template <int L>
[[gnu::always_inline]] inline uint32_t InBlock(uint32_t u, uint32_t v) {
  constexpr gsmem::Shape s = gsmem::kFamilies[L];
  const uint32_t xi = u & ((1u << s.blockW) - 1), yi = v & ((1u << s.blockH) - 1);
  if constexpr (L == 0) return (yi << 3 | xi) << 5;
  if constexpr (L == 3) return uint32_t(gsmem::kIndex8.v[yi << 4 | xi]) << 3;
  if constexpr (L == 4) return uint32_t(gsmem::kIndex4.v[yi << 5 | xi]) << 2;
  return (yi << 4 | xi) << 4;
}

// The four texels of a bilinear sample (columns ua, ub, rows va, vb, already wrapped): the
// block of the first is looked up, and the others in the same block take their place in it.
template <uint32_t T>
[[gnu::always_inline]] inline void Texels4(const Pipe& p, const TexLevel& l, int ua, int ub, int va, int vb, uint32_t out[4]) {
  if constexpr (T == kAnyPsm) {
    out[0] = TexelAt<T>(p, l, ua, va), out[1] = TexelAt<T>(p, l, ub, va);
    out[2] = TexelAt<T>(p, l, ua, vb), out[3] = TexelAt<T>(p, l, ub, vb);
  } else {
    constexpr int L = int(GsLayoutOf(T));
    constexpr gsmem::Shape s = gsmem::kFamilies[L];
    const uint32_t first = GsPixelBitAddress(T, l.baseBlock, l.widthIn64, uint32_t(ua), uint32_t(va));
    auto at = [&](int u, int v) __attribute__((always_inline)) {
      const bool same = (uint32_t(u) >> s.blockW) == (uint32_t(ua) >> s.blockW) && (uint32_t(v) >> s.blockH) == (uint32_t(va) >> s.blockH);
      const uint32_t bit = same ? (first & ~0x7FFu) | InBlock<L>(uint32_t(u), uint32_t(v))
                                : GsPixelBitAddress(T, l.baseBlock, l.widthIn64, uint32_t(u), uint32_t(v));
      return TexelColour<T>(p, FetchAt(T, bit));
    };
    out[0] = TexelColour<T>(p, FetchAt(T, first));
    out[1] = at(ub, va), out[2] = at(ua, vb), out[3] = at(ub, vb);
  }
}

// Four texels (top left, top right, bottom left, bottom right) filtered at 1/16 texel
// fractions fu, fv: the four channels side by side, per channel the same integer filter.
// The top and the bottom pair are filtered side by side in 16-bit lanes: a channel's
// (a (16 - fu) + b fu) (16 - fv) + (c (16 - fu) + d fu) fv is at most 255 x 256 = 65,280,
// so no lane overflows and the result is the plain integer filter's.
[[gnu::always_inline]] inline uint32_t Bilinear(const uint32_t texels[4], int fu, int fv) {
  using V8u8 = uint8_t __attribute__((vector_size(8)));
  using V8u16 = uint16_t __attribute__((vector_size(16)));
  const uint32_t left[2] = {texels[0], texels[2]}, right[2] = {texels[1], texels[3]};
  V8u8 l8, r8;
  std::memcpy(&l8, left, 8);
  std::memcpy(&r8, right, 8);
  const V8u16 rows = __builtin_convertvector(l8, V8u16) * uint16_t(16 - fu) + __builtin_convertvector(r8, V8u16) * uint16_t(fu);
  const V8u16 bottom = __builtin_shufflevector(rows, rows, 4, 5, 6, 7, 4, 5, 6, 7);
  const V8u8 out = __builtin_convertvector((rows * uint16_t(16 - fv) + bottom * uint16_t(fv)) >> 8, V8u8);
  uint32_t colour;
  std::memcpy(&colour, &out, 4);
  return colour;
}

template <uint32_t T>
[[gnu::always_inline]] inline uint32_t Sample(const Pipe& p, float u, float v, bool linear, int level) {
  if (level > 0) {
    // Times an exact power of two: the value ldexp gives, without the library call.
    const float scale = 1.0f / float(1 << level);
    u *= scale;
    v *= scale;
  }
  const TexLevel& l = p.levels[level];
  auto wrapU = [&](int c) { return Wrap(c, p.umode, l.tw, l.umin, l.umax); };
  auto wrapV = [&](int c) { return Wrap(c, p.vmode, l.th, l.vmin, l.vmax); };
  int u0, v0;
  if (!linear) {
    Floor2(u, v, &u0, &v0);
    return TexelAt<T>(p, l, wrapU(u0), wrapV(v0));
  }
  u -= 0.5f;
  v -= 0.5f;
  int fu, fv;
  Floor2(u, v, &u0, &v0, &fu, &fv);
  const int ua = wrapU(u0), ub = wrapU(u0 + 1), va = wrapV(v0), vb = wrapV(v0 + 1);
  uint32_t texels[4];
  Texels4<T>(p, l, ua, ub, va, vb, texels);
  return Bilinear(texels, fu, fv);
}

uint32_t Mix(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  const int w = int(t * 256.0f);
  for (int ch = 0; ch < 32; ch += 8) {
    const int x = (a >> ch) & 255, y = (b >> ch) & 255;
    out |= uint32_t((x * (256 - w) + y * w) >> 8) << ch;
  }
  return out;
}

// The texture colour with the level of detail: LOD = K with a fixed K, else
// log2(1 / Q) x 2^L + K; at or below 0 the magnification filter on level 0, above it the
// minification filter, whose modes 2-5 pick or blend mip levels up to the maximum level.
// The levels a pixel's texture colour comes from: level l0, or l0 and l1 mixed by `mix`.
struct LevelPick {
  int l0, l1;
  bool linear;
  float mix;
};
// log2 of a positive normal float to about 1e-12, without the library: the exponent, and
// the mantissa's logarithm from the series of atanh about 1.
[[gnu::always_inline]] inline double Log2Near(float x) {
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  int e = int(bits >> 23) - 127;
  double m = double(std::bit_cast<float>((bits & 0x7FFFFFu) | 0x3F800000u));  // [1, 2)
  if (m > 1.4142135623730951) m *= 0.5, ++e;
  const double z = (m - 1.0) / (m + 1.0), z2 = z * z;  // |z| < 0.172
  const double series = z * (2.0 + z2 * (2.0 / 3 + z2 * (2.0 / 5 + z2 * (2.0 / 7 + z2 * (2.0 / 9 + z2 * (2.0 / 11 + z2 * (2.0 / 13)))))));
  return double(e) + series * 1.4426950408889634;
}

// log2 of a positive float (subnormals too) rounded to a float: for every positive finite
// float it is the C library's log2f or one step from it (checked over all of them).
[[gnu::always_inline]] inline float Log2Float(float x) {
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  if (bits >> 23 == 0) return float(Log2Near(x * 18446744073709551616.0f) - 64.0);  // 2^64
  return float(Log2Near(x));
}

// The float one step below (-1) or above (+1) a finite float.
[[gnu::always_inline]] inline float FloatStep(float x, int way) {
  if (x == 0.0f) return std::bit_cast<float>(way < 0 ? 0x80000001u : 0x00000001u);
  const int32_t bits = std::bit_cast<int32_t>(x);
  return std::bit_cast<float>(x > 0.0f ? bits + way : bits - way);
}

// The levels for level of detail `lod`.
[[gnu::always_inline]] inline LevelPick LevelsAt(const Pipe& p, float lod) {
  const uint32_t mode = p.mmin;
  const bool linear = mode == 1 || mode == 4 || mode == 5;
  const int top = p.top;
  if (lod <= 0.0f) return {0, 0, p.magLinear, 0.0f};
  if (mode < 2 || top == 0) return {0, 0, linear, 0.0f};
  if (mode == 2 || mode == 4) {
    const int l = std::min(int(lod + 0.5f), top);
    return {l, l, linear, 0.0f};
  }
  const int l0 = std::min(int(lod), top), l1 = std::min(l0 + 1, top);
  return {l0, l1, linear, lod - float(int(lod))};
}

// Whether two picks sample alike: the same levels and filter, and where two levels are
// mixed, the same weight (Mix takes 1/256 steps).
[[gnu::always_inline]] inline bool SamePick(const LevelPick& a, const LevelPick& b) {
  return a.l0 == b.l0 && a.l1 == b.l1 && a.linear == b.linear && (a.l0 == a.l1 || int(a.mix * 256.0f) == int(b.mix * 256.0f));
}

[[gnu::always_inline]] inline LevelPick LevelsFor(const Pipe& p, float q) {
  if (p.lodFixed || q == 1.0f) return LevelsAt(p, p.lodK);
  const float r = 1.0f / std::max(std::fabs(q), 1e-20f);
  auto lodOf = [&](float log2r) __attribute__((always_inline)) { return p.lodK + log2r * p.lodScale; };
  // The level follows from log2(r) as the C library has it, which is Log2Float's value or a
  // step either side: where all three give the same levels and blend, so does the library,
  // and it is not called. Only a level of detail within a step of where the level or the
  // blend's 1/256 changes needs it. (r is never infinite here, 1 / 1e-20 at most; at 0 the
  // library gives minus infinity, and for a NaN a NaN, whose levels are any NaN's.)
  if (!(r > 0.0f)) return LevelsAt(p, lodOf(r == 0.0f ? -std::numeric_limits<float>::infinity() : r));
  const float c = Log2Float(r);
  const LevelPick k = LevelsAt(p, lodOf(c));
  if (SamePick(k, LevelsAt(p, lodOf(FloatStep(c, -1)))) && SamePick(k, LevelsAt(p, lodOf(FloatStep(c, 1))))) return k;
  return LevelsAt(p, lodOf(std::log2(r)));
}

template <uint32_t T>
uint32_t TextureColour(const Pipe& p, const Frag& f) {
  if (!p.lodMatters) return Sample<T>(p, f.u, f.v, p.magLinear, 0);
  const LevelPick k = LevelsFor(p, f.q);
  const uint32_t a = Sample<T>(p, f.u, f.v, k.linear, k.l0);
  return k.l1 == k.l0 ? a : Mix(a, Sample<T>(p, f.u, f.v, k.linear, k.l1), k.mix);
}

// ---- a sprite's texels ------------------------------------------------------------------

// A sprite's texture u is the same down a column and its v the same along a row, so where
// a texel lies is worked out once per column and once per row (TexAxis).

template <int L>
[[gnu::always_inline]] inline uint32_t ColumnShare(uint32_t u) {
  constexpr gsmem::Shape s = gsmem::kFamilies[L];
  return (u >> s.pageW) * 32 + gsmem::kBlocks.v[L][(u & ((1u << s.pageW) - 1)) >> s.blockW];
}
template <int L>
[[gnu::always_inline]] inline uint32_t RowShare(uint32_t widthIn64, uint32_t v) {
  constexpr gsmem::Shape s = gsmem::kFamilies[L];
  const uint32_t w = widthIn64 ? widthIn64 : 1;
  const uint32_t across = L == 3 || L == 4 ? (w + 1) >> 1 : w;
  return (v >> s.pageH) * across * 32 + gsmem::kBlocks.v[L][((v & ((1u << s.pageH) - 1)) >> s.blockH) << s.across];
}

// Byte offsets in video memory of a texel row v (its level's base included) and of a
// texel column u of a 32- or 16-bit format: the two add up to the texel's (their blocks
// add up, their places in the block do not overlap).
template <int L>
[[gnu::always_inline]] inline uint32_t TexelRowBytes(const TexLevel& l, int v) {
  return (l.baseBlock + RowShare<L>(l.widthIn64, uint32_t(v))) * 256 + uint32_t(v & 7) * 32;
}
inline int32_t TexelColumnBytes(GsLayout layout, int u) {
  switch (layout) {
    case GsLayout::k32: return int32_t(ColumnShare<0>(uint32_t(u)) * 256 + uint32_t(u & 7) * 4);
    case GsLayout::k16: return int32_t(ColumnShare<1>(uint32_t(u)) * 256 + uint32_t(u & 15) * 2);
    default: return int32_t(ColumnShare<2>(uint32_t(u)) * 256 + uint32_t(u & 15) * 2);
  }
}

// One coordinate of a sprite's texel at a level, as Sample works it out.
[[gnu::always_inline]] inline TexAxis AxisAt(float c, bool linear, int level, uint32_t mode, uint32_t size, uint32_t minv, uint32_t maxv) {
  if (level > 0) c *= 1.0f / float(1 << level);  // ldexp's value, without the call
  TexAxis t{};
  if (!linear) {
    t.a = t.b = Wrap(FloorInt(c), mode, size, minv, maxv);
    return t;
  }
  c -= 0.5f;
  const int c0 = FloorInt(c);
  t.frac = int((c - float(c0)) * 16.0f);
  t.a = Wrap(c0, mode, size, minv, maxv);
  t.b = Wrap(c0 + 1, mode, size, minv, maxv);
  return t;
}

// A row of a sprite's texture colours, texture format T (kAnyPsm: the state's), filtered
// or not.
template <uint32_t T, bool Linear>
void SpriteTexels(const Pipe& p, const TexLevel& l, const TexAxis* columns, int n, const TexAxis& row, uint32_t* out) {
  if constexpr (T == kAnyPsm) {
    for (int i = 0; i < n; ++i) {
      const TexAxis& c = columns[i];
      if (!Linear) {
        out[i] = TexelAt<T>(p, l, c.a, row.a);
        continue;
      }
      const uint32_t texels[4] = {TexelAt<T>(p, l, c.a, row.a), TexelAt<T>(p, l, c.b, row.a), TexelAt<T>(p, l, c.a, row.b),
                                  TexelAt<T>(p, l, c.b, row.b)};
      out[i] = Bilinear(texels, c.frac, row.frac);
    }
  } else {
    constexpr int L = int(GsLayoutOf(T));
    const uint32_t baseA = l.baseBlock + row.partA, baseB = l.baseBlock + row.partB;
    auto texel = [&](uint32_t base, uint32_t part, int u, int v) __attribute__((always_inline)) {
      return TexelColour<T>(p, FetchAt(T, ((base + part) & 0x3FFFu) << 11 | InBlock<L>(uint32_t(u), uint32_t(v))));
    };
    for (int i = 0; i < n; ++i) {
      const TexAxis& c = columns[i];
      if (!Linear) {
        out[i] = texel(baseA, c.partA, c.a, row.a);
        continue;
      }
      const uint32_t texels[4] = {texel(baseA, c.partA, c.a, row.a), texel(baseA, c.partB, c.b, row.a),
                                  texel(baseB, c.partA, c.a, row.b), texel(baseB, c.partB, c.b, row.b)};
      out[i] = Bilinear(texels, c.frac, row.frac);
    }
  }
}

using SpriteTexelsFn = void (*)(const Pipe&, const TexLevel&, const TexAxis*, int, const TexAxis&, uint32_t*);
using ShareFn = uint32_t (*)(uint32_t);
using RowShareFn = uint32_t (*)(uint32_t, uint32_t);

// The row routine and the block-number shares for a texture format.
struct SpriteTexture {
  SpriteTexelsFn texels;
  ShareFn column;
  RowShareFn row;
};
template <uint32_t T>
SpriteTexture SpriteTextureOf(bool linear) {
  constexpr int L = T == kAnyPsm ? 0 : int(GsLayoutOf(T));
  return {linear ? SpriteTexels<T, true> : SpriteTexels<T, false>, ColumnShare<L>, RowShare<L>};
}
// Calls fn.template operator()<T>() with texture format T, each format the drawing code
// is specialised for, or kAnyPsm.
template <typename Fn>
decltype(auto) ByTextureFormat(uint32_t psm, Fn&& fn) {
  switch (psm) {
    case kPsmCt32: return fn.template operator()<kPsmCt32>();
    case kPsmCt24: return fn.template operator()<kPsmCt24>();
    case kPsmCt16: return fn.template operator()<kPsmCt16>();
    case kPsmCt16s: return fn.template operator()<kPsmCt16s>();
    case kPsmT8: return fn.template operator()<kPsmT8>();
    case kPsmT4: return fn.template operator()<kPsmT4>();
    case kPsmT8h: return fn.template operator()<kPsmT8h>();
    case kPsmT4hl: return fn.template operator()<kPsmT4hl>();
    case kPsmT4hh: return fn.template operator()<kPsmT4hh>();
    default: return fn.template operator()<kAnyPsm>();
  }
}

SpriteTexture SpriteTextureFor(uint32_t psm, bool linear) {
  return ByTextureFormat(psm, [linear]<uint32_t T>() { return SpriteTextureOf<T>(linear); });
}

// The texture colours of a row's fragments, for texture format T.
template <uint32_t T>
[[gnu::flatten]] void TextureRow(const Pipe& p, const Frag* f, int n, uint32_t* out) {
  for (int i = 0; i < n; ++i) out[i] = TextureColour<T>(p, f[i]);
}

bool AlphaPasses(uint32_t method, int a, int ref) {
  switch (method) {
    case 0: return false;
    case 1: return true;
    case 2: return a < ref;
    case 3: return a <= ref;
    case 4: return a == ref;
    case 5: return a >= ref;
    case 6: return a > ref;
    default: return a != ref;
  }
}

// What a primitive's pixels may need, chosen once per primitive: a pixel routine made for
// a set leaves the others' work out (a bit that is set still looks at the state).
constexpr uint32_t kUseTexture = 1, kUseFog = 2, kUseBlend = 4, kUseDepthTest = 8, kUseAll = 15;
uint32_t UsesOf(const Pipe& p) {
  return (p.textured ? kUseTexture : 0) | (p.fog ? kUseFog : 0) | (p.abe ? kUseBlend : 0) |
         (p.zte && p.ztst != 1 ? kUseDepthTest : 0);
}

// A pixel inside the scissor of a primitive with a frame, for frame format F and depth
// format Z (kAnyPsm: the state's) and what the primitive uses U; `fbit` is the frame
// pixel's bit address. A pixel the primitive covers only in part (anti-aliasing) has its
// `cover` in 1/128: its colour goes over what is there in that share, and its depth is
// not written. A `texel` given is the pixel's texture colour, already sampled.
template <uint32_t F, uint32_t Z, uint32_t U>
[[gnu::always_inline]] inline void Plot(const Pipe& p, int x, int y, Frag& f, uint32_t fbit, int cover = 128,
                                        const uint32_t* texel = nullptr) {
  const bool part = cover < 128;
  const uint32_t fpsm = F == kAnyPsm ? p.fpsm : F;
  const uint32_t zpsm = Z == kAnyPsm ? p.zpsm : Z;
  const bool zLikeFrame = F != kAnyPsm && Z != kAnyPsm ? GsLayoutOf(F) == GsLayoutOf(Z) : p.zLikeFrame;
  const bool sixteen = F == kAnyPsm ? p.sixteen : (F == kPsmCt16 || F == kPsmCt16s);

  // Texture and the texture function.
  if ((U & kUseTexture) && p.textured) {
    const uint32_t t = texel ? *texel : p.texture(p, f);
    const int tr = t & 255, tg = (t >> 8) & 255, tb = (t >> 16) & 255, ta = t >> 24;
    switch (p.tfx) {
      case 0:
        f.r = std::min(f.r * tr >> 7, 255);
        f.g = std::min(f.g * tg >> 7, 255);
        f.b = std::min(f.b * tb >> 7, 255);
        if (p.tcc) f.a = std::min(f.a * ta >> 7, 255);
        break;
      case 1:
        f.r = tr, f.g = tg, f.b = tb;
        if (p.tcc) f.a = ta;
        break;
      default: {
        const int af = f.a;
        f.r = std::min((f.r * tr >> 7) + af, 255);
        f.g = std::min((f.g * tg >> 7) + af, 255);
        f.b = std::min((f.b * tb >> 7) + af, 255);
        if (p.tcc) f.a = p.tfx == 2 ? std::min(af + ta, 255) : ta;
        break;
      }
    }
  }
  // Fog: f = 255 keeps the colour, 0 gives the fog colour.
  if ((U & kUseFog) && p.fog) {
    f.r = (f.f * f.r + (255 - f.f) * p.fogR) >> 8;
    f.g = (f.f * f.g + (255 - f.f) * p.fogG) >> 8;
    f.b = (f.f * f.b + (255 - f.f) * p.fogB) >> 8;
  }

  bool writeFrame = true, writeAlpha = true, writeZ = !p.zmsk && !part;
  if (p.ate && !AlphaPasses(p.atst, f.a, p.aref)) {
    switch (p.afail) {
      case 0: return;
      case 1: writeZ = false; break;
      case 2: writeFrame = false; break;
      default: writeAlpha = false; writeZ = false; break;
    }
  }

  // Destination colour: read only when blending, the destination alpha test, a write
  // mask or a partial write needs it.
  const bool blend = (U & kUseBlend) && p.abe && !(p.pabe && f.a < 0x80);
  const bool needOld = blend || part || p.date || p.fbmsk != 0 || !writeAlpha || fpsm == kPsmCt24;
  const uint32_t old = needOld ? FetchAt(fpsm, fbit) : 0;
  uint32_t dest;
  if (sixteen) dest = From16(old);
  else if (fpsm == kPsmCt24) dest = old | 0x80000000u;
  else dest = old;
  if (p.date) {
    const bool set = sixteen ? (old & 0x8000) != 0 : (dest >> 31) != 0;
    if (set != p.datm) return;
  }

  // Depth.
  const uint32_t z = std::min(f.z, Z == kAnyPsm ? p.zmax : ZMax(Z));
  // The depth pixel's address: a depth buffer laid out like the frame has the pixel at the
  // same place relative to its base, so it follows from the frame pixel's.
  auto depthBit = [&]() __attribute__((always_inline)) {
    if (zLikeFrame) return ((p.zbaseBlock + (fbit >> 11) - p.fbaseBlock) & 0x3FFFu) << 11 | (fbit & 0x7FFu);
    return GsPixelBitAddress(zpsm, p.zbaseBlock, p.fwidth64, uint32_t(x), uint32_t(y));
  };
  uint32_t zbit = ~0u;  // the depth pixel's address, once looked up
  if ((U & kUseDepthTest) && p.zte && p.ztst != 1) {
    zbit = depthBit();
    const uint32_t zold = FetchAt(zpsm, zbit);
    const bool pass = p.ztst == 2 ? z >= zold : p.ztst == 3 ? z > zold : false;
    if (!pass) return;
  }

  // Blending: ((A - B) x C >> 7) + D per colour channel.
  const int dr = dest & 255, dg = (dest >> 8) & 255, db = (dest >> 16) & 255, da = dest >> 24;
  int r = f.r, gr = f.g, b = f.b;
  if (blend) {
    // Each selection (source, destination or 0) is two masks chosen per primitive.
    auto pick = [](const int* m, int src, int dst) { return (src & m[0]) | (dst & m[1]); };
    const int cc = (f.a & p.pickC[0]) | (da & p.pickC[1]) | p.fixC;
    auto mix = [&](int src, int dst) { return ((pick(p.pickA, src, dst) - pick(p.pickB, src, dst)) * cc >> 7) + pick(p.pickD, src, dst); };
    r = mix(f.r, dr);
    gr = mix(f.g, dg);
    b = mix(f.b, db);
  }
  if (p.dither) {
    const int shift = (y & 3) * 16 + (x & 3) * 4;
    int d = int(Bits(p.dimx, shift, 3));
    if (d & 4) d -= 8;
    r += d, gr += d, b += d;
  }
  if (p.colClamp) {
    r = Clamp255(r), gr = Clamp255(gr), b = Clamp255(b);
  } else {
    r &= 255, gr &= 255, b &= 255;
  }
  int a = f.a;
  if (part) {
    r = dr + ((r - dr) * cover >> 7), gr = dg + ((gr - dg) * cover >> 7), b = db + ((b - db) * cover >> 7);
    a = da + ((a - da) * cover >> 7);
  }
  if (p.fba) a |= 0x80;

  if (writeFrame) {
    uint32_t mask = p.fbmsk;
    if (!writeAlpha) mask |= 0xFF000000u;
    if (sixteen) {
      const uint32_t m16 = To16(mask & 255, (mask >> 8) & 255, (mask >> 16) & 255, int(mask >> 24));
      const uint32_t px = To16(r, gr, b, a);
      StoreAt(fpsm, fbit, (px & ~m16) | (old & m16));
    } else {
      const uint32_t px = Pack(r, gr, b, a);
      StoreAt(fpsm, fbit, (px & ~mask) | (old & mask));
    }
  }
  if (writeZ)
    StoreAt(zpsm, zbit != ~0u ? zbit : depthBit(), z);
}

// A pixel anywhere (points, lines, the edges of anti-aliased primitives): the scissor and
// the frame looked at first.
// A routine that knows its frame and depth formats and its uses (F, Z, U) passes them on.
template <uint32_t F = kAnyPsm, uint32_t Z = kAnyPsm, uint32_t U = kUseAll>
void PlotAny(const Pipe& p, int x, int y, Frag& f, int cover = 128) {
  // Scissor (inclusive) in window coordinates.
  if (x < p.sx0 || x > p.sx1 || y < p.sy0 || y > p.sy1) return;
  if (!p.frameOk) return;
  ++Rast().pixels;
  Plot<F, Z, U>(p, x, y, f, GsPixelBitAddress(F == kAnyPsm ? p.fpsm : F, p.fbaseBlock, p.fwidth64, uint32_t(x), uint32_t(y)),
                cover);
}

// The pipeline of a primitive with its specialised routines. It is made again only when a
// register it is made from was written since (the epoch), the primitive's attributes
// differ (a model's triangles share one), or the thread draws other rows (the scissor).
// Each drawing thread has its own.
struct PipeCache {
  uint64_t epoch = 0;
  uint64_t prim = 0, scissor = 0;
  const uint32_t* clut = nullptr;
  Pipe pipe{};
};
thread_local PipeCache t_pipeCache;

const Pipe& PipeFor(const Ctx& c, uint64_t prim) {
  PipeCache& k = t_pipeCache;
  if (k.epoch == c.epoch && k.prim == prim && k.scissor == c.scissor && k.clut == c.clut) return k.pipe;
  Pipe& p = k.pipe;
  p = PipeMake(c, prim);
  if (p.textured)
    ByTextureFormat(p.tpsm, [&]<uint32_t T>() {
      p.texture = TextureColour<T>;
      p.textureRow = TextureRow<T>;
    });
  k.epoch = c.epoch, k.prim = prim, k.scissor = c.scissor, k.clut = c.clut;
  return p;
}

// The blocks [first, first + count) (before wrapping at the end of video memory) that
// pixels (0..xmax, 0..ymax) of a buffer may lie in.
struct BlockSpan {
  uint32_t first, count;
};
BlockSpan BlocksOf(uint32_t psm, uint32_t baseBlock, uint32_t widthIn64, uint32_t xmax, uint32_t ymax) {
  const uint32_t family = gsmem::kFamilyOf.v[psm & 63];
  const gsmem::Shape s = gsmem::kFamilies[family];
  const uint32_t w = widthIn64 ? widthIn64 : 1;
  const uint32_t across = family == 3 || family == 4 ? (w + 1) >> 1 : w;
  return {baseBlock & 0x3FFF, ((ymax >> s.pageH) * across + (xmax >> s.pageW) + 1) * 32};
}
bool Overlap(BlockSpan a, BlockSpan b) {
  constexpr uint32_t kBlocks = 0x4000;
  if (a.count >= kBlocks || b.count >= kBlocks) return true;
  auto hit = [](uint32_t a0, uint32_t an, uint32_t b0, uint32_t bn) { return a0 < b0 + bn && b0 < a0 + an; };
  return hit(a.first, a.count, b.first, b.count) || hit(a.first + kBlocks, a.count, b.first, b.count) ||
         hit(a.first, a.count, b.first + kBlocks, b.count);
}

// Whether texture levels l0..l1 may share video memory with the frame or the depth buffer
// the primitive writes: then its texels are read pixel by pixel in drawing order (a pixel
// may read what the pixels before it wrote), not a row ahead.
bool TextureMeetsTarget(const Pipe& p, int l0, int l1) {
  const uint32_t xmax = uint32_t(std::max(p.sx1, 0)), ymax = uint32_t(std::max(p.sy1, 0));
  const BlockSpan frame = BlocksOf(p.fpsm, p.fbaseBlock, p.fwidth64, xmax, ymax);
  const BlockSpan depth = BlocksOf(p.zpsm, p.zbaseBlock, p.fwidth64, xmax, ymax);
  for (int level = l0; level <= l1; ++level) {
    const TexLevel& l = p.levels[level];
    // Region clamps and repeats may reach past the texture's size, up to 1023.
    const BlockSpan texels = BlocksOf(p.tpsm, l.baseBlock, l.widthIn64, p.umode >= 2 ? 1023 : l.tw - 1, p.vmode >= 2 ? 1023 : l.th - 1);
    if (Overlap(texels, frame) || (!p.zmsk && Overlap(texels, depth))) return true;
  }
  return false;
}

// Frame pixels of a row, left to right: in the 32-bit arrangement a block's row is eight
// pixels side by side (sixteen in the 16-bit ones), so the placement is looked up once per
// block.
template <uint32_t F>
struct RowWalk {
  const Pipe& p;
  uint32_t y;
  uint32_t blockBit = 0;
  [[gnu::always_inline]] inline uint32_t At(uint32_t x, bool first) {
    if constexpr (F == kPsmCt32 || F == kPsmCt24) {
      if (first || (x & 7) == 0) blockBit = GsPixelBitAddress(F, p.fbaseBlock, p.fwidth64, x & ~7u, y);
      return blockBit + ((x & 7) << 5);
    } else if constexpr (F == kPsmCt16 || F == kPsmCt16s) {
      // Sixteen 16-bit pixels side by side.
      if (first || (x & 15) == 0) blockBit = GsPixelBitAddress(F, p.fbaseBlock, p.fwidth64, x & ~15u, y);
      return blockBit + ((x & 15) << 4);
    } else {
      return GsPixelBitAddress(p.fpsm, p.fbaseBlock, p.fwidth64, x, y);
    }
  }
};

// Calls fn.template operator()<F, Z, U>() with the frame and depth formats and the uses of
// a primitive. The formats drawn most (a 32-bit frame with a 32- or 24-bit depth buffer)
// have a routine for each set of uses without fog; 16-bit frames (shadow targets) one for
// a plain fill and one for the rest; the others, and fogged primitives, a routine that
// reads the state (or none of it for a plain fill).
template <typename Fn>
void Specialised(const Pipe& p, Fn&& fn) {
  const uint32_t uses = UsesOf(p);
  auto some = [&]<uint32_t F, uint32_t Z>() {
    if (uses == 0) fn.template operator()<F, Z, 0>();
    else fn.template operator()<F, Z, kUseAll>();
  };
  auto each = [&]<uint32_t F, uint32_t Z>() {
    switch (uses) {
      case 0: fn.template operator()<F, Z, 0>(); return;
      case kUseTexture: fn.template operator()<F, Z, kUseTexture>(); return;
      case kUseBlend: fn.template operator()<F, Z, kUseBlend>(); return;
      case kUseTexture | kUseBlend: fn.template operator()<F, Z, kUseTexture | kUseBlend>(); return;
      case kUseDepthTest: fn.template operator()<F, Z, kUseDepthTest>(); return;
      case kUseTexture | kUseDepthTest: fn.template operator()<F, Z, kUseTexture | kUseDepthTest>(); return;
      case kUseBlend | kUseDepthTest: fn.template operator()<F, Z, kUseBlend | kUseDepthTest>(); return;
      case kUseTexture | kUseBlend | kUseDepthTest: fn.template operator()<F, Z, kUseTexture | kUseBlend | kUseDepthTest>(); return;
      default: fn.template operator()<F, Z, kUseAll>(); return;
    }
  };
  if (p.fpsm == kPsmCt16) some.template operator()<kPsmCt16, kAnyPsm>();
  else if (p.fpsm == kPsmCt16s) some.template operator()<kPsmCt16s, kAnyPsm>();
  else if (p.fpsm == kPsmCt24) some.template operator()<kPsmCt24, kAnyPsm>();
  else if (p.fpsm != kPsmCt32) some.template operator()<kAnyPsm, kAnyPsm>();
  else if (p.zpsm == kPsmZ32) each.template operator()<kPsmCt32, kPsmZ32>();
  else if (p.zpsm == kPsmZ24) each.template operator()<kPsmCt32, kPsmZ24>();
  else some.template operator()<kPsmCt32, kAnyPsm>();
}

// ---- primitives -------------------------------------------------------------------------

uint64_t Attributes() {
  // Primitive-mode control bit 0: attributes from the primitive register, else from the
  // primitive-mode register.
  uint64_t prim = g.regs[kGsPrim];
  if (!Bits(g.regs[kGsPrModeCont], 0, 1)) prim = (prim & 7) | (g.regs[kGsPrMode] & ~uint64_t(7));
  return prim;
}

// Texture coordinates of a vertex in texels.
void TexCoords(uint64_t prim, const Ctx& c, const Vertex& v, float* u, float* w, float* q) {
  if (Bits(prim, 8, 1)) {
    *u = float(v.u) / 16.0f;
    *w = float(v.v) / 16.0f;
    *q = 1.0f;
    return;
  }
  float tw = float(1u << std::min<uint32_t>(Bits(c.tex0, 26, 4), 10));
  float th = float(1u << std::min<uint32_t>(Bits(c.tex0, 30, 4), 10));
  *u = v.s * tw;
  *w = v.t * th;
  *q = v.q;
}

// An untextured, unblended, unfogged sprite into a 32-bit frame, or a 16-bit one without
// dithering, with no test that could fail and no write mask is one colour (and at most one
// depth) over a rectangle: filled block by block, with the same result as pixel by pixel.
// So is one whose frame is masked whole (a clear of the depth buffer alone): its depth.
bool SolidFill(uint64_t prim, const Ctx& c, const Vertex& v, int px0, int px1, int py0, int py1) {
  const uint64_t t = c.test;
  const uint32_t fpsm = Bits(c.frame, 24, 6), fbmsk = Bits(c.frame, 32, 32);
  const bool sixteen = fpsm == kPsmCt16 || fpsm == kPsmCt16s, frameKept = fbmsk == 0xFFFFFFFFu;
  if (Bits(prim, 4, 3) != 0 || !(fpsm == kPsmCt32 || sixteen) || (fbmsk != 0 && !frameKept)) return false;
  if (sixteen && !frameKept && Bits(c.dthe, 0, 1)) return false;
  if (Bits(t, 0, 1) && Bits(t, 1, 3) != 1) return false;            // an alpha test that may fail
  if (Bits(t, 14, 1) || (Bits(t, 16, 1) && Bits(t, 17, 2) != 1)) return false;
  const uint32_t width = Bits(c.frame, 16, 6) * 64;
  if (width == 0 || px0 < 0 || py0 < 0 || px1 > int(width) || px0 >= px1 || py0 >= py1) return px0 >= px1 || py0 >= py1;
  const uint32_t fbase = Bits(c.frame, 0, 9) * kGsPageBytes;
  const uint32_t zpsm = Bits(c.zbuf, 24, 4) | 0x30, zbase = Bits(c.zbuf, 0, 9) * kGsPageBytes;
  const bool writeZ = !Bits(c.zbuf, 32, 1);
  const uint32_t z = std::min(v.z, ZMax(zpsm));
  const int a = v.a | (Bits(c.fba, 0, 1) ? 0x80 : 0);
  // A block is 256 bytes, row by row: 8 x 8 pixels of 32 bits or 16 x 8 of 16 bits. A block
  // the rectangle covers whole is one copy of the value's pattern, a block it covers in part
  // one copy per row.
  const uint32_t bytes = sixteen ? 2 : 4, blockW = sixteen ? 16 : 8;
  const uint32_t colour = sixteen ? To16(v.r, v.g, v.b, a) : Pack(v.r, v.g, v.b, a);
  // The depth buffer takes the same pattern of blocks when it is laid out like the frame.
  const bool fillZ = writeZ && (sixteen ? GsLayoutOf(zpsm) == GsLayoutOf(fpsm) : zpsm == kPsmZ32);
  // The patterns a word at a time: a 32-bit value, or a 16-bit one twice.
  alignas(32) uint32_t colours[64], depths[64];
  const uint32_t colourWord = sixteen ? (colour & 0xFFFF) * 0x10001u : colour;
  std::fill_n(colours, 64, colourWord);
  if (fillZ) std::fill_n(depths, 64, sixteen ? (z & 0xFFFF) * 0x10001u : z);
  // Block (bx, by) of a buffer in format psm, blockW pixels of `size` bytes across.
  auto fill = [&](uint32_t psm, uint32_t base, const uint32_t* words, int bx, int by, int blockW, uint32_t size) {
    const int x0 = std::max(bx, px0), x1 = std::min(bx + blockW, px1), y0 = std::max(by, py0), y1 = std::min(by + 8, py1);
    const uint8_t* pattern = reinterpret_cast<const uint8_t*>(words);
    uint8_t* block = Mem() + PixelBit(psm, base, width, uint32_t(bx), uint32_t(by)) / 8;
    if (x1 - x0 == blockW && y1 - y0 == 8) {
      std::memcpy(block, pattern, 256);
      return;
    }
    for (int y = y0; y < y1; ++y) std::memcpy(block + 32 * (y - by) + size * uint32_t(x0 - bx), pattern, size_t(x1 - x0) * size);
  };
  for (int by = py0 & ~7; by < py1; by += 8)
    for (int bx = px0 & ~int(blockW - 1); bx < px1; bx += int(blockW)) {
      if (!frameKept) fill(fpsm, fbase, colours, bx, by, int(blockW), bytes);
      if (fillZ) fill(zpsm, zbase, depths, bx, by, int(blockW), bytes);
    }
  if (writeZ && !fillZ) {
    // A depth buffer laid out otherwise than the frame (a 32-bit one behind a 16-bit
    // frame), after the frame as pixel by pixel: its own blocks, unless it keeps a byte of
    // each word (24-bit).
    if (zpsm == kPsmZ24) {
      for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x) Store(zpsm, zbase, width, uint32_t(x), uint32_t(y), z);
    } else {
      const bool zSixteen = BitsPerPixel(zpsm) == 16;
      const int zBlockW = zSixteen ? 16 : 8;
      std::fill_n(depths, 64, zSixteen ? (z & 0xFFFF) * 0x10001u : z);
      for (int by = py0 & ~7; by < py1; by += 8)
        for (int bx = px0 & ~(zBlockW - 1); bx < px1; bx += zBlockW) fill(zpsm, zbase, depths, bx, by, zBlockW, zSixteen ? 2 : 4);
    }
  }
  Rast().pixels += uint64_t(px1 - px0) * uint64_t(py1 - py0);
  return true;
}

// A sprite's pixels row by row, for frame format F (kAnyPsm: the state's), with the
// pixel routine called directly; `us` is each column's texture u.
// `columns`, when given, are each column's texel places at the one level the sprite
// samples (`level`, `linear`, `texture`); the row's texture colours are then sampled
// first, a row at a time.
template <uint32_t F>
bool SpriteQuadRows(const Pipe& p, const Vertex& b, int px0, int px1, int py0, int py1, int y0, float dy, float vT, float vB,
                    const TexAxis* columns, int level, bool linear);
template <uint32_t F, uint32_t Z, uint32_t U>
void SpriteRows(const Pipe& p, const Vertex& b, int px0, int px1, int py0, int py1, int y0, float dy, float vT,
                float vB, const float* us, const TexAxis* columns, int level, bool linear, const SpriteTexture& texture) {
  const bool sampled = (U & kUseTexture) && p.textured && columns != nullptr;
  if constexpr (F != kAnyPsm && (GsLayoutOf(F) == GsLayout::k32 || F == kPsmCt16 || F == kPsmCt16s) && (U & kUseTexture) != 0)
    if (sampled && SpriteQuadRows<F>(p, b, px0, px1, py0, py1, y0, dy, vT, vB, columns, level, linear)) return;
  uint32_t* texels = nullptr;
  if (sampled) {
    texels = Rast().spanTexels;
  }
  const TexLevel& l = p.levels[level];
  for (int y = py0; y < py1; ++y) {
    float v = 0.0f;
    if ((U & kUseTexture) && p.textured) {
      const float ty = dy > 0 ? (float(y * 16 - y0)) / dy : 0.0f;
      v = vT + (vB - vT) * ty;
    }
    if (sampled) {
      TexAxis row = AxisAt(v, linear, level, p.vmode, l.th, l.vmin, l.vmax);
      row.partA = texture.row(l.widthIn64, uint32_t(row.a));
      row.partB = texture.row(l.widthIn64, uint32_t(row.b));
      texture.texels(p, l, columns, px1 - px0, row, texels);
    }
    RowWalk<F> row{p, uint32_t(y)};
    for (int x = px0; x < px1; ++x) {
      Frag f{b.r, b.g, b.b, b.a, b.z, (U & kUseTexture) && p.textured ? us[x - px0] : 0.0f, v, b.f};
      Plot<F, Z, U>(p, x, y, f, row.At(uint32_t(x), x == px0), 128, sampled ? texels + (x - px0) : nullptr);
    }
  }
  Rast().pixels += uint64_t(px1 - px0) * uint64_t(py1 - py0);
}

void DrawSprite(uint64_t prim, const Ctx& c, const Vertex& a, const Vertex& b) {
  const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  // Pixels whose centre-free sample point (x, y) lies in [x0, x1) x [y0, y1).
  int px0 = (x0 + 15) >> 4, px1 = (x1 + 15) >> 4, py0 = (y0 + 15) >> 4, py1 = (y1 + 15) >> 4;
  const uint64_t s = c.scissor;
  px0 = std::max(px0, int(Bits(s, 0, 11)));
  px1 = std::min(px1, int(Bits(s, 16, 11)) + 1);
  py0 = std::max(py0, int(Bits(s, 32, 11)));
  py1 = std::min(py1, int(Bits(s, 48, 11)) + 1);
  if (SolidFill(prim, c, b, px0, px1, py0, py1)) return;
  if (px0 >= px1 || py0 >= py1) return;
  const Pipe& p = PipeFor(c, prim);
  if (!p.frameOk) return;
  float ua, va, qa, ub, vb, qb;
  TexCoords(prim, c, a, &ua, &va, &qa);
  TexCoords(prim, c, b, &ub, &vb, &qb);
  ua /= qa, va /= qa, ub /= qb, vb /= qb;
  const bool leftIsA = a.x <= b.x, topIsA = a.y <= b.y;
  const float uL = leftIsA ? ua : ub, uR = leftIsA ? ub : ua, vT = topIsA ? va : vb, vB = topIsA ? vb : va;
  const float dx = float(x1 - x0), dy = float(y1 - y0);
  // The texture's u of each column, the same for every row.
  float* const us = Rast().spanScratch;
  if (p.textured) {
    for (int x = px0; x < px1; ++x) {
      const float tx = dx > 0 ? (float(x * 16 - x0)) / dx : 0.0f;
      us[size_t(x - px0)] = uL + (uR - uL) * tx;
    }
  }
  // A sprite's pixels all have q = 1, so its level of detail is one for the whole sprite:
  // with one level (not two mixed), its texels' places are worked out per column and row.
  const TexAxis* columns = nullptr;
  LevelPick pick{0, 0, p.magLinear, 0.0f};
  if (p.textured && p.lodMatters) pick = LevelsFor(p, 1.0f);
  const SpriteTexture texture = SpriteTextureFor(p.tpsm, pick.linear);
  if (p.textured && pick.l0 == pick.l1 && !TextureMeetsTarget(p, pick.l0, pick.l0)) {
    const TexLevel& l = p.levels[pick.l0];
    TexAxis* const axes = Rast().spanColumns;
    for (size_t i = 0; i < size_t(px1 - px0); ++i) {
      TexAxis& t = axes[i];
      t = AxisAt(us[i], pick.linear, pick.l0, p.umode, l.tw, l.umin, l.umax);
      t.partA = texture.column(uint32_t(t.a));
      t.partB = texture.column(uint32_t(t.b));
    }
    columns = axes;
  }
  Specialised(p, [&]<uint32_t F, uint32_t Z, uint32_t U>() {
    SpriteRows<F, Z, U>(p, b, px0, px1, py0, py1, y0, dy, vT, vB, us, columns, pick.l0, pick.linear, texture);
  });
}

void DrawPoint(uint64_t prim, const Ctx& c, const Vertex& v) {
  float u, w, q;
  TexCoords(prim, c, v, &u, &w, &q);
  Frag f{v.r, v.g, v.b, v.a, v.z, u / q, w / q, v.f};
  const Pipe& p = PipeFor(c, prim);
  PlotAny(p, (v.x + 8) >> 4, (v.y + 8) >> 4, f);
}

void DrawLine(uint64_t prim, const Ctx& c, const Vertex& a, const Vertex& b) {
  const bool gouraud = Bits(prim, 3, 1);
  const Pipe& p = PipeFor(c, prim);
  int ax = (a.x + 8) >> 4, ay = (a.y + 8) >> 4, bx = (b.x + 8) >> 4, by = (b.y + 8) >> 4;
  int steps = std::max(std::abs(bx - ax), std::abs(by - ay));
  const bool aa = Bits(prim, 7, 1), xMajor = std::abs(bx - ax) >= std::abs(by - ay);
  float ua, va, qa, ub, vb, qb;
  TexCoords(prim, c, a, &ua, &va, &qa);
  TexCoords(prim, c, b, &ub, &vb, &qb);
  // The last pixel belongs to the next line of a strip.
  for (int i = 0; i < std::max(steps, 1); ++i) {
    float t = steps ? float(i) / float(steps) : 0.0f;
    int x = ax + int(std::lround(float(bx - ax) * t)), y = ay + int(std::lround(float(by - ay) * t));
    auto lerp = [t](float p0, float q2) { return p0 + (q2 - p0) * t; };
    auto lerpi = [&](int p0, int q2) { return gouraud ? int(std::lround(lerp(float(p0), float(q2)))) : q2; };
    float q = lerp(qa, qb);
    Frag f{lerpi(a.r, b.r), lerpi(a.g, b.g), lerpi(a.b, b.b), lerpi(a.a, b.a),
           uint32_t(double(a.z) + (double(b.z) - double(a.z)) * t), lerp(ua, ub) / q, lerp(va, vb) / q, lerpi(a.f, b.f)};
    Frag beside = f;
    PlotAny(p, x, y, f);
    if (aa) {
      // Anti-aliased: the pixel on the other side of the line's true position across its
      // run takes the share of the line that falls there (up to a half).
      const float exact = xMajor ? float(by - ay) * t : float(bx - ax) * t;
      const float off = exact - float(std::lround(exact));
      const int cover = int(std::fabs(off) * 128.0f);
      const int side = off < 0 ? -1 : 1;
      if (cover > 0) PlotAny(p, xMajor ? x : x + side, xMajor ? y + side : y, beside, cover);
    }
  }
}

[[gnu::always_inline]] inline V4f Mix3(V4f a, V4f b, V4f c, float l0, float l1, float l2) {
  return a * l0 + b * l1 + c * l2;
}
// int(x + 0.5f) per lane, and the lanes held to 0-255.
[[gnu::always_inline]] inline V4i Round(V4f x) { return __builtin_convertvector(x + 0.5f, V4i); }
[[gnu::always_inline]] inline V4i Clamp255(V4i v) {
  v = v < 0 ? 0 : v;
  return v > 255 ? 255 : v;
}

using V4u = uint32_t __attribute__((vector_size(16)));

// Four pixels' channels (r, g, b, a; a lane per pixel) each held to 0-255 and packed into
// four 0xAABBGGRR pixels.
[[gnu::always_inline]] inline V4i PackClamped(const V4i c[4]) {
#if defined(__SSE2__)
  // Saturation to 16 and then to unsigned 8 bits is the clamp to 0-255; two interleaves
  // turn the channel-major bytes (r0-3 b0-3 g0-3 a0-3) pixel-major.
  const __m128i rb = _mm_packs_epi32(__m128i(c[0]), __m128i(c[2])), ga = _mm_packs_epi32(__m128i(c[1]), __m128i(c[3]));
  const __m128i x = _mm_packus_epi16(rb, ga);
  const __m128i y = _mm_unpacklo_epi8(x, _mm_srli_si128(x, 8));
  return V4i(_mm_unpacklo_epi16(y, _mm_srli_si128(y, 8)));
#else
  return Clamp255(c[0]) | Clamp255(c[1]) << 8 | Clamp255(c[2]) << 16 | Clamp255(c[3]) << 24;
#endif
}

// a x c lane by lane for a within 16 bits and c in 0-32,767: one multiply-add of 16-bit
// halves where there is SSE2 (a's high half times c's, which is 0, adds nothing).
[[gnu::always_inline]] inline V4i Product16(V4i a, V4i c) {
#if defined(__SSE2__)
  return V4i(_mm_madd_epi16(__m128i(a), __m128i(c)));
#else
  return a * c;
#endif
}

// f x c + h x fog lane by lane for all four in 0-255, the weights packed as f | h << 16:
// one multiply-add of 16-bit halves where there is SSE2 (the sum is at most 65,025).
[[gnu::always_inline]] inline V4i FogMix(V4i c, V4i fog, V4i weights) {
#if defined(__SSE2__)
  return V4i(_mm_madd_epi16(__m128i(c | fog << 16), __m128i(weights)));
#else
  return (weights & 0xFFFF) * c + (weights >> 16) * fog;
#endif
}

// memcpy of 2 to 32 bytes (an even count) without the library call: two copies of a fixed
// size that overlap in the middle.
[[gnu::always_inline]] inline void SmallCopy(uint8_t* to, const uint16_t* from, size_t bytes) {
  const uint8_t* src = reinterpret_cast<const uint8_t*>(from);
  auto two = [&]<size_t N>() __attribute__((always_inline)) {
    uint8_t head[N], tail[N];
    std::memcpy(head, src, N);
    std::memcpy(tail, src + bytes - N, N);
    std::memcpy(to, head, N);
    std::memcpy(to + bytes - N, tail, N);
  };
  if (bytes >= 16) two.template operator()<16>();
  else if (bytes >= 8) two.template operator()<8>();
  else if (bytes >= 4) two.template operator()<4>();
  else std::memcpy(to, src, 2);
}

[[gnu::always_inline]] inline bool Fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// n / d (truncated), in 32 bits where both fit (a much shorter division).
[[gnu::always_inline]] inline int64_t Quotient(int64_t n, int64_t d) {
  if (Fits32(n) && Fits32(d)) return int32_t(n) / int32_t(d);
  return n / d;
}

// Floor division of a 128-bit numerator by a positive denominator: quotient and a
// remainder in [0, d).
void DivFloor(__int128 n, int64_t d, int64_t* q, int64_t* r) {
  if (n >= INT64_MIN && n <= INT64_MAX) {
    // The same quotient and remainder without the 128-bit division.
    int64_t qq = int64_t(n) / d, rr = int64_t(n) % d;
    if (rr < 0) rr += d, qq -= 1;
    *q = qq;
    *r = rr;
    return;
  }
  __int128 qq = n / d, rr = n % d;
  if (rr < 0) rr += d, qq -= 1;
  *q = int64_t(qq);
  *r = int64_t(rr);
}


// Four pixels' bilinear filter (Bilinear lane by lane): the texels top left, top right,
// bottom left and bottom right of each pixel and its 1/16 fractions, in 16-bit lanes.
[[gnu::always_inline]] inline V4u Bilinear4(V4u tl, V4u tr, V4u bl, V4u br, V4i fu, V4i fv) {
#if defined(__SSE2__)
  // A pixel's weight in the four 16-bit lanes of its channels: pixels 0 and 1 in `lo`,
  // 2 and 3 in `hi`.
  auto spread = [](V4i w, __m128i* lo, __m128i* hi) __attribute__((always_inline)) {
    const __m128i w16 = _mm_packs_epi32(__m128i(w), __m128i(w));
    const __m128i pairs = _mm_unpacklo_epi16(w16, w16);
    *lo = _mm_unpacklo_epi32(pairs, pairs);
    *hi = _mm_unpackhi_epi32(pairs, pairs);
  };
  __m128i fuLo, fuHi, guLo, guHi, fvLo, fvHi, gvLo, gvHi;
  spread(fu, &fuLo, &fuHi), spread(16 - fu, &guLo, &guHi), spread(fv, &fvLo, &fvHi), spread(16 - fv, &gvLo, &gvHi);
  const __m128i zero = _mm_setzero_si128();
  auto half = [&](auto unpack, __m128i gu, __m128i fu, __m128i gv, __m128i fv) __attribute__((always_inline)) {
    const __m128i top = _mm_add_epi16(_mm_mullo_epi16(unpack(__m128i(tl), zero), gu), _mm_mullo_epi16(unpack(__m128i(tr), zero), fu));
    const __m128i bottom = _mm_add_epi16(_mm_mullo_epi16(unpack(__m128i(bl), zero), gu), _mm_mullo_epi16(unpack(__m128i(br), zero), fu));
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, gv), _mm_mullo_epi16(bottom, fv)), 8);
  };
  const __m128i lo = half([](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }, guLo, fuLo, gvLo, fvLo);
  const __m128i hi = half([](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }, guHi, fuHi, gvHi, fvHi);
  return V4u(_mm_packus_epi16(lo, hi));
#else
  V4u out;
  for (int i = 0; i < 4; ++i) {
    const uint32_t texels[4] = {tl[i], tr[i], bl[i], br[i]};
    out[i] = Bilinear(texels, fu[i], fv[i]);
  }
  return out;
#endif
}

// Wrap lane by lane, the four modes in one form: c < lo ? lo : hi < c ? hi : c, then
// & keep | set (repeat: no bounds, keep size - 1; clamp: bounds 0 and size - 1; region
// clamp: its bounds; region repeat: keep the mask, set the fixed bits).
struct WrapForm {
  V4i lo, hi, keep, set;
  bool bounded;  // clamped (modes 1 and 2)
};
WrapForm WrapFormOf(uint32_t mode, uint32_t size, uint32_t minv, uint32_t maxv) {
  const V4i none = V4i{} - 1, zero{};
  const V4i low = V4i{} + INT32_MIN, high = V4i{} + INT32_MAX;
  switch (mode) {
    case 0: return {low, high, V4i{} + int32_t(size - 1), zero, false};
    case 1: return {zero, V4i{} + (int32_t(size) - 1), none, zero, true};
    case 2: return {V4i{} + int32_t(minv), V4i{} + int32_t(maxv), none, zero, true};
    default: return {low, high, V4i{} + int32_t(minv), V4i{} + int32_t(maxv), false};
  }
}
// The largest texel coordinate + 1 that wrapping in `mode` gives (see Wrap).
int WrapLimit(uint32_t mode, uint32_t size, uint32_t minv, uint32_t maxv) {
  switch (mode) {
    case 0:
    case 1: return int(size);
    case 2: return int(std::max(minv, maxv)) + 1;
    default: return int(minv | maxv) + 1;
  }
}

// A texture's level 0 as the rows four pixels at a time sample it, taken from the pipeline
// once per triangle: the rows store into video memory through byte pointers, which may
// alias anything, so state read through the pipeline would be read again after every
// store.
struct Sampler4 {
  const uint8_t* mem;
  bool linear;
  WrapForm u, v;
  int32_t base, pageRowBlocks;  // the level's base block; blocks per row of pages
  V4u ta0, ta1, aem;            // 16-bit texels' alphas (in the top byte), aem all ones when set
  uint32_t clutOffset;          // a 4-bit texture's first palette entry
  const uint32_t* clut;         // the palette buffer as the primitive reads it
  TexRowCache* rows;            // decoded texel rows, or none (texels read lane by lane)
};

thread_local Sampler4 t_levelSamplers[7];  // a triangle's mip levels' (TexQuads::levels), per drawing thread

Sampler4 Sampler4Make(const Pipe& p, int level = 0) {
  const TexLevel& l = p.levels[level];
  Sampler4 s{};
  s.mem = Mem();
  s.linear = p.magLinear;
  s.u = WrapFormOf(p.umode, l.tw, l.umin, l.umax);
  s.v = WrapFormOf(p.vmode, l.th, l.vmin, l.vmax);
  s.base = int32_t(l.baseBlock);
  const uint32_t family = gsmem::kFamilyOf.v[p.tpsm & 63];
  s.pageRowBlocks = int32_t(family == 3 || family == 4 ? (l.widthIn64 + 1) >> 1 : l.widthIn64) * 32;
  s.ta0 = V4u{} + (p.ta0 << 24), s.ta1 = V4u{} + (p.ta1 << 24), s.aem = V4u{} + (p.aem ? ~0u : 0u);
  s.clutOffset = p.clutOffset;
  s.clut = p.clut;
  return s;
}

// The columns of level 0 that a triangle's texture coordinates from u = lo to hi (u / q)
// sample once wrapped, widened by a texel either side for the rounding of the pixels'
// weights and to whole blocks' rows: [*first, *first + *width). False when they are more
// than a decoded row holds.
bool TexRowColumns(const Pipe& p, double lo, double hi, int* first, int* width) {
  if (!(lo >= -1e6 && hi <= 1e6)) return false;
  const TexLevel& l = p.levels[0];
  const double shift = p.magLinear ? 0.5 : 0.0;
  int64_t a = int64_t(std::floor(lo - shift)) - 1, b = int64_t(std::floor(hi - shift)) + (p.magLinear ? 2 : 1);
  const int64_t size = l.tw;
  switch (p.umode) {
    case 0:
      // Repeated: one run of columns, or all of them where the run goes past the edge.
      if (b - a + 1 >= size || (a & (size - 1)) + (b - a) >= size) {
        a = 0, b = size - 1;
      } else {
        b = (a & (size - 1)) + (b - a), a &= size - 1;
      }
      break;
    case 1: a = std::clamp<int64_t>(a, 0, size - 1), b = std::clamp<int64_t>(b, 0, size - 1); break;
    case 2:
      if (l.umin <= l.umax) {
        a = std::clamp<int64_t>(a, l.umin, l.umax), b = std::clamp<int64_t>(b, l.umin, l.umax);
        break;
      }
      [[fallthrough]];
    default: a = 0, b = WrapLimit(p.umode, l.tw, l.umin, l.umax) - 1; break;
  }
  const int64_t across = int64_t(1) << gsmem::kFamilies[gsmem::kFamilyOf.v[p.tpsm & 63]].blockW;
  *first = int(a & ~(across - 1));
  const int64_t n = (b | (across - 1)) + 1 - *first;
  *width = int(n);
  return n <= TexRowCache::kWidest;
}

// Whether decoding `texels` texels for a triangle of about `pixels` pixels costs less than
// reading each pixel's texels where they lie: a 32-bit texel is a copy, a 16-bit one a
// few steps side by side, an index a palette look-up one at a time.
bool TexRowsPay(uint32_t tpsm, double texels, double pixels) {
  const double perPixel = tpsm == kPsmCt32 ? 8.0 : tpsm == kPsmCt16 || tpsm == kPsmCt16s ? 6.0 : 4.0;
  return texels <= perPixel * pixels;
}

// The texture coordinates of a triangle whose three q are the same (zero counting as one):
// u / q and v / q are then affine across it, worked out per pixel from one vertex's and
// their steps per 1/16 pixel across and down, always in one order, (u0 + dudx dx) + dudy dy
// with dx, dy the sample point's distance from that vertex in 1/16 pixel. Where dudy is
// zero, as across an axis-aligned quad whose u changes only across, u depends on the
// column alone (and v on the row alone where dvdx is zero): the rows look their texels up
// per column and per row once (TexColumns).
// u is taken from the vertex leftmost (then topmost) and v from the one topmost (then
// leftmost), so that the two triangles of such a quad have the same u in a column and the
// same v in a row.
struct TexAffine {
  bool on;
  float q, uRef, vRef, dudx, dudy, dvdx, dvdy;
  int32_t uX, uY, vX, vY;  // the vertices u and v are taken from
  [[gnu::always_inline]] inline float U(int32_t x, int32_t y) const {
    return (uRef + dudx * float(16 * x - uX)) + dudy * float(16 * y - uY);
  }
  [[gnu::always_inline]] inline float V(int32_t x, int32_t y) const {
    return (vRef + dvdx * float(16 * x - vX)) + dvdy * float(16 * y - vY);
  }
};

// A sprite's texture (see SpriteRows) as its rows sample it: v down the rows, the level and
// filter, and each column's texel places as byte offsets (TexelColumnBytes) and fraction,
// for columns from x0 (a multiple of 8) on.
struct SpriteForm {
  float vT, vB, dy;
  int y0, level;
  int64_t x0;
  const int32_t *a, *b, *frac;
};

// A textured triangle's row several pixels at a time (gs_texrow.inc), for a 32-, 24- or
// 16-bit frame F, without destination alpha test or an alpha test that keeps only the
// colour, and with a 32- or 24-bit depth buffer where depth is used. Each lane
// does exactly what the pixel routine does for its pixel: the same weights, texture
// coordinates (TexAffine, or u / q, v / q per lane), texel sampling, texture function,
// fog, tests and blend, so the pixels are the same bit for bit. The row's texture colours
// are sampled first, by a routine for the texture's format (`sample`, into `texels`).
struct TexQuads {
  const Pipe* p;
  void (*sample)(TexQuads&, const TexSpan* spans, int count);
  uint32_t* texels;
  Sampler4 sampler;
  // Each mip level's, where a level of detail is worked out per pixel (levels 0 to the top;
  // kept apart, t_levelSamplers, as TexQuads is made afresh for every triangle).
  const Sampler4* levels;
  // The affine texture coordinates (see TexAffine), and the texels by column where u
  // depends on the column alone and v on the row alone (else null).
  TexAffine affine;
  const TexColumns* columns;
  // A sprite's texture, where the rows are a sprite's (else null).
  const SpriteForm* sprite;
  // Per group of the rows sampled, whether any of its pixels passes the depth test, where
  // that was tested first (else null): the others' texture colours are not needed.
  const uint8_t* passed;
  // The triangle: vertex colours (A, B, C) and texture coordinates, the flat colour, and
  // the edge functions' steps.
  V4f colourA, colourB, colourC;
  V4f uA, vA, qA;  // vertex A's u, v, q in every lane (and the same for B and C)
  V4f uB, vB, qB, uC, vC, qC;
  bool gouraud;
  int flatR, flatG, flatB, flatA;
  // The texture function as drawn: a flat colour of 128 modulating (0) gives the texture's
  // own colour, as the decal function (1) does.
  uint32_t tfx;
  // Fog: the vertices' fog values (A, B, C), interpolated as the texture coordinates are.
  bool fog;
  float fogA, fogB, fogC;
  float invArea;
  int64_t ex0, ex1, area, stepQ, stepR, cz;
  bool z24;
  // The rows: their spans.
  const TexSpan* spans;
  int spanCount;
};

// An untextured triangle's rows into a 32-bit frame with a 32- or 24-bit depth buffer, no
// destination alpha test and no write mask, several pixels at a time (PlainRow in
// gs_texrow.inc): what the rows read, in plain values taken once per triangle (the rows
// store through byte pointers, which may alias anything). Each lane does what the pixel
// routine does for its pixel, so the pixels are the same bit for bit.
struct PlainQuads {
  uint8_t* mem;
  uint32_t zbase, fbase, fwidth64;
  // The flat colour (packed with the frame's alpha bit, and its channels); the vertex
  // colours (A, B, C) where the triangle is shaded.
  int32_t flat, flatR, flatG, flatB, flatA;
  bool gouraud;
  V4f colourA, colourB, colourC;
  float invArea;
  int64_t ex0, ex1, area, stepQ, stepR, cz;
  bool writeDepth;
  // Blending: each selection's masks of source and destination, as Pipe has them.
  bool pabe, colClamp;
  int32_t pickA0, pickA1, pickB0, pickB1, pickC0, pickC1, pickD0, pickD1, fixC;
  uint32_t atst, afail, ztst;
  int aref;
  // Fog: the vertices' fog values and the fog colour.
  float fogA, fogB, fogC;
  int32_t fogR, fogG, fogB8;
  int32_t fba;
};

// A shaded triangle's rows into a 16-bit frame with no texture, fog, blending or depth (a
// shadow target; see Shaded16Row): what they read, in plain values taken once per triangle.
struct Shaded16 {
  uint8_t* mem;
  uint32_t fbase, fwidth64;
  V4f colourA, colourB, colourC;
  float invArea;
  int64_t ex0, ex1;
  bool dither, colClamp;
  uint64_t dimx;
  uint32_t atst, afail;
  int aref;
  int32_t fba;
};

// The index tables' entries (gsmem::kIndex8, kIndex4) worked out from the row and column
// in the block with shifts and masks alone (the same steps IndexOrderMake takes, undone),
// for an int or a vector of ints: many places at once without a look-up each. (In and out by reference: a vector
// type wider than the default target's registers is then never passed by value.)
template <bool Four, typename I>
[[gnu::always_inline]] constexpr void IndexPlace(const I& row, const I& col, I& out) {
  const I y = (row >> 2) << 1 | (row & 1);
  const I j0 = row >> 1 & 1;
  const I s = j0 ^ (row >> 2 & 1);
  const I x = (col & 3) | (((col >> 2 & 1) ^ s) << 2) | (Four ? (col >> 4 & 1) << 3 : I{} & 0);
  const I k = j0 | (col >> 3 & 1) << 1;
  out = y << (Four ? 6 : 5) | x << 2 | k;
}
template <bool Four>
constexpr bool IndexPlaceMatches() {
  const auto& t = Four ? gsmem::kIndex4.v : gsmem::kIndex8.v;
  const int across = Four ? 32 : 16;
  for (int i = 0; i < (Four ? 512 : 256); ++i) {
    int n = 0;
    IndexPlace<Four>(i / across, i % across, n);
    if (n != t[i]) return false;
  }
  return true;
}
static_assert(IndexPlaceMatches<false>() && IndexPlaceMatches<true>());

namespace lanes4 {
#define TEXROW_LANES 4
#include "platform/gpu/gs_texrow.inc"
#undef TEXROW_LANES
}  // namespace lanes4
// The alpha test of four pixels (AlphaPasses lane by lane) as a mask (method 1, always, with
// the test off).
[[gnu::always_inline]] inline V4i AlphaPasses4(const Pipe& p, V4i alpha) {
  return lanes4::AlphaTestN(p.ate ? p.atst : 1, p.aref, alpha);
}
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KORVO_TEXROW_LANES8 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace lanes8 {
#define TEXROW_LANES 8
#include "platform/gpu/gs_texrow.inc"
#undef TEXROW_LANES
}  // namespace lanes8
#pragma GCC pop_options
#endif

// The lanes of the textured rows: 8 where the processor has AVX2 (and it was built for
// it), otherwise 4; GsTexRowLanesSet may ask for fewer, 1 being the pixel routine.
int g_texRowLanesAsked = 0;
int TexRowLanes() {
#if defined(KORVO_TEXROW_LANES8)
  static const int widest = __builtin_cpu_supports("avx2") ? 8 : 4;
#else
  constexpr int widest = 4;
#endif
  return g_texRowLanesAsked > 0 ? std::min(g_texRowLanesAsked, widest) : widest;
}

using TexQuadRowFn = void (*)(TexQuads&);
using TexSampleRowFn = void (*)(TexQuads&, const TexSpan*, int);
// A row's texture colours by texture format (the formats textures are drawn from here;
// the others take the pixel routine), and its pixels by frame format and what the pixels
// do: null where the rows are not drawn several pixels at a time.
template <bool Lod>
TexSampleRowFn TexSampleRowOf(uint32_t tpsm) {
  const int lanes = TexRowLanes();
  if (lanes < 4) return nullptr;
#if defined(KORVO_TEXROW_LANES8)
  if (lanes == 8) {
    switch (tpsm) {
      case kPsmCt32: return lanes8::TexSampleRow<kPsmCt32, Lod>;
      case kPsmCt24: return lanes8::TexSampleRow<kPsmCt24, Lod>;
      case kPsmCt16: return lanes8::TexSampleRow<kPsmCt16, Lod>;
      case kPsmCt16s: return lanes8::TexSampleRow<kPsmCt16s, Lod>;
      case kPsmT8: return lanes8::TexSampleRow<kPsmT8, Lod>;
      case kPsmT4: return lanes8::TexSampleRow<kPsmT4, Lod>;
      default: return nullptr;
    }
  }
#endif
  switch (tpsm) {
    case kPsmCt32: return lanes4::TexSampleRow<kPsmCt32, Lod>;
    case kPsmCt24: return lanes4::TexSampleRow<kPsmCt24, Lod>;
    case kPsmCt16: return lanes4::TexSampleRow<kPsmCt16, Lod>;
    case kPsmCt16s: return lanes4::TexSampleRow<kPsmCt16s, Lod>;
    case kPsmT8: return lanes4::TexSampleRow<kPsmT8, Lod>;
    case kPsmT4: return lanes4::TexSampleRow<kPsmT4, Lod>;
    default: return nullptr;
  }
}
// With `lod` the rows work out a level of detail per pixel (mip levels, or filters that
// differ by it).
TexSampleRowFn TexSampleRowFor(uint32_t tpsm, bool lod) { return lod ? TexSampleRowOf<true>(tpsm) : TexSampleRowOf<false>(tpsm); }
// A sprite's rows' texture colours by texture format (32- and 16-bit texels; null for the
// others, and where the rows are not drawn several pixels at a time).
TexSampleRowFn SpriteSampleRowFor(uint32_t tpsm) {
  const int lanes = TexRowLanes();
  if (lanes < 4) return nullptr;
  return ByTextureFormat(tpsm, [lanes]<uint32_t T>() -> TexSampleRowFn {
    if constexpr (T == kPsmCt32 || T == kPsmCt24 || T == kPsmCt16 || T == kPsmCt16s) {
#if defined(KORVO_TEXROW_LANES8)
      if (lanes == 8) return lanes8::SpriteSampleRow<T>;
#endif
      return lanes4::SpriteSampleRow<T>;
    } else {
      return nullptr;
    }
  });
}
using FragsSampleFn = void (*)(const Pipe&, const Sampler4&, const Frag*, int, uint32_t*);
// Fragments' texture colours without a level of detail by texture format, at the textured
// rows' width (null where those are not drawn so).
FragsSampleFn FragsSampleFor(uint32_t tpsm) {
  const int lanes = TexRowLanes();
  if (lanes < 4) return nullptr;
  return ByTextureFormat(tpsm, [lanes]<uint32_t T>() -> FragsSampleFn {
    if constexpr (T == kPsmCt32 || T == kPsmCt24 || T == kPsmCt16 || T == kPsmCt16s || T == kPsmT8 || T == kPsmT4) {
#if defined(KORVO_TEXROW_LANES8)
      if (lanes == 8) return lanes8::FragsSample<T>;
#endif
      return lanes4::FragsSample<T>;
    } else {
      return nullptr;
    }
  });
}
template <uint32_t F, bool Depth, bool Blend>
TexQuadRowFn TexQuadRowOf() {
#if defined(KORVO_TEXROW_LANES8)
  if (TexRowLanes() == 8) return lanes8::TexQuadRow<F, Depth, Blend>;
#endif
  return lanes4::TexQuadRow<F, Depth, Blend>;
}
template <uint32_t F>
TexQuadRowFn TexQuadRowFor(bool depth, bool blend) {
  if (depth) return blend ? TexQuadRowOf<F, true, true>() : TexQuadRowOf<F, true, false>();
  return blend ? TexQuadRowOf<F, false, true>() : TexQuadRowOf<F, false, false>();
}
using PlainRowFn = void (*)(const PlainQuads&, int, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t);
// An untextured row's routine by depth format and what its pixels do, at the textured
// rows' width.
template <bool Z24, bool Fog, bool Blend>
PlainRowFn PlainRowOf() {
#if defined(KORVO_TEXROW_LANES8)
  if (TexRowLanes() == 8) return lanes8::PlainRow<Z24, Fog, Blend>;
#endif
  return lanes4::PlainRow<Z24, Fog, Blend>;
}
PlainRowFn PlainRowFor(bool z24, bool fog, bool blend) {
  auto withBlend = [&]<bool Z24, bool Fog>() { return blend ? PlainRowOf<Z24, Fog, true>() : PlainRowOf<Z24, Fog, false>(); };
  auto withFog = [&]<bool Z24>() {
    return fog ? withBlend.template operator()<Z24, true>() : withBlend.template operator()<Z24, false>();
  };
  return z24 ? withFog.template operator()<true>() : withFog.template operator()<false>();
}
using Shaded16RowFn = void (*)(const Shaded16&, int, int64_t, int64_t, int64_t, int64_t);
template <uint32_t F>
Shaded16RowFn Shaded16RowFor() {
#if defined(KORVO_TEXROW_LANES8)
  if (TexRowLanes() == 8) return lanes8::Shaded16Row<F>;
#endif
  return lanes4::Shaded16Row<F>;
}

// A triangle's span on each row, from its edge functions w = e0 + ex X + ey Y (1/16 pixel
// steps per pixel in ex, ey) and the least value `need` that lets a pixel in: an edge
// whose w grows to the right lets in the pixels from px0 + ceil((need - w(px0)) / ex) on,
// one whose w falls those up to px0 + floor((w(px0) - need) / -ex), and one parallel to
// the rows all of a row or none. Each bound is px0 + floor(m / d) for an m that changes by
// the same amount from one row to the next, so the rows after the first step the quotient
// and its remainder rather than divide again (the same bounds, without a division per
// edge and row). A triangle of a few rows divides per row: the steps would cost it more
// divisions than they save.
constexpr int kSteppedRows = 4;
struct SpanEdges {
  int64_t q[3], r[3], d[3], dq[3], dr[3];
  int side[3];  // -1: bounds the span's left end, 1: its right end, 0: parallel to the rows (q >= 0: inside)
  bool stepped;
  const int64_t *e0, *ex, *ey, *need;

  // Floor division n / d with d > 0: quotient and a remainder in [0, d).
  [[gnu::always_inline]] static inline void Divide(int64_t n, int64_t d, int64_t* q, int64_t* r) {
    int64_t qq = Quotient(n, d), rr = n - qq * d;
    if (rr < 0) rr += d, qq -= 1;
    *q = qq, *r = rr;
  }
  // For rows py0 to py1 - 1.
  void Start(const int64_t* e0, const int64_t* ex, const int64_t* ey, const int64_t* need, int px0, int py0, int py1) {
    this->e0 = e0, this->ex = ex, this->ey = ey, this->need = need;
    stepped = py1 - py0 > kSteppedRows;
    if (!stepped) return;
    for (int i = 0; i < 3; ++i) {
      const int64_t at0 = e0[i] + ey[i] * py0 + ex[i] * px0;  // w at (px0, py0)
      int64_t m, step;
      if (ex[i] > 0) side[i] = -1, d[i] = ex[i], m = need[i] - at0 + ex[i] - 1, step = -ey[i];
      else if (ex[i] < 0) side[i] = 1, d[i] = -ex[i], m = at0 - need[i], step = ey[i];
      else side[i] = 0, d[i] = 1, m = at0 - need[i], step = ey[i];
      Divide(m, d[i], &q[i], &r[i]);
      Divide(step, d[i], &dq[i], &dr[i]);
    }
  }
  // This row's span [lo, hi] within [px0, pxLast] (empty: lo > hi); moves on to the next row.
  [[gnu::always_inline]] inline void Row(int64_t px0, int64_t pxLast, int y, int64_t* lo, int64_t* hi) {
    int64_t l = px0, h = pxLast;
    if (!stepped) {
      // A few rows: each bound worked out on its own.
      for (int i = 0; i < 3 && l <= h; ++i) {
        const int64_t at0 = e0[i] + ey[i] * y + ex[i] * px0;  // at x = px0
        if (ex[i] == 0) {
          if (at0 < need[i]) h = l - 1;
        } else if (ex[i] > 0) {
          if (at0 < need[i]) l = std::max(l, px0 + Quotient(need[i] - at0 + ex[i] - 1, ex[i]));
        } else {
          if (at0 < need[i]) h = l - 1;
          else h = std::min(h, px0 + Quotient(at0 - need[i], -ex[i]));
        }
      }
      *lo = l, *hi = h;
      return;
    }
    bool open = true;
    for (int i = 0; i < 3; ++i) {
      if (side[i] < 0) l = std::max(l, px0 + q[i]);
      else if (side[i] > 0) h = std::min(h, px0 + q[i]);
      else open = open && q[i] >= 0;
      // Without a branch: whether the remainder carries changes from row to row.
      const int64_t rr = r[i] + dr[i], carry = rr >= d[i] ? 1 : 0;
      q[i] += dq[i] + carry, r[i] = rr - (d[i] & -carry);
    }
    *lo = l, *hi = open ? h : l - 1;
  }
};

// A 16-bit frame's block column's share of its blocks' places (ColumnShare), for the 128
// block columns of sixteen pixels a frame can have; per 16-bit family.
struct ColumnBlocks {
  uint16_t v[2][128];
};
constexpr ColumnBlocks ColumnBlocksMake() {
  static_assert(gsmem::kFamilies[1].blockW == 4 && gsmem::kFamilies[2].blockW == 4);
  ColumnBlocks t{};
  for (int f = 0; f < 2; ++f)
    for (uint32_t c = 0; c < 128; ++c) t.v[f][c] = uint16_t((c >> 2) * 32 + gsmem::kBlocks.v[f + 1][c & 3]);
  return t;
}
constexpr ColumnBlocks kColumnBlocks16 = ColumnBlocksMake();

// One edge's bound on the rows' spans, stepped from row to row as SpanEdges steps it: the
// span's left end (an edge whose w grows to the right) or its right end (one whose w falls)
// is px0 + q on the row it stands at.
struct EdgeStep {
  int64_t q, r, d, dq, dr;
  // Edge i at row y.
  void Start(const int64_t* e0, const int64_t* ex, const int64_t* ey, const int64_t* need, int i, int px0, int y) {
    const int64_t at0 = e0[i] + ey[i] * y + ex[i] * px0;  // w at (px0, y)
    int64_t m, step;
    if (ex[i] > 0) d = ex[i], m = need[i] - at0 + ex[i] - 1, step = -ey[i];
    else d = -ex[i], m = at0 - need[i], step = ey[i];
    SpanEdges::Divide(m, d, &q, &r);
    SpanEdges::Divide(step, d, &dq, &dr);
  }
  [[gnu::always_inline]] inline void Next() {
    const int64_t rr = r + dr, carry = rr >= d ? 1 : 0;
    q += dq + carry, r = rr - (d & -carry);
  }
};

// The rows of a flat triangle into a 16-bit frame that writes no depth and does not blend
// (a shadow caster's figure): every pixel of a span takes one value (with dither, one per
// x & 3; alpha is not dithered, so the alpha test passes or fails for all), filled a block
// row of sixteen pixels at a time. Made apart from the other rows' routine, which it would
// otherwise share per-triangle set-up and registers with.
//
// A row's span is where all three edges let pixels in, but on most rows two edges decide
// it: of two edges that bound the same end of the spans, the one whose far vertex lies
// above their shared vertex V is the tighter on the rows above V (the other's line there
// runs outside the triangle, where the edge function is positive and so, being an
// integer, at least 1 at the first pixel the tighter lets in) and the other one below it.
// On a row through V the two agree: both are zero at V and, bounding the same end, share
// the fill rule. An edge parallel to the rows lets in whole rows, a range of them worked
// out once. `vy` are the vertices' y, vertex i opposite edge i.
template <uint32_t F>
[[gnu::noinline]] void FlatRows16(const Pipe& p, const Vertex& v2, const int vy[3], const int64_t* e0, const int64_t* ex,
                                  const int64_t* ey, const int64_t* need, int px0, int px1, int py0, int py1) {
  // The value of a pixel with x & 3 = 0, 1, 2, 3 (and so on to 20 for the copies), made for
  // dither row `key` (-1: none yet); and whether the alpha test lets the frame be written.
  uint16_t pattern[20];
  int key = -1;
  bool writes = true;
  const int32_t fba = p.fba ? 0x80 : 0;
  auto make = [&](int y) {
    V4i dither{};
    if (p.dither)
      for (int i = 0; i < 4; ++i) {
        const int d = int(Bits(p.dimx, (y & 3) * 16 + i * 4, 3));
        dither[i] = d & 4 ? d - 8 : d;
      }
    V4i c[4] = {V4i{} + v2.r, V4i{} + v2.g, V4i{} + v2.b, V4i{} + v2.a};
    for (int i = 0; i < 3; ++i) {
      c[i] += dither;
      c[i] = p.colClamp ? Clamp255(c[i]) : c[i] & 255;
    }
    const V4i px = c[0] >> 3 | (c[1] >> 3) << 5 | (c[2] >> 3) << 10 | ((c[3] | fba) & 0x80) << 8;
    writes = p.afail == 1 || AlphaPasses4(p, c[3])[0] != 0;
    for (int k = 0; k < 20; ++k) pattern[k] = uint16_t(px[k & 3]);
  };
  // The edges by the end of the spans they bound; `pair` the two on one end, if any.
  int left[2], right[2], lefts = 0, rights = 0;
  for (int i = 0; i < 3; ++i) {
    if (ex[i] > 0) left[lefts++] = i;
    else if (ex[i] < 0) right[rights++] = i;
    else if (ey[i] == 0) {
      // An edge that lets in every pixel or none (a rectangle's, RectDraw).
      if (e0[i] < need[i]) return;
    } else {
      // Rows y with e0 + ey y >= need.
      int64_t q, r;
      if (ey[i] > 0) {
        SpanEdges::Divide(need[i] - e0[i] + ey[i] - 1, ey[i], &q, &r);
        py0 = int(std::max<int64_t>(py0, q));
      } else {
        SpanEdges::Divide(e0[i] - need[i], -ey[i], &q, &r);
        py1 = int(std::min<int64_t>(py1, q + 1));
      }
    }
  }
  if (py0 >= py1) return;
  const int* pair = lefts == 2 ? left : rights == 2 ? right : nullptr;
  // The edge that decides the pair's end above V and the one below it, and the first row
  // at or below V.
  int upper = 0, lower = 0, split = py1;
  if (pair) {
    const int shared = 3 - pair[0] - pair[1];
    // Edge i runs from its own far vertex (the other of the pair's) to V.
    upper = vy[pair[1]] < vy[shared] ? pair[0] : pair[1];
    lower = upper == pair[0] ? pair[1] : pair[0];
    split = std::clamp((vy[shared] + 15) >> 4, py0, py1);
  }
  // In locals: the copies store through byte pointers, which may alias the pipeline.
  uint8_t* const mem = Mem();
  const uint32_t base = p.fbaseBlock, width64 = p.fwidth64;
  const bool dither = p.dither;
  constexpr int L = int(GsLayoutOf(F));
  const int64_t pxLast = px1 - 1;
  uint64_t pixels = 0;
  // The block row's share of its blocks' places (for block row `blockRow`); a block
  // column's share comes from the table.
  int blockRow = -1;
  uint32_t rowBlock = 0;
  auto row = [&](int y, int64_t lo, int64_t hi) __attribute__((always_inline)) {
    if (lo > hi) return;
    pixels += uint64_t(hi - lo + 1);
    const int k = dither ? (y & 3) : 0;
    if (k != key) make(y), key = k;
    if (!writes) return;
    if (y >> 3 != blockRow) blockRow = y >> 3, rowBlock = base + RowShare<L>(width64, uint32_t(y));
    uint8_t* const line = mem + uint32_t(y & 7) * 32;
    auto at = [&](int64_t x) __attribute__((always_inline)) {
      return line + ((rowBlock + kColumnBlocks16.v[L - 1][x >> 4]) & 0x3FFF) * 256 + uint32_t(x & 15) * 2;
    };
    if ((lo ^ hi) < 16) {
      SmallCopy(at(lo), pattern + (lo & 3), size_t(hi - lo + 1) * 2);
      return;
    }
    SmallCopy(at(lo), pattern + (lo & 3), size_t(16 - (lo & 15)) * 2);
    int64_t x = (lo | 15) + 1;
    for (; x + 15 <= hi; x += 16) std::memcpy(at(x), pattern, 32);
    if (x <= hi) SmallCopy(at(x), pattern, size_t(hi - x + 1) * 2);
  };
  // A rectangle's edges (RectDraw) bound no span: every row is the box's width. (A
  // triangle with an area has an edge on each end: their steps across a row add up to 0.)
  if (lefts == 0 || rights == 0) {
    for (int y = py0; y < py1; ++y) row(y, px0, pxLast);
    Rast().pixels += pixels;
    return;
  }
  // The rows above V, then those below it with the pair's other edge.
  EdgeStep l, h;
  l.Start(e0, ex, ey, need, pair == left ? upper : left[0], px0, py0);
  h.Start(e0, ex, ey, need, pair == right ? upper : right[0], px0, py0);
  for (int y = py0, end = split;; end = py1) {
    for (; y < end; ++y) {
      row(y, std::max<int64_t>(px0, px0 + l.q), std::min<int64_t>(pxLast, px0 + h.q));
      l.Next(), h.Next();
    }
    if (y >= py1) break;
    if (pair == left) l.Start(e0, ex, ey, need, lower, px0, y);
    else h.Start(e0, ex, ey, need, lower, px0, y);
  }
  Rast().pixels += pixels;
}

TexAffine TexAffineOf(const Vertex* const v[3], const float tu[3], const float tv[3], const float tq[3]) {
  TexAffine a{};
  a.on = tq[0] == tq[1] && tq[0] == tq[2];
  if (!a.on) return a;
  a.q = tq[0] == 0.0f ? 1.0f : tq[0];
  float u[3], w[3];
  for (int i = 0; i < 3; ++i) u[i] = tu[i] / a.q, w[i] = tv[i] / a.q;
  int iu = 0, iv = 0;
  for (int i = 1; i < 3; ++i) {
    if (v[i]->x < v[iu]->x || (v[i]->x == v[iu]->x && v[i]->y < v[iu]->y)) iu = i;
    if (v[i]->y < v[iv]->y || (v[i]->y == v[iv]->y && v[i]->x < v[iv]->x)) iv = i;
  }
  a.uRef = u[iu], a.uX = v[iu]->x, a.uY = v[iu]->y;
  a.vRef = w[iv], a.vX = v[iv]->x, a.vY = v[iv]->y;
  // The plane through the three vertices: a difference in u (or v) between two vertices
  // is zero exactly where they share it, and with it the step that crosses it.
  const double dx1 = double(v[1]->x - v[0]->x), dy1 = double(v[1]->y - v[0]->y);
  const double dx2 = double(v[2]->x - v[0]->x), dy2 = double(v[2]->y - v[0]->y);
  const double det = dx1 * dy2 - dx2 * dy1;
  const double du1 = double(u[1]) - double(u[0]), du2 = double(u[2]) - double(u[0]);
  const double dv1 = double(w[1]) - double(w[0]), dv2 = double(w[2]) - double(w[0]);
  a.dudx = float((du1 * dy2 - du2 * dy1) / det), a.dudy = float((du2 * dx1 - du1 * dx2) / det);
  a.dvdx = float((dv1 * dy2 - dv2 * dy1) / det), a.dvdy = float((dv2 * dx1 - dv1 * dx2) / det);
  return a;
}

// A triangle's texel places and filter fractions by column, where u depends on the column
// alone and v on the row alone, for columns [px0, px1) widened to whole groups of 8 (the
// columns outside take column px0's, never drawn): the places in the decoded rows `rows`
// where given, else byte offsets (32- and 16-bit texels only). False where the places
// cannot be had that way.
bool TexColumnsMake(const Pipe& p, const TexAffine& a, const TexRowCache* rows, int px0, int px1, TexColumns* k) {
  const TexLevel& l = p.levels[0];
  const GsLayout layout = GsLayoutOf(p.tpsm);
  if (!rows && layout != GsLayout::k32 && layout != GsLayout::k16 && layout != GsLayout::k16s) return false;
  const int x0 = px0 & ~7, count = (((px1 - 1) | 7) + 1) - x0;
  const bool decoded = rows != nullptr;
  const int first = rows ? rows->first : 0, width = rows ? rows->width : 0;
  if (k->valid && k->x0 == x0 && k->count == count && k->decoded == decoded && k->uRef == a.uRef && k->dudx == a.dudx &&
      k->uX == a.uX && k->first == first && k->width == width && k->tpsm == p.tpsm && k->umode == p.umode && k->tw == l.tw &&
      k->umin == l.umin && k->umax == l.umax && k->linear == p.magLinear)
    return true;
  k->valid = false;
  k->x0 = x0, k->count = count, k->decoded = decoded;
  for (int i = 0; i < k->count; ++i) {
    const int x = std::clamp(k->x0 + i, px0, px1 - 1);
    const TexAxis t = AxisAt(a.U(x, a.uY), p.magLinear, 0, p.umode, l.tw, l.umin, l.umax);
    k->frac[i] = t.frac;
    if (rows) {
      k->a[i] = t.a - rows->first, k->b[i] = t.b - rows->first;
      if (k->a[i] < 0 || k->a[i] >= rows->width || k->b[i] < 0 || k->b[i] >= rows->width) return false;
    } else {
      k->a[i] = TexelColumnBytes(layout, t.a), k->b[i] = TexelColumnBytes(layout, t.b);
    }
  }
  k->valid = true;
  k->uRef = a.uRef, k->dudx = a.dudx, k->uX = a.uX, k->first = first, k->width = width;
  k->tpsm = p.tpsm, k->umode = p.umode, k->tw = l.tw, k->umin = l.umin, k->umax = l.umax, k->linear = p.magLinear;
  return true;
}

// A sprite's rows several pixels at a time (TexQuadRow, as a triangle's textured rows
// are drawn, each lane doing what the pixel routine does for its pixel), where its texture
// is of 32- or 16-bit texels sampled at one level (`columns`: each column's texel places
// there) and its pixels are what those rows draw. False where they are not: the caller
// draws them pixel by pixel.
template <uint32_t F>
bool SpriteQuadRows(const Pipe& p, const Vertex& b, int px0, int px1, int py0, int py1, int y0, float dy, float vT, float vB,
                    const TexAxis* columns, int level, bool linear) {
  const bool alphaTest = p.ate && p.atst != 1;
  const bool depthUsed = !p.zmsk || (p.zte && p.ztst != 1);
  if (p.date || (alphaTest && p.afail > 2) || (depthUsed && p.zpsm != kPsmZ32 && p.zpsm != kPsmZ24)) return false;
  const TexSampleRowFn sample = SpriteSampleRowFor(p.tpsm);
  if (!sample) return false;
  Raster& R = Rast();
  // The columns' texel places as byte offsets, from a multiple of 8 (the columns outside
  // the sprite take its first one's, never drawn), in the triangles' table, made again
  // for the next triangle.
  TexColumns& k = R.texColumns;
  k.valid = false;
  const GsLayout layout = GsLayoutOf(p.tpsm);
  const int x0 = px0 & ~7, count = (((px1 - 1) | 7) + 1) - x0;
  for (int i = 0; i < count; ++i) {
    const TexAxis& c = columns[std::clamp(x0 + i, px0, px1 - 1) - px0];
    k.a[i] = TexelColumnBytes(layout, c.a), k.b[i] = TexelColumnBytes(layout, c.b), k.frac[i] = c.frac;
  }
  const SpriteForm form{vT, vB, dy, y0, level, x0, k.a, k.b, k.frac};
  TexQuads t{};
  t.p = &p;
  t.sample = sample;
  t.texels = R.rowTexels;
  t.sampler = Sampler4Make(p, level);
  t.sampler.linear = linear;
  t.sprite = &form;
  // The flat colour of the second vertex, one depth, one fog value: as edge functions that
  // do not change (0) weigh the third vertex's whole.
  t.flatR = b.r, t.flatG = b.g, t.flatB = b.b, t.flatA = b.a;
  const bool one = b.r == 128 && b.g == 128 && b.b == 128 && (!p.tcc || b.a == 128);
  t.tfx = p.tfx == 0 && one ? 1 : p.tfx;
  t.fog = p.fog, t.fogA = t.fogB = t.fogC = float(b.f);
  t.invArea = 1.0f;
  t.area = 1, t.cz = int64_t(b.z);
  t.z24 = p.zpsm == kPsmZ24;
  t.spans = R.texSpans;
  t.spanCount = py1 - py0;
  for (int y = py0; y < py1; ++y) R.texSpans[y - py0] = TexSpan{y, px0, px1 - 1, 0, 0, 0, 0};
  TexQuadRowFor<F>(depthUsed, p.abe && !(p.sa == p.sb && p.sd == 0))(t);
  R.pixels += uint64_t(px1 - px0) * uint64_t(py1 - py0);
  return true;
}

// A triangle's vertices v[0..2] in the order that makes its area positive: its area twice
// over in 1/256 pixel (0: none, v left as it was).
int64_t TriangleOrder(const Vertex* v[3]) {
  int64_t area = int64_t(v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - int64_t(v[1]->y - v[0]->y) * (v[2]->x - v[0]->x);
  if (area < 0) {
    std::swap(v[1], v[2]);
    area = -area;
  }
  return area;
}

// The pixels of a triangle, for frame format F (kAnyPsm: the state's): the pixel routine is
// called directly, so that it can be inlined into the span loop. With `rect` the triangle is
// half of an axis-aligned rectangle whose every pixel takes what the triangle gives its own
// (RectDraw): the whole rectangle is drawn, each row in one span.
template <uint32_t F, uint32_t Z, uint32_t U>
void TriangleDraw(uint64_t prim, const Ctx& c, const Pipe& p, const Vertex& a, const Vertex& b, const Vertex& v2, bool rect) {
  Raster& R = Rast();
  const Vertex* v[3] = {&a, &b, &v2};
  const int64_t area = TriangleOrder(v);
  if (area == 0) return;
  int minx = std::min({a.x, b.x, v2.x}), maxx = std::max({a.x, b.x, v2.x});
  int miny = std::min({a.y, b.y, v2.y}), maxy = std::max({a.y, b.y, v2.y});
  int px0 = (minx + 15) >> 4, px1 = (maxx + 15) >> 4, py0 = (miny + 15) >> 4, py1 = (maxy + 15) >> 4;
  const uint64_t s = c.scissor;
  px0 = std::max(px0, int(Bits(s, 0, 11)));
  px1 = std::min(px1, int(Bits(s, 16, 11)) + 1);
  py0 = std::max(py0, int(Bits(s, 32, 11)));
  py1 = std::min(py1, int(Bits(s, 48, 11)) + 1);
  const bool aa = Bits(prim, 7, 1);
  if (!aa && (px0 >= px1 || py0 >= py1)) return;
  const Vertex &A = *v[0], &B = *v[1], &C = *v[2];
  // Three equal vertex colours shade every pixel of the triangle's spans in that colour:
  // a pixel's weights lie in [0, 1] and add up to 1 within a few units in the last place,
  // so (c l0 + c l1) + c l2 stays within 0.001 of the integer c, and + 0.5 truncates back
  // to c. The spans are then drawn as flat ones. (The anti-aliased edge's pixels lie
  // outside, where the weights of a thin triangle can be large: they keep the shading.)
  const bool shaded = Bits(prim, 3, 1);
  const bool sameColours = A.r == B.r && A.r == C.r && A.g == B.g && A.g == C.g && A.b == B.b && A.b == C.b &&
                           A.a == B.a && A.a == C.a;
  const bool gouraud = shaded && !sameColours;
  float tu[3] = {}, tv[3] = {}, tq[3] = {};
  if (p.textured)
    for (int i = 0; i < 3; ++i) TexCoords(prim, c, *v[i], &tu[i], &tv[i], &tq[i]);
  const bool textured = (U & kUseTexture) && p.textured, fog = (U & kUseFog) && p.fog;
  const TexAffine affine = textured ? TexAffineOf(v, tu, tv, tq) : TexAffine{};
  // Texels a row ahead of the pixels, unless the texture may be what the triangle draws on.
  const bool rowTexels = textured && !TextureMeetsTarget(p, 0, p.lodMatters ? p.top : 0);
  // Edge functions in 1/16 pixel at the sample point (16 x, 16 y); a pixel is inside when
  // every edge function is positive, or zero on a top or left edge.
  int64_t e0[3], ex[3], ey[3], need[3];
  for (int i = 0; i < 3; ++i) {
    const Vertex* p0 = v[(i + 1) % 3];
    const Vertex* q0 = v[(i + 2) % 3];
    const int64_t dx = q0->x - p0->x, dy = q0->y - p0->y;
    // w(X, Y) = dx (Y - p0.y) - dy (X - p0.x) with X, Y in 1/16 pixel.
    ex[i] = -dy * 16, ey[i] = dx * 16;
    e0[i] = dx * (-int64_t(p0->y)) - dy * (-int64_t(p0->x));
    need[i] = ((dy < 0) || (dy == 0 && dx > 0)) ? 0 : 1;
  }
  // A rectangle's three corners span its box, which the bounds above hold: edges that
  // every pixel passes leave each row the box's width.
  if (rect)
    for (int i = 0; i < 3; ++i) e0[i] = ex[i] = ey[i] = need[i] = 0;
  const float invArea = 1.0f / float(area);
  // What is interpolated, four values at a time: colours, and texture coordinates with fog.
  const V4f colourA = {float(A.r), float(A.g), float(A.b), float(A.a)};
  const V4f colourB = {float(B.r), float(B.g), float(B.b), float(B.a)};
  const V4f colourC = {float(C.r), float(C.g), float(C.b), float(C.a)};
  const V4f texA = {tu[0], tv[0], tq[0], float(A.f)}, texB = {tu[1], tv[1], tq[1], float(B.f)},
            texC = {tu[2], tv[2], tq[2], float(C.f)};
  // Depth, exactly: z = C.z + ((A.z - C.z) w0 + (B.z - C.z) w1) / area, rounded down, stepped
  // across a row as a quotient and a remainder. A flat triangle writes its own depth, and
  // a vertex on a pixel its own.
  const int64_t dzA = int64_t(A.z) - int64_t(C.z), dzB = int64_t(B.z) - int64_t(C.z);
  // Depth is worked out only where it is tested or written.
  const bool depthUsed = !p.zmsk || (p.zte && p.ztst != 1);
  int64_t stepQ = 0, stepR = 0;
  if (depthUsed) DivFloor(__int128(dzA) * ex[0] + __int128(dzB) * ex[1], area, &stepQ, &stepR);
  // A Gouraud or flat triangle without texture, fogged or not, blended or not, into a 32-bit
  // frame with a 32- or 24-bit depth buffer, no destination alpha test and no write mask:
  // four pixels at a time (unless the lanes asked for are fewer, GsTexRowLanesSet).
  constexpr bool kQuads =
      F == kPsmCt32 && (Z == kPsmZ32 || Z == kPsmZ24) && ((U & ~(kUseDepthTest | kUseBlend)) == 0 || U == kUseAll);
  const bool alphaTest = p.ate && p.atst != 1;
  const bool quads = !p.date && p.fbmsk == 0 && TexRowLanes() >= 4 && !textured;
  // The same into a 16-bit frame when no depth is written (a shadow target), unblended and
  // with an alpha test that drops the pixel or keeps one of its writes.
  constexpr bool kQuads16 = (F == kPsmCt16 || F == kPsmCt16s) && U == 0;
  const bool quads16 = quads && p.zmsk && (!alphaTest || p.afail <= 2);
  const bool flat16 = kQuads16 && quads16 && !gouraud;
  if constexpr (kQuads16)
    if (flat16) {
      const int vy[3] = {A.y, B.y, C.y};
      FlatRows16<F>(p, v2, vy, e0, ex, ey, need, px0, px1, py0, py1);
    }
  const int32_t fba = p.fba ? 0x80 : 0;
  // Textured rows four pixels at a time, where TexQuadRow draws them.
  TexQuadRowFn texQuadRow = nullptr;
  // Filled in only where its rows are drawn (it is large, and most triangles draw none).
  TexQuads texQuads;
  if constexpr (F != kAnyPsm && (GsLayoutOf(F) == GsLayout::k32 || F == kPsmCt16 || F == kPsmCt16s) && (U & kUseTexture) != 0) {
    const bool depthOk = !depthUsed || p.zpsm == kPsmZ32 || p.zpsm == kPsmZ24;
    const bool blend = p.abe && !(p.sa == p.sb && p.sd == 0);
    TexSampleRowFn sample = nullptr;
    if (rowTexels && !p.date && (!alphaTest || p.afail <= 2) && depthOk) sample = TexSampleRowFor(p.tpsm, p.lodMatters);
    if (sample) texQuadRow = TexQuadRowFor<F>(depthUsed, blend);
    if (texQuadRow) {
      TexQuads& t = texQuads;
      t.p = &p;
      t.sample = sample;
      t.texels = R.rowTexels;
      t.spans = R.texSpans;
      t.spanCount = 0;
      t.sampler = Sampler4Make(p);
      t.levels = nullptr;
      if (p.lodMatters) {
        for (int level = 0; level <= p.top; ++level) t_levelSamplers[level] = Sampler4Make(p, level);
        t.levels = t_levelSamplers;
      }
      // Where q is the same at every vertex and v does not change along a row, a row's
      // pixels sample one or two texel rows: those are decoded once, in the columns the
      // triangle reaches, where that costs less than it saves.
      if (affine.on && affine.dvdx == 0.0f && !p.lodMatters) {
        // A pixel's q is the vertices' within rounding (zero counts as one, as a pixel's).
        const double q = tq[0] == 0.0f ? 1.0 : double(tq[0]);
        const double u0 = tu[0] / q, u1 = tu[1] / q, u2 = tu[2] / q, v0 = tv[0] / q, v1 = tv[1] / q, v2q = tv[2] / q;
        TexRowCache& rows = R.texRows;
        const double texelRows = std::max({v0, v1, v2q}) - std::min({v0, v1, v2q}) + 2.0;
        if (TexRowColumns(p, std::min({u0, u1, u2}), std::max({u0, u1, u2}), &rows.first, &rows.width) &&
            TexRowsPay(p.tpsm, double(rows.width) * std::min(texelRows, double(py1 - py0) * (p.magLinear ? 2 : 1)),
                       double(area) / (rect ? 256.0 : 512.0))) {
          rows.widthIn64 = p.levels[0].widthIn64;
          for (int& r : rows.rows) r = -1;
          t.sampler.rows = &rows;
        }
      }
      t.affine = affine;
      t.columns = nullptr;
      if (affine.on && affine.dudy == 0.0f && affine.dvdx == 0.0f && !p.lodMatters) {
        TexColumns& k = R.texColumns;
        if (TexColumnsMake(p, affine, t.sampler.rows, px0, px1, &k) || (t.sampler.rows && TexColumnsMake(p, affine, nullptr, px0, px1, &k)))
          t.columns = &k;
      }
      t.colourA = colourA, t.colourB = colourB, t.colourC = colourC;
      t.uA = V4f{} + tu[0], t.vA = V4f{} + tv[0], t.qA = V4f{} + tq[0];
      t.uB = V4f{} + tu[1], t.vB = V4f{} + tv[1], t.qB = V4f{} + tq[1];
      t.uC = V4f{} + tu[2], t.vC = V4f{} + tv[2], t.qC = V4f{} + tq[2];
      t.gouraud = gouraud;
      t.flatR = v2.r, t.flatG = v2.g, t.flatB = v2.b, t.flatA = v2.a;
      const bool one = !gouraud && v2.r == 128 && v2.g == 128 && v2.b == 128 && (!p.tcc || v2.a == 128);
      t.tfx = p.tfx == 0 && one ? 1 : p.tfx;
      t.fog = fog, t.fogA = texA[3], t.fogB = texB[3], t.fogC = texC[3];
      t.invArea = invArea;
      t.ex0 = ex[0], t.ex1 = ex[1], t.area = area, t.stepQ = stepQ, t.stepR = stepR, t.cz = int64_t(C.z);
      t.z24 = p.zpsm == kPsmZ24;
    }
  }
  const V4i flat = V4i{} + int32_t(Pack(v2.r, v2.g, v2.b, v2.a | fba));
  // A pixel's fragment from its edge functions w0, w1 and its depth's quotient zq.
  auto fragment = [&](int64_t w0, int64_t w1, int64_t zq, bool gouraud, int64_t x, int y) __attribute__((always_inline)) {
    Frag f;
    const int64_t z = int64_t(C.z) + zq;
    f.z = z <= 0 ? 0u : z >= 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(z);
    // Flat shading takes the colour of the vertex that drew the triangle.
    f.r = v2.r, f.g = v2.g, f.b = v2.b, f.a = v2.a;
    f.u = f.v = 0.0f;
    f.f = 0;
    if (gouraud || textured || fog) {
      const float l0 = float(w0) * invArea, l1 = float(w1) * invArea, l2 = 1.0f - l0 - l1;
      // Each lane is p0 l0 + p1 l1 + p2 l2 in that order, as one value at a time would be.
      if (gouraud) {
        const V4i c = Clamp255(Round(Mix3(colourA, colourB, colourC, l0, l1, l2)));
        f.r = c[0], f.g = c[1], f.b = c[2], f.a = c[3];
      }
      if (textured && affine.on) {
        f.u = affine.U(int32_t(x), y);
        f.v = affine.V(int32_t(x), y);
        f.q = affine.q;
      }
      if ((textured && !affine.on) || fog) {
        const V4f t = Mix3(texA, texB, texC, l0, l1, l2);
        if (textured && !affine.on) {
          const float q = t[2] == 0.0f ? 1.0f : t[2];
          const V4f uv = t / q;  // lanes 0 and 1: u / q and v / q
          f.u = uv[0];
          f.v = uv[1];
          f.q = q;
        }
        if (fog) f.f = Clamp255(Round(t))[3];
      }
    }
    return f;
  };
  // The untextured rows of a 32-bit frame, several pixels at a time.
  // Every field is set where its rows are drawn.
  PlainQuads q [[maybe_unused]];
  PlainRowFn plainRow = nullptr;
  if constexpr (kQuads) {
    if (quads) {
      q.mem = Mem(), q.zbase = p.zbaseBlock, q.fbase = p.fbaseBlock, q.fwidth64 = p.fwidth64;
      q.flat = flat[0], q.flatR = v2.r, q.flatG = v2.g, q.flatB = v2.b, q.flatA = v2.a;
      q.gouraud = gouraud;
      q.colourA = colourA, q.colourB = colourB, q.colourC = colourC;
      q.invArea = invArea;
      q.ex0 = ex[0], q.ex1 = ex[1], q.area = area, q.stepQ = stepQ, q.stepR = stepR, q.cz = int64_t(C.z);
      q.writeDepth = !p.zmsk;
      q.pabe = p.pabe, q.colClamp = p.colClamp;
      q.pickA0 = p.pickA[0], q.pickA1 = p.pickA[1], q.pickB0 = p.pickB[0], q.pickB1 = p.pickB[1];
      q.pickC0 = p.pickC[0], q.pickC1 = p.pickC[1], q.pickD0 = p.pickD[0], q.pickD1 = p.pickD[1];
      q.fixC = p.fixC;
      q.atst = p.ate ? p.atst : 1, q.afail = p.afail, q.ztst = p.zte ? p.ztst : 1, q.aref = p.aref;
      q.fogA = float(A.f), q.fogB = float(B.f), q.fogC = float(C.f);
      q.fogR = p.fogR, q.fogG = p.fogG, q.fogB8 = p.fogB;
      q.fba = fba;
      // Blending that can change a colour (selections A and B the same with D the source
      // leave it as it is).
      const bool blends = (U & kUseBlend) != 0 && p.abe && !(p.sa == p.sb && p.sd == 0);
      plainRow = PlainRowFor(Z == kPsmZ24, fog, blends);
    }
  }
  // A shaded triangle into a 16-bit frame (a flat one has had its rows drawn above).
  Shaded16 shaded16 [[maybe_unused]];
  Shaded16RowFn shaded16Row [[maybe_unused]] = nullptr;
  if constexpr (kQuads16) {
    if (quads16) {
      shaded16 = Shaded16{Mem(), p.fbaseBlock, p.fwidth64, colourA, colourB, colourC, invArea, ex[0], ex[1], p.dither, p.colClamp,
                          p.dimx, p.ate ? p.atst : 1, p.afail, p.aref, fba};
      shaded16Row = Shaded16RowFor<F>();
    }
  }

  const int rowEnd = flat16 ? py0 : py1;
  SpanEdges spans;
  if (rowEnd > py0) spans.Start(e0, ex, ey, need, px0, py0, py1);
  for (int y = py0; y < rowEnd; ++y) {
    // This row's span: the pixels where all three edge functions pass.
    int64_t lo, hi;
    spans.Row(px0, px1 - 1, y, &lo, &hi);
    if (lo > hi) continue;
    // Video memory is not laid out row by row, so the processor's own prefetch does not see
    // where the next rows go: for a wide span, ask for it two rows down, frame and depth, a
    // line of each block at a time; for textured rows drawn four pixels at a time, which are
    // drawn only once every row's span and texture colours are had, for this row, however
    // short (a small triangle's rows would otherwise each wait for their lines). A frame a
    // few pages wide (a shadow's work raster) stays in the cache anyway.
    const bool later = (U & kUseTexture) != 0 && texQuadRow != nullptr;
    if (F == kPsmCt32 && p.fwidth64 > 2 && (later || (y + 2 < py1 && hi - lo >= 16))) {
      const uint8_t* mem = Mem();
      const uint32_t ahead = later ? 0 : 2;
      // The row's share of each group's block and its line in the block are the same for
      // every group: only the column's share is looked up per group.
      const uint32_t at = uint32_t(y) + ahead;
      const uint32_t rowBlock = p.fbaseBlock + RowShare<0>(p.fwidth64, at), line = (at & 7) * 32;
      const bool depthToo = p.zte && p.zLikeFrame;
      const uint32_t depthOffset = p.zbaseBlock - p.fbaseBlock;
      for (int64_t x = lo & ~int64_t(7); x <= hi; x += 8) {
        const uint32_t block = (rowBlock + ColumnShare<0>(uint32_t(x))) & 0x3FFFu;
        __builtin_prefetch(mem + ((block * 256 + line) & (kVramSize - 64)), 1);
        if (depthToo) __builtin_prefetch(mem + ((((block + depthOffset) & 0x3FFFu) * 256 + line) & (kVramSize - 64)), 1);
      }
    }
    int64_t w0 = e0[0] + ey[0] * y + ex[0] * lo, w1 = e0[1] + ey[1] * y + ex[1] * lo;
    int64_t zq = 0, zr = 0;
    if (depthUsed && (dzA != 0 || dzB != 0)) DivFloor(__int128(dzA) * w0 + __int128(dzB) * w1, area, &zq, &zr);
    RowWalk<F> row{p, uint32_t(y)};
    R.pixels += uint64_t(hi - lo + 1);
    int64_t x = lo;
    auto one = [&]() __attribute__((always_inline)) {
      Frag f = fragment(w0, w1, zq, gouraud, x, y);
      zq += stepQ, zr += stepR;
      if (zr >= area) zr -= area, ++zq;
      Plot<F, Z, U>(p, int(x), y, f, row.At(uint32_t(x), x == lo));
      ++x, w0 += ex[0], w1 += ex[1];
    };
    if constexpr ((U & kUseTexture) != 0) {
      if (texQuadRow) {
        R.texSpans[texQuads.spanCount++] = TexSpan{y, lo, hi, w0, w1, zq, zr};
        continue;
      }
      // A textured row: the fragments first, then their texture colours in one call of the
      // format's routine, then the pixels.
      if (rowTexels) {
        const int n = int(hi - lo + 1);
        Frag* frags = R.spanFrags;
        uint32_t* texels = R.spanTexels;
        for (int k = 0; k < n; ++k) {
          frags[k] = fragment(w0, w1, zq, gouraud, x + k, y);
          zq += stepQ, zr += stepR;
          if (zr >= area) zr -= area, ++zq;
          w0 += ex[0], w1 += ex[1];
        }
        p.textureRow(p, frags, n, texels);
        for (int k = 0; k < n; ++k, ++x) Plot<F, Z, U>(p, int(x), y, frags[k], row.At(uint32_t(x), k == 0), 128, texels + k);
        continue;
      }
    }
    if constexpr (kQuads16) {
      if (quads16) {
        shaded16Row(shaded16, y, lo, hi, w0, w1);
        continue;
      }
    }
    if constexpr (kQuads) {
      if (plainRow) {
        plainRow(q, y, lo, hi, w0, w1, zq, zr);
        continue;
      }
    }
    while (x <= hi) one();
  }
  // The textured rows, all at once (their texels cannot be what they draw on).
  if (texQuadRow && texQuads.spanCount > 0) texQuadRow(texQuads);
  if (!aa) return;
  // Anti-aliased: pixels the fill rule leaves out but the triangle covers in part take
  // their coverage, counted at 4 x 4 points in the pixel, as the share of their colour over
  // what is there. The pixels drawn above stay as they are, so a mesh's inner edges show no
  // seam; only the outline is softened.
  const int qx0 = std::max(((minx + 15) >> 4) - 1, int(Bits(s, 0, 11))), qx1 = std::min((maxx + 15) >> 4, int(Bits(s, 16, 11)));
  const int qy0 = std::max(((miny + 15) >> 4) - 1, int(Bits(s, 32, 11))), qy1 = std::min((maxy + 15) >> 4, int(Bits(s, 48, 11)));
  static constexpr int kOffsets[4] = {-6, -2, 2, 6};  // 1/16 pixel
  if (qx0 > qx1 || qy0 > qy1) return;
  // Only a row's pixels near every edge (within the offsets' reach, a span of their own)
  // and outside the drawn span can be covered in part: the rest of the box is not visited.
  int64_t needNear[3];
  for (int i = 0; i < 3; ++i) needNear[i] = need[i] - (std::abs(ex[i]) + std::abs(ey[i])) * 6 / 16;
  // A sample point (ox, oy) is inside where w + (ex ox + ey oy) / 16 >= need for every
  // edge: each edge's bound on w for each of the sixteen points, found once.
  int64_t pointNeed[3][16];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 16; ++k) pointNeed[i][k] = need[i] - (ex[i] * kOffsets[k & 3] + ey[i] * kOffsets[k >> 2]) / 16;
  // The same bounds as sixteen 32-bit lanes, where every one fits: a pixel whose edge
  // functions fit too has its sixteen points tested side by side (the same comparisons).
  using Points = int32_t __attribute__((vector_size(64)));
  Points pointNeed32[3];
  bool pointsNarrow = true;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 16; ++k) pointsNarrow = pointsNarrow && Fits32(pointNeed[i][k]), pointNeed32[i][k] = int32_t(pointNeed[i][k]);
  // A textured triangle's edge pixels, where its texture is not what it draws on: their
  // fragments gathered, their texture colours sampled several at a time, then each drawn
  // in its turn by the pixel routine with its colour.
  FragsSampleFn fragsSample = nullptr;
  if constexpr ((U & kUseTexture) != 0)
    if (textured && rowTexels && !p.lodMatters) fragsSample = FragsSampleFor(p.tpsm);
  int edges = 0;
  auto edgesDraw = [&]() {
    const Sampler4 sampler = Sampler4Make(p);
    fragsSample(p, sampler, R.spanFrags, edges, R.spanTexels);
    for (int k = 0; k < edges; ++k) {
      const Raster::EdgePlace& e = R.edgePlaces[k];
      ++R.pixels;
      Plot<F, Z, U>(p, e.x, e.y, R.spanFrags[k],
                    GsPixelBitAddress(F == kAnyPsm ? p.fpsm : F, p.fbaseBlock, p.fwidth64, uint32_t(e.x), uint32_t(e.y)), e.cover,
                    R.spanTexels + k);
    }
    edges = 0;
  };
  SpanEdges nearSpans, drawnSpans;
  nearSpans.Start(e0, ex, ey, needNear, qx0, qy0, qy1 + 1);
  drawnSpans.Start(e0, ex, ey, need, qx0, qy0, qy1 + 1);
  for (int y = qy0; y <= qy1; ++y) {
    int64_t nearLo, nearHi, drawnLo, drawnHi;
    nearSpans.Row(qx0, qx1, y, &nearLo, &nearHi);
    drawnSpans.Row(qx0, qx1, y, &drawnLo, &drawnHi);
    for (int x = int(nearLo); x <= nearHi; ++x) {
      if (x >= drawnLo && x <= drawnHi) {
        x = int(drawnHi);
        continue;
      }
      int64_t w[3];
      bool inside = true, near = true;
      for (int i = 0; i < 3; ++i) {
        w[i] = e0[i] + ey[i] * y + ex[i] * x;
        inside = inside && w[i] >= need[i];
        near = near && w[i] >= needNear[i];
      }
      if (inside || !near) continue;
      int count = 0;
      if (pointsNarrow && Fits32(w[0]) && Fits32(w[1]) && Fits32(w[2])) {
        const Points in = ((Points{} + int32_t(w[0])) >= pointNeed32[0]) & ((Points{} + int32_t(w[1])) >= pointNeed32[1]) &
                          ((Points{} + int32_t(w[2])) >= pointNeed32[2]);
        for (int k = 0; k < 16; ++k) count -= in[k];  // a point inside is -1
      } else {
        for (int k = 0; k < 16; ++k) count += (w[0] >= pointNeed[0][k]) & (w[1] >= pointNeed[1][k]) & (w[2] >= pointNeed[2][k]);
      }
      if (count == 0) continue;
      int64_t zq, zr;
      DivFloor(__int128(dzA) * w[0] + __int128(dzB) * w[1], area, &zq, &zr);
      if (x < p.sx0 || x > p.sx1 || y < p.sy0 || y > p.sy1 || !p.frameOk) continue;
      if (fragsSample) {
        R.spanFrags[edges] = fragment(w[0], w[1], zq, shaded, x, y);
        R.edgePlaces[edges++] = Raster::EdgePlace{x, y, std::min(count, 15) * 8};
        if (edges == kSpanMost) edgesDraw();
        continue;
      }
      Frag f = fragment(w[0], w[1], zq, shaded, x, y);
      // The pixel routine made for this routine's formats and uses draws what the general
      // one would.
      PlotAny<F, Z, U>(p, x, y, f, std::min(count, 15) * 8);
    }
  }
  if (edges > 0) edgesDraw();
}

void DrawTriangle(uint64_t prim, const Ctx& c, const Vertex& a, const Vertex& b, const Vertex& v2) {
  const Pipe& p = PipeFor(c, prim);
  if (!p.frameOk) return;
  Specialised(p, [&]<uint32_t F, uint32_t Z, uint32_t U>() { TriangleDraw<F, Z, U>(prim, c, p, a, b, v2, false); });
}

// ---- drawing on several threads ---------------------------------------------------------
//
// With KORVO_THREADS above 1 the primitives are not drawn as they come: each is queued with
// everything it draws with (its context's registers, the shared ones its pixels read, a copy
// of the palette where its texture has one) and a batch of them is drawn at once by every
// thread. The batch's rows are cut into stripes of kStripe rows; each stripe is drawn whole
// by the one thread that takes it (the threads take them one at a time, as they come free),
// which applies the batch's primitives in their order to its rows, so every pixel of a
// frame or a depth buffer sees the same primitives in the same order as on one thread: the
// same pixels. What may not be split so waits:
// - a primitive whose texture lies in pages the batch draws on (a target drawn earlier in
//   the frame, read as a texture) starts a new batch: the pixels it reads are all drawn;
// - one that draws on pages the batch reads as a texture, or draws on them through another
//   arrangement (another format, base or width: its row y is not the earlier primitives'
//   row y), does too;
// - one that may read what it draws (its texture meets its frame or depth buffer), whose
//   frame and depth buffers share pages, whose pixels reach past its buffer's width (where
//   they fold onto other rows), or that comes while an image transfer is open, is drawn
//   alone, on this thread, after the batch;
// - image transfers, palette loads, pixel reads and writes, the display's read-out, the
//   counters, a reset and anyone else's use of video memory finish the batches first where
//   they touch what they draw (or always, where that is simpler).
// A batch is handed to the other threads when the next primitive cannot join it, and this
// thread goes on decoding packets and queuing the next batch beside it. Batches handed over
// wait in a ring of kRing and are drawn in order, each whole before the next begins: the
// thread that draws a batch's last stripe starts the next, so the workers go from batch to
// batch without this thread. It draws only when it has to wait anyway: for a free batch
// in the ring, or for the batches that touch what it does itself (an image transfer, a
// palette load, a read-back). Nothing a primitive draws with is shared with this thread:
// its registers and palette are copies. To the console's programs the processor draws at
// once.

constexpr int kStripe = 32;       // rows; a multiple of 8, so a block's rows stay together
constexpr int kThreadsMost = 64;
constexpr int kBatchMost = 4096;  // primitives
constexpr int kClutsMost = 64;    // palette copies in a batch
constexpr uint32_t kPages = kVramSize / kGsPageBytes;

enum class DrawKind : uint8_t { kPoint, kLine, kTriangle, kRect, kSprite };
// A queued primitive. Its registers are one of its batch's contexts (Batch::ctxs): the
// primitives of a model share theirs, so a stripe reads each set once, and the queued
// primitive itself stays small.
struct DrawCmd {
  DrawKind kind;
  uint16_t ctx;
  uint64_t prim;
  Vertex v[3];
};

// A batch of primitives with what they need beside them: the palettes they read, and per
// page of video memory what the batch does there: the arrangement it draws through
// (0: none) and whether it reads it as a texture.
struct Batch {
  DrawCmd cmds[kBatchMost];
  uint32_t rows[kBatchMost];  // each primitive's rows, y0 | y1 << 16: what a stripe looks through
  int count = 0;
  Ctx ctxs[kBatchMost];  // the registers its primitives draw with, each set once in a row
  int ctxCount = 0;
  int64_t area = 0;  // the pixels of its primitives' boxes
  int y0 = 1 << 30, y1 = 0;  // the rows its primitives may draw, [y0, y1)
  alignas(64) uint32_t cluts[kClutsMost][256];
  int clutCount = 0;
  uint32_t clutCopied = ~0u;  // the palette's load count the last copy holds
  uint32_t pageKey[kPages];
  uint64_t pageRead[kPages / 64];
  int firstStripe = 0, stripes = 0;  // set when it is handed over
  alignas(64) std::atomic<int> left{0};  // its stripes not drawn yet
};
constexpr int64_t kBatchAlone = 40000;
constexpr uint32_t kRing = 4;
// Batches are numbered from 1 as they are handed over; batch n lives in g_batches[n % kRing].
Batch g_batches[kRing];
uint32_t g_filling = 1;              // the number of the batch being queued
Batch* g_fill = &g_batches[1];       // the primitives being queued

// Whether batch number `a` comes at or after `b` (the numbers wrap).
bool NotBefore(uint32_t a, uint32_t b) { return int32_t(a - b) >= 0; }

struct Pool {
  int threads = 0;  // drawing threads, this one included (0: not started)
  std::atomic<uint32_t> go{0};  // bumped when a batch is started, or to stop the workers
  // The batch being drawn: its number << 32 | its stripes << 16 | the next stripe to take.
  std::atomic<uint64_t> claim{0};
  std::atomic<uint32_t> queued{0};   // the last batch handed over
  std::atomic<uint32_t> started{0};  // the last batch started (named by `claim`)
  std::atomic<uint32_t> done{0};     // the last batch drawn whole
  std::atomic<bool> stopping{false};
  uint32_t first = 0;  // `go` when the workers began
  pthread_t ids[kThreadsMost];
  clockid_t clocks[kThreadsMost];  // each worker's processor-time clock
  double cpuMs[kThreadsMost];      // its time when last asked (HelpersCpuMs)
};
Pool g_pool;

// The pages [first, first + count) (wrapping at the end of video memory) that pixels
// (0..xmax, y0..y1) of a buffer lie in.
struct PageSpan {
  uint32_t first, count;
};
PageSpan PagesOf(uint32_t psm, uint32_t baseBlock, uint32_t widthIn64, uint32_t xmax, uint32_t y0, uint32_t y1) {
  const uint32_t family = gsmem::kFamilyOf.v[psm & 63];
  const gsmem::Shape s = gsmem::kFamilies[family];
  const uint32_t w = widthIn64 ? widthIn64 : 1;
  const uint32_t across = family == 3 || family == 4 ? (w + 1) >> 1 : w;
  const uint64_t first = uint64_t(baseBlock & 0x3FFF) + uint64_t(y0 >> s.pageH) * across * 32;
  const uint64_t last = uint64_t(baseBlock & 0x3FFF) + (uint64_t(y1 >> s.pageH) * across + (xmax >> s.pageW)) * 32 + 31;
  const uint64_t count = last / 32 - first / 32 + 1;
  return {uint32_t(first / 32) % kPages, uint32_t(std::min<uint64_t>(count, kPages))};
}
uint32_t KeyOf(uint32_t psm, uint32_t baseBlock, uint32_t widthIn64) {
  return 1 + (uint32_t(gsmem::kFamilyOf.v[psm & 63]) << 20 | (widthIn64 & 63) << 14 | (baseBlock & 0x3FFF));
}
template <typename Fn>
void PagesEach(PageSpan s, Fn&& fn) {
  for (uint32_t i = 0; i < s.count; ++i) fn((s.first + i) % kPages);
}
bool PagesRead(const Batch& b, PageSpan s) {
  bool any = false;
  PagesEach(s, [&](uint32_t at) { any = any || (b.pageRead[at / 64] >> (at % 64) & 1); });
  return any;
}
// Whether the batch draws on pages of `s` through an arrangement other than `key` (0: any).
bool PagesDrawn(const Batch& b, PageSpan s, uint32_t key) {
  bool any = false;
  PagesEach(s, [&](uint32_t at) { any = any || (b.pageKey[at] != 0 && b.pageKey[at] != key); });
  return any;
}
bool SpansMeet(PageSpan a, PageSpan b) {
  auto in = [](uint32_t x, PageSpan s) { return (x + kPages - s.first) % kPages < s.count; };
  return in(a.first, b) || in(b.first, a);
}

void RectFill(uint64_t prim, const Ctx& c, const Vertex& a, const Vertex& b, const Vertex& v2) {
  const Pipe& p = PipeFor(c, prim);
  Specialised(p, [&]<uint32_t F, uint32_t Z, uint32_t U>() { TriangleDraw<F, Z, U>(prim, c, p, a, b, v2, true); });
}

void CmdDraw(DrawKind kind, uint64_t prim, const Ctx& c, const Vertex* v) {
  switch (kind) {
    case DrawKind::kPoint: DrawPoint(prim, c, v[0]); break;
    case DrawKind::kLine: DrawLine(prim, c, v[0], v[1]); break;
    case DrawKind::kTriangle: DrawTriangle(prim, c, v[0], v[1], v[2]); break;
    case DrawKind::kRect: RectFill(prim, c, v[0], v[1], v[2]); break;
    case DrawKind::kSprite: DrawSprite(prim, c, v[0], v[1]); break;
  }
}

// The stripes a batch touches are handed out one at a time to whichever thread asks first,
// so a thread the machine leaves waiting (on a machine shared with other work) holds back
// only the stripe it took. `claim` names the batch, its count of stripes and the next to
// hand out: a thread that comes late takes from the batch being drawn then, whichever.
void StripeDraw(const Batch& b, int s) {
  const int r0s = s * kStripe, r1s = r0s + kStripe;
  Ctx c;
  int at = -1;  // the context `c` is
  for (int i = 0; i < b.count; ++i) {
    const uint32_t rows = b.rows[i];
    if (int(rows >> 16) <= r0s || int(rows & 0xFFFF) >= r1s) continue;
    const DrawCmd& d = b.cmds[i];
    // The scissor's rows cut to the stripe's, not to the primitive's own (it draws nothing
    // outside those anyway): the primitives of a model that share a context then share a
    // scissor too, and with it the pipeline this thread made for the first of them.
    if (d.ctx != at) {
      at = d.ctx;
      c = b.ctxs[at];
      const int r0 = std::max(int(Bits(c.scissor, 32, 11)), r0s), r1 = std::min(int(Bits(c.scissor, 48, 11)) + 1, r1s);
      c.scissor = (c.scissor & ~((0x7FFull << 32) | (0x7FFull << 48))) | uint64_t(r0) << 32 | uint64_t(r1 - 1) << 48;
    }
    CmdDraw(d.kind, d.prim, c, d.v);
  }
}

// Starts batch `n` once batch n - 1 is drawn and n is handed over: whoever sees both first
// (the thread drawing n - 1's last stripe, or this thread handing n over).
void BatchStart(uint32_t n) {
  uint32_t before = n - 1;
  if (!g_pool.started.compare_exchange_strong(before, n, std::memory_order_seq_cst)) return;
  const Batch& b = g_batches[n % kRing];
  g_pool.claim.store(uint64_t(n) << 32 | uint64_t(b.stripes) << 16, std::memory_order_seq_cst);
  g_pool.go.fetch_add(1, std::memory_order_seq_cst);
  g_pool.go.notify_all();
}

// Draws stripes of the batches being drawn until none is left to take; returns whether it
// drew any.
bool StripesTake() {
  bool drew = false;
  for (;;) {
    uint64_t c = g_pool.claim.load(std::memory_order_seq_cst);
    if ((c & 0xFFFF) >= (c >> 16 & 0xFFFF)) return drew;
    if (!g_pool.claim.compare_exchange_weak(c, c + 1, std::memory_order_seq_cst)) continue;
    drew = true;
    const uint32_t n = uint32_t(c >> 32);
    Batch& b = g_batches[n % kRing];
    StripeDraw(b, b.firstStripe + int(c & 0xFFFF));
    if (b.left.fetch_sub(1, std::memory_order_acq_rel) != 1) continue;
    // The batch's last stripe: every pixel of it is drawn.
    g_pool.done.store(n, std::memory_order_seq_cst);
    g_pool.done.notify_all();
    if (NotBefore(g_pool.queued.load(std::memory_order_seq_cst), n + 1)) BatchStart(n + 1);
  }
}

void BatchReset(Batch& b) {
  b.count = 0;
  b.ctxCount = 0;
  b.area = 0;
  b.y0 = 1 << 30, b.y1 = 0;
  b.clutCount = 0;
  b.clutCopied = ~0u;
  std::memset(b.pageKey, 0, sizeof b.pageKey);
  std::memset(b.pageRead, 0, sizeof b.pageRead);
}

int64_t MonotonicNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Looks at `a` for at most `lookNs` while it holds `old`, then sleeps until it changes;
// returns its new value. The look is bounded in time, not in pauses (a pause takes from a
// few to some fifty nanoseconds by processor): a thread waiting longer than that costs the
// machine no processor time, which on two cores shared with other work is a core's worth.
uint32_t ChangeWait(const std::atomic<uint32_t>& a, uint32_t old, int64_t lookNs) {
  uint32_t now = a.load(std::memory_order_acquire);
  if (now != old) return now;
  const int64_t until = MonotonicNs() + lookNs;
  for (;;) {
    for (int i = 0; i < 16; ++i) {
#if defined(__SSE2__)
      _mm_pause();
#endif
      now = a.load(std::memory_order_acquire);
      if (now != old) return now;
    }
    if (MonotonicNs() >= until) break;
  }
  while (now == old) {
    a.wait(old, std::memory_order_acquire);
    now = a.load(std::memory_order_acquire);
  }
  return now;
}

// How long an idle drawing thread looks for the next batch before sleeping: within a frame
// the next batch mostly follows within that, and a longer gap (the game's own work between
// frames) is slept through. Waking from sleep takes some tens of microseconds, which the
// thread handing a batch over does not wait for: it draws stripes itself meanwhile.
constexpr int64_t kWorkerLookNs = 10000;
// The thread waiting for the last stripes of a batch it needs looks longer: its wait is
// the frame's.
constexpr int64_t kDrawnLookNs = 50000;

void* Worker(void*) {
  uint32_t seen = g_pool.first;
  for (;;) {
    seen = ChangeWait(g_pool.go, seen, kWorkerLookNs);
    if (g_pool.stopping.load(std::memory_order_acquire)) return nullptr;
    StripesTake();
  }
}

// Waits until batch `n` and every one before it are drawn, drawing stripes meanwhile.
void DrawnUntil(uint32_t n) {
  for (;;) {
    const uint32_t done = g_pool.done.load(std::memory_order_acquire);
    if (NotBefore(done, n)) return;
    if (StripesTake()) continue;
    // Every stripe is taken: wait for those still drawing theirs, looking only a short
    // while before sleeping (on a machine shared with other work the thread still drawing
    // may not be running, and spinning for it takes a core from it or from the others).
    // A batch is only started as the one before is done, so `done` moves first.
    ChangeWait(g_pool.done, done, kDrawnLookNs);
  }
}

// Waits until every batch handed over is drawn.
void DrawnWait() { DrawnUntil(g_filling - 1); }

// Hands the queued batch to the threads, and returns once the ring has room for the next
// one: the queue starts afresh in it.
void BatchLaunch() {
  Batch& b = *g_fill;
  if (b.count == 0) return;
  const uint32_t n = g_filling;
  b.firstStripe = b.y0 / kStripe;
  b.stripes = (b.y1 - 1) / kStripe - b.firstStripe + 1;
  b.left.store(b.stripes, std::memory_order_relaxed);
  g_pool.queued.store(n, std::memory_order_seq_cst);
  if (g_pool.done.load(std::memory_order_seq_cst) == n - 1) BatchStart(n);
  g_filling = n + 1;
  // Batch n + 1 - kRing, whose place the next one takes, must be drawn.
  DrawnUntil(n + 1 - kRing);
  g_fill = &g_batches[g_filling % kRing];
  BatchReset(*g_fill);
}

// Draws everything queued; returns when every thread has drawn its rows. A last batch of a
// few pixels (a jersey's or a shadow's pass before its target is read back) is drawn here
// alone: waking the other threads would cost more than it saves, as this thread waits anyway.
void BatchFinish() {
  if (g_fill->count > 0 && g_fill->area < kBatchAlone) {
    DrawnWait();
    Batch& b = *g_fill;
    for (int i = 0; i < b.count; ++i) CmdDraw(b.cmds[i].kind, b.cmds[i].prim, b.ctxs[b.cmds[i].ctx], b.cmds[i].v);
    BatchReset(b);
    return;
  }
  BatchLaunch();
  DrawnWait();
}

void PoolStop() {
  BatchFinish();
  if (g_pool.threads > 1) {
    g_pool.stopping.store(true, std::memory_order_release);
    g_pool.go.fetch_add(1, std::memory_order_release);
    g_pool.go.notify_all();
    for (int i = 1; i < g_pool.threads; ++i) pthread_join(g_pool.ids[i], nullptr);
    g_pool.stopping.store(false, std::memory_order_relaxed);
  }
  g_pool.threads = 0;
}

void PoolStart(int threads) {
  PoolStop();
  threads = std::clamp(threads, 1, kThreadsMost);
  g_pool.threads = threads;
  g_pool.first = g_pool.go.load(std::memory_order_relaxed);
  for (int i = 1; i < threads; ++i)
    if (pthread_create(&g_pool.ids[i], nullptr, Worker, nullptr) != 0) {
      // Fewer threads draw the same pixels.
      g_pool.threads = i;
      break;
    } else if (pthread_getcpuclockid(g_pool.ids[i], &g_pool.clocks[i]) != 0) {
      g_pool.clocks[i] = CLOCK_THREAD_CPUTIME_ID;  // not measured: HelpersCpuMs skips it
    } else {
      g_pool.cpuMs[i] = 0.0;
    }
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // Whatever is queued is drawn before anyone else looks at video memory, before the next
    // program takes it over and before the process ends.
    VramDrawerSet([] { BatchFinish(); });
    std::atexit([] { BatchFinish(); });
  }
}

// The most processor time any one worker (the drawing threads other than the caller's)
// used since the last call, in ms: what a frame's drawing costs beside the main thread on
// a machine shared with others, where the wall time says more about them than about us.
double HelpersCpuMs() {
  double most = 0.0;
  for (int i = 1; i < g_pool.threads; ++i) {
    if (g_pool.clocks[i] == CLOCK_THREAD_CPUTIME_ID) continue;
    timespec t{};
    if (::clock_gettime(g_pool.clocks[i], &t) != 0) continue;
    const double ms = double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    most = std::max(most, ms - g_pool.cpuMs[i]);
    g_pool.cpuMs[i] = ms;
  }
  return most;
}

[[gnu::always_inline]] inline int DrawThreads() {
  if (g_pool.threads == 0) [[unlikely]] PoolStart(int(plat::Threads()));
  return g_pool.threads;
}

// The rows [*y0, *y1) and the last column a primitive may draw, from its vertices (in 1/16
// pixel) as the drawing routines round them, and its scissor: a sprite's and a triangle's
// pixels have their sample points inside (an anti-aliased triangle's edge a pixel beyond),
// a line's and a point's are rounded to the nearest (an anti-aliased line's a pixel beside).
void BoundsOf(DrawKind kind, uint64_t prim, const Ctx& c, const Vertex* v, int nv, int* y0, int* y1, int* x0, int* x1) {
  int ylo = v[0].y, yhi = v[0].y, xlo = v[0].x, xhi = v[0].x;
  for (int i = 1; i < nv; ++i)
    ylo = std::min(ylo, v[i].y), yhi = std::max(yhi, v[i].y), xlo = std::min(xlo, v[i].x), xhi = std::max(xhi, v[i].x);
  *x0 = std::max((xlo >> 4) - 1, int(Bits(c.scissor, 0, 11)));
  const bool aa = Bits(prim, 7, 1);
  if (kind == DrawKind::kPoint || kind == DrawKind::kLine) {
    *y0 = ((ylo + 8) >> 4) - 1, *y1 = ((yhi + 8) >> 4) + 2, *x1 = ((xhi + 8) >> 4) + 1;
  } else {
    const int more = kind != DrawKind::kSprite && aa ? 1 : 0;
    *y0 = ((ylo + 15) >> 4) - more, *y1 = ((yhi + 15) >> 4) + more, *x1 = ((xhi + 15) >> 4) - 1 + more;
  }
  *y0 = std::max(*y0, int(Bits(c.scissor, 32, 11)));
  *y1 = std::min(*y1, int(Bits(c.scissor, 48, 11)) + 1);
  *x1 = std::min(*x1, int(Bits(c.scissor, 16, 11)));
}

// A primitive to draw: at once on one thread, else into the batch.
void Emit(DrawKind kind, uint64_t prim, const Ctx& c, const Vertex* v) {
  if (DrawThreads() == 1) {
    CmdDraw(kind, prim, c, v);
    return;
  }
  const int nv = kind == DrawKind::kPoint ? 1 : kind == DrawKind::kLine || kind == DrawKind::kSprite ? 2 : 3;
  const Pipe& p = PipeFor(c, prim);
  if (!p.frameOk) return;  // draws nothing
  int y0, y1, x0, x1;
  BoundsOf(kind, prim, c, v, nv, &y0, &y1, &x0, &x1);
  if (y0 >= y1) return;  // no row in the scissor
  const uint32_t xmax = uint32_t(std::max(x1, 0));
  // The depth buffer counts as drawn on even where it is neither tested nor written: the
  // four-pixel rows read and store its words back whole.
  const bool depthUsed = true;
  const PageSpan frame = PagesOf(p.fpsm, p.fbaseBlock, p.fwidth64, xmax, uint32_t(y0), uint32_t(y1 - 1));
  const PageSpan depth = PagesOf(p.zpsm, p.zbaseBlock, p.fwidth64, xmax, uint32_t(y0), uint32_t(y1 - 1));
  const uint32_t frameKey = KeyOf(p.fpsm, p.fbaseBlock, p.fwidth64), depthKey = KeyOf(p.zpsm, p.zbaseBlock, p.fwidth64);
  const bool alone = g.trx.dir != -1 || xmax >= p.fwidth64 * 64 ||
                     (depthUsed && frameKey != depthKey && SpansMeet(frame, depth)) ||
                     (p.textured && TextureMeetsTarget(p, 0, p.top));
  if (alone) {
    BatchFinish();
    CmdDraw(kind, prim, c, v);
    return;
  }
  // The texture's pages, every level it may sample.
  PageSpan texels[7];
  int levels = 0;
  if (p.textured)
    for (int level = 0; level <= (p.lodMatters ? p.top : 0); ++level) {
      const TexLevel& l = p.levels[level];
      texels[levels++] = PagesOf(p.tpsm, l.baseBlock, l.widthIn64, p.umode >= 2 ? 1023 : l.tw - 1, 0,
                                 p.vmode >= 2 ? 1023 : l.th - 1);
    }
  // A primitive that cannot join the queued batch starts the next one: it is drawn after
  // every primitive queued before it, whichever pages those touch.
  const Batch& q = *g_fill;
  bool wait = q.count == kBatchMost || PagesRead(q, frame) || PagesDrawn(q, frame, frameKey) ||
              (depthUsed && (PagesRead(q, depth) || PagesDrawn(q, depth, depthKey)));
  for (int i = 0; i < levels && !wait; ++i) wait = PagesDrawn(q, texels[i], 0);
  const bool paletted =
      p.textured && p.tpsm != kPsmCt32 && p.tpsm != kPsmCt24 && p.tpsm != kPsmCt16 && p.tpsm != kPsmCt16s;
  if (paletted && q.clutCopied != g.clutVersion && q.clutCount == kClutsMost) wait = true;
  if (wait) BatchLaunch();
  Batch& b = *g_fill;
  PagesEach(frame, [&](uint32_t at) { b.pageKey[at] = frameKey; });
  if (depthUsed) PagesEach(depth, [&](uint32_t at) { b.pageKey[at] = depthKey; });
  for (int i = 0; i < levels; ++i) PagesEach(texels[i], [&](uint32_t at) { b.pageRead[at / 64] |= 1ull << (at % 64); });
  b.area += int64_t(y1 - y0) * std::max(x1 - x0 + 1, 1);
  b.y0 = std::min(b.y0, y0), b.y1 = std::max(b.y1, y1);
  DrawCmd& d = b.cmds[b.count++];
  b.rows[b.count - 1] = uint32_t(y0) | uint32_t(y1) << 16;
  d.kind = kind, d.prim = prim;
  for (int i = 0; i < nv; ++i) d.v[i] = v[i];
  const uint32_t* clut = c.clut;
  if (paletted) {
    if (b.clutCopied != g.clutVersion) {
      std::memcpy(b.cluts[b.clutCount++], g.clut, sizeof g.clut);
      b.clutCopied = g.clutVersion;
    }
    clut = b.cluts[b.clutCount - 1];
  }
  // The context the primitive before took, where it is the same.
  static_assert(std::has_unique_object_representations_v<Ctx>);
  const Ctx* last = b.ctxCount > 0 ? &b.ctxs[b.ctxCount - 1] : nullptr;
  if (!last || last->clut != clut || std::memcmp(last, &c, offsetof(Ctx, clut)) != 0 || last->epoch != c.epoch) {
    Ctx& k = b.ctxs[b.ctxCount++];
    k = c;
    k.clut = clut;
  }
  d.ctx = uint16_t(b.ctxCount - 1);
}

// Whether this thread's own use of the pages (a read, or with `write` a write) must wait
// for batch `b`: it draws there, or, for a write, reads there.
bool BatchMeets(const Batch& b, PageSpan s, bool write) {
  return b.count > 0 && (PagesDrawn(b, s, 0) || (write && PagesRead(b, s)));
}

void BatchBefore(uint32_t psm, uint32_t baseBlock, uint32_t widthIn64, uint32_t xmax, uint32_t y0, uint32_t y1, bool write) {
  const uint32_t done = g_pool.done.load(std::memory_order_acquire);
  if (g_fill->count == 0 && done == g_filling - 1) return;
  const PageSpan s = PagesOf(psm, baseBlock, widthIn64, xmax, y0, y1);
  // The queued batch comes after those handed over: drawing it waits for them all.
  if (BatchMeets(*g_fill, s, write)) {
    BatchFinish();
    return;
  }
  for (uint32_t n = g_filling - 1; n != done; --n)
    if (BatchMeets(g_batches[n % kRing], s, write)) {
      DrawnUntil(n);
      return;
    }
}

// The drawing threads' counts added to the processor's.
uint64_t g_texRowsDecoded = 0;
void CountsGather() {
  BatchFinish();
  std::lock_guard<std::mutex> hold(g_rastersLock);
  for (Raster* r = g_rasters; r; r = r->next) {
    g.counters.pixels += r->pixels;
    g_texRowsDecoded += r->texRowsDecoded;
    r->pixels = r->texRowsDecoded = 0;
  }
}

// The affine texture coordinates (TexAffineOf) of a triangle as TriangleDraw has them.
TexAffine TriangleAffine(uint64_t prim, const Ctx& c, const Vertex* const t[3]) {
  const Vertex* v[3] = {t[0], t[1], t[2]};
  TriangleOrder(v);
  float tu[3], tv[3], tq[3];
  for (int i = 0; i < 3; ++i) TexCoords(prim, c, *v[i], &tu[i], &tv[i], &tq[i]);
  return TexAffineOf(v, tu, tv, tq);
}

// Two triangles that make an axis-aligned rectangle, as a 2D pass draws a quad: drawn as
// one, each row of the rectangle in one span rather than two split at the diagonal, with
// one set-up rather than two. Only where that draws exactly the pixels the two draw one
// after the other; true where it drew them.
// - The pixels: the rectangle's corners are (x0, y0) and (x1, y1) in 1/16 pixel and each
//   triangle has three of them, the two left out being opposite: the triangles share the
//   diagonal. The rectangle's edges let in the pixels with x0 <= 16 x < x1 and
//   y0 <= 16 y < y1 (left and top edges in, right and bottom out) whichever triangle they
//   bound, and the diagonal's edge function in one triangle is exactly minus the other's,
//   with the pixels on it let in by one of the two only: the two draw that box, each of its
//   pixels once.
// - A pixel's value: the first triangle's set-up gives every pixel of the box what its
//   own triangle gives it. No anti-aliasing and no fog; the same colour (a flat triangle's
//   is its last vertex's; shaded, all six vertices have one, which shades nothing); the
//   same depth at every vertex (each triangle writes it); and with a texture, q the same
//   at the vertices and the two affine forms (TexAffine) the same: a pixel's u and v are
//   then the ones its own triangle works out, but for the sign of a zero (a step of zero
//   times a different vertex's distance), which flooring to texels does not see.
// - The order: the rectangle draws row by row across both. Each pixel reads and writes only
//   its own frame and depth pixels, unless the texture may be what is drawn on, the frame
//   and the depth buffer share memory, or the pixels reach past the buffer's width or
//   around the end of video memory (none of which is merged).
bool RectDraw(uint64_t prim, const Ctx& c, const Vertex* const t1[3], const Vertex* const t2[3]) {
  const Vertex* const all[6] = {t1[0], t1[1], t1[2], t2[0], t2[1], t2[2]};
  int32_t x0 = all[0]->x, x1 = x0, y0 = all[0]->y, y1 = y0;
  for (const Vertex* v : all) x0 = std::min(x0, v->x), x1 = std::max(x1, v->x), y0 = std::min(y0, v->y), y1 = std::max(y1, v->y);
  if (x0 == x1 || y0 == y1) return false;
  // The corners a triangle has: bit (x is x1) + 2 (y is y1); none where a vertex is not one.
  auto corners = [&](const Vertex* const t[3]) {
    int mask = 0;
    for (int i = 0; i < 3; ++i) {
      if ((t[i]->x != x0 && t[i]->x != x1) || (t[i]->y != y0 && t[i]->y != y1)) return 0;
      mask |= 1 << (int(t[i]->x == x1) | int(t[i]->y == y1) << 1);
    }
    return mask;
  };
  const int m1 = corners(t1), m2 = corners(t2);
  // Three corners each, the ones left out opposite (0 and 3, or 1 and 2).
  if (std::popcount(unsigned(m1)) != 3 || std::popcount(unsigned(m2)) != 3 || ((m1 ^ m2) != 9 && (m1 ^ m2) != 6)) return false;
  auto sameColour = [](const Vertex& a, const Vertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  for (const Vertex* v : all) {
    if (v->z != all[0]->z) return false;
    if (Bits(prim, 3, 1) && !sameColour(*v, *all[0])) return false;
  }
  if (!sameColour(*t1[2], *t2[2])) return false;
  const Pipe& p = PipeFor(c, prim);
  if (!p.frameOk || p.fog || Bits(prim, 7, 1)) return false;
  // The buffers: formats whose pixels lie in pages 64 wide, the pixels within the width.
  const bool frameFormat = p.fpsm == kPsmCt32 || p.fpsm == kPsmCt24 || p.fpsm == kPsmCt16 || p.fpsm == kPsmCt16s;
  const bool depthUsed = !p.zmsk || (p.zte && p.ztst != 1);
  const bool depthFormat = p.zpsm == kPsmZ32 || p.zpsm == kPsmZ24 || p.zpsm == kPsmZ16 || p.zpsm == kPsmZ16s;
  if (!frameFormat || (depthUsed && !depthFormat)) return false;
  const int px1 = std::min((x1 + 15) >> 4, p.sx1 + 1), py1 = std::min((y1 + 15) >> 4, p.sy1 + 1);
  if (px1 > int(p.fwidth64) * 64) return false;
  if (px1 > 0 && py1 > 0) {
    const BlockSpan frame = BlocksOf(p.fpsm, p.fbaseBlock, p.fwidth64, uint32_t(px1 - 1), uint32_t(py1 - 1));
    const BlockSpan depth = BlocksOf(p.zpsm, p.zbaseBlock, p.fwidth64, uint32_t(px1 - 1), uint32_t(py1 - 1));
    if (frame.count > 0x4000 || (depthUsed && (depth.count > 0x4000 || Overlap(frame, depth)))) return false;
  }
  if (p.textured) {
    if (TextureMeetsTarget(p, 0, p.lodMatters ? p.top : 0)) return false;
    const TexAffine a = TriangleAffine(prim, c, t1), b = TriangleAffine(prim, c, t2);
    if (!a.on || !b.on) return false;
    if (!(a.q == b.q && a.uRef == b.uRef && a.dudx == b.dudx && a.dudy == b.dudy && a.vRef == b.vRef && a.dvdx == b.dvdx &&
          a.dvdy == b.dvdy))
      return false;
    if ((a.uX != b.uX && a.dudx != 0.0f) || (a.uY != b.uY && a.dudy != 0.0f) || (a.vX != b.vX && a.dvdx != 0.0f) ||
        (a.vY != b.vY && a.dvdy != 0.0f))
      return false;
  }
  const Vertex first[3] = {*t1[0], *t1[1], *t1[2]};
  Emit(DrawKind::kRect, prim, c, first);
  ++g.rectsMerged;
  return true;
}

// A triangle held back while a packet is fed: the next triangle may make a rectangle with
// it (RectDraw).
struct HeldTriangle {
  bool on = false;
  uint64_t prim = 0;
  Ctx ctx{};
  Vertex v[3]{};
};
HeldTriangle g_held;
bool g_holding = false;  // while the packet path feeds (PathFeed)
const GsTap* g_tap = nullptr;  // a recording's (GsTapSet)

// Draws the triangle held back, if any: before anything drawn after it, every register
// write but a vertex's (which may change how it draws or what it reads), and the end of
// the feed.
[[gnu::noinline]] void HeldTriangleDraw() {
  g_held.on = false;
  Emit(DrawKind::kTriangle, g_held.prim, g_held.ctx, g_held.v);
}
[[gnu::always_inline]] inline void HeldDraw() {
  if (g_held.on) [[unlikely]] HeldTriangleDraw();
}

// Draws the triangle held back before a register write, unless the write is a vertex's
// (the same primitive written again changes nothing it draws).
[[gnu::noinline]] void HeldDrawBefore(uint8_t reg, uint64_t value) {
  const bool vertex = reg == kGsRgbaq || reg == kGsSt || reg == kGsUv || reg == kGsFog || reg == kGsXyz2 ||
                      reg == kGsXyzf2 || reg == kGsXyz3 || reg == kGsXyzf3 || (reg == kGsPrim && value == g.regs[kGsPrim]);
  if (!vertex) HeldDraw();
}

// Whether a triangle may be half of a rectangle that RectDraw draws: three corners of an
// axis-aligned rectangle (two vertices share x and two share y, a right angle between a
// row and a column), one depth, one q where q is used, one colour where it is shaded.
bool RectHalf(uint64_t prim, const Vertex& a, const Vertex& b, const Vertex& v2) {
  const int sameX = (a.x == b.x) + (a.x == v2.x) + (b.x == v2.x), sameY = (a.y == b.y) + (a.y == v2.y) + (b.y == v2.y);
  if (sameX != 1 || sameY != 1 || a.z != b.z || a.z != v2.z) return false;
  if (Bits(prim, 4, 1) && !Bits(prim, 8, 1) && (a.q != b.q || a.q != v2.q)) return false;
  return !Bits(prim, 3, 1) || (a.r == b.r && a.r == v2.r && a.g == b.g && a.g == v2.g && a.b == b.b && a.b == v2.b &&
                               a.a == b.a && a.a == v2.a);
}

// A triangle kicked. While a packet is fed, one that has a right angle between a row and a
// column (three corners of an axis-aligned rectangle) is held back for the next triangle:
// the two are drawn as one where they make the rectangle, else the held one is drawn first.
// Nothing else is drawn, and no state changes, in between (HeldDraw).
[[gnu::noinline]] void TriangleKick(uint64_t prim, const Ctx& c, const Vertex& a, const Vertex& b, const Vertex& v2) {
  if (g_held.on) {
    const Vertex* const t1[3] = {&g_held.v[0], &g_held.v[1], &g_held.v[2]};
    const Vertex* const t2[3] = {&a, &b, &v2};
    if (g_held.prim == prim && std::memcmp(&g_held.ctx, &c, sizeof c) == 0 && RectDraw(prim, c, t1, t2)) {
      g_held.on = false;
      return;
    }
    HeldDraw();
  }
  if (g_holding && RectHalf(prim, a, b, v2)) {
    g_held.on = true;
    g_held.prim = prim, g_held.ctx = c;
    g_held.v[0] = a, g_held.v[1] = b, g_held.v[2] = v2;
    return;
  }
  const Vertex t[3] = {a, b, v2};
  Emit(DrawKind::kTriangle, prim, c, t);
}

// A vertex from its position word and the registers it takes the rest from.
[[gnu::always_inline]] inline void VertexFill(Vertex& v, uint64_t xyz, bool fog, uint64_t off, uint64_t rgbaq, uint64_t st,
                                              uint64_t uv) {
  v.x = int32_t(Bits(xyz, 0, 16)) - int32_t(Bits(off, 0, 16));
  v.y = int32_t(Bits(xyz, 16, 16)) - int32_t(Bits(off, 32, 16));
  if (fog) {
    v.z = Bits(xyz, 32, 24);
    v.f = int(Bits(xyz, 56, 8));
  } else {
    v.z = Bits(xyz, 32, 32);
    v.f = int(Bits(g.regs[kGsFog], 56, 8));
  }
  v.r = int(Bits(rgbaq, 0, 8)), v.g = int(Bits(rgbaq, 8, 8)), v.b = int(Bits(rgbaq, 16, 8)), v.a = int(Bits(rgbaq, 24, 8));
  v.q = AsFloat(Bits(rgbaq, 32, 32));
  if (v.q == 0.0f) v.q = 1.0f;
  v.s = AsFloat(Bits(st, 0, 32));
  v.t = AsFloat(Bits(st, 32, 32));
  v.u = Bits(uv, 0, 14);
  v.v = Bits(uv, 16, 14);
}

constexpr int kVerticesOf[8] = {1, 2, 2, 3, 3, 3, 2, 1};

// The queued vertices make a primitive of `type`: drawn when the kick draws, and the
// queue keeps what a strip or fan goes on from.
[[gnu::always_inline]] inline void QueueDraw(uint32_t type, uint64_t prim, const Ctx& cx, bool drawKick) {
  if (drawKick) {
    ++g.counters.primitives;
    if (type < kGsTriangle || type > kGsTriangleFan) HeldDraw();
    switch (type) {
      case kGsPoint: Emit(DrawKind::kPoint, prim, cx, g.queue); break;
      case kGsLine:
      case kGsLineStrip: Emit(DrawKind::kLine, prim, cx, g.queue); break;
      case kGsTriangle:
      case kGsTriangleStrip:
      case kGsTriangleFan:
        // Outside the packet path nothing is held back: the triangle is drawn at once.
        if (g_holding || g_held.on) TriangleKick(prim, cx, g.queue[0], g.queue[1], g.queue[2]);
        else Emit(DrawKind::kTriangle, prim, cx, g.queue);
        break;
      case kGsSprite: Emit(DrawKind::kSprite, prim, cx, g.queue); break;
      default: break;  // type 7 is reserved: nothing is drawn
    }
  }
  switch (type) {
    case kGsLineStrip: g.queue[0] = g.queue[1]; g.queued = 1; break;
    case kGsTriangleStrip: g.queue[0] = g.queue[1]; g.queue[1] = g.queue[2]; g.queued = 2; break;
    case kGsTriangleFan: g.queue[1] = g.queue[2]; g.queued = 2; break;
    default: g.queued = 0; break;
  }
}

void VertexKick(uint64_t xyz, bool fog, bool drawKick) {
  const uint64_t prim = Attributes();
  const int ctx = int(Bits(prim, 9, 1));
  VertexFill(g.queue[g.queued++], xyz, fog, g.regs[kGsXyOffset1 + ctx], g.regs[kGsRgbaq], g.regs[kGsSt], g.regs[kGsUv]);
  const uint32_t type = Bits(g.regs[kGsPrim], 0, 3);
  if (g.queued < kVerticesOf[type]) return;
  QueueDraw(type, prim, Context(ctx), drawKick);
}

// ---- image transfers --------------------------------------------------------------------

void TransferStart(uint32_t dir) {
  const uint64_t buf = g.regs[kGsBitBltBuf], pos = g.regs[kGsTrxPos], reg = g.regs[kGsTrxReg];
  Transfer& t = g.trx;
  t = Transfer{};
  t.w = Bits(reg, 0, 12);
  t.h = Bits(reg, 32, 12);
  if (dir == 0 || dir == 1) {
    t.dir = int(dir);
    const int at = dir == 0 ? 32 : 0;
    t.base = Bits(buf, at, 14) * kGsBlockBytes;
    t.width = std::max<uint32_t>(Bits(buf, at + 16, 6), 1) * 64;
    t.psm = Bits(buf, at + 24, 6);
    t.x0 = dir == 0 ? Bits(pos, 32, 11) : Bits(pos, 0, 11);
    t.y0 = dir == 0 ? Bits(pos, 48, 11) : Bits(pos, 16, 11);
    if (t.w == 0 || t.h == 0) t.dir = -1;
    // The rectangle's pixels wrap at the buffer's width: every row of pages it reaches.
    else BatchBefore(t.psm, t.base / kGsBlockBytes, t.width / 64, std::max(t.width - 1, t.x0 + t.w - 1), t.y0, t.y0 + t.h, dir == 0);
    return;
  }
  if (dir == 2) {  // local to local, at once
    BatchFinish();
    uint32_t sb = Bits(buf, 0, 14) * kGsBlockBytes, sw = std::max<uint32_t>(Bits(buf, 16, 6), 1) * 64;
    uint32_t db = Bits(buf, 32, 14) * kGsBlockBytes, dw = std::max<uint32_t>(Bits(buf, 48, 6), 1) * 64;
    uint32_t spsm = Bits(buf, 24, 6), dpsm = Bits(buf, 56, 6);
    for (uint32_t y = 0; y < t.h; ++y)
      for (uint32_t x = 0; x < t.w; ++x)
        Store(dpsm, db, dw, Bits(pos, 32, 11) + x, Bits(pos, 48, 11) + y,
              Fetch(spsm, sb, sw, Bits(pos, 0, 11) + x, Bits(pos, 16, 11) + y));
  }
}

void TransferAdvance() {
  Transfer& t = g.trx;
  if (++t.x == t.w) {
    t.x = 0;
    if (++t.y == t.h) t.dir = -1;
  }
}

// Whole pixels of host-to-local image bytes in a format textures and palettes come in
// most: the same stores, in the same order, as the general loop of TransferBytes, a run
// of a block's row at a time. A block's row of 32- and 16-bit pixels lies side by side in
// memory and is copied whole; 8- and 4-bit indices are placed through their block's table
// with the block found once per run. Returns the bytes taken (all of them, or up to the
// end of the transfer).
template <uint32_t Psm>
size_t TransferPixels(const uint8_t* p, size_t n) {
  Transfer& t = g.trx;
  constexpr int kFamily = gsmem::kFamilyOf.v[Psm];
  constexpr uint32_t kBlockW = 1u << gsmem::kFamilies[kFamily].blockW;
  constexpr uint32_t bytes = Psm == kPsmT4 ? 0 : Psm == kPsmT8 ? 1 : Psm == kPsmCt16 || Psm == kPsmCt16s ? 2 : 4;
  const uint32_t baseBlock = t.base / kGsBlockBytes, widthIn64 = t.width / 64;
  const uint64_t have = bytes == 0 ? uint64_t(n) * 2 : n / bytes;  // whole pixels in the bytes
  uint8_t* const mem = Mem();
  uint64_t k = 0;  // pixels taken
  while (t.dir == 0 && k < have) {
    const uint32_t x = t.x0 + t.x, y = t.y0 + t.y;
    const uint32_t in = x & (kBlockW - 1);
    const uint32_t run = uint32_t(std::min<uint64_t>({uint64_t(t.w - t.x), have - k, uint64_t(kBlockW - in)}));
    const uint32_t bit = GsPixelBitAddress(Psm, baseBlock, widthIn64, x, y);
    if constexpr (bytes >= 2) {
      // A run stays inside its block: no wrap at the end of video memory within it.
      std::memcpy(mem + bit / 8, p + k * bytes, size_t(run) * bytes);
    } else if constexpr (bytes == 1) {
      const uint32_t block = (bit >> 11) << 8;
      const uint16_t* places = &gsmem::kIndex8.v[(y & 15) << 4 | in];
      for (uint32_t j = 0; j < run; ++j) mem[block + places[j]] = p[k + j];
    } else {
      const uint32_t block = (bit >> 11) << 8;
      const uint16_t* places = &gsmem::kIndex4.v[(y & 15) << 5 | in];
      for (uint32_t j = 0; j < run; ++j) {
        const uint64_t at = k + j;
        const uint32_t value = (uint32_t(p[at / 2]) >> (4 * (at & 1))) & 0xF;
        uint8_t& b = mem[block + (places[j] >> 1)];
        b = (places[j] & 1) ? uint8_t((b & 0x0F) | value << 4) : uint8_t((b & 0xF0) | value);
      }
    }
    k += run;
    if ((t.x += run) == t.w) {
      t.x = 0;
      if (++t.y == t.h) t.dir = -1;
    }
  }
  // A 4-bit transfer that ends on a byte's low half takes the byte.
  return bytes == 0 ? size_t((k + 1) / 2) : size_t(k * bytes);
}

// Host-to-local image bytes, in the destination format's packing: the bytes taken (all of
// them, or up to the end of the transfer).
size_t TransferBytes(const uint8_t* p, size_t n) {
  Transfer& t = g.trx;
  size_t i = 0;
  if (t.carried == 0) {
    switch (t.psm) {
      case kPsmCt32: i = TransferPixels<kPsmCt32>(p, n); break;
      case kPsmCt16: i = TransferPixels<kPsmCt16>(p, n); break;
      case kPsmCt16s: i = TransferPixels<kPsmCt16s>(p, n); break;
      case kPsmT8: i = TransferPixels<kPsmT8>(p, n); break;
      case kPsmT4: i = TransferPixels<kPsmT4>(p, n); break;
      default: break;
    }
  }
  const uint32_t bpp = (t.psm == kPsmCt24 || t.psm == kPsmZ24) ? 24 : BitsPerPixel(t.psm);
  const uint32_t bytes = (t.psm == kPsmT8h) ? 1 : (t.psm == kPsmT4hl || t.psm == kPsmT4hh) ? 0 : bpp / 8;
  while (i < n && t.dir == 0) {
    uint32_t value = 0;
    if (bytes == 0) {  // 4-bit pixels, the low half first
      value = p[i] & 0xF;
      Store(t.psm, t.base, t.width, t.x0 + t.x, t.y0 + t.y, value);
      TransferAdvance();
      if (t.dir == 0) {
        Store(t.psm, t.base, t.width, t.x0 + t.x, t.y0 + t.y, p[i] >> 4);
        TransferAdvance();
      }
      ++i;
      continue;
    }
    // A pixel may straddle two quadwords (24-bit pixels do): its bytes wait in the carry.
    t.carry[t.carried++] = p[i++];
    if (t.carried < bytes) continue;
    for (uint32_t k = 0; k < bytes; ++k) value |= uint32_t(t.carry[k]) << (8 * k);
    t.carried = 0;
    Store(t.psm, t.base, t.width, t.x0 + t.x, t.y0 + t.y, value);
    TransferAdvance();
  }
  return i;
}

bool TransferWrite(const uint8_t* p, size_t n) {
  if (g.trx.dir != 0) return false;
  TransferBytes(p, n);
  return true;
}

void PathReset() { g.path = Path{}; }

void PackedWrite(uint32_t desc, const uint8_t* q) {
  uint64_t lo, hi;
  std::memcpy(&lo, q, 8);
  std::memcpy(&hi, q + 8, 8);
  switch (desc) {
    case 0x0: GsRegisterWrite(kGsPrim, lo & 0x7FF); break;
    case 0x1:
      g.regs[kGsRgbaq] = uint64_t(Bits(lo, 0, 8)) | uint64_t(Bits(lo, 32, 8)) << 8 | uint64_t(Bits(hi, 0, 8)) << 16 |
                         uint64_t(Bits(hi, 32, 8)) << 24 | uint64_t(std::bit_cast<uint32_t>(g.q)) << 32;
      break;
    case 0x2:
      g.regs[kGsSt] = lo;
      g.q = AsFloat(Bits(hi, 0, 32));
      break;
    case 0x3: g.regs[kGsUv] = uint64_t(Bits(lo, 0, 14)) | uint64_t(Bits(lo, 32, 14)) << 16; break;
    case 0x4: {
      uint64_t v = uint64_t(Bits(lo, 0, 16)) | uint64_t(Bits(lo, 32, 16)) << 16 | uint64_t(Bits(hi, 4, 24)) << 32 |
                   uint64_t(Bits(hi, 36, 8)) << 56;
      GsRegisterWrite(Bits(hi, 47, 1) ? kGsXyzf3 : kGsXyzf2, v);
      break;
    }
    case 0x5: {
      uint64_t v = uint64_t(Bits(lo, 0, 16)) | uint64_t(Bits(lo, 32, 16)) << 16 | uint64_t(Bits(hi, 0, 32)) << 32;
      GsRegisterWrite(Bits(hi, 47, 1) ? kGsXyz3 : kGsXyz2, v);
      break;
    }
    case 0xA: GsRegisterWrite(kGsFog, uint64_t(Bits(hi, 36, 8)) << 56); break;
    case 0xE: GsRegisterWrite(static_cast<uint8_t>(hi & 0xFF), lo); break;
    case 0xF: break;
    default: GsRegisterWrite(static_cast<uint8_t>(desc), lo); break;  // 6-9, B-D: the register of that number
  }
}

uint32_t RegDesc(const Path& p, uint32_t i) { return Bits(p.tagHi, int(i * 4), 4); }

// Packed vertices of texture coordinates, colour and a fogged position (descriptors 2, 1
// and 4): the registers PackedWrite would set and the kick of each position. No register
// written here changes a primitive's pipeline, its attributes, context, drawing offset or
// type, and video memory does not move: those are read once for the run. The vertex
// registers are left as the last vertices wrote them.
void PackedVertices(const uint8_t* q, size_t count) {
  const uint64_t prim = Attributes();
  const int ctx = int(Bits(prim, 9, 1));
  const uint64_t off = g.regs[kGsXyOffset1 + ctx], uv = g.regs[kGsUv];
  const uint32_t type = Bits(g.regs[kGsPrim], 0, 3);
  const int need = kVerticesOf[type];
  const Ctx cx = Context(ctx);
  uint64_t st = g.regs[kGsSt], rgbaq = g.regs[kGsRgbaq];
  for (size_t n = 0; n < count; ++n, q += 48) {
    uint64_t w[6];
    std::memcpy(w, q, 48);
    st = w[0];
    rgbaq = uint64_t(Bits(w[2], 0, 8)) | uint64_t(Bits(w[2], 32, 8)) << 8 | uint64_t(Bits(w[3], 0, 8)) << 16 |
            uint64_t(Bits(w[3], 32, 8)) << 24 | uint64_t(Bits(w[1], 0, 32)) << 32;
    const uint64_t v = uint64_t(Bits(w[4], 0, 16)) | uint64_t(Bits(w[4], 32, 16)) << 16 |
                       uint64_t(Bits(w[5], 4, 24)) << 32 | uint64_t(Bits(w[5], 36, 8)) << 56;
    const bool kick = !Bits(w[5], 47, 1);
    g.regs[kick ? kGsXyzf2 : kGsXyzf3] = v;
    VertexFill(g.queue[g.queued++], v, true, off, rgbaq, st, uv);
    if (g.queued >= need) QueueDraw(type, prim, cx, kick);
  }
  if (count > 0) {
    g.regs[kGsSt] = st;
    g.regs[kGsRgbaq] = rgbaq;
    g.q = AsFloat(Bits(rgbaq, 32, 32));
  }
}

}  // namespace

// ---- registers --------------------------------------------------------------------------

void GsReset() {
  CountsGather();
  g_texRowsDecoded = 0;
  ++g_epoch;
  GsDisplay keepDisplay = g.display;
  GsCounters keepCounters = g.counters;
  g = Gs{};
  std::memset(g.regs, 0, sizeof g.regs);
  g.regs[kGsPrModeCont] = 1;
  g.regs[kGsColClamp] = 1;
  g.display = keepDisplay;
  g.counters = keepCounters;
}

void GsRegisterWrite(uint8_t reg, uint64_t value) {
  if (g_tap && !g_holding) [[unlikely]] g_tap->reg(reg, value);
  MemRefresh();
  if (g_held.on) [[unlikely]] HeldDrawBefore(reg, value);
  // Every register but the vertex's own and the primitive's (its attributes are compared)
  // may change a primitive's pipeline.
  switch (reg) {
    case kGsPrim:
    case kGsRgbaq:
    case kGsSt:
    case kGsUv:
    case kGsFog:
    case kGsXyz2:
    case kGsXyzf2:
    case kGsXyz3:
    case kGsXyzf3: break;
    default: ++g_epoch; break;
  }
  switch (reg) {
    case kGsPrim:
      g.regs[reg] = value;
      g.queued = 0;
      return;
    case kGsXyz2:
    case kGsXyzf2:
    case kGsXyz3:
    case kGsXyzf3:
      g.regs[reg] = value;
      VertexKick(value, reg == kGsXyzf2 || reg == kGsXyzf3, reg == kGsXyz2 || reg == kGsXyzf2);
      return;
    case kGsTex0_1:
    case kGsTex0_2:
      g.regs[reg] = value;
      ClutLoad(value);
      return;
    case kGsTex2_1:
    case kGsTex2_2: {
      // Only the format and palette fields of the context's texture word change.
      constexpr uint64_t kFields = (0x3Full << 20) | (~0ull << 37);
      uint8_t tex0 = reg == kGsTex2_1 ? kGsTex0_1 : kGsTex0_2;
      g.regs[tex0] = (g.regs[tex0] & ~kFields) | (value & kFields);
      g.regs[reg] = value;
      ClutLoad(g.regs[tex0]);
      return;
    }
    case kGsTrxDir:
      g.regs[reg] = value;
      TransferStart(Bits(value, 0, 2));
      return;
    case kGsHwReg: {
      uint8_t bytes[8];
      std::memcpy(bytes, &value, 8);
      TransferWrite(bytes, 8);
      return;
    }
    default:
      g.regs[reg] = value;
      return;
  }
}

uint64_t GsRegisterRead(uint8_t reg) { return g.regs[reg]; }

// ---- the packet path --------------------------------------------------------------------

namespace {

// The quadwords through the path; with `stop`, only up to one that cannot be taken.
bool PathFeed(const void* quadwords, size_t count, bool stop) {
  if (g_tap) [[unlikely]] g_tap->feed(quadwords, count, !stop);
  MemRefresh();
  // Triangles are held back only while the quadwords are fed: whatever returns here has
  // been drawn.
  struct Holding {
    Holding() { g_holding = true; }
    ~Holding() {
      HeldDraw();
      g_holding = false;
    }
  } holding;
  bool taken = true;
  const uint8_t* q = static_cast<const uint8_t*>(quadwords);
  for (size_t i = 0; i < count; ++i, q += 16) {
    ++g.counters.quadwords;
    Path& p = g.path;
    if (!p.active) {
      std::memcpy(&p.tagLo, q, 8);
      std::memcpy(&p.tagHi, q + 8, 8);
      p.loops = Bits(p.tagLo, 0, 15);
      p.mode = Bits(p.tagLo, 58, 2);
      p.regs = Bits(p.tagLo, 60, 4);
      if (p.regs == 0) p.regs = 16;
      p.reg = 0;
      if (Bits(p.tagLo, 46, 1) && p.mode == 0) GsRegisterWrite(kGsPrim, Bits(p.tagLo, 47, 11));
      p.active = p.loops > 0;
      g.q = 1.0f;
      continue;
    }
    if (p.mode == 0) {
      // The vector unit's vertices (texture coordinates, colour, position with fog: the
      // descriptors 2, 1, 4) are most of what comes here: whole vertices are taken three
      // quadwords at a time, as PackedWrite would take them one by one.
      if (p.reg == 0 && p.regs == 3 && (p.tagHi & 0xFFF) == 0x412) {
        const size_t vertices = std::min<size_t>(p.loops, (count - i) / 3);
        if (vertices > 0) {
          PackedVertices(q, vertices);
          g.counters.quadwords += 3 * vertices - 1;
          i += 3 * vertices - 1, q += 16 * (3 * vertices - 1);
          if ((p.loops -= uint32_t(vertices)) == 0) p.active = false;
          continue;
        }
      }
      PackedWrite(RegDesc(p, p.reg), q);
      if (++p.reg == p.regs) {
        p.reg = 0;
        if (--p.loops == 0) p.active = false;
      }
    } else if (p.mode == 1) {
      for (int half = 0; half < 2 && p.active; ++half) {
        uint64_t v;
        std::memcpy(&v, q + 8 * half, 8);
        uint32_t d = RegDesc(p, p.reg);
        if (d != 0xE && d != 0xF) GsRegisterWrite(static_cast<uint8_t>(d), v);
        if (++p.reg == p.regs) {
          p.reg = 0;
          if (--p.loops == 0) p.active = false;
        }
      }
    } else {
      HeldDraw();
      // The image's quadwords that come together go in at once: those up to the one the
      // transfer ends in are taken, as they would be one by one.
      if (g.trx.dir == 0 && p.loops > 1 && count - i > 1) {
        const size_t most = std::min<size_t>(p.loops, count - i);
        const size_t taken = (TransferBytes(q, most * 16) + 15) / 16;
        g.counters.quadwords += taken - 1;
        i += taken - 1, q += 16 * (taken - 1);
        if ((p.loops -= uint32_t(taken)) == 0) p.active = false;
        continue;
      }
      const bool ok = TransferWrite(q, 16);
      if (--p.loops == 0) p.active = false;
      if (!ok) {
        if (stop) return false;
        taken = false;
      }
    }
  }
  return taken;
}

}  // namespace

bool GsPathFeed(const void* quadwords, size_t count) { return PathFeed(quadwords, count, true); }
bool GsPathFeedEach(const void* quadwords, size_t count) { return PathFeed(quadwords, count, false); }

bool GsPathIdle() { return !g.path.active; }
void GsPathAbort() {
  if (g_tap) [[unlikely]] g_tap->abort();
  PathReset();
}

bool GsPacketRun(const void* data, size_t bytes) {
  if (!data || bytes % 16 != 0) return false;
  if (!GsPathFeed(data, bytes / 16) || !GsPathIdle()) {
    GsPathAbort();
    return false;
  }
  return true;
}

size_t GsImageRead(void* dst, size_t bytes) {
  if (g_tap) [[unlikely]] g_tap->imageRead(bytes);
  MemRefresh();
  BatchFinish();
  Transfer& t = g.trx;
  uint8_t* out = static_cast<uint8_t*>(dst);
  size_t n = 0;
  while (t.dir == 1 && n < bytes) {
    uint32_t v = Fetch(t.psm, t.base, t.width, t.x0 + t.x, t.y0 + t.y);
    uint32_t size = BitsPerPixel(t.psm);
    if (size == 4) {
      uint32_t hi = 0;
      TransferAdvance();
      if (t.dir == 1) {
        hi = Fetch(t.psm, t.base, t.width, t.x0 + t.x, t.y0 + t.y);
        TransferAdvance();
      }
      out[n++] = uint8_t(v | hi << 4);
      continue;
    }
    uint32_t k = (t.psm == kPsmT8h) ? 1 : (t.psm == kPsmCt24 || t.psm == kPsmZ24) ? 3 : size / 8;
    if (n + k > bytes) break;
    for (uint32_t i = 0; i < k; ++i) out[n++] = uint8_t(v >> (8 * i));
    TransferAdvance();
  }
  return n;
}

uint32_t GsPixelFetch(uint32_t psm, uint32_t baseBlocks, uint32_t widthIn64, uint32_t x, uint32_t y) {
  MemRefresh();
  BatchFinish();
  return Fetch(psm, baseBlocks * kGsBlockBytes, widthIn64 * 64, x, y);
}
void GsPixelStore(uint32_t psm, uint32_t baseBlocks, uint32_t widthIn64, uint32_t x, uint32_t y, uint32_t value) {
  MemRefresh();
  BatchFinish();
  Store(psm, baseBlocks * kGsBlockBytes, widthIn64 * 64, x, y, value);
}

// ---- display ----------------------------------------------------------------------------

void GsDisplaySet(const GsDisplay& display) {
  if (g_tap) [[unlikely]] g_tap->display(display);
  g.display = display;
}
const GsDisplay& GsDisplayGet() { return g.display; }

namespace {

// Reads the displayed picture out: `Bytes` bytes a pixel, rows `stride` bytes apart. Three
// gives R, G, B; four gives the words 0x00RRGGBB (what a window's frame buffer holds, so
// the window shows it without converting). A 32-bit buffer holds its pixels row by row in
// a block: runs of eight side by side, one address lookup each.
// Puts a run of `run` 32-bit pixels (R, G, B, A bytes) at `o`; `rowEnd`: the run ends its row.
template <int Bytes>
[[gnu::always_inline]] inline void RunPut(const uint8_t* p, uint8_t* o, uint32_t run, bool rowEnd) {
  if constexpr (Bytes == 4) {
#if defined(__SSE2__)
    if (run == 8 && (reinterpret_cast<uintptr_t>(o) & 15) == 0) {
      // Stored past the caches: the picture goes to another thread, and storing it through
      // them would first read every line of it from memory.
      const __m128i green = _mm_set1_epi32(0xFF00), low = _mm_set1_epi32(0xFF);
      for (int h = 0; h < 2; ++h) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + h);
        const __m128i x = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, green), _mm_slli_epi32(_mm_and_si128(v, low), 16)),
                                       _mm_and_si128(_mm_srli_epi32(v, 16), low));
        _mm_stream_si128(reinterpret_cast<__m128i*>(o) + h, x);
      }
      return;
    }
#endif
    uint32_t v[8], xrgb[8];
    std::memcpy(v, p, 32);
    for (int i = 0; i < 8; ++i) xrgb[i] = (v[i] & 0xFF00) | (v[i] & 0xFF) << 16 | (v[i] >> 16 & 0xFF);
    std::memcpy(o, xrgb, size_t(run) * 4);
  } else {
    // Four bytes a pixel, the fourth overwritten by the next pixel; the last of a row
    // takes its three alone (the row may end where the output does).
    const uint32_t whole = rowEnd ? run - 1 : run;
    for (uint32_t i = 0; i < whole; ++i, p += 4, o += 3) std::memcpy(o, p, 4);
    if (whole < run) o[0] = p[0], o[1] = p[1], o[2] = p[2];
  }
}

// Reads the displayed picture out: `Bytes` bytes a pixel, rows `stride` bytes apart. Three
// gives R, G, B; four gives the words 0x00RRGGBB (what a window's frame buffer holds, so
// the window shows it without converting).
template <int Bytes>
void DisplayReadOut(uint8_t* out, size_t stride) {
  MemRefresh();
  BatchFinish();
  const GsDisplay& d = g.display;
  const uint32_t width = std::max<uint32_t>(d.widthIn64, 1) * 64;
  const bool sixteen = d.psm == kPsmCt16 || d.psm == kPsmCt16s;
  const uint8_t* mem = Mem();
  if (!sixteen && GsLayoutOf(d.psm) == GsLayout::k32) {
    // A block of 32-bit pixels is 8 x 8, row by row: its 256 bytes are read in one go into
    // eight output rows. A page (64 pixels across) is whole blocks, so a band's blocks lie
    // at the same places in every page of the band; the pages follow one another, wrapping
    // at the end of video memory.
    for (uint32_t y0 = 0; y0 < d.height; y0 += 8) {
      uint32_t at[8];
      for (uint32_t k = 0; k < 8; ++k) at[k] = PixelBit(d.psm, d.page * kGsPageBytes, width, k * 8, y0) / 8;
      const uint32_t rows = std::min(d.height - y0, 8u);
      for (uint32_t x = 0; x < d.width; x += 8) {
        const uint32_t run = std::min(d.width - x, 8u);
        const uint8_t* block = mem + ((at[x >> 3 & 7] + (x >> 6) * kGsPageBytes) & (kVramSize - 1));
        uint8_t* o = out + size_t(y0) * stride + size_t(x) * Bytes;
        for (uint32_t r = 0; r < rows; ++r) RunPut<Bytes>(block + r * 32, o + r * stride, run, x + run == d.width);
      }
    }
  } else {
    for (uint32_t y = 0; y < d.height; ++y) {
      uint8_t* o = out + size_t(y) * stride;
      for (uint32_t x = 0; x < d.width; ++x, o += Bytes) {
        uint32_t p = Fetch(d.psm, d.page * kGsPageBytes, width, x, y);
        if (sixteen) p = From16(p);
        if constexpr (Bytes == 4) {
          const uint32_t xrgb = (p & 0xFF00) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
          std::memcpy(o, &xrgb, 4);
        } else {
          o[0] = uint8_t(p), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p >> 16);
        }
      }
    }
  }
#if defined(__SSE2__)
  if constexpr (Bytes == 4) _mm_sfence();  // the streamed stores are seen before the picture is handed on
#endif
  if (d.blend == 0) return;
  // The second circuit's line y is buffer line y + readLine, which the first circuit
  // read into a lower row: mixing from the top down reads it before it is overwritten.
  // Each byte is mixed alone, so the words' unused byte stays 0.
  const size_t row = size_t(d.width) * Bytes;
  const uint32_t weight = std::min<uint32_t>(d.blend, 256);
  for (uint32_t y = 0; y < d.height; ++y) {
    uint8_t* o = out + y * stride;
    const uint8_t* second = uint64_t(y) + d.readLine < d.height ? out + (y + d.readLine) * stride : nullptr;
    for (size_t i = 0; i < row; ++i)
      o[i] = uint8_t((o[i] * weight + (second ? second[i] : 0) * (256 - weight)) >> 8);
  }
}

}  // namespace

void GsDisplayRgb(uint8_t* rgb) { DisplayReadOut<3>(rgb, size_t(g.display.width) * 3); }
void GsDisplayXrgb(uint32_t* xrgb, size_t stride) { DisplayReadOut<4>(reinterpret_cast<uint8_t*>(xrgb), stride); }

const GsCounters& GsCountersGet() {
  CountsGather();
  return g.counters;
}

GsCounters& GsCountersMutable() {
  CountsGather();
  return g.counters;
}

void GsTexRowLanesSet(int lanes) {
  BatchFinish();
  g_texRowLanesAsked = lanes;
}
int GsDepthLanes(const GsDepthStep& s, int64_t x, int64_t lo, int64_t hi, int64_t* zq, int64_t* zr, uint32_t* out) {
  const int lanes = TexRowLanes();
#if defined(KORVO_TEXROW_LANES8)
  if (lanes == 8) {
    lanes8::DepthLanesInto(x, lo, hi, s.cz, s.zmax, s.area, s.stepQ, s.stepR, zq, zr, out);
    return 8;
  }
#endif
  if (lanes < 4) return 0;
  lanes4::DepthLanesInto(x, lo, hi, s.cz, s.zmax, s.area, s.stepQ, s.stepR, zq, zr, out);
  return 4;
}
uint64_t GsTexRowsDecoded() {
  CountsGather();
  return g_texRowsDecoded;
}

void GsThreadsSet(int threads) { PoolStart(threads); }

void GsTapSet(const GsTap* tap) { g_tap = tap; }

bool GsStateGet(GsState* state) {
  if (g.path.active || g.queued != 0 || g.trx.dir != -1 || g_held.on) return false;
  std::memcpy(state->regs, g.regs, sizeof g.regs);
  std::memcpy(state->clut, g.clut, sizeof g.clut);
  state->clutCbp0 = g.clutCbp0, state->clutCbp1 = g.clutCbp1;
  state->q = g.q;
  return true;
}

void GsStateSet(const GsState& state) {
  BatchFinish();
  ++g_epoch;
  ++g.clutVersion;
  std::memcpy(g.regs, state.regs, sizeof g.regs);
  std::memcpy(g.clut, state.clut, sizeof g.clut);
  g.clutCbp0 = state.clutCbp0, g.clutCbp1 = state.clutCbp1;
  g.q = state.q;
  g.queued = 0;
  g.trx = Transfer{};
  PathReset();
}
int GsThreads() { return DrawThreads(); }
double GsHelpersCpuMs() { return HelpersCpuMs(); }
void GsDrawFinish() { BatchFinish(); }

uint64_t GsRectsMerged() { return g.rectsMerged; }

GsLevels GsLevelsOf(uint64_t tex1, float q) {
  Pipe p{};
  LevelFieldsSet(p, tex1);
  const LevelPick k = LevelsFor(p, q);
  return {k.l0, k.l1, k.linear, k.l0 == k.l1 ? 0 : int(k.mix * 256.0f)};
}

}  // namespace plat
