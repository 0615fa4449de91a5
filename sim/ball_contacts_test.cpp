#include "sim/ball_contacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim/ball_field.h"
#include "sim/ball_world_test_fixture.h"
#include "sim/stadium_testkit.h"

namespace {

constexpr float r = kBallRadius;

struct Contacts : ball_test::BallWorldTest {
    void TearDown() override {
        Use(nullptr);
        engine.Stop();
    }
    // Makes `made` the stadium (freeing the one before).
    void Use(RpWorldObj* made) {
        StadiumCollisionWorldSet(made);
        if (stadium) RpWorldFree(stadium);
        stadium = made;
    }
    void UseSampleStadium() {
        ASSERT_TRUE(engine.Start());
        Use(stadiumkit::SampleShellRead());
        ASSERT_NE(stadium, nullptr);
    }
    // A sub-step from p0 to p1 with the given velocity in the next state.
    void Move(Vec3 p0, Vec3 p1, Vec3 v) {
        ball->StatesReset(p0);
        ball->Next().PositionSet(p1);
        ball->Next().velocity = v;
        ball->Next().linearMomentum = Vec3{v.x * ball->mass, v.y * ball->mass, v.z * ball->mass};
    }
    // Launch from p with velocity v and step the world until something in `until` is
    // seen (or 4 s passed); returns the flags of the update that showed it.
    uint32_t Fly(Vec3 p, Vec3 v, uint32_t until) {
        ball->StatesReset(p);
        ball->held = 0;
        for (BodyState& s : ball->state) {
            s.linearMomentum = Vec3{v.x * ball->mass, v.y * ball->mass, v.z * ball->mass};
            ball->Derive(&s);
        }
        for (int i = 0; i < 120; ++i) {
            world.Step(0.033f);
            if (ball->flags & until) return ball->flags;
        }
        return ball->flags;
    }
    stadiumkit::EngineScope engine;
    RpWorldObj* stadium = nullptr;
};

TEST_F(Contacts, GroundTouchingSinkingAndSideways) {
    struct Case {
        float lowest;  // height of the ball's lowest point at the end of the sub-step
        Vec3 v;
        int state;
        int contacts;
    } cases[] = {
        {0.0005f, {0, -3, 0}, COLLISION_TOUCHING, 1},
        {0.0f, {0, -3, 0}, COLLISION_TOUCHING, 1},
        {-0.0005f, {0, -3, 0}, COLLISION_SINKING, 1},  // below the ground by any amount
        {-0.01f, {0, -3, 0}, COLLISION_SINKING, 1},
        {0.01f, {0, -3, 0}, COLLISION_FREE, 0},
        {-0.05f, {5, 0, 0}, COLLISION_FREE, 0},  // only sideways: no downward velocity
    };
    for (const Case& k : cases) {
        Move({100, r + k.lowest + 0.1f, -100}, {100, r + k.lowest, -100}, k.v);
        world.DetectContacts();
        EXPECT_EQ(world.collisionState, k.state) << k.lowest;
        EXPECT_EQ(ball->contactCount, k.contacts) << k.lowest;
        if (k.contacts) {
            EXPECT_EQ(ball->contacts[0]->material, kMaterialGround);
            EXPECT_EQ(ball->contacts[0]->vertex, -1);
            EXPECT_TRUE(ball->flags & BODY_HIT_FIELD);
        }
        ball->flags = 0;
    }
    // Once the penetration is accepted a sinking contact counts as touching.
    world.penetrationAllowed = 1;
    Move({100, r, -100}, {100, r - 0.05f, -100}, {0, -3, 0});
    world.DetectContacts();
    EXPECT_EQ(world.collisionState, COLLISION_TOUCHING);
}

TEST_F(Contacts, MoundBounceFollowsItsSlopeNormal) {
    // Toward home plate from the plateau, on the slope.
    const Vec3 at{0, 0, 8.14f};
    Vec3 n;
    const float h = BallMoundHeight(at, &n);
    ASSERT_GT(h, 0.0f);
    ASSERT_GT(n.z, 0.01f);
    Vec3 p1{at.x + n.x * r, h + n.y * r - 0.0005f, at.z + n.z * r};
    Move({p1.x, p1.y + 0.1f, p1.z}, p1, {0, -10, 0});
    world.DetectContacts();
    ASSERT_EQ(ball->contactCount, 1);
    const PhysicsContact& k = *ball->contacts[0];
    EXPECT_NEAR(k.normal.x, n.x, 1e-3f);
    EXPECT_NEAR(k.normal.z, n.z, 1e-3f);  // taken a ball's radius up the slope
    world.ResolveContacts();
    // The ball leaves the slope toward home plate (+z), along the normal.
    const Vec3 v = ball->Next().velocity;
    EXPECT_GT(v.z, 0.0f);
    EXPECT_GT(v.y, 0.0f);
    // A ball dropped off the mound goes straight up again.
    Move({100, r + 0.1f, -100}, {100, r - 0.0005f, -100}, {0, -10, 0});
    world.DetectContacts();
    world.ResolveContacts();
    EXPECT_NEAR(ball->Next().velocity.z, 0.0f, 1e-6f);
}

TEST_F(Contacts, NoStadiumContactNearTheCentreOrOnTheMound) {
    // A wall across everything, made of one big triangle pair standing at z = -20 and
    // facing the ball (+z): the line test meets only faces turned toward its start.
    ASSERT_TRUE(engine.Start());
    Use(stadiumkit::TriangleWorldRead({{-200, 0, -20}, {200, 0, -20}, {200, 50, -20}, {-200, 50, -20}},
                                      {0, 1, 2, 0, 2, 3}, {4, 4}));
    ASSERT_NE(stadium, nullptr);
    struct Case {
        Vec3 p0, p1;
        bool touches;
    } cases[] = {
        {{0, 10, -19.5f}, {0, 10, -20.5f}, false},      // within 65 ft of the centre
        {{70, 10, -19.5f}, {70, 10, -20.5f}, true},     // far enough out
    };
    for (const Case& k : cases) {
        Move(k.p0, k.p1, {0, 0, -30});
        ball->flags = 0;
        world.DetectContacts();
        EXPECT_EQ((ball->flags & BODY_HIT_STADIUM) != 0, k.touches) << k.p0.x;
    }
}

TEST_F(Contacts, OverTheFenceIsReportedWithoutAContact) {
    UseSampleStadium();
    // Crossing the centre-field fence (400 ft) at 15 ft, 5 ft above its top.
    const float z = kSampleHomeZ - 400.0f;
    Move({0, 15, z + 1.0f}, {0, 15, z - 1.0f}, {0, 0, -60});
    world.DetectContacts();
    EXPECT_TRUE(ball->flags & BODY_WALL_AT_GROUND);
    EXPECT_TRUE(ball->flags & BODY_OVER_WALL);
    EXPECT_FALSE(ball->flags & BODY_HIT_STADIUM);
    EXPECT_EQ(ball->contactCount, 0);
    // Into the wall at 5 ft: a contact, not over the wall.
    ball->flags = 0;
    Move({0, 5, z + 1.0f}, {0, 5, z - 0.05f}, {0, 0, -60});
    world.DetectContacts();
    EXPECT_TRUE(ball->flags & BODY_HIT_STADIUM);
    EXPECT_FALSE(ball->flags & BODY_OVER_WALL);
    ASSERT_GE(ball->contactCount, 1);
    EXPECT_EQ(ball->contacts[0]->material, kSampleMaterialFence);
}

TEST_F(Contacts, SurfaceMaterialsDecideTheBounce) {
    UseSampleStadium();
    // Restitution by material: the padded fence (4) returns 53 %, a foul pole (6) 63 %.
    struct Case {
        Vec3 from;
        Vec3 velocity;
        int material;
        float restitution;
    } cases[] = {
        {{0, 5, kSampleHomeZ - 395.0f}, {0, 0, -80}, kSampleMaterialFence, 0.53f},
        {{-233.35f, 5, kSampleHomeZ - 226.0f}, {0, 0, -80}, kSampleMaterialPole, 0.63f},
    };
    for (const Case& k : cases) {
        uint32_t f = Fly(k.from, k.velocity, BODY_HIT_STADIUM);
        ASSERT_TRUE(f & BODY_HIT_STADIUM) << k.material;
        EXPECT_EQ(ball->lastContact.material, k.material);
        float vn = -(k.velocity.x * ball->lastContact.normal.x + k.velocity.z * ball->lastContact.normal.z);
        EXPECT_NEAR(ball->lastImpulse / ball->mass, (1 + k.restitution) * vn, 0.05f * vn) << k.material;
    }
}

TEST_F(Contacts, NetLetsTheBallThroughAndTheStandsLodgeIt) {
    UseSampleStadium();
    // Through the backstop net (material 1) at 20 ft, into the stands behind.
    uint32_t f = Fly({0, 20, kSampleHomeZ + 40}, {0, 5, 80}, BODY_HIT_STADIUM);
    ASSERT_TRUE(f & BODY_HIT_STADIUM);
    EXPECT_GT(ball->Position().z, kSampleHomeZ + kSampleBackstopDistance);
    EXPECT_EQ(ball->lastContact.material, kSampleMaterialStands);
    // The home-run stands (material 11) at about 30 degrees: flagged and lodged.
    f = Fly({0, 30, kSampleHomeZ - 380}, {0, 0, -80}, BODY_HIT_STADIUM);
    ASSERT_TRUE(f & BODY_HIT_STADIUM);
    EXPECT_TRUE(f & BODY_HIT_MATERIAL_11);
    EXPECT_TRUE(f & BODY_LODGED);
    EXPECT_TRUE(ball->held);
    Vec3 p = ball->Position();
    world.Step(0.033f);
    EXPECT_FLOAT_EQ(ball->Position().z, p.z);  // stays where it lodged
    // A vertical wall does not lodge the ball.
    f = Fly({0, 5, kSampleHomeZ - 390}, {0, 0, -80}, BODY_HIT_STADIUM);
    ASSERT_TRUE(f & BODY_HIT_STADIUM);
    EXPECT_FALSE(f & BODY_LODGED);
}

TEST_F(Contacts, SlidingLosesFrictionTimesMassPerResolution) {
    struct Case {
        Vec3 v;
        float loss;
    } cases[] = {
        {{10, 0, 0}, 0.25f * kBallMass},  // sliding, no normal motion
        {{0, -5, 0}, 0.0f},               // no sliding
    };
    for (const Case& k : cases) {
        BodyState s{};
        Matrix4Identity(&s.pose);
        Matrix4Identity(&s.worldInverseInertia);
        s.PositionSet({100, r, -100});
        s.linearMomentum = Vec3{k.v.x * kBallMass, k.v.y * kBallMass, k.v.z * kBallMass};
        PhysicsContact c{};
        c.body = ball;
        c.material = kMaterialGround;
        c.normal = {0, 1, 0};
        c.point = {100, 0, -100};
        c.relativeVelocity = k.v;
        ball->ContactImpulse(&s, &c, 0, ball->inverseMass);
        EXPECT_NEAR(k.v.x * kBallMass - s.linearMomentum.x, k.loss, 1e-6f);
    }
}

// Many stacked wall triangles meeting the ball at once.
RpWorldObj* StackedWalls(int n) {
    std::vector<Vector3> v;
    std::vector<int> ix, mat;
    for (int i = 0; i < n; ++i) {
        float z = -100.0f - 0.001f * i;
        int b = static_cast<int>(v.size());
        v.push_back({90, 0, z});
        v.push_back({110, 0, z});
        v.push_back({100, 40, z});
        ix.insert(ix.end(), {b, b + 2, b + 1});
        mat.push_back(3);
    }
    return stadiumkit::TriangleWorldRead(v, ix, mat);
}

TEST_F(Contacts, FullContactListDropsFurtherContactsAndThePoolStopsAt19) {
    struct Case {
        int walls;
        int kept;
        int used;
    } cases[] = {
        {12, 10, 12},  // list full at 10; the two extra records are used but not kept
        {25, 10, 19},  // the pool hands out 19 and the visit stops
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(engine.Start());
        Use(StackedWalls(k.walls));
        ASSERT_NE(stadium, nullptr);
        // On the ground as well, moving down and into the walls.
        Move({100, r + 0.02f, -99.0f}, {100, r - 0.0005f, -100.005f}, {0, -3, -30});
        world.DetectContacts();
        EXPECT_EQ(ball->contactCount, k.kept) << k.walls;
        EXPECT_EQ(world.contactsUsed, k.used) << k.walls;
        for (int i = 0; i < ball->contactCount; ++i) EXPECT_EQ(ball->contacts[i]->material, 3);
        world.ResolveContacts();  // resolves from the kept ten only
    }
}

TEST_F(Contacts, PushOutMovesAlongTheDeepestContactsNormal) {
    Move({100, r, -100}, {100, r - 0.3f, -100}, {0, -3, 0});
    world.penetrationAllowed = 1;
    world.DetectContacts();
    ASSERT_EQ(ball->contactCount, 1);
    float depth = ball->contacts[0]->depth;
    ASSERT_LT(depth, 0.0f);
    world.PushOut(1.0f);
    EXPECT_NEAR(ball->Next().Position().y, r - 0.3f - depth, 1e-5f);
}

TEST(ContactsDeath, NullContactEndsTheProgram) {
    BallCS b;
    b.SetBall(kBallRadius, kBallMass);
    BodyState s{};
    EXPECT_DEATH(b.ContactImpulse(&s, nullptr, 0, 1.0f), "MY_ASSERT");
}

}  // namespace
