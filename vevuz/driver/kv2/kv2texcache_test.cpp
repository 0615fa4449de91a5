#include "vevuz/driver/kv2/kv2texcache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/driver/kv2/kv2drawtest.h"
#include "vevuz/driver/kv2/kv2test.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

using kv2test::Device;

constexpr uint32_t kPage = 2048;

// The graphics processor's image-transfer buffer register: every texture upload names its
// destination there. A test writes a mark into it to see whether any upload followed.
constexpr uint8_t kBitbltbuf = 0x50;
constexpr uint64_t kNoUpload = 0x3FFFull << 32;
void UploadsWatch() { plat::GsRegisterWrite(kBitbltbuf, kNoUpload); }
bool Uploaded() {
  kv2test::Drain();
  return plat::GsRegisterRead(kBitbltbuf) != kNoUpload;
}

class Cache : public Device {
 protected:
  void SetUp() override {
    Device::SetUp();
    ASSERT_TRUE(Start());
    start_ = RwKv2DeviceStateGet()->texMemStart;
  }
  void TearDown() override {
    for (Raster* r : made_) RwRasterFree(r);
    Device::TearDown();
  }
  // A small texture that claims `pages` of video memory, so that placement can be shown
  // without uploading megabytes.
  Raster* Texture(uint32_t pages) {
    Raster* r = RwRasterMake(8, 8, 0, 0x0504);
    EXPECT_NE(r, nullptr);
    RwKv2RasterExtGet(r)->videoWords = pages * kPage;
    made_.push_back(r);
    return r;
  }
  // Where the cache put a texture (video-memory words), ~0 when it holds it in no slot.
  static uint32_t Base(const Raster* r) {
    const Kv2TexCacheEntry* entries = RwKv2TexCacheStateGet()->entries;
    for (int32_t i = 0; i < Kv2TexCacheSlots; ++i)
      if (entries[i].raster == r) return entries[i].base;
    return ~0u;
  }
  static bool Resident(Raster* r) { return RwKv2RasterExtGet(r)->cacheLink != nullptr; }
  uint32_t start_ = 0;
  std::vector<Raster*> made_;
};

TEST_F(Cache, RingPlacesWrapsAndEvictsTheOldest) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  Raster* a = Texture(100);
  Raster* b = Texture(100);
  Raster* c = Texture(100);
  ASSERT_EQ(RwKv2TexCacheUpload(a, 0), 1);
  EXPECT_EQ(Base(a), start_) << "an empty ring starts at the region start";
  ASSERT_EQ(RwKv2TexCacheUpload(b, 0), 1);
  EXPECT_EQ(Base(b), start_ + 100 * kPage);
  ASSERT_EQ(RwKv2TexCacheUpload(c, 0), 1);
  EXPECT_EQ(Base(c), start_) << "no room after b: wraps";
  EXPECT_FALSE(Resident(a)) << "overlapped by c";
  EXPECT_TRUE(Resident(b));
  EXPECT_EQ(RwKv2RasterExtGet(c)->tex0[0] & 0x3FFF, start_ / 64) << "base block filled";
  // Using b again does not refresh its place: the next texture still evicts b first.
  RwKv2TexCacheUpload(b, 1);
  Raster* d = Texture(100);
  ASSERT_EQ(RwKv2TexCacheUpload(d, 0), 1);
  EXPECT_EQ(Base(d), start_ + 100 * kPage);
  EXPECT_FALSE(Resident(b));

  Raster* huge = Texture(251);
  EXPECT_EQ(RwKv2TexCacheUpload(huge, 0), 0) << "larger than the region";
  EXPECT_FALSE(Resident(huge));

  RwKv2TexCacheFlush();
  EXPECT_FALSE(Resident(c));
  EXPECT_FALSE(Resident(d));
  EXPECT_EQ(RwKv2TexCacheStateGet()->newest, -1);
}

