// Test support: the season's screens stepped frame by frame with the buttons a person
// presses, the message box taking its answer before the screen looks.
#pragma once

#include "frontend/season/sched_screen.h"
#include "frontend/shell/fe_test_widgets.h"

namespace seasonfix {

class ScreensFixture : public fescreens::Fixture {
 protected:
  virtual void AfterFrame() {}
  void Step(uint32_t presses = 0) {
    BoxFrame(presses);
    AfterFrame();
  }
  // Frames without a press until `done` holds (at most `limit`); false when it never does.
  template <typename Done>
  bool Until(Done done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  bool BoxWaits() const { return box_->state == 5; }
  // Presses a button once the open box waits for its answer, or once the screen takes input.
  void Press(uint32_t button) {
    Step(button);
    Step();
  }
  SchedScreen* sched = nullptr;
};

}  // namespace seasonfix
