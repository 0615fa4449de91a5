// The host graphics processor on one core: frames per second of a full-screen clear with
// its presentation, and of a screen of textured sprites and Gouraud triangles.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gpu/gs.h"
#include "platform/vram.h"

namespace {

using namespace plat;

constexpr uint32_t kWidth = 640, kHeight = 448, kTexBlock = 860160 / 64;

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
    // A 64 x 64 texture of 8-bit indices with a 256-entry palette.
    std::vector<uint8_t> texels(64 * 64);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 7);
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) GsPixelStore(kPsmT8, kTexBlock, 1, x, y, texels[y * 64 + x]);
    for (uint32_t i = 0; i < 256; ++i) GsPixelStore(kPsmCt32, kTexBlock + 64, 4, i, 0, 0x80000000u | i * 0x010203u);
    GsRegisterWrite(kGsTex0_1, uint64_t(kTexBlock) | 1ull << 14 | uint64_t(kPsmT8) << 20 | 6ull << 26 | 6ull << 30 |
                                   1ull << 34 | uint64_t(kTexBlock + 64) << 37 | 1ull << 61);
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

// 300 textured, blended sprites of 32 x 32 and 600 Gouraud triangles over the screen.
void SpritesAndTriangles(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    Clear();
    GsRegisterWrite(kGsPrim, kGsSprite | 1 << 4 | 1 << 6 | 1 << 8);
    for (int i = 0; i < 300; ++i) {
      const int x = (i * 37) % (kWidth - 32), y = (i * 53) % (kHeight - 32);
      GsRegisterWrite(kGsRgbaq, Rgba(128, 128, 128, 96));
      GsRegisterWrite(kGsUv, 0);
      Vertex(x, y, 1000);
      GsRegisterWrite(kGsUv, uint64_t(64 * 16) | uint64_t(64 * 16) << 16);
      Vertex(x + 32, y + 32, 1000);
    }
    GsRegisterWrite(kGsPrim, kGsTriangle | 1 << 3);
    for (int i = 0; i < 600; ++i) {
      const int x = (i * 29) % (kWidth - 40), y = (i * 31) % (kHeight - 40);
      GsRegisterWrite(kGsRgbaq, Rgba(255, 0, 0, 128));
      Vertex(x, y, 2000);
      GsRegisterWrite(kGsRgbaq, Rgba(0, 255, 0, 128));
      Vertex(x + 40, y + 5, 2000);
      GsRegisterWrite(kGsRgbaq, Rgba(0, 0, 255, 128));
      Vertex(x + 10, y + 40, 2000);
    }
    GsPresent();
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SpritesAndTriangles)->Unit(benchmark::kMillisecond);

}  // namespace
