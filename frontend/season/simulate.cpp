/*
 * Turns per-game rates into a booked game. A need is the rate times the games, this one included,
 * less what the season and this game's line already hold, so each booking into set 2 lowers the
 * need the next pick reads. GameSimulate clears the scratch entries, seats the starters, builds
 * the staffs and then the line-ups, and settles the score before StatLinesWrite hands it out, once
 * for each staff against the opposing order. SeasonFormSet stands apart: it stores the form that
 * BatterRatio and PitcherRatio mix into some rates.
 */
#include "frontend/season/simulate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/player_ratings.h"
#include "frontend/season/season_sort.h"
#include "frontend/season/team_tables.h"
#include "src/Audio/random_mt.h"

namespace {

// Ratio index of each batting kind (0-51); -1 for the derived kinds.
constexpr int8_t kBattingRatio[52] = {
    0,  2,  3,  -1, 4,  5,  -1, 6,  -1, 7,  -1, 8,  9,  -1, 10, 11, -1, 12,
    -1, 13, -1, 21, 22, 17, 18, -1, 19, -1, 20, -1, 1,  14, 15, -1, 16, -1,
    24, 25, 23, -1, -1, 30, 31, 29, 26, 27, 28, 34, 32, 33, 0,  0};
// Ratio index of each pitching counter (0-24); -1 for none. Counters 6 and 9 are the
// differences of two ratios.
constexpr int8_t kPitchingRatio[25] = {35, 37, 36, 38, 39, 40, -2, 41, 42, -2, 43, 44, 45,
                                       46, -1, 47, 48, -1, 50, 49, 51, 52, 53, 54, 55};

// Kinds of the statistics line.
enum Batting {
  kGames = 0, kAtBats = 1, kAtBatsVsRight = 2, kAtBatsRsp = 4, kAtBatsHome = 5, kAtBatsDay = 7,
  kAtBatsGrass = 9, kHits = 11, kHitsVsRight = 12, kHitsRsp = 14, kHitsHome = 15, kHitsDay = 17,
  kHitsGrass = 19, kDoubles = 21, kTriples = 22, kHomeRuns = 23, kHomeRunsVsRight = 24,
  kHomeRunsHome = 26, kHomeRunsDay = 28, kRuns = 30, kRbi = 31, kRbiVsRight = 32, kRbiHome = 34,
  kStrikeouts = 36, kWalks = 37, kHitByPitch = 38, kSacFlies = 41, kSacHits = 42,
  kDoublePlays = 43, kAssists = 44, kPutouts = 45, kErrors = 46, kFieldOuts = 47,
  kStolenBases = 48, kCaughtStealing = 49,
};
// Counters 0-24 index kPitchingRatio; pStamina lies past its end, so PitcherNeed refuses it as a
// counter and reads it only as a scale.
enum Pitching {
  pGames = 0, pStarts = 1, pComplete = 2, pShutouts = 3, pWins = 4, pHomeWins = 5,
  pAwayWins = 6, pLosses = 7, pHomeLosses = 8, pAwayLosses = 9, pSaves = 10,
  pBlownSaves = 11, pAtBats = 12, pAtBatsVsRight = 13, pHits = 15, pHitsVsRight = 16,
  pEarnedRuns = 18, pRuns = 19, pHomeRuns = 20, pWalks = 21, pStrikeouts = 22,
  pBattersFaced = 23, pOuts = 24, pStamina = 25,
};

Simulate g_simulate;

// Draws 0 to n - 1; n must be above 0. Each call moves the shared generator on, so adding or
// reordering draws changes the games a seed gives.
int Random(int n) { return static_cast<int>(Random_Next() % static_cast<uint32_t>(n)); }

PlayerStats* StatsOf(int player, int set) { return PlayerStats::GetSet(LowMem_Player(player), set); }

// The statistics line's counters by kind: 0-43 batting, 44-47 fielding, 48-49 the pair
// counters, 50-51 the injury bytes.
int StatAdd(PlayerStats* s, int kind, int amount) {
  if (!s) return 0;
  if (kind < 44) return s->BattingAdd(kind, amount);
  if (kind < 48) return s->FieldingAdd(kind - 44, amount);
  if (kind < 50) return s->PairAdd(kind - 48, amount);
  // The injury bytes can be read here but not changed: a non-zero amount does nothing and returns
  // 0.
  if (kind < 52) return amount == 0 ? s->BytePairAdd(kind - 50, 0) : 0;
  return 0;
}

// Books into set 2, this game's line; the code here only reads the season totals in set 1.
void BatAdd(int player, int kind, int amount = 1) { StatAdd(StatsOf(player, 2), kind, amount); }
void PitchAdd(int player, int counter, int amount = 1) {
  if (PlayerStats* s = StatsOf(player, 2)) s->PitchingAdd(counter, amount);
}

// The form is a float kept as raw bits in word 76, written by SeasonFormSet; memcpy moves the bits
// without converting the number. An unknown player gets 0.
float SeasonForm(int player) {
  PlayerRecord* p = LowMem_Player(player);
  if (!p) return 0.0f;
  uint32_t bits = p->Word(76);
  float form;
  std::memcpy(&form, &bits, 4);
  return form;
}

bool Injured(int player) {
  PlayerStats* s = StatsOf(player, 1);
  return s && s->BytePairAdd(0, 0) != 0;
}

struct Candidate {
  int id;
  float need;
};

void SortByNeed(Candidate* list, int n) {
  SeasonSort(list, n, [](const Candidate& a, const Candidate& b) { return a.need > b.need; });
}

}  // namespace

