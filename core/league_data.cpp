/*
 * Holds the league data in one static block and hands out typed pointers into it at fixed offsets.
 * Accessors check the index and give null or 0 outside the table, so callers test the result
 * rather than the index. To pass the block between programs, a save copies it with a mark and
 * checksum into a staging image and uploads that to video memory; a load reverses the path and
 * falls back to a cold start when a check fails. Settings, line score, trades and the end-of-game
 * steps all work directly on the same block, so a restore or cold start replaces their data too.
 */
#include "core/league_data.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "platform/gpu/gsmem.h"
#include "platform/vram.h"
#include "platform/debug_log.h"

namespace {

// The block's one home for the whole run. The console keeps it at 0x100000; here it is a
// static object, and console addresses are translated against it.
alignas(64) LowMemBlock g_block;
uint8_t* const g_lowMem = g_block.bytes;
// Selects which table TeamTable_Count and TeamTable_Get refer to. It lives outside the block, so
// neither a restore nor a cold start changes it.
TeamTableId g_teamTable = TeamTableId::kA;

// Bytes of the video-memory image past the block (483,072 - 483,040). On the console they
// held whatever followed the block in memory; the host uses them for a mark that tells a
// parked block from an empty video memory.
constexpr uint32_t kImageSize = 1887 * 256;
constexpr uint32_t kMarkMagic = 0x424C564Bu;  // "KVLB"
// Staging copy shared by save and load: the block first, then the 32 mark bytes, of which magic,
// size and checksum use the first 12.
alignas(64) uint8_t g_image[kImageSize];

// 32-bit FNV-1a. The result depends on byte order as well as values, so swapped bytes are noticed
// too. Changing it makes blocks parked by a program with the old sum fail to load.
uint32_t Checksum(const uint8_t* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

// Copying through memcpy keeps these two valid at unaligned addresses.
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Shared bounds check for the table accessors: the index must be in 0..count-1. With two game
// teams, side 1 gives the second record, while side 2 or -1 gives null.
template <typename T>
T* At(uint32_t offset, int index, int count, uint32_t size) {
  if (index < 0 || index >= count) return nullptr;
  return reinterpret_cast<T*>(g_lowMem + offset + static_cast<uint32_t>(index) * size);
}

}  // namespace

// Indexed by byte position, not by setting number: SettingByte maps settings 76 and 77 to bytes 93
// and 94. Byte 1 is the game type, here 5, which Game_IsLeagueType does not count as a league
// game.
const uint8_t kColdStartSettings[104] = {
    // 0..9
    0, 5, 255, 255, 0, 9, 0, 0, 0, 1,
    // 10..19
    1, 1, 1, 1, 0, 1, 1, 0, 0, 1,
    // 20..29
    1, 2, 0, 0, 0, 0, 0, 0, 1, 1,
    // 30..39
    100, 100, 100, 0, 0, 0, 100, 1, 1, 0,
    // 40..49
    0, 2, 1, 1, 0, 0, 255, 255, 255, 0,
    // 50..59
    0, 0, 0, 1, 0, 0, 1, 0, 0, 0,
    // 60..69
    0, 0, 0, 0, 0, 0, 0, 10, 0, 1,
    // 70..79
    1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
    // 80..89
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 90..99 (93 audio mode 0, 94 = 2)
    0, 0, 0, 0, 2, 0, 0, 0, 0, 0,
    // 100..103
    0, 0, 0, 0};

LowMemBlock* LowMem_Block() { return &g_block; }
uint8_t* LowMem() { return g_lowMem; }
uint8_t* LowMem_Settings() { return g_lowMem + lowmem::kSettings; }
PlayerRecord* LowMem_Player(int id) {
  return At<PlayerRecord>(lowmem::kPlayers, id, kPlayerCount, sizeof(PlayerRecord));
}
TeamRecord* LowMem_TeamA(int index) {
  return At<TeamRecord>(lowmem::kTeamsA, index, kTeamTableCount, sizeof(TeamRecord));
}
TeamRecord* LowMem_TeamB(int index) {
  return At<TeamRecord>(lowmem::kTeamsB, index, kTeamTableCount, sizeof(TeamRecord));
}
TeamRecord* LowMem_GameTeam(int side) {
  return At<TeamRecord>(lowmem::kGameTeams, side, 2, sizeof(TeamRecord));
}
PlayerStats* LowMem_PermStats(int id) {
  return At<PlayerStats>(lowmem::kPermStats, id, kPlayerCount, sizeof(PlayerStats));
}
PlayerStats* LowMem_SeasonStats(int id) {
  return At<PlayerStats>(lowmem::kSeasonStats, id, kPlayerCount, sizeof(PlayerStats));
}
PlayerStats* LowMem_GameLine(int n) {
  return At<PlayerStats>(lowmem::kGameLines, n, kGameLineCount, sizeof(PlayerStats));
}
uint8_t* LowMem_LineScore() { return g_lowMem + lowmem::kLineScore; }
uint8_t* LowMem_ClubResults(int club) { return At<uint8_t>(lowmem::kClubResults, club, kClubCount, 344); }
uint8_t* LowMem_PlayoffSeries(int n) { return At<uint8_t>(lowmem::kPlayoffTree, n, 7, 20); }
uint8_t* LowMem_Transaction(int n) {
  return At<uint8_t>(lowmem::kTransactions, n, kTransactionCount, TransactionLog::kRecordSize);
}
int32_t LowMem_TransactionCountGet() {
  return static_cast<int32_t>(Get32(g_lowMem + lowmem::kTransactionCount));
}
void LowMem_TransactionCountSet(int32_t count) {
  Put32(g_lowMem + lowmem::kTransactionCount, static_cast<uint32_t>(count));
}

// The address one past the block's last byte is still translated, so an end pointer survives the
// trip; a pointer beyond that, or before the block, gives 0.
uint32_t LowMem_PtrToAddr(const void* p) {
  const uint8_t* q = static_cast<const uint8_t*>(p);
  if (q < g_lowMem || q > g_lowMem + kLowMemSize) return 0;
  return kLowMemAddress + static_cast<uint32_t>(q - g_lowMem);
}

// The whole range of size bytes must lie in the block. Comparing size with the room left, instead
// of adding it to the offset, keeps a huge size from wrapping round and passing.
uint8_t* LowMem_AddrToPtr(uint32_t addr, uint32_t size) {
  if (addr < kLowMemAddress) return nullptr;
  uint32_t off = addr - kLowMemAddress;
  if (off > kLowMemSize || size > kLowMemSize - off) return nullptr;
  return g_lowMem + off;
}

// ---- Team table in use ----

void TeamTable_Use(TeamTableId id) { g_teamTable = id; }
TeamTableId TeamTable_InUse() { return g_teamTable; }
int TeamTable_Count() { return g_teamTable == TeamTableId::kGameTeams ? 2 : kTeamTableCount; }
TeamRecord* TeamTable_Get(int index) {
  switch (g_teamTable) {
    case TeamTableId::kA: return LowMem_TeamA(index);
    case TeamTableId::kB: return LowMem_TeamB(index);
    case TeamTableId::kGameTeams: return LowMem_GameTeam(index);
  }
  return nullptr;
}

// ---- Set-up, parking and restoring ----

uint32_t VramImage::Layout(LowMemBlockDesc* desc, int size, int base) {
  // Sizes are rounded up to rows of 256 bytes, and the reservation to 32 rows. For the block,
  // 483,040 bytes become 1887 rows or 483,072 bytes, with 1888 rows or 483,328 bytes reserved. The
  // base counts units of 256 bytes, and -1 places the reservation at the very end of video memory.
  uint32_t bytes = (static_cast<uint32_t>(size) + 255u) & ~255u;
  uint32_t rows = bytes / 256u;
  desc->rows = rows;
  desc->byteCount = rows * 256u;
  desc->reserved = ((rows + 31u) & ~31u) * 256u;
  desc->width = 64;
  desc->bufferWidth = 1;
  desc->base = base == -1 ? (plat::kVramSize - desc->reserved) / 256u : static_cast<uint32_t>(base);
  return desc->byteCount;
}

// The image is rows of 64 32-bit pixels from the base at a buffer width of one 64-pixel
// unit, put into and read out of video memory the way an image transfer of 32-bit colour
// places them.
namespace {
// The image on its way into and out of video memory.
alignas(64) uint8_t g_rows[kImageSize];
}  // namespace

// Returns the full byte count, or 0 on failure. A source shorter than the rows is padded with
// zeros, so no bytes of an earlier transfer left in g_rows go out with it.
uint32_t VramImage::Upload(const LowMemBlockDesc* desc, const void* src, size_t n) {
  uint8_t* const rows = g_rows;
  const size_t head = n < desc->byteCount ? n : desc->byteCount;
  if (desc->byteCount > sizeof g_rows) return 0;
  std::memcpy(rows, src, head);
  std::memset(rows + head, 0, desc->byteCount - head);
  if (!plat::GsWordsWrite(desc->base, desc->bufferWidth, rows, desc->byteCount / 4)) return 0;
  Sync();
  return desc->byteCount;
}

// Copies at most n bytes to dst but returns the whole image's byte count, so the result tells
// success from failure, not how much was copied.
uint32_t VramImage::Download(const LowMemBlockDesc* desc, void* dst, size_t n) {
  uint8_t* const rows = g_rows;
  Sync();
  const size_t head = n < desc->byteCount ? n : desc->byteCount;
  if (desc->byteCount > sizeof g_rows) return 0;
  if (!plat::GsWordsRead(desc->base, desc->bufferWidth, rows, desc->byteCount / 4)) return 0;
  std::memcpy(dst, rows, head);
  return desc->byteCount;
}

int VramImage::Sync() { return 1; }

// Fills in the descriptor only; the block's contents stay as they are. Save and load lay the
// descriptor out again with the block's size and base -1, so the size and base given here do not
// decide where the block is parked.
LowMemBlockDesc* InitLowMemBlock(LowMemBlockDesc* desc, int allocate, int size, int base) {
  // The host has one home for the block whether or not the caller asks for an allocation.
  (void)allocate;
  std::memset(desc, 0, sizeof *desc);
  VramImage::Layout(desc, size, base);
  desc->blockAddress = kLowMemAddress;
  plat::DebugPrint("Size of the lowmem block is %d\n", static_cast<int>(kLowMemSize));
  return desc;
}

// The layout must match the one LoadLowMemBlock computes, or the next program looks in the wrong
// place. The tail is zeroed before the mark is written, leaving its 20 unused bytes at zero.
bool SaveLowMemBlock(LowMemBlockDesc* desc) {
  uint32_t expect = VramImage::Layout(desc, kLowMemSize, -1);
  std::memcpy(g_image, g_lowMem, kLowMemSize);
  std::memset(g_image + kLowMemSize, 0, kImageSize - kLowMemSize);
  Put32(g_image + kLowMemSize, kMarkMagic);
  Put32(g_image + kLowMemSize + 4, kLowMemSize);
  Put32(g_image + kLowMemSize + 8, Checksum(g_lowMem, kLowMemSize));
  return VramImage::Upload(desc, g_image, kImageSize) == expect;
}

namespace {
std::string g_restoreProblem;
}  // namespace

// Empty after a successful restore. The pointer refers to a string the next load rewrites, so copy
// the text to keep it.
const char* LowMem_RestoreProblem() { return g_restoreProblem.c_str(); }

// The image is checked in the staging buffer, and g_lowMem receives it only after each test
// passes. On failure the block's former contents are still lost, because a cold start replaces
// them.
bool LoadLowMemBlock(LowMemBlockDesc* desc) {
  uint32_t expect = VramImage::Layout(desc, kLowMemSize, -1);
  g_restoreProblem.clear();
  // The mark is tested before the checksum so that empty video memory is reported as nothing
  // parked, not as damaged data.
  if (VramImage::Download(desc, g_image, kImageSize) != expect) {
    g_restoreProblem = "video memory could not be read";
  } else if (Get32(g_image + kLowMemSize) != kMarkMagic || Get32(g_image + kLowMemSize + 4) != kLowMemSize) {
    std::printf("LoadLowMemBlock() - no league data parked in video memory, starting cold\n");
    g_restoreProblem = "no league data is parked in video memory";
  } else if (Get32(g_image + kLowMemSize + 8) != Checksum(g_image, kLowMemSize)) {
    std::printf("LoadLowMemBlock() - parked league data is damaged, starting cold\n");
    char why[160];
    std::snprintf(why, sizeof why, "the parked league data is damaged (checksum %08x, parked as %08x)",
                  static_cast<unsigned>(Checksum(g_image, kLowMemSize)),
                  static_cast<unsigned>(Get32(g_image + kLowMemSize + 8)));
    g_restoreProblem = why;
  }
  if (!g_restoreProblem.empty()) {
    LowMem_ColdStart();
    return false;
  }
  std::memcpy(g_lowMem, g_image, kLowMemSize);
  // The parked links are console addresses written by another program; derive them again
  // rather than trust them.
  PlayerStats::LinksCheck();
  return true;
}

// The zero fill must come first: the settings, the cleared rosters and the starting values are
// written over it, and the 100 added to pitching value 25 relies on a zero beneath it.
void LowMem_ColdStart() {
  std::memset(g_lowMem, 0, kLowMemSize);
  std::memcpy(LowMem_Settings(), kColdStartSettings, sizeof kColdStartSettings);
  for (int i = 0; i < kTeamTableCount; ++i) {
    LowMem_TeamA(i)->roster.Clear();
    LowMem_TeamB(i)->roster.Clear();
  }
  for (int side = 0; side < 2; ++side) LowMem_GameTeam(side)->roster.Clear();
  for (int id = 0; id < kPlayerCount; ++id) {
    LowMem_PermStats(id)->PitchingAdd(25, 100);
    LowMem_SeasonStats(id)->PitchingAdd(25, 100);
  }
  PlayerStats::SetsInit(0, 0);
}

// ---- Game settings ----

namespace {
// Maps a setting number to its byte: 0..72 map to themselves, 76 to 93 and 77 to 94. Other
// numbers, such as 73..75, have no byte and give -1.
int SettingByte(int index) {
  if (index >= 0 && index <= 72) return index;
  if (index == 76) return 93;
  if (index == 77) return 94;
  return -1;
}
}  // namespace

// The fallback is returned only for a number without a byte; a stored 0 comes back as 0. The third
// parameter is ignored.
int GetGameSetting(const uint8_t* settings, int index, int, int fallback) {
  int at = SettingByte(index);
  return at < 0 ? fallback : settings[at];
}

// Only the low eight bits are kept, so -1 is stored as 255 and reads back as 255. A number without
// a byte is ignored.
void SetGameSetting(uint8_t* settings, int index, int value) {
  int at = SettingByte(index);
  if (at >= 0) settings[at] = static_cast<uint8_t>(value);
}

// ---- Line score ----

void LineScore::Clear() {
  SideClear(0);
  SideClear(1);
}

// Each side takes 66 bytes: ten inning slots of six fields, then six totals from byte 60.
void LineScore::SideClear(int side) {
  if (side < 0 || side > 1) return;
  std::memset(LowMem_LineScore() + 66 * side, 0, 66);
}

// Clears just the 60 inning bytes of each side, so the game totals carry on.
void LineScore::InningsClear() {
  for (int side = 0; side < 2; ++side) std::memset(LowMem_LineScore() + 66 * side, 0, 60);
}

// Adds to the inning's slot and to the side's total. Innings share ten slots in rotation: inning
// 11 gives (11 - 1) % 10 = 0 and adds to inning 1's slot unless that was cleared. For side 1,
// inning 11, field 1, bytes 67 and 127 change. Counts are single bytes and wrap past 255.
void LineScore::Count(int side, int inning, Field field, int n) {
  if (side < 0 || side > 1 || inning < 1) return;
  uint8_t* half = LowMem_LineScore() + 66 * side;
  half[6 * ((inning - 1) % 10) + field] += static_cast<uint8_t>(n);
  half[60 + field] += static_cast<uint8_t>(n);
}

// Slots 0..9 are innings and slot 10 is the totals. Out-of-range arguments give 0, the same as an
// empty count.
int LineScore::Get(int side, int slot, int field) {
  if (side < 0 || side > 1 || slot < 0 || slot > 10 || field < 0 || field > 5) return 0;
  return LowMem_LineScore()[66 * side + 6 * slot + field];
}

// ---- Trade list ----

namespace {
// A record is nine 32-bit words, 36 bytes. The number is not checked here, so callers must keep it
// in range.
uint8_t* TradeRecord(int n) { return g_lowMem + lowmem::kTrades + 36u * static_cast<uint32_t>(n); }
}  // namespace

void TradeList::RecordSet(int n, int32_t word, int32_t clubA, const int32_t playersA[3],
                          int32_t clubB, const int32_t playersB[3]) {
  if (n < 0 || n >= kTradeCount) return;
  int32_t w[9] = {word, clubA, playersA[0], playersA[1], playersA[2],
                  clubB, playersB[0], playersB[1], playersB[2]};
  std::memcpy(TradeRecord(n), w, sizeof w);
}

// Record 0 is the newest. The move goes first and must be memmove because the ranges overlap; the
// oldest record drops off the end.
void TradeList::PushFront(int32_t word, int32_t clubA, const int32_t playersA[3], int32_t clubB,
                          const int32_t playersB[3]) {
  std::memmove(TradeRecord(1), TradeRecord(0), 36u * (kTradeCount - 1));
  RecordSet(0, word, clubA, playersA, clubB, playersB);
}

// Words are numbered as RecordSet lays them out: 0 the leading word, 1 club A, 2..4 its players, 5
// club B, 6..8 its players.
int32_t TradeList::Word(int n, int w) {
  if (n < 0 || n >= kTradeCount || w < 0 || w > 8) return 0;
  return static_cast<int32_t>(Get32(TradeRecord(n) + 4 * w));
}

// ---- End of the game ----

bool Game_IsLeagueType(int gameType) { return gameType == 0 || gameType == 1 || gameType == 4; }

// Walks both game rosters across all four groups, skipping places that give a negative id.
void Game_StatsUnbook() {
  for (int side = 0; side < 2; ++side) {
    const Roster& r = LowMem_GameTeam(side)->roster;
    int n = r.Count(0) + r.Count(1) + r.Count(2) + r.Count(3);
    for (int i = 0; i < n; ++i) {
      int id = r.PlayerAt(i);
      if (id >= 0) PlayerStats::GameLineUnbook(id);
    }
  }
}

void Game_FatigueCarryOver() {
  bool league = Game_IsLeagueType(GetGameSetting(LowMem_Settings(), 1));
  // Get(p) below depends on this selection. It is not put back afterwards, so later code that
  // needs another set must select it.
  PlayerStats::SetSelect(2);
  for (int side = 0; side < 2; ++side) {
    const Roster& r = LowMem_GameTeam(side)->roster;
    for (int place = 0; place < Roster::kMajorPlaces; ++place) {
      PlayerRecord* p = LowMem_Player(r.PlayerAtSlot(place));
      if (!p) continue;
      PlayerStats* line = PlayerStats::Get(p);
      if (!line) continue;
      // Clearing first lets the adds below act as assignments. Outside a league game, value 25
      // simply restarts at 100.
      PlayerStats::Clear(line);
      if (!league) {
        line->PitchingAdd(25, 100);
        continue;
      }
      // In a league game the line takes value 25 and both byte pairs from the player's season set.
      // Adding 0 to a byte pair serves as a read. Without a season record the line stays cleared.
      PlayerStats* season = PlayerStats::GetSet(p, 1);
      if (!season) continue;
      line->PitchingAdd(25, season->Pitching(25));
      line->BytePairAdd(0, season->BytePairAdd(0, 0));
      line->BytePairAdd(1, season->BytePairAdd(1, 0));
    }
  }
}

// Unbooking must precede the carry-over, which clears the players' set 2 lines. A nonzero
// gameOverWord leaves those lines and the line score in place, while league games (types 0, 1 and
// 4) are unbooked either way.
void Game_EndSteps(int gameOverWord) {
  if (Game_IsLeagueType(GetGameSetting(LowMem_Settings(), 1))) Game_StatsUnbook();
  if (gameOverWord == 0) {
    Game_FatigueCarryOver();
    LineScore::Clear();
  }
}
