/*
 * Turns counter ids into bytes of a statistics record through two tables, and builds ratios,
 * leader keys and game-record checks on those counters. The records lie in three tables of the
 * league block (permanent, season, game lines), and a player record holds the console address of
 * its entry in each. SetsInit writes the first two links; Get then follows the link of the set
 * chosen by SetSelect. That choice is shared state, so leader keys and player game records depend
 * on the set selected at the time of the call.
 */
#include "core/player_stats.h"

#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/record_field.h"

namespace {

// Stays within 0 to 2, because SetSelect refuses other values and LinksCheck restores what it
// saved.
int g_selected = 0;

// How a counter id is kept: a signed 16-bit or an unsigned 8-bit counter at an offset, the
// difference of two other ids of the same table, or a figure computed from several.
enum Kind : uint8_t { kNone, k16, k8, kDiff, kClamp100, kTotalBases, kPlateApps };
// The kind decides how a and b are read: as a byte offset in a, or as two ids for a difference.
// The total-bases and plate-appearance kinds use neither.
struct Counter {
  Kind kind;
  uint8_t a;  // offset, or the minuend id
  uint8_t b;  // the subtrahend id
};

// The position in the array is the id, and the formulas below name ids by number, so entries
// cannot be reordered. Id 3, for example, has no storage: it is id 1 minus id 2. The 16-bit
// counters fill bytes 0 to 57, while ids 44 and 45 sit apart at 106 and 107.
constexpr Counter kBatting[46] = {
    {k16, 0, 0},  {k16, 2, 0},  {k16, 4, 0},  {kDiff, 1, 2},   {k16, 6, 0},  {k16, 8, 0},
    {kDiff, 1, 5}, {k16, 10, 0}, {kDiff, 1, 7}, {k16, 12, 0}, {kDiff, 1, 9}, {k16, 14, 0},
    {k16, 16, 0}, {kDiff, 11, 12}, {k16, 18, 0}, {k16, 20, 0}, {kDiff, 11, 15}, {k16, 22, 0},
    {kDiff, 11, 17}, {k16, 24, 0}, {kDiff, 11, 19}, {k16, 26, 0}, {k16, 28, 0}, {k16, 30, 0},
    {k16, 32, 0}, {kDiff, 23, 24}, {k16, 34, 0}, {kDiff, 23, 26}, {k16, 36, 0}, {kDiff, 23, 28},
    {k16, 38, 0}, {k16, 40, 0}, {k16, 42, 0}, {kDiff, 31, 32}, {k16, 44, 0}, {kDiff, 31, 34},
    {k16, 46, 0}, {k16, 48, 0}, {k16, 50, 0}, {kTotalBases, 0, 0}, {kPlateApps, 0, 0},
    {k16, 52, 0}, {k16, 54, 0}, {k16, 56, 0}, {k8, 106, 0}, {k8, 107, 0},
};

// Ids and offsets do not always rise together: id 18 is at byte 92 and id 19 at 90, id 24 at 104
// and id 25 at 102.
constexpr Counter kPitching[26] = {
    {k8, 72, 0},  {k8, 73, 0},  {k8, 74, 0},  {k8, 75, 0},   {k8, 76, 0},  {k8, 77, 0},
    {kDiff, 4, 5}, {k8, 78, 0}, {k8, 79, 0},  {kDiff, 7, 8}, {k8, 80, 0},  {k8, 81, 0},
    {k16, 82, 0}, {k16, 84, 0}, {kDiff, 12, 13}, {k16, 86, 0}, {k16, 88, 0}, {kDiff, 15, 16},
    {k16, 92, 0}, {k16, 90, 0}, {k16, 94, 0}, {k16, 96, 0},  {k16, 98, 0}, {k16, 100, 0},
    {k16, 104, 0}, {kClamp100, 102, 0},
};

using recfield::Get16;
using recfield::Set16;

// Adds to a stored counter and returns the new value; derived kinds are handled by callers.
int AddStored(uint8_t* rec, const Counter& c, int delta) {
  switch (c.kind) {
    case k16:
      Set16(rec + c.a, Get16(rec + c.a) + delta);
      return Get16(rec + c.a);
    case k8:
      rec[c.a] = static_cast<uint8_t>(rec[c.a] + delta);
      return rec[c.a];
    // The clamped value is written back even when the delta is 0, so reading a stored 130 returns
    // 100 and also changes the record.
    case kClamp100: {
      int v = Get16(rec + c.a) + delta;
      v = v < 0 ? 0 : (v > 100 ? 100 : v);
      Set16(rec + c.a, v);
      return v;
    }
    default:
      return 0;
  }
}

// The clamped kind is excluded. Its additions cannot be reversed by subtraction: 90 plus 20 is
// held at 100, and taking 20 off again gives 80.
bool Stored(const Counter& c) { return c.kind == k16 || c.kind == k8; }

// A zero denominator yields 0, so a player without chances gets a plain number rather than
// infinity or NaN.
float Ratio(float num, float den) { return den == 0.0f ? 0.0f : num / den; }

// True when the record at `off` of a table of `count` records starting at `table` is whole.
bool InTable(uint32_t off, uint32_t table, int count) {
  // Must come before the subtraction, which is unsigned and would wrap for an offset below the
  // table. The remainder test then refuses addresses in the middle of a record.
  if (off < table) return false;
  uint32_t rel = off - table;
  return rel % PlayerStats::kSize == 0 && rel / PlayerStats::kSize < static_cast<uint32_t>(count);
}

}  // namespace

