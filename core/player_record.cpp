/*
 * Reads and changes player records, season histories, packed words and float records as raw bytes
 * at fixed offsets. Lookups check their index first: outside the range, reads give 0 (History
 * gives null) and writes do nothing. The add functions also serve as getters, since a delta of 0
 * returns the stored value. CareerStandard joins the parts: it takes a player from the league
 * block, lets HistorySeasons bound the loop, and sums the seasons that History returns.
 */
#include "core/player_record.h"

#include <cstring>

#include "core/league_data.h"
#include "core/record_field.h"

const char* const kPitchTypeNames[8] = {"Fast Ball", "Sinker",   "Curve Ball", "Slider",
                                        "Slurve",    "Splitter", "Change Up",  "Knuckle"};

namespace {

using recfield::Get16;
using recfield::Set16;

// The field is read back after the store, so the caller gets what the 16 bits kept, not the
// unbounded sum.
int Add16(uint8_t* p, int delta) {
  Set16(p, Get16(p) + delta);
  return Get16(p);
}
// Wraps modulo 256 instead of saturating: 255 plus 2 leaves 1.
int AddByte(uint8_t* p, int delta) {
  *p = static_cast<uint8_t>(*p + delta);
  return *p;
}

// Field must have 16 bytes and text must not be null. Bytes after the terminator keep their old
// contents.
void NameSet(uint8_t* field, const char* text) {
  size_t n = std::strlen(text);
  if (n > 15) n = 15;
  std::memcpy(field, text, n);
  field[n] = 0;
}

}  // namespace

// ---- CareerYear ----

int CareerYear::BattingAdd(CareerYear* year, int id, int delta) {
  if (!year || id < 0 || id > 3) return 0;
  return Add16(year->b + 2 * id, delta);
}

int CareerYear::PitchingAdd(CareerYear* year, int id, int delta) {
  if (!year) return 0;
  // Storage order differs from id order: ids 0 to 2 are the bytes at 12 to 14, while ids 3 and 4
  // are 16-bit values at 8 and 10. An offset therefore cannot be computed from the id.
  switch (id) {
    case 0: return AddByte(year->b + 12, delta);
    case 1: return AddByte(year->b + 13, delta);
    case 2: return AddByte(year->b + 14, delta);
    case 3: return Add16(year->b + 8, delta);
    case 4: return Add16(year->b + 10, delta);
    default: return 0;
  }
}

// ---- PlayerRecord ----

int PlayerRecord::Attr(int n) const { return (n >= 0 && n < 292) ? b[n] : 0; }
// Keeps the low 8 bits, so -4 is stored as 252; Availability turns such a byte back into -4.
void PlayerRecord::AttrSet(int n, int value) {
  if (n >= 0 && n < 292) b[n] = static_cast<uint8_t>(value);
}
int PlayerRecord::Int16(int off) const { return (off >= 0 && off <= 290) ? Get16(b + off) : 0; }
void PlayerRecord::Int16Set(int off, int value) {
  if (off >= 0 && off <= 290) Set16(b + off, value);
}
uint32_t PlayerRecord::Word(int off) const {
  uint32_t v = 0;
  // The record has alignment 1 and off may be odd, so the word is copied rather than dereferenced.
  // 288 is the last offset with four bytes left.
  if (off >= 0 && off <= 288) std::memcpy(&v, b + off, 4);
  return v;
}
void PlayerRecord::WordSet(int off, uint32_t value) {
  if (off >= 0 && off <= 288) std::memcpy(b + off, &value, 4);
}

// Slots are four bytes apart; the fourth byte of a slot is left as it was.
void PlayerRecord::PitchSet(int n, int type, int speed, int quality) {
  if (n < 0 || n > 3) return;
  b[kPitches + 4 * n] = static_cast<uint8_t>(type);
  b[kPitches + 4 * n + 1] = static_cast<uint8_t>(speed);
  b[kPitches + 4 * n + 2] = static_cast<uint8_t>(quality);
}

uint32_t PlayerRecord::StatsLink(int set) const {
  return (set >= 0 && set <= 2) ? Word(kStatsLinks + 4 * set) : 0;
}
void PlayerRecord::StatsLinkSet(int set, uint32_t addr) {
  if (set >= 0 && set <= 2) WordSet(kStatsLinks + 4 * set, addr);
}

// Ten 16-byte seasons from byte 132 end exactly at 292, the record's size. The result points into
// the record, so writes through it change the player.
CareerYear* PlayerRecord::History(int n) {
  if (n < 0 || n >= kHistoryCount) return nullptr;
  return reinterpret_cast<CareerYear*>(b + kHistory + 16 * n);
}

void PlayerRecord::FirstNameSet(uint8_t* nameBlock, const char* text) {
  NameSet(nameBlock + (kFirstName - kSpokenName), text);
}
void PlayerRecord::LastNameSet(uint8_t* nameBlock, const char* text) {
  NameSet(nameBlock + (kLastName - kSpokenName), text);
}

int PlayerRecord::RatingGroupAAdd(uint8_t* r, int id, int delta) {
  if (id < 0 || id > 3) return 0;
  return AddByte(r + id, delta);
}

