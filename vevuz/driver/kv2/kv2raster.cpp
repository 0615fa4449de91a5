// Console rasters: format check, creation with the video-memory mip layout and the
// packed main-memory form, lock and unlock with the swizzled index orders, sub-rasters
// and destroy.
#include "vevuz/driver/kv2/kv2raster.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "vevuz/driver/kv2/kv2blit.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2pixel.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/driver/kv2/kv2texnative.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

// Read when a texture is set up: nonzero makes TextureSetUp choose the plain form. Rasters that
// already exist keep the form recorded in their formFlags.
int32_t g_packedOff = 0;

Kv2DeviceState& S() { return *RwKv2DeviceStateGet(); }
MemoryFunctions& Mem() { return RwEngineInstance->memoryFunctions; }
void Post(int32_t code) { RwErrorPostCode(0, code); }
Kv2RasterExt* Ext(const Raster* r) { return RwKv2RasterExtGet(const_cast<Raster*>(r)); }

int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }
uint32_t Pad16(uint32_t n) { return (n + 15u) & ~15u; }
// Smallest l with 1 << l at or above n: 100 gives 7, 128 gives 7, and 0 or 1 gives 0.
int32_t Log2Ceil(int32_t n) {
  int32_t l = 0;
  while ((1 << l) < n) ++l;
  return l;
}

// A mode index without a row yields an all-zero mode, so the size checks in RwKv2RasterCreate then
// refuse camera, camera-texture and z-buffer rasters of positive size.
const VideoModeInfo& Mode() {
  const VideoModeInfo* m = RwKv2ModeRow(S().modeIndex);
  static const VideoModeInfo none{0, 0, 0, 0};
  return m ? *m : none;
}

// Copies with memcpy so that the destination needs no alignment for 64-bit stores.
void QwPut(uint8_t* at, uint64_t lo, uint64_t hi) {
  std::memcpy(at, &lo, 8);
  std::memcpy(at + 8, &hi, 8);
}

// The GS block arrangement of a page: block index bits i0..i4 to address bits.
uint32_t PermuteBlock(uint32_t psm, uint32_t i) {
  // Bit k of the result is order[k], so each index bit only moves to another place and the mapping
  // is one to one over 0 to 31. With 32-bit colour, index 8 (second row, first column of an
  // eight-block-wide page) becomes 2 and index 2 becomes 4. PaletteWithLast depends on the mapping
  // being reversible.
  const uint32_t b[5] = {i & 1, (i >> 1) & 1, (i >> 2) & 1, (i >> 3) & 1, (i >> 4) & 1};
  uint32_t order[5];
  if (psm == Kv2PsmCt16 || psm == Kv2PsmT4) {
    const uint32_t o[5] = {b[2], b[0], b[3], b[1], b[4]};
    std::copy(o, o + 5, order);
  } else if (psm == Kv2PsmCt16s) {
    const uint32_t o[5] = {b[2], b[0], b[4], b[3], b[1]};
    std::copy(o, o + 5, order);
  } else {
    const uint32_t o[5] = {b[0], b[3], b[1], b[4], b[2]};
    std::copy(o, o + 5, order);
  }
  uint32_t out = 0;
  for (int k = 0; k < 5; ++k) out |= order[k] << k;
  return out;
}

// A row-major block index inside a region to its GS block address.
uint32_t GsBlock(uint32_t psm, const Kv2PsmGeometry& g, uint32_t regionStart, uint32_t bufferWidth, uint32_t rel) {
  // Splits rel into page and place within the page, and permutes only the latter. For 32-bit
  // colour and a buffer width of 2, m is 8 and perRow 16; rel 24 is row 1, column 8, so page 1,
  // inPage 8, giving regionStart + 32 + 2.
  const uint32_t m = uint32_t(g.pageWidth / g.blockWidth);
  const uint32_t perRow = bufferWidth * 64 / uint32_t(g.blockWidth);
  const uint32_t pagesAcross = std::max<uint32_t>(1, bufferWidth * 64 / uint32_t(g.pageWidth));
  // A page is 32 blocks in each layout RwKv2PsmGeometry returns, so blocks across fixes the rows:
  // 8 across means 4 rows, 4 across means 8.
  const uint32_t rowsPerPage = 32 / m;
  const uint32_t row = rel / perRow, col = rel % perRow;
  const uint32_t page = (row / rowsPerPage) * pagesAcross + col / m;
  const uint32_t inPage = (row % rowsPerPage) * m + col % m;
  return regionStart + page * 32 + PermuteBlock(psm, inPage);
}

// What a raster format means for video memory. The clut fields are zero when there is no palette;
// their width and height are the table's upload rectangle in entries.
struct FormatInfo {
  uint32_t psm, clutPsm;
  int32_t clutWidth, clutHeight;
  bool textureAlpha;
};

FormatInfo InfoOf(uint8_t format) {
  // The format byte is the creation flags shifted right by 8, so the palette flags 0x2000 and
  // 0x4000 appear here as 0x20 and 0x40. RwKv2RasterFormatCheck refuses both at once.
  const bool p8 = format & 0x20, p4 = format & 0x40;
  const uint32_t entries = (format & 0x0F) == 1 ? Kv2PsmCt16s : Kv2PsmCt32;
  if (p8) return {Kv2PsmT8, entries, 16, 16, true};
  if (p4) return {Kv2PsmT4, entries, 8, 2, true};
  switch (format & 0x0F) {
    case 1: return {Kv2PsmCt16s, 0, 0, 0, true};
    case 6: return {Kv2PsmCt24, 0, 0, 0, false};
    default: return {Kv2PsmCt32, 0, 0, 0, true};
  }
}

bool Palettised(const Raster* r) { return (r->format & 0x60) != 0; }
uint32_t EntryBytes(const Raster* r) { return (r->format & 0x0F) == 1 ? 2 : 4; }

// Minimum upload size of a level in the packed form.
void UploadMinimum(uint32_t psm, bool swizzled, int32_t* w, int32_t* h) {
  // Sizes are in texels. The swizzled minimums, 16 by 4 at 8 bits and 32 by 4 at 4 bits, are
  // exactly one 64-byte group of RwKv2SwizzleRows, so even the smallest level holds a whole group.
  switch (psm) {
    case Kv2PsmCt32: *w = 2, *h = 1; return;
    case Kv2PsmCt16:
    case Kv2PsmCt16s: *w = 4, *h = 1; return;
    case Kv2PsmT8:
      if (swizzled) *w = 16, *h = 4;
      else *w = 8, *h = 1;
      return;
    case Kv2PsmT4:
      if (swizzled) *w = 32, *h = 4;
      else *w = 8, *h = 1;
      return;
    default: *w = 8, *h = 1; return;
  }
}

// The plain form sets only the 8-bit flag, so a 4-bit texture is swizzled only when it is packed.
bool Swizzled(const Raster* r, const Kv2RasterExt* e) {
  return (r->depth == 8 && (e->formFlags & Kv2FormSwizzle8)) || (r->depth == 4 && (e->formFlags & Kv2FormSwizzle4));
}

// Levels of a packed raster: upload size and data quadwords.
void PackedLevel(const Raster* r, const Kv2RasterExt* e, int32_t w, int32_t h, int32_t* uw, int32_t* uh,
                 uint32_t* q) {
  // The minimum is applied to each side before the size is computed. A swizzled 8-bit level of 8
  // by 8 uploads as 16 by 8, which is 128 bytes or 8 quadwords. Table, level lookup and size sums
  // all go through here so that their offsets agree.
  int32_t mw, mh;
  UploadMinimum(InfoOf(r->format).psm, Swizzled(r, e), &mw, &mh);
  *uw = std::max(w, mw);
  *uh = std::max(h, mh);
  *q = uint32_t(CeilDiv(*uw * *uh * r->depth / 8, 16));
}

// The packed block's layout: [count quadword][table][pad to 128][data area][pad][palette header].
struct PackedLayout {
  // Includes the palette's entry even when that entry is not sent; each entry takes 64 bytes.
  uint32_t tableEntries;
  uint32_t dataOffset;     // from the block
  uint32_t paletteOffset;  // header, from the block
  uint32_t blockBytes;
  bool paletteWithLast;    // the palette follows the last level's data and goes with its upload
  uint32_t clutPosition;   // its position in the last level's upload area (32-bit view)
};

// Counts the uploads a packed raster sends: every level at position 0 starts one.
uint32_t UploadEntries(const Kv2MipPlacement& p, int32_t levels, bool palette) {
  // Uses the same position test as PackedTableBuild. The two must agree, because the data area
  // starts right after the number of entries counted here.
  uint32_t n = 0;
  for (int32_t k = 0; k < levels; ++k)
    if (p.position[k] == 0) ++n;
  return n + (palette ? 1 : 0);
}

