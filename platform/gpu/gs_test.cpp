#include "platform/gpu/gs.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/vram.h"

namespace plat {
namespace {

// A 64-pixel-wide 32-bit frame buffer at page 0 and a 32-bit depth buffer at page 10.
constexpr uint32_t kFramePage = 0, kDepthPage = 10, kTexBlock = 1024;

class Gs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_gs_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    ::setenv("KORVO_STATE", dir_.c_str(), 1);
    ::unsetenv("KORVO_FRAMEDUMP");
    VramRelease();
    std::memset(VramBase(), 0, kVramSize);
    GsReset();
    W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16);  // 64 wide, 32-bit
    W(kGsZbuf1, uint64_t(kDepthPage) | 1ull << 32);    // 32-bit depth, writes masked
    W(kGsScissor1, uint64_t(63) << 16 | uint64_t(63) << 48);
    W(kGsTest1, 1ull << 16 | 1ull << 17);  // depth test on, always
  }
  void TearDown() override {
    VramRelease();
    std::filesystem::remove_all(dir_);
  }
  static void W(uint8_t reg, uint64_t v) { GsRegisterWrite(reg, v); }
  static uint64_t Rgba(int r, int g, int b, int a) {
    return uint64_t(r) | uint64_t(g) << 8 | uint64_t(b) << 16 | uint64_t(a) << 24 | uint64_t(std::bit_cast<uint32_t>(1.0f)) << 32;
  }
  static void Vertex(int x, int y, uint32_t z = 0) {
    W(kGsXyz2, uint64_t(uint32_t(x * 16)) | uint64_t(uint32_t(y * 16)) << 16 | uint64_t(z) << 32);
  }
  static uint32_t Px(int x, int y) { return GsPixelFetch(kPsmCt32, kFramePage * 32, 1, uint32_t(x), uint32_t(y)); }
  static void Fill(uint32_t v) {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) GsPixelStore(kPsmCt32, kFramePage * 32, 1, uint32_t(x), uint32_t(y), v);
  }
  static void Sprite(int x0, int y0, int x1, int y1, uint64_t prim = kGsSprite) {
    W(kGsPrim, prim);
    Vertex(x0, y0);
    Vertex(x1, y1);
  }
  // Uploads pixels through the image path (tag, registers, image quadwords).
  static void Upload(uint32_t psm, uint32_t block, uint32_t w, uint32_t h, const std::vector<uint8_t>& bytes) {
    W(kGsBitBltBuf, uint64_t(block) << 32 | uint64_t(1) << 48 | uint64_t(psm) << 56);
    W(kGsTrxPos, 0);
    W(kGsTrxReg, uint64_t(w) | uint64_t(h) << 32);
    W(kGsTrxDir, 0);
    std::vector<uint8_t> data = bytes;
    data.resize((data.size() + 15) / 16 * 16);
    std::vector<uint8_t> packet(16);
    const uint64_t tag = uint64_t(data.size() / 16) | 1ull << 15 | 2ull << 58;
    std::memcpy(packet.data(), &tag, 8);
    packet.insert(packet.end(), data.begin(), data.end());
    ASSERT_TRUE(GsPacketRun(packet.data(), packet.size()));
  }
  std::string dir_;
};

TEST_F(Gs, GouraudTriangleInterpolatesAndKeepsItsEdges) {
  W(kGsPrim, kGsTriangle | 1 << 3);
  W(kGsRgbaq, Rgba(255, 0, 0, 128));
  Vertex(0, 0);
  W(kGsRgbaq, Rgba(0, 255, 0, 128));
  Vertex(60, 0);
  W(kGsRgbaq, Rgba(0, 0, 255, 128));
  Vertex(0, 60);
  EXPECT_EQ(Px(0, 0) & 0xFFFFFF, 0x0000FFu) << "the first vertex's colour";
  const uint32_t mid = Px(20, 20);
  EXPECT_NEAR(int(mid & 255), 85, 3);
  EXPECT_NEAR(int((mid >> 8) & 255), 85, 3);
  EXPECT_NEAR(int((mid >> 16) & 255), 85, 3);
  EXPECT_NEAR(int(Px(30, 0) & 255), 128, 3) << "half way along the top edge";
  EXPECT_EQ(Px(40, 40), 0u) << "beyond the long edge";
  EXPECT_EQ(Px(60, 0), 0u) << "the right end of the top edge is not the triangle's";

  // Flat shading takes the colour of the last vertex.
  Fill(0);
  W(kGsPrim, kGsTriangle);
  W(kGsRgbaq, Rgba(255, 0, 0, 128));
  Vertex(0, 0);
  Vertex(60, 0);
  W(kGsRgbaq, Rgba(0, 0, 255, 128));
  Vertex(0, 60);
  EXPECT_EQ(Px(5, 5) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(Gs, TrianglesSharingAnEdgeDrawEachPixelOnce) {
  // Adding blend: Cs + Cd. A pixel drawn twice would read 2 x 40.
  W(kGsAlpha1, 0u | 2u << 2 | 2u << 4 | 1u << 6 | 0x80ull << 32);  // (Cs - 0) x FIX + Cd
  W(kGsRgbaq, Rgba(40, 40, 40, 128));
  for (auto tri : {std::array<int, 6>{3, 3, 40, 3, 3, 40}, std::array<int, 6>{40, 3, 40, 40, 3, 40}}) {
    W(kGsPrim, kGsTriangle | 1 << 6);
    Vertex(tri[0], tri[1]);
    Vertex(tri[2], tri[3]);
    Vertex(tri[4], tri[5]);
  }
  for (int y = 3; y < 40; ++y)
    for (int x = 3; x < 40; ++x) ASSERT_EQ(Px(x, y) & 0xFF, 40u) << x << "," << y;
  EXPECT_EQ(Px(40, 20), 0u);
  EXPECT_EQ(Px(20, 40), 0u);
}

// Anti-aliasing (the primitive's bit 7): the pixels drawn without it stay exactly as they
// are; pixels the fill rule leaves out but the primitive covers in part take the colour over
// what is there in the share covered, without writing depth; nothing farther is touched.
TEST_F(Gs, AntiAliasedEdgesBlendTheirCoverageAndKeepTheRest) {
  W(kGsZbuf1, kDepthPage);  // depth written
  const uint32_t colour = 0x80326496u;  // (150, 100, 50, 128)
  auto depth = [](int x, int y) { return GsPixelFetch(kPsmZ32, kDepthPage * 32, 1, uint32_t(x), uint32_t(y)); };
  struct Case {
    const char* what;
    uint32_t prim;
    std::vector<std::array<int, 2>> vertices;
  };
  const Case cases[] = {
      {"a slanted triangle", kGsTriangle, {{{5, 4}}, {{50, 17}}, {{19, 55}}}},
      {"a quad of two triangles (no seam on the shared edge)", kGsTriangleStrip, {{{8, 8}}, {{45, 12}}, {{4, 40}}, {{41, 50}}}},
      {"a slanted line", kGsLine, {{{3, 5}}, {{57, 30}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<std::vector<uint32_t>, 2> frames, depths;
    for (int aa = 0; aa < 2; ++aa) {
      Fill(0);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) GsPixelStore(kPsmZ32, kDepthPage * 32, 1, uint32_t(x), uint32_t(y), 0);
      W(kGsPrim, c.prim | (aa ? 1u << 7 : 0u));
      W(kGsRgbaq, Rgba(150, 100, 50, 128));
      for (const auto& v : c.vertices) Vertex(v[0], v[1], 5000);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) frames[aa].push_back(Px(x, y)), depths[aa].push_back(depth(x, y));
    }
    int partial = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const size_t i = size_t(y) * 64 + size_t(x);
        if (frames[0][i] != 0) {
          ASSERT_EQ(frames[1][i], colour) << x << "," << y;
          ASSERT_EQ(depths[1][i], 5000u) << x << "," << y;
          continue;
        }
        ASSERT_EQ(depths[1][i], 0u) << "an edge pixel writes no depth: " << x << "," << y;
        const uint32_t p = frames[1][i];
        if (p == 0) continue;
        ++partial;
        // Over black: every channel a share of the colour's, less than all of it.
        const int r = p & 255, g = (p >> 8) & 255, b = (p >> 16) & 255;
        ASSERT_TRUE(r > 0 && r < 150 && g < 100 && b < 50 && r * 100 / 150 - g <= 1 && g * 50 / 100 - b <= 1)
            << std::hex << p << std::dec << " at " << x << "," << y;
        // Next to a pixel drawn without anti-aliasing.
        bool beside = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            beside = beside || (nx >= 0 && ny >= 0 && nx < 64 && ny < 64 && frames[0][size_t(ny) * 64 + size_t(nx)] != 0);
          }
        ASSERT_TRUE(beside) << x << "," << y;
      }
    EXPECT_GT(partial, 30) << "the outline is softened";
  }
}

TEST_F(Gs, SpriteCoversHalfOpenRectangleInsideScissorAndOffset) {
  W(kGsXyOffset1, uint64_t(100 * 16) | uint64_t(200 * 16) << 32);
  W(kGsScissor1, uint64_t(2) | uint64_t(30) << 16 | uint64_t(0) << 32 | uint64_t(63) << 48);
  W(kGsRgbaq, Rgba(1, 2, 3, 4));
  Sprite(100, 200, 140, 210);
  EXPECT_EQ(Px(1, 0), 0u) << "left of the scissor";
  EXPECT_EQ(Px(2, 0), 0x04030201u);
  EXPECT_EQ(Px(30, 9), 0x04030201u);
  EXPECT_EQ(Px(31, 9), 0u) << "right of the scissor";
  EXPECT_EQ(Px(10, 10), 0u) << "the bottom edge is not covered";
}

// A sprite into a frame masked whole (a clear of the depth buffer alone, as the device
// clears it in strips 32 pixels wide) writes its depth over its rectangle, held to the
// depth format's range, and leaves every frame pixel as it was: 32- and 16-bit frames,
// 32-, 24- and 16-bit depth, a strip off the blocks' edges, an alpha test that always
// passes and dither on.
TEST_F(Gs, ASpriteIntoAMaskedFrameWritesItsDepthAlone) {
  struct Case {
    uint32_t fpsm, zpsm;
  };
  for (Case c : {Case{kPsmCt32, kPsmZ32}, Case{kPsmCt32, kPsmZ24}, Case{kPsmCt16s, kPsmZ16s}, Case{kPsmCt16, kPsmZ32}}) {
    SCOPED_TRACE(std::to_string(c.fpsm) + " " + std::to_string(c.zpsm));
    auto frameAt = [&](uint32_t x, uint32_t y) { return GsPixelFetch(c.fpsm, kFramePage * 32, 1, x, y); };
    auto depthAt = [&](uint32_t x, uint32_t y) { return GsPixelFetch(c.zpsm, kDepthPage * 32, 1, x, y); };
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) {
        GsPixelStore(c.fpsm, kFramePage * 32, 1, x, y, 0x51C3A7E9u * (x + 64 * y + 1));
        GsPixelStore(c.zpsm, kDepthPage * 32, 1, x, y, 1000 + x + 64 * y);
      }
    std::vector<uint32_t> frame;
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) frame.push_back(frameAt(x, y));
    W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(c.fpsm) << 24 | 0xFFFFFFFFull << 32);
    W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(c.zpsm & 0xF) << 24);
    W(kGsTest1, 1 | 1 << 1 | 1ull << 16 | 1ull << 17);
    W(kGsDthe, 1);
    W(kGsRgbaq, Rgba(10, 20, 30, 40));
    W(kGsPrim, kGsSprite);
    const uint32_t z = 0x12345678u, kept = c.zpsm == kPsmZ32 ? z : c.zpsm == kPsmZ24 ? 0xFFFFFF : 0xFFFF;
    Vertex(3, 5, z);
    Vertex(45, 30, z);
    Vertex(45, 0, z);  // a second strip, from a block's edge to past the first's right
    Vertex(61, 64, z);
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) {
        const bool inside = (x >= 3 && x < 45 && y >= 5 && y < 30) || (x >= 45 && x < 61);
        ASSERT_EQ(frameAt(x, y), frame[y * 64 + x]) << x << ", " << y;
        ASSERT_EQ(depthAt(x, y), inside ? kept : 1000 + x + 64 * y) << x << ", " << y;
      }
    W(kGsDthe, 0);
  }
}

