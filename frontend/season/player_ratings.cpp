/*
 * Turns a player's raw ratings into an overall figure and a record of 56 ratios, and supplies the
 * season-history lines, calendar dates and biography texts built on the same player records. The
 * ratios live in one static table indexed by player id, which Load replaces whole from disc.
 * CreatedPlayersRecompute then fills in the records of named created players, so it has to run
 * after Load or its results are overwritten. The history, date and text functions don't touch that
 * table.
 */
#include "frontend/season/player_ratings.h"

#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/record_field.h"
#include "frontend/shell/fe_file_load.h"

namespace {

// Create hands out this same block on each call, so callers share it and nobody frees it.
alignas(4) uint8_t g_ratios[RatioTable::kBytes];

struct Ratings {
  int a0, a1, a3, b2, b4, b6, c0, c1, c2, d0, d2;
};

// The Add accessors return the field's value, so adding 0 is a plain read. The initialisers are
// matched to the struct by position: reordering either side alone still compiles and silently
// swaps ratings.
Ratings RatingsRead(PlayerRecord* p) {
  uint8_t* r = p->Ratings();
  return {PlayerRecord::RatingGroupAAdd(r, 0, 0), PlayerRecord::RatingGroupAAdd(r, 1, 0),
          PlayerRecord::RatingGroupAAdd(r, 3, 0), PlayerRecord::RatingGroupBAdd(r, 2, 0),
          PlayerRecord::RatingGroupBAdd(r, 4, 0), PlayerRecord::RatingGroupBAdd(r, 6, 0),
          PlayerRecord::RatingGroupCAdd(r, 0, 0), PlayerRecord::RatingGroupCAdd(r, 1, 0),
          PlayerRecord::RatingGroupCAdd(r, 2, 0), PlayerRecord::RatingGroupDAdd(r, 0, 0),
          PlayerRecord::RatingGroupDAdd(r, 2, 0)};
}

// Does not clamp: an x outside x0..x1 extrapolates. x0 and x1 must differ.
float LinearMap(float x, float x0, float x1, float y0, float y1) {
  return (y1 - y0) / (x1 - x0) * (x - x0) + y0;
}

// Each row's weights sum to 100, so the result is a weighted average on the ratings' own scale,
// truncated. Position 5 with c2 80, a0 70, c0 60 and c1 60 gives 7050 / 100 = 70. An unlisted
// position or pitcher role gives 0.
int Overall(const Ratings& k, int position, int role) {
  switch (position) {
    case 0:
      if (role == 0) return ((k.d0 + k.d2) * 40 + k.c1 * 15 + k.a3 * 5) / 100;
      if (role == 1) return (k.d2 * 45 + k.d0 * 10 + k.c1 * 15 + k.a3 * 30) / 100;
      if (role == 2) return (k.a3 * 20 + k.c1 * 80) / 100;
      return 0;
    case 1: return (k.a1 * 50 + k.a0 * 15 + k.a3 * 5 + k.c1 * 30) / 100;
    case 2: return (k.a1 * 60 + k.a0 * 20 + k.c2 * 5 + k.a3 * 15) / 100;
    case 3: return (k.a1 * 50 + k.a0 * 20 + k.c2 * 10 + k.c0 * 20) / 100;
    case 4: return (k.a1 * 60 + k.a0 * 20 + k.c2 * 15 + k.c1 * 5) / 100;
    case 5: return ((k.c2 + k.a0) * 35 + k.c0 * 15 + k.c1 * 15) / 100;
    case 6:
    case 8: return (k.a1 * 50 + k.a0 * 20 + k.c2 * 10 + k.c1 * 20) / 100;
    case 7: return (k.a1 * 20 + k.a0 * 40 + k.c2 * 10 + k.c0 * 30) / 100;
    case 9: return (k.a0 * 10 + k.a1 * 60 + k.c0 * 10 + k.a3 * 20) / 100;
    default: return 0;
  }
}

const char* Pick(int flag, const char* longText, const char* shortText) { return flag ? longText : shortText; }

}  // namespace

// ---- Ratio table ----

uint8_t* RatioTable::Create() { return g_ratios; }

uint8_t* RatioTable::Record(int playerId) {
  if (playerId < 0 || playerId >= kPlayerCount) return nullptr;
  return g_ratios + static_cast<size_t>(playerId) * kRecordBytes;
}

// Takes the null that Record returns for an id out of range, so lookups can be chained without a
// check.
float RatioTable::Get(const uint8_t* record, int index) {
  return record ? RatioRecord::Get(record, index) : 0.0f;
}

void RatioTable::Set(uint8_t* record, int index, float value) {
  if (record) RatioRecord::Set(record, index, value);
}

