/*
 * Checks the CollideMan operations against a fixture of 20 players and a small stadium of three
 * surfaces. A case places players by writing their root position and bones, runs the neighbour
 * search and then the push, and reads the root positions back. The records, the Kinematics table
 * and the current stadium world outlive a fixture, so SetUp and TearDown reset them, and several
 * tests call SetUp again between cases. The stadium tests start the engine, read the world and
 * then make it current, in that order.
 */
#include "sim/char_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "models/kinematics.h"
#include "sim/field_spots.h"
#include "sim/stadium_testkit.h"

namespace {

// 20 players (team 0 slots 0-9 are indices 0-9, team 1 are 10-19), spread far apart and
// all active; a test moves the ones it needs.
class CharCollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Kinematics::TableReset();
        CollideMan::Clear();
        StadiumCollisionWorldSet(nullptr);
        for (int i = 0; i < 20; ++i) {
            players[i].Init(i / 10, i % 10);
            // x runs from -400 to 360 in steps of 40 ft, far beyond the 2 ft limit, so a pair
            // exists just where a test makes one.
            Place(i, 40.0f * static_cast<float>(i) - 400.0f, 300.0f);
            CollideMan::records[i].active = 1;
        }
    }
    void TearDown() override {
        StadiumCollisionWorldSet(nullptr);
        if (world) {
            RpWorldFree(world);
        }
        engine.Stop();
        Kinematics::TableReset();
    }

    // Puts a character's skeleton and every bone at a ground point.
    void Place(int i, float x, float z, float y = 0.0f) {
        // Position and bones are moved together: the push is read back from the root position,
        // while the bone and stadium queries work on bone matrices, whose elements 12 to 14 hold
        // the translation.
        AnimSkel& s = players[i].skel;
        s.position = Vec3{x, y, z};
        for (Matrix4& m : s.bones) {
            m.m[12] = x;
            m.m[13] = y;
            m.m[14] = z;
        }
    }
    void Frame() {
        CollideMan::NeighboursBuild();
        CollideMan::PushApart();
    }
    Vec3 Pos(int i) const { return players[i].skel.position; }

    Kinematics players[20];
    stadiumkit::EngineScope engine;
    RpWorldObj* world = nullptr;
};

TEST_F(CharCollisionTest, CloserThanTwoFeetIsListedAndPushed) {
    Place(3, 0, 0);
    Place(5, 1.5f, 0);
    CollideMan::NeighboursBuild();
    ASSERT_EQ(CollideMan::records[3].neighbourCount, 1);
    EXPECT_EQ(CollideMan::records[3].neighbourIndex[0], 5);
    EXPECT_FLOAT_EQ(CollideMan::records[3].neighbourDistance[0], 1.5f);
    EXPECT_EQ(CollideMan::records[5].neighbourCount, 0);  // listed once, at the lower index
    CollideMan::PushApart();
    // Equal speeds: the higher index gives way by 2 - 1.5.
    EXPECT_FLOAT_EQ(Pos(3).x, 0.0f);
    EXPECT_FLOAT_EQ(Pos(5).x, 2.0f);
    EXPECT_FLOAT_EQ(Pos(5).z, 0.0f);
}

