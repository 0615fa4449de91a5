/*
 * Runs a league-wide draft on a board laid over a borrowed work buffer. SetUp must come first: it
 * clears the buffer, shuffles the club order and fills the category lists, best players first. For
 * a computer club, ComputerPick goes through PickNeeds, ComputerCategory and ComputerRow to a list
 * and a row, and PickMake records the player, charges the club and moves the draft on. The clubs
 * pick in the same order in every round until complete is set; RostersAccept then turns the picks
 * into rosters.
 */
#include "frontend/franchise/draft_board.h"

#include <algorithm>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "frontend/shell/frontend.h"
#include "vevuz/plugin/random/rprandom.h"

namespace {

constexpr int kLastPoolPlayer = 863, kFirstCreatedSlot = 840;
// Style 3 digs deepest: rolls 0-49 put it in tier 3, where style 0 needs a roll of 0-4.
constexpr int DraftStyle[DraftBoard::kClubs] = {0, 0, 0, 3, 1, 2, 0, 3, 2, 3, 2, 3, 0, 0, 0,
                                                2, 3, 1, 2, 1, 3, 1, 2, 3, 0, 2, 1, 1, 1, 1};
// Per style, the last roll of tiers 3, 2 and 1; the rest is tier 0.
constexpr int kTierEnds[4][3] = {{4, 14, 24}, {19, 44, 59}, {24, 49, 74}, {49, 64, 79}};

int Rating(int id) {
  const PlayerRecord* p = LowMem_Player(id);
  return p ? p->Overall() : 0;
}

// A prospect is listed as if he were rated 50: his rating is what he may become.
int SortRating(int id) { return id % 28 >= 25 ? 50 : Rating(id); }

// A range of zero or less gives 0 and draws no random number.
int Below(int n) { return n > 0 ? static_cast<int>(RpRandomNext() % static_cast<uint32_t>(n)) : 0; }

int Clamped(int option) { return std::clamp(option, 0, 3); }

}  // namespace

const char* const kDraftCategoryNames[kPlayerCategories] = {
    "Starting Pitcher", "Relief Pitcher", "Closing Pitcher", "Catcher",     "First Base",   "Second Base",
    "Third Base",       "Shortstop",      "Left Field",      "Center Field", "Right Field", "DH"};

const int Draft::kPickSeconds[4] = {15, 30, 45, 60};
const int Draft::kStartPoints[4] = {14000, 16000, 18000, 20000};

uint8_t* FeWorkBuffer() {
  static uint8_t own[kFeWorkBufferBytes];
  return g_saveIcon != nullptr ? g_saveIcon : own;
}

// A club outside the table gets style 0, which mostly stays near the head of the list.
int DraftStyleOf(int club) { return club >= 0 && club < DraftBoard::kClubs ? DraftStyle[club] : 0; }

// Draws a club for each place and, when it is taken, steps to the next number, wrapping after 29.
// With 5 and 6 placed, a draw of 5 becomes 7. Every step rescans the places filled so far, and a
// free club is always left because k is below 30.
void Draft::OrderShuffle() {
  for (int k = 0; k < DraftBoard::kClubs; ++k) {
    int club = Below(DraftBoard::kClubs);
    for (bool taken = true; taken;) {
      taken = false;
      for (int j = 0; j < k; ++j)
        if (board->order[j] == club) {
          club = (club + 1) % DraftBoard::kClubs;
          taken = true;
          break;
        }
    }
    board->order[k] = static_cast<int8_t>(club);
  }
}

void Draft::SetUp(uint8_t* work) {
  // Zeroing also empties the category lists and marks every club as computer-run, so it must come
  // before anything is written to the board.
  std::memset(work, 0, kFeWorkBufferBytes);
  board = DraftBoard::Of(work);
  pick = round = complete = 0;
  timer = kTimerFrames;
  OrderShuffle();
  for (int c = 0; c < DraftBoard::kClubs; ++c) board->points[c] = kComputerPoints;
  for (int u = 0; u < 2; ++u) {
    const int club = userClub[u];
    // A user without a valid club is passed over, and no club is given to him.
    if (club < 0 || club >= DraftBoard::kClubs) continue;
    board->controller[club] = static_cast<uint8_t>(u + 1);
    // The options outside 0-3 that a stored screen might carry are taken as their nearest.
    timerOption[u] = kPickSeconds[Clamped(timerOption[u])] * 60;
    board->points[club] = kStartPoints[Clamped(pointsOption[u])];
  }
  // Player 0 is a real player, so an empty pick has to be -1 and not the zero left by the
  // clearing.
  for (auto& club : board->picks)
    for (int32_t& id : club) id = -1;
  for (int id = 0; id <= kLastPoolPlayer; ++id) {
    const PlayerRecord* p = LowMem_Player(id);
    // Slots from 840 up take part only when they have a first name.
    if (!p || (id >= kFirstCreatedSlot && p->FirstName()[0] == '\0')) continue;
    const int category = PlayerCategoryOf(id);
    if (category >= 0) board->categories[category].Append(id);
  }
  // Equal ratings go by id, so the order never depends on what the sort makes of ties.
  for (FranchiseList& l : board->categories)
    std::sort(l.ids, l.ids + l.count, [](int32_t a, int32_t b) {
      const int ra = SortRating(a), rb = SortRating(b);
      return ra != rb ? ra > rb : a < b;
    });
}

