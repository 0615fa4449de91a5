/*
 * Steps a four-item menu as a state machine, one Update per frame. Build and Close both enter
 * kAnimating and differ in the frame count and in closedState, where the countdown ends. Button
 * presses count only in kReady; while kConfirming, only the caller's answer moves the menu on.
 */
#include "longhit/contest_end_menu.h"

#include "core/event_man.h"
#include "core/game_events.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"
#include "osd/fe_system.h"

namespace {

constexpr int kUp = 0x1000;
constexpr int kDown = 0x4000;
constexpr int kConfirm = 0x0040;
constexpr int kBack = 0x0010;

constexpr int kSoundMove = 1;
constexpr int kSoundClose = 8;
constexpr int kSoundOpen = 17;

void Sound(int sound) {
  int32_t payload[9] = {sound};
  EventMan::Post(EVENT_INTERFACE_SOUND, payload, 0);
}

}  // namespace

void ContestEndMenu::Build(int forPad) {
  pad = forPad;
  confirm = 0;
  // The last choice survives reopening; only an index outside 0 to 3 is reset.
  if (selected < 0 || selected >= kItems) selected = kStandings;
  state = kAnimating;
  frames = kOpenFrames;
  closedState = kReady;
  Sound(kSoundOpen);
}

void ContestEndMenu::Close() {
  state = kAnimating;
  frames = kCloseFrames;
  closedState = kClosed;
  Sound(kSoundClose);
}

int ContestEndMenu::Update(int pressed, int answer) {
  switch (state) {
    case kAnimating:
      // After Build sets 16, the sixteenth call reaches kReady, and a press passed in that call is
      // dropped.
      if (--frames <= 0) state = closedState;
      return state == kClosed ? 1 : 0;
    case kReady:
      if (pressed & (kUp | kDown)) {
        // Up wins when both directions arrive together; down from 3 wraps to 0.
        selected = FeWrapIndex(selected, (pressed & kUp) ? -1 : 1, kItems, 0);
        Sound(kSoundMove);
      } else if (pressed & kConfirm) {
        if (selected == kRestart || selected == kQuit) {
          // Both end the contest as it stands, so the player is asked first.
          confirm = selected == kQuit ? kConfirmQuit : kConfirmRestart;
          if (g_feMessageBox != nullptr) g_feMessageBox->Open(confirm, 0, 0, 0);
          state = kConfirming;
        } else {
          Close();
        }
      }
      return 0;
    case kConfirming:
      // Any other answer, 0 included, keeps waiting.
      if (answer == kBack) {
        confirm = 0;
        state = kReady;
      } else if (answer == kConfirm) {
        confirm = 0;
        Close();
      }
      return 0;
    case kClosed:
      return 1;
    default:
      return 0;
  }
}
