// Shared by the tests that walk the front end's pages as a person does: the sample league,
// the on-screen keyboard and the player model set up, and a frame that steps both after the
// screens, as the front end's loop does.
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

}  // namespace rosterfix
