/*
 * Runs the contest's screens as one state machine: Update reads the pads once a frame, steps the
 * screen named by `screen`, and moves on when that screen reports closed. A closed menu passes its
 * choice to MenuChosen, which either opens another screen or ends the menu through the host.
 * Screens opened from a menu come back to it, with `menuPad` and `endMenuOpened` recording whose
 * buttons count and which menu that is. Bind has to run first, since the other methods use the
 * host without checking it.
 */
#include "longhit/contest_overlay.h"

#include <utility>

#include "core/event_man.h"
#include "longhit/home_run_contest.h"

namespace {

constexpr int kStart = 0x0800, kSelect = 0x0100;
constexpr int kEventPaused = 22, kEventResumed = 23;
// First word of the kEventResumed payload, telling listeners how the menu was left.
constexpr int kResumed = 0, kQuitting = 1, kRestarting = 2;

}  // namespace

// The host is borrowed, not owned, so it must outlive its use here. Every screen is replaced by a
// fresh one, which drops remembered selections too.
void ContestOverlay::Bind(ContestOverlayHost* hostArg) {
  host = hostArg;
  screen = kPlay;
  menuPad = 0;
  paused = endMenuOpened = noticePad = 0;
  pauseMenu = ContestMenu{};
  endMenu = ContestMenu{};
  options = ContestOptions{};
  board = ContestStandingsBoard{};
  winner = ContestWinnerScreen{};
}

void ContestOverlay::Post(int event, int word) {
  const int32_t words[2] = {word, 0};
  EventMan::Post(event, words, 0, sizeof words);
}

int ContestOverlay::PressedBoth() { return host->PadPressedGet(0) | host->PadPressedGet(1); }

void ContestOverlay::FlowStandingsOpen(int mode) {
  if (mode == 0) {
    board.DerbyStandingsShow(host->ContestGet(), -1, ContestStandingsBoard::kModeIntroduction, 0);
    screen = kStandingsIntro;
    return;
  }
  host->ButtonBarSet(1);
  board.DerbyStandingsShow(host->ContestGet(), -1, ContestStandingsBoard::kModeAfterRound, host->ReplayFlagGet());
  screen = kStandingsRound;
}

// The contest's end: the winner stands until a button closes him, so the button bar comes up
// with its BACK prompt and held buttons repeat, as on the menus he may be opened from later.
int ContestOverlay::WinnerShow() {
  // Tested before the winner is opened, so only a call that finds him not yet shown touches the
  // bar and the repeat.
  if (!winner.shown) {
    host->ButtonBarSet(1);
    host->PadRepeatSet(1);
  }
  return winner.WinnerShow(host->ContestGet(), host->SettingsGet(), -1);
}

void ContestOverlay::WinnerClose() { winner.WinnerClose(); }

void ContestOverlay::EndMenuOpen() {
  endMenu.EndMenuBuild(-1);
  host->PadRepeatSet(1);
  endMenuOpened = 1;
  // -1 lets either controller work the board and the winner screen opened from this menu.
  menuPad = -1;
  screen = kEndMenu;
}

void ContestOverlay::PauseMenuReopen() {
  // `selected` is left alone, so the menu opens on the item chosen last; only Start from play
  // resets it to 0.
  pauseMenu.DerbyMenuOpen(menuPad);
  screen = kPauseMenu;
}

// A screen opened from a menu has closed: back to the menu it came from.
void ContestOverlay::MenuReturn() {
  // Stays set until a restart or Bind, so it still names the right menu after several trips to the
  // board or the winner.
  if (endMenuOpened) {
    endMenu.EndMenuBuild(-1);
    screen = kEndMenu;
  } else {
    PauseMenuReopen();
  }
}

void ContestOverlay::ConfirmOpen(ContestMenu& menu) {
  // Called on each frame the menu is still open; zeroing `asked` keeps one request from opening
  // the box again on the next frame.
  if (menu.asked) host->MessageOpen(std::exchange(menu.asked, 0));
}