bool RatioTable::Load() {
  static uint8_t buffer[kBytes];
  // Read into a side buffer first, so that a missing or short file leaves the table as it was.
  if (FeFileLoad("Frontend\\Stats\\ratios.bin", buffer, kBytes) != kBytes) {
    std::printf("Problem opening ratio file.\n");
    std::fprintf(stderr, "KZQP_431: the disc has no whole Frontend\\Stats\\ratios.bin: players' ratings go without it\n");
    return false;
  }
  std::memcpy(g_ratios, buffer, kBytes);
  return true;
}

// ---- Overall rating and ratios ----

void PlayerOverallCompute(int playerId) {
  PlayerRecord* p = LowMem_Player(playerId);
  if (!p) return;
  int overall = Overall(RatingsRead(p), p->Position(), p->PitcherRole());
  p->AttrSet(PlayerRecord::kOverall, overall > 99 ? 99 : overall);
}

// Writes the player's whole ratio record and returns entry 53, which is 0 when d2 is 40. A missing
// player or table also returns 0, with nothing written.
float PlayerRatiosCompute(uint8_t* table, int playerId) {
  PlayerRecord* p = LowMem_Player(playerId);
  if (!p || !table) return 0.0f;
  uint8_t* rec = table + static_cast<size_t>(playerId) * RatioTable::kRecordBytes;
  const Ratings k = RatingsRead(p);
  // A rating of 40 is the zero point for most terms here. m reaches its 0.375 cap just above a0 =
  // 96.
  float m = 0.4f * (k.a0 - 40) / 60.0f;
  if (m > 0.375f) m = 0.375f;
  float o = static_cast<float>((k.a0 - 40) / 45.0 * 3.5);
  float t = static_cast<float>(k.c0 - 40);
  float u = t / 60.0f;
  // The 0.035 floor acts on m only; o still falls to 0 at a0 = 40, and v with it.
  float v = (m > 0.035f ? m : 0.035f) * o;
  // w is the part of v that a1 claims, from none at 40 to 30% at 100; g is the remainder.
  float w = v * ((k.a1 - 40) / 60.0f) * 0.3f;
  float g = v - w;
  float a = k.b6 / 100.0f, c = k.b4 / 100.0f, q = k.b2 / 100.0f;
  float B = static_cast<float>(k.a3 - 40);
  float D = g * (B / 60.0f) * 0.5f;
  float E = (k.c2 - 40) / 30.0f;
  bool starter = p->PitcherRole() == 0;
  // A d0 of 70 gives 16.5 for role 0 and 7.5 for the other roles.
  float H = LinearMap(static_cast<float>(k.d0), 40, 100, starter ? 9 : 3, starter ? 24 : 12);
  float I = static_cast<float>(H * 1.46323);
  float J = static_cast<float>(I * 0.81);
  // K and L mirror each other and sum to 2: d2 = 70 gives 1 and 1, d2 = 100 gives 2 and 0.
  float K = (k.d2 - 40) / 30.0f;
  float L = (100 - k.d2) / 30.0f;
  const float r[56] = {
      1.0f, g * u * 0.5f, o, 3.17284f, 1.2037f, 2.07716f, 1.246296f, 3.58642f,
      v, v * a, v * (B / 300.0f), v * c, v * q, v * 0.85f, D, D * a,
      D * c, w, w * a, w * c, w * q, g * 0.25f * u, g * 0.08f * u, 0.012f,
      (o - v) * 0.167f, 0.265f, E * 0.167f, E * 1.74691f, (2 - E) * 0.0307f, B / 30.0f * 0.093f,
      0.049f, 0.0062f, t / 30.0f * 0.1f, (2 - t / 30.0f) * 0.0062f, 23.74f,
      LinearMap(static_cast<float>(k.d0), 40, 100, 55, 80), K * 0.1f, 1.0f, K * 0.4f, K * 0.3f,
      K * 0.15f, L * 0.4f, L * 0.2666f, K * 0.288f, L * 0.288f, J, J * 0.6f, J * 0.2776f * L,
      J * 0.2776f * L * 0.6f, static_cast<float>(J * 0.164) * L, static_cast<float>(J * 0.1593) * L,
      static_cast<float>(J * 0.0426) * L, static_cast<float>(I * 0.0781) * L,
      static_cast<float>(J * 0.0781) * K, I, H};
  // An entry's place in r is its index in the stored record, so inserting one shifts the meaning
  // of those after it.
  for (int i = 0; i < 56; ++i) RatioTable::Set(rec, i, r[i]);
  return r[53];
}

void CreatedPlayersRecompute(uint8_t* table) {
  for (int id = 840; id < kPlayerCount; ++id) {
    // An empty first name marks an unused slot.
    if (LowMem_Player(id)->FirstName()[0] == '\0') continue;
    PlayerRatiosCompute(table, id);
    PlayerOverallCompute(id);
  }
}

// ---- Season history ----

void PlayerSeasonHistoryWrite(int season) {
  for (int id = 0; id < kPlayerCount; ++id) {
    PlayerRecord* p = LowMem_Player(id);
    CareerYear* line = p->History(season);
    PlayerStats* s = PlayerStats::GetSet(p, 1);
    if (!line || !s) continue;
    SeasonLine::FromStats(line, s);
  }
}

