/*
 * Runs the player market and the points economy of the franchise league. Deal draws the opening
 * squads into the pool and FranchiseLeagueStart copies them to the rosters and club values, which
 * has to happen before the first Build, since that clears the deal. Afterwards the pool holds the
 * free agents by category, and Acquire and Release change a roster and its club value together,
 * then rebuild the lists. FranchiseComputerMoves takes the clubs other than user 1's from the
 * decision to move, through the category needed, to one affordable player. Game results and
 * batting feed the same club value that purchases draw on.
 */
#include "frontend/season/franchise.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/po_tree_screen.h"
#include "frontend/season/season_sort.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"
#include "vevuz/plugin/random/rprandom.h"

namespace {

constexpr int kValueByte = 40;
constexpr int kSalaryByte = 72;
constexpr int kDealtPlayers = 840;
constexpr int kStartPoints = 10500;

// Puts the higher Overall first, so a sorted list has its best player at 0 and its weakest at the
// end. Both ids must name existing players, as the records are used unchecked.
bool RatingBefore(int32_t a, int32_t b) { return LowMem_Player(a)->Overall() > LowMem_Player(b)->Overall(); }

void ListSort(FranchiseList* l) { SeasonSort(l->ids, l->count, RatingBefore); }

void Clear(FranchisePool* pool) {
  std::memset(pool, 0, sizeof *pool);
  // Player id 0 exists, so an empty place is marked -1, the value FranchiseLeagueStart tests for.
  for (auto& club : pool->dealt)
    for (int32_t& id : club) id = -1;
}

// Swapping entries keeps clubOrder a permutation, so a round of the deal still visits each club
// once.
void OrderShuffle(FranchisePool* pool) {
  for (int k = 0; k < 30; ++k) {
    int a = RpBelow(30), b = RpBelow(30);
    if (a != b) std::swap(pool->clubOrder[a], pool->clubOrder[b]);
  }
}

// Stirs the weak end of a list, the places the deal takes from, so that the clubs' squads
// differ from season to season. The window is the 30 places up to e; a list shorter than
// that keeps the window inside its own places, so a short list is stirred whole and an
// empty one not at all.
void CategoryShuffle(FranchiseList* l) {
  if (l->count <= 0) return;
  // With 100 players e is 95 and the window covers places 66 to 95, leaving 96 to 99 as sorted.
  // With 10 players top is 9 and the window is places 0 to 9.
  const int e = l->count - l->count / 20;
  const int top = std::min(e, l->count - 1);
  const int window = std::min(30, top + 1);
  for (int k = 0; k < 60; ++k) {
    int a = top - RpBelow(window), b = top - RpBelow(window);
    if (a != b) std::swap(l->ids[a], l->ids[b]);
  }
}

// An index outside the clubs gives null, so the value functions read 0 and write nothing for it.
TeamRecord* ClubB(int club) { return club >= 0 && club < kClubCount ? LowMem_TeamB(club) : nullptr; }

}  // namespace

int PlayerSalary(int player) {
  const PlayerRecord* p = LowMem_Player(player);
  return p ? p->Int16(kSalaryByte) : 0;
}

// Position byte 0 is a pitcher, split by role; bytes 1 to 9 move up past the three pitching
// categories, so 4 gives 6. The result can be -1 and must be tested before it indexes the pool's
// lists.
int PlayerCategoryOf(int player) {
  const PlayerRecord* p = LowMem_Player(player);
  if (!p) return -1;
  if (p->Position() != 0) return p->Position() > 9 ? -1 : p->Position() + 2;
  return p->PitcherRole() == 1 ? 1 : (p->PitcherRole() == 2 ? 2 : 0);
}

void FranchiseList::Append(int32_t id) {
  if (count >= kCapacity) {
    std::printf("FranchiseList::Append() - list full, player %d left out\n", static_cast<int>(id));
    return;
  }
  ids[count++] = id;
}

int FranchiseValueGet(int club) {
  TeamRecord* t = ClubB(club);
  if (!t) return 0;
  int16_t v;
  std::memcpy(&v, t->header + kValueByte, 2);
  return v;
}

void FranchiseValueSet(int club, int64_t value) {
  TeamRecord* t = ClubB(club);
  if (!t) return;
  // A club that keeps winning earns up to 600 a game plus its hits: kept to 16 bits the
  // value would wrap negative, so it stops at the ends of the range.
  int16_t v = static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
  std::memcpy(t->header + kValueByte, &v, 2);
}

