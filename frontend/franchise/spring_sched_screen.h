// The spring schedule (screen 46): the six spring games of the rookie's club against the
// other clubs of its division, the results of those played, and the next one launched into
// the match program.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

class SpschedScreen;

class SpschedScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
  SpschedScreen* screen = nullptr;
};

struct SpringGame {
  int32_t opponent = -1;
  int32_t home = 0;  // 1: the user's club plays at home (the odd games, at night)
};

class SpschedScreen : public FeBaseScreen {
 public:
  static constexpr int kGames = 6;

  SpschedScreen() { scroll.screen = this; }

  // The six games of `club` (0-29): the other clubs of its division from its first club in
  // id order, wrapping; false (and no games) for a club outside the 30.
  static bool GamesBuild(int club, SpringGame games[kGames]);
  // The settings of spring game `i` of the user's club, written as the match program reads
  // them (byte 2 the visitors, 3 the home club), the two game teams prepared from the league
  // table, game type 4.
  static void GameSetUp(int club, int i, const SpringGame& game);
  // The stadium of game `i`: one of the five spring parks 30-34.
  static int Stadium(int club, int i) { return (club + i) % 5 + 30; }
  void RowFormat(int row, int selected, char* text) const;

  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

  SpringGame games[kGames];
  int32_t club = 255;
  int32_t count = kGames;
  int32_t played = 0;
  SpschedScroll scroll;
  int32_t counter = 0;
  int32_t boxes[6] = {-1, -1, -1, -1, -1, -1};  // the list's, the status scale's, the two logos', the VS,
                                                // the plate behind "ZOR STATUS"
  int32_t strings[5] = {-1, -1, -1, -1, -1};  // header, ZOR STATUS, two scale lines, VS
  int32_t list = -1;
  int32_t rod = -1;
  int32_t logos[2] = {-1, -1};

 private:
  void Build();
  void Leave();
  bool Launchable() const;
};
