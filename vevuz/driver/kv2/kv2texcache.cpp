// Texture-memory cache: ring allocation over the texture region, uploads (upload tables,
// reusable per-level packets, row references, or GS packets that copy the pixels where
// they cannot be referenced), the texture register packet of a drawn texture, pinning
// and flushes.
#include "vevuz/driver/kv2/kv2texcache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gpu/dma.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/bamemory.h"

namespace {

Kv2TexCacheState g_cache{0, 0, nullptr, Kv2TexCacheSlots, -1, -1, nullptr, 0, {-1, -1}, 0};
Kv2TexCacheEntry g_entries[Kv2TexCacheSlots];

constexpr uint8_t kTexFlush = 0x3F;
constexpr uint8_t kTexFlushStandIn = 0x7F;
constexpr uint8_t kTex0[2] = {0x06, 0x07};
constexpr uint8_t kTex1[2] = {0x14, 0x15};
constexpr uint8_t kMipTbp1[2] = {0x34, 0x35};
constexpr uint8_t kMipTbp2[2] = {0x36, 0x37};
constexpr uint8_t kBitBltBuf = 0x50, kTrxPos = 0x51, kTrxReg = 0x52, kTrxDir = 0x53;
constexpr int32_t kChunkQuadwords = 1000;
constexpr uint32_t kPieceQuadwords = 32750;
constexpr uint32_t kChainGif = 0x88000102u, kChainGifPreparing = 0x88000142u;
constexpr uint64_t kTagCnt = 1ull << 28, kTagRef = 3ull << 28, kTagCall = 5ull << 28, kTagRet = 6ull << 28,
                   kTagEnd = 7ull << 28;
constexpr uint64_t kTagIrq = 1ull << 31;
constexpr uint64_t kEmptyEndTag = kTagEnd | kTagIrq;
constexpr uint64_t kGifAd1 = 1 | 1ull << 15 | 1ull << 60;  // one A+D write, end of packet
// A VIF DIRECT code of `n` quadwords in a DMA tag's upper half.
uint64_t Direct(uint32_t n) { return uint64_t(0x50000000u | n) << 32; }
// A GIF image-mode tag for `n` quadwords.
uint64_t ImageTag(uint32_t n) { return uint64_t(n) | 2ull << 58; }

// Main-memory blocks of rasters mapped here for DMA references; forgotten with the
// raster's packets.
struct PixelMap {
  const Raster* raster;
  uint32_t address;
};
constexpr int32_t kPixelMaps = 256;
PixelMap g_maps[kPixelMaps];

Kv2DeviceState& S() { return *RwKv2DeviceStateGet(); }
Kv2RasterExt* Ext(const Raster* r) { return RwKv2RasterExtGet(const_cast<Raster*>(r)); }

void LevelPlace(const Kv2RasterExt* e, int32_t k, uint32_t* block, uint32_t* width);

uint32_t CacheSize(const Raster* r) {
  const uint32_t words = Ext(r)->videoWords;
  return (words + Kv2PageWords - 1) / Kv2PageWords * Kv2PageWords;
}

// The slot of a raster that it owns (an alias shares another raster's slot).
// Found by the slots' own records, so that a raster the cache never saw is not read.
int32_t OwnSlot(const Raster* r) {
  if (!r) return -1;
  for (int32_t i = 0; i < Kv2TexCacheSlots; ++i)
    if (g_entries[i].raster == r) return i;
  return -1;
}

void SlotEmpty(int32_t slot) {
  Kv2TexCacheEntry& en = g_entries[slot];
  if (en.raster) {
    Kv2RasterExt* e = Ext(en.raster);
    if (e && e->cacheLink == &en) {
      e->cacheLink = nullptr;
      e->resident = 0;
    }
    if (g_cache.lastRaster == en.raster) g_cache.lastRaster = nullptr;
  }
  for (int32_t& b : g_cache.bound)
    if (b == slot) b = -1;
  en = Kv2TexCacheEntry{nullptr, 0, 0};
}

void RingEmpty() {
  for (int32_t i = 0; i < g_cache.ringCount; ++i)
    if (g_entries[i].raster) SlotEmpty(i);
  g_cache.oldest = g_cache.newest = -1;
}

uint32_t RingEnd() {
  uint32_t end = g_cache.regionStart + g_cache.regionSize;
  for (int32_t i = g_cache.ringCount; i < Kv2TexCacheSlots; ++i)
    if (g_entries[i].raster) end = std::min(end, g_entries[i].base);
  return end;
}

// Puts the base fields of a resident raster's register images.
void BasesFill(Raster* r, uint32_t base) {
  Kv2RasterExt* e = Ext(r);
  const uint64_t block = base / 64;
  uint64_t tex0 = uint64_t(e->tex0[0]) | uint64_t(e->tex0[1]) << 32;
  tex0 = (tex0 & ~uint64_t(0x3FFF)) | (block & 0x3FFF);
  const uint32_t clut = e->clutOffset;
  if (r->format & 0x60) tex0 = (tex0 & ~(uint64_t(0x3FFF) << 37)) | ((clut + block) & 0x3FFF) << 37;
  e->tex0[0] = uint32_t(tex0);
  e->tex0[1] = uint32_t(tex0 >> 32);
}

// ---- sending pixels ---------------------------------------------------------------------

// A level kept in swizzled order (whole bands of four rows): it uploads as 32-bit colour
// (8-bit indices) or 16-bit colour (4-bit indices) at half its width and height.
bool LevelSwizzled(const Raster* r, const Kv2Level& l) {
  const Kv2RasterExt* e = Ext(r);
  return ((r->depth == 8 && (e->formFlags & Kv2FormSwizzle8)) || (r->depth == 4 && (e->formFlags & Kv2FormSwizzle4))) &&
         l.stride >= 16 && l.height >= 4;
}

// Bytes of a raster's own main-memory block: table, headers, levels and palette.
uint32_t BlockBytes(const Raster* r) {
  const Kv2RasterExt* e = Ext(r);
  if (!(e->formFlags & Kv2FormPacked)) return e->pixelBytes + e->paletteBytes;
  uint32_t end = uint32_t(RwKv2PackedDataArea(r) - r->basePixels) + e->pixelBytes;
  if (r->palette) end = std::max(end, uint32_t(r->palette - r->basePixels) + e->paletteBytes - 80);
  return end;
}

// Console address of a raster's own main-memory block, mapped at its first use; 0 when
// its pixels cannot be referenced (a sub-raster's borrowed pixels, or no map left).
uint32_t BlockAddress(const Raster* r) {
  if (!r->basePixels || r->parent != r) return 0;
  if (const uint32_t a = plat::DmaAddressOf(r->basePixels)) return a;
  for (PixelMap& m : g_maps) {
    if (m.raster) continue;
    const uint32_t a = plat::DmaMap(r->basePixels, BlockBytes(r));
    if (a) m = PixelMap{r, a};
    return a;
  }
  return 0;
}

void BlockForget(const Raster* r) {
  for (PixelMap& m : g_maps)
    if (m.raster == r) {
      plat::DmaUnmap(m.address);
      m = PixelMap{nullptr, 0};
    }
}

// Quadwords of the reusable packet of `q` quadwords of pixels.
uint32_t PacketQuadwords(uint32_t q) { return 3 * ((q + kPieceQuadwords - 1) / kPieceQuadwords) + 3; }

void QwAt(uint8_t*& p, uint64_t lo, uint64_t hi) {
  std::memcpy(p, &lo, 8);
  std::memcpy(p + 8, &hi, 8);
  p += 16;
}

// The reusable upload of `q` quadwords at console address `at`, called from a VIF packet:
// per piece of at most 32,750 quadwords a tag for the piece's image-mode GIF tag and a
// reference to its pixels; then TEXFLUSH and the return to the caller.
void PacketWrite(uint8_t* p, uint32_t at, uint32_t q) {
  for (uint32_t done = 0; done < q;) {
    const uint32_t n = std::min(q - done, kPieceQuadwords);
    QwAt(p, kTagCnt | 1, Direct(1));
    QwAt(p, ImageTag(n), 0);
    QwAt(p, kTagRef | n | uint64_t(at + 16 * done) << 32, Direct(n));
    done += n;
  }
  QwAt(p, kTagRet | 2, Direct(2));
  QwAt(p, kGifAd1, 0x0E);
  QwAt(p, 0, kTexFlush);
}

// Sends a packed texture's upload table as a GS-interface chain: each upload entry with
// the texture's base added to its destination block and its reference pointed at the
// headers and pixels in main memory, then TEXFLUSH (0x7F while preparing).
bool TableSend(Raster* r, uint32_t base, bool preparing) {
  const uint32_t block = BlockAddress(r);
  if (!block) return false;
  const uint32_t data = block + uint32_t(RwKv2PackedDataArea(r) - r->basePixels);
  const int32_t n = RwKv2PackedUploadCount(r);
  // A chain made while preparing runs beside the vector-unit chain queued directly before
  // it; decrement entries flushed in between would part the two, so the deferred list is
  // held back until this packet is closed. The next packet appends it first, then flushes.
  Kv2DmaState* d = RwKv2DmaStateGet();
  struct Hold {
    Kv2DmaState* d;
    int32_t was;
    ~Hold() { d->deferredSuppressed = was; }
  } hold{d, d->deferredSuppressed};
  if (preparing) d->deferredSuppressed = 1;
  if (!sweOpenLocalPkt(int32_t(preparing ? kChainGifPreparing : kChainGif), 4 * n + 3)) return false;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* entry = RwKv2PackedEntry(r, i);
    uint64_t q[8];
    std::memcpy(q, entry, sizeof q);
    const uint64_t dest = ((q[4] >> 32) + base / 64) & 0x3FFF;
    q[4] = (q[4] & ~(uint64_t(0x3FFF) << 32)) | dest << 32;
    q[6] = (q[6] & 0xFFFFFFFFull) | uint64_t(data + uint32_t(q[6] >> 32)) << 32;
    for (int32_t j = 0; j < 4; ++j) RwKv2DmaPacketWrite(q[2 * j], q[2 * j + 1]);
  }
  RwKv2DmaPacketWrite(kTagEnd | kTagIrq | 2, 0);  // the channel handler finishes the entry on it
  RwKv2DmaPacketWrite(kGifAd1, 0x0E);
  if (!RwKv2DmaPacketWrite(0, preparing ? kTexFlushStandIn : kTexFlush)) return false;
  RwKv2DmaPacketClose();
  RwKv2TexCacheRasterUse(r);
  g_cache.flushPending = preparing ? 1 : 0;
  return true;
}

