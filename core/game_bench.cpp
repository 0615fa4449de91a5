// Frames per second of the game's frame loop, headless and drawn, and the archive's read
// throughput. The frame loop is timed on real game frames: MAINPLAY of this build plays the
// made-up exhibition parked by mkleague on the sample disc (KORVO_DISC, else bin/disc.iso
// of this build, made by play.sh or tools/make_sample_disc.sh) for a number of frames, in
// a process of its own. Headless, the start-up is taken off by timing a short and a long
// run. Drawn, every frame of a day and of a night game is drawn (KORVO_FRAMETIMES) and each
// frame's time is taken as the host measured it; the median, 90th and 99th percentile are
// printed, on 1, 2, 4 and 8 drawing threads and on KORVO_THREADS (as set, else the
// default). Both the wall time and the processor time are given: on a machine shared with
// other work the wall time measures the others too, while a frame's processor time (the
// main thread's, or the busiest other drawing thread's where that is more) is what the
// frame costs on cores of its own. The processor time of the whole run over all its
// threads, per presented frame, is given beside them (cpu_all_threads_ms).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bench_disc.h"
#include "core/file.h"
#include "core/test_disc.h"
#include "platform/disc.h"
#include "tools/wad_writer.h"

namespace {

namespace fs = std::filesystem;

using benchdisc::BuildDir;
using benchdisc::ChildrenCpuMs;
using benchdisc::Percentile;
using benchdisc::SampleDisc;

// Wall seconds of MAINPLAY playing `frames` frames of the parked game (seed 1); negative
// when it did not stop cleanly at the frame limit.
double PlayFrames(const fs::path& build, const std::string& disc, uint32_t frames, bool drawn) {
  const fs::path state = fs::temp_directory_path() / ("game_bench_" + std::to_string(::getpid()));
  fs::remove_all(state);
  fs::create_directories(state);
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() +
                          "' KORVO_REALTIME=0 KORVO_SEED=1 KORVO_FRAMES=" + std::to_string(frames) + " ";
  // Drawn: every frame is drawn as for a frame dump, but none is written.
  const std::string draw = drawn ? "KORVO_FRAMEDUMP='" + (state / "frames").string() + "' KORVO_FRAMEDUMP_EVERY=1000000000 " : "";
  const std::string bin = (build / "bin").string();
  const std::string cmd = "cd '" + bin + "' && " + env + "./mkleague --park >/dev/null && " + env + draw + "./MAINPLAY 2>&1";
  const auto start = std::chrono::steady_clock::now();
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return -1.0;
  bool stopped = false;
  char line[1024];
  while (std::fgets(line, sizeof line, p) != nullptr) stopped = stopped || std::string(line).find("Frame limit reached") == 0;
  const int st = ::pclose(p);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove_all(state);
  return WIFEXITED(st) && WEXITSTATUS(st) == 0 && stopped ? wall : -1.0;
}

void BM_FrameLoop(benchmark::State& state) {
  const bool drawn = state.range(0) != 0;
  const fs::path build = BuildDir();
  const std::string disc = SampleDisc(build, state);
  if (disc.empty()) return;
  constexpr uint32_t kShort = 300, kLong = 3300;
  for (auto _ : state) {
    const double a = PlayFrames(build, disc, kShort, drawn), b = PlayFrames(build, disc, kLong, drawn);
    if (a < 0.0 || b < 0.0) {
      state.SkipWithError("MAINPLAY did not stop at the frame limit");
      return;
    }
    const double perFrame = (b - a) / double(kLong - kShort);
    state.counters["frames_per_second"] = perFrame > 0.0 ? 1.0 / perFrame : 0.0;
    state.counters["ms_per_frame"] = perFrame * 1000.0;
  }
}
BENCHMARK(BM_FrameLoop)->ArgName("drawn")->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

struct FrameTimes {
  std::vector<double> wall, cpu;  // ms a frame
  // The processor time of the whole run over all its threads (start-up, loading pictures
  // and every drawing thread included), ms a presented frame.
  double allThreadsMs = 0.0;
};


// The times of the last `frames` frames (ms) of MAINPLAY drawing every frame of the parked
// game (seed 1; `night` under the lights) with KORVO_THREADS `threads` (0: as the bench's
// own environment has it); empty when it did not stop cleanly at the frame limit.
FrameTimes DrawnFrameTimes(const fs::path& build, const std::string& disc, uint32_t frames, bool night, int threads) {
  const fs::path state = fs::temp_directory_path() / ("game_bench_" + std::to_string(::getpid()));
  fs::remove_all(state);
  fs::create_directories(state);
  const fs::path times = state / "frame_times.txt";
  std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() + "' KORVO_REALTIME=0 KORVO_SEED=1 KORVO_FRAMES=" +
                    std::to_string(frames) + " ";
  const std::string threadsSet = threads > 0 ? "KORVO_THREADS=" + std::to_string(threads) + " " : "";
  const std::string bin = (build / "bin").string();
  const std::string cmd = "cd '" + bin + "' && " + env + "./mkleague --park" + (night ? " --night" : "") + " >/dev/null && " + env +
                          threadsSet + "KORVO_FRAMETIMES='" + times.string() + "' ./MAINPLAY 2>&1";
  FrameTimes out;
  const double cpuBefore = ChildrenCpuMs();
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  bool stopped = false;
  char line[1024];
  while (std::fgets(line, sizeof line, p) != nullptr) stopped = stopped || std::string(line).find("Frame limit reached") == 0;
  const int st = ::pclose(p);
  const double cpuRun = ChildrenCpuMs() - cpuBefore;
  if (WIFEXITED(st) && WEXITSTATUS(st) == 0 && stopped) {
    std::ifstream in(times);
    for (double ms, cpu, helpers; in >> ms >> cpu >> helpers;) out.wall.push_back(ms), out.cpu.push_back(std::max(cpu, helpers));
    if (!out.wall.empty()) out.allThreadsMs = cpuRun / double(out.wall.size() + 1);
    // The frames before the game's (the intro movie, the loading pictures) come first.
    if (out.wall.size() > frames) {
      out.wall.erase(out.wall.begin(), out.wall.end() - frames);
      out.cpu.erase(out.cpu.begin(), out.cpu.end() - frames);
    }
  }
  fs::remove_all(state);
  return out;
}

// Arguments: night (0 day, 1 night) and drawing threads (0 for KORVO_THREADS as set).
void BM_DrawnFrames(benchmark::State& state) {
  const bool night = state.range(0) != 0;
  const int threads = int(state.range(1));
  const fs::path build = BuildDir();
  const std::string disc = SampleDisc(build, state);
  if (disc.empty()) return;
  constexpr uint32_t kFrames = 3300;
  for (auto _ : state) {
    const FrameTimes t = DrawnFrameTimes(build, disc, kFrames, night, threads);
    if (t.wall.size() < kFrames) {
      state.SkipWithError("MAINPLAY did not stop at the frame limit");
      return;
    }
    state.counters["median_ms"] = Percentile(t.wall, 0.5);
    state.counters["p90_ms"] = Percentile(t.wall, 0.9);
    state.counters["p99_ms"] = Percentile(t.wall, 0.99);
    state.counters["cpu_median_ms"] = Percentile(t.cpu, 0.5);
    state.counters["cpu_p90_ms"] = Percentile(t.cpu, 0.9);
    state.counters["cpu_p99_ms"] = Percentile(t.cpu, 0.99);
    state.counters["cpu_all_threads_ms"] = t.allThreadsMs;
  }
  const char* set = std::getenv("KORVO_THREADS");
  state.SetLabel(std::string(night ? "night" : "day") + ", " +
                 (threads > 0 ? std::to_string(threads) + " thread" : std::string("KORVO_THREADS=") + (set ? set : "(default)")));
}
BENCHMARK(BM_DrawnFrames)
    ->ArgNames({"night", "threads"})
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A disc whose archive holds one 4 MB file, read in chunks of the given size.
void BM_ArchiveRead(benchmark::State& state) {
  static std::string image;
  constexpr int kSize = 4 << 20;
  if (image.empty()) {
    std::vector<uint8_t> data(kSize);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 131u);
    std::vector<uint8_t> wadImage;
    std::string error;
    if (!wad::Build({{"data/big.bin", data}}, &wadImage, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    image = testdisc::TempDir("game_bench") + "/disc.iso";
    if (!testdisc::WriteDisc(image, {{"ZOR2002.WAD", wadImage}}, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  plat::DiscUseImage(image.c_str());
  File::Init("/ZOR2002.WAD", "cdrom0:");
  if (!File::MountArchive(File::ArchivePath())) {
    state.SkipWithError("mount failed");
    return;
  }
  const int chunk = int(state.range(0));
  std::vector<uint8_t> buf(static_cast<size_t>(chunk));
  for (auto _ : state) {
    File* f = File::Open("data/big.bin", "rb");
    while (File::Read(buf.data(), 1, chunk, f) > 0) {
    }
    File::Close(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
  File::Unmount();
}
BENCHMARK(BM_ArchiveRead)->Arg(16)->Arg(2048)->Arg(65536)->Arg(1 << 20);

}  // namespace