TEST_F(Gs, PointsLinesStripsAndFans) {
  W(kGsRgbaq, Rgba(9, 9, 9, 9));
  W(kGsPrim, kGsPoint);
  Vertex(5, 6);
  EXPECT_EQ(Px(5, 6), 0x09090909u);
  W(kGsPrim, kGsLine);
  Vertex(0, 10);
  Vertex(10, 10);
  EXPECT_EQ(Px(0, 10), 0x09090909u);
  EXPECT_EQ(Px(9, 10), 0x09090909u);
  W(kGsPrim, kGsLineStrip);
  Vertex(0, 20);
  Vertex(10, 20);
  Vertex(10, 30);
  EXPECT_EQ(Px(10, 25), 0x09090909u) << "the strip's second segment";
  W(kGsPrim, kGsTriangleStrip);
  Vertex(0, 40);
  Vertex(20, 40);
  Vertex(0, 50);
  Vertex(20, 50);
  EXPECT_EQ(Px(2, 48), 0x09090909u);
  EXPECT_EQ(Px(18, 48), 0x09090909u) << "the strip's second triangle";
  W(kGsPrim, kGsTriangleFan);
  Vertex(40, 40);
  Vertex(60, 40);
  Vertex(60, 60);
  Vertex(40, 60);
  EXPECT_EQ(Px(58, 42), 0x09090909u);
  EXPECT_EQ(Px(42, 58), 0x09090909u) << "the fan's second triangle";
  W(kGsPrim, kGsTriangle);
  W(kGsXyz3, 0);  // a vertex without drawing
  EXPECT_EQ(GsCountersGet().primitives > 0, true);
}

// One texel per format, uploaded through the image path and drawn as a decal sprite.
// A one-colour sprite writing depth fills frame and depth block by block, each in its own
// arrangement: it must leave what the pixel routine leaves (the same sprite behind an alpha
// test that always passes but is not "always"), where the depth buffer is laid out like the
// frame or not, keeps a byte of each word (24-bit) or is 16-bit behind a 32-bit frame.
TEST_F(Gs, ASolidSpriteWritesTheDepthThePixelRoutineWrites) {
  struct Case {
    uint32_t fpsm, zpsm;
  };
  for (Case c : {Case{kPsmCt16, kPsmZ32}, Case{kPsmCt16s, kPsmZ32}, Case{kPsmCt16s, kPsmZ24}, Case{kPsmCt16, kPsmZ16s},
                 Case{kPsmCt16s, kPsmZ16s}, Case{kPsmCt32, kPsmZ16}, Case{kPsmCt32, kPsmZ24}, Case{kPsmCt32, kPsmZ32}}) {
    SCOPED_TRACE(std::to_string(c.fpsm) + " " + std::to_string(c.zpsm));
    std::vector<uint8_t> after[2];
    for (int pass = 0; pass < 2; ++pass) {
      for (uint32_t i = 0; i < 8 * 8192; ++i) {
        const uint32_t word = 0x9E3779B9u * (i + 1);
        std::memcpy(VramBase() + 4 * i, &word, 4);
      }
      W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(c.fpsm) << 24);
      W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(c.zpsm & 0xF) << 24);
      // Always, or greater or equal to 0: the second is no fill.
      W(kGsTest1, (pass == 0 ? 1 | 1 << 1 : 1 | 5 << 1) | 1ull << 16 | 1ull << 17);
      W(kGsRgbaq, Rgba(200, 120, 30, 140));
      W(kGsPrim, kGsSprite);
      const uint32_t z = 0x12345678u;
      Vertex(3, 5, z);
      Vertex(45, 30, z);
      Vertex(16, 32, z);  // whole blocks of either arrangement
      Vertex(48, 48, z);
      after[pass].assign(VramBase(), VramBase() + 32 * 8192);
    }
    EXPECT_TRUE(after[0] == after[1]);
  }
}

