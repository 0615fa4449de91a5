// The contest's on-screen screens over the play: the pause menu Start opens, the menu shown
// once the contest is over, the options, the batting view, the standings board and the
// winner screen, and the notice that holds the contest while the batter's controller is
// out. One screen machine steps them once a frame and hands what the player chose (resume,
// restart, quit) to the contest's flow.
#pragma once

#include <cstdint>

#include "longhit/contest_board_screen.h"
#include "longhit/contest_menu.h"
#include "longhit/contest_options.h"

class HomeRunContest;

// What the screens reach beyond the overlay: the controllers, the contest and its flow,
// the contest's panels and the match's batting view. The program answers with the real
// ones; the tests with a script.
class ContestOverlayHost {
 public:
  virtual ~ContestOverlayHost() = default;
  // The frame's newly pressed buttons of both controllers into the words the match's own
  // screens (the batting view, its list) read them from.
  virtual void PadsRead() = 0;
  virtual int PadConnectedBool(int pad) = 0;
  virtual int PadPressedGet(int pad) = 0;  // newly pressed buttons
  virtual int PadHeldGet(int pad) = 0;
  virtual void PadRepeatSet(int on) = 0;  // auto-repeat on every controller, or none
  virtual int BatterPadGet() = 0;         // the controller of the entrant at the plate
  virtual int WinnerStateBool() = 0;      // the flow is showing the winner
  virtual int AnnouncerIdleBool() = 0;
  virtual int ReplayFlagGet() = 0;
  virtual const HomeRunContest& ContestGet() = 0;
  virtual uint8_t* SettingsGet() = 0;
  virtual void ButtonBarSet(int up) = 0;
  // The message box: opened with a template, the button that closed it (0 while open),
  // whether it waits for an answer, and shut at once.
  virtual void MessageOpen(int number) = 0;
  virtual int MessageAnswerGet() = 0;
  virtual int MessageWaitingBool() = 0;
  virtual void MessageClose() = 0;
  virtual void PanelsDim(int dim) = 0;  // the contest's panels faded out (kept) or back
  virtual void OverlayHide(int hide) = 0;  // the match overlay's parts (not the contest's)
  virtual void QuitStart() = 0;
  // The contest again from its start: the panels closed, fatigue carried over, the flow
  // restarted (`selectHeld` as the flow takes it).
  virtual void Restart(int selectHeld) = 0;
  virtual void BattingViewOpen(int pad) = 0;
  virtual int BattingViewUpdate() = 0;  // 1 once it has closed
};

class ContestOverlay {
 public:
  enum Screen {
    kPlay = 0,
    kBattingView = 3,
    kOptions = 9,
    kPauseMenu = 10,
    kWinner = 11,
    kEndMenu = 12,
    kStandingsMenu = 15,
    kStandingsIntro = 16,
    kStandingsRound = 17,
    kNotice = 22,
    kLeaving = 25,
  };
  enum { kNoticePad1 = 305, kNoticePad2 = 306 };

  void Bind(ContestOverlayHost* host);
  void Update(float dt);
  // The flow's entries: the standings board as the introduction (0) or after a round (1),
  // the winner screen, the end menu.
  void FlowStandingsOpen(int mode);
  int WinnerShow();
  void WinnerClose();
  void EndMenuOpen();

  int screen = kPlay;
  int menuPad = 0;
  int paused = 0;
  int endMenuOpened = 0;
  int noticePad = 0;
  ContestMenu pauseMenu;
  ContestMenu endMenu;
  ContestOptions options;
  ContestStandingsBoard board;
  ContestWinnerScreen winner;

 private:
  void Post(int event, int word);
  void PauseMenuReopen();
  void MenuReturn();
  void ContestRestart();
  void ConfirmOpen(ContestMenu& menu);
  void MenuChosen(int choice);
  void QuitChosen();
  int PressedBoth();

  ContestOverlayHost* host = nullptr;
};