Simulate* Simulate_Instance() { return &g_simulate; }

// ---- Ratios and needs ----

float Simulate::BatterRatio(int player, int index) {
  float r = RatioTable::Get(RatioTable::Record(player), index);
  switch (index) {
    // By kBattingRatio these are hits, runs batted in, home runs, doubles, triples and stolen
    // bases.
    case 8: case 14: case 17: case 21: case 22: case 32: return r + SeasonForm(player);
    default: return r;
  }
}

float Simulate::PitcherRatio(int player, int index) {
  float r = RatioTable::Get(RatioTable::Record(player), index);
  // Ratios 39-42 are wins, home wins, losses and home losses. Form touches no others, and none at
  // all in mode 9.
  if (Setting(kSettingGameMode) == 9 || index < 39 || index > 42) return r;
  PlayerRecord* p = LowMem_Player(player);
  // Role 0 takes the whole form, other roles a tenth: form 0.04 on a win rate of 0.5 gives 0.54 or
  // 0.504. Loss rates move the other way.
  float form = SeasonForm(player) * ((p && p->PitcherRole() == 0) ? 1.0f : 0.1f);
  return index <= 40 ? r + form : r - form;
}

// At 1.5 a game after 10 games with 15 booked, the need is 1.5 x 11 - 15 = 1.5; booking one leaves
// 0.5. A negative need means he is ahead of his rate. The games are his own, not the club's.
float Simulate::BatterNeed(int player, int kind) {
  if (kind < 0 || kind >= 52 || kBattingRatio[kind] < 0) {
    std::printf("Error!  Couldn't convert batter stat type to ratio stat type.  Simulator -> GetBatterNeed\n");
    return 0.0f;
  }
  PlayerStats* season = StatsOf(player, 1);
  PlayerStats* line = StatsOf(player, 2);
  if (!season || !line) return 0.0f;
  float rate = BatterRatio(player, kBattingRatio[kind]);
  int games = season->Batting(kGames);
  return rate * (games + 1) - static_cast<float>(StatAdd(line, kind, 0) + StatAdd(season, kind, 0));
}

float Simulate::PitcherNeed(int player, int counter, int staminaFlag) {
  if (counter < 0 || counter >= 25 || kPitchingRatio[counter] == -1) {
    std::printf("Error!  Couldn't convert pitcher stat type to ratio stat type.  Simulator -> GetPitcherNeed\n");
    return 0.0f;
  }
  PlayerStats* season = StatsOf(player, 1);
  PlayerStats* line = StatsOf(player, 2);
  if (!season || !line) return 0.0f;
  float rate;
  // Away rates have no ratio of their own, marked -2 in kPitchingRatio, so they are the total less
  // the home rate. The same form sits in both terms and cancels out.
  if (counter == pAwayWins) rate = PitcherRatio(player, 39) - PitcherRatio(player, 40);
  else if (counter == pAwayLosses) rate = PitcherRatio(player, 41) - PitcherRatio(player, 42);
  else rate = PitcherRatio(player, kPitchingRatio[counter]);
  // A tired pitcher wins less and loses more: with 50 left of 100, a rate of 0.4 becomes 0.2 for
  // wins and 0.8 for losses. Totals already booked are not scaled.
  if (staminaFlag) {
    float stamina = line->Pitching(pStamina) / 100.0f;
    if (counter == pHomeWins || counter == pAwayWins) rate *= stamina;
    if (counter == pHomeLosses || counter == pAwayLosses) rate /= stamina;
  }
  int games = season->Pitching(pGames);
  return rate * (games + 1) - static_cast<float>(line->Pitching(counter) + season->Pitching(counter));
}

