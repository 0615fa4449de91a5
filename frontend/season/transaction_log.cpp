#include "frontend/season/transaction_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/season/season_sort.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/trade_finder.h"
#include "vevuz/plugin/random/rprandom.h"

namespace {

constexpr int kService = 46;
constexpr int kContract = PlayerRecord::kAvailability;
constexpr int kFirstCreated = 840;

bool PlayerIsProspect(int id) { return id % 28 >= 25; }

bool OnUserClub(int club) {
  return club == Setting(kSettingUser1Club) || (Setting(kSettingUser2Club) != 255 && club == Setting(kSettingUser2Club));
}

template <typename F>
void ForEachRostered(int club, F f) {
  TeamRecord* t = TeamTable_Get(club);
  if (!t) return;
  for (int place = 0; place < Roster::kPlaces; ++place) {
    int id = t->roster.PlayerAtSlot(place);
    if (LowMem_Player(id)) f(id);
  }
}

}  // namespace

int RpBelow(int n) { return n > 0 ? static_cast<int>(RpRandomNext() % static_cast<uint32_t>(n)) : 0; }

int32_t SeasonLog::Word(int n, int w) {
  const uint8_t* rec = LowMem_Transaction(n);
  if (!rec || w < 0 || w > 9) return -1;
  int32_t v;
  std::memcpy(&v, rec + 4 * w, 4);
  return v;
}

void SeasonLog::WordSet(int n, int w, int32_t value) {
  uint8_t* rec = LowMem_Transaction(n);
  if (rec && w >= 0 && w <= 9) std::memcpy(rec + 4 * w, &value, 4);
}

int SeasonLog::Count() {
  int32_t n = LowMem_TransactionCountGet();
  return n < 0 ? 0 : (n > kTransactionCount ? kTransactionCount : n);
}

int SeasonLog::Append(int kind, int day, int clubA, int clubB, int w2, int w3, int w4, int w5, int w6, int w7) {
  int n = Count();
  if (n >= kTransactionCount) {
    std::printf("Error!  Ran out of transaction space!\n");
    return n;
  }
  const int32_t words[10] = {kind, day, w2, w3, w4, w5, w6, w7, clubA, clubB};
  std::memcpy(LowMem_Transaction(n), words, sizeof words);
  LowMem_TransactionCountSet(n + 1);
  return n + 1;
}

void SeasonLog::Apply(int yearEnd) { TransactionLog::Replay(yearEnd ? 1 : 0); }

int PlayerNeeded(const RosterCounts& c, int player) {
  const PlayerRecord* p = LowMem_Player(player);
  if (!p) return 0;
  if (c.players < 15) return 1;
  if (p->Position() != 0) return c.players - c.pitchers < 10;
  if (p->PitcherRole() == 0) return c.pitchersByRole[0] < 3;
  return c.pitchersByRole[1] + c.pitchersByRole[2] < 3;
}

int PlayerContractYearsRandom() {
  const uint32_t r = RpRandomNext() % 100;
  if (r < 10) return 1 + static_cast<int>(RpRandomNext() & 1);
  if (r <= 90) return 3 + static_cast<int>(RpRandomNext() % 5);
  return 8 + static_cast<int>(RpRandomNext() & 1);
}

void RetirementsChoose() {
  struct Candidate {
    int id, club;
  };
  Candidate list[128];
  int n = 0;
  for (int club = 0; club < kClubCount; ++club) {
    TeamRecord* t = TeamTable_Get(club);
    if (!t) continue;
    RosterCounts counts;
    t->roster.CountByPosition(&counts);
    ForEachRostered(club, [&](int id) {
      PlayerRecord* p = LowMem_Player(id);
      if (n >= 128 || id >= kFirstCreated || PlayerIsProspect(id) || p->Availability() < 0) return;
      if (static_cast<int8_t>(p->b[kService]) < 10) return;
      uint32_t bits = p->Word(76);
      float age;
      std::memcpy(&age, &bits, 4);
      if (!(p->Overall() * 10 * static_cast<int>(age) < 90)) return;
      if (PlayerNeeded(counts, id)) return;
      list[n++] = {id, club};
    });
  }
  if (n == 0) return;
  const int m = 9 - RpBelow(6);
  for (int j = 0; j < m; ++j) {
    const Candidate& c = list[RpBelow(n)];
    PlayerRecord* p = LowMem_Player(c.id);
    // A candidate drawn twice uses the draw up: fewer than m may retire.
    if (p->Marked()) continue;
    SeasonLog::Append(6, 0, c.club, -1, c.id, 19 - j);
    p->MarkSet(true);
  }
}

