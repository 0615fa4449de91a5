/*
 * Fills the two game-team slots from a template and the two team tables, and adds a finished
 * game's lines to the season. Preparing a game resets both slots, copies the clubs in, drops their
 * farm groups and links the players' set 2 to the game lines; PlayerStats_GameLineBook later reads
 * that same set, so it depends on those links. Choices such as the designated hitter rule, stadium
 * and entrant count come from the shared settings block, and results go back there. The remaining
 * functions are range-checked lookups, random picks and upkeep of the clubs' season records.
 */
#include "frontend/season/team_tables.h"

#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/record_field.h"
#include "core/team_record.h"
#include "frontend/season/roster_ops.h"
#include "frontend/shell/fe_file_load.h"
#include "src/Audio/random_mt.h"
#include "vevuz/plugin/random/rprandom.h"

namespace {

TeamRecord g_template[kTeamTableCount];
bool g_templateMade = false;

// The counters a game's line adds to the season: every stored counter but the stamina.
constexpr int kBookedBatting[] = {0,  1,  2,  4,  5,  7,  9,  11, 12, 14, 15, 17, 19, 21, 22,
                                  23, 24, 26, 28, 30, 31, 32, 34, 36, 37, 38, 41, 42, 43};
// Id 25, the stamina, is left out: it is a level and not a count, so summing it over games would
// have no meaning.
constexpr int kBookedPitching[] = {0,  1,  2,  3,  4,  5,  7,  8,  10, 11, 12,
                                   13, 15, 16, 18, 19, 20, 21, 22, 23, 24};

TeamRecord* SourceRecord(int tableB, int club) {
  return tableB ? LowMem_TeamB(club) : LowMem_TeamA(club);
}

// Gives every player in places 0-24 of a slot a per-game line, in roster order. Empty places
// are passed over, so lines stay with players.
void GameLinesAssign(int side) {
  const Roster& r = LowMem_GameTeam(side)->roster;
  int line = 0;
  for (int place = 0; place < Roster::kMajorPlaces; ++place) {
    PlayerRecord* p = LowMem_Player(r.PlayerAtSlot(place));
    if (!p) continue;
    p->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(side * 25 + line++)));
  }
}

}  // namespace

int Setting(int index) { return GetGameSetting(LowMem_Settings(), index); }
void SettingSet(int index, int value) { SetGameSetting(LowMem_Settings(), index, value); }

// ---- Template and tables ----

TeamRecord* TeamTableTemplate::Create() {
  // The records are cleared on the first call only, so rosters read by Load survive later calls,
  // including the one in TeamTablesReset.
  if (!g_templateMade) {
    for (TeamRecord& t : g_template) TeamRecord_Reset(&t);
    g_templateMade = true;
  }
  return g_template;
}

TeamRecord* TeamTableTemplate::Get() { return g_templateMade ? g_template : nullptr; }

bool TeamTableTemplate::Load() {
  static uint8_t buffer[kBytes];
  TeamRecord* t = Create();
  // Reading into a separate buffer keeps a short or failed read from leaving the template half
  // overwritten.
  if (FeFileLoad("Frontend\\Stats\\rosters.bin", buffer, kBytes) != kBytes) {
    std::printf("Problem opening rosters.bin.\n");
    std::fprintf(stderr, "KZQP_431: the disc has no whole Frontend\\Stats\\rosters.bin: the clubs start without their rosters\n");
    return false;
  }
  std::memcpy(t, buffer, kBytes);
  return true;
}

void TeamRecord_Reset(TeamRecord* record) {
  if (!record) return;
  std::memset(record->header, 0, sizeof record->header);
  record->roster.Clear();
}

void TeamTablesReset(int kind) {
  TeamRecord* t = TeamTableTemplate::Create();
  switch (kind) {
    // One copy starting at club 0 covers all 35 records, so the table's records must lie back to
    // back like the template's.
    case 1: std::memcpy(LowMem_TeamA(0), t, TeamTableTemplate::kBytes); break;
    case 2: std::memcpy(LowMem_TeamB(0), t, TeamTableTemplate::kBytes); break;
    case 3:
      TeamRecord_Reset(LowMem_GameTeam(0));
      TeamRecord_Reset(LowMem_GameTeam(1));
      break;
    default: break;
  }
}

// ---- Game preparation ----

