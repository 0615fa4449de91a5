#include "sim/coach.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "sim/coach_test_world.h"

namespace {

using Coach = CoachFixture;

// ---- eligibility -------------------------------------------------------------------

struct EligibleCase {
    const char* name;
    Vec3 at2s;             // where the ball is 2 s into its flight
    int expected[9];
};

TEST_F(Coach, EligibilityFollowsWhereTheBallIsAfterTwoSeconds) {
    const EligibleCase cases[] = {
        // Straight toward second base: the right fielder is dropped (a is not negative).
        {"up the middle", {0.0f, 60.0f, -100.0f}, {1, 1, 0, 1, 0, 1, 1, 1, 0}},
        // Down the left-field line (a = 50 degrees): only the third baseman joins.
        {"left line", {-0.766f * 200.0f, 60.0f, kHomeZ - 0.643f * 200.0f}, {1, 1, 0, 0, 1, 0, 1, 1, 0}},
        // 30 degrees toward first base: the left fielder goes, first and second base join.
        {"right side", {0.5f * 200.0f, 60.0f, kHomeZ - 0.866f * 200.0f}, {1, 1, 1, 1, 0, 0, 0, 1, 1}},
        // 20 degrees toward third base: third base and shortstop.
        {"left side", {-0.342f * 200.0f, 60.0f, kHomeZ - 0.940f * 200.0f}, {1, 1, 0, 0, 1, 1, 1, 1, 0}},
        // Behind home plate: pitcher, catcher and the outfield only.
        {"behind home", {0.0f, 60.0f, kHomeZ + 40.0f}, {1, 1, 0, 0, 0, 0, 1, 1, 1}},
    };
    for (const EligibleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A ball that stays higher than 10 ft: nobody can be assigned, the race fails.
        const Vec3 at = c.at2s;
        world.path = [at](float t) {
            const float f = t / 2.0f;
            return Vec3{at.x * f, 60.0f, kHomeZ + (at.z - kHomeZ) * f};
        };
        world.recorded = 3.0f;
        coach.recordedUntil = -1.0f;
        EXPECT_EQ(coach.AssignFielders(), 0);
        for (int u = 0; u < 9; ++u) {
            EXPECT_EQ(coach.eligible[u], c.expected[u]) << "fielder " << u;
        }
    }
}

TEST_F(Coach, BallAboveTenFeetIsNeverFieldedButReachStillGrows) {
    // The ball hangs 30 ft above the pitcher for the whole recording.
    world.path = [](float) { return Vec3{0.0f, 30.0f, 3.1f}; };
    world.recorded = 3.0f;
    EXPECT_EQ(coach.AssignFielders(), 0);
    EXPECT_EQ(coach.primary, -1);
    EXPECT_EQ(coach.kind[0], KIND_NONE);
    // The pitcher ran from 0.45 s to 3.0 s.
    EXPECT_NEAR(coach.reach[0], 14.5f / 30.0f * 76.0f, 14.5f / 30.0f * 2.0f);
}

// ---- the race picks the fielder -------------------------------------------------------

struct RaceCase {
    const char* name;
    bool fly;
    Vec3 land;      // fly balls: where it lands
    float hang;     // fly balls: seconds in the air
    float degrees;  // grounders: direction
    float speed;    // grounders: ft/s off the bat
    int expected;   // the primary after the start of the chase
    int catchOnFly;
};

TEST_F(Coach, RacePicksTheFielderForFlyBallsAndGroundersToEachZone) {
    const RaceCase cases[] = {
        {"fly to left", true, {-175.0f, 0.0f, -170.0f}, 4.5f, 0, 0, 6, 1},
        {"fly to centre", true, {5.0f, 0.0f, -265.0f}, 4.8f, 0, 0, 7, 1},
        {"fly to right", true, {175.0f, 0.0f, -170.0f}, 4.5f, 0, 0, 8, 1},
        {"pop-up to short", true, {-36.0f, 0.0f, -60.0f}, 4.0f, 0, 0, 5, 1},
        {"pop-up behind the plate", true, {4.0f, 0.0f, 78.0f}, 3.5f, 0, 0, 1, 1},
        {"gap in left-centre", true, {-110.0f, 0.0f, -300.0f}, 3.6f, 0, 0, 7, 0},
        {"grounder to short", false, {}, 0, 18.0f, 95.0f, 5, 0},
        {"grounder to third", false, {}, 0, 42.0f, 95.0f, 4, 0},
        {"grounder to second", false, {}, 0, -15.0f, 95.0f, 3, 0},
        {"grounder to first", false, {}, 0, -40.0f, 95.0f, 2, 0},
        {"slow roller to the mound", false, {}, 0, 3.0f, 40.0f, 0, 0},
    };
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCoachWorld w;
        w.oppCoach = &theirs;
        coach.WorldSet(&w);
        coach.Init(0, nullptr);
        coach.WorldSet(&w);
        if (c.fly) {
            w.path = FlyPath(c.land, c.hang);
            w.landings.ground = c.hang;
        } else {
            w.path = GroundPath(c.degrees, c.speed, 12.0f);
            w.landings.ground = 0.1f;
        }
        ASSERT_EQ(Hit(), 1);
        EXPECT_EQ(coach.primary, c.expected);
        EXPECT_EQ(coach.catchOnFly, c.catchOnFly);
        EXPECT_EQ(coach.busy[c.expected], 1);
        EXPECT_NE(w.LastMove(c.expected), nullptr);
    }
}