TEST_F(Gs, TexturedSpriteInEveryPixelFormat) {
  struct Case {
    const char* name;
    uint32_t psm, cpsm;
    std::vector<uint8_t> texels;  // a 2 x 1 texture as the image path packs it
    std::vector<uint8_t> clut;    // CT32 (4 bytes) or CT16 (2 bytes) entries, stored order
    uint32_t expect[2];
  };
  // Palettes go up as rectangles at buffer width 1: 16 x 16 entries, 8 x 2 for 4-bit
  // indices. Entry 9 of an 8-bit palette is the rectangle's 17th (8-15 and 16-23 swap).
  std::vector<uint8_t> clut8(256 * 4, 0);
  const uint32_t e9 = 0x80112233u, e3 = 0x80445566u;
  std::memcpy(&clut8[17 * 4], &e9, 4);
  std::memcpy(&clut8[3 * 4], &e3, 4);
  std::vector<uint8_t> clut4(16 * 2, 0);
  const uint16_t red16 = 0x801F, blue16 = 0x7C00;
  std::memcpy(&clut4[2 * 2], &red16, 2);
  std::memcpy(&clut4[5 * 2], &blue16, 2);
  const Case cases[] = {
      {"ct32", kPsmCt32, 0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x80}, {}, {0x44332211u, 0x80776655u}},
      {"ct24", kPsmCt24, 0, {0x11, 0x22, 0x33, 0x00, 0x00, 0x00}, {}, {0x80332211u, 0x00000000u}},
      {"ct16", kPsmCt16, 0, {0x1F, 0x80, 0xE0, 0x03}, {}, {0x800000F8u, 0x8000F800u}},
      {"t8", kPsmT8, kPsmCt32, {9, 3}, clut8, {e9, e3}},
      {"t4", kPsmT4, kPsmCt16, {0x52}, clut4, {0x800000F8u, 0x80F80000u}},
      {"t8h", kPsmT8h, kPsmCt32, {9, 3}, clut8, {e9, e3}},
      {"t4hl", kPsmT4hl, kPsmCt16, {0x52}, clut4, {0x800000F8u, 0x80F80000u}},
      {"t4hh", kPsmT4hh, kPsmCt16, {0x52}, clut4, {0x800000F8u, 0x80F80000u}},
  };
  // Texture alpha: 0x80 for a 16-bit texel's set bit and for 24-bit texels, 0 for black
  // 24-bit texels (alpha expansion on).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(0xDEADBEEF);
    W(kGsTexA, 0x80 | 1u << 15 | 0x80ull << 32);
    const uint32_t clutBlock = 2048;
    if (!c.clut.empty()) {
      const bool eight = c.clut.size() / (c.cpsm == kPsmCt32 ? 4 : 2) == 256;
      Upload(c.cpsm, clutBlock, eight ? 16 : 8, eight ? 16 : 2, c.clut);
    }
    Upload(c.psm, kTexBlock, 2, 1, c.texels);
    // 2 x 1 texture (log2 1 x 0), alpha from the texture, decal, palette loaded now.
    W(kGsTex0_1, uint64_t(kTexBlock) | 1ull << 14 | uint64_t(c.psm) << 20 | 1ull << 26 | 1ull << 34 | 1ull << 35 |
                     uint64_t(clutBlock) << 37 | uint64_t(c.cpsm) << 51 | 1ull << 61);
    W(kGsClamp1, 1 | 1 << 2);
    W(kGsPrim, kGsSprite | 1 << 4 | 1 << 8);
    W(kGsUv, 0);
    Vertex(0, 0);
    W(kGsUv, uint64_t(2 * 16) | uint64_t(1 * 16) << 16);
    Vertex(2, 1);
    EXPECT_EQ(Px(0, 0), c.expect[0]);
    EXPECT_EQ(Px(1, 0), c.expect[1]);
    EXPECT_EQ(Px(2, 0), 0xDEADBEEFu) << "outside the sprite";
  }
}

// A 4-bit texture's palette is the 16 entries its load put at the palette offset (CSA) x
// 16, not the first 16: two palettes loaded at offsets 0 and 5 each show where the texture
// is drawn with their offset, point sampled, as a sprite and as a quad of two triangles.
TEST_F(Gs, FourBitTexturesReadThePaletteAtTheirOffset) {
  const uint32_t clutA = 2048, clutB = 2080;
  std::vector<uint8_t> a(16 * 4), b(16 * 4);
  uint32_t colourA[16], colourB[16];
  for (uint32_t i = 0; i < 16; ++i) {
    colourA[i] = 0x80000000u | (i * 0x000F0301u + 0x10);
    colourB[i] = 0x80000000u | (0xFFu - i * 9) << 16 | (i * 13) << 8 | 0x40;
    std::memcpy(&a[i * 4], &colourA[i], 4);
    std::memcpy(&b[i * 4], &colourB[i], 4);
  }
  Upload(kPsmCt32, clutA, 8, 2, a);
  Upload(kPsmCt32, clutB, 8, 2, b);
  for (uint32_t psm : {kPsmT4, kPsmT4hh}) {
    SCOPED_TRACE(psm);
    Fill(0xDEADBEEF);
    Upload(psm, kTexBlock, 8, 1, {0x10, 0x32, 0x54, 0x76});  // indices 0 to 7
    // 8 x 1 texels, decal with the texture's alpha, point sampled, clamped.
    auto tex0 = [psm](uint32_t cbp, uint32_t csa, bool load) {
      return uint64_t(kTexBlock) | 1ull << 14 | uint64_t(psm) << 20 | 3ull << 26 | 1ull << 34 | 1ull << 35 |
             uint64_t(cbp) << 37 | uint64_t(kPsmCt32) << 51 | uint64_t(csa) << 56 | uint64_t(load) << 61;
    };
    W(kGsTex0_1, tex0(clutA, 0, true));
    W(kGsTex0_1, tex0(clutB, 5, true));
    W(kGsTex1_1, 0);
    W(kGsClamp1, 1 | 1 << 2);
    W(kGsRgbaq, Rgba(128, 128, 128, 128));
    auto sprite = [](int y) {
      W(kGsPrim, kGsSprite | 1 << 4 | 1 << 8);
      W(kGsUv, 0);
      Vertex(0, y);
      W(kGsUv, uint64_t(8 * 16) | uint64_t(1 * 16) << 16);
      Vertex(8, y + 1);
    };
    auto quad = [](int y) {
      W(kGsPrim, kGsTriangleStrip | 1 << 4 | 1 << 8);
      for (int k = 0; k < 4; ++k) {
        W(kGsUv, uint64_t((k & 1) * 8 * 16) | uint64_t((k >> 1) * 16) << 16);
        Vertex((k & 1) * 8, y + (k >> 1));
      }
    };
    sprite(0);
    quad(1);
    W(kGsTex0_1, tex0(clutA, 0, false));  // the offset of the first load, nothing loaded
    sprite(2);
    quad(3);
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(Px(x, 0), colourB[x]) << "sprite, offset 5, column " << x;
      EXPECT_EQ(Px(x, 1), colourB[x]) << "triangles, offset 5, column " << x;
      EXPECT_EQ(Px(x, 2), colourA[x]) << "sprite, offset 0, column " << x;
      EXPECT_EQ(Px(x, 3), colourA[x]) << "triangles, offset 0, column " << x;
    }
  }
}

