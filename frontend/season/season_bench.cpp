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

// ---- The day loop, the off-season and the franchise clubs ----

#include <algorithm>
#include <ctime>
#include <vector>

#include "frontend/season/franchise.h"
#include "platform/heap.h"

namespace {

// The thread's own processor time: on a shared machine the wall clock of one short call
// also counts the time other programs held the core.
double ThreadMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The league on day 60 of a long season with injuries and computer trades on, kept to be
// restored before each measured run.
const std::vector<uint8_t>& MidSeason() {
  static std::vector<uint8_t> block;
  if (block.empty()) {
    seasonfix::NewSeason(61, 0);
    SettingSet(53, 1);
    SettingSet(56, 1);
    SchedScreen* sched = SchedScreen_Instance();
    sched->viewedClub = 12;
    sched->viewedDay = 0;
    sched->targetDay = 59;
    sched->franchiseMovesDay = -1;
    while (!sched->DaySimulate().atTarget) {
    }
    block.assign(LowMem(), LowMem() + kLowMemSize);
  }
  return block;
}

// Days 60-89 call by call: the worst single call (a frame of the screen) in processor time,
// and the allocations. A day's last call books the viewed club's game and runs the day's events,
// with a trade search one day in four.
void BM_DayLoopWorstFrame(benchmark::State& state) {
  const std::vector<uint8_t>& start = MidSeason();
  double worst = 0.0;
  int64_t allocations = 0;
  std::vector<double> frames;
  frames.reserve(4096);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(start.begin(), start.end(), LowMem());
    SchedScreen* sched = SchedScreen_Instance();
    sched->viewedDay = Setting(kSettingDay);
    sched->targetDay = 89;
    state.ResumeTiming();
    for (bool done = false; !done;) {
      const int64_t before = plat::HeapAllocations();
      const double t0 = ThreadMs();
      done = sched->DaySimulate().atTarget;
      const double took = ThreadMs() - t0;
      worst = std::max(worst, took);
      if (frames.size() < frames.capacity()) frames.push_back(took);
      allocations += plat::HeapAllocations() - before;
    }
  }
  // On a busy machine a single call now and then loses its core; the 99th percentile shows
  // what a frame costs when it keeps it.
  std::sort(frames.begin(), frames.end());
  state.counters["worst_frame_ms"] = worst;
  state.counters["p99_frame_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 99 / 100];
  state.counters["median_frame_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_DayLoopWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// One trade search between two clubs as a day's event makes it (scores, tables, lists).
void BM_DayTradeSearch(benchmark::State& state) {
  const std::vector<uint8_t>& start = MidSeason();
  std::copy(start.begin(), start.end(), LowMem());
  SettingSet(kSettingDay, 60);
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = plat::HeapAllocations();
    benchmark::DoNotOptimize(SchedScreen_Instance()->ComputerTrade(0, 0));
    allocations += plat::HeapAllocations() - before;
    state.PauseTiming();
    std::copy(start.begin(), start.end(), LowMem());
    state.ResumeTiming();
  }
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_DayTradeSearch)->Unit(benchmark::kMicrosecond);

// The computer's off-season after a whole long season: retirements, contracts, 15-24 trade
// attempts, dating and sorting the log.
void BM_OffseasonMovesRun(benchmark::State& state) {
  static std::vector<uint8_t> end;
  if (end.empty()) {
    seasonfix::NewSeason(62, 0);
    seasonfix::SeasonPlay();
    end.assign(LowMem(), LowMem() + kLowMemSize);
  }
  int64_t allocations = 0, records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(end.begin(), end.end(), LowMem());
    TeamTable_Use(TeamTableId::kB);
    PlayerStats::SetSelect(1);
    state.ResumeTiming();
    const int64_t before = plat::HeapAllocations();
    OffseasonMovesRun(SeasonWorkBuffer());
    allocations += plat::HeapAllocations() - before;
    records += SeasonLog::Count();
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OffseasonMovesRun)->Unit(benchmark::kMillisecond);

// One pass of the 29 computer clubs' moves a third into a franchise season, when they buy.
void BM_FranchiseComputerMoves(benchmark::State& state) {
  static std::vector<uint8_t> start;
  FranchisePool* pool = FranchisePool::Of(SeasonWorkBuffer());
  if (start.empty()) {
    seasonfix::NewSeason(63, 2);
    FranchisePool::Deal(pool);
    FranchiseLeagueStart(pool, 0);
    for (int club = 0; club < kClubCount; ++club) {
      ClubRecord::Get(club)[ClubRecord::kGames] = 40;
      ClubRecord::Get(club)[ClubRecord::kWins] = 20;
      ClubRecord::Get(club)[ClubRecord::kStreak] = 1;
    }
    start.assign(LowMem(), LowMem() + kLowMemSize);
  }
  int64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(start.begin(), start.end(), LowMem());
    TeamTable_Use(TeamTableId::kB);
    state.ResumeTiming();
    const int64_t before = plat::HeapAllocations();
    FranchiseComputerMoves(pool, SeasonWorkBuffer());
    allocations += plat::HeapAllocations() - before;
  }
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_FranchiseComputerMoves)->Unit(benchmark::kMillisecond);

}  // namespace