TEST_F(Coach, ArmingTakesThePitchArmedFlagAndStartsTheBattedBall) {
    world.flags = STATE_IN_HIT;  // how the flight ends is not known yet
    coach.Update();
    EXPECT_EQ(coach.armed, 1);
    EXPECT_EQ(world.pitchArmed, 0);
    EXPECT_EQ(world.playPhase, 3);
    EXPECT_EQ(world.battedBallStarts, 1);
    coach.Update();
    EXPECT_EQ(coach.state, 1);  // waits for the prediction
}

TEST_F(Coach, RaceWaitsForTheRecordingAndThenSearchesToItsEnd) {
    // A grounder toward a left fielder who is absent and a shortstop who is far away: the
    // ball only stops within reach late in its roll.
    world.path = GroundPath(20.0f, 60.0f, 8.0f);
    world.landings.ground = 0.1f;
    world.recorded = 0.5f;
    coach.Update();
    coach.Update();
    EXPECT_EQ(coach.state, 1);
    EXPECT_FLOAT_EQ(coach.recordedUntil, 0.5f);
    world.recorded = 29.7f;  // the recording has grown: the race runs to its new end
    coach.Update();
    EXPECT_EQ(coach.state, 2);
}

TEST_F(Coach, InfieldPriorityGivesAnEqualBallToTheShortstopOverSecondBase) {
    world.present[0] = 0;  // the ball runs over the mound
    world.pos[3] = Vec3{20.0f, 0.0f, -60.0f};
    world.pos[5] = Vec3{-20.0f, 0.0f, -60.0f};
    world.path = GroundPath(0.0f, 80.0f, 12.0f);
    world.landings.ground = 0.1f;
    ASSERT_EQ(Hit(), 1);
    EXPECT_EQ(coach.firstPrimary, 3);  // second base wins the race by index order
    EXPECT_EQ(coach.primary, 5);
    EXPECT_EQ(coach.assigned, 5);
}

// ---- runner orders and the infield fly ------------------------------------------------

struct OrderCase {
    const char* name;
    int outs;
    int onFirst, onSecond;
    int expectInfieldFly;
    int expectRun, expectHold;
};

TEST_F(Coach, PopUpRunnerOrdersAndTheInfieldFlyRule) {
    const OrderCase cases[] = {
        {"runners on first and second", 1, 1, 1, 1, 0, 0},
        {"runner on first only", 1, 1, 0, 0, 0, 1},
        {"two outs: everybody runs", 2, 1, 1, 0, 1, 0},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCoachWorld w, them;
        CCoach other;
        other.Init(1, nullptr);
        other.WorldSet(&them);
        them.runnerRole[3] = them.runnerRole[4] = 1;
        w.oppCoach = &other;
        coach.Init(0, nullptr);
        coach.WorldSet(&w);
        coach.infieldFly = 0;
        w.outs = c.outs;
        w.oppOnIndex[1] = c.onFirst;
        w.oppOnIndex[3] = c.onSecond;
        w.path = FlyPath(Vec3{-36.0f, 0.0f, -60.0f}, 4.0f);
        w.landings.ground = 4.0f;
        w.apex = 64.0f;
        ASSERT_EQ(Hit(), 1);
        EXPECT_EQ(coach.catchOnFly, 1);
        EXPECT_EQ(coach.infieldFly, c.expectInfieldFly);
        EXPECT_EQ(w.infieldFlySets, c.expectInfieldFly);
        EXPECT_EQ(them.advances.size(), c.expectRun ? 2u : 0u);
        EXPECT_EQ(them.holds.size(), c.expectHold ? 2u : 0u);
    }
}

