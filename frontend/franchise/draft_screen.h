// The draft (screen 12): the order of picks, the board with the category lists, the pick
// timer and the ticker of picks made, and the rosters view where the users accept the
// drafted clubs. Launched from the draft team select (team table A, back to the general
// manager's menu) or from the season set-up (team table B, back to it).
#pragma once

#include <cstdint>

#include "frontend/franchise/draft_board.h"
#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class DraftScreen;

// Rows of the draft's lists; the user value names the list: 0-2 the order's columns, 3 the
// shown category's players, 4 and 5 the shown club's picks 1-13 and 14-25.
class DraftRows : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
  DraftScreen* screen = nullptr;
};
// Each list's own source, in the order of their user values.
class DraftOrder1Scroller final : public DraftRows {};
class DraftOrder2Scroller final : public DraftRows {};
class DraftOrder3Scroller final : public DraftRows {};
class PlayerScroller final : public DraftRows {};
class Rosters1Scroller final : public DraftRows {};
class Rosters2Scroller final : public DraftRows {};

class DraftScreen : public FeBaseScreen {
 public:
  static constexpr int kSeasonSetup = 20, kRostersMenu = 3;

  DraftScreen();
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // The launch from the season set-up: the league's user clubs and levels.
  void SeasonLaunchSet();
  void RowFormat(int list, int row, int selected, char* text) const;
  // The texts of the board's lines (tests read them too).
  void PointsLine(char* out) const;
  void CategoryLabel(char* out) const;
  void TimerText(char* out) const;
  void TickerItem(char* out) const;
  // The rod across the top that the views' titles and the ticker stand on (-1 once let go).
  int32_t Rod() const { return rod_; }
  int32_t Panel() const { return panel_; }
  int32_t Band() const { return band_; }

  Draft draft;
  int32_t messageKind = 0;
  int32_t boardShown = 0;
  int32_t category = 0;
  int32_t counter = 0, nextState = 0;
  int32_t tickerCountdown = 0, tickerRound = 0, tickerPick = -1, tickerString = 0;
  int32_t lastMessage = 0;
  DraftOrder1Scroller order1Scroller;
  DraftOrder2Scroller order2Scroller;
  DraftOrder3Scroller order3Scroller;
  PlayerScroller playerScroller;
  Rosters1Scroller rosters1Scroller;
  Rosters2Scroller rosters2Scroller;

 private:
  enum View { kNone, kOrder, kBoard, kRosters };
  void Wait(int frames, int next);
  DraftRows* RowSource(int list);
  void ViewLeave(int next);
  void OrderViewBuild();
  void BoardBuild();
  void RostersBuild();
  void BoardRefresh();
  void RostersRefresh();
  void PickBegin();
  void HumanPickInput();
  void OrderInput();
  void RostersInput();
  void MessageWait();
  void MessageOpen(int message, int kind);
  void AfterPick(int pickedCategory);
  void TickerStep();
  void TimerStep();
  void Pause();

  int32_t view_ = kNone;
  int32_t title_ = -1;
  int32_t texts_[6] = {-1, -1, -1, -1, -1, -1};  // club, points, category, timer, totals, heading
  int32_t tickers_[3] = {-1, -1, -1};
  int32_t band_ = -1;
  int32_t panel_ = -1;
  int32_t rod_ = -1;
  int32_t lists_[3] = {-1, -1, -1};
};
