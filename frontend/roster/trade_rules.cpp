/*
 * Carries the trade screen from choosing two sides to changed rosters. Enter picks the team table
 * and the clubs, MarkToggle selects up to three players a side, and Confirm either carries the
 * exchange out or opens a box and leaves a question, which AnswerHandle then settles. Rows, marks
 * and the pending question are shared by these steps, and rows are cached counts that need a
 * Recount after a roster changes. While players move, the mark arrays briefly hold player numbers
 * instead of flags, until ListsRefresh clears them.
 */
#include <cstdio>
#include <cstring>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/trade_screen.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/trade_finder.h"
#include "frontend/season/transaction_log.h"
#include "frontend/shell/fe_pads.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_pools.h"

// Set before Enter. It selects table B, adds the farm group to the lists, asks for equal trade
// values between clubs and has trades recorded.
int32_t TradeScreen::leagueFlag = 0;
// Set before Enter. Side 1 then lists the free agents instead of a club, and the roster size
// checks for that side are dropped.
int32_t TradeScreen::freeAgentFlag = 0;

namespace {

constexpr int kFixedPlaces = 10;
// The least a club may be left with: 11 rows pass, 10 are refused.
constexpr int kMinimumRoster = 11;

int LastGroup(int withFarm) { return withFarm ? 4 : 3; }

}  // namespace

// Any player in group 1 or above makes all ten fixed places count, holes included, so 15 such
// players give 25 rows. With group 0 alone the count stops at its last filled place: players at
// places 0 and 6 give 7 rows.
int TradeRowCount(const Roster& roster, int withFarm) {
  int rest = 0;
  for (int g = 1; g <= LastGroup(withFarm); ++g) rest += roster.Count(g);
  if (rest > 0) return kFixedPlaces + rest;
  for (int place = kFixedPlaces - 1; place >= 0; --place)
    if (roster.PlayerInGroup(0, place) >= 0) return place + 1;
  return 0;
}

// Rows 0 to 9 are the fixed places, and later rows run through the groups in turn. With 4 players
// in group 1, row 16 becomes 6, then 2 after group 1 is passed, which is place 2 of group 2. A row
// past the end gives -1 and leaves the group at -1.
int TradeRowPlayer(const Roster& roster, int withFarm, int row, int* group) {
  if (group) *group = -1;
  if (row < 0) return -1;
  if (row < kFixedPlaces) {
    if (group) *group = 0;
    return roster.PlayerInGroup(0, row);
  }
  row -= kFixedPlaces;
  for (int g = 1; g <= LastGroup(withFarm); ++g) {
    if (row < roster.Count(g)) {
      if (group) *group = g;
      return roster.PlayerInGroup(g, row);
    }
    row -= roster.Count(g);
  }
  return -1;
}

int TradeScreen::RosterSize(int club) {
  const TeamRecord* t = TeamTable_Get(club);
  return t ? TradeRowCount(t->roster, leagueFlag) : 0;
}

// The table is chosen first because the club look-ups that follow read the table in use. Returning
// from the line-up screen keeps the clubs but still drops the marks and any open question.
void TradeScreen::Enter(bool fromLineup) {
  TeamTable_Use(leagueFlag ? TeamTableId::kB : TeamTableId::kA);
  PlayerStats::SetSelect(leagueFlag ? 1 : 0);
  MarksClear(1);
  MarksClear(2);
  // Collected before Recount, which only copies this count into the rows of side 1.
  if (freeAgentFlag) poolCount = FreeAgentsCollect(pool);
  if (!fromLineup) {
    // Only a user's club 1-29 is taken from the settings; anything else falls back.
    const int user1 = Setting(kSettingUser1Club), user2 = Setting(kSettingUser2Club);
    const bool user1Club = user1 >= 1 && user1 <= 29;
    if (freeAgentFlag) {
      club[0] = kFreeAgentClub;
      club[1] = user1Club ? user1 : 0;
    } else {
      club[0] = user1Club ? user1 : 0;
      // The fallback avoids side 1's club: with club 1 there it takes 2, otherwise 1.
      club[1] = (user2 >= 1 && user2 <= 29) ? user2 : (club[0] == 1 ? 2 : 1);
    }
  }
  Recount(1);
  Recount(2);
  value[0] = value[1] = 0;
  activeSide = rows[0] == 0 ? 2 : 1;
  question = kNoQuestion;
  SideValueShow(1);
  SideValueShow(2);
}

