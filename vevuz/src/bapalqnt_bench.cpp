// Palette quantiser and resampling throughput: what reading a palettised texture
// through the picture path costs.
#include <benchmark/benchmark.h>

#include <vector>

#include "vevuz/src/badevice.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/bapalqnt.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

// Engine start-up for the benchmarks. The three steps are joined by &&, so a failed step skips the
// rest and leaves ok false.
struct Engine {
  Engine() {
    uint8_t params[16] = {};
    ok = RwEngineSetup(nullptr, 0, 2048) && RwEngineDeviceOpen(params) && RwEngineRun();
  }
  bool ok = false;
};

// Opaque test picture that the caller frees. Red and green stay below 255: at size 64 the last
// column gives 63 * 255 / 64 = 251.
Image* Gradient(int32_t size) {
  Image* image = RwImageMake(size, size, 32);
  RwImagePixelsAlloc(image);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      uint8_t* p = image->pixels + y * image->stride + 4 * x;
      p[0] = uint8_t(x * 255 / size);
      p[1] = uint8_t(y * 255 / size);
      p[2] = uint8_t((x ^ y) & 0xFF);
      p[3] = 255;
    }
  }
  return image;
}

void BM_QuantiseTo256(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // static starts the engine on the first call only.
  static Engine engine;
  if (!engine.ok) {
    state.SkipWithError("engine did not start");
    return;
  }
  Image* image = Gradient(int32_t(state.range(0)));
  std::vector<uint8_t> indices(size_t(image->width * image->height));
  uint8_t palette[1024];
  // The whole life of a quantiser is timed, allocation and release included, so each round starts
  // from an empty tree.
  for (auto _ : state) {
    PaletteQuantiser q;
    RwPalQuantMake(&q);
    RwPalQuantAddImage(&q, image, 1.0f);
    RwPalQuantResolve(&q, palette, 256);
    RwPalQuantMatch(indices.data(), image->width, 8, false, &q, image);
    RwPalQuantFree(&q);
  }
  // kIsRate divides the total by the elapsed time; at Arg(64) each iteration adds 4096 pixels.
  state.counters["pixels_per_second"] =
      benchmark::Counter(double(state.iterations()) * image->width * image->height, benchmark::Counter::kIsRate);
  RwImageFree(image);
}
BENCHMARK(BM_QuantiseTo256)->Arg(64)->Arg(256);

void BM_ResampleHalf(benchmark::State& state) {
  static Engine engine;
  Image* image = Gradient(int32_t(state.range(0)));
  for (auto _ : state) {
    Image* half = RwImageResample(image, image->width / 2, image->height / 2);
    benchmark::DoNotOptimize(half);
    RwImageFree(half);
  }
  RwImageFree(image);
}
BENCHMARK(BM_ResampleHalf)->Arg(256);

}  // namespace