// Sends one level or the palette through its reusable packet: a DMA call from the
// current VIF packet, whose data sets up the transfer.
bool CallSend(uint64_t bitbltbuf, uint32_t w, uint32_t h, const void* packet) {
  const uint32_t at = plat::DmaAddressOf(packet);
  if (!at || !RwKv2DmaPacketKindSwitch(Kv2PacketVif, 7)) return false;
  RwKv2DmaPacketWrite(kTagCall | 5 | uint64_t(at) << 32, Direct(5));
  RwKv2DmaPacketWrite(4 | 1ull << 15 | 1ull << 60, 0x0E);
  RwKv2DmaPacketReg(kBitBltBuf, bitbltbuf);
  RwKv2DmaPacketReg(kTrxPos, 0);
  RwKv2DmaPacketReg(kTrxReg, uint64_t(w & 0xFFF) | uint64_t(h & 0xFFF) << 32);
  RwKv2DmaPacketReg(kTrxDir, 0);
  return RwKv2DmaPacketWrite(kEmptyEndTag, 0);
}

bool Reg(uint8_t reg, uint64_t value) {
  if (!RwKv2GsPacketBegin(1)) return false;
  return RwKv2DmaPacketReg(reg, value);
}

// Quadwords from main memory into GS packets, in chunks, each chunk behind an image-mode
// GIF tag of its own when `image` is set; bytes past `bytes` are sent as zeros.
bool QuadwordsCopy(const uint8_t* data, uint32_t quadwords, uint32_t bytes, bool image) {
  uint8_t tail[16];
  for (uint32_t done = 0; done < quadwords;) {
    const uint32_t n = std::min<uint32_t>(quadwords - done, kChunkQuadwords);
    if (!sweOpenLocalPkt(Kv2PacketGs, int32_t(n + (image ? 1 : 0)))) return false;
    if (image) RwKv2DmaPacketWrite(ImageTag(n), 0);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* q = data + 16 * size_t(done + i);
      if ((done + i + 1) * 16 > bytes) {
        std::memset(tail, 0, 16);
        if (bytes > (done + i) * 16) std::memcpy(tail, q, bytes - (done + i) * 16);
        q = tail;
      }
      uint64_t lo, hi;
      std::memcpy(&lo, q, 8);
      std::memcpy(&hi, q + 8, 8);
      RwKv2DmaPacketWrite(lo, hi);
    }
    done += n;
  }
  return true;
}

