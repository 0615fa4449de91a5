// Franchise mode's league logic: the pool of free agents by category, the start-up deal of
// weak squads, buying and selling, the points a club earns with its results, and the moves
// of the computer's clubs.
#pragma once
#include <cstdint>

struct RosterCounts;

// 0 starter, 1 reliever, 2 closer, 3-11 position players by position byte 1-9.
enum PlayerCategory { kCategoryStarter = 0, kCategoryReliever = 1, kCategoryCloser = 2, kCategoryCatcher = 3 };
constexpr int kPlayerCategories = 12;
int PlayerCategoryOf(int player);

struct FranchiseList {
  static constexpr int kCapacity = 301;
  int32_t ids[kCapacity];
  int32_t count;
  // Appends the player; a full list drops him with a console line.
  void Append(int32_t id);
};

struct FranchisePool {
  int64_t clubValue[30];
  uint8_t clubOrder[30];
  int32_t dealt[30][25];
  FranchiseList lists[kPlayerCategories];

  static FranchisePool* Of(uint8_t* workBuffer) { return reinterpret_cast<FranchisePool*>(workBuffer); }
  // The free-agent scan's list, directly behind the pool.
  static int32_t* ScanArea(uint8_t* workBuffer) { return reinterpret_cast<int32_t*>(workBuffer + sizeof(FranchisePool)); }

  static void Deal(FranchisePool* pool);
  static void Build(FranchisePool* pool, uint8_t* workBuffer);
  static void Fill(FranchisePool* pool, uint8_t* workBuffer);
  static void Acquire(FranchisePool* pool, int club, int player, uint8_t* workBuffer);
  static void Release(FranchisePool* pool, int club, int player, uint8_t* workBuffer);
};

// The club value (byte 40 of the club's record in team table B) and its setter, which
// saturates at the 16-bit bounds rather than wrapping a rich club negative.
int FranchiseValueGet(int club);
void FranchiseValueSet(int club, int64_t value);

void FranchiseLeagueStart(FranchisePool* pool, int club);
void FranchiseComputerMoves(FranchisePool* pool, uint8_t* workBuffer);
void FranchiseResultPoints(int winner, int loser);
void FranchiseGamePoints();

int FranchiseClubMoveChoose(FranchisePool* pool, int club, int* kind);
int FranchiseActionDecide(int club, const RosterCounts& counts);
int FranchiseNeedChoose(FranchisePool* pool, int club, const RosterCounts& counts);
int FranchisePitcherNeed(FranchisePool* pool, const RosterCounts& counts);
int FranchisePositionNeed(int club, const RosterCounts& counts);
int FranchiseSpendableGet(int club);
int FranchisePoolPick(FranchisePool* pool, int club, int category);
void FranchiseReplace(FranchisePool* pool, int club, int player, uint8_t* workBuffer);

// The salary (byte 72) of a player: the points he costs.
int PlayerSalary(int player);
