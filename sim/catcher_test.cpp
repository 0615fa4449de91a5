#include "sim/catcher.h"
#include "core/game_events.h"

#include "core/event_man.h"
#include "core/pad.h"
#include "director/director.h"
#include "sim/match_test_fixture.h"

namespace {

using match_test::MatchTest;

StealThrowEvent g_throw{};
int ThrowSeen(int, const void* payload, uint64_t) {
    g_throw = *static_cast<const StealThrowEvent*>(payload);
    return 0;
}

class CatcherTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        g_director.pitchHistory = PitchHistory{};  // no pitches of an earlier at-bat
        Pad::Reset(Pad::Record(0));
        CTeam* d = Defense();
        d->slots[0].role = ROLE_PITCHER;
        d->slots[1].role = ROLE_CATCHER;
        c = &d->slots[1].catcher;
        c->RoleStart(d->side);
        c->computerControlled = 1;
        c->controlledCopy = 1;
        g_ballManager.flags = 0;
        g_ballManager.holder = nullptr;
    }
    // A runner of the batting team on a base-path index, running on the pitch.
    CBaserunner* Stealer(int slot, int index) {
        CBaserunner* r = match_test::RunnerPut(Offense(), slot, index);
        r->body->runnerTask.actionNumber = 15;
        r->stealFlag = 1;
        return r;
    }
    void CatcherHolds() {
        g_ballManager.holder = &c->body->skeleton;
        Defense()->holderSlot = 1;
    }
    CCatcher* c = nullptr;
};

TEST_F(CatcherTest, RoleStartArmsThePitch) {
    EXPECT_EQ(c->armed, 1);
    EXPECT_EQ(c->phase, 0);
    EXPECT_EQ(c->SlotStateGet(), 308);
    // The task's slots hold the throws to second and third swapped; the eighth is unused.
    const int32_t codes[10] = {300, 301, 302, 303, 304, 306, 305, -1, 307, 308};
    for (int i = 0; i < 10; ++i) {
        if (i != 7) {
            EXPECT_EQ(c->body->catcherTask.codes[i], codes[i]) << i;
        }
    }
}

