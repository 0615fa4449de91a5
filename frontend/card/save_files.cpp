#include "frontend/card/save_files.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "frontend/card/mem_card_request.h"
#include "frontend/shell/user_records.h"

const char* const kIconSysName = "icon.sys";
const char* const kIconFileName = "slime1.ico";
constexpr char kIconSysMagic[4] = {'K', 'V', '2', 'D'};

const SaveRegion kSaveRegions[12] = {
    {0, 956, int(lowmem::kAwards)},
    {956, 104, int(lowmem::kSettings)},
    {1060, 252580, int(lowmem::kPlayers)},
    {253640, 93420, -1},
    {347060, 140, int(lowmem::kPlayoffTree)},
    {347200, 10320, int(lowmem::kClubResults)},
    {357520, 4690, int(lowmem::kTeamsB)},
    {362210, 4690, int(lowmem::kTeamsA)},
    {366900, 1152, int(lowmem::kTrades)},
    {368052, 10240, int(lowmem::kTransactions)},
    {378292, 4, int(lowmem::kTransactionCount)},
    {378296, 5524, int(lowmem::kUserRecords)},
};

namespace {

// Set 1's table as player 0's link names it, when the whole table lies in the block.
uint8_t* SeasonStatsTable() {
  PlayerStats::SetSelect(1);
  PlayerStats* first = PlayerStats::Get(LowMem_Player(0));
  uint8_t* p = first != nullptr ? LowMem_AddrToPtr(LowMem_PtrToAddr(first), 93420) : nullptr;
  return p != nullptr ? p : LowMem() + lowmem::kSeasonStats;
}

uint8_t* RegionInBlock(const SaveRegion& r) {
  if (r.blockOffset >= 0) return LowMem() + r.blockOffset;
  return SeasonStatsTable();
}

void PutWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool TextOk(const uint8_t* p, int size, bool allowEmpty) {
  int n = 0;
  while (n < size && p[n] != 0) {
    if (p[n] < 0x20 || p[n] > 0x7E) return false;
    ++n;
  }
  return n < size && (allowEmpty || n > 0);
}

// Fields after the sum that the front end indexes or prints: a record a league never
// wrote (edited by hand, or from another program) is refused rather than trusted. Empty
// when they are sound, else which one is not.
std::string SavedFieldsProblem(const uint8_t* work) {
  char why[128];
  const int32_t transactions = int32_t(Word(work + 378292));
  if (transactions < 0 || transactions > kTransactionCount) {
    std::snprintf(why, sizeof why, "its transaction count %d is not 0 to %d", transactions, kTransactionCount);
    return why;
  }
  const uint8_t* users = work + 378296;
  for (int side = 0; side < 2; ++side) {
    const int32_t login = int32_t(Word(users + 4 * side));
    if (login < -1 || login > 8) {
      std::snprintf(why, sizeof why, "controller %d's login %d is not -1 to 8", side + 1, login);
      return why;
    }
  }
  for (int u = 0; u < 9; ++u)
    if (!TextOk(users + 8 + 44 * u + 4, 4, false)) {
      std::snprintf(why, sizeof why, "user %d's initials are not 1 to 3 printable characters", u + 1);
      return why;
    }
  for (int e = 0; e < 16 * 10; ++e) {
    const uint8_t* entry = users + 404 + 32 * e;
    if (!TextOk(entry, 24, true) || !TextOk(entry + 24, 4, true)) {
      std::snprintf(why, sizeof why, "user record entry %d holds text that does not print", e + 1);
      return why;
    }
  }
  return "";
}

}  // namespace

uint32_t SaveRecordSum(const uint8_t* work, int length) {
  uint32_t sum = 0;
  for (int i = 0; i < length - 4; ++i) sum += work[i];
  return sum;
}

int SaveRecordBuild(uint8_t* work) {
  for (const SaveRegion& r : kSaveRegions) {
    if (r.blockOffset == lowmem::kTeamsB) TeamTable_Use(TeamTableId::kB);
    if (r.blockOffset == lowmem::kTeamsA) TeamTable_Use(TeamTableId::kA);
    std::memcpy(work + r.recordOffset, RegionInBlock(r), size_t(r.bytes));
  }
  PutWord(work + kSaveSumOffset, SaveRecordSum(work, kSaveAllBytes));
  return kSaveAllBytes;
}

