// A table of primitives, each drawn into a 64 x 64 frame with its depth buffer, checked
// against pictures recorded once: the frame's and the depth buffer's bytes must hash to
// the recorded values. Any change to the rasteriser's arithmetic (coverage, colour and
// texture-coordinate interpolation, sampling, tests, blending) shows up here as a changed
// hash, so a faster drawing path has to give the same pixels bit for bit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/gpu/gs.h"
#include "platform/gpu/gs_internal.h"
#include "platform/vram.h"

namespace plat {
namespace {

constexpr uint32_t kFramePage = 0, kDepthPage = 10, kTexBlock = 1024, kClutBlock = 1600, kMipBlock = 1700;

void W(uint8_t reg, uint64_t v) { GsRegisterWrite(reg, v); }

uint64_t Rgba(int r, int g, int b, int a, float q = 1.0f) {
  return uint64_t(r) | uint64_t(g) << 8 | uint64_t(b) << 16 | uint64_t(a) << 24 | uint64_t(std::bit_cast<uint32_t>(q))
                                                                                      << 32;
}
// A vertex at (x, y) in 1/16 pixel.
void V(int x16, int y16, uint32_t z = 0, bool fog = false, int f = 0) {
  const uint64_t xy = uint64_t(uint32_t(x16) & 0xFFFF) | uint64_t(uint32_t(y16) & 0xFFFF) << 16;
  if (fog) W(kGsXyzf2, xy | uint64_t(z & 0xFFFFFF) << 32 | uint64_t(f) << 56);
  else W(kGsXyz2, xy | uint64_t(z) << 32);
}
void St(float s, float t) { W(kGsSt, uint64_t(std::bit_cast<uint32_t>(s)) | uint64_t(std::bit_cast<uint32_t>(t)) << 32); }
void Uv(int u16, int v16) { W(kGsUv, uint64_t(u16) | uint64_t(v16) << 16); }

uint64_t Fnv(uint64_t h, uint32_t v) {
  for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 255)) * 0x100000001B3ull;
  return h;
}

// A 32 x 32 texture of format `psm` at the texture block with a pattern every format can
// hold, and two palettes (32-bit and 16-bit entries).
void TexturesMake(uint32_t psm) {
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x) {
      const uint32_t i = x * 7 + y * 13 + (x ^ y) * 5;
      uint32_t v = 0;
      switch (psm) {
        case kPsmCt32: v = (i * 0x01030507u) ^ (x << 27) ^ (y << 30); break;
        case kPsmCt24: v = ((i * 0x01030507u) & 0xFFFFFF) * ((x + y) % 5 != 0); break;
        case kPsmCt16:
        case kPsmCt16s: v = ((i * 0x1357u) & 0x7FFF) * ((x + y) % 5 != 0) | ((x & 4) ? 0x8000u : 0u); break;
        case kPsmT8:
        case kPsmT8h: v = i & 255; break;
        default: v = i & 15; break;
      }
      GsPixelStore(psm, kTexBlock, 1, x, y, v);
      // A mip level of half size with another pattern.
      if (x < 16 && y < 16) GsPixelStore(psm, kMipBlock, 1, x, y, psm == kPsmCt32 ? ~v : v ^ 5);
    }
  for (uint32_t i = 0; i < 256; ++i) {
    GsPixelStore(kPsmCt32, kClutBlock, 1, i % 16, i / 16, (i * 0x00050B11u) | (i * 3 % 256) << 24);
    GsPixelStore(kPsmCt16, kClutBlock + 32, 1, i % 16, i / 16, (i * 0x0421u + 7) | (i & 1) << 15);
  }
}

uint64_t Tex0(uint32_t psm, uint32_t tfx, bool tcc, uint32_t cpsm = kPsmCt32) {
  const bool indexed = psm == kPsmT8 || psm == kPsmT4 || psm == kPsmT8h || psm == kPsmT4hl || psm == kPsmT4hh;
  const uint32_t cbp = cpsm == kPsmCt32 ? kClutBlock : kClutBlock + 32;
  return uint64_t(kTexBlock) | 1ull << 14 | uint64_t(psm) << 20 | 5ull << 26 | 5ull << 30 | uint64_t(tcc) << 34 |
         uint64_t(tfx) << 35 | (indexed ? uint64_t(cbp) << 37 | uint64_t(cpsm) << 51 | 1ull << 61 : 0);
}

// Triangles of several shapes and orientations, edges on and off the pixel grid.
// With `oneColour` the three vertices of each triangle share its first vertex's colour.
void Triangles(bool gouraud, bool textured, bool stq, bool fog = false, uint32_t z0 = 100, uint32_t z1 = 900,
               bool oneColour = false) {
  struct T {
    int x[3], y[3];
  };
  const T tris[] = {
      {{8, 900, 100}, {12, 40, 950}},        {{1000, 1017, 30}, {1000, 100, 600}},
      {{300, 700, 520}, {300, 310, 1010}},   {{-40, 1100, 500}, {-30, 200, 1100}},
      {{500, 508, 1016}, {16, 1016, 504}},   {{64, 64, 980}, {64, 960, 960}},
  };
  int k = 0;
  for (const T& t : tris) {
    for (int i = 0; i < 3; ++i, ++k) {
      if (oneColour ? i == 0 : gouraud || i == 2) W(kGsRgbaq, Rgba(40 + 70 * i + k, 200 - 60 * i, 30 + 90 * ((i + k) % 3), 50 + 40 * i,
                                           stq ? 0.5f + 0.4f * float(i) : 1.0f));
      if (textured && stq) St((0.1f + 0.45f * float(i)) * (0.5f + 0.4f * float(i)), (0.9f - 0.4f * float(i % 2) - 0.2f * float(k % 3)) * (0.5f + 0.4f * float(i)));
      if (textured && !stq) Uv(t.x[i] * 5 / 8 + 40, t.y[i] * 3 / 4 + 8);
      V(t.x[i], t.y[i], z0 + (z1 - z0) * uint32_t(i) / 2 + uint32_t(k * 3), fog, 255 - 110 * i);
    }
  }
}

// Sprites; `uvScale` stretches their texture coordinates (3 reaches past a 64 x 64 texel
// page of a 128 x 128 texture).
void Sprites(bool textured, uint32_t z = 500, int uvScale = 1) {
  const int boxes[][4] = {{16, 24, 500, 400}, {300, 300, 1024, 1000}, {700, 40, 1010, 330}, {520, 520, 200, 980}};
  int k = 0;
  for (const auto& b : boxes) {
    W(kGsRgbaq, Rgba(100 + k * 30, 80, 200 - k * 40, 60 + k * 30));
    if (textured) Uv((b[0] / 2 + 8) * uvScale, b[1] / 3 * uvScale);
    V(b[0], b[1], z + uint32_t(k));
    if (textured) Uv((b[2] * 3 / 4 + 16) * uvScale, (b[3] / 2 + 100) * uvScale);
    V(b[2], b[3], z + uint32_t(k));
    ++k;
  }
}

// Small triangles (most of a character's triangles cover a few pixels): 48 of them, from
// under a pixel to past 32 pixels across, every orientation, edges on and off the grid,
// horizontal and vertical edges, some reaching outside the scissor. Their vertices share
// one colour per triangle unless `gouraud`.
void SmallTriangles(bool gouraud, uint32_t seed) {
  uint32_t r = seed;
  auto next = [&r](int n) {
    r = r * 1103515245u + 12345u;
    return int((r >> 8) % uint32_t(n));
  };
  for (int k = 0; k < 48; ++k) {
    const int size = 8 + next(k % 3 == 0 ? 700 : 120);  // 1/16 pixel
    const int x0 = next(1100) - 40, y0 = next(1100) - 40;
    int x[3] = {x0, x0 + next(size) - size / 2, x0 + next(size)}, y[3] = {y0, y0 + next(size), y0 + next(size) - size / 2};
    if (k % 5 == 1) x[1] = x[0];  // a vertical edge
    if (k % 5 == 2) y[2] = y[1];  // a horizontal edge
    // Vertices on pixels: edges through pixel centres, where the fill rule decides.
    if (k % 2 == 1)
      for (int i = 0; i < 3; ++i) x[i] &= ~15, y[i] &= ~15;
    for (int i = 0; i < 3; ++i) {
      if (gouraud || i == 0) W(kGsRgbaq, Rgba(20 + 5 * k + 60 * i, 250 - 4 * k, 35 * i + 3 * k, 40 + 3 * k + 50 * i));
      V(x[i], y[i], 640 + uint32_t(k * 5 + i * 40));
    }
  }
}

// A 128 x 128 texture of format `psm` at buffer width 128, so that its texels lie on
// several pages across and down.
uint64_t LargeTextureMake(uint32_t psm) {
  for (uint32_t y = 0; y < 128; ++y)
    for (uint32_t x = 0; x < 128; ++x) {
      const uint32_t i = x * 11 + y * 5 + (x ^ y) * 3;
      const uint32_t v = psm == kPsmCt32 ? (i * 0x01070503u) ^ (y << 26) : psm == kPsmCt16 ? ((i * 0x2345u) & 0x7FFF) | (x & 8) << 12
                                                                                             : i & (psm == kPsmT8 ? 255 : 15);
      GsPixelStore(psm, kTexBlock, 2, x, y, v);
    }
  return (Tex0(psm, 0, true) & ~(uint64_t(0x3F) << 14 | uint64_t(0xFF) << 26)) | 2ull << 14 | 7ull << 26 | 7ull << 30;
}

struct Case {
  const char* name;
  std::function<void()> draw;
};

