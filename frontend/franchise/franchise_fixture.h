// Shared by the draft's and franchise's page tests: the sample league with the engine's
// generator, and one screen stepped a frame at a time as the front end's loop steps it, the
// open message box answered with a given button.
#pragma once

#include <cstdint>

#include "frontend/roster/roster_fixture.h"
#include "frontend/shell/fe_test_widgets.h"
#include "osd/fe_clump_man.h"
#include "vevuz/plugin/random/rprandom.h"
#include "vevuz/plugin/random/rprandom_testkit.h"

namespace franchisefix {

// The front end's clump manager for a scope, without the engine: its objects keep their
// places, motions and flags, and nothing is drawn.
struct Clumps {
  Clumps() { g_feClumpMan = &man; }
  ~Clumps() { g_feClumpMan = nullptr; }
  Clumps(const Clumps&) = delete;
  Clumps& operator=(const Clumps&) = delete;
  FeClumpMan man{nullptr, nullptr, 0, 0, 0.5f};
};

class Pages : public fescreens::Fixture {
 protected:
  void LeagueSet(uint32_t seed) {
    rosterfix::League();
    rprandomkit::EnsureRandomEngine();
    RpRandomSeedSet(seed);
  }
  // One frame of the screen with these presses; an open box is answered with `answer` first.
  int Step(FeBaseScreen* s, uint32_t presses = 0, uint32_t answer = 0) {
    FePressesSet(presses, 0);
    if (box_->state != 0 && answer != 0) {
      box_->Close();
      box_->result = static_cast<int32_t>(answer);
    }
    const int code = s->Update();
    Widgets();
    return code;
  }
  int UntilState(FeBaseScreen* s, int wanted, int frames = 200) {
    for (int i = 0; i < frames && s->state != wanted; ++i) Step(s);
    return s->state;
  }
  // Presses once, then steps until the screen exits; its exit code (0 when it did not).
  int Leave(FeBaseScreen* s, uint32_t presses, uint32_t answer = 0) {
    int code = 0;
    for (int i = 0; i < 100 && code == 0; ++i) code = Step(s, i == 0 ? presses : 0, answer);
    return code;
  }
};

}  // namespace franchisefix
