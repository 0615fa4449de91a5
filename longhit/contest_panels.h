// The contest's panels while an entrant bats: the batter panel (his home runs, outs and
// best distance of the round) and the distance meter (how far the ball in play has gone).
// Each panel is absent or shown; showing it again on the same side changes nothing, on the
// other side builds it anew there.
#pragma once

#include <cstdint>

class HomeRunContest;

// The side of the screen the panels take: the right (1) for a batter whose batting-side
// flag is set, the left (0) otherwise and always with the camera behind the pitcher
// (settings byte 9 = 4).
int ContestPanelSide(int cameraSetting, int battingSideFlag);

struct ContestBatterPanel {
  // Side 0 or 1; 2 keeps the side last used.
  void BatterPanelShow(const HomeRunContest& contest, int entrant, int side);
  void BatterPanelUpdate(const HomeRunContest& contest);
  // The entrant's home runs and outs and his longest ball of the round into their texts.
  void BatterPanelValuesSet(const HomeRunContest& contest);
  void BatterPanelHide();
  // Out (1): faded away, freed when asked. In (0): back, built anew when `side` differs.
  void BatterPanelFade(const HomeRunContest& contest, int out, int freeWhenDone, int side);

  int shown = 0;
  int side = 0;
  int entrant = 0;
  int plates[2] = {-1, -1};
  int boxes[6] = {-1, -1, -1, -1, -1, -1};
  int name = -1;
  int number = -1;
  int header = -1;
  int values[3] = {-1, -1, -1};  // HR, OUT, BEST
};

struct ContestDistanceMeter {
  void DistanceMeterShow(int side);
  // The distance readout in whole feet.
  void DistanceMeterTextSet(float readout);
  void DistanceMeterDigitsHide(int hidden);
  void DistanceMeterHide();
  void DistanceMeterFade(int out, int freeWhenDone, int side);

  int shown = 0;
  int side = 0;
  int digitsHidden = 1;
  int objects[5] = {-1, -1, -1, -1, -1};  // frame, two bands, two digit plates
  int text = -1;
  int title = -1;
};

// The batter card's statistics line: HR, RBI and Avg labels in colour 2, each followed by
// its value in colour 0, the average without its leading zero.
void ContestCardStatsFormat(char* out, int size, int homeRuns, int runsBattedIn, float average);

// The card of the entrant coming up: his league's logo, number, name and his line of the
// contest so far.
struct ContestBatterCard {
  void BatterCardShow(const HomeRunContest& contest, const uint8_t* settings, int entrant);
  void BatterCardFade(int out, int freeWhenDone);
  void BatterCardHide();

  int shown = 0;
  int rod = -1;
  int objects[3] = {-1, -1, -1};  // league logo, contest logo, backdrop
  int box = -1;
  int texts[2] = {-1, -1};        // number and name, statistics
};

// The overlay object of a league's logo: 37 for the second league (1), 38 for the first.
int ContestLeagueLogo(int league);

// The three panels dimmed while a menu is up (1) and brought back (0) on the batter's side.
struct ContestPanels {
  ContestBatterCard* card;
  ContestBatterPanel* panel;
  ContestDistanceMeter* meter;
  void ContestPanelsDim(const HomeRunContest& contest, const uint8_t* settings, int dim);
  // Closes all three.
  void ContestPanelsHide();
};
