// The league leaders (screen 29): the players or the clubs of a league ranked in one of 19
// season statistics, with the selected entry's picture or club model and value beside the
// list. The category, league and mode chosen stay between visits.
#pragma once

#include <cstdint>

#include "core/league_data.h"
#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class LeaderScreen;

class LeaderScreenScroll : public ScrollStrings {
 public:
  explicit LeaderScreenScroll(const LeaderScreen* owner) : owner_(owner) {}
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;

 private:
  const LeaderScreen* owner_;
};

struct LeaderCategory {
  const char* name;
  int statistic;
  int batting;
  const char* unit;
};

class LeaderScreen : public FeBaseScreen {
 public:
  static constexpr int kCategories = 19;
  static constexpr int kMostPlayers = 50;  // qualified players listed at most
  static constexpr int kChosenRow = 20;    // the chosen row's colour: gold
  static const LeaderCategory kCategory[kCategories];

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // Ranks the league's clubs or qualified players in the category into ids/count.
  void RankingBuild();
  // The value text of an entry in the category ("" for none).
  void ValueFormat(int id, char* out) const;
  // Whether a player qualifies to be ranked in a category (plate appearances, innings and
  // starts, or a value above zero).
  static bool Qualifies(int player, int category);

  int category = 0, league = 0, mode = 0;  // mode 0 players, 1 clubs
  // Every roster place of every club: the list builders write one id per occupied place.
  int32_t ids[kClubCount * 32] = {};
  int count = 0;
  int counter = 0, nextState = 0;
  int32_t listRod = -1, panelRod = -1, mug = -1, clubModel = -1, leagueModel = -1;
  int32_t frame = -1;  // the box framing the panel: name line, mug shot or club model, value line
  int32_t rowsBacking = -1;  // the opaque flat bar over the list rod's hanging bar's fill
  int32_t leagueName = -1, nameLine = -1, valueLine = -1, titleString = -1, glyphs = -1, notice = -1, list = -1;
  LeaderScreenScroll source{this};

 private:
  void Recompute(bool taking);
  void PanelFill();
  void LeagueShow();
  void Leave();
};