TEST_F(Coach, GroundBallSendsOnlyForcedRunners) {
    theirWorld.runnerRole[4] = theirWorld.runnerRole[5] = 1;
    theirWorld.forced[4] = 1;
    world.path = GroundPath(18.0f, 95.0f, 12.0f);
    world.landings.ground = 0.1f;
    ASSERT_EQ(Hit(), 1);
    ASSERT_EQ(theirWorld.advances.size(), 1u);
    EXPECT_EQ(theirWorld.advances[0].first, 4);
    ASSERT_EQ(theirWorld.holdClears.size(), 1u);
}

TEST_F(Coach, EarlyFoulGivesNoRunnerOrders) {
    theirWorld.runnerRole[4] = 1;
    world.outs = 2;
    world.flags = STATE_IN_HIT | STATE_FOUL_BALL;
    world.landings.foul = 0.4f;
    world.landings.ground = 0.4f;
    world.path = GroundPath(80.0f, 90.0f, 12.0f);  // well outside third base
    ASSERT_EQ(Hit(), 1);
    EXPECT_EQ(coach.foulFly, 1);
    EXPECT_TRUE(theirWorld.advances.empty());
}

TEST_F(Coach, RunnerOrdersOfTheBattingCoach) {
    world.runnerRole[3] = world.runnerRole[4] = world.runnerRole[5] = 1;
    world.batterRole[6] = 1;
    world.forced[3] = 1;
    world.hitBatter = 1;
    coach.RunnersForcedRun(1);
    ASSERT_EQ(world.advances.size(), 1u);
    EXPECT_EQ(world.advances[0], std::make_pair(3, 1));
    EXPECT_EQ(world.holdClears, (std::vector<int>{3, 4, 5}));

    world.retouchPending = 1;
    world.retouch[4] = 1;
    world.startBase[4] = 2;
    coach.RunnersSend();
    EXPECT_EQ(world.runTos, (std::vector<std::pair<int, int>>{{4, 2}}));
    world.cpu = 0;  // a user's runners go back on their own
    coach.RunnersSend();
    EXPECT_EQ(world.runTos.size(), 1u);
}

// ---- events 37 and 65 -----------------------------------------------------------------

TEST_F(Coach, Event37UsesThePredictedContactOrTheLandingPointAfterFifteenFrames) {
    world.path = FlyPath(Vec3{175.0f, 0.0f, -170.0f}, 4.5f);
    world.landings.ground = 4.5f;
    world.apex = 80.0f;
    ASSERT_EQ(Hit(), 1);
    for (int i = 0; i < 13; ++i) coach.Update();
    EXPECT_TRUE(events.landings.empty());
    world.hitMarks = STATE_HIT_GROUND;
    world.predictedGround = Vec3{171.0f, 0.0f, -168.0f};
    coach.Update();
    ASSERT_EQ(events.landings.size(), 1u);
    const CoachLandingEvent& e = events.landings[0];
    EXPECT_EQ(e.foul, 0);
    EXPECT_EQ(e.homeRun, 0);
    EXPECT_FLOAT_EQ(e.x, 171.0f);
    EXPECT_EQ(e.assigned, 8);
    EXPECT_EQ(e.flyCatchPending, 1);
    EXPECT_FLOAT_EQ(e.apexHeight, 80.0f);
    coach.Update();
    EXPECT_EQ(events.landings.size(), 1u);  // once

    // Without a contact mark the landing point goes out on the 15th frame.
    CoachFixture::TearDown();
    CoachFixture::SetUp();
    events.landings.clear();
    world.hitMarks = 0;
    world.pitchArmed = 1;
    ASSERT_EQ(Hit(), 1);
    for (int i = 0; i < 14; ++i) coach.Update();
    EXPECT_TRUE(events.landings.empty());
    coach.Update();
    ASSERT_EQ(events.landings.size(), 1u);
    EXPECT_FLOAT_EQ(events.landings[0].x, coach.landingPoint.x);
    EXPECT_FLOAT_EQ(events.landings[0].z, coach.landingPoint.z);
}

