#include "longhit/contest_overlay.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "longhit/contest_test_world.h"
#include "longhit/home_run_contest.h"

namespace {

constexpr int kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kRight = 0x2000, kConfirm = 0x40, kBack = 0x10,
              kStart = 0x0800, kSelect = 0x0100;

// The overlay's surroundings as a script: controllers 1 and 2 (0 and 1), the message box
// as the answer the test gives, and every call the overlay makes.
class ScriptedHost : public ContestOverlayHost {
 public:
  // The match's screens read the words the frame's read left, not the controllers.
  void PadsRead() override {
    for (int pad = 0; pad < 2; ++pad) read[pad] = pressed[pad];
  }
  int PadConnectedBool(int pad) override { return pad >= 0 && pad < 2 && connected[pad]; }
  int PadPressedGet(int pad) override { return pad >= 0 && pad < 3 ? pressed[pad] : 0; }
  int PadHeldGet(int pad) override { return pad >= 0 && pad < 2 ? held[pad] : 0; }
  void PadRepeatSet(int on) override { repeat = on; }
  int BatterPadGet() override { return batterPad; }
  int WinnerStateBool() override { return winnerState; }
  int AnnouncerIdleBool() override { return 1; }
  int ReplayFlagGet() override { return 0; }
  const HomeRunContest& ContestGet() override { return contest; }
  uint8_t* SettingsGet() override { return settings; }
  void ButtonBarSet(int up) override { buttonBar = up; }
  void MessageOpen(int number) override { opened.push_back(number); }
  int MessageAnswerGet() override { return std::exchange(answer, 0); }
  int MessageWaitingBool() override { return 1; }
  void MessageClose() override { ++closed; }
  void PanelsDim(int dim) override { dims.push_back(dim); }
  void OverlayHide(int hide) override { hides.push_back(hide); }
  void QuitStart() override { ++quits; }
  void Restart(int selectHeld) override { restarts.push_back(selectHeld); }
  void BattingViewOpen(int pad) override { battingView = pad; }
  // Triangle on the controller that opened it closes the batting view.
  int BattingViewUpdate() override { return battingView >= 0 && (read[battingView] & kBack) ? 1 : 0; }

  int connected[2] = {1, 1};
  int pressed[3] = {};
  int held[2] = {};
  int repeat = 0, batterPad = 0, winnerState = 0, buttonBar = 0, answer = 0, closed = 0, quits = 0;
  int battingView = -1;
  int read[2] = {};
  HomeRunContest contest;
  uint8_t settings[104] = {};
  std::vector<int> opened, dims, hides, restarts;
};

std::vector<std::pair<int, int>> g_events;  // (event, first word) of events 22, 23 and 5
std::vector<int> g_sounds;

int Heard(int event, const void* payload, uint64_t) {
  const int word = payload != nullptr ? static_cast<const int32_t*>(payload)[0] : 0;
  if (event == EVENT_INTERFACE_SOUND) g_sounds.push_back(word);
  else g_events.emplace_back(event, word);
  return 0;
}

class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    EventMan::Init();
    for (int e : {int(EVENT_INTERFACE_SOUND), 5, 22, 23}) EventMan::Subscribe(e, Heard, 0, 2);
    g_events.clear();
    g_sounds.clear();
    host = ScriptedHost{};
    overlay.Bind(&host);
    host.contest.entrantCount = 2;
  }
  void TearDown() override { EventMan::Init(); }
  // One frame with these buttons newly pressed on controller `pad` (0 or 1; 2 a third).
  void Press(int pad, int buttons) {
    host.pressed[pad] = buttons;
    overlay.Update(1.0f / 60.0f);
    host.pressed[pad] = 0;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) overlay.Update(1.0f / 60.0f);
  }
  // The pause menu opened by `pad` and faded in, item `item` selected.
  void PauseOn(int pad, int item = 0) {
    Press(pad, kStart);
    ASSERT_EQ(overlay.screen, ContestOverlay::kPauseMenu);
    Frames(ContestMenu::kOpenFrames);
    ASSERT_EQ(overlay.pauseMenu.state, ContestMenu::kReady);
    for (int i = 0; i < item; ++i) Press(pad, kDown);
  }
  // Frames until the screen changes from `from` (at most 40); the frames taken, or -1.
  int Leave(int from) {
    for (int i = 1; i <= 40; ++i) {
      overlay.Update(1.0f / 60.0f);
      if (overlay.screen != from) return i;
    }
    return -1;
  }
  ScriptedHost host;
  ContestOverlay overlay;
};