// Gives each club at most one player per category, taken from the weak end of the sorted list.
// clubValue first sums the salaries dealt, then becomes what remains of the starting points: a
// squad costing 3000 leaves 10500 - 3000 = 7500.
void FranchisePool::Deal(FranchisePool* pool) {
  TeamTable_Use(TeamTableId::kB);
  Clear(pool);
  for (int c = 0; c < 30; ++c) pool->clubOrder[c] = static_cast<uint8_t>(c);
  for (int id = 0; id < kDealtPlayers; ++id) {
    if (id % 26 == 0 || id % 27 == 0 || id % 28 == 0) continue;
    int cat = PlayerCategoryOf(id);
    if (cat >= 0) pool->lists[cat].Append(id);
  }
  int dealtCount[30] = {};
  for (int c = 0; c < kPlayerCategories; ++c) {
    FranchiseList* l = &pool->lists[c];
    ListSort(l);
    if (c == kCategoryCloser) continue;
    // A new order for each category changes which clubs go without when a list is short.
    OrderShuffle(pool);
    CategoryShuffle(l);
    for (int k = 0; k < 30; ++k) {
      const int club = pool->clubOrder[k];
      // A list that runs dry deals nothing more rather than reading before its start.
      if (l->count <= 0) break;
      const int32_t id = l->ids[--l->count];
      // The club's own counter moves only when a player is dealt, so its entries stay packed from
      // 0 even if a category ran dry.
      pool->dealt[club][dealtCount[club]++] = id;
      pool->clubValue[club] += PlayerSalary(id);
    }
  }
  for (int club = 0; club < 30; ++club) pool->clubValue[club] = kStartPoints - pool->clubValue[club];
}

void FranchiseLeagueStart(FranchisePool* pool, int club) {
  for (int c = 0; c < kClubCount; ++c) {
    TeamRecord* t = TeamTable_Get(c);
    if (!t) continue;
    t->roster.Clear();
    // Eleven is the most Deal gives one club: twelve categories less the closers.
    for (int k = 0; k < 11; ++k)
      if (pool->dealt[c][k] >= 0) t->roster.Add(pool->dealt[c][k]);
    FranchiseValueSet(c, static_cast<int16_t>(pool->clubValue[c] & 0xFFFF));
    t->roster.AutoArrange(false);
  }
  SettingSet(kSettingGameType, 0);
  SettingSet(kSettingGameMode, 9);
  SettingSet(kSettingUser1Club, club);
  SettingSet(kSettingUser2Club, 255);
}

void FranchisePool::Build(FranchisePool* pool, uint8_t* workBuffer) {
  Clear(pool);
  Fill(pool, workBuffer);
}

// Appends to the lists, so they must be empty beforehand, as Build leaves them. The scan writes
// behind the pool, so workBuffer needs room beyond the pool's own size. The best-first sort
// matters because FranchisePoolPick looks only at entry 0.
void FranchisePool::Fill(FranchisePool* pool, uint8_t* workBuffer) {
  int32_t* agents = ScanArea(workBuffer);
  const int n = FreeAgentsCollect(agents);
  for (int i = 0; i < n; ++i) {
    int cat = PlayerCategoryOf(agents[i]);
    if (cat >= 0) pool->lists[cat].Append(agents[i]);
  }
  for (FranchiseList& l : pool->lists) ListSort(&l);
}

void FranchisePool::Acquire(FranchisePool* pool, int club, int player, uint8_t* workBuffer) {
  TeamRecord* t = TeamTable_Get(club);
  if (!t || !LowMem_Player(player)) return;
  // A full roster takes nobody, and a club is charged only for a player it gets.
  if (t->roster.Add(player) >= 0) {
    FranchiseValueSet(club, static_cast<int64_t>(FranchiseValueGet(club)) - PlayerSalary(player));
    t->roster.AutoArrange(false);
  }
  // Rebuilt even when the roster was full; only an unknown club or player leaves the pool
  // untouched.
  Build(pool, workBuffer);
}

void FranchisePool::Release(FranchisePool* pool, int club, int player, uint8_t* workBuffer) {
  TeamRecord* t = TeamTable_Get(club);
  // Checked before any points are paid, so a player who is not on the roster brings no refund.
  if (!t || t->roster.SlotOf(player) < 0) return;
  // The refund is half the salary, rounded down: 75 pays back 37.
  FranchiseValueSet(club, static_cast<int64_t>(FranchiseValueGet(club)) + PlayerSalary(player) / 2);
  t->roster.Remove(player);
  t->roster.AutoArrange(false);
  Build(pool, workBuffer);
}