// ---- Counters ----

int PlayerStats::BattingAdd(int id, int delta) {
  if (id < 0 || id >= 46) return 0;
  const Counter& c = kBatting[id];
  // Computed ids ignore the delta. The differences refer to stored ids, so the lookup ends after
  // one step.
  switch (c.kind) {
    case kDiff: return Batting(c.a) - Batting(c.b);
    // Id 11 already counts one base for every hit, so the longer hits add just their extra bases.
    // Four hits with one of id 21 and one of id 23 make 4 + 1 + 3 = 8.
    case kTotalBases: return Batting(11) + Batting(21) + 2 * Batting(22) + 3 * Batting(23);
    case kPlateApps: return Batting(1) + Batting(37) + Batting(38) + Batting(41) + Batting(42);
    default: return AddStored(b, c, delta);
  }
}

int PlayerStats::PitchingAdd(int id, int delta) {
  if (id < 0 || id >= 26) return 0;
  const Counter& c = kPitching[id];
  if (c.kind == kDiff) return Pitching(c.a) - Pitching(c.b);
  return AddStored(b, c, delta);
}

// The four fielding counters take bytes 58 to 64 in steps of two. PairAdd follows at 66 and 68 and
// BytePairAdd at 70 and 71, filling the gap between the batting and pitching counters.
int PlayerStats::FieldingAdd(int id, int delta) {
  if (id < 0 || id > 3) return 0;
  return AddStored(b, Counter{k16, static_cast<uint8_t>(58 + 2 * id), 0}, delta);
}

int PlayerStats::PairAdd(int id, int delta) {
  if (id < 0 || id > 1) return 0;
  return AddStored(b, Counter{k16, static_cast<uint8_t>(66 + 2 * id), 0}, delta);
}

int PlayerStats::BytePairAdd(int id, int delta) {
  if (id < 0 || id > 1) return 0;
  return AddStored(b, Counter{k8, static_cast<uint8_t>(70 + id), 0}, delta);
}

// ---- Ratios ----

float PlayerStats::BattingRatio(int kind) {
  static constexpr uint8_t kSplit[10][2] = {{11, 1},  {13, 3}, {12, 2}, {14, 4}, {15, 5},
                                            {16, 6},  {17, 7}, {18, 8}, {19, 9}, {20, 10}};
  // Each row holds a numerator id and a denominator id. Kinds 1 and 2 are not in id order: kind 1
  // divides 13 by 3, kind 2 divides 12 by 2.
  if (kind >= 0 && kind <= 9) return Ratio(Batting(kSplit[kind][0]), Batting(kSplit[kind][1]));
  if (kind == 10) return Ratio(Batting(39), Batting(1));
  if (kind == 11) {
    int on = Batting(37) + Batting(11) + Batting(38);
    // The same five counters as batting id 40.
    int chances = Batting(37) + Batting(1) + Batting(38) + Batting(41) + Batting(42);
    return Ratio(on, chances);
  }
  return 0.0f;
}

float PlayerStats::PitchingRatio(int kind) {
  switch (kind) {
    case 0: return Ratio(Pitching(15), Pitching(12));
    case 1: return Ratio(Pitching(16), Pitching(13));
    case 2: return Ratio(Pitching(17), Pitching(14));
    case 3:
      // With no outs the average has no finite value: runs allowed then give a fixed 27, and no
      // runs give 0. Otherwise 13 runs over 150 outs give 2.34. The float constant comes first so
      // that the division is not done in integers.
      if (Pitching(24) == 0) return Pitching(18) > 0 ? 27.0f : 0.0f;
      return 27.0f * Pitching(18) / Pitching(24);
    case 4: return Ratio(Pitching(4), Pitching(4) + Pitching(7));
    default: return 0.0f;
  }
}

// Any nonzero flag gives 0 without reading a counter.
float PlayerStats::FieldingRatio(int noneFlag) {
  if (noneFlag) return 0.0f;
  int made = FieldingAdd(0, 0) + FieldingAdd(1, 0);
  return Ratio(made, made + FieldingAdd(2, 0));
}