// The frame's and the depth buffer's hashes of each case, in table order.
constexpr uint64_t kRecorded[][2] = {
    {0x863F82D7941AF5E4ull, 0xDFA35BD57552E0F4ull},  // 0 flat triangles
    {0x61AB5496DA045046ull, 0xDFA35BD57552E0F4ull},  // 1 Gouraud triangles
    {0x863F82D7941AF5E4ull, 0x582D19E9279F9726ull},  // 2 flat triangles at one depth (depth re-recorded: exactly their own now)
    {0x778B71CC7E4A4404ull, 0xABD555C9CE3808F9ull},  // 3 strip and fan (depth re-recorded: the flat fan writes exactly its own)
    {0xB0831EC28C1DC5E7ull, 0x3039439A0E940FD6ull},  // 4 points and lines
    {0x3CAAA257D72728A6ull, 0x2B448013EAEFB915ull},  // 5 solid sprites
    {0x22C75BE5A019FB47ull, 0xDFA35BD57552E0F4ull},  // 6 fogged Gouraud triangles
    {0xBA12C95DC05AA68Bull, 0x2B448013EAEFB915ull},  // 7 point-sampled sprites
    {0x20CFF847F0D2C3A6ull, 0xDFA35BD57552E0F4ull},  // 8 bilinear perspective triangles
    {0xC31ECEB5C7B22B14ull, 0x2B448013EAEFB915ull},  // 9 point-sampled sprites
    {0xBE8A505FE75820A2ull, 0xDFA35BD57552E0F4ull},  // 10 bilinear perspective triangles
    {0x86ACEEA1D2710565ull, 0x2B448013EAEFB915ull},  // 11 point-sampled sprites
    {0x24A85AF291F8D464ull, 0xDFA35BD57552E0F4ull},  // 12 bilinear perspective triangles
    {0x86ACEEA1D2710565ull, 0x2B448013EAEFB915ull},  // 13 point-sampled sprites
    {0x24A85AF291F8D464ull, 0xDFA35BD57552E0F4ull},  // 14 bilinear perspective triangles
    {0xEAB0ECE357912A10ull, 0x2B448013EAEFB915ull},  // 15 point-sampled sprites
    {0x0DC786B084AA9287ull, 0xDFA35BD57552E0F4ull},  // 16 bilinear perspective triangles
    {0xC6E939AA72753D41ull, 0x2B448013EAEFB915ull},  // 17 point-sampled sprites
    {0x16CCD95ED2B5648Dull, 0xDFA35BD57552E0F4ull},  // 18 bilinear perspective triangles
    {0xFCD59F3DECE5C9A7ull, 0x2B448013EAEFB915ull},  // 19 point-sampled sprites
    {0xB4C96B01B6BE6D41ull, 0xDFA35BD57552E0F4ull},  // 20 bilinear perspective triangles
    {0x114BAB016314D2F3ull, 0x2B448013EAEFB915ull},  // 21 point-sampled sprites
    {0xCFAAC539DD941663ull, 0xDFA35BD57552E0F4ull},  // 22 bilinear perspective triangles
    {0xEAB0ECE357912A10ull, 0x2B448013EAEFB915ull},  // 23 point-sampled sprites
    {0x0DC786B084AA9287ull, 0xDFA35BD57552E0F4ull},  // 24 bilinear perspective triangles
    {0xFCD59F3DECE5C9A7ull, 0x2B448013EAEFB915ull},  // 25 point-sampled sprites
    {0xB4C96B01B6BE6D41ull, 0xDFA35BD57552E0F4ull},  // 26 bilinear perspective triangles
    {0x114BAB016314D2F3ull, 0x2B448013EAEFB915ull},  // 27 point-sampled sprites
    {0xCFAAC539DD941663ull, 0xDFA35BD57552E0F4ull},  // 28 bilinear perspective triangles
    {0xE2BF9DD486405639ull, 0xDFA35BD57552E0F4ull},  // 29 texture functions (re-recorded: texture coordinates of one q are affine)
    {0x812E328C3FC2BF06ull, 0xDFA35BD57552E0F4ull},  // 30 texture functions
    {0x7E4E46F109B74A43ull, 0xDFA35BD57552E0F4ull},  // 31 texture functions
    {0xA38F1AAF54DA7424ull, 0xDFA35BD57552E0F4ull},  // 32 texture functions
    {0x1DA8C8FF14859C04ull, 0xDFA35BD57552E0F4ull},  // 33 texture functions
    {0x43B9A1E475543CEBull, 0xDFA35BD57552E0F4ull},  // 34 texture functions
    {0x1DA8C8FF14859C04ull, 0xDFA35BD57552E0F4ull},  // 35 texture functions
    {0x10A716014153E08Eull, 0xDFA35BD57552E0F4ull},  // 36 texture functions
    {0x08BAA3C7CD024D82ull, 0xF26DEBFD2276F721ull},  // 37 wrap modes
    {0x3F642ED2F101C781ull, 0xF26DEBFD2276F721ull},  // 38 wrap modes
    {0x83D62D970352E711ull, 0xF26DEBFD2276F721ull},  // 39 wrap modes
    {0xF8939BBC0C0863E6ull, 0xF26DEBFD2276F721ull},  // 40 wrap modes
    {0x078E1DA05284CB9Bull, 0xF26DEBFD2276F721ull},  // 41 wrap modes
    {0x366B2FC2F527479Cull, 0xF26DEBFD2276F721ull},  // 42 wrap modes
    {0xB6891612F374E99Dull, 0xF26DEBFD2276F721ull},  // 43 wrap modes
    {0x6AEEA7C74A64E60Dull, 0xF26DEBFD2276F721ull},  // 44 wrap modes
    {0x7379F0EF40A6322Eull, 0xDFA35BD57552E0F4ull},  // 45 mip levels
    {0x5ACD9E4DE4B4C9B7ull, 0xDFA35BD57552E0F4ull},  // 46 mip levels
    {0xEBC4ABC5CEE246D3ull, 0xDFA35BD57552E0F4ull},  // 47 mip levels
    {0xE00D8A58D3458EE2ull, 0xDFA35BD57552E0F4ull},  // 48 mip levels
    {0x1C072841656A7772ull, 0x54C9A124E55FD9E6ull},  // 49 alpha tests
    {0x61AB5496DA045046ull, 0x54C9A124E55FD9E6ull},  // 50 alpha tests
    {0x1C072841656A7772ull, 0xDFA35BD57552E0F4ull},  // 51 alpha tests
    {0x9D9EB957D54032DFull, 0x54C9A124E55FD9E6ull},  // 52 alpha tests
    {0x61AB5496DA045046ull, 0xDFA35BD57552E0F4ull},  // 53 alpha tests
    {0x61AB5496DA045046ull, 0xDFA35BD57552E0F4ull},  // 54 alpha tests
    {0x61AB5496DA045046ull, 0xDFA35BD57552E0F4ull},  // 55 alpha tests
    {0x61AB5496DA045046ull, 0xDFA35BD57552E0F4ull},  // 56 alpha tests
    {0xAEB468C01AD2D5DAull, 0x726D99BAD1216AF5ull},  // 57 alpha tests
    {0x61AB5496DA045046ull, 0x726D99BAD1216AF5ull},  // 58 alpha tests
    {0xAEB468C01AD2D5DAull, 0xDFA35BD57552E0F4ull},  // 59 alpha tests
    {0xB1D78924DED2D844ull, 0x726D99BAD1216AF5ull},  // 60 alpha tests
    {0xDD4F7205D439074Dull, 0xDA4384B2B4138C0Aull},  // 61 alpha tests
    {0x61AB5496DA045046ull, 0xDA4384B2B4138C0Aull},  // 62 alpha tests
    {0xDD4F7205D439074Dull, 0xDFA35BD57552E0F4ull},  // 63 alpha tests
    {0x870FE4AE60F70F36ull, 0xDA4384B2B4138C0Aull},  // 64 alpha tests
    {0x6745F0910AA90652ull, 0x7E1A743DDFD03FF0ull},  // 65 alpha tests
    {0x61AB5496DA045046ull, 0x7E1A743DDFD03FF0ull},  // 66 alpha tests
    {0x6745F0910AA90652ull, 0xDFA35BD57552E0F4ull},  // 67 alpha tests
    {0xFC6E04D9BB841B87ull, 0x7E1A743DDFD03FF0ull},  // 68 alpha tests
    {0x348BEFE811688B35ull, 0x105D10BFB8D31DFBull},  // 69 alpha tests
    {0x61AB5496DA045046ull, 0x105D10BFB8D31DFBull},  // 70 alpha tests
    {0x348BEFE811688B35ull, 0xDFA35BD57552E0F4ull},  // 71 alpha tests
    {0x07644435F3A46938ull, 0x105D10BFB8D31DFBull},  // 72 alpha tests
    {0x4DF64797C2796795ull, 0x6F2F701777169EB2ull},  // 73 alpha tests
    {0x61AB5496DA045046ull, 0x6F2F701777169EB2ull},  // 74 alpha tests
    {0x4DF64797C2796795ull, 0xDFA35BD57552E0F4ull},  // 75 alpha tests
    {0xBDE985B458040BA0ull, 0x6F2F701777169EB2ull},  // 76 alpha tests
    {0x6A8784826D063545ull, 0x16083F1603EBB7DCull},  // 77 alpha tests
    {0x61AB5496DA045046ull, 0x16083F1603EBB7DCull},  // 78 alpha tests
    {0x6A8784826D063545ull, 0xDFA35BD57552E0F4ull},  // 79 alpha tests
    {0xC401CFD4B5238D6Dull, 0x16083F1603EBB7DCull},  // 80 alpha tests
    {0x1C072841656A7772ull, 0x54C9A124E55FD9E6ull},  // 81 depth tests
    {0x1C072841656A7772ull, 0x54C9A124E55FD9E6ull},  // 82 depth tests
    {0x1C072841656A7772ull, 0x36A9AD4F5419DDA1ull},  // 83 depth tests
    {0x1C072841656A7772ull, 0x7613715DD02DF359ull},  // 84 depth tests
    {0x00231D78325743D2ull, 0xFF51CFA10F2DF75Dull},  // 85 depth tests
    {0x00231D78325743D2ull, 0xFF51CFA10F2DF75Dull},  // 86 depth tests
    {0x00231D78325743D2ull, 0x091CE5B1EFD4D06Dull},  // 87 depth tests
    {0x00231D78325743D2ull, 0xC4450C91E92ABDF9ull},  // 88 depth tests
    {0xAF022194ECFF6870ull, 0x2D873F20125ED203ull},  // 89 depth tests
    {0xAF022194ECFF6870ull, 0x2D873F20125ED203ull},  // 90 depth tests
    {0x255F08CF55AE8ACAull, 0xD3A2D7D0E62CE68Full},  // 91 depth tests
    {0xE2A4F8BB047D2176ull, 0xD41842A17C81D81Aull},  // 92 depth tests
    {0xB448FA4E33A5B706ull, 0x2D873F20125ED203ull},  // 93 depth tests
    {0xB448FA4E33A5B706ull, 0x2D873F20125ED203ull},  // 94 depth tests
    {0x40CA5583D01B1B3Cull, 0xD3A2D7D0E62CE68Full},  // 95 depth tests
    {0x153F872625449ADCull, 0xD41842A17C81D81Aull},  // 96 depth tests
    {0xE7ABBAD8DC1F4DA5ull, 0xF26DEBFD2276F721ull},  // 97 blending
    {0x505120C932B402B7ull, 0xF26DEBFD2276F721ull},  // 98 blending
    {0x4A931A32DB2BBD1Eull, 0xF26DEBFD2276F721ull},  // 99 blending
    {0x7FF20A54CEAB628Aull, 0xF26DEBFD2276F721ull},  // 100 blending
    {0xCB6FF92E860D587Cull, 0xF26DEBFD2276F721ull},  // 101 blending
    {0x024782F87A4ED173ull, 0xF26DEBFD2276F721ull},  // 102 blending
    {0x9276C1B43BE45877ull, 0xF26DEBFD2276F721ull},  // 103 blending
    {0x9A01340964D80C31ull, 0xF26DEBFD2276F721ull},  // 104 blending
    {0x7B74E2D99B8F94AAull, 0xF26DEBFD2276F721ull},  // 105 blending
    {0x226E387FA3D7AF79ull, 0xF26DEBFD2276F721ull},  // 106 blending
    {0x00231D78325743D2ull, 0xF26DEBFD2276F721ull},  // 107 blending
    {0x7223B3D5DCED7CD2ull, 0xF26DEBFD2276F721ull},  // 108 blending
    {0x975B8C04E7FE3472ull, 0xBAF72BA57B4D7EF6ull},  // 109 write masks, destination alpha test, no colour clamp
    {0x52E424F1F66D0850ull, 0xF26DEBFD2276F721ull},  // 110 sixteen-bit frame with dither
    {0x98168E49F86D7D9Bull, 0x2B89A7B488E7550Eull},  // 111 solid sprites, frame and depth formats
    {0x3A794D7877045E6Bull, 0x384AF0BEC536C317ull},  // 112 solid sprites, frame and depth formats
    {0x98168E49F86D7D9Bull, 0x2B448013EAEFB915ull},  // 113 solid sprites, frame and depth formats
    {0xB937266565851C26ull, 0x2B448013EAEFB915ull},  // 114 solid sprites, frame and depth formats
    {0xD55C05BC857BF758ull, 0xDFA35BD57552E0F4ull},  // 115 twenty-four-bit frame, textured and fogged
    // Recorded with the rasteriser before sprites sampled their texels per column and row and
    // before 16-bit frames were drawn four pixels at a time.
    {0xAA3063E1B767C657ull, 0x2B448013EAEFB915ull},  // 116 bilinear sprites
    {0xA02E415D77E968DEull, 0x2B448013EAEFB915ull},  // 117 bilinear sprites
    {0xF3593E356CD1A594ull, 0x2B448013EAEFB915ull},  // 118 bilinear sprites
    {0x7C64F6613C1EB40Bull, 0x2B448013EAEFB915ull},  // 119 bilinear sprites
    {0xF3593E356CD1A594ull, 0x2B448013EAEFB915ull},  // 120 bilinear sprites
    {0x4B6ABF3BEA5AD962ull, 0x2B448013EAEFB915ull},  // 121 bilinear sprites
    {0xE84C5D9DD2AB5549ull, 0x2B448013EAEFB915ull},  // 122 sprites over a large texture
    {0x4F16C37F6B42F15Full, 0x2B448013EAEFB915ull},  // 123 sprites over a large texture
    {0x515122748A8A9B92ull, 0x2B448013EAEFB915ull},  // 124 sprites over a large texture
    {0x3046A83642B98C23ull, 0x2B448013EAEFB915ull},  // 125 sprites over a large texture
    {0x83E8E6F57EE63185ull, 0x2B448013EAEFB915ull},  // 126 sprites over a large texture
    {0xFDB61744FD56EA97ull, 0x2B448013EAEFB915ull},  // 127 sprites over a large texture
    {0xFAE4F097ACD9BAA8ull, 0x2B448013EAEFB915ull},  // 128 sprites over a large texture
    {0xC8AA2FA4745B756Bull, 0x2B448013EAEFB915ull},  // 129 sprites over a large texture
    {0xD2C04EF12704FC9Dull, 0x2B448013EAEFB915ull},  // 130 mip level sprites
    {0xF8DC8E62FE0183D7ull, 0x2B448013EAEFB915ull},  // 131 mip level sprites
    {0x3875086BEF8F6B84ull, 0x2B448013EAEFB915ull},  // 132 mip level sprites
    {0x0C9616E6831A5FBDull, 0x2B448013EAEFB915ull},  // 133 mip level sprites
    {0x65713673F858D647ull, 0x54C9A124E55FD9E6ull},  // 134 sixteen-bit frame without depth writes
    {0x67B467A56F59571Cull, 0x54C9A124E55FD9E6ull},  // 135 sixteen-bit frame without depth writes
    {0xC314FE23EC9B76D4ull, 0x54C9A124E55FD9E6ull},  // 136 sixteen-bit frame without depth writes
    {0x1DD3DFEDCD121A9Dull, 0x54C9A124E55FD9E6ull},  // 137 sixteen-bit frame without depth writes
    {0xF83CB1E52621709Aull, 0x54C9A124E55FD9E6ull},  // 138 sixteen-bit frame without depth writes
    {0x5960CE0EAC782219ull, 0x9D590E79687555E1ull},  // 139 textures read from the frame being drawn
    {0x2771616E70149380ull, 0x9D590E79687555E1ull},  // 140 textures read from the frame being drawn (re-recorded: texture coordinates of one q are affine)
    // Recorded with the rasteriser before one-colour Gouraud spans were drawn as flat ones.
    {0x448C4A59BB44D43Eull, 0x54C9A124E55FD9E6ull},  // 141 one-colour Gouraud triangles, sixteen-bit frame
    {0x00EEDD64A9D6625Bull, 0x54C9A124E55FD9E6ull},  // 142 one-colour Gouraud triangles, sixteen-bit frame
    {0xDE6AE5F1412ACA7Bull, 0x54C9A124E55FD9E6ull},  // 143 one-colour Gouraud triangles, sixteen-bit frame
    {0x65C0F07848DC6A1Dull, 0xC760FB49CEA21E0Aull},  // 144 one-colour Gouraud triangles
    {0x00F1BB8CCD414EC0ull, 0xC760FB49CEA21E0Aull},  // 145 one-colour Gouraud triangles
    // Recorded with the rasteriser before spans were found without a division per row and
    // flat spans into 16-bit frames were written without their fragments.
    {0xE27E33ED3742D0EAull, 0x54C9A124E55FD9E6ull},  // 146 small flat triangles, sixteen-bit frame
    {0xC3B206DA73522529ull, 0x54C9A124E55FD9E6ull},  // 147 small flat triangles, sixteen-bit frame
    {0xE7AAD8F41A833602ull, 0x54C9A124E55FD9E6ull},  // 148 small flat triangles, sixteen-bit frame
    {0x5853389B2278BD20ull, 0x54C9A124E55FD9E6ull},  // 149 small flat triangles, sixteen-bit frame
    {0xE27E33ED3742D0EAull, 0x54C9A124E55FD9E6ull},  // 150 small flat triangles, sixteen-bit frame
    {0xB62BD26EA98DB699ull, 0x54C9A124E55FD9E6ull},  // 151 small flat triangles, sixteen-bit frame
    {0x6E9CB1A4062D3552ull, 0x54C9A124E55FD9E6ull},  // 152 small Gouraud triangles, sixteen-bit frame
    {0x9557AC3CF97129CEull, 0x1952881616BFAA79ull},  // 153 small Gouraud triangles
    {0x794AA21DC61AFB7Dull, 0x67DC10F668C4CB40ull},  // 154 small triangles blended to their own colour
    // Recorded with the rasteriser before textured rows were drawn four pixels at a time.
    {0xE33D8554671E6DD9ull, 0x09179927EDE5EAF1ull},  // 155 textured triangles through tests and blends
    {0xEF2B835FBF6A18EBull, 0xA0F4EAFAB697DBA8ull},  // 156 textured triangles through tests and blends
    {0x31B66C950AC29E76ull, 0xC760FB49CEA21E0Aull},  // 157 textured triangles through tests and blends
    {0x155C1B333A6B06FEull, 0x54C9A124E55FD9E6ull},  // 158 textured triangles through tests and blends
    {0x567C5C063C3BAC77ull, 0x54C9A124E55FD9E6ull},  // 159 textured triangles through tests and blends
    {0xBBF0ACEA8ABA0B71ull, 0xDFA35BD57552E0F4ull},  // 160 textured triangles through tests and blends
    {0x60C18EDAB376A424ull, 0x54C9A124E55FD9E6ull},  // 161 textured triangles through tests and blends
    {0xF9BBFF340F5E7B8Full, 0x54C9A124E55FD9E6ull},  // 162 textured triangles through tests and blends
    {0x56694645A9EDA053ull, 0x54C9A124E55FD9E6ull},  // 163 textured triangles through tests and blends
    {0xCAA1AE9DD4647982ull, 0xE7EDDFB7BC1D7090ull},  // 164 textured triangles through tests and blends
};

class GsPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_gs_pictures_" + std::to_string(::getpid());
    ::setenv("KORVO_STATE", dir_.c_str(), 1);
    ::unsetenv("KORVO_FRAMEDUMP");
    VramRelease();
  }
  void TearDown() override {
    VramRelease();
    std::filesystem::remove_all(dir_);
  }
  // The common start: a grey frame, depth 300 everywhere, depth test on (always), depth
  // written, no alpha test, no blending.
  static void Start() {
    std::memset(VramBase(), 0, kVramSize);
    GsReset();
    W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16);
    W(kGsZbuf1, uint64_t(kDepthPage));
    W(kGsScissor1, uint64_t(63) << 16 | uint64_t(63) << 48);
    W(kGsTest1, 1ull << 16 | 1ull << 17);
    W(kGsTexA, 0x80 | 0x40ull << 32);
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) {
        GsPixelStore(kPsmCt32, kFramePage * 32, 1, x, y, (0x00302010u + x * 0x10203u + y * 0x30201u) | ((x ^ y) & 7) << 29);
        GsPixelStore(kPsmZ32, kDepthPage * 32, 1, x, y, 300 + x * 5 + y * 3);
      }
  }
  static void Hashes(uint32_t fpsm, uint32_t zpsm, uint64_t* frame, uint64_t* depth) {
    uint64_t hf = 0xCBF29CE484222325ull, hz = hf;
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) {
        hf = Fnv(hf, GsPixelFetch(fpsm, kFramePage * 32, 1, x, y));
        hz = Fnv(hz, GsPixelFetch(zpsm, kDepthPage * 32, 1, x, y));
      }
    *frame = hf;
    *depth = hz;
  }
  // `draw` (after Start) by the pixel routine, then four and eight pixels at a time: what
  // `look` hashes (the frame and the depth buffer) must be the same at each width.
  static void ExpectSameAtEveryWidth(const std::string& what, const std::function<void()>& draw,
                                     const std::function<std::array<uint64_t, 2>()>& look) {
    std::array<uint64_t, 2> first{};
    for (int lanes : {1, 4, 8}) {
      GsTexRowLanesSet(lanes);
      Start();
      draw();
      const std::array<uint64_t, 2> h = look();
      if (lanes == 1) first = h;
      else EXPECT_EQ(h, first) << what << ", lanes " << lanes;
    }
    GsTexRowLanesSet(0);
  }
  static std::array<uint64_t, 2> HashesOf(uint32_t fpsm, uint32_t zpsm) {
    std::array<uint64_t, 2> h;
    Hashes(fpsm, zpsm, &h[0], &h[1]);
    return h;
  }
  std::string dir_;
};