// Measured against the club's games, so games missed raise his claim to a place: at 0.8 a game, 10
// club games and 6 played, the need is 0.8 x 11 - 6 = 2.8.
float Simulate::BatterGamesNeed(int player, int side) {
  PlayerStats* season = StatsOf(player, 1);
  if (!season) return 0.0f;
  return BatterRatio(player, 0) * (clubGames[side] + 1) - static_cast<float>(season->Batting(kGames));
}

float Simulate::PitcherGamesNeed(int player, int side) {
  PlayerStats* season = StatsOf(player, 1);
  if (!season) return 0.0f;
  return PitcherRatio(player, 35) * (clubGames[side] + 1) - static_cast<float>(season->Pitching(pGames));
}

int Simulate::StaffCount(int side) const {
  int n = 0;
  while (n < kStaffSize && staff[side][n].id >= 0) ++n;
  return n;
}

int Simulate::OrderCount(int side) const {
  int n = 0;
  while (n < kOrderSize && order[side][n].id >= 0) ++n;
  return n;
}

// ---- The staffs ----

void Simulate::StaffBuild(int side) {
  StaffEntry* s = staff[side];
  int starter = s[0].id;
  if (starter < 0) return;
  int count = 1;
  // Any complete game owed gives the starter all 27 outs and no relievers.
  if (PitcherNeed(starter, pComplete, 0) > 0.0f) {
    PitchAdd(starter, pComplete);
    s[0].outs = 27;
  } else {
    const TeamRecord* t = TeamTable_Get(club[side]);
    Candidate cand[Roster::kCapacity[3]];
    int n = 0;
    for (int i = 0; t && i < t->roster.Count(3); ++i) {
      int id = t->roster.PlayerInGroup(3, i);
      if (id < 0 || !LowMem_Player(id) || Injured(id)) continue;
      cand[n++] = {id, PitcherGamesNeed(id, side)};
    }
    SortByNeed(cand, n);
    for (int i = 0; i < n && i < 5; ++i) {
      // The neediest reliever always joins, up to four more only when owed more than one game.
      // With the starter that fills the 6 entries at most.
      if (i > 0 && cand[i].need <= 1.0f) break;
      s[count++] = {cand[i].id, 0, 0};
    }
    int rate[kStaffSize], total = 0, sum = 0;
    for (int i = 0; i < count; ++i) {
      rate[i] = static_cast<int>(PitcherRatio(s[i].id, 55));
      // A rate that truncates to 0 or less counts as 3, which also keeps total above 0 for the
      // division below.
      if (rate[i] <= 0) rate[i] = 3;
      total += rate[i];
    }
    for (int i = 0; i < count; ++i) {
      int outs = static_cast<int>(static_cast<float>(rate[i]) / total * 27.0f);
      // Shares are truncated but never left at 0. Rates of 18 and 6 give 20.25 and 6.75, so 20 and
      // 6; these 26 fall short, and the loop below lifts the starter to 23. The sum may pass 27
      // but never ends below it.
      s[i].outs = outs == 0 ? 3 : outs;
      sum += s[i].outs;
    }
    // Short of a whole game: the pitchers with the highest rate of outs take 3 more each, in turn.
    int byRate[kStaffSize];
    for (int i = 0; i < count; ++i) byRate[i] = i;
    SeasonSort(byRate, count, [&](int a, int b) { return rate[a] > rate[b]; });
    for (int k = 0; sum < 27; k = (k + 1) % count) {
      s[byRate[k]].outs += 3;
      sum += 3;
    }
  }
  for (int i = 0; i < count; ++i) {
    int id = s[i].id;
    // GameSimulate has already booked the starter's game.
    if (i > 0) PitchAdd(id, pGames);
    BatAdd(id, kGames);
    BatAdd(id, kFieldOuts, s[i].outs);
    PitchAdd(id, pOuts, s[i].outs);
    s[i].hand = LowMem_Player(id)->Attr(PlayerRecord::kThrows);
  }
}

