// The widget library's own work per frame for a full overlay: 80 strings and 4 lists of 5
// visible rows (100 strings in all), 30 boxes, 16 rods, 20 bars and 10 overlay models,
// stepped and drawn through the overlay camera; and the match overlay's update and drawing
// in play (count panel, runners diamond, batter introduction, the pitcher's status panel
// and the Guess Pitch legend), also with the box score open over them. The frame's clear
// and the graphics processor's rasterising are kept out of the timing (the packets are sent
// when the camera's drawing ends, outside the timed part); the primitives sent per frame
// show what was drawn, and the allocations made while a frame is built are counted (there
// should be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "osd/fe_box.h"
#include "osd/fe_clump_man.h"
#include "osd/fe_font.h"
#include "osd/fe_library.h"
#include "osd/fe_list.h"
#include "osd/scroll_strings.h"
#include "osd/fe_palette.h"
#include "osd/fe_pools.h"
#include "osd/fe_render.h"
#include "osd/fe_test_overlay.h"
#include "osd/osd_graphics.h"
#include "osd/overlay_world_fixture.h"
#include "platform/gpu/gs.h"
#include "tools/overlay_art.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/baraster.h"
#include "vevuz/world/pipe/p2/kv2/kv2bench.h"
#include "platform/heap.h"

namespace {

class Rows : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t, char* text, int32_t selected) override {
    std::snprintf(text, 128, "^c%d^Row %d^m120^%d.%03d", selected ? 4 : 0, row, row % 10, row * 37 % 1000);
  }
};

