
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
#include <cstring>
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

// The exhibition round trip as ./play.sh plays it headless: KZQP_431 cold, the pad script
// scripts/exhibition.pads through the menus to Play Game, MAINPLAY plays the game, and
// KZQP_431 warm stops at its top menu (frames undrawn). Reports the whole wall time, the
// game's share (from the front end's "About to call game." to MAINPLAY's leaving line)
// and the rest, which is what the front end adds to the game on either side of it.
void BM_ExhibitionRoundTrip(benchmark::State& state) {
  const fs::path build = BuildDir();
  const std::string disc = benchdisc::SampleDisc(build, state);
  if (disc.empty()) return;
  const fs::path pads = fs::path(KORVO_SOURCE_DIR) / "scripts" / "exhibition.pads";
  for (auto _ : state) {
    const fs::path dir = fs::temp_directory_path() / ("round_trip_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string cmd = "cd '" + (build / "bin").string() + "' && KORVO_DISC='" + disc + "' KORVO_STATE='" +
                            dir.string() + "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_PADS='" + pads.string() +
                            "' ./KZQP_431 2>&1";
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto since = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    double launched = -1.0, left = -1.0, gameSeconds = -1.0;
    bool topMenu = false;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return;
    char line[1024];
    while (std::fgets(line, sizeof line, p) != nullptr) {
      if (launched < 0.0 && std::strncmp(line, "About to call game.", 19) == 0) launched = since();
      if (std::sscanf(line, "Leaving for %*s after %lf s of game time", &gameSeconds) == 1) left = since();
      if (left >= 0.0 && std::strncmp(line, "Resumed at screen 0", 19) == 0) topMenu = true;
    }
    const int st = ::pclose(p);
    const double wall = since();
    fs::remove_all(dir);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0 || launched < 0.0 || left < 0.0 || !topMenu) {
      state.SkipWithError("the round trip did not reach the warm top menu");
      return;
    }
    state.counters["wall_s"] = wall;
    state.counters["game_s"] = left - launched;
    state.counters["front_end_s"] = wall - (left - launched);
    std::printf("round trip %.2f s of wall time: the game %.2f s (%.1f s of game time), the front end %.2f s\n", wall,
                left - launched, gameSeconds, wall - (left - launched));
  }
}
BENCHMARK(BM_ExhibitionRoundTrip)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