// levelByte holds (levels - 1) * 4, so 12 means 4 levels. Without the mipmap bit in the format the
// byte is ignored.
int32_t LevelsOf(const Kv2RasterExt* e, const Raster* r) {
  return (r->format & 0x80) ? e->levelByte / 4 + 1 : 1;
}

// Mip image fields of level k (1-6).
void MipImagePut(uint32_t images[4], int32_t k, uint32_t block, uint32_t width) {
  // Levels 1-3 share the first pair of words and 4-6 the second, with 20 bits each: 14 for the
  // block and 6 for the width. Level 5 is slot 1, bits 20 to 39, which straddles both words; hence
  // the 64-bit value that is split again at the end.
  const int32_t image = k <= 3 ? 0 : 2;
  const int32_t slot = (k - 1) % 3;
  uint64_t v = uint64_t(images[image]) | uint64_t(images[image + 1]) << 32;
  const int32_t shift = slot * 20;
  v &= ~(uint64_t(0xFFFFF) << shift);
  v |= (uint64_t(block & 0x3FFF) | uint64_t(width & 0x3F) << 14) << shift;
  images[image] = uint32_t(v);
  images[image + 1] = uint32_t(v >> 32);
}

// Fills only the destination half of the register, the upper 32 bits. The source half that
// Download uses stays zero.
uint64_t BitBltBuf(uint32_t block, uint32_t width, uint32_t psm) {
  return uint64_t(block & 0x3FFF) << 32 | uint64_t(width & 0x3F) << 48 | uint64_t(psm & 0x3F) << 56;
}

// Writes five quadwords, the 80 bytes that the level offsets and pixel pointers skip. The quadword
// count has 15 bits, which is why TextureSetUp packs only textures whose full-size level stays
// below 0x7FFF quadwords.
void HeaderWrite(uint8_t* at, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t q) {
  QwPut(at, 3 | 1ull << 60, 0x0E);
  QwPut(at + 16, uint64_t(x & 0x7FF) << 32 | uint64_t(y & 0x7FF) << 48, 0x51);
  QwPut(at + 32, uint64_t(w & 0xFFF) | uint64_t(h & 0xFFF) << 32, 0x52);
  QwPut(at + 48, 0, 0x53);
  QwPut(at + 64, uint64_t(q & 0x7FFF) | 2ull << 58, 0);
}

// One 64-byte upload entry: cnt tag, GIF tag, BITBLTBUF, ref tag to `dataOffset` (from
// the data area; resolved when the cache sends it) of `quadwords`.
void EntryWrite(uint8_t* at, uint64_t bitbltbuf, uint32_t dataOffset, uint32_t quadwords) {
  // The cnt tag covers the two quadwords after it. The ref tag at byte 48 carries the quadword
  // count twice, once in each half, so code that grows a reference must rewrite both, as
  // PackedTableBuild does.
  QwPut(at, 2 | uint64_t(plat::kTagCnt) << 28, uint64_t(0x50000002u) << 32);
  QwPut(at + 16, 1 | 1ull << 60, 0x0E);
  QwPut(at + 32, bitbltbuf, 0x50);
  QwPut(at + 48, uint64_t(quadwords & 0xFFFF) | uint64_t(plat::kTagRef) << 28 | uint64_t(dataOffset) << 32,
        uint64_t(0x50000000u | (quadwords & 0xFFFF)) << 32);
}

// Bytes the packed levels' headers and data take, one after the other.
uint32_t PackedLevelsBytes(const Raster* r, const Kv2RasterExt* e, int32_t levels) {
  // Advances by the same 80 + 16 * q per level as PackedTableBuild, so the sum is the offset just
  // behind the last level's data. A palette placed there can be covered by that level's reference.
  uint32_t bytes = 0;
  for (int32_t k = 0; k < levels; ++k) {
    int32_t uw, uh;
    uint32_t q;
    PackedLevel(r, e, std::max(r->width >> k, 1), std::max(r->height >> k, 1), &uw, &uh, &q);
    bytes += 80 + 16 * q;
  }
  return bytes;
}

// An 8-bit texture with a 32-bit colour table whose last level is two columns of 64
// wide sends its palette with that level when the table's place in the level's upload
// area (seen as 32-bit colour, eight blocks to a row) lies within the transfer range.
bool PaletteWithLast(const Raster* r, const Kv2RasterExt* e, const Kv2MipPlacement& p, int32_t levels,
                     uint32_t* position) {
  // The palette is written under the level's own BITBLTBUF, which for swizzled 8-bit data is set
  // to 32-bit colour; a 16-bit table could not go through it.
  if (r->depth != 8 || (r->format & 0x0F) != 5 || p.bufferWidth[levels - 1] != 2) return false;
  // Positions count from the level that started the upload, so step back from the last level to
  // the nearest one at position 0.
  int32_t base = levels - 1;
  while (base > 0 && p.position[base] != 0) --base;
  if (e->clutOffset < p.block[base]) return false;
  // The table's block, counted in the area's row-major grid of blocks (its place before
  // the block arrangement of the page), so that the transfer lands on that block.
  const uint32_t a = e->clutOffset - p.block[base];
  // Inverts PermuteBlock by search. For a table 28 blocks past the base, index 22 maps to 28; o is
  // then 22, column 6 of row 2, and the position is x 48, y 16.
  uint32_t inPage = 0;
  while (inPage < 31 && PermuteBlock(Kv2PsmCt32, inPage) != (a & 31)) ++inPage;
  const uint32_t o = (a & ~31u) | inPage;
  const uint32_t x = 8 * (o % 8), y = 8 * (o / 8);
  // The upload header keeps only 11 bits of y, so a larger value would wrap to a wrong row.
  if (y >= 2048) return false;
  *position = x | y << 16;
  return true;
}

// Builds the packed block: count quadword, upload table, level headers and the palette
// header. Pixels are left as they are.
void PackedTableBuild(Raster* r, Kv2RasterExt* e, const Kv2MipPlacement& p, const PackedLayout& lay) {
  // Sizes come from r->width and r->height, which RwKv2RasterLock replaces with those of the
  // locked level, so the raster must be at its base size here. basePixels must already be set.
  uint8_t* block = r->basePixels;
  uint8_t* data = block + lay.dataOffset;
  const FormatInfo info = InfoOf(r->format);
  const bool swz = Swizzled(r, e);
  // Swizzled indices travel as wider pixels over the same bytes: a 128 by 64 page of 8-bit indices
  // and a 64 by 32 page of 32-bit pixels are both 8,192 bytes. Position, size and buffer width are
  // therefore halved below.
  const uint32_t uploadPsm = swz ? (r->depth == 8 ? Kv2PsmCt32 : Kv2PsmCt16) : info.psm;
  const int32_t levels = LevelsOf(e, r);
  uint32_t entry = 0, offset = 0;
  uint8_t* lastRef = nullptr;
  for (int32_t k = 0; k < levels; ++k) {
    int32_t uw, uh;
    uint32_t q;
    PackedLevel(r, e, std::max(r->width >> k, 1), std::max(r->height >> k, 1), &uw, &uh, &q);
    uint32_t x = p.position[k] & 0xFFFF, y = p.position[k] >> 16;
    uint32_t tw = uint32_t(uw), th = uint32_t(uh);
    if (swz) x /= 2, y /= 2, tw /= 2, th /= 2;
    HeaderWrite(data + offset, x, y, tw, th, q);
    // Position 0 opens a new upload with its own table entry; lastRef keeps its ref tag so that
    // later levels can extend it.
    if (p.position[k] == 0 || !lastRef) {
      uint8_t* at = block + 16 + 64 * entry++;
      const uint32_t width = swz ? std::max<uint32_t>(1, p.bufferWidth[k] / 2) : p.bufferWidth[k];
      // The 5 counts the header quadwords in front of the data, because the reference sends header
      // and pixels together.
      EntryWrite(at, BitBltBuf(p.block[k], width, uploadPsm), offset, 5 + q);
      lastRef = at + 48;
    } else {
      // This level shares the previous upload. Its header and data follow directly in memory, so
      // lengthening the earlier reference is enough and no table entry is used.
      uint64_t lo;
      std::memcpy(&lo, lastRef, 8);
      const uint32_t count = uint32_t(lo & 0xFFFF) + 5 + q;
      QwPut(lastRef, (lo & ~0xFFFFull) | count, uint64_t(0x50000000u | count) << 32);
    }
    offset += 80 + 16 * q;
  }
  uint32_t uploads = entry;
  if (Palettised(r)) {
    // In quadwords: 256 entries of 4 bytes give 64, and 16 entries of 4 bytes give 4.
    const uint32_t q = uint32_t(CeilDiv(info.clutWidth * info.clutHeight * int32_t(EntryBytes(r)), 16));
    const uint32_t pos = lay.paletteWithLast ? lay.clutPosition : 0;
    HeaderWrite(block + lay.paletteOffset, pos & 0xFFFF, pos >> 16, uint32_t(info.clutWidth),
                uint32_t(info.clutHeight), q);
    // Its own entry is built either way; it is sent only when the palette does not go
    // with the last level, whose reference then grows by the palette's quadwords.
    EntryWrite(block + 16 + 64 * entry++, BitBltBuf(e->clutOffset, 1, info.clutPsm), lay.paletteOffset - lay.dataOffset,
               5 + q);
    // Here uploads keeps the value from before the palette's entry, so the entry exists but is not
    // counted as sent. This works only because paletteOffset lies directly behind the last level's
    // data.
    if (lay.paletteWithLast && lastRef) {
      uint64_t lo;
      std::memcpy(&lo, lastRef, 8);
      const uint32_t count = uint32_t(lo & 0xFFFF) + 5 + q;
      QwPut(lastRef, (lo & ~0xFFFFull) | count, uint64_t(0x50000000u | count) << 32);
    } else {
      uploads = entry;
    }
  }
  // Word 0 is read back by RwKv2PackedUploadCount and word 1 by RwKv2PackedDataArea.
  const uint32_t words[3] = {uploads, lay.dataOffset, lay.tableEntries};
  std::memcpy(block, words, sizeof words);
}

