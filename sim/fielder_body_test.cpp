// The fielder role's body calls reach the real fielder task of an animated body: the
// receiver and tag links, the throw target from the receiver's catch animation, the tag
// result and the ready start.
#include "sim/fielder_body.h"

#include <gtest/gtest.h>

#include "motion/motion_test_fixture.h"
#include "sim/ball_manager.h"
#include "sim/play_ball.h"
#include "sim/scorer_world.h"
#include "sim/team.h"

namespace {

using motiontest::kDt;

class FielderBodyTest : public motiontest::MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        const Vec3 spot{-20.0f, 0.0f, -40.0f};
        const Vec3 first{63.0f, 0.0f, 0.0f};
        thrower = Body(1, 5);
        receiver = Body(1, 2);
        runner = Body(0, 4);
        CPlayerMotion::AssignTask(Body(1, 0), BODY_PITCHER, nullptr, 1);
        CPlayerMotion::AssignTask(thrower, BODY_FIELDER, &spot, 1);
        CPlayerMotion::AssignTask(receiver, BODY_FIELDER, &first, 1);
        runnerPoint = Vec3{40.0f, 0.0f, 20.0f};
        CPlayerMotion::AssignTask(runner, BODY_RUNNER, &runnerPoint, 1);
        PlayerManager::Update(kDt);
    }
    CPlayerMotion* thrower = nullptr;
    CPlayerMotion* receiver = nullptr;
    CPlayerMotion* runner = nullptr;
    Vec3 runnerPoint{};
};

TEST_F(FielderBodyTest, TheRolesCallsReachTheFielderTask) {
    Body_ThrowReceiverSet(thrower, receiver);
    EXPECT_EQ(thrower->fielderTask.receiver, &receiver->fielderTask);
    Body_ThrowReceiverSet(thrower, nullptr);
    EXPECT_EQ(thrower->fielderTask.receiver, nullptr);

    // The throw target is where the receiver's catch animation puts his glove.
    Vec3 expected;
    receiver->fielderTask.action.CatchPointGet(&expected, g_ballManager.BallPosition(), -1.0f);
    const Vec3 target = Body_ThrowTargetGet(receiver);
    EXPECT_FLOAT_EQ(target.x, expected.x);
    EXPECT_FLOAT_EQ(target.z, expected.z);

    // The tag link and its result.
    thrower->fielderTask.tagRequest = 1;
    Body_TagLink(thrower, runner);
    EXPECT_EQ(thrower->fielderTask.runner, &runner->runnerTask);
    EXPECT_EQ(thrower->fielderTask.tagState, -1);
    EXPECT_EQ(Body_TagReachBool(thrower, 2), 0);
    thrower->fielderTask.tagState = 1;  // the tag reached its mark off the base
    EXPECT_EQ(Body_TagReachBool(thrower, 2), 1);
    // A fielder standing on his base covers it (a force needs no tag).
    EXPECT_EQ(receiver->fielderTask.tagState, -1);
    EXPECT_EQ(Body_TagReachBool(receiver, 1), 1);
    Body_TagUnlink(thrower);
    EXPECT_EQ(thrower->fielderTask.runner, nullptr);
    EXPECT_EQ(thrower->fielderTask.tagRequest, 0);

    thrower->fielderTask.action.TurnStart(&CTaskFielder::DoneCallback, &thrower->fielderTask, 0);
    Body_ReadyStart(thrower);
    EXPECT_EQ(thrower->fielderTask.action.state, 5);
}

TEST_F(FielderBodyTest, TheScorerReadsTheTagResultAndBlocksThePlateThroughTheBodies) {
    CTeam* d = g_playBall.DefenseGet();
    CTeam* o = g_playBall.OffenseGet();
    CPlayerMotion* fielder = d->slots[5].body;
    CPlayerMotion* runnerBody = o->slots[4].body;
    const Vec3 spot{-20.0f, 0.0f, -40.0f};
    const Vec3 towardSecond{30.0f, 0.0f, -30.0f};
    CPlayerMotion::AssignTask(fielder, BODY_FIELDER, &spot, 1);
    CPlayerMotion::AssignTask(runnerBody, BODY_RUNNER, &towardSecond, 1);
    fielder->fielderTask.runner = &runnerBody->runnerTask;
    ScorerWorld* w = ScorerWorld_Program();
    struct Case {
        int tagState, runnerState, result;
        const char* what;
    } cases[] = {
        {-1, 18, -1, "no tag yet"},
        {1, 18, 1, "the tag reached its mark off the base"},
        {0, 12, 1, "a touch tag put the runner out"},
        {0, 20, 0, "the runner was on his base"},
    };
    for (const Case& c : cases) {
        fielder->fielderTask.tagState = c.tagState;
        runnerBody->runnerTask.action.state = c.runnerState;
        EXPECT_EQ(w->TagResultGet(5), c.result) << c.what;
    }
    w->CatcherBodyStateSet(408);
    EXPECT_EQ(d->slots[1].stateCode, 408);
}

}  // namespace
