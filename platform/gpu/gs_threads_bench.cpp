// Recorded frames of the game (platform/gpu/testdata: a day and a night game frame, as
// MAINPLAY gave them to the graphics processor) drawn on 1, 2, 4 and 8 threads: the time
// from the frame's first input to its last pixel, per frame, with the median and the 99th
// percentile over the repetitions (the set-up of video memory and registers is not timed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gpu/gs_capture.h"
#include "platform/gpu/gs_internal.h"

namespace {

std::vector<uint8_t> Recording(const char* name) {
  std::ifstream f(std::string(KORVO_SOURCE_DIR) + "/platform/gpu/testdata/" + name + ".kgsc", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void Frame(benchmark::State& state, const char* name) {
  const std::vector<uint8_t> rec = Recording(name);
  if (rec.empty()) {
    state.SkipWithError("no recording");
    return;
  }
  plat::GsThreadsSet(int(state.range(0)));
  std::string why;
  for (auto _ : state) {
    double seconds = 0;
    if (!plat::GsCaptureReplay(rec.data(), rec.size(), &why, &seconds)) {
      state.SkipWithError(why.c_str());
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["threads"] = double(plat::GsThreads());
}

double Percentile(const std::vector<double>& v, double p) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s.empty() ? 0.0 : s[std::min(s.size() - 1, size_t(p * double(s.size())))];
}

void Settings(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(10);
  b->ComputeStatistics("p99", [](const std::vector<double>& v) { return Percentile(v, 0.99); });
  b->ReportAggregatesOnly(true);
}

void DayFrame(benchmark::State& state) { Frame(state, "day_frame"); }
void NightFrame(benchmark::State& state) { Frame(state, "night_frame"); }
BENCHMARK(DayFrame)->Apply(Settings);
BENCHMARK(NightFrame)->Apply(Settings);

}  // namespace

// The displayed picture of the recorded day frame read out, as the PNG dump takes it
// (R, G, B bytes) and as the window takes it (words 0x00RRGGBB), on the game's thread at
// every presented frame of a window; with the caches warm, and cold as in a game.
void ReadOut(benchmark::State& state) {
  const std::vector<uint8_t> rec = Recording("day_frame");
  std::string why;
  plat::GsThreadsSet(1);
  if (rec.empty() || !plat::GsCaptureReplay(rec.data(), rec.size(), &why, nullptr)) {
    state.SkipWithError(rec.empty() ? "no recording" : why.c_str());
    return;
  }
  const plat::GsDisplay& d = plat::GsDisplayGet();
  std::vector<uint32_t> out(size_t(d.width) * d.height);
  // Cold: the caches hold other things, as after a frame's drawing (the picture and the
  // read-out's buffer come from memory).
  std::vector<uint8_t> other(state.range(1) ? 64u << 20 : 0);
  for (auto _ : state) {
    if (!other.empty()) {
      state.PauseTiming();
      for (size_t i = 0; i < other.size(); i += 64) other[i] = uint8_t(other[i] + 1);
      state.ResumeTiming();
    }
    if (state.range(0) == 3) plat::GsDisplayRgb(reinterpret_cast<uint8_t*>(out.data()));
    else plat::GsDisplayXrgb(out.data(), size_t(d.width) * 4);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pixels"] = double(d.width) * d.height;
}
BENCHMARK(ReadOut)->ArgsProduct({{3, 4}, {0, 1}})->ArgNames({"bytes", "cold"})->Unit(benchmark::kMicrosecond);
