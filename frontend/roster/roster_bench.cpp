// The roster tools' heaviest single frames: a full off-season log carried out followed by the
// computer clubs' free-agent signing over the sample league, and the trade screen's refresh
// after a league trade. Each reports its allocations (none are expected).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/roster/offseason_screen.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/season_work_buffer.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"
#include "platform/heap.h"
#include "tools/league_writer.h"
#include "vevuz/plugin/random/rprandom.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace {

// The sample league with the league table in use and a full log of 256 records of every kind
// the off-season carries out.
const std::vector<uint8_t>& FullLog() {
  static std::vector<uint8_t> block;
  if (block.empty()) {
    league::Build();
    rprandomkit::EnsureRandomEngine();
    std::memcpy(LowMem_TeamB(0), LowMem_TeamA(0), 35 * sizeof(TeamRecord));
    TeamTable_Use(TeamTableId::kB);
    TransactionLog::Clear();
    for (int i = 0; i < 256; ++i) {
      const int club = i % 30, other = (i + 7) % 30, k = i / 30;
      const Roster& a = LowMem_TeamB(club)->roster;
      const Roster& b = LowMem_TeamB(other)->roster;
      switch (i % 4) {
        case 0: SeasonLog::Append(0, i, club, other, a.PlayerInGroup(1, k % 6), -1, -1, b.PlayerInGroup(2, k % 4)); break;
        case 1: SeasonLog::Append(1, i, club, -1, a.PlayerInGroup(3, k % 5)); break;
        case 2: SeasonLog::Append(5, i, club, -1, a.PlayerInGroup(0, k % 10), 4); break;
        default: SeasonLog::Append(6, i, club, -1, a.PlayerInGroup(4, k % 3), 12); break;
      }
    }
    block.assign(LowMem(), LowMem() + kLowMemSize);
  }
  return block;
}

void BM_OffseasonApplyAndSign(benchmark::State& state) {
  const std::vector<uint8_t>& start = FullLog();
  int64_t allocations = 0, signings = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(LowMem(), start.data(), kLowMemSize);
    TeamTable_Use(TeamTableId::kB);
    RpRandomSeedSet(seed++);
    OffseasScreen::appliedFlag = 0;
    state.ResumeTiming();
    const int64_t before = plat::HeapAllocations();
    OffseasScreen::ReportContinue();
    signings += OffseasScreen::FreeAgentsSign(SeasonWorkBuffer());
    allocations += plat::HeapAllocations() - before;
  }
  state.counters["signings"] = benchmark::Counter(static_cast<double>(signings), benchmark::Counter::kAvgIterations);
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_OffseasonApplyAndSign)->Unit(benchmark::kMicrosecond);

// A one-for-one league trade between clubs 0 and 1: the rosters change, the trade update is
// pushed and both lists are rearranged and relisted.
void BM_TradeRefreshAfterTrade(benchmark::State& state) {
  const std::vector<uint8_t>& start = FullLog();
  static TradeScreen screen;
  int64_t allocations = 0, trades = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(LowMem(), start.data(), kLowMemSize);
    TradeScreen::leagueFlag = 1;
    TradeScreen::freeAgentFlag = 0;
    screen.Enter(false);
    // Equal values: the league's balance check lets the trade through.
    LowMem_Player(screen.PlayerOfRow(1, 3))->b[PlayerRecord::kOverall] = 80;
    LowMem_Player(screen.PlayerOfRow(2, 3))->b[PlayerRecord::kOverall] = 80;
    screen.MarkToggle(1, 3);
    screen.MarkToggle(2, 3);
    state.ResumeTiming();
    const int64_t before = plat::HeapAllocations();
    trades += screen.Confirm() == 0;
    allocations += plat::HeapAllocations() - before;
  }
  state.counters["trades"] = benchmark::Counter(static_cast<double>(trades), benchmark::Counter::kAvgIterations);
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_TradeRefreshAfterTrade)->Unit(benchmark::kMicrosecond);

}  // namespace
