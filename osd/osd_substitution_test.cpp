// The SUBSTITUTION notice against a scripted match: its wording by kind, how long it holds
// the game before the substitute is put on the field (an ejection twice as long), the
// wait for the disc and for the bodies' swap, and the return to the screen it found.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/cd_semaphore.h"
#include "core/event_man.h"
#include "core/game_events.h"
#include "core/league_data.h"
#include "core/team_record.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "osd/osd_test_screens.h"

namespace {

class SubstitutionNotice : public fetest::OverlayScreens {
 protected:
  void SetUp() override {
    fetest::OverlayScreens::SetUp();
    if (HasFatalFailure()) return;
    fetest::ColdLeague();
    fresh_ = fetest::GamePlayer(1, 0, "Newman", {}, {}, -1);
    gone_ = fetest::GamePlayer(1, 1, "Oldman", {}, {}, -1);
    cdSemaphore::Reset();
    EventMan::Subscribe(EVENT_BODIES_SUBSTITUTED, OSDGraphics::PlayerSwapHandler, 0, 2);
  }
  void TearDown() override {
    cdSemaphore::Reset();
    fetest::OverlayScreens::TearDown();
  }
  static void Swap(int32_t first, int32_t second) {
    const int32_t words[2] = {first, second};
    EventMan::Post(EVENT_BODIES_SUBSTITUTED, words, 0, sizeof words);
  }
  // Frames until the director is asked to put the substitute on the field (at most n).
  int FramesUntilApplied(int n) {
    for (int f = 1; f <= n; ++f) {
      Frame();
      if (world_.substitutionsApplied != 0) return f;
    }
    return -1;
  }
  int fresh_ = -1, gone_ = -1;
};

TEST_F(SubstitutionNotice, HoldsTheGameByKindThenWaitsForTheSwap) {
  const struct {
    int kind, position;
    const char* lines[3];
    float y[3];
    int fromScreen, paused;
  } cases[] = {
      {0, 1, {"", "J. Newman is replacing", "J. Oldman at Catcher."}, {224, 212, 188}, OSD_SCREEN_BULLPEN, 1},
      {1, 0, {"The CPU is bringing in", "J. Newman to replace", "J. Oldman at Pitcher."}, {224, 200, 176}, 0, 0},
      {2, 0, {"J. Oldman has been EJECTED.", "J. Newman to replace", "J. Oldman at Pitcher."}, {224, 200, 176}, 0, 0},
  };
  int held[3] = {};
  for (int k = 0; k < 3; ++k) {
    const auto& c = cases[k];
    OSDGraphics::Reset();
    world_.substitutionsApplied = 0;
    OSDGraphics::screen = c.fromScreen;
    OSDGraphics::pauseWord = c.paused;
    OSDGraphics::allHidden = c.paused;
    OSDGraphics::SubstitutionNoticeShow(c.position, fresh_, gone_, c.kind);
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_SUBSTITUTION_NOTICE);
    EXPECT_EQ(OSDGraphics::pauseWord, 1);
    // The title over the three lines, all centred on the screen.
    EXPECT_EQ(PlainTextOf(StringAt(320, 248)), "SUBSTITUTION");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PlainTextOf(StringAt(320, c.y[i])), c.lines[i]) << c.kind << " line " << i;
    held[k] = FramesUntilApplied(400);
    ASSERT_GT(held[k], 0) << c.kind;
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_SUBSTITUTION_WAIT);
    EXPECT_EQ(cdSemaphore::Owner(), 4);
    // The game stays held until both words of the bodies' report say the swap is done.
    Swap(1, 0);
    Frames(30);
    EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_SUBSTITUTION_WAIT);
    EXPECT_EQ(OSDGraphics::pauseWord, 1);
    Swap(1, 1);
    Frame();
    EXPECT_EQ(OSDGraphics::screen, c.fromScreen) << c.kind;
    EXPECT_EQ(OSDGraphics::pauseWord, c.paused) << c.kind;
    EXPECT_EQ(OSDGraphics::allHidden, c.paused) << "the panels come back only when play goes on";
    EXPECT_EQ(cdSemaphore::Owner(), 0);
    // Its words are gone.
    EXPECT_EQ(StringAt(320, 248), -1);
    for (const float y : c.y) EXPECT_EQ(StringAt(320, y), -1) << c.kind;
    EXPECT_EQ(boxes_.LiveCount(), 0);
    EXPECT_EQ(world_.substitutionsApplied, 1);
  }
  // 60 frames once the box is in, 120 for an ejection.
  EXPECT_GE(held[0], 60);
  EXPECT_LE(held[0], 70);
  EXPECT_EQ(held[1], held[0]);
  EXPECT_EQ(held[2] - held[0], 60);
}

TEST_F(SubstitutionNotice, WaitsForTheDiscWhateverTheTime) {
  cdSemaphore::Aquire(2);  // the umpire's speech streams
  OSDGraphics::SubstitutionNoticeShow(0, fresh_, gone_, 1);
  EXPECT_EQ(FramesUntilApplied(300), -1);
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_SUBSTITUTION_NOTICE);
  cdSemaphore::Release(2);
  EXPECT_EQ(FramesUntilApplied(1), 1);
  EXPECT_EQ(cdSemaphore::Owner(), 4);
  Swap(1, 1);
  Frame();
  EXPECT_EQ(OSDGraphics::screen, OSD_SCREEN_IN_PLAY);
  EXPECT_EQ(OSDGraphics::pauseWord, 0);
}

}  // namespace