TEST_F(Cache, RegistersAreWrittenOncePerRasterAndContext) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  Raster* a = Texture(1);
  // What reaches the graphics processor: the quadwords sent, and the texture register of
  // each context.
  auto sent = [] {
    kv2test::Drain();
    return plat::GsCountersGet().quadwords;
  };
  constexpr uint8_t kTex0[2] = {0x06, 0x07};
  RwKv2TexCacheUpload(a, 0);
  const uint64_t first = sent();
  EXPECT_EQ(plat::GsRegisterRead(kTex0[0]), RwKv2TexCacheTex0Get(a));
  RwKv2TexCacheUpload(a, 0);
  EXPECT_EQ(sent(), first) << "written once";
  RwKv2TexCacheUpload(a, 1);
  const uint64_t packet = sent() - first;
  EXPECT_GT(packet, 0u) << "another context";
  EXPECT_EQ(plat::GsRegisterRead(kTex0[1]), RwKv2TexCacheTex0Get(a));
  plat::GsRegisterWrite(kTex0[1], 0);
  RwKv2TexCacheRegsResend();
  EXPECT_EQ(sent() - first, 2 * packet) << "one register packet more";
  EXPECT_EQ(plat::GsRegisterRead(kTex0[1]), RwKv2TexCacheTex0Get(a));
  RwKv2TexCacheFrameEnd();
  EXPECT_TRUE(Resident(a));
}

TEST_F(Cache, PreparingNeverEvictsABoundTexture) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  Raster* a = Texture(100);
  Raster* b = Texture(100);
  Raster* c = Texture(100);
  RwKv2TexCacheUpload(a, 0);  // bound in context 0
  RwKv2TexCacheUpload(b, 1);  // bound in context 1
  RwKv2TexCachePrepare(c);
  EXPECT_FALSE(Resident(c)) << "its place overlaps a";
  EXPECT_TRUE(Resident(a));
  RwKv2TexCacheInvalidate(a);
  EXPECT_FALSE(Resident(a));
  RwKv2TexCachePrepare(c);
  EXPECT_TRUE(Resident(c));
  EXPECT_EQ(RwKv2TexCacheStateGet()->flushPending, 1) << "an upload while preparing leaves the flush for later";
  RwKv2TexCacheUpload(c, 0);
  EXPECT_EQ(RwKv2TexCacheStateGet()->flushPending, 0);
}

TEST_F(Cache, PinnedTexturesStayAtTheRegionEnd) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  Kv2TexCacheState* s = RwKv2TexCacheStateGet();
  Raster* ring = Texture(10);
  Raster* pinned = Texture(20);
  RwKv2TexCacheUpload(ring, 0);
  ASSERT_EQ(RwKv2TexCacheRasterPin(pinned, 1), 1);
  EXPECT_EQ(Base(pinned), start_ + 230 * kPage);
  EXPECT_FALSE(Resident(ring)) << "pinning empties the ring";
  EXPECT_EQ(s->ringCount, Kv2TexCacheSlots - 1);
  RwKv2TexCacheFlush();
  EXPECT_TRUE(Resident(pinned)) << "a flush keeps pinned textures";
  Raster* big = Texture(231);
  EXPECT_EQ(RwKv2TexCacheUpload(big, 0), 0) << "the ring ends under the pinned slot";
  ASSERT_EQ(RwKv2TexCacheRasterPin(pinned, 0), 1);
  EXPECT_EQ(s->ringCount, Kv2TexCacheSlots) << "the slot goes back to the ring";
  EXPECT_FALSE(Resident(pinned));

  // The ring keeps at least seven slots.
  int32_t pins = 0;
  while (RwKv2TexCacheRasterPin(Texture(1), 1)) ++pins;
  EXPECT_EQ(pins, Kv2TexCacheSlots - Kv2TexCacheMinRing);
  EXPECT_EQ(s->ringCount, Kv2TexCacheMinRing);
  RwKv2TexCacheReset();
}

TEST_F(Cache, DisplayViewsAndAliasesNeedNoSlot) {
  Raster* display = RwKv2DeviceStateGet()->displayRasters[0];
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(RwKv2TexCacheUpload(display, 0), 1) << "its register images are the display's";
  Raster* source = Texture(4);
  Raster* alias = Texture(1);
  ASSERT_EQ(RwKv2TexCacheUpload(source, 0), 1);
  ASSERT_EQ(RwKv2RasterMipAlias(alias, source, 0), 1);
  kv2test::Drain();
  UploadsWatch();
  EXPECT_EQ(RwKv2TexCacheUpload(alias, 1), 1);
  EXPECT_FALSE(Uploaded()) << "an alias is not uploaded";
  EXPECT_EQ(RwKv2RasterExtGet(alias)->tex0[0] & 0x3FFF, RwKv2RasterExtGet(source)->tex0[0] & 0x3FFF);
  RwKv2TexCacheInvalidate(source);
  RwKv2RasterMipAliasClear(alias);
}