TEST_F(CharCollisionTest, PairsThatAreNotPushed) {
    struct Case {
        const char* what;
        float dx;
        int active;
    } cases[] = {{"exactly 2 ft", 2.0f, 1}, {"one not active", 1.0f, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        Place(2, 10, 10);
        Place(4, 10 + k.dx, 10);
        CollideMan::records[4].active = k.active;
        Frame();
        EXPECT_EQ(CollideMan::records[2].neighbourCount, 0);
        EXPECT_FLOAT_EQ(Pos(2).x, 10.0f);
        EXPECT_FLOAT_EQ(Pos(4).x, 10.0f + k.dx);
    }
    // Same place: no direction, nobody moves.
    SetUp();
    Place(0, 5, 5);
    Place(1, 5, 5);
    Frame();
    // The pair is listed at distance 0, so it is the push, not the search, that leaves it alone.
    EXPECT_EQ(CollideMan::records[0].neighbourCount, 1);
    EXPECT_FLOAT_EQ(Pos(0).x, 5.0f);
    EXPECT_FLOAT_EQ(Pos(1).x, 5.0f);
}

TEST_F(CharCollisionTest, TheFasterOneGivesWay) {
    // The two stand 1 ft apart along z, so the push is 2 - 1 = 1: player 7 goes from 1 to 2, or
    // player 6 from 0 to -1. In the last case 7 counts as 5 x 3 = 15 against 10 and gives way.
    struct Case {
        const char* what;
        float speed6, speed7;
        float blend7;
        float z6, z7;  // after the push
    } cases[] = {
        {"7 runs: 7 moves on", 0, 10, 0, 0, 2},
        {"6 runs: 6 moves back", 10, 5, 0, -1, 1},
        {"7's run play rate (x3) counts under a blend weight", 10, 5, 1, 0, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        Place(6, 0, 0);
        Place(7, 0, 1);
        players[6].skel.rootVelocity = Vec3{0, 0, k.speed6};
        players[7].skel.rootVelocity = Vec3{0, 0, k.speed7};
        players[7].skel.blendWeight = k.blend7;
        players[7].skel.runPlayRate = 3.0f;
        Frame();
        EXPECT_FLOAT_EQ(Pos(6).z, k.z6);
        EXPECT_FLOAT_EQ(Pos(7).z, k.z7);
    }
}

TEST_F(CharCollisionTest, PushedByTwoEndsAtTheMean) {
    Place(8, 0, 0);
    Place(9, 1, 0);
    Place(12, 0, 1.5f);
    players[8].skel.rootVelocity = Vec3{10, 0, 0};  // the fastest: pushed by both
    Frame();
    // Pushed by 1 along -x and by 0.5 along -z, then averaged.
    EXPECT_FLOAT_EQ(Pos(8).x, -0.5f);
    EXPECT_FLOAT_EQ(Pos(8).z, -0.25f);
    // 9 and 12 stand sqrt(1 + 2.25) = 1.80 ft apart and so form a pair too; at equal speeds the
    // higher index yields, which leaves 9 in place.
    EXPECT_FLOAT_EQ(Pos(9).x, 1.0f);
}

TEST_F(CharCollisionTest, FielderOnHisBaseAndARunnerAreNotPushed) {
    const Vec3 first = g_basePoints[1];
    struct Case {
        const char* what;
        int lower, higher;      // indices
        bool lowerNearBase;
        bool pushed;
    } cases[] = {
        {"team-0 fielder at the base, team-1 runner", 2, 12, true, false},
        {"runner with the lower index at the base", 3, 13, true, false},
        {"only the higher index at the base", 4, 14, false, true},
        {"same team: always pushed", 2, 5, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        // Along x the two stand 1 and -0.5 ft from the base, or 6 and 4.5 ft. The gap is 1.5 ft
        // either way, so a pair that does not move was excused by the base rule.
        const float x0 = k.lowerNearBase ? first.x + 1.0f : first.x + 6.0f;
        Place(k.lower, x0, first.z);
        Place(k.higher, x0 - 1.5f, first.z);
        Frame();
        const bool moved = Pos(k.higher).x != x0 - 1.5f || Pos(k.lower).x != x0;
        EXPECT_EQ(moved, k.pushed);
    }
}

TEST_F(CharCollisionTest, BonesNearPoint) {
    const Vec3 p{10, 0, 10};
    Kinematics& k = players[0];
    // The other bones are about 56.6 ft from the point, inside the 100 ft of the mode 7 case,
    // which therefore fails for its mode and not for distance.
    Place(0, 50, 50);
    // Only bone 9 (the list's last entry) is near the point.
    k.skel.bones[9].m[12] = 12;
    k.skel.bones[9].m[13] = 1;
    k.skel.bones[9].m[14] = 10;
    struct Case {
        int mode;
        float r, h;
        int result;
    } cases[] = {
        {0, 2, 1, 1},   // exactly at radius and height: inclusive
        {0, 1.99f, 1, 0},
        {0, 2, 0.99f, 0},
        {1, 2, 1, 0},   // the first ten entries do not include bone 9
        {2, 2, 1, 1},
        {3, 2, 1, 1},
        {7, 100, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollideMan::BonesNearPoint(p, &k, c.mode, c.r, c.h), c.result) << c.mode << " " << c.r;
    }
    // Bone 22 heads mode 1's list; mode 3 stops before it.
    k.skel.bones[9].m[12] = 50;
    k.skel.bones[22].m[12] = 10;
    k.skel.bones[22].m[14] = 10;
    EXPECT_EQ(CollideMan::BonesNearPoint(p, &k, 1, 1, 1), 1);
    EXPECT_EQ(CollideMan::BonesNearPoint(p, &k, 3, 1, 1), 0);
    // The first argument is a squared distance: 4 stands for 2 ft, and 0.01 ft sideways gives
    // 4.0001, just outside.
    EXPECT_EQ(CollideMan::GroundWithin(4.0f, 0, 0, 2, 0), 1);
    EXPECT_EQ(CollideMan::GroundWithin(4.0f, 0, 0, 2, 0.01f), 0);
}

TEST_F(CharCollisionTest, TooManyCharactersIsReported) {
    Kinematics extra[7];
    for (Kinematics& k : extra) {
        k.Init(-1, -1);
    }
    testing::internal::CaptureStdout();
    CollideMan::NeighboursBuild();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Number of initialized Kinematics is greater than MAX_COLLISION_PLAYERS!\n"
              "Need to increase MAX_COLLISION_PLAYERS to 27\n");
    // Puts the count back to the fixture's 20 players, since the extra ones raised it to 27.
    Kinematics::count = 20;
}

// A wall at x = 10 facing -x, a floor ramp, and a pass-through wall at z = 30.
RpWorldObj* WallsMake() {
    // The lists hold corner points, three corner indices per triangle and one id per triangle: 18
    // indices make 6 triangles, two to a surface. Corner order sets the facing: 0, 1, 2 has edges
    // (0, 0, 20) and (0, 10, 0), whose cross product points along -x.
    return stadiumkit::TriangleWorldRead({
        {10, 0, -10}, {10, 0, 10}, {10, 10, -10}, {10, 10, 10},          // wall, normal -x
        {-20, 0, -10}, {-20, 0, 10}, {-30, 4, -10}, {-30, 4, 10},        // ramp (|normal y| > 0.35)
        {-10, 0, 30}, {10, 0, 30}, {-10, 10, 30}, {10, 10, 30},          // pass-through, id 1
    }, {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 8, 10, 9, 9, 10, 11}, {4, 4, 0, 0, 1, 1});
}

TEST_F(CharCollisionTest, PointStadiumCollide) {
    ASSERT_TRUE(engine.Start());
    world = WallsMake();
    ASSERT_NE(world, nullptr);
    StadiumCollisionWorldSet(world);
    // The wall moves a point out to 2 ft, so 8.5 becomes 8. The ramp point is 0.6 ft under the
    // surface, about 0.56 ft from it, and is refused for the slope: normal y is 10 / sqrt(116) =
    // 0.93. The pass-through case lies 1.2 ft from its wall.
    struct Case {
        const char* what;
        Vec4 p;
        int result;
        float x;
    } cases[] = {
        {"wall 1.5 ft away", {8.5f, 0, 0, 0}, 1, 8.0f},
        {"wall exactly 2 ft away", {8.0f, 0, 0, 0}, 0, 8.0f},
        {"ramp", {-24.0f, 1, 0, 0}, 0, -24.0f},
        {"pass-through wall", {0, 0, 28.8f, 0}, 0, 0.0f},
        {"nothing near", {0, 0, 0, 0}, 0, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Vec4 p = k.p;
        Vec4 out{-1, -1, -1, -1};
        EXPECT_EQ(CollideMan::PointStadiumCollide(&p, &out, nullptr, nullptr), k.result);
        EXPECT_FLOAT_EQ(p.x, k.x);
        EXPECT_FLOAT_EQ(p.y, k.p.y);  // the height stays
        if (k.result) {
            EXPECT_FLOAT_EQ(out.x, k.x);
            EXPECT_FLOAT_EQ(out.w, 1.0f);
            EXPECT_FLOAT_EQ(CollideMan::wallHit.normal.x, -1.0f);
        } else {
            EXPECT_FLOAT_EQ(out.x, -1.0f);
        }
    }
    // With a settled character the probe is his root bone, not the point handed in.
    Place(0, 8.5f, 0);
    Vec4 p{0, 0, 0, 0}, out{};
    EXPECT_EQ(CollideMan::PointStadiumCollide(&p, &out, nullptr, &players[0]), 1);
    // The root bone at 8.5 is 0.5 ft too close to the wall; that push is applied to the point
    // handed in, so 0 becomes -0.5.
    EXPECT_FLOAT_EQ(p.x, -0.5f);
}

TEST_F(CharCollisionTest, LineStadiumCollide) {
    ASSERT_TRUE(engine.Start());
    world = WallsMake();
    ASSERT_NE(world, nullptr);
    StadiumCollisionWorldSet(world);
    EXPECT_FLOAT_EQ(CollideMan::LineStadiumCollide(Vec3{-5, 2, 0}, Vec3{-5, 2, -100}, 600.0f), 600.0f);
    // The wall is met after 10 of 20 ft, a fraction of 0.5, which gives 0.5 x 600 = 300.
    EXPECT_NEAR(CollideMan::LineStadiumCollide(Vec3{0, 2, 0}, Vec3{20, 2, 0}, 600.0f), 300.0f, 1e-3f);
    // Every triangle counts here, the pass-through one too.
    EXPECT_NEAR(CollideMan::LineStadiumCollide(Vec3{0, 2, 20}, Vec3{0, 2, 40}, 20.0f), 10.0f, 1e-3f);
    testing::internal::CaptureStdout();
    // A start in the plane of the wall gives 0 and prints the message.
    EXPECT_FLOAT_EQ(CollideMan::LineStadiumCollide(Vec3{10, 2, 0}, Vec3{30, 2, 0}, 600.0f), 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CollideMan::LineStadiumCollide() Intersection failed.!\n");
}

}  // namespace