// An image transfer of `bytes` (padded to quadwords) to a rectangle of video memory.
bool ImageSend(uint64_t bitbltbuf, uint32_t x, uint32_t y, uint32_t w, uint32_t h, const uint8_t* data,
               uint32_t bytes) {
  if (!RwKv2GsPacketBegin(4)) return false;
  RwKv2DmaPacketReg(kBitBltBuf, bitbltbuf);
  RwKv2DmaPacketReg(kTrxPos, uint64_t(x & 0x7FF) << 32 | uint64_t(y & 0x7FF) << 48);
  RwKv2DmaPacketReg(kTrxReg, uint64_t(w & 0xFFF) | uint64_t(h & 0xFFF) << 32);
  RwKv2DmaPacketReg(kTrxDir, 0);
  return QuadwordsCopy(data, (bytes + 15) / 16, bytes, true);
}

uint64_t BitBltBuf(uint32_t block, uint32_t width, uint32_t psm) {
  return uint64_t(block & 0x3FFF) << 32 | uint64_t(width & 0x3F) << 48 | uint64_t(psm & 0x3F) << 56;
}

// The block and buffer width of level k from the register images.
void LevelPlace(const Kv2RasterExt* e, int32_t k, uint32_t* block, uint32_t* width) {
  if (k == 0) {
    *block = 0;
    *width = (e->tex0[0] >> 14) & 0x3F;
    return;
  }
  const int32_t image = k <= 3 ? 0 : 2;
  const uint64_t v = uint64_t(e->mipImages[image]) | uint64_t(e->mipImages[image + 1]) << 32;
  const uint64_t field = v >> (((k - 1) % 3) * 20);
  *block = uint32_t(field & 0x3FFF);
  *width = uint32_t((field >> 14) & 0x3F);
}