void GameTeamsPrepare(int home, int visitors, int, int, int tableB) {
  // The slots are emptied first because a club without a source record is skipped below and must
  // not leave the previous game's team behind.
  TeamTablesReset(3);
  const int clubs[2] = {visitors, home};
  for (int side = 0; side < 2; ++side) {
    TeamRecord* slot = LowMem_GameTeam(side);
    if (const TeamRecord* src = SourceRecord(tableB, clubs[side])) std::memcpy(slot, src, sizeof *slot);
    // Group 4 is emptied in the slot's copy, so the club in the table keeps its farm players. Each
    // removal takes the front entry.
    for (int i = 0; i < 7; ++i) slot->roster.RemoveAt(4, 0);
    // Has to follow the copy, since the lines are dealt out from the slot's roster.
    GameLinesAssign(side);
  }
  int rule = Setting(kSettingDhRule);
  // Rule 2 lets the home club decide: divisions 0-2 are clubs 0-13 and give 1. Club 30 is named
  // separately because ClubDivisionGet puts it in division 5.
  if (rule == 2)
    SettingSet(kSettingDhGame, (ClubDivisionGet(home) < 3 || home == 30) ? 1 : 0);
  else
    SettingSet(kSettingDhGame, rule);
  // Runs last because the carried stamina and injuries are read through set 2, which
  // GameLinesAssign has just linked.
  Game_FatigueCarryOver();
}

// Rewrites every place of every group, so nothing of the copied club's roster remains. Without
// entrants n stays 0 and all places hold player 1.
void ContestRosterBuild(TeamRecord* team, int useEntrants, const int32_t entrants[10]) {
  if (!team) return;
  Roster* r = &team->roster;
  int n = 0;
  if (useEntrants) {
    n = Setting(kSettingEntrants);
    // The entrants array has ten elements, so a larger setting must not drive the loops past its
    // end.
    if (n > 10) n = 10;
  }
  Roster_CountWrite(r, 0, n);
  for (int place = 0; place < 10; ++place)
    Roster_PlaceWrite(r, 0, place, place < n ? (entrants[place] & 0xFFFF) : 1);
  for (int g = 1; g < Roster::kGroups; ++g)
    for (int i = 0; i < Roster::kCapacity[g]; ++i) Roster_PlaceWrite(r, g, i, 1);
  // Both batting orders become the plain sequence 0-8, so neither refers to the arrangement of the
  // club that was copied in.
  for (int k = 0; k < 9; ++k) {
    r->b[Roster::kOrderNoDh + k] = static_cast<uint8_t>(k);
    r->b[Roster::kOrderDh + k] = static_cast<uint8_t>(k);
  }
}

void ContestTeamsPrepare(const int32_t entrants[10]) {
  int stadium = Setting(kSettingStadium);
  // Stadiums 0-13 and 35 make club 30 the home team and the others make it club 31. The visitors
  // still go to slot 0.
  bool firstAtHome = stadium == 35 || stadium < 14;
  int visitors = firstAtHome ? 31 : 30, home = firstAtHome ? 30 : 31;
  TeamTablesReset(3);
  std::memset(LowMem_GameLine(0), 0, kGameLineCount * PlayerStats::kSize);
  std::memcpy(LowMem_GameTeam(0), LowMem_TeamA(visitors), sizeof(TeamRecord));
  std::memcpy(LowMem_GameTeam(1), LowMem_TeamA(home), sizeof(TeamRecord));
  int n = Setting(kSettingEntrants);
  if (n > 10) n = 10;
  // Entrant k gets line k, the same number as his place in group 0.
  for (int k = 0; k < n; ++k)
    if (PlayerRecord* p = LowMem_Player(entrants[k]))
      p->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(k)));
  if (n < 50) LowMem_Player(1)->StatsLinkSet(2, LowMem_PtrToAddr(LowMem_GameLine(49)));
  ContestRosterBuild(LowMem_GameTeam(0), 1, entrants);
  ContestRosterBuild(LowMem_GameTeam(1), 0, entrants);
}

// ---- Lookups ----

int ClubDivisionGet(int club) {
  // Counts the division starts not above the club: 13 passes 5 and 10, giving 2. The cap at 5
  // holds clubs 30 and up in the last division.
  static constexpr int kStart[7] = {0, 5, 10, 14, 19, 25, 30};
  int d = 0;
  for (int i = 1; i < 7 && d < 5; ++i)
    if (kStart[i] <= club) ++d;
  return d;
}

// Agrees with ClubDivisionGet for clubs 0-29 but separates the higher ones: 30 gives 6 and 31
// gives 7, where the other gives 5.
int ClubDivisionLookup(int club) {
  static constexpr uint8_t kTable[36] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                         3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 7, 6, 6, 6, 0};
  return club >= 0 && club < 36 ? kTable[club] : 0;
}

