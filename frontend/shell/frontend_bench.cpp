// The front end on the sample disc (KORVO_DISC, else bin/disc.iso of this build), in this
// process: the cold start to the first frame in which the top menu takes input, movies
// apart (they are skipped); then a frame of the top menu over the turning park, drawn (on
// KORVO_THREADS drawing threads, 1 for one core) and undrawn (the front end's own work: the
// screen, audio, events and the widgets' animation, nothing rasterised), with the
// allocations made per frame (there should be none), and the primitives and pixels the
// graphics processor drew per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/bench_disc.h"
#include "core/heap.h"
#include "frontend/shell/fe_base_screen.h"
#include "frontend/shell/fe_draw_engine.h"
#include "frontend/shell/fe_movie.h"
#include "frontend/shell/fe_screen_manager.h"
#include "frontend/shell/fe_screens.h"
#include "frontend/shell/frontend.h"
#include "osd/fe_system.h"
#include "platform/gpu/gs.h"
#include "platform/heap.h"
#include "platform/host_start.h"

namespace {

namespace fs = std::filesystem;

bool s_started = false;
double s_startSeconds = 0;
int s_startFrames = 0;

void NoMovie(const char*, int) {}

// One cold start per process: the front end's objects are built once.
bool Start(benchmark::State& state) {
  if (s_started) return true;
  const fs::path build = benchdisc::BuildDir();
  const std::string disc = benchdisc::SampleDisc(build, state);
  if (disc.empty()) return false;
  const fs::path dir = fs::temp_directory_path() / ("frontend_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  setenv("KORVO_DISC", disc.c_str(), 1);
  setenv("KORVO_STATE", dir.c_str(), 1);
  setenv("KORVO_FRAMES", "0", 1);
  setenv("KORVO_REALTIME", "0", 1);
  // The park behind the menus is the seed's: one seed, so every run times the same park.
  setenv("KORVO_SEED", "0", 1);
  unsetenv("KORVO_PADS");
  unsetenv("KORVO_FRAMEDUMP");
  unsetenv("KORVO_WINDOW");
  g_feMovieHook = NoMovie;
  const auto t0 = std::chrono::steady_clock::now();
  plat::HostStart();
  plat::HeapLimitSet(Heap::kSize);
  if (!Frontend::Init(1)) {
    state.SkipWithError("the front end did not start");
    return false;
  }
  g_feScreenManager->Resume(1);
  // The start's fade-in has run by the time the menu takes input: the picture is uncovered
  // (Frontend::Update starts the fade from black, which this start leaves out).
  FeSystem::CoverSet(0);
  // The top menu's rods slide in; its input state is state 1.
  while (!(g_feScreenManager->currentScreen == 0 && g_feScreenManager->Current()->state == 1) && s_startFrames < 1000) {
    Frontend::Frame();
    ++s_startFrames;
  }
  s_startSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  s_started = true;
  return true;
}

void BM_ColdStartToTopMenu(benchmark::State& state) {
  if (!Start(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(s_startSeconds);
  state.counters["seconds"] = s_startSeconds;
  state.counters["frames"] = s_startFrames;
}
BENCHMARK(BM_ColdStartToTopMenu)->Iterations(1);

// A top-menu frame; argument 1 drawn, 0 undrawn.
void BM_TopMenuFrame(benchmark::State& state) {
  if (!Start(state)) return;
  FeDrawEngine::drawEveryFrame = state.range(0) != 0;
  // The menu stays idle: a minute of it would start the attract game (and leave this
  // process for MAINPLAY), so each run starts a fresh idle minute and runs less than one.
  static_cast<TopScreen*>(g_feScreenManager->Current())->idle = TopScreen::kIdleFrames;
  for (int i = 0; i < 10; ++i) Frontend::Frame();
  const int64_t before = plat::HeapAllocations();
  const plat::GsCounters gsBefore = plat::GsCountersGet();
  int64_t frames = 0;
  for (auto _ : state) {
    Frontend::Frame();
    ++frames;
  }
  state.counters["allocations_per_frame"] = double(plat::HeapAllocations() - before) / double(frames);
  const plat::GsCounters& gs = plat::GsCountersGet();
  state.counters["primitives_per_frame"] = double(gs.primitives - gsBefore.primitives) / double(frames);
  state.counters["pixels_per_frame"] = double(gs.pixels - gsBefore.pixels) / double(frames);
  FeDrawEngine::drawEveryFrame = false;
}
BENCHMARK(BM_TopMenuFrame)->Arg(1)->Arg(0)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