TEST_F(GsPictures, EveryPrimitiveDrawsItsRecordedPicture) {
  std::vector<Case> cases;
  cases.push_back({"flat triangles", [] { W(kGsPrim, kGsTriangle); Triangles(false, false, false); }});
  cases.push_back({"Gouraud triangles", [] { W(kGsPrim, kGsTriangle | 1 << 3); Triangles(true, false, false); }});
  cases.push_back({"flat triangles at one depth", [] { W(kGsPrim, kGsTriangle); Triangles(false, false, false, false, 77777, 77777); }});
  cases.push_back({"strip and fan", [] {
                     W(kGsPrim, kGsTriangleStrip | 1 << 3);
                     for (int i = 0; i < 8; ++i) { W(kGsRgbaq, Rgba(i * 30, 255 - i * 30, 128, 128)); V(40 + i * 130, (i & 1) ? 900 : 60 + i * 11, 400 + uint32_t(i) * 50); }
                     W(kGsPrim, kGsTriangleFan);
                     V(512, 512, 2000); for (int i = 0; i < 6; ++i) { W(kGsRgbaq, Rgba(200, i * 40, 50, 128)); V(512 + (i % 3 - 1) * 400, 512 + (i / 3 * 2 - 1) * 380 + i * 7, 2000); }
                   }});
  cases.push_back({"points and lines", [] {
                     W(kGsPrim, kGsPoint); for (int i = 0; i < 40; ++i) { W(kGsRgbaq, Rgba(i * 6, 255, i * 3, 128)); V(i * 25 + 3, i * 23 + 5, uint32_t(i) * 100); }
                     W(kGsPrim, kGsLine | 1 << 3); W(kGsRgbaq, Rgba(255, 0, 0, 128)); V(16, 1000, 10); W(kGsRgbaq, Rgba(0, 0, 255, 128)); V(1000, 40, 5000);
                     W(kGsPrim, kGsLineStrip); for (int i = 0; i < 5; ++i) { W(kGsRgbaq, Rgba(0, 200, i * 50, 128)); V(100 + i * 190, (i & 1) * 700 + 100, 999); }
                   }});
  cases.push_back({"solid sprites", [] { W(kGsPrim, kGsSprite); Sprites(false); }});
  cases.push_back({"fogged Gouraud triangles", [] {
                     W(kGsFogCol, 0x205080); W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 5); Triangles(true, false, false, true);
                   }});
  // Every storage format, point sampled (sprites, UV) and bilinear (triangles, STQ).
  struct Fmt {
    uint32_t psm, cpsm;
  };
  for (Fmt f : {Fmt{kPsmCt32, 0}, Fmt{kPsmCt24, 0}, Fmt{kPsmCt16, 0}, Fmt{kPsmCt16s, 0}, Fmt{kPsmT8, kPsmCt32},
                Fmt{kPsmT8, kPsmCt16}, Fmt{kPsmT4, kPsmCt32}, Fmt{kPsmT4, kPsmCt16}, Fmt{kPsmT8h, kPsmCt32},
                Fmt{kPsmT4hl, kPsmCt32}, Fmt{kPsmT4hh, kPsmCt16}}) {
    cases.push_back({"point-sampled sprites", [f] {
                       TexturesMake(f.psm); W(kGsTex0_1, Tex0(f.psm, 0, true, f.cpsm));
                       W(kGsPrim, kGsSprite | 1 << 4 | 1 << 8); Sprites(true);
                     }});
    cases.push_back({"bilinear perspective triangles", [f] {
                       TexturesMake(f.psm); W(kGsTex0_1, Tex0(f.psm, 0, true, f.cpsm)); W(kGsTex1_1, 1 << 5 | 1 << 6);
                       W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 4); Triangles(true, true, true);
                     }});
  }
  for (uint32_t tfx = 0; tfx < 4; ++tfx)
    for (bool tcc : {false, true})
      cases.push_back({"texture functions", [tfx, tcc] {
                         TexturesMake(kPsmCt32); W(kGsTex0_1, Tex0(kPsmCt32, tfx, tcc)); W(kGsTex1_1, 1 << 5);
                         W(kGsAlpha1, 0x44); W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 4 | 1 << 6 | 1 << 8); Triangles(true, true, false);
                       }});
  for (uint64_t clamp : {0ull, 1ull | 1ull << 2, 2ull | 2ull << 2 | 3ull << 4 | 20ull << 14 | 5ull << 24 | 27ull << 34,
                         3ull | 3ull << 2 | 7ull << 4 | 16ull << 14 | 15ull << 24 | 2ull << 34})
    for (bool linear : {false, true})
      cases.push_back({"wrap modes", [clamp, linear] {
                         TexturesMake(kPsmCt32); W(kGsTex0_1, Tex0(kPsmCt32, 1, false)); W(kGsClamp1, clamp);
                         W(kGsTex1_1, uint64_t(linear) << 5); W(kGsPrim, kGsTriangle | 1 << 4); Triangles(false, true, true);
                         W(kGsPrim, kGsSprite | 1 << 4 | 1 << 8); Sprites(true);
                       }});
  for (uint32_t mmin : {2u, 3u, 4u, 5u})
    cases.push_back({"mip levels", [mmin] {
                       TexturesMake(kPsmCt32); W(kGsTex0_1, Tex0(kPsmCt32, 1, true)); W(kGsMipTbp1_1, uint64_t(kMipBlock) | 1ull << 14);
                       W(kGsTex1_1, 1u << 2 | 1u << 5 | uint64_t(mmin) << 6 | 1ull << 19 | uint64_t(0xFF0u) << 32);
                       W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 4); Triangles(true, true, true);
                     }});
  for (uint32_t atst = 0; atst < 8; ++atst)
    for (uint32_t afail = 0; afail < 4; ++afail)
      cases.push_back({"alpha tests", [atst, afail] {
                         W(kGsTest1, 1 | atst << 1 | 0x70 << 4 | afail << 12 | 1ull << 16 | 1ull << 17);
                         W(kGsPrim, kGsTriangle | 1 << 3); Triangles(true, false, false);
                       }});
  for (uint32_t ztst = 0; ztst < 4; ++ztst)
    for (uint32_t zpsm : {0u, 1u, 2u, 10u})
      cases.push_back({"depth tests", [ztst, zpsm] {
                         W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(zpsm) << 24); W(kGsTest1, 1ull << 16 | uint64_t(ztst) << 17);
                         W(kGsPrim, kGsTriangle | 1 << 3); Triangles(true, false, false, false, 150, 800);
                         W(kGsPrim, kGsSprite); Sprites(false, 420);
                       }});
  for (uint64_t alpha : {0x44ull, 0x48ull, 0x18ull, 0x64ull | 0x50ull << 32, 0x4Aull, 0x29ull})
    for (bool pabe : {false, true})
      cases.push_back({"blending", [alpha, pabe] {
                         W(kGsAlpha1, alpha); W(kGsPabe, pabe); W(kGsFba1, pabe);
                         W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 6); Triangles(true, false, false);
                         W(kGsPrim, kGsSprite | 1 << 6); Sprites(false);
                       }});
  cases.push_back({"write masks, destination alpha test, no colour clamp", [] {
                     W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | 0x00FF00F0ull << 32);
                     W(kGsTest1, 1ull << 14 | 1ull << 16 | 1ull << 17); W(kGsColClamp, 0); W(kGsAlpha1, 0x42 | 0xA0ull << 32);
                     W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 6); Triangles(true, false, false);
                     W(kGsZbuf1, uint64_t(kDepthPage) | 1ull << 32); W(kGsPrim, kGsSprite); Sprites(false);
                   }});
  cases.push_back({"sixteen-bit frame with dither", [] {
                     W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(kPsmCt16) << 24); W(kGsDthe, 1); W(kGsDimx, 0x4736251403172506ull);
                     W(kGsAlpha1, 0x44); W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 6); Triangles(true, false, false);
                     W(kGsPrim, kGsSprite); Sprites(false);
                   }});
  // Solid sprites (the clears) over every frame and depth pairing, with and without the
  // depth buffer laid out like the frame.
  for (auto [fpsm, zpsm] : {std::pair{kPsmCt16, kPsmZ16}, std::pair{kPsmCt16s, kPsmZ16s}, std::pair{kPsmCt16, kPsmZ32},
                            std::pair{kPsmCt32, kPsmZ24}}) {
    cases.push_back({"solid sprites, frame and depth formats", [fpsm, zpsm] {
                       W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(fpsm) << 24);
                       W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(zpsm & 0xF) << 24); W(kGsFba1, 1);
                       W(kGsPrim, kGsSprite); Sprites(false);
                     }});
  }
  cases.push_back({"twenty-four-bit frame, textured and fogged", [] {
                     W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(kPsmCt24) << 24); W(kGsFogCol, 0x804020);
                     TexturesMake(kPsmT8); W(kGsTex0_1, Tex0(kPsmT8, 0, true)); W(kGsTex1_1, 1 << 5);
                     W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 4 | 1 << 5); Triangles(true, true, true, true);
                   }});

  // Bilinear sprites, modulated and blended, in each family of storage formats.
  for (Fmt f : {Fmt{kPsmCt32, 0}, Fmt{kPsmCt16, 0}, Fmt{kPsmT8, kPsmCt32}, Fmt{kPsmT4, kPsmCt16}, Fmt{kPsmT8h, kPsmCt32},
                Fmt{kPsmT4hl, kPsmCt32}})
    cases.push_back({"bilinear sprites", [f] {
                       TexturesMake(f.psm); W(kGsTex0_1, Tex0(f.psm, 0, true, f.cpsm)); W(kGsTex1_1, 1 << 5); W(kGsAlpha1, 0x44);
                       W(kGsPrim, kGsSprite | 1 << 4 | 1 << 6 | 1 << 8); Sprites(true);
                     }});
  // Sprites over a texture of several pages, point-sampled and bilinear, repeated and clamped.
  for (uint32_t psm : {kPsmCt32, kPsmCt16, kPsmT8, kPsmT4})
    for (bool linear : {false, true})
      cases.push_back({"sprites over a large texture", [psm, linear] {
                         TexturesMake(psm); W(kGsTex0_1, LargeTextureMake(psm)); W(kGsTex1_1, uint64_t(linear) << 5);
                         W(kGsClamp1, linear ? 1 | 1 << 2 : 0); W(kGsPrim, kGsSprite | 1 << 4 | 1 << 8); Sprites(true, 500, 3);
                       }});
  // Sprites with a fixed level of detail between levels 0 and 1: a mip level, or two mixed.
  for (uint32_t mmin : {2u, 3u, 4u, 5u})
    cases.push_back({"mip level sprites", [mmin] {
                       TexturesMake(kPsmCt32); W(kGsTex0_1, Tex0(kPsmCt32, 1, true)); W(kGsMipTbp1_1, uint64_t(kMipBlock) | 1ull << 14);
                       W(kGsTex1_1, 1u << 2 | 1u << 5 | uint64_t(mmin) << 6 | uint64_t(0x008u) << 32);
                       W(kGsPrim, kGsSprite | 1 << 4 | 1 << 8); Sprites(true);
                     }});
  // Flat and Gouraud triangles into 16-bit frames without depth writes (shadow targets):
  // dither, alpha tests with each fail mode, the alpha bit forced, no colour clamp.
  struct Sixteen {
    uint32_t fpsm;
    bool gouraud, dither;
    uint64_t test;
    bool fba, clamp;
  };
  for (Sixteen t : {Sixteen{kPsmCt16, true, false, 1ull << 16 | 1ull << 17, false, true},
                    Sixteen{kPsmCt16, true, true, 1 | 5 << 1 | 0x70 << 4 | 1ull << 16 | 1ull << 17, false, true},
                    Sixteen{kPsmCt16s, true, true, 1 | 2 << 1 | 0x90 << 4 | 1 << 12 | 1ull << 16 | 1ull << 17, true, true},
                    Sixteen{kPsmCt16s, true, false, 1 | 6 << 1 | 0x60 << 4 | 2 << 12 | 1ull << 16 | 1ull << 17, false, false},
                    Sixteen{kPsmCt16, false, true, 1 | 4 << 1 | 0x58 << 4 | 3 << 12 | 1ull << 16 | 1ull << 17, true, false}})
    cases.push_back({"sixteen-bit frame without depth writes", [t] {
                       W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(t.fpsm) << 24); W(kGsZbuf1, uint64_t(kDepthPage) | 1ull << 32);
                       W(kGsDthe, t.dither); W(kGsDimx, 0x4736251403172506ull); W(kGsTest1, t.test); W(kGsFba1, t.fba);
                       W(kGsColClamp, t.clamp); W(kGsPrim, kGsTriangle | uint64_t(t.gouraud) << 3); Triangles(t.gouraud, false, false);
                     }});
  // Sprites and triangles whose texture is the frame they draw on: a pixel reads what the
  // pixels before it wrote.
  for (bool linear : {false, true})
    cases.push_back({"textures read from the frame being drawn", [linear] {
                       W(kGsTex0_1, uint64_t(kFramePage * 32) | 1ull << 14 | 6ull << 26 | 6ull << 30 | 1ull << 34 | 1ull << 35);
                       W(kGsTex1_1, uint64_t(linear) << 5); W(kGsPrim, kGsSprite | 1 << 4 | 1 << 8); Sprites(true);
                       W(kGsPrim, kGsTriangle | 1 << 4 | 1 << 8); Triangles(false, true, false);
                     }});

  // Gouraud triangles whose vertices share one colour (a shadow caster's silhouette) into
  // 16-bit frames without depth writes (dither, alpha tests that keep or drop the pixel)
  // and into the 32-bit frame with its depth, plain and anti-aliased.
  for (Sixteen t : {Sixteen{kPsmCt16s, true, false, 1ull << 16 | 1ull << 17, false, true},
                    Sixteen{kPsmCt16, true, true, 1 | 5 << 1 | 0x70 << 4 | 1 << 12 | 1ull << 16 | 1ull << 17, true, false},
                    Sixteen{kPsmCt16s, true, true, 1 | 2 << 1 | 0x90 << 4 | 1ull << 16 | 1ull << 17, false, true}})
    cases.push_back({"one-colour Gouraud triangles, sixteen-bit frame", [t] {
                       W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(t.fpsm) << 24); W(kGsZbuf1, uint64_t(kDepthPage) | 1ull << 32);
                       W(kGsDthe, t.dither); W(kGsDimx, 0x4736251403172506ull); W(kGsTest1, t.test); W(kGsFba1, t.fba);
                       W(kGsColClamp, t.clamp); W(kGsPrim, kGsTriangle | 1 << 3); Triangles(true, false, false, false, 100, 900, true);
                     }});
  for (uint32_t aa : {0u, 1u})
    cases.push_back({"one-colour Gouraud triangles", [aa] {
                       W(kGsTest1, 1ull << 16 | 2ull << 17); W(kGsPrim, kGsTriangle | 1 << 3 | aa << 7);
                       Triangles(true, false, false, false, 100, 900, true);
                     }});
  // Small flat triangles into 16-bit frames without depth writes (shadow casters): each
  // format, dither, alpha tests with the fail modes that drop the pixel or keep its frame
  // write, the alpha bit forced, no colour clamp, and a blend that gives the source colour.
  struct SmallSixteen {
    uint32_t fpsm;
    bool dither;
    uint64_t test, alpha;
    bool blend, fba, clamp;
  };
  for (SmallSixteen t : {SmallSixteen{kPsmCt16s, false, 1ull << 16 | 1ull << 17, 0, false, false, true},
                         SmallSixteen{kPsmCt16, true, 1 | 5 << 1 | 0x70 << 4 | 1ull << 16 | 1ull << 17, 0, false, true, true},
                         SmallSixteen{kPsmCt16s, true, 1 | 2 << 1 | 0x90 << 4 | 1 << 12 | 1ull << 16 | 1ull << 17, 0, false, false, false},
                         SmallSixteen{kPsmCt16, false, 1 | 6 << 1 | 0x60 << 4 | 2 << 12 | 1ull << 16 | 1ull << 17, 0, false, false, true},
                         SmallSixteen{kPsmCt16s, false, 1ull << 16 | 1ull << 17, 0x0A, true, false, true},
                         SmallSixteen{kPsmCt16, true, 1ull << 16 | 1ull << 17, 0x1A, true, true, true}})
    cases.push_back({"small flat triangles, sixteen-bit frame", [t] {
                       W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(t.fpsm) << 24); W(kGsZbuf1, uint64_t(kDepthPage) | 1ull << 32);
                       W(kGsDthe, t.dither); W(kGsDimx, 0x4736251403172506ull); W(kGsTest1, t.test); W(kGsFba1, t.fba);
                       W(kGsColClamp, t.clamp); W(kGsAlpha1, t.alpha);
                       W(kGsPrim, kGsTriangle | 1 << 3 | uint64_t(t.blend) << 6); SmallTriangles(false, 7);
                     }});
  // Small Gouraud triangles into 16-bit frames without depth writes and into the 32-bit
  // frame through the depth test, and a blend that gives the source colour there.
  cases.push_back({"small Gouraud triangles, sixteen-bit frame", [] {
                     W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(kPsmCt16) << 24); W(kGsZbuf1, uint64_t(kDepthPage) | 1ull << 32);
                     W(kGsDthe, 1); W(kGsDimx, 0x4736251403172506ull); W(kGsPrim, kGsTriangle | 1 << 3); SmallTriangles(true, 11);
                   }});
  cases.push_back({"small Gouraud triangles", [] {
                     W(kGsTest1, 1ull << 16 | 2ull << 17); W(kGsPrim, kGsTriangle | 1 << 3); SmallTriangles(true, 13);
                   }});
  cases.push_back({"small triangles blended to their own colour", [] {
                     W(kGsTest1, 1ull << 16 | 2ull << 17); W(kGsAlpha1, 0x0A); W(kGsPrim, kGsTriangle | 1 << 6); SmallTriangles(false, 17);
                   }});
  // Textured triangles (perspective, Gouraud) through the alpha and depth tests, blends,
  // 24-bit frames, 24-bit depth, masks and palette textures.
  struct Textured {
    uint32_t fpsm, zpsm, tpsm, cpsm;
    uint64_t test, alpha, tex1;
    uint32_t tfx;
    bool pabe, fba, clamp, zmsk;
    uint32_t fbmsk;
  };
  constexpr uint64_t kDepthAlways = 1ull << 16 | 1ull << 17, kGequal = 1ull << 16 | 2ull << 17, kGreater = 1ull << 16 | 3ull << 17;
  for (Textured t : {Textured{kPsmCt32, kPsmZ32, kPsmCt32, 0, 1 | 5 << 1 | 0x70 << 4 | kGequal, 0x44, 1 << 5, 0, false, false, true, false, 0},
                     Textured{kPsmCt32, kPsmZ24, kPsmCt32, 0, 1 | 2 << 1 | 0x60 << 4 | 1 << 12 | kGreater, 0x48, 1 << 5, 0, true, false, true, false, 0},
                     Textured{kPsmCt32, kPsmZ32, kPsmCt32, 0, 1 | 7 << 1 | 0x50 << 4 | 2 << 12 | kGequal, 0x64 | 0x50ull << 32, 1 << 5, 1, false, true, true, false, 0},
                     Textured{kPsmCt24, kPsmZ32, kPsmCt32, 0, kDepthAlways, 0x44, 1 << 5, 2, false, false, true, true, 0},
                     Textured{kPsmCt24, kPsmZ24, kPsmCt16, 0, 1 | 4 << 1 | 0x80 << 4 | 1 << 12 | kGequal, 0x18, 1 << 5, 0, false, true, true, false, 0},
                     Textured{kPsmCt32, kPsmZ32, kPsmCt32, 0, kDepthAlways, 0x42 | 0xA0ull << 32, 1 << 5, 3, false, false, false, false, 0x00FF00F0},
                     Textured{kPsmCt32, kPsmZ32, kPsmT4, kPsmCt16, kGequal, 0x44, 0, 3, false, false, true, true, 0},
                     Textured{kPsmCt24, kPsmZ32, kPsmT4, kPsmCt32, kDepthAlways, 0x44, 1 << 5, 0, false, false, true, true, 0},
                     Textured{kPsmCt32, kPsmZ32, kPsmCt16s, 0, kGequal, 0x44, 1 << 5, 0, false, false, true, true, 0},
                     Textured{kPsmCt32, kPsmZ32, kPsmT8, kPsmCt32, 1 | 3 << 1 | 0x40 << 4 | 3 << 12 | kGequal, 0x44, 1 << 5, 0, true, false, true, false, 0}})
    cases.push_back({"textured triangles through tests and blends", [t] {
                       W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(t.fpsm) << 24 | uint64_t(t.fbmsk) << 32);
                       W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(t.zpsm & 0xF) << 24 | uint64_t(t.zmsk) << 32);
                       W(kGsTest1, t.test); W(kGsAlpha1, t.alpha); W(kGsPabe, t.pabe); W(kGsFba1, t.fba); W(kGsColClamp, t.clamp);
                       TexturesMake(t.tpsm); W(kGsTex0_1, Tex0(t.tpsm, t.tfx, true, t.cpsm)); W(kGsTex1_1, t.tex1);
                       W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 4 | 1 << 6); Triangles(true, true, true);
                     }});

  // KORVO_GS_RECORD=FOLDER prints the table instead of checking it and writes each case's
  // picture there (done once, before a change).
  // Textured rows are drawn by the pixel routine, four pixels at a time and eight at a time
  // (where the processor can): each must give the recorded pictures.
  const bool record = std::getenv("KORVO_GS_RECORD") != nullptr;
  EXPECT_EQ(std::size(kRecorded), record ? std::size(kRecorded) : cases.size());
  for (int lanes : {0, 1, 4, 8}) {
    if (record && lanes != 0) break;
    GsTexRowLanesSet(lanes);
    for (size_t i = 0; i < cases.size(); ++i) {
      Start();
      cases[i].draw();
      const uint32_t fpsm = uint32_t(GsRegisterRead(kGsFrame1) >> 24) & 0x3F;
      const uint32_t zpsm = (uint32_t(GsRegisterRead(kGsZbuf1) >> 24) & 0xF) | 0x30;
      uint64_t frame, depth;
      Hashes(fpsm, zpsm, &frame, &depth);
      if (record) {
        // The pictures themselves, to be looked at when the table is recorded.
        std::vector<uint8_t> rgb(64 * 64 * 3);
        GsDisplaySet(GsDisplay{kFramePage, 1, fpsm, 64, 64});
        GsDisplayRgb(rgb.data());
        GsPngWrite((std::string(std::getenv("KORVO_GS_RECORD")) + "/case_" + std::to_string(i) + ".png").c_str(), rgb.data(), 64, 64);
        std::printf("    {0x%016llXull, 0x%016llXull},  // %zu %s\n", (unsigned long long)frame, (unsigned long long)depth,
                    i, cases[i].name);
        continue;
      }
      ASSERT_LT(i, std::size(kRecorded));
      EXPECT_EQ(frame, kRecorded[i][0]) << "case " << i << ": " << cases[i].name << ", lanes " << lanes;
      EXPECT_EQ(depth, kRecorded[i][1]) << "case " << i << ": " << cases[i].name << ", lanes " << lanes;
    }
  }
  GsTexRowLanesSet(0);
}

