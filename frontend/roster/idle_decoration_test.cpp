// The idle decoration: placed with its trail on at start-up, a sweep started only while it
// rests, after a wait of 120 to 149 frames that it draws from its own numbers.
#include "frontend/roster/idle_decoration.h"

#include <gtest/gtest.h>

#include "osd/fe_clump_man.h"
#include "osd/fe_library.h"
#include "osd/fe_mover.h"

namespace {

TEST(IdleDecoration, SweepsOnlyFromRestAfterItsWait) {
  FeClumpMan man(nullptr, nullptr, 0, 0, 0.5f);
  g_feClumpMan = &man;
  FeIdleDecoration d;
  d.Create();
  FeClumpObject* o = man.Get(d.slot);
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->flags & FeClumpObject::kTrail);
  EXPECT_EQ(o->mover.x, 90);
  EXPECT_EQ(o->mover.y, 224);
  d.Step();
  EXPECT_EQ(d.sweeps, 1);
  EXPECT_TRUE(o->mover.flags & FeMover::kScaling);
  EXPECT_GE(o->mover.moveDelay, 120);
  EXPECT_LE(o->mover.moveDelay, 149);
  for (int i = 0; i < 50; ++i) d.Step();
  EXPECT_EQ(d.sweeps, 1) << "no new sweep while one is under way";
  int low = 200, high = 0;
  for (int i = 0; i < 300; ++i) {
    const int w = d.NextDelay();
    low = w < low ? w : low;
    high = w > high ? w : high;
  }
  EXPECT_EQ(low, 120);
  EXPECT_EQ(high, 149);
  g_feClumpMan = nullptr;
}

}  // namespace
