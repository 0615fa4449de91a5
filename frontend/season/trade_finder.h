// The computer's trade finder: ranks the clubs in six team categories from the season's
// statistics, pairs clubs whose strengths complement each other, draws small packages of
// players from both sides and logs the best exchange the roster rules allow. It carries
// nothing out itself; the transaction log does.
#pragma once
#include <cstdint>

struct RosterCounts;

enum TradeCategory { kTradeHitting, kTradePower, kTradeOnBaseSpeed, kTradeStarting, kTradeRelief, kTradeClosing };
constexpr int kTradeCategories = 6;

struct TradeEntry {
  int32_t id;
  float score;
  uint8_t overall, position, role;
};

struct TradeListOfClub {
  int count;
  TradeEntry e[32];
};

struct TradePackage {
  int count;
  TradeEntry e[3];
};

struct TradeCategoryEntry {
  int32_t club;
  float value;
};

// Bytes of the work buffer the six score arrays take.
constexpr int kTradeScoreBytes = kTradeCategories * 865 * 4;

// The score arrays: six arrays of 865 floats at the start of the work buffer.
float* TradeScoreArrays(uint8_t* workBuffer);

void ComputerTradesFind(int attempts, int randomPairing, int clubA, int clubB, int star, uint8_t* workBuffer);
// Fills the score arrays and the six category tables (30 clubs each, best first).
void TradeCategoryTablesBuild(float* scores, TradeCategoryEntry tables[kTradeCategories][30]);
void TradeListsBuild(const float* scores, int club, int category, TradeListOfClub* scored, TradeListOfClub* unscored);
int TradeOfferBuild(int clubA, int clubB, const TradeListOfClub& aScored, const TradeListOfClub& aUnscored,
                    const TradeListOfClub& bScored, const TradeListOfClub& bUnscored, int star);
void TradePackagePick(int limit, const TradeListOfClub& list, TradePackage* package, int star);
// 2000 when the exchange breaks a roster rule, else the gap in trade value plus one for each
// side left with an empty position.
int TradeOfferRate(const RosterCounts& a, const TradePackage& pa, const RosterCounts& b, const TradePackage& pb);
int PlayerTradeValue(int player);
int PlayerTradeValueOfRating(int overall);
