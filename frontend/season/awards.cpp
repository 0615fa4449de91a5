/*
 * Ranks players for the league's awards and keeps the top three of each category in a raw byte
 * block, followed by five words that say which categories to show and compute. AwardsCompute
 * drives it: the plan for the game mode picks the categories, each is cleared, and the clubs that
 * may compete are evaluated one by one, every rostered player being tried against the three
 * places. Playoff series results decide both the plan and the candidates of the playoff
 * categories. AwardGet reads the outcome and relies on the plan words as well as the places.
 */
#include "frontend/season/awards.h"

#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/season/playoff_seeding.h"
#include "frontend/season/team_tables.h"

namespace {

// Score 0 is also the bar to clear: a player whose whole-number score is 0 or less gets no place,
// even in an empty category.
constexpr AwardPlace kEmpty = {-1, 0, {0, 0, 0}, 0};
constexpr int kFinal = 6;

void WordSet(uint8_t* awards, int offset, int32_t value) { std::memcpy(awards + offset, &value, 4); }
int32_t WordOf(const uint8_t* awards, int offset) {
  int32_t v;
  std::memcpy(&v, awards + offset, 4);
  return v;
}

// Field 5 holds the series winner, and 31 means that none is known yet.
bool FinalDecided() { return PlayoffSeries::Field(kFinal, 5) != 31; }

void Plan(uint8_t* awards, int firstShown, int shown, int shownFirst, int firstComputed, int computed) {
  WordSet(awards, AwardsRecord::kFirstShown, firstShown);
  WordSet(awards, AwardsRecord::kShownCount, shown);
  WordSet(awards, AwardsRecord::kShownFirst, shownFirst);
  WordSet(awards, AwardsRecord::kFirstComputed, firstComputed);
  WordSet(awards, AwardsRecord::kComputedCount, computed);
}

}  // namespace

uint8_t* AwardsRecord::Get() { return LowMem() + lowmem::kAwards; }

int AwardsRecord::Word(int offset) { return WordOf(Get(), offset); }

// Each league takes 432 bytes, six categories of 72, each three places of 24. League 1, category
// 2, place 1 is at 432 + 144 + 24 = 600. The final series follows both leagues at 864.
AwardPlace* AwardEntryAddress(uint8_t* awards, int league, int category, int place) {
  if (!awards || place < 0 || place > 2) return nullptr;
  if (category == kFinal) return reinterpret_cast<AwardPlace*>(awards + 864 + 24 * place);
  if (league < 0 || league > 1 || category < 0 || category > 5) return nullptr;
  return reinterpret_cast<AwardPlace*>(awards + 432 * league + 72 * category + 24 * place);
}

void AwardCategoryClear(uint8_t* awards, int league, int category) {
  for (int place = 0; place < 3; ++place)
    if (AwardPlace* p = AwardEntryAddress(awards, league, category, place)) std::memcpy(p, &kEmpty, sizeof kEmpty);
}

void AwardsReset(uint8_t* awards) {
  for (int league = 0; league < 2; ++league)
    for (int category = 0; category < 6; ++category) AwardCategoryClear(awards, league, category);
  AwardCategoryClear(awards, 0, kFinal);
  WordSet(awards, AwardsRecord::kFirstShown, 0);
  WordSet(awards, AwardsRecord::kShownCount, 1);
  WordSet(awards, AwardsRecord::kFirstComputed, 0);
  WordSet(awards, AwardsRecord::kComputedCount, 1);
}

// In the playoff modes only the newest category is computed, while earlier ones are shown as they
// were stored. Mode 6 shows categories 0 to 5 and computes 5; once the final is decided it shows 0
// to 6 and computes 6.
void AwardsPlan(uint8_t* awards) {
  switch (Setting(kSettingGameMode)) {
    case 2: case 4: case 9: Plan(awards, 0, 5, 0, 0, 5); break;
    case 6: case 7:
      if (FinalDecided()) Plan(awards, 0, 7, 6, 6, 1);
      else Plan(awards, 0, 6, 5, 5, 1);
      break;
    case 3: case 5:
      if (FinalDecided()) Plan(awards, 5, 2, 6, 6, 1);
      else Plan(awards, 5, 1, 5, 5, 1);
      break;
    case 8: Plan(awards, 6, 1, 6, 6, 1); break;
    default: Plan(awards, 0, 1, 0, 0, 1); break;
  }
}

// The stored score is the key from LeaderEntryFill, not the whole number AwardTopThreeInsert
// ranked by.
void AwardEntryFill(int player, int club, int category, AwardPlace* place) {
  if (!place) return;
  PlayerStats::LeaderEntry e;
  PlayerStats::LeaderEntryFill(player, club, category, &e);
  place->player = e.player;
  place->club = e.club;
  std::memcpy(place->values, e.figures, sizeof place->values);
  place->score = e.key;
}