// What a menu's item does once the menu has closed; the pause menu's screens answer its
// controller, the end menu's either (`menuPad` -1).
void ContestOverlay::MenuChosen(int choice) {
  switch (choice) {
    case ContestMenu::kResume:
      host->PanelsDim(0);
      host->ButtonBarSet(0);
      host->PadRepeatSet(0);
      screen = kPlay;
      paused = 0;
      Post(kEventResumed, kResumed);
      break;
    case ContestMenu::kStandings:
      board.DerbyStandingsShow(host->ContestGet(), menuPad, ContestStandingsBoard::kModeMenu, 0);
      screen = kStandingsMenu;
      break;
    case ContestMenu::kBattingView:
      host->BattingViewOpen(menuPad);
      screen = kBattingView;
      break;
    case ContestMenu::kOptions:
      options.DerbyOptionsOpen(menuPad, host->SettingsGet());
      screen = kOptions;
      break;
    case ContestMenu::kWinner:
      winner.WinnerShow(host->ContestGet(), host->SettingsGet(), menuPad);
      screen = kWinner;
      break;
    case ContestMenu::kRestart:
      ContestRestart();
      break;
    case ContestMenu::kQuit:
      QuitChosen();
      break;
    default:
      break;
  }
}

void ContestOverlay::ContestRestart() {
  Post(kEventResumed, kRestarting);
  // Select counts from either controller, and is sampled here, when the menu has finished closing,
  // not when Restart was confirmed.
  const int held = (host->PadHeldGet(0) | host->PadHeldGet(1)) & kSelect;
  host->Restart(held ? 1 : 0);
  host->ButtonBarSet(0);
  host->PadRepeatSet(0);
  endMenuOpened = 0;
  screen = kPlay;
  paused = 0;
}

void ContestOverlay::QuitChosen() {
  host->QuitStart();
  Post(kEventResumed, kQuitting);
  // Update has no case for kLeaving, so from here no button opens anything.
  screen = kLeaving;
}

void ContestOverlay::Update(float) {
  host->PadsRead();
  // The message box answers both controllers.
  const int answer = host->MessageAnswerGet();
  // Menus read only the controller that opened them; the end menu and the full-screen
  // views any controller.
  const int menuPressed = menuPad >= 0 ? host->PadPressedGet(menuPad) : PressedBoth();
  switch (screen) {
    case kPlay: {
      // While the flow shows the winner, neither Start nor a pulled controller interrupts him.
      if (host->WinnerStateBool()) break;
      const int p = host->BatterPadGet();
      if (!host->PadConnectedBool(p)) {
        // Remembered so that kNotice waits for this same controller. The notice sets `paused` but
        // posts no pause event.
        noticePad = p;
        host->MessageOpen(p == 0 ? kNoticePad1 : kNoticePad2);
        paused = 1;
        host->OverlayHide(1);
        screen = kNotice;
        break;
      }
      for (int pad = 0; pad < 2; ++pad) {
        if (!(host->PadPressedGet(pad) & kStart)) continue;
        host->ButtonBarSet(1);
        host->PadRepeatSet(1);
        menuPad = pad;
        pauseMenu.selected = 0;
        pauseMenu.DerbyMenuOpen(pad);
        host->PanelsDim(1);
        paused = 1;
        screen = kPauseMenu;
        Post(kEventPaused, 0);
        // Leaves the pad loop: if both controllers press Start in one frame, controller 0 gets the
        // menu.
        break;
      }
      break;
    }
    case kBattingView:
      // The batting view and the options are not among the end menu's items, so both go straight
      // back to the pause menu.
      if (host->BattingViewUpdate()) PauseMenuReopen();
      break;
    case kOptions:
      if (options.DerbyOptionsUpdate(menuPressed)) PauseMenuReopen();
      break;
    case kPauseMenu:
      if (!pauseMenu.DerbyMenuUpdate(menuPressed, answer)) {
        ConfirmOpen(pauseMenu);
        break;
      }
      MenuChosen(pauseMenu.ChoiceGet());
      break;
    case kWinner:
      if (winner.WinnerUpdate(PressedBoth())) MenuReturn();
      break;
    case kEndMenu:
      if (!endMenu.EndMenuUpdate(PressedBoth(), answer)) {
        ConfirmOpen(endMenu);
        break;
      }
      MenuChosen(endMenu.ChoiceGet());
      break;
    case kStandingsMenu:
      if (board.DerbyStandingsUpdate(menuPressed, host->AnnouncerIdleBool(), answer)) MenuReturn();
      break;
    case kStandingsIntro:
    case kStandingsRound:
      if (board.DerbyStandingsUpdate(PressedBoth(), host->AnnouncerIdleBool(), answer)) {
        host->ButtonBarSet(0);
        screen = kPlay;
      }
      break;
    case kNotice:
      // Both conditions must hold: a controller plugged back in before the box waits for an answer
      // keeps the notice up until it does.
      if (host->MessageWaitingBool() && host->PadConnectedBool(noticePad)) {
        host->MessageClose();
        paused = 0;
        host->OverlayHide(0);
        screen = kPlay;
      }
      break;
    default:
      break;
  }
}
