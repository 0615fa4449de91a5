// The rankings the league leaders and statistics screens compute on every change, after a
// whole 162-game season: all 865 players ranked with the qualification filter, and one club's
// players re-sorted by a column; each with its heap allocations (expected 0).
#include <benchmark/benchmark.h>

#include "frontend/season/leaders_screen.h"
#include "frontend/season/season_fixture.h"
#include "frontend/season/stats_screen.h"
#include "platform/heap.h"

namespace {

void SeasonOnce() {
  static bool played = false;
  if (played) return;
  seasonfix::NewSeason(3, 0);
  seasonfix::SeasonPlay();
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  played = true;
}

void BM_LeadersRankingAllPlayers(benchmark::State& state) {
  SeasonOnce();
  static LeaderScreen screen;
  screen.league = 2;
  screen.mode = 0;
  int64_t allocations = 0, listed = 0, category = 0;
  for (auto _ : state) {
    screen.category = int(category++ % LeaderScreen::kCategories);
    const int64_t before = plat::HeapAllocations();
    screen.RankingBuild();
    allocations += plat::HeapAllocations() - before;
    listed += screen.count;
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["listed"] = benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LeadersRankingAllPlayers)->Unit(benchmark::kMicrosecond);

void BM_StatisticsResort(benchmark::State& state) {
  SeasonOnce();
  static StatsScreen screen;
  screen.club = 12;
  int64_t allocations = 0, column = 0;
  for (auto _ : state) {
    screen.column = int(column++ % StatsScreen::kColumns);
    const int64_t before = plat::HeapAllocations();
    screen.PlayersSort(false);
    char row[128];
    for (int r = 0; r < 10 && r < screen.count; ++r) screen.source.FormatLine(r, 0, row, r == 0);
    benchmark::DoNotOptimize(row);
    allocations += plat::HeapAllocations() - before;
  }
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_StatisticsResort)->Unit(benchmark::kMicrosecond);

}  // namespace
