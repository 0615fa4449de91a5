// The league's awards: the top three players of each category the game mode calls for,
// kept in the awards region of the league data block.
#pragma once
#include <cstdint>

// Categories: 0 most valuable player, 1 pitchers' award, 2 batting average, 3 relief,
// 4 rookie, 5 playoff most valuable player (each per league), 6 final series (once).
struct AwardPlace {
  int32_t player;  // -1 none
  int32_t club;
  float values[3];
  float score;
};
static_assert(sizeof(AwardPlace) == 24);

struct AwardsRecord {
  static constexpr int kFirstShown = 936, kShownCount = 940, kShownFirst = 944;
  static constexpr int kFirstComputed = 948, kComputedCount = 952;
  static uint8_t* Get();  // the 956 bytes in the league data block
  static int Word(int offset);
};

void AwardsReset(uint8_t* awards);
void AwardsPlan(uint8_t* awards);
void AwardsCompute(uint8_t* awards);
void AwardGet(uint8_t* awards, int league, int category, int32_t out[3]);
// The place (category 6 ignores the league); null for places that do not exist.
AwardPlace* AwardEntryAddress(uint8_t* awards, int league, int category, int place);
void AwardCategoryClear(uint8_t* awards, int league, int category);
void AwardClubEvaluate(uint8_t* awards, int league, int club, int category);
void AwardTopThreeInsert(int player, int club, int category, AwardPlace* places, int32_t score);
void AwardEntryFill(int player, int club, int category, AwardPlace* place);
// The clubs of a league's playoffs whose players compete for its playoff award (2 to 4).
int AwardLeagueCandidates(int league, int clubs[4]);
