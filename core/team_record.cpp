#include "core/team_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/record_field.h"

namespace {

constexpr int kCountAt[Roster::kGroups] = {0, 22, 36, 46, 58};

using recfield::Get16;
using recfield::Set16;

bool ValidGroup(int g) { return g >= 0 && g < Roster::kGroups; }

// Availability counter 0 of the selected statistics set: non-zero passes the player over.
bool Unavailable(const PlayerRecord* p) {
  PlayerStats* s = PlayerStats::Get(p);
  return s && s->BytePairAdd(0, 0) != 0;
}

struct Entry {
  int id;
  int key;
};

// Highest key first; a stable sort keeps equal keys in roster order so that the same
// roster always arranges the same way. An insertion sort over the 32 places: the league's
// day loop arranges rosters after its trades, and a library stable sort takes a heap
// buffer each time.
void SortByKey(Entry* list, int n) {
  for (int i = 1; i < n; ++i) {
    Entry x = list[i];
    int j = i;
    for (; j > 0 && x.key > list[j - 1].key; --j) list[j] = list[j - 1];
    list[j] = x;
  }
}

bool IsPitcher(const PlayerRecord* p) { return p->Position() == 0; }

}  // namespace

// ---- Basic access ----

int Roster::CountWord(int group) const { return Get16(b + kCountAt[group]); }
void Roster::CountSet(int group, int n) { Set16(b + kCountAt[group], n); }
void Roster::IdSet(int group, int index, int player) {
  Set16(b + kCountAt[group] + 2 + 2 * index, player);
}

int Roster::Count(int group) const {
  if (!ValidGroup(group)) return 0;
  int n = CountWord(group);
  return n < 0 ? 0 : (n > kCapacity[group] ? kCapacity[group] : n);
}

void Roster::Clear() {
  std::memset(b, 0xFF, sizeof b);
  for (int g = 0; g < kGroups; ++g) CountSet(g, 0);
}

int Roster::PlayerInGroup(int group, int index) const {
  if (!ValidGroup(group) || index < 0 || index >= kCapacity[group]) return -1;
  if (group != 0 && index >= Count(group)) return -1;
  return Get16(b + kCountAt[group] + 2 + 2 * index);
}

bool Roster::Locate(int overall, int* group, int* index) const {
  if (overall < 0) return false;
  for (int g = 0; g < kGroups; ++g) {
    int n = Count(g);
    if (overall < n) {
      *group = g;
      *index = overall;
      return true;
    }
    overall -= n;
  }
  return false;
}

int Roster::PlayerAt(int overall) const {
  int g, i;
  return Locate(overall, &g, &i) ? PlayerInGroup(g, i) : -1;
}

int Roster::GroupOfIndex(int overall) const {
  int g, i;
  return Locate(overall, &g, &i) ? g : -1;
}

int Roster::PlayerAtSlot(int place) const {
  if (place < 0 || place >= kPlaces) return -1;
  int g = kGroups - 1;
  while (place < kFirstPlace[g]) --g;
  return PlayerInGroup(g, place - kFirstPlace[g]);
}

int Roster::SlotOf(int player) const {
  if (player < 0) return -1;
  for (int place = 0; place < kPlaces; ++place)
    if (PlayerAtSlot(place) == player) return place;
  return -1;
}

// Closes the gaps among the first count places of a group and empties the rest.
void Roster::Repack(int group) {
  if (group == 0) return;
  int n = Count(group), kept = 0;
  for (int i = 0; i < n; ++i) {
    int id = Get16(b + kCountAt[group] + 2 + 2 * i);
    if (id != -1) IdSet(group, kept++, id);
  }
  for (int i = kept; i < kCapacity[group]; ++i) IdSet(group, i, -1);
  CountSet(group, kept);
}

// ---- Changes ----