void TradeScreen::Recount(int side) {
  if (Pool(side)) {
    rows[0] = poolCount;
    return;
  }
  rows[side - 1] = RosterSize(club[side - 1]);
}

// Reads the roster as it stands now, so a row may name somebody else once a player has been
// removed.
int TradeScreen::PlayerOfRow(int side, int row) const {
  if (row < 0 || row >= rows[side - 1]) return -1;
  if (Pool(side)) return pool[row];
  const TeamRecord* t = TeamTable_Get(club[side - 1]);
  return t ? TradeRowPlayer(t->roster, leagueFlag, row) : -1;
}

// Counts the flags themselves, stopping at the end of the mark array even when the list is longer.
int TradeScreen::MarkCountOf(int side) const {
  const int32_t* marks = Marks(side);
  int n = 0;
  for (int row = 0; row < rows[side - 1] && row < MarkLimitRows(side); ++row) n += marks[row] != 0;
  return n;
}

int TradeScreen::SideValueShow(int side) {
  const int32_t* marks = Marks(side);
  int sum = 0;
  for (int row = 0; row < rows[side - 1] && row < MarkLimitRows(side); ++row)
    if (marks[row]) sum += PlayerTradeValue(PlayerOfRow(side, row));
  std::snprintf(valueText[side - 1], sizeof valueText[0], "TradeValue: ^c%d^%d", kFeRodTextPlain, sum);
  value[side - 1] = sum;
  return sum;
}

// The index is noted even when there is no box, since Confirm returns it.
void TradeScreen::MessageOpen(int index, int n1, int n2) {
  lastMessage = index;
  if (g_feMessageBox) g_feMessageBox->Open(index, n1, n2, 0);
}

// Returns 1 only when a mark changed. Unmarking is handled before the limit, so it still works
// with three players marked.
int TradeScreen::MarkToggle(int side, int row) {
  if (row < 0 || row >= rows[side - 1] || row >= MarkLimitRows(side)) return 0;
  const int player = PlayerOfRow(side, row);
  if (player < 0) return 0;  // an empty fixed place holds nobody to mark
  int32_t* marks = Marks(side);
  if (marks[row]) {
    marks[row] = 0;
    --markCount[side - 1];
    FeSoundPost(5);
  } else {
    // Carry has room for three players a side in the trade record.
    if (markCount[side - 1] >= 3) {
      FeSoundPost(10);
      return 0;
    }
    const PlayerRecord* p = LowMem_Player(player);
    PlayerStats* stats = p ? PlayerStats::Get(p) : nullptr;
    // Adding zero reads the pair without changing it. The last player number is refused along with
    // the injured.
    if (player == kPlayerCount - 1 || (stats && stats->BytePairAdd(0, 0) != 0)) {
      MessageOpen(182, 0, 0);
      return 0;
    }
    marks[row] = 1;
    ++markCount[side - 1];
    FeSoundPost(4);
  }
  SideValueShow(side);
  return 1;
}

// The first club is the one that would be over the limit, the second the one giving players.
void TradeScreen::TooMany(int clubA, int clubB) { MessageOpen(leagueFlag ? 175 : 174, clubA, clubB); }