// Draws a textured sprite of the raster at (0, 0) of the drawing buffer and returns the
// buffer's pixels as 0xAABBGGRR.
std::vector<uint32_t> DrawTextured(Raster* r, int32_t level, int32_t w, int32_t h) {
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  EXPECT_EQ(RwKv2TexCacheUpload(r, 0), 1);
  Kv2RasterExt* e = RwKv2RasterExtGet(r);
  uint64_t tex0 = uint64_t(e->tex0[0]) | uint64_t(e->tex0[1]) << 32;
  if (level > 0) {
    // Sample one level: its block and buffer width from the mip image, its size.
    const uint64_t mip = uint64_t(e->mipImages[level <= 3 ? 0 : 2]) | uint64_t(e->mipImages[level <= 3 ? 1 : 3]) << 32;
    const uint64_t field = mip >> (((level - 1) % 3) * 20);
    const uint64_t block = (field & 0x3FFF) + (tex0 & 0x3FFF);
    const uint64_t bw = (field >> 14) & 0x3F;
    const uint64_t lw = ((tex0 >> 26) & 0xF) - uint64_t(level), lh = ((tex0 >> 30) & 0xF) - uint64_t(level);
    tex0 = (tex0 & ~(uint64_t(0x3FFF) | uint64_t(0x3F) << 14 | uint64_t(0xFF) << 26)) | block | bw << 14 | lw << 26 |
           lh << 30;
  }
  EXPECT_TRUE(RwKv2GsPacketBegin(8));
  const uint64_t ox = uint64_t(s->offsetX), oy = uint64_t(s->offsetY);
  RwKv2DmaPacketReg(Kv2RegTex0, tex0);
  RwKv2DmaPacketReg(Kv2RegTex1, 0);
  RwKv2DmaPacketReg(Kv2RegPrim, 0x116);
  RwKv2DmaPacketReg(Kv2RegRgbaq, 0x80808080);
  RwKv2DmaPacketReg(Kv2RegUv, 0);
  RwKv2DmaPacketReg(Kv2RegXyz2, (ox * 16) | (oy * 16) << 16);
  RwKv2DmaPacketReg(Kv2RegUv, uint64_t(w * 16) | uint64_t(h * 16) << 16);
  RwKv2DmaPacketReg(Kv2RegXyz2, ((ox + uint64_t(w)) * 16) | ((oy + uint64_t(h)) * 16) << 16);
  kv2test::Drain();
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) out.push_back(kv2test::DrawPixel(x, y));
  return out;
}