// Group B holds percentages of a whole: an odd id reads the rest of the whole.
int PlayerRecord::RatingGroupBAdd(uint8_t* r, int id, int delta) {
  // Even ids 0 to 8 map to bytes 4 to 8, and id 10 to byte 9. Ids 8, 9 and 10 share one whole, so
  // id 9 subtracts both stored parts and must be handled before the general odd rule. Odd ids
  // ignore the delta: with r[4] at 14, id 1 returns 86.
  if (id < 0 || id > 10) return 0;
  if (id == 10) return AddByte(r + 9, delta);
  if (id == 9) return 100 - r[9] - r[8];
  if (id % 2 == 1) return 100 - r[4 + id / 2];
  return AddByte(r + 4 + id / 2, delta);
}

int PlayerRecord::RatingGroupCAdd(uint8_t* r, int id, int delta) {
  if (id < 0 || id > 4) return 0;
  return AddByte(r + 10 + id, delta);
}

int PlayerRecord::RatingGroupDAdd(uint8_t* r, int id, int delta) {
  if (id < 0 || id > 5) return 0;
  return AddByte(r + 16 + id, delta);
}

void PlayerRecord::FlagsClearAll() {
  // The records lie one after the other in the block; every automatic arrangement of a
  // roster clears all 865 marks, so the walk stays a plain stride.
  PlayerRecord* players = LowMem_Player(0);
  for (int id = 0; id < kPlayerCount; ++id) players[id].b[kMark] = 0;
}

// Byte 67 of a retired player counts his seasons negatively. A record carries ten seasons,
// so a larger count (a long career, a damaged record) still reads only those ten.
int PlayerRecord::HistorySeasons() const {
  // A byte of 252 reads as -4 and gives four seasons; zero or a positive value gives none.
  int n = -Availability();
  if (n <= 0) return 0;
  return n > kHistoryCount ? kHistoryCount : n;
}

int PlayerRecord::CareerStandard(int playerId) {
  PlayerRecord* p = LowMem_Player(playerId);
  if (!p || p->Availability() == 0) return 0;
  int n = p->HistorySeasons();
  if (n == 0) return 0;
  long ab = 0, hits = 0, hr = 0, rbi = 0, wins = 0, saves = 0, er = 0, outs = 0;
  for (int i = 0; i < n; ++i) {
    CareerYear* y = p->History(i);
    ab += CareerYear::BattingAdd(y, 0, 0);
    hits += CareerYear::BattingAdd(y, 1, 0);
    hr += CareerYear::BattingAdd(y, 2, 0);
    rbi += CareerYear::BattingAdd(y, 3, 0);
    wins += CareerYear::PitchingAdd(y, 0, 0);
    saves += CareerYear::PitchingAdd(y, 2, 0);
    er += CareerYear::PitchingAdd(y, 3, 0);
    outs += CareerYear::PitchingAdd(y, 4, 0);
  }
  // Means over n seasons compared with a bound are the totals compared with n x the bound;
  // integers keep the boundary cases exact.
  if (p->Position() != 0) {
    // Over four seasons the bounds become 1800 at-bats, 80 home runs and 240 runs batted in. The
    // .300 average is tested as 10 x hits against 3 x at-bats: 135 of 450 gives 1350 on both sides
    // and passes.
    return ab >= 450L * n && hr >= 20L * n && rbi >= 60L * n && ab > 0 && 10 * hits >= 3 * ab;
  }
  // Earned-run average 27 x er / outs against its bound, for the pitchers' three roles.
  if (er == 0 || outs == 0) return 0;
  // Role 1 doubles both sides to express a bound of 2.5 in integers: 13 runs over 150 outs compare
  // 702 with 750.
  switch (p->PitcherRole()) {
    case 0: return wins >= 18L * n && outs >= 630L * n && 27 * er <= 3 * outs;
    case 1: return outs >= 150L * n && 54 * er <= 5 * outs;
    case 2: return saves >= 30L * n && 27 * er <= 2 * outs;
    default: return 0;
  }
}

// ---- PackedFields ----

namespace {
constexpr int kFieldWidth[10] = {1, 5, 5, 3, 3, 5, 3, 1, 1, 1};
// A field starts where the widths before it end: field 3 at 1 + 5 + 5 = 11. The ten widths cover
// 28 bits, so the top four belong to no field.
int FieldShift(int field) {
  int s = 0;
  for (int i = 0; i < field; ++i) s += kFieldWidth[i];
  return s;
}
}  // namespace

int PackedFields::Get(uint32_t word, int field) {
  if (field < 0 || field > 9) return 0;
  return static_cast<int>((word >> FieldShift(field)) & ((1u << kFieldWidth[field]) - 1u));
}

void PackedFields::Set(uint32_t* word, int field, int value) {
  if (field < 0 || field > 9) return;
  // The mask clears the old field and also cuts the new value, so an oversized value cannot spill
  // into a neighbour.
  uint32_t mask = ((1u << kFieldWidth[field]) - 1u) << FieldShift(field);
  *word = (*word & ~mask) | ((static_cast<uint32_t>(value) << FieldShift(field)) & mask);
}

// ---- RatioRecord ----

float RatioRecord::Get(const uint8_t* record, int index) {
  if (index < 0 || index >= kCount) return 0.0f;
  float v;
  std::memcpy(&v, record + 4 * index, 4);
  return v;
}

void RatioRecord::Set(uint8_t* record, int index, float value) {
  if (index < 0 || index >= kCount) return;
  std::memcpy(record + 4 * index, &value, 4);
}

void RatioRecord::Add(uint8_t* record, int index, float value) {
  if (index < 0 || index >= kCount) return;
  Set(record, index, Get(record, index) + value);
}
