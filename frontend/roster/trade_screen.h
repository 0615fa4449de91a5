// The trade screen (screen 10): two player lists side by side, up to three marks a side, and
// the rules by which a confirmed selection becomes a trade, a release or a signing. In league
// mode it works on the league's team table, balances trade values and records trades as trade
// updates; in exhibition mode it works on the base table. In free-agent mode side 1 is the
// pool of free agents.
#pragma once

#include <cstdint>

#include "frontend/roster/player_panel.h"
#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

struct Roster;

constexpr int kFreeAgentClub = 32;

// Rows of a club's list: the ten fixed places first, then the other groups' players. A hole
// among the fixed places is an empty row; the rows run to the last player.
int TradeRowCount(const Roster& roster, int withFarm);
// The player of a row (-1 for an empty row or one past the end), and its group.
int TradeRowPlayer(const Roster& roster, int withFarm, int row, int* group = nullptr);

// The rows of the four lists: user 1 and 2 the sides' players, 3 and 4 their marked players.
class TradeRowsScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
// Each list's own source: the sides' players and each side's marked players.
class TradeTeam1Scroll final : public TradeRowsScroll {};
class TradeTeam2Scroll final : public TradeRowsScroll {};
class Selected1Scroll final : public TradeRowsScroll {};
class Selected2Scroll final : public TradeRowsScroll {};

class TradeScreen : public FeBaseScreen {
 public:
  static constexpr int kPoolRows = 865;
  static constexpr int kClubRows = 32;

  // Answers' questions: which message is waiting for a button.
  enum Question {
    kNoQuestion,
    kSignFromPool,     // 180
    kReleaseOrSign1,   // 173 about side 1
    kReleaseFromSide2, // 179
    kReleaseOrSign2,   // 173 about side 2
    kComplete,         // 177
  };
  enum Answer { kBackToLists = 0, kAnotherBox = 1, kToLineup = 2 };

  // Set by the menu that opens the screen.
  static int32_t leagueFlag;
  static int32_t freeAgentFlag;

  // The roster limit of the working mode.
  static int Limit() { return leagueFlag ? 32 : 25; }
  // Rows of a club's list in the team table in use.
  static int RosterSize(int club);

  // Entering: the mode's team table and statistics set, marks cleared, the pool built; the
  // clubs chosen anew unless the screen comes back from the line-up screen.
  void Enter(bool fromLineup);
  int PlayerOfRow(int side, int row) const;
  int SideValueShow(int side);
  // Cross on a row of a side. 1 when the mark changed.
  int MarkToggle(int side, int row);
  // Circle: the message it opens (0 when a trade was carried out without question; the
  // announcement then opens 177).
  int Confirm();
  // The button mask that closed the box.
  int AnswerHandle(int button);
  void PlayersRemove(int club, int rows, int32_t* marks, int fromPool);
  void PlayersAdd(int club, int count, const int32_t* ids);
  void ListsRefresh(int side1, int side2, int announce);
  void MarksClear(int side);
  // L1 (-1) or R1 (+1) on a side: the next club, skipping the other side's.
  void ClubStep(int side, int step);
  int MarkCountOf(int side) const;

  // The page: two lists side by side, the marked players under them, club names and values.
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  // One list row's text (side 1 or 2; marked lists 3 and 4).
  void RowFormat(int user, int row, int selected, char* text) const;
  // The player panel's lines for a player (three, or four for a reliever or closer); the
  // number of lines.
  static int PanelLines(int player, char lines[4][64]);

  int32_t club[2] = {0, 1};
  int32_t rows[2] = {};
  int32_t markCount[2] = {};
  int32_t value[2] = {};
  int32_t activeSide = 1;
  int32_t question = kNoQuestion;
  int32_t lastMessage = 0;  // the last message opened (for the screen and the tests)
  char valueText[2][32] = {};
  // Side 1's marks (room for the whole pool), side 2's and the pool's player ids.
  int32_t marks1[kPoolRows] = {};
  int32_t marks2[kClubRows] = {};
  int32_t pool[kPoolRows] = {};
  int32_t poolCount = 0;
  int32_t exitTarget = -1;  // 18 after LINEUP; kept so that coming back keeps the clubs
  int32_t counter = 0, nextState = 0;
  int32_t lists[4] = {-1, -1, -1, -1};
  int32_t names[2] = {-1, -1};
  int32_t values[2] = {-1, -1};
  RosterPlayerPanel panel;  // the highlighted player of the active side
  int32_t backing[2] = {-1, -1};  // a panel behind each side, so that its rows read over the park
  int32_t rod = -1;                // the backing rod across the top, a bar hanging behind each list
  TradeTeam1Scroll team1Scroll;
  TradeTeam2Scroll team2Scroll;
  Selected1Scroll selected1Scroll;
  Selected2Scroll selected2Scroll;

 private:
  bool Pool(int side) const { return side == 1 && freeAgentFlag; }
  int32_t* Marks(int side) { return side == 1 ? marks1 : marks2; }
  const int32_t* Marks(int side) const { return side == 1 ? marks1 : marks2; }
  int MarkLimitRows(int side) const { return side == 1 ? kPoolRows : kClubRows; }
  void MessageOpen(int index, int n1, int n2);
  void TooMany(int clubA, int clubB);
  void Carry();
  void Recount(int side);
  void PageBuild();
  void PageRefresh();
  void PanelRefresh();
  void PageLeave();
  int SelectedRow(int side) const;
};