// Every way a texture is placed in video memory samples back as its source pixels: each
// format at level 0 (from a picture of 16 colours) and levels of mipmapped textures of
// every depth (written level by level), in the packed form (upload table, swizzled 8- and
// 4-bit indices, levels sent inside an earlier level's upload) and in the plain form
// (reusable per-level packets, swizzled 8-bit indices sent as 32-bit colour).
TEST_F(Cache, TexturedSpriteShowsTheSourcePixels) {
  const struct {
    int32_t flags, size, level;
  } cases[] = {{0x0504, 16, 0}, {0x0104, 16, 0}, {0x0604, 16, 0}, {0x2504, 16, 0}, {0x2104, 16, 0},
               {0x4504, 32, 0}, {0x4104, 32, 0}, {0x2504, 64, 0}, {0x8504, 64, 1}, {0x8504, 64, 2},
               {0x8504, 64, 3}, {0xA504, 64, 1}, {0xA504, 64, 2}, {0xC504, 128, 2},
               // Levels placed inside an earlier level's area, and palettes beside them.
               {0xA504, 256, 2}, {0xA504, 256, 3}, {0xA104, 256, 3}, {0xC504, 128, 1}, {0xC504, 128, 3},
               {0xC104, 128, 3}, {0x8104, 64, 2}, {0x8604, 64, 3}, {0x2504, 128, 0}, {0x4504, 64, 0}};
  uint8_t colours[16][4];
  for (int32_t i = 0; i < 16; ++i) {
    const uint8_t c[4] = {uint8_t(i * 16 + 8), uint8_t(255 - i * 16), uint8_t((i * 40) & 0xF8), 255};
    std::memcpy(colours[i], c, 4);
  }
  for (const int32_t plain : {0, 1})
  for (const auto& c : cases) {
    RwKv2PackedFormOffSet(plain);
    const int32_t n = c.size;
    const int32_t imageDepth = (c.flags & 0x4000) ? 4 : 8;
    Image* image = RwImageMake(n, n, imageDepth);
    RwImagePixelsAlloc(image);
    std::memset(image->palette, 0, size_t(4 << imageDepth));
    std::memcpy(image->palette, colours, sizeof colours);
    for (int32_t y = 0; y < n; ++y)
      for (int32_t x = 0; x < n; ++x) image->pixels[y * image->stride + x] = uint8_t((x / 2 + y * 3) & 15);
    Raster* r = RwRasterMake(n, n, 0, c.flags);
    ASSERT_NE(r, nullptr) << std::hex << c.flags;
    RwKv2PackedFormOffSet(0);
    ASSERT_EQ(RwKv2RasterExtGet(r)->formFlags & Kv2FormPacked, plain ? 0 : Kv2FormPacked);
    ASSERT_NE(RwRasterFromImage(r, image), nullptr);
    const int32_t ln = n >> c.level;
    if (c.level > 0) {
      // The level's pixels: the same index pattern at the level's size.
      uint8_t* p = RwRasterPixelsLock(r, c.level, RwRasterLockWrite);
      ASSERT_NE(p, nullptr) << std::hex << c.flags << std::dec << " level " << c.level;
      for (int32_t y = 0; y < ln; ++y)
        for (int32_t x = 0; x < ln; ++x) {
          const uint8_t* col = colours[(x / 2 + y * 3) & 15];
          if (r->depth == 32) {
            uint8_t px[4] = {col[0], col[1], col[2], 0x80};
            std::memcpy(p + y * r->stride + 4 * x, px, 4);
          } else if (r->depth == 24) {
            std::memcpy(p + y * r->stride + 3 * x, col, 3);
          } else if (r->depth == 16) {
            const uint16_t px = uint16_t(col[0] >> 3 | (col[1] >> 3) << 5 | (col[2] >> 3) << 10 | 0x8000);
            std::memcpy(p + y * r->stride + 2 * x, &px, 2);
          } else if (r->depth == 8) {
            p[y * r->stride + x] = uint8_t((x / 2 + y * 3) & 15);
          } else {
            uint8_t& b = p[y * r->stride + x / 2];
            b = uint8_t((x & 1) ? (b & 0x0F) | ((x / 2 + y * 3) & 15) << 4 : (b & 0xF0) | ((x / 2 + y * 3) & 15));
          }
        }
      RwRasterPixelsUnlock(r);
    }
    const std::vector<uint32_t> drawn = DrawTextured(r, c.level, ln, ln);
    int32_t wrong = 0;
    for (int32_t y = 0; y < ln; ++y)
      for (int32_t x = 0; x < ln; ++x) {
        const uint8_t* col = colours[(x / 2 + y * 3) & 15];
        uint32_t want = uint32_t(col[0]) | uint32_t(col[1]) << 8 | uint32_t(col[2]) << 16;
        if ((c.flags & 0x0F00) == 0x0100) want &= 0xF8F8F8;
        const uint32_t got = drawn[size_t(y * ln + x)] & 0xFFFFFF;
        if (got != want && wrong++ < 2)
          ADD_FAILURE() << std::hex << c.flags << " level " << c.level << " plain " << plain << " at " << std::dec << x << "," << y
                        << std::hex << " got " << got << " want " << want;
      }
    EXPECT_EQ(wrong, 0) << std::hex << c.flags << " level " << c.level << " plain " << plain;
    RwImageFree(image);
    RwRasterFree(r);
  }
}

