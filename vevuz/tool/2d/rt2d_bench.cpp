// The overlay's kind of screen through the 2D toolkit: 40 filled rounded rectangles, 40
// strokes and 30 lines of debug text per frame. "MainProcessor" stops the batches at the
// vector unit's door, so it times what the console's main processor would do (paths,
// pipes, packets, the DMA walk); "WholeFrame" also runs the host vector unit's programs
// and the host graphics processor. Allocations through the engine per frame are counted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/debug_text.h"
#include "platform/clock.h"
#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/interrupts.h"
#include "platform/vram.h"
#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/tool/2d/rt2d.h"
#include "vevuz/tool/charset/rtcharse.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/kv2/kv2bench.h"
#include "vevuz/world/rpworld.h"

namespace {

uint64_t g_allocations = 0;
void* (*g_alloc)(size_t) = nullptr;
void* (*g_resize)(void*, size_t) = nullptr;
void* Counting(size_t bytes) {
  ++g_allocations;
  return g_alloc(bytes);
}
void* CountingResize(void* block, size_t bytes) {
  ++g_allocations;
  return g_resize(block, bytes);
}
void Discard(uint32_t, const uint8_t*, size_t) {}
constexpr int kWarmUpFrames = 8;

void Screen(benchmark::State& state, bool wholeFrame) {
  const std::string dir = "/tmp/korvo_rt2dbench_" + std::to_string(::getpid());
  if (const char* failed = kv2bench::ConsoleEngineStart(dir)) {
    state.SkipWithError(failed);
    return;
  }
  EngineCamera* camera = RwCameraMake();
  Raster* raster = RwRasterMake(640, 448, 0, RwRasterTypeCamera);
  camera->frameBuffer = raster;
  Frame* frame = RwFrameMake();
  Matrix m{};
  m.right = {1, 0, 0}, m.up = {0, 1, 0}, m.at = {0, 0, 1}, m.flags = RwMatrixOrthonormal;
  RwFrameMatrixApply(frame, &m, RwCombineReplace);
  RwObjectFrameSet(camera, frame);
  if (!Rt2dToolkitOpen(camera)) {
    state.SkipWithError("toolkit did not open");
    return;
  }
  static DebugText text;
  DebugText::Init(&text);
  // The overlay's objects, made once.
  std::vector<Rt2dPathObj*> panels, lines;
  for (int i = 0; i < 40; ++i) {
    Rt2dPathObj* p = Rt2dPathMake();
    Rt2dPathRoundRectAdd(p, float(10 + (i % 8) * 78), float(10 + (i / 8) * 86), 70, 60, 12);
    panels.push_back(p);
    Rt2dPathObj* l = Rt2dPathMake();
    Rt2dPathStartAt(l, float(20 + (i % 8) * 78), float(30 + (i / 8) * 86));
    for (int k = 1; k < 12; ++k) Rt2dPathLineAppend(l, float(20 + (i % 8) * 78 + 5 * k), float(30 + (i / 8) * 86 + (k % 2) * 6));
    lines.push_back(l);
  }
  Rt2dBrushObj* fill = Rt2dBrushMake();
  const Rt2dRGBA a{30, 60, 160, 200}, b{60, 120, 220, 200};
  Rt2dBrushColoursSet(fill, &a, &a, &b, &b);
  Rt2dBrushObj* stroke = Rt2dBrushMake();
  Rt2dBrushWidthSet(stroke, 1.25f);
  char line[32];
  MemoryFunctions* memory = RwMemoryFunctionsGet();
  g_alloc = memory->alloc, g_resize = memory->resize;
  memory->alloc = Counting, memory->resize = CountingResize;
  if (!wholeFrame) plat::VifCommandHookSet(Discard);
  const uint32_t clear = 0xFF102030;
  int frames = 0;
  uint64_t counted = 0;
  for (auto _ : state) {
    const uint64_t before = g_allocations;
    RwCameraDrawBegin(camera);
    RwKv2CameraClear(camera, const_cast<uint32_t*>(&clear), 3);
    Rt2dTransformPush();
    Rt2dTransformReset();
    Rt2dViewRectSet(0, 0, 640, 448);
    for (Rt2dPathObj* p : panels) Rt2dPathFillDraw(p, fill);
    for (Rt2dPathObj* l : lines) Rt2dPathStrokeDraw(l, stroke);
    Rt2dTransformPop();
    for (int i = 0; i < 30; ++i) {
      std::snprintf(line, sizeof line, "LINE %02d INNING 9 OUTS 2", i);
      DebugText::Add(&text, line);
    }
    DebugText::Flush(&text, camera);
    RwCameraDrawEnd(camera);
    RwKv2RasterShow(nullptr, nullptr, 0);
    // The first frames make the pipes' memory, the draw buffers and the DMA ring's blocks
    // (the ring grows until it holds the frames queued behind flips); later ones must not.
    if (++frames > kWarmUpFrames) counted += g_allocations - before;
  }
  state.counters["allocations_per_frame"] = double(counted) / double(std::max(1, frames - kWarmUpFrames));
  memory->alloc = g_alloc, memory->resize = g_resize;
  plat::VifCommandHookSet(plat::Vu1Vif);
  for (Rt2dPathObj* p : panels) Rt2dPathFree(p);
  for (Rt2dPathObj* l : lines) Rt2dPathFree(l);
  Rt2dBrushFree(fill);
  Rt2dBrushFree(stroke);
  RtCharsetDestroy(static_cast<RtCharsetObj*>(text.charset));
  Rt2dToolkitClose();
  RwCameraFree(camera);
  RwFrameFree(frame);
  RwRasterFree(raster);
  kv2bench::ConsoleEngineStop(dir);
}

void BM_OverlayScreenMainProcessor(benchmark::State& state) { Screen(state, false); }
void BM_OverlayScreenWholeFrame(benchmark::State& state) { Screen(state, true); }
BENCHMARK(BM_OverlayScreenMainProcessor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlayScreenWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
