// The contest's two full-screen views: the standings board (a column of entrant rows per
// round, each row the entrant's home runs and longest ball of that round) and the winner
// screen (his name, picture, league logo, total home runs and longest ball). Both are drawn
// with the overlay's widgets and step once a frame until they are closed.
#pragma once

#include <cstdint>

class HomeRunContest;

struct ContestStandingsBoard {
  enum { kTaking = 0, kIntroducing = 1, kNotice = 2, kAnimating = 3, kClosed = 4 };
  enum { kModeIntroduction = 0, kModeAfterRound = 1, kModeMenu = 2 };
  static constexpr int kRowsMax = 16;  // 10 + 4 + 2

  // Builds and fades in the board; nothing while it is shown.
  void DerbyStandingsShow(const HomeRunContest& contest, int pad, int mode, int replay);
  // One frame: `pressed` the newly pressed buttons of the board's pad, `announcerIdle` the
  // commentary's idle flag, `noticeResult` the message box's result word. 1 when the board
  // is done.
  int DerbyStandingsUpdate(int pressed, int announcerIdle, int noticeResult);
  void DerbyStandingsClose();

  int shown = 0;
  int32_t state = kClosed;
  int pad = -1;
  int mode = 0;
  int replay = 0;
  int entrants = 0;
  int round = 0;
  int page = 0;
  float offset = 0.0f;  // how far a page turn has slid the board
  int rows = 0;
  float rowX[kRowsMax] = {}, rowY[kRowsMax] = {};
  int plates[kRowsMax][2] = {};
  int texts[kRowsMax] = {};
  int numbers[kRowsMax] = {};
  int entrantRow[10] = {};  // the first column's row text of each entrant
  int corner = -1;
  int32_t fadedIn = 0;
  int cursor = 0;
  // The entrant the announcer is to introduce next (-1 none); the caller asks for it and
  // clears it.
  int announce = -1;

 private:
  void DerbyStandingsHighlight(int entrant, int previous);
  void DerbyStandingsScroll(float by);
};

struct ContestWinnerScreen {
  enum { kTaking = 0, kAppearing = 1, kClosed = 2 };

  // Builds the screen; returns the winner's player id (the one remembered while shown).
  int WinnerShow(const HomeRunContest& contest, const uint8_t* settings, int pad);
  // One frame with the pad's newly pressed buttons; 1 once the screen has closed.
  int WinnerUpdate(int pressed);
  void WinnerClose();

  int shown = 0;
  int32_t state = kClosed;
  int pad = -1;
  int player = -1;
  int rod = -1;
  int title = -1, name = -1, total = -1, longest = -1;
  int logo = -1;
  int mug = -1;
};