// Fills the extension, the sizes and the stride, then allocates. With allocate false the sizes and
// flags are still computed but the raster gets no memory. Returns false only when the allocation
// fails, after posting the error.
bool TextureSetUp(Raster* r, Kv2RasterExt* e, bool allocate) {
  const FormatInfo info = InfoOf(r->format);
  const Kv2PsmGeometry g = RwKv2PsmGeometry(info.psm);
  const int32_t w = r->width, h = r->height;
  // Counted in units of 64 texels and never less than one page: an 8-bit texture 32 wide gets 128
  // / 64 = 2.
  const uint32_t bufferWidth = uint32_t(std::max(w, g.pageWidth) / 64);
  const uint32_t lw = uint32_t(Log2Ceil(w)) & 0xF, lh = uint32_t(Log2Ceil(h)) & 0xF;
  // The block address in the low 14 bits stays 0 here. The height's logarithm is split, with its
  // low two bits at the top of this word and the rest at the bottom of the next.
  e->tex0[0] = bufferWidth << 14 | info.psm << 20 | lw << 26 | (lh & 3) << 30;
  e->tex0[1] = lh >> 2 | (info.textureAlpha ? 1u << 2 : 0);
  if (Palettised(r)) e->tex0[1] |= info.clutPsm << 19 | 1u << 29;
  e->cacheManaged = 1;
  e->lodBias = uint16_t(S().defaultLodBias & 0xFFF);
  r->stride = w * r->depth / 8;

  const bool pal = Palettised(r);
  const bool mip = r->format & 0x80;
  int32_t levels = 1;
  Kv2MipPlacement place{};
  if (!mip) {
    e->pixelBytes = Pad16(uint32_t(h * r->stride));
    // The same value MipImagePut produces for absent levels: block 0 and width 1 in all three
    // 20-bit fields, whose width bits fall at 14, 34 and 54 of the pair.
    e->mipImages[0] = e->mipImages[2] = 0x4000;
    e->mipImages[1] = e->mipImages[3] = 0x400004;
    const int32_t across = CeilDiv(w, g.pageWidth), rows = CeilDiv(h, g.pageHeight);
    e->videoWords = uint32_t(across * rows) * Kv2PageWords;
    if (pal) {
      // A texture that does not fill its pages keeps the table in the last four blocks of the last
      // page. One that does gets the table right behind it, and extra pages are added for it.
      // Dividing by 64 turns words into blocks.
      if (w < across * g.pageWidth || h < rows * g.pageHeight) {
        e->clutOffset = e->videoWords / 64 - 4;
      } else {
        e->clutOffset = e->videoWords / 64;
        const Kv2PsmGeometry c = RwKv2PsmGeometry(info.clutPsm);
        e->videoWords += uint32_t(CeilDiv(info.clutWidth, c.pageWidth) * CeilDiv(info.clutHeight, c.pageHeight)) *
                         Kv2PageWords;
      }
    }
    place.levels = 1;
    place.bufferWidth[0] = bufferWidth;
  } else {
    // Levels from the full size, halving both sides, within the device's limit; a level
    // of 8 or more on both sides only halves while both halves stay at least 8.
    const int32_t limit = std::clamp(S().mipLevelLimit, 1, Kv2MaxLevels);
    // A 64 by 64 texture gets 64, 32, 16 and 8, so 4 levels. A 64 by 8 one stays at a single
    // level, because its next height would be 4.
    const bool large = w >= 8 && h >= 8;
    int32_t a = w, b = h;
    while (levels < limit) {
      a /= 2, b /= 2;
      if (a == 0 || b == 0 || (large && (a < 8 || b < 8))) break;
      ++levels;
    }
    RwKv2MipLayout(w, h, info.psm, limit, &place);
    // Levels the video-memory layout does not place would overlap memory that is not the
    // texture's: the chain stops where the layout stops.
    levels = std::min(levels, place.levels);
    // Each plain level is padded to 16 bytes; RwKv2RasterLevelGet walks the levels with the same
    // rounding.
    e->pixelBytes = 0;
    for (int32_t k = 0; k < levels; ++k)
      e->pixelBytes += Pad16(uint32_t(std::max(w >> k, 1) * std::max(h >> k, 1) * r->depth / 8));
    for (int32_t k = 1; k < Kv2MaxLevels; ++k)
      MipImagePut(e->mipImages, k, k < levels ? place.block[k] : 0, k < levels ? place.bufferWidth[k] : 1);
    e->videoWords = place.videoWords;
    if (pal) {
      e->clutOffset = place.clutBlock;
      // The layout puts the table at the very end only when the last level fills its region. The
      // video size then does not cover it yet, so a page is added.
      if (e->clutOffset == e->videoWords / 64) e->videoWords += Kv2PageWords;
    }
  }
  e->levelByte = uint8_t((levels - 1) * 4);
  place.levels = levels;

  // Tests the quadwords of the full-size level: 256 by 256 at 32 bits is 16,384 and is packed,
  // while 512 by 512 at 32 bits is 65,536 and takes the plain form.
  const bool packed = !g_packedOff && uint32_t(w) * uint32_t(h) * uint32_t(r->depth) / 128 < 0x7FFF;
  if (packed) {
    e->formFlags = Kv2FormPacked | (r->depth == 8 ? Kv2FormSwizzle8 : 0) | (r->depth == 4 ? Kv2FormSwizzle4 : 0);
    // Positions of levels that share an upload (the non-mipmapped chain has one level).
    if (!mip) place.position[0] = 0;
    // Recounted from zero for the packed form, where each level also carries an 80-byte header.
    e->pixelBytes = 0;
    int32_t mw, mh;
    UploadMinimum(info.psm, Swizzled(r, e), &mw, &mh);
    for (int32_t k = 0; k < levels; ++k) {
      int32_t uw, uh;
      uint32_t q;
      const int32_t lh2 = std::max(h >> k, 1);
      PackedLevel(r, e, std::max(w >> k, 1), lh2, &uw, &uh, &q);
      // A level lower than the minimum height is counted with mw rows. A swizzled 8-bit level 2
      // rows high counts 16 rows although its upload has 4, so pixelBytes can exceed the bytes the
      // levels really take.
      const int32_t counted = lh2 >= mh ? lh2 : mw;
      e->pixelBytes += 80 + Pad16(uint32_t(uw * counted * r->depth / 8));
    }
    // Header included. A 4-bit texture reserves 24 entries, of which the upload sends 16.
    e->paletteBytes = pal ? 80 + uint32_t(r->depth == 4 ? 8 * 3 : 256) * EntryBytes(r) : 0;
    PackedLayout lay{};
    lay.tableEntries = UploadEntries(place, levels, pal);
    // Rounds up to 128: one entry ends at byte 80 and gives 128, two end at 144 and give 256.
    lay.dataOffset = (16 + 64 * lay.tableEntries + 127) & ~127u;
    lay.paletteWithLast = pal && PaletteWithLast(r, e, place, levels, &lay.clutPosition);
    // Travelling with the last level requires the palette directly behind the data, without
    // padding; on its own it starts at the next multiple of 128.
    lay.paletteOffset = lay.paletteWithLast ? lay.dataOffset + PackedLevelsBytes(r, e, levels)
                                            : (lay.dataOffset + e->pixelBytes + 127) & ~127u;
    lay.blockBytes = pal ? lay.paletteOffset + e->paletteBytes : lay.dataOffset + e->pixelBytes;
    if (!allocate) return true;
    auto* block = static_cast<uint8_t*>(Mem().zeroAlloc(1, lay.blockBytes + 128));
    if (!block) {
      Post(RwErrNoMemory);
      return false;
    }
    // Must be set before the table is built, because PackedTableBuild writes through basePixels.
    r->basePixels = block;
    PackedTableBuild(r, e, place, lay);
    // Points past the first level's header, so callers see pixels only. basePixels stays at the
    // start of the block, which is the address to free.
    r->pixels = block + lay.dataOffset + 80;
    r->palette = pal ? block + lay.paletteOffset + 80 : nullptr;
    return true;
  }
  // A 4-bit texture in the plain form keeps its rows in plain order; only 8-bit data is marked as
  // swizzled.
  e->formFlags = r->depth == 8 ? Kv2FormSwizzle8 : 0;
  // There is no header here: 16 or 256 entries follow straight after the padded pixels.
  e->paletteBytes = pal ? uint32_t(1 << r->depth) * EntryBytes(r) : 0;
  if (!allocate) return true;
  auto* block = static_cast<uint8_t*>(Mem().zeroAlloc(1, e->pixelBytes + e->paletteBytes));
  if (!block) {
    Post(RwErrNoMemory);
    return false;
  }
  r->basePixels = r->pixels = block;
  r->palette = pal ? block + e->pixelBytes : nullptr;
  RwKv2TexCachePacketsBuild(r);
  return true;
}