// Clubs act in index order with at most one purchase or exchange each. Both rebuild the pool, so
// the next club chooses from lists that follow the rosters.
void FranchiseComputerMoves(FranchisePool* pool, uint8_t* workBuffer) {
  FranchisePool::Build(pool, workBuffer);
  for (int club = 0; club < kClubCount; ++club) {
    if (club == Setting(kSettingUser1Club)) continue;
    int kind = 0;
    int player = FranchiseClubMoveChoose(pool, club, &kind);
    if (player < 0) continue;
    if (kind == 5) FranchiseReplace(pool, club, player, workBuffer);
    else FranchisePool::Acquire(pool, club, player, workBuffer);
  }
}

// Returns the player to get, or -1 as soon as one stage finds no move. A kind of 5 means an
// exchange, 3 a plain purchase; kind can stay set when the result is -1, so test the result first.
int FranchiseClubMoveChoose(FranchisePool* pool, int club, int* kind) {
  *kind = 0;
  TeamRecord* t = TeamTable_Get(club);
  if (!t || ClubRecord::Games(club) == 0) return -1;
  RosterCounts c;
  t->roster.CountByPosition(&c);
  *kind = FranchiseActionDecide(club, c);
  if (*kind == 0) return -1;
  int category = FranchiseNeedChoose(pool, club, c);
  return category < 0 ? -1 : FranchisePoolPick(pool, club, category);
}

int FranchiseActionDecide(int club, const RosterCounts& c) {
  const int g = ClubRecord::Games(club), third = g / 54, n = c.total;
  // The roster target grows by one every five games: after 10 games a club with fewer than 13
  // players buys.
  if (third == 0) return n < g / 5 + 11 ? 3 : 0;
  if (third == 1) {
    if (n < 21) return 3;
    int r = RpBelow(100);
    // Of the draws 0 to 99, 1, 26, 51 and 76 pass, a 4 percent chance; the full-roster test below
    // passes 10 percent.
    if (n < 24) return r % 25 == 1 ? 3 : 0;
    return r % 10 == 1 ? 5 : 0;
  }
  int r = RpBelow(100);
  float p = g ? static_cast<float>(ClubRecord::Wins(club)) / static_cast<float>(g) : 0.0f;
  // From game 108 on, a club winning under 55 percent tries an exchange each time; the others do
  // so on 2 draws in 100, and only with 24 players or more.
  if (p < 0.55f) return 5;
  if (n < 24) return 0;
  return r % 50 == 1 ? 5 : 0;
}

int FranchiseNeedChoose(FranchisePool* pool, int club, const RosterCounts& c) {
  const int third = ClubRecord::Games(club) / 54;
  const int pitchers = c.pitchers, fielders = c.total - c.pitchers;
  enum { kNone, kPitcher, kPosition } need = kNone;
  // Draws 0 to 7 ask for a pitcher, 8 to 15 for a position player, and 16 to 19 for nobody.
  auto drawn = [&]() {
    int r = RpBelow(20);
    return r < 8 ? kPitcher : (r < 16 ? kPosition : kNone);
  };
  // Pitchers are filled up first, then fielders. From 162 games on, third is 3 and no case
  // matches, so no category is named.
  if (third == 0) need = pitchers < 6 ? kPitcher : (fielders <= 11 ? kPosition : kNone);
  else if (third == 1) need = pitchers < 8 ? kPitcher : (fielders < 14 ? kPosition : drawn());
  else if (third == 2) need = drawn();
  if (need == kPitcher) return FranchisePitcherNeed(pool, c);
  if (need == kPosition) return FranchisePositionNeed(club, c);
  return -1;
}

int FranchisePitcherNeed(FranchisePool* pool, const RosterCounts& c) {
  const int p = c.pitchers, s = c.pitchersByRole[0], k = c.pitchersByRole[2];
  // This branch also takes the club without pitchers, which keeps the division below from meeting
  // p = 0.
  if (p < 4 || p > 9) return k > 0 ? static_cast<int>(RpRandomNext() & 1) : RpBelow(3);
  // With 3 starters among 6 pitchers, 30 / 6 = 5 asks for a reliever; with 2, 20 / 6 = 3 asks for
  // a starter. A closer list under 3 is passed over because FranchisePoolPick would refuse it.
  if (k > 0 || pool->lists[kCategoryCloser].count < 3) return s * 10 / p > 4 ? 1 : 0;
  return 2;
}