std::string SaveRecordProblem(const uint8_t* work, int size) {
  char why[96];
  if (size != kSaveAllBytes) {
    std::snprintf(why, sizeof why, "its size is %d bytes, not %d", size, kSaveAllBytes);
    return why;
  }
  const uint32_t sum = SaveRecordSum(work, kSaveAllBytes);
  if (sum != Word(work + kSaveSumOffset)) {
    std::snprintf(why, sizeof why, "bad sum (%08x, stored %08x)", unsigned(sum), unsigned(Word(work + kSaveSumOffset)));
    return why;
  }
  return SavedFieldsProblem(work);
}

std::string SaveKindProblem(const uint8_t* work, int kind) {
  // Rosters are saved from the rosters screen and spring training from its schedule in any
  // game mode; the other kinds follow the mode the record was saved in.
  if (kind == 1 || kind == 4) return "";
  const int mode = work[kSaveRegions[1].recordOffset + 44];  // setting 44 among the saved settings
  const int byMode = mode <= 9 ? SaveKindForGameMode(mode) : 0;
  if (byMode == kind) return "";
  char why[128];
  std::snprintf(why, sizeof why, "its name says %s but its record was saved in game mode %d (%s)", SaveTypeLabel(kind),
                mode, byMode != 0 ? SaveTypeLabel(byMode) : "no save kind");
  return why;
}

int SaveRecordApply(const uint8_t* work, int size) {
  if (!SaveRecordProblem(work, size).empty()) return 1;
  for (const SaveRegion& r : kSaveRegions) {
    if (r.blockOffset == lowmem::kTeamsB) TeamTable_Use(TeamTableId::kB);
    if (r.blockOffset == lowmem::kTeamsA) TeamTable_Use(TeamTableId::kA);
    std::memcpy(RegionInBlock(r), work + r.recordOffset, size_t(r.bytes));
  }
  // The players' links may name the set-1 table anywhere; they were saved as they were, and
  // the table itself is now whatever the record held.
  PlayerStats::SetSelect(1);
  TeamTable_Use(TeamTableId::kA);
  return 0;
}

void IconSysBuild(uint8_t* out) {
  static_assert(std::endian::native == std::endian::little, "the card's records are little-endian");
  IconSysRecord r{};
  std::memcpy(r.magic, kIconSysMagic, 4);
  r.secondLineOffset = 16;  // "ZOR 2004" fills the first line; the second stays empty
  r.transparency = 96;
  const int32_t corners[4][4] = {{128, 0, 0, 0}, {0, 128, 0, 0}, {0, 0, 128, 0}, {128, 128, 128, 0}};
  std::memcpy(r.corners, corners, sizeof corners);
  const float directions[3][4] = {{0.5f, 0.5f, 0.5f, 0}, {0, -0.4f, -0.1f, 0}, {-0.5f, -0.5f, 0.5f, 0}};
  const float colours[3][4] = {{0.48f, 0.48f, 0.03f, 0}, {0.5f, 0.33f, 0.2f, 0}, {0.14f, 0.14f, 0.38f, 0}};
  const float ambient[4] = {0.5f, 0.5f, 0.5f, 0};
  std::memcpy(r.lightDirections, directions, sizeof directions);
  std::memcpy(r.lightColours, colours, sizeof colours);
  std::memcpy(r.ambient, ambient, sizeof ambient);
  MemCardRequest::TitleToCard("ZOR 2004", r.title);
  for (char* icon : {r.listIcon, r.copyIcon, r.deleteIcon}) std::memcpy(icon, kIconFileName, std::strlen(kIconFileName));
  std::memcpy(out, &r, kIconSysBytes);
}

std::string IconSysProblem(const uint8_t* bytes, int size) {
  char why[96];
  if (size != kIconSysBytes) {
    std::snprintf(why, sizeof why, "its size is %d bytes, not %d", size, kIconSysBytes);
    return why;
  }
  if (std::memcmp(bytes, kIconSysMagic, 4) != 0) {
    std::snprintf(why, sizeof why, "it begins %02x %02x %02x %02x, not with its magic KV2D", bytes[0], bytes[1], bytes[2],
                  bytes[3]);
    return why;
  }
  return "";
}

