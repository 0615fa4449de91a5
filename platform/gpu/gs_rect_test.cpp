// Two triangles that make an axis-aligned rectangle, fed in one packet, are drawn as one
// rectangle: the pixels must be those the two triangles draw one after the other. The
// same packet fed a quadword at a time is the reference (a triangle is never held back past
// the end of a feed, so there each triangle is drawn on its own).
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gpu/gs.h"
#include "platform/gpu/gs_internal.h"
#include "platform/vram.h"

namespace plat {
namespace {

constexpr uint32_t kFramePage = 0, kDepthPage = 10, kTexBlock = 1024, kClutBlock = 1600;

void W(uint8_t reg, uint64_t v) { GsRegisterWrite(reg, v); }

struct Vtx {
  int x, y;  // 1/16 pixel
  float s = 0, t = 0, q = 1;
  uint32_t rgba = 0x80808080;
  uint32_t z = 5000;
};

// A packet as the engine sends them: register writes (address + data), primitives in
// packed vertices (texture coordinates, colour, position), image data.
struct Packet {
  std::vector<uint64_t> words;  // two a quadword
  void Writes(std::initializer_list<std::pair<uint8_t, uint64_t>> writes) {
    words.insert(words.end(), {uint64_t(writes.size()) | 1ull << 60, 0xE});
    for (const auto& [reg, value] : writes) words.insert(words.end(), {value, reg});
  }
  // The vertices of primitive `prim`, `perTag` to a tag that writes the primitive again (0:
  // all under one tag).
  void Prims(uint64_t prim, const std::vector<Vtx>& vs, size_t perTag = 0) {
    if (perTag == 0) perTag = vs.size();
    for (size_t i = 0; i < vs.size(); ++i) {
      if (i % perTag == 0)
        words.insert(words.end(), {uint64_t(std::min(perTag, vs.size() - i)) | 1ull << 46 | prim << 47 | 3ull << 60, 0x412});
      const Vtx& v = vs[i];
      words.push_back(uint64_t(std::bit_cast<uint32_t>(v.s)) | uint64_t(std::bit_cast<uint32_t>(v.t)) << 32);
      words.push_back(std::bit_cast<uint32_t>(v.q));
      words.push_back(uint64_t(v.rgba & 255) | uint64_t(v.rgba >> 8 & 255) << 32);
      words.push_back(uint64_t(v.rgba >> 16 & 255) | uint64_t(v.rgba >> 24) << 32);
      words.push_back(uint64_t(uint32_t(v.x) & 0xFFFF) | uint64_t(uint32_t(v.y) & 0xFFFF) << 32);
      words.push_back(uint64_t(v.z & 0xFFFFFF) << 4 | 255ull << 36);
    }
  }
  // A 32-bit image of w x h pixels at (x, y) of the texture.
  void Image(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t colour) {
    Writes({{kGsBitBltBuf, uint64_t(kTexBlock) << 32 | 1ull << 48 | uint64_t(kPsmCt32) << 56},
            {kGsTrxPos, uint64_t(x) << 32 | uint64_t(y) << 48},
            {kGsTrxReg, uint64_t(w) | uint64_t(h) << 32},
            {kGsTrxDir, 0}});
    const uint32_t quadwords = w * h / 4;
    words.insert(words.end(), {uint64_t(quadwords) | 2ull << 58, 0});
    for (uint32_t i = 0; i < quadwords * 2; ++i) words.push_back(uint64_t(colour + i) | uint64_t(colour + 7 * i) << 32);
  }
};

// Corners of a rectangle and texture coordinates that follow the position (u = su x + s0,
// v = tv y + t0 texels per pixel, on a texture `size` texels across, times q).
struct Mapping {
  float su = 1, s0 = 0, tv = 1, t0 = 0, q = 1, size = 64;
  uint32_t rgba = 0x80808080;
  uint32_t z = 5000;
  Vtx At(int x, int y) const {
    const float u = su * float(x) / 16 + s0, v = tv * float(y) / 16 + t0;
    return Vtx{x, y, u / size * q, v / size * q, q, rgba, z};
  }
};

// A quad's corners: top left, top right, bottom left, bottom right.
struct Quad {
  int x0, y0, x1, y1;
  Vtx tl(const Mapping& m) const { return m.At(x0, y0); }
  Vtx tr(const Mapping& m) const { return m.At(x1, y0); }
  Vtx bl(const Mapping& m) const { return m.At(x0, y1); }
  Vtx br(const Mapping& m) const { return m.At(x1, y1); }
  // As a strip: (x0, y0), (x0, y1), (x1, y0), (x1, y1).
  std::vector<Vtx> Strip(const Mapping& m) const { return {tl(m), bl(m), tr(m), br(m)}; }
  // As a list, the order a puff is drawn in.
  std::vector<Vtx> List(const Mapping& m) const { return {tl(m), tr(m), bl(m), br(m), bl(m), tr(m)}; }
};

constexpr uint64_t kTme = 1 << 4, kAbe = 1 << 6, kIip = 1 << 3;

class GsRects : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_gs_rects_" + std::to_string(::getpid());
    ::setenv("KORVO_STATE", dir_.c_str(), 1);
    ::unsetenv("KORVO_FRAMEDUMP");
    VramRelease();
  }
  void TearDown() override {
    GsTexRowLanesSet(0);
    VramRelease();
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
};

// Frame and depth buffer 64 x 64 (frame 32-bit, depth 24-bit, written, test always), a
// 64 x 64 texture of each colour format and a 32 x 32 one of 4-bit indices with its
// palette.
void Start() {
  std::memset(VramBase(), 0, kVramSize);
  GsReset();
  W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16);
  W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(kPsmZ24 & 0xF) << 24);
  W(kGsScissor1, uint64_t(63) << 16 | uint64_t(63) << 48);
  W(kGsTest1, 1ull << 16 | 1ull << 17);
  W(kGsTexA, 0x80 | 0x40ull << 32);
  W(kGsAlpha1, 0x44);
  W(kGsTex1_1, 1 << 5 | 1 << 6);
}
uint64_t Tex0(uint32_t block, uint32_t psm, uint32_t log2Size, uint32_t tfx, bool tcc) {
  const bool indexed = psm == kPsmT4;
  return uint64_t(block) | 1ull << 14 | uint64_t(psm) << 20 | uint64_t(log2Size) << 26 | uint64_t(log2Size) << 30 |
         uint64_t(tcc) << 34 | uint64_t(tfx) << 35 | (indexed ? uint64_t(kClutBlock) << 37 | 1ull << 61 : 0);
}
void Texture(uint32_t psm) {
  const uint32_t size = psm == kPsmT4 ? 32 : 64;
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      const uint32_t i = x * 7 + y * 13 + (x ^ y) * 5;
      GsPixelStore(psm, kTexBlock, 1, x, y, psm == kPsmT4 ? i & 15 : psm == kPsmCt16s ? (i * 0x1357u) ^ (x << 15) : i * 0x01030507u);
    }
  for (uint32_t i = 0; i < 16; ++i) GsPixelStore(kPsmCt32, kClutBlock, 1, i % 8, i / 8, i * 0x10305070u + 0x0F0A0500u);
}

