#include "frontend/season/trade_finder.h"

#include <algorithm>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/season_sort.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"

namespace {

constexpr int kRefused = 2000;

// A statistic's range over the league. One value moves at most one end, so a first value
// below the start minimum never becomes the maximum too.
struct Measure {
  float min, max = 0.0f;
  explicit Measure(float start) : min(start) {}
  void Add(float x) {
    if (x < min) min = x;
    else if (x > max) max = x;
  }
  // A measure without spread (every value equal, or none yet) says nothing: 0.
  float Norm(float x) const { return max > min ? (x - min) / (max - min) : 0.0f; }
};

bool UserClub(int club) {
  return club == Setting(kSettingUser1Club) || (Setting(kSettingUser2Club) != 255 && club == Setting(kSettingUser2Club));
}

bool Injured(const PlayerRecord* p) {
  PlayerStats* s = PlayerStats::Get(p);
  return s && s->BytePairAdd(0, 0) != 0;
}

float* Scores(float* all, int category) { return all + category * kPlayerCount; }

}  // namespace

float* TradeScoreArrays(uint8_t* workBuffer) { return reinterpret_cast<float*>(workBuffer); }

int PlayerTradeValueOfRating(int r) {
  if (r >= 95) return 10;
  if (r >= 86) return 8;
  if (r >= 78) return 4;
  if (r >= 61) return 2;
  return 1;
}

int PlayerTradeValue(int player) {
  const PlayerRecord* p = LowMem_Player(player);
  return p ? PlayerTradeValueOfRating(p->Overall()) : 0;
}

void TradeCategoryTablesBuild(float* scores, TradeCategoryEntry tables[kTradeCategories][30]) {
  std::memset(scores, 0, kTradeScoreBytes);
  // Per player: the figures behind the scores. Fixed arrays keep the search free of
  // allocation; the search runs on the frame loop alone.
  static float avg[kPlayerCount], rbi[kPlayerCount], slg[kPlayerCount], hr[kPlayerCount], obp[kPlayerCount],
      sb[kPlayerCount], era[kPlayerCount], saves[kPlayerCount];
  Measure mAvg(1.0f), mRbi(1000), mSlg(4.0f), mHr(1000), mObp(4.0f), mSb(1000), mSaves(1000);
  Measure mEra[3] = {Measure(1000), Measure(1000), Measure(1000)};
  for (int id = 0; id < kPlayerCount; ++id) {
    const PlayerRecord* p = LowMem_Player(id);
    PlayerStats* s = PlayerStats::Get(p);
    avg[id] = rbi[id] = slg[id] = hr[id] = obp[id] = sb[id] = era[id] = saves[id] = 0.0f;
    if (!s) continue;
    if (2 * s->Batting(1) >= s->Batting(0)) {
      avg[id] = s->BattingRatio(0);
      rbi[id] = static_cast<float>(s->Batting(31));
      slg[id] = s->BattingRatio(10);
      hr[id] = static_cast<float>(s->Batting(23));
      mAvg.Add(avg[id]);
      mRbi.Add(rbi[id]);
      mSlg.Add(slg[id]);
      mHr.Add(hr[id]);
    }
    obp[id] = s->BattingRatio(11);
    sb[id] = static_cast<float>(s->PairAdd(0, 0));
    mObp.Add(obp[id]);
    mSb.Add(sb[id]);
    if (p->Position() == 0) {
      era[id] = s->PitchingRatio(3);
      int role = p->PitcherRole();
      if (role <= 2) mEra[role].Add(era[id]);
      if (role == 2) {
        saves[id] = static_cast<float>(s->Pitching(10));
        mSaves.Add(saves[id]);
      }
    }
  }
  for (int club = 0; club < kClubCount; ++club) {
    float sum[kTradeCategories] = {};
    int counted[kTradeCategories] = {};
    int roster = 0;
    const TeamRecord* t = TeamTable_Get(club);
    for (int place = 0; t && place < Roster::kPlaces; ++place) {
      int id = t->roster.PlayerAtSlot(place);
      const PlayerRecord* p = LowMem_Player(id);
      if (!p) continue;
      ++roster;
      if (avg[id] != 0.0f) {
        Scores(scores, 0)[id] = 0.6f * mAvg.Norm(avg[id]) + 0.4f * mRbi.Norm(rbi[id]);
        Scores(scores, 1)[id] = 0.3f * mSlg.Norm(slg[id]) + 0.7f * mHr.Norm(hr[id]);
        sum[0] += Scores(scores, 0)[id];
        sum[1] += Scores(scores, 1)[id];
        ++counted[0];
        ++counted[1];
      }
      Scores(scores, 2)[id] = 0.5f * mObp.Norm(obp[id]) + 0.5f * mSb.Norm(sb[id]);
      sum[2] += Scores(scores, 2)[id];
      if (era[id] != 0.0f) {
        int role = p->PitcherRole();
        float v;
        if (role == 0) v = 1.0f - mEra[0].Norm(era[id]);
        else if (role == 1) v = 1.0f - mEra[1].Norm(era[id]);
        else if (role == 2) v = 0.3f * (1.0f - mEra[2].Norm(era[id])) + 0.7f * mSaves.Norm(saves[id]);
        else continue;
        Scores(scores, 3 + role)[id] = v;
        sum[3 + role] += v;
        ++counted[3 + role];
      }
    }
    counted[2] = roster;
    for (int c = 0; c < kTradeCategories; ++c)
      tables[c][club] = {club, counted[c] ? sum[c] / static_cast<float>(counted[c]) : 0.0f};
  }
  for (int c = 0; c < kTradeCategories; ++c)
    SeasonSort(tables[c], 30,
                     [](const TradeCategoryEntry& a, const TradeCategoryEntry& b) { return a.value > b.value; });
}

