/*
 * Runs the manager's alignment step on a match built by the fixture. Cases put offence slots on
 * base-path indexes and write scorer fields, call Alignment on the defending team's manager, then
 * read back the static FieldSpots values and the default facings. Those values are shared and
 * outlive a call, so the tests write known ones first to tell a fresh result from a leftover. The
 * last two tests check the links between the teams after set-up and the exit when the batting
 * team's manager is asked to align.
 */
#include "sim/manager.h"

#include "sim/match_test_fixture.h"

namespace {

using match_test::MatchTest;
using match_test::RunnerPut;

using ManagerTest = MatchTest;

TEST_F(ManagerTest, AlignmentSetsDepthAndTheFirstBaseHold) {
    struct Case {
        const char* what;
        int outs, walk;
        int runners[3];  // base-path indexes of slots 2, 3, 4; -1 none
        int depth, hold;
    } cases[] = {
        {"none out, runner on first", 0, 0, {1, -1, -1}, 1, 1},
        {"runners on first and second", 0, 0, {1, 3, -1}, 1, 0},
        {"two outs, runner on first", 2, 0, {1, -1, -1}, 0, 1},
        {"bases empty, walk in progress", 0, 1, {-1, -1, -1}, 1, 1},
        {"walk with a runner leading off first", 1, 1, {2, -1, -1}, 1, 0},
        {"bases empty", 0, 0, {-1, -1, -1}, 0, 0},
        {"runner on third only", 1, 0, {5, -1, -1}, 0, 0},
    };
    CTeam* d = Defense();
    CTeam* o = Offense();
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) {
            // Takes the previous case's runner off the slot. Without it, a case that expects empty
            // bases would inherit runners from the one above.
            o->slots[2 + k].role = ROLE_FIELDER;
            if (c.runners[k] >= 0) {
                RunnerPut(o, 2 + k, c.runners[k]);
            }
        }
        g_playBall.scorer.outs = c.outs;
        g_playBall.scorer.walkInProgress = c.walk;
        // No case expects depth 3, so a match proves that Alignment wrote the depth, even where
        // the expected value is 0.
        FieldSpots::InfieldDepthSet(d->side, 3);
        d->manager.Alignment(1);
        EXPECT_EQ(FieldSpots::InfieldDepthGet(d->side), c.depth) << c.what;
        EXPECT_EQ(FieldSpots::holdOn, c.hold) << c.what;
        if (c.hold) {
            const Vec3& first = g_playBall.BaseTargetGet(1, 0);
            EXPECT_FLOAT_EQ(FieldSpots::holdPoint.x, first.x) << c.what;
            EXPECT_FLOAT_EQ(g_defaultFacings[2], g_playBall.BaseAngleGet(1)) << c.what;
        } else {
            EXPECT_FLOAT_EQ(g_defaultFacings[2], -45.0f) << c.what;
        }
    }
}

TEST_F(ManagerTest, AlignmentLeavesTheDefenceAloneWhenItShould) {
    CTeam* d = Defense();
    CTeam* o = Offense();
    // With none out this runner would bring depth 1 and a hold, as the test above shows, so an
    // unchanged depth comes from the case's own condition.
    RunnerPut(o, 2, 1);
    struct Case {
        const char* what;
        int outs, liveBall, runnerHome, catcherRole;
    } cases[] = {
        {"three outs", 3, 0, 0, ROLE_CATCHER},
        {"a live throw play", 0, 1, 0, ROLE_CATCHER},
        {"runner stealing home, catcher slot out of the catcher role", 0, 0, 1, ROLE_FIELDER},
    };
    for (const Case& c : cases) {
        // Only the last case wants slot 5 as a runner; resetting it here keeps the cases
        // independent of their order.
        o->slots[5].role = ROLE_FIELDER;
        if (c.runnerHome) {
            RunnerPut(o, 5, 6);
        }
        d->slots[1].role = c.catcherRole;
        g_playBall.scorer.outs = c.outs;
        g_playBall.scorer.throwPlay = c.liveBall;
        FieldSpots::InfieldDepthSet(d->side, 3);
        FieldSpots::HoldClear();
        d->manager.Alignment(1);
        EXPECT_EQ(FieldSpots::InfieldDepthGet(d->side), 3) << c.what;
        EXPECT_EQ(FieldSpots::holdOn, 0) << c.what;
    }
}

TEST_F(ManagerTest, AlignmentSendsTheFieldersToTheirNewSpots) {
    CTeam* d = Defense();
    RunnerPut(Offense(), 2, 1);
    g_playBall.scorer.outs = 0;
    for (int s = 0; s <= 8; ++s) {
        CFielder& f = d->slots[s].fielder;
        f.moveState = 1;
        f.body->fielderTask.action.actionNumber = 5;
        f.body->fielderTask.moveWord = 0;
        // Puts the fielders far from the diamond, so that none already stands on its new spot and
        // has no reason to move.
        match_test::Place(&f, 300.0f, 300.0f);
    }
    d->manager.Alignment(0);
    for (int s = 0; s <= 8; ++s) {
        const int state = d->slots[s].fielder.moveState;
        EXPECT_TRUE(state == 2 || state == 3) << s;
    }
    // The first baseman's new spot is the hold point.
    EXPECT_FLOAT_EQ(FieldSpots::spots[d->side][2].x, FieldSpots::holdPoint.x);
}

TEST_F(ManagerTest, InitAndTheDugoutPoints) {
    EXPECT_EQ(Defense()->manager.home, 1);
    EXPECT_EQ(Offense()->manager.away, 1);
    EXPECT_EQ(Defense()->manager.opposingTeam, Offense());
    EXPECT_EQ(Offense()->manager.teamAgain, Offense());
    // The fixture's home box spans x -40 to -30, so -32.5 lies inside it; both boxes end at z 60,
    // so 63 is 3 beyond.
    EXPECT_FLOAT_EQ(CDugout::defaultPoints[0].x, -32.5f);
    EXPECT_FLOAT_EQ(CDugout::defaultPoints[1].z, 63.0f);
}

using ManagerDeathTest = MatchTest;

TEST_F(ManagerDeathTest, OnTheBattingTeamTheRunnerQueriesHalt) {
    // The death test runs the call in a child process, so the exit with code 1 does not end the
    // test run; the text is matched against its error output.
    EXPECT_EXIT(Offense()->manager.Alignment(1), testing::ExitedWithCode(1), "Wrong team for BasePathBool");
}

}  // namespace