void SeasonLine::FromStats(CareerYear* line, PlayerStats* s) {
  // The fields are filled by adding, so without this clear a second write of the same season would
  // double them.
  Clear(line);
  CareerYear::BattingAdd(line, 0, s->Batting(1));
  CareerYear::BattingAdd(line, 1, s->Batting(11));
  CareerYear::BattingAdd(line, 2, s->Batting(23));
  CareerYear::BattingAdd(line, 3, s->Batting(31));
  CareerYear::PitchingAdd(line, 0, s->Pitching(4));
  CareerYear::PitchingAdd(line, 1, s->Pitching(7));
  CareerYear::PitchingAdd(line, 2, s->Pitching(10));
  CareerYear::PitchingAdd(line, 3, s->Pitching(18));
  CareerYear::PitchingAdd(line, 4, s->Pitching(24));
}

void SeasonLine::Clear(CareerYear* line) {
  if (line) std::memset(line->b, 0, sizeof line->b);
}

float SeasonLine::AverageGet(CareerYear* line, int flag) {
  if (!line || flag) return 0.0f;
  int atBats = CareerYear::BattingAdd(line, 0, 0);
  return atBats == 0 ? 0.0f : static_cast<float>(CareerYear::BattingAdd(line, 1, 0)) / atBats;
}

float SeasonLine::EraGet(CareerYear* line, int flag) {
  if (!line || flag) return 0.0f;
  int earned = CareerYear::PitchingAdd(line, 3, 0), outs = CareerYear::PitchingAdd(line, 4, 0);
  // No outs would divide by zero: earned runs then count as 27.00, none as 0. Otherwise 27 outs
  // make nine innings, so 60 earned runs over 540 outs give 3.00.
  if (outs == 0) return earned > 0 ? 27.0f : 0.0f;
  return earned * 27.0f / outs;
}

// ---- Calendars ----

void SeasonDateGet(int day, int* month, int* dayOfMonth) {
  // Day 0 is March 25 and day 220 October 31. The lengths sum to 221, so the clamp to 220 keeps
  // the loop inside the table.
  static constexpr int kLength[8] = {7, 30, 31, 30, 31, 31, 30, 31};
  static constexpr int kBase[9] = {0, 32, 31, 32, 31, 32, 32, 31, 32};
  int d = day < 0 ? 0 : (day > 220 ? 220 : day);
  int k = 0;
  while (d >= 0) d -= kLength[k++];
  if (month) *month = k + 2;
  // d is negative here, counted back from the month's end, and kBase holds the month's length plus
  // one: day 7 leaves -30, and -30 + 31 is April 1.
  if (dayOfMonth) *dayOfMonth = d + kBase[k];
}

void OffseasonDateGet(int day, int* month, int* dayOfMonth) {
  // Day 0 is November 1, day 61 January 1 and day 120 March 1; February has 28 days.
  static constexpr int kLength[4] = {30, 31, 31, 28};
  int d = day < 0 ? 0 : day;
  int index = 0;
  while (index < 4 && d >= kLength[index]) d -= kLength[index++];
  if (month) *month = (index + 10) % 12 + 1;
  if (dayOfMonth) *dayOfMonth = d + 1;
}

// ---- Biography texts ----

const char* PlayerBatsText(int playerId, int longForm) {
  PlayerRecord* p = LowMem_Player(playerId);
  // A missing player reads as 0 and so as right-handed.
  switch (p ? p->Attr(PlayerRecord::kBats) : 0) {
    case 1: return Pick(longForm, "Left", "L");
    case 2: return Pick(longForm, "Switch", "S");
    default: return Pick(longForm, "Right", "R");
  }
}

const char* PlayerThrowsText(int playerId, int longForm) {
  PlayerRecord* p = LowMem_Player(playerId);
  return (p && p->Attr(PlayerRecord::kThrows) == 1) ? Pick(longForm, "Left", "L") : Pick(longForm, "Right", "R");
}

int PlayerHeightText(int playerId, char* out) {
  PlayerRecord* p = LowMem_Player(playerId);
  int inches = p ? p->Attr(40) : 0;
  // 74 inches print as 6' 2''.
  unsigned feet = static_cast<uint8_t>(inches) / 12u, rest = static_cast<uint8_t>(inches) % 12u;
  if (out) std::snprintf(out, 16, "%u' %u''", feet, rest);
  return inches;
}

int PlayerWeightText(int playerId, char* out) {
  PlayerRecord* p = LowMem_Player(playerId);
  int stored = p ? p->Int16(38) : 0;
  // Weight is stored less 100 pounds: 85 prints as 185 lbs, while the return value stays 85.
  if (out) std::snprintf(out, 16, "%ld lbs", static_cast<long>(stored) + 100);
  return stored;
}