// A camera texture is locked by reading its own video memory: not before it has a place
// there, never for writing or at a level it lacks; then the lock gives back the pixels
// its upload put there, in every colour format.
TEST_F(Cache, CameraTextureLockReadsItsOwnVideoMemory) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  const struct {
    int32_t flags, width, height, bytes;
  } cases[] = {{0x0505, 64, 32, 4}, {0x0105, 64, 64, 2}, {0x0605, 64, 16, 3}, {0x0505, 128, 8, 4}};
  for (const auto& c : cases) {
    Raster* r = RwRasterMake(c.width, c.height, 0, c.flags);
    ASSERT_NE(r, nullptr) << std::hex << c.flags;
    const size_t n = size_t(c.width) * size_t(c.height) * size_t(c.bytes);
    std::vector<uint8_t> want(n);
    for (size_t i = 0; i < n; ++i) want[i] = uint8_t(i * 37 + i / 251);
    uint8_t* out = nullptr;
    ErrorRecord e{};
    RwErrorGet(nullptr);
    EXPECT_EQ(RwKv2RasterLock(&out, r, RwRasterLockRead), 0);
    RwErrorGet(&e);
    EXPECT_EQ(e.code, int32_t(0x8000000E)) << "no place in video memory yet";
    std::memcpy(r->pixels, want.data(), n);
    ASSERT_EQ(RwKv2TexCacheUpload(r, 0), 1);
    kv2test::Drain();
    std::memset(r->pixels, 0, n);
    EXPECT_EQ(RwKv2RasterLock(&out, r, RwRasterLockWrite), 0);
    RwErrorGet(&e);
    EXPECT_EQ(e.code, int32_t(0x8000000E)) << "not written through a lock";
    EXPECT_EQ(RwKv2RasterLock(&out, r, 1 << 8 | RwRasterLockRead), 0);
    RwErrorGet(&e);
    EXPECT_EQ(e.code, int32_t(0x8000000F));
    ASSERT_EQ(RwKv2RasterLock(&out, r, RwRasterLockRead), 1);
    EXPECT_EQ(out, r->pixels);
    EXPECT_EQ(r->stride, c.width * c.bytes);
    EXPECT_TRUE(std::memcmp(out, want.data(), n) == 0) << std::hex << c.flags << std::dec << " " << c.width;
    EXPECT_EQ(RwKv2RasterUnlock(nullptr, r, 0), 1);
    RwRasterFree(r);
  }
}

// ---- upload packets ---------------------------------------------------------------------

struct Qw {
  uint64_t lo, hi;
  bool operator==(const Qw&) const = default;
};

std::vector<Qw> QuadwordsAt(const void* host, size_t count) {
  std::vector<Qw> out(count);
  std::memcpy(out.data(), host, count * 16);
  return out;
}

// The chain entries queued and not yet sent, the packet being closed last included.
std::vector<Kv2ChainEntry> Queued() {
  RwKv2DmaPacketClose();
  Kv2DmaState* d = RwKv2DmaStateGet();
  std::vector<Kv2ChainEntry> out;
  for (Kv2ChainEntry* e = d->readPos; e && e != d->writePos && (e->tag & 0xFF) != Kv2EntryLink; ++e)
    out.push_back(*e);
  if (d->pendingEntry.tag) out.push_back(d->pendingEntry);
  return out;
}

// The reusable packet of a plain-form level or palette: per piece of at most 32,750
// quadwords a tag (VIF DIRECT 1) for its image-mode GIF tag and a reference to its
// pixels (DIRECT of the piece), then a return tag carrying TEXFLUSH.
TEST_F(Cache, ReusablePacketsReferenceEachPieceOfALevel) {
  const struct {
    int32_t flags, w, h, level;  // level -1: the palette
    std::vector<uint32_t> pieces;
  } cases[] = {{0x0504, 64, 64, 0, {1024}},     {0x0504, 512, 256, 0, {32750, 18}}, {0x8504, 64, 64, 2, {64}},
               {0x8104, 64, 32, 2, {16}},       {0x2504, 16, 16, -1, {64}},        {0x4104, 32, 32, -1, {2}}};
  const int32_t was = RwKv2PackedFormOffSet(1);
  for (const auto& c : cases) {
    Raster* r = RwRasterMake(c.w, c.h, 0, c.flags);
    ASSERT_NE(r, nullptr);
    made_.push_back(r);
    Kv2RasterExt* e = RwKv2RasterExtGet(r);
    const void* packet = c.level < 0 ? e->palettePacket : e->levelPackets[c.level];
    ASSERT_NE(packet, nullptr) << std::hex << c.flags << " level " << c.level;
    const uint8_t* pixels = c.level < 0 ? r->palette : RwKv2RasterLevelGet(r, c.level).pixels;
    uint32_t at = plat::DmaAddressOf(pixels);
    ASSERT_NE(at, 0u);
    std::vector<Qw> want;
    for (uint32_t n : c.pieces) {
      want.push_back({0x10000001, 0x5000000100000000ull});
      want.push_back({n | 2ull << 58, 0});
      want.push_back({0x30000000ull | n | uint64_t(at) << 32, uint64_t(0x50000000u | n) << 32});
      at += 16 * n;
    }
    want.push_back({0x60000002, 0x5000000200000000ull});
    want.push_back({0x1000000000008001ull, 0x0E});
    want.push_back({0, 0x3F});
    EXPECT_EQ(QuadwordsAt(packet, want.size()), want) << std::hex << c.flags << " level " << c.level;
    EXPECT_NE(plat::DmaAddressOf(packet), 0u) << "the packet is reachable by DMA";
  }
  RwKv2PackedFormOffSet(was);
  Raster* packed = RwRasterMake(16, 16, 0, 0x0504);
  made_.push_back(packed);
  EXPECT_EQ(RwKv2RasterExtGet(packed)->levelPackets[0], nullptr) << "the packed form sends its upload table";
}

