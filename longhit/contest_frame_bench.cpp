// One whole home-run contest, headless and as fast as the host allows: LONGHIT is run on
// the sample disc (KORVO_DISC, else bin/disc.iso of this build) with two entrants parked
// (mkleague --park --contest 2 --outs 2, KORVO_SEED 118) and the controller script that plays
// it to its end and quits. Reports the contest's time, the wall time and their ratio, to
// set beside whole_game_bench's for the match, and the most the contest held of main
// memory's heap.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/bench_disc.h"
#include "longhit/contest_pad_script.h"

namespace {

namespace fs = std::filesystem;

void BM_ContestFrames(benchmark::State& state) {
  const fs::path build = benchdisc::BuildDir();
  const std::string disc = benchdisc::SampleDisc(build, state);
  if (disc.empty()) return;
  const fs::path dir = fs::temp_directory_path() / ("contest_frame_bench_" + std::to_string(::getpid()));
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      std::ofstream p(dir / "pads.txt");
      contestpads::Write(p);
    }
    const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + dir.string() +
                            "' KORVO_FRAMES=0 KORVO_REALTIME=0 KORVO_SEED=118 KORVO_PADS='" + (dir / "pads.txt").string() +
                            "' ";
    const std::string cmd = "cd '" + (build / "bin").string() + "' && " + env +
                            "./mkleague --park --contest 2 --outs 2 >/dev/null && " + env + "./LONGHIT 2>&1";
    const auto start = std::chrono::steady_clock::now();
    double played = -1.0;
    long heap = -1;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char line[1024];
      while (std::fgets(line, sizeof line, p) != nullptr) {
        std::sscanf(line, "Leaving for %*s after %lf s of game time", &played);
        long used = 0, reserved = 0;
        if (std::sscanf(line, "Heap Used : %ld Heap Reserved : %ld", &used, &reserved) == 2) heap = reserved;
      }
      ::pclose(p);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(dir);
    if (played <= 0.0) {
      state.SkipWithError("the contest did not play to its end");
      return;
    }
    state.counters["contest_s"] = played;
    state.counters["wall_s"] = wall;
    state.counters["ratio"] = played / wall;
    std::printf("contest time %.1f s, wall time %.2f s, %.0f times real time, peak heap %ld bytes\n", played, wall,
                played / wall, heap);
  }
}
BENCHMARK(BM_ContestFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
