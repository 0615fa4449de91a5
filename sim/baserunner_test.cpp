// The runner's moves against a scripted match: start, path indexes, run orders, touching
// bases, the end of a run near the base, scoring and leaving the field.
#include "sim/baserunner.h"

#include <gtest/gtest.h>

#include "platform/rand.h"
#include "sim/ball_manager.h"
#include "sim/runner_test_world.h"

using runner_test::Body;
using runner_test::RunnerPoint;
using runner_test::ScriptWorld;

namespace {

using RunnerTest = runner_test::RunnerFixture;

// ---------------------------------------------------------------------------------------
// Start

TEST_F(RunnerTest, StartSetsFirstTargetByAwardAndBatterOut) {
    // bursts is the exact number of times the burst call must be recorded. dugout marks the rows
    // where he goes straight off, so his task point is compared with w.dugout. The targetBase of 0
    // in those rows is filler and is not checked.
    struct Case {
        const char* name;
        int batterAction, homeRun, groundRule;
        int state, targetBase, bursts;
        bool dugout;
    };
    const Case cases[] = {
        {"plain hit", 0, 0, 0, 11, 1, 1, false},
        {"home-run award", 0, 1, 0, 11, 4, 1, false},
        {"ground-rule double", 0, 0, 1, 11, 2, 1, false},
        {"out: action 5", 5, 0, 0, 7, 0, 0, true},
        {"out: action 21", 21, 0, 0, 7, 0, 0, true},
        {"out: action 25", 25, 1, 0, 7, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The rows share slot 4, so the bodies are emptied before Make. The counts of burst and
        // assign calls below must belong to this row alone.
        w.bodies.clear();
        w.homeRunAward = c.homeRun;
        w.groundRuleDouble = c.groundRule;
        CBaserunner* r = Make(4);
        w.B(r).batterAction = c.batterAction;
        r->Start(0, 4);
        EXPECT_EQ(r->runState, c.state) << c.name;
        EXPECT_EQ(r->basePathIndex, 0) << c.name;
        EXPECT_EQ(r->active, 1) << c.name;
        EXPECT_EQ(r->pitcherId, 7) << c.name;
        const Vec3 want = c.dugout ? w.dugout : RunnerPoint(c.targetBase);
        EXPECT_FLOAT_EQ(r->TaskPointGet().x, want.x) << c.name;
        EXPECT_FLOAT_EQ(r->TaskPointGet().z, want.z) << c.name;
        if (!c.dugout) {
            EXPECT_EQ(r->targetBase, c.targetBase) << c.name;
        }
        EXPECT_EQ(w.B(r).HasCall("burst 1 1.250000 30.000000"), c.bursts) << c.name;
        EXPECT_EQ(w.B(r).HasCall("assign"), 1) << c.name;
        // The runner task gets its code table, with the ninth word left alone.
        const std::vector<int32_t> codes = {100, 101, 102, 104, 105, 107, 108, 109, -1, 110, 111,
                                            112, 113, 114, 115, 116, 117, 118, 119, 120, 121};
        // Comparing whole vectors pins the order and the length of 21 as well as the values, so a
        // code added or moved in the table has to be changed here too.
        EXPECT_EQ(w.B(r).taskCodes, codes) << c.name;
        w.homeRunAward = w.groundRuleDouble = 0;
    }
}

TEST_F(RunnerTest, StartTurnIndexFromBallInPlay) {
    // turn is the value expected on the body, 2 for a wide turn and -1 for none. The award row
    // expects 2 with fielder 2 and a ball time of 0, so an award decides before the fielder and
    // the time are looked at. The last two rows sit on either side of the 5.73 s limit.
    struct Case {
        const char* name;
        int batterAction, homeRun, firstPrimary;
        float ballTime;
        int turn;
    };
    // Own time to first: 90 ft from home at 25 ft/s, (3.6 + 0.2) x 0.85 = 3.23 s; with the
    // 2.5 s margin the ball must need more than 5.73 s.
    const Case cases[] = {
        {"ball not in play", 0, 0, 7, 50.0f, -1},
        {"award", 28, 1, 2, 0.0f, 2},
        {"infielder fields", 28, 0, 4, 50.0f, -1},
        {"no fielder sent", 28, 0, -1, 50.0f, -1},
        {"outfielder, far ball", 28, 0, 7, 5.8f, 2},
        {"outfielder, near ball", 28, 0, 7, 5.7f, -1},
    };
    for (const Case& c : cases) {
        w.homeRunAward = c.homeRun;
        w.firstPrimary = c.firstPrimary;
        w.ballTime[1] = c.ballTime;
        CBaserunner* r = Make(4);
        w.B(r).batterAction = c.batterAction;
        w.B(r).pos = RunnerPoint(4);
        // 99 matches no expected value, so a row that wants -1 passes only if Start really writes
        // the turn.
        w.B(r).turn = 99;
        r->Start(0, 4);
        EXPECT_EQ(w.B(r).turn, c.turn) << c.name;
    }
}

// Being out has to win over the normal setup. Instead of state 11 on index 0 he gets the leaving
// state 7 and index -1, which is off the path, and the run code 100 still goes out to move him.
TEST_F(RunnerTest, StartOfARunnerAlreadyOutSendsHimOff) {
    CBaserunner* r = Make(4);
    w.out[4] = 1;
    r->Start(0, 4);
    EXPECT_EQ(r->runState, 7);
    EXPECT_EQ(r->basePathIndex, -1);
    EXPECT_EQ(LastCode(r), 100);
}

TEST_F(RunnerTest, StartWithoutBodyStops) {
    CBaserunner* r = Make(4);
    w.B(r).present = false;
    // EXPECT_EXIT runs the call in a child process, so the assertion ends that process and not the
    // test program. Both the exit code 1 and the message on stderr must match.
    EXPECT_EXIT(r->Start(0, 4), ::testing::ExitedWithCode(1), "MY_ASSERT got a release mode assertion");
}

// ---------------------------------------------------------------------------------------
// Path indexes

TEST_F(RunnerTest, PathIndexFollowsBaseTargetAndDirection) {
    struct Case {
        int onBase, targetBase, back, index;
    };
    // Odd indexes are bases and even ones the stretches between them. On base b the index is 2b -
    // 1, so second gives 3. Between bases it is 2 x (target - 1) running on and 2 x target running
    // back: heading for third gives 4, and going back to second from the same stretch gives 4 as
    // well.
    const Case cases[] = {
        {0, 1, 0, 0}, {1, 2, 0, 1}, {0, 2, 0, 2}, {0, 1, 1, 2}, {2, 3, 0, 3}, {0, 3, 0, 4},
        {0, 2, 1, 4}, {3, 4, 0, 5},  {0, 4, 0, 6}, {0, 3, 1, 6},
    };
    for (const Case& c : cases) {
        CBaserunner* r = Make();
        // The index must hold a value on the path before the call, because -1, 7 and 8 are left as
        // they are, as the loop below checks.
        r->basePathIndex = 0;
        r->onBase = c.onBase;
        r->targetBase = c.targetBase;
        r->runningBack = c.back;
        r->PathIndexUpdate();
        EXPECT_EQ(r->basePathIndex, c.index) << c.onBase << " " << c.targetBase << " " << c.back;
    }
    // Crossed home, scored, leaving: those stay.
    for (int fixed : {-1, 7, 8}) {
        CBaserunner* r = Make();
        r->basePathIndex = fixed;
        // A place on the path gives an index from 0 to 6, so if one of these three values were
        // recomputed the comparison would show it.
        r->targetBase = 2;
        r->PathIndexUpdate();
        EXPECT_EQ(r->basePathIndex, fixed);
    }
}

// By the rule in the table above, target 5 would give 2 x (5 - 1) = 8, beyond the last path index
// 6. The starting index is 6 so that the call does not end early on one of the fixed values.
TEST_F(RunnerTest, PathIndexOutsideThePathStops) {
    CBaserunner* r = Make();
    r->onBase = 0;
    r->targetBase = 5;
    r->basePathIndex = 6;
    EXPECT_EXIT(r->PathIndexUpdate(), ::testing::ExitedWithCode(1), "MY_ASSERT");
}

// ---------------------------------------------------------------------------------------
// Run orders

TEST_F(RunnerTest, AdvanceAndRetreatPickTheBaseByPathIndex) {
    struct Case {
        int index;
        int advanceTo, retreatTo;  // 0: no order
    };
    // From a stretch (even index) he advances to the base ahead and retreats to the one behind:
    // index 4 gives third or second. From a base (odd index) he goes to the neighbouring base:
    // index 3 gives third or first. A batter-runner on index 0 gets no order either way, and a
    // runner on first has nowhere to retreat to.
    const Case cases[] = {
        {0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 3, 1}, {4, 3, 2}, {5, 4, 2}, {6, 4, 3},
    };
    for (const Case& c : cases) {
        for (int retreat = 0; retreat < 2; ++retreat) {
            // Both directions get a fresh runner, since the first order would otherwise change the
            // target and state that the second one starts from.
            CBaserunner* r = Make();
            r->basePathIndex = c.index;
            r->onBase = 0;
            r->targetBase = 9;  // nothing he is running to already
            r->runState = 11;
            if (retreat) {
                r->Retreat(0);
            } else {
                r->Advance(0);
            }
            const int want = retreat ? c.retreatTo : c.advanceTo;
            if (want == 0) {
                EXPECT_TRUE(w.B(r).codes.empty()) << c.index << " retreat " << retreat;
                EXPECT_EQ(r->targetBase, 9);
            } else {
                EXPECT_EQ(r->targetBase, want) << c.index << " retreat " << retreat;
                EXPECT_EQ(LastCode(r), 100);
            }
        }
    }
}

TEST_F(RunnerTest, RunToFromABaseChecksTheBasePath) {
    // On second, told to go home while a runner stands between second and third.
    CBaserunner* r = OnBase(2);
    w.occupiedOnly[4] = 1;
    r->RunTo(4, 0);
    // A refused order leaves everything as it was: the target is still the base after his own, no
    // code is sent and he stays in the standing state 17. He is not sent part of the way instead.
    EXPECT_EQ(r->targetBase, 3);
    EXPECT_TRUE(w.B(r).codes.empty());
    EXPECT_EQ(r->runState, 17);

    // During a home-run award the path checks are skipped, and the award trot is ordered.
    w.homeRunAward = 1;
    // The runner on index 4 is still in place here, so reaching target 4 can only come from the
    // award.
    r->RunTo(4, 0);
    EXPECT_EQ(r->targetBase, 4);
    EXPECT_EQ(r->runState, 11);
    EXPECT_EQ(LastCode(r), 101);
    EXPECT_EQ(w.B(r).turn, 2);

    // Not the lead runner on his base: refused.
    w.homeRunAward = 0;
    // With the path free again, the lead-runner rule is the one thing left that can refuse the
    // order.
    w.occupiedOnly.clear();
    w.leadRunner = 0;
    CBaserunner* s = OnBase(1, 5);
    s->RunTo(2, 0);
    EXPECT_EQ(s->targetBase, 2);
    EXPECT_TRUE(w.B(s).codes.empty());
    EXPECT_EQ(s->runState, 17);
}

TEST_F(RunnerTest, RunToFromABaseSetsTargetAndTurn) {
    // returning is the direction flag before the order and back the one after it, so the returning
    // row also checks that a forward order clears the flag.
    struct Case {
        const char* name;
        int onBase, returning, base;
        int target, turn, back;
    };
    // The turn follows the distance ordered: one base gives -1, two bases give 2, in either
    // direction. In the returning row the target is cut from third to second, yet the turn stays 2
    // as for the two bases asked for.
    const Case cases[] = {
        {"first to second", 1, 0, 2, 2, -1, 0},
        {"first to third", 1, 0, 3, 3, 2, 0},
        {"returning runner sent on two bases goes one", 1, 1, 3, 2, 2, 0},
        {"second to home", 2, 0, 4, 4, 2, 0},
        {"third to home", 3, 0, 4, 4, -1, 0},
        {"second back to first", 2, 0, 1, 1, -1, 1},
        {"third back to first", 3, 0, 1, 1, 2, 1},
    };
    for (const Case& c : cases) {
        w.onPath.clear();
        CBaserunner* r = OnBase(c.onBase);
        r->runningBack = c.returning;
        r->RunTo(c.base, 0);
        EXPECT_EQ(r->targetBase, c.target) << c.name;
        EXPECT_EQ(w.B(r).turn, c.turn) << c.name;
        EXPECT_EQ(r->runningBack, c.back) << c.name;
        EXPECT_EQ(r->runState, 11) << c.name;
        EXPECT_EQ(LastCode(r), 100) << c.name;
        EXPECT_FLOAT_EQ(r->TaskPointGet().x, RunnerPoint(c.target).x) << c.name;
        EXPECT_FLOAT_EQ(r->TaskPointGet().z, RunnerPoint(c.target).z) << c.name;
    }
}

// A body standing in its stance keeps the point it steers by, but an order that sends it
// running carries its target: a runner held off first and then forced on, or sent back,
// must not run to the point he already stands on (he would stop there at once, for good).
TEST_F(RunnerTest, ARunOrderToAStandingBodyCarriesItsTarget) {
    struct Case {
        const char* name;
        int held;  // standing at the coach's hold point off first, else on second
        int order;  // 0 run to `base`, 1 back to `base` (the lead's way back)
        int base, code;
    };
    // The code depends on the way he is sent: RunTo gives 100 from the hold point and from the
    // base alike, while ReturnTo from the hold point gives 120. The target must arrive with either
    // code.
    const Case cases[] = {
        {"held off first, forced on to second", 1, 0, 2, 100},
        {"held off first, back to first", 1, 1, 1, 120},
        {"standing on second, back to first", 0, 0, 1, 100},
    };
    for (const Case& c : cases) {
        w.onPath.clear();
        CBaserunner* r = c.held ? Between(2, 0) : OnBase(2);
        if (c.held) {
            r->runState = 21;
            r->targetBase = 2;
        }
        w.B(r).action = 1;  // standing in the stance
        const Vec3 stand = w.B(r).pos;
        r->TargetPointSet(stand);
        // The task matrix gets the same old point as the target matrix, so both aim at the spot he
        // stands on. An order that sends its code without refreshing the task point would then
        // fail the position checks below.
        for (int i = 0; i < 16; ++i) r->taskMatrix[i] = r->targetMatrix[i];
        if (c.order == 0) {
            r->RunTo(c.base, 0);
        } else {
            r->ReturnTo(c.base, 0);
        }
        EXPECT_EQ(LastCode(r), c.code) << c.name;
        EXPECT_FLOAT_EQ(r->TaskPointGet().x, RunnerPoint(c.base).x) << c.name;
        EXPECT_FLOAT_EQ(r->TaskPointGet().z, RunnerPoint(c.base).z) << c.name;
    }
}

TEST_F(RunnerTest, RunToWhileRunningRedirects) {
    // Between second and third, running, told to go to first: two bases back.
    CBaserunner* r = Between(4, 0);
    // The turn is preset to 2 so that the -1 below shows the reversal cancelling a wide turn
    // already set.
    w.B(r).turn = 2;
    r->RunTo(1, 0);
    EXPECT_EQ(r->targetBase, 1);
    EXPECT_EQ(r->runningBack, 1);
    EXPECT_EQ(w.B(r).turn, -1);
    EXPECT_TRUE(w.B(r).codes.empty());  // a running body is not ordered again

    // Between first and second, running on, told to go to third: a wide turn when far,
    // but the turn is left alone while a runner stands between second and third.
    CBaserunner* s = Between(2, 0, 5);
    s->RunTo(3, 0);
    EXPECT_EQ(s->targetBase, 3);
    EXPECT_EQ(w.B(s).turn, -1);
    // Frees the stretch between second and third, where the first runner was placed. With it empty
    // the same order to third now also sets the wide turn.
    w.onPath.erase(4);
    // The first order already moved the target to third, so it is put back to second to make the
    // next one a real change of target again.
    s->targetBase = 2;
    s->RunTo(3, 0);
    EXPECT_EQ(s->targetBase, 3);
    EXPECT_EQ(s->runningBack, 0);
    EXPECT_EQ(w.B(s).turn, 2);

    // The same runner told to go back to first: the base behind.
    s->RunTo(1, 0);
    EXPECT_EQ(s->targetBase, 1);
    EXPECT_EQ(s->runningBack, 1);
    EXPECT_EQ(w.B(s).turn, -1);
}

// Both runners are sent back to first and end in state 10, but the code for the way back differs.
// The first, in state 18 with no batted ball, gets 119. The second, in state 21 with an untouched
// ball 6 s from first, gets 120.
TEST_F(RunnerTest, RunToFromTheLeadOrHoldGoesBack) {
    // After the secondary lead, between first and second and not running: sent back.
    CBaserunner* r = Between(2, 0, 3, 3);
    r->runState = 18;
    r->RunTo(1, 0);
    EXPECT_EQ(r->runState, 10);
    EXPECT_EQ(r->targetBase, 1);
    EXPECT_EQ(LastCode(r), 119);

    // A batted ball nobody has touched, far from first: the other way back.
    w.battedBall = 1;
    w.firstPrimary = 7;
    w.ballTime[1] = 6.0f;
    CBaserunner* s = Between(2, 0, 5, 3);
    s->runState = 21;
    s->RunTo(1, 0);
    EXPECT_EQ(LastCode(s), 120);
    EXPECT_EQ(s->runState, 10);
}

TEST_F(RunnerTest, AwardsSendRunnersByStartBase) {
    // An award counts from the base he started the play on, which is kept by slot: 2 + 2 sends
    // this runner home, and 1 + 2 sends the next one to third.
    w.startBase[3] = 2;
    CBaserunner* r = OnBase(2);
    // Set beforehand to show that the award releases a held runner.
    r->holdFlag = 1;
    r->SendTwoBases();
    EXPECT_EQ(r->holdFlag, 0);
    EXPECT_EQ(r->targetBase, 4);

    w.startBase[5] = 1;
    CBaserunner* s = OnBase(1, 5);
    w.onPath.clear();
    s->SendTwoBases();
    EXPECT_EQ(s->targetBase, 3);

    CBaserunner* t = Between(4, 0, 6);
    t->runState = 11;
    // Action 0 is not a running action, so the body has to be given the run code. A body that is
    // already running is turned around without one.
    w.B(t).action = 0;
    w.startBase[6] = 2;
    t->BackToStart();
    EXPECT_EQ(t->targetBase, 2);
    EXPECT_EQ(t->runningBack, 1);
    EXPECT_EQ(LastCode(t), 100);
}

// ---------------------------------------------------------------------------------------
// Touching bases

TEST_F(RunnerTest, ReachingTheBaseHeRanToMovesTheTargetOn) {
    // The batter-runner touching first.
    CBaserunner* r = Between(0, 0);
    w.B(r).pos = RunnerPoint(1);
    w.B(r).touched = 1;
    // Start base 0 marks him as the batter-runner, which goes with the burst expected on touching
    // first.
    w.startBase[3] = 0;
    r->BaseTouchStep();
    EXPECT_EQ(r->onBase, 1);
    EXPECT_EQ(r->basePathIndex, 1);
    EXPECT_EQ(r->runState, 17);
    EXPECT_EQ(r->targetBase, 2);
    EXPECT_FLOAT_EQ(r->timeAtBase, 0.0f);
    EXPECT_EQ(w.B(r).HasCall("burst 1 1.650000 30.000000"), 1);

    // A runner from second touching third: no burst; his start base is booked as retouched.
    CBaserunner* s = Between(4, 0, 5);
    s->stealFlag = 1;
    // His start base is the very base he touches here, and the log then ends with that base
    // booked.
    w.startBase[5] = 3;
    w.B(s).pos = RunnerPoint(3);
    w.B(s).touched = 3;
    s->BaseTouchStep();
    EXPECT_EQ(s->onBase, 3);
    EXPECT_EQ(s->stealFlag, 0);
    EXPECT_EQ(w.B(s).HasCall("burst 1 1.650000 30.000000"), 0);
    EXPECT_EQ(w.log.back(), "retouched 3");
}

// touched is 1 in every row, even at second and third, so the base has to come from the position.
// At first a runner past the bag's x counts although he is 10 ft to the side, while one about 6 ft
// short does not. Standing at home gives 0, since on index 2 he has not come round.
TEST_F(RunnerTest, BaseTouchTestByPosition) {
    struct Case {
        const char* name;
        Vec3 pos;
        int onBase;
    };
    const Case cases[] = {
        {"on first", {63.0f, 0.0f, 1.0f}, 1},
        {"past the first baseman's x, 10 ft from the bag", {62.5f, 0.0f, 10.0f}, 1},
        {"short of first, 6 ft away", {57.7f, 0.0f, 2.0f}, 0},
        {"on second", {2.0f, 0.0f, -62.0f}, 2},
        {"on third", {-61.0f, 0.0f, 2.0f}, 3},
        {"at home", {0.0f, 0.0f, 63.0f}, 0},
    };
    for (const Case& c : cases) {
        CBaserunner* r = Make();
        r->basePathIndex = 2;
        r->targetBase = 9;
        r->runState = 11;
        w.B(r).pos = c.pos;
        w.B(r).touched = 1;
        r->BaseTouchStep();
        EXPECT_EQ(r->onBase, c.onBase) << c.name;
    }
}

TEST_F(RunnerTest, LeavingABaseTheTaskNoLongerTouchesAsksForATag) {
    CBaserunner* r = OnBase(2);
    // -1 means that the task reports no base under him. The step then clears onBase and books the
    // tag in the match log.
    w.B(r).touched = -1;
    r->BaseTouchStep();
    EXPECT_EQ(r->onBase, 0);
    EXPECT_EQ(w.log.back(), "tag 2 3");

    // Standing on his base: the time there grows.
    CBaserunner* s = OnBase(1, 5);
    w.B(s).touched = 1;
    s->Update(0.25f);
    // The second frame checks that standing on a base already touched does not count as a new
    // arrival, which would set the time back to 0 and leave 0.25.
    s->Update(0.25f);
    EXPECT_FLOAT_EQ(s->timeAtBase, 0.5f);
}

// ---------------------------------------------------------------------------------------
// How a run ends near the base

TEST_F(RunnerTest, FinishCodeByDraw) {
    for (int target : {1, 2, 3, 4}) {
        plat::SRand(1234u + target);
        std::vector<int> draws;
        // The draws are taken in advance, then the generator is seeded again with the same value
        // so that Finish meets the same sequence. This holds only while Finish uses exactly one
        // Rand call per run; a second call would put the list out of step.
        for (int i = 0; i < 200; ++i) draws.push_back(plat::Rand() % 20);
        plat::SRand(1234u + target);
        int slides = 0;
        for (int i = 0; i < 200; ++i) {
            CBaserunner* r = Make();
            r->targetBase = target;
            r->Finish();
            EXPECT_EQ(r->runState, 12);
            // Code 105 is the slide and 104 the other finish. Toward a base draws 0 to 10 slide,
            // about 110 of 200 runs; toward home draws 0 to 2 do, about 30 of 200. The bounds
            // below leave room around those counts.
            const int want = (target < 4 && draws[i] <= 10) || (target == 4 && draws[i] < 3) ? 105 : 104;
            EXPECT_EQ(LastCode(r), want) << "target " << target << " draw " << draws[i];
            slides += LastCode(r) == 105;
        }
        // 11 in 20 toward a base, 3 in 20 toward home.
        if (target < 4) {
            EXPECT_GT(slides, 80);
            EXPECT_LT(slides, 140);
        } else {
            EXPECT_GT(slides, 10);
            EXPECT_LT(slides, 55);
        }
    }
}

TEST_F(RunnerTest, NearHomeWithoutTimeToSpare) {
    struct Case {
        const char* name;
        float margin;
        int judging, walk;
        const char* expect;  // "finish", "arrive"
    };
    // With the play judged, margins from -1.4 to 1.2 end in a finish, and 1.6 already leaves time
    // to arrive normally. The walk row repeats the margin of 1.2 and arrives, so a walk switches
    // the close finish off.
    const Case cases[] = {
        {"margin 1.2 judged", 1.2f, 1, 0, "finish"},
        {"margin 0 judged", 0.0f, 1, 0, "finish"},
        {"margin -1.4 judged", -1.4f, 1, 0, "finish"},
        {"margin 1.6 judged: home end with time", 1.6f, 1, 0, "arrive"},
        {"margin 0.8 not judged: home end, under 1 s", 0.8f, 0, 0, "finish"},
        {"margin 1.2 during a walk", 1.2f, 1, 1, "arrive"},
        {"margin 3: spare", 3.0f, 1, 0, "arrive"},
    };
    for (const Case& c : cases) {
        w.judging = c.judging;
        w.walk = c.walk;
        CBaserunner* r = Between(6, 0);
        w.onPath.clear();
        Near(r, 10.0f);
        w.B(r).margin = c.margin;
        r->NearBaseStep();
        EXPECT_EQ(r->nearBaseDone, 1) << c.name;
        if (std::string(c.expect) == "finish") {
            EXPECT_EQ(r->runState, 12) << c.name;
            // Finish draws between the two codes at random, so either one is accepted here.
            EXPECT_TRUE(LastCode(r) == 104 || LastCode(r) == 105) << c.name;
        } else {
            EXPECT_EQ(w.B(r).HasCall("arrive"), 1) << c.name;
            EXPECT_EQ(r->runState, 11) << c.name;
        }
    }
}

// A margin of -1.5 lies just beyond the -1.4 that finished in the test above, and from there a
// draw decides. 40 in 100 of 500 runs is 200, and the bounds allow 40 either way. The sum of 500
// checks that no approach ends without one of the two outcomes.
TEST_F(RunnerTest, NearHomeFarBehindFinishesFortyInAHundred) {
    w.judging = 1;
    plat::SRand(99u);
    int finished = 0, ended = 0;
    for (int i = 0; i < 500; ++i) {
        CBaserunner* r = Between(6, 0);
        w.onPath.clear();
        Near(r, 10.0f);
        w.B(r).margin = -1.5f;
        r->NearBaseStep();
        finished += r->runState == 12;
        ended += w.B(r).HasCall("arrive");
    }
    EXPECT_EQ(finished + ended, 500);
    EXPECT_GT(finished, 160);
    EXPECT_LT(finished, 240);
}

TEST_F(RunnerTest, NearABaseTheMarginDecides) {
    struct Case {
        const char* name;
        int target, judging, computer;
        float margin, distance, aheadBallTime;
        int code;           // last slot code, 0 none
        const char* call;   // task start expected, "" none
        int newTarget;
    };
    // Toward second the margin picks the ending first: 0.2 on a judged play is a finish, 3.5 is
    // time to spare. With time to spare the distance decides, 17 ft giving the round and 12 ft the
    // stop. A computer runner who sees the ball 10 s away from third goes on instead.
    const Case cases[] = {
        {"first, close play: run through", 1, 1, 0, 0.0f, 10.0f, 0.0f, 113, "runThrough", 1},
        {"first, safe by far: run through", 1, 1, 0, 1.0f, 10.0f, 0.0f, 113, "runThrough", 1},
        {"second, close play: slide", 2, 1, 0, 0.2f, 10.0f, 0.0f, -1, "", 2},
        {"second, not judged: stop", 2, 0, 0, 0.2f, 10.0f, 0.0f, 0, "stance", 2},
        {"second, time to spare, far: round", 2, 1, 0, 3.5f, 17.0f, 0.0f, 111, "", 2},
        {"second, time to spare, near: stop", 2, 1, 0, 3.5f, 12.0f, 0.0f, 0, "stance", 2},
        {"second, computer with time ahead: go on", 2, 1, 1, 3.5f, 12.0f, 10.0f, 0, "", 3},
    };
    for (const Case& c : cases) {
        w.judging = c.judging;
        w.ballTime[c.target + 1] = c.aheadBallTime;
        // The even index leading to the target: 0 for first, 2 for second.
        CBaserunner* r = Between(2 * c.target - 2, 0);
        w.onPath.clear();
        r->computerControlled = c.computer;
        Near(r, c.distance);
        w.B(r).margin = c.margin;
        r->NearBaseStep();
        // A slide goes through Finish, whose code is drawn at random, so these rows check state 12
        // instead of a code.
        if (c.code == -1) {
            EXPECT_EQ(r->runState, 12) << c.name;
        } else {
            EXPECT_EQ(LastCode(r), c.code) << c.name;
        }
        if (c.call[0]) {
            EXPECT_EQ(w.B(r).HasCall(c.call), 1) << c.name;
        }
        EXPECT_EQ(r->targetBase, c.newTarget) << c.name;
    }
    // The run-through and the round are announced.
    int runThrough = 0, round = 0;
    // The events are not cleared between rows, so the totals cover the whole table: two rows run
    // through first and one rounds second.
    for (const auto& e : w.events) {
        runThrough += e.number == 41;
        if (e.number == 45) {
            round += 1;
            EXPECT_EQ(e.words[5], 2);
        }
    }
    EXPECT_EQ(runThrough, 2);
    EXPECT_EQ(round, 1);
}

TEST_F(RunnerTest, NearBaseDecisionOncePerApproach) {
    w.judging = 1;
    CBaserunner* r = Between(2, 0);
    w.onPath.clear();
    Near(r, 10.0f);
    w.B(r).margin = 1.0f;
    r->NearBaseStep();
    const size_t orders = w.B(r).calls.size();
    // Puts him back in the running state, so that nearBaseDone is what has to stop the second
    // call. Without this the changed state alone could explain the silence.
    r->runState = 11;
    r->NearBaseStep();
    EXPECT_EQ(w.B(r).calls.size(), orders);
    // Out of range again: the decision may be taken anew.
    Near(r, 19.0f);
    // 19 ft is outside the range where the decision is taken, while 17 ft in the table above was
    // still inside.
    r->NearBaseStep();
    EXPECT_EQ(r->nearBaseDone, 0);
}

// ---------------------------------------------------------------------------------------
// Scoring and leaving

TEST_F(RunnerTest, CrossingHomeScores) {
    CBaserunner* r = Between(6, 0);
    w.B(r).pos = Vec3{0.0f, 0.0f, 60.0f};
    w.B(r).touched = 4;
    w.B(r).action = 0;
    r->RoleStep();
    EXPECT_EQ(r->runState, 1);
    EXPECT_EQ(r->basePathIndex, 7);
    EXPECT_EQ(r->onBase, 4);

    r->ScoreStep();
    EXPECT_EQ(w.log.back(), "score 3");
    EXPECT_EQ(r->runState, 7);
    EXPECT_EQ(r->basePathIndex, 8);
    EXPECT_EQ(LastCode(r), 100);
    EXPECT_FLOAT_EQ(r->TaskPointGet().x, w.dugout.x);
}

TEST_F(RunnerTest, CrossingHomeUnderTheCatchersTagIsAnOut) {
    CBaserunner* r = Make(6);
    r->runState = 1;
    r->basePathIndex = 7;
    w.B(r).pos = Vec3{1.0f, 0.0f, 62.0f};
    // The catcher's tag names this runner's slot, so ScoreStep must book an out. Comparing the
    // whole log also shows that no run was booked beside it.
    w.catcherTag = 6;
    w.forced[6] = 1;
    r->ScoreStep();
    EXPECT_EQ(w.log, std::vector<std::string>{"out 6"});
    ASSERT_EQ(w.events.size(), 1u);
    const runner_test::Event& e = w.events[0];
    EXPECT_EQ(e.number, 43);
    // The size is asserted first, because the checks below read words by index and a shorter event
    // would be read past its end. Word 0 is the slot, words 2 to 4 the position and word 5 the
    // base, here home.
    ASSERT_EQ(e.words.size(), 9u);
    EXPECT_EQ(e.words[0], 6);
    EXPECT_EQ(e.words[1], 1);
    EXPECT_FLOAT_EQ(e.FloatAt(2), 1.0f);
    EXPECT_FLOAT_EQ(e.FloatAt(4), 62.0f);
    EXPECT_EQ(e.words[5], 4);
    EXPECT_EQ(e.words[6], 1);
    EXPECT_EQ(r->runState, 7);
}

TEST_F(RunnerTest, ScoringWaitsForTheSlideAndHoldsGoToTheController) {
    CBaserunner* r = Make(6);
    r->runState = 1;
    // With the body in action 11 ScoreStep must change nothing. State 1 has to survive so that a
    // later frame can still book the run.
    w.B(r).action = 11;
    r->ScoreStep();
    EXPECT_EQ(r->runState, 1);
    EXPECT_TRUE(w.log.empty());
}

TEST_F(RunnerTest, OutFinishByPlace) {
    struct Case {
        const char* name;
        int index, state, hold;
        int newState, newIndex, code;
    };
    // State 8 lets the current run end first: the batter-runner is given code 114 for it, while a
    // runner already finishing gets no new code. A runner who has crossed home is left for
    // ScoreStep unless the runners are held. Anyone else is sent off at once in state 7 with the
    // run code.
    const Case cases[] = {
        {"batter-runner", 0, 11, 0, 8, -1, 114},
        {"finishing at the base", 3, 12, 0, 8, -1, 0},
        {"scored, runners not held", 7, 1, 0, 1, 7, 0},
        {"scored, runners held", 7, 1, 1, 7, -1, 100},
        {"running", 4, 11, 0, 7, -1, 100},
    };
    for (const Case& c : cases) {
        w.runnersHold = c.hold;
        CBaserunner* r = Make();
        r->basePathIndex = c.index;
        r->runState = c.state;
        r->OutFinish();
        EXPECT_EQ(r->runState, c.newState) << c.name;
        EXPECT_EQ(r->basePathIndex, c.newIndex) << c.name;
        EXPECT_EQ(LastCode(r), c.code) << c.name;
    }
    // A put-out runner waits for his finishing run to end, then heads off.
    CBaserunner* r = Make();
    r->runState = 8;
    w.B(r).action = 15;
    r->Update(0.1f);
    EXPECT_EQ(r->runState, 8);
    w.B(r).action = 22;
    r->Update(0.1f);
    EXPECT_EQ(r->runState, 7);
}

TEST_F(RunnerTest, LeavingTheField) {
    // Not yet seen running off: ordered to trot, nothing else this frame.
    CBaserunner* r = Make();
    r->runState = 7;
    w.B(r).action = 5;
    // He is already at the dugout point, so the zero leave count below shows that the distance
    // does not count until he has been seen running off.
    w.B(r).pos = w.dugout;
    r->LeaveStep();
    EXPECT_EQ(LastCode(r), 101);
    EXPECT_EQ(w.B(r).leaveCount, 0);

    // Running off: leaves once within 10 feet of the dugout point.
    w.B(r).action = 15;
    w.B(r).pos = Vec3{w.dugout.x + 11.0f, 0.0f, w.dugout.z};
    r->LeaveStep();
    // scoreSeen keeps the fact that he has been seen running, which opens the distance check for
    // later frames.
    EXPECT_EQ(r->scoreSeen, 1);
    EXPECT_EQ(w.B(r).leaveCount, 0);
    w.B(r).pos = Vec3{w.dugout.x + 9.0f, 0.0f, w.dugout.z};
    r->LeaveStep();
    EXPECT_EQ(w.B(r).leaveCount, 1);

    // The fielding side's face button sends him off at once.
    CBaserunner* s = Make(5);
    s->runState = 7;
    s->scoreSeen = 1;
    w.B(s).action = 15;
    w.B(s).pos = Vec3{};
    w.fieldingPressed = 0x40;
    s->LeaveStep();
    EXPECT_EQ(w.B(s).leaveCount, 1);
}

TEST_F(RunnerTest, PlayEndBooksAndLetsGo) {
    CBaserunner* a = Make(2);
    a->runState = 1;
    a->PlayEnd();
    CBaserunner* b = Make(4);
    b->runState = 1;
    w.out[4] = 1;
    b->PlayEnd();
    CBaserunner* c = Make(5);
    c->runState = 11;
    c->PlayEnd();
    // The three runners cover the choices: crossed home is scored and leaves, crossed but out
    // leaves without a run, and still running is not touched. The full log comparison would show a
    // run wrongly booked for slot 4.
    EXPECT_EQ(w.log, std::vector<std::string>{"score 2"});
    EXPECT_EQ(w.B(a).leaveCount, 1);
    EXPECT_EQ(w.B(b).leaveCount, 1);
    EXPECT_EQ(w.B(c).leaveCount, 0);
}

// ---------------------------------------------------------------------------------------
// The frame step and queries

TEST_F(RunnerTest, UpdateWaitsForAPendingCode) {
    CBaserunner* r = Between(2, 0);
    // A code the task has not taken yet holds back the base touch although he stands at second.
    // The body is still told that he is advancing, so that part of the frame must run before the
    // wait.
    w.B(r).stateCode = 100;
    w.B(r).touched = -1;
    w.B(r).pos = RunnerPoint(2);
    r->Update(0.1f);
    EXPECT_EQ(r->onBase, 0);
    EXPECT_EQ(w.B(r).advancing, 1);
    w.B(r).stateCode = 0;
    w.B(r).touched = 2;
    r->Update(0.1f);
    EXPECT_EQ(r->onBase, 2);
    EXPECT_EQ(r->runState, 17);
}

TEST_F(RunnerTest, AutoRunningMakesTheComputerRun) {
    CBaserunner* r = OnBase(1);
    // Stays 0 through both updates, so the switch to the computer can only come from the automatic
    // running setting.
    r->controlledCopy = 0;
    r->Update(0.1f);
    EXPECT_EQ(r->computerControlled, 0);
    w.autoRunning = 1;
    r->Update(0.1f);
    EXPECT_EQ(r->computerControlled, 1);
}

TEST_F(RunnerTest, TimeToBaseNextAndBaseByBase) {
    CBaserunner* r = OnBase(1);
    // Next base: (63.64 x sqrt 2 / 25 + 0.2) x 0.85.
    const float leg = 63.64f * 1.41421356f;
    EXPECT_NEAR(r->TimeToBase(2), (leg / 25.0f + 0.2f) * 0.85f, 1e-3f);
    // Two bases on: leg to second plus second to third, no start allowance.
    EXPECT_NEAR(r->TimeToBase(3), 2.0f * leg / 25.0f * 0.85f, 1e-3f);
    EXPECT_NEAR(r->TimeToBase(4), 3.0f * leg / 25.0f * 0.85f, 1e-3f);
    // There is no base 5, and the query answers with a fixed 100 instead of reading a point past
    // home.
    EXPECT_FLOAT_EQ(r->TimeToBase(5), 100.0f);
    EXPECT_FLOAT_EQ(r->SpeedRatio(), 90.0f / 25.0f - 1.0f);
}

TEST_F(RunnerTest, BaseIsMineAndRunning) {
    CBaserunner* r = OnBase(2);
    EXPECT_EQ(r->BaseIsMineBool(2), 1);
    EXPECT_EQ(r->BaseIsMineBool(3), 0);
    // Running back on the stretch between second and third, he owns second, the base he is
    // returning to.
    CBaserunner* s = Between(4, 1);
    EXPECT_EQ(s->BaseIsMineBool(2), 1);
    EXPECT_EQ(s->RunningBackBool(), 1);
    // The running actions are not one unbroken range: 17 lies between them and does not count.
    for (int a : {15, 16, 18}) {
        w.B(s).action = a;
        EXPECT_EQ(s->RunningBool(), 1) << a;
    }
    w.B(s).action = 17;
    EXPECT_EQ(s->RunningBool(), 0);
}

TEST_F(RunnerTest, HomeTrotDuringAnAward) {
    w.homeRunAward = 1;
    CBaserunner* r = OnBase(3);
    // The trot home is ordered from third itself, with no approach to a base needed. The second
    // runner stands on the same base without the award, which ties the trot to the award.
    r->NearBaseStep();
    EXPECT_EQ(w.B(r).HasCall("trot"), 1);
    w.homeRunAward = 0;
    CBaserunner* s = OnBase(3, 5);
    s->NearBaseStep();
    EXPECT_EQ(w.B(s).HasCall("trot"), 0);
}

}  // namespace