// A packed texture goes as its upload table: a GS-interface chain (caller-tagged 0x102,
// 0x142 while preparing) with the destination moved to the texture's base, the
// reference pointed at the headers and pixels, and TEXFLUSH (0x7F while preparing). A
// plain texture's level is a DMA call from the VIF packet after its transfer set-up.
// Either counts as an upload of the raster until the chain has run.
TEST_F(Cache, UploadsAreQueuedAsTheirChains) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  Raster* packed = RwRasterMake(16, 16, 0, 0x0504);
  made_.push_back(packed);
  for (const bool preparing : {true, false}) {
    kv2test::Drain();
    if (preparing)
      RwKv2TexCachePrepare(packed);
    else
      ASSERT_EQ(RwKv2TexCacheUpload(packed, 0), 1);
    const uint32_t kind = preparing ? 0x88000142u : 0x88000102u;
    const std::vector<Kv2ChainEntry> queued = Queued();
    const Kv2ChainEntry* chain = nullptr;
    for (const Kv2ChainEntry& q : queued)
      if (q.tag == kind) chain = &q;
    ASSERT_NE(chain, nullptr) << std::hex << kind;
    const uint32_t base = Base(packed);
    ASSERT_NE(base, ~0u);
    const uint32_t data = plat::DmaAddressOf(RwKv2PackedDataArea(packed));
    const std::vector<Qw> got = QuadwordsAt(plat::DmaHost(chain->address, 7 * 16), 7);
    const std::vector<Qw> want = {{0x10000002, 0x5000000200000000ull},
                                  {0x1000000000000001ull, 0x0E},
                                  {uint64_t(base / 64) << 32 | 1ull << 48, 0x50},
                                  {0x30000000ull | 69 | uint64_t(data) << 32, 0x5000004500000000ull},
                                  {0xF0000002, 0},
                                  {0x1000000000008001ull, 0x0E},
                                  {0, preparing ? 0x7Fu : 0x3Fu}};
    EXPECT_EQ(got, want) << "preparing " << preparing;
    EXPECT_EQ(RwKv2RasterExtGet(packed)->uploadCount, 1);
    EXPECT_EQ(RwKv2TexCacheStateGet()->flushPending, preparing ? 1 : 0);
    kv2test::Drain();
    EXPECT_EQ(RwKv2RasterExtGet(packed)->uploadCount, 0) << "the chain has run";
    RwKv2TexCacheInvalidate(packed);
  }

  const int32_t was = RwKv2PackedFormOffSet(1);
  Raster* plain = RwRasterMake(64, 64, 0, 0x0504);
  RwKv2PackedFormOffSet(was);
  made_.push_back(plain);
  ASSERT_EQ(RwKv2TexCacheUpload(plain, 0), 1);
  const uint32_t base = Base(plain);
  ASSERT_NE(base, ~0u);
  const uint32_t call = plat::DmaAddressOf(RwKv2RasterExtGet(plain)->levelPackets[0]);
  bool found = false;
  for (const Kv2ChainEntry& q : Queued()) {
    if (q.tag != 0x88000501u) continue;
    const uint8_t* p = plat::DmaHost(q.address, 16);
    for (int32_t i = 0; i < 64 && plat::DmaHost(q.address + 16 * uint32_t(i + 6), 16); ++i) {
      const std::vector<Qw> got = QuadwordsAt(p + 16 * i, 6);
      if (got[0].lo != (0x50000005ull | uint64_t(call) << 32)) continue;
      found = true;
      const std::vector<Qw> want = {{0x50000005ull | uint64_t(call) << 32, 0x5000000500000000ull},
                                    {0x1000000000008004ull, 0x0E},
                                    {uint64_t(base / 64) << 32 | 1ull << 48, 0x50},
                                    {0, 0x51},
                                    {64 | 64ull << 32, 0x52},
                                    {0, 0x53}};
      EXPECT_EQ(got, want);
    }
  }
  EXPECT_TRUE(found) << "a call to level 0's packet";
  EXPECT_EQ(RwKv2RasterExtGet(plain)->uploadCount, 1);
  kv2test::Drain();
  EXPECT_EQ(RwKv2RasterExtGet(plain)->uploadCount, 0);
}

