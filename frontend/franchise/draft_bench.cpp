// The computer's side of the draft and of franchise mode on the sample league, each with its
// heap allocations (expected 0): the whole computer-only draft (set-up and 750 picks), and
// a franchise deal and a pool build.
#include <benchmark/benchmark.h>

#include "core/league_data.h"
#include "frontend/franchise/draft_board.h"
#include "frontend/season/franchise.h"
#include "frontend/season/team_tables.h"
#include "platform/heap.h"
#include "tools/league_writer.h"
#include "vevuz/plugin/random/rprandom.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace {

void LeagueOnce() {
  static bool built = false;
  if (built) return;
  league::Build();
  rprandomkit::EnsureRandomEngine();
  RpRandomSeedSet(11);
  built = true;
}

void BM_ComputerDraft(benchmark::State& state) {
  LeagueOnce();
  TeamTable_Use(TeamTableId::kA);
  static Draft draft;
  int64_t allocations = 0, picks = 0;
  for (auto _ : state) {
    const int64_t before = plat::HeapAllocations();
    draft.SetUp(FeWorkBuffer());
    while (!draft.complete) picks += draft.ComputerPick();
    allocations += plat::HeapAllocations() - before;
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["picks"] = benchmark::Counter(static_cast<double>(picks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComputerDraft)->Unit(benchmark::kMillisecond);

void BM_FranchiseDealAndPool(benchmark::State& state) {
  LeagueOnce();
  FranchisePool* pool = FranchisePool::Of(FeWorkBuffer());
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = plat::HeapAllocations();
    FranchisePool::Deal(pool);
    FranchisePool::Build(pool, FeWorkBuffer());
    allocations += plat::HeapAllocations() - before;
    benchmark::DoNotOptimize(pool->lists[0].count);
  }
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_FranchiseDealAndPool)->Unit(benchmark::kMicrosecond);

}  // namespace