// ---- The batting orders ----

int Simulate::LineupBuild(int side) {
  const TeamRecord* t = TeamTable_Get(club[side]);
  Candidate cand[9 + Roster::kCapacity[1]];
  int n = 0;
  auto consider = [&](int id) {
    // Keeps out ids without a record, so the code below can use LowMem_Player(id) unchecked.
    if (id < 0 || !LowMem_Player(id) || Injured(id)) return;
    cand[n++] = {id, BatterGamesNeed(id, side)};
  };
  if (t) {
    for (int place = 1; place <= 9; ++place) consider(t->roster.PlayerInGroup(0, place));
    for (int i = 1; i < t->roster.Count(1); ++i) consider(t->roster.PlayerInGroup(1, i));
  }
  SortByNeed(cand, n);
  auto fieldOuts = [&](int id) {
    // Outs a game in the field, held within 6-27 and cut to whole innings: 20.7 becomes 18, 2.0
    // becomes 6.
    int outs = static_cast<int>(BatterRatio(id, 34));
    outs = outs < 6 ? 6 : (outs > 27 ? 27 : outs);
    return outs / 3 * 3;
  };
  OrderEntry* o = order[side];
  int count = n < kOrderSize ? n : kOrderSize;
  for (int i = 0; i < count; ++i) o[i] = {cand[i].id, fieldOuts(cand[i].id)};
  int pitchers = StaffCount(side);
  // Without the designated hitter a pitcher must bat. The one most behind on games takes the last
  // place from the least needy batter, or opens the order when it is empty. The staff must
  // therefore be built first.
  if (!SimulatorDhGet() && pitchers > 0) {
    int best = 0;
    for (int i = 1; i < pitchers; ++i)
      if (BatterGamesNeed(staff[side][i].id, side) > BatterGamesNeed(staff[side][best].id, side)) best = i;
    int last = count == 0 ? 0 : count - 1;
    if (count == 0) count = 1;
    o[last] = {staff[side][best].id, fieldOuts(staff[side][best].id)};
  }
  float strength = 0.0f;
  for (int i = 0; i < count; ++i) {
    // StaffBuild has already booked the game and outs of its pitchers, who have position 0; a
    // batting pitcher would otherwise count twice.
    if (LowMem_Player(o[i].id)->Position() != 0) {
      BatAdd(o[i].id, kGames);
      BatAdd(o[i].id, kFieldOuts, o[i].outs);
    }
    // Ratio 1 is runs a game. Nine batters at 0.4 give 3.6 and the draws add 0 to 0.4995 each, so
    // the side gets 3 to 8 runs after truncation.
    strength += BatterRatio(o[i].id, 1) + static_cast<float>(Random(1000)) / 2000.0f;
  }
  return static_cast<int>(strength);
}

// ---- The statistics lines ----