// An upload's range as GS packets: each level header's register writes as they stand,
// and its pixels behind image-mode tags of their own, chunk by chunk. Copied blindly in
// chunks, a level of more than a chunk would end a packet inside its image transfer, and
// the interface is reset there. False on a range that is not headers and their pixels.
bool UploadRangeCopy(const uint8_t* data, uint32_t quadwords) {
  for (uint32_t at = 0; at < quadwords;) {
    uint64_t tag;
    std::memcpy(&tag, data + 16 * size_t(at), 8);
    const uint32_t loops = uint32_t(tag & 0x7FFF), mode = uint32_t(tag >> 58) & 3, regs = uint32_t(tag >> 60);
    const uint32_t left = quadwords - at - 1;
    if (loops == 0 || loops > left) return false;
    if (mode == 2) {
      if (!QuadwordsCopy(data + 16 * size_t(at + 1), loops, loops * 16, true)) return false;
    } else if (mode == 0 && regs == 1 && loops < uint32_t(kChunkQuadwords)) {
      if (!QuadwordsCopy(data + 16 * size_t(at), loops + 1, (loops + 1) * 16, false)) return false;
    } else {
      return false;
    }
    at += loops + 1;
  }
  return true;
}

// A packed texture's upload table sent by copy when its block cannot be referenced: per
// upload its destination register, then its headers and pixels.
bool TableCopy(Raster* r, uint32_t base) {
  const uint8_t* data = RwKv2PackedDataArea(r);
  for (int32_t i = 0; i < RwKv2PackedUploadCount(r); ++i) {
    uint64_t q[8];
    std::memcpy(q, RwKv2PackedEntry(r, i), sizeof q);
    const uint64_t dest = ((q[4] >> 32) + base / 64) & 0x3FFF;
    const uint32_t quadwords = uint32_t(q[6] & 0xFFFF);
    if (!Reg(kBitBltBuf, (q[4] & ~(uint64_t(0x3FFF) << 32)) | dest << 32)) return false;
    if (!UploadRangeCopy(data + uint32_t(q[6] >> 32), quadwords)) return false;
  }
  return true;
}

// Sends a texture's levels and palette to video memory at `base` (words), where the
// register images place them. A packed texture goes as its upload table. A plain level
// goes through its reusable packet, or by reference row by row, or by copy; a swizzled
// level is sent as the colour pixels it is stored as (half width and height, half the
// buffer width), so that video memory holds its indices in the plain picture's places.
bool RowsSend(Raster* r, uint64_t bitbltbuf, const Kv2Level& l, uint32_t w, uint32_t h, uint32_t rowBytes,
              uint32_t stride);