int Roster::Insert(int group, int player, int index) {
  if (!ValidGroup(group) || index < -1 || index >= kCapacity[group]) return 0;
  int n = Count(group);
  if (n >= kCapacity[group]) return 0;
  if (group == 0) {
    int at = index == -1 ? n : index;
    if (PlayerInGroup(0, at) != -1) return 0;
    IdSet(0, at, player);
  } else if (index == -1 || index >= n) {
    IdSet(group, n, player);
  } else {
    // The occupant makes room by moving to the end of the group.
    IdSet(group, n, PlayerInGroup(group, index));
    IdSet(group, index, player);
  }
  CountSet(group, n + 1);
  Repack(group);
  return 1;
}

int Roster::Add(int player) {
  if (Count(0) < kCapacity[0]) {
    for (int place = 0; place < kCapacity[0]; ++place)
      if (PlayerInGroup(0, place) == -1) return Insert(0, player, place) ? 0 : -1;
  }
  for (int g = 1; g < kGroups; ++g)
    if (Insert(g, player, -1)) return g;
  return -1;
}

int Roster::RemoveAt(int group, int index) {
  if (PlayerInGroup(group, index) == -1) return 0;
  IdSet(group, index, -1);
  if (group == 0) {
    int n = Count(0);
    CountSet(0, n > 0 ? n - 1 : 0);
  } else {
    Repack(group);
  }
  return 1;
}

int Roster::SlotClear(int place) {
  if (place < 0 || place >= kPlaces) return 0;
  int g = kGroups - 1;
  while (place < kFirstPlace[g]) --g;
  return RemoveAt(g, place - kFirstPlace[g]);
}

int Roster::Remove(int player) { return SlotClear(SlotOf(player)); }

int Roster::SwapPositions(int group1, int index1, int group2, int index2) {
  int a = PlayerInGroup(group1, index1), c = PlayerInGroup(group2, index2);
  if (a == -1 || c == -1) return 0;
  IdSet(group1, index1, c);
  IdSet(group2, index2, a);
  Repack(group1);
  Repack(group2);
  return 1;
}

int Roster::SwapIndices(int overall1, int overall2) {
  int g1, i1, g2, i2;
  if (!Locate(overall1, &g1, &i1) || !Locate(overall2, &g2, &i2)) return 0;
  return SwapPositions(g1, i1, g2, i2);
}

void Roster::GroupsEmpty(bool keepFarm) {
  for (int g = 0; g < (keepFarm ? 4 : 5); ++g) {
    for (int i = 0; i < kCapacity[g]; ++i) IdSet(g, i, -1);
    CountSet(g, 0);
  }
}

// ---- Queries ----

void Roster::CountByPosition(RosterCounts* out) const {
  std::memset(out, 0, sizeof *out);
  for (int place = 0; place < kPlaces; ++place) {
    const PlayerRecord* p = LowMem_Player(PlayerAtSlot(place));
    if (!p) continue;
    bool out_of_play = Unavailable(p);
    if (place >= kMajorPlaces) {
      ++out->prospects;
      if (out_of_play) ++out->prospectsUnavailable;
      continue;
    }
    if (p->Marked()) continue;
    ++out->players;
    if (p->Position() <= 9) ++out->byPosition[p->Position()];
    if (IsPitcher(p)) {
      ++out->pitchers;
      int role = p->PitcherRole();
      if (role <= 2) {
        ++out->pitchersByRole[role];
        if (out_of_play) ++out->unavailableByRole[role];
      }
    }
    if (out_of_play) ++out->unavailable;
  }
  out->total = out->players + out->prospects;
}

uint8_t* Roster::PositionTable() {
  return b + (GetGameSetting(LowMem_Settings(), 22) ? kOrderDh : kOrderNoDh);
}

int Roster::LineupSlotOfPosition(int position) {
  if (position < 0 || position > 8) return -1;
  return static_cast<int8_t>(PositionTable()[position]);
}

int Roster::PlayerAtPosition(int position) {
  int place = LineupSlotOfPosition(position);
  return place < 0 ? -1 : PlayerInGroup(0, place);
}

int Roster::LineupSlotOfPositionSet(int position, int place) {
  if (position < 0 || position > 8) return 0;
  PositionTable()[position] = static_cast<uint8_t>(place);
  return 1;
}