TEST_F(Gs, TextureWrapModesAndBilinearFilter) {
  // A 4 x 1 texture: 0, 40, 80, 120 in red.
  std::vector<uint8_t> texels;
  for (int i = 0; i < 4; ++i) texels.insert(texels.end(), {uint8_t(i * 40), 0, 0, 0x80});
  Upload(kPsmCt32, kTexBlock, 4, 1, texels);
  const uint64_t tex0 = uint64_t(kTexBlock) | 1ull << 14 | 2ull << 26 | 1ull << 34 | 1ull << 35;
  struct Case {
    const char* name;
    uint64_t mode;    // both directions
    uint64_t minMax;  // region bounds of u
    uint64_t tex1;
    int u16;  // texel coordinate of the sampled pixel x 16
    int red;
  } cases[] = {
      {"repeat", 0, 0, 0, 5 * 16, 40},
      {"clamp", 1, 0, 0, 9 * 16, 120},
      {"region clamp", 2, uint64_t(1) << 4 | uint64_t(2) << 14, 0, 0, 40},
      {"region repeat", 3, uint64_t(1) << 4 | uint64_t(2) << 14, 0, 1 * 16, 120},  // (1 & 1) | 2 = 3
      {"nearest", 1, 0, 0, 24, 40},
      {"bilinear on a texel centre", 1, 0, 1 << 5, 24, 40},
      {"bilinear between two texels", 1, 0, 1 << 5, 32, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W(kGsTex0_1, tex0);
    W(kGsClamp1, c.mode | c.mode << 2 | c.minMax);
    W(kGsTex1_1, c.tex1);
    W(kGsPrim, kGsSprite | 1 << 4 | 1 << 8);
    W(kGsUv, uint64_t(c.u16));
    Vertex(0, 0);
    W(kGsUv, uint64_t(c.u16));
    Vertex(1, 1);
    EXPECT_NEAR(int(Px(0, 0) & 255), c.red, 1);
  }
}

TEST_F(Gs, AlphaBlendingSelectorsAndFixedAlpha) {
  // Destination 100, source 200 with alpha 64 (half of 128).
  struct Case {
    const char* name;
    uint64_t alpha;
    bool pabe;
    int srcAlpha;
    int expect;
  } cases[] = {
      {"(Cs-Cd)*As+Cd", 0 | 1 << 2 | 0 << 4 | 1 << 6, false, 64, 150},
      {"(Cs-0)*FIX+0, FIX 0x40", 0 | 2 << 2 | 2 << 4 | 2 << 6 | 0x40ull << 32, false, 64, 100},
      {"(Cd-Cs)*Ad+Cs", 1 | 0 << 2 | 1 << 4 | 0 << 6, false, 64, 100},  // Ad 0x80: Cd
      {"(0-0)*As+Cd", 2 | 2 << 2 | 0 << 4 | 1 << 6, false, 64, 100},
      {"per-pixel: alpha below 0x80 not blended", 2 | 2 << 2 | 0 << 4 | 1 << 6, true, 64, 200},
      {"clamp above 255", 0 | 2 << 2 | 2 << 4 | 1 << 6 | 0x80ull << 32, false, 64, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(0x80646464);  // 100, alpha 0x80
    W(kGsAlpha1, c.alpha);
    W(kGsPabe, c.pabe ? 1 : 0);
    W(kGsRgbaq, Rgba(200, 200, 200, c.srcAlpha));
    Sprite(0, 0, 4, 4, kGsSprite | 1 << 6);
    EXPECT_EQ(int(Px(1, 1) & 255), c.expect);
  }
  // Without colour clamp the sum wraps.
  Fill(0x80646464);
  W(kGsPabe, 0);
  W(kGsColClamp, 0);
  W(kGsAlpha1, 0 | 2 << 2 | 2 << 4 | 1 << 6 | 0x80ull << 32);
  Sprite(0, 0, 4, 4, kGsSprite | 1 << 6);
  EXPECT_EQ(int(Px(1, 1) & 255), (200 + 100) & 255);
}

// Depth is interpolated exactly: a triangle whose vertices share a depth writes that depth
// into every pixel it covers, and a vertex on a pixel's sample point gives that pixel its
// own depth, however large.
TEST_F(Gs, FlatTrianglesWriteTheirOwnDepthAndVerticesTheirs) {
  const uint32_t sentinel = 0xA5A5A5A5u;
  auto depth = [](int x, int y) { return GsPixelFetch(kPsmZ32, kDepthPage * 32, 1, uint32_t(x), uint32_t(y)); };
  W(kGsZbuf1, uint64_t(kDepthPage));  // 32-bit depth, written
  const uint32_t depths[] = {77777u, 0x00FFFFFFu, 0x12345678u, 0xFFFFFFF0u};
  struct Tri {
    int x[3], y[3];
  } tris[] = {{{2, 61, 5}, {1, 7, 60}}, {{63, 0, 40}, {0, 30, 63}}, {{10, 50, 12}, {20, 22, 59}}};
  for (uint32_t z : depths)
    for (const Tri& t : tris) {
      SCOPED_TRACE(testing::Message() << "depth " << z);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) GsPixelStore(kPsmZ32, kDepthPage * 32, 1, uint32_t(x), uint32_t(y), sentinel);
      W(kGsPrim, kGsTriangle | 1 << 3);
      for (int i = 0; i < 3; ++i) {
        W(kGsRgbaq, Rgba(100, 100, 100, 128));
        Vertex(t.x[i], t.y[i], z);
      }
      int written = 0;
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const uint32_t d = depth(x, y);
          if (d == sentinel) continue;
          ++written;
          ASSERT_EQ(d, z) << x << "," << y;
        }
      EXPECT_GT(written, 600);
    }
  // Three different depths: the top-left vertex's pixel is drawn and has its depth.
  for (uint32_t z : {0x12345678u, 0xFFFFFFF0u, 0x00ABCDEFu}) {
    W(kGsPrim, kGsTriangle);
    Vertex(10, 10, z);
    Vertex(60, 10, z / 3);
    Vertex(14, 60, z / 7);
    EXPECT_EQ(depth(10, 10), z);
  }
}

