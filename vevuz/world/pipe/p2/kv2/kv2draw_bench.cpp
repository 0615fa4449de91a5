// Frames per second on one core through the console path: the sample stadium world and
// 20 simple figures drawn into 640 x 448 frames by the KV2All pipelines, the DMA chains
// walked into the host vector unit and rasterised by the host graphics processor. With
// argument 1 the figures are skinned on 23 bones and go through the skin pipelines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/interrupts.h"
#include "platform/vram.h"
#include "platform/vu/vu1.h"
#include "tools/model_set.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/kv2/kv2bench.h"
#include "vevuz/world/rpworld.h"

namespace {

Frame* FrameAt(Vector3 right, Vector3 up, Vector3 at, Vector3 pos) {
  Frame* f = RwFrameMake();
  Matrix m{right, RwMatrixOrthonormal, up, 0, at, 0, pos, 0};
  RwFrameMatrixApply(f, &m, RwCombineReplace);
  return f;
}

constexpr int32_t kBones = 23;

bool SkinPlugins() { return RpHAnimInstall() && RpSkinInstall(); }

// Skins every geometry of the figure on the 23 bones (vertex v on bone v mod 23, bind
// poses and bone matrices the identity, so the figure keeps its shape) and sends its
// atomics through the skin pipeline.
RpAtomicObj* SkinAtomic(RpAtomicObj* atomic, void* hierarchy) {
  RpGeometryObj* g = atomic->geometry;
  if (!RpSkinGeometrySkinGet(g)) {
    RpSkinObj* skin = RpSkinMake(kBones, g->numVertices);
    for (int32_t v = 0; v < g->numVertices; ++v) {
      skin->boneIndices[4 * v] = uint8_t(v % kBones);
      skin->weights[4 * v] = 1.0f;
    }
    for (int32_t b = 0; b < kBones; ++b) RwMatrixSetIdentity(&skin->inverseMatrices[b]);
    RpSkinGeometrySkinSet(g, skin);
  }
  RpSkinAtomicHierarchyBind(atomic, static_cast<RpHAnimHierarchyObj*>(hierarchy));
  atomic->pipeline = RpSkinPipelineGet(rpSKINPIPEATOMIC);
  return atomic;
}

void BM_StadiumAndFiguresThroughTheConsolePath(benchmark::State& state) {
  const bool skinned = state.range(0) != 0;
  const std::string dir = "/tmp/korvo_kv2bench_" + std::to_string(::getpid());
  if (const char* failed = kv2bench::ConsoleEngineStart(dir, skinned ? SkinPlugins : nullptr)) {
    state.SkipWithError(failed);
    return;
  }
  RpHAnimHierarchyObj* bones = nullptr;
  if (skinned) {
    bones = RpHAnimHierarchyMakeFromTables(kBones, nullptr, nullptr, rpHANIMLOCALSPACEMATRICES, 36);
    for (int32_t b = 0; b < kBones; ++b) RwMatrixSetIdentity(&bones->matrices[b]);
  }
  RpWorldObj* world = models::StadiumWorld();
  std::vector<RpClumpObj*> figures;
  for (int i = 0; i < 20; ++i) {
    RpClumpObj* f = models::FigureClump();
    if (skinned) RpClumpVisitAtomics(f, SkinAtomic, bones);
    // Spread over the infield and the near outfield.
    const Vector3 at{float(i % 5) * 30.0f - 60.0f, 3.0f, 20.0f + float(i / 5) * 35.0f};
    RwFrameTranslationApply(RpClumpFrameGet(f), &at, RwCombineReplace);
    RpWorldClumpInsert(world, f);
    figures.push_back(f);
  }
  RpLightObj* ambient = RpLightMake(RpLightAmbient);
  RwRGBAReal grey{0.4f, 0.4f, 0.4f, 1};
  RpLightColourSet(ambient, &grey);
  RpWorldLightInsert(world, ambient);
  Frame* sunFrame = FrameAt({1, 0, 0}, {0, 0, 1}, {0.3f, -0.9f, 0.3f}, {0, 100, 0});
  RpLightObj* sun = RpLightMake(RpLightDirectional);
  RwObjectFrameSet(sun, sunFrame);
  RpWorldLightInsert(world, sun);

  EngineCamera* camera = RwCameraMake();
  Raster* raster = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
  camera->frameBuffer = raster;
  // Behind home plate, above the backstop, looking out to centre field.
  Frame* eye = FrameAt({1, 0, 0}, {0, 0.96f, 0.28f}, {0, -0.28f, 0.96f}, {0, 40, -60});
  RwObjectFrameSet(camera, eye);
  RwCameraFarPlaneSet(camera, 1000);
  RwCameraNearPlaneSet(camera, 1);
  RpWorldCameraInsert(world, camera);

  const uint32_t black = 0xFF204060;
  const uint64_t before = plat::GsCountersGet().primitives;
  for (auto _ : state) {
    if (!RwCameraDrawBegin(camera)) {
      state.SkipWithError("camera did not begin");
      break;
    }
    RwKv2CameraClear(camera, const_cast<uint32_t*>(&black), 3);
    RpWorldDraw(world);
    RwCameraDrawEnd(camera);
    RwKv2RasterShow(nullptr, nullptr, 0);
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["primitives_per_frame"] =
      double(plat::GsCountersGet().primitives - before) / double(std::max<int64_t>(1, state.iterations()));

  for (RpClumpObj* f : figures) {
    RpWorldClumpExtract(world, f);
    RpClumpFree(f);
  }
  RpWorldLightExtract(world, ambient);
  RpWorldLightExtract(world, sun);
  RpLightFree(ambient);
  RpLightFree(sun);
  RwFrameFree(sunFrame);
  RwCameraFree(camera);
  RwFrameFree(eye);
  RwRasterFree(raster);
  RpWorldFree(world);
  if (bones) RpHAnimHierarchyFree(bones);
  kv2bench::ConsoleEngineStop(dir);
}
BENCHMARK(BM_StadiumAndFiguresThroughTheConsolePath)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