void Simulate::StatLinesWrite(bool won, int staffSide, int orderSide, int runs, bool battersAtHome) {
  // Books one staff against the opposing order: won speaks for the staff, runs for the batters.
  // Later sections work from the needs that earlier ones leave, so their order shapes the result.
  const StaffEntry* s = staff[staffSide];
  const OrderEntry* o = order[orderSide];
  const int pitchers = StaffCount(staffSide), batters = OrderCount(orderSide);
  // With either side empty the picks below would return -1, so nothing is booked, not even the
  // decision.
  if (pitchers == 0 || batters == 0) return;
  const bool pitchersAtHome = !battersAtHome;
  const bool day = Setting(kSettingNight) == 0;
  const bool grass = StadiumGrassGet(Setting(kSettingStadium)) != 0;
  auto rightHandedBatter = [](int id) { return LowMem_Player(id)->Attr(PlayerRecord::kBats) == 0; };

  // The first batter (or pitcher) of the highest need; `skip` is passed over.
  auto neediestBatter = [&](int kind, int skip = -1) {
    // The first candidate is taken whatever his need, so a negative need can still be picked; ties
    // keep the earlier place. This returns a player id, while neediestPitcher returns a place in
    // the staff.
    int best = -1;
    float bestNeed = 0.0f;
    for (int i = 0; i < batters; ++i) {
      if (o[i].id == skip) continue;
      float need = BatterNeed(o[i].id, kind);
      if (best < 0 || need > bestNeed) best = o[i].id, bestNeed = need;
    }
    return best;
  };
  auto neediestPitcher = [&](auto needOf, int from = 0) {
    int best = -1;
    float bestNeed = 0.0f;
    for (int i = from; i < pitchers; ++i) {
      float need = needOf(s[i].id);
      if (best < 0 || need > bestNeed) best = i, bestNeed = need;
    }
    return best;
  };
  auto byCounter = [&](int counter) { return [this, counter](int id) { return PitcherNeed(id, counter, 0); }; };

  // An at bat is also a batter faced; walk counts that itself because it is no at bat. hit and
  // homeRun leave the at bat to their caller.
  auto atBat = [&](int b, const StaffEntry& p, bool rsp) {
    BatAdd(b, kAtBats);
    if (p.hand == 0) BatAdd(b, kAtBatsVsRight);
    if (battersAtHome) BatAdd(b, kAtBatsHome);
    if (day) BatAdd(b, kAtBatsDay);
    if (grass) BatAdd(b, kAtBatsGrass);
    if (rsp) BatAdd(b, kAtBatsRsp);
    PitchAdd(p.id, pAtBats);
    if (rightHandedBatter(b)) PitchAdd(p.id, pAtBatsVsRight);
    PitchAdd(p.id, pBattersFaced);
  };
  auto hit = [&](int b, const StaffEntry& p, bool rsp) {
    BatAdd(b, kHits);
    if (p.hand == 0) BatAdd(b, kHitsVsRight);
    if (battersAtHome) BatAdd(b, kHitsHome);
    if (day) BatAdd(b, kHitsDay);
    if (grass) BatAdd(b, kHitsGrass);
    if (rsp) BatAdd(b, kHitsRsp);
    PitchAdd(p.id, pHits);
    if (rightHandedBatter(b)) PitchAdd(p.id, pHitsVsRight);
  };
  auto run = [&](int b, const StaffEntry& p) {
    BatAdd(b, kRuns);
    PitchAdd(p.id, pRuns);
  };
  auto rbi = [&](int b, int hand) {
    BatAdd(b, kRbi);
    if (hand == 0) BatAdd(b, kRbiVsRight);
    if (battersAtHome) BatAdd(b, kRbiHome);
  };
  auto homeRun = [&](int b, const StaffEntry& p) {
    BatAdd(b, kHomeRuns);
    PitchAdd(p.id, pHomeRuns);
    PitchAdd(p.id, pEarnedRuns);
    if (battersAtHome) BatAdd(b, kHomeRunsHome);
    if (day) BatAdd(b, kHomeRunsDay);
    if (p.hand == 0) BatAdd(b, kHomeRunsVsRight);
  };
  auto walk = [&](int b, const StaffEntry& p) {
    BatAdd(b, kWalks);
    PitchAdd(p.id, pWalks);
    PitchAdd(p.id, pBattersFaced);
  };
  auto stealStep = [&](int b, float factor, float cap) {
    float steal = factor * BatterNeed(b, kStolenBases);
    float caught = factor * BatterNeed(b, kCaughtStealing);
    // The larger need wins, a tie counting as caught, and is capped, then truncated: a steal need
    // of 2.5 at factor 1.5 gives 3.75, so 3 under a cap of 3.
    if (steal <= 1.0f && caught <= 1.0f) return;
    if (caught < steal) BatAdd(b, kStolenBases, static_cast<int>(std::min(steal, cap)));
    else BatAdd(b, kCaughtStealing, static_cast<int>(std::min(caught, cap)));
  };
  // A double or a triple when either is due; true when one was booked.
  auto extraBase = [&](int b) {
    float doubles = BatterNeed(b, kDoubles), triples = BatterNeed(b, kTriples);
    if (doubles <= 1.0f && triples <= 1.0f) return false;
    BatAdd(b, triples < doubles ? kDoubles : kTriples);
    return true;
  };
  auto faceNext = [&]() -> const StaffEntry& { return s[neediestPitcher(byCounter(pBattersFaced))]; };

  // The decision.
  if (won) {
    int winner = 0;
    if (pitchers > 1)
      winner = neediestPitcher([&](int id) {
        return PitcherNeed(id, pWins, 0) + (pitchersAtHome ? PitcherNeed(id, pHomeWins, 0) : 0.0f);
      });
    PitchAdd(s[winner].id, pWins);
    if (pitchersAtHome) PitchAdd(s[winner].id, pHomeWins);
    // A save needs a win by the starter in place 0 and a reliever to get it, so the search begins
    // at place 1.
    if (pitchers > 1 && winner == 0) {
      int closer = neediestPitcher(byCounter(pSaves), 1);
      if (PitcherNeed(s[closer].id, pSaves, 0) > 0.0f) PitchAdd(s[closer].id, pSaves);
    }
  } else {
    int loser = neediestPitcher([&](int id) {
      return PitcherNeed(id, pLosses, 0) + (pitchersAtHome ? PitcherNeed(id, pHomeLosses, 0) : 0.0f);
    });
    PitchAdd(s[loser].id, pLosses);
    if (pitchersAtHome) PitchAdd(s[loser].id, pHomeLosses);
    if (pitchers > 1) {
      int blown = neediestPitcher(byCounter(pBlownSaves), 1);
      if (PitcherNeed(s[blown].id, pBlownSaves, 0) > 1.0f) PitchAdd(s[blown].id, pBlownSaves);
    }
  }

  // Fielding.
  auto field = [&](int id) {
    // Books the whole part at once: 2.7 assists due books 2 and leaves 0.7. A pitcher who also
    // bats comes through twice, but the second pass finds nothing above 1.0.
    for (int kind : {kAssists, kErrors, kPutouts}) {
      float need = BatterNeed(id, kind);
      if (need > 1.0f) BatAdd(id, kind, static_cast<int>(need));
    }
  };
  for (int i = 0; i < batters; ++i)
    if (LowMem_Player(o[i].id)->Position() != 9) field(o[i].id);
  for (int i = 0; i < pitchers; ++i) field(s[i].id);

  // Strikeouts.
  for (int i = 0; i < pitchers; ++i) {
    // Fixed before the loop because every strikeout lowers the need; 6.4 due gives 6. The at bats
    // booked here reduce those left for the at-bat section below.
    int n = static_cast<int>(PitcherNeed(s[i].id, pStrikeouts, 0));
    for (int k = 0; k < n; ++k) {
      int b = neediestBatter(kStrikeouts);
      BatAdd(b, kStrikeouts);
      atBat(b, s[i], static_cast<int>(BatterNeed(b, kAtBatsRsp)) != 0);
      PitchAdd(s[i].id, pStrikeouts);
    }
  }

  // Runs.
  for (int r = 0; r < runs; ++r) {
    int scorer = neediestBatter(kRuns);
    // A home run comes once more than two thirds of one is due, and always as a solo shot: the
    // scorer bats himself in.
    if (1.5f * BatterNeed(scorer, kHomeRuns) > 1.0f) {
      const StaffEntry& p = s[neediestPitcher(byCounter(pHomeRuns))];
      homeRun(scorer, p);
      rbi(scorer, p.hand);
      run(scorer, p);
      hit(scorer, p, false);
      atBat(scorer, p, false);
      continue;
    }
    const StaffEntry& p = s[neediestPitcher(byCounter(pRuns))];
    run(scorer, p);
    if (PitcherNeed(p.id, pEarnedRuns, 0) > 1.0f) PitchAdd(p.id, pEarnedRuns);
    // The scorer reached base by whatever is more overdue, a walk or a hit. The at-bat need is
    // only the part against this pitcher's hand: for a left-hander, all at bats less those against
    // right-handers.
    float atBatNeed = p.hand == 0 ? BatterNeed(scorer, kAtBatsVsRight)
                                  : BatterNeed(scorer, kAtBats) - BatterNeed(scorer, kAtBatsVsRight);
    if (BatterNeed(scorer, kWalks) < atBatNeed) {
      atBat(scorer, p, false);
      hit(scorer, p, false);
    } else {
      walk(scorer, p);
    }
    // Skipping the scorer in an order of one would return -1, so a lone batter drives himself in.
    int driver = batters > 1 ? neediestBatter(kRbi, scorer) : scorer;
    rbi(driver, p.hand);
    float doubles = BatterNeed(driver, kDoubles), triples = BatterNeed(driver, kTriples);
    if (doubles > 1.0f || triples > 1.0f) {
      BatAdd(driver, triples < doubles ? kDoubles : kTriples);
      atBat(driver, p, false);
      hit(driver, p, false);
      stealStep(driver, 1.0f, 3.0f);
    } else {
      float flies = BatterNeed(driver, kSacFlies), bunts = BatterNeed(driver, kSacHits);
      if (flies > 1.0f || bunts > 1.0f) BatAdd(driver, bunts < flies ? kSacFlies : kSacHits);
    }
  }

  // At bats.
  for (int i = 0; i < batters; ++i) {
    int b = o[i].id;
    int n = static_cast<int>(BatterNeed(b, kAtBats));
    for (int k = 0; k < n; ++k) {
      const StaffEntry& p = faceNext();
      bool rsp = BatterNeed(b, kAtBatsRsp) > 1.0f;
      atBat(b, p, rsp);
      // Hits come while more than one is owed: at 1.5 due the first at bat is a hit, leaving 0.5,
      // and the others are not.
      if (BatterNeed(b, kHits) > 1.0f) {
        hit(b, p, rsp && BatterNeed(b, kHitsRsp) > 1.0f);
        extraBase(b);
        stealStep(b, 1.0f, 1.0f);
      }
    }
  }

  // Walks.
  for (int i = 0; i < pitchers; ++i) {
    float need = PitcherNeed(s[i].id, pWalks, 0);
    if (need <= 0.0f) continue;
    // Rounds up where the strikeouts and at bats truncate: 0.2 walks due still gives one.
    int n = static_cast<int>(std::ceil(need));
    for (int k = 0; k < n; ++k) {
      int b = neediestBatter(kWalks);
      walk(b, s[i]);
      stealStep(b, 1.5f, 3.0f);
    }
  }

  // Hit by pitch.
  for (int i = 0; i < batters; ++i) {
    // A need above 0.4 is enough. Only the batter's line gets the event.
    if (2.5f * BatterNeed(o[i].id, kHitByPitch) > 1.0f) {
      BatAdd(o[i].id, kHitByPitch);
      stealStep(o[i].id, 1.5f, 3.0f);
    }
  }

  // Double plays.
  for (int i = 0; i < batters; ++i) {
    int n = static_cast<int>(BatterNeed(o[i].id, kDoublePlays));
    for (int k = 0; k < n; ++k) {
      BatAdd(o[i].id, kDoublePlays);
      // Each double play adds an at bat beyond those booked above.
      atBat(o[i].id, faceNext(), false);
    }
  }
}

