// The league resets that screens run before a new league, season or playoffs.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/po_tree_screen.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/simulate.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"
#include "frontend/shell/fe_base_screen.h"
#include "vevuz/plugin/random/rprandom.h"

namespace {

constexpr int kContractYears = 67;
constexpr int kFlags = 68;
constexpr int kProspect = 69;
constexpr int kService = 46;
constexpr int kSeasonLines = 132, kSeasonLinesSize = 160;

// The constants above are byte offsets into this record.
uint8_t* Player(int id) { return LowMem_Player(id)->b; }

}  // namespace

void FunctionHelper::SeasonReset(int mode) {
  // Both selections stay in force on return; nothing here puts the earlier ones back.
  PlayerStats::SetSelect(1);
  TeamTable_Use(TeamTableId::kB);
  for (int id = 0; id < kPlayerCount; ++id) {
    PlayerRecord* p = LowMem_Player(id);
    PlayerStats* s = PlayerStats::Get(p);
    if (s == nullptr) continue;
    // The contract byte is read as signed: in mode 1 a player whose byte is 128 or more keeps his
    // statistics, while other modes clear them for all who have a record.
    if (!(mode == 1 && static_cast<int8_t>(p->b[kContractYears]) < 0)) PlayerStats::Clear(s);
    // Adding the difference brings entry 25 to 100 whether or not the record was cleared: from 60
    // it adds 40.
    s->PitchingAdd(25, 100 - s->Pitching(25));
  }
  ClubsResultsReset();
  SettingSet(50, 0);
  Simulate::SeasonFormSet();
  SettingSet(54, 0);
  // The trade updates start empty: every word -1. Zeroed, each record read as a trade of
  // club 0's first player to itself.
  TradeUpdates::Reset();
  // A loop of its own, so it also reaches players skipped above for having no statistics.
  for (int id = 0; id < kPlayerCount; ++id) Player(id)[kFlags] = 0;
}

void FunctionHelper::NewLeagueInit() {
  PlayerStats::SetSelect(1);
  TeamTable_Use(TeamTableId::kB);
  for (int id = 0; id < kPlayerCount; ++id) std::memset(Player(id) + kSeasonLines, 0, kSeasonLinesSize);
  SettingSet(52, 0);
  for (int id = 0; id < kPlayerCount; ++id) Player(id)[kContractYears] = static_cast<uint8_t>(PlayerContractYearsRandom());
  // The last three of each club's 28 places, 81 to 83 for club 2, are set with 15 chances in 90,
  // one in six.
  for (int club = 0; club < kClubCount; ++club)
    for (int k = 25; k <= 27; ++k) Player(28 * club + k)[kProspect] = RpRandomNext() % 90 < 15 ? 1 : 0;
  // Must follow the loop that draws contract years for all players, which would overwrite it.
  Player(864)[kContractYears] = 25;
  for (int id = 0; id < kPlayerCount; ++id)
    if (static_cast<int8_t>(Player(id)[kService]) > 0)
      Player(id)[kService] = static_cast<uint8_t>(1 + RpRandomNext() % 20);
}

void FunctionHelper::PlayoffTreeReset() {
  SettingSet(57, 0);
  for (int n = 0; n < PlayoffSeries::kCount; ++n) PlayoffSeries::Reset(PlayoffSeries::Get(n));
}

void FunctionHelper::PlayerYearsAdvance() {
  for (int id = 0; id < kPlayerCount; ++id) {
    uint8_t* p = Player(id);
    if (static_cast<int8_t>(p[kService]) > 0) p[kService] = static_cast<uint8_t>(p[kService] + 1);
  }
}

int FunctionHelper::TravelDistance(int clubA, int clubB) {
  const uint8_t* a = LowMem_ClubResults(clubA);
  const uint8_t* b = LowMem_ClubResults(clubB);
  if (a == nullptr || b == nullptr) return 0;
  // Two bytes give a point: x is byte 0 less byte 9, y is byte 9. Bytes 10 and 4 give (6, 4), 7
  // and 5 give (2, 5); the steps along both axes add to 5, so the result is 25. A missing club
  // gives 0.
  const int xa = a[0] - a[9], ya = a[9];
  const int xb = b[0] - b[9], yb = b[9];
  return (std::abs(yb - ya) + std::abs(xa - xb)) * 5;
}

void TransactionLog::Clear() {
  for (int n = 0; n < kTransactionCount; ++n) {
    uint8_t* r = LowMem_Transaction(n);
    // The second word starts at 0, unlike the rest.
    const int32_t words[10] = {-1, 0, -1, -1, -1, -1, -1, -1, -1, -1};
    std::memcpy(r, words, sizeof words);  // little-endian, as the block keeps it
  }
  LowMem_TransactionCountSet(0);
}
