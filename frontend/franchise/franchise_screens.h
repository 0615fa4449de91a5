// Franchise mode's screens: the team select that deals the weak squads and starts the mode
// (screen 32), the player pool where the user buys and sells (33), the franchise manager's
// menu (43) and the franchise info of every club (34).
#pragma once

#include <cstdint>

#include "frontend/season/franchise.h"
#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

struct Roster;

// The club a user setting names, when it names one of the 30 (else -1).
int FranchiseClubOf(int setting);
// Row r of a roster counted over its filled places only, so that a hole in the ten fixed
// places neither shows an empty row nor hides the last player; -1 past the end.
int RosterRowPlayer(const Roster& roster, int row);
int RosterRowCount(const Roster& roster);
// The message a buy (pool side) or a sell (roster side) of the player by the club opens:
// a refusal (277-282) or the confirmation (283, 284).
int FranchiseBuyCheck(int club, int player);
int FranchiseSellCheck(int club, int player);
// The info screen's texts for a club: record, streak, value and roster count.
void FranchiseRecordText(int club, char* out);
void FranchiseStreakText(int club, char* out);

// Rows of the franchise screens' lists; the user value names the list: 0 the team select's
// squad, 1 and 2 the player pool's roster and pool, 3 the info screen's roster.
class FranchiseRows : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
// Each list's own source.
class FranchiseSelTeamScroll final : public FranchiseRows {};
class FranchiseTeamScroll final : public FranchiseRows {};
class FranchisePoolScroll final : public FranchiseRows {};
class FranchiseInfoScroll final : public FranchiseRows {};

class FranchiseTselScreen : public FeBaseScreen {
 public:
  static constexpr int kSeasonSetup = 20;
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  void Input();
  void HelpInput();
  void SquadRow(int row, char* out) const;

  int32_t club = 10, skill = 0, optionRow = 0, helpPage = 0;
  int32_t counter = 0, nextState = 0;
  FranchisePool* pool = nullptr;
  FranchiseSelTeamScroll squadScroll;

 private:
  void Refresh();
  void Leave(int code, int sound);
  // name, division, skill, user, value; the right panel's "Roster" and its column header
  int32_t texts_[7] = {-1, -1, -1, -1, -1, -1, -1};
  int32_t list_ = -1;
  int32_t logo_ = -1;
  int32_t panels_[2] = {-1, -1};
};

class FranchisePoolScreen : public FeBaseScreen {
 public:
  static constexpr int kLineupScreen = 18;
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  void Input();
  int SelectedPlayer(int whichSide) const;
  void RosterRow(int row, int selected, char* out) const;
  void PoolRow(int row, int selected, char* out) const;

  int32_t side = 0, club = 0, pendingPlayer = -1, category = 0;
  int32_t lastMessage = 0;
  int32_t counter = 0, nextState = 0;
  FranchisePool* pool = nullptr;
  FranchiseTeamScroll teamScroll;
  FranchisePoolScroll poolScroll;

 private:
  void Refresh(bool resetRows);
  void MessageOpen(int message);
  void Leave(int code, int sound);
  int32_t texts_[4] = {-1, -1, -1, -1};  // club, category, team value, player value
  int32_t lists_[2] = {-1, -1};
  int32_t panels_[2] = {-1, -1};
};

class FranchiseScreen : public FeBaseScreen {
 public:
  static const int kTargets[5];
  int Update() override;
  int NextScreen(int code) override;
};

class FranchiseInfoScreen : public FeBaseScreen {
 public:
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;
  void Texts(char out[5][128]) const;
  void RosterRow(int row, int selected, char* out) const;

  int32_t club = 0;
  int32_t counter = 0, nextState = 0;
  FranchiseInfoScroll rosterScroll;

 private:
  void Refresh();
  int32_t texts_[6] = {-1, -1, -1, -1, -1, -1};
  int32_t list_ = -1;
  int32_t logo_ = -1;
  int32_t panels_[2] = {-1, -1};
};
