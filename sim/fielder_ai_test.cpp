/*
 * Tests the holder's decision from the bottom up: how candidates enter a record, how FinalChoice
 * reads records set by hand, how rundowns run on, how a code is carried out, and how the
 * evaluators fill the records from runners placed on the field. The fixture starts each test with
 * no outs and an undecided play, and its helpers set up a ball holder and runners. Expected
 * margins are recomputed with the same time functions the code uses, so the tests check the choice
 * and the formula rather than fixed times.
 */
#include "sim/fielder_ai.h"

#include "core/event_man.h"
#include "sim/fielder_body.h"
#include "sim/match_test_fixture.h"

namespace {

using match_test::MatchTest;
using match_test::Place;
using match_test::RunnerPut;

// Each row feeds its steps into one empty record in order. In the last row, home at -0.2 fills
// everything, third at 0.1 replaces everything because -0.2 is below the threshold of 0, and
// second at 0.5 then changes only base1, base2 and marginA.
TEST(FielderEval, CandidatesEnterByTheirMarginAndTheThreshold) {
    struct Step {
        int base;
        float m;
    };
    struct Case {
        const char* what;
        float threshold;
        Step steps[3];
        int count;
        FielderEval expected;
    } cases[] = {
        {"first candidate fills every field", 0.6f, {{2, 0.3f}}, 1, {2, 2, 2, 0.3f, 0.3f}},
        {"a better one after an uncomfortable best replaces all", 0.6f, {{2, 0.3f}, {3, 0.9f}}, 2,
         {3, 3, 3, 0.9f, 0.9f}},
        {"a better one after a comfortable best keeps base3 and marginB", 0.6f, {{2, 0.8f}, {3, 1.2f}}, 2,
         {3, 3, 2, 1.2f, 0.8f}},
        {"a worse one changes nothing", 0.6f, {{2, 0.8f}, {3, 0.5f}}, 2, {2, 2, 2, 0.8f, 0.8f}},
        {"an equal one changes nothing", 0.0f, {{2, 0.8f}, {3, 0.8f}}, 2, {2, 2, 2, 0.8f, 0.8f}},
        {"three in a row", 0.0f, {{4, -0.2f}, {3, 0.1f}, {2, 0.5f}}, 3, {2, 2, 3, 0.5f, 0.1f}},
    };
    for (const Case& c : cases) {
        // A fresh record for each row, since base1 == 0 is what makes the first step fill every
        // field.
        FielderEval e{};
        for (int i = 0; i < c.count; ++i) {
            FielderEvalEnter(&e, c.steps[i].base, c.steps[i].m, c.threshold);
        }
        EXPECT_EQ(e.base1, c.expected.base1) << c.what;
        EXPECT_EQ(e.base2, c.expected.base2) << c.what;
        EXPECT_EQ(e.base3, c.expected.base3) << c.what;
        EXPECT_FLOAT_EQ(e.marginA, c.expected.marginA) << c.what;
        EXPECT_FLOAT_EQ(e.marginB, c.expected.marginB) << c.what;
    }
}

class FielderAiTest : public MatchTest {
protected:
    void SetUp() override {
        EventMan::Init();  // a fresh bus: the match subscribes its listeners again
        MatchTest::SetUp();
        CScorer& sc = g_playBall.scorer;
        // An undecided play with no outs lets Decide get past its early returns, so each test only
        // has to set the condition it is about.
        sc.playPhase = 3;
        sc.playDecided = 0;
        sc.watchedLeadRunner = -1;
        sc.outs = 0;
        for (int s = 0; s < 9; ++s) {
            Fielder(s);
            Defense()->slots[s].stateCode = 0;
        }
    }
    void TearDown() override {
        // Every batting slot goes back to the fielding role, so that runners placed by one test do
        // not stay runners in the next.
        for (int s = 0; s < CTeam::kSlots; ++s) {
            Offense()->slots[s].role = ROLE_FIELDER;
        }
    }
    // Makes the slot the holder in both places the code looks: the ball manager's skeleton and the
    // team's slot fields. Setting the previous holder to the same slot matters, because Decide
    // returns while the two differ.
    CFielder* Holder(int slot, float x, float z) {
        CFielder* f = Defense()->slots[slot].FielderGet();
        Place(f, x, z);
        g_ballManager.holder = &f->body->skeleton;
        Defense()->holderSlot = slot;
        Defense()->previousHolderSlot = slot;
        return f;
    }
    // A runner of the batting team on a base-path index who started from a base.
    CBaserunner* Runner(int slot, int path, int startBase, float x, float z) {
        CBaserunner* r = RunnerPut(Offense(), slot, path);
        // startBase is the base he held at the pitch, with 0 for the batter. The fixed reference
        // speed gives runners in all tests the same basis for their times.
        g_playBall.scorer.runnersAtPitch[startBase] = slot;
        r->referenceSpeed = 18.0f;
        Place(r, x, z);
        return r;
    }
};

// The final choice from evaluation records set by hand.
TEST_F(FielderAiTest, FinalChoiceTable) {
    // The records are positional. A rundown reads base1, base2, path1, base3, path3, marginA,
    // marginB, then the hold fields, so {3, 3, 4, 2, 2, 1.0, 2.5} means third on path 4 at 1.0 and
    // second on path 2 at 2.5.
    struct Case {
        const char* what;
        int holder;
        int outs;
        int action;
        FielderEval doublePlay, force;
        FielderRundownEval rundown;
        int decision;
        int rundownActive;
    } cases[] = {
        {"double play, 1 out: the lead runner's base", 5, 1, 5, {3, 3, 2, 0.8f, 0.8f}, {3, 3, 3, 0.9f, 0.9f}, {}, 3, 0},
        {"double play, no out: marginB picks base3", 5, 0, 5, {3, 3, 2, 0.75f, 0.9f}, {3, 3, 3, 0.9f, 0.9f}, {}, 2, 0},
        {"double play without a comfortable margin falls to the force", 5, 0, 5, {3, 3, 3, 0.6f, 0.6f},
         {2, 2, 2, 0.8f, 0.8f}, {}, 2, 0},
        {"force, 2 outs: base2 although marginB is larger", 5, 2, 5, {}, {2, 2, 3, 0.8f, 1.5f}, {}, 2, 0},
        {"force, no out: marginB picks base3", 5, 0, 5, {}, {2, 2, 3, 0.8f, 1.5f}, {}, 3, 0},
        {"retouch copy with 0.5: thrown all the same", 5, 0, 5, {}, {3, 3, 3, 0.5f, 0.5f}, {}, 3, 0},
        {"rundown, marginA in the band starts it on base3 and path3", 5, 0, 5, {}, {},
         {3, 3, 4, 2, 2, 1.0f, 2.5f, 0, 0, 0.0f}, 2, 1},
        {"rundown below the band: base2 in step 4", 5, 0, 5, {}, {}, {3, 3, 4, 2, 2, 0.3f, 0.3f, 0, 0, 0.0f}, 3, 1},
        {"hold base A", 5, 0, 5, {}, {}, {0, 0, 0, 0, 0, 0.0f, 0.0f, 3, 0, 0.0f}, 3, 0},
        {"nothing: the outfielder throws to the relay man", 7, 0, 5, {}, {}, {}, 105, 0},
        {"the decision waits in actions 11 and 12", 5, 0, 11, {}, {2, 2, 2, 0.5f, 0.5f}, {}, CFielder::kDecisionKeep, 0},
    };
    for (const Case& c : cases) {
        // Only the row for slot 7 needs a holder deep in the field; the others use the infielder
        // in slot 5.
        CFielder* f = Holder(c.holder, c.holder == 7 ? 0.0f : -30.0f, c.holder == 7 ? -250.0f : -20.0f);
        g_playBall.scorer.outs = c.outs;
        f->body->fielderTask.action.actionNumber = c.action;
        f->doublePlay = c.doublePlay;
        f->force = c.force;
        f->rundown = c.rundown;
        // No rundown is active beforehand, so one that is active afterwards was started by this
        // row.
        f->rundownActive = 0;
        f->rundownPath = -1;
        // With relay man 5 the outfielder's settled choice becomes 5 + 100 = 105.
        Defense()->coach.relayMan = 5;
        f->decisionCode = CFielder::kDecisionKeep;
        // In the row with margins 1.0 and 2.5, marginA lies in the band and opens the rundown, and
        // Rundown then takes base3 because 2.5 is above 0.7. In the row with 0.3 twice, neither
        // margin is comfortable, so the later step starts it on base2.
        f->FinalChoice();
        EXPECT_EQ(f->decisionCode, c.decision) << c.what;
        EXPECT_EQ(f->rundownActive, c.rundownActive) << c.what;
    }
    // Undoes the relay man set in the loop.
    Defense()->coach.relayMan = -1;
}

TEST_F(FielderAiTest, RundownSendsFieldersToBothBasesAndEndsWithAForceChoice) {
    CFielder* f = Holder(5, -30.0f, -20.0f);
    // Both margins are 1.0, inside the band of 0.7 to 2.0, so FinalChoice goes to Rundown.
    f->rundown = FielderRundownEval{3, 3, 4, 3, 4, 1.0f, 1.0f, 0, 0, 0.0f};
    f->FinalChoice();
    ASSERT_EQ(f->rundownActive, 1);
    // Path 4 lies between second and third, which is why third is the base ahead and second the
    // base behind below.
    EXPECT_EQ(f->rundownPath, 4);
    EXPECT_EQ(f->rundownBase, 3);
    EXPECT_EQ(f->rundownAheadFielder, Defense()->ClosestGet(3));
    EXPECT_EQ(f->rundownBackFielder, Defense()->ClosestGet(2));
    // A force choice ends the rundown.
    f->rundown = FielderRundownEval{};
    f->force = FielderEval{2, 2, 2, 0.9f, 0.9f};
    // The force margin of 0.9 is above 0.7, so the choice is made before any rundown step is
    // reached.
    f->FinalChoice();
    EXPECT_EQ(f->rundownActive, 0);
    EXPECT_EQ(f->decisionCode, 2);
}

// Drives an active rundown whose record is empty, so each call of Rundown leads to RundownContinue
// and only the runner's target and distance matter.
TEST_F(FielderAiTest, RundownContinuesUntilTheRunnerCommits) {
    CFielder* f = Holder(5, -30.0f, -20.0f);
    const Vec3 third = g_playBall.BaseTargetGet(3, 1);
    CBaserunner* r = Runner(6, 4, 2, third.x + 100.0f, third.z);
    r->targetBase = 3;
    f->rundownActive = 1;
    f->rundownPath = 4;
    f->rundown = FielderRundownEval{};
    f->decisionCode = CFielder::kDecisionKeep;
    // The limit going forward is 80 ft, so at 100 ft the code stays as it was.
    f->Rundown();
    EXPECT_EQ(f->decisionCode, CFielder::kDecisionKeep);  // still 100 ft away
    Place(r, third.x + 70.0f, third.z);
    f->Rundown();
    EXPECT_EQ(f->decisionCode, 3);  // running forward within 80 ft
    // Running back toward second, only within 10 ft.
    const Vec3 second = g_playBall.BaseTargetGet(2, 1);
    r->targetBase = 2;
    Place(r, second.x + 20.0f, second.z);
    // Put back to the keep code, since the step before stored 3 and a stale value would hide a
    // missing store.
    f->decisionCode = CFielder::kDecisionKeep;
    f->Rundown();
    EXPECT_EQ(f->decisionCode, CFielder::kDecisionKeep);
    Place(r, second.x + 8.0f, second.z);
    f->Rundown();
    EXPECT_EQ(f->decisionCode, 2);
    // The runner has left the path: the rundown ends.
    r->basePathIndex = 5;
    // No runner is on path 4 any more, so the lookup by path finds nobody and the rundown is
    // closed.
    f->Rundown();
    EXPECT_EQ(f->rundownActive, 0);
}

// The shortstop's slot stands 5.5 ft from second and slot 3 about 45 ft away, so the holder
// himself is the closest cover and runs instead of throwing.
TEST_F(FielderAiTest, HolderWhoCoversTheBaseRunsThereAndOthersTurnBack) {
    const Vec3 second = g_playBall.BaseTargetGet(2, 0);
    CFielder* s = Holder(5, second.x - 5.5f, second.z);
    CFielder* b = Defense()->slots[3].FielderGet();
    Place(b, second.x + 40.0f, second.z - 20.0f);
    b->MoveToBase(2, 0);
    ASSERT_EQ(b->moveState, 2);
    // A target 1 ft from the base is within the 2 ft that OthersSendBack accepts as heading for
    // the same base.
    b->body->fielderTask.action.steeringTarget = Vec3{second.x + 1.0f, 0.0f, second.z};
    CFielder* c = Defense()->slots[7].FielderGet();
    Place(c, 0.0f, -200.0f);
    const Vec3 far{0.0f, 0.0f, -150.0f};
    c->MoveToPoint(&far, 0);
    ASSERT_EQ(c->moveState, 2);
    // This target is far from second, so the same sweep must leave him running.
    c->body->fielderTask.action.steeringTarget = far;

    s->decisionCode = 2;
    s->DecisionCarryOut(0);
    EXPECT_EQ(s->moveState, 2);            // the holder runs to the base
    EXPECT_EQ(s->SlotStateGet(), 400);     // a move, no throw (401)
    // Heading for the same base: he turns back to his spot.
    const Vec3& bt = b->body->fielderTask.action.steeringTarget;
    // The distance is squared: his new target is more than 10 ft from second.
    EXPECT_GT(VecDistSqXZ(&bt, &second), 100.0f);
    EXPECT_EQ(c->moveState, 2);            // elsewhere: untouched
    // The delay belongs to the throw branch, so a run to the base leaves it at zero.
    EXPECT_FLOAT_EQ(s->decisionDelay, 0.0f);

    // From the controller the holder is not moved.
    CFielder* s2 = Holder(5, second.x - 5.5f, second.z);
    // This is the same fielder as before, still running from the first part; state 1 makes a
    // wrongly started move visible.
    s2->moveState = 1;
    s2->decisionCode = 2;
    s2->DecisionCarryOut(1);
    EXPECT_EQ(s2->moveState, 1);
}

// Slot 4 stands 1 ft from third, so the cover is somebody other than the holder and the decision
// becomes a throw.
TEST_F(FielderAiTest, ADecisionForAnotherCoverThrowsAndWaits) {
    RunnerPut(Offense(), 6, 2);
    const Vec3 third = g_playBall.BaseTargetGet(3, 0);
    CFielder* s = Holder(5, -30.0f, -40.0f);
    CFielder* t = Defense()->slots[4].FielderGet();
    Place(t, third.x + 1.0f, third.z);
    s->decisionCode = 3;
    s->DecisionCarryOut(0);
    EXPECT_EQ(s->moveState, 115);
    EXPECT_FLOAT_EQ(s->decisionDelay, 0.2f);
    EXPECT_EQ(Defense()->targetBase, 3);
    // The delay holds the next decision back and counts down.
    s->moveState = 1;
    // Decide returns in state 115 before it reaches the delay, so the state is reset to let the
    // countdown run.
    s->decisionCode = CFielder::kDecisionKeep;
    s->Decide(0);
    // One call takes off one frame time and returns without deciding, which is why the code below
    // is still the keep code.
    EXPECT_NEAR(s->decisionDelay, 0.2f - Game_FrameTime, 1e-6f);
    EXPECT_EQ(s->decisionCode, CFielder::kDecisionKeep);

    // 100 to 108 throw to the person.
    CFielder* o = Holder(7, 0.0f, -250.0f);
    o->decisionCode = 105;
    o->DecisionCarryOut(0);
    // 105 has been reduced by 100 to the receiver's line-up index.
    EXPECT_EQ(o->decisionCode, 5);
    EXPECT_EQ(o->moveState, 115);
    // Target 5 marks a throw to the person instead of to one of the four bases.
    EXPECT_EQ(Defense()->targetBase, 5);
}

TEST_F(FielderAiTest, NoDecisionOutsideAPlayableMoment) {
    struct Case {
        const char* what;
        int outs, previousHolder, moveState, halfInning;
    } cases[] = {
        {"three outs", 3, 7, 1, 0},
        {"the ball holder changed this frame", 0, 3, 1, 0},
        {"the ball was just thrown", 0, 7, 115, 0},
        {"the side is batting now", 0, 7, 1, 1},
    };
    // Each row breaks one condition of Decide while all else would let the throw happen, so an
    // unchanged code shows that this condition alone stops it.
    for (const Case& c : cases) {
        CFielder* s = Holder(7, 0.0f, -250.0f);
        g_playBall.scorer.playDecided = 1;  // would throw to the pitcher
        g_playBall.scorer.outs = c.outs;
        g_playBall.scorer.halfInning = c.halfInning;
        Defense()->previousHolderSlot = c.previousHolder;
        s->moveState = c.moveState;
        s->decisionCode = CFielder::kDecisionKeep;
        s->Decide(0);
        EXPECT_EQ(s->decisionCode, CFielder::kDecisionKeep) << c.what;
    }
    g_playBall.scorer.halfInning = 0;
    g_playBall.scorer.outs = 0;
    // A decided play: the outfielder's ball goes back to the pitcher.
    CFielder* s = Holder(7, 0.0f, -250.0f);
    s->moveState = 1;
    g_playBall.scorer.playDecided = 1;
    s->Decide(0);
    // The decided play stores 100, and carrying it out leaves 100 - 100 = 0, the pitcher's index.
    EXPECT_EQ(s->decisionCode, 0);
    EXPECT_EQ(s->moveState, 115);
}

// During a live throw play with every runner standing on a base, an infielder who holds the
// ball in his ready stance gives it back to the pitcher, as his task's words allow.
TEST_F(FielderAiTest, AnInfielderReturnsTheBallToThePitcherWithRunnersOnBases) {
    RunnerPut(Offense(), 3, 1);  // on first
    RunnerPut(Offense(), 4, 5);  // on third
    CScorer& sc = g_playBall.scorer;
    // The first row meets every condition: a live throw play, action 5, a speed word above 0.1 and
    // a hold word of 0. Each later row changes just one of them and must not throw.
    struct Case {
        const char* what;
        int liveThrowPlay, action;
        float speedWord;
        int holdWord, thrown;
    } cases[] = {
        {"ready, nothing held", 1, 5, 1.0f, 0, 1},
        {"the task holds the throw back", 1, 5, 1.0f, 1, 0},
        {"the body's animation does not move", 1, 5, 0.0f, 0, 0},
        {"still catching", 1, 1, 1.0f, 0, 0},
        {"no live throw play", 0, 5, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        CFielder* s = Holder(5, -20.0f, -40.0f);
        // The first row leaves the holder in state 115, in which Decide returns at once; without
        // the reset the later rows would pass for the wrong reason.
        s->moveState = 1;
        s->decisionDelay = 0.0f;
        s->decisionCode = CFielder::kDecisionKeep;
        sc.throwPlay = c.liveThrowPlay;
        ASSERT_EQ(sc.NoForceNoRunnerBool(), 1) << c.what;
        CTaskFielder& task = s->body->fielderTask;
        task.action.actionNumber = c.action;
        task.speedWord = c.speedWord;
        task.holdWord = c.holdWord;
        s->Decide(0);
        EXPECT_EQ(s->moveState == 115, c.thrown == 1) << c.what;
        if (c.thrown) {
            EXPECT_EQ(s->decisionCode, 0) << c.what;  // to the pitcher's line-up index
            // The ball manager must name the pitcher's skeleton as receiver, which shows that the
            // throw itself went to him and not only that the code is 0.
            EXPECT_EQ(g_ballManager.receiver, &Defense()->slots[0].body->skeleton) << c.what;
        }
    }
    sc.throwPlay = 0;
}

TEST_F(FielderAiTest, ForceAndDoublePlayFromTheRunnersOnThePaths) {
    CScorer& sc = g_playBall.scorer;
    sc.battedBall = 1;
    const Vec3 second = g_playBall.BaseTargetGet(2, 0);
    const Vec3 first = g_playBall.BaseTargetGet(1, 0);
    CFielder* s = Holder(5, second.x - 5.0f, second.z - 5.0f);
    // The batter-runner halfway to first, the runner from first a few steps off his base.
    CBaserunner* batter = Runner(3, 0, 0, first.x * 0.1f, 62.757f + (first.z - 62.757f) * 0.1f);
    // About 7 ft from first on path 2, so his forced base is second, while path 0 gives first for
    // the batter-runner.
    CBaserunner* lead = Runner(6, 2, 1, first.x - 5.0f, first.z - 5.0f);
    ASSERT_EQ(sc.ForceBool(), 1);
    ASSERT_EQ(sc.RunnerForcedBool(6), 1);
    ASSERT_EQ(sc.ForcedCountGet(), 2);

    // ForceEvaluate copies a filled retouch record and does not clear its own, so both are emptied
    // before it is called directly.
    s->force = FielderEval{};
    s->retouch = FielderEval{};
    s->ForceEvaluate();
    const float m2 = lead->TimeToBase(2) - (Defense()->BallTimeToBase(2, -1) + s->throwExtraTime);
    const float m1 = batter->TimeToBase(1) - (Defense()->BallTimeToBase(1, -1) + s->throwExtraTime);
    ASSERT_GT(m2, m1);  // the set-up: second is the better out
    // Path 2 is tried before path 0. Second is entered first, and the smaller margin at first then
    // changes nothing.
    EXPECT_EQ(s->force.base2, 2);
    EXPECT_NEAR(s->force.marginA, m2, 1e-4f);

    s->DoublePlayEvaluate();
    const float relay = batter->TimeToBase(1) - (s->throwReleaseTime + Defense()->BallTimeToBase(2, -1) +
                                                 s->throwExtraTime + CTeam::ThrowTimeBetweenBases(2, 1));
    // The batter-runner has covered a tenth of the way, which leaves time for the ball to go to
    // second and on to first.
    ASSERT_GT(relay, s->timeMarginMin);  // the set-up: the batter-runner is slow enough
    EXPECT_EQ(s->doublePlay.base1, 2);
    // The pair counts for the smaller of its two margins, since both outs have to succeed.
    EXPECT_NEAR(s->doublePlay.marginA, relay < m2 ? relay : m2, 1e-4f);
    // With two outs there is no double play.
    sc.outs = 2;
    // The record was filled just before, so base1 at 0 also shows that it is cleared before the
    // outs are checked.
    s->DoublePlayEvaluate();
    EXPECT_EQ(s->doublePlay.base1, 0);
    sc.outs = 0;
    sc.battedBall = 0;
}

TEST_F(FielderAiTest, RetouchOutsComeFirstAndFeedTheForceAndDoublePlayRecords) {
    CScorer& sc = g_playBall.scorer;
    const Vec3 second = g_playBall.BaseTargetGet(2, 0);
    const Vec3 third = g_playBall.BaseTargetGet(3, 0);
    CFielder* s = Holder(5, second.x - 5.0f, second.z - 5.0f);
    // After a catch: the runner from second is near third and must go back; so must the
    // runner from third, who is near home.
    CBaserunner* fromSecond = Runner(6, 4, 2, third.x + 10.0f, third.z + 5.0f);
    CBaserunner* fromThird = Runner(7, 6, 3, 5.0f, 55.0f);
    // Entry 1 stands for second and entry 2 for third, so runner 6 must go back to second and
    // runner 7 to third.
    sc.retouchPending = 1;
    sc.mustRetouch[0] = -1;
    sc.mustRetouch[1] = 6;
    sc.mustRetouch[2] = 7;

    s->RetouchEvaluate();
    const float mSecond = fromSecond->TimeToBase(2) - Defense()->BallTimeToBase(2, -1);
    const float mThird = fromThird->TimeToBase(3) - Defense()->BallTimeToBase(3, -1);
    ASSERT_GT(mSecond, mThird);  // the set-up: second is the surer out
    // Third is evaluated first, but second has the larger margin and takes over base2 and marginA
    // whether or not third was comfortable.
    EXPECT_EQ(s->retouch.base2, 2);
    EXPECT_NEAR(s->retouch.marginA, mSecond, 1e-4f);
    // The relay to third starts from second: release time, the ball's way to second, the extra
    // time, then the throw between the bases.
    const float relay = fromThird->TimeToBase(3) - (s->throwReleaseTime + Defense()->BallTimeToBase(2, -1) +
                                                    s->throwExtraTime + CTeam::ThrowTimeBetweenBases(2, 3));
    ASSERT_GT(relay, 0.0f);
    EXPECT_EQ(s->retouchSecond.base1, 2);
    EXPECT_NEAR(s->retouchSecond.marginA, relay < mSecond ? relay : mSecond, 1e-4f);

    // Nothing is computed for the force here; the retouch record is copied as a whole.
    s->ForceEvaluate();
    EXPECT_EQ(s->force.base2, s->retouch.base2);
    EXPECT_FLOAT_EQ(s->force.marginA, s->retouch.marginA);
    // The double play record likewise comes straight from the second retouch candidate.
    s->DoublePlayEvaluate();
    EXPECT_EQ(s->doublePlay.base1, 2);

    // With two outs there is no second retouch candidate.
    sc.outs = 2;
    // The first retouch out is still evaluated with two outs; only the relay for another is left
    // out.
    s->RetouchEvaluate();
    EXPECT_EQ(s->retouchSecond.base1, 0);
    sc.outs = 0;
    // Without a pending retouch there is nothing.
    sc.retouchPending = 0;
    // Both records are emptied before the pending check, so the candidates found above do not
    // survive.
    s->RetouchEvaluate();
    EXPECT_EQ(s->retouch.base1, 0);
    sc.mustRetouch[1] = sc.mustRetouch[2] = -1;
}

TEST_F(FielderAiTest, RundownCandidatesAndHoldBases) {
    const Vec3 third = g_playBall.BaseTargetGet(3, 0);
    struct Case {
        const char* what;
        float holderX, holderZ;  // where the holder stands
        float runnerX, runnerZ;  // the runner between second and third
        int base1, holdBaseA, holdBaseB;
    } cases[] = {
        {"the ball waits at third for a runner 30 ft away", third.x + 2.0f, third.z, third.x + 30.0f, third.z + 20.0f,
         3, 0, 0},
        {"the runner makes third easily: hold home", 0.0f, -300.0f, third.x + 3.0f, third.z, 0, 4, 0},
    };
    // In the first row the ball is already at third, so the margin there is positive and third on
    // path 4 becomes the candidate. In the second the runner is 3 ft from third and the ball about
    // 300 ft out, so he beats it by over two seconds and the base beyond, home, is noted.
    for (const Case& c : cases) {
        CFielder* s = Holder(7, c.holderX, c.holderZ);
        CBaserunner* r = Runner(6, 4, 2, c.runnerX, c.runnerZ);
        s->RundownEvaluate();
        const float mAhead = r->TimeToBase(3) - Defense()->BallTimeToBase(3, -1);
        EXPECT_EQ(s->rundown.base1, c.base1) << c.what << " mAhead " << mAhead;
        EXPECT_EQ(s->rundown.holdBaseA, c.holdBaseA) << c.what << " mAhead " << mAhead;
        EXPECT_EQ(s->rundown.holdBaseB, c.holdBaseB) << c.what;
        if (c.base1 != 0) {
            EXPECT_EQ(s->rundown.path1, 4) << c.what;
            EXPECT_NEAR(s->rundown.marginA, mAhead, 1e-4f) << c.what;
        }
    }
    // Two runners on one base: the base-sharing fallback names that base.
    CFielder* s = Holder(5, -30.0f, -20.0f);
    Offense()->slots[6].role = ROLE_FIELDER;
    Runner(6, 3, 2, -2.0f, -62.0f);
    Runner(7, 3, 1, -1.0f, -62.0f);
    s->RundownEvaluate();
    // Path 3 is second base itself, 3 / 2 + 1 = 2, and its margin is the fixed 5.0 rather than a
    // computed time.
    EXPECT_EQ(s->rundown.base1, 2);
    EXPECT_EQ(s->rundown.path1, 3);
    EXPECT_FLOAT_EQ(s->rundown.marginA, 5.0f);
}

}  // namespace