// Textured quads (two triangles, as a 2D pass draws them, some at one depth) and slanted
// triangles over every texture format the rows draw, both filters, each wrap mode, with and
// without blending and depth, with q one, another constant and varying, with and without
// fog (fog values shaded across a quad, 0 and 255 over one): four and eight pixels at a
// time (from texel rows decoded once where a row samples one, in every format) give the
// pixel routine's frame and depth bit for bit.
TEST_F(GsPictures, TexturedRowsDrawWhatThePixelRoutineDraws) {
  struct Fmt {
    uint32_t psm, cpsm;
  };
  constexpr uint64_t kClamps[] = {0, 1 | 1 << 2, 2 | 2 << 2 | 3 << 4 | 20ull << 14 | 5ull << 24 | 27ull << 34,
                                  3 | 3 << 2 | 7 << 4 | 16ull << 14 | 15ull << 24 | 2ull << 34};
  // A quad's corners in 1/16 pixel, its texture's corners in texels, the q of its four
  // corners (0: UV coordinates, q one), the fog values of its corners (null: the vertices
  // carry none) and the depth added per corner (0: one depth, as a 2D pass draws).
  auto quad = [](int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1, const float q[4],
                 const int* fog, uint32_t zStep = 50) {
    const int xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    for (int k : {0, 1, 2, 1, 2, 3}) {
      W(kGsRgbaq, Rgba(90 + 20 * k, 128, 200 - 30 * k, 100 + 20 * k, q[k] == 0 ? 1.0f : q[k]));
      if (q[k] == 0) Uv(int(us[k] * 16), int(vs[k] * 16));
      else St(us[k] / 32 * q[k], vs[k] / 32 * q[k]);
      V(xs[k], ys[k], 400 + zStep * uint32_t(k), fog != nullptr, fog ? fog[k] : 0);
    }
  };
  const int kFogShaded[4] = {255, 170, 40, 0}, kFogRising[4] = {3, 90, 200, 252}, kFogNone[4] = {255, 255, 255, 255},
            kFogAll[4] = {0, 0, 0, 0};
  for (Fmt f : {Fmt{kPsmCt32, 0}, Fmt{kPsmCt16, 0}, Fmt{kPsmCt16s, 0}, Fmt{kPsmT8, kPsmCt32}, Fmt{kPsmT4, kPsmCt16}})
    for (bool linear : {false, true})
      for (uint64_t clamp : kClamps)
        for (int look = 0; look < 8; ++look) {
          // look: bit 0 blends (and tests depth), bit 1 draws with perspective, bit 2 fogs.
          const bool blend = look & 1, perspective = look & 2, fogged = look & 4;
          auto draw = [&] {
            Start();
            W(kGsFogCol, 0x3090E0);
            TexturesMake(f.psm);
            // A 4-bit palette at entry 17 x 16, which wraps to 16: its entries 0-15 are not
            // the ones loaded.
            W(kGsTex0_1, Tex0(f.psm, blend ? 0 : 1, true, f.cpsm) | (f.psm == kPsmT4 ? 17ull << 56 : 0));
            W(kGsTex1_1, linear ? 1 << 5 | 1 << 6 : 0);  // the same filter both ways
            W(kGsClamp1, clamp);
            W(kGsAlpha1, 0x44);
            W(kGsTest1, blend ? 1ull << 16 | 2ull << 17 : 0);
            W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(!blend) << 32);
            const uint64_t prim = kGsTriangle | 1 << 4 | uint64_t(blend) << 6 | uint64_t(!perspective) << 8 | 1 << 3 |
                                  uint64_t(fogged) << 5;
            W(kGsPrim, prim);
            const float one[4] = {0, 0, 0, 0}, two[4] = {2, 2, 2, 2}, varying[4] = {0.5f, 1.0f, 1.5f, 3.0f};
            const float* q = perspective ? varying : one;
            auto fog = [&](const int* f) { return fogged ? f : nullptr; };
            // A 4:1 reduction, a magnification past the texture's edges, a mirrored one.
            quad(8, 8, 8 + 16 * 30, 8 + 16 * 20, 0.0f, 0.0f, 32.0f, 32.0f, q, fog(kFogShaded));
            // (UV coordinates cannot be negative: that quad starts left of the texture with q two.)
            quad(16 * 3 + 5, 16 * 40, 16 * 61, 16 * 63, perspective ? -6.5f : 1.5f, 3.25f, 40.0f, 19.75f, perspective ? two : one,
                 fog(kFogNone));
            quad(16 * 33, 16 * 2, 16 * 58, 16 * 37, 31.0f, 2.0f, 0.0f, 29.0f, q, fog(kFogAll));
            // Blits at one depth, as a shadow's filter passes draw them: texel for pixel one
            // texel over, a column one pixel wide, and an odd-sized one cut by the scissor.
            quad(16 * 5, 16 * 2, 16 * 37, 16 * 34, 1.0f, 1.0f, 33.0f, 33.0f, q, fog(kFogRising), 0);
            quad(16 * 40 + 8, 16 * 38, 16 * 41 + 8, 16 * 60, 3.0f, 0.0f, 4.0f, 31.0f, q, fog(kFogShaded), 0);
            quad(16 * 47 + 3, 16 * 45 + 11, 16 * 75, 16 * 71, 0.5f, 0.25f, 29.5f, 27.0f, q, fog(kFogRising), 0);
            // A reduction of more than 4:1 across, whose groups of eight lanes reach past two
            // block rows of texels.
            quad(16 * 2 + 5, 16 * 50, 16 * 8 + 9, 16 * 62, 0.5f, 0.0f, 31.5f, 32.0f, q, fog(kFogShaded), 0);
            Triangles(true, true, perspective, fogged);
          };
          uint64_t frame[3], depth[3], decoded[3];
          const int widths[3] = {1, 4, 8};
          for (int w = 0; w < 3; ++w) {
            GsTexRowLanesSet(widths[w]);
            draw();
            const uint32_t zpsm = (uint32_t(GsRegisterRead(kGsZbuf1) >> 24) & 0xF) | 0x30;
            Hashes(kPsmCt32, zpsm, &frame[w], &depth[w]);
            decoded[w] = GsTexRowsDecoded();
          }
          EXPECT_EQ(decoded[0], 0u);
          for (int w = 1; w < 3; ++w) {
            EXPECT_EQ(frame[w], frame[0]) << "format " << f.psm << ", linear " << linear << ", clamp " << clamp << ", look "
                                          << look << ", lanes " << widths[w];
            EXPECT_EQ(depth[w], depth[0]) << "format " << f.psm << ", linear " << linear << ", clamp " << clamp << ", look "
                                          << look << ", lanes " << widths[w];
            // The blits sample decoded rows in every format (eight lanes read 32-bit texels
            // where they lie while a group's lie in two block rows).
            if (f.psm != kPsmCt32 || widths[w] != 8) {
              EXPECT_GT(decoded[w], 0u) << "format " << f.psm << ", linear " << linear << ", clamp " << clamp << ", look "
                                        << look << ", lanes " << widths[w];
            }
          }
        }
  GsTexRowLanesSet(0);
}