bool TextureSend(Raster* r, uint32_t base, bool preparing) {
  Kv2RasterExt* e = Ext(r);
  const uint32_t blockBase = base / 64;
  if (!r->basePixels) return false;
  if (e->formFlags & Kv2FormPacked) {
    if (TableSend(r, base, preparing)) return true;
    if (!TableCopy(r, base)) return false;
    if (!Reg(preparing ? kTexFlushStandIn : kTexFlush, 0)) return false;
    g_cache.flushPending = preparing ? 1 : 0;
    return true;
  }
  bool referenced = false;
  const uint32_t psm = RwKv2RasterPsm(r);
  for (int32_t k = 0; k < RwKv2RasterLevelCount(r); ++k) {
    const Kv2Level l = RwKv2RasterLevelGet(r, k);
    uint32_t block, width;
    LevelPlace(e, k, &block, &width);
    width = width ? width : 1;
    const bool asColour = LevelSwizzled(r, l);
    const uint32_t w = asColour ? uint32_t(l.width) / 2 : uint32_t(l.width);
    const uint32_t h = asColour ? uint32_t(l.height) / 2 : uint32_t(l.height);
    const uint32_t rowBytes = uint32_t((l.width * r->depth + 7) / 8) * (asColour ? 2 : 1);
    const uint32_t stride = uint32_t(l.stride) * (asColour ? 2 : 1);
    const uint64_t bitblt = asColour ? BitBltBuf(blockBase + block, std::max<uint32_t>(width / 2, 1),
                                                 r->depth == 8 ? Kv2PsmCt32 : Kv2PsmCt16)
                                     : BitBltBuf(blockBase + block, width, psm);
    if (e->levelPackets[k] && CallSend(bitblt, w, h, e->levelPackets[k])) {
      referenced = true;
      continue;
    }
    if (!e->levelPackets[k] && RowsSend(r, bitblt, l, w, h, rowBytes, stride)) {
      referenced = true;
      continue;
    }
    const uint8_t* pixels = l.pixels;
    static std::vector<uint8_t> packedRows;  // kept between uploads: no allocation per upload
    if (stride != rowBytes) {
      packedRows.resize(size_t(rowBytes) * h);
      for (uint32_t y = 0; y < h; ++y)
        std::memcpy(packedRows.data() + size_t(rowBytes) * y, pixels + size_t(y) * stride, rowBytes);
      pixels = packedRows.data();
    }
    if (!ImageSend(bitblt, 0, 0, w, h, pixels, rowBytes * h)) return false;
  }
  if (r->palette) {
    const bool eight = r->depth == 8;
    const uint32_t entryBytes = (r->format & 0x0F) == 1 ? 2 : 4;
    const uint32_t w = eight ? 16 : 8, h = eight ? 16 : 2;
    const uint64_t clut = BitBltBuf(blockBase + e->clutOffset, 1, RwKv2RasterClutPsm(r));
    if (e->palettePacket && CallSend(clut, w, h, e->palettePacket))
      referenced = true;
    else if (!ImageSend(clut, 0, 0, w, h, r->palette, w * h * entryBytes))
      return false;
  }
  if (!Reg(preparing ? kTexFlushStandIn : kTexFlush, 0)) return false;
  if (referenced) RwKv2TexCacheRasterUse(r);
  g_cache.flushPending = preparing ? 1 : 0;
  return true;
}

// A level of a raster without reusable packets, sent by reference row by row: a header
// of five register writes in the current packet, then a one-off GS-interface chain in the
// circular DMA memory with, per row, a tag for the row's image-mode GIF tag and a
// reference to the row, and TEXFLUSH last. False when the rows are not whole quadwords.

bool RowsSend(Raster* r, uint64_t bitbltbuf, const Kv2Level& l, uint32_t w, uint32_t h, uint32_t rowBytes,
              uint32_t stride) {
  if (rowBytes == 0 || rowBytes % 16 || stride % 16 || (uintptr_t(l.pixels) & 15)) return false;
  const uint32_t block = BlockAddress(r);
  Kv2DmaState* d = RwKv2DmaStateGet();
  if (!block || !d->open) return false;
  const uint32_t quadwords = 3 * h + 3;
  uint8_t* chain = circularMalloc(d->allocator, quadwords * 16, 1);
  if (!chain) return false;
  if (!RwKv2GsPacketBegin(5)) {
    RwKv2CircularFree(d->allocator, chain);
    return false;
  }
  RwKv2DmaPacketReg(kTexFlush, 0);
  RwKv2DmaPacketReg(kBitBltBuf, bitbltbuf);
  RwKv2DmaPacketReg(kTrxPos, 0);
  RwKv2DmaPacketReg(kTrxReg, uint64_t(w & 0xFFF) | uint64_t(h & 0xFFF) << 32);
  RwKv2DmaPacketReg(kTrxDir, 0);
  const uint32_t n = rowBytes / 16;
  uint8_t* p = chain;
  for (uint32_t y = 0; y < h; ++y) {
    const uint32_t row = block + uint32_t(l.pixels - r->basePixels) + y * stride;
    QwAt(p, kTagCnt | 1, 0);
    QwAt(p, ImageTag(n), 0);
    QwAt(p, kTagRef | n | uint64_t(row) << 32, 0);
  }
  QwAt(p, kTagEnd | kTagIrq | 2, 0);
  QwAt(p, kGifAd1, 0x0E);
  QwAt(p, 0, kTexFlush);
  if (!RwKv2DmaChainAppend(plat::DmaAddressOf(chain), kChainGif)) {
    RwKv2CircularFree(d->allocator, chain);
    return false;
  }
  RwKv2DmaKick();
  return true;
}

