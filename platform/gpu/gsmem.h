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
// ... 4. Inside a block, 32- and 16-bit pixels lie row by row. 8-bit and 4-bit indices are
// placed so that a picture of indices put in upload order (the driver's swizzle, in bands
// of four rows) and sent as 32-bit colour (8-bit) or 16-bit colour (4-bit) at half the
// width and height reads back as the plain picture. An 8-bit page of width w is the
// 32-bit page of width w / 2, a 4-bit page the 16-bit one, block for block. In a block,
// byte (nibble) k of colour pixel (X, Y) is number j = k | X << 2 | (Y & 1) << 5 (<< 6
// for nibbles) of its band and holds the index at row 4 (Y / 2) + 2 j0 + (Y & 1) and
// column j5 16 (nibbles only) + j1 8 + (j4 ^ s) 4 + j3 2 + j2, where s is j0, flipped in
// the odd bands.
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

// Per family: log2 of the page and block sizes in pixels and of the blocks in a page row.
struct Shape {
  uint8_t pageW, pageH, blockW, blockH, across;
};
inline constexpr Shape kFamilies[5] = {{6, 5, 3, 3, 3}, {6, 6, 4, 3, 2}, {6, 6, 4, 3, 2}, {7, 6, 4, 4, 3}, {7, 7, 5, 4, 2}};

// The family of each of the 64 format codes.
struct FamilyOf {
  uint8_t v[64];
};
constexpr FamilyOf FamilyOfMake() {
  FamilyOf t{};
  for (uint32_t psm = 0; psm < 64; ++psm) t.v[psm] = uint8_t(GsLayoutOf(psm));
  return t;
}
inline constexpr FamilyOf kFamilyOf = FamilyOfMake();

// Per family, which bit of a block's row-major index in its page makes each bit of its
// address there (the tuples above).
inline constexpr int kBlockBits[5][5] = {{0, 3, 1, 4, 2}, {2, 0, 3, 1, 4}, {2, 0, 4, 3, 1}, {0, 3, 1, 4, 2}, {2, 0, 3, 1, 4}};

// Block address in its page of each row-major block index, per family.
struct BlockOrders {
  uint8_t v[5][32];
};
constexpr BlockOrders BlockOrdersMake() {
  BlockOrders t{};
  for (int f = 0; f < 5; ++f)
    for (int i = 0; i < 32; ++i) {
      int a = 0;
      for (int b = 0; b < 5; ++b) a |= ((i >> kBlockBits[f][b]) & 1) << b;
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

// The bit address in family L (see GsPixelBitAddress); pages of the 8- and 4-bit families
// are two 64-pixel units wide, so a buffer of odd width ends with half a page.
template <int L>
[[gnu::always_inline]] inline uint32_t BitAddress(uint32_t baseBlock, uint32_t widthIn64, uint32_t x, uint32_t y) {
  constexpr Shape s = kFamilies[L];
  const uint32_t across = L == 3 || L == 4 ? (widthIn64 + 1) >> 1 : widthIn64;
  const uint32_t page = (y >> s.pageH) * across + (x >> s.pageW);
  const uint32_t xl = x & ((1u << s.pageW) - 1), yl = y & ((1u << s.pageH) - 1);
  const uint32_t index = (yl >> s.blockH) << s.across | xl >> s.blockW;
  const uint32_t block = (baseBlock + page * 32 + kBlocks.v[L][index]) & 0x3FFF;
  const uint32_t xi = xl & ((1u << s.blockW) - 1), yi = yl & ((1u << s.blockH) - 1);
  if constexpr (L == 0) return block << 11 | (yi << 3 | xi) << 5;
  if constexpr (L == 3) return block << 11 | uint32_t(kIndex8.v[yi << 4 | xi]) << 3;
  if constexpr (L == 4) return block << 11 | uint32_t(kIndex4.v[yi << 5 | xi]) << 2;
  return block << 11 | (yi << 4 | xi) << 4;
}

}  // namespace gsmem

// Bit address (0 .. 4 MB x 8 - 1) of pixel (x, y) of a buffer of format `psm` that starts
// at block `baseBlock` and is `widthIn64` x 64 pixels wide (0 counts as 1). Addresses wrap
// at the end of video memory. Always inlined: with the format known where it is called,
// the family's arithmetic is all that is left.
[[gnu::always_inline]] inline uint32_t GsPixelBitAddress(uint32_t psm, uint32_t baseBlock, uint32_t widthIn64, uint32_t x, uint32_t y) {
  const uint32_t w = widthIn64 ? widthIn64 : 1;
  switch (gsmem::kFamilyOf.v[psm & 63]) {
    case 0: return gsmem::BitAddress<0>(baseBlock, w, x, y);
    case 1: return gsmem::BitAddress<1>(baseBlock, w, x, y);
    case 2: return gsmem::BitAddress<2>(baseBlock, w, x, y);
    case 3: return gsmem::BitAddress<3>(baseBlock, w, x, y);
    default: return gsmem::BitAddress<4>(baseBlock, w, x, y);
  }
}

// Copies 32-bit words between main memory and a buffer of 32-bit pixels in video memory,
// row by row, `widthIn64` x 64 words a row (what an image transfer of 32-bit colour
// does). False when `words` is not whole rows.
bool GsWordsWrite(uint32_t baseBlock, uint32_t widthIn64, const void* src, uint32_t words);
bool GsWordsRead(uint32_t baseBlock, uint32_t widthIn64, void* dst, uint32_t words);

}  // namespace plat
