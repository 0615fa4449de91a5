// The front end's frames as a person meets them, drawn, in processes of their own as
// game_bench times the game's: KZQP_431 of this build on the sample disc (KORVO_DISC, else
// bin/disc.iso of this build), every frame drawn (KORVO_FRAMETIMES) on KORVO_THREADS drawing
// threads (as set, else 2), seed 1. Three screens: the top menu over the turning park after
// a cold start (no controller), the exhibition team select (controller 1 presses SELECT
// GAME and Exhibition) and the schedule simulating a whole 162-game season (parked by
// mkleague, KZQP_431 warm: SIMULATE, its third row "Sim entire season."; the day loop runs
// until the league's first message that waits for a press, an injury by frame 1,500 here,
// whose box then stays open over the schedule). For each, the
// frames from the screen's opening on: wall time and processor time (the main thread's, or
// the busiest other drawing thread's where that is more), median,
// 90th and 99th percentile, the share of frames over 16.7 ms of wall time, and the whole
// run's processor time over all its threads per frame (start-up included).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/bench_disc.h"

namespace {

namespace fs = std::filesystem;

using benchdisc::ChildrenCpuMs;
using benchdisc::Percentile;

struct Scene {
  const char* name;
  const char* park;  // mkleague's arguments, or none
  const char* args;  // KZQP_431's
  const char* pads;  // the pad script
  int frames, from;  // frames run, and the first frame timed
};

constexpr Scene kScenes[] = {
    {"top menu", nullptr, "", "", 1500, 500},
    {"team select", nullptr, "", "0 plug 0 digital\nrun 1\n320 buttons 0 cross\n322 buttons 0 none\n440 buttons 0 cross\n442 buttons 0 none\n",
     1500, 600},
    {"schedule simulating a season", "--park --season --length 162", "warmboot",
     "run 1\n0 plug 4 digital\n200 buttons 4 circle\n202 buttons 4 none\n260 buttons 4 down\n262 buttons 4 none\n"
     "280 buttons 4 down\n282 buttons 4 none\n300 buttons 4 cross\n302 buttons 4 none\n",
     1500, 321},
};

void BM_FrontEndFrames(benchmark::State& state) {
  const Scene& s = kScenes[state.range(0)];
  const fs::path build = benchdisc::BuildDir();
  const std::string disc = benchdisc::SampleDisc(build, state);
  if (disc.empty()) return;
  const char* set = std::getenv("KORVO_THREADS");
  const std::string threads = set ? set : "2";
  for (auto _ : state) {
    const fs::path dir = fs::temp_directory_path() / ("fe_frames_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path times = dir / "frame_times.txt", pads = dir / "bench.pads";
    std::ofstream(pads) << s.pads;
    const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + dir.string() +
                            "' KORVO_REALTIME=0 KORVO_SEED=1 KORVO_FRAMES=" + std::to_string(s.frames) + " ";
    const std::string bin = (build / "bin").string();
    std::string cmd = "cd '" + bin + "' && ";
    if (s.park) cmd += env + "./mkleague " + s.park + " >/dev/null && ";
    cmd += env + "KORVO_THREADS=" + threads + " KORVO_PADS='" + pads.string() + "' KORVO_FRAMETIMES='" + times.string() +
           "' ./KZQP_431 " + s.args + " 2>&1";
    const double cpuBefore = ChildrenCpuMs();
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) break;
    bool stopped = false;
    char line[1024];
    while (std::fgets(line, sizeof line, p) != nullptr) stopped = stopped || std::string(line).find("Frame limit reached") == 0;
    const int st = ::pclose(p);
    const double cpuRun = ChildrenCpuMs() - cpuBefore;
    std::vector<double> wall, cpu;
    std::ifstream in(times);
    for (double ms, main, helpers; in >> ms >> main >> helpers;) wall.push_back(ms), cpu.push_back(std::max(main, helpers));
    fs::remove_all(dir);
    // The loading pictures before the program's first frame come first in the file.
    const size_t skip = wall.size() > size_t(s.frames) ? wall.size() - size_t(s.frames) + size_t(s.from) : size_t(s.from);
    if (!(WIFEXITED(st) && WEXITSTATUS(st) == 0 && stopped) || wall.size() <= skip) {
      state.SkipWithError("KZQP_431 did not stop at the frame limit");
      return;
    }
    const double allMs = cpuRun / double(wall.size() + 1);
    wall.erase(wall.begin(), wall.begin() + long(skip));
    cpu.erase(cpu.begin(), cpu.begin() + long(skip));
    state.counters["median_ms"] = Percentile(wall, 0.5);
    state.counters["p90_ms"] = Percentile(wall, 0.9);
    state.counters["p99_ms"] = Percentile(wall, 0.99);
    state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
    state.counters["cpu_p90_ms"] = Percentile(cpu, 0.9);
    state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
    state.counters["late_share"] = double(std::count_if(wall.begin(), wall.end(), [](double ms) { return ms > 16.7; })) / double(wall.size());
    state.counters["cpu_all_threads_ms"] = allMs;
  }
  state.SetLabel(std::string(s.name) + ", KORVO_THREADS=" + threads);
}
BENCHMARK(BM_FrontEndFrames)->ArgName("screen")->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