TEST_F(Coach, InfielderWhoLosesGroundHandsTheBallOnAndEvent65IsPostedTwice) {
    world.path = GroundPath(18.0f, 95.0f, 12.0f);
    world.landings.ground = 0.1f;
    ASSERT_EQ(Hit(), 1);
    ASSERT_EQ(coach.primary, 5);
    coach.eventPending = 0;
    // The ball got past him into left field.
    world.ballPos = Vec3{-90.0f, 0.0f, -150.0f};
    coach.chaseDistance[5] = 100.0f;
    coach.replanTimer = 10.0f;
    coach.Update();
    EXPECT_NE(coach.primary, 5);
    EXPECT_GE(coach.primary, 2);
    ASSERT_EQ(events.primaries.size(), 2u);
    EXPECT_EQ(events.primaries[0].oldFielder, 5);
    EXPECT_EQ(events.primaries[0].newFielder, coach.primary);
    EXPECT_FLOAT_EQ(events.primaries[0].oldChaseDistance, 100.0f);
    EXPECT_EQ(events.primaries[1].newFielder, events.primaries[0].newFielder);
    EXPECT_EQ(coach.busy[coach.primary], 1);
}

TEST_F(Coach, ReassignRequestHandsTheBallToTheNearestFielderOnce) {
    world.path = GroundPath(18.0f, 95.0f, 12.0f);
    world.landings.ground = 0.1f;
    ASSERT_EQ(Hit(), 1);
    coach.eventPending = 0;
    coach.reassignTimer = 0.0f;
    EXPECT_FLOAT_EQ(coach.ReassignRequest(), 0.0f);
    EXPECT_EQ(coach.reassignRequest, 1);
    // The third baseman stands closest to the shortstop's point.
    world.pos[4] = coach.point[5];
    world.pos[4].x += 2.0f;
    coach.Update();
    EXPECT_EQ(coach.primary, 4);
    EXPECT_EQ(coach.reassignRequest, 0);
    EXPECT_FLOAT_EQ(coach.reassignTimer, 0.5f);
    ASSERT_EQ(events.primaries.size(), 1u);
    // A further request within the half second is refused.
    coach.ReassignRequest();
    EXPECT_EQ(coach.reassignRequest, 0);
}

TEST_F(Coach, NewOutfieldPrimaryTakesTheZoneAndReleasesTheInfieldTrailer) {
    coach.primary = 5;
    coach.firstPrimary = 5;
    coach.trailer1 = 3;
    coach.busy[3] = coach.busy[5] = 1;
    coach.time[6] = 2.0f;
    coach.point[6] = Vec3{-120.0f, 0.0f, -120.0f};
    coach.point[5] = Vec3{-110.0f, 0.0f, -115.0f};
    world.pos[6] = Vec3{-118.0f, 0.0f, -118.0f};
    EXPECT_EQ(coach.NewPrimary(1), 6);
    EXPECT_EQ(coach.zone, 5);
    EXPECT_EQ(coach.trailer1, -1);
    EXPECT_EQ(coach.busy[3], 0);
    EXPECT_EQ(world.controlled[6], 1);
    EXPECT_FLOAT_EQ(world.padTimer[6], 0.0f);
}

// ---- the move command -------------------------------------------------------------------

TEST_F(Coach, MoveCommandPacesTheChaseByTheTimeLeft) {
    coach.primary = 7;
    coach.time[7] = 5.0f;
    coach.maxSpeed[7] = 16.0f;
    coach.point[7] = Vec3{0.0f, 0.0f, -270.0f};
    world.pathTime = 0.0f;
    // Plenty of time: v = 20 ft in 5 s less 1.5 s, pace floor 0.5 -> 0.8.
    coach.MoveToIntercept(7);
    const Move* m = world.LastMove(7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->what, 2);
    EXPECT_FLOAT_EQ(m->pace, 0.8f);
    // An infield trailer short of time hurries, capped by the team's pace limit.
    coach.maxSpeed[3] = 16.0f;
    coach.point[3] = Vec3{0.0f, 0.0f, -150.0f};
    coach.time[7] = 2.0f;
    world.paceLimit = 0.95f;
    coach.MoveToIntercept(3);
    EXPECT_FLOAT_EQ(world.LastMove(3)->pace, 0.95f);
    // Within a foot of his point: no move at all.
    world.moves.clear();
    coach.point[5] = world.pos[5];
    coach.point[5].x += 0.5f;
    coach.MoveToIntercept(5);
    EXPECT_TRUE(world.moves.empty());
    // A user fielding: the primary is handed to the controller, no pace.
    world.cpuFielding = 0;
    world.pathTime = 1.9f;
    coach.MoveToIntercept(7);
    EXPECT_EQ(world.LastMove(7)->what, 1);
    EXPECT_EQ(world.controlled[7], 1);
    EXPECT_NEAR(world.padTimer[7], 0.1f, 1e-5f);
    // ... and within 8 ft of his point he is left alone.
    world.moves.clear();
    coach.point[7] = world.pos[7];
    coach.point[7].z -= 6.0f;
    coach.MoveToIntercept(7);
    EXPECT_TRUE(world.moves.empty());
}

