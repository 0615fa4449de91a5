// The table of the front end's 63 screens, the current one stepped once a frame, the
// title rod handed from screen to screen, and the resume that books the game a match
// program has just finished and picks the first screen.
#pragma once

#include <cstdint>

#include "frontend/shell/fe_base_screen.h"

enum ScreenId : int32_t {
  kScreenTop = 0,
  kScreenSelgame = 1,
  kScreenQstart = 2,
  kScreenRosters = 3,
  kScreenUserrec = 4,
  kScreenMemload = 5,
  kScreenMemsave = 6,
  kScreenSeason = 7,
  kScreenSelteam = 8,
  kScreenPlayoffs = 9,
  kScreenPregame = 14,
  kScreenSpring = 15,
  kScreenDerby = 16,
  kScreenOptions = 17,
  kScreenLineup = 18,
  kScreenStadsel = 19,
  kScreenSeasonn = 20,
  kScreenSched = 21,
  kScreenExhibitionSelTeam = 24,
  kScreenPlayer1SelTeam = 25,
  kScreenPlayer2SelTeam = 26,
  kScreenTips = 31,
  kScreenPoTree = 39,
  kScreenPostGame = 40,
  kScreenSprnstat = 45,
  kScreenSpsched = 46,
  kScreenCount = 63,
};

class FeScreenManager {
 public:
  // Builds the 63 screens in id order and writes each one's table name.
  FeScreenManager();
  // The program never ends its manager; tests do, and the screens it made go with it.
  ~FeScreenManager();
  FeScreenManager(const FeScreenManager&) = delete;
  FeScreenManager& operator=(const FeScreenManager&) = delete;

  // Once a frame: the current screen runs; an exit moves to the screen it names, and
  // only a forward exit (code 1) writes the new screen's way back.
  void Step();
  // Once per start, before the first frame: books a finished game by game type, plays
  // the movie that goes with it and chooses the first screen; the hint balloon shows
  // that screen's title.
  void Resume(int cold);

  void TitleRodSet(int rod) { titleRod = rod; }
  int TitleRodGet() const { return titleRod; }
  FeBaseScreen* Screen(int id) const { return id >= 0 && id < kScreenCount ? table[id] : nullptr; }
  FeBaseScreen* Current() const { return Screen(currentScreen); }
  // Tests put their own screens in the table.
  void ScreenPut(int id, FeBaseScreen* screen);

  int32_t currentScreen = 0;
  int32_t titleRod = -1;
  FeBaseScreen* table[kScreenCount] = {};

 private:
  FeBaseScreen* made_[kScreenCount] = {};
};

extern FeScreenManager* g_feScreenManager;

// The movie that the resume after a playoff game plays for a series code (1-5); null for
// other codes.
const char* FePlayoffMovie(int seriesCode);

// The class name, the table name and the GetTitle text of a screen id (tests, least forms).
struct FeScreenInfo {
  const char* className;
  const char* title;
  const char* getTitle;
};
const FeScreenInfo& FeScreenInfoGet(int id);

// Halts with a message naming the screen and the id when a screen leads outside the table.
void FeScreenIdCheck(int from, int id);
