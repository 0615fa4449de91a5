// Triangles per second through the generic world pipelines on one core: a lit,
// textured grid of 10,000 triangles that crosses the window's edges and the near plane
// is instanced once, then transformed, culled, lit, clipped and submitted every run.
#include <benchmark/benchmark.h>

#include <vector>

#include "tools/model_set.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baraster.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rppipeseam.h"
#include "vevuz/world/rpworld.h"

namespace {

constexpr int kColumns = 100, kRows = 50;  // 100 x 50 quads = 10,000 triangles

models::Mesh Grid() {
  models::Mesh m;
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kColumns; ++c) {
      // Wider than the view and tilted so that its near edge passes the near plane.
      float x = -6.0f + 12.0f * float(c) / kColumns;
      float z = -4.9f + 10.0f * float(r) / kRows;
      m.vertices.push_back({x, -1.0f, z});
      m.normals.push_back({0, 1, 0});
      m.uvs.push_back({float(c) / kColumns, float(r) / kRows});
    }
  auto at = [](int r, int c) { return uint16_t(r * (kColumns + 1) + c); };
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // Wound to face up, towards the camera above the grid.
      m.triangles.push_back({{at(r, c), at(r + 1, c), at(r, c + 1)}, 0});
      m.triangles.push_back({{at(r + 1, c), at(r + 1, c + 1), at(r, c + 1)}, 0});
    }
  return m;
}

// The device's indexed 2D draw: counts what reaches it.
int64_t drawnIndices = 0;
int32_t CountIndexed(int32_t, const void*, int32_t, const uint16_t*, int32_t indexCount) {
  drawnIndices += indexCount;
  return 1;
}

Frame* FrameAt(Vector3 right, Vector3 up, Vector3 at, Vector3 pos) {
  Frame* f = RwFrameMake();
  Matrix m{right, RwMatrixOrthonormal, up, 0, at, 0, pos, 0};
  RwFrameMatrixApply(f, &m, RwCombineReplace);
  return f;
}

void BM_LitClippedGrid(benchmark::State& state) {
  uint8_t params[16] = {};
  if (!RwEngineSetup(nullptr, 0, 4u << 20) || !RpWorldModulesInstall() || !RwEngineDeviceOpen(params) ||
      !RwEngineRun()) {
    state.SkipWithError("engine did not start");
    return;
  }
  RpMaterialObj* grass = models::MaterialMake(RwRGBA{60, 160, 60, 255});
  RpGeometryObj* g = models::GeometryMake(Grid(), {grass}, RpGeometryModulateMaterialColour);
  RpMaterialRelease(grass);
  RpClumpObj* clump = RpClumpMake();
  RpClumpFrameSet(clump, RwFrameMake());
  RpAtomicObj* atomic = RpAtomicMake();
  RpAtomicGeometrySet(atomic, g, 0);
  RpAtomicFrameSet(atomic, RpClumpFrameGet(clump));
  RpClumpAtomicAdd(clump, atomic);
  RpGeometryRelease(g);

  BoundingBox box{{50, 50, 50}, {-50, -50, -50}};
  RpWorldObj* world = RpWorldMake(&box);
  std::vector<RpLightObj*> lights;
  auto light = [&](int32_t type, Frame* frame, float radius, RwRGBAReal colour) {
    RpLightObj* l = RpLightMake(type);
    RpLightColourSet(l, &colour);
    RpLightRadiusSet(l, radius);
    RpLightConeAngleSet(l, 40.0f);
    if (frame) RwObjectFrameSet(l, frame);
    RpWorldLightInsert(world, l);
    lights.push_back(l);
  };
  light(RpLightAmbient, nullptr, 0, {0.3f, 0.3f, 0.3f, 1});
  light(RpLightDirectional, FrameAt({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 5, 0}), 0, {0.6f, 0.6f, 0.5f, 1});
  light(RpLightPoint, FrameAt({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {1, 1, 1}), 6, {1, 0.5f, 0.2f, 1});
  light(RpLightSpot, FrameAt({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 2, 2}), 8, {0.2f, 0.4f, 1, 1});
  RpWorldClumpInsert(world, clump);

  static Raster frameBuffer{};
  frameBuffer.width = 640;
  frameBuffer.height = 448;
  EngineCamera* camera = RwCameraMake();
  RwObjectFrameSet(camera, FrameAt({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -5}));
  camera->frameBuffer = &frameBuffer;
  RwFramesSyncAll();
  RwEngineInstance->currentCamera = camera;
  RwEngineInstance->currentWorld = world;

  RwEngineInstance->device.im2DIndexedPrimDraw = reinterpret_cast<RwGenericFunction>(CountIndexed);
  RxPipelineObj* pipeline = RpAtomicPipelineDefaultGet();
  drawnIndices = 0;
  for (auto _ : state) {
    if (!RxPipelineRun(pipeline, atomic, 1)) {
      state.SkipWithError("pipeline run failed");
      break;
    }
  }
  state.counters["triangles_per_second"] =
      benchmark::Counter(double(state.iterations()) * kRows * kColumns * 2, benchmark::Counter::kIsRate);
  // Triangles that reach the device per run (after culling and clipping).
  state.counters["drawn_per_run"] = double(drawnIndices / 3) / double(state.iterations());

  RwEngineInstance->currentCamera = nullptr;
  RwEngineInstance->currentWorld = nullptr;
  RpWorldClumpExtract(world, clump);
  RpClumpFree(clump);
  for (RpLightObj* l : lights) {
    RpWorldLightExtract(world, l);
    RpLightFree(l);
  }
  RwCameraFree(camera);
  RpWorldFree(world);
  RwEngineHalt();
  RwEngineDeviceClose();
  RwEngineTeardown();
}
BENCHMARK(BM_LitClippedGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