// A packed texture prepared while a vector-unit packet is open is queued directly after
// that packet's entry, so that the kick can start the two side by side; a use counter
// waiting on the deferred list is turned into its decrement entry only after both.
TEST_F(Cache, APreparedChainFollowsTheVectorUnitChainItRunsBeside) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  Raster* packed = RwRasterMake(16, 16, 0, 0x0504);
  made_.push_back(packed);
  kv2test::Drain();
  ASSERT_EQ(RwKv2DmaPacketKindSwitch(Kv2PacketVif, 1), 1);
  ASSERT_TRUE(RwKv2DmaPacketWrite(0xF0000000ull, 0));
  Kv2DmaUseCounter waiting{1, 1};  // a use made by the open packet
  ASSERT_NE(RwKv2DeferredListPush(&waiting), nullptr);
  RwKv2TexCachePrepare(packed);
  ASSERT_TRUE(RwKv2RasterExtGet(packed)->cacheLink);
  EXPECT_EQ(RwKv2DmaStateGet()->deferredSuppressed, 0) << "held back only while the chain is made";
  ASSERT_EQ(sweOpenLocalPkt(Kv2PacketGs, 1), 1);  // the next packet queues the prepared chain
  const std::vector<Kv2ChainEntry> queued = Queued();
  size_t at = 0;
  while (at < queued.size() && queued[at].tag != 0x88000142u) ++at;
  ASSERT_LT(at, queued.size());
  ASSERT_GT(at, 0u);
  EXPECT_EQ(queued[at - 1].tag & 0xFF, Kv2EntryVif) << "the entry before the prepared chain";
  size_t decrements = 0;
  for (size_t i = at + 1; i < queued.size(); ++i) decrements += (queued[i].tag & 0xFF) == Kv2EntryDecrement;
  EXPECT_GE(decrements, 1u) << "the waiting use is queued after the pair";
  kv2test::Drain();
  EXPECT_EQ(waiting.inUse, 0);
  EXPECT_EQ(RwKv2RasterExtGet(packed)->uploadCount, 0);
}

// A plain level without a reusable packet goes by reference row by row: a one-off
// GS-interface chain with, per row, a tag for the row's image-mode GIF tag and a
// reference to the row, TEXFLUSH last; it samples back as the written pixels.
TEST_F(Cache, ALevelWithoutAPacketIsSentRowByRow) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  const int32_t was = RwKv2PackedFormOffSet(1);
  Raster* r = RwRasterMake(16, 4, 0, 0x0504);
  RwKv2PackedFormOffSet(was);
  ASSERT_NE(r, nullptr);
  made_.push_back(r);
  RwKv2TexCachePacketsFree(r);
  uint8_t* p = RwRasterPixelsLock(r, 0, RwRasterLockWrite);
  ASSERT_NE(p, nullptr);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const uint8_t px[4] = {uint8_t(x * 16), uint8_t(y * 60), uint8_t(255 - x * 8), 0x80};
      std::memcpy(p + y * r->stride + 4 * x, px, 4);
    }
  RwRasterPixelsUnlock(r);
  kv2test::Drain();
  // The chain is started at once: a pending flip holds it in the ring to be looked at.
  RwKv2DeviceStateGet()->flipPending = 1;
  ASSERT_EQ(RwKv2TexCacheUpload(r, 0), 1);
  const Kv2ChainEntry* chain = nullptr;
  const std::vector<Kv2ChainEntry> queued = Queued();
  RwKv2DeviceStateGet()->flipPending = 0;
  for (const Kv2ChainEntry& q : queued)
    if (q.tag == 0x88000102u) chain = &q;
  ASSERT_NE(chain, nullptr);
  const uint32_t at = plat::DmaAddressOf(r->pixels);
  std::vector<Qw> want;
  for (uint32_t y = 0; y < 4; ++y) {
    want.push_back({0x10000001, 0});
    want.push_back({4 | 2ull << 58, 0});
    want.push_back({0x30000004ull | uint64_t(at + 64 * y) << 32, 0});
  }
  want.push_back({0xF0000002, 0});
  want.push_back({0x1000000000008001ull, 0x0E});
  want.push_back({0, 0x3F});
  EXPECT_EQ(QuadwordsAt(plat::DmaHost(chain->address, want.size() * 16), want.size()), want);
  RwKv2TexCacheInvalidate(r);
  const std::vector<uint32_t> drawn = DrawTextured(r, 0, 16, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const uint32_t want = uint32_t(x * 16) | uint32_t(y * 60) << 8 | uint32_t(255 - x * 8) << 16;
      EXPECT_EQ(drawn[size_t(y * 16 + x)] & 0xFFFFFF, want) << x << "," << y;
    }
  EXPECT_EQ(RwKv2RasterExtGet(r)->uploadCount, 0);
}

