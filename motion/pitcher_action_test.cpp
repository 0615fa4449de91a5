// The pitcher's rest cycle on the mound and the batter's walk into the box, stepped on a
// character without model (nothing plays, so the timers and the end flags the tests set
// decide alone).
#include <gtest/gtest.h>

#include <cmath>

#include "core/program.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "motion/batter_action.h"
#include "motion/pitcher_action.h"

namespace {

namespace ps = pitcher_state;
namespace bs = batter_state;

class PitcherRest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_program;
        g_program = kProgramMatch;
        k.Init(1, 0);
        a.Init();
        a.skeleton = &k;
        a.Reset(0);
    }
    void TearDown() override { g_program = saved; }

    // The skeleton reports its play-once animation run out.
    void RunOut() {
        k.skel.stateFlags |= SKEL_HOLD;
        k.skel.stopTime = -1.0f;
    }

    Kinematics k;
    CActionPitcher a;
    int saved = 0;
};

TEST_F(PitcherRest, TheIdleTimersChooseVariationFidgetOrLongFidget) {
    struct Case {
        int stretch, bothCpu;
        float idle, rest, variation;
        int next;
        const char* what;
    } cases[] = {
        {0, 0, 15.5f, 18.0f, 0.0f, ps::kFidget, "15 s of idle before 20 s of rest: a fidget"},
        {1, 0, 16.0f, 21.0f, 0.0f, ps::kFidgetLead, "from the stretch the long fidget has its lead-in"},
        {0, 0, 16.0f, 21.0f, 0.0f, ps::kLongFidget, "from the windup the long fidget starts at once"},
        {1, 1, 16.0f, 21.0f, 0.0f, ps::kFidget, "both sides computer-controlled: never the long fidget"},
        {0, 0, 5.0f, 5.0f, 1.5f, ps::kVariation, "a second of idle brings a variation"},
        {0, 0, 5.0f, 5.0f, 0.5f, ps::kIdle, "within the second the idle goes on"},
    };
    for (const Case& c : cases) {
        a.stretch = c.stretch;
        a.bothCpu = c.bothCpu;
        a.IdleStart(nullptr, nullptr);
        a.idleTime = c.idle;
        a.restTime = c.rest;
        a.variationTime = c.variation;
        k.skel.stateFlags &= ~SKEL_HOLD;
        EXPECT_EQ(a.Update(0.001f), 0) << c.what;  // the rest cycle never reports to the task
        EXPECT_EQ(a.state, c.next) << c.what;
        if (c.next == ps::kVariation) {
            EXPECT_EQ(a.variationTime, 0.0f) << c.what;
        }
    }
}

TEST_F(PitcherRest, RunOutMotionsLeadBackToIdleOrTheStance) {
    // The long fidget from the stretch: lead-in, long fidget, then the stance with every timer
    // back at 0, then idle.
    a.stretch = 1;
    a.IdleStart(nullptr, nullptr);
    a.idleTime = 16.0f;
    a.restTime = 21.0f;
    a.Update(0.001f);
    ASSERT_EQ(a.state, ps::kFidgetLead);
    RunOut();
    a.Update(0.001f);
    EXPECT_EQ(a.state, ps::kLongFidget);
    RunOut();
    a.Update(0.001f);
    EXPECT_EQ(a.state, ps::kStance);
    EXPECT_EQ(a.restTime, 0.0f);
    EXPECT_EQ(a.idleTime, 0.0f);
    EXPECT_EQ(a.variationTime, 0.0f);
    RunOut();
    a.Update(0.001f);
    EXPECT_EQ(a.state, ps::kIdle);

    // A stop time still held is not the end of the motion.
    a.VariationStart(nullptr, nullptr);
    k.skel.stateFlags |= SKEL_HOLD;
    k.skel.stopTime = 0.5f;
    a.Update(0.001f);
    EXPECT_EQ(a.state, ps::kVariation);
    RunOut();
    a.variationTime = 0.7f;
    a.Update(0.001f);
    EXPECT_EQ(a.state, ps::kIdle);
    EXPECT_EQ(a.variationTime, 0.0f);
}

