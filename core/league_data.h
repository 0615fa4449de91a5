// The league data block: the 483,040 bytes that cross from program to program (settings,
// players, teams, statistics, line score, league tables). It lives at one fixed place for
// the whole run; inside it, addresses are 32-bit console addresses (0x100000 + offset) that
// are translated on access and never followed when they leave the block.
#pragma once
#include <cstddef>
#include <cstdint>

struct PlayerRecord;
struct TeamRecord;
struct PlayerStats;

constexpr uint32_t kLowMemSize = 483040;
constexpr uint32_t kLowMemAddress = 0x100000;  // where the console keeps the block

constexpr int kPlayerCount = 865;
constexpr int kTeamTableCount = 35;  // 30 clubs, two all-star teams, three more
constexpr int kClubCount = 30;
constexpr int kGameLineCount = 2 * 25;  // two sides x 25 major-league places
constexpr int kTradeCount = 32;
constexpr int kTransactionCount = 256;

// Byte offsets of the regions; each follows the previous one without a gap.
namespace lowmem {
constexpr uint32_t kSettings = 0, kSettingsSize = 104;
constexpr uint32_t kPlayers = 104, kPlayersSize = 865 * 292;
constexpr uint32_t kTeamsA = 252684, kTeamsSize = 35 * 134;
constexpr uint32_t kTeamsB = 257374;
constexpr uint32_t kGameTeams = 262064, kGameTeamsSize = 2 * 134;
constexpr uint32_t kUserRecords = 262332, kUserRecordsSize = 5524;
constexpr uint32_t kGameLines = 267856, kGameLinesSize = 50 * 108;
constexpr uint32_t kLineScore = 273256, kLineScoreSize = 132;
constexpr uint32_t kAwards = 273388, kAwardsSize = 956;
constexpr uint32_t kSeasonStats = 274344, kStatsTableSize = 865 * 108;
constexpr uint32_t kPlayoffTree = 367764, kPlayoffTreeSize = 7 * 20;
constexpr uint32_t kClubResults = 367904, kClubResultsSize = 30 * 344;
constexpr uint32_t kTrades = 378224, kTradesSize = 32 * 36;
constexpr uint32_t kTransactions = 379376, kTransactionsSize = 256 * 40;
constexpr uint32_t kTransactionCount = 389616, kTransactionCountSize = 4;
constexpr uint32_t kPermStats = 389620;

struct Region {
  const char* name;
  uint32_t offset;
  uint32_t size;
};
constexpr Region kRegions[] = {
    {"settings", kSettings, kSettingsSize},
    {"players", kPlayers, kPlayersSize},
    {"team table A", kTeamsA, kTeamsSize},
    {"team table B", kTeamsB, kTeamsSize},
    {"game teams", kGameTeams, kGameTeamsSize},
    {"user records", kUserRecords, kUserRecordsSize},
    {"game lines", kGameLines, kGameLinesSize},
    {"line score", kLineScore, kLineScoreSize},
    {"awards", kAwards, kAwardsSize},
    {"season statistics", kSeasonStats, kStatsTableSize},
    {"playoff tree", kPlayoffTree, kPlayoffTreeSize},
    {"club results", kClubResults, kClubResultsSize},
    {"trade list", kTrades, kTradesSize},
    {"transaction log", kTransactions, kTransactionsSize},
    {"transaction count", kTransactionCount, kTransactionCountSize},
    {"permanent statistics", kPermStats, kStatsTableSize},
};
constexpr bool RegionsContiguous() {
  uint32_t at = 0;
  for (const Region& r : kRegions) {
    if (r.offset != at) return false;
    at += r.size;
  }
  return at == kLowMemSize;
}
static_assert(RegionsContiguous(), "league data regions must tile the block exactly");
}  // namespace lowmem

// The parking descriptor (in memory only). Eight 32-bit words.
struct LowMemBlockDesc {
  uint32_t byteCount;    // rows x 256
  uint32_t base;         // in video memory, units of 256 bytes
  uint32_t reserved;     // byte count rounded up to 8 KB
  uint32_t width;        // pixels (64)
  uint32_t rows;
  uint32_t bufferWidth;  // units of 64 pixels (1)
  uint32_t blockAddress;  // console address of the block; stored for the parking record, not read back
  uint32_t cleared;
};
static_assert(sizeof(LowMemBlockDesc) == 32);

// The block itself: raw bytes, read and written through the accessors below.
struct LowMemBlock {
  uint8_t bytes[kLowMemSize];
};
static_assert(sizeof(LowMemBlock) == 483040);