// ---- One game ----

void Simulate::GameSimulate() {
  PlayerStats::SetSelect(2);
  TeamTable_Use(TeamTableId::kB);
  club[0] = Setting(kSettingAwayClub);
  club[1] = Setting(kSettingHomeClub);
  for (int side = 0; side < 2; ++side) {
    clubGames[side] = ClubRecord::Games(club[side]);
    // StaffCount and OrderCount stop at the first -1; without this reset the last game's players
    // would stay in.
    for (StaffEntry& e : staff[side]) e = {-1, 0, 0};
    for (OrderEntry& e : order[side]) e = {-1, 0};
    winWeight[side] = lossWeight[side] = 0.0f;
  }
  for (int side = 0; side < 2; ++side) {
    const TeamRecord* t = TeamTable_Get(club[side]);
    int starter = t ? t->roster.PlayerAtSlot(0) : -1;
    if (!LowMem_Player(starter)) continue;
    staff[side][0].id = starter;
    PitchAdd(starter, pGames);
    PitchAdd(starter, pStarts);
  }
  StaffBuild(1);
  StaffBuild(0);
  for (int side = 0; side < 2; ++side) {
    int winCounter = side == 1 ? pHomeWins : pAwayWins;
    int lossCounter = side == 1 ? pHomeLosses : pAwayLosses;
    for (int i = 0; i < StaffCount(side); ++i) {
      const StaffEntry& e = staff[side][i];
      // Each pitcher counts by his share of the game: 18 of 27 outs give two thirds of his need.
      // The flag brings in his stamina, so the deductions must wait until the end.
      winWeight[side] += PitcherNeed(e.id, winCounter, 1) * e.outs / 27.0f;
      lossWeight[side] += PitcherNeed(e.id, lossCounter, 1) * e.outs / 27.0f;
    }
  }
  int runs[2];
  // The home side draws its random numbers first; swapping the calls would change the games of a
  // seed.
  runs[1] = LineupBuild(1);
  runs[0] = LineupBuild(0);
  const int winner = (winWeight[1] - lossWeight[1]) > (winWeight[0] - lossWeight[0]) ? 1 : 0;
  const int loser = 1 - winner;
  // From here on the winner leads. Home 3, visitors 5 with the home club to win: swapped to 5 and
  // 3, then draws of 1 and 2 make it 6 to 1.
  if (runs[winner] == runs[loser]) ++runs[winner];
  if (runs[winner] < runs[loser]) std::swap(runs[winner], runs[loser]);
  runs[winner] += Random(2);
  runs[loser] -= Random(5);
  if (runs[loser] < 0) runs[loser] = 0;
  // Only a lone pitcher owed more than one shutout leaves the loser at 0. Otherwise a 0 becomes 1
  // and the winner gets one more, so 5 to 0 turns into 6 to 1 and the margin holds.
  if (StaffCount(winner) == 1 && PitcherNeed(staff[winner][0].id, pShutouts, 0) > 1.0f) {
    PitchAdd(staff[winner][0].id, pShutouts);
    runs[loser] = 0;
  } else if (runs[loser] == 0) {
    runs[loser] = 1;
    ++runs[winner];
  }
  uint8_t* lineScore = LowMem_LineScore();
  lineScore[127] = static_cast<uint8_t>(runs[1]);
  lineScore[61] = static_cast<uint8_t>(runs[0]);
  StatLinesWrite(winner == 1, 1, 0, runs[0], false);
  StatLinesWrite(winner == 0, 0, 1, runs[1], true);
  static constexpr int kOutsCost[3] = {5, 10, 15};
  for (int side = 1; side >= 0; --side) {
    for (int i = 0; i < StaffCount(side); ++i) {
      const StaffEntry& e = staff[side][i];
      int role = LowMem_Player(e.id)->PitcherRole();
      // Outs cost 5, 10 or 15 each by role: 18 outs of a role 0 pitcher take 90. Roles above 2
      // have no entry in the table and lose nothing.
      if (role <= 2) PitchAdd(e.id, pStamina, -e.outs * kOutsCost[role]);
    }
  }
  PlayerStats::SetSelect(2);
}

