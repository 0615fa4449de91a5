// The league's transaction log as the season logic fills it: appending records, carrying the
// log out, the computer's off-season decisions, the free agents and retired players, and the
// random contract length. The log itself and its replay live in core (team_record.h).
#pragma once
#include <cstdint>

struct Roster;
struct RosterCounts;

// A number below n from the engine's generator (0 when n is not positive).
int RpBelow(int n);

struct SeasonLog {
  // Word w (0-9) of record n; -1 outside the log.
  static int32_t Word(int n, int w);
  static void WordSet(int n, int w, int32_t value);
  static int Count();
  // Stores {kind, day, players A w2-w4, players B w5-w7, club A, club B}: the arguments after
  // the two clubs are the player words 2-7 in order. A full log stores nothing, says so on
  // the console and returns the count unchanged; otherwise the new count.
  static int Append(int kind, int day, int clubA, int clubB, int w2, int w3 = -1, int w4 = -1,
                    int w5 = -1, int w6 = -1, int w7 = -1);
  // Carries the log out on the team table in use; with the year-end flag every running
  // contract first loses a year.
  static void Apply(int yearEnd);
};

// 1 when the club of the counts cannot spare the player.
int PlayerNeeded(const RosterCounts& counts, int player);
// A new contract's length: 1-2 years one time in ten, 8-9 one time in ten, else 3-7.
int PlayerContractYearsRandom();

void RetirementsChoose();
void ContractsDecide();
// The computer's off-season: retirements, contracts and trades, dated and sorted by day.
void OffseasonMovesRun(uint8_t* workBuffer);

// Players on no roster of the 30 clubs, not retired and not an empty slot, in id order; the
// list must hold 865 ids.
int FreeAgentsCollect(int32_t* out);
// Retired players, the latest retirement first; the list must hold 865 ids.
int RetiredPlayersCollect(int32_t* out);
// A free agent of the kind the roster lacks most (a random kind first); -1 when the roster
// is full or needs none of the listed players. The pick is marked.
int FreeAgentPickForClub(const Roster& roster, const int32_t* list, int count);
// type 0 starter, 1 reliever or closer, 2 position player.
int FreeAgentPickOfType(int type, const int32_t* list, int count);

struct TradeUpdates {
  static void Reset();
};