int Roster::OrderEntry(bool dh, int position) const {
  if (position < 0 || position > 8) return -1;
  return static_cast<int8_t>(b[(dh ? kOrderDh : kOrderNoDh) + position]);
}

int Roster::RatingAverage() const {
  int sum = 0, n = 0;
  for (int place = 0; place < kMajorPlaces; ++place) {
    const PlayerRecord* p = LowMem_Player(PlayerAtSlot(place));
    if (!p) continue;
    sum += p->Overall();
    ++n;
  }
  return n ? sum / n : 0;
}

// The man in the pitcher's place counts as one, and every rotation or bullpen pitcher
// who pitched in this game as one more; so does a pitcher who pitched and sits on the
// bench because a pinch hitter took his place (the man in the pitcher's place is then the
// pinch hitter or the reliever who followed him). Counting the rotation and bullpen alone
// made a reliever who came in after a pinch hitter the game's only pitcher.
int Roster::PitchersUsed() const {
  PlayerStats::SetSelect(2);
  int used = 1;
  for (int g = 1; g <= 3; ++g) {
    for (int i = 0; i < Count(g); ++i) {
      PlayerStats* s = PlayerStats::Get(LowMem_Player(PlayerInGroup(g, i)));
      if (s && s->Pitching(0) != 0) ++used;
    }
  }
  // A pinch hitter in the pitcher's place at the end of the game did not pitch.
  PlayerStats* mound = PlayerStats::Get(LowMem_Player(PlayerAt(0)));
  if (used > 1 && mound && mound->Pitching(0) == 0) --used;
  return used;
}

void Roster::UsedToBack() {
  static constexpr int kOrder[3] = {1, 3, 2};  // bench, bullpen, rotation
  auto used = [](int id) {
    PlayerStats* s = PlayerStats::Get(LowMem_Player(id));
    return s && s->Batting(0) != 0;
  };
  for (int g : kOrder) {
    int n = Count(g);
    for (int pass = 0; pass < n; ++pass)
      for (int i = 0; i + 1 < n; ++i)
        if (used(PlayerInGroup(g, i)) && !used(PlayerInGroup(g, i + 1))) SwapPositions(g, i, g, i + 1);
  }
}

// ---- Automatic arrangement ----

int Roster::AutoFill() {
  // The marks are cleared before the count: a mark left by an earlier arrangement would
  // otherwise hide the player from the count of pitchers per role.
  for (int place = 0; place < kPlaces; ++place)
    if (PlayerRecord* p = LowMem_Player(PlayerAtSlot(place))) p->MarkSet(false);
  RosterCounts counts;
  CountByPosition(&counts);
  Entry list[kPlaces];
  for (int place = 0; place < kPlaces; ++place) {
    int id = PlayerAtSlot(place);
    const PlayerRecord* p = LowMem_Player(id);
    list[place] = p ? Entry{id, p->Overall()} : Entry{-1, -1};
  }
  SortByKey(list, kPlaces);
  GroupsEmpty(false);

  auto place = [&](PlayerRecord* p, int id) {
    Add(id);
    p->MarkSet(true);
  };
  for (int role = 0; role < 3; ++role) {
    int added = 0;
    for (const Entry& e : list) {
      PlayerRecord* p = LowMem_Player(e.id);
      if (added >= counts.pitchersByRole[role]) break;
      if (!p || p->Marked() || !IsPitcher(p) || p->PitcherRole() != role || Unavailable(p)) continue;
      place(p, e.id);
      ++added;
    }
  }
  for (int position = 1; position <= 9; ++position) {
    for (const Entry& e : list) {
      PlayerRecord* p = LowMem_Player(e.id);
      if (!p || p->Marked() || p->Position() != position || Unavailable(p)) continue;
      place(p, e.id);
      break;
    }
  }
  for (const Entry& e : list) {
    PlayerRecord* p = LowMem_Player(e.id);
    if (p && !p->Marked() && !Unavailable(p)) place(p, e.id);
  }
  for (const Entry& e : list) {
    PlayerRecord* p = LowMem_Player(e.id);
    if (p && !p->Marked()) place(p, e.id);
  }
  return 1;
}