// Textured sprites (a 2D pass's blits and reductions) in every texture format, both
// filters, each wrap mode, and in turn: plain into the 32-bit frame; blended through the
// depth test with fog and depth writes; an alpha test that keeps the frame or the depth,
// sampled from mip level 1 (a fixed level of detail); a 16-bit frame with dither and a
// write mask over a 24-bit depth buffer, reduced more than 4:1 across. Four and eight
// pixels at a time give the pixel routine's frame and depth bit for bit.
TEST_F(GsPictures, TexturedSpritesDrawWhatThePixelRoutineDraws) {
  struct Look {
    const char* name;
    uint32_t fpsm, zpsm, tfx;
    uint64_t prim, test, tex1;
    bool zmsk, dither;
    uint32_t fbmsk;
    int uvScale;
  };
  constexpr uint64_t kGequal = 1ull << 16 | 2ull << 17;
  const Look looks[] = {
      {"plain", kPsmCt32, kPsmZ32, 1, 0, 0, 0, true, false, 0, 1},
      {"blended, depth tested, fogged", kPsmCt32, kPsmZ32, 0, 1 << 5 | 1 << 6, kGequal, 0, false, false, 0, 1},
      {"alpha test keeps the frame, mip level 1", kPsmCt24, kPsmZ32, 2, 0, 1 | 5 << 1 | 0x70 << 4 | 1 << 12 | kGequal,
       1 | 1 << 2 | 2 << 6 | 16ull << 32, false, false, 0, 1},
      {"alpha test keeps the depth, mip level 1", kPsmCt32, kPsmZ24, 3, 1 << 6, 1 | 6 << 1 | 0x50 << 4 | 2 << 12 | kGequal,
       1 | 1 << 2 | 1 << 5 | 4 << 6 | 16ull << 32, false, false, 0, 1},
      {"sixteen-bit frame, dithered and masked, reduced", kPsmCt16s, kPsmZ24, 0, 1 << 6, kGequal, 0, false, true, 0x00F800F8, 3},
  };
  constexpr uint64_t kClamps[] = {0, 1 | 1 << 2, 2 | 2 << 2 | 3 << 4 | 20ull << 14 | 5ull << 24 | 27ull << 34,
                                  3 | 3 << 2 | 7 << 4 | 16ull << 14 | 15ull << 24 | 2ull << 34};
  for (uint32_t tpsm : {kPsmCt32, kPsmCt24, kPsmCt16, kPsmCt16s, kPsmT8, kPsmT4})
    for (bool linear : {false, true})
      for (uint64_t clamp : kClamps)
        for (const Look& k : looks) {
          const std::string what = "format " + std::to_string(tpsm) + ", linear " + std::to_string(linear) + ", clamp " +
                                   std::to_string(clamp) + ", " + k.name;
          ExpectSameAtEveryWidth(what, [&] {
            W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(k.fpsm) << 24 | uint64_t(k.fbmsk) << 32);
            W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(k.zpsm & 0xF) << 24 | uint64_t(k.zmsk) << 32);
            W(kGsTest1, k.test), W(kGsAlpha1, 0x44), W(kGsFogCol, 0x3090E0);
            W(kGsDthe, k.dither), W(kGsDimx, 0x4736251403172506ull);
            TexturesMake(tpsm);
            W(kGsTex0_1, Tex0(tpsm, k.tfx, true, tpsm == kPsmT4 ? kPsmCt16 : kPsmCt32));
            W(kGsMipTbp1_1, uint64_t(kMipBlock) | 1ull << 14);
            W(kGsTex1_1, k.tex1 | (linear ? 1 << 5 | 1 << 6 : 0));
            W(kGsClamp1, clamp);
            W(kGsPrim, kGsSprite | 1 << 4 | k.prim);
            W(kGsFog, 90ull << 56);
            Sprites(true, 500, k.uvScale);
          }, [&] { return HashesOf(k.fpsm, k.zpsm); });
        }
}

// Anti-aliased textured triangles, large and small, in every texture format the rows
// sample, both filters, with UV coordinates and with perspective (STQ), and in turn: plain;
// blended through the depth test with fog; into a 16-bit frame with dither; mip-mapped (a
// level of detail per pixel). The edge pixels' texture colours sampled several at a time
// give the pixel routine's frame and depth bit for bit.
TEST_F(GsPictures, AntiAliasedTexturedEdgesDrawWhatThePixelRoutineDraws) {
  constexpr uint64_t kGequal = 1ull << 16 | 2ull << 17;
  struct Look {
    const char* name;
    uint32_t fpsm;
    uint64_t prim, test, tex1;
    bool dither;
  };
  const Look looks[] = {
      {"plain", kPsmCt32, 0, 0, 0, false},
      {"blended, depth tested, fogged", kPsmCt32, 1 << 5 | 1 << 6, kGequal, 0, false},
      {"sixteen-bit frame, dithered", kPsmCt16s, 1 << 6, 0, 0, true},
      {"mip-mapped", kPsmCt32, 1 << 6, kGequal, 1 << 2 | 5 << 6, false},
  };
  for (uint32_t tpsm : {kPsmCt32, kPsmCt24, kPsmCt16, kPsmCt16s, kPsmT8, kPsmT4})
    for (bool linear : {false, true})
      for (bool stq : {false, true})
        for (const Look& k : looks) {
          const std::string what = "format " + std::to_string(tpsm) + ", linear " + std::to_string(linear) + ", stq " +
                                   std::to_string(stq) + ", " + k.name;
          ExpectSameAtEveryWidth(what, [&] {
            W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(k.fpsm) << 24);
            W(kGsTest1, k.test), W(kGsAlpha1, 0x44), W(kGsFogCol, 0x3090E0);
            W(kGsDthe, k.dither), W(kGsDimx, 0x4736251403172506ull);
            TexturesMake(tpsm);
            W(kGsTex0_1, Tex0(tpsm, 0, true, tpsm == kPsmT4 ? kPsmCt16 : kPsmCt32));
            W(kGsMipTbp1_1, uint64_t(kMipBlock) | 1ull << 14);
            W(kGsTex1_1, k.tex1 | (linear ? 1 << 5 | 1 << 6 : 0));
            W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 4 | 1 << 7 | uint64_t(!stq) << 8 | k.prim);
            Triangles(true, true, stq, (k.prim & 1 << 5) != 0);
            SmallTriangles(true, 7 + tpsm);
          }, [&] { return HashesOf(k.fpsm, kPsmZ32); });
        }
}

// A depth buffer over its frame's pages: the frame at page 2 and the depth buffer at page
// 1, 64 pixels wide, so the depth pixels of rows 32-63 are the frame pixels of rows 0-31.
// Those start at the largest depth, which fails every test, and textured triangles draw
// colours there under their depths: the rows below must test the colours drawn above them,
// as the pixel routine does, at every width.
TEST_F(GsPictures, ADepthBufferOverItsFramesPagesTestsWhatWasDrawnThere) {
  ExpectSameAtEveryWidth("frame at page 2, depth at page 1", [] {
    for (uint32_t y = 0; y < 32; ++y)
      for (uint32_t x = 0; x < 64; ++x) GsPixelStore(kPsmCt32, 2 * 32, 1, x, y, 0xFFFFFFFFu);
    W(kGsFrame1, 2 | 1ull << 16);
    W(kGsZbuf1, 1);
    W(kGsTest1, 1ull << 16 | 2ull << 17);
    TexturesMake(kPsmCt32);
    W(kGsTex0_1, Tex0(kPsmCt32, 0, true));
    W(kGsTex1_1, 1 << 5 | 1 << 6);
    W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 4);
    Triangles(true, true, true, false, 0xF0000000u, 0xF0001000u);
  }, [] {
    // The frame's pages, the depth buffer's among them.
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) h = Fnv(h, GsPixelFetch(kPsmCt32, 2 * 32, 1, x, y));
    return std::array<uint64_t, 2>{h, 0};
  });
}

// Decoded texel rows against the pixel routine where what they hold could go stale or fall
// short: a texture four times wider than a row holds drawn a narrow strip at a time (as a
// font's strip is) and clamped at its far edge, a narrow one repeated and clamped across
// a wide span, and the same texture drawn again after its palette (indices) or its
// texture alpha registers (16-bit texels) changed, which must show the new colours. Both
// filters, every format; the rows must come from decoded rows (eight lanes read 32-bit
// texels where they lie while a group's lie in two block rows, so those decode only the
// rows of a strip reduced 4:1 across).
TEST_F(GsPictures, DecodedTexelRowsFollowTheirTexture) {
  // A 512 x 16 texture at buffer width 512 with the pattern of TexturesMake.
  auto stripMake = [](uint32_t psm) {
    TexturesMake(psm);
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 512; ++x) {
        const uint32_t i = x * 7 + y * 13 + (x ^ y) * 5;
        const uint32_t v = psm == kPsmCt32 ? i * 0x01030507u : psm == kPsmCt16 || psm == kPsmCt16s ? (i * 0x1357u) & 0xFFFF : i & (psm == kPsmT8 ? 255 : 15);
        GsPixelStore(psm, kTexBlock, 8, x, y, v);
      }
    return (Tex0(psm, 1, true, psm == kPsmT4 ? kPsmCt16 : kPsmCt32) & ~(uint64_t(0x3F) << 14 | uint64_t(0xFF) << 26)) |
           8ull << 14 | 9ull << 26 | 4ull << 30;
  };
  // An axis-aligned quad with UV coordinates (texels) at one depth.
  auto quad = [](int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1) {
    const int xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    for (int k : {0, 1, 2, 1, 2, 3}) {
      W(kGsRgbaq, Rgba(128, 128, 128, 128));
      Uv(int(us[k] * 16), int(vs[k] * 16));
      V(16 * xs[k], 16 * ys[k], 500);
    }
  };
  struct Case {
    const char* name;
    std::function<void(uint32_t psm)> draw;
    bool reduced;  // draws a strip reduced 4:1 across
  };
  const Case cases[] = {
      {"a wide texture a strip at a time", [&](uint32_t psm) {
         W(kGsTex0_1, stripMake(psm));
         W(kGsClamp1, 1 | 1 << 2);
         quad(2, 2, 42, 18, 300.0f, 0.0f, 340.0f, 16.0f);
         quad(4, 22, 54, 38, 100.5f, 2.0f, 125.5f, 10.0f);
         quad(6, 42, 62, 62, 470.0f, 0.0f, 530.0f, 16.0f);  // past the right edge, clamped
         quad(10, 20, 21, 50, 200.0f, 4.0f, 244.0f, 6.0f);  // 4:1 across, a few texel rows down
       }, true},
      {"a narrow texture across a wide span", [&](uint32_t psm) {
         TexturesMake(psm);
         // The 32 x 32 texture as 8 x 8 (a texture narrower than a group's lanes).
         W(kGsTex0_1, (Tex0(psm, 1, true, psm == kPsmT4 ? kPsmCt16 : kPsmCt32) & ~(uint64_t(0xFF) << 26)) | 3ull << 26 | 3ull << 30);
         quad(1, 1, 63, 30, 0.0f, 0.0f, 50.0f, 8.0f);
         W(kGsClamp1, 1 | 1 << 2);
         quad(1, 33, 63, 63, 2.0f, 3.0f, 30.0f, 20.0f);
       }, false},
      {"a palette or texture alpha changed between draws", [&](uint32_t psm) {
         TexturesMake(psm);
         const bool indexed = psm == kPsmT8 || psm == kPsmT4;
         W(kGsTex0_1, Tex0(psm, 1, true, kPsmCt32));
         quad(0, 0, 64, 32, 0.0f, 0.0f, 32.0f, 32.0f);
         // The same texture: another palette loaded from elsewhere, then the first one's
         // memory rewritten and loaded again; 16-bit texels' alphas changed.
         if (indexed) {
           W(kGsTex0_1, Tex0(psm, 1, true, kPsmCt16));
         } else {
           W(kGsTexA, 0x10 | 1ull << 15 | 0xE0ull << 32);
         }
         quad(0, 32, 64, 64, 0.0f, 0.0f, 32.0f, 32.0f);
         for (uint32_t i = 0; i < 256; ++i) GsPixelStore(kPsmCt32, kClutBlock, 1, i % 16, i / 16, ~(i * 0x00070503u));
         W(kGsTex0_1, Tex0(psm, 1, true, kPsmCt32));
         if (!indexed) W(kGsTexA, 0x70 | 0x05ull << 32);
         quad(16, 8, 48, 56, 0.0f, 0.0f, 32.0f, 32.0f);
       }, false},
  };
  for (const Case& c : cases)
    for (uint32_t psm : {kPsmCt32, kPsmCt16, kPsmCt16s, kPsmT8, kPsmT4})
      for (bool linear : {false, true}) {
        uint64_t frame[3], depth[3], decoded[3];
        const int widths[3] = {1, 4, 8};
        for (int w = 0; w < 3; ++w) {
          GsTexRowLanesSet(widths[w]);
          Start();
          W(kGsTex1_1, linear ? 1 << 5 | 1 << 6 : 0);
          W(kGsPrim, kGsTriangle | 1 << 4 | 1 << 8);
          c.draw(psm);
          Hashes(kPsmCt32, kPsmZ32, &frame[w], &depth[w]);
          decoded[w] = GsTexRowsDecoded();
        }
        for (int w = 1; w < 3; ++w) {
          EXPECT_EQ(frame[w], frame[0]) << c.name << ", format " << psm << ", linear " << linear << ", lanes " << widths[w];
          EXPECT_EQ(depth[w], depth[0]) << c.name << ", format " << psm << ", linear " << linear << ", lanes " << widths[w];
          if (c.reduced || psm != kPsmCt32 || widths[w] != 8) {
            EXPECT_GT(decoded[w], 0u) << c.name << ", format " << psm << ", linear " << linear << ", lanes " << widths[w];
          }
        }
      }
  GsTexRowLanesSet(0);
}

