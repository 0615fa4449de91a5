// The screen contract every front-end page follows, and the helpers that screens of the
// shell, the season and the franchise share. Screens are built once at start-up, keep
// their fields between visits and are never freed.
#pragma once

#include <cstdint>

// Helpers that screens call on themselves: the hint text of the screen an exit leads
// to, and the league resets that start a new league, season or playoffs.
class FunctionHelper {
 public:
  // Shows in the hint balloon the GetTitle text of the screen that the current screen
  // would go to with `code` (asks the current screen's NextScreen once more).
  static void HintTitleSet(int code);
  // Before a new season, spring training, franchise or career: season statistics
  // cleared (mode 1 keeps those of players whose contract-years byte is negative),
  // pitching counter 25 at 100 for everyone, game logs, trades and flags reset.
  static void SeasonReset(int mode);
  // Once per cold start: fresh season lines, contract years, prospects and service.
  static void NewLeagueInit();
  static void PlayoffTreeReset();
  static void PlayerYearsAdvance();
  // The distance between two clubs from their club records; kept with the league helpers
  // though no standings line prints it.
  static int TravelDistance(int clubA, int clubB);
  // Games behind the leader in tenths of a game (the standings' "2.5"); under 0 when the
  // club has the better record in games though not in percentage.
  static int GamesBehind(int club, int leader);
};

class FeBaseScreen : public FunctionHelper {
 public:
  static constexpr int kTitleSize = 32;
  static constexpr int kTitleTextSize = 64;  // what GetTitle may write, terminator included

  FeBaseScreen() = default;
  virtual ~FeBaseScreen() = default;
  FeBaseScreen(const FeBaseScreen&) = delete;
  FeBaseScreen& operator=(const FeBaseScreen&) = delete;

  // One frame of the screen: 0 to stay, any other value ends it (1 forward, else back).
  virtual int Update() { return 0; }
  // The screen an exit code leads to; the base leads to the top screen.
  virtual int NextScreen(int code) {
    (void)code;
    return 0;
  }
  // Writes the text the hint balloon shows for this screen (at most 63 characters).
  virtual void GetTitle(char* out) { out[0] = '\0'; }

  // One frame of the pause a screen puts between its steps: counter frames and one more,
  // then the screen goes on to nextState.
  void WaitStep(int32_t& counter, int32_t nextState) {
    if (--counter < 0) {
      counter = 0;
      state = nextState;
    }
  }

  int32_t spare = 0;  // the base leaves it alone
  int32_t state = 0;  // 0 while being entered, and again once the screen has exited
  int32_t cursor = 0;
  int32_t previousScreen = 0;
  char title[kTitleSize] = {};
  int32_t exitCode = 0;
};

// The least form of a screen: it shows its GetTitle text (its table name when that is
// empty) in the middle of the screen and goes back on triangle. The screen manager makes it
// only for a table entry without a page of its own, which every one of the 63 has; the
// first visit of such an entry would print that it has none.
class FeTitleScreen : public FeBaseScreen {
 public:
  explicit FeTitleScreen(const char* className = "", const char* titleText = "");
  int Update() override;
  int NextScreen(int code) override;
  void GetTitle(char* out) override;

 protected:
  const char* className_;
  const char* titleText_;
  int32_t string_ = -1;
  int32_t said_ = 0;
};