int Roster::AutoArrange(bool rebuild) {
  if (rebuild) AutoFill();
  PlayerRecord::FlagsClearAll();

  auto key2 = [](const PlayerRecord* p) {
    return p->Overall() + (IsPitcher(p) ? 100 : 0) + (IsPitcher(p) && p->PitcherRole() == 0 ? 100 : 0);
  };
  // The major-league players, starters first, then other pitchers, then the rest.
  Entry byKey[kMajorPlaces], byRating[kMajorPlaces];
  int n = 0;
  for (int place = 0; place < kMajorPlaces; ++place) {
    int id = PlayerAtSlot(place);
    const PlayerRecord* p = LowMem_Player(id);
    if (!p) continue;
    byKey[n] = Entry{id, key2(p)};
    byRating[n] = Entry{id, p->Overall()};
    ++n;
  }
  GroupsEmpty(true);
  SortByKey(byKey, n);
  SortByKey(byRating, n);
  if (n == 0) return 1;
  auto mark = [](int id) { LowMem_Player(id)->MarkSet(true); };
  auto marked = [](int id) { return LowMem_Player(id)->Marked(); };
  auto pos = [](int id) { return LowMem_Player(id)->Position(); };
  auto role = [](int id) { return LowMem_Player(id)->PitcherRole(); };
  auto put = [&](int group, int id, int index) {
    if (Insert(group, id, index)) mark(id);
  };
  put(0, byKey[0].id, 0);

  // The best player of each position takes its place.
  for (int position = 1; position <= 9; ++position)
    for (int i = 0; i < n; ++i)
      if (!marked(byRating[i].id) && pos(byRating[i].id) == position) {
        put(0, byRating[i].id, position);
        break;
      }
  // Other position players fill the holes, the hardest places first.
  static constexpr int kFillOrder[9] = {8, 1, 4, 6, 5, 3, 2, 7, 9};
  for (int i = 0; i < n; ++i) {
    int id = byRating[i].id;
    if (marked(id) || pos(id) == 0) continue;
    for (int place : kFillOrder)
      if (PlayerInGroup(0, place) == -1) {
        put(0, id, place);
        break;
      }
  }
  // Anyone fills what is still empty.
  if (Count(0) < 10)
    for (int i = 0; i < n; ++i) {
      int id = byRating[i].id;
      if (marked(id)) continue;
      for (int place = 1; place <= 9; ++place)
        if (PlayerInGroup(0, place) == -1) {
          put(0, id, place);
          break;
        }
    }
  // Pitchers to the bullpen and the rotation by role, then across.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < n; ++i) {
      int id = byKey[i].id;
      if (marked(id) || pos(id) != 0) continue;
      bool starter = role(id) == 0;
      bool toBullpen = pass == 0 ? !starter : starter;
      if (toBullpen && Count(3) < 5) put(3, id, -1);
      else if (!toBullpen && Count(2) < 4) put(2, id, -1);
    }
  // Position players to the bench, then wherever there is room.
  for (int i = 0; i < n; ++i) {
    int id = byRating[i].id;
    if (marked(id) || pos(id) == 0) continue;
    if (Count(1) < 6) put(1, id, -1);
    else if (Count(3) < 5) put(3, id, -1);
    else if (Count(2) < 4) put(2, id, -1);
  }
  // Whoever is left sits on the bench.
  for (int i = 0; i < n; ++i)
    if (!marked(byRating[i].id) && Count(1) < 6) put(1, byRating[i].id, -1);

  // The best of the line-up pitcher and the rotation starts.
  Entry staff[5];
  int ns = 0;
  for (int i = -1; i < Count(2); ++i) {
    int id = i < 0 ? PlayerInGroup(0, 0) : PlayerInGroup(2, i);
    if (const PlayerRecord* p = LowMem_Player(id)) staff[ns++] = Entry{id, key2(p)};
  }
  SortByKey(staff, ns);
  if (ns > 0) {
    RemoveAt(0, 0);
    while (Count(2) > 0) RemoveAt(2, 0);
    Insert(0, staff[0].id, 0);
    for (int i = 1; i < ns; ++i) Insert(2, staff[i].id, -1);
  }

  // The two batting orders. The designated-hitter flag is the game's own
  // setting byte, switched here as the league code does, and left on.
  Entry lineupByRating[9], lineupBySpeed[9];
  int nl = 0;
  for (int place = 1; place <= 9; ++place) {
    const PlayerRecord* p = LowMem_Player(PlayerInGroup(0, place));
    if (!p) continue;
    lineupByRating[nl] = Entry{place, p->Overall()};
    lineupBySpeed[nl] = Entry{place, p->Speed()};
    ++nl;
  }
  SortByKey(lineupByRating, nl);
  SortByKey(lineupBySpeed, nl);
  auto placeMark = [&](int place, bool on) {
    if (PlayerRecord* p = LowMem_Player(PlayerInGroup(0, place))) p->MarkSet(on);
  };
  auto placeMarked = [&](int place) {
    const PlayerRecord* p = LowMem_Player(PlayerInGroup(0, place));
    return p && p->Marked();
  };
  auto pick = [&](uint8_t* order, int from, int to, const Entry* list, bool skipDh) {
    for (int i = 0; i < nl && from < to; ++i) {
      int place = list[i].id;
      if ((skipDh && place == 9) || placeMarked(place)) continue;
      order[from++] = static_cast<uint8_t>(place);
      placeMark(place, true);
    }
  };

  SetGameSetting(LowMem_Settings(), 22, 0);
  uint8_t* order = PositionTable();
  std::memset(order, 0xFF, 9);
  for (int place = 0; place <= 9; ++place) placeMark(place, false);
  order[8] = 0;
  pick(order, 2, 5, lineupByRating, true);
  pick(order, 0, 2, lineupBySpeed, true);
  pick(order, 5, 8, lineupByRating, true);

  SetGameSetting(LowMem_Settings(), 22, 1);
  order = PositionTable();
  std::memset(order, 0xFF, 9);
  for (int place = 0; place <= 8; ++place) placeMark(place, false);
  pick(order, 2, 5, lineupByRating, false);
  pick(order, 0, 2, lineupBySpeed, false);
  pick(order, 5, 9, lineupByRating, false);
  return 1;
}

