// Where a pixel lies in the graphics processor's 4 MB of video memory.
//
// Video memory is pages of 8,192 bytes, each page 32 blocks of 256 bytes. A buffer starts
// at a block and is `widthIn64` x 64 pixels wide; its pixels are grouped per storage
// format into pages laid out row by row across the buffer's width, and pages into blocks:
//
//   format family                        page       block    block order in a page
//   32-bit (colour, 24-bit, 8H, 4HL,     64 x 32    8 x 8    (i0, i3, i1, i4, i2)
//           4HH, 32/24-bit depth)
//   16-bit (colour, 16-bit depth)        64 x 64    16 x 8   (i2, i0, i3, i1, i4)
//   16-bit S (colour, depth)             64 x 64    16 x 8   (i2, i0, i4, i3, i1)
//   8-bit indices                        128 x 64   16 x 16  (i0, i3, i1, i4, i2)
//   4-bit indices                        128 x 128  32 x 16  (i2, i0, i3, i1, i4)
//
// where i0..i4 are the bits of a block's row-major index in its page (block row x blocks
// per page row + block column) and the tuple gives which of them makes address bit 0, 1,
// ... 4. Inside a block, 32- and 16-bit pixels are row by row. 8-bit and 4-bit indices are
// arranged so that a picture of indices reordered for upload (in bands of four rows, see
// the driver's swizzle) and sent as 32-bit colour at half width and height (8-bit) or as
// 16-bit colour at half width and height (4-bit) is read back as the plain picture: the
// index at byte k (nibble k) of the colour pixel (X, Y) of a block belongs at row
// 4 (Y / 2) + 2 j0 + jr and column 16/32 (X / 8 or 16) + (j5 16) + j1 8 + (j4 ^ s) 4 +
// j3 2 + j2, with j = the index's number in the band's run (k | X << 2 | (Y & 1) << 5 or 6),
// jr its run bit and s = j0 flipped in bands whose first row has bit 2 set.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

enum class GsLayout : uint8_t { k32, k16, k16s, k8, k4 };

constexpr GsLayout GsLayoutOf(uint32_t psm) {
  switch (psm) {
    case 0x02:
    case 0x32: return GsLayout::k16;
    case 0x0A:
    case 0x3A: return GsLayout::k16s;
    case 0x13: return GsLayout::k8;
    case 0x14: return GsLayout::k4;
    default: return GsLayout::k32;
  }
}

namespace gsmem {

// Per storage format (all 64 codes): log2 of the page and block sizes in pixels and of the
// blocks in a page row, and the family.
struct Shape {
  uint8_t pageW, pageH, blockW, blockH, across, layout;
};
struct Shapes {
  Shape v[64];
};
constexpr Shapes ShapesMake() {
  constexpr Shape kFamily[5] = {{6, 5, 3, 3, 3, 0}, {6, 6, 4, 3, 2, 1}, {6, 6, 4, 3, 2, 2}, {7, 6, 4, 4, 3, 3},
                                {7, 7, 5, 4, 2, 4}};
  Shapes t{};
  for (uint32_t psm = 0; psm < 64; ++psm) t.v[psm] = kFamily[uint32_t(GsLayoutOf(psm))];
  return t;
}
inline constexpr Shapes kShapes = ShapesMake();

// Block address in its page of each row-major block index, per family.
struct BlockOrders {
  uint8_t v[5][32];
};
constexpr BlockOrders BlockOrdersMake() {
  constexpr int kBits[5][5] = {{0, 3, 1, 4, 2}, {2, 0, 3, 1, 4}, {2, 0, 4, 3, 1}, {0, 3, 1, 4, 2}, {2, 0, 3, 1, 4}};
  BlockOrders t{};
  for (int f = 0; f < 5; ++f)
    for (int i = 0; i < 32; ++i) {
      int a = 0;
      for (int b = 0; b < 5; ++b) a |= ((i >> kBits[f][b]) & 1) << b;
      t.v[f][i] = uint8_t(a);
    }
  return t;
}
inline constexpr BlockOrders kBlocks = BlockOrdersMake();

// Index place in a block of 8-bit (16 x 16, bytes) or 4-bit (32 x 16, nibbles) indices:
// entry row x block width + column gives the byte or nibble of the block.
template <int N>
struct IndexOrder {
  uint16_t v[N];
};
template <bool Four>
constexpr IndexOrder<Four ? 512 : 256> IndexOrderMake() {
  IndexOrder<Four ? 512 : 256> t{};
  constexpr int across = Four ? 16 : 8;  // colour pixels per block row
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < across; ++x)
      for (int k = 0; k < 4; ++k) {
        const int j = k | x << 2 | (y & 1) << (Four ? 6 : 5);
        const int j0 = j & 1, j1 = (j >> 1) & 1, j2 = (j >> 2) & 1, j3 = (j >> 3) & 1, j4 = (j >> 4) & 1;
        const int j5 = (j >> 5) & 1, run = y & 1;
        const int s = ((y >> 1) & 1) ? !j0 : j0;
        const int row = 4 * (y >> 1) + 2 * j0 + run;
        const int col = (Four ? j5 * 16 : 0) + j1 * 8 + (j4 ^ s) * 4 + j3 * 2 + j2;
        t.v[row * (Four ? 32 : 16) + col] = uint16_t(4 * (y * across + x) + k);
      }
  return t;
}
inline constexpr IndexOrder<256> kIndex8 = IndexOrderMake<false>();
inline constexpr IndexOrder<512> kIndex4 = IndexOrderMake<true>();

}  // namespace gsmem

// Bit address (0 .. 4 MB x 8 - 1) of pixel (x, y) of a buffer of format `psm` that starts
// at block `baseBlock` and is `widthIn64` x 64 pixels wide (0 counts as 1). Addresses wrap
// at the end of video memory.
inline uint32_t GsPixelBitAddress(uint32_t psm, uint32_t baseBlock, uint32_t widthIn64, uint32_t x, uint32_t y) {
  const gsmem::Shape s = gsmem::kShapes.v[psm & 63];
  const uint32_t width = (widthIn64 ? widthIn64 : 1) << 6;
  const uint32_t across = (width + (1u << s.pageW) - 1) >> s.pageW;
  const uint32_t page = (y >> s.pageH) * across + (x >> s.pageW);
  const uint32_t xl = x & ((1u << s.pageW) - 1), yl = y & ((1u << s.pageH) - 1);
  const uint32_t index = (yl >> s.blockH) << s.across | xl >> s.blockW;
  const uint32_t block = (baseBlock + page * 32 + gsmem::kBlocks.v[s.layout][index]) & 0x3FFF;
  const uint32_t xi = xl & ((1u << s.blockW) - 1), yi = yl & ((1u << s.blockH) - 1);
  switch (s.layout) {
    case 0: return block << 11 | (yi << 3 | xi) << 5;
    case 3: return block << 11 | uint32_t(gsmem::kIndex8.v[yi << 4 | xi]) << 3;
    case 4: return block << 11 | uint32_t(gsmem::kIndex4.v[yi << 5 | xi]) << 2;
    default: return block << 11 | (yi << 4 | xi) << 4;
  }
}

// Copies 32-bit words between main memory and a buffer of 32-bit pixels in video memory,
// row by row, `widthIn64` x 64 words a row (what an image transfer of 32-bit colour
// does). False when `words` is not whole rows.
bool GsWordsWrite(uint32_t baseBlock, uint32_t widthIn64, const void* src, uint32_t words);
bool GsWordsRead(uint32_t baseBlock, uint32_t widthIn64, void* dst, uint32_t words);

}  // namespace plat
