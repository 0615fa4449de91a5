#include "frontend/shell/fe_model_view.h"

#include <gtest/gtest.h>

namespace {

// A move waits out its delay, then covers the way one frame at a time: 30 frames after a
// delay of 10 start on the 11th step and arrive on the 40th; an end action of 1 then hides
// the slot, 0 leaves it standing.
TEST(FeModelViewMotion, AMoveStartsAfterItsDelayAndArrivesOnTime) {
  for (int endAction : {0, 1}) {
    FeModelView view;
    const float from[3] = {0, 0, 10}, to[3] = {30, 0, 10};
    view.MoveStart(0, from, to, 30, 10, endAction);
    float before = 0;
    for (int step = 1; step <= 45; ++step) {
      view.Update(1.0f / 60);
      const float x = view.slots[0].position[0];
      if (step <= 10) {
        EXPECT_EQ(x, 0.0f) << "step " << step;
      }
      if (step == 11) {
        EXPECT_FLOAT_EQ(x, 1.0f);
      }
      if (step > 11 && step <= 40) {
        EXPECT_GT(x, before) << "step " << step;
      }
      if (step == 39) {
        EXPECT_LT(x, 30.0f);
      }
      if (step >= 40) {
        EXPECT_FLOAT_EQ(x, 30.0f) << "step " << step;
      }
      if (step == 39) {
        EXPECT_EQ(view.slots[0].active, 1);
      }
      if (step == 40) {
        EXPECT_EQ(view.slots[0].active, endAction ? 0 : 1) << endAction;
      }
      before = x;
    }
  }
}

// A turn runs from the heading the slot has to the one asked, on the same clock.
TEST(FeModelViewMotion, ATurnStartsFromTheCurrentHeading) {
  FeModelView view;
  const float at[3] = {0, 0, 10};
  view.PositionSet(1, at);
  view.TurnStart(1, 4, 0, 0, 2.0f);
  for (int i = 0; i < 4; ++i) view.Update(0);
  EXPECT_FLOAT_EQ(view.slots[1].heading, 2.0f);
  view.TurnStart(1, 2, 1, 0, 1.0f);
  view.Update(0);
  EXPECT_FLOAT_EQ(view.slots[1].heading, 2.0f) << "delayed";
  view.Update(0);
  EXPECT_FLOAT_EQ(view.slots[1].heading, 1.5f);
  EXPECT_EQ(view.slots[0].active, 0) << "the other slot was never placed";
}

// The sequence table: a row past a set's rows is row 0; a sequence steps through its row's
// four animations when each ends, wrapping to the first.
TEST(FeModelViewSequences, RowsOutsideTheSetAreRowZeroAndStepsWrap) {
  struct Case {
    int set, row;
    int ids[4];
  } cases[] = {
      {0, 0, {26, 26, 26, 0}},  {0, 5, {31, 31, 31, 1}},   {0, 24, {50, 50, 50, 0}},
      {0, 25, {26, 26, 26, 0}}, {1, 0, {18, 18, 18, 18}},  {1, 1, {18, 18, 18, 18}},
      {2, 7, {25, 25, 25, 25}}, {3, 1, {12, 17, 12, 17}},  {3, 3, {13, 16, 13, 16}},
      {3, -1, {13, 16, 13, 16}},
  };
  const bool ended[2] = {true, false};
  for (const Case& c : cases) {
    FeModelView view;
    const float at[3] = {0, 0, 10};
    view.PositionSet(0, at);
    view.AnimStart(0, c.set, c.row);
    for (int step = 0; step < 5; ++step) {
      EXPECT_EQ(view.slots[0].animId, c.ids[step % 4]) << c.set << "/" << c.row << " step " << step;
      view.Update(0, ended);
    }
  }
  FeModelView view;
  const float at[3] = {0, 0, 10};
  view.PositionSet(0, at);
  view.AnimStart(0, 2, 3);
  view.Update(0, ended);
  EXPECT_EQ(view.slots[0].step, 1);
  view.AnimRowSet(0, 3);
  EXPECT_EQ(view.slots[0].step, 1) << "the same row goes on";
  view.AnimRowSet(0, 4);
  EXPECT_EQ(view.slots[0].step, 0);
  EXPECT_EQ(view.slots[0].animId, 22);
  view.AnimStop(0);
  view.Update(0, ended);
  EXPECT_EQ(view.slots[0].step, 0) << "a stopped sequence stays";
}

// A batter holds the bat at the grip offset under his hand's bone, mirrored for a
// left-hander; any other role hides it.
TEST(FeModelViewRoles, TheBatSitsInTheBattingHand) {
  struct Case {
    int role, left;
    bool shown;
    float x;
    int bone;
  } cases[] = {{3, 1, true, -0.25f, 14}, {3, 0, true, 0.25f, 9}, {1, 1, false, 0, 0}, {0, 0, false, 0, 0}};
  for (const Case& c : cases) {
    FeModelView view;
    view.RoleSet(0, c.role, c.left);
    const FeModelView::Slot& s = view.slots[0];
    EXPECT_EQ(s.batShown != 0, c.shown) << c.role << " " << c.left;
    EXPECT_EQ(s.leftHanded, c.left);
    if (!c.shown) continue;
    EXPECT_FLOAT_EQ(s.batOffset[0], c.x);
    EXPECT_FLOAT_EQ(s.batOffset[1], -0.1f);
    EXPECT_FLOAT_EQ(s.batOffset[2], 1.25f);
    EXPECT_EQ(s.batBone, c.bone);
  }
}

}  // namespace