// ---- Season form ----

void Simulate::SeasonFormSet() {
  // Rows are the classes, columns the seasons 0-9: flat, rising, falling, a peak in the middle, a
  // dip in the middle.
  static constexpr float kMean[5][10] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0.00f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f},
      {0.00f, -0.01f, -0.02f, -0.03f, -0.04f, -0.05f, -0.06f, -0.07f, -0.08f, -0.09f},
      {0.00f, 0.02f, 0.04f, 0.06f, 0.08f, 0.08f, 0.06f, 0.04f, 0.02f, 0.00f},
      {0.00f, -0.02f, -0.04f, -0.06f, -0.08f, -0.08f, -0.06f, -0.04f, -0.02f, 0.00f}};
  static constexpr float kSpread[5] = {0.05f, 0.03f, 0.03f, 0.03f, 0.03f};
  int season = Setting(kSettingSeasonNumber);
  if (season == 0)
    for (int id = 0; id < kPlayerCount; ++id) LowMem_Player(id)->AttrSet(66, Random(5));
  // A season number or class beyond the table (a retired player's byte holds his last club)
  // draws around the neutral mean.
  int year = season > 9 ? 9 : season;
  for (int id = 0; id < kPlayerCount; ++id) {
    PlayerRecord* p = LowMem_Player(id);
    int cls = p->Attr(66);
    if (cls > 4) cls = 0;
    float spread = kSpread[cls];
    // An even draw from mean - spread to just below mean + spread. Class 1 in season 4 with d
    // 7500: 0.04 + 0.045 - 0.03 = 0.055.
    int d = Random(10000);
    float form = kMean[cls][year] + d * 2 * spread / 10000.0f - spread;
    uint32_t bits;
    std::memcpy(&bits, &form, 4);
    p->WordSet(76, bits);
  }
}
