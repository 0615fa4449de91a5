// The statistic events 103-106: each is booked into the current game's lines (set 2) and,
// for a league game, into the season set as well; the game's pass also keeps the line
// score. Set 2 is selected again at the end.
#include <initializer_list>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "director/director.h"

namespace {

// The values index the director's pitchSituation array, so renumbering one makes its splits read
// another flag.
enum Flag { kHand = 0, kScoringPosition = 1, kHomeBatting = 2, kDayGame = 3, kSurface = 4, kAwayBatting = 5, kStance = 6 };

struct Split {
  int id;
  int flag;
};

// A counter that also books its splits (each under one pitch-situation flag).
struct Booking {
  int id;
  std::initializer_list<Split> splits;
};

// Each half owns 66 bytes: ten innings of six counters, then six totals from offset 60. Half 1,
// inning 3, byte 0 increments offset 66 + 12 = 78, and its total at 126. Inning 11 wraps to the
// first column and adds to what is there.
void LineScoreAdd(int half, int inning, int byte, bool total) {
  if (half < 0 || half > 1 || inning < 1) return;
  uint8_t* h = LowMem_LineScore() + 66 * half;
  ++h[6 * ((inning - 1) % 10) + byte];
  if (total) ++h[60 + byte];
}

// Runs the booking once per statistics set the game keeps; `book` adds to one record and
// `gamePass` is true in the per-game pass.
template <class Book>
void EachSet(const CDirector* d, int playerId, Book book) {
  PlayerRecord* player = LowMem_Player(playerId);
  const bool league = const_cast<CDirector*>(d)->LeagueGameBool() != 0;
  for (int set : {2, 1}) {
    // The game set comes first in the list, so stopping here leaves a non-league game with its own
    // lines booked and the season untouched.
    if (set == 1 && !league) break;
    PlayerStats::SetSelect(set);
    // A player without a record in the selected set is skipped, and in the game pass that leaves
    // out his line score entry too, since the callback makes it.
    if (PlayerStats* st = PlayerStats::Get(player); st != nullptr) book(st, set == 2);
  }
  PlayerStats::SetSelect(2);
}

// Statistic payloads start with two 32-bit words, the counter id and then the player id.
const int32_t* Words(const void* payload) { return static_cast<const int32_t*>(payload); }

}  // namespace

int CDirector::OnBattingStat(int, const void* payload, uint64_t user) {
  const CDirector* d = reinterpret_cast<const CDirector*>(user);
  const int id = Words(payload)[0], player = Words(payload)[1];
  if (id < 0 || id > 43) return 0;
  static const Split kAtBat[] = {{2, kHand}, {4, kScoringPosition}, {5, kHomeBatting}, {7, kDayGame}, {9, kSurface}};
  static const Split kHit[] = {{12, kHand}, {14, kScoringPosition}, {15, kHomeBatting}, {17, kDayGame}, {19, kSurface}};
  static const Split kHomeRun[] = {{24, kHand}, {26, kHomeBatting}, {28, kDayGame}};
  static const Split kRbi[] = {{32, kHand}, {34, kHomeBatting}};
  const Split* splits = nullptr;
  int splitCount = 0;
  // Split ids such as 12 are refused as events of their own and are booked only through their
  // parent. Id 11 with the kHand and kSurface flags set adds to counters 11, 12 and 19.
  switch (id) {
    case 0: case 21: case 22: case 30: case 36: case 37: case 38: case 41: case 42: case 43: break;
    case 1: splits = kAtBat, splitCount = 5; break;
    case 11: splits = kHit, splitCount = 5; break;
    case 23: splits = kHomeRun, splitCount = 3; break;
    case 31: splits = kRbi, splitCount = 2; break;
    default: return 0;
  }
  DirectorWorld* w = d->WorldGet();
  const int half = w->OffenseSideGet(), inning = w->InningGet();
  EachSet(d, player, [&](PlayerStats* st, bool gamePass) {
    st->BattingAdd(id, 1);
    for (int i = 0; i < splitCount; ++i) {
      if (d->pitchSituation[splits[i].flag]) st->BattingAdd(splits[i].id, 1);
    }
    // The season pass stops here; otherwise a league game would count each hit twice in the line
    // score.
    if (!gamePass) return;
    if (id == 11) LineScoreAdd(half, inning, 0, true);
    // A home run event does not raise the hit column, which moves only on id 11.
    if (id == 23) LineScoreAdd(half, inning, 5, true);
    if (id == 30) LineScoreAdd(half, inning, 1, true);
  });
  return 0;
}

int CDirector::OnPitchingStat(int, const void* payload, uint64_t user) {
  const CDirector* d = reinterpret_cast<const CDirector*>(user);
  const int id = Words(payload)[0], player = Words(payload)[1];
  int split = -1, flag = 0;
  switch (id) {
    case 0: case 1: case 2: case 3: case 10: case 11:
    case 18: case 19: case 20: case 21: case 22: case 23: case 24: break;
    case 4: split = 5, flag = kAwayBatting; break;
    case 7: split = 8, flag = kAwayBatting; break;
    case 12: split = 13, flag = kStance; break;
    case 15: split = 16, flag = kStance; break;
    default: return 0;
  }
  DirectorWorld* w = d->WorldGet();
  // Pitching counts go to the fielding side's half, whereas batting uses the offense side.
  const int half = w->DefenseSideGet(), inning = w->InningGet();
  EachSet(d, player, [&](PlayerStats* st, bool gamePass) {
    st->PitchingAdd(id, 1);
    if (split >= 0 && d->pitchSituation[flag]) st->PitchingAdd(split, 1);
    // Strikeouts are kept by inning only, so the total byte at offset 64 is not raised.
    if (gamePass && id == 22) LineScoreAdd(half, inning, 4, false);
  });
  return 0;
}

int CDirector::OnFieldingStat(int, const void* payload, uint64_t user) {
  const CDirector* d = reinterpret_cast<const CDirector*>(user);
  const int id = Words(payload)[0], player = Words(payload)[1];
  DirectorWorld* w = d->WorldGet();
  const int half = w->DefenseSideGet(), inning = w->InningGet();
  EachSet(d, player, [&](PlayerStats* st, bool gamePass) {
    st->FieldingAdd(id, 1);
    // Of the fielding counters only id 2 reaches the line score, charged to the side in the field.
    if (gamePass && id == 2) LineScoreAdd(half, inning, 2, true);
  });
  return 0;
}

int CDirector::OnFieldingPairStat(int, const void* payload, uint64_t user) {
  const CDirector* d = reinterpret_cast<const CDirector*>(user);
  const int id = Words(payload)[0], player = Words(payload)[1];
  // Pair counters have no line score column, so the pass flag is ignored and no half or inning is
  // read.
  EachSet(d, player, [&](PlayerStats* st, bool) { st->PairAdd(id, 1); });
  return 0;
}
