// The host graphics processor on one core: frames per second of a full-screen clear with
// its presentation, of the 2D passes' textured quads, a shadow caster's clear and figure, of a screen of textured sprites and
// Gouraud triangles, and of one of textured triangles with and without fog; beside the
// sprites and triangles, that screen's arithmetic in plain loops over linear buffers, the
// yardstick the processor's drawing is measured against (their ratio is measured in one
// run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gpu/gs.h"
#include "platform/gpu/gsmem.h"
#include "platform/vram.h"

namespace {

using namespace plat;

constexpr uint32_t kWidth = 640, kHeight = 448, kTexBlock = 860160 / 64, kClutBlock = kTexBlock + 64;

// The texture's index of texel (x, y) and the palette's colour of index i.
uint8_t TexelIndex(uint32_t x, uint32_t y) { return uint8_t((y * 64 + x) * 7); }
uint32_t PaletteColour(uint32_t i) { return 0x80000000u | i * 0x010203u; }

struct Screen {
  Screen() {
    dir = "/tmp/korvo_gs_bench_" + std::to_string(::getpid());
    ::setenv("KORVO_STATE", dir.c_str(), 1);
    ::unsetenv("KORVO_FRAMEDUMP");
    VramRelease();
    GsReset();
    GsRegisterWrite(kGsFrame1, 140 | uint64_t(kWidth / 64) << 16);
    GsRegisterWrite(kGsZbuf1, 280);
    GsRegisterWrite(kGsXyOffset1, uint64_t(1728 * 16) | uint64_t(1824 * 16) << 32);
    GsRegisterWrite(kGsScissor1, uint64_t(kWidth - 1) << 16 | uint64_t(kHeight - 1) << 48);
    GsRegisterWrite(kGsTest1, 1 | 5 << 1 | 0x40 << 4 | 1ull << 16 | 2ull << 17);
    GsRegisterWrite(kGsAlpha1, 0x44);
    GsDisplaySet(GsDisplay{140, kWidth / 64, kPsmCt32, kWidth, kHeight});
    // A 64 x 64 texture of 8-bit indices with a 256-entry palette, laid out as the
    // processor reads a palette: a 16 x 16 rectangle at buffer width 1, entries 8-15 and
    // 16-23 of every 32 changing places.
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) GsPixelStore(kPsmT8, kTexBlock, 1, x, y, TexelIndex(x, y));
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t stored = (i & ~0x18u) | ((i & 8) << 1) | ((i & 0x10) >> 1);
      GsPixelStore(kPsmCt32, kClutBlock, 1, stored % 16, stored / 16, PaletteColour(i));
    }
    GsRegisterWrite(kGsTex0_1, uint64_t(kTexBlock) | 1ull << 14 | uint64_t(kPsmT8) << 20 | 6ull << 26 | 6ull << 30 |
                                   1ull << 34 | uint64_t(kClutBlock) << 37 | 1ull << 61);
    GsRegisterWrite(kGsTex1_1, 1 << 5);
  }
  ~Screen() {
    VramRelease();
    std::filesystem::remove_all(dir);
  }
  std::string dir;
};

void Vertex(int x, int y, uint32_t z) {
  GsRegisterWrite(kGsXyz2, uint64_t(uint32_t((1728 + x) * 16)) | uint64_t(uint32_t((1824 + y) * 16)) << 16 |
                               uint64_t(z) << 32);
}

uint64_t Rgba(int r, int g, int b, int a) {
  return uint64_t(r) | uint64_t(g) << 8 | uint64_t(b) << 16 | uint64_t(a) << 24 |
         uint64_t(std::bit_cast<uint32_t>(1.0f)) << 32;
}

// As the console device clears: alpha test off, depth test always passing, depth written.
void Clear() {
  GsRegisterWrite(kGsTest1, 0x30000);
  GsRegisterWrite(kGsPrim, kGsSprite);
  GsRegisterWrite(kGsRgbaq, Rgba(20, 40, 60, 128));
  Vertex(0, 0, 0);
  Vertex(kWidth, kHeight, 0);
  GsRegisterWrite(kGsTest1, 1 | 5 << 1 | 0x40 << 4 | 1ull << 16 | 2ull << 17);
}