float PlayerStats::PairRatio(int noneFlag) {
  if (noneFlag) return 0.0f;
  return Ratio(PairAdd(0, 0), PairAdd(0, 0) + PairAdd(1, 0));
}

// ---- Sets ----

void PlayerStats::SetsInit(int allocatePermanent, int allocatePlayers) {
  // Both tables and the players always stay in the block on the host; the request is
  // still announced as the console program did.
  (void)allocatePlayers;
  if (allocatePermanent)
    std::printf("!!!!!!!!!!!!!!!  PERM STATS ARE BEING ALLOCATED   !!!!!!!!!!!!!!!!!!!!!!!!!\n");
  // Links are stored as 32-bit console addresses, not host pointers. The set 2 link is left alone
  // here; LinksCheck examines it.
  for (int id = 0; id < kPlayerCount; ++id) {
    PlayerRecord* p = LowMem_Player(id);
    p->StatsLinkSet(0, LowMem_PtrToAddr(LowMem_PermStats(id)));
    p->StatsLinkSet(1, LowMem_PtrToAddr(LowMem_SeasonStats(id)));
  }
  g_selected = 0;
}

bool PlayerStats::SetSelect(int n) {
  if (n < 0 || n > 2) return false;
  g_selected = n;
  return true;
}

int PlayerStats::Selected() { return g_selected; }

PlayerStats* PlayerStats::AtAddr(uint32_t addr) {
  // This range check precedes the subtraction, so off is meaningful below it. An address must also
  // be the exact start of a record in one of the three tables; otherwise the caller gets null.
  if (!LowMem_AddrToPtr(addr, kSize)) return nullptr;
  uint32_t off = addr - kLowMemAddress;
  if (!InTable(off, lowmem::kPermStats, kPlayerCount) &&
      !InTable(off, lowmem::kSeasonStats, kPlayerCount) &&
      !InTable(off, lowmem::kGameLines, kGameLineCount))
    return nullptr;
  return reinterpret_cast<PlayerStats*>(LowMem() + off);
}

PlayerStats* PlayerStats::GetSet(const PlayerRecord* player, int set) {
  if (!player) return nullptr;
  // Any set number other than 1 or 2 falls back to set 0.
  return AtAddr(player->StatsLink(set == 1 || set == 2 ? set : 0));
}

PlayerStats* PlayerStats::Get(const PlayerRecord* player) { return GetSet(player, g_selected); }

void PlayerStats::Clear(PlayerStats* record) {
  if (record) std::memset(record->b, 0, kSize);
}

void PlayerStats::LinksCheck() {
  // SetsInit resets the selection to 0, so it is saved here and put back afterwards.
  int keep = g_selected;
  SetsInit(0, 0);
  g_selected = keep;
  for (int id = 0; id < kPlayerCount; ++id) {
    PlayerRecord* p = LowMem_Player(id);
    uint32_t link = p->StatsLink(2);
    if (link == 0) continue;
    uint32_t off = link - kLowMemAddress;
    // For an address below the block, off has wrapped, but the first test already rejects that
    // case. A link that is not the start of a game line becomes 0, meaning none.
    if (!LowMem_AddrToPtr(link, kSize) || !InTable(off, lowmem::kGameLines, kGameLineCount))
      p->StatsLinkSet(2, 0);
  }
}

void PlayerStats::GameLineUnbook(int playerId) {
  PlayerRecord* p = LowMem_Player(playerId);
  PlayerStats* season = GetSet(p, 1);
  PlayerStats* line = GetSet(p, 2);
  // If both links named one record, subtracting it from itself would wipe the counters.
  if (!season || !line || season == line) return;
  // Batting ids 44 and 45 are not part of the game line's booking; they stay.
  for (int id = 0; id < 44; ++id)
    if (Stored(kBatting[id])) season->BattingAdd(id, -line->Batting(id));
  // Computed ids are skipped because they follow from the stored ones, and so is the clamped id
  // 25. A season count of 100 with 3 in the line returns to 97; the line itself is not changed.
  for (int id = 0; id < 26; ++id)
    if (Stored(kPitching[id])) season->PitchingAdd(id, -line->Pitching(id));
  for (int id = 0; id < 4; ++id) season->FieldingAdd(id, -line->FieldingAdd(id, 0));
  for (int id = 0; id < 2; ++id) season->PairAdd(id, -line->PairAdd(id, 0));
}

// ---- Leaders ----

