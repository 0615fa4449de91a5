// The front end's side of the league's clubs: the template both team tables are reset
// from, the two game-team slots prepared before every played or simulated game, the booking
// of a game's per-game lines into the season, the clubs' season records and small lookups.
#pragma once
#include <cstdint>

struct TeamRecord;

// Settings bytes of the game about to be played or booked. The block's own layout names
// byte 2 the visiting (away) club and byte 3 the home club; the match program reads them so.
constexpr int kSettingGameType = 1;
constexpr int kSettingAwayClub = 2;
constexpr int kSettingHomeClub = 3;
constexpr int kSettingInnings = 4;
constexpr int kSettingNight = 6;
constexpr int kSettingDhRule = 21;
constexpr int kSettingDhGame = 22;
constexpr int kSettingStadium = 27;
constexpr int kSettingEntrants = 33;
constexpr int kSettingGameMode = 44;
constexpr int kSettingLastWinner = 46;
constexpr int kSettingUser1Club = 47;
constexpr int kSettingUser2Club = 48;
constexpr int kSettingSeasonLength = 49;
constexpr int kSettingDay = 50;
constexpr int kSettingGameDay = 51;
constexpr int kSettingSeasonNumber = 52;
constexpr int kSettingBooked = 54;
constexpr int kSettingPlayoffSeries = 58;
constexpr int kSettingTimeOfDay = 77;

int Setting(int index);
void SettingSet(int index, int value);

// ---- The template ----
struct TeamTableTemplate {
  static constexpr int kBytes = 35 * 134;
  // The template (35 records with empty rosters and cleared headers); made once.
  static TeamRecord* Create();
  static TeamRecord* Get();  // null before Create
  // Reads "Frontend\Stats\rosters.bin" over the template; false (and the template as it
  // was) when the file is missing or not exactly 35 records.
  static bool Load();
};

// kind 1 template -> table A, 2 template -> table B, 3 both game-team slots reset.
void TeamTablesReset(int kind);
void TeamRecord_Reset(TeamRecord* record);

// Fills game-team slot 0 with the visitors and slot 1 with the home club from table B
// (flag non-zero) or A, empties their farm groups, gives each player of groups 0-3 his
// per-game line, decides the designated hitter and carries stamina and injuries over.
// Clubs outside the table leave their slot reset.
void GameTeamsPrepare(int home, int visitors, int, int, int tableB);
void ContestTeamsPrepare(const int32_t entrants[10]);
void ContestRosterBuild(TeamRecord* team, int useEntrants, const int32_t entrants[10]);

int ClubDivisionGet(int club);     // 0-5
int ClubDivisionLookup(int club);  // 0-7
int SimulatorDhGet();
void TimeOfDayPick();
void RandomTeamsPick(int anyLeague, int* a, int* b);

// Adds a player's per-game line (set 2) to his season statistics (set 1).
void PlayerStats_GameLineBook(int playerId);
void ClubsResultsReset();
void TeamTableDefaultOrder();

// ---- Clubs' season records: 30 records of 344 bytes ----
struct ClubRecord {
  enum : int {
    kGames = 0, kDayGames = 1, kHomeGames = 2, kGrassGames = 3, kExtraGames = 4,
    kOneRunGames = 5, kEastGames = 6, kWestGames = 7, kCentralGames = 8, kWins = 9,
    kDayWins = 10, kHomeWins = 11, kGrassWins = 12, kExtraWins = 13, kOneRunWins = 14,
    kEastWins = 15, kWestWins = 16, kCentralWins = 17, kStreak = 18, kPairs = 20,
  };
  static constexpr int kPairCount = 162;
  static uint8_t* Get(int club);  // null outside 0..29
  static void HeaderClear(uint8_t* record);
  static int Games(int club);
  static int Wins(int club);
  static int Streak(int club);
  // Result pair of game number 1..162 ({own runs, opponent's runs}); null outside.
  static int8_t* Pair(int club, int game);
};

// 1 when stadium 0-35 has natural grass; 0 for artificial turf and unknown stadiums.
int StadiumGrassGet(int stadium);