TEST_F(Overlay, StartOnEitherControllerOpensThePauseMenuThatControllerAloneWorks) {
  for (int pad : {0, 1}) {
    SetUp();
    PauseOn(pad);
    EXPECT_EQ(overlay.menuPad, pad);
    EXPECT_EQ(overlay.paused, 1);
    EXPECT_EQ(host.dims, std::vector<int>{1}) << "the contest's panels dimmed";
    EXPECT_EQ(host.buttonBar, 1);
    EXPECT_EQ(host.repeat, 1);
    EXPECT_EQ(g_events, (std::vector<std::pair<int, int>>{{22, 0}}));
    // The other controller moves nothing; this one does.
    Press(1 - pad, kDown);
    EXPECT_EQ(overlay.pauseMenu.selected, 0);
    Press(pad, kDown);
    EXPECT_EQ(overlay.pauseMenu.selected, 1);
  }
}

TEST_F(Overlay, StartOnAThirdControllerOrWhileTheWinnerIsShownOpensNothing) {
  Press(2, kStart);
  EXPECT_EQ(overlay.screen, ContestOverlay::kPlay);
  host.winnerState = 1;
  Press(0, kStart);
  EXPECT_EQ(overlay.screen, ContestOverlay::kPlay);
  EXPECT_EQ(overlay.paused, 0);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(Overlay, BackStartAndResumeGameAllResumePlay) {
  for (int how : {kBack, kStart, kConfirm}) {
    SetUp();
    PauseOn(1, how == kConfirm ? 0 : 2);
    Press(1, how);
    EXPECT_EQ(Leave(ContestOverlay::kPauseMenu), ContestMenu::kCloseFrames) << how;
    EXPECT_EQ(overlay.screen, ContestOverlay::kPlay);
    EXPECT_EQ(overlay.paused, 0);
    EXPECT_EQ(host.dims, (std::vector<int>{1, 0})) << "the panels back";
    EXPECT_EQ(host.buttonBar, 0);
    EXPECT_EQ(host.repeat, 0);
    EXPECT_EQ(g_events.back(), std::make_pair(23, 0));
    EXPECT_EQ(overlay.pauseMenu.selected, 0) << "opened again on Resume Game";
  }
}

TEST_F(Overlay, RestartAndQuitAreAskedAndHandedToTheFlow) {
  // Restart answered with back: the menu stays, Restart still selected.
  PauseOn(0, 4);
  Press(0, kConfirm);
  EXPECT_EQ(host.opened, std::vector<int>{ContestMenu::kConfirmRestart});
  host.answer = kBack;
  Frames(1);
  EXPECT_EQ(overlay.pauseMenu.state, ContestMenu::kReady);
  EXPECT_EQ(overlay.pauseMenu.ChoiceGet(), ContestMenu::kRestart);
  // Confirmed with select held: the contest restarts with the flag.
  Press(0, kConfirm);
  host.held[1] = kSelect;
  host.answer = kConfirm;
  EXPECT_EQ(Leave(ContestOverlay::kPauseMenu), ContestMenu::kCloseFrames + 1);
  EXPECT_EQ(host.restarts, std::vector<int>{1});
  EXPECT_EQ(overlay.paused, 0);
  EXPECT_EQ(overlay.screen, ContestOverlay::kPlay);
  EXPECT_EQ(g_events.back(), std::make_pair(23, 2));
  EXPECT_EQ(host.quits, 0);

  // Quit: the flow's fade out starts and the overlay is done.
  host.held[1] = 0;
  PauseOn(0, 5);
  Press(0, kConfirm);
  ASSERT_EQ(host.opened.size(), 3u) << "Restart asked twice, then Quit";
  EXPECT_EQ(host.opened.back(), ContestMenu::kConfirmQuit);
  host.answer = kConfirm;
  Leave(ContestOverlay::kPauseMenu);
  EXPECT_EQ(overlay.screen, ContestOverlay::kLeaving);
  EXPECT_EQ(host.quits, 1);
  EXPECT_EQ(g_events.back(), std::make_pair(23, 1));
  Press(0, kStart);
  EXPECT_EQ(overlay.screen, ContestOverlay::kLeaving) << "nothing opens once leaving";
}

TEST_F(Overlay, ScreensOpenedFromThePauseMenuReturnToIt) {
  struct Case {
    int item, screen;
  } cases[] = {{1, ContestOverlay::kStandingsMenu}, {2, ContestOverlay::kBattingView}, {3, ContestOverlay::kOptions}};
  for (const Case& c : cases) {
    SetUp();
    PauseOn(1, c.item);
    Press(1, kConfirm);
    Leave(ContestOverlay::kPauseMenu);
    ASSERT_EQ(overlay.screen, c.screen) << c.item;
    EXPECT_EQ(overlay.paused, 1);
    // Closed with back once up.
    Frames(2);
    Press(1, kBack);
    Leave(c.screen);
    EXPECT_EQ(overlay.screen, ContestOverlay::kPauseMenu) << c.item;
    EXPECT_EQ(overlay.pauseMenu.selected, c.item) << "opened again on the item chosen";
    EXPECT_EQ(overlay.paused, 1);
  }
}

// The board closed by a button is left at once, and the next request (the next round's end,
// the pause menu's Standings again) finds it free to build a new one.
TEST_F(Overlay, EveryRoundEndAndEveryStandingsChoiceShowsTheBoard) {
  host.contest.entrantCount = 3;
  for (int round = 0; round < 3; ++round) {
    overlay.FlowStandingsOpen(1);
    ASSERT_EQ(overlay.screen, ContestOverlay::kStandingsRound);
    ASSERT_EQ(overlay.board.shown, 1) << "round " << round;
    Frames(2);
    Press(0, kConfirm);
    Leave(ContestOverlay::kStandingsRound);
    ASSERT_EQ(overlay.screen, ContestOverlay::kPlay) << round;
    Frames(2);
  }
  for (int choice = 0; choice < 2; ++choice) {
    PauseOn(0, 1);
    Press(0, kConfirm);
    Leave(ContestOverlay::kPauseMenu);
    ASSERT_EQ(overlay.screen, ContestOverlay::kStandingsMenu) << choice;
    ASSERT_EQ(overlay.board.shown, 1) << "Standings chosen " << choice + 1 << " times";
    Frames(2);
    Press(0, kBack);
    Leave(ContestOverlay::kStandingsMenu);
    ASSERT_EQ(overlay.screen, ContestOverlay::kPauseMenu) << choice;
    Frames(ContestMenu::kOpenFrames);
    Press(0, kBack);
    Leave(ContestOverlay::kPauseMenu);
    ASSERT_EQ(overlay.screen, ContestOverlay::kPlay) << choice;
  }
}

TEST_F(Overlay, APulledBatterControllerHoldsTheContestUntilItIsBack) {
  struct Case {
    int pad, notice;
  } cases[] = {{0, 305}, {1, 306}};
  for (const Case& c : cases) {
    SetUp();
    host.batterPad = c.pad;
    // The other controller going does not matter.
    host.connected[1 - c.pad] = 0;
    Frames(2);
    EXPECT_EQ(overlay.screen, ContestOverlay::kPlay);
    host.connected[c.pad] = 0;
    Frames(1);
    EXPECT_EQ(overlay.screen, ContestOverlay::kNotice);
    EXPECT_EQ(host.opened, std::vector<int>{c.notice});
    EXPECT_EQ(overlay.paused, 1);
    EXPECT_EQ(host.hides, std::vector<int>{1});
    Frames(30);
    EXPECT_EQ(overlay.screen, ContestOverlay::kNotice);
    host.connected[c.pad] = 1;
    Frames(1);
    EXPECT_EQ(overlay.screen, ContestOverlay::kPlay);
    EXPECT_EQ(overlay.paused, 0);
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(host.hides, (std::vector<int>{1, 0}));
  }
  // Not while the winner is shown.
  SetUp();
  host.winnerState = 1;
  host.connected[0] = 0;
  Frames(2);
  EXPECT_EQ(overlay.screen, ContestOverlay::kPlay);
}

// At the contest's end the flow shows the winner with no menu before him: the button bar
// comes up for his BACK prompt and held buttons repeat.
TEST_F(Overlay, TheWinnerAtTheEndPutsUpTheButtonBar) {
  ASSERT_EQ(host.buttonBar, 0);
  ASSERT_EQ(host.repeat, 0);
  overlay.WinnerShow();
  EXPECT_EQ(overlay.winner.shown, 1);
  EXPECT_EQ(host.buttonBar, 1);
  EXPECT_EQ(host.repeat, 1);
}

TEST_F(Overlay, TheEndMenuLeadsToTheBoardAndTheWinnerAndBack) {
  overlay.EndMenuOpen();
  EXPECT_EQ(overlay.screen, ContestOverlay::kEndMenu);
  EXPECT_EQ(overlay.endMenuOpened, 1);
  Frames(ContestMenu::kOpenFrames);
  // Any controller works it.
  Press(1, kDown);
  Press(0, kConfirm);
  Leave(ContestOverlay::kEndMenu);
  ASSERT_EQ(overlay.screen, ContestOverlay::kWinner);
  EXPECT_EQ(overlay.winner.shown, 1);
  Press(1, kConfirm);
  Leave(ContestOverlay::kWinner);
  EXPECT_EQ(overlay.screen, ContestOverlay::kEndMenu);
  Frames(ContestMenu::kOpenFrames);
  Press(0, kUp);
  Press(0, kConfirm);
  Leave(ContestOverlay::kEndMenu);
  ASSERT_EQ(overlay.screen, ContestOverlay::kStandingsMenu);
  Frames(3);
  Press(1, kBack);
  Leave(ContestOverlay::kStandingsMenu);
  EXPECT_EQ(overlay.screen, ContestOverlay::kEndMenu);
  // Back and start do not leave it; Restart starts the contest again.
  Frames(ContestMenu::kOpenFrames);
  Press(0, kBack);
  Press(0, kStart);
  EXPECT_EQ(overlay.screen, ContestOverlay::kEndMenu);
  Press(0, kDown);
  Press(0, kDown);
  Press(0, kConfirm);
  host.answer = kConfirm;
  Leave(ContestOverlay::kEndMenu);
  EXPECT_EQ(overlay.screen, ContestOverlay::kPlay);
  EXPECT_EQ(overlay.endMenuOpened, 0);
  EXPECT_EQ(host.restarts, std::vector<int>{0});
  EXPECT_EQ(g_events.back(), std::make_pair(23, 2));
}

TEST_F(Overlay, OptionsChangeTheirSettingsBytes) {
  uint8_t* s = host.settings;
  struct Case {
    int row, start, press, after, also43, sound;
  } cases[] = {
      {0, 0, kRight, 1, -1, 3},    // DISTANCE METER on
      {0, 1, kLeft, 0, -1, 3},     // and off, whichever way
      {1, 1, kRight, 0, 0, 3},     // VIBRATION off: both controllers' bytes
      {2, 100, kRight, 100, -1, 10},  // a full volume stays full
      {3, 0, kLeft, 0, -1, 10},       // a silent one silent
      {4, 50, kLeft, 49, -1, 3},
      {5, 99, kRight, 100, -1, 3},
  };
  const int bytes[6] = {15, 42, 30, 31, 32, 36};
  for (const Case& c : cases) {
    SetUp();
    s[bytes[c.row]] = uint8_t(c.start);
    s[43] = 1;
    PauseOn(0, 3);
    Press(0, kConfirm);
    Leave(ContestOverlay::kPauseMenu);
    ASSERT_EQ(overlay.screen, ContestOverlay::kOptions);
    for (int i = 0; i < c.row; ++i) Press(0, kDown);
    g_sounds.clear();
    g_events.clear();
    Press(0, c.press);
    EXPECT_EQ(s[bytes[c.row]], c.after) << c.row;
    if (c.also43 >= 0) {
      EXPECT_EQ(s[43], c.also43);
    }
    EXPECT_EQ(g_sounds, std::vector<int>{c.sound}) << c.row;
    // A volume tells the audio which byte changed.
    if (c.row >= 2) {
      EXPECT_EQ(g_events, (std::vector<std::pair<int, int>>{{5, bytes[c.row]}}));
    }
  }
}

TEST(ContestOptionValues, ReadTheirRowsBytes) {
  uint8_t s[104] = {};
  s[15] = 1;
  char out[16];
  struct Case {
    int row;
    const char* text;
  } cases[] = {{0, "On"}, {1, "Off"}, {2, " "}, {5, " "}, {6, "BAD"}, {-1, "BAD"}};
  for (const Case& c : cases) {
    ContestOptions::DerbyOptionValueFormat(c.row, s, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.row;
  }
}

}  // namespace