// Before round 11 a club needs each category it has not drafted yet; from then on the first
// shortage found decides: starters, bullpen, fielders, then a staff of ten pitchers. The last case
// draws random numbers, so even this const method moves the random sequence on.
int Draft::PickNeeds(int club, int32_t flags[kPlayerCategories]) const {
  const int n = round;
  if (n < 11) {
    for (int c = 0; c < kPlayerCategories; ++c) flags[c] = 1;
    for (int r = 0; r < n; ++r) {
      const int category = PlayerCategoryOf(board->picks[club][r]);
      if (category >= 0) flags[category] = 0;
    }
    if (n == 0) flags[kCategoryReliever] = 0;
  } else {
    for (int c = 0; c < kPlayerCategories; ++c) flags[c] = 0;
    int starters = 0, relievers = 0, fielders = 0;
    for (int r = 0; r < n; ++r) {
      const int category = PlayerCategoryOf(board->picks[club][r]);
      if (category == kCategoryStarter) ++starters;
      else if (category == kCategoryReliever || category == kCategoryCloser) ++relievers;
      else if (category > kCategoryCloser) ++fielders;
    }
    if (starters == 0) {
      flags[kCategoryStarter] = 1;
    } else if (relievers == 0) {
      flags[kCategoryReliever] = flags[kCategoryCloser] = 1;
    } else if (fielders < 9) {
      for (int c = kCategoryCatcher; c < kPlayerCategories; ++c) flags[c] = 1;
    } else if (starters + relievers < 10) {
      if (starters < 5) flags[kCategoryStarter] = 1;
      if (relievers < 5) flags[kCategoryReliever] = flags[kCategoryCloser] = 1;
    } else {
      // The draws may repeat a category, so four of them set between one and four flags.
      const int draws = starters < 5 || relievers < 5 ? 1 : 4;
      for (int d = 0; d < draws; ++d) flags[kCategoryCatcher + Below(9)] = 1;
    }
  }
  int set = 0;
  for (int c = 0; c < kPlayerCategories; ++c) set += flags[c] != 0;
  return set;
}

int Draft::ComputerCategory(int club) const {
  int32_t needs[kPlayerCategories];
  const int needed = PickNeeds(club, needs);
  const FranchiseList* lists = board->categories;
  int category = 0;
  if (round < 12) {
    // Starting at -1 lets even a list headed by a player rated 0 be chosen. On equal ratings the
    // earlier category wins.
    int best = -1;
    for (int c = 0; c < kPlayerCategories; ++c)
      if (needs[c] && lists[c].count > 0 && Rating(lists[c].ids[0]) > best) {
        best = Rating(lists[c].ids[0]);
        category = c;
      }
  } else if (needed > 0) {
    // Counts down over the needed categories only: with 3, 7 and 9 needed, k = 1 picks 7.
    int k = Below(needed);
    for (int c = 0; c < kPlayerCategories; ++c)
      if (needs[c] && k-- == 0) {
        category = c;
        break;
      }
  }
  // When no needed list had a player, category is still 0, so starters are tried before the
  // fallbacks.
  if (lists[category].count > 0) return category;
  if (category == kCategoryReliever && lists[kCategoryCloser].count > 0) return kCategoryCloser;
  if (category == kCategoryCloser && lists[kCategoryReliever].count > 0) return kCategoryReliever;
  // The fullest position list; when the positions have run dry, the fullest of all, and
  // none at all when the whole pool is empty.
  int fullest = -1;
  for (int c = kCategoryCatcher; c < kPlayerCategories; ++c)
    if (lists[c].count > 0 && (fullest < 0 || lists[c].count > lists[fullest].count)) fullest = c;
  if (fullest >= 0) return fullest;
  for (int c = 0; c < kPlayerCategories; ++c)
    if (lists[c].count > 0 && (fullest < 0 || lists[c].count > lists[fullest].count)) fullest = c;
  return fullest;
}

