/*
 * Drives the fielder logic through whole-match fixtures and checks what it leaves behind. Each
 * test puts fielders, runners and the ball in a known state, calls one step such as Throw,
 * HomeCollision, IdleStep, ControllerStep or Update, and reads back the slot state code, the move
 * state, the words in the body's fielder task and the ball manager. A listener on the event bus
 * records throws and loose balls, so the tests also see what is announced. Bodies, ball and scorer
 * are globals shared by the tests, so set-up must reset them and many tests undo the runner roles
 * they assign.
 */
#include "sim/fielder.h"
#include "core/game_events.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/event_man.h"
#include "core/pad.h"
#include "platform/pad.h"
#include "platform/rand.h"
#include "sim/fielder_body.h"
#include "sim/match_test_fixture.h"

namespace {

using match_test::MatchTest;
using match_test::Place;
using match_test::RunnerPut;

// Events 56 and 57 as the fielder posts them.
struct Posted {
    int looseCount = 0;
    int throwCount = 0;
    FielderThrowEvent lastThrow{};
};
// Global because the bus calls a plain function with no test object to write to. SetUp clears it,
// and table tests clear it again for each row so that a count of 1 means this row's throw.
Posted g_posted;

int OnEvent(int event, const void* payload, uint64_t) {
    if (event == EVENT_BALL_LOOSE) {
        g_posted.looseCount += 1;
    } else if (event == EVENT_FIELDER_THROW) {
        g_posted.throwCount += 1;
        // The payload is copied so that a test can read it after Throw has returned. The copy is
        // shallow: its ball member still points at the ball manager's own lastPosition.
        g_posted.lastThrow = *static_cast<const FielderThrowEvent*>(payload);
    }
    return 0;
}

class FielderTest : public MatchTest {
protected:
    void SetUp() override {
        EventMan::Init();  // a fresh bus: the match subscribes its listeners again
        MatchTest::SetUp();
        // The skeletons' arrival words outlive a test: every fielder starts on his way.
        for (auto& side : g_playerBodies) {
            for (CPlayerMotion& b : side) b.skeleton.skel.arrived = 0;
        }
        g_posted = Posted{};
        // These subscriptions come after EventMan::Init and the base set-up. The returned slots
        // are kept because TearDown needs them to unsubscribe these same listeners.
        looseSlot = EventMan::Subscribe(EVENT_BALL_LOOSE, OnEvent, 0, 0);
        throwSlot = EventMan::Subscribe(EVENT_FIELDER_THROW, OnEvent, 0, 0);
        g_playBall.scorer.playPhase = 3;
        g_playBall.scorer.playDecided = 0;
        // -1 means no lead runner is watched. Any test that expects an idle fielder needs this,
        // since a watched runner alone makes BusyBool answer 1.
        g_playBall.scorer.watchedLeadRunner = -1;
        for (int s = 0; s < 9; ++s) {
            // Many tests read a code of 0 as proof that nothing was asked of the fielder, so all
            // nine slots must start there.
            Defense()->slots[s].stateCode = 0;
        }
    }
    void TearDown() override {
        EventMan::Unsubscribe(EVENT_BALL_LOOSE, nullptr, looseSlot);
        EventMan::Unsubscribe(EVENT_FIELDER_THROW, nullptr, throwSlot);
    }
    // Gives a fielder the ball.
    void Hold(CFielder* f) {
        g_ballManager.holder = &f->body->skeleton;
        Defense()->holderSlot = f->position;
        Defense()->previousHolderSlot = f->position;
    }
    int looseSlot = -1;
    int throwSlot = -1;
};

// ---- throws -----------------------------------------------------------------------------

TEST_F(FielderTest, ThrowKindAndSpeedFollowTheSituationAndTheDistance) {
    // Speeds fall off in a straight line from 90 ft over the next 160 ft, down to the factor
    // 0.96592583. At 95 ft the factor is 1 - 0.03407 * 5 / 160 = 0.99893, so 75 mph becomes 74.92
    // and 90 mph becomes 89.9, which the cap brings down to 75. At 300 ft the full factor applies
    // and gives 72.44 mph.
    struct Case {
        const char* what;
        int thrower, receiver, base;
        float distance;
        int throwRating;
        bool runnerBetweenBases;
        int kind;
        float mph;
    } cases[] = {
        {"infielder rated 100, 95 ft: 90 -> 89.9 -> capped", 5, 3, 2, 95.0f, 100, true, 0, 75.0f},
        {"infielder rated 65, 95 ft: distance rule below the cap", 5, 3, 2, 95.0f, 65, true, 0,
         75.0f * (1.0f - (1.0f - 0.96592583f) * 5.0f / 160.0f)},
        {"infielder under 90 ft throws at 75", 4, 3, 2, 80.0f, 100, true, 0, 75.0f},
        {"outfielder 300 ft: 75 x falloff", 7, 3, 2, 300.0f, 100, true, 0, 75.0f * 0.96592583f},
        {"nobody on base: easy throw", 5, 3, 2, 95.0f, 100, false, 1, 70.0f},
        {"nobody on base, first baseman within 70 ft: soft toss", 2, 3, 2, 60.0f, 100, false, 2, 64.0f},
        {"nobody on base, first baseman from 80 ft: easy throw", 2, 3, 2, 80.0f, 100, false, 1, 70.0f},
    };
    for (const Case& c : cases) {
        CBPlayer& ts = Defense()->slots[c.thrower];
        LowMem_Player(ts.playerId)->Ratings()[11] = static_cast<uint8_t>(c.throwRating);
        // Init runs after the rating is written, so that the fielder is set up from this row's
        // value and not from the one left by the row before.
        ts.fielder.Init(c.thrower, ts.playerId, Defense(), &ts, ts.body);
        CFielder* t = Fielder(c.thrower);
        CFielder* r = Fielder(c.receiver);
        Place(t, 0.0f, 0.0f);
        Place(r, c.distance, 0.0f);
        if (c.runnerBetweenBases) {
            // Runner state 2 lies between 1, standing on first, and 3, standing on second. It is
            // what turns the easy throws of the later rows into hard ones.
            RunnerPut(Offense(), 4, 2);
        }
        ASSERT_EQ(t->Throw(c.receiver, c.base), 1) << c.what;
        const CTaskFielder& w = t->body->fielderTask;
        EXPECT_EQ(w.throwKind, c.kind) << c.what;
        EXPECT_NEAR(w.throwSpeed, c.mph, 0.01f) << c.what;
        EXPECT_NEAR(g_ballManager.speed, c.mph, 0.01f) << c.what;
        EXPECT_EQ(g_ballManager.receiver, &r->body->skeleton) << c.what;
        // Takes the runner off the bases again. Without this the rows with nobody on base would
        // still find him and expect the wrong kind of throw.
        Offense()->slots[4].role = ROLE_FIELDER;
    }
}

TEST_F(FielderTest, ThrowTellsTheTeamTheReceiverAndTheEventBus) {
    CFielder* t = Fielder(5);
    CFielder* r = Fielder(4);
    Place(t, -20.0f, -10.0f);
    Place(r, -40.0f, 30.0f);
    // Set only to show that the event carries the thrower's rundown flag along; the assertion on
    // lastThrow reads it back.
    t->rundownActive = 1;
    ASSERT_EQ(t->Throw(4, 3), 1);
    EXPECT_EQ(t->moveState, 115);
    EXPECT_EQ(t->SlotStateGet(), 401);
    EXPECT_EQ(r->SlotStateGet(), 404);
    EXPECT_EQ(Defense()->throwerSlot, 5);
    EXPECT_EQ(Defense()->targetBase, 3);
    EXPECT_EQ(t->body->fielderTask.receiver, &r->body->fielderTask);
    EXPECT_EQ(r->body->fielderTask.lookAtBall, 1);  // he watches the ball come
    EXPECT_EQ(g_ballManager.throwKind, 1);
    ASSERT_EQ(g_posted.throwCount, 1);
    EXPECT_EQ(g_posted.lastThrow.thrower, 5);
    EXPECT_EQ(g_posted.lastThrow.receiver, 4);
    EXPECT_EQ(g_posted.lastThrow.base, 3);
    EXPECT_EQ(g_posted.lastThrow.rundownActive, 1);
    EXPECT_EQ(g_posted.lastThrow.ball, &g_ballManager.lastPosition);
}

// A refusal must come before any side effect: Throw returns 0 with the slot code, the move state
// and the event count untouched, so a caller may simply try again later.
TEST_F(FielderTest, RefusedThrowsChangeNothing) {
    CFielder* t = Fielder(5);
    EXPECT_EQ(t->Throw(5, 2), 0);  // to himself
    EXPECT_EQ(t->SlotStateGet(), 0);
    EXPECT_EQ(t->moveState, 1);

    CFielder* c = Fielder(1);
    c->body->fielderTask.action.actionNumber = 25;  // the catcher takes the ball at the plate
    EXPECT_EQ(c->Throw(3, 2), 0);
    EXPECT_EQ(c->SlotStateGet(), 0);
    EXPECT_EQ(g_posted.throwCount, 0);
}

TEST_F(FielderTest, ThrowToFirstWhileTheBatterRunsTakesTheStretchFortyTimesInAHundred) {
    RunnerPut(Offense(), 3, 0);  // the batter-runner on his way to first
    CFielder* first = Fielder(2);
    Place(first, 60.0f, -2.0f);
    // A fixed seed makes the draw repeatable. With 2000 trials at 0.40 the standard deviation is
    // about 0.011, so the tolerance of 0.04 is more than three deviations wide and still tells 40
    // percent from a neighbouring rule such as 45.
    plat::SRand(1234);
    int stretch = 0;
    const int kTrials = 2000;
    for (int i = 0; i < kTrials; ++i) {
        CFielder* t = Fielder(5);
        Place(t, 10.0f, -30.0f);
        // Clears the code of the previous trial, so that 405 or 406 read below can only come from
        // this throw.
        first->slot->stateCode = 0;
        ASSERT_EQ(t->Throw(2, 1), 1);
        const int code = first->SlotStateGet();
        ASSERT_TRUE(code == 405 || code == 406) << code;
        stretch += code == 405 ? 1 : 0;
    }
    // Code 405 is counted as the stretch; 406 is the other way the first baseman may take the
    // throw. The share is checked over all trials because a single throw may give either.
    EXPECT_NEAR(static_cast<float>(stretch) / kTrials, 0.40f, 0.04f);
    // The batter-runner makes it a hard throw: under 90 ft at 75 mph, ball manager kind 0.
    EXPECT_EQ(g_ballManager.throwKind, 0);
    EXPECT_NEAR(g_ballManager.speed, 75.0f, 1e-3f);
    EXPECT_EQ(first->body->fielderTask.firstBaseReceive, 0);
    EXPECT_EQ(first->body->fielderTask.receive, 1);
    EXPECT_EQ(Defense()->targetBase, 1);
    EXPECT_EQ(g_posted.lastThrow.receiver, 2);
    EXPECT_EQ(g_posted.lastThrow.base, 1);
    EXPECT_EQ(first->ThrowToFirst(1), 0);  // the first baseman does not throw to himself
    Offense()->slots[3].role = ROLE_FIELDER;
}

TEST_F(FielderTest, ThrowsToThePitcher) {
    // The pitcher still in his pitching role becomes a fielder and turns to the thrower.
    CBPlayer& p = Defense()->slots[0];
    p.role = ROLE_PITCHER;
    CFielder* t = Fielder(4);
    Place(t, -60.0f, 0.0f);
    Place(&p.fielder, 0.0f, 0.0f);
    // Base 5 is not one of the four bags; it goes with a throw to a man, as it does for the relay
    // button. The thrower stands 60 ft away along negative x, so the pitcher must turn to a
    // heading of minus a quarter turn.
    ASSERT_EQ(t->Throw(0, 5), 1);
    EXPECT_EQ(p.role, ROLE_FIELDER);
    EXPECT_NEAR(p.body->heading, -1.5707964f, 1e-4f);

    // The pitcher covering first from far away is put on the base at once.
    CFielder* pf = Fielder(0);
    Place(pf, 0.0f, 0.0f);
    CFielder* s = Fielder(5);
    Place(s, -20.0f, -50.0f);
    ASSERT_EQ(s->Throw(0, 1), 1);
    const Vec3 first = g_playBall.BaseTargetGet(1, 0);
    EXPECT_NEAR(pf->PosGet().x, first.x, 1e-3f);
    EXPECT_NEAR(pf->PosGet().z, first.z, 1e-3f);
    EXPECT_EQ(pf->SlotStateGet(), 404);
}

// The time is distance over speed plus a fixed 0.2 s, with 75 mph equal to 110 ft/s. Up to 90 ft
// the speed is whole; beyond it the factor drops in a line to 0.75 at 250 ft. At 170 ft, halfway,
// it is 0.875, giving 170 / 96.25 + 0.2 = 1.97 s. This falloff is steeper than the one Throw
// applies to the ball's real speed, so the two rules must not be merged.
TEST_F(FielderTest, ThrowTimeUsesTheFixedDistanceRule) {
    CFielder* f = Fielder(6);  // default rating: 75 mph
    struct Case {
        float distance, seconds;
    } cases[] = {
        {0.0f, 0.2f},
        {90.0f, 90.0f / 110.0f + 0.2f},
        {170.0f, 170.0f / (75.0f * 0.875f * 1.4666667f) + 0.2f},
        {300.0f, 300.0f / (75.0f * 0.75f * 1.4666667f) + 0.2f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(f->ThrowTimeGet(c.distance), c.seconds, 1e-3f) << c.distance;
    }
}

// Each EXPECT_EXIT runs its statement in a child process, so the exit does not end the test
// program and the same fielder can be used again. The match is set up by hand because this suite
// does not use the fixture.
TEST(FielderDeathTest, BadReceiversAndDecisionsStopTheProgram) {
    match_test::MatchSetUp();
    CFielder* f = g_playBall.DefenseGet()->slots[5].FielderGet();
    EXPECT_EXIT(f->Throw(-1, 2), ::testing::ExitedWithCode(1), "MY_ASSERT");
    EXPECT_EXIT(f->Throw(12, 2), ::testing::ExitedWithCode(1), "Bad Target Player for Throw");
    // The decision code is written in the parent, and the child inherits it. Both 150 and 7 lie
    // outside what DecisionCarryOut accepts, and it must stop on them instead of ignoring them.
    f->decisionCode = 150;
    EXPECT_EXIT(f->DecisionCarryOut(0), ::testing::ExitedWithCode(1), "MY_ASSERT");
    f->decisionCode = 7;
    EXPECT_EXIT(f->DecisionCarryOut(0), ::testing::ExitedWithCode(1), "MY_ASSERT");
}

// ---- tag links and busy -----------------------------------------------------------------

TEST_F(FielderTest, TagLinks) {
    CFielder* c = Fielder(1);
    // The catcher's slot gets code 412, while the shortstop below gets 407 from the same
    // arguments. The stored target is the runner's slot number in the offense; the task link is a
    // pointer to that runner's task.
    c->TagReceive(6, 1);
    EXPECT_EQ(c->tagTarget, 6);
    EXPECT_EQ(c->SlotStateGet(), 412);
    EXPECT_EQ(c->body->fielderTask.runner, &Offense()->slots[6].body->runnerTask);
    EXPECT_EQ(c->body->fielderTask.lookAtRunner, 1);
    EXPECT_EQ(c->body->fielderTask.pendingReceive[0], 1);

    CFielder* s = Fielder(5);
    s->TagReceive(4, 1);  // only the catcher takes a tag at home
    EXPECT_EQ(s->SlotStateGet(), 407);

    // Without a force play the link is dropped at once.
    g_playBall.scorer.battedBall = 0;
    s->TagTargetDrop(3);  // not his runner
    EXPECT_EQ(s->tagTarget, 4);
    s->TagTargetDrop(4);
    EXPECT_EQ(s->tagTarget, -1);
    EXPECT_EQ(s->body->fielderTask.runner, nullptr);
    EXPECT_EQ(s->body->fielderTask.lookAtRunner, 0);
    EXPECT_FLOAT_EQ(s->tagReleaseTimer, 0.0f);
}

TEST_F(FielderTest, BusyWhileTakingTheBallAtThePlate) {
    CFielder* c = Fielder(1);
    // Three independent causes make a fielder busy: one of the actions 22, 23, 25 and 26, the
    // state code 408, or a watched lead runner. Action 24 sits inside the range but does not
    // count, so the rule cannot be written as a range check.
    struct Case {
        int action, state, watched, busy;
    } cases[] = {{5, 0, -1, 0}, {22, 0, -1, 1}, {23, 0, -1, 1}, {25, 0, -1, 1}, {26, 0, -1, 1},
                 {24, 0, -1, 0}, {5, 408, -1, 1}, {5, 0, 3, 1}};
    for (const Case& k : cases) {
        c->body->fielderTask.action.actionNumber = k.action;
        c->SlotStateSet(k.state);
        g_playBall.scorer.watchedLeadRunner = k.watched;
        EXPECT_EQ(c->BusyBool(), k.busy) << k.action << " " << k.state << " " << k.watched;
    }
    g_playBall.scorer.watchedLeadRunner = -1;
}

// ---- collision at home ------------------------------------------------------------------

TEST_F(FielderTest, CollisionAtHomeKnocksTheBallLooseOnceInFive) {
    CFielder* c = Fielder(1);
    Hold(c);
    plat::SRand(77);
    int loose = 0;
    const int kTrials = 2000;
    for (int i = 0; i < kTrials; ++i) {
        // dropArmed is the latch that allows one draw per catch. It has to be cleared for each
        // trial, or only the first of the 2000 would draw at all.
        c->dropArmed = c->dropPending = c->loosePending = 0;
        c->dropRunner = -1;
        c->body->fielderTask.action.actionNumber = 25;
        // Alternates between runner states 6 and 7, so both must count as coming home.
        RunnerPut(Offense(), 5, i % 2 ? 6 : 7);
        g_playBall.scorer.runnersAtPitch[3] = 5;  // he started from third
        c->HomeCollision();
        ASSERT_EQ(c->dropArmed, 1);
        if (c->dropPending) {
            loose += 1;
            // The lower bound is one frame below 0.36666667 because the call that draws the time
            // may already have taken a frame off it.
            ASSERT_GE(c->dropTimer, 0.36666667f - Game_FrameTime - 1e-4f);
            ASSERT_LE(c->dropTimer, 1.4f);
            EXPECT_EQ(c->dropRunner, -1);
        } else {
            EXPECT_EQ(c->dropRunner, 5);
        }
        // Once per catch: the next frame draws nothing.
        const int before = c->dropPending;
        // The drawn time is at least about a third of a second, so one more frame cannot run it
        // out. A change in dropPending here would therefore mean a second draw, not an expired
        // timer.
        c->HomeCollision();
        ASSERT_EQ(c->dropPending, before);
    }
    EXPECT_NEAR(static_cast<float>(loose) / kTrials, 0.20f, 0.03f);
    // The trials never wait for the timer to run out, yet the counts match: the loose-ball event
    // goes out when the draw hits, not when the ball actually drops.
    EXPECT_EQ(g_posted.looseCount, loose);

    // Nobody coming home: never.
    Offense()->slots[5].role = ROLE_FIELDER;
    for (int i = 0; i < 200; ++i) {
        c->dropArmed = c->dropPending = 0;
        c->HomeCollision();
        ASSERT_EQ(c->dropPending, 0);
        EXPECT_EQ(c->dropRunner, -1);
    }
}

TEST_F(FielderTest, LooseBallSequence) {
    CFielder* c = Fielder(1);
    Hold(c);
    c->body->fielderTask.action.actionNumber = 25;
    c->dropArmed = 1;
    c->dropPending = 1;
    // Short enough to expire within one frame, so a single call walks the sequence a stage on:
    // dropPending gives way to loosePending, and the timer is reloaded with 2 seconds.
    c->dropTimer = 0.001f;
    c->HomeCollision();
    EXPECT_EQ(c->dropPending, 0);
    EXPECT_EQ(c->loosePending, 1);
    EXPECT_FLOAT_EQ(c->dropTimer, 2.0f);
    c->dropTimer = 0.001f;
    // A value other than -1 is planted so that the second expiry can be seen to clear it. From
    // then on the ball counts as untouched, and a computer-controlled catcher goes after it
    // himself.
    g_playBall.scorer.firstTouch = 1;
    c->HomeCollision();
    EXPECT_EQ(c->loosePending, 0);
    EXPECT_EQ(g_playBall.scorer.firstTouch, -1);
    EXPECT_EQ(c->chasing, c->computerControlled);
    // The catcher's action changes: the sequence ends.
    c->loosePending = 1;
    c->body->fielderTask.action.actionNumber = 5;
    c->HomeCollision();
    EXPECT_EQ(c->dropArmed, 0);
    EXPECT_EQ(c->loosePending, 0);
}

// ---- stances and the idle step ----------------------------------------------------------

TEST_F(FielderTest, ReadyStanceWhenThePitcherDelivers) {
    CBPlayer& p = Defense()->slots[0];
    p.role = ROLE_PITCHER;
    // The stance hangs on the pitcher's state: code 501 opens it for the infielders and
    // outfielders in slots 3 to 8, and any fielder takes it once until readyTaken is cleared.
    p.pitcher.stateCode = 501;
    for (int s = 3; s <= 8; ++s) {
        CFielder* f = Fielder(s);
        f->readyTaken = 0;
        f->ReadyStanceStep();
        EXPECT_EQ(f->SlotStateGet(), 413) << s;
        EXPECT_EQ(f->readyTaken, 1) << s;
        // Clearing the code but not readyTaken shows which of the two stops a second stance in the
        // same pitch.
        f->SlotStateSet(0);
        f->ReadyStanceStep();  // once per pitch
        EXPECT_EQ(f->SlotStateGet(), 0) << s;
    }
    // The first baseman holds a runner on first.
    RunnerPut(Offense(), 6, 1);
    CFielder* first = Fielder(2);
    first->readyTaken = 0;
    first->ReadyStanceStep();
    EXPECT_EQ(first->SlotStateGet(), 413);
    EXPECT_NEAR(first->PosGet().x, 53.0f, 1e-4f);
    EXPECT_NEAR(first->PosGet().z, -7.179f, 1e-4f);
    EXPECT_NEAR(first->body->heading, -0.7854f, 1e-4f);
    // With a runner on second as well he only asks for stance B.
    RunnerPut(Offense(), 7, 3);
    first->SlotStateSet(0);
    first->FirstBaseStance();
    EXPECT_EQ(first->SlotStateGet(), 0);
    EXPECT_FLOAT_EQ(first->standRequestB, 1.0f);
    // The pitch is over: the next pitch may take the stance again.
    p.pitcher.stateCode = 0;
    first->ReadyStanceStep();
    EXPECT_EQ(first->readyTaken, 0);
    Offense()->slots[6].role = ROLE_FIELDER;
    Offense()->slots[7].role = ROLE_FIELDER;
}

TEST_F(FielderTest, FirstBasemanHoldsTheRunnerWhileThePitcherIsSet) {
    RunnerPut(Offense(), 6, 1);
    CFielder* first = Fielder(2);
    CFielder* pitcher = Fielder(0);
    Hold(pitcher);
    const Vec3 base = g_playBall.BaseTargetGet(1, 0);
    // He holds the runner only while the pitcher's action is 8 or 9 and he himself stands close to
    // the bag: 0.5 ft is near enough and 1.5 ft is not. Action 10 ends the hold even when he
    // stands right on the base.
    struct Case {
        int pitcherAction;
        float offset;
        int code;
    } cases[] = {{8, 0.5f, 404}, {9, 0.0f, 404}, {10, 0.0f, 0}, {8, 1.5f, 0}};
    for (const Case& c : cases) {
        pitcher->body->pitcherTask.action.state = c.pitcherAction;
        Place(first, base.x + c.offset, base.z);
        first->SlotStateSet(0);
        first->readyTaken = 0;
        first->IdleStep();
        EXPECT_EQ(first->SlotStateGet(), c.code) << c.pitcherAction << " " << c.offset;
    }
    Offense()->slots[6].role = ROLE_FIELDER;
}

TEST_F(FielderTest, HolderNearAnOccupiedBaseGoesToTagTheRunner) {
    RunnerPut(Offense(), 6, 3);  // a runner standing on second
    CFielder* s = Fielder(5);
    const Vec3 second = g_playBall.BaseTargetGet(2, 0);
    Place(s, second.x + 2.0f, second.z);
    // The last position is set equal to the present one so that placing him does not look like a
    // step taken since the previous frame.
    s->lastPosition = s->PosGet();
    Hold(s);
    s->IdleStep();
    EXPECT_EQ(s->SlotStateGet(), 415);
    // Out of the task's reach (3 ft of the base for a plain skeleton): nothing.
    s->SlotStateSet(0);
    // The reach test compares squared distances: 2 ft gives 4, under the limit of 9, while 3.5 ft
    // gives 12.25 and fails.
    Place(s, second.x + 3.5f, second.z);
    s->lastPosition = s->PosGet();
    s->IdleStep();
    EXPECT_EQ(s->SlotStateGet(), 0);
    Offense()->slots[6].role = ROLE_FIELDER;
}

// ---- the controller ---------------------------------------------------------------------

class FielderPadTest : public FielderTest {
protected:
    void SetUp() override {
        FielderTest::SetUp();
        // Points at the live record of pad 0, which ControllerStep reads, so a test presses
        // buttons by writing to it. It is zeroed first because it outlives the test.
        pad = Pad::Record(0);
        *pad = PadRecord{};
        Defense()->controller = 0;
    }
    // Hands a fielder to a person: pad 0 and both computer flags off. The two flags are cleared
    // together because some steps read the copy and not the original. He is not yet steered; tests
    // that need that set controlled themselves.
    CFielder* Played(int slot) {
        CFielder* f = Fielder(slot);
        f->controller = 0;
        f->computerControlled = f->controlledCopy = 0;
        return f;
    }
    PadRecord* pad = nullptr;
};

TEST_F(FielderPadTest, BaseButtonHeldBeforeTheCatchThrowsThereOnceTheBallIsHeld) {
    RunnerPut(Offense(), 6, 2);
    CFielder* s = Played(5);
    CFielder* second = Fielder(3);
    Place(s, -30.0f, -20.0f);
    Place(second, g_playBall.BaseTargetGet(2, 0).x, g_playBall.BaseTargetGet(2, 0).z);
    g_playBall.scorer.battedBall = 1;
    Hold(s);
    // Bit 0x10 is the button for second base, and it is already down on the first frame in which
    // the ball is held. The throw must come from the held state, with no new press.
    pad->buttons = 0x1 | 0x10;
    s->ControllerStep();
    EXPECT_EQ(s->padBase, 2);
    EXPECT_EQ(s->moveState, 115);
    EXPECT_EQ(s->controlled, 0);
    EXPECT_EQ(g_posted.lastThrow.receiver, 3);
    EXPECT_EQ(g_posted.lastThrow.base, 2);
    Offense()->slots[6].role = ROLE_FIELDER;
}

TEST_F(FielderPadTest, ThrowButtonsPickTheBase) {
    RunnerPut(Offense(), 6, 2);
    struct Case {
        // One button stands for each base. With two held, first base wins over home, as the row
        // with 0x20 and 0x40 shows; with none held the ball stays in his hand and he remains under
        // control.
        uint16_t held;
        int base;
    } cases[] = {{0x20, 1}, {0x10, 2}, {0x80, 3}, {0x40, 4}, {0x20 | 0x40, 1}, {0, 0}};
    for (const Case& c : cases) {
        CFielder* t = Played(4);
        Place(t, 0.0f, -150.0f);  // away from every base
        Hold(t);
        // A throw ends the person's control, so it must be given back before each row.
        t->controlled = 1;
        g_posted = Posted{};
        pad->buttons = c.held;
        t->ControllerStep();
        if (c.base == 0) {
            EXPECT_EQ(g_posted.throwCount, 0);
            EXPECT_EQ(t->controlled, 1);
        } else {
            EXPECT_EQ(g_posted.lastThrow.base, c.base) << c.held;
            EXPECT_EQ(t->controlled, 0) << c.held;
        }
    }
    Offense()->slots[6].role = ROLE_FIELDER;
}

// During his catch a person's held base button does not throw at once: the throw waits for a
// button pressed anew. A dive counts as a catch; action 1 only with the task's catch word.
TEST_F(FielderPadTest, DuringACatchOnlyANewlyPressedButtonThrows) {
    RunnerPut(Offense(), 6, 2);
    // The held word and the pressed word are separate: pressed holds only the buttons that went
    // down anew. Outside a catch a held button is enough; during one the pressed word must carry
    // it too.
    struct Case {
        const char* what;
        int action, catchWord;
        uint16_t held, pressed;
        int thrown;
    } cases[] = {
        {"held in the ready stance", 5, 0, 0x20, 0, 1},
        {"held during the catch", 1, 1, 0x20, 0, 0},
        {"pressed during the catch", 1, 1, 0x20, 0x20, 1},
        {"held during a dive", 28, 0, 0x20, 0, 0},
        {"held in action 1 that is no catch", 1, 0, 0x20, 0, 1},
    };
    for (const Case& c : cases) {
        CFielder* t = Played(4);
        Place(t, 0.0f, -150.0f);  // away from every base
        Hold(t);
        t->controlled = 1;
        // ControllerStep remembers the chosen base in padBase. Left over from an earlier row, it
        // could throw the ball without any button of this row.
        t->padBase = -1;
        g_posted = Posted{};
        t->body->fielderTask.action.actionNumber = c.action;
        t->body->fielderTask.action.catchWord = c.catchWord;
        pad->buttons = c.held;
        pad->pressed = c.pressed;
        t->ControllerStep();
        EXPECT_EQ(g_posted.throwCount, c.thrown) << c.what;
        if (c.thrown) {
            EXPECT_EQ(g_posted.lastThrow.base, 1) << c.what;
        }
    }
    Fielder(4)->body->fielderTask.action.catchWord = 0;
    pad->buttons = pad->pressed = 0;
    Offense()->slots[6].role = ROLE_FIELDER;
}

TEST_F(FielderPadTest, RelayButtonSendsTheBallToTheNaturalMan) {
    RunnerPut(Offense(), 6, 2);
    struct Case {
        int thrower;
        float x, z;  // thrower's place
        int relay;   // coach's relay man
        int receiver, base;
    } cases[] = {
        {7, 0.0f, -250.0f, 5, 5, 5},   // outfielder to the relay man
        {7, 0.0f, -250.0f, -1, -2, 2}, // no relay man: the man nearest second base
        {4, -50.0f, -20.0f, -1, 0, 5}, // third baseman to the pitcher
    };
    for (const Case& c : cases) {
        CFielder* t = Played(c.thrower);
        Place(t, c.x, c.z);
        Hold(t);
        t->controlled = 1;
        Defense()->coach.relayMan = c.relay;
        g_posted = Posted{};
        pad->buttons = 0x8;
        t->ControllerStep();
        ASSERT_EQ(g_posted.throwCount, 1) << c.thrower;
        // -2 is a marker of this table only and stands for whoever is nearest second base. He is
        // looked up here, not written as a number, because the answer depends on where the fixture
        // has placed the team.
        const int receiver = c.receiver == -2 ? Defense()->ClosestGet(2) : c.receiver;
        EXPECT_EQ(g_posted.lastThrow.receiver, receiver) << c.thrower;
        EXPECT_EQ(g_posted.lastThrow.base, c.base) << c.thrower;
    }
    Defense()->coach.relayMan = -1;
    Offense()->slots[6].role = ROLE_FIELDER;
}

TEST_F(FielderPadTest, TakingOverThePrimaryAndHandingAnAssignedCatchBack) {
    CFielder* f = Played(7);
    CCoach& coach = Defense()->coach;
    coach.primary = 7;
    // Nobody has touched or holds the ball, so the coach's primary fielder is still going for it,
    // and it is in this phase that pushing the stick takes him over.
    g_playBall.scorer.firstTouch = -1;
    g_ballManager.holder = nullptr;
    f->ControllerStep();
    EXPECT_EQ(f->controlled, 0);  // the stick at rest
    pad->leftMagnitude = 0.5f;
    f->ControllerStep();
    EXPECT_EQ(f->controlled, 1);
    // On the fly, near the coach's point and the stick let go: the computer takes it back.
    coach.kind[7] = 4;
    coach.point[7] = Vec3{0.0f, 0.0f, -200.0f};
    // Puts him 8 ft from the coach's point. With the stick at rest that is near enough for the
    // computer to finish the catch, and move state 2 shows him on his way there again.
    Place(f, 8.0f, -200.0f);
    pad->leftMagnitude = 0.0f;
    f->ControllerStep();
    EXPECT_EQ(f->controlled, 0);
    EXPECT_EQ(f->moveState, 2);
    coach.kind[7] = 0;
    coach.primary = -1;
}

// ---- the per-frame step ----------------------------------------------------------------

TEST_F(FielderTest, ComputerHolderDecidesInItsFrameStep) {
    CFielder* o = Fielder(7);
    o->controlledCopy = 1;
    Place(o, 0.0f, -250.0f);
    Hold(o);
    // With the play decided, an outfielder with the ball has no base to throw to and returns it to
    // the pitcher in slot 0.
    g_playBall.scorer.playDecided = 1;
    o->Update(Game_FrameTime);
    EXPECT_EQ(o->moveState, 115);
    EXPECT_EQ(g_posted.lastThrow.thrower, 7);
    EXPECT_EQ(g_posted.lastThrow.receiver, 0);
    // The body's task takes the code; the throw's action ends with the ball gone.
    o->SlotStateSet(0);
    g_ballManager.holder = nullptr;
    // The throw winds down over frames: 115 while it is under way, 114 once the ball has gone and
    // the action has changed, then 1 again. Both the empty holder and the new action number are
    // set by hand, since no animation runs here.
    o->body->fielderTask.action.actionNumber = 3;
    o->Update(Game_FrameTime);
    EXPECT_EQ(o->moveState, 114);
    o->Update(Game_FrameTime);
    EXPECT_EQ(o->moveState, 1);
}

TEST_F(FielderTest, EndOfTheHalfInningWalksFieldersToTheDugout) {
    CFielder* f = Fielder(6);
    Place(f, -100.0f, -200.0f);
    // Leaving takes several frames by design: the first only raises exitRequested, the next turns
    // it into a walk with move state 2, and the arrival word ends it. The fielder stays active all
    // the way and is parked only on arrival.
    g_playBall.scorer.halfInningEnded = 1;
    f->Update(Game_FrameTime);
    EXPECT_EQ(f->exitRequested, 1);
    f->Update(Game_FrameTime);
    EXPECT_EQ(f->exitRequested, 0);
    EXPECT_EQ(f->leaving, 1);
    EXPECT_EQ(f->moveState, 2);
    f->Update(Game_FrameTime);  // still on his way
    EXPECT_EQ(f->leaving, 1);
    EXPECT_EQ(f->active, 1);
    f->body->skeleton.skel.arrived = 1;
    f->Update(Game_FrameTime);
    EXPECT_EQ(f->leaving, 0);
    EXPECT_EQ(f->moveState, 1);
    EXPECT_EQ(f->active, 0);  // the slot took him off the field
    EXPECT_EQ(f->body->parked, 1);
    g_playBall.scorer.halfInningEnded = 0;
}

TEST_F(FielderTest, TagLinkOutlivesAForcePlayByOneSecond) {
    CScorer& sc = g_playBall.scorer;
    sc.battedBall = 1;
    RunnerPut(Offense(), 3, 0);  // the batter-runner makes it a force play
    ASSERT_EQ(sc.ForceBool(), 1);
    CFielder* f = Fielder(3);
    f->controlledCopy = 1;
    f->TagTargetSet(6);
    f->TagTargetRelease();
    EXPECT_FLOAT_EQ(f->tagReleaseTimer, 1.0f);
    EXPECT_EQ(f->tagTarget, 6);
    int frames = 0;
    // The frame limit keeps a link that is never released from hanging the test; the time check
    // after the loop then fails instead.
    while (f->tagTarget != -1 && frames < 200) {
        f->Update(Game_FrameTime);
        frames += 1;
    }
    EXPECT_NEAR(frames * Game_FrameTime, 1.0f, 2.0f * Game_FrameTime);
    EXPECT_EQ(f->body->fielderTask.runner, nullptr);
    sc.battedBall = 0;
}

// The catch planner may pick dives and leaps for a fielder the computer moves; while the
// side's controller steers him, his buttons ask for them instead.
TEST_F(FielderTest, ThePlannerMayPickDivesAndLeapsForAFielderTheComputerMoves) {
    CFielder* f = Fielder(7);
    Place(f, 0.0f, -250.0f);
    CTaskFielder& task = f->body->fielderTask;
    struct Case {
        int controlled, allowed;
    } cases[] = {{0, 1}, {1, 0}, {0, 1}};
    for (const Case& c : cases) {
        f->controlled = c.controlled;
        // Plants the opposite of the expected value in both words, so the check passes only if
        // Update really writes them on every frame, and not because of what the row before left.
        task.plannerDiveRows = task.plannerHighRows = 1 - c.allowed;
        f->Update(Game_FrameTime);
        EXPECT_EQ(task.plannerDiveRows, c.allowed) << c.controlled;
        EXPECT_EQ(task.plannerHighRows, c.allowed) << c.controlled;
    }
    f->controlled = 0;
}

TEST_F(FielderTest, StalledFielderStopsWhereHeStands) {
    CFielder* f = Fielder(4);
    f->controlledCopy = f->computerControlled = 1;
    Place(f, -50.0f, -30.0f);
    // A stall needs two things together: the skeleton has arrived and the position has not changed
    // since the last frame. The second half of the test breaks only the latter, with a step of 1
    // ft, and the flag stays 0.
    f->lastPosition = f->PosGet();
    f->TagTargetSet(5);
    f->body->fielderTask.pendingReceive[0] = 1;
    f->body->fielderTask.holdWord = 1;
    f->body->skeleton.skel.arrived = 1;
    // A target away from where he stands, so that -50 and -30 can appear only if the stall sets
    // the steering target to his own position.
    f->body->fielderTask.action.steeringTarget = Vec3{0.0f, 0.0f, 0.0f};
    f->Update(Game_FrameTime);
    EXPECT_EQ(f->fielderFlag, 1);
    EXPECT_FLOAT_EQ(f->body->fielderTask.action.steeringTarget.x, -50.0f);
    EXPECT_FLOAT_EQ(f->body->fielderTask.action.steeringTarget.z, -30.0f);
    EXPECT_EQ(f->body->fielderTask.runner, nullptr);
    EXPECT_EQ(f->body->fielderTask.pendingReceive[0], 0);
    EXPECT_EQ(f->body->fielderTask.holdWord, 0);
    // A fielder still on the move is not stalled.
    f->fielderFlag = 0;
    f->lastPosition = Vec3{-49.0f, 0.0f, -30.0f};
    f->Update(Game_FrameTime);
    EXPECT_EQ(f->fielderFlag, 0);
}

TEST_F(FielderPadTest, BeforeTheBallArrivesThePrimaryCanAskForActionsOrHandTheBallOn) {
    CFielder* f = Played(6);
    CCoach& coach = Defense()->coach;
    coach.primary = 6;
    g_playBall.scorer.firstTouch = -1;
    g_ballManager.holder = nullptr;
    f->controlled = 1;
    // A dive is a catch; action 1 is one while the task's catch word is set.
    struct Case {
        uint16_t pressed;
        int action, catchWord;
        int code;
    } cases[] = {{0x10, 5, 0, 411}, {0x40, 5, 0, 403}, {0x10 | 0x40, 5, 0, 403}, {0x10, 28, 0, 0},
                 {0x10, 1, 1, 0},   {0x40, 1, 1, 0},   {0x40, 1, 0, 403},         {0, 5, 0, 0}};
    for (const Case& c : cases) {
        f->SlotStateSet(0);
        f->body->fielderTask.action.actionNumber = c.action;
        f->body->fielderTask.action.catchWord = c.catchWord;
        pad->pressed = c.pressed;
        f->ControllerStep();
        EXPECT_EQ(f->SlotStateGet(), c.code) << c.pressed << " " << c.action << " " << c.catchWord;
        EXPECT_EQ(f->controlled, 1);
    }
    f->body->fielderTask.action.catchWord = 0;
    // Square held hands the ball to another fielder; once the coach has, control ends.
    pad->pressed = 0;
    pad->buttons = 0x80;
    // An expired timer and a clear request let the hand-over be asked for at once. The fielder
    // only raises the request; he keeps control until the coach names another primary, which the
    // test does by hand.
    coach.reassignTimer = 0.0f;
    coach.reassignRequest = 0;
    f->ControllerStep();
    EXPECT_EQ(coach.reassignRequest, 1);
    coach.primary = 8;
    f->ControllerStep();
    EXPECT_EQ(f->controlled, 0);
    coach.primary = -1;
}

// A person pushing the stick all the way sends his fielder at full run whichever way he
// pushes (the pad squares each axis, so a full diagonal push alone reads 0.71, a jog), half
// way gives a quarter push in any direction, and a digital pad's eased magnitude stands.
TEST(FielderStickPush, AFullPushRunsInEveryDirection) {
    struct Case {
        const char* kind;
        int radius;  // stick bytes from the centre; 0 with a digital pad holding right
        // The push is the square of the stick's distance from the centre: 64 of 128 is a half and
        // gives 0.25, and 127 of 128 gives 0.98.
        float push;
    } cases[] = {{"analog", 127, 0.98f}, {"analog", 64, 0.25f}, {"analog", 0, 0.0f}, {"digital", 0, 1.0f}};
    for (const Case& c : cases) {
        for (int step = 0; step < 16; ++step) {
            // Sixteen directions, 22.5 degrees apart, starting straight up and going clockwise.
            // Vertical bytes grow downwards, hence the minus for ly; with a radius of 127 both
            // bytes stay within 1 to 255.
            const double a = step * 3.14159265358979 / 8.0;
            const int lx = static_cast<int>(std::lround(128 + c.radius * std::sin(a)));
            const int ly = static_cast<int>(std::lround(128 - c.radius * std::cos(a)));
            char script[160];
            if (std::strcmp(c.kind, "analog") == 0) {
                std::snprintf(script, sizeof script, "0 plug 0 analog\n0 sticks 0 128 128 %d %d\n", lx, ly);
            } else {
                std::snprintf(script, sizeof script, "0 plug 0 digital\n0 buttons 0 right\n");
            }
            SCOPED_TRACE(std::string(script) + " step " + std::to_string(step));
            // Wipes the pad records and the host before each script, so that no magnitude eased in
            // or button held by the previous direction carries over into this one.
            std::memset(Pad::Record(0), 0, sizeof(PadRecord) * Pad::kCount);
            plat::PadHostReset();
            plat::PadHostLoadScript(script, "test");
            ASSERT_EQ(Pad::OpenAll(), 1);
            while (plat::PadHostFrame() < 12) Pad::PollAll();
            EXPECT_NEAR(CFielder::StickPushGet(*Pad::Record(0)), c.push, 0.03f);
            if (std::strcmp(c.kind, "digital") == 0) {
                // The first frames of a held direction ease in as the pad's magnitude does.
                plat::PadHostReset();
                // The direction goes down at frame 20 and polling stops at frame 21, so the
                // magnitude is caught while still easing in. The exact comparison shows that a
                // digital pad's value is passed on unchanged and not squared or rescaled.
                plat::PadHostLoadScript("0 plug 0 digital\n20 buttons 0 up left\n", "test");
                ASSERT_EQ(Pad::OpenAll(), 1);
                while (plat::PadHostFrame() < 21) Pad::PollAll();
                const PadRecord& r = *Pad::Record(0);
                EXPECT_LT(CFielder::StickPushGet(r), 1.0f);
                EXPECT_EQ(CFielder::StickPushGet(r), r.leftMagnitude);
            }
            // A digital pad has no stick angle to vary, so the other fifteen steps would only
            // repeat the same script.
            if (std::strcmp(c.kind, "digital") == 0) break;
        }
    }
    plat::PadHostReset();
}

}  // namespace