TEST_F(Gs, DepthTestMethodsAndDepthWrites) {
  struct Case {
    const char* name;
    uint32_t method;
    uint32_t z;
    bool drawn;
  } cases[] = {
      {"never", 0, 900, false},   {"always", 1, 100, true},   {"gequal, equal", 2, 500, true},
      {"gequal, less", 2, 499, false}, {"greater, equal", 3, 500, false}, {"greater", 3, 501, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(0);
    GsPixelStore(kPsmZ32, kDepthPage * 32, 1, 1, 1, 500);
    W(kGsZbuf1, kDepthPage);  // writes on
    W(kGsTest1, 1ull << 16 | uint64_t(c.method) << 17);
    W(kGsRgbaq, Rgba(7, 7, 7, 7));
    W(kGsPrim, kGsSprite);
    Vertex(1, 1, c.z);
    Vertex(2, 2, c.z);
    EXPECT_EQ(Px(1, 1) != 0, c.drawn);
    EXPECT_EQ(GsPixelFetch(kPsmZ32, kDepthPage * 32, 1, 1, 1), c.drawn ? c.z : 500u);
  }
  // Masked depth writes leave the depth buffer alone; 16-bit depth clamps.
  W(kGsZbuf1, kDepthPage | 1ull << 32);
  W(kGsTest1, 1ull << 16 | 1ull << 17);
  Sprite(1, 1, 2, 2);
  EXPECT_EQ(GsPixelFetch(kPsmZ32, kDepthPage * 32, 1, 1, 1), 501u) << "what the last case wrote";
  W(kGsZbuf1, kDepthPage | 2ull << 24);
  W(kGsPrim, kGsSprite);
  Vertex(3, 3, 0x123456);
  Vertex(4, 4, 0x123456);
  EXPECT_EQ(GsPixelFetch(kPsmZ16, kDepthPage * 32, 1, 3, 3), 0xFFFFu);
}

TEST_F(Gs, AlphaTestFailModesFogMasksAndSecondContext) {
  struct Case {
    const char* name;
    uint32_t afail;
    uint32_t colour, depth;
  } cases[] = {
      {"keep", 0, 0x11111111u, 1},
      {"frame only", 1, 0x10203040u, 1},
      {"depth only", 2, 0x11111111u, 77},
      {"colour only", 3, 0x11203040u, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(0x11111111);
    GsPixelStore(kPsmZ32, kDepthPage * 32, 1, 0, 0, 1);
    W(kGsZbuf1, kDepthPage);
    // Alpha test: pass when alpha >= 0x80; the pixel's alpha 0x10 fails.
    W(kGsTest1, 1 | 5 << 1 | 0x80 << 4 | uint64_t(c.afail) << 12 | 1ull << 16 | 1ull << 17);
    W(kGsRgbaq, Rgba(0x40, 0x30, 0x20, 0x10));
    W(kGsPrim, kGsSprite);
    Vertex(0, 0, 77);
    Vertex(1, 1, 77);
    EXPECT_EQ(Px(0, 0), c.colour);
    EXPECT_EQ(GsPixelFetch(kPsmZ32, kDepthPage * 32, 1, 0, 0), c.depth);
  }
  W(kGsTest1, 1ull << 16 | 1ull << 17);
  W(kGsZbuf1, kDepthPage | 1ull << 32);

  // Fog 0 gives the fog colour; 255 the pixel's own.
  Fill(0);
  W(kGsFogCol, 0x00FF00);
  W(kGsRgbaq, Rgba(200, 0, 0, 0x80));
  W(kGsPrim, kGsSprite | 1 << 5);
  W(kGsXyzf2, uint64_t(0) | uint64_t(0) << 56);
  W(kGsXyzf2, uint64_t(16 * 1) | uint64_t(16 * 1) << 16 | uint64_t(0) << 56);
  EXPECT_EQ(Px(0, 0) & 0xFFFFFF, 0x00FE00u);

  // Write mask: masked bits keep the old pixel.
  Fill(0xAABBCCDD);
  W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | 0xFF00FF00ull << 32);
  W(kGsRgbaq, Rgba(0x11, 0x22, 0x33, 0x44));
  Sprite(0, 0, 1, 1);
  EXPECT_EQ(Px(0, 0), 0xAA33CC11u);

  // Context 2: its own frame register, chosen by the primitive's context bit.
  W(kGsFrame2, uint64_t(kFramePage) | 1ull << 16);
  W(kGsScissor2, uint64_t(63) << 16 | uint64_t(63) << 48);
  W(kGsTest2, 1ull << 16 | 1ull << 17);
  W(kGsZbuf2, kDepthPage | 1ull << 32);
  W(kGsFrame1, uint64_t(20) | 1ull << 16);  // context 1 points elsewhere
  W(kGsRgbaq, Rgba(1, 1, 1, 1));
  Sprite(5, 5, 6, 6, kGsSprite | 1 << 9);
  EXPECT_EQ(Px(5, 5), 0x01010101u);
}

TEST_F(Gs, SixteenBitFramesDitherAndKeepTheirFormat) {
  W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(kPsmCt16) << 24);
  W(kGsRgbaq, Rgba(0xF8, 0x08, 0x80, 0x80));
  Sprite(0, 0, 4, 4);
  EXPECT_EQ(GsPixelFetch(kPsmCt16, 0, 1, 0, 0), uint32_t(0x1F | 1 << 5 | 0x10 << 10 | 0x8000));
  // Dither matrix entry (0, 0) = -4 with dithering on: 0x08 - 4 = 4 -> 0 in five bits.
  W(kGsDimx, 4);
  W(kGsDthe, 1);
  Sprite(0, 0, 4, 4);
  EXPECT_EQ((GsPixelFetch(kPsmCt16, 0, 1, 0, 0) >> 5) & 0x1F, 0u);
  EXPECT_EQ((GsPixelFetch(kPsmCt16, 0, 1, 1, 0) >> 5) & 0x1F, 1u) << "entry (0, 1) is 0";
}

// A triangle covers pixel (x, y) when every edge function at (16 x, 16 y) in 1/16 pixel,
// w = dx (Y - y0) - dy (X - x0) along the edge from (x0, y0) to (x1, y1) of the triangle
// turned clockwise on the screen, is positive, or zero on a top or left edge (dy < 0, or
// dy = 0 and dx > 0), and the pixel lies before its right and bottom corners. Rows are
// worked out per edge without testing each pixel, so every pixel of many triangles, small
// and wide, on and off the pixel grid, is checked against that rule.
TEST_F(Gs, TrianglesCoverThePixelsOfTheFillRule) {
  uint32_t r = 99;
  auto next = [&r](int n) {
    r = r * 1103515245u + 12345u;
    return int((r >> 8) % uint32_t(n));
  };
  W(kGsPrim, kGsTriangle);
  W(kGsRgbaq, Rgba(255, 255, 255, 255));
  int wrong = 0;
  for (int k = 0; k < 1000 && wrong == 0; ++k) {
    const int size = 4 + next(k % 3 == 0 ? 1000 : k % 3 == 1 ? 500 : 100);
    const int x0 = next(1100) - 40, y0 = next(1100) - 40;
    int x[3] = {x0, x0 + next(size) - size / 2, x0 + next(size)}, y[3] = {y0, y0 + next(size), y0 + next(size) - size / 2};
    if (k % 4 == 1)
      for (int i = 0; i < 3; ++i) x[i] &= ~15, y[i] &= ~15;
    if (k % 5 == 2) y[2] = y[1];
    if (k % 7 == 3) x[1] = x[0];
    for (int i = 0; i < 3; ++i) x[i] &= 0xFFFF, y[i] &= 0xFFFF;  // unsigned: a vertex left of 0 lies far right
    Fill(0);
    for (int i = 0; i < 3; ++i) W(kGsXyz2, uint64_t(x[i]) | uint64_t(y[i]) << 16);
    int64_t area = int64_t(x[1] - x[0]) * (y[2] - y[0]) - int64_t(y[1] - y[0]) * (x[2] - x[0]);
    if (area < 0) std::swap(x[1], x[2]), std::swap(y[1], y[2]);
    const int maxX = std::max({x[0], x[1], x[2]}), maxY = std::max({y[0], y[1], y[2]});
    for (int py = 0; py < 64; ++py)
      for (int px = 0; px < 64; ++px) {
        const int64_t X = 16 * px, Y = 16 * py;
        bool in = area != 0 && X < maxX && Y < maxY;
        for (int i = 0; i < 3 && in; ++i) {
          const int a = (i + 1) % 3, b = (i + 2) % 3;
          const int64_t dx = x[b] - x[a], dy = y[b] - y[a];
          const int64_t w = dx * (Y - y[a]) - dy * (X - x[a]);
          in = w > 0 || (w == 0 && (dy < 0 || (dy == 0 && dx > 0)));
        }
        if ((Px(px, py) != 0) != in) {
          ADD_FAILURE() << "triangle " << k << " (" << x[0] << "," << y[0] << ") (" << x[1] << "," << y[1] << ") (" << x[2]
                        << "," << y[2] << "): pixel " << px << "," << py << (in ? " left out" : " drawn");
          ++wrong;
        }
      }
  }
}