// Makes a raster resident in the ring; false when it cannot be (too large, or preparing
// would evict a bound texture).
bool MakeResident(Raster* r, bool preparing) {
  Kv2TexCacheState& c = g_cache;
  if (!c.entries || c.ringCount <= 0) return false;
  Kv2RasterExt* e = Ext(r);
  const uint32_t size = CacheSize(r);
  const uint32_t end = RingEnd();
  if (size == 0 || size > end - std::min(end, c.regionStart)) return false;
  uint32_t base = c.regionStart;
  if (c.newest >= 0) {
    const uint32_t after = g_entries[c.newest].base + g_entries[c.newest].size;
    if (after + size <= end) base = after;
  }
  const int32_t next = c.newest < 0 ? 0 : (c.newest + 1) % c.ringCount;
  // Which ring slots, oldest first, must go.
  auto overlaps = [&](const Kv2TexCacheEntry& en) {
    return en.raster && en.base < base + size && base < en.base + en.size;
  };
  if (preparing && c.oldest >= 0) {
    int32_t i = c.oldest;
    for (int32_t n = 0; n < c.ringCount; ++n, i = (i + 1) % c.ringCount) {
      if (overlaps(g_entries[i]) || i == next) {
        if (g_entries[i].raster && (i == c.bound[0] || i == c.bound[1])) return false;
      }
      if (i == c.newest) break;
    }
  }
  if (c.oldest >= 0) {
    int32_t i = c.oldest;
    for (int32_t n = 0; n < c.ringCount; ++n, i = (i + 1) % c.ringCount) {
      if (overlaps(g_entries[i]) || (i == next && g_entries[i].raster)) SlotEmpty(i);
      if (i == c.newest) break;
    }
    // The oldest index moves forward over emptied slots.
    int32_t o = c.oldest;
    for (int32_t n = 0; n < c.ringCount && !g_entries[o].raster && o != c.newest; ++n) o = (o + 1) % c.ringCount;
    c.oldest = g_entries[o].raster ? o : -1;
    if (c.oldest < 0) c.newest = -1;
  }
  g_entries[next] = Kv2TexCacheEntry{r, base, size};
  c.newest = next;
  if (c.oldest < 0) c.oldest = next;
  e->cacheLink = &g_entries[next];
  e->resident = 1;
  BasesFill(r, base);
  if (!TextureSend(r, base, preparing)) {
    SlotEmpty(next);
    return false;
  }
  return true;
}

// A link into a slot that still holds a texture (an alias shares its source's slot).
bool LinkLive(const void* link) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(link);
  const uintptr_t first = reinterpret_cast<uintptr_t>(g_entries);
  if (at < first || at >= first + sizeof g_entries) return false;
  return g_entries[(at - first) / sizeof(Kv2TexCacheEntry)].raster != nullptr;
}

// Resident: in a slot of its own, or a view of display memory or a mip alias whose
// register images were set by their makers.
bool Resident(const Raster* r) {
  const Kv2RasterExt* e = Ext(r);
  if (OwnSlot(r) >= 0) return e->resident;
  return e->resident && ((r->type & 0x80) || LinkLive(e->cacheLink));
}

}  // namespace

Kv2TexCacheState* RwKv2TexCacheStateGet() { return &g_cache; }

int32_t RwKv2TexCacheOpen(uint32_t startWords, uint32_t words) {
  RwKv2TexCacheReset();
  g_cache.regionStart = startWords;
  g_cache.regionSize = words;
  g_cache.entries = g_entries;
  return 1;
}

void RwKv2TexCacheReset() {
  // At device stop the engine may already have freed the raster records, so the slots
  // are emptied without reading them; a raster counts as resident only while a slot
  // names it (Resident, OwnSlot).
  for (Kv2TexCacheEntry& e : g_entries) e = Kv2TexCacheEntry{nullptr, 0, 0};
  g_cache = Kv2TexCacheState{0, 0, nullptr, Kv2TexCacheSlots, -1, -1, nullptr, 0, {-1, -1}, 0};
}

void RwKv2TexCacheClose() { RwKv2TexCacheReset(); }