// ---- Moves between teams ----

namespace {
void NoRoomMessage(int player, int to, int back) {
  std::printf(
      "Tried to add player %d to team %d but was unable to find a slot for him.\nPut him back on "
      "team %d.\n",
      player, to, back);
}
}  // namespace

std::string TeamRecord::FullName() const {
  char name[40];
  std::snprintf(name, sizeof name, "the %.16s %.16s", reinterpret_cast<const char*>(header + kCity),
                reinterpret_cast<const char*>(header + kNickname));
  return name;
}

// A player taken off one roster must land on another. Where the receiving roster has no
// room the move is refused and both rosters are put back exactly as they were, so nobody
// ends up on no roster.
int Team_MovePlayer(int teamA, int playerA, int teamB, int playerB) {
  bool a = playerA >= 0, b = playerB >= 0;
  if (!a && !b) return 1;
  TeamRecord* ta = TeamTable_Get(teamA);
  TeamRecord* tb = TeamTable_Get(teamB);
  if (!ta || !tb) return 0;
  Roster saveA = ta->roster, saveB = tb->roster;
  bool ok = true;
  if (a && b) {
    ta->roster.Remove(playerA);
    tb->roster.Remove(playerB);
    if (ta->roster.Add(playerB) < 0) {
      NoRoomMessage(playerB, teamA, teamB);
      ok = false;
    } else if (tb->roster.Add(playerA) < 0) {
      NoRoomMessage(playerA, teamB, teamA);
      ok = false;
    }
  } else if (a) {
    ta->roster.Remove(playerA);
    if (tb->roster.Add(playerA) < 0) {
      NoRoomMessage(playerA, teamB, teamA);
      ok = false;
    }
  } else {
    tb->roster.Remove(playerB);
    if (ta->roster.Add(playerB) < 0) {
      NoRoomMessage(playerB, teamA, teamB);
      ok = false;
    }
  }
  if (!ok) {
    ta->roster = saveA;
    tb->roster = saveB;
    return 0;
  }
  return 1;
}