// Triangles into 16-bit frames without depth writes are drawn a span or four pixels at a
// time; a write mask on bits no 16-bit pixel keeps (each channel's low three, alpha's low
// seven) changes no pixel but sends every pixel through the pixel routine, so the two
// frames must be the same. Small and large triangles, flat and Gouraud, over the formats,
// dither, alpha tests, the alpha bit, colour clamping and a blend that gives the source.
TEST_F(Gs, SixteenBitSpansMatchThePixelRoutine) {
  struct Case {
    const char* name;
    uint32_t fpsm;
    bool gouraud, dither;
    uint64_t test, alpha;
    bool fba, clamp;
  };
  constexpr uint64_t kAlways = 1ull << 16 | 1ull << 17;
  const Case cases[] = {
      {"flat", kPsmCt16s, false, false, kAlways, 0, false, true},
      {"flat, dither, alpha bit", kPsmCt16, false, true, kAlways, 0, true, true},
      {"flat, alpha test drops", kPsmCt16s, false, false, 1 | 5 << 1 | 0x70 << 4 | kAlways, 0, false, true},
      {"flat, alpha test keeps the frame", kPsmCt16, false, true, 1 | 2 << 1 | 0x90 << 4 | 1 << 12 | kAlways, 0, false, false},
      {"flat, blended to the source", kPsmCt16s, false, false, kAlways, 0x0A, false, true},
      {"Gouraud", kPsmCt16, true, false, kAlways, 0, false, true},
      {"Gouraud, dither, no clamp", kPsmCt16s, true, true, 1 | 6 << 1 | 0x60 << 4 | 2 << 12 | kAlways, 0, true, false},
  };
  auto frame = [](uint32_t fpsm) {
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) pixels.push_back(GsPixelFetch(fpsm, 0, 1, x, y));
    return pixels;
  };
  auto draw = [&frame](const Case& c, uint32_t fbmsk) {
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) GsPixelStore(c.fpsm, 0, 1, x, y, (x * 0x0421u + y * 0x1357u) & 0xFFFF);
    const std::vector<uint32_t> before = frame(c.fpsm);
    W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(c.fpsm) << 24 | uint64_t(fbmsk) << 32);
    W(kGsDthe, c.dither);
    W(kGsDimx, 0x4736251403172506ull);
    W(kGsTest1, c.test);
    W(kGsAlpha1, c.alpha);
    W(kGsFba1, c.fba);
    W(kGsColClamp, c.clamp);
    W(kGsPrim, kGsTriangle | 1 << 3 | uint64_t(c.alpha != 0) << 6);
    uint32_t r = 5;
    auto next = [&r](int n) {
      r = r * 1103515245u + 12345u;
      return int((r >> 8) % uint32_t(n));
    };
    for (int k = 0; k < 60; ++k) {
      // In 1/16 pixel: from under a pixel to past 32 pixels across, some 60 across.
      const int size = 8 + next(k % 5 == 4 ? 960 : k % 2 ? 520 : 90), x0 = next(1100) - 40, y0 = next(1100) - 40;
      const int x[3] = {x0, x0 + next(size) - size / 2, x0 + next(size)};
      int y[3] = {y0, y0 + next(size), y0 + next(size) - size / 2};
      if (k % 7 == 3) y[2] = y[1];  // a horizontal edge
      for (int i = 0; i < 3; ++i) {
        if (c.gouraud || i == 0) W(kGsRgbaq, Rgba(30 + 3 * k + 70 * i, 240 - 3 * k, 40 * i + 2 * k, 30 + 3 * k + 60 * i));
        W(kGsXyz2, uint64_t(uint32_t(x[i]) & 0xFFFF) | uint64_t(uint32_t(y[i]) & 0xFFFF) << 16);
      }
    }
    const std::vector<uint32_t> after = frame(c.fpsm);
    EXPECT_NE(after, before) << c.name << ": nothing drawn";
    return after;
  };
  for (const Case& c : cases) EXPECT_EQ(draw(c, 0), draw(c, 0x07070707u)) << c.name;
}

TEST_F(Gs, ImageTransfersOutAndBetweenBuffers) {
  std::vector<uint8_t> texels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  Upload(kPsmCt32, kTexBlock, 2, 2, texels);
  W(kGsBitBltBuf, uint64_t(kTexBlock) | 1ull << 16);
  W(kGsTrxPos, 0);
  W(kGsTrxReg, 2 | 2ull << 32);
  W(kGsTrxDir, 1);
  uint8_t out[16] = {};
  EXPECT_EQ(GsImageRead(out, sizeof out), 16u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 16), texels);
  EXPECT_EQ(GsImageRead(out, sizeof out), 0u) << "the rectangle is done";

  // Local to local: the 2 x 2 block to (10, 20) of the frame buffer.
  W(kGsBitBltBuf, uint64_t(kTexBlock) | 1ull << 16 | uint64_t(kFramePage * 32) << 32 | 1ull << 48);
  W(kGsTrxPos, uint64_t(10) << 32 | uint64_t(20) << 48);
  W(kGsTrxDir, 2);
  EXPECT_EQ(Px(11, 21), 0x100F0E0Du);
}

TEST_F(Gs, MipLevelsByLevelOfDetail) {
  // Level 0: 4 x 4 red at kTexBlock; level 1: 2 x 2 green 64 blocks further.
  std::vector<uint8_t> red, green;
  for (int i = 0; i < 16; ++i) red.insert(red.end(), {200, 0, 0, 0x80});
  for (int i = 0; i < 4; ++i) green.insert(green.end(), {0, 200, 0, 0x80});
  Upload(kPsmCt32, kTexBlock, 4, 4, red);
  Upload(kPsmCt32, kTexBlock + 64, 2, 2, green);
  W(kGsTex0_1, uint64_t(kTexBlock) | 1ull << 14 | 2ull << 26 | 2ull << 30 | 1ull << 34 | 1ull << 35);
  W(kGsMipTbp1_1, uint64_t(kTexBlock + 64) | 1ull << 14);
  struct Case {
    const char* name;
    int k16;        // K in sixteenths
    uint32_t mmin;  // minification mode
    int expectRed, expectGreen;
  } cases[] = {
      {"magnified", -16, 2, 200, 0},
      {"nearest level", 16, 2, 0, 200},
      {"no mipmapping", 16, 0, 200, 0},
      {"between levels", 8, 3, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fixed level of detail, one mip level above the base, the case's filter.
    W(kGsTex1_1, 1 | 1u << 2 | uint64_t(c.mmin) << 6 | uint64_t(uint32_t(c.k16) & 0xFFF) << 32);
    W(kGsPrim, kGsSprite | 1 << 4 | 1 << 8);
    W(kGsUv, uint64_t(16) | uint64_t(16) << 16);
    Vertex(0, 0);
    W(kGsUv, uint64_t(16) | uint64_t(16) << 16);
    Vertex(1, 1);
    EXPECT_NEAR(int(Px(0, 0) & 255), c.expectRed, 2);
    EXPECT_NEAR(int((Px(0, 0) >> 8) & 255), c.expectGreen, 2);
  }
}

TEST_F(Gs, TwentyFourBitPixelsStraddlingQuadwordsArriveWhole) {
  // 16 pixels of 3 bytes: pixels 5 and 10 cross a quadword boundary.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 16; ++i) bytes.insert(bytes.end(), {uint8_t(i), uint8_t(i + 100), uint8_t(i + 200)});
  Upload(kPsmCt24, kTexBlock, 16, 1, bytes);
  for (uint32_t x : {0u, 5u, 10u, 15u})
    EXPECT_EQ(GsPixelFetch(kPsmCt24, kTexBlock, 1, x, 0), x | (x + 100) << 8 | (x + 200) << 16) << x;
}

// Host-to-local transfers in the formats textures and palettes come in and two others,
// fed a quadword at a time, all at once and in uneven pieces: every pixel of the rectangle
// lands where its place in the stream says (rows ending inside a quadword, the rectangle
// ending inside the last one, rows crossing blocks, pages and the buffer's width) and
// nothing around it changes.
TEST_F(Gs, ImageTransfersPlaceEveryPixelOfTheRectangle) {
  const struct {
    const char* name;
    uint32_t psm, bits;
  } formats[] = {{"ct32", kPsmCt32, 32}, {"ct24", kPsmCt24, 24}, {"ct16", kPsmCt16, 16}, {"ct16s", kPsmCt16s, 16},
                 {"t8", kPsmT8, 8},      {"t4", kPsmT4, 4},      {"t8h", kPsmT8h, 8}};
  const struct {
    const char* name;
    uint32_t x, y, w, h, width64;  // the rectangle and the buffer's width
    size_t piece;                   // quadwords fed at a time (0: all)
  } shapes[] = {{"small, a quadword at a time", 3, 7, 13, 5, 1, 1},
                {"small, at once", 3, 7, 13, 5, 1, 0},
                {"past the buffer's width, at once", 37, 21, 150, 9, 2, 0},
                {"past the buffer's width, in pieces of 7", 37, 21, 150, 9, 2, 7}};
  for (const auto& c : formats)
    for (const auto& sh : shapes) {
      SCOPED_TRACE(std::string(c.name) + ", " + sh.name);
      const uint32_t mask = c.bits == 32 ? 0xFFFFFFFFu : (1u << c.bits) - 1;
      const uint32_t around = 0x5A5A5A5Au & mask;
      // The rows around the rectangle inside the buffer's width; the pixels of the rows
      // past it lie in the pages of rows far below, which nothing here reads.
      const uint32_t across = sh.width64 * 64, rows = sh.y + sh.h + 3;
      for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < across; ++x) GsPixelStore(c.psm, kTexBlock, sh.width64, x, y, around);
      auto value = [&](uint32_t i) { return (i * 0x9E3779B1u + 7) & mask; };
      std::vector<uint8_t> bytes;
      for (uint32_t i = 0; i < sh.w * sh.h; ++i) {
        if (c.bits == 4) {
          if (i % 2 == 0) bytes.push_back(uint8_t(value(i)));
          else bytes.back() = uint8_t(bytes.back() | value(i) << 4);
          continue;
        }
        for (uint32_t b = 0; b < c.bits / 8; ++b) bytes.push_back(uint8_t(value(i) >> (8 * b)));
      }
      bytes.resize((bytes.size() + 15) / 16 * 16, 0xEE);
      W(kGsBitBltBuf, uint64_t(kTexBlock) << 32 | uint64_t(sh.width64) << 48 | uint64_t(c.psm) << 56);
      W(kGsTrxPos, uint64_t(sh.x) << 32 | uint64_t(sh.y) << 48);
      W(kGsTrxReg, uint64_t(sh.w) | uint64_t(sh.h) << 32);
      W(kGsTrxDir, 0);
      const uint64_t tag[2] = {uint64_t(bytes.size() / 16) | 1ull << 15 | 2ull << 58, 0};
      ASSERT_TRUE(GsPathFeed(tag, 1));
      const size_t piece = sh.piece ? sh.piece * 16 : bytes.size();
      for (size_t q = 0; q < bytes.size(); q += piece)
        ASSERT_TRUE(GsPathFeed(bytes.data() + q, std::min(piece, bytes.size() - q) / 16));
      ASSERT_TRUE(GsPathIdle());
      for (uint32_t i = 0; i < sh.w * sh.h; ++i)
        ASSERT_EQ(GsPixelFetch(c.psm, kTexBlock, sh.width64, sh.x + i % sh.w, sh.y + i / sh.w), value(i)) << "pixel " << i;
      for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < across; ++x) {
          const bool inside = x >= sh.x && x < sh.x + sh.w && y >= sh.y && y < sh.y + sh.h;
          if (!inside) {
            ASSERT_EQ(GsPixelFetch(c.psm, kTexBlock, sh.width64, x, y), around) << x << ", " << y;
          }
        }
    }
}