void TradeListsBuild(const float* scores, int club, int category, TradeListOfClub* scored, TradeListOfClub* unscored) {
  scored->count = unscored->count = 0;
  const TeamRecord* t = TeamTable_Get(club);
  for (int place = 0; t && place < Roster::kPlaces; ++place) {
    int id = t->roster.PlayerAtSlot(place);
    const PlayerRecord* p = LowMem_Player(id);
    if (!p || p->Marked() || id == kPlayerCount - 1 || Injured(p)) continue;
    float s = scores[category * kPlayerCount + id];
    TradeListOfClub* list = s != 0.0f ? scored : unscored;
    list->e[list->count++] = {id, s, static_cast<uint8_t>(p->Overall()), static_cast<uint8_t>(p->Position()),
                              static_cast<uint8_t>(p->PitcherRole())};
  }
  SeasonSort(scored->e, scored->count, [](const TradeEntry& a, const TradeEntry& b) { return a.score > b.score; });
  SeasonSort(unscored->e, unscored->count,
                   [](const TradeEntry& a, const TradeEntry& b) { return a.overall < b.overall; });
}

void TradePackagePick(int limit, const TradeListOfClub& list, TradePackage* package, int star) {
  const int n = std::min(list.count, limit);
  if (n <= 0 || package->count >= 3) return;
  auto differs = [&](const TradeEntry& e) { return package->count < 2 || package->e[1].id != e.id; };
  int pos = RpBelow(n);
  for (int k = 0; k < n; ++k, pos = (pos + 1) % n) {
    const TradeEntry& e = list.e[pos];
    if (e.overall <= (star ? 100 : 95) && differs(e)) {
      package->e[package->count++] = e;
      return;
    }
  }
  pos = RpBelow(n);
  for (int k = 0; k < n; ++k) {
    const TradeEntry& e = list.e[pos];
    if (differs(e) || k == n - 1) {
      package->e[package->count++] = e;
      return;
    }
    pos = (pos + 1) % n;
  }
}

int TradeOfferRate(const RosterCounts& ca, const TradePackage& pa, const RosterCounts& cb, const TradePackage& pb) {
  RosterCounts a = ca, b = cb;
  auto injured = [](const RosterCounts& c) { return c.unavailable + c.prospectsUnavailable; };
  int aTotal = a.total - pa.count + pb.count, bTotal = b.total - pb.count + pa.count;
  if (aTotal - injured(a) < 10 || aTotal > 32 || bTotal - injured(b) < 10 || bTotal > 32) return kRefused;
  auto move = [](const TradePackage& p, RosterCounts* from, RosterCounts* to) {
    for (int i = 0; i < p.count; ++i) {
      int pos = p.e[i].position > 9 ? 9 : p.e[i].position;
      --from->byPosition[pos];
      ++to->byPosition[pos];
      if (pos == 0 && p.e[i].role <= 2) {
        --from->pitchersByRole[p.e[i].role];
        ++to->pitchersByRole[p.e[i].role];
      }
    }
  };
  move(pa, &a, &b);
  move(pb, &b, &a);
  for (const RosterCounts* c : {&a, &b}) {
    if (c->pitchersByRole[0] - c->unavailableByRole[0] < 3) return kRefused;
    if (c->pitchersByRole[1] + c->pitchersByRole[2] - c->unavailableByRole[1] - c->unavailableByRole[2] < 3)
      return kRefused;
  }
  int empty[2] = {0, 0}, fielders[2] = {0, 0};
  const RosterCounts* sides[2] = {&a, &b};
  for (int pos = 1; pos <= 9; ++pos)
    for (int s = 0; s < 2; ++s) {
      fielders[s] += sides[s]->byPosition[pos];
      if (sides[s]->byPosition[pos] <= 0 && ++empty[s] >= 2) return kRefused;
    }
  if (fielders[0] < 12 || fielders[1] < 12) return kRefused;
  int va = 0, vb = 0;
  for (int i = 0; i < pa.count; ++i) va += PlayerTradeValueOfRating(pa.e[i].overall);
  for (int i = 0; i < pb.count; ++i) vb += PlayerTradeValueOfRating(pb.e[i].overall);
  return std::abs(va - vb) + empty[0] + empty[1];
}