// ---- Transaction log ----

namespace {
int32_t TxWord(const uint8_t* rec, int w) {
  int32_t v;
  std::memcpy(&v, rec + 4 * w, 4);
  return v;
}
bool ValidPlayer(int32_t id) { return id >= 0 && id < kPlayerCount; }
bool ValidPlayerOrNone(int32_t id) { return id == -1 || ValidPlayer(id); }
bool ValidClub(int32_t club) { return club >= 0 && club < TeamTable_Count(); }

// True when every club and player the kind uses lies inside the tables.
bool TransactionValid(const uint8_t* rec) {
  switch (TxWord(rec, 0)) {
    case TransactionLog::kTrade:
      if (!ValidClub(TxWord(rec, 8)) || !ValidClub(TxWord(rec, 9))) return false;
      for (int w : {2, 3, 4, 5, 6, 7})
        if (!ValidPlayerOrNone(TxWord(rec, w))) return false;
      return true;
    case TransactionLog::kRelease:
    case TransactionLog::kRetirement:
      return ValidClub(TxWord(rec, 8)) && ValidPlayer(TxWord(rec, 2));
    case TransactionLog::kResign:
      return ValidPlayer(TxWord(rec, 2));
    default:
      return true;  // kinds that change nothing
  }
}
}  // namespace

void TransactionLog::Replay(int newDay) {
  if (newDay == 1) {
    for (int id = 0; id < kPlayerCount; ++id) {
      PlayerRecord* p = LowMem_Player(id);
      if (p->Availability() > 0) p->AttrSet(PlayerRecord::kAvailability, p->Availability() - 1);
    }
  }
  int count = LowMem_TransactionCountGet();
  count = count < 0 ? 0 : (count > kTransactionCount ? kTransactionCount : count);
  for (int i = 0; i < count; ++i) {
    const uint8_t* rec = LowMem_Transaction(i);
    if (!TransactionValid(rec)) {
      std::printf("TransactionLog::Replay() - transaction %d names no club or player, skipped\n", i);
      continue;
    }
    int32_t kind = TxWord(rec, 0), player = TxWord(rec, 2);
    int32_t clubA = TxWord(rec, 8), clubB = TxWord(rec, 9);
    switch (kind) {
      case kTrade: {
        int32_t pa[3] = {TxWord(rec, 2), TxWord(rec, 3), TxWord(rec, 4)};
        int32_t pb[3] = {TxWord(rec, 5), TxWord(rec, 6), TxWord(rec, 7)};
        for (int k = 0; k < 3; ++k) Team_MovePlayer(clubA, pa[k], clubB, pb[k]);
        TeamTable_Get(clubA)->roster.AutoArrange(false);
        TeamTable_Get(clubB)->roster.AutoArrange(false);
        TradeList::PushFront(TxWord(rec, 1), clubA, pa, clubB, pb);
        break;
      }
      case kRelease:
        TeamTable_Get(clubA)->roster.Remove(player);
        TeamTable_Get(clubA)->roster.AutoArrange(false);
        break;
      case kResign:
        LowMem_Player(player)->AttrSet(PlayerRecord::kAvailability, TxWord(rec, 3));
        break;
      case kRetirement: {
        PlayerRecord* p = LowMem_Player(player);
        TeamTable_Get(clubA)->roster.Remove(player);
        TeamTable_Get(clubA)->roster.AutoArrange(false);
        // Seasons that count: completed seasons + 1, but never more than the ten history
        // records the player carries (and never a count that wraps the signed byte).
        int seasons = GetGameSetting(LowMem_Settings(), 52) + 1;
        if (seasons > PlayerRecord::kHistoryCount) seasons = PlayerRecord::kHistoryCount;
        p->AttrSet(PlayerRecord::kAvailability, -seasons);
        p->AttrSet(PlayerRecord::kRetiredClub, clubA);
        p->AttrSet(PlayerRecord::kCareerFlag, PlayerRecord::CareerStandard(player));
        break;
      }
      default:
        break;
    }
  }
}