int32_t RwKv2TexCacheUpload(Raster* r, int32_t context) {
  Kv2TexCacheState& c = g_cache;
  Kv2RasterExt* e = Ext(r);
  if (!e) return 0;
  context &= 1;
  const bool view = r->type & 0x80;
  const bool camera = (r->type & 0x7F) == RwRasterTypeCamera;
  if (e->pinned && !e->resident && OwnSlot(r) >= 0) {
    // A pinned texture whose main-memory copy changed goes back to its own slot.
    if (TextureSend(r, g_entries[OwnSlot(r)].base, false)) e->resident = 1;
  }
  if (r != c.lastRaster && !view && !Resident(r)) MakeResident(r, false);
  const int32_t slot = OwnSlot(r);
  if (slot >= 0) BasesFill(r, g_entries[slot].base);
  if (!Resident(r) && !camera) return 0;
  if (r == c.lastRaster && context == c.lastContext) return 1;
  c.lastRaster = r;
  c.lastContext = context;
  c.bound[context] = slot < c.ringCount ? slot : -1;
  if (!e->pinned && !c.flushPending) RwKv2DmaPacketClose();
  const int32_t writes = c.flushPending ? 5 : 4;
  if (!RwKv2GsPacketBegin(writes)) return 0;
  if (c.flushPending) RwKv2DmaPacketReg(kTexFlush, 0);
  const uint64_t tex0 = RwKv2TexCacheTex0Get(r);
  const uint64_t blockAdd = tex0 & 0x3FFF;
  RwKv2DmaPacketReg(kTex0[context], tex0);
  const uint64_t k = e->lodBias & 0xFFF;
  uint64_t tex1 = S().filterImage;
  tex1 = (tex1 & ~uint64_t(0x1C)) | (e->levelByte & 0x1C);
  tex1 &= ~(uint64_t(1) << 9);
  tex1 = (tex1 & ~(uint64_t(3) << 19)) | ((k >> 12) & 3) << 19;
  tex1 = (tex1 & ~(uint64_t(0xFFF) << 32)) | (k & 0xFFF) << 32;
  S().filterImage = tex1;
  RwKv2DmaPacketReg(kTex1[context], tex1);
  uint64_t mip[2];
  for (int32_t i = 0; i < 2; ++i) {
    uint64_t v = uint64_t(e->mipImages[2 * i]) | uint64_t(e->mipImages[2 * i + 1]) << 32;
    for (int32_t f = 0; f < 3; ++f) {
      const int32_t shift = f * 20;
      const uint64_t b = ((v >> shift) & 0x3FFF) + blockAdd;
      v = (v & ~(uint64_t(0x3FFF) << shift)) | (b & 0x3FFF) << shift;
    }
    mip[i] = v;
  }
  RwKv2DmaPacketReg(kMipTbp1[context], mip[0]);
  RwKv2DmaPacketReg(kMipTbp2[context], mip[1]);
  c.flushPending = 0;
  return 1;
}

uint64_t RwKv2TexCacheTex0Get(const Raster* r) {
  const Kv2RasterExt* e = Ext(r);
  if (!e) return 0;
  uint64_t tex0 = uint64_t(e->tex0[0]) | uint64_t(e->tex0[1]) << 32;
  if ((r->type & 0x7F) == RwRasterTypeCamera) {
    // A camera raster is read where the frame buffer now lies.
    const uint64_t page = S().frameImage & 0x1FF;
    tex0 = (tex0 & ~uint64_t(0x3FFF)) | ((page * 32 + (tex0 & 0x3FFF)) & 0x3FFF);
  }
  return tex0;
}

void RwKv2TexCachePrepare(Raster* r) {
  if (!Ext(r) || r == g_cache.lastRaster || (r->type & 0x80) || Resident(r)) return;
  MakeResident(r, true);
}

int32_t RwKv2TexCacheRasterPrepare(Raster* r) {
  RwKv2TexCachePrepare(r);
  return RwKv2TexCacheUpload(r, 0);
}

void RwKv2TexCacheInvalidate(Raster* r) {
  Kv2TexCacheState& c = g_cache;
  if (c.lastRaster == r) c.lastRaster = nullptr;
  const int32_t slot = OwnSlot(r);
  if (slot < 0) return;
  if (slot >= c.ringCount) {
    // A pinned texture keeps its slot; its next use sends it again.
    Ext(r)->resident = 0;
    return;
  }
  SlotEmpty(slot);
  if (slot == c.newest) {
    int32_t n = c.newest;
    for (int32_t i = 0; i < c.ringCount && !g_entries[n].raster && n != c.oldest; ++i)
      n = (n - 1 + c.ringCount) % c.ringCount;
    c.newest = n;
  }
  if (slot == c.oldest) {
    int32_t o = c.oldest;
    for (int32_t i = 0; i < c.ringCount && !g_entries[o].raster && o != c.newest; ++i) o = (o + 1) % c.ringCount;
    c.oldest = o;
  }
  if (c.oldest >= 0 && !g_entries[c.oldest].raster && c.oldest == c.newest) c.oldest = c.newest = -1;
}

void RwKv2TexCacheRasterRemove(Raster* r) { RwKv2TexCacheInvalidate(r); }

int32_t RwKv2TexCacheRasterPin(Raster* r, int32_t pin) {
  Kv2TexCacheState& c = g_cache;
  Kv2RasterExt* e = Ext(r);
  if (!e || !c.entries) return 0;
  if (pin) {
    if (e->pinned) return 1;
    const uint32_t size = CacheSize(r);
    const uint32_t end = RingEnd();
    if (c.ringCount - 1 < Kv2TexCacheMinRing || size == 0 || size > end - c.regionStart) return 0;
    RingEmpty();
    if (e->cacheLink) {
      e->cacheLink = nullptr;
      e->resident = 0;
    }
    const int32_t slot = --c.ringCount;
    g_entries[slot] = Kv2TexCacheEntry{r, end - size, size};
    e->pinned = 1;
    e->cacheLink = &g_entries[slot];
    e->resident = 1;
    BasesFill(r, end - size);
    TextureSend(r, end - size, false);
    return 1;
  }
  if (!e->pinned) return 1;
  e->pinned = 0;
  const int32_t slot = OwnSlot(r);
  if (slot >= 0) SlotEmpty(slot);
  if (slot == c.ringCount) {
    while (c.ringCount < Kv2TexCacheSlots && !g_entries[c.ringCount].raster) ++c.ringCount;
  }
  return 1;
}

