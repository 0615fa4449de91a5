// One whole 162-game season of the made-up league simulated and booked: 2,430 games.
#include <benchmark/benchmark.h>

#include "frontend/season/season_fixture.h"

namespace {

void BM_SeasonSimulateAndBook(benchmark::State& state) {
  uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    seasonfix::NewSeason(seed++);
    state.ResumeTiming();
    seasonfix::SeasonPlay();
  }
  state.counters["games"] = 30 * 162 / 2;
}
BENCHMARK(BM_SeasonSimulateAndBook)->Unit(benchmark::kMillisecond);

}  // namespace
