#include "sim/human.h"

#include <cmath>

#include "motion/motion_test_fixture.h"
#include "sim/match_test_fixture.h"

namespace {

using match_test::MatchTest;
using match_test::Place;

class HumanTest : public MatchTest {};

TEST_F(HumanTest, ThrowSpeedFollowsTheThrowingRating) {
    struct Case {
        int rating;
        float feetPerSecond;
    } cases[] = {{40, 110.0f}, {65, 110.0f}, {100, 132.0f}};
    CBPlayer& slot = Defense()->slots[6];
    for (const Case& c : cases) {
        PlayerRecord* p = LowMem_Player(slot.playerId);
        ASSERT_NE(p, nullptr);
        p->Ratings()[11] = static_cast<uint8_t>(c.rating);
        slot.fielder.Init(6, slot.playerId, Defense(), &slot, slot.body);
        EXPECT_NEAR(slot.fielder.ThrowSpeedGet(), c.feetPerSecond, 0.01f) << c.rating;
    }
}

TEST_F(HumanTest, ThrowSpeedsFallOffWithDistanceAndAreCapped) {
    CFielder* f = Fielder(4);
    ASSERT_NEAR(f->throwFalloff, 0.96592583f, 1e-4f);
    struct Case {
        bool fixed;
        float speed, distance, result, returned;
    } cases[] = {
        {false, 100.0f, 300.0f, 75.0f, 100.0f * f->throwFalloff},
        {false, 80.0f, 90.0f, 75.0f, 80.0f},
        {false, 70.0f, 60.0f, 70.0f, 70.0f},
        {false, 76.0f, 170.0f, 76.0f * (1.0f - (1.0f - f->throwFalloff) * 0.5f), 76.0f * (1.0f - (1.0f - f->throwFalloff) * 0.5f)},
        {false, 90.0f, 170.0f, 75.0f, 90.0f * (1.0f - (1.0f - f->throwFalloff) * 0.5f)},
        {true, 100.0f, 300.0f, 75.0f, 75.0f},
        {true, 80.0f, 170.0f, 70.0f, 70.0f},
    };
    for (const Case& c : cases) {
        float speed = c.speed;
        const float r = c.fixed ? f->ThrowSpeedScaleFixed(&speed, c.distance) : f->ThrowSpeedScale(&speed, c.distance);
        EXPECT_NEAR(speed, c.result, 1e-3f) << c.distance;
        EXPECT_NEAR(r, c.returned, 1e-3f) << c.distance;
    }
}

TEST_F(HumanTest, MoveToStartsRefusesAndKnowsWhenItIsThere) {
    CFielder* f = Fielder(3);
    Place(f, 10.0f, -20.0f);
    const Vec3 near{10.9f, 0.0f, -20.0f};
    EXPECT_EQ(f->MoveTo(&near, CHuman::kNoHeading, 1.0f, 0.1f, 0.1f), 0);
    EXPECT_EQ(f->moveState, 1);

    f->moveState = 3;  // a delayed move waiting
    EXPECT_EQ(f->MoveTo(&near, CHuman::kNoHeading, 1.0f, 0.1f, 0.1f), 1);
    EXPECT_EQ(f->moveState, 1);

    f->body->fielderTask.action.actionNumber = 10;  // a throw
    const Vec3 far{40.0f, 0.0f, -20.0f};
    EXPECT_EQ(f->MoveTo(&far, CHuman::kNoHeading, 0.7f, 0.1f, 0.2f), 101);
    EXPECT_EQ(f->moveState, 101);
    EXPECT_EQ(f->SlotStateGet(), 0);

    f->body->fielderTask.action.actionNumber = 5;
    EXPECT_EQ(f->MoveTo(&far, CHuman::kNoHeading, 0.7f, 0.1f, 0.2f), 2);
    EXPECT_EQ(f->moveState, 2);
    EXPECT_EQ(f->SlotStateGet(), 400);
    const CTaskFielder& task = f->body->fielderTask;
    EXPECT_EQ(task.goFlag, 1);
    EXPECT_FLOAT_EQ(task.pace, 0.7f);
    EXPECT_FLOAT_EQ(task.tolerance2, 0.2f);
    EXPECT_FLOAT_EQ(task.action.steeringTarget.x, 40.0f);
    EXPECT_FALSE(f->MoveFreeBool());

    // The body's task reads its orders from the slot's word: its step takes the one-frame
    // command, which the slot then clears.
    CPlayerMotion::Show(f->body);
    EXPECT_EQ(f->body->fielderTask.command, &Defense()->slots[3].stateCode);
    Defense()->slots[3].BodyUpdate(0.016f);
    EXPECT_EQ(f->SlotStateGet(), 0);
}

// A request while the person counts as moving re-aims the body's run when the body still
// runs; when its run has stopped short (it waits in the run action, as after stopping for
// a throw another fielder took) the request must order a new run, or the body stands there
// for good while the person waits for an arrival.
TEST_F(HumanTest, ARequestRestartsARunThatStoppedShort) {
    struct Case {
        const char* name;
        int bodyRunning;
        int32_t order;  // the order the body takes in its next step, 0 none
    } cases[] = {{"body still running: re-aimed", 1, 0}, {"run stopped short: ordered afresh", 0, 400}};
    for (const Case& c : cases) {
        CFielder* f = Fielder(3);
        Place(f, 60.0f, 0.0f);
        CPlayerMotion::Show(f->body);
        f->moveState = 2;
        f->body->fielderTask.action.state = 20;  // the run action
        f->body->fielderTask.running = c.bodyRunning;
        f->SlotStateSet(0);
        const Vec3 spot{0.0f, 0.0f, -20.0f};
        EXPECT_EQ(f->MoveTo(&spot, CHuman::kNoHeading, 1.0f, 0.1f, 0.1f), 2) << c.name;
        EXPECT_EQ(f->moveState, 2) << c.name;
        EXPECT_FLOAT_EQ(f->body->fielderTask.action.steeringTarget.z, -20.0f) << c.name;
        // The order the slot's word holds for the body's next step, which takes it.
        EXPECT_EQ(f->SlotStateGet(), c.order) << c.name;
        PlayerBodiesReset();  // a new frame: the body may step
        Defense()->slots[3].BodyUpdate(0.016f);
        EXPECT_EQ(f->SlotStateGet(), 0) << c.name;
    }
}

TEST_F(HumanTest, BallHandlingStatesIgnoreRequests) {
    CFielder* f = Fielder(5);
    for (int state : {114, 115}) {
        f->moveState = state;
        const Vec3 far{0.0f, 0.0f, 0.0f};
        Place(f, 50.0f, 50.0f);
        EXPECT_EQ(f->MoveTo(&far, CHuman::kNoHeading, 1.0f, 0.1f, 0.1f), 1);
        EXPECT_EQ(f->moveState, state);
    }
}

TEST_F(HumanTest, BusyCatcherIsNotMoved) {
    CFielder* c = Fielder(1);
    c->body->fielderTask.action.actionNumber = 23;  // taking the pitch
    const Vec3 far{0.0f, 0.0f, 0.0f};
    Place(c, 0.0f, 60.0f);
    EXPECT_EQ(c->MoveTo(&far, CHuman::kNoHeading, 1.0f, 0.1f, 0.1f), 1);
    EXPECT_EQ(c->moveState, 1);
}

TEST_F(HumanTest, SpotReturnArrivesWithinFiveFeetForInfieldersOnly) {
    struct Case {
        int slot;
        int expectedState;  // 1: counted as there, 2: moving
    } cases[] = {{3, 1}, {5, 1}, {0, 2}, {1, 2}};
    for (const Case& c : cases) {
        CFielder* f = Fielder(c.slot);
        const Vec3* spot = f->SpotGet();
        Place(f, spot->x + 4.0f, spot->z);
        Defense()->ballHandlerSlot = -1;
        EXPECT_EQ(f->SpotReturn(), 1);
        EXPECT_EQ(f->moveState, c.expectedState) << c.slot;
        EXPECT_EQ(f->atSpotWide, c.expectedState == 1 ? 0 : 1) << c.slot;
    }
}

TEST_F(HumanTest, SpotReturnLeavesTheBallHandlerAlone) {
    CFielder* f = Fielder(4);
    Place(f, 0.0f, 0.0f);
    Defense()->ballHandlerSlot = 4;
    Defense()->holderSlot = -1;
    EXPECT_EQ(f->SpotReturn(), 0);
    EXPECT_EQ(f->moveState, 1);
}

// The pitcher walks out hidden at the change of sides, but takes his role before his
// walk starts: later returns of the whole defence to their spots must not hide him.
TEST_F(HumanTest, LeavingTheFielderRoleDropsTheHiddenWalk) {
    CFielder* f = Fielder(0);
    Place(f, 0.0f, -200.0f);
    f->WalkOffStart();
    EXPECT_EQ(f->hideWhileWaiting, 1);
    EXPECT_EQ(f->body->parked, 1);
    f->Clear();  // slot 0 becomes the pitcher
    CPlayerMotion::Show(f->body);
    f->SpotReturnAfter(0.5f);
    EXPECT_EQ(f->moveState, 3);
    EXPECT_EQ(f->body->parked, 0);
}

TEST_F(HumanTest, DelayedMovesWaitThenStart) {
    CFielder* f = Fielder(7);
    Place(f, 0.0f, -200.0f);
    const Vec3 target{0.0f, 0.0f, -100.0f};

    EXPECT_EQ(f->MoveToPointAfter(&target, 0.03f), 2);  // 0.03 s is less than one step
    EXPECT_EQ(f->moveState, 2);

    f->moveState = 1;
    f->hideWhileWaiting = 1;
    EXPECT_EQ(f->MoveToPointAfter(&target, 0.5f), 1);
    EXPECT_EQ(f->moveState, 3);
    EXPECT_EQ(f->body->parked, 1);
    EXPECT_NEAR(f->pendingDelay, 0.5f - 0.0333f, 1e-5f);
    g_playBall.frameTimeStep = 0.1f;
    int steps = 0;
    while (f->moveState == 3 && steps < 20) {
        f->PendingMoveUpdate();
        ++steps;
    }
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(f->moveState, 2);
    EXPECT_EQ(f->body->parked, 0);
    EXPECT_EQ(f->hideWhileWaiting, 0);

    f->moveState = 1;
    EXPECT_EQ(f->MoveToBaseAfter(2, 0.2f), 1);
    EXPECT_EQ(f->moveState, 4);
    f->PendingBaseMoveUpdate();
    f->PendingBaseMoveUpdate();
    EXPECT_EQ(f->moveState, 2);
    const Vec3& cover = g_playBall.BaseTargetGet(2, 0);
    EXPECT_FLOAT_EQ(f->body->fielderTask.action.steeringTarget.z, cover.z);
}

TEST_F(HumanTest, StopNowCompletesAWaitingMoveAtOnce) {
    CFielder* f = Fielder(8);
    Place(f, 0.0f, 0.0f);
    const Vec3 target{30.0f, 0.0f, 0.0f};
    f->MoveToAfter(&target, 1.0f, CHuman::kNoHeading);
    ASSERT_EQ(f->moveState, 3);
    f->StopNow();
    EXPECT_EQ(f->moveState, 1);
    EXPECT_FLOAT_EQ(f->PosGet().x, 30.0f);
    EXPECT_NEAR(f->body->heading, 1.5707964f, 1e-4f);  // he faces the way he would have walked
}

// With animated bodies: a stop also halts the body's task, so a fielder stopped while his
// body runs stays where the stop leaves him, whether he was running to his target or a
// move of his waited while his body still ran to an earlier one.
class HumanBodyTest : public motiontest::MotionTest {};

TEST_F(HumanBodyTest, StopNowHaltsTheRunningBody) {
    struct Case {
        const char* name;
        bool waiting;  // a later move waits while the body runs to the first
    } cases[] = {{"running", false}, {"a move waiting", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFielder* f = Defense()->slots[8].FielderGet();
        CPlayerMotion* body = f->body;
        const Vec3 spot{0.0f, 0.0f, -300.0f};
        CPlayerMotion::AssignTask(body, BODY_FIELDER, &spot, 1);
        PlayerManager::Update(motiontest::kDt);
        f->moveState = 1;
        const Vec3 far{60.0f, 0.0f, -300.0f};
        ASSERT_EQ(f->MoveTo(&far, CHuman::kNoHeading, 1.0f, 0.5f, 0.5f), 2);
        for (int i = 0; i < 60; ++i) Frame({{body, 0}});
        ASSERT_EQ(body->fielderTask.running, 1);
        ASSERT_GT(f->PosGet().x, 1.0f) << "the body runs";
        if (c.waiting) {
            f->moveState = 1;
            const Vec3 later{30.0f, 0.0f, -280.0f};
            f->MoveToAfter(&later, 1.0f, CHuman::kNoHeading);
            ASSERT_EQ(f->moveState, 3);
        }
        f->StopNow();
        const Vec3 stopped = f->PosGet();
        for (int i = 0; i < 20; ++i) Frame({{body, 0}});
        EXPECT_EQ(body->fielderTask.running, 0);
        EXPECT_NEAR(f->PosGet().x, stopped.x, 0.5f);
        EXPECT_NEAR(f->PosGet().z, stopped.z, 0.5f);
    }
}

TEST_F(HumanTest, AutomaticSpeedBurstOnlyOnceInItsCooldown) {
    CFielder* f = Fielder(6);
    const float base = f->body->baseSpeed;
    f->SpeedBurst(4, 0.0f, 9.0f);
    EXPECT_FLOAT_EQ(f->BodySpeedGet(), (base + 4.0f) * 1.4666667f);  // the body's miles per hour, in feet
    for (int i = 0; i < 10; ++i) {
        f->SpeedBurstUpdate();
    }
    f->SpeedBurst(4, 0.0f, 9.0f);  // 0.33 s later: still cooling down, nothing new
    int framesFast = 10;
    while (f->BodySpeedGet() > base * 1.4666667f && framesFast < 100) {
        f->SpeedBurstUpdate();
        ++framesFast;
    }
    EXPECT_NEAR(framesFast, 15, 1);  // 0.5 s at the fixed 1/30 s step (float steps may take one more)
    EXPECT_EQ(f->burstActive, 0);
    for (int i = 0; i < 30; ++i) {
        f->SpeedBurstUpdate();
    }
    f->SpeedBurst(4, 0.0f, 0.0f);  // after 1.5 s a new one may start
    EXPECT_FLOAT_EQ(f->BodySpeedGet(), (base + 4.0f) * 1.4666667f);
    f->SpeedBurst(0, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(f->BodySpeedGet(), base * 1.4666667f);
}

TEST_F(HumanTest, PathsCrossWhenTheSampledPointsComeClose) {
    CFielder* a = Fielder(4);
    CFielder* b = Fielder(5);
    a->lastPosition = Vec3{0.0f, 0.0f, 0.0f};
    Place(a, 8.0f, 0.0f);
    b->lastPosition = Vec3{8.0f, 0.0f, 1.0f};
    Place(b, 0.0f, 1.0f);
    EXPECT_EQ(a->PathsCrossBool(b), 1);  // at half way both are at x = 4, 1 ft apart
    b->lastPosition = Vec3{8.0f, 0.0f, 3.0f};
    Place(b, 0.0f, 3.0f);
    EXPECT_EQ(a->PathsCrossBool(b), 0);
    EXPECT_EQ(b->PathsCrossBool(a), 0);
}

TEST_F(HumanTest, FielderFacingSetAsksForATurnOnlyBeyondATenthOfPi) {
    CFielder* f = Fielder(2);
    f->body->heading = 0.0f;
    EXPECT_EQ(FielderFacingSet(f->body, 0.3f), 0);
    EXPECT_EQ(FielderFacingSet(f->body, 0.32f), 1);
    EXPECT_EQ(FielderFacingSet(f->body, 2.0f * 3.14159265f + 0.1f), 0);  // wraps to 0.1
    EXPECT_NEAR(f->body->fielderTask.action.arrivalHeading, 0.1f, 1e-4f);
    f->body->fielderTask.action.turnBlock = 1;
    EXPECT_EQ(FielderFacingSet(f->body, 2.0f), 0);
    f->body->role = 2;
    EXPECT_EQ(FielderFacingSet(f->body, 2.0f), 0);
}

TEST_F(HumanTest, TimeToBaseUsesTheReferenceSpeed) {
    CFielder* f = Fielder(3);
    const Vec3& cover = g_playBall.BaseTargetGet(2, 0);
    Place(f, cover.x + 30.0f, cover.z);
    // Fielder speed at rating 0: 13 miles per hour, 19.07 feet per second, of which the
    // people reckon with 0.9.
    EXPECT_NEAR(f->referenceSpeed, 0.9f * 13.0f * 1.4666667f, 1e-4f);
    EXPECT_NEAR(f->TimeToBase(2), 30.0f / f->referenceSpeed, 1e-3f);
    // A batter needs base x as long for bases beyond first.
    CBPlayer& slot = Offense()->slots[3];
    slot.role = ROLE_BATTER;
    Place(&slot.batter, cover.x + 30.0f, cover.z);
    EXPECT_NEAR(slot.batter.TimeToBase(2), 2.0f * 30.0f / slot.batter.referenceSpeed, 1e-3f);
}

TEST_F(HumanTest, BallTakeGivesThePitcherTheBall) {
    CBPlayer& slot0 = Defense()->slots[0];
    g_playBall.scorer.firstTouch = -1;
    Defense()->slots[4].body->reactFlag = 0;
    slot0.fielder.BallTake();
    EXPECT_EQ(g_playBall.scorer.firstTouch, 0);
    EXPECT_EQ(g_ballManager.holder, &slot0.body->skeleton);
    EXPECT_EQ(Defense()->ballHandlerSlot, 0);
    EXPECT_EQ(Defense()->slots[4].body->reactFlag, 1);
}

TEST_F(HumanTest, MoveToBasePacesAFielderToTheBallWhileJudging) {
    CFielder* f = Fielder(3);
    const Vec3 second = g_playBall.BaseTargetGet(2, 0);
    Defense()->holderSlot = -1;
    Defense()->coach.primary = -1;
    Defense()->ballHandlerSlot = -1;  // the ball's time to any base is then 3 s
    g_playBall.scorer.playDecided = 0;
    g_playBall.scorer.playPhase = 3;
    g_gameFlowMan.playState = 0;
    ASSERT_TRUE(g_playBall.scorer.JudgingBool());
    Place(f, second.x + 10.0f, second.z);
    EXPECT_EQ(f->MoveToBase(2, 0), 2);
    // 10 ft at 11.7 ft/s is well inside 3 s: r = 10 / 2.3 / 11.7 is held to 0.5.
    EXPECT_NEAR(f->body->fielderTask.pace, 1.2f * (0.6f * 0.5f + 0.4f), 1e-5f);
    EXPECT_NEAR(f->body->fielderTask.action.arrivalHeading, -45.0f * CHuman::kDegToRad, 1e-5f);
    f->moveState = 1;
    const Vec3 first = g_playBall.BaseTargetGet(1, 0);
    Place(f, first.x - 40.0f, first.z);
    f->MoveToBase(1, 1);
    EXPECT_FLOAT_EQ(f->body->fielderTask.pace, 1.0f);  // first base always at full pace
    g_playBall.scorer.playPhase = 4;
    f->moveState = 1;
    Place(f, second.x + 10.0f, second.z);
    f->MoveToBase(2, 0);
    EXPECT_FLOAT_EQ(f->body->fielderTask.pace, Defense()->paceFactor);
}

}  // namespace