int TradeOfferBuild(int clubA, int clubB, const TradeListOfClub& aScored, const TradeListOfClub& aUnscored,
                    const TradeListOfClub& bScored, const TradeListOfClub& bUnscored, int star) {
  const TeamRecord* ta = TeamTable_Get(clubA);
  const TeamRecord* tb = TeamTable_Get(clubB);
  if (!ta || !tb) return 0;
  RosterCounts ca, cb;
  ta->roster.CountByPosition(&ca);
  tb->roster.CountByPosition(&cb);
  TradePackage pa[3] = {}, pb[3][3] = {};
  for (int i = 0; i < 3; ++i) {
    TradePackagePick(5, aScored, &pa[i], star);
    if (i == 2) TradePackagePick(5, aUnscored, &pa[i], star);
    for (int j = 0; j < 3; ++j) {
      TradePackagePick(5, bScored, &pb[i][j], star);
      for (int k = 0; k < j; ++k) TradePackagePick(5, bUnscored, &pb[i][j], star);
    }
  }
  int best = kRefused + 1, bi = 0, bj = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      int r = TradeOfferRate(ca, pa[i], cb, pb[i][j]);
      if (r <= best) {  // the later of equal exchanges wins
        best = r;
        bi = i;
        bj = j;
      }
    }
  if (best >= 3) return 0;
  const TradePackage& a = pa[bi];
  const TradePackage& b = pb[bi][bj];
  int32_t w[6] = {-1, -1, -1, -1, -1, -1};
  for (int k = 0; k < a.count; ++k) {
    w[k] = a.e[k].id;
    LowMem_Player(a.e[k].id)->MarkSet(true);
  }
  for (int k = 0; k < b.count; ++k) {
    w[3 + k] = b.e[k].id;
    LowMem_Player(b.e[k].id)->MarkSet(true);
  }
  int kind = (UserClub(clubA) || UserClub(clubB)) ? 2 : 0;
  SeasonLog::Append(kind, 0, clubA, clubB, w[0], w[1], w[2], w[3], w[4], w[5]);
  return 1;
}

void ComputerTradesFind(int attempts, int randomPairing, int clubA, int clubB, int star, uint8_t* workBuffer) {
  float* scores = TradeScoreArrays(workBuffer);
  TradeCategoryEntry tables[kTradeCategories][30];
  TradeCategoryTablesBuild(scores, tables);
  uint8_t rank[30][kTradeCategories] = {};
  for (int c = 0; c < kTradeCategories; ++c)
    for (int r = 0; r < 30; ++r) rank[tables[c][r].club][c] = static_cast<uint8_t>(r);
  bool tried[30][30] = {};
  for (int attempt = 0; attempt < attempts; ++attempt) {
    int a = clubA, b = clubB, ci = 0, cj = 0, starFlag = star;
    if (randomPairing) {
      // A league where every pair was tried has nothing left to pair; give up after a
      // full sweep rather than loop.
      for (int draw = 0; draw < 900; ++draw) {
        a = RpBelow(30);
        b = RpBelow(30);
        while (b == a || UserClub(b)) b = (b + 1 + RpBelow(10)) % 30;
        if (!tried[a][b]) break;
      }
      tried[a][b] = tried[b][a] = true;
      int d[kTradeCategories];
      for (int i = 0; i < kTradeCategories; ++i) d[i] = rank[a][i] - rank[b][i];
      float bestScore = -1.0f;
      for (int i = 0; i < kTradeCategories; ++i)
        for (int j = 0; j < kTradeCategories; ++j) {
          float s = static_cast<float>(std::abs(d[i] - d[j]) + 1) / (static_cast<float>(std::abs(d[i] + d[j]) / 2) + 1.0f);
          if (s > bestScore) {
            bestScore = s;
            ci = i;
            cj = j;
          }
        }
      if (d[cj] < d[ci]) std::swap(ci, cj);
      starFlag = RpBelow(100) < 10;
    } else {
      if (a < 0 || a >= 30 || b < 0 || b >= 30) return;
      struct Pair {
        int category, rank;
      } order[kTradeCategories];
      for (int c = 0; c < kTradeCategories; ++c) order[c] = {c, rank[a][c]};
      SeasonSort(order, kTradeCategories, [](const Pair& x, const Pair& y) { return x.rank < y.rank; });
      ci = order[3].category;
      cj = order[5].category;
    }
    TradeListOfClub as, au, bs, bu;
    TradeListsBuild(scores, a, ci, &as, &au);
    TradeListsBuild(scores, b, cj, &bs, &bu);
    if (as.count == 0 || bs.count == 0 || au.count < 2 || bu.count < 2) continue;
    for (int k = 0; k < 10; ++k)
      if (TradeOfferBuild(a, b, as, au, bs, bu, starFlag)) break;
  }
}
