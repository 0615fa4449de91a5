/*
 * Ranks the clubs by season record, picks three division winners and a wild card per league, and
 * writes the first-round pairings into the packed series records. PlayoffSeedingBuild sorts with
 * PlayoffSeedCompare, fills eight slots and passes the pairings to PlayoffTreeFirstRoundWrite. A
 * series record is one word of packed fields followed by 14 bytes of runs, two for each of seven
 * games. Club number 31 means nobody.
 */
#include "frontend/season/playoff_seeding.h"

#include <algorithm>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "frontend/season/team_tables.h"

namespace {

// Copying the bytes avoids reading a word through a byte pointer that may not be aligned for it.
uint32_t Word(const uint8_t* s) {
  uint32_t w;
  std::memcpy(&w, s, 4);
  return w;
}

void WordSet(uint8_t* s, uint32_t w) { std::memcpy(s, &w, 4); }

// The fields a fresh series holds: in play, club A, club B, bookkeeping, winner, bookkeeping,
// the two wild-card flags.
constexpr int kFresh[10] = {0, 31, 31, 0, 0, 31, 0, 0, 0, 0};

}  // namespace

uint8_t* PlayoffSeries::Get(int series) { return LowMem_PlayoffSeries(series); }

int PlayoffSeries::Field(int series, int field) {
  const uint8_t* s = Get(series);
  return s ? PackedFields::Get(Word(s), field) : 0;
}

void PlayoffSeries::FieldSet(int series, int field, int value) {
  uint8_t* s = Get(series);
  if (!s) return;
  // The fields share one word, so it is read, changed and written back whole to keep the others.
  uint32_t w = Word(s);
  PackedFields::Set(&w, field, value);
  WordSet(s, w);
}

void PlayoffSeries::Reset(uint8_t* series) {
  if (!series) return;
  uint32_t w = Word(series);
  for (int f = 0; f < 10; ++f) PackedFields::Set(&w, f, kFresh[f]);
  WordSet(series, w);
  // Clears bytes 4 to 17, the runs of seven games; bytes 18 and 19 are left alone.
  std::memset(series + 4, 0, 14);
}

int PlayoffSeries::GameRunsGet(uint8_t* series, int game, int side) {
  if (!series || game < 0 || game > 6) return 0;
  return series[side == 1 ? 4 + 2 * game : 5 + 2 * game];
}

void PlayoffSeries::GameRunsSet(uint8_t* series, int game, int side, int runs) {
  if (!series || game < 0 || game > 6) return;
  series[side == 1 ? 4 + 2 * game : 5 + 2 * game] = static_cast<uint8_t>(runs);
}

void PlayoffTree::Clear() {
  for (int i = 0; i < PlayoffSeries::kCount; ++i) PlayoffSeries::Reset(PlayoffSeries::Get(i));
}

float ClubWinPercentGet(int club) {
  int games = ClubRecord::Games(club);
  return games == 0 ? 0.0f : static_cast<float>(ClubRecord::Wins(club)) / games;
}

// Ends in club order, so two different clubs never compare equal and the sort has one possible
// result. A club with no games has margin 0 and one at 0-10 has 0 x 2 - 10 = -10, so the first
// stands higher although both percentages are 0.
int PlayoffSeedCompare(int a, int b) {
  float pa = ClubWinPercentGet(a), pb = ClubWinPercentGet(b);
  if (pa != pb) return pa > pb ? -1 : 1;
  // Equal percentages (a club without games reads .000 like one that lost them all): the club
  // further above its losses stands higher, so no club stands ahead of one it trails in games.
  const int ma = ClubRecord::Wins(a) * 2 - ClubRecord::Games(a), mb = ClubRecord::Wins(b) * 2 - ClubRecord::Games(b);
  if (ma != mb) return ma > mb ? -1 : 1;
  auto user = [](int club) {
    return club == Setting(kSettingUser1Club) || club == Setting(kSettingUser2Club);
  };
  if (user(a) != user(b)) return user(a) ? -1 : 1;
  return a == b ? 0 : (a < b ? -1 : 1);
}

