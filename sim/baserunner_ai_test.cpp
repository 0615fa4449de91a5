// Who tells the runner to move: the steal decision and jump, the lead machine, the
// coach's hold, the computer's running rules and the controller.
#include <gtest/gtest.h>

#include "core/pad.h"
#include "platform/rand.h"
#include "sim/baserunner.h"
#include "sim/runner_test_world.h"

using runner_test::RunnerPoint;

namespace {

class DecisionTest : public runner_test::RunnerFixture {
protected:
    // A runner off his base in the lead set for the pitch: base b behind him.
    CBaserunner* InLead(int b, int slot = 3) {
        CBaserunner* r = Make(slot);
        r->basePathIndex = 2 * b;
        r->onBase = 0;
        r->targetBase = b + 1;
        r->runState = 5;
        w.B(r).action = 3;
        w.B(r).pos = RunnerPoint(b);
        w.Put(r, r->basePathIndex);
        return r;
    }
};

// ---------------------------------------------------------------------------------------
// Steals

TEST_F(DecisionTest, StealDecisionBySpeed) {
    struct Case {
        int speed;
        int low, high;  // flagged leads out of 6000
    };
    const Case cases[] = {
        {40, 0, 0},
        {70, 0, 0},       // 70 and below never steal
        {71, 25, 95},     // 3 in 310
        {99, 480, 720},   // 3 in 30
    };
    plat::SRand(4242u);
    for (const Case& c : cases) {
        int flagged = 0;
        for (int i = 0; i < 6000; ++i) {
            CBaserunner* r = OnBase(1);
            w.B(r).speedRating = c.speed;
            r->StealDecide();
            if (r->stealFlag) {
                flagged += 1;
                EXPECT_EQ(r->stealFlag, 1);
                EXPECT_GE(r->stealJump, 0.63f);
                EXPECT_LE(r->stealJump, 0.83f);
            }
            runners.pop_back();
        }
        EXPECT_GE(flagged, c.low) << c.speed;
        EXPECT_LE(flagged, c.high) << c.speed;
    }
}

TEST_F(DecisionTest, NoStealFromThirdNorIntoARunnerNorAfterTheJump) {
    plat::SRand(7u);
    int flagged[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        CBaserunner* third = OnBase(3);
        w.B(third).speedRating = 99;
        third->StealDecide();
        flagged[0] += third->stealFlag;

        w.onPath.clear();
        w.occupiedOnly[5] = 1;  // a runner on third ahead of the runner on first
        CBaserunner* first = OnBase(1);
        w.B(first).speedRating = 99;
        first->StealDecide();
        flagged[1] += first->stealFlag;
        w.occupiedOnly.clear();
        w.onPath.clear();

        w.delivered = 0.9f;  // past any jump of 0.63 to 0.83 s
        CBaserunner* late = OnBase(1);
        w.B(late).speedRating = 99;
        late->StealDecide();
        flagged[2] += late->stealFlag;
        w.delivered = -1.0f;
        w.onPath.clear();
        runners.clear();
        w.bodies.clear();
    }
    EXPECT_EQ(flagged[0], 0);
    EXPECT_EQ(flagged[1], 0);
    EXPECT_EQ(flagged[2], 0);
}

TEST_F(DecisionTest, StealJumpStartsTheRunAndAnnouncesIt) {
    struct Case {
        const char* name;
        int base;
        float delivered;
        int goes;
        int fromWord, toWord;
    };
    const Case cases[] = {
        {"first, jump reached", 1, 0.7f, 1, 1, 2},
        {"first, too early", 1, 0.5f, 0, 0, 0},
        {"first, not delivering", 1, -1.0f, 0, 0, 0},
        {"steal of home", 3, 0.7f, 1, 3, 4},
    };
    for (const Case& c : cases) {
        w.events.clear();
        w.log.clear();
        w.delivered = c.delivered;
        CBaserunner* r = InLead(c.base);
        r->computerControlled = 1;
        r->stealFlag = 1;
        r->stealJump = 0.63f;
        w.B(r).pos = Vec3{1.0f, 0.0f, 2.0f};
        r->RoleStep();
        if (!c.goes) {
            EXPECT_EQ(r->stealFlag, 1) << c.name;
            EXPECT_TRUE(w.events.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(r->runState, 11) << c.name;
        EXPECT_EQ(r->stealFlag, 0) << c.name;
        EXPECT_EQ(r->holdFlag, 1) << c.name;
        EXPECT_EQ(r->targetBase, c.base + 1) << c.name;
        EXPECT_EQ(LastCode(r), 100) << c.name;
        EXPECT_EQ(w.log, std::vector<std::string>{"holdSet"}) << c.name;
        ASSERT_EQ(w.events.size(), 1u) << c.name;
        const runner_test::Event& e = w.events[0];
        EXPECT_EQ(e.number, 44);
        EXPECT_EQ(e.words[0], 3);
        EXPECT_FLOAT_EQ(e.FloatAt(1), 1.0f);
        EXPECT_FLOAT_EQ(e.FloatAt(3), 2.0f);
        EXPECT_EQ(e.words[4], c.fromWord) << c.name;
        EXPECT_EQ(e.words[5], c.toWord) << c.name;
    }
}

TEST_F(DecisionTest, ControllerStealRequest) {
    struct Case {
        const char* name;
        uint16_t held, pressed;
        float delivered;
        int before, after;
    };
    const Case cases[] = {
        {"triangle pressed", 0, kPadTriangle, -1.0f, 0, 2},
        {"R2 with second", kPadR2 | kPadTriangle, 0, -1.0f, 0, 1},
        {"R2 with third: not the base ahead", kPadR2 | kPadSquare, 0, -1.0f, 0, 0},
        {"L2 held blocks", kPadL2, kPadTriangle, -1.0f, 0, 0},
        {"after the jump: too late", kPadR2 | kPadTriangle, 0, 0.7f, 0, 0},
        {"early in the delivery", kPadR2 | kPadTriangle, 0, 0.5f, 0, 1},
        {"triangle turns 1 into 2", 0, kPadTriangle, -1.0f, 1, 2},
        {"R2 with a base button cancels 2, then asks again", kPadR2 | kPadTriangle, 0, -1.0f, 2, 1},
    };
    for (const Case& c : cases) {
        w.held = c.held;
        w.pressed = c.pressed;
        w.delivered = c.delivered;
        CBaserunner* r = InLead(1);
        r->stealFlag = c.before;
        r->HumanStep();
        EXPECT_EQ(r->stealFlag, c.after) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// The lead machine

TEST_F(DecisionTest, LeadIsTakenWhenThePitcherIsReady) {
    struct Case {
        const char* name;
        int action, pitcherRole, holder, throwPlay, batterUp, judging;
        int leads;
    };
    const Case cases[] = {
        {"all ready", 1, 1, 0, 0, 1, 0, 1},
        {"from the idle action 20", 20, 1, 0, 0, 1, 0, 1},
        {"body busy", 5, 1, 0, 0, 1, 0, 0},
        {"slot 0 not pitching", 1, 0, 0, 0, 1, 0, 0},
        {"catcher has the ball", 1, 1, 1, 0, 1, 0, 0},
        {"throw play", 1, 1, 0, 1, 1, 0, 0},
        {"no batter up", 1, 1, 0, 0, 0, 0, 0},
        {"play judged", 1, 1, 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        w.pitcherRole = c.pitcherRole;
        w.holder = c.holder;
        w.throwPlay = c.throwPlay;
        w.batterUp = c.batterUp;
        w.judging = c.judging;
        CBaserunner* r = OnBase(2);
        w.B(r).action = c.action;
        r->LeadUpdate();
        EXPECT_EQ(r->runState == 5, c.leads == 1) << c.name;
        EXPECT_EQ(LastCode(r), c.leads ? 118 : 0) << c.name;
        if (c.leads) {
            // The body keeps steering by its old point while it stands in its stance.
            EXPECT_FLOAT_EQ(r->TargetPointGet().x, RunnerPoint(3).x) << c.name;
        }
    }
}

TEST_F(DecisionTest, ComputerDecidesOneStealPerLead) {
    w.holder = 0;
    CBaserunner* r = OnBase(1);
    r->computerControlled = 1;
    w.B(r).action = 1;
    w.B(r).speedRating = 99;
    r->LeadUpdate();
    EXPECT_EQ(r->stealChecked, 1);
    // Off the base in the lead the check is cleared for the next lead.
    r->onBase = 0;
    r->LeadUpdate();
    EXPECT_EQ(r->stealChecked, 0);
}

TEST_F(DecisionTest, SecondaryLeadWithTheDelivery) {
    struct Case {
        float left;
        int secondary;
    };
    // baseAnim 0.8 s: the secondary lead starts once less than 0.35 s of the delivery remain.
    const Case cases[] = {{1.0f, 0}, {0.36f, 0}, {0.34f, 1}, {0.0f, 1}, {-1.0f, 0}};
    for (const Case& c : cases) {
        w.deliveryLeft = c.left;
        CBaserunner* r = InLead(1);
        r->baseAnim = 0.8f;
        r->LeadUpdate();
        EXPECT_EQ(r->runState, c.secondary ? 6 : 5) << c.left;
        EXPECT_EQ(LastCode(r), c.secondary ? 117 : 0) << c.left;
    }
}

TEST_F(DecisionTest, CatcherWithThePitchSendsLeadersBackUnlessForced) {
    struct Case {
        const char* name;
        int state, judging, forced;
        int newState, target, code;
    };
    const Case cases[] = {
        {"secondary lead, not forced", 6, 1, 0, 3, 1, 120},
        {"secondary lead, forced on a judged play", 6, 1, 1, 11, 2, 100},
        {"after the lead, not forced", 18, 1, 0, 3, 1, 120},
        {"holding, not forced", 21, 1, 0, 10, 1, 119},
        {"holding, forced", 21, 1, 1, 11, 2, 100},
    };
    for (const Case& c : cases) {
        w.holder = 1;
        w.judging = c.judging;
        w.forced[3] = c.forced;
        CBaserunner* r = InLead(1);
        r->runState = c.state;
        r->LeadUpdate();
        EXPECT_EQ(r->runState, c.newState) << c.name;
        EXPECT_EQ(r->targetBase, c.target) << c.name;
        EXPECT_EQ(LastCode(r), c.code) << c.name;
    }
}

TEST_F(DecisionTest, SecondaryLeadBecomesALivePlay) {
    w.judging = 1;
    CBaserunner* r = InLead(2);
    r->runState = 6;
    r->LeadUpdate();
    EXPECT_EQ(r->runState, 18);
}

TEST_F(DecisionTest, PickoffThrowSendsRunnerBackButNotAForcedOneInAWalk) {
    struct Case {
        const char* name;
        int walk, forced;
        int back;
    };
    const Case cases[] = {
        {"pickoff", 0, 0, 1},
        {"walk, not forced", 1, 0, 1},
        {"walk, forced", 1, 1, 0},
    };
    for (const Case& c : cases) {
        w.throwPlay = 1;
        w.holder = 3;
        w.walk = c.walk;
        w.forced[3] = c.forced;
        CBaserunner* r = InLead(1);
        r->runState = 18;
        EXPECT_EQ(r->PickoffReturn(), c.back) << c.name;
        EXPECT_EQ(LastCode(r), c.back ? 119 : 0) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// The coach's hold

TEST_F(DecisionTest, HoldPutsTheRunnerAtMostFiftyFeetOff) {
    w.arrivalWait = 5.0f;
    w.ballTime[1] = 10.0f;
    CBaserunner* r = OnBase(1);
    r->Hold();
    EXPECT_EQ(r->runState, 20);
    EXPECT_EQ(LastCode(r), 100);
    const Vec3 a = RunnerPoint(1), b = RunnerPoint(2);
    const Vec3 p = r->TaskPointGet();
    const float off = MathSqrt((p.x - a.x) * (p.x - a.x) + (p.z - a.z) * (p.z - a.z));
    EXPECT_NEAR(off, 50.0f, 1e-3f);
    // On the line toward second.
    EXPECT_NEAR((p.x - a.x) * (b.z - a.z) - (p.z - a.z) * (b.x - a.x), 0.0f, 1e-1f);

    // Once he stands at the hold point he takes his stance there.
    w.B(r).action = 1;
    r->LeadUpdate();
    EXPECT_EQ(r->runState, 21);
    EXPECT_EQ(LastCode(r), 107);
}

TEST_F(DecisionTest, HoldCloseToTheBallStaysOrGoesBack) {
    // The ball is near first: not worth more than 6 feet off the base.
    w.arrivalWait = 5.0f;
    w.ballTime[1] = 0.3f;
    CBaserunner* r = OnBase(1);
    r->Hold();
    EXPECT_EQ(r->runState, 17);
    EXPECT_TRUE(w.B(r).codes.empty());

    // Already well off first with the ball nearly there: back to first.
    CBaserunner* s = Between(2, 0, 5, 3);
    w.onPath.clear();
    s->runState = 21;
    w.B(s).pos = Vec3{40.0f, 0.0f, -20.0f};
    s->Hold();
    EXPECT_EQ(s->targetBase, 1);
    EXPECT_EQ(s->runningBack, 1);
}

// Held back, a runner goes to the base he stands on or last passed, never to the base
// behind his own: that one may hold the runner who followed him (two runners on first,
// and then a force that can never end).
TEST_F(DecisionTest, HoldSendsARunnerBackToHisOwnBaseOnly) {
    struct Case {
        const char* name;
        int base;      // on this base ...
        int runState;  // ... in this state (5: off it in his lead)
        int between;   // or, when not 0, between bases on this index, running on
        int target;    // the base he heads for afterwards
        int back;      // he goes back
        int code;      // the order his body gets, 0 none (a running body turns without one)
    };
    const Case cases[] = {
        {"leading off second", 2, 5, 0, 2, 1, 120},
        {"leading off third", 3, 5, 0, 3, 1, 120},
        {"standing on second", 2, 17, 0, 3, 0, 0},
        {"standing on third", 3, 17, 0, 4, 0, 0},
        {"between second and third", 0, 0, 4, 2, 1, 0},
    };
    for (const Case& c : cases) {
        w.onPath.clear();
        w.occupiedOnly.clear();
        OnBase(1, 5);  // the runner who followed him
        CBaserunner* r = c.between ? Between(c.between, 0) : OnBase(c.base);
        if (!c.between) {
            r->runState = c.runState;
            w.B(r).action = c.runState == 5 ? 3 : 1;
        }
        w.B(r).codes.clear();
        r->Hold();  // the ball is far from every base: back
        EXPECT_EQ(r->targetBase, c.target) << c.name;
        EXPECT_EQ(r->runningBack, c.back) << c.name;
        EXPECT_EQ(LastCode(r), c.code) << c.name;
    }
}

TEST_F(DecisionTest, HoldLeavesRunnersOffThePathAlone) {
    for (int index : {-1, 7, 8}) {
        w.ballTimeAsked.clear();
        CBaserunner* r = Make();
        r->basePathIndex = index;
        r->runState = index == 7 ? 1 : 7;
        r->targetBase = 4;
        r->Hold();
        EXPECT_EQ(r->basePathIndex, index);
        EXPECT_EQ(r->runState, index == 7 ? 1 : 7);
        EXPECT_TRUE(w.B(r).codes.empty()) << index;
        // In particular no base beyond home is asked about.
        EXPECT_TRUE(w.ballTimeAsked.empty()) << index;
    }
}

// ---------------------------------------------------------------------------------------
// The computer's running rules

TEST_F(DecisionTest, ComputerNeverRunsDuringAwardsOrAfterTheThirdOut) {
    struct Case {
        const char* name;
        int homeRun, groundRule, walk, outs, ballDead, frozen, throwPlay, outOfPlay, fast, finishing;
        int moves;
    };
    const Case cases[] = {
        {"live play", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {"home run", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"ground-rule double", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"walk", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"third out", 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0},
        {"ball dead", 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {"match frozen", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {"throw play", 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        {"out of play", 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {"fast play", 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {"finishing at the base", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        w.homeRunAward = c.homeRun;
        w.groundRuleDouble = c.groundRule;
        w.walk = c.walk;
        w.outs = c.outs;
        w.ballDead = c.ballDead;
        w.frozen = c.frozen;
        w.throwPlay = c.throwPlay;
        w.outOfPlay = c.outOfPlay;
        w.fastFlow = c.fast;
        w.judging = 1;
        CBaserunner* r = InLead(1);  // a lead that became a live play, the ball far away
        r->runState = c.finishing ? 12 : 18;
        w.ballTime[2] = 20.0f;
        r->ComputerStep();
        EXPECT_EQ(!w.B(r).codes.empty(), c.moves == 1) << c.name;
        w.onPath.clear();
    }
}

TEST_F(DecisionTest, ComputerOnAFlyBallHoldsUntilItIsDown) {
    struct Case {
        const char* name;
        int flyPending, ballDown;
        int moves;
    };
    const Case cases[] = {
        {"fly catch pending", 1, 0, 0},
        {"ball down", 1, 1, 1},
        {"grounder", 0, 0, 1},
    };
    for (const Case& c : cases) {
        w.judging = 1;
        w.flyPending = c.flyPending;
        w.ballDown = c.ballDown;
        w.ballTime[3] = 20.0f;
        CBaserunner* r = OnBase(2);
        r->ComputerStep();
        EXPECT_EQ(r->targetBase == 3 && r->runState == 11, c.moves == 1) << c.name;
        w.onPath.clear();
    }
}

TEST_F(DecisionTest, ComputerBetweenBasesGoesOnOrBack) {
    struct Case {
        const char* name;
        float aheadTime, behindTime;
        int holder;
        int target;
    };
    // Runner after a lead, halfway from first to second: 45 ft to either base at 25 ft/s.
    const Case cases[] = {
        {"ball far from second", 20.0f, 20.0f, -1, 2},
        {"ball at second, far from first", 0.5f, 20.0f, -1, 1},
        {"ball held near second", 0.5f, 20.0f, 4, 1},
        {"ball held but far from second", 20.0f, 20.0f, 4, 2},
        {"first closer for the ball", 0.5f, 0.5f, -1, 1},
    };
    for (const Case& c : cases) {
        w.judging = 1;
        w.holder = c.holder;
        w.ballTime[2] = c.aheadTime;
        w.ballTime[1] = c.behindTime;
        CBaserunner* r = Between(2, 0, 3, 3);
        r->runState = 18;
        r->targetBase = 2;
        r->ComputerStep();
        EXPECT_EQ(r->targetBase, c.target) << c.name;
        EXPECT_EQ(r->runningBack, c.target == 1 ? 1 : 0) << c.name;
        w.onPath.clear();
    }
}

// Two runners on one base: the one who started behind gives it up to the one who started
// ahead and goes back; the one it belongs to stays.
TEST_F(DecisionTest, ComputerRunnerGivesUpABaseThatIsNotHis) {
    struct Case {
        const char* name;
        int lead;    // he started ahead of the other runner on the base
        int forced;
        int target;  // where he heads afterwards
        int back;
    };
    const Case cases[] = {
        {"the runner from second on third with the runner from third", 0, 0, 2, 1},
        {"the runner from third, whose base it is", 1, 0, 4, 0},
        {"forced on: the coach moves him, not this rule", 0, 1, 4, 0},
    };
    for (const Case& c : cases) {
        w.judging = 1;
        w.holder = 4;
        w.onPath.clear();
        CBaserunner* r = OnBase(3);
        w.leadRunner = c.lead;
        w.forced[r->position] = c.forced;
        r->ComputerStep();
        EXPECT_EQ(r->targetBase, c.target) << c.name;
        EXPECT_EQ(r->runningBack, c.back) << c.name;
        w.leadRunner = 1;
        w.forced.clear();
    }
}

TEST_F(DecisionTest, ComputerRunnerWhoMustRetouchGoesBack) {
    w.retouch[3] = 1;
    CBaserunner* r = Between(4, 0, 3, 0);
    r->ComputerStep();
    EXPECT_EQ(r->targetBase, 2);
    EXPECT_EQ(r->runningBack, 1);
}

// ---------------------------------------------------------------------------------------
// The controller and the awards

TEST_F(DecisionTest, HeldL1TakesOneLeadStepPerHalfSecond) {
    CBaserunner* first = InLead(1, 2);
    CBaserunner* second = InLead(2, 4);
    w.held = kPadL1;
    const float dt = 0.1f;
    for (int frame = 0; frame < 10; ++frame) {
        for (CBaserunner* r : {first, second}) {
            r->Update(dt);
            w.B(r).stateCode = 0;  // the task takes each code at once
        }
    }
    // Frames 0 and 5 (the pause is 0.5 s) order a step.
    for (CBaserunner* r : {first, second}) {
        EXPECT_EQ(w.B(r).codes, (std::vector<int>{118, 118})) << r->position;
        EXPECT_EQ(r->leadSteps, 2);
        EXPECT_EQ(r->runState, 5);
    }

    // With up held only the runner on second answers.
    w.held = kPadL1 | kPadUp;
    first->inputWait = second->inputWait = 0.0f;
    first->Update(dt);
    second->Update(dt);
    EXPECT_EQ(w.B(first).codes.size(), 2u);
    EXPECT_EQ(w.B(second).codes.size(), 3u);

    // R1: a step back.
    w.held = kPadR1;
    w.B(first).stateCode = 0;
    first->inputWait = 0.0f;
    first->Update(dt);
    EXPECT_EQ(w.B(first).codes.back(), 121);
    EXPECT_EQ(first->leadSteps, 1);
}

TEST_F(DecisionTest, WalkPlacesTheBatterRunnerOnceAwayFromHome) {
    for (int computer = 0; computer < 2; ++computer) {
        for (float d : {15.0f, 25.0f}) {
            w.walk = 1;
            w.baseTarget[4] = 1;
            CBaserunner* r = Between(0, 0, 4);
            r->computerControlled = computer;
            w.B(r).action = 0;
            const Vec3 home = RunnerPoint(4);
            w.B(r).pos = Vec3{home.x + d * 0.7071f, 0.0f, home.z - d * 0.7071f};
            r->RoleStep();
            const bool placed = d > 20.0f;
            EXPECT_EQ(r->basePathIndex, placed ? 1 : 0) << computer << " " << d;
            EXPECT_EQ(r->targetBase, placed ? 2 : 1) << computer << " " << d;
            w.onPath.clear();
        }
    }
}

TEST_F(DecisionTest, FastPlayHomeRunPlacesRunnersAndGivesThePitcherTheBall) {
    w.fastSetting = 1;
    w.homeRunAward = 1;
    CBaserunner* r = Between(4, 0, 5, 0);
    r->computerControlled = 1;
    r->RoleStep();
    EXPECT_EQ(r->basePathIndex, 5);  // placed on third, his target
    EXPECT_EQ(w.log.back(), "pitcherBall");

    // Heading home: the run is booked and he leaves.
    CBaserunner* s = Between(6, 0, 6, 0);
    s->computerControlled = 1;
    s->RoleStep();
    EXPECT_EQ(w.B(s).leaveCount, 1);
    EXPECT_NE(std::find(w.log.begin(), w.log.end(), "score 6"), w.log.end());
}

TEST_F(DecisionTest, ControllerRunsOnAndBackDuringAPlay) {
    w.judging = 1;
    // On first, L1: off to second.
    CBaserunner* r = OnBase(1);
    w.held = kPadL1;
    r->HumanStep();
    EXPECT_EQ(r->runState, 11);
    EXPECT_EQ(r->targetBase, 2);
    EXPECT_EQ(LastCode(r), 100);
    EXPECT_FLOAT_EQ(r->inputWait, 0.5f);

    // After the lead, right with circle: back to first.
    CBaserunner* s = InLead(1, 5);
    s->runState = 18;
    w.held = kPadRight | kPadCircle;
    s->HumanStep();
    EXPECT_EQ(s->runState, 10);
    EXPECT_EQ(s->targetBase, 1);
    EXPECT_EQ(LastCode(s), 119);

    // Not the lead runner on his base: no run forward.
    w.leadRunner = 0;
    w.onPath.clear();
    CBaserunner* t = OnBase(2, 6);
    w.held = kPadUp | kPadSquare;
    t->HumanStep();
    EXPECT_EQ(t->runState, 17);
    EXPECT_TRUE(w.B(t).codes.empty());
}

TEST_F(DecisionTest, NextBaseClearForTheControllersRound) {
    struct Case {
        const char* name;
        int index, nearDone, holder, handler;
        bool fielderAtBase;
        float ballTime;
        int clear;
    };
    const Case cases[] = {
        {"decision not yet taken", 2, 0, -1, 9, false, 9.0f, 0},
        {"past third", 6, 1, -1, 9, false, 9.0f, 0},
        {"holder at second", 2, 1, 4, -1, true, 9.0f, 0},
        {"holder elsewhere", 2, 1, 4, -1, false, 9.0f, 1},
        {"loose ball, no handler", 2, 1, -1, 9, true, 0.5f, 1},
        {"handler at second, ball nearly there", 2, 1, -1, 4, true, 1.0f, 0},
        {"handler at second, ball far", 2, 1, -1, 4, true, 2.0f, 1},
    };
    for (const Case& c : cases) {
        w.holder = c.holder;
        w.handler = c.handler;
        w.ballTime[2] = c.ballTime;
        w.fielderPos[4] = c.fielderAtBase ? Vec3{3.0f, 0.0f, -60.0f} : Vec3{0.0f, 0.0f, 0.0f};
        CBaserunner* r = Between(c.index, 0);
        r->nearBaseDone = c.nearDone;
        EXPECT_EQ(r->NextBaseClearBool(), c.clear) << c.name;
        w.onPath.clear();
    }

    // Clear: L1 rounds the base he runs to.
    w.judging = 1;
    w.holder = -1;
    w.handler = 9;
    CBaserunner* r = Between(2, 0);
    w.onPath.clear();
    r->nearBaseDone = 1;
    w.held = kPadL1;
    r->HumanStep();
    EXPECT_EQ(r->runState, 23);
    EXPECT_EQ(LastCode(r), 111);
    EXPECT_EQ(w.B(r).HasCall("stance"), 1);
    EXPECT_FLOAT_EQ(r->inputWait, 0.5f);
}

}  // namespace
