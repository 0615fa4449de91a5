// Team records and their rosters: five groups of places (line-up, bench, rotation, bullpen,
// farm) with two batting orders, the automatic arrangement, moves between teams and the
// replay of the league's transaction log.
#pragma once
#include <cstdint>
#include <string>

struct RosterCounts {
  int players;            // major-league places, unmarked players
  int pitchers;
  int byPosition[10];
  int pitchersByRole[3];
  int unavailableByRole[3];
  int unavailable;
  int prospects;          // group 4
  int prospectsUnavailable;
  int total;              // major league + farm
};

struct Roster {
  static constexpr int kGroups = 5;
  static constexpr int kPlaces = 32;
  static constexpr int kMajorPlaces = 25;
  static constexpr int kCapacity[kGroups] = {10, 6, 4, 5, 7};
  static constexpr int kFirstPlace[kGroups] = {0, 10, 16, 20, 25};
  static constexpr int kOrderNoDh = 74, kOrderDh = 83;

  uint8_t b[92];

  void Clear();
  int Count(int group) const;  // 0..capacity, whatever the stored word says
  int PlayerInGroup(int group, int index) const;
  int PlayerAt(int overall) const;
  // No caller: the stat screen tells the farm group by place.
  int GroupOfIndex(int overall) const;
  int PlayerAtSlot(int place) const;
  int SlotOf(int player) const;

  int Insert(int group, int player, int index);
  int Add(int player);
  int RemoveAt(int group, int index);
  int SlotClear(int place);
  int Remove(int player);
  int SwapIndices(int overall1, int overall2);
  int SwapPositions(int group1, int index1, int group2, int index2);
  void GroupsEmpty(bool keepFarm);
  void CountByPosition(RosterCounts* out) const;

  uint8_t* PositionTable();  // the batting order in force (setting byte 22)
  int LineupSlotOfPosition(int position);
  int PlayerAtPosition(int position);
  int LineupSlotOfPositionSet(int position, int place);
  int OrderEntry(bool dh, int position) const;  // -1 for an empty entry

  int RatingAverage() const;
  int PitchersUsed() const;
  void UsedToBack();
  int AutoFill();
  int AutoArrange(bool rebuild);

 private:
  void IdSet(int group, int index, int player);
  int CountWord(int group) const;
  void CountSet(int group, int n);
  void Repack(int group);
  bool Locate(int overall, int* group, int* index) const;
};
static_assert(sizeof(Roster) == 92);

struct TeamRecord {
  // The nickname takes at most 15 characters; the short club code (at most 3 letters, the
  // uniform folder's name) follows it.
  static constexpr int kCity = 0, kNickname = 16, kShortCode = 32, kLeague = 36, kClubCode = 38;
  uint8_t header[42];  // the front end's part: city, nickname, league, club code, ...
  Roster roster;

  // "the City Nickname", as the programs name a club to the player.
  std::string FullName() const;
};
static_assert(sizeof(TeamRecord) == 134);

// Moves players between two teams of the team table in use (see league_data.h). A move that
// would leave a player on no roster is refused with a message and changes nothing.
int Team_MovePlayer(int teamA, int playerA, int teamB, int playerB);

struct TransactionLog {
  enum Kind { kTrade = 0, kRelease = 1, kResign = 5, kRetirement = 6 };
  static constexpr int kRecordSize = 40;
  // Applies the log to the team table in use. The count is clamped to 256 and records with a
  // club outside the table or a player id outside 0..864 are skipped.
  static void Replay(int newDay);
  // Empties the log when a new league or season starts: every record {-1, 0, -1 x 8},
  // count 0.
  static void Clear();
};