void PlayoffTreeFirstRoundWrite(const int pairings[4][2]) {
  for (int i = 0; i < PlayoffSeries::kCount; ++i) {
    // Fields 8 and 9 are left out here; the pairing loop below writes them for series 0 to 3.
    static constexpr int kFields[] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int f : kFields) PlayoffSeries::FieldSet(i, f, kFresh[f]);
    std::memset(PlayoffSeries::Get(i) + 4, 0, 14);
  }
  for (int k = 0; k < 4; ++k) {
    int a = pairings[k][0], b = pairings[k][1];
    // An entry of 79 is stored as club 15 with its wild-card flag set. Entries must be real clubs,
    // since 31 would itself be taken for a wild card.
    PlayoffSeries::FieldSet(k, 1, a > 30 ? a - 64 : a);
    PlayoffSeries::FieldSet(k, 8, a > 30 ? 1 : 0);
    PlayoffSeries::FieldSet(k, 2, b > 30 ? b - 64 : b);
    PlayoffSeries::FieldSet(k, 9, b > 30 ? 1 : 0);
    PlayoffSeries::FieldSet(k, 0, 1);
  }
  SettingSet(kSettingPlayoffSeries, 0);
}

void PlayoffSeedingBuild(int seeds[8]) {
  int slot[8];
  std::fill(slot, slot + 8, 31);
  int clubs[kClubCount];
  for (int i = 0; i < kClubCount; ++i) clubs[i] = i;
  std::sort(clubs, clubs + kClubCount, [](int a, int b) { return PlayoffSeedCompare(a, b) < 0; });
  // Clubs come best first, so the first one met in a division wins it and the next one left over
  // in the league takes the wild card.
  for (int club : clubs) {
    int d = ClubDivisionLookup(club);
    // Slot 3 is the first league's wild card, so divisions 3 to 5 move up by one to slots 4 to 6.
    int own = d < 3 ? d : d + 1;
    int wild = d < 3 ? 3 : 7;
    if (slot[own] == 31) slot[own] = club;
    else if (slot[wild] == 31) slot[wild] = club;
  }
  auto byPercent = [](int a, int b) { return PlayoffSeedCompare(a, b) < 0; };
  // Sorts the three winners alone, leaving the wild cards in slots 3 and 7.
  std::sort(slot, slot + 3, byPercent);
  std::sort(slot + 4, slot + 7, byPercent);
  int pairings[4][2];
  for (int league = 0; league < 2; ++league) {
    const int* w = slot + 4 * league;
    int x = w[3];
    int* p = pairings[2 * league];
    // A wild card does not meet the winner of its own division in this round. With winners 0, 5
    // and 10 and wild card 1 from club 0's division, the pairs are 0-10 and 5-1.
    if (ClubDivisionLookup(x) == ClubDivisionLookup(w[0])) {
      p[0] = w[0], p[1] = w[2];
      p[2] = w[1], p[3] = x + 64;
    } else {
      p[0] = w[0], p[1] = x + 64;
      p[2] = w[1], p[3] = w[2];
    }
  }
  PlayoffTreeFirstRoundWrite(pairings);
  if (seeds) std::copy(slot, slot + 8, seeds);
}

// Writes just the in-play marks and the final's two clubs; wins, winner and scores of series 6
// stay as they were.
void PlayoffFinalSeriesSetUp(int away, int home) {
  for (int i = 0; i < 6; ++i) PlayoffSeries::FieldSet(i, 0, 0);
  PlayoffSeries::FieldSet(6, 0, 1);
  PlayoffSeries::FieldSet(6, 1, away);
  PlayoffSeries::FieldSet(6, 2, home);
  SettingSet(kSettingPlayoffSeries, 6);
}