// Flat triangles of every shape into a 256 x 256 16-bit frame without depth writes (a
// shadow caster's figure, drawn a row at a time by its two deciding edges): tall and thin,
// wide and flat, tiny, with an edge along the rows at the top or the bottom, a vertical
// edge, vertices on pixel centres and on pixel rows (where the two edges on one side meet
// on a row), partly off the frame and cut by the scissor, with and without dither, in both
// formats. They must leave the frame the pixel routine leaves, byte for byte.
TEST_F(GsPictures, FlatSixteenBitRowsDrawWhatThePixelRoutineDraws) {
  constexpr size_t kFrameBytes = 256 * 256 * 2;
  uint32_t r = 77;
  auto next = [&r](int n) {
    r = r * 1103515245u + 12345u;
    return int((r >> 8) % uint32_t(n));
  };
  for (int round = 0; round < 16; ++round) {
    const uint32_t seed = r, psm = round % 2 ? kPsmCt16s : kPsmCt16;
    std::vector<uint8_t> frames[2];
    for (int pass = 0; pass < 2; ++pass) {
      r = seed;
      GsTexRowLanesSet(pass == 0 ? 1 : 0);
      std::memset(VramBase(), 0, kFrameBytes);
      GsReset();
      W(kGsFrame1, 4ull << 16 | uint64_t(psm) << 24);
      W(kGsZbuf1, uint64_t(kDepthPage * 2) | 1ull << 32);
      W(kGsScissor1, uint64_t(next(20)) | uint64_t(255 - next(60)) << 16 | uint64_t(next(20)) << 32 | uint64_t(255 - next(60)) << 48);
      W(kGsTest1, 1ull << 16 | 1ull << 17);
      W(kGsDthe, (round / 2) % 2);
      W(kGsDimx, 0x4736251403172506ull);
      // Vertices 2,048 pixels in, so that the triangles can start left of and above the frame.
      W(kGsXyOffset1, 32768 | uint64_t(32768) << 32);
      W(kGsPrim, kGsTriangle);
      for (int k = 0; k < 60; ++k) {
        const int size = 8 + next(k % 3 == 0 ? 4000 : k % 3 == 1 ? 600 : 100);  // 1/16 pixel
        const int x0 = next(4400) - 200, y0 = next(4400) - 200;
        int x[3] = {x0, x0 + next(size) - size / 2, x0 + next(size)}, y[3] = {y0, y0 + next(size), y0 + next(size) - size / 2};
        if (k % 4 == 1) x[1] = x[0] / 4, x[2] = x[0] / 4 + 3;  // tall and thin
        if (k % 7 == 1) x[1] = x[0];
        if (k % 7 == 2) y[2] = y[1];
        if (k % 7 == 3) y[0] = y[1];
        if (k % 2 == 1)
          for (int i = 0; i < 3; ++i) x[i] &= ~15, y[i] &= ~15;
        if (k % 5 == 4)
          for (int i = 0; i < 3; ++i) y[i] &= ~15;
        W(kGsRgbaq, Rgba(20 + 5 * k, 250 - 4 * k, 3 * k, 40 + 3 * k));
        for (int i = 0; i < 3; ++i) V(x[i] + 32768, y[i] + 32768);
      }
      frames[pass].assign(VramBase(), VramBase() + kFrameBytes);
    }
    EXPECT_TRUE(frames[0] == frames[1]) << "round " << round << ", format " << psm;
  }
  GsTexRowLanesSet(0);
}

// Blended triangles without texture into the 32-bit frame, flat and Gouraud, through every
// selection of A, B, C and D, with a fixed alpha above one (so that sums pass 255 and
// differences fall below 0) and settings in turn: per-pixel blending, colour clamping, the
// alpha bit, alpha tests with each fail mode, each depth test, 32- and 24-bit depth and
// masked depth writes. Four pixels at a time (the rows' lanes) must give the pixel routine's
// frame and depth bit for bit. Over the grey start frame (alphas 0 to 0xE0) the triangles
// overlap, so the destination is often what an earlier triangle blended.
TEST_F(GsPictures, BlendedRowsDrawWhatThePixelRoutineDraws) {
  struct Setting {
    const char* name;
    uint32_t zpsm;
    bool gouraud, pabe, clamp, fba, zmsk;
    uint64_t test;
  };
  constexpr uint64_t kAlways = 1ull << 16 | 1ull << 17, kGequal = 1ull << 16 | 2ull << 17, kGreater = 1ull << 16 | 3ull << 17;
  constexpr uint64_t kNever = 1ull << 16;
  const Setting settings[] = {
      {"Gouraud", kPsmZ32, true, false, true, false, false, kGequal},
      {"flat", kPsmZ32, false, false, true, false, false, kGequal},
      {"Gouraud, per-pixel blending", kPsmZ32, true, true, true, false, false, kGreater},
      {"flat, per-pixel blending, 24-bit depth", kPsmZ24, false, true, true, false, false, kGequal},
      {"Gouraud, no colour clamp, alpha bit", kPsmZ32, true, false, false, true, false, kGequal},
      {"flat, no colour clamp, 24-bit depth", kPsmZ24, false, false, false, false, false, kGreater},
      {"Gouraud, depth always, writes masked", kPsmZ32, true, false, true, false, true, kAlways},
      {"flat, depth never", kPsmZ32, false, false, true, false, false, kNever},
      {"Gouraud, alpha test drops", kPsmZ32, true, false, true, false, false, 1 | 5 << 1 | 0x68 << 4 | kGequal},
      {"flat, alpha test keeps the frame, 24-bit depth", kPsmZ24, false, true, true, false, false, 1 | 2 << 1 | 0x70 << 4 | 1 << 12 | kGequal},
      {"Gouraud, alpha test keeps the depth", kPsmZ32, true, false, false, false, false, 1 | 6 << 1 | 0x58 << 4 | 2 << 12 | kGreater},
      {"Gouraud, alpha test keeps the colour, 24-bit depth", kPsmZ24, true, true, true, true, false, 1 | 3 << 1 | 0x60 << 4 | 3 << 12 | kGequal},
      {"flat, alpha test never, keeps the colour", kPsmZ32, false, false, true, false, false, 1 | 0 << 1 | 3 << 12 | kAlways},
      {"flat, alpha test equal, keeps the frame", kPsmZ32, false, false, false, true, false, 1 | 4 << 1 | 0x5E << 4 | 1 << 12 | kGequal},
  };
  uint64_t start[2];
  Start();
  Hashes(kPsmCt32, kPsmZ32, &start[0], &start[1]);
  for (const Setting& t : settings)
    for (uint32_t a = 0; a < 3; ++a)
      for (uint32_t b = 0; b < 3; ++b)
        for (uint32_t c = 0; c < 3; ++c)
          for (uint32_t d = 0; d < 3; ++d) {
            const uint64_t alpha = a | b << 2 | c << 4 | d << 6 | 0xA0ull << 32;
            uint64_t frame[2], depth[2];
            const int widths[2] = {1, 4};
            for (int w = 0; w < 2; ++w) {
              GsTexRowLanesSet(widths[w]);
              Start();
              // A 24-bit depth buffer's top bytes are not its own: they must stay.
              if (t.zpsm == kPsmZ24)
                for (uint32_t y = 0; y < 64; ++y)
                  for (uint32_t x = 0; x < 64; ++x)
                    GsPixelStore(kPsmZ32, kDepthPage * 32, 1, x, y, (300 + x * 5 + y * 3) | (x * 37 + y * 11) << 24);
              W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(t.zpsm & 0xF) << 24 | uint64_t(t.zmsk) << 32);
              W(kGsTest1, t.test), W(kGsAlpha1, alpha), W(kGsPabe, t.pabe), W(kGsColClamp, t.clamp), W(kGsFba1, t.fba);
              W(kGsPrim, kGsTriangle | uint64_t(t.gouraud) << 3 | 1 << 6);
              Triangles(t.gouraud, false, false);
              SmallTriangles(t.gouraud, 3 + a + 3 * b);
              Hashes(kPsmCt32, kPsmZ32, &frame[w], &depth[w]);
            }
            const std::string name = std::string(t.name) + ", selections " + std::to_string(a) + std::to_string(b) +
                                     std::to_string(c) + std::to_string(d);
            // (A and B the same with D the destination leave the colour as it was.)
            if (t.test != kNever && !(a == b && d == 1)) {
              EXPECT_NE(frame[0], start[0]) << name << ": nothing drawn";
            }
            EXPECT_EQ(frame[1], frame[0]) << name;
            EXPECT_EQ(depth[1], depth[0]) << name;
          }
  GsTexRowLanesSet(0);
}

// Rows the pixel routine once drew alone, now several pixels at a time: fogged untextured
// triangles (flat and Gouraud, blended or not, through the depth test), mip-mapped
// perspective triangles whose level of detail is worked out per pixel (each way of picking
// or blending the two levels, with fog), and textured triangles into 16-bit frames (with
// dither, blends, a 32-bit depth buffer and a write mask). Four and eight pixels at a time
// give the pixel routine's frame and depth bit for bit.
TEST_F(GsPictures, FoggedMipMappedAndSixteenBitRowsDrawWhatThePixelRoutineDraws) {
  constexpr uint64_t kGequal = 1ull << 16 | 2ull << 17;
  struct Case {
    std::string name;
    std::function<void()> draw;
  };
  std::vector<Case> cases;
  for (int look = 0; look < 8; ++look) {
    // look: bit 0 shades, bit 1 blends, bit 2 tests alpha (a failure keeps the colour
    // without its alpha) into a 24-bit depth buffer.
    const bool gouraud = look & 1, blend = look & 2, alpha = look & 4;
    cases.push_back({"fogged untextured, look " + std::to_string(look), [=] {
                       W(kGsFogCol, 0x3090E0); W(kGsAlpha1, 0x44);
                       W(kGsTest1, kGequal | (alpha ? 1 | 5 << 1 | 0x70 << 4 | 3 << 12 : 0));
                       if (alpha) W(kGsZbuf1, uint64_t(kDepthPage) | 1ull << 24);
                       W(kGsPrim, kGsTriangle | uint64_t(gouraud) << 3 | 1 << 5 | uint64_t(blend) << 6);
                       Triangles(gouraud, false, false, true);
                     }});
  }
  for (uint64_t mode : {2, 3, 4, 5})
    for (uint64_t k : {0x000ull, 0xFE8ull, 0x010ull})  // 0, -1.5 and 1 in 1/16
      for (bool fog : {false, true})
        cases.push_back({"mip-mapped, mode " + std::to_string(mode) + ", K " + std::to_string(k) + ", fog " + std::to_string(fog), [=] {
                           W(kGsFogCol, 0x20A040); W(kGsTest1, kGequal); W(kGsAlpha1, 0x44);
                           TexturesMake(kPsmCt32); W(kGsTex0_1, Tex0(kPsmCt32, 0, true));
                           W(kGsMipTbp1_1, uint64_t(kMipBlock) | 1ull << 14);
                           // Level of detail from q (L = 1 doubles it), one mip level above 0.
                           W(kGsTex1_1, 1 << 2 | 1 << 5 | mode << 6 | (k == 0x010 ? 1ull << 19 : 0) | k << 32);
                           W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 4 | uint64_t(fog) << 5 | 1 << 6);
                           Triangles(true, true, true, fog);
                         }});
  struct Sixteen {
    uint32_t fpsm, tpsm;
    bool dither, blend, depth, fog;
    uint32_t fbmsk;
  };
  for (Sixteen s : {Sixteen{kPsmCt16s, kPsmCt32, false, false, false, false, 0},
                    Sixteen{kPsmCt16s, kPsmCt32, true, true, true, false, 0},
                    Sixteen{kPsmCt16, kPsmCt16s, true, false, true, true, 0},
                    Sixteen{kPsmCt16, kPsmT8, false, true, false, false, 0x00F800F8},
                    Sixteen{kPsmCt16s, kPsmCt16, true, true, false, true, 0}})
    cases.push_back({"sixteen-bit frame, texture " + std::to_string(s.tpsm), [=] {
                       W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(s.fpsm) << 24 | uint64_t(s.fbmsk) << 32);
                       W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(!s.depth) << 32);
                       W(kGsTest1, s.depth ? kGequal : 0); W(kGsAlpha1, 0x44); W(kGsFogCol, 0x3090E0);
                       W(kGsDthe, s.dither); W(kGsDimx, 0x4736251403172506ull);
                       TexturesMake(s.tpsm); W(kGsTex0_1, Tex0(s.tpsm, 0, true)); W(kGsTex1_1, 1 << 5 | 1 << 6);
                       W(kGsPrim, kGsTriangle | 1 << 3 | 1 << 4 | uint64_t(s.fog) << 5 | uint64_t(s.blend) << 6);
                       Triangles(true, true, true, s.fog);
                       Triangles(false, true, false, s.fog, 300, 300);
                     }});
  // Untextured, unblended triangles into 16-bit frames with no depth written (shadow
  // targets), large and small (rows of a pixel or a few, starting anywhere in a group):
  // shaded, with dither, without the colour clamp, with alpha tests that drop the pixel or
  // keep its frame write.
  struct Plain16 {
    uint32_t fpsm;
    bool gouraud, dither, clamp;
    uint64_t alphaTest;
  };
  for (Plain16 s : {Plain16{kPsmCt16, true, false, true, 0}, Plain16{kPsmCt16s, true, true, true, 1 | 5 << 1 | 0x70 << 4},
                    Plain16{kPsmCt16, true, true, false, 1 | 2 << 1 | 0x90 << 4 | 1 << 12},
                    Plain16{kPsmCt16s, false, true, true, 1 | 6 << 1 | 0x60 << 4 | 2 << 12}})
    cases.push_back({"sixteen-bit frame, untextured, " + std::to_string(s.fpsm) + (s.gouraud ? " shaded" : "") +
                         (s.dither ? " dithered" : ""),
                     [=] {
                       W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(s.fpsm) << 24);
                       W(kGsZbuf1, uint64_t(kDepthPage) | 1ull << 32);
                       W(kGsTest1, s.alphaTest); W(kGsColClamp, s.clamp); W(kGsFba1, s.dither);
                       W(kGsDthe, s.dither); W(kGsDimx, 0x4736251403172506ull);
                       W(kGsPrim, kGsTriangle | uint64_t(s.gouraud) << 3);
                       Triangles(s.gouraud, false, false);
                       SmallTriangles(s.gouraud, 5 + s.fpsm);
                       W(kGsColClamp, 1); W(kGsFba1, 0);
                     }});
  for (const Case& c : cases) {
    uint64_t frame[3], depth[3];
    const int widths[3] = {1, 4, 8};
    for (int w = 0; w < 3; ++w) {
      GsTexRowLanesSet(widths[w]);
      Start();
      c.draw();
      const uint32_t fpsm = uint32_t(GsRegisterRead(kGsFrame1) >> 24) & 0x3F;
      const uint32_t zpsm = (uint32_t(GsRegisterRead(kGsZbuf1) >> 24) & 0xF) | 0x30;
      Hashes(fpsm, zpsm, &frame[w], &depth[w]);
    }
    for (int w = 1; w < 3; ++w) {
      EXPECT_EQ(frame[w], frame[0]) << c.name << ", lanes " << widths[w];
      EXPECT_EQ(depth[w], depth[0]) << c.name << ", lanes " << widths[w];
    }
  }
  GsTexRowLanesSet(0);
}