// Returns 0 after an exchange, otherwise the number of the box opened. Sizes are worked out as
// they would be afterwards: 25 rows giving 1 and receiving 2 make 26, one over a limit of 25. For
// a one-sided selection the upper limit waits for AnswerHandle, because only the answer tells
// whether the players are released or signed.
int TradeScreen::Confirm() {
  const int a = MarkCountOf(1), b = MarkCountOf(2);
  const int A = rows[0], B = rows[1], L = Limit();
  const bool clubOn1 = !freeAgentFlag;
  question = kNoQuestion;
  if (a == 0 && b == 0) {
    MessageOpen(172, 0, 0);
  } else if (a == 0) {
    if (B - b < kMinimumRoster) {
      MessageOpen(178, club[1], 0);
    } else if (freeAgentFlag) {
      MessageOpen(179, club[1], club[0]);
      question = kReleaseFromSide2;
    } else {
      MessageOpen(173, club[1], club[0]);
      question = kReleaseOrSign2;
    }
  } else if (b == 0) {
    if (clubOn1 && A - a < kMinimumRoster) {
      MessageOpen(178, club[0], 0);
    } else if (clubOn1) {
      MessageOpen(173, club[0], club[1]);
      question = kReleaseOrSign1;
    } else {
      MessageOpen(180, club[1], 0);
      question = kSignFromPool;
    }
  } else if (clubOn1 && A - a + b < kMinimumRoster) {
    MessageOpen(178, club[0], 0);
  } else if (clubOn1 && A - a + b > L) {
    TooMany(club[0], club[1]);
  } else if (B - b + a < kMinimumRoster) {
    MessageOpen(178, club[1], 0);
  } else if (B - b + a > L) {
    TooMany(club[1], club[0]);
  } else if (leagueFlag && clubOn1 && SideValueShow(1) != SideValueShow(2)) {
    MessageOpen(181, 0, 0);
  } else {
    // ListsRefresh has already opened box 177 and set its question, so 0 does not mean that no box
    // is up.
    Carry();
    return 0;
  }
  return lastMessage;
}

void TradeScreen::Carry() {
  if (leagueFlag) {
    int32_t ids[2][3] = {{-1, -1, -1}, {-1, -1, -1}};
    for (int side = 1; side <= 2; ++side) {
      int n = 0;
      for (int row = 0; row < rows[side - 1] && row < MarkLimitRows(side) && n < 3; ++row)
        if (Marks(side)[row]) ids[side - 1][n++] = PlayerOfRow(side, row);
    }
    // Recorded before any removal, while the marks are still flags and the rows still lead to the
    // original players. Unused places stay -1.
    TradeList::PushFront(Setting(kSettingDay), club[0], ids[0], club[1], ids[1]);
  }
  const int rows1 = rows[0] < kPoolRows ? rows[0] : kPoolRows;
  const int rows2 = rows[1] < kClubRows ? rows[1] : kClubRows;
  // Both sides leave before anyone joins: an earlier addition to side 2 could shift the rows its
  // marks refer to. The pool needs no addition, as ListsRefresh collects it afresh.
  PlayersRemove(club[0], rows1, marks1, freeAgentFlag);
  PlayersRemove(club[1], rows2, marks2, 0);
  if (!freeAgentFlag) PlayersAdd(club[0], rows2, marks2);
  PlayersAdd(club[1], rows1, marks1);
  ListsRefresh(1, 1, 1);
}

// Turns the flags into player numbers in place, with -1 for unmarked rows, ready for PlayersAdd to
// read. Free agents are on no roster, so for them this conversion is all that happens.
void TradeScreen::PlayersRemove(int clubId, int count, int32_t* marks, int fromPool) {
  const int side = (marks == marks1) ? 1 : 2;
  // Every row's player is read before anyone leaves: removals move the rows below.
  for (int row = 0; row < count; ++row) marks[row] = marks[row] ? PlayerOfRow(side, row) : -1;
  if (fromPool) return;
  TeamRecord* t = TeamTable_Get(clubId);
  if (!t) return;
  for (int row = 0; row < count; ++row)
    if (marks[row] >= 0) t->roster.Remove(marks[row]);
}

void TradeScreen::PlayersAdd(int clubId, int count, const int32_t* ids) {
  TeamRecord* t = TeamTable_Get(clubId);
  if (!t) return;
  for (int i = 0; i < count; ++i)
    if (ids[i] >= 0) t->roster.Add(ids[i]);
}

void TradeScreen::MarksClear(int side) {
  std::memset(Marks(side), 0, sizeof(int32_t) * MarkLimitRows(side));
  markCount[side - 1] = 0;
}