TEST_F(CatcherTest, CodesFollowThePitcher) {
    struct Case {
        int pitcherCode, pitcherAction;
        uint32_t flags;
        int expect;
    } cases[] = {
        {500, 8, 0, 300},
        {501, 10, 0, 301},
        {501, 11, STATE_IN_PITCH | STATE_HEADS_UP, 302},
        {0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        Defense()->slots[0].pitcher.stateCode = k.pitcherCode;
        Defense()->slots[0].body->pitcherTask.action.state = k.pitcherAction;
        g_ballManager.flags = k.flags;
        c->Update(Game_FrameTime);
        EXPECT_EQ(c->SlotStateGet(), k.expect) << k.pitcherCode;
    }
}

TEST_F(CatcherTest, ComputerStealTargetLooksFromHomeDown) {
    struct Case {
        const char* what;
        int indexA, indexB;
        int expect;
    } cases[] = {
        {"nobody running", -1, -1, -1},
        {"steal of second", 2, -1, 2},
        {"second and third at once: third", 2, 4, 3},
        {"steal of home", 6, 2, 4},
    };
    for (const Case& k : cases) {
        for (int s : {4, 5}) {
            Offense()->slots[s].role = ROLE_FIELDER;
        }
        if (k.indexA >= 0) Stealer(4, k.indexA);
        if (k.indexB >= 0) Stealer(5, k.indexB);
        EXPECT_EQ(c->StealTargetGet(), k.expect) << k.what;
    }
}

TEST_F(CatcherTest, ComputerThrowsOutTheStealerAtSecond) {
    Stealer(4, 2);
    CatcherHolds();
    Defense()->slots[0].pitcher.pitch.pitchAway = 1;
    EventMan::Subscribe(EVENT_STEAL_THROW, ThrowSeen, 0, 2);
    g_throw = StealThrowEvent{-1, -1, -1};
    c->Update(Game_FrameTime);
    EventMan::Unsubscribe(54, ThrowSeen, -1);
    const int receiver = Defense()->ClosestGet(2);
    EXPECT_EQ(g_throw.receiver, receiver);
    EXPECT_EQ(g_throw.base, 2);
    EXPECT_EQ(c->SlotStateGet(), 306);
    EXPECT_FLOAT_EQ(c->body->catcherTask.throwSpeed, 75.0f);
    EXPECT_EQ(Defense()->slots[receiver].stateCode, 404);
    EXPECT_EQ(Defense()->throwerSlot, 1);
    EXPECT_EQ(Defense()->ballHandlerSlot, receiver);
    EXPECT_EQ(g_playBall.scorer.throwPlay, 1);
    EXPECT_EQ(Defense()->slots[0].pitcher.pitch.pitchAway, 0);
    // The receiver stands on the base before the throw arrives.
    const Vec3 target = g_playBall.BaseTargetGet(2, 0);
    const Vec3 at = Defense()->slots[receiver].fielder.PosGet();
    EXPECT_NEAR(at.x, target.x, 1e-4f);
    EXPECT_NEAR(at.z, target.z, 1e-4f);
}

// After a pitchout the catcher throws out a runner stealing third while the third baseman
// is still going back to his spot from the last play (waiting for his delay, or on his way):
// the throw stops him and puts him on the base, and his own next step must leave him there
// holding it for the throw, not order the return again and carry him away from the ball.
TEST_F(CatcherTest, ReceiverGoingBackToHisSpotStaysOnTheBase) {
    struct Case {
        const char* what;
        int waiting;
    } cases[] = {{"waiting to go back", 1}, {"on his way back", 0}};
    for (const Case& k : cases) {
        SetUp();
        Stealer(5, 4);
        CFielder* third = Fielder(4);
        const Vec3* spot = third->SpotGet();
        match_test::Place(third, spot->x + 6.0f, spot->z + 20.0f);
        if (k.waiting) {
            third->SpotReturnAfter(0.5f);
            ASSERT_EQ(third->moveState, 3) << k.what;
        } else {
            third->SpotReturn();
            ASSERT_EQ(third->moveState, 2) << k.what;
        }
        Defense()->slots[0].pitcher.pitch.pitchAway = 1;
        CatcherHolds();
        c->Update(Game_FrameTime);
        ASSERT_EQ(c->SlotStateGet(), 305) << k.what;
        third->Update(Game_FrameTime);
        EXPECT_EQ(third->SlotStateGet(), 404) << k.what;
        EXPECT_EQ(third->moveState, 1) << k.what;
        const Vec3 target = g_playBall.BaseTargetGet(3, 0);
        const Vec3 at = third->PosGet();
        EXPECT_NEAR(at.x, target.x, 1e-4f) << k.what;
        EXPECT_NEAR(at.z, target.z, 1e-4f) << k.what;
    }
}

TEST_F(CatcherTest, StealOfHomeMakesThePlayLiveWithoutAThrow) {
    CBaserunner* r = Stealer(4, 6);
    const Vec3 home = g_playBall.BaseTargetGet(4, 0);
    match_test::Place(r, home.x, home.z - 30.0f);
    CatcherHolds();
    c->Update(Game_FrameTime);
    EXPECT_EQ(c->phase, 1);
    EXPECT_EQ(g_playBall.scorer.throwPlay, 1);
    EXPECT_EQ(c->slot->requestState, REQUEST_CHANGE_DUE);
    EXPECT_EQ(c->slot->pendingRole, ROLE_FIELDER);
    EXPECT_EQ(Defense()->throwerSlot, -1);  // nothing was thrown
}

TEST_F(CatcherTest, ControllerSideWithoutAThrowButton) {
    c->controlledCopy = 0;
    c->controller = 0;
    Stealer(4, 2);
    CatcherHolds();
    // No button: the catcher holds while the steal lasts.
    c->Update(Game_FrameTime);
    EXPECT_EQ(c->SlotStateGet(), 303);
    EXPECT_EQ(g_playBall.scorer.throwPlay, 0);
    // Button 0x8 gives the pitch up: fielder role, pitcher done, live play.
    Pad::Record(0)->pressed = 0x8;
    c->Update(Game_FrameTime);
    EXPECT_EQ(c->slot->requestState, REQUEST_CHANGE_DUE);
    EXPECT_EQ(Defense()->slots[0].pitcher.done, 1);
    EXPECT_EQ(g_playBall.scorer.throwPlay, 1);
}

// The computer catcher with the caught pitch in his glove: a runner on first who only asked
// to steal (a person's runner may ask with the pitch on its way: he goes on the next
// delivery) holds nothing, and the ball goes back to the pitcher as after any pitch; the
// catcher used to keep it for that steal for good, and the pitcher waited for the ball. A
// runner on a hold (a steal under way) still keeps it.
TEST_F(CatcherTest, ComputerCatcherHoldsTheBallOnlyForASteal) {
    struct Case {
        const char* what;
        int stealFlag, holdFlag, running;
        int handsBack;
    } cases[] = {
        {"nobody asked to steal", 0, 0, 0, 1},
        {"a runner asked to steal on the next delivery", 2, 0, 0, 1},
        {"a steal under way", 0, 1, 1, 0},
    };
    for (const Case& k : cases) {
        SetUp();
        CBaserunner* r = match_test::RunnerPut(Offense(), 4, 1);
        r->runState = 5;
        r->stealFlag = k.stealFlag;
        r->holdFlag = k.holdFlag;
        r->body->runnerTask.actionNumber = k.running ? 15 : 3;
        CatcherHolds();
        c->body->catcherTask.action.state = 8;  // standing with the ball
        c->Update(Game_FrameTime);
        c->Update(Game_FrameTime);
        EXPECT_EQ(c->phase, k.handsBack) << k.what;
        EXPECT_EQ(c->slot->requestState == REQUEST_CHANGE_DUE && c->slot->pendingRole == ROLE_FIELDER, k.handsBack == 1)
            << k.what;
        EXPECT_EQ(g_playBall.scorer.throwPlay, k.handsBack) << k.what;  // the live ball back to the pitcher
    }
}

TEST_F(CatcherTest, ControllerThrowChosenDuringTheDelivery) {
    c->controlledCopy = 0;
    c->controller = 0;
    Defense()->slots[0].body->pitcherTask.action.state = 11;
    Pad::Record(0)->pressed = 0x80;  // to third
    c->Update(Game_FrameTime);
    EXPECT_EQ(c->pendingThrow, 0);  // thrown at once: nobody holds the ball
    EXPECT_EQ(c->SlotStateGet(), 305);
    EXPECT_EQ(c->body->catcherTask.throwBase, 3);
    EXPECT_EQ(Defense()->slots[4].stateCode, 404);
}

TEST_F(CatcherTest, BattedBallHandsTheSlotBackAfterTheHold) {
    g_ballManager.flags = STATE_IN_HIT;
    c->Update(Game_FrameTime);
    EXPECT_EQ(c->phase, 1);
    EXPECT_FLOAT_EQ(c->holdTimer, 0.5f);
    int frames = 0;
    while (c->slot->requestState != REQUEST_CHANGE_DUE && frames < 100) {
        c->Update(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);
}

TEST(CatcherDeathTest, InitOutsideSlotOneStops) {
    match_test::MatchSetUp();
    CBPlayer& s = g_playBall.homeTeam.slots[3];
    EXPECT_EXIT(s.catcher.Init(3, -1, &g_playBall.homeTeam, &s, s.body), ::testing::ExitedWithCode(1), "");
}

}  // namespace
