// The playoffs' seeding from the clubs' season records (three division winners and a wild
// card per league), the seven playoff-series records and their game scores.
#pragma once
#include <cstdint>

struct PlayoffSeries {
  static constexpr int kCount = 7;
  static uint8_t* Get(int series);  // 20 bytes; null outside 0..6
  static int Field(int series, int field);
  static void FieldSet(int series, int field, int value);
  static void Reset(uint8_t* series);
  // Side 1 reads byte 4 + 2 x game, any other side byte 5 + 2 x game; 0 outside games 0..6.
  static int GameRunsGet(uint8_t* series, int game, int side);
  static void GameRunsSet(uint8_t* series, int game, int side, int runs);
};

struct PlayoffTree {
  static void Clear();
};

// Winning percentage of a club: wins / games, 0 for a club without games.
float ClubWinPercentGet(int club);
// Negative when club a goes before club b: higher percentage first, then a user's club,
// then the lower club number.
int PlayoffSeedCompare(int a, int b);
// Writes the first round from four pairings {a, b}; a club number above 30 is a wild card
// (club + 64).
void PlayoffTreeFirstRoundWrite(const int pairings[4][2]);
// Seeds the leagues from the standings and writes the first round. The eight seeds (division
// winners 0-2 and wild card 3 of each league) are returned when `seeds` is given.
void PlayoffSeedingBuild(int seeds[8] = nullptr);
void PlayoffFinalSeriesSetUp(int away, int home);