int64_t PlayerStats::LeaderKey(int playerId, int club, int category) {
  // Packs several ranking criteria into one integer so that entries can be compared by a single
  // key. A result of 0 also stands for a player who does not qualify.
  PlayerRecord* p = LowMem_Player(playerId);
  PlayerStats* s = Get(p);
  if (!s || category < 0 || category > 6) return 0;
  const uint8_t* results = LowMem_ClubResults(club);
  int clubGames = results ? results[0] : 0;
  // Requires more than 3.1 plate appearances per club game, scaled by ten to stay in integers.
  // After 162 games 5022 must be exceeded, so 503 qualify and 502 do not. Without club results the
  // game count is 0.
  bool battingQualifies = s->Batting(1) != 0 && clubGames * 31 < s->Batting(40) * 10;
  int64_t average = static_cast<int64_t>(s->BattingRatio(0) * 1000.0f);
  switch (category) {
    case 1: {
      // Id 24 must exceed five times id 1, which must itself be nonzero.
      if (s->Pitching(1) == 0 || !(5 * s->Pitching(1) < s->Pitching(24))) return 0;
      int64_t era = static_cast<int64_t>(s->PitchingRatio(3) * 10000.0f);
      // The difference of ids 4 and 7 weighs 65536 a step, and a lower earned-run average ranks
      // higher among equals. A 10 to 4 record at 3.00 gives 393216 - 30000 = 363216; the key can
      // be negative.
      return static_cast<int64_t>(s->Pitching(4) - s->Pitching(7)) * 65536 - era;
    }
    case 2:
      return battingQualifies ? average : 0;
    case 3:
      return s->Pitching(0) != 0 ? s->Pitching(10) : 0;
    case 4:
      if (p->Attr(PlayerRecord::kNoLeaderFlag) != 0) return 0;
      [[fallthrough]];
    default:
      if (!battingQualifies) return 0;
      // One of id 23 weighs as much as two of id 31, and the average in thousandths separates
      // equal sums. With 30, 100 and .250 the key is 3932160 + 6553600 + 250 = 10486010.
      return average + static_cast<int64_t>(s->Batting(23)) * 131072 +
             static_cast<int64_t>(s->Batting(31)) * 65536;
  }
}

void PlayerStats::LeaderEntryFill(int playerId, int club, int category, LeaderEntry* out) {
  // The entry is filled before the null check below, so a player without a statistics record still
  // yields a complete entry with zero figures. Figures are set even when the key is 0.
  out->player = playerId;
  out->club = club;
  out->figures[0] = out->figures[1] = out->figures[2] = 0.0f;
  out->key = static_cast<float>(LeaderKey(playerId, club, category));
  PlayerStats* s = Get(LowMem_Player(playerId));
  if (!s) return;
  switch (category) {
    case 1:
      out->figures[0] = s->Pitching(4);
      out->figures[1] = s->Pitching(7);
      out->figures[2] = s->PitchingRatio(3);
      break;
    case 2: out->figures[0] = s->BattingRatio(0); break;
    case 3: out->figures[0] = s->Pitching(10); break;
    default:
      out->figures[0] = s->BattingRatio(0);
      out->figures[1] = s->Batting(23);
      out->figures[2] = s->Batting(31);
      break;
  }
}

// ---- Game records ----

int GameRecords::Check(const uint8_t* records, int category, int who) {
  // Returns the figure when it beats the stored record, -1 when it does not, and 0 when there is
  // nothing to compare. The meaning of who changes with the category: a player id up to 12, a side
  // 0 or 1 from 13 on.
  if (!records || category < 0 || category > 15) return 0;
  int figure = 0;
  if (category >= 13) {
    const uint8_t* ls = LowMem_LineScore();
    if (who < 0 || who > 1) return 0;
    if (category == 13) figure = ls[who == 0 ? 61 : 127];
    if (category == 14) figure = ls[who == 0 ? 60 : 126];
    // Reads the same two bytes as category 13 but with the sides exchanged.
    if (category == 15) figure = ls[who == 0 ? 127 : 61];
  } else {
    PlayerStats* s = PlayerStats::Get(LowMem_Player(who));
    if (!s) return 0;
    switch (category) {
      case 0: figure = s->Batting(11); break;
      case 1: figure = s->Batting(23); break;
      case 2: figure = s->Batting(31); break;
      // Hits minus the three longer kinds leave the singles: 5 hits with one of id 21 and one of
      // id 23 give 3.
      case 3: figure = s->Batting(11) - s->Batting(21) - s->Batting(22) - s->Batting(23); break;
      case 4: figure = s->Batting(21); break;
      case 5: figure = s->Batting(22); break;
      case 6: figure = s->Batting(36); break;
      case 7: figure = s->PairAdd(0, 0); break;
      case 8: figure = s->Pitching(22); break;
      case 9: figure = s->Pitching(15); break;
      case 10: figure = s->Pitching(20); break;
      case 11: figure = s->Pitching(19); break;
      case 12: figure = s->Pitching(21); break;
    }
  }
  if (figure == 0) return 0;
  float stored;
  std::memcpy(&stored, records + 720 + 320 * category, 4);
  // The comparison is strict, so equalling a record returns -1. The records are not changed here.
  return static_cast<float>(figure) > stored ? figure : -1;
}