std::string SaveIconProblem(const uint8_t* icon) {
  bool zeros = true;
  for (int i = 0; i < kIconFileBytes && zeros; ++i) zeros = icon[i] == 0;
  if (zeros) return "holds nothing but zeros";
  if (std::memcmp(icon, kSaveIconTag, sizeof kSaveIconTag) != 0) return "does not begin with the save icon's tag";
  return "";
}

bool SaveIconRefused(uint8_t* icon) {
  const std::string why = SaveIconProblem(icon);
  if (why.empty()) return false;
  std::memset(icon, 0, size_t(kIconFileBytes));
  std::printf("The save icon file Frontend\\Art\\SaveIcon\\slime1.ico %s: saves go without their save icon.\n",
              why.c_str());
  return true;
}

uint8_t* IconSysRecordBytes() {
  static uint8_t record[kIconSysBytes];
  return record;
}

int SaveKindForGameMode(int mode) {
  switch (mode) {
    case 0: return 1;
    case 2: case 4: case 9: return 2;
    case 3: case 5: case 8: return 3;
    case 1: return 4;
    case 6: case 7: return 5;
    default:
      std::printf("Unable to determine save type.  Game Mode is invalid.\n");
      return 0;
  }
}

int SaveNextScreen(int kind) {
  switch (kind) {
    case 2: return 21;
    case 3: return 39;
    case 4: return 46;
    case 5: {
      // A career whose final playoff series field reads 31 goes back to the playoff tree.
      const uint8_t* series = LowMem_PlayoffSeries(6);
      const uint32_t w = series != nullptr ? Word(series) : 0;
      return ((w >> 17) & 31) == 31 ? 39 : 51;
    }
    default: return 0;
  }
}

const char* SaveTypeLabel(int type) {
  static const char* const kLabels[6] = {"", "ROSTERS", "SEASON", "PLAYOFFS", "SPRING TRAINING", "CAREER"};
  return type >= 0 && type < 6 ? kLabels[type] : "";
}

const char* SaveTitle(int type) {
  static const char* const kTitles[6] = {"LOAD GAME",     "SAVE ROSTERS",         "SAVE SEASON",
                                         "SAVE PLAYOFFS", "SAVE SPRING TRAINING", "SAVE CAREER"};
  return type >= 0 && type < 6 ? kTitles[type] : "LOAD GAME";
}

void SaveFileNameBuild(char* out, int size, int row, int kind, int type, const char* name) {
  std::snprintf(out, size_t(size), "%d%d%d%s", row, kind, type, name);
}

std::string SaveFileNameProblem(const char* fileName) {
  auto digit = [&](size_t i, int low, int high) {
    const char c = i < std::strlen(fileName) ? fileName[i] : '\0';
    return c >= '0' + low && c <= '0' + high;
  };
  if (!digit(0, 0, 9)) return "its row is not a digit";
  if (!digit(1, 1, 5)) return "its kind is not a digit from 1 to 5";
  if (!digit(2, 0, 5)) return "its type is not a digit from 0 to 5";
  return "";
}

SaveRowName SaveFileNameParse(const char* fileName) {
  SaveRowName r{};
  const size_t length = std::strlen(fileName);
  r.row = length > 0 && fileName[0] >= '0' && fileName[0] <= '9' ? fileName[0] - '0' : 0;
  if (!SaveFileNameProblem(fileName).empty()) {
    r.kind = 0;
    r.type = 0;
    return r;
  }
  const int kind = fileName[1] - '0', type = fileName[2] - '0';
  r.kind = kind;
  r.type = type;
  std::snprintf(r.name, sizeof r.name, "%s", fileName + 3);
  return r;
}

bool SaveFits(int freeKb, bool directoryExists, int oldBytes) {
  const int64_t need = kSaveAllBytes + (directoryExists ? 0 : kSupportBytes);
  return int64_t(freeKb) * 1024 + oldBytes >= need;
}

bool SaveStartupLow(int freeKb) { return int64_t(freeKb) * 1024 <= kStartupLowBytes; }

int SaveListKb(int bytes) { return bytes > 0 ? bytes / 1024 + 2 : 0; }
