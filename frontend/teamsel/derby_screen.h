// The home-run contest set-up: the user browses the clubs, builds a line-up of 1 to 10
// entrants from their hitters (most home runs first), then gives each entrant a controller
// and sets the outs per round; accepting writes the contest into the settings and leads to
// the pre-game screen, whose first item starts the contest program.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "frontend/teamsel/teamsel_widgets.h"

// The contest line-up: filled places come first; an empty place holds player -1, league
// -1 and controller 0.
struct DerbyEntrants {
  static constexpr int kPlaces = 10;
  int32_t player[kPlaces];
  int32_t league[kPlaces];
  int32_t controller[kPlaces];
  void Clear();
};
extern DerbyEntrants g_derbyEntrants;

// The players of a club's 32 roster places (team table in use) by home runs of the selected
// statistics set, most first; returns how many.
int ClubHittersByHomeRuns(int club, int32_t out[32]);

class DerbyScreen;

// The rows of the screen's three lists: the shown club's hitters, the line-up, and the
// line-up with its controllers.
class DerbyTeamScroll : public teamsel::ScreenRows<DerbyScreen> {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
class DerbyLineupScroll : public teamsel::ScreenRows<DerbyScreen> {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};
class DerbyControllerScroll : public teamsel::ScreenRows<DerbyScreen> {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class DerbyScreen : public FeBaseScreen {
 public:
  static constexpr int kVisible = 12;
  DerbyScreen();
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  // The shown club's hitters by home runs (statistics set 0), most first.
  void CandidatesBuild();
  void Add();
  void Remove();
  void SettingsWrite();

  int32_t counter = 0, nextState = 0;
  int32_t club = 10;
  int32_t focus = 0;  // 0 the club's players, 1 the line-up
  int32_t candidates[32] = {};
  int32_t candidateCount = 0;
  int32_t clubRow = 0, lineupRow = 0, controllerRow = 0;
  int32_t entrantCount = 0;
  int32_t outs = 10;
  int32_t rods[2] = {-1, -1};
  // The club's list, the line-up's list (or the controller list on the controller phase),
  // and the line-up's place numbers.
  int32_t clubList = -1, lineupList = -1;
  int32_t places[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  DerbyTeamScroll teamRows;
  DerbyLineupScroll lineupRows;
  DerbyControllerScroll controllerRows;
  int32_t texts[4] = {-1, -1, -1, -1};  // club header, line-up title, card name, outs line
  int32_t logo = -1;
  // The player card under the line-up: position, "02 SEASON", three lines of figures, and
  // the mug shot; texts[2] holds the card's name.
  int32_t card[5] = {-1, -1, -1, -1, -1};
  int32_t mug = -1;
  int32_t bar = -1;
  // The dark plates behind the club's list and behind the line-up with its card: both
  // stand over the open ball park.
  int32_t plates[2] = {-1, -1};
  // The player the card shows (-1 none): the card is drawn from it once, as it is chosen;
  // kept so that what the card stands for can be asked of the screen.
  int32_t cardPlayer = -1;

 private:
  void LineupBuild();
  void ControllerBuild();
  void Hide();
  void Refresh();
  void Focus(int mode);
  void CardShow();
  int Recount() const;
  void Wait(int frames, int then);
};