// Lower places move down before the new one is written. With 50, 40, 30 a score of 45 gives 50,
// 45, 40. Nothing checks whether the player already holds a place, so clear the category before
// evaluating a club again.
void AwardTopThreeInsert(int player, int club, int category, AwardPlace* places, int32_t score) {
  int32_t s0 = static_cast<int32_t>(places[0].score);
  int32_t s1 = static_cast<int32_t>(places[1].score);
  int32_t s2 = static_cast<int32_t>(places[2].score);
  // Ties favour whoever came first: an equal score goes below, and one equal to third place is
  // dropped.
  if (score <= s2) return;
  int at;
  if (score <= s1) {
    at = 2;
  } else if (score <= s0) {
    places[2] = places[1];
    at = 1;
  } else {
    places[2] = places[1];
    places[1] = places[0];
    at = 0;
  }
  AwardEntryFill(player, club, category, &places[at]);
}

void AwardClubEvaluate(uint8_t* awards, int league, int club, int category) {
  AwardPlace* places = AwardEntryAddress(awards, league, category, 0);
  if (!places || club < 0 || club >= kClubCount) return;  // no such club: nobody to rank
  // Table and statistics must be selected before the roster and keys are read. Both selections
  // stay in force after the return.
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  const Roster& r = TeamTable_Get(club)->roster;
  for (int place = 0; place < Roster::kPlaces; ++place) {
    int id = r.PlayerAtSlot(place);
    if (!LowMem_Player(id)) continue;
    int32_t score = static_cast<int32_t>(PlayerStats::LeaderKey(id, club, category));
    AwardTopThreeInsert(id, club, category, places, score);
  }
}

// Returns one club once the league's championship has a winner. Otherwise each side gives its
// known club, or both clubs of the earlier series that feeds it: 2 clubs with both sides known, 3
// with one, 4 with none.
int AwardLeagueCandidates(int league, int clubs[4]) {
  int first = league == 0 ? 0 : 2, championship = league == 0 ? 4 : 5;
  int winner = PlayoffSeries::Field(championship, 5);
  if (winner != 31) {
    clubs[0] = winner;
    return 1;
  }
  int n = 0;
  for (int side = 0; side < 2; ++side) {
    int known = PlayoffSeries::Field(championship, 1 + side);
    if (known != 31) {
      clubs[n++] = known;
    } else {
      clubs[n++] = PlayoffSeries::Field(first + side, 1);
      clubs[n++] = PlayoffSeries::Field(first + side, 2);
    }
  }
  return n;
}

// Categories outside the computed range are neither cleared nor ranked, so earlier results
// survive.
void AwardsCompute(uint8_t* awards) {
  AwardsPlan(awards);
  int first = WordOf(awards, AwardsRecord::kFirstComputed);
  int count = WordOf(awards, AwardsRecord::kComputedCount);
  for (int c = first; c < first + count && c <= kFinal; ++c) {
    if (c < 5) {
      for (int league = 0; league < 2; ++league) {
        AwardCategoryClear(awards, league, c);
        // Clubs 0 to 13 belong to league 0 and 14 to 29 to league 1.
        for (int club = league == 0 ? 0 : 14; club < (league == 0 ? 14 : 30); ++club)
          AwardClubEvaluate(awards, league, club, c);
      }
    } else if (c == 5) {
      for (int league = 0; league < 2; ++league) {
        AwardCategoryClear(awards, league, 5);
        int clubs[4];
        int n = AwardLeagueCandidates(league, clubs);
        for (int i = 0; i < n; ++i) AwardClubEvaluate(awards, league, clubs[i], 5);
      }
    } else {
      // Until the final series has a winner there is nobody to name.
      AwardCategoryClear(awards, 0, kFinal);
      if (FinalDecided()) AwardClubEvaluate(awards, 0, PlayoffSeries::Field(kFinal, 5), kFinal);
    }
  }
}

void AwardGet(uint8_t* awards, int league, int category, int32_t out[3]) {
  out[0] = out[1] = out[2] = -1;
  const AwardPlace* p = AwardEntryAddress(awards, league, category, 0);
  if (!p) return;
  out[0] = p[0].player;
  // Second and third are given only from the first computed category on. With that at 5, category
  // 0 returns its winner and two -1, and category 5 all three places. The final series names its
  // winner alone.
  if (category == kFinal || category < WordOf(awards, AwardsRecord::kFirstComputed)) return;
  out[1] = p[1].player;
  out[2] = p[2].player;
}
