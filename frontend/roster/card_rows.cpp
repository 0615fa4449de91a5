/*
 * Formats the card's season history rows and works out the card's turns, a club's player list and
 * wrap-around stepping. The functions keep no state: the caller passes in the season count, colour
 * and angle, and the league data supplies the records.
 */
#include "frontend/roster/card_rows.h"

#include <cstdio>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/season/player_ratings.h"
#include "osd/fe_format.h"

namespace {

constexpr int kFirstYear = 2003;

// The season line's own average and earned-run average, as the card prints them.
void Average(CareerYear* line, char* out) {
  // Exactly 1 is printed whole; other averages lose their leading zero, 0.275 becoming .275.
  const float average = SeasonLine::AverageGet(line, 0);
  if (average == 1.0f) {
    std::snprintf(out, 16, "1.000");
    return;
  }
  std::snprintf(out, 16, "%0.3f", double(average));
  FeLeadingZeroStrip(out);
}

void Era(CareerYear* line, char* out) {
  const float era = SeasonLine::EraGet(line, 0);
  std::snprintf(out, 16, era < 10.0f ? "%1.2f" : "%2.2f", double(era));
}

}  // namespace

int CardSeasonRows(int seasonCount) {
  if (seasonCount < 3) return 3;
  return seasonCount > kCardSeasonLines ? kCardSeasonLines : seasonCount;
}

void CardSeasonRowFormat(int player, int row, int seasonCount, char* out, int colour) {
  char line[120];
  PlayerRecord* p = LowMem_Player(player);
  const int year = kFirstYear + row;
  const int contract = p ? p->Availability() : 0;
  // A negative contract encodes the last row played: -3 gives ~(-3) = 2, so rows 0 to 2 can keep
  // their figures and row 3 onward shows dashes.
  const bool afterRetirement = contract < 0 && row > ~contract;
  // Only the ten stored lines can be read, whatever the season count says.
  CareerYear* y = p ? p->History(row) : nullptr;
  if (row > seasonCount || afterRetirement || !y) {
    std::snprintf(line, sizeof line, "%d^m85^-^m140^-^m185^-^m230^-", year);
  } else {
    char a[16], b[16], c[16], d[16];
    if (p->Position() == 0) {
      std::snprintf(a, sizeof a, "%d", CareerYear::PitchingAdd(y, 0, 0));
      std::snprintf(b, sizeof b, "%d", CareerYear::PitchingAdd(y, 1, 0));
      std::snprintf(c, sizeof c, "%d", CareerYear::PitchingAdd(y, 2, 0));
      Era(y, d);
    } else {
      const int atBats = CareerYear::BattingAdd(y, 0, 0);
      std::snprintf(a, sizeof a, "%d", atBats);
      std::snprintf(b, sizeof b, "%d", CareerYear::BattingAdd(y, 2, 0));
      std::snprintf(c, sizeof c, "%d", CareerYear::BattingAdd(y, 3, 0));
      Average(y, d);
    }
    std::snprintf(line, sizeof line, "%d^m90^^j1^%s^m140^^j1^%s^m190^^j1^%s^m240^^j1^%s", year, a, b, c, d);
  }
  std::snprintf(out, 128, "^c%d^%s", colour, line);
}

CardTurn CardTurnFor(int kind, float current) {
  switch (kind) {
    case 0: return {1, current, 0.0f};
    case 1: return {1, current, 180.0f};
    // From 0 this runs to 360, a whole turn instead of none; from 180 it runs to 0.
    case 2: return {1, current, current == 0.0f ? 360.0f : 0.0f};
    case 3: return {1, current, current == 180.0f ? 540.0f : 180.0f};
    default: return {1, current, current};
  }
}

// Empty places are skipped, so `out` is packed and only the returned count of entries is written.
int CardPlayerList(int club, int32_t out[32]) {
  const TeamRecord* t = TeamTable_Get(club);
  int n = 0;
  for (int place = 0; t && place < Roster::kPlaces; ++place) {
    const int id = t->roster.PlayerAtSlot(place);
    if (id >= 0) out[n++] = id;
  }
  return n;
}

// The second remainder handles results below zero: index 0, step -1, count 5 gives (-1 + 5) % 5 =
// 4.
int CardWrap(int index, int step, int count) {
  if (count <= 0) return 0;
  return ((index + step) % count + count) % count;
}