// A side passed as 0 keeps its order, rows and marks. Arranging comes before counting, and side 2
// is done before the pool is collected.
void TradeScreen::ListsRefresh(int side1, int side2, int announce) {
  if (side2) {
    if (TeamRecord* t = TeamTable_Get(club[1])) t->roster.AutoArrange(leagueFlag != 0);
    MarksClear(2);
    Recount(2);
  }
  if (side1) {
    if (Pool(1)) {
      poolCount = FreeAgentsCollect(pool);
    } else if (TeamRecord* t = TeamTable_Get(club[0])) {
      t->roster.AutoArrange(leagueFlag != 0);
    }
    MarksClear(1);
    Recount(1);
  }
  activeSide = rows[0] == 0 ? 2 : 1;
  SideValueShow(1);
  SideValueShow(2);
  question = kNoQuestion;
  if (announce) {
    MessageOpen(177, 0, 0);
    // Set last, because the reset above would otherwise wipe out the question that box 177 asks.
    question = kComplete;
  }
}

// The question is taken and cleared first, so one confirmation is answered once. Backing out or
// exceeding the limit leaves the marks alone, and the user can change them and confirm again.
int TradeScreen::AnswerHandle(int button) {
  constexpr int kCross = 0x40, kCircle = 0x20, kSquare = 0x80;
  const int asked = question;
  question = kNoQuestion;
  const int a = MarkCountOf(1), b = MarkCountOf(2);
  const int L = Limit();
  switch (asked) {
    case kSignFromPool:
      if (button != kCross) return kBackToLists;
      if (rows[1] + a > L) {
        TooMany(club[1], club[0]);
        return kAnotherBox;
      }
      PlayersRemove(club[0], rows[0] < kPoolRows ? rows[0] : kPoolRows, marks1, 1);
      PlayersAdd(club[1], rows[0] < kPoolRows ? rows[0] : kPoolRows, marks1);
      ListsRefresh(1, 1, 1);
      return kAnotherBox;
    case kReleaseOrSign1:
      if (button == kCross) {
        PlayersRemove(club[0], rows[0], marks1, 0);
        ListsRefresh(1, 0, 1);
        return kAnotherBox;
      }
      if (button != kCircle) return kBackToLists;
      if (rows[1] + a > L) {
        TooMany(club[1], club[0]);
        return kAnotherBox;
      }
      PlayersRemove(club[0], rows[0], marks1, 0);
      PlayersAdd(club[1], rows[0], marks1);
      ListsRefresh(1, 1, 1);
      return kAnotherBox;
    case kReleaseFromSide2:
      if (button != kCross) return kBackToLists;
      PlayersRemove(club[1], rows[1], marks2, 0);
      // Side 1 is refreshed too, so that the pool picks up the released players.
      ListsRefresh(1, 1, 1);
      return kAnotherBox;
    case kReleaseOrSign2:
      if (button == kCross) {
        PlayersRemove(club[1], rows[1], marks2, 0);
        ListsRefresh(0, 1, 1);
        return kAnotherBox;
      }
      if (button != kCircle) return kBackToLists;
      if (rows[0] + b > L) {
        TooMany(club[0], club[1]);
        return kAnotherBox;
      }
      PlayersRemove(club[1], rows[1], marks2, 0);
      PlayersAdd(club[0], rows[1], marks2);
      ListsRefresh(1, 1, 1);
      return kAnotherBox;
    case kComplete:
      return button == kSquare ? kToLineup : kBackToLists;
    default:
      return kBackToLists;
  }
}

void TradeScreen::ClubStep(int side, int step) {
  MarksClear(side);
  if (Pool(side)) return;
  const int other = club[2 - side];
  int c = club[side - 1];
  do {
    // The second addition keeps a negative step in range: from club 0, a step of -1 gives -1, then
    // 29. The loop passes over the club on the other side.
    c = ((c + step) % kClubCount + kClubCount) % kClubCount;
  } while (c == other);
  club[side - 1] = c;
  Recount(side);
  SideValueShow(side);
}
