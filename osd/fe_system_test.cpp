/*
 * Drives the overlay's fade, button words, cursor wrap, loading names and ring count, then the
 * palette and the fader, by calling them directly and checking their state. FeSystem keeps
 * everything in static members, so the fade tests first call Reset or Construct to set a known
 * cover level. Events posted by a fade are counted through the fetest log, which Listen sets up
 * before the fade starts.
 */
#include "osd/fe_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_events.h"
#include "core/pad.h"
#include "osd/fe_palette.h"
#include "osd/fe_test_events.h"

namespace {

TEST(FeSystem, HalfSecondFadePostsStartStepsAndEndWithItsDoneValue) {
  fetest::Listen({EVENT_FADE_STARTED, EVENT_FADE_STEP, EVENT_FADE_ENDED});
  FeSystem::Reset();
  int32_t done = 0;
  // Reset left level and target at 0, so kind 1, which targets 255, is not ignored. FadeUpdate
  // writes through the pointer at the end, so done must outlive the fade.
  FeSystem::FadeStart(1, &done, 9, 10, 0.5f);
  ASSERT_EQ(fetest::Count(EVENT_FADE_STARTED), 1);
  int updates = 0;
  // The cap of 100 keeps a fade that never ends from hanging the test.
  while (FeSystem::fadeActive && updates < 100) {
    FeSystem::FadeUpdate(1.0f / 60.0f);
    ++updates;
    if (FeSystem::fadeActive) {
      EXPECT_EQ(done, 0);
    }
  }
  EXPECT_EQ(updates, 30);
  // Half a second at 1/60 takes 30 updates; the last posts the end event instead of a step,
  // leaving 29 steps.
  EXPECT_EQ(fetest::Count(EVENT_FADE_STEP), 29);
  EXPECT_EQ(fetest::Count(EVENT_FADE_ENDED), 1);
  EXPECT_EQ(fetest::Log().back().event, EVENT_FADE_ENDED);
  EXPECT_EQ(done, 9);
  EXPECT_EQ(FeSystem::fadeCurrent, 255);
  // A fade to the level it already has does nothing at all.
  FeSystem::FadeStart(3, &done, 4, 10, 0.5f);
  // Kind 3 also targets 255, so FadeStart returns before storing the new done value 4.
  EXPECT_EQ(fetest::Count(EVENT_FADE_STARTED), 1);
  EXPECT_EQ(done, 9);
}

TEST(FeSystem, TheProgramStartsCoveredSoItsFirstRevealRuns) {
  fetest::Listen({EVENT_FADE_STARTED});
  FeSystem::Construct();
  EXPECT_EQ(FeSystem::fadeCurrent, 255);
  EXPECT_EQ(FeSystem::fadeColour, -1);
  FeSystem::FadeStart(0, nullptr, 0, 10, 1.0f);
  EXPECT_EQ(fetest::Count(EVENT_FADE_STARTED), 1);
  EXPECT_EQ(FeSystem::fadeActive, 1);
  FeSystem::CoverSet(255);
  EXPECT_EQ(FeSystem::fadeTarget, 255);
}

// The widgets step by newly pressed buttons: a button pressed on either controller is seen
// through -1, one only held is not, and an unplugged controller gives nothing.
TEST(FeSystem, PadsReadTheNewlyPressedButtonsOfEitherController) {
  PadRecord* p0 = Pad::Record(0);
  PadRecord* p1 = Pad::Record(1);
  // The pad records are shared by the whole program, so they are copied here and put back
  // afterwards.
  const PadRecord kept0 = *p0, kept1 = *p1;
  p0->read = 0, p0->pressed = 0x0040, p0->buttons = 0x0040;
  // 0x5000 is held but only 0x1000 is newly pressed, so 0x4000 must not come through.
  p1->read = 1, p1->pressed = 0x1000, p1->buttons = 0x5000;
  FeSystem::PadsRead();
  EXPECT_EQ(FeSystem::PadButtonsGet(-1, 0x1000), 0x1000u);
  EXPECT_EQ(FeSystem::PadButtonsGet(1, 0xFFFF), 0x1000u) << "the held Down is not a step";
  EXPECT_EQ(FeSystem::PadButtonsGet(0, 0xFFFF), 0u) << "controller 1 is not plugged in";
  EXPECT_EQ(FeSystem::PadButtonsGet(-1, 0x0040), 0u);
  *p0 = kept0, *p1 = kept1;
  // Reads again so that the static button words follow the restored records.
  FeSystem::PadsRead();
}

TEST(FeSystem, WrapsCursorsAndNamesLoadingPictures) {
  EXPECT_EQ(FeWrapIndex(3, 1, 4, 0), 0);
  EXPECT_EQ(FeWrapIndex(0, -1, 4, 0), 3);
  // 2 + 1 = 3 is still below the count of 4, so nothing wraps; a first of 1 matters only past
  // either end.
  EXPECT_EQ(FeWrapIndex(2, 1, 4, 1), 3);
  struct Case {
    int kind, stadium, night, gameType;
    const char* name;
  } cases[] = {{0, 0, 0, 0, "Legal1"},        {3, 0, 0, 0, "LowMem"},          {4, 12, 0, 5, "Day\\12d"},
               {4, 12, 1, 5, "Night\\12n"},   {4, 35, 0, 3, "SPDay\\36d"},     {4, 35, 0, 5, "SPDay\\35d"},
               {4, 31, 1, 3, "SPNight\\31n"}, {5, 0, 0, 0, ""}};
  for (const Case& c : cases) {
    char name[64];
    FeSystem::LoadScreenName(c.kind, c.stadium, c.night, c.gameType, name, sizeof name);
    EXPECT_EQ(std::string(name), c.name) << c.kind << " " << c.stadium;
  }
  struct Ring {
    float fraction;
    int segments;
  } rings[] = {{0.0f, 0}, {0.01f, 1}, {0.5f, 7}, {0.85f, 13}, {0.9f, 13}, {1.0f, 13}};
  // 0.5 x 13 = 6.5 shows segments 0 to 6, seven in all; 0.85 x 13 = 11.05 gives 12, which is
  // raised to 13.
  for (const Ring& r : rings) EXPECT_EQ(LoadProgressSegmentsShown(r.fraction), r.segments) << r.fraction;
}

TEST(FePalette, PulsesAndKeepsFixedColours) {
  FePalette palette;
  uint8_t c[4];
  palette.ColorGet(54, c);
  EXPECT_EQ(c[0] | c[1] | c[2] | c[3], 0);
  palette.ColorGet(13, c);
  EXPECT_EQ(c[3], 196);
  // The lit label's colour pulses from light blue towards a paler blue and back: it never
  // falls below its light blue, so a lit label reads on the rods' dark slab all the while.
  uint8_t base[4];
  palette.ColorGet(8, base);
  for (int i = 1; i <= 120; ++i) {
    palette.Update();
    palette.ColorGet(8, c);
    for (int k = 0; k < 3; ++k) EXPECT_GE(c[k], base[k]) << "step " << i;
    // Step 60 is half of the 120-step period, where the palest colour is expected.
    if (i == 60) {
      EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{180, 200, 255, 255}));
    }
  }
  palette.ColorGet(8, c);
  EXPECT_EQ(c[0], base[0]) << "one period: back to its start";
  palette.BrushColorSet(13, -1, 0, 0, 0);
  // All four corners are expected to carry colour 13's alpha, the 196 read above.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(palette.BrushCorners()[i].a, 196);
  palette.BrushColorSet(0, 1, 2, 3, 4);
  EXPECT_EQ(palette.BrushCorners()[3].a, 4);
}

TEST(FeFader, CountsAfterItsDelayAndEndsAtOne) {
  FeFader f{};
  int32_t done = 0;
  f.Start(4, 2, &done, 6);
  // Two steps of delay stay at 0, then four steps rise by a quarter each; the sixth reaches 1 and
  // writes the done value.
  const float expected[] = {0, 0, 0.25f, 0.5f, 0.75f, 1.0f};
  for (float e : expected) EXPECT_FLOAT_EQ(f.Step(), e);
  EXPECT_EQ(done, 6);
  EXPECT_EQ(f.active, 0);
}

}  // namespace