struct Case {
  const char* name;
  uint32_t fpsm;  // the frame's format (the depth buffer is 24-bit)
  std::function<void()> state;
  std::function<void(Packet&)> draw;
  int merged;  // pairs drawn as one rectangle
};

TEST_F(GsRects, PairsDrawnAsOneRectangleDrawWhatTheTwoTrianglesDraw) {
  const Quad odd{3 * 16 + 5, 2 * 16 + 9, 41 * 16 + 3, 37 * 16 + 11};
  const uint64_t strip = kGsTriangleStrip, list = kGsTriangle;
  // The texture drawn whole with a quarter texel over, q 20 (a shadow's blur pass).
  const Mapping blur{1, 0.25f, 1, 0.25f, 20};
  auto textured = [](uint32_t psm, uint32_t tfx = 1, bool tcc = true) {
    return [=] {
      Texture(psm);
      W(kGsTex0_1, Tex0(kTexBlock, psm, psm == kPsmT4 ? 5 : 6, tfx, tcc));
    };
  };
  auto pair = [](const std::vector<Vtx>& vs, size_t from) { return std::vector<Vtx>(vs.begin() + from, vs.begin() + from + 3); };
  const std::vector<Case> cases = {
      {"a strip, 32-bit texture, bilinear, q 20, corners off the grid", kPsmCt32, textured(kPsmCt32),
       [&](Packet& p) { p.Prims(strip | kTme, odd.Strip(blur)); }, 1},
      {"a strip as the vector unit sends it: a triangle a tag, the second's last two swapped, 16-bit texture shrunk",
       kPsmCt32, textured(kPsmCt16s),
       [&](Packet& p) {
         const Mapping down{2, 0.5f, 2, 0.5f, 20};
         const Quad q{0, 0, 32 * 16, 32 * 16};
         p.Prims(strip | kTme, {q.tl(down), q.bl(down), q.tr(down), q.bl(down), q.br(down), q.tr(down)}, 3);
       },
       1},
      {"puffs: a triangle list a tag per triangle, 4-bit texture point-sampled, modulated, blended, depth tested",
       kPsmCt32,
       [&] {
         textured(kPsmT4, 0, true)();
         W(kGsTex1_1, 0);
         W(kGsTest1, 1ull << 16 | 2ull << 17);  // greater or equal
       },
       [&](Packet& p) {
         const float centres[3][2] = {{10.3f, 12.7f}, {30.5f, 20.2f}, {45.1f, 50.9f}};
         for (const auto& c : centres) {
           const int h = 5 * 16 + 7, x = int(c[0] * 16), y = int(c[1] * 16);
           const Quad q{x - h, y - h, x + h, y + h};
           const Mapping m{32.0f / 11, -5, 32.0f / 11, -3, 1.0f / 300, 32, 0x64A0B4C8, 700};
           p.Prims(list | kTme | kAbe, q.List(m), 3);
         }
       },
       3},
      {"a 24-bit frame, 4-bit texture magnified, bilinear, blended", kPsmCt24,
       [&] {
         textured(kPsmT4)();
         W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(kPsmCt24) << 24);
       },
       [&](Packet& p) { p.Prims(strip | kTme | kAbe, odd.Strip(Mapping{0.25f, 1.5f, 0.5f, 0.75f, 1, 32})); }, 1},
      {"flat, untextured, blended, listed in one tag", kPsmCt32, [] {},
       [&](Packet& p) { p.Prims(list | kAbe, odd.List(Mapping{.rgba = 0x60204080})); }, 1},
      {"flat into a 16-bit frame with dither, no depth", kPsmCt16s,
       [] {
         W(kGsFrame1, uint64_t(kFramePage) | 1ull << 16 | uint64_t(kPsmCt16s) << 24);
         W(kGsZbuf1, uint64_t(kDepthPage) | uint64_t(kPsmZ24 & 0xF) << 24 | 1ull << 32);
         W(kGsTest1, 0);
         W(kGsDthe, 1);
         W(kGsDimx, 0x1234567012345670ull);
       },
       [&](Packet& p) { p.Prims(strip, odd.Strip(Mapping{.rgba = 0x80B04010})); }, 1},
      {"shaded in one colour", kPsmCt32, [] {},
       [&](Packet& p) { p.Prims(list | kIip | kAbe, odd.List(Mapping{.rgba = 0x70305090})); }, 1},
      {"shaded, the corners in colours of their own (not merged)", kPsmCt32, [] {},
       [&](Packet& p) {
         std::vector<Vtx> vs = odd.List(Mapping{});
         for (size_t i = 0; i < vs.size(); ++i) vs[i].rgba = 0x80102030u + uint32_t(vs[i].x * 3 + vs[i].y * 5);
         p.Prims(list | kIip, vs);
       },
       0},
      {"flat, the second triangle in another colour (not merged)", kPsmCt32, [] {},
       [&](Packet& p) {
         std::vector<Vtx> vs = odd.List(Mapping{.rgba = 0x60204080});
         vs[5].rgba = 0x60204081;
         p.Prims(list | kAbe, vs);
       },
       0},
      {"a vertex a sixteenth of a pixel off (not merged)", kPsmCt32, textured(kPsmCt32),
       [&](Packet& p) {
         std::vector<Vtx> vs = odd.Strip(blur);
         vs[3].x += 1;
         p.Prims(strip | kTme, vs);
       },
       0},
      {"the corners left out side by side: the triangles overlap (not merged)", kPsmCt32, [] {},
       [&](Packet& p) {
         const Mapping m{.rgba = 0x40C08020};
         p.Prims(list | kAbe, {odd.tl(m), odd.tr(m), odd.bl(m), odd.tl(m), odd.tr(m), odd.br(m)});
       },
       0},
      {"depth not the same at every corner (not merged)", kPsmCt32, [] {},
       [&](Packet& p) {
         std::vector<Vtx> vs = odd.Strip(Mapping{.rgba = 0x60204080});
         vs[3].z += 1;
         p.Prims(strip, vs);
       },
       0},
      {"a register written between the two (not merged)", kPsmCt32, [] {},
       [&](Packet& p) {
         const std::vector<Vtx> vs = odd.List(Mapping{.rgba = 0x60204080});
         p.Prims(list | kAbe, pair(vs, 0));
         p.Writes({{kGsAlpha1, 0x48}});
         p.Prims(list | kAbe, pair(vs, 3));
       },
       0},
      {"u down the rows and v across them (not merged: the two forms take u from other corners)", kPsmCt32,
       textured(kPsmCt32),
       [&](Packet& p) {
         std::vector<Vtx> vs = odd.Strip(blur);
         for (Vtx& v : vs) std::swap(v.s, v.t);
         p.Prims(strip | kTme, vs);
       },
       0},
      {"the texture is the frame (not merged)", kPsmCt32,
       [] { W(kGsTex0_1, Tex0(kFramePage * 32, kPsmCt32, 6, 1, true)); },
       [&](Packet& p) { p.Prims(strip | kTme, Quad{20 * 16, 4 * 16, 60 * 16, 30 * 16}.Strip(Mapping{1, -17, 1, 9})); }, 0},
      {"the depth buffer over the frame (not merged)", kPsmCt32,
       [] { W(kGsZbuf1, uint64_t(kFramePage) | uint64_t(kPsmZ24 & 0xF) << 24); },
       [&](Packet& p) { p.Prims(strip, odd.Strip(Mapping{.rgba = 0x60204080, .z = 0x345678})); }, 0},
      {"scissored, with a drawing offset", kPsmCt32,
       [&] {
         textured(kPsmCt32)();
         W(kGsXyOffset1, uint64_t(7 * 16 + 3) | uint64_t(5 * 16) << 32);
         W(kGsScissor1, uint64_t(9) | uint64_t(40) << 16 | uint64_t(6) << 32 | uint64_t(33) << 48);
       },
       [&](Packet& p) { p.Prims(strip | kTme, Quad{3 * 16, 2 * 16, 58 * 16 + 9, 50 * 16 + 1}.Strip(Mapping{0.75f, 2, 0.75f, 1})); },
       1},
      {"a fan", kPsmCt32, textured(kPsmCt16s),
       [&](Packet& p) {
         const Mapping m{1, 0.5f, 1, 0.5f, 4};
         p.Prims(kGsTriangleFan | kTme | kAbe, {odd.tl(m), odd.tr(m), odd.br(m), odd.bl(m)});
       },
       1},
      {"two quads in one strip of six", kPsmCt32, textured(kPsmCt32),
       [&](Packet& p) {
         const Quad a{2 * 16, 3 * 16 + 8, 20 * 16 + 8, 40 * 16}, b{a.x1, a.y0, 47 * 16 + 5, a.y1};
         p.Prims(strip | kTme, {a.tl(blur), a.bl(blur), a.tr(blur), a.br(blur), b.tr(blur), b.br(blur)});
       },
       2},
      {"a lone right triangle ends the packet", kPsmCt32, textured(kPsmCt32),
       [&](Packet& p) { p.Prims(list | kTme, pair(odd.List(blur), 0)); }, 0},
      {"a held triangle, then a sprite, then new texels over the texture it reads", kPsmCt32, textured(kPsmCt32),
       [&](Packet& p) {
         p.Prims(list | kTme, pair(odd.List(blur), 0));
         p.Prims(kGsSprite, {Vtx{50 * 16, 50 * 16}, Vtx{60 * 16, 60 * 16}});
         p.Prims(list | kTme, pair(odd.List(blur), 3));
         p.Image(0, 0, 64, 64, 0x10203040);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int lanes : {0, 4, 1}) {
      SCOPED_TRACE(lanes);
      GsTexRowLanesSet(lanes);
      Packet packet;
      c.draw(packet);
      const size_t quadwords = packet.words.size() / 2;
      // The frame and the depth buffer, side by side.
      auto pixels = [&] {
        std::vector<uint32_t> out;
        for (uint32_t y = 0; y < 64; ++y)
          for (uint32_t x = 0; x < 64; ++x)
            out.insert(out.end(), {GsPixelFetch(c.fpsm, kFramePage * 32, 1, x, y), GsPixelFetch(kPsmZ24, kDepthPage * 32, 1, x, y)});
        return out;
      };
      std::vector<uint32_t> untouched;
      // The packet fed `piece` quadwords at a time from the same start: the pixels, and the
      // pairs drawn as one.
      auto drawn = [&](size_t piece) {
        Start();
        c.state();
        for (uint32_t y = 0; y < 64; ++y)
          for (uint32_t x = 0; x < 64; ++x) {
            GsPixelStore(c.fpsm, kFramePage * 32, 1, x, y, (0x00302010u + x * 0x10203u + y * 0x30201u) | ((x ^ y) & 7) << 29);
            GsPixelStore(kPsmZ24, kDepthPage * 32, 1, x, y, 300 + x * 20 + y * 11);
          }
        untouched = pixels();
        for (size_t q = 0; q < quadwords; q += piece) EXPECT_TRUE(GsPathFeed(&packet.words[2 * q], std::min(piece, quadwords - q)));
        EXPECT_TRUE(GsPathIdle());
        return std::make_pair(pixels(), GsRectsMerged());
      };
      const auto [whole, merged] = drawn(quadwords);
      const auto [single, mergedSingly] = drawn(1);
      EXPECT_EQ(merged, uint64_t(c.merged));
      EXPECT_EQ(mergedSingly, 0u);
      EXPECT_TRUE(whole == single) << "the pictures differ";
      EXPECT_TRUE(whole != untouched) << "nothing was drawn";
    }
  }
}

}  // namespace
}  // namespace plat