void ContractsDecide() {
  for (int club = 0; club < kClubCount; ++club) {
    TeamRecord* t = TeamTable_Get(club);
    if (!t) continue;
    RosterCounts counts;
    t->roster.CountByPosition(&counts);
    ForEachRostered(club, [&](int id) {
      PlayerRecord* p = LowMem_Player(id);
      if (p->Marked() || p->Availability() >= 2) return;
      int kind, years;
      if (PlayerNeeded(counts, id)) {
        kind = 5;
        years = PlayerContractYearsRandom();
      } else if (OnUserClub(club)) {
        kind = 3;
        years = PlayerContractYearsRandom();
      } else if (RpBelow(100) < p->Overall()) {
        kind = 5;
        years = PlayerContractYearsRandom();
      } else {
        kind = 1;
        years = -1;
      }
      SeasonLog::Append(kind, 0, club, -1, id, years);
      p->MarkSet(true);
      t->roster.CountByPosition(&counts);
    });
  }
}

void OffseasonMovesRun(uint8_t* workBuffer) {
  TransactionLog::Clear();
  PlayerRecord::FlagsClearAll();
  RetirementsChoose();
  ContractsDecide();
  ComputerTradesFind(15 + RpBelow(10), 1, 0, 0, 0, workBuffer);
  const int n = SeasonLog::Count();
  for (int i = 0; i < n; ++i) SeasonLog::WordSet(i, 1, RpBelow(151));
  // Sort the records by day; a stable insertion sort over at most 256 records of 40 bytes
  // keeps the off-season free of allocation.
  for (int i = 1; i < n; ++i) {
    uint8_t rec[TransactionLog::kRecordSize];
    std::memcpy(rec, LowMem_Transaction(i), sizeof rec);
    int32_t day;
    std::memcpy(&day, rec + 4, 4);
    int j = i;
    while (j > 0 && SeasonLog::Word(j - 1, 1) > day) {
      std::memcpy(LowMem_Transaction(j), LowMem_Transaction(j - 1), sizeof rec);
      --j;
    }
    std::memcpy(LowMem_Transaction(j), rec, sizeof rec);
  }
}

int FreeAgentsCollect(int32_t* out) {
  PlayerRecord::FlagsClearAll();
  for (int club = 0; club < kClubCount; ++club) ForEachRostered(club, [](int id) { LowMem_Player(id)->MarkSet(true); });
  int n = 0;
  for (int id = 0; id < kPlayerCount - 1; ++id) {
    const PlayerRecord* p = LowMem_Player(id);
    if (p->Availability() < 0 || p->FirstName()[0] == 0 || p->Marked()) continue;
    out[n++] = id;
  }
  PlayerRecord::FlagsClearAll();
  return n;
}

int RetiredPlayersCollect(int32_t* out) {
  int n = 0;
  for (int id = 0; id < kPlayerCount; ++id)
    if (LowMem_Player(id)->Availability() < 0) out[n++] = id;
  SeasonSort(out, n, [](int32_t a, int32_t b) {
    return LowMem_Player(a)->Availability() < LowMem_Player(b)->Availability();
  });
  return n;
}

int FreeAgentPickOfType(int type, const int32_t* list, int count) {
  for (int i = 0; i < count; ++i) {
    PlayerRecord* p = LowMem_Player(list[i]);
    if (!p || p->Marked()) continue;
    bool fits = type == 0   ? (p->Position() == 0 && p->PitcherRole() == 0)
                : type == 1 ? (p->Position() == 0 && p->PitcherRole() != 0)
                            : p->Position() != 0;
    if (!fits) continue;
    p->MarkSet(true);
    return list[i];
  }
  return -1;
}

int FreeAgentPickForClub(const Roster& roster, const int32_t* list, int count) {
  RosterCounts c;
  roster.CountByPosition(&c);
  if (c.players >= 25) return -1;
  int b = RpBelow(3);
  for (int tries = 0; tries < 3; ++tries, b = (b + 1) % 3) {
    int pick = -1;
    if (b == 0 && c.pitchersByRole[0] < 5) pick = FreeAgentPickOfType(0, list, count);
    if (b == 1 && c.pitchersByRole[1] + c.pitchersByRole[2] < 5) pick = FreeAgentPickOfType(1, list, count);
    if (b == 2 && c.players - c.pitchers < 15) pick = FreeAgentPickOfType(2, list, count);
    if (pick != -1) return pick;
  }
  return -1;
}

void TradeUpdates::Reset() { std::memset(LowMem() + lowmem::kTrades, 0xFF, lowmem::kTradesSize); }
