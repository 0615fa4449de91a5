/*
 * Builds ranked id lists of clubs or players for one statistic. The list functions collect id and
 * value pairs, sort them highest value first, and let LeaderListFinish write the ids out, turning
 * the order round for the earned run average, where low is good. Players without a real figure get
 * negative values so that they sink below those with one. The by-name roster takes the same path
 * with a different comparison.
 */
#include "frontend/season/leader_lists.h"

#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/season/season_sort.h"
#include "frontend/season/team_tables.h"
#include "osd/fe_format.h"

namespace {

constexpr int kOutsPitched = 24, kEra = 29;

// League 0 is clubs 0 to 13, league 1 is 14 to 29, and any other value covers both.
void LeagueRange(int league, int* first, int* last) {
  *first = league == 1 ? 14 : 0;
  *last = league == 0 ? 13 : 29;
}

float OutsPitched(int id, int playerFlag) {
  return playerFlag ? PlayerPitchStatFormat(LowMem_Player(id), kOutsPitched, nullptr)
                    : TeamPitchStatFormat(id, kOutsPitched, nullptr);
}

// The length limit matters for a name that fills its whole field and has no terminator.
int NameCompare(const uint8_t* a, const uint8_t* b) { return std::strncmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), PlayerRecord::kNameSize); }

// Both players must exist; ClubLeaderValuesCollect ensures that by leaving out ids without a
// record.
bool NameBefore(const LeaderPair& x, const LeaderPair& y) {
  const PlayerRecord* a = LowMem_Player(x.id);
  const PlayerRecord* b = LowMem_Player(y.id);
  int c = NameCompare(a->b + PlayerRecord::kLastName, b->b + PlayerRecord::kLastName);
  if (c == 0) c = NameCompare(a->b + PlayerRecord::kFirstName, b->b + PlayerRecord::kFirstName);
  return c < 0;
}

}  // namespace

int LeaderValueCompare(const LeaderPair& a, const LeaderPair& b) {
  return a.value > b.value ? -1 : (a.value < b.value ? 1 : 0);
}

// Every leader list sorts by the one comparison, so all of them agree on who leads.
bool LeaderValueBefore(const LeaderPair& a, const LeaderPair& b) { return LeaderValueCompare(a, b) < 0; }

int ClubNameCompare(int a, int b) {
  const TeamRecord* ta = TeamTable_Get(a);
  const TeamRecord* tb = TeamTable_Get(b);
  // A missing club sorts before an existing one, and two missing clubs compare equal.
  if (!ta || !tb) return (ta != nullptr) - (tb != nullptr);
  // The club's name (the text every list shows), not the city before it.
  return std::strncmp(reinterpret_cast<const char*>(ta->header + TeamRecord::kNickname),
                      reinterpret_cast<const char*>(tb->header + TeamRecord::kNickname), 16);
}

void LeaderListFinish(int count, int32_t* out, int statistic, LeaderPair* pairs, int playerFlag) {
  if (statistic == kEra) {
    // Ids 7, 3 and 9 with averages 5.0, 3.0 and -1, the last without outs, become 3, 7, 9. Places
    // from i on are not rewritten, so entries without outs have to be sorted last already. Only
    // ids move, so the values in pairs no longer match them afterwards.
    int32_t qualified[kPlayerCount];
    int i = 0;
    for (int k = 0; k < count; ++k)
      if (OutsPitched(pairs[k].id, playerFlag) != 0.0f) qualified[i++] = pairs[k].id;
    for (int k = 0; k < i; ++k) pairs[k].id = qualified[i - 1 - k];
  }
  for (int k = 0; k < count; ++k) out[k] = pairs[k].id;
}

// Writes one pair per player found, so out needs room for Roster::kPlaces entries. An unknown club
// gives 0.
int ClubLeaderValuesCollect(int club, int statistic, int batting, LeaderPair* out) {
  const TeamRecord* t = TeamTable_Get(club);
  if (!t) return 0;
  int n = 0;
  for (int place = 0; place < Roster::kPlaces; ++place) {
    const int id = t->roster.PlayerAtSlot(place);
    const PlayerRecord* p = LowMem_Player(id);
    if (!p) continue;
    float v;
    if (batting) {
      v = PlayerBatStatFormat(p, statistic, nullptr);
      // A pitcher with a zero ranks below a hitter whose zero is a real result.
      if (p->Position() == 0 && v == 0.0f) v = -1.0f;
    } else {
      v = PlayerPitchStatFormat(p, statistic, nullptr);
      // Position players with a zero go to the very end, behind pitchers who have no outs yet.
      if (p->Position() != 0 && v == 0.0f) v = -2.0f;
      else if (PlayerPitchStatFormat(p, kOutsPitched, nullptr) == 0.0f) v = -1.0f;
    }
    out[n++] = {id, v};
  }
  return n;
}

int TeamLeadersList(int league, int statistic, int batting, int32_t* outClubs) {
  LeaderPair pairs[kClubCount];
  int first, last, n = 0;
  LeagueRange(league, &first, &last);
  for (int club = first; club <= last; ++club)
    pairs[n++] = {club, batting ? TeamBatStatFormat(club, statistic, nullptr) : TeamPitchStatFormat(club, statistic, nullptr)};
  SeasonSort(pairs, n, LeaderValueBefore);
  LeaderListFinish(n, outClubs, statistic, pairs, 0);
  return n;
}

int LeagueLeadersList(int league, int statistic, int batting, int32_t* outPlayers) {
  // The static buffer is shared by all calls, so two must not run at once.
  static LeaderPair pairs[kClubCount * Roster::kPlaces];
  int first, last, n = 0;
  LeagueRange(league, &first, &last);
  // Each club's pairs go directly behind those already collected, because pairs + n uses the count
  // before it is raised.
  for (int club = first; club <= last; ++club) n += ClubLeaderValuesCollect(club, statistic, batting, pairs + n);
  SeasonSort(pairs, n, LeaderValueBefore);
  LeaderListFinish(n, outPlayers, statistic, pairs, 1);
  return n;
}

int ClubLeadersList(int club, int statistic, int batting, int32_t* outPlayers) {
  LeaderPair pairs[Roster::kPlaces];
  const int n = ClubLeaderValuesCollect(club, statistic, batting, pairs);
  SeasonSort(pairs, n, LeaderValueBefore);
  LeaderListFinish(n, outPlayers, statistic, pairs, 1);
  return n;
}

int ClubRosterByName(int club, int32_t* outPlayers) {
  LeaderPair pairs[Roster::kPlaces];
  // Statistic 0 serves only to gather the players; NameBefore ignores the values, and
  // LeaderListFinish keeps the name order because 0 is not kEra.
  const int n = ClubLeaderValuesCollect(club, 0, 0, pairs);
  SeasonSort(pairs, n, NameBefore);
  LeaderListFinish(n, outPlayers, 0, pairs, 1);
  return n;
}
