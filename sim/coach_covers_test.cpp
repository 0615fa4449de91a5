/*
 * Puts the coach into a staged play, calls one of its duty methods and reads back who got which
 * job. The tests write the coach's fields directly (primary, busy, point, zone, cover), while the
 * scripted world supplies runners, outs and positions and records the moves ordered. Fielders are
 * numbered from 0, the pitcher, through 1, the catcher, and 2 to 5, the infield, to 8, the right
 * fielder; bases run from 1 to 4, with 4 for home. In cover, relayMan and similar fields, -1 means
 * nobody. The cases build up from default covers to zones, outfield relays, released fielders and
 * idle covering.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/coach.h"
#include "sim/coach_test_world.h"

namespace {

using Covers = CoachFixture;

// Distance over the ground only: y is left out, so the height of a point never affects a check.
float Dist(const Vec3& a, const Vec3& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

// The defaults are worked out from world.spot. Moving the shortstop's spot to x = -10 and asking
// again gives him second base in place of the second baseman, whose spot is at x = 32.
TEST_F(Covers, DefaultsPutTheMiddleInfielderNearerToSecondBaseOnIt) {
    EXPECT_EQ(coach.cover[1], 2);
    EXPECT_EQ(coach.cover[2], 3);  // (32, -62) is nearer to second than (-34, -64)
    EXPECT_EQ(coach.cover[3], 4);
    EXPECT_EQ(coach.cover[4], 1);
    world.spot[5] = Vec3{-10.0f, 0.0f, -60.0f};
    coach.CoversDefault();
    EXPECT_EQ(coach.cover[2], 5);
}

// ---- the infield cover table -------------------------------------------------------

struct TableCase {
    const char* name;
    // One flag per fielder, by fielder number; 1 means he is after the ball and cannot be given a
    // base.
    int busy[9];
    int primary;
    int firstPrimary;
    int expected[5];  // index 1-4: first, second, third, home
};

// The cases share one coach and cover is not reset between them, so CoversAssign has to replace
// the whole table each time. For example, the second baseman has first base in the fourth case and
// the first baseman must have it back in the fifth.
TEST_F(Covers, InfieldBallFillsTheCoverTableByWhoIsBusy) {
    const TableCase cases[] = {
        {"grounder to short", {0, 0, 0, 0, 0, 1, 0, 0, 0}, 5, 5, {-1, 2, 3, 4, 1}},
        {"grounder to second", {0, 0, 0, 1, 0, 0, 0, 0, 0}, 3, 3, {-1, 2, 5, 4, 1}},
        // Second base: the two are about as near, and the ball is on the first-base side.
        {"first baseman chases, pitcher free", {0, 0, 1, 0, 0, 0, 0, 0, 0}, 2, 2, {-1, 0, 5, 4, 1}},
        {"first baseman and pitcher chase", {1, 0, 1, 0, 0, 0, 0, 0, 0}, 2, 2, {-1, 3, 5, 4, 1}},
        {"third baseman chases", {0, 0, 0, 0, 1, 0, 0, 0, 0}, 4, 4, {-1, 2, 3, 5, 1}},
        {"catcher chases a bunt", {0, 1, 0, 0, 0, 0, 0, 0, 0}, 1, 1, {-1, 2, 3, 4, -1}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, LastMove could return a move left over from the case before.
        world.moves.clear();
        for (int u = 0; u < 9; ++u) coach.busy[u] = c.busy[u];
        coach.primary = c.primary;
        coach.firstPrimary = c.firstPrimary;
        coach.assigned = c.primary;
        coach.point[c.primary] = world.pos[c.primary];
        coach.CoversAssign(-1);
        for (int b = 1; b <= 4; ++b) {
            EXPECT_EQ(coach.cover[b], c.expected[b]) << "base " << b;
        }
        EXPECT_EQ(world.coverSide, c.expected[2]);
        for (int b = 1; b <= 4; ++b) {
            const int f = c.expected[b];
            // A base left open has no fielder to check, as with home when the catcher chases the
            // bunt.
            if (f < 0) continue;
            const Move* m = world.LastMove(f);
            ASSERT_NE(m, nullptr);
            if (f == 0) {
                EXPECT_EQ(m->what, 1);  // the pitcher runs to the point after his delay
            } else {
                EXPECT_EQ(m->base, b);
                EXPECT_EQ(m->what, (f == 3 || f == 5) ? 3 : 4);  // middle infielders go at once
            }
        }
    }
}

TEST_F(Covers, CatcherCoveringIsSwitchedToHisFielderRole) {
    coach.primary = 5;
    coach.busy[5] = 1;
    coach.CoversAssign(-1);
    EXPECT_EQ(world.catcherToFielder, 1);
}

// The argument of CoversAssign is the fielder holding the ball, or -1 for none. With the third
// baseman holding it, the shortstop is no longer busy and fills the third base that the holder
// cannot cover.
TEST_F(Covers, HolderOtherThanThePrimaryBecomesThePrimary) {
    coach.primary = 5;
    coach.busy[5] = 1;
    coach.CoversAssign(4);
    EXPECT_EQ(coach.primary, 4);
    EXPECT_EQ(coach.busy[5], 0);
    EXPECT_EQ(coach.cover[3], 5);
    EXPECT_EQ(coach.cover[2], 3);
}

// Distance decides first; the x of the primary's point only breaks a tie. The fielder on the side
// away from the ball then covers, so x = 20 gives the shortstop and x = -20 the second baseman.
TEST_F(Covers, SecondBaseGoesToTheNearerOrByTheSideOfTheBall) {
    coach.primary = 7;
    coach.point[7] = Vec3{20.0f, 0.0f, -200.0f};
    world.pos[3] = Vec3{20.0f, 0.0f, -60.0f};
    world.pos[5] = Vec3{-20.0f, 0.0f, -60.0f};
    EXPECT_EQ(coach.SecondBaseCoverGet(), 5);  // equally near: first-base side ball
    coach.point[7].x = -20.0f;
    EXPECT_EQ(coach.SecondBaseCoverGet(), 3);
    world.pos[5] = Vec3{-40.0f, 0.0f, -60.0f};
    EXPECT_EQ(coach.SecondBaseCoverGet(), 3);
    // The ball is still on the third-base side, which would favour the second baseman in a tie,
    // but he is now 60 ft off to the side against the shortstop's 40, so nearness wins.
    world.pos[3] = Vec3{60.0f, 0.0f, -60.0f};
    EXPECT_EQ(coach.SecondBaseCoverGet(), 5);
}

// ---- zones and the play base ------------------------------------------------------

struct ZoneCase {
    const char* name;
    int primary;
    int catchOnFly;
    Vec3 point;
    int expected;
};

// Zones 1 to 3 are balls caught by left, centre and right. Zones 4 to 10 run from the left-field
// line to the right-field line for balls not caught; neighbouring outfielders share the gaps, so 6
// and 8 can each come from two primaries.
TEST_F(Covers, ZoneFromTheOutfieldersChase) {
    const ZoneCase cases[] = {
        {"caught by left", 6, 1, {-170, 0, -170}, 1},
        {"caught by centre", 7, 1, {0, 0, -260}, 2},
        {"caught by right", 8, 1, {170, 0, -170}, 3},
        {"in front of left", 6, 0, {-150, 0, -110}, 5},
        {"in front of centre", 7, 0, {0, 0, -200}, 7},
        {"in front of right", 8, 0, {150, 0, -110}, 9},
        {"left, toward the line", 6, 0, {-240, 0, -120}, 4},
        {"left, toward centre", 6, 0, {-100, 0, -230}, 6},
        {"centre, toward left", 7, 0, {-80, 0, -260}, 6},
        {"centre, toward right", 7, 0, {80, 0, -260}, 8},
        {"right, toward centre", 8, 0, {100, 0, -230}, 8},
        {"right, toward the line", 8, 0, {240, 0, -120}, 10},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // ZoneSet leaves a zone that is already set alone, so each case has to start from 0.
        coach.zone = 0;
        coach.primary = coach.assigned = c.primary;
        coach.catchOnFly = c.catchOnFly;
        coach.point[c.primary] = c.point;
        coach.ZoneSet();
        EXPECT_EQ(coach.zone, c.expected);
    }
    // Set once per play; an infield primary sets none.
    coach.ZoneSet();
    EXPECT_EQ(coach.zone, 10);
    coach.zone = 0;
    coach.primary = coach.assigned = 5;
    coach.ZoneSet();
    EXPECT_EQ(coach.zone, 0);
}

struct PlayBaseCase {
    int zone;
    // Copied to world.oppOnIndex: index 1 is a runner on first, 2 one between first and second, 3
    // one on second.
    int runners[8];
    float depth;  // primary's point from home plate
    int expected;
};

// Depth matters as well as zone and runners: in zone 2 with the same two runners, a ball 300 ft
// out gives third base and one 200 ft out gives home.
TEST_F(Covers, PlayBaseByZoneAndRunners) {
    const PlayBaseCase cases[] = {
        {8, {0, 1, 0, 0, 0, 0, 0, 0}, 300, 4},
        {8, {0, 0, 0, 1, 0, 0, 0, 0}, 300, 3},
        {4, {0, 0, 1, 0, 0, 0, 0, 0}, 300, 4},
        {5, {0, 0, 0, 1, 0, 0, 0, 0}, 200, 4},
        {7, {0, 1, 0, 0, 0, 0, 0, 0}, 200, 3},
        {9, {0, 0, 0, 0, 0, 1, 0, 0}, 200, 2},
        {2, {0, 0, 0, 1, 0, 1, 0, 0}, 300, 3},
        {2, {0, 0, 0, 1, 0, 1, 0, 0}, 200, 4},
        {1, {0, 0, 0, 0, 0, 0, 1, 0}, 200, 4},
        {3, {0, 0, 0, 0, 1, 0, 0, 0}, 200, 3},
        {0, {0, 1, 0, 0, 0, 0, 0, 0}, 200, 2},
    };
    for (const PlayBaseCase& c : cases) {
        SCOPED_TRACE(c.zone);
        coach.zone = c.zone;
        coach.primary = 7;
        // With x at 0, straight out from the plate, the distance from home is exactly depth.
        coach.point[7] = Vec3{0.0f, 0.0f, kHomeZ - c.depth};
        for (int i = 0; i < 8; ++i) world.oppOnIndex[i] = c.runners[i];
        EXPECT_EQ(coach.PlayBaseGet(), c.expected);
    }
}

// ---- outfield duties --------------------------------------------------------------

void Outfield(CCoach& coach, ScriptedCoachWorld& world, int primary, int catchOnFly, Vec3 point) {
    coach.primary = coach.assigned = coach.firstPrimary = primary;
    coach.catchOnFly = catchOnFly;
    coach.point[primary] = point;
    coach.kind[primary] = catchOnFly ? KIND_FLY : KIND_BOUNCE;
    coach.busy[primary] = 1;
    coach.zone = 0;
    coach.firstDuty = 1;
    world.moves.clear();
    coach.dutiesOpen = 1;
    coach.RelayStateClear();
    coach.CoversAssign(-1);
    coach.dutiesOpen = 0;
}

TEST_F(Covers, DoubleIntoTheRightCentreGapWithARunnerOnFirstSendsSecondBaseOutAsRelayToHome) {
    world.oppOnIndex[1] = 1;
    const Vec3 gap = {110.0f, 0.0f, -300.0f};
    Outfield(coach, world, 8, 0, gap);
    EXPECT_EQ(coach.zone, 8);
    EXPECT_EQ(coach.PlayBaseGet(), 4);
    EXPECT_EQ(coach.relayMan, 3);
    EXPECT_EQ(coach.relayLineMan, 3);
    EXPECT_EQ(coach.relayDone, 1);
    // 120 ft from the ball on the line to home plate.
    const Vec3& r = coach.cutoffPoint[3];
    EXPECT_NEAR(Dist(r, gap), 120.0f, 0.01f);
    const Vec3 home = BaseTarget(4);
    // The two legs add up to the direct distance only if the relay man stands on the straight line
    // between the ball and home.
    EXPECT_NEAR(Dist(gap, r) + Dist(r, home), Dist(gap, home), 0.01f);
    const Move* m = world.LastMove(3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->what, 1);
    EXPECT_EQ(coach.cover[1], 2);
    EXPECT_EQ(coach.cover[2], 5);
    EXPECT_EQ(coach.cover[3], 4);
    EXPECT_EQ(coach.cover[4], 1);
    EXPECT_EQ(world.LastMove(0), nullptr);  // the pitcher gets no duty
}

// The ball lies about 162 ft from the origin, the centre of the circle, so the relay man's line to
// second base has to cross the circle's edge.
TEST_F(Covers, RelayNearTheInfieldStopsAtTheEdgeOfTheInfieldCircle) {
    world.oppOnIndex[3] = 1;
    const Vec3 shallow = {60.0f, 0.0f, -150.0f};
    coach.primary = 8;
    coach.point[8] = shallow;
    coach.RelaySend(3, 2);
    // The line from the ball toward second base enters the 100 ft circle; he stops there.
    EXPECT_NEAR(std::sqrt(coach.cutoffPoint[3].x * coach.cutoffPoint[3].x +
                          coach.cutoffPoint[3].z * coach.cutoffPoint[3].z),
                100.0f, 0.05f);
}

// The cutoff is measured from home, 70 ft up the line toward the ball, unlike the relay, which is
// measured from the ball. The shortstop fills the third base left open.
TEST_F(Covers, SingleInFrontOfTheLeftFielderWithARunnerOnSecondMakesTheThirdBasemanTheCutoff) {
    world.oppOnIndex[3] = 1;
    const Vec3 front = {-140.0f, 0.0f, -100.0f};
    Outfield(coach, world, 6, 0, front);
    EXPECT_EQ(coach.zone, 5);
    EXPECT_EQ(coach.relayMan, 4);
    const Vec3 home = BaseTarget(4);
    EXPECT_NEAR(Dist(coach.cutoffPoint[4], home), 70.0f, 0.01f);
    EXPECT_NEAR(Dist(home, coach.cutoffPoint[4]) + Dist(coach.cutoffPoint[4], front), Dist(home, front), 0.01f);
    EXPECT_EQ(world.LastMove(4)->what, 0);  // at once
    EXPECT_EQ(coach.cover[3], 5);
    EXPECT_EQ(coach.cover[4], 1);
}

// The same ball and runner as in the double to the gap, so the third out alone makes the
// difference; not even a base cover is ordered.
TEST_F(Covers, WithThreeOutsNoDutiesAreHandedOut) {
    world.oppOnIndex[1] = 1;
    world.outs = 3;
    Outfield(coach, world, 8, 0, Vec3{110.0f, 0.0f, -300.0f});
    EXPECT_EQ(coach.relayMan, -1);
    EXPECT_TRUE(world.moves.empty());
}

TEST_F(Covers, FlyCaughtInCentreSendsTheShortstopOutAsRelayToSecond) {
    Outfield(coach, world, 7, 1, Vec3{0.0f, 0.0f, -260.0f});
    EXPECT_EQ(coach.zone, 2);
    EXPECT_EQ(coach.relayMan, 5);  // b = 2 with the bases empty
    EXPECT_EQ(coach.cover[2], 3);
    EXPECT_EQ(coach.cover[1], 2);
}

// ---- released fielders ------------------------------------------------------------

TEST_F(Covers, ReleasedFielderTakesAnOpenBaseOrHandsItBackToHisHelper) {
    world.outs = 0;
    coach.primary = 7;
    coach.point[7] = Vec3{0.0f, 0.0f, -250.0f};
    // The pitcher covers first and no zone is set: the first baseman goes back.
    coach.zone = 0;
    coach.relayDone = 1;
    coach.cover[1] = 0;
    world.controlled[2] = 1;
    coach.DutyRelease(2);
    EXPECT_EQ(world.controlled[2], 0);
    EXPECT_EQ(world.LastMove(2)->what, 5);
    // With a zone and a relay in place: the pitcher goes back and first base is his.
    coach.zone = 7;
    coach.DutyRelease(2);
    EXPECT_EQ(world.LastMove(0)->what, 5);
    EXPECT_EQ(coach.cover[1], 2);
    // First base open: he takes it.
    coach.cover[1] = -1;
    coach.DutyRelease(2);
    EXPECT_EQ(coach.cover[1], 2);
}

// The shortstop gives up second base as he becomes the relay man, so he never holds both duties.
TEST_F(Covers, ReleaseOpensTheRelayToTheShortstop) {
    world.oppOnIndex[1] = 1;  // zone 6 with a runner on first: b = 4
    coach.primary = 6;
    coach.point[6] = Vec3{-100.0f, 0.0f, -260.0f};
    coach.zone = 6;
    coach.cover[2] = 5;
    coach.DutyRelease(4);
    EXPECT_EQ(coach.relayMan, 5);
    EXPECT_EQ(coach.relayDone, 1);
    EXPECT_EQ(coach.cover[2], -1);
    world.outs = 3;
    // Both relay fields are put back by hand; otherwise the first release's result would hide
    // whether three outs stop the second one.
    coach.relayMan = -1;
    coach.relayDone = 0;
    coach.DutyRelease(4);
    EXPECT_EQ(coach.relayMan, -1);
}

// ---- idle covering ----------------------------------------------------------------

TEST_F(Covers, IdleCoverersGoToBasesWithRunnersComingOrGoing) {
    world.firstTouch = 1;
    world.oppOnIndex[2] = 1;  // between first and second
    world.pos[3] = Vec3{30.0f, 0.0f, -50.0f};
    coach.cover[2] = 3;
    coach.CoverIdle();
    ASSERT_NE(world.LastMove(3), nullptr);
    EXPECT_EQ(world.LastMove(3)->base, 2);
    ASSERT_NE(world.LastMove(2), nullptr);  // first base: the runner left it
    EXPECT_EQ(world.LastMove(4), nullptr);  // third: nobody coming

    // Not idle, the holder, or nothing judged: nobody moves.
    world.moves.clear();
    // Each of the two who moved before is now held back for his own reason: the second baseman is
    // not idle and the first baseman has the ball.
    world.moveState[3] = 2;
    world.holder = 2;
    coach.CoverIdle();
    EXPECT_TRUE(world.moves.empty());
    // The second baseman is idle again, so only judging being 0 keeps him still.
    world.moveState[3] = 1;
    world.judging = 0;
    coach.CoverIdle();
    EXPECT_TRUE(world.moves.empty());
}

// Both calls see the same runner and positions; only catcherAction changes between them, so it
// alone decides whether he goes home.
TEST_F(Covers, IdleCoveringLeavesTheCatcherAloneWhileHeTakesTheBall) {
    world.firstTouch = 1;
    world.oppOnIndex[6] = 1;
    world.pos[1] = Vec3{0.0f, 0.0f, 75.0f};
    world.catcherAction = 23;
    coach.CoverIdle();
    EXPECT_EQ(world.LastMove(1), nullptr);
    world.catcherAction = 0;
    coach.CoverIdle();
    ASSERT_NE(world.LastMove(1), nullptr);
    EXPECT_EQ(world.LastMove(1)->base, 4);
}

// CoverTake returns 0 when the base was open and -1 when somebody has it, and a refused request
// leaves the holder in place. CoverClear takes a fielder and opens the base he held.
TEST_F(Covers, CoverTakeClearAndBool) {
    coach.cover[1] = -1;
    EXPECT_EQ(coach.CoverTake(0, 1), 0);
    EXPECT_EQ(coach.CoverTake(2, 1), -1);
    EXPECT_EQ(coach.CoverBool(0), 1);
    coach.CoverClear(0);
    EXPECT_EQ(coach.CoverBool(0), 0);
    EXPECT_EQ(coach.cover[1], -1);
}

}  // namespace