int FranchisePositionNeed(int club, const RosterCounts& c) {
  TeamRecord* t = TeamTable_Get(club);
  if (!t) return -1;
  int32_t ids[Roster::kPlaces];
  int k = 0;
  for (int i = 0; i < c.total && i < Roster::kPlaces; ++i) {
    int id = t->roster.PlayerAt(i);
    const PlayerRecord* p = LowMem_Player(id);
    if (p && p->Position() != 0) ids[k++] = id;
  }
  // The weakest beyond the first eight are the ones worth replacing; a club with fewer
  // than nine position players has none to spare and names no category.
  if (k < 9) return -1;
  SeasonSort(ids, k, RatingBefore);
  // With 12 position players RpBelow(4) reaches indexes 8 to 11, so the best eight, 0 to 7, are
  // not drawn.
  const int pos = LowMem_Player(ids[k - 1 - RpBelow(k - 8)])->Position();
  if (pos < 1 || pos > 9) return -1;
  return c.byPosition[pos] < 2 ? pos + 2 : -1;
}

// A club on a winning streak of four or more counts as having nothing to spend.
int FranchiseSpendableGet(int club) { return ClubRecord::Streak(club) >= 4 ? 0 : FranchiseValueGet(club); }

int FranchisePoolPick(FranchisePool* pool, int club, int category) {
  if (category < 0 || category >= kPlayerCategories) return -1;
  const FranchiseList& l = pool->lists[category];
  if (l.count < 3) return -1;
  // Only the best player is considered; if he costs too much, no cheaper one is tried.
  return FranchiseSpendableGet(club) >= PlayerSalary(l.ids[0]) ? l.ids[0] : -1;
}

void FranchiseReplace(FranchisePool* pool, int club, int player, uint8_t* workBuffer) {
  TeamRecord* t = TeamTable_Get(club);
  const PlayerRecord* np = LowMem_Player(player);
  if (!t || !np) return;
  int out = -1;
  for (int place = 0; place < Roster::kPlaces; ++place) {
    const int id = t->roster.PlayerAtSlot(place);
    const PlayerRecord* p = LowMem_Player(id);
    if (!p || p->Position() != np->Position()) continue;
    if (np->Position() == 0 && p->PitcherRole() != np->PitcherRole()) continue;
    if (p->Overall() >= np->Overall()) continue;
    // Keeps the weakest player of the same position, and for pitchers the same role, who is rated
    // below the newcomer.
    if (out < 0 || p->Overall() < LowMem_Player(out)->Overall()) out = id;
  }
  if (out < 0) return;
  // The price must be strictly below the value plus refund: with 200 points and a 100 salary going
  // out, 249 passes and 250 does not.
  if (PlayerSalary(player) >= FranchiseValueGet(club) + PlayerSalary(out) / 2) return;
  // Selling comes first, as it frees the roster place and pays the refund that the purchase may
  // need.
  FranchisePool::Release(pool, club, out, workBuffer);
  FranchisePool::Acquire(pool, club, player, workBuffer);
}

void FranchiseResultPoints(int winner, int loser) {
  TeamTable_Use(TeamTableId::kB);
  const int s = std::abs(ClubRecord::Streak(loser));
  const int v = FranchiseValueGet(loser);
  // A value too low for one penalty falls to the next: at 250 points a tenth straight loss costs
  // 150, not 300. Each bound leaves the loser above zero, and a value of 75 or less is not
  // touched.
  if (s % 10 == 0 && v > 300) FranchiseValueSet(loser, v - 300);
  else if (s % 5 == 0 && v > 150) FranchiseValueSet(loser, v - 150);
  else if (v >= 76) FranchiseValueSet(loser, v - 75);
  const int t = ClubRecord::Streak(winner);
  // A streak of 0 also counts as a multiple of 10.
  const int gain = t % 10 == 0 ? 600 : (t % 5 == 0 ? 300 : 150);
  FranchiseValueSet(winner, static_cast<int64_t>(FranchiseValueGet(winner)) + gain);
}

void FranchiseGamePoints() {
  PlayerStats::SetSelect(2);
  const int clubs[2] = {Setting(kSettingAwayClub), Setting(kSettingHomeClub)};
  for (int side = 0; side < 2; ++side) {
    const Roster& r = LowMem_GameTeam(side)->roster;
    int64_t points = 0;
    for (int place = 0; place < Roster::kPlaces; ++place) {
      PlayerStats* s = PlayerStats::GetSet(LowMem_Player(r.PlayerAtSlot(place)), 2);
      if (!s) continue;
      // Empty places were skipped above. Counts of 1, 2 and 3 with a PairAdd of 4 give 20 + 20 +
      // 15 + 20 = 75 points.
      points += 20 * s->Batting(23) + 10 * s->Batting(22) + 5 * s->Batting(21) + 5 * s->PairAdd(0, 0);
    }
    FranchiseValueSet(clubs[side], FranchiseValueGet(clubs[side]) + points);
  }
  TeamTable_Use(TeamTableId::kB);
}

void FranchiseGamePointsAdd() { FranchiseGamePoints(); }
