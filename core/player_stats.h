// A player's 108-byte statistics record, the three statistics sets and the derived figures.
// Set 0 is the permanent table, set 1 the season table, set 2 the per-game lines; every
// player record holds the console addresses of his three records.
#pragma once
#include <cstdint>

struct PlayerRecord;

struct PlayerStats {
  static constexpr int kSize = 108;
  uint8_t b[kSize];

  // Counters by id: add the delta (0 reads) and return the new value. Derived ids ignore the
  // delta; ids outside the tables return 0 and change nothing.
  int BattingAdd(int id, int delta);
  int PitchingAdd(int id, int delta);
  int FieldingAdd(int id, int delta);   // 0..3 (2 = errors)
  int PairAdd(int id, int delta);       // 0..1
  int BytePairAdd(int id, int delta);   // availability counters 0..1
  int Batting(int id) { return BattingAdd(id, 0); }
  int Pitching(int id) { return PitchingAdd(id, 0); }

  // Ratios; 0 when the divisor is 0.
  float BattingRatio(int kind);   // 0 average, 1..9 splits, 10 slugging, 11 on-base
  float PitchingRatio(int kind);  // 0..2 opponents' averages, 3 ERA, 4 winning percentage
  // Kept with the other ratios; no screen of this program shows it.
  float FieldingRatio(int noneFlag);
  float PairRatio(int noneFlag);

  // Set selection and links.
  static void SetsInit(int allocatePermanent, int allocatePlayers);
  static bool SetSelect(int n);
  static int Selected();
  static PlayerStats* Get(const PlayerRecord* player);  // null when the link is not valid
  static PlayerStats* GetSet(const PlayerRecord* player, int set);
  static void Clear(PlayerStats* record);
  // A console address that names a statistics record of the block (the permanent or season
  // table or a per-game line), else null.
  static PlayerStats* AtAddr(uint32_t addr);
  // Re-derives the set 0 and set 1 links from the player id and drops set 2 links that do
  // not name a per-game line. Used after a restore.
  static void LinksCheck();

  static void GameLineUnbook(int playerId);
  static int64_t LeaderKey(int playerId, int club, int category);
  struct LeaderEntry {
    int32_t player;
    int32_t club;
    float figures[3];
    float key;
  };
  static void LeaderEntryFill(int playerId, int club, int category, LeaderEntry* out);
};
static_assert(sizeof(PlayerStats) == 108);
static_assert(alignof(PlayerStats) == 1);

struct GameRecords {
  static constexpr int kTableSize = 5524;
  // The category's game figure when it beats the stored record, else -1; 0 for a figure of 0.
  // `records` is a table of kTableSize bytes. `who` is a player id (categories 0..12) or a
  // side (13..15).
  static int Check(const uint8_t* records, int category, int who);
};