// ---- The block and its regions ----
LowMemBlock* LowMem_Block();
uint8_t* LowMem();  // the block's 483,040 bytes
uint8_t* LowMem_Settings();
PlayerRecord* LowMem_Player(int id);    // null outside 0..864
TeamRecord* LowMem_TeamA(int index);    // null outside 0..34
TeamRecord* LowMem_TeamB(int index);
TeamRecord* LowMem_GameTeam(int side);  // 0 away, 1 home; null otherwise
PlayerStats* LowMem_PermStats(int id);  // set 0 record of a player id
PlayerStats* LowMem_SeasonStats(int id);
PlayerStats* LowMem_GameLine(int n);    // 0..49: side x 25 + place in order
uint8_t* LowMem_LineScore();
uint8_t* LowMem_ClubResults(int club);  // 344 bytes; null outside 0..29
uint8_t* LowMem_PlayoffSeries(int n);   // 20 bytes; null outside 0..6
uint8_t* LowMem_Transaction(int n);     // 40 bytes; null outside 0..255
int32_t LowMem_TransactionCountGet();   // the stored word, unchecked
void LowMem_TransactionCountSet(int32_t count);

// Console addresses inside the block. AddrToPtr returns null unless [addr, addr + size)
// lies inside the block.
uint32_t LowMem_PtrToAddr(const void* p);
uint8_t* LowMem_AddrToPtr(uint32_t addr, uint32_t size);

// ---- The team table in use (table A, table B or the two game-team slots) ----
enum class TeamTableId { kA, kB, kGameTeams };
void TeamTable_Use(TeamTableId id);
TeamTableId TeamTable_InUse();
TeamRecord* TeamTable_Get(int index);  // null outside the table in use
int TeamTable_Count();                 // 35, or 2 for the game teams

// ---- Set-up, parking and restoring ----
LowMemBlockDesc* InitLowMemBlock(LowMemBlockDesc* desc, int allocate, int size, int base);
bool SaveLowMemBlock(LowMemBlockDesc* desc);
bool LoadLowMemBlock(LowMemBlockDesc* desc);
// Why the last LoadLowMemBlock started cold: "" when it restored the parked block, else
// what was wrong ("no league data is parked in video memory", "the parked league data is
// damaged (...)"), so that a program that cannot play without it can give the cause.
const char* LowMem_RestoreProblem();
// Fills the block as a fresh league: zero tables, cleared rosters, cold-start settings,
// statistics links set.
void LowMem_ColdStart();

// Video-memory images: rows of 64 32-bit pixels at a base in 256-byte units.
struct VramImage {
  static uint32_t Layout(LowMemBlockDesc* desc, int size, int base);
  // `n` is the size of the main-memory side; the image's bytes beyond it are zero on
  // upload and dropped on download.
  static uint32_t Upload(const LowMemBlockDesc* desc, const void* src, size_t n);
  static uint32_t Download(const LowMemBlockDesc* desc, void* dst, size_t n);
  static int Sync();
};

// ---- Game settings ----
// One settings byte by index: 0-72 that byte, 76 byte 93, 77 byte 94. Any other index
// (73-75, 78 and above, negative) addresses no byte and gives back the caller's fallback
// unchanged; the third argument is taken and not used, as every caller passes one.
int GetGameSetting(const uint8_t* settings, int index, int unused = 0, int fallback = 0);
void SetGameSetting(uint8_t* settings, int index, int value);
extern const uint8_t kColdStartSettings[104];

// ---- Line score: two halves of 11 six-byte slots (innings 1..10 cycling, then totals) ----
struct LineScore {
  enum Field { kHits = 0, kRuns = 1, kErrors = 2, kStrikeouts = 4, kHomeRuns = 5 };
  static void Clear();
  static void SideClear(int side);
  static void InningsClear();
  // Adds to the inning's slot and the totals slot of one half (inning counts from 1).
  static void Count(int side, int inning, Field field, int n = 1);
  static int Get(int side, int slot, int field);
};

// ---- Trade list: 32 records of nine 32-bit words, newest first ----
struct TradeList {
  static void PushFront(int32_t word, int32_t clubA, const int32_t playersA[3], int32_t clubB,
                        const int32_t playersB[3]);
  static void RecordSet(int n, int32_t word, int32_t clubA, const int32_t playersA[3],
                        int32_t clubB, const int32_t playersB[3]);
  static int32_t Word(int n, int w);  // word w (0..8) of record n
};

// ---- End of the game ----
bool Game_IsLeagueType(int gameType);  // 0, 1 and 4 keep statistics and stamina
void Game_StatsUnbook();
void Game_FatigueCarryOver();
// The way out of a game, in this order: unbook for league games, then, unless the
// game ended with a result, carry the fatigue over and clear the line score.
void Game_EndSteps(int gameOverWord);