// Depth that changes steeply across a row, in rows that start anywhere in a group of
// lanes: from mid-range to the top of a 32-bit buffer, and across the top of a 24-bit
// one (where it is clamped), drawn twice so that the second draw's depth test passes on
// one side of each triangle and fails on the other. Untextured and textured (UV and STQ),
// fogged or not: every lane's depth must be the pixel routine's.
TEST_F(GsPictures, SteepDepthRowsDrawWhatThePixelRoutineDraws) {
  struct Range {
    uint32_t zpsm, z0, z1, again0, again1;
  };
  constexpr Range kRanges[] = {{kPsmZ32, 0x80000000u, 0xFFFFFFF0u, 0x9000000Fu, 0xEFFFFF00u},
                               {kPsmZ24, 0x00E00000u, 0x01200000u, 0x00F00003u, 0x01000000u}};
  for (const Range& r : kRanges)
    for (int texture = 0; texture < 3; ++texture)  // none, UV, STQ
      for (bool fog : {false, true}) {
        // A fogged vertex carries 24 bits of depth: a 32-bit buffer then sees the low ones.
        uint64_t frame[3], depth[3];
        const int widths[3] = {1, 4, 8};
        for (int w = 0; w < 3; ++w) {
          GsTexRowLanesSet(widths[w]);
          Start();
          W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(r.zpsm & 0xF) << 24);
          W(kGsTest1, 1ull << 16 | 2ull << 17);
          W(kGsFogCol, 0x3090E0);
          if (texture) TexturesMake(kPsmCt32), W(kGsTex0_1, Tex0(kPsmCt32, 0, true)), W(kGsTex1_1, 1 << 5 | 1 << 6);
          W(kGsPrim, kGsTriangle | 1 << 3 | uint64_t(texture != 0) << 4 | uint64_t(fog) << 5 | uint64_t(texture == 1) << 8);
          Triangles(true, texture != 0, texture == 2, fog, r.z0, r.z1);
          Triangles(true, texture != 0, texture == 2, fog, r.again0, r.again1);
          Hashes(kPsmCt32, r.zpsm, &frame[w], &depth[w]);
        }
        for (int w = 1; w < 3; ++w) {
          const std::string what = "depth " + std::to_string(r.zpsm) + ", texture " + std::to_string(texture) + ", fog " +
                                   std::to_string(fog) + ", lanes " + std::to_string(widths[w]);
          EXPECT_EQ(frame[w], frame[0]) << what;
          EXPECT_EQ(depth[w], depth[0]) << what;
        }
      }
  GsTexRowLanesSet(0);
}


// A row's depths several pixels at a time are the ones stepped pixel by pixel: remainders
// that fall a few units short of a whole area (or land on one) after several steps, where
// a float quotient of a large area rounds the wrong way; rising and falling depths; depths
// held at zero, at the top of a 24- and a 32-bit buffer; an area too large for 32 bits;
// spans that start and end inside a group of lanes.
TEST(GsDepthLanes, ARowsDepthsAreThePixelByPixelOnes) {
  struct Case {
    const char* name;
    GsDepthStep step;
    int64_t zq, zr, lo, hi;
  };
  constexpr int64_t kBig = (int64_t(1) << 27) - 1;
  const Case cases[] = {
      {"short of whole areas", {1000, 0xFFFFFFFFu, kBig, 5, kBig - 1}, 0, 3, 0, 40},
      {"short of whole areas, mid-group", {1000, 0xFFFFFFFFu, kBig, 5, kBig - 1}, 0, 6, 3, 12},
      {"short by two each step", {70000, 0xFFFFFFFFu, kBig - 2, -3, kBig - 4}, 0, 9, 1, 30},
      {"onto whole areas", {1000, 0xFFFFFFFFu, kBig, 2, 1}, 7, kBig - 4, 0, 20},
      {"a small area", {123456, 0xFFFFFFu, 7, 11, 5}, 0, 6, 2, 29},
      {"flat in the quotient", {555, 0xFFFFFFFFu, 1000003, 0, 999999}, 0, 500000, 5, 37},
      {"held at zero", {20, 0xFFFFFFFFu, 1000, -3, 500}, 0, 0, 0, 23},
      {"held at the top of 24 bits", {0xFFFFF0, 0xFFFFFFu, 1000, 3, 700}, 0, 0, 1, 22},
      {"held at the top of 32 bits", {0xFFFFFFF0ll, 0xFFFFFFFFu, 1000, 3, 700}, 0, 0, 0, 15},
      {"an area past 32 bits", {5000, 0xFFFFFFFFu, int64_t(1) << 33, 1, (int64_t(1) << 33) - 1}, 0, 2, 0, 17},
  };
  for (const int width : {8, 4}) {
    GsTexRowLanesSet(width);
    for (const Case& c : cases) {
      uint32_t lanes[8];
      int64_t zq = c.zq, zr = c.zr;
      const int n = GsDepthLanes(c.step, c.lo, c.lo, c.hi, &zq, &zr, lanes);
      if (n != width) break;  // (not on this processor)
      // Pixel by pixel, from the span's first.
      int64_t q = c.zq, r = c.zr;
      std::vector<uint32_t> want;
      for (int64_t x = c.lo; x <= c.hi; ++x) {
        const int64_t z = c.step.cz + q;
        want.push_back(std::min(z <= 0 ? 0u : z >= 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(z), c.step.zmax));
        q += c.step.stepQ, r += c.step.stepR;
        if (r >= c.step.area) r -= c.step.area, ++q;
      }
      zq = c.zq, zr = c.zr;
      for (int64_t x0 = c.lo & ~int64_t(n - 1); x0 <= c.hi; x0 += n) {
        GsDepthLanes(c.step, x0, c.lo, c.hi, &zq, &zr, lanes);
        for (int i = 0; i < n; ++i) {
          const int64_t x = x0 + i;
          const uint32_t expected = x < c.lo || x > c.hi ? 0u : want[size_t(x - c.lo)];
          EXPECT_EQ(lanes[i], expected) << c.name << ", pixel " << x << ", " << n << " lanes";
        }
      }
      EXPECT_EQ(zq, q) << c.name << ", " << n << " lanes";
      EXPECT_EQ(zr, r) << c.name << ", " << n << " lanes";
    }
  }
  GsTexRowLanesSet(0);
}

// The mip levels a pixel samples follow from its level of detail K + log2(1 / |q|) x 2^L,
// with log2 as the C library's log2f gives it: the level, the filter and, where two levels
// are mixed, the weight in 1/256. Held to that for q across the whole float range (both
// signs, subnormals, zero, infinity) and for q whose level of detail falls on, or a few
// steps either side of, each point where the level or the weight changes, in each
// minification mode, with several K and L and a fixed level of detail.
TEST(GsLevels, TheLevelOfDetailIsTheOneTheLibrarysLog2Gives) {
  struct Case {
    uint32_t mode, top, scaleLog2;
    int k16;  // K in 1/16
    bool magLinear, fixed;
  };
  const Case cases[] = {{5, 6, 0, 0, true, false},  {3, 4, 2, -24, false, false}, {5, 6, 1, -124, true, false},
                        {4, 6, 3, 5, true, false},  {2, 2, 1, 32, false, false},  {1, 0, 0, 0, false, false},
                        {5, 6, 0, 40, true, true},  {3, 6, 3, 2047, true, false}};
  for (const Case& c : cases) {
    const uint64_t tex1 = uint64_t(c.fixed) | uint64_t(c.top) << 2 | uint64_t(c.magLinear) << 5 | uint64_t(c.mode) << 6 |
                          uint64_t(c.scaleLog2) << 19 | uint64_t(uint32_t(c.k16) & 0xFFF) << 32;
    const float k = float(c.k16) / 16.0f, scale = float(1 << c.scaleLog2);
    auto expected = [&](float q) {
      float lod = k;
      if (!c.fixed && q != 1.0f) lod += std::log2(1.0f / std::max(std::fabs(q), 1e-20f)) * scale;
      const bool minLinear = c.mode == 1 || c.mode == 4 || c.mode == 5;
      const int top = int(c.top);
      if (lod <= 0.0f) return GsLevels{0, 0, c.magLinear, 0};
      if (c.mode < 2 || top == 0) return GsLevels{0, 0, minLinear, 0};
      if (c.mode == 2 || c.mode == 4) {
        const int l = std::min(int(lod + 0.5f), top);
        return GsLevels{l, l, minLinear, 0};
      }
      const int l0 = std::min(int(lod), top), l1 = std::min(l0 + 1, top);
      return GsLevels{l0, l1, minLinear, l0 == l1 ? 0 : int((lod - float(int(lod))) * 256.0f)};
    };
    int wrong = 0;
    auto check = [&](float q) {
      const GsLevels got = GsLevelsOf(tex1, q), want = expected(q);
      if (std::isnan(q)) return;  // (a NaN's levels are whatever a NaN converts to)
      if (got.l0 != want.l0 || got.l1 != want.l1 || got.linear != want.linear || got.weight != want.weight) {
        if (++wrong <= 5)
          ADD_FAILURE() << "mode " << c.mode << " K " << k << " L " << c.scaleLog2 << " q " << q << ": " << got.l0 << "/" << got.l1
                        << "/" << got.weight << " against " << want.l0 << "/" << want.l1 << "/" << want.weight;
      }
    };
    // Across the float range, a step of 10,651 bit patterns at a time.
    for (uint64_t bits = 0; bits < 0x80000000ull; bits += 10651) {
      check(std::bit_cast<float>(uint32_t(bits)));
      check(-std::bit_cast<float>(uint32_t(bits)));
    }
    check(0.0f), check(std::numeric_limits<float>::infinity()), check(1.0f);
    // On and about each 1/256 of the level of detail from -1 to 8.
    for (int n = -256; n <= 8 * 256; ++n) {
      const float q = std::exp2(-(float(n) / 256.0f - k) / scale);
      for (int step = -3; step <= 3; ++step) check(std::bit_cast<float>(std::bit_cast<uint32_t>(q) + uint32_t(step)));
    }
  }
}
}  // namespace
}  // namespace plat
