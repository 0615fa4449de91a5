// The re-draft of the whole league: every club gives up its players and picks 25 new ones,
// one a round, from one pool of all players. The board lives at the start of the front
// end's work buffer; the draft allocates nothing.
#pragma once

#include <cstdint>

#include "frontend/season/franchise.h"

// The front end's shared scratch area (409,600 bytes) that the large screens borrow while
// they run: the head of the save-icon object when the front end made it, else a buffer of
// the program's own (tests, benchmarks).
constexpr int kFeWorkBufferBytes = 409600;
uint8_t* FeWorkBuffer();

struct DraftBoard {
  static constexpr int kClubs = 30, kRounds = 25;
  int64_t points[kClubs];
  int8_t order[kClubs];
  uint8_t controller[kClubs];  // 0 computer, 1 user 1, 2 user 2
  int32_t picks[kClubs][kRounds];
  FranchiseList categories[kPlayerCategories];

  static DraftBoard* Of(uint8_t* work) { return reinterpret_cast<DraftBoard*>(work); }
};
static_assert(sizeof(DraftBoard) < kFeWorkBufferBytes);

// The fixed computer draft style of each club (0-3): how deep it looks from round 8 on.
int DraftStyleOf(int club);
extern const char* const kDraftCategoryNames[kPlayerCategories];

// The draft's logic without the screen: launch settings, the running pick and the board.
struct Draft {
  static constexpr int kComputerPoints = 25000, kTimerFrames = 1800;
  static const int kPickSeconds[4];
  static const int kStartPoints[4];

  // Launch settings (the launching screen writes them).
  int32_t seasonFlag = 0;
  int32_t userClub[2] = {-1, -1};
  int32_t timerOption[2] = {1, 1};  // replaced by the pick time in frames during set-up
  int32_t pointsOption[2] = {0, 0};

  int32_t pick = 0, round = 0, complete = 0;
  int32_t lastCategory = -1;  // the category of the last pick made
  int32_t timer = kTimerFrames;
  int32_t clubShown = 0;
  DraftBoard* board = nullptr;

  // Clears the work buffer, shuffles the order, gives the users their clubs, budgets and
  // pick times and fills the twelve category lists from every player who takes part.
  void SetUp(uint8_t* work);
  void OrderShuffle();
  int PickingClub() const { return board->order[pick]; }
  // The categories the club still needs (12 flags); how many are set.
  int PickNeeds(int club, int32_t flags[kPlayerCategories]) const;
  // The category the computer drafts from for the club (its needs, then the fallbacks for
  // an empty list); -1 when the whole pool is empty.
  int ComputerCategory(int club) const;
  // The rows [lower, upper) that a club of the style looks at with the roll (0-99), e being
  // the number of players rated 70 or more at the head of the list.
  static void TierRange(int style, int roll, int e, int* lower, int* upper);
  // The row the computer takes in a non-empty category.
  int ComputerRow(int club, int category) const;
  // The computer's pick for the picking club; an empty pool ends the draft (1 when a pick
  // was made or the draft ended).
  int ComputerPick();
  // Takes row `row` of the category for the picking club: 0 for an empty category.
  int PickMake(int category, int row);
  // Every club's picks become its major-league roster in the draft's team table.
  void RostersAccept();
  int ClubPointsTotal(int club) const;
};