// Sends queued DMA chains and lets them finish.
void ChainsDrain() {
  // Returns at once when the queue is not open. The wait is bounded, so a queue that never empties
  // delays the caller but cannot hang it, and the function may return with work still pending.
  Kv2DmaState* d = RwKv2DmaStateGet();
  if (!d->open) return;
  RwKv2DmaKick();
  for (int32_t i = 0; i < 1 << 20 && (d->readPos != d->writePos || d->busy); ++i) {
    plat::DmaSpin();
    RwKv2DmaKick();
  }
}

// Copies a rectangle of video memory into a caller's buffer in strips of at most
// 0xFFFF0 bytes, each a whole number of quadwords.
bool Download(uint8_t* out, uint64_t sourceBuf, int32_t x, int32_t y, int32_t w, int32_t h, int32_t depth) {
  const int32_t rowBytes = w * depth / 8;
  if (rowBytes <= 0) return false;
  // Starts from the largest row count within the byte limit and shrinks it until the strip is a
  // multiple of 16 bytes. At 640 pixels of 32 bits a row is 2,560 bytes and a strip 409 rows, so
  // 448 rows take two strips.
  int32_t rows = 0xFFFF0 / rowBytes;
  while (rows > 0 && (rows * rowBytes) % 16) --rows;
  if (rows <= 0) return false;
  // The registers below are written directly, not through the queue, so earlier queued work has to
  // finish first.
  ChainsDrain();
  for (int32_t done = 0; done < h; done += rows) {
    const int32_t n = std::min(rows, h - done);
    // The transfer is set up again for each strip, with y moved down by the rows already read. The
    // direction register is written last, just before the data is read.
    plat::GsRegisterWrite(plat::kGsBitBltBuf, sourceBuf);
    plat::GsRegisterWrite(plat::kGsTrxPos, uint64_t(uint32_t(x) & 0x7FF) | uint64_t(uint32_t(y + done) & 0x7FF) << 16);
    plat::GsRegisterWrite(plat::kGsTrxReg, uint64_t(uint32_t(w)) | uint64_t(uint32_t(n)) << 32);
    plat::GsRegisterWrite(plat::kGsTrxDir, 1);
    plat::GsImageRead(out + size_t(done) * size_t(rowBytes), size_t(n) * size_t(rowBytes));
  }
  return true;
}

// Position in plain order (row inside the band, column) of index j of a group's
// swizzled sequence.
void SwizzlePlace(int32_t j, bool four, bool flip, int32_t x, int32_t* row, int32_t* col) {
  // Bit 0 of j picks the upper or lower pair of rows, and the top bit the row within the pair. The
  // other bits give the column, with the 4-column step exchanged by s. At 8 bits without flip, j =
  // 5 lands on row 2, column 5.
  const int32_t j0 = j & 1, j1 = (j >> 1) & 1, j2 = (j >> 2) & 1, j3 = (j >> 3) & 1, j4 = (j >> 4) & 1;
  const int32_t s = flip ? !j0 : j0;
  if (four) {
    *row = 2 * j0 + ((j >> 6) & 1);
    *col = x + (((j >> 5) & 1) * 16 + j1 * 8 + (j4 ^ s) * 4 + j3 * 2 + j2);
  } else {
    *row = 2 * j0 + ((j >> 5) & 1);
    *col = x + (j1 * 8 + (j4 ^ s) * 4 + j3 * 2 + j2);
  }
}

// An even index is the low half of its byte, an odd one the high half.
uint8_t Nibble(const uint8_t* p, int32_t i) { return uint8_t((p[i / 2] >> ((i & 1) * 4)) & 0xF); }
// Rewrites one index and keeps the other one in the same byte.
void NibblePut(uint8_t* p, int32_t i, uint8_t v) {
  const int32_t sh = (i & 1) * 4;
  p[i / 2] = uint8_t((p[i / 2] & ~(0xF << sh)) | (v & 0xF) << sh);
}

// Converts the locked level between plain and swizzled order (see the header).
void SwizzleLevel(Raster* r, bool four, bool apply) {
  Kv2RasterExt* e = Ext(r);
  // Depends on lockLevel, which RwKv2RasterLock stores before converting, and on r->pixels and
  // r->stride still describing that level.
  const Kv2Level l = RwKv2RasterLevelGet(r, e->lockLevel);
  // Packed levels are converted over their padded height, so a level 2 rows high still forms a
  // full band of four.
  const int32_t rows = (e->formFlags & Kv2FormPacked) ? l.uploadHeight : l.height;
  RwKv2SwizzleRows(r->pixels, r->stride, rows, four, apply);
}

}  // namespace

// ---- geometry and layout ----------------------------------------------------------------

Kv2PsmGeometry RwKv2PsmGeometry(uint32_t psm) {
  // Page width, page height, block width, block height, in texels. Each combination makes 32
  // blocks to a page, which GsBlock and the mip layout rely on.
  switch (psm) {
    case Kv2PsmCt16:
    case Kv2PsmCt16s:
    case 0x30 | 0x02:
    case 0x30 | 0x0A: return {64, 64, 16, 8};
    case Kv2PsmT8: return {128, 64, 16, 16};
    case Kv2PsmT4: return {128, 128, 32, 16};
    default: return {64, 32, 8, 8};
  }
}