// ---- trailers -------------------------------------------------------------------------

struct ChaseRecord {
    int u;
    int kind;
    float time;
    float margin;
    Vec3 point;
};

void Records(CCoach& coach, std::initializer_list<ChaseRecord> records, int primary) {
    for (int u = 0; u < 9; ++u) {
        coach.eligible[u] = 0;
        coach.kind[u] = KIND_NONE;
        coach.time[u] = CCoach::kNoTime;
        coach.margin[u] = CCoach::kNoMargin;
    }
    for (const ChaseRecord& r : records) {
        coach.eligible[r.u] = 1;
        coach.kind[r.u] = r.kind;
        coach.time[r.u] = r.time;
        coach.margin[r.u] = r.margin;
        coach.point[r.u] = r.point;
    }
    coach.primary = primary;
}

TEST_F(Coach, TrailersFollowTheFirstPrimary) {
    // Shallow bloop: the shortstop trails the centre fielder, and then the two swap.
    Records(coach,
            {{7, KIND_BOUNCE, 3.0f, 5.0f, {-20, 0, -130}},
             {5, KIND_BOUNCE, 3.2f, -5.0f, {-30, 0, -120}},
             {3, KIND_BOUNCE, 3.4f, -30.0f, {-10, 0, -125}}},
            7);
    coach.StartChase();
    EXPECT_EQ(coach.assigned, 7);
    EXPECT_EQ(coach.primary, 5);
    EXPECT_EQ(coach.trailer1, 7);
    EXPECT_EQ(coach.trailer2, -1);
    EXPECT_EQ(coach.busy[5], 1);
    EXPECT_EQ(coach.busy[7], 1);

    // A grounder to the shortstop: neither corner nor second base trails him.
    Records(coach,
            {{5, KIND_BOUNCE, 1.0f, 8.0f, {-40, 0, -40}},
             {3, KIND_BOUNCE, 1.5f, 0.0f, {-30, 0, -50}},
             {4, KIND_BOUNCE, 1.2f, 2.0f, {-50, 0, -30}}},
            5);
    coach.StartChase();
    EXPECT_EQ(coach.primary, 5);
    EXPECT_EQ(coach.trailer1, -1);

    // A comebacker to the pitcher: the middle infielder of the best kind, sooner, trails
    // and is sent.
    Records(coach,
            {{0, KIND_BOUNCE, 0.8f, 4.0f, {0, 0, 10}},
             {3, KIND_BOUNCE, 1.0f, -4.0f, {15, 0, -20}},
             {5, KIND_BOUNCE, 1.2f, -2.0f, {-15, 0, -20}}},
            0);
    coach.StartChase();
    EXPECT_EQ(coach.primary, 0);
    EXPECT_EQ(coach.trailer1, 3);
    EXPECT_EQ(coach.busy[3], 1);
}

// ---- the re-check ---------------------------------------------------------------------

TEST_F(Coach, RecheckOfAFielderWhoCanNeverReachTheBallEndsAndKeepsHisRecord) {
    // The recording has ended (the stored mark equals the path's end) and the ball rests
    // far from a fielder who cannot run: the search is bounded and the old record stays.
    world.path = [](float) { return Vec3{0.0f, 0.0f, -400.0f}; };
    world.recorded = 6.0f;
    coach.recordedUntil = 6.0f;
    coach.landingTime = 1.0f;
    world.maxSpeed[7] = 0.0f;
    world.bodySpeed[7] = 0.0f;
    coach.kind[7] = KIND_BOUNCE;
    coach.time[7] = 5.0f;
    coach.margin[7] = 2.0f;
    coach.point[7] = Vec3{0.0f, 0.0f, -300.0f};
    world.pathTime = 2.0f;
    coach.RecheckFielder(7);
    EXPECT_EQ(coach.kind[7], KIND_BOUNCE);
    EXPECT_FLOAT_EQ(coach.time[7], 5.0f);
    EXPECT_FLOAT_EQ(coach.point[7].z, -300.0f);
}

