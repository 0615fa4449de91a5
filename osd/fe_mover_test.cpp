/*
 * Checks the animation head by calling its updates frame by frame and comparing values, return
 * codes, done values and posted sound events. The straight move, fade, rotation and scale cases
 * need no engine; the spline case runs on a fixture that starts one with the spline plugin
 * registered. The figures expected are the curves worked out by hand for short lengths.
 */
#include "osd/fe_mover.h"

#include <gtest/gtest.h>

#include "core/game_events.h"
#include "osd/fe_test_events.h"
#include "vevuz/plugin/spline/rpspline.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

TEST(FeMover, StraightMoveWaitsAnnouncesOnceAndArrives) {
  fetest::Listen({EVENT_INTERFACE_SOUND});
  FeMover m;
  int32_t done = 0;
  // Three calls of delay and ten of movement put the arrival on call 13.
  m.MoveStart(10, 3, &done, 7, 0, 0, 100, 50);
  // Set after MoveStart because that call zeroes the code.
  m.soundCode = 12;
  for (int call = 1; call <= 13; ++call) {
    const int32_t ended = m.Update();
    if (call <= 3) {
      EXPECT_EQ(m.x, 0.0f) << call;
      EXPECT_EQ(fetest::Count(EVENT_INTERFACE_SOUND), 0) << call;
    }
    if (call == 4) {
      ASSERT_EQ(fetest::Count(EVENT_INTERFACE_SOUND), 1);
      EXPECT_EQ(fetest::Log()[0].word0, 12);
      EXPECT_GT(m.x, 0.0f);
    }
    EXPECT_EQ(ended, call == 13 ? 1 : 0) << call;
    EXPECT_EQ(done, call == 13 ? 7 : 0) << call;
  }
  EXPECT_EQ(m.x, 100.0f);
  EXPECT_EQ(m.y, 50.0f);
  EXPECT_EQ(m.flags & (FeMover::kMoving | FeMover::kStraight), 0u);
  // A fade started after the move announced itself posts nothing more.
  m.FadeStart(0, 255, 2, 0, 0, nullptr, 0);
  m.FadeUpdate();
  EXPECT_EQ(fetest::Count(EVENT_INTERFACE_SOUND), 1);
  // Length 1 jumps at the first step.
  m.MoveStart(1, 0, nullptr, 0, 5, 5, 9, 9);
  EXPECT_EQ(m.Update(), 1);
  EXPECT_EQ(m.x, 9.0f);
}

TEST(FeMover, FadeModesFollowTheirCurves) {
  fetest::Listen({});
  FeMover m;
  int32_t done = 0;
  m.FadeStart(0, 255, 4, 0, 0, &done, 3);
  // 255 times the sine of 22.5, 45, 67.5 and 90 degrees, truncated.
  const int32_t rising[4] = {97, 180, 235, 255};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(m.FadeUpdate(), k == 3 ? 1 : 0);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.alpha[c], rising[k]) << k;
  }
  EXPECT_EQ(done, 3);
  m.FadeStart(255, 0, 4, 0, 0, nullptr, 0);
  m.FadeUpdate();
  m.FadeUpdate();  // theta = pi/4
  // 255 * (1 - 0.7071) is 74.7, truncated to 74.
  EXPECT_EQ(m.alpha[0], 74);

  // Mode 3, length 8: corners 0 and 1 lead, 2 and 3 follow from counter 2.
  for (int c = 0; c < 4; ++c) m.alpha[c] = 9;
  m.FadeStart(0, 200, 8, 0, 3, nullptr, 0);
  for (int counter = 1; counter <= 7; ++counter) {
    m.FadeUpdate();
    EXPECT_EQ(m.alpha[0] == 200, counter >= 6) << counter;
    EXPECT_EQ(m.alpha[1], m.alpha[0]);
    // Indexed by counter: at 1 the followers still hold the 9 set above, at 2 their curve starts
    // at level 0, and at 3 a positive level is accepted while zero fails against -1.
    const int32_t follower[4] = {0, 9, 0, m.alpha[2] > 0 ? m.alpha[2] : -1};
    if (counter <= 3) {
      EXPECT_EQ(m.alpha[2], follower[counter]) << counter;
    }
    EXPECT_EQ(m.alpha[3], m.alpha[2]);
  }
  // Unknown modes change nothing until the end.
  m.FadeStart(0, 50, 3, 0, 9, nullptr, 0);
  EXPECT_EQ(m.FadeUpdate(), 0);
  // 200 is what the leading corners reached in the mode 3 fade.
  EXPECT_EQ(m.alpha[0], 200);
}

TEST(FeMover, RotationsEaseOrSpinAndScaleFollowsTheSine) {
  FeMover m;
  int32_t done = 0;
  m.RotateStart(1, 4, 0, 1, &done, 5, 0, 180);
  const float expected[4] = {26.36f, 90.0f, 153.64f, 180.0f};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(m.RotateUpdate(1), k == 3 ? 1 : 0);
    EXPECT_NEAR(m.angle[1], expected[k], 0.01f) << k;
  }
  EXPECT_EQ(done, 5);
  EXPECT_EQ(m.RotateUpdate(1), 0);  // stopped
  // With eased 0 the start value 2 is the step per frame, so 50 calls add up to 100.
  m.RotateStart(2, 0, 0, 0, nullptr, 0, 2.0f, 0);
  for (int k = 0; k < 50; ++k) EXPECT_EQ(m.RotateUpdate(2), 0);
  EXPECT_FLOAT_EQ(m.angle[2], 100.0f);
  m.ScaleStart(2, 1, nullptr, 0, 1.0f, 3.0f);
  // This call only spends the one frame of delay; the next is counter 1 of 2, at the sine of 45
  // degrees.
  EXPECT_EQ(m.ScaleUpdate(), 0);
  EXPECT_EQ(m.ScaleUpdate(), 0);
  EXPECT_NEAR(m.scaleX, 1.0f + 2.0f * 0.70710678f, 1e-5f);
  EXPECT_EQ(m.ScaleUpdate(), 1);
  EXPECT_EQ(m.scaleY, 3.0f);
  EXPECT_EQ(FeLerp(0, 10, 100, 200, 5), 150.0f);
}

class FeMoverSpline : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override { ASSERT_TRUE(RpSplineInstall()); }
};

TEST_F(FeMoverSpline, SplineMoveShowsLengthPlusOnePositionsAndFreesItsSpline) {
  FeMover m;
  const float points[4][3] = {{0, 0, 0}, {10, 20, 0}, {30, 20, 0}, {40, 0, 0}};
  int32_t done = 0;
  m.SplineMoveStart(points, 4, 0, &done, 1);
  ASSERT_NE(m.spline, nullptr);
  EXPECT_EQ(m.x, 0.0f);
  int calls = 0;
  while (m.Update() == 0 && calls < 20) ++calls;
  // Counts just the calls that returned 0, for t = 0 to 0.75; the fifth call, at t = 1, ends the
  // loop.
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(m.spline, nullptr);
  // Length 0 runs as 1; a straight move over a running spline frees the spline.
  m.SplineMoveStart(points, 0, 0, nullptr, 0);
  // Length 1 still shows both ends: t = 0 on this call and t = 1 on the next.
  EXPECT_EQ(m.Update(), 0);
  EXPECT_EQ(m.Update(), 1);
  EXPECT_NEAR(m.x, 40.0f, 1e-3f);
  m.SplineMoveStart(points, 5, 0, nullptr, 0);
  m.MoveStart(2, 0, nullptr, 0, 0, 0, 1, 1);
  EXPECT_EQ(m.spline, nullptr);
}

}  // namespace
