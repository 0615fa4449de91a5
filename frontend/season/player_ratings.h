// Player-level league arithmetic of the front end: the overall rating, the 56 simulation
// ratios of a player and the table that holds them, the ten season history lines, the two
// calendars and the small texts of a player's biography.
#pragma once
#include <cstdint>

struct CareerYear;
struct PlayerStats;

// 865 records of 56 floats, one per player id, outside the league data block.
struct RatioTable {
  static constexpr int kRecordBytes = 56 * 4;
  static constexpr int kBytes = 865 * kRecordBytes;
  static uint8_t* Create();              // the table (all 0 until loaded)
  static uint8_t* Record(int playerId);  // null outside 0..864
  static float Get(const uint8_t* record, int index);  // 0 outside 0..55
  static void Set(uint8_t* record, int index, float value);
  // Reads "Frontend\Stats\ratios.bin" over the table; false (table unchanged) when the file
  // is missing or not exactly 865 records.
  static bool Load();
};

void PlayerOverallCompute(int playerId);
// Writes the player's 56 ratios into his record of the table; returns ratio 53.
float PlayerRatiosCompute(uint8_t* table, int playerId);
// Ratios and overall of every created player (ids 840-864) whose slot is in use.
void CreatedPlayersRecompute(uint8_t* table);

void PlayerSeasonHistoryWrite(int season);

struct SeasonLine {
  static void Clear(CareerYear* line);
  // The history line of a season's statistics: at-bats, hits, home runs and runs batted
  // in; wins, losses, saves, strike-outs and earned-run average.
  static void FromStats(CareerYear* line, PlayerStats* stats);
  static float AverageGet(CareerYear* line, int flag);
  static float EraGet(CareerYear* line, int flag);
};

// Day 0 of the season is March 25; day 0 of the off-season November 1.
void SeasonDateGet(int day, int* month, int* dayOfMonth);
void OffseasonDateGet(int day, int* month, int* dayOfMonth);

const char* PlayerBatsText(int playerId, int longForm);
const char* PlayerThrowsText(int playerId, int longForm);
// The height in inches; with a text of at least 16 bytes, feet and inches.
int PlayerHeightText(int playerId, char* out);
// The stored weight (pounds - 100); with a text of at least 16 bytes, the pounds.
int PlayerWeightText(int playerId, char* out);