void FullScreenClearAndPresent(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    Clear();
    GsPresent();
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FullScreenClearAndPresent)->Unit(benchmark::kMillisecond);

// The 2D passes' textured quads, two triangles each with bilinear filtering in a packet as
// the vector unit sends them, time per pixel: 0 a jersey's picture (a 64 x 32 texture of
// 4-bit indices) four times magnified into a 24-bit target and blended, 1 a shadow's
// downsample (a 256 x 256 16-bit texture into 64 x 64, sampled half a target pixel over),
// 2 a shadow's blur pass (a 64 x 64 32-bit texture one texel over). The shadow's passes draw into a 64 x 64 raster with
// q = 1 / near (20), as the scene draws them.
constexpr uint32_t kQuadTexBlock = 14336, kQuadClutBlock = kQuadTexBlock + 512;
void TexturedQuads(benchmark::State& state) {
  Screen screen;
  const int kind = int(state.range(0));
  const uint32_t psm = kind == 0 ? kPsmT4 : kind == 1 ? kPsmCt16s : kPsmCt32;
  const uint32_t tw = kind == 0 ? 64 : kind == 1 ? 256 : 64, th = kind == 0 ? 32 : tw;
  const int w = kind == 0 ? 256 : 64, h = kind == 0 ? 128 : 64;
  for (uint32_t y = 0; y < th; ++y)
    for (uint32_t x = 0; x < tw; ++x) {
      const uint32_t i = x * 7 + y * 13 + (x ^ y) * 5;
      GsPixelStore(psm, kQuadTexBlock, tw / 64, x, y, psm == kPsmT4 ? i & 15 : psm == kPsmCt16s ? i * 0x1357u : i * 0x01030507u);
    }
  for (uint32_t i = 0; i < 16; ++i) GsPixelStore(kPsmCt32, kQuadClutBlock, 1, i % 8, i / 8, PaletteColour(i * 16));
  const uint32_t log2w = uint32_t(std::countr_zero(tw)), log2h = uint32_t(std::countr_zero(th));
  GsRegisterWrite(kGsFrame1, 140 | uint64_t(kind == 0 ? kWidth / 64 : 1) << 16 | uint64_t(kind == 0 ? kPsmCt24 : kPsmCt32) << 24);
  GsRegisterWrite(kGsTest1, 0x30000);
  GsRegisterWrite(kGsZbuf1, 280 | 1ull << 32);
  GsRegisterWrite(kGsAlpha1, 0x44);
  GsRegisterWrite(kGsTex0_1, uint64_t(kQuadTexBlock) | uint64_t(tw / 64) << 14 | uint64_t(psm) << 20 | uint64_t(log2w) << 26 |
                                 uint64_t(log2h) << 30 | 1ull << 34 | 1ull << 35 | uint64_t(kQuadClutBlock) << 37 | 1ull << 61);
  GsRegisterWrite(kGsTex1_1, 1 << 5 | 1 << 6);
  const float q = kind == 0 ? 1.0f : 20.0f, shift = kind == 0 ? 0.0f : kind == 1 ? 2.0f : 1.0f;
  // The strip's corners (0, 0), (w, 0), (0, h), (w, h) in the packet the vector unit sends
  // for it: a tag per triangle (packed texture coordinates, colour, position), the second
  // triangle's last two vertices swapped.
  const uint64_t prim = kGsTriangleStrip | 1 << 4 | uint64_t(kind == 0) << 6;
  std::vector<uint64_t> packet;
  for (int k : {0, 1, 2, 1, 3, 2}) {
    if (k == 0 || packet.size() == 20) packet.insert(packet.end(), {3 | 1ull << 46 | prim << 47 | 3ull << 60, 0x412});
    const int x = k & 1 ? w : 0, y = k & 2 ? h : 0;
    const float s = (float(x) * float(tw) / float(w) + shift) / float(tw) * q, t = (float(y) * float(th) / float(h) + shift) / float(th) * q;
    packet.insert(packet.end(), {uint64_t(std::bit_cast<uint32_t>(s)) | uint64_t(std::bit_cast<uint32_t>(t)) << 32,
                                 std::bit_cast<uint32_t>(q), 128 | 128ull << 32, 128 | 128ull << 32,
                                 uint64_t((1728 + x) * 16) | uint64_t((1824 + y) * 16) << 32, 0});
  }
  for (auto _ : state) GsPacketRun(packet.data(), packet.size() * 8);
  state.counters["time_per_pixel"] =
      benchmark::Counter(double(state.iterations()) * w * h, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(TexturedQuads)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A shadow caster's texture: a 256 x 256 16-bit target cleared in eight strips 32 pixels
// wide, as the device clears, then a figure of flat, untextured triangles without depth
// drawn into it: arg 0 32 tall, narrow triangles of some 650 pixels (the sample figure's
// shadow caster), arg 1 800 small ones of some 10 pixels, arg 2 the tall ones shaded, a
// colour at each vertex. Time per caster.
void ShadowCaster(benchmark::State& state) {
  Screen screen;
  constexpr uint64_t kPage = 496;
  GsRegisterWrite(kGsFrame1, kPage | 4ull << 16 | uint64_t(kPsmCt16s) << 24);
  GsRegisterWrite(kGsZbuf1, 280 | 1ull << 32);
  GsRegisterWrite(kGsXyOffset1, 0);
  GsRegisterWrite(kGsScissor1, uint64_t(255) << 16 | uint64_t(255) << 48);
  GsRegisterWrite(kGsTest1, 0x30000);
  const bool small = state.range(0) == 1, shaded = state.range(0) == 2;
  auto at = [](int x, int y) { GsRegisterWrite(kGsXyz2, uint64_t(uint32_t(x) & 0xFFFF) | uint64_t(uint32_t(y) & 0xFFFF) << 16); };
  for (auto _ : state) {
    GsRegisterWrite(kGsPrim, kGsSprite);
    GsRegisterWrite(kGsRgbaq, Rgba(0, 0, 0, 0));
    for (int x = 0; x < 256; x += 32) {
      at(x * 16, 0);
      at((x + 32) * 16, 256 * 16);
    }
    GsRegisterWrite(kGsPrim, kGsTriangle | (shaded ? 1u << 3 : 0u));
    GsRegisterWrite(kGsRgbaq, Rgba(128, 128, 128, 128));
    if (shaded) {
      auto shade = [](int r, int g, int b) { GsRegisterWrite(kGsRgbaq, Rgba(r, g, b, 128)); };
      for (int k = 0; k < 32; ++k) {
        const int x = 60 + (k % 8) * 18, y = 40 + (k / 8) * 40;  // in pixels
        shade(40, 60, 200), at(x * 16 + 7, y * 16 + 3);
        shade(250, 30, 90), at(x * 16 + 290, y * 16 + 570);
        shade(10, 220, 120), at(x * 16 + 50, y * 16 + 1150);
      }
    } else if (small) {
      for (int k = 0; k < 800; ++k) {
        const int x = 40 + (k % 40) * 4, y = 40 + (k / 40) * 8;  // in pixels
        at(x * 16 + 3, y * 16 + 5), at(x * 16 + 70, y * 16 + 19), at(x * 16 + 21, y * 16 + 77);
      }
    } else {
      for (int k = 0; k < 32; ++k) {
        const int x = 60 + (k % 8) * 18, y = 40 + (k / 8) * 40;  // in pixels
        at(x * 16 + 7, y * 16 + 3), at(x * 16 + 290, y * 16 + 570), at(x * 16 + 50, y * 16 + 1150);
      }
    }
  }
  state.counters["time_per_caster"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ShadowCaster)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The screen: 300 textured, blended sprites of 32 x 32 and 600 Gouraud triangles.
struct SpriteAt {
  int x, y;
};
SpriteAt SpritePlace(int i) { return {(i * 37) % int(kWidth - 32), (i * 53) % int(kHeight - 32)}; }
SpriteAt TrianglePlace(int i) { return {(i * 29) % int(kWidth - 40), (i * 31) % int(kHeight - 40)}; }

void ScreenDraw() {
  Clear();
  GsRegisterWrite(kGsPrim, kGsSprite | 1 << 4 | 1 << 6 | 1 << 8);
  for (int i = 0; i < 300; ++i) {
    const SpriteAt p = SpritePlace(i);
    GsRegisterWrite(kGsRgbaq, Rgba(128, 128, 128, 96));
    GsRegisterWrite(kGsUv, 0);
    Vertex(p.x, p.y, 1000);
    GsRegisterWrite(kGsUv, uint64_t(64 * 16) | uint64_t(64 * 16) << 16);
    Vertex(p.x + 32, p.y + 32, 1000);
  }
  GsRegisterWrite(kGsPrim, kGsTriangle | 1 << 3);
  for (int i = 0; i < 600; ++i) {
    const SpriteAt p = TrianglePlace(i);
    GsRegisterWrite(kGsRgbaq, Rgba(255, 0, 0, 128));
    Vertex(p.x, p.y, 2000);
    GsRegisterWrite(kGsRgbaq, Rgba(0, 255, 0, 128));
    Vertex(p.x + 40, p.y + 5, 2000);
    GsRegisterWrite(kGsRgbaq, Rgba(0, 0, 255, 128));
    Vertex(p.x + 10, p.y + 40, 2000);
  }
}

// The same screen's arithmetic in plain scalar loops over a linear frame and depth buffer:
// the same pixels, the same bilinear filter over texels read where video memory places
// them, modulation, alpha and depth tests and blend, and the same Gouraud weights.
struct Reference {
  std::vector<uint32_t> frame = std::vector<uint32_t>(kWidth * kHeight);
  std::vector<uint32_t> depth = std::vector<uint32_t>(kWidth * kHeight);
  std::vector<uint8_t> vram = std::vector<uint8_t>(kVramSize);
  uint32_t clut[256];
  Reference() {
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) vram[GsPixelBitAddress(kPsmT8, kTexBlock, 1, x, y) / 8] = TexelIndex(x, y);
    for (uint32_t i = 0; i < 256; ++i) clut[i] = PaletteColour(i);
  }
  uint32_t Texel(int u, int v) const {
    const uint32_t at = GsPixelBitAddress(kPsmT8, kTexBlock, 1, uint32_t(u & 63), uint32_t(v & 63)) / 8;
    return clut[vram[at]];
  }
  void Draw() {
    std::fill(frame.begin(), frame.end(), 0x80000000u | 60u << 16 | 40u << 8 | 20u);
    std::fill(depth.begin(), depth.end(), 0u);
    for (int i = 0; i < 300; ++i) {
      const SpriteAt p = SpritePlace(i);
      for (int y = p.y; y < p.y + 32; ++y) {
        const float v = 64.0f * float(y - p.y) / 32.0f - 0.5f;
        const int v0 = int(std::floor(v)), fv = int((v - float(v0)) * 16.0f);
        for (int x = p.x; x < p.x + 32; ++x) {
          const float u = 64.0f * float(x - p.x) / 32.0f - 0.5f;
          const int u0 = int(std::floor(u)), fu = int((u - float(u0)) * 16.0f);
          const uint32_t t0 = Texel(u0, v0), t1 = Texel(u0 + 1, v0), t2 = Texel(u0, v0 + 1), t3 = Texel(u0 + 1, v0 + 1);
          int c[4];
          for (int ch = 0; ch < 4; ++ch) {
            const int s = ch * 8;
            const int top = int((t0 >> s) & 255) * (16 - fu) + int((t1 >> s) & 255) * fu;
            const int bottom = int((t2 >> s) & 255) * (16 - fu) + int((t3 >> s) & 255) * fu;
            c[ch] = std::min(128 * ((top * (16 - fv) + bottom * fv) >> 8) >> 7, 255);
          }
          c[3] = std::min(96 * c[3] >> 7, 255);
          if (c[3] < 0x40) continue;
          uint32_t& z = depth[size_t(y) * kWidth + size_t(x)];
          if (1000u < z) continue;
          uint32_t& d = frame[size_t(y) * kWidth + size_t(x)];
          int out[3];
          for (int ch = 0; ch < 3; ++ch) {
            const int dc = int((d >> (ch * 8)) & 255);
            out[ch] = std::clamp(((c[ch] - dc) * c[3] >> 7) + dc, 0, 255);
          }
          d = uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(c[3]) << 24;
          z = 1000;
        }
      }
    }
    for (int i = 0; i < 600; ++i) {
      const SpriteAt p = TrianglePlace(i);
      const int ax = p.x * 16, ay = p.y * 16, bx = (p.x + 40) * 16, by = (p.y + 5) * 16, cx = (p.x + 10) * 16,
                cy = (p.y + 40) * 16;
      const int64_t area = int64_t(bx - ax) * (cy - ay) - int64_t(by - ay) * (cx - ax);
      const float inv = 1.0f / float(area);
      for (int y = p.y; y < p.y + 40; ++y)
        for (int x = p.x; x < p.x + 40; ++x) {
          const int64_t sx = x * 16, sy = y * 16;
          const int64_t w0 = int64_t(cx - bx) * (sy - by) - int64_t(cy - by) * (sx - bx);
          const int64_t w1 = int64_t(ax - cx) * (sy - cy) - int64_t(ay - cy) * (sx - cx);
          const int64_t w2 = area - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 <= 0) continue;
          const float l0 = float(w0) * inv, l1 = float(w1) * inv, l2 = 1.0f - l0 - l1;
          uint32_t& z = depth[size_t(y) * kWidth + size_t(x)];
          if (2000u < z) continue;
          const int r = std::clamp(int(255.0f * l0 + 0.5f), 0, 255), g = std::clamp(int(255.0f * l1 + 0.5f), 0, 255),
                    b = std::clamp(int(255.0f * l2 + 0.5f), 0, 255);
          frame[size_t(y) * kWidth + size_t(x)] = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0x80000000u;
          z = 2000;
        }
    }
  }
};

void SpritesAndTriangles(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    ScreenDraw();
    GsPresent();
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SpritesAndTriangles)->Unit(benchmark::kMillisecond);

// A screen of 600 textured, Gouraud-shaded, blended triangles through the depth test, the
// texture filtered the same way both ways; with fog (arg 1) each triangle's vertices carry
// fog values from clear to thick.
void TexturedTriangles(benchmark::State& state) {
  Screen screen;
  const bool fog = state.range(0) != 0;
  GsRegisterWrite(kGsTex1_1, 1 << 5 | 1 << 6);
  GsRegisterWrite(kGsFogCol, 0xC0A080);
  const int fogs[3] = {255, 140, 20};
  for (auto _ : state) {
    Clear();
    GsRegisterWrite(kGsPrim, kGsTriangle | 1 << 3 | 1 << 4 | uint64_t(fog) << 5 | 1 << 6 | 1 << 8);
    for (int i = 0; i < 600; ++i) {
      const SpriteAt p = TrianglePlace(i);
      const int xs[3] = {p.x, p.x + 40, p.x + 10}, ys[3] = {p.y, p.y + 5, p.y + 40};
      for (int k = 0; k < 3; ++k) {
        GsRegisterWrite(kGsRgbaq, Rgba(100 + 50 * k, 180 - 40 * k, 128, 110 + 8 * k));
        GsRegisterWrite(kGsUv, uint64_t(xs[k] - p.x) * 16 | uint64_t(ys[k] - p.y) * 16 << 16);
        const uint64_t xy = uint64_t(uint32_t((1728 + xs[k]) * 16)) | uint64_t(uint32_t((1824 + ys[k]) * 16)) << 16;
        if (fog) GsRegisterWrite(kGsXyzf2, xy | uint64_t(3000) << 32 | uint64_t(fogs[k]) << 56);
        else GsRegisterWrite(kGsXyz2, xy | uint64_t(3000) << 32);
      }
    }
    GsPresent();
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(TexturedTriangles)->ArgName("fog")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A model's small triangles as the game draws its stands and figures by day: 3,000 of about
// 60 pixels each, 8-bit indices sampled nearest with q differing per vertex (a projected texture),
// fogged, blended, alpha-tested, depth-tested and written; time per triangle.
void SmallModelTriangles(benchmark::State& state) {
  Screen screen;
  GsRegisterWrite(kGsTex1_1, 0);
  GsRegisterWrite(kGsFogCol, 0xC0A080);
  constexpr int kTriangles = 3000;
  const int fogs[3] = {200, 160, 120};
  const float qs[3] = {0.9f, 1.1f, 1.3f};
  for (auto _ : state) {
    Clear();
    GsRegisterWrite(kGsPrim, kGsTriangle | 1 << 4 | 1 << 5 | 1 << 6);
    for (int i = 0; i < kTriangles; ++i) {
      const SpriteAt p = TrianglePlace(i);
      const int xs[3] = {p.x, p.x + 11, p.x + (i & 1) * 11}, ys[3] = {p.y, p.y + (i & 1) * 11, p.y + 11};
      for (int k = 0; k < 3; ++k) {
        const float u = float(xs[k] - p.x + 20) / 64.0f, v = float(ys[k] - p.y + 20) / 64.0f;
        GsRegisterWrite(kGsRgbaq, (Rgba(128, 128, 128, 128) & 0xFFFFFFFFu) | uint64_t(std::bit_cast<uint32_t>(qs[k])) << 32);
        GsRegisterWrite(kGsSt, uint64_t(std::bit_cast<uint32_t>(u * qs[k])) | uint64_t(std::bit_cast<uint32_t>(v * qs[k])) << 32);
        const uint64_t xy = uint64_t(uint32_t((1728 + xs[k]) * 16)) | uint64_t(uint32_t((1824 + ys[k]) * 16)) << 16;
        GsRegisterWrite(kGsXyzf2, xy | uint64_t(3000 + 10 * i + 7 * k) << 32 | uint64_t(fogs[k]) << 56);
      }
    }
    GsPresent();
  }
  // Seconds per triangle (printed as, say, 2.5u for 2.5 us).
  state.counters["per_triangle"] =
      benchmark::Counter(double(state.iterations()) * kTriangles, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SmallModelTriangles)->Unit(benchmark::kMillisecond);

void SpritesAndTrianglesInPlainLoops(benchmark::State& state) {
  Reference reference;
  for (auto _ : state) {
    reference.Draw();
    benchmark::DoNotOptimize(reference.frame.data());
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SpritesAndTrianglesInPlainLoops)->Unit(benchmark::kMillisecond);

// One frame of the sprites-and-triangles screen written as a PNG file, as KORVO_FRAMEDUMP
// writes every presented frame.
void DumpedFrame(benchmark::State& state) {
  Screen screen;
  ScreenDraw();
  ::setenv("KORVO_FRAMEDUMP", (screen.dir + "/frames").c_str(), 1);
  for (auto _ : state) GsPresent();
  ::unsetenv("KORVO_FRAMEDUMP");
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DumpedFrame)->Unit(benchmark::kMillisecond);

// Both, frame by frame in turn, so that they share the machine's state of the moment:
// `ratio` is the processor's time over the plain loops'.
void RatioToPlainLoops(benchmark::State& state) {
  Screen screen;
  Reference reference;
  double gs = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ScreenDraw();
    const auto t1 = std::chrono::steady_clock::now();
    reference.Draw();
    benchmark::DoNotOptimize(reference.frame.data());
    const auto t2 = std::chrono::steady_clock::now();
    gs += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["gs_ms"] = gs * 1000.0 / double(std::max<int64_t>(1, state.iterations()));
  state.counters["plain_ms"] = plain * 1000.0 / double(std::max<int64_t>(1, state.iterations()));
  state.counters["ratio"] = plain > 0 ? gs / plain : 0.0;
}
BENCHMARK(RatioToPlainLoops)->Unit(benchmark::kMillisecond);

}  // namespace
