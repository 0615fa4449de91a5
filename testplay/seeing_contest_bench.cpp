// How often the seeing player (testplay/seeing_contest.h) homers in the home-run contest as
// his timing spreads: for a spread of 0, 25, 50 and 100 ms either way, ten seeded contests of
// two entrants (two outs a turn) through SEEHIT on the sample disc (KORVO_DISC, else
// bin/disc.iso of this build). Prints per spread the share of his swings that left the park,
// the turns with a home run and the longest home run.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <vector>

#include "core/bench_disc.h"
#include "testplay/seeing_contest_run.h"

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& cmd, int* status) {
  std::string out;
  *status = -1;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = ::pclose(p);
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return out;
}

void BM_SeeingContestSpread(benchmark::State& state) {
  const fs::path build = benchdisc::BuildDir();
  const std::string disc = benchdisc::SampleDisc(build, state);
  if (disc.empty()) return;
  const int spread = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("seeing_contest_bench_" + std::to_string(::getpid()));
  for (auto _ : state) {
    std::vector<std::future<seeingcontest::Outcome>> runs;
    for (int seed = 1; seed <= 10; ++seed) {
      runs.push_back(std::async(std::launch::async, [&, seed] {
        return seeingcontest::Play(Shell, build / "bin", disc, dir / std::to_string(seed), seed, spread);
      }));
    }
    int turns = 0, homered = 0, swings = 0, homeRuns = 0, ended = 0;
    float longest = 0.0f;
    for (auto& r : runs) {
      const seeingcontest::Outcome o = r.get();
      ended += o.status == 0 && o.winner && o.handedBack;
      turns += o.turns;
      homered += o.turnsWithHomeRun;
      swings += o.swings;
      homeRuns += o.homeRuns;
      if (o.longest > longest) longest = o.longest;
    }
    fs::remove_all(dir);
    const double share = swings > 0 ? 100.0 * homeRuns / swings : 0.0;
    state.counters["home_run_pct"] = share;
    state.counters["longest_ft"] = longest;
    std::printf("spread %3d ms: %2d of 10 contests to a winner; %3d swings, %3d home runs (%4.1f%%); %2d of %2d turns "
                "with a home run; longest %.0f ft\n",
                spread, ended, swings, homeRuns, share, homered, turns, static_cast<double>(longest));
  }
}
BENCHMARK(BM_SeeingContestSpread)->Arg(0)->Arg(25)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