// Places levels in row-major block numbers first and turns them into GS addresses at the end. For
// an 8-bit 64 by 64 texture, levels 0 to 3 get linear blocks 0, 4, 6 and 7, so they stand side by
// side at x 0, 64, 96 and 112 of one 128-wide page and share one upload.
void RwKv2MipLayout(int32_t width, int32_t height, uint32_t psm, int32_t maxLevels, Kv2MipPlacement* out) {
  *out = Kv2MipPlacement{};
  const Kv2PsmGeometry g = RwKv2PsmGeometry(psm);
  const int32_t pw = g.pageWidth, ph = g.pageHeight, bw = g.blockWidth, bh = g.blockHeight;
  const int32_t m = pw / bw;
  int32_t levels = 1;
  if (std::min(width, height) > 8 && maxLevels > 1) {
    int32_t s = std::min(width, height);
    // Halves the shorter side until it drops below 9: 256 by 64 goes through 32, 16 and 8 and
    // gives 4 levels.
    while (true) {
      s /= 2;
      ++levels;
      if (s < 9 || levels >= maxLevels) break;
    }
  }
  levels = std::min(levels, Kv2MaxLevels);
  out->levels = levels;

  // Room left under a level whose successor went to its right. Such areas form a stack, so the
  // most recently added one is used first.
  struct Area {
    int32_t x, height, width;
    uint32_t block;
  };
  Area stack[Kv2MaxLevels];
  int32_t depth = 0;
  // linear is the row-major block number, region the first block of the page group a level belongs
  // to, and buffer that group's width in units of 64 texels.
  uint32_t linear[Kv2MaxLevels] = {}, region[Kv2MaxLevels] = {}, buffer[Kv2MaxLevels] = {};
  int32_t pageRows[Kv2MaxLevels] = {};
  uint32_t bufferWidth = uint32_t(pw / 64 * CeilDiv(width, pw));
  int32_t rowsOfPages = CeilDiv(height, ph);
  uint32_t regionStart = 0;
  int32_t x = 0, y = 0;
  bool below = false;
  buffer[0] = bufferWidth;
  pageRows[0] = rowsOfPages;
  // Puts level k at the start of the top area; a and b are the size of level k - 1, hence the
  // halving. The area then shrinks from the left if width remains, otherwise from the top, and is
  // dropped when neither is left. The stack must not be empty.
  auto takeArea = [&](int32_t k, int32_t a, int32_t b) {
    Area& top = stack[depth - 1];
    linear[k] = top.block;
    const int32_t cols = CeilDiv(a / 2, bw), rowsDown = CeilDiv(b / 2, bh);
    if (std::max(bw, a / 2) < top.width) {
      top.block += uint32_t(cols);
      top.width -= cols * bw;
    } else if (std::max(bh, b / 2) < top.height) {
      top.block += uint32_t(rowsDown * m);
      top.height -= rowsDown * bh;
    } else {
      --depth;
    }
  };
  for (int32_t k = 1; k < levels; ++k) {
    // The size of the previous level, not of level k. The branches below ask how that level sits
    // in a page to decide where the next one goes.
    const int32_t a = std::max(width >> (k - 1), 1), b = std::max(height >> (k - 1), 1);
    const int32_t hp = std::max(bh, b), wp = std::max(bw, a), rows = CeilDiv(b, bh);
    const uint32_t prev = linear[k - 1];
    const int32_t pagesAcross = std::max<int32_t>(1, int32_t(bufferWidth) * 64 / pw);
    if (a < pw && b < ph) {
      // While there is room to the right, the next level goes beside the previous one and the
      // space under the previous one is remembered.
      if (x + wp < int32_t(bufferWidth) * 64) {
        if (depth < Kv2MaxLevels) stack[depth++] = Area{x, hp, wp, prev + uint32_t(rows * m)};
        linear[k] = prev + uint32_t(CeilDiv(a, bw));
        x += wp;
      } else if ((y + hp >= rowsOfPages * ph || below) && depth > 0) {
        // The row is full, and either no rows are left or a level has already gone below, so fall
        // back on a remembered area.
        takeArea(k, a, b);
      } else {
        linear[k] = prev + uint32_t(rows * m);
        y += b;
        below = true;
      }
    } else if (a < pw) {
      if (x + wp < pw) {
        if (depth < Kv2MaxLevels) stack[depth++] = Area{x, hp, wp, prev + uint32_t(rows * m)};
        linear[k] = prev + uint32_t(CeilDiv(a, bw));
        x += wp;
      } else if (depth > 0) {
        takeArea(k, a, b);
        below = true;
      } else {
        linear[k] = prev + uint32_t(rows * m);
        y += hp;
      }
    } else if (b < ph) {
      // The previous level spans the page width but not its height, so the next one goes
      // underneath while rows remain, and to the right otherwise.
      if (y + hp < ph) {
        linear[k] = prev + uint32_t(rows * m * pagesAcross);
        y += hp;
      } else {
        linear[k] = prev + uint32_t(CeilDiv(a, bw));
        x += wp;
      }
    } else {
      // The previous level covered whole pages, so the next starts a region of its own just behind
      // it, with a narrower buffer. A 32-bit level of 256 by 256 advances by 32 * 32 = 1,024
      // blocks. Remembered areas belong to the old region and are discarded.
      regionStart = prev + uint32_t((a / bw) * (b / bh));
      linear[k] = regionStart;
      bufferWidth = uint32_t(pw / 64 * CeilDiv(a / 2, pw));
      rowsOfPages = CeilDiv(b / 2, ph);
      x = y = 0;
      depth = 0;
      below = false;
    }
    region[k] = regionStart;
    buffer[k] = bufferWidth;
    pageRows[k] = rowsOfPages;
  }
  // Upload positions against the current upload base.
  uint32_t baseLinear = linear[0], baseWidth = buffer[0];
  for (int32_t k = 0; k < levels; ++k) {
    out->bufferWidth[k] = buffer[k];
    out->block[k] = GsBlock(psm, g, region[k], buffer[k], linear[k] - region[k]);
    if (k == 0) continue;
    // A level can join the current upload only with the same buffer width and a place at or after
    // the upload's base. The position is its texel offset from that base, with x in the low half
    // and y in the high half.
    if (buffer[k] == baseWidth && linear[k] >= baseLinear) {
      const uint32_t off = (linear[k] - baseLinear) * uint32_t(bw);
      const uint32_t px = off % (baseWidth * 64), py = off / (baseWidth * 64) * uint32_t(bh);
      if (py < 2048) {
        out->position[k] = px | py << 16;
        continue;
      }
    }
    // Position stays 0, which is the mark UploadEntries and PackedTableBuild take as the start of
    // a new upload; later levels are measured from here.
    baseLinear = linear[k];
    baseWidth = buffer[k];
  }
  // Colour table and video size.
  const int32_t last = levels - 1;
  const uint32_t perRow = buffer[last] * 64 / uint32_t(bw);
  const uint32_t pagesAcross = std::max<uint32_t>(1, buffer[last] * 64 / uint32_t(pw));
  const uint32_t areaBlocks = uint32_t(pageRows[last]) * pagesAcross * 32;
  if (psm == Kv2PsmT8 || psm == Kv2PsmT4) {
    const int32_t lw = std::max(width >> last, 1), lh = std::max(height >> last, 1);
    const uint32_t rel = linear[last] - region[last];
    // True when the last level starts its region and covers it completely, which leaves no room
    // for a colour table.
    const bool fills = rel == 0 && lw == int32_t(buffer[last]) * 64 && lh == pageRows[last] * ph;
    if (fills) {
      out->clutBlock = region[last] + uint32_t(lw / bw * (lh / bh));
    } else {
      // Index of the table's first block in the region's grid. For 8 bits it is two columns from
      // the right and one row above the last, room for a square of four blocks; for 4 bits it is
      // the last block. With one 8-bit page, 32 - 8 - 2 = 22, which PermuteBlock turns into 28.
      const uint32_t at = psm == Kv2PsmT8 ? areaBlocks - perRow - 2 : areaBlocks - 1;
      out->clutBlock = region[last] + (at & ~31u) + PermuteBlock(psm, at & 31);
    }
  }
  // Covers the last region to the end of its pages, at 64 words per block. The table is included
  // only when it lies inside them.
  out->videoWords = (region[last] + perRow * uint32_t(pageRows[last] * ph / bh)) * 64;
}

// ---- format check and create ------------------------------------------------------------

bool RwKv2RasterFormatCheck(Raster* r, int32_t flags) {
  // Takes the flags apart into type, palette bits, mipmap bits and pixel format. Type and flags
  // are stored before any check, so a refused raster has them changed already.
  const int32_t type = flags & 0x07;
  const int32_t p = flags & 0x6000, x = flags & 0x9000;
  int32_t f = flags & 0x0F00;
  r->type = uint8_t(type);
  r->flags = uint8_t(flags & 0xF8);
  switch (type) {
    case RwRasterTypeNormal:
    case RwRasterTypeTexture:
    case RwRasterTypeCameraTexture: {
      if (type != RwRasterTypeTexture && p) {
        Post(RwErrRasterFormat);
        return false;
      }
      // With no format given, the depth decides: 24 and 32 bits get their own formats, and the
      // rest, palettised textures included, get 0x0100.
      if (f == 0) f = r->depth == 24 ? 0x0600 : r->depth == 32 ? 0x0500 : 0x0100;
      if (p == 0x6000) {
        Post(RwErrRasterFormat);
        return false;
      }
      if (p) {
        const int32_t want = p == 0x2000 ? 8 : 4;
        if (r->depth != 0 && r->depth != want) {
          Post(RwErrRasterDepth);
          return false;
        }
        if (f != 0x0100 && f != 0x0500) {
          Post(RwErrRasterFormat);
          return false;
        }
        r->depth = want;
      } else {
        int32_t want;
        switch (f) {
          case 0x0500: want = 32; break;
          case 0x0100: want = 16; break;
          case 0x0600: want = 24; break;
          default: Post(RwErrRasterFormat); return false;
        }
        // Depths 4 and 8 are accepted only together with a palette flag; a depth of 0 means the
        // format chooses.
        if (r->depth == 4 || r->depth == 8) {
          Post(RwErrRasterFormat);
          return false;
        }
        if (r->depth != 0 && r->depth != want) {
          Post(RwErrRasterDepth);
          return false;
        }
        r->depth = want;
      }
      // Keeps palette, pixel format and mipmap bits as one byte, the form InfoOf and LevelsOf
      // test.
      r->format = uint8_t((p | f | x) >> 8);
      return true;
    }
    case RwRasterTypeZBuffer: {
      if (x || p) {
        Post(RwErrRasterFormat);
        return false;
      }
      // The device fixes the z-buffer depth; a caller may leave depth and format at 0 or must name
      // the matching ones.
      const int32_t bits = S().depthBits;
      if (r->depth != 0 && r->depth != bits) {
        Post(RwErrRasterDepth);
        return false;
      }
      r->depth = bits;
      if (f && f != (bits == 16 ? 0x0700 : 0x0900)) {
        Post(RwErrRasterFormat);
        return false;
      }
      r->format = uint8_t(bits == 16 ? 0x07 : 0x09);
      return true;
    }
    case RwRasterTypeCamera: {
      if (x || p) {
        Post(RwErrRasterFormat);
        return false;
      }
      // A camera raster takes depth from the video mode and format from the device state, so it
      // cannot differ from the display.
      const int32_t bits = Mode().depth;
      if (r->depth != 0 && r->depth != bits) {
        Post(RwErrRasterDepth);
        return false;
      }
      r->depth = bits;
      if (f && f != S().frameFormat) {
        Post(RwErrRasterFormat);
        return false;
      }
      r->format = uint8_t(S().frameFormat >> 8);
      return true;
    }
    // Unknown types fail without posting an error, unlike the refusals above.
    default: return false;
  }
}