// Integer division can close the range, so it is widened to one row. For style 1, roll 59 and e =
// 8, tier 1 gives 8/20 = 0 to 8/4 = 2, rows 0 and 1.
void Draft::TierRange(int style, int roll, int e, int* lower, int* upper) {
  const int* ends = kTierEnds[style & 3];
  const int tier = roll <= ends[0] ? 3 : roll <= ends[1] ? 2 : roll <= ends[2] ? 1 : 0;
  static constexpr int kFrom[4][2] = {{0, 1}, {1, 20}, {1, 4}, {1, 2}};  // {numerator, divisor} of e
  static constexpr int kTo[4][2] = {{1, 20}, {1, 4}, {1, 2}, {3, 4}};
  *lower = e * kFrom[tier][0] / kFrom[tier][1];
  *upper = e * kTo[tier][0] / kTo[tier][1];
  if (*lower == *upper) ++*upper;
}

int Draft::ComputerRow(int club, int category) const {
  const FranchiseList& l = board->categories[category];
  int row;
  // Rounds count from 0: the first seven take one of the top two players, whatever the club's
  // style.
  if (round < 7) {
    row = Below(std::min<int>(l.count, 2));
  } else {
    int e = 0;
    while (e < l.count && Rating(l.ids[e]) >= 70) ++e;
    e = std::max(e, 1);
    int lower = 0, upper = 0;
    TierRange(DraftStyleOf(club), Below(100), e, &lower, &upper);
    row = lower + Below(upper - lower);
  }
  // The first player from there on whom the club's points cover by his rating; the last of
  // the list when none.
  for (int r = row; r < l.count; ++r)
    if (Rating(l.ids[r]) * 10 <= board->points[club]) return r;
  // This player may cost more than the club has left; PickMake then stops its points at zero.
  return l.count - 1;
}

int Draft::ComputerPick() {
  const int club = PickingClub();
  const int category = ComputerCategory(club);
  if (category < 0) {
    // Nobody is left to draft: the draft ends with the picks made so far.
    complete = 1;
    clubShown = userClub[0] >= 0 ? userClub[0] : 0;
    return 1;
  }
  return PickMake(category, ComputerRow(club, category));
}

int Draft::PickMake(int category, int row) {
  if (category < 0 || category >= kPlayerCategories) return 0;
  FranchiseList& l = board->categories[category];
  if (l.count <= 0 || row < 0 || row >= l.count) return 0;
  const int club = PickingClub();
  const int player = l.ids[row];
  lastCategory = category;
  board->picks[club][round] = player;
  const int salary = PlayerSalary(player);
  board->points[club] = salary > board->points[club] ? 0 : board->points[club] - salary;
  // Closing the gap keeps the list in order, which ComputerCategory relies on when it reads only
  // the head.
  std::memmove(&l.ids[row], &l.ids[row + 1], sizeof(int32_t) * static_cast<size_t>(l.count - row - 1));
  --l.count;
  if (++pick >= DraftBoard::kClubs) {
    pick = 0;
    if (++round >= DraftBoard::kRounds) {
      // Held at 24 so that round remains a valid index into picks after the last pick.
      round = DraftBoard::kRounds - 1;
      complete = 1;
      clubShown = userClub[0] >= 0 ? userClub[0] : 0;
    }
  }
  timer = kTimerFrames;
  return 1;
}

void Draft::RostersAccept() {
  // The chosen table stays in use afterwards; nothing here switches back.
  TeamTable_Use(seasonFlag ? TeamTableId::kB : TeamTableId::kA);
  for (int c = 0; c < DraftBoard::kClubs; ++c) {
    TeamRecord* t = TeamTable_Get(c);
    if (!t) continue;
    // The old players must go before the picks are added, or the club would keep both.
    t->roster.GroupsEmpty(false);
    for (int r = 0; r < DraftBoard::kRounds; ++r)
      if (board->picks[c][r] >= 0) t->roster.Add(board->picks[c][r]);
    t->roster.AutoArrange(false);
  }
}

// Adds up ten points per rating point, not the salaries charged: players rated 80 and 75 make
// 1550. Empty picks count nothing.
int Draft::ClubPointsTotal(int club) const {
  int total = 0;
  if (club < 0 || club >= DraftBoard::kClubs) return 0;
  for (int r = 0; r < DraftBoard::kRounds; ++r)
    if (board->picks[club][r] >= 0) total += Rating(board->picks[club][r]) * 10;
  return total;
}