void RwKv2TexCacheFlush() {
  RingEmpty();
  g_cache.lastRaster = nullptr;
}

void RwKv2TexCacheRegsResend() {
  Raster* r = g_cache.lastRaster;
  if (!r) return;
  g_cache.lastRaster = nullptr;
  RwKv2TexCacheUpload(r, g_cache.lastContext);
}

void RwKv2TexCacheResend() { RwKv2TexCacheRegsResend(); }

void RwKv2TexCacheGsRegsGet(const Raster* r, uint32_t* second, uint32_t* first) {
  const Kv2RasterExt* e = Ext(r);
  *first = e ? e->tex0[0] : 0;
  *second = e ? e->tex0[1] : 0;
}

void RwKv2TexCachePacketsBuild(Raster* r) {
  Kv2RasterExt* e = Ext(r);
  if (!e || !e->cacheManaged || (e->formFlags & Kv2FormPacked) || e->levelPackets[0]) return;
  const uint32_t block = BlockAddress(r);
  if (!block) return;
  // One allocation holds every packet, level 0's first (it is what is freed).
  const int32_t levels = RwKv2RasterLevelCount(r);
  uint32_t q[Kv2MaxLevels] = {}, total = 0;
  for (int32_t k = 0; k < levels; ++k) {
    const Kv2Level l = RwKv2RasterLevelGet(r, k);
    const bool aligned = (uintptr_t(l.pixels) & 15) == 0 && l.stride > 0 && l.stride == l.width * r->depth / 8;
    if (!aligned) {
      if (k == 0) return;
      break;
    }
    q[k] = (uint32_t(l.height * l.stride) + 15) / 16;
    total += PacketQuadwords(q[k]);
  }
  const uint32_t paletteQ = r->palette ? e->paletteBytes / 16 : 0;
  if (paletteQ) total += PacketQuadwords(paletteQ);
  auto* packets = static_cast<uint8_t*>(RwMemoryFunctionsGet()->zeroAlloc(1, size_t(total) * 16));
  if (!packets) return;
  if ((uintptr_t(packets) & 15) || !plat::DmaMap(packets, total * 16)) {
    RwMemoryFunctionsGet()->free(packets);
    return;
  }
  uint8_t* at = packets;
  for (int32_t k = 0; k < levels && q[k]; ++k) {
    const Kv2Level l = RwKv2RasterLevelGet(r, k);
    PacketWrite(at, block + uint32_t(l.pixels - r->basePixels), q[k]);
    e->levelPackets[k] = at;
    at += 16 * PacketQuadwords(q[k]);
  }
  if (paletteQ) {
    PacketWrite(at, block + uint32_t(r->palette - r->basePixels), paletteQ);
    e->palettePacket = at;
  }
}

void RwKv2TexCachePacketsFree(Raster* r) {
  BlockForget(r);
  Kv2RasterExt* e = Ext(r);
  if (!e) return;
  if (e->levelPackets[0]) {
    plat::DmaUnmap(plat::DmaAddressOf(e->levelPackets[0]));
    RwMemoryFunctionsGet()->free(e->levelPackets[0]);
  }
  e->palettePacket = nullptr;
  for (void*& p : e->levelPackets) p = nullptr;
}

void RwKv2TexCacheRasterUse(Raster* r) {
  auto* counter = reinterpret_cast<Kv2DmaUseCounter*>(Ext(r));
  if (!counter) return;
  plat::InterruptsOff();
  counter->inUse = counter->inUse + 1;
  plat::InterruptsOn();
  if (++counter->pending == 1) RwKv2DeferredListPush(counter);
}

void RwKv2TexCacheFrameEnd() {}

void RwKv2TexCacheUnpinAll() { RwKv2TexCacheUnpinAllBut(nullptr, nullptr); }

void RwKv2TexCacheUnpinAllBut(const Raster* keep, const Raster* alsoKeep) {
  // Pinned rasters sit in the slots past the ring, from the region's end downward;
  // unpinning the lowest one moves the ring's end up, so the scan goes from the top down.
  for (int32_t slot = Kv2TexCacheSlots - 1; slot >= g_cache.ringCount; --slot)
    if (Raster* r = g_entries[slot].raster; r && r != keep && r != alsoKeep) RwKv2TexCacheRasterPin(r, 0);
}
