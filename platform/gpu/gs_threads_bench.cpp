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