// When a packed texture's block can no longer be referenced (every map for DMA taken),
// its upload table is copied into GS packets and samples back the same: a palettised one,
// and one whose level (64 x 64 of 32-bit colour, 1,024 quadwords) is larger than one packet
// holds, so its image transfer goes on across packets.
TEST_F(Cache, APackedTextureThatCannotBeReferencedIsCopiedAsItsTable) {
  RwKv2TexCacheOpen(start_, 250 * kPage);
  std::vector<Raster*> fillers;
  for (int32_t i = 0; i < 256; ++i) {
    Raster* f = RwRasterMake(8, 8, 0, 0x0504);
    ASSERT_NE(f, nullptr);
    fillers.push_back(f);
    ASSERT_EQ(RwKv2TexCacheUpload(f, 0), 1);
    kv2test::Drain();
  }
  const struct {
    int32_t flags, size;
  } cases[] = {{0x2504, 16}, {0x0504, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << std::dec << " " << c.size);
    const int32_t n = c.size;
    Image* image = RwImageMake(n, n, 8);
    RwImagePixelsAlloc(image);
    std::memset(image->palette, 0, 256 * 4);
    for (int32_t i = 0; i < 16; ++i) {
      const uint8_t col[4] = {uint8_t(i * 16), uint8_t(200 - i * 8), uint8_t(i * 5), 255};
      std::memcpy(image->palette + 4 * i, col, 4);
    }
    for (int32_t y = 0; y < n; ++y)
      for (int32_t x = 0; x < n; ++x) image->pixels[y * image->stride + x] = uint8_t((x + 5 * y) & 15);
    Raster* r = RwRasterMake(n, n, 0, c.flags);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(RwRasterFromImage(r, image), nullptr);
    kv2test::Drain();
    UploadsWatch();
    ASSERT_EQ(RwKv2TexCacheUpload(r, 0), 1);
    for (const Kv2ChainEntry& q : Queued()) EXPECT_NE(q.tag, 0x88000102u) << "no chain reads its memory";
    EXPECT_EQ(RwKv2RasterExtGet(r)->uploadCount, 0);
    EXPECT_TRUE(Uploaded());
    UploadsWatch();
    const std::vector<uint32_t> drawn = DrawTextured(r, 0, n, n);
    EXPECT_FALSE(Uploaded()) << "drawing it sends it no second time";
    int32_t wrong = 0;
    for (int32_t y = 0; y < n; ++y)
      for (int32_t x = 0; x < n; ++x) {
        const uint8_t* col = image->palette + 4 * ((x + 5 * y) & 15);
        const uint32_t want = uint32_t(col[0]) | uint32_t(col[1]) << 8 | uint32_t(col[2]) << 16;
        const uint32_t got = drawn[size_t(y * n + x)] & 0xFFFFFF;
        if (got != want && wrong++ < 3) ADD_FAILURE() << x << "," << y << std::hex << " got " << got << " want " << want;
      }
    EXPECT_EQ(wrong, 0);
    RwImageFree(image);
    RwRasterFree(r);
  }
  for (Raster* f : fillers) RwRasterFree(f);
}

}  // namespace