int32_t RwKv2RasterCreate(void*, void* in, int32_t flags) {
  auto* r = static_cast<Raster*>(in);
  Kv2RasterExt* e = Ext(r);
  if (!e || !RwKv2RasterFormatCheck(r, flags)) return 0;
  // Done only after the format check has passed, so a refused raster keeps its old extension
  // contents.
  std::memset(e, 0, sizeof *e);
  r->pixels = r->palette = nullptr;
  r->basePixels = nullptr;
  r->baseWidth = r->width;
  r->baseHeight = r->height;
  const VideoModeInfo& mode = Mode();
  bool ok = true;
  // An empty raster is valid and owns no memory; flag 0x80 keeps RwKv2RasterDestroy from freeing
  // any. A sub-raster can be given its view afterwards.
  if (r->width == 0 || r->height == 0) {
    r->flags |= 0x80;
    r->stride = 0;
  } else {
    switch (r->type) {
      case RwRasterTypeNormal: {
        r->stride = r->width * r->depth / 8;
        e->pixelBytes = uint32_t(r->height * r->stride);
        const Kv2PsmGeometry g = RwKv2PsmGeometry(InfoOf(r->format).psm);
        e->videoWords = uint32_t(CeilDiv(r->width, g.pageWidth) * CeilDiv(r->height, g.pageHeight)) * Kv2PageWords;
        // Flag 0x80 asks for no allocation: sizes are filled in but pixels stays null.
        if (!(r->flags & 0x80)) {
          r->pixels = static_cast<uint8_t*>(Mem().zeroAlloc(1, e->pixelBytes));
          if (!r->pixels) {
            Post(RwErrNoMemory);
            ok = false;
          }
        }
        r->basePixels = r->pixels;
        break;
      }
      case RwRasterTypeZBuffer:
        // Compares area in 64-wide columns times rows, not each side. In a 640 by 448 mode the
        // limit is 10 * 448 = 4,480, so 512 by 512, at 4,096, passes although it is taller than
        // the screen.
        if (CeilDiv(r->width, 64) * r->height > CeilDiv(mode.width, 64) * mode.height) {
          Post(RwErrRasterTooBig);
          ok = false;
        }
        r->flags |= 0x80;
        r->stride = 0;
        break;
      case RwRasterTypeCamera:
        if (r->width > mode.width || r->height > mode.height) {
          Post(RwErrRasterTooBig);
          ok = false;
        }
        r->flags |= 0x80;
        // Whole bytes per pixel times the width rounded up to 64, so 600 pixels at 32 bits give
        // 2,560.
        r->stride = (mode.depth + 7) / 8 * ((r->width + 63) & ~63);
        break;
      case RwRasterTypeCameraTexture:
        if (CeilDiv(r->width, 64) * r->height > CeilDiv(mode.width, 64) * mode.height) {
          Post(RwErrRasterFormat);
          ok = false;
          break;
        }
        ok = TextureSetUp(r, e, !(r->flags & 0x80));
        break;
      default: ok = TextureSetUp(r, e, !(r->flags & 0x80)); break;
    }
  }
  // Taken after the type-specific set-up, which computes the stride; RwKv2RasterUnlock restores
  // this value.
  r->baseStride = r->stride;
  e->uploadCount = 0;
  e->pendingCount = 0;
  return ok ? 1 : 0;
}

int32_t RwKv2RasterDestroy(void*, void* in, int32_t) {
  auto* r = static_cast<Raster*>(in);
  Kv2RasterExt* e = Ext(r);
  if (!e) return 1;
  // The pin and the cache entry are given up before the pixels are freed.
  if (e->pinned) RwKv2TexCacheRasterPin(r, 0);
  RwKv2TexCacheInvalidate(r);
  if (!(r->flags & 0x80)) {
    Kv2DmaState* d = RwKv2DmaStateGet();
    // Queued uploads refer to the raster's memory, so freeing waits until they are done or the
    // queue is empty. The loop is bounded, as in ChainsDrain.
    if (e->uploadCount > 0 && d->open) {
      RwKv2DmaKick();
      for (int32_t i = 0; i < 1 << 20 && e->uploadCount > 0 && d->readPos != d->writePos; ++i) {
        plat::DmaSpin();
        RwKv2DmaKick();
      }
    }
    // A sub-raster points into its parent's block and must not free it. basePixels is used because
    // pixels may point past a header.
    if (r->parent == r && r->basePixels) Mem().free(r->basePixels);
  }
  RwKv2TexCachePacketsFree(r);
  r->basePixels = r->pixels = r->palette = nullptr;
  return 1;
}

// ---- levels, lock and unlock ------------------------------------------------------------

int32_t RwKv2RasterLevelCount(const Raster* r) {
  const Kv2RasterExt* e = Ext(r);
  return e ? LevelsOf(e, r) : 1;
}

uint32_t RwKv2RasterPsm(const Raster* r) { return InfoOf(r->format).psm; }
uint32_t RwKv2RasterClutPsm(const Raster* r) { return Palettised(r) ? InfoOf(r->format).clutPsm : 0; }

uint8_t* RwKv2PackedDataArea(const Raster* r) {
  if (!r->basePixels) return nullptr;
  uint32_t offset;
  std::memcpy(&offset, r->basePixels + 4, 4);
  return r->basePixels + offset;
}
// Needs a packed raster with memory: unlike RwKv2PackedDataArea, it does not test basePixels.
int32_t RwKv2PackedUploadCount(const Raster* r) {
  int32_t n;
  std::memcpy(&n, r->basePixels, 4);
  return n;
}
uint8_t* RwKv2PackedEntry(const Raster* r, int32_t i) { return r->basePixels + 16 + 64 * i; }

// Writes table and headers again from the base size and the stored clutOffset. The data offset is
// read back from the block instead of being computed, so the pixels stay where they are.
void RwKv2PackedTableRebuild(Raster* r) {
  Kv2RasterExt* e = Ext(r);
  if (!e || !(e->formFlags & Kv2FormPacked) || !r->basePixels) return;
  const FormatInfo info = InfoOf(r->format);
  const int32_t levels = LevelsOf(e, r);
  Kv2MipPlacement place{};
  if (r->format & 0x80) {
    RwKv2MipLayout(r->baseWidth, r->baseHeight, info.psm, levels, &place);
  } else {
    place.bufferWidth[0] = uint32_t(std::max(r->baseWidth, RwKv2PsmGeometry(info.psm).pageWidth) / 64);
  }
  place.levels = levels;
  PackedLayout lay{};
  lay.tableEntries = UploadEntries(place, levels, Palettised(r));
  std::memcpy(&lay.dataOffset, r->basePixels + 4, 4);
  // r->palette points past the palette's header, so stepping back over the header recovers the
  // offset that was chosen at creation.
  lay.paletteOffset = r->palette ? uint32_t(r->palette - Kv2UploadHeaderBytes - r->basePixels) : 0;
  lay.paletteWithLast = r->palette && PaletteWithLast(r, e, place, levels, &lay.clutPosition);
  PackedTableBuild(r, e, place, lay);
}