// inPlay 0: the library's full overlay; 1: the match overlay in play (its update and the
// count panel, runners diamond, batter introduction, status panel and Guess Pitch legend
// over a scripted match); 2: the same
// with the box score open.
void OverlayFrames(benchmark::State& state, int inPlay) {
  const std::string dir = "/tmp/korvo_overlay_bench";
  if (const char* why = kv2bench::ConsoleEngineStart(dir)) {
    state.SkipWithError(why);
    return;
  }
  if (!OSDGraphics::CameraInit()) {
    state.SkipWithError("no overlay camera");
    return;
  }
  overlayart::FontArt art;
  std::string error;
  Raster* atlas = fetest::FontLoad(&art, &error);
  if (atlas == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    FePalette palette;
    FeFontEngine fonts;
    FeBoxMan boxes;
    FeRodMan rods;
    FeBarMan bars;
    FeListMan lists;
    FeSliderMan sliders;
    FeClumpMan clumps(OSDGraphics::world, OSDGraphics::camera, 1, 0, 0.5f);
    // The bench has no disc: the models the panels use are made here.
    for (int i = 0; i < 20; ++i) clumps.models[i] = overlayart::OverlayModel(i);
    clumps.models[FeClumpMan::kAwayLogo] = overlayart::LogoModel(0);
    clumps.models[FeClumpMan::kHomeLogo] = overlayart::LogoModel(1);
    g_fePalette = &palette;
    g_feFontEngine = &fonts;
    g_feBoxMan = &boxes;
    g_feRodMan = &rods;
    g_feBarMan = &bars;
    g_feListMan = &lists;
    g_feSliderMan = &sliders;
    g_feClumpMan = &clumps;
    fonts.TextureSet(atlas);
    Rows rows;
    OverlayWorldDefault world;
    if (inPlay) {
      world.runnerCount = 2;
      world.runners[0][0] = 62.757f, world.runners[1][1] = -62.757f;
      world.settings[13] = 1;
      OverlayWorldSet(&world);
      OSDGraphics::Reset();
      OSDGraphics::CountPanelShow(0, 1, 91);
      OSDGraphics::RunnerDiamondShow(0);
      OSDGraphics::BatterIntroShow(0);
      OSDGraphics::PlayerStatusShow(1, -1, 1);
      OSDGraphics::PitchoutLegendShow();
      OSDGraphics::GuessPitchShow(-1, 1);
      if (inPlay == 2) {
        OSDGraphics::BoxScoreEnter(0);
        OSDGraphics::screen = OSD_SCREEN_BOX_SCORE;
      }
    } else {
      for (int i = 0; i < 80; ++i) {
        const float at[2] = {float(20 + (i % 4) * 150), float(20 + (i / 4) * 20)};
        fonts.StringAdd(i % 3 == 0 ? "^c20^Player Name^m100^.300" : "^c19^2 - 1^m65^1  Out", at, i % 3, i % 3, 19, 25);
      }
      for (int i = 0; i < 30; ++i) {
        const int b = boxes.Create(60 + i, 40, 1, 0, 2, 30);
        boxes.CornerSet(b, float(10 + (i % 6) * 100), float(10 + (i / 6) * 80));
      }
      for (int i = 0; i < 16; ++i) rods.Create("Rod label", float(i * 40), float(200 + i * 10), 2, 50);
      for (int i = 0; i < 20; ++i) bars.Create(i % 10, 30, float(i * 30), 100, 25, 10, 255);
      for (int i = 0; i < 4; ++i) lists.Create(20, 5, 1, 0, 25, &rows, i, 200, 20, float(20 + i * 150), 300);
      for (int i = 0; i < 10; ++i) clumps.Add(i < 5 ? 3 + i : 11, 0, float(60 + i * 50), 380, 30, 1);
    }
    constexpr long kWarmFrames = 30;
    long allocations = 0;
    long frames = 0;
    const uint64_t primitivesBefore = plat::GsCountersGet().primitives;
    for (auto _ : state) {
      // The frame's clear is the game's, not the overlay's.
      state.PauseTiming();
      const uint32_t black = 0;
      RwCameraTargetsClear(OSDGraphics::camera, &black, 2);
      RwCameraDrawBegin(OSDGraphics::camera);
      state.ResumeTiming();
      const long before = plat::HeapAllocations();
      if (inPlay) OSDGraphics::Update(0, 1.0f / 60.0f);
      FeRender::LoadStates(nullptr);
      Rt2dTransformPush();
      Rt2dTransformReset();
      palette.Update();
      Rt2dViewRectSet(0, 0, 640, 448);
      bars.Draw();
      rods.Draw();
      boxes.Render();
      clumps.Render(0);
      fonts.Update();
      lists.Draw();
      sliders.Draw();
      Rt2dTransformPop();
      // The first frames instance the models and grow the DMA ring to what a frame needs;
      // from then on a frame should take nothing.
      if (frames >= kWarmFrames) allocations += plat::HeapAllocations() - before;
      ++frames;
      state.PauseTiming();
      RwCameraDrawEnd(OSDGraphics::camera);
      RwKv2RasterShow(nullptr, nullptr, 0);
      state.ResumeTiming();
    }
    state.counters["allocations_per_frame"] =
        frames > kWarmFrames ? double(allocations) / double(frames - kWarmFrames) : 0;
    state.counters["gs_primitives_per_frame"] =
        frames ? double(plat::GsCountersGet().primitives - primitivesBefore) / double(frames) : 0;
    g_fePalette = nullptr;
    g_feFontEngine = nullptr;
    g_feBoxMan = nullptr;
    g_feRodMan = nullptr;
    g_feBarMan = nullptr;
    g_feListMan = nullptr;
    g_feSliderMan = nullptr;
    g_feClumpMan = nullptr;
    OSDGraphics::Reset();
    OverlayWorldSet(nullptr);
  }
  RwRasterFree(atlas);
  FeFontTable::Clear();
  OSDGraphics::Shutdown();
  kv2bench::ConsoleEngineStop(dir);
}
void BM_FullOverlayFrame(benchmark::State& state) { OverlayFrames(state, 0); }
void BM_InPlayPanels(benchmark::State& state) { OverlayFrames(state, 1); }
BENCHMARK(BM_FullOverlayFrame)->Unit(benchmark::kMillisecond);
void BM_BoxScoreOpen(benchmark::State& state) { OverlayFrames(state, 2); }
BENCHMARK(BM_InPlayPanels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxScoreOpen)->Unit(benchmark::kMillisecond);

}  // namespace