// Image quadwords beyond the end of the transfer are not taken, however they come.
TEST_F(Gs, ImageQuadwordsPastTheTransferAreRefused) {
  for (size_t piece : {size_t(1), size_t(20)}) {
    SCOPED_TRACE(piece);
    W(kGsBitBltBuf, uint64_t(kTexBlock) << 32 | uint64_t(1) << 48 | uint64_t(kPsmCt32) << 56);
    W(kGsTrxPos, 0);
    W(kGsTrxReg, uint64_t(8) | uint64_t(2) << 32);  // 16 pixels: 4 quadwords
    W(kGsTrxDir, 0);
    std::vector<uint64_t> packet(2 + 2 * 20, 0x0102030405060708ull);
    packet[0] = 20 | 1ull << 15 | 2ull << 58, packet[1] = 0;
    ASSERT_TRUE(GsPathFeed(packet.data(), 1));
    bool refused = false;
    for (size_t q = 0; q < 20 && !refused; q += piece) refused = !GsPathFeed(&packet[2 + 2 * q], std::min<size_t>(piece, 20 - q));
    EXPECT_TRUE(refused);
    EXPECT_EQ(GsPixelFetch(kPsmCt32, kTexBlock, 1, 6, 1), 0x05060708u);
    EXPECT_EQ(GsPixelFetch(kPsmCt32, kTexBlock, 1, 7, 1), 0x01020304u);
    GsPathAbort();
  }
}

// Vertices in the packed form the vector unit sends (texture coordinates, colour, fogged
// position) are taken whole vertices at a time when they arrive together: they draw the
// same pixels and primitives, and leave the same vertex registers, as the same
// quadwords fed one at a time, which go a register at a time.
TEST_F(Gs, PackedVerticesDrawAsTheirQuadwordsFedOneByOne) {
  const struct {
    const char* name;
    uint64_t prim;
    bool fromMode;  // the attributes from the primitive-mode register
    int noKick;     // a vertex (index) that is placed without drawing, or -1
  } cases[] = {
      {"gouraud triangles", kGsTriangle | 1 << 3, false, -1},
      {"a strip with a vertex that does not draw", kGsTriangleStrip | 1 << 3, false, 4},
      {"a fan", kGsTriangleFan, false, -1},
      {"fogged, textured sprites", kGsSprite | 1 << 4 | 1 << 5, false, -1},
      {"lines", kGsLine | 1 << 3, false, -1},
      {"the second context and its offset", kGsTriangle | 1 << 3 | 1 << 9, false, -1},
      {"attributes from the mode register", kGsTriangle, true, -1},
  };
  // Both contexts draw into the frame, each with its own drawing offset.
  W(kGsFrame2, uint64_t(kFramePage) | 1ull << 16);
  W(kGsZbuf2, uint64_t(kDepthPage) | 1ull << 32);
  W(kGsScissor2, uint64_t(63) << 16 | uint64_t(63) << 48);
  W(kGsTest2, 1ull << 16 | 1ull << 17);
  W(kGsXyOffset1, uint64_t(3 * 16) | uint64_t(5 * 16) << 32);
  W(kGsXyOffset2, uint64_t(7 * 16) | uint64_t(2 * 16) << 32);
  W(kGsFogCol, 0x405060);
  W(kGsTex0_1, uint64_t(kTexBlock) | 1ull << 14 | 3ull << 26 | 3ull << 30);
  W(kGsTex0_2, uint64_t(kTexBlock) | 1ull << 14 | 3ull << 26 | 3ull << 30);
  std::vector<uint8_t> texels;
  for (int i = 0; i < 64; ++i) texels.insert(texels.end(), {uint8_t(i * 4), uint8_t(255 - i), 90, 0x80});
  Upload(kPsmCt32, kTexBlock, 8, 8, texels);
  constexpr int kVertices = 9;
  const int xs[kVertices] = {4, 40, 10, 50, 20, 60, 8, 33, 58}, ys[kVertices] = {4, 9, 45, 30, 60, 5, 28, 50, 20};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int ctx = int(c.prim >> 9 & 1);
    const uint64_t offX = ctx ? 7 * 16 : 3 * 16, offY = ctx ? 2 * 16 : 5 * 16;
    std::vector<uint64_t> packet = {uint64_t(kVertices) | 1ull << 15 | 1ull << 46 | (c.prim & 0x7FF) << 47 | 3ull << 60,
                                    0x412};
    for (int i = 0; i < kVertices; ++i) {
      const float s = float(i) / 9, t = 1.0f - float(i) / 11, q = 1.0f + float(i) / 4;
      packet.push_back(uint64_t(std::bit_cast<uint32_t>(s)) | uint64_t(std::bit_cast<uint32_t>(t)) << 32);
      packet.push_back(std::bit_cast<uint32_t>(q));
      packet.push_back(uint64_t(30 * i) | uint64_t(250 - 20 * i) << 32);
      packet.push_back(uint64_t(17 * i) | uint64_t(40 + 10 * i) << 32);
      const uint64_t x = offX + uint64_t(xs[i] * 16 + i), y = offY + uint64_t(ys[i] * 16 + 3 * i);
      packet.push_back(x | y << 32);
      packet.push_back(uint64_t(1000 * i) << 4 | uint64_t(20 * i) << 36 | uint64_t(i == c.noKick ? 1 : 0) << 47);
    }
    struct Outcome {
      std::vector<uint32_t> frame;
      uint64_t primitives, st, rgbaq, xyzf2, xyzf3;
    };
    auto draw = [&](size_t piece) {
      Fill(0x11223344);
      W(kGsPrModeCont, c.fromMode ? 0 : 1);
      W(kGsPrMode, c.fromMode ? (1 << 3 | 1 << 5) : 0);
      // The vertex registers cleared (the reserved primitive type draws nothing).
      W(kGsSt, 0);
      W(kGsRgbaq, 0);
      W(kGsPrim, 7);
      W(kGsXyzf2, 0);
      W(kGsXyzf3, 0);
      const uint64_t before = GsCountersGet().primitives;
      for (size_t q = 0; q < packet.size() / 2; q += piece)
        EXPECT_TRUE(GsPathFeed(&packet[2 * q], std::min(piece, packet.size() / 2 - q)));
      EXPECT_TRUE(GsPathIdle());
      Outcome o{{}, GsCountersGet().primitives - before, GsRegisterRead(kGsSt), GsRegisterRead(kGsRgbaq),
                GsRegisterRead(kGsXyzf2), GsRegisterRead(kGsXyzf3)};
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) o.frame.push_back(Px(x, y));
      return o;
    };
    const Outcome whole = draw(packet.size() / 2), single = draw(1);
    EXPECT_GT(whole.primitives, 0u);
    EXPECT_EQ(whole.primitives, single.primitives);
    EXPECT_EQ(whole.st, single.st);
    EXPECT_EQ(whole.rgbaq, single.rgbaq);
    EXPECT_EQ(whole.xyzf2, single.xyzf2);
    EXPECT_EQ(whole.xyzf3, single.xyzf3);
    EXPECT_TRUE(whole.frame == single.frame) << "the pictures differ";
    EXPECT_NE(std::count(whole.frame.begin(), whole.frame.end(), 0x11223344u), 64 * 64) << "something was drawn";
  }
}