// Walks from level 0, because each level's address depends on the sizes before it. It does not
// check n or the extension; RwKv2RasterLock checks the level first.
Kv2Level RwKv2RasterLevelGet(const Raster* r, int32_t n) {
  const Kv2RasterExt* e = Ext(r);
  Kv2Level l{};
  const bool packed = e->formFlags & Kv2FormPacked;
  uint8_t* p = packed ? RwKv2PackedDataArea(r) + 80 : r->basePixels;
  for (int32_t k = 0; k <= n; ++k) {
    const int32_t w = std::max(r->baseWidth >> k, 1), h = std::max(r->baseHeight >> k, 1);
    l.width = w, l.height = h;
    if (packed) {
      PackedLevel(r, e, w, h, &l.uploadWidth, &l.uploadHeight, &l.quadwords);
      l.stride = l.uploadWidth * r->depth / 8;
      // Skips this level's data and the next level's header. For a packed 8-bit 64 by 64 texture,
      // level 1 starts at 80 + 4,096 + 80 = 4,256 bytes into the data area.
      if (k < n) p += 80 + 16 * l.quadwords;
    } else {
      l.uploadWidth = w, l.uploadHeight = h;
      // A sub-raster's rows are its parent's.
      l.stride = (k == 0 && r->baseStride) ? r->baseStride : w * r->depth / 8;
      const uint32_t bytes = Pad16(uint32_t(w * h * r->depth / 8));
      l.quadwords = bytes / 16;
      if (k < n) p += bytes;
    }
  }
  l.pixels = p;
  return l;
}

int32_t RwKv2RasterLock(void* out, void* in, int32_t levelAndMode) {
  auto* r = static_cast<Raster*>(in);
  Kv2RasterExt* e = Ext(r);
  // Bits 8-15 carry the mip level and bits 0-7 the lock mode.
  const int32_t level = (levelAndMode >> 8) & 0xFF, mode = levelAndMode & 0xFF;
  switch (r->type) {
    case RwRasterTypeZBuffer: Post(RwErrRasterLock); return 0;
    case RwRasterTypeCamera:
    case RwRasterTypeCameraTexture: {
      // Display memory can only be read back, so a write lock is refused.
      if (mode & ~0x06 || (mode & RwRasterLockWrite)) {
        Post(RwErrRasterLock);
        return 0;
      }
      if (level != 0) {
        Post(RwErrMipLevel);
        return 0;
      }
      // The caller provides the destination buffer, aligned to 16 bytes. A missing or misaligned
      // one fails without posting an error.
      if (!r->pixels || (reinterpret_cast<uintptr_t>(r->pixels) & 15)) return 0;
      uint64_t buf;
      int32_t x = r->offsetX, y = r->offsetY;
      if (r->type == RwRasterTypeCamera) {
        // The frame base counts pages and the transfer wants blocks, hence the factor 32. Width
        // and pixel format move into the source half of the register.
        const uint64_t frame = S().frameImage;
        buf = (frame & 0x1FF) * 32 | ((frame >> 16) & 0x3F) << 16 | ((frame >> 24) & 0x3F) << 24;
      } else {
        // Without a cache link the texture has no place in video memory to read from.
        if (!e->cacheLink) {
          Post(RwErrRasterLock);
          return 0;
        }
        buf = uint64_t(e->tex0[0] & 0x3FFF) | uint64_t((e->tex0[0] >> 14) & 0x3F) << 16 |
              uint64_t((e->tex0[0] >> 20) & 0x3F) << 24;
        x = y = 0;
      }
      if (!Download(r->pixels, buf, x, y, r->width, r->height, r->depth)) return 0;
      r->stride = r->width * r->depth / 8;
      r->privateFlags |= RwRasterPixelLockedRead;
      *static_cast<uint8_t**>(out) = r->pixels;
      return 1;
    }
    default: break;
  }
  if (level >= RwKv2RasterLevelCount(r)) {
    Post(RwErrMipLevel);
    return 0;
  }
  if (!r->basePixels) return 0;
  // The cached video copy is dropped before the caller changes the pixels, so that the old
  // contents are not used again.
  if (mode & RwRasterLockWrite) RwKv2TexCacheInvalidate(r);
  if (r->type == RwRasterTypeTexture || r->type == RwRasterTypeCameraTexture) {
    // From here to the unlock, the raster's size, stride and pixels describe the locked level; the
    // base fields keep the originals.
    const Kv2Level l = RwKv2RasterLevelGet(r, level);
    r->pixels = l.pixels;
    r->width = l.width;
    r->height = l.height;
    r->stride = l.stride;
  }
  // Must come before the conversion, which finds its level through this field.
  e->lockLevel = uint8_t(level);
  // Only a read lock puts the pixels into plain order. Unlock swizzles the level again unless the
  // lock was raw, so a caller locking for writing alone must fill the whole level in plain order.
  if ((mode & RwRasterLockRead) && !(mode & RwRasterLockRaw) && Swizzled(r, e) && r->stride >= 16) {
    if (r->depth == 8) RwKv2Swizzle8Restore(r);
    else RwKv2Swizzle4Restore(r);
  }
  if (mode & RwRasterLockRead) r->privateFlags |= RwRasterPixelLockedRead;
  if (mode & RwRasterLockWrite) r->privateFlags |= RwRasterPixelLockedWrite;
  if (mode & RwRasterLockRaw) r->privateFlags |= RwRasterPixelLockedRaw;
  *static_cast<uint8_t**>(out) = r->pixels;
  return 1;
}

int32_t RwKv2RasterUnlock(void*, void* in, int32_t) {
  auto* r = static_cast<Raster*>(in);
  Kv2RasterExt* e = Ext(r);
  // Nothing to undo when neither lock flag is set; 0 tells the caller so.
  if (!(r->privateFlags & (RwRasterPixelLockedRead | RwRasterPixelLockedWrite))) return 0;
  // Remembered now because the flags are cleared before the mipmap step needs the answer.
  const bool wrote = r->privateFlags & RwRasterPixelLockedWrite;
  if (r->type != RwRasterTypeZBuffer && r->type != RwRasterTypeCamera && r->type != RwRasterTypeCameraTexture) {
    // Applies after read-only locks too, since the lock converted the pixels in place. It has to
    // run before pixels and stride are reset, as the conversion works on the locked level.
    if (!(r->privateFlags & RwRasterPixelLockedRaw) && Swizzled(r, e) && r->stride >= 16) {
      if (r->depth == 8) RwKv2Swizzle8Apply(r);
      else RwKv2Swizzle4Apply(r);
    }
    // A packed raster that owns its block returns to the first level's pixels behind the header; a
    // sub-raster has no header of its own and returns to its start address.
    r->pixels = (e->formFlags & Kv2FormPacked) && r->parent == r ? RwKv2PackedDataArea(r) + 80 : r->basePixels;
    r->width = r->baseWidth;
    r->height = r->baseHeight;
    r->stride = r->baseStride;
  }
  r->privateFlags &= uint8_t(~(RwRasterPixelLockedRead | RwRasterPixelLockedWrite | RwRasterPixelLockedRaw));
  // Both bits must be set. The lower levels are generated last, when the raster is back at its
  // base size and no lock flags remain.
  constexpr uint8_t autoMip = (RwRasterFormatMipmap | RwRasterFormatAutoMipmap) >> 8;
  if (wrote && (r->format & autoMip) == autoMip) RwTextureMipmapsGenerateCall(r);
  return 1;
}

// Restore turns the locked level into plain order and Apply turns it back. Both work in place, so
// running either one twice scrambles the pixels.
void RwKv2Swizzle8Restore(Raster* r) { SwizzleLevel(r, false, false); }
void RwKv2Swizzle8Apply(Raster* r) { SwizzleLevel(r, false, true); }
void RwKv2Swizzle4Restore(Raster* r) { SwizzleLevel(r, true, false); }
void RwKv2Swizzle4Apply(Raster* r) { SwizzleLevel(r, true, true); }