TEST_F(PitcherRest, TheIdleTimersStandStillWhenSwitchedOff) {
    a.IdleStart(nullptr, nullptr);
    a.idleTimersOn = 0;
    for (int i = 0; i < 120; ++i) a.Update(1.0f / 60.0f);
    EXPECT_EQ(a.state, ps::kIdle);
    EXPECT_EQ(a.idleTime, 0.0f);
    EXPECT_NEAR(a.restTime, 2.0f, 1e-4f);
}

TEST_F(PitcherRest, ResetAndMoundPlacePutHimOnTheRestSpotFacingHome) {
    a.Reset(1);
    EXPECT_EQ(a.mirrored, 1);
    EXPECT_NE(k.skel.stateFlags & SKEL_MIRRORED, 0u);
    EXPECT_NEAR(k.skel.position.z, 3.14f, 1e-5f);
    a.Update(0.0f);
    EXPECT_NE(k.skel.stateFlags & SKEL_MIRRORED, 0u);  // kept mirrored every frame
    a.mirrored = 0;
    a.Update(0.0f);
    EXPECT_EQ(k.skel.stateFlags & SKEL_MIRRORED, 0u);
    a.MoundPlace();
    EXPECT_EQ(a.holdFrames, 2);
    a.Update(0.0f);
    a.Update(0.0f);
    a.Update(0.0f);
    EXPECT_EQ(a.holdFrames, 0);
}

class BatterBox : public ::testing::Test {
protected:
    void SetUp() override {
        k.Init(0, 3);
        a.Init();
        a.skeleton = &k;
        setup = CActionBatter::defaultSetup;
        a.setup = &setup;
    }
    Kinematics k;
    CActionBatter a;
    PlayerSetup setup{};
};

TEST_F(BatterBox, TheApproachHoldsItsFloorForHalfTheWalkThenReachesTheBox) {
    for (int side : {1, 0}) {
        setup.battingSide = side;
        k.skel.SetPosition(Vec3{0.0f, 0.0f, 0.0f});
        a.state = bs::kApproach;
        a.duration = 1.0f;
        a.elapsed = 0.2f;
        a.Update(0.1f);
        const float boxX = side ? -2.5f : 2.5f;
        EXPECT_NEAR(k.skel.position.x, boxX * 0.025f, 1e-5f) << side;
        EXPECT_NEAR(k.skel.position.z, 63.0f * 0.025f, 1e-4f) << side;
        // A left-handed batter is mirrored and faces the other way.
        EXPECT_EQ((k.skel.stateFlags & SKEL_MIRRORED) != 0, side == 0) << side;
        EXPECT_NEAR(k.skel.heading, side ? 1.5707964f : -1.5707964f, 1e-5f) << side;
        a.elapsed = 0.9f;
        a.Update(0.1f);
        EXPECT_NEAR(k.skel.position.x, boxX, 1e-4f) << side;
        EXPECT_NEAR(k.skel.position.z, 63.0f, 1e-4f) << side;
    }
}

TEST_F(BatterBox, StartsThatMayNotRestartChangeNothing) {
    // A swing under way, or a skeleton still blending, refuses a new swing.
    a.state = bs::kStance;
    k.skel.stateFlags |= SKEL_TRANSITION;
    EXPECT_EQ(a.SwingStart(nullptr, nullptr), 0);
    EXPECT_EQ(a.state, bs::kStance);
    k.skel.stateFlags &= ~SKEL_TRANSITION;
    a.state = bs::kSwing;
    EXPECT_EQ(a.SwingStart(nullptr, nullptr), 0);
    EXPECT_EQ(a.state, bs::kSwing);
    // The default set-up's kind 2 has no stride row: the state is entered, nothing plays.
    a.state = bs::kStance;
    EXPECT_EQ(a.StrideStart(nullptr, nullptr), 0);
    EXPECT_EQ(a.state, bs::kStride);
    EXPECT_EQ(a.StrideStart(nullptr, nullptr), 0);
}

}  // namespace
