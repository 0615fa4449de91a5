
// One whole ball game, headless and as fast as the host allows: MAINPLAY is run on the
// sample disc (KORVO_DISC, else bin/disc.iso of this build, made by play.sh or
// tools/make_sample_disc.sh) with the made-up exhibition parked, until it leaves for the
// front end. Reports the game time, the wall time, their ratio, the most the game held of
// main memory's heap (its "Heap Reserved" as it leaves) and the process's peak resident
// size. KORVO_SEED picks the game (default 1).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/bench_disc.h"

namespace {

namespace fs = std::filesystem;

using benchdisc::BuildDir;

struct Run {
  int status = -1;
  double gameSeconds = -1.0;
  long heapPeak = -1;
  std::string tail;
};

Run PlayOnce(const fs::path& build, const std::string& disc, const std::string& seed) {
  const fs::path state = fs::temp_directory_path() / ("whole_game_bench_" + std::to_string(::getpid()));
  fs::remove_all(state);
  fs::create_directories(state);
  // The front end that the game hands over to stops at its first frame (its run is the second).
  { std::ofstream(state / "stop.pads") << "run 2\n0 stop\n"; }
  const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state.string() +
                          "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_PADS='" + (state / "stop.pads").string() +
                          "' KORVO_SEED=" + seed + " ";
  const std::string bin = (build / "bin").string();
  const std::string cmd = "cd '" + bin + "' && " + env + "./mkleague --park >/dev/null && " + env + "./MAINPLAY 2>&1";
  Run r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  char line[1024];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    double t = 0.0;
    if (std::sscanf(line, "Leaving for %*s after %lf s of game time", &t) == 1) r.gameSeconds = t;
    long used = 0, reserved = 0;
    if (std::sscanf(line, "Heap Used : %ld Heap Reserved : %ld", &used, &reserved) == 2) r.heapPeak = reserved;
    r.tail = line;
  }
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  fs::remove_all(state);
  return r;
}

void BM_WholeGame(benchmark::State& state) {
  const fs::path build = BuildDir();
  const std::string disc = benchdisc::SampleDisc(build, state);
  if (disc.empty()) return;
  const char* seedEnv = std::getenv("KORVO_SEED");
  const std::string seed = seedEnv != nullptr ? seedEnv : "1";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const Run r = PlayOnce(build, disc, seed);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    if (r.status != 0 || r.gameSeconds < 0.0) {
      state.SkipWithError(("the game did not finish: " + r.tail).c_str());
      return;
    }
    state.counters["game_s"] = r.gameSeconds;
    state.counters["wall_s"] = wall;
    state.counters["ratio"] = r.gameSeconds / wall;
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["heap_peak_MB"] = static_cast<double>(r.heapPeak) / 1048576.0;
    std::printf(
        "game time %.1f s, wall time %.2f s, %.0f times real time, peak heap %ld bytes of %d, peak resident size %.1f MB\n",
        r.gameSeconds, wall, r.gameSeconds / wall, r.heapPeak, 28579100, static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
}
BENCHMARK(BM_WholeGame)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