TEST_F(Gs, PacketPathTakesSplitPacketsAndRefusesBrokenOnes) {
  // Two register writes in packed address-and-data form, fed in two pieces.
  const uint64_t q[6] = {2 | 1ull << 15 | 1ull << 60, 0xE, Rgba(5, 6, 7, 8), kGsRgbaq, 0x1234, kGsFogCol};
  ASSERT_TRUE(GsPathFeed(q, 2));
  EXPECT_FALSE(GsPathIdle()) << "the second write is outstanding";
  ASSERT_TRUE(GsPathFeed(q + 4, 1));
  EXPECT_TRUE(GsPathIdle());
  EXPECT_EQ(GsRegisterRead(kGsFogCol), 0x1234u);
  EXPECT_EQ(GsRegisterRead(kGsRgbaq) & 0xFFFFFFFF, 0x08070605u);

  // Register-list form: 64-bit values, two per quadword (texture 0x06, clamp 0x08).
  const uint64_t list[4] = {1 | 1ull << 15 | 1ull << 58 | 2ull << 60, uint64_t(kGsTex0_1) | uint64_t(kGsClamp1) << 4,
                            0x55, 2};
  ASSERT_TRUE(GsPacketRun(list, sizeof list));
  EXPECT_EQ(GsRegisterRead(kGsTex0_1), 0x55u);
  EXPECT_EQ(GsRegisterRead(kGsClamp1), 2u);

  const uint64_t lying[2] = {50 | 1ull << 15 | 1ull << 60, 0xE};
  EXPECT_FALSE(GsPacketRun(lying, sizeof lying)) << "the tag promises more than the packet holds";
  EXPECT_TRUE(GsPathIdle()) << "a broken packet leaves the path ready for the next";
  EXPECT_FALSE(GsPacketRun(q, 15));
}

TEST_F(Gs, PngFilesHoldTheDisplayAndRepeatByteForByte) {
  GsDisplaySet(GsDisplay{kFramePage, 1, kPsmCt32, 64, 32});
  Fill(0x80000000);
  W(kGsRgbaq, Rgba(10, 20, 30, 0x80));
  Sprite(3, 4, 5, 6);
  const std::string dump = dir_ + "/dump";
  ::setenv("KORVO_FRAMEDUMP", dump.c_str(), 1);
  const uint32_t before = GsCountersGet().presented;
  GsPresent();
  GsPresent();
  ::unsetenv("KORVO_FRAMEDUMP");
  char a[64], b[64];
  std::snprintf(a, sizeof a, "/frame_%06u.png", before + 1);
  std::snprintf(b, sizeof b, "/frame_%06u.png", before + 2);
  auto slurp = [](const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
  };
  const std::vector<char> first = slurp(dump + a), second = slurp(dump + b);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dump + a).c_str()));
  EXPECT_EQ(image.width, 64u);
  EXPECT_EQ(image.height, 32u);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  const uint8_t* p = &rgb[(4 * 64 + 3) * 3];
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[1], 20);
  EXPECT_EQ(p[2], 30);
  EXPECT_EQ(rgb[0], 0);
  // The whole picture, every byte, as the display shows it.
  std::vector<uint8_t> shown(64 * 32 * 3);
  GsDisplayRgb(shown.data());
  EXPECT_EQ(rgb, shown);
}

// The window shows the picture as words 0x00RRGGBB: the same picture the dump holds, for
// every displayed format, a width that ends inside a block's run, a blended second read
// circuit and rows with room after them.
TEST_F(Gs, TheWindowsWordsHoldTheDumpedPicture) {
  struct Case {
    const char* name;
    uint32_t psm, widthIn64, width, height, readLine, blend;
  };
  const Case cases[] = {
      {"32-bit, whole runs", kPsmCt32, 2, 128, 40, 0, 0},
      {"32-bit, a row ending inside a run", kPsmCt32, 2, 77, 37, 0, 0},
      {"24-bit", kPsmCt24, 1, 61, 33, 0, 0},
      {"16-bit", kPsmCt16, 1, 59, 70, 0, 0},
      {"16-bit S", kPsmCt16s, 1, 64, 66, 0, 0},
      {"32-bit, the second circuit mixed in", kPsmCt32, 2, 100, 48, 7, 0x50},
      {"16-bit, the second circuit mixed in", kPsmCt16, 1, 63, 30, 1, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t page = 40;
    uint32_t seed = 0x9E3779B9u;
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.widthIn64 * 64; ++x) {
        seed = seed * 1664525u + 1013904223u;
        GsPixelStore(c.psm, page * 32, c.widthIn64, x, y, seed >> 3);
      }
    GsDisplaySet(GsDisplay{page, c.widthIn64, c.psm, c.width, c.height, c.readLine, c.blend});
    std::vector<uint8_t> rgb(size_t(c.width) * c.height * 3);
    GsDisplayRgb(rgb.data());
    const size_t stride = size_t(c.width) + 5;  // words a row, five past the picture
    std::vector<uint32_t> words(stride * c.height, 0xDEADBEEFu);
    GsDisplayXrgb(words.data(), stride * 4);
    int wrong = 0, spoilt = 0, unlike = 0;
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < stride; ++x) {
        const uint32_t v = words[y * stride + x];
        if (x >= c.width) {
          spoilt += v != 0xDEADBEEFu;
          continue;
        }
        const uint8_t* p = &rgb[(size_t(y) * c.width + x) * 3];
        wrong += v != (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        if (c.blend == 0) {
          // Unmixed, each word is the buffer's pixel itself (a 16-bit one widened).
          const uint32_t px = GsPixelFetch(c.psm, page * 32, c.widthIn64, x, y);
          const uint32_t r = c.psm == kPsmCt16 || c.psm == kPsmCt16s ? (px & 0x1F) << 3 : px & 0xFF;
          unlike += (v >> 16) != r;
        }
      }
    EXPECT_EQ(wrong, 0) << "words unlike the dumped picture";
    EXPECT_EQ(spoilt, 0) << "words written past a row's end";
    EXPECT_EQ(unlike, 0) << "red unlike the buffer's";
  }
}

}  // namespace
}  // namespace plat