TEST_F(Coach, RecheckFindsTheCatchAgainOrTellsTheRunnersToGo) {
    theirWorld.runnerRole[3] = 1;
    theirWorld.forced[3] = 1;
    world.path = FlyPath(Vec3{175.0f, 0.0f, -170.0f}, 4.5f);
    world.landings.ground = 4.5f;
    ASSERT_EQ(Hit(), 1);
    ASSERT_EQ(coach.catchOnFly, 1);
    // Still under it after a second: the catch stands.
    world.pathTime = 1.0f;
    world.pos[8] = Vec3{172.0f, 0.0f, -168.0f};
    coach.RecheckFielder(8);
    EXPECT_EQ(coach.catchOnFly, 1);
    EXPECT_EQ(coach.kind[8], KIND_FLY);
    // Stuck far away, nobody else on the fly: the runners go.
    world.pos[8] = Vec3{60.0f, 0.0f, -300.0f};
    world.pathTime = 3.5f;
    coach.RecheckFielder(8);
    EXPECT_EQ(coach.catchOnFly, 0);
    EXPECT_EQ(theirWorld.advances.size(), 1u);
}

// ---- chase update guards --------------------------------------------------------------

TEST_F(Coach, ChaseStopsForDecidedPlaysAndSendsEveryoneHomeAfterTheBallLeftThePark) {
    world.path = FlyPath(Vec3{175.0f, 0.0f, -170.0f}, 4.5f);
    world.landings.ground = 4.5f;
    ASSERT_EQ(Hit(), 1);
    coach.eventPending = 0;
    world.leftPark = 3.0f;
    world.pathTime = 3.5f;
    coach.Update();
    EXPECT_EQ(world.runToDefault, 1);
    world.playDecided = 1;
    coach.Update();
    EXPECT_EQ(world.runToDefault, 1);
}

TEST_F(Coach, QuestionsOfTheRunnersAndTheDirector) {
    coach.catchOnFly = 1;
    coach.foulFly = 1;
    EXPECT_EQ(coach.FlyCatchPendingBool(), 1);
    EXPECT_EQ(coach.FoulFlyBool(), 1);
    world.holder = 8;
    EXPECT_EQ(coach.FlyCatchPendingBool(), 0);
    world.battedBall = 0;
    EXPECT_EQ(coach.FoulFlyBool(), 0);
    coach.FlagsClear();
    EXPECT_EQ(coach.catchOnFly, 0);
    EXPECT_EQ(coach.foulFly, 0);

    coach.primary = -1;
    EXPECT_FLOAT_EQ(coach.PrimaryPosGet().y, -1000.0f);
    coach.primary = 7;
    EXPECT_FLOAT_EQ(coach.PrimaryPosGet().z, DefaultSpot(7).z);
    world.holderIndex = 2;
    EXPECT_FLOAT_EQ(coach.PrimaryPosGet().x, DefaultSpot(2).x);
}

TEST_F(Coach, LifeCycle) {
    EXPECT_EQ(coach.state, 1);
    EXPECT_EQ(theirs.state, 0);
    EXPECT_FLOAT_EQ(coach.takeoverRate, 64.0f);
    EXPECT_FLOAT_EQ(coach.turnBonus, 6.0f);
    coach.armed = 1;
    coach.SideChange();
    EXPECT_EQ(coach.batting, 1);
    EXPECT_EQ(coach.state, 0);
    EXPECT_EQ(coach.armed, 0);
    coach.Update();  // batting: nothing
    EXPECT_EQ(coach.armed, 0);
    coach.SideChange();
    coach.state = 2;
    coach.Reset();
    EXPECT_EQ(coach.state, 1);
    // The team code's names share the coach's storage.
    coach.time[4] = 3.5f;
    EXPECT_FLOAT_EQ(coach.time[4], 3.5f);
    coach.cover[2] = 5;
    EXPECT_EQ(coach.cover[2], 5);
}

}  // namespace
