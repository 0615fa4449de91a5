// One whole 162-game season of the made-up league simulated and booked: 2,430 games; the
// league batting line of the last season played is printed and kept as counters.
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
  // The last season's league batting line, as the closing figures of the run.
  const seasonfix::LeagueLine l = seasonfix::BattingLine();
  state.counters["R/G"] = l.PerGame(l.runs);
  state.counters["H/G"] = l.PerGame(l.hits);
  state.counters["HR/G"] = l.PerGame(l.homeRuns);
  state.counters["BB/G"] = l.PerGame(l.walks);
  state.counters["SO/G"] = l.PerGame(l.strikeouts);
  state.counters["AVG"] = l.Average();
  state.counters["OBP"] = l.OnBase();
  state.counters["SLG"] = l.Slugging();
  state.counters["K%"] = l.OfPlateApps(l.strikeouts);
  state.counters["BB%"] = l.OfPlateApps(l.walks);
  seasonfix::BattingLinePrint(l);
}
BENCHMARK(BM_SeasonSimulateAndBook)->Unit(benchmark::kMillisecond);

}  // namespace