void RwKv2SwizzleRows(uint8_t* pixels, int32_t stride, int32_t rows, bool four, bool apply) {
  // Rows narrower than one 16-byte group are left alone; lock and unlock make the same test.
  if (stride < 16) return;
  const int32_t groupCols = four ? 32 : 16;
  const int32_t width = four ? stride * 2 : stride;
  // Bands are converted through a copy of the band; textures are at most 1,024 wide.
  static uint8_t copy[4 * 4096];
  // A stride above 4,096 bytes does not fit the copy, and the pixels are left as they are. The
  // buffer is static and shared, so two conversions must not run at the same time.
  if (4 * stride > int32_t(sizeof copy)) return;
  // Works on complete bands of four rows; up to three rows at the end keep their order in both
  // directions.
  for (int32_t band = 0; band + 4 <= rows; band += 4) {
    uint8_t* b = pixels + band * stride;
    std::memcpy(copy, b, size_t(4 * stride));
    // Every second band exchanges its 4-column halves, starting with the band at row 4.
    const bool flip = (band & 4) != 0;
    for (int32_t x = 0; x + groupCols <= width; x += groupCols) {
      const int32_t n = four ? 128 : 64, half = n / 2;
      // Half a group is 32 bytes in either depth, so the second group starts at byte 32: 2 * 16 at
      // 8 bits, 32 at 4 bits.
      const int32_t runOffset = four ? x : 2 * x;  // bytes into each two-row run
      for (int32_t j = 0; j < n; ++j) {
        int32_t row, col;
        SwizzlePlace(j, four, flip, x, &row, &col);
        // The first half of a group goes to rows 0-1 of the band and the second to rows 2-3. At 8
        // bits with stride 64, x 16, j 33 and no flip, the plain byte is 3 * 64 + 20 = 212 and the
        // swizzled one 128 + 32 + 1 = 161.
        const int32_t run = j < half ? 0 : 2 * stride;
        const int32_t k = j % half;
        if (four) {
          const int32_t plainAt = row * stride * 2 + col, swzAt = (run + runOffset) * 2 + k;
          if (apply) NibblePut(b, swzAt, Nibble(copy, plainAt));
          else NibblePut(b, plainAt, Nibble(copy, swzAt));
        } else {
          const int32_t plainAt = row * stride + col, swzAt = run + runOffset + k;
          if (apply) b[swzAt] = copy[plainAt];
          else b[plainAt] = copy[swzAt];
        }
      }
    }
  }
}

// ---- sub-raster -------------------------------------------------------------------------

int32_t RwKv2RasterSubRaster(void* sub, void* in, int32_t) {
  auto* s = static_cast<Raster*>(sub);
  auto* p = static_cast<Raster*>(in);
  Kv2RasterExt* se = Ext(s);
  Kv2RasterExt* pe = Ext(p);
  if (s->type == RwRasterTypeTexture) {
    // The sub-raster has no upload table or headers of its own, so it is never marked packed; it
    // takes over the parent's 8-bit order because it shares the bytes.
    se->formFlags = uint8_t((se->formFlags & ~(Kv2FormPacked | Kv2FormSwizzle8)) | (pe->formFlags & Kv2FormSwizzle8));
  }
  if (pe->formFlags & Kv2FormSwizzle8) {
    const uint32_t word = uint32_t(uint16_t(s->offsetX)) | uint32_t(uint16_t(s->offsetY)) << 16;
    // Among other bits, the low three of the y offset must be clear. A multiple of 8 rows is two
    // bands, so the alternation in RwKv2SwizzleRows stays in step with the parent. A refusal posts
    // no error.
    if (word & 0x70015) return 0;
    se->formFlags |= Kv2FormSwizzle8;
  }
  s->format = p->format;
  s->stride = p->stride;
  s->depth = p->depth;
  if ((p->type & 0x02) && (s->type & 0x05)) {
    // A texture view of display memory.
    s->type = uint8_t(p->type | 0x80);
    // Next power of two at or above n: 100 becomes 128, and 64 stays 64.
    auto pow2 = [](int32_t n) {
      if (n <= 1) return 1;
      if ((n & (n - 1)) == 0) return n;
      int32_t h = 1;
      while (h * 2 <= n) h *= 2;
      return h * 2;
    };
    int32_t x = s->offsetX, y = s->offsetY;
    // Moves the left edge down to a multiple of 64 and widens the view by the same amount. With x
    // 100 and width 100, the cut is 36, x becomes 64 and the width pow2(136) = 256.
    const int32_t cutX = x & 63;
    x -= cutX;
    int32_t w = pow2(s->width + cutX);
    // Rounding up can push the view over the right edge; it is then moved left if there is room.
    // In a parent 640 wide, x 448 with width 256 overruns by 64, so x becomes 384.
    if (x + w > p->width && x + w - p->width < x) x = p->width - w;
    const int32_t pages = std::max(1, p->stride / 256);
    // Row alignment for the top edge. A stride of 2,560 gives 10 pages and mask 31, so y drops to
    // a multiple of 32; a stride of 1,280 gives 5 pages and mask 63.
    const int32_t mask = 320 / pages - 1;
    const int32_t cutY = y & mask;
    y -= cutY;
    int32_t h = pow2(s->height + cutY);
    if (y + h > p->height && y + h - p->height < y) y = p->height - h;
    s->offsetX = int16_t(x);
    s->offsetY = int16_t(y);
    s->width = w;
    s->height = h;
    const uint64_t frame = S().frameImage;
    const uint32_t block = uint32_t((x % 4096) / 2 + y * (p->stride / 256)) & 0x1FF;
    se->tex0[0] = block | uint32_t((frame >> 16) & 0x3F) << 14 | uint32_t((frame >> 24) & 0x3F) << 20 |
                  uint32_t(Log2Ceil(w)) << 26 | (uint32_t(Log2Ceil(h)) & 3) << 30;
    se->tex0[1] = uint32_t(Log2Ceil(h)) >> 2;
    se->levelByte = 0;
  } else {
    s->type = p->type;
  }
  // The base fields describe the sub-raster's own window, so an unlock returns to it and not to
  // the parent's size.
  s->baseWidth = s->width;
  s->baseHeight = s->height;
  s->baseStride = s->stride;
  // With nested sub-rasters the address is computed from the parent's parent, so offsetX and
  // offsetY count from that raster's origin.
  Raster* top = p->parent ? p->parent : p;
  // Two 4-bit indices share a byte: the sub-raster starts at the byte of its first pixel,
  // whose nibble the pixel's x (offsetX included) picks.
  const int32_t columnBytes = top->depth == 4 ? s->offsetX / 2 : s->offsetX * ((top->depth + 7) / 8);
  // Shares the parent's pixels and palette without owning them, so they must outlive the
  // sub-raster. A parent without pixels gives a null pointer.
  s->pixels = s->basePixels = top->pixels ? top->pixels + s->offsetY * top->stride + columnBytes : nullptr;
  s->palette = top->palette;
  return 1;
}

// ---- settings and the function table ----------------------------------------------------

int32_t RwKv2PackedFormOffSet(int32_t off) {
  const int32_t previous = g_packedOff;
  // Affects only textures created afterwards; the previous setting is returned so that the caller
  // can put it back.
  g_packedOff = off;
  return previous;
}

int32_t RwKv2MipLevelLimitSet(int32_t levels) {
  const int32_t previous = S().mipLevelLimit;
  // Stored as given. TextureSetUp clamps it to 1 through Kv2MaxLevels when it is used, so 0 means
  // a single level.
  S().mipLevelLimit = levels;
  return previous;
}

void RwKv2RasterFunctionsInstall(RwStandardFunction* table, int32_t count) {
  const struct {
    int32_t index;
    RwStandardFunction f;
  } slots[] = {
      {RwStdRgbToPixel, RwKv2RgbToPixel},
      {RwStdPixelToRgb, RwKv2PixelToRgb},
      {RwStdRasterCreate, RwKv2RasterCreate},
      {RwStdRasterDestroy, RwKv2RasterDestroy},
      {RwStdImageFromRaster, RwKv2ImageRasterRead},
      {RwStdRasterFromImage, RwKv2RasterImageWrite},
      {RwStdImageFormatFind, RwKv2RasterFormatFind},
      {RwStdRasterContext, RwKv2RasterContextSet},
      {RwStdRasterSubRaster, RwKv2RasterSubRaster},
      {RwStdRasterClearRect, RwKv2RasterClearRect},
      {RwStdRasterClear, RwKv2RasterClear},
      {RwStdRasterLock, RwKv2RasterLock},
      {RwStdRasterUnlock, RwKv2RasterUnlock},
      {RwStdRasterRender, RwKv2RasterRender},
      {RwStdRasterRenderScaled, RwKv2RasterRenderScaled},
      {RwStdRasterRenderFast, RwKv2RasterRenderFast},
      {RwStdNativeTextureRead, RwKv2NativeTextureRead},
      {RwStdNativeTextureWrite, RwKv2NativeTextureWrite},
  };
  // Slots at or beyond count are skipped, so a shorter table is not overrun, and entries not
  // listed above keep their contents.
  for (const auto& s : slots)
    if (s.index < count) table[s.index] = s.f;
}
