// Shared by the tests that walk the front end's pages as a person does: the sample league,
// the on-screen keyboard and the player model set up, a frame that steps both after the
// screens, as the front end's loop does, and the walk's frames until a test's condition holds.
#pragma once
#include <cstdint>

#include "frontend/roster/roster_fixture.h"
#include "frontend/shell/fe_keyboard.h"
#include "frontend/shell/fe_model_view.h"
#include "frontend/shell/fe_test_widgets.h"

namespace rosterfix {

class PagesFixture : public fescreens::Fixture {
 public:
  FeKeyboard keyboard;
  FeModelView models;

 protected:
  void SetUp() override {
    fescreens::Fixture::SetUp();
    League();
    g_feKeyboard = &keyboard;
    g_feModelView = &models;
  }
  void TearDown() override {
    g_feKeyboard = nullptr;
    g_feModelView = nullptr;
    fescreens::Fixture::TearDown();
  }
  void Step(uint32_t presses = 0) {
    Frame(presses);
    keyboard.Update();
    models.Update(1.0f / 60);
  }
};

// The walk of the test class `Self`, whose conditions look at the test itself.
template <class Self>
class PagesWalk : public PagesFixture {
 protected:
  using Ready = bool (*)(Self*);
  // Frames until `ready` holds (at most `limit`); whether it does.
  bool Until(Ready ready, int limit = 300) {
    Self* self = static_cast<Self*>(this);
    for (int i = 0; i < limit && !ready(self); ++i) Step();
    return ready(self);
  }
  // A frame with `presses`, then frames until `ready` holds, which the page must reach.
  bool Press(uint32_t presses, Ready ready) {
    Step(presses);
    const bool reached = Until(ready);
    EXPECT_TRUE(reached) << "screen " << manager_->currentScreen << " state " << manager_->Current()->state;
    return reached;
  }
};

}  // namespace rosterfix
