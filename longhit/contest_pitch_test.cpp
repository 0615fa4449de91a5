#include "longhit/contest_pitch.h"

#include <gtest/gtest.h>

#include "longhit/contest_test_world.h"
#include "longhit/home_run_contest.h"
#include "sim/ball_manager.h"

namespace {

void ExpectPoint(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_FLOAT_EQ(got.x, want.x) << what;
  EXPECT_FLOAT_EQ(got.y, want.y) << what;
  EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

// Every entrant faces one zone, whatever his height: centre (0, 3, 63), 1.5 by 2.3333 feet.
TEST(ContestPitch, TheZoneIsTheSameForEveryBatter) {
  CBallManager bm;
  contest_pitch::StrikeZoneSet(&bm);
  ExpectPoint(bm.strikeZone.centre, Vec3{0.0f, 3.0f, 63.0f}, "centre");
  ExpectPoint(bm.strikeZone.lower, Vec3{-0.75f, 3.0f - 2.3333f / 2, 63.0f}, "lower");
  ExpectPoint(bm.strikeZone.upper, Vec3{0.75f, 3.0f + 2.3333f / 2, 63.0f}, "upper");
}

// The four boxes stand beside the batter: at positive x for batting-side flag 0, at
// negative x for flag 1; the contest chooses the side from the batter's set-up record.
TEST(ContestPitch, TheBatterBoxesStandOnTheBattersSide) {
  struct Box {
    Vec3 centre;
    float width, height;
  };
  const Box boxes[4] = {{{2.8f, 4.8f, 61.5f}, 0.8f, 2.0f},
                        {{3.2f, 3.3f, 61.5f}, 1.0f, 1.3f},
                        {{2.5f, 1.5f, 61.5f}, 0.5f, 2.5f},
                        {{2.2f, 3.5f, 58.0f}, 2.0f, 6.0f}};
  for (int sideFlag : {0, 1}) {
    ScriptedContestWorld world;
    ScriptedPlay play;
    HomeRunContest contest;
    world.battingSide = sideFlag;
    contest.WorldSet(&world, &play);
    contest.Init();
    contest.BatterUp(0, 0);
    ASSERT_EQ(world.boxesPositive, sideFlag == 0 ? 1 : 0) << sideFlag;

    CBallManager bm;
    bm.BodyWindowAdd(Vec3{9, 9, 9}, 1, 1);  // a box left from an earlier batter goes
    contest_pitch::BatterBoxesSet(&bm, world.boxesPositive);
    const float sign = sideFlag == 0 ? 1.0f : -1.0f;
    ASSERT_EQ(bm.bodyWindowCount, 3) << sideFlag;
    for (int i = 0; i < 4; ++i) {
      const BallTrack& got = i < 3 ? bm.bodyWindows[i] : bm.insideWindow;
      const Box& want = boxes[i];
      const std::string what = "side " + std::to_string(sideFlag) + " box " + std::to_string(i);
      ExpectPoint(got.centre, Vec3{sign * want.centre.x, want.centre.y, want.centre.z}, what.c_str());
      EXPECT_FLOAT_EQ(got.upper.x - got.lower.x, want.width) << what;
      EXPECT_FLOAT_EQ(got.upper.y - got.lower.y, want.height) << what;
    }
  }
}

// The same pitch every time: from (0, 6, 0) at the zone's centre, ending 1.47 feet short
// of the catcher, 75 mph, break 1, no jitter, and the batter's heads-up 1.5 s before it
// reaches the zone.
TEST(ContestPitch, EveryPitchIsTheSameBattingPracticeFastball) {
  const float catcherZ[] = {69.8f, 68.0f};
  for (float z : catcherZ) {
    CBallManager bm;
    contest_pitch::StrikeZoneSet(&bm);
    bm.headsUp = 0.5f;
    contest_pitch::PitchSet(&bm, z);
    ExpectPoint(bm.startPoint, Vec3{0.0f, 6.0f, 0.0f}, "start");
    ExpectPoint(bm.targetPoint, Vec3{0.0f, 3.0f, 63.0f}, "target");
    ExpectPoint(bm.endPoint, Vec3{0.0f, 3.0f, z - 1.47f}, "end");
    EXPECT_FLOAT_EQ(bm.speed, 75.0f);
    EXPECT_FLOAT_EQ(bm.arrivalRadius, 1.0f);
    EXPECT_EQ(bm.fixedFastball, 0);
    EXPECT_EQ(bm.jitter, 0);
    EXPECT_FLOAT_EQ(bm.headsUp, 1.5f);
  }
}

}  // namespace
