// Mesh building throughput: what building the mesh header of a geometry or world
// sector costs when it is read or edited (never per frame). A grid of n x n quads of
// one material, as triangle strips and as spread triangle lists, and reading the
// stadium world with its sector meshes.
#include <benchmark/benchmark.h>

#include "tools/model_set.h"

namespace {

struct Engine {
  Engine() {
    uint8_t params[16] = {};
    ok = RwEngineSetup(nullptr, 0, 1 << 20) && RpWorldModulesInstall() && RwEngineDeviceOpen(params) &&
         RwEngineRun();
  }
  bool ok = false;
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

void Grid(benchmark::State& state, uint32_t flags) {
  if (!TheEngine().ok) {
    state.SkipWithError("engine did not start");
    return;
  }
  int n = int(state.range(0));
  std::vector<uint16_t> tris;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      uint16_t a = uint16_t(y * (n + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + n + 1), d = uint16_t(c + 1);
      tris.insert(tris.end(), {a, b, c, c, b, d});
    }
  }
  for (auto _ : state) {
    RpMeshBuilder* builder = RpMeshBuilderMake(int32_t(tris.size() / 3));
    for (size_t i = 0; i < tris.size(); i += 3) RpMeshBuilderTriangleAdd(builder, nullptr, tris[i], tris[i + 1], tris[i + 2]);
    RpMeshHeaderObj* header = RpMeshHeaderBuild(builder, flags);
    benchmark::DoNotOptimize(header);
    RpMeshHeaderFree(header);
  }
  state.counters["triangles/s"] = benchmark::Counter(double(tris.size() / 3), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_StripBuild(benchmark::State& state) { Grid(state, RpMeshTriStrip); }
void BM_ListBuild(benchmark::State& state) { Grid(state, RpMeshTriList); }
BENCHMARK(BM_StripBuild)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuild)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_StadiumRead(benchmark::State& state) {
  if (!TheEngine().ok) {
    state.SkipWithError("engine did not start");
    return;
  }
  RpWorldObj* made = models::StadiumWorld();
  std::vector<uint8_t> bytes = worldfile::WorldBytes(made);
  RpWorldFree(made);
  for (auto _ : state) {
    StreamMemory memory{bytes.data(), uint32_t(bytes.size())};
    Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamRead, &memory);
    RpWorldObj* world = RwStreamChunkSeek(s, RwChunkWorld, nullptr, nullptr) ? RpWorldChunkRead(s) : nullptr;
    RwStreamUnbind(s, nullptr);
    if (world) RpWorldFree(world);
  }
}
BENCHMARK(BM_StadiumRead)->Unit(benchmark::kMicrosecond);

}  // namespace