int SimulatorDhGet() {
  int rule = Setting(kSettingDhRule);
  return rule == 2 ? 0 : rule;
}

void TimeOfDayPick() {
  int choice = Setting(kSettingTimeOfDay);
  // Any choice other than 0, 1 or 2 leaves the night setting as it was.
  if (choice == 0 || choice == 1) SettingSet(kSettingNight, choice);
  else if (choice == 2) SettingSet(kSettingNight, static_cast<int>(RpRandomNext() & 1u));
}

void RandomTeamsPick(int anyLeague, int* a, int* b) {
  int x, y;
  // Only the anyLeague branch can repeat: the other draws x from 0-13 and y from 14-29, which
  // never meet.
  do {
    if (anyLeague) {
      x = static_cast<int>(Random_Next() % 30u);
      y = static_cast<int>(Random_Next() % 30u);
    } else {
      x = static_cast<int>(Random_Next() % 14u);
      y = 14 + static_cast<int>(Random_Next() & 15u);
    }
  } while (x == y);
  if (a) *a = x;
  if (b) *b = y;
}

// ---- Booking and season records ----

void PlayerStats_GameLineBook(int playerId) {
  PlayerRecord* p = LowMem_Player(playerId);
  PlayerStats* season = PlayerStats::GetSet(p, 1);
  PlayerStats* line = PlayerStats::GetSet(p, 2);
  // If both sets were the same object, each counter would be added to itself and double.
  if (!season || !line || season == line) return;
  for (int id : kBookedBatting) season->BattingAdd(id, line->Batting(id));
  for (int id : kBookedPitching) season->PitchingAdd(id, line->Pitching(id));
  // FieldingAdd and PairAdd with 0 serve as reads here. The line is not cleared afterwards, so
  // booking a game twice counts it twice.
  for (int id = 0; id < 4; ++id) season->FieldingAdd(id, line->FieldingAdd(id, 0));
  for (int id = 0; id < 2; ++id) season->PairAdd(id, line->PairAdd(id, 0));
}

uint8_t* ClubRecord::Get(int club) { return LowMem_ClubResults(club); }

void ClubRecord::HeaderClear(uint8_t* record) {
  if (record) std::memset(record, 0, 19);
}

int ClubRecord::Games(int club) {
  const uint8_t* r = Get(club);
  return r ? r[kGames] : 0;
}

int ClubRecord::Wins(int club) {
  const uint8_t* r = Get(club);
  return r ? r[kWins] : 0;
}

int ClubRecord::Streak(int club) {
  const uint8_t* r = Get(club);
  // The byte is signed: a stored 0xFE comes back as -2.
  return r ? static_cast<int8_t>(r[kStreak]) : 0;
}

int8_t* ClubRecord::Pair(int club, int game) {
  uint8_t* r = Get(club);
  if (!r || game < 1 || game > kPairCount) return nullptr;
  // Game 1 starts at byte 20 and game 162 at byte 342, the last two bytes of the 344-byte record.
  return reinterpret_cast<int8_t*>(r + 18 + 2 * game);
}

void ClubsResultsReset() {
  for (int club = 0; club < kClubCount; ++club) {
    uint8_t* r = ClubRecord::Get(club);
    std::memset(r + ClubRecord::kPairs, 0, 2 * ClubRecord::kPairCount);
    ClubRecord::HeaderClear(r);
  }
}

void TeamTableDefaultOrder() {
  if (TeamTable_Count() < kClubCount) return;
  auto code = [](const TeamRecord* t) { return recfield::Get16(t->header + TeamRecord::kClubCode); };
  for (int i = 0; i < kClubCount; ++i) {
    // Places before i are already settled, so the search starts at i. Codes 2, 0, 1 become 0, 2, 1
    // and then 0, 1, 2. If no record carries code i, that place is left alone.
    for (int j = i; j < kClubCount; ++j) {
      TeamRecord* tj = TeamTable_Get(j);
      if (!tj || code(tj) != i) continue;
      if (j != i) {
        TeamRecord keep = *TeamTable_Get(i);
        *TeamTable_Get(i) = *tj;
        *tj = keep;
      }
      break;
    }
  }
}

int StadiumGrassGet(int stadium) {
  static constexpr uint8_t kGrass[36] = {1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1,
                                         0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0};
  return stadium >= 0 && stadium < 36 ? kGrass[stadium] : 0;
}
