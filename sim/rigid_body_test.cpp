/*
 * Checks the rigid-body solver by seeding body states, stepping a world and comparing the result
 * with values worked out by hand. The ball tests write position, velocity and spin through one
 * placement helper, advance with Step or ApplyForces, and read back momentum, flags, contact and
 * hold time. Most expectations rest on a 0.033 s step. The box test builds its own world instead
 * of using the ball fixture, so it sets up its surroundings itself.
 */
#include "sim/rigid_body.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/ball_cs.h"
#include "sim/ball_world_test_fixture.h"
#include "sim/physics_world.h"

namespace {

// A ball world with no stadium, the ball placed in the outfield grass away from the mound.
struct BallWorld : ball_test::BallWorldTest {
    // Writes the same motion into each entry of ball->state, so the outcome does not depend on
    // which entry the solver takes as current. Momentum and velocity must agree, because the step
    // integrates momentum.
    void Place(Vec3 p, Vec3 velocity, Vec3 spin = {0, 0, 0}) {
        ball->StatesReset(p);
        for (BodyState& s : ball->state) {
            s.linearMomentum = Vec3{velocity.x * ball->mass, velocity.y * ball->mass, velocity.z * ball->mass};
            s.angularVelocity = spin;
            s.velocity = velocity;
            // angular momentum from the sphere's inverse inertia 5 / (m r^2)
            float inv = ball->inverseInertiaBody.m[0];
            // Dividing by the inverse inertia multiplies by the inertia. One diagonal entry serves
            // all three axes because a sphere's inertia is the same about each.
            s.angularMomentum = Vec3{spin.x / inv, spin.y / inv, spin.z / inv};
        }
    }
};

TEST(RigidBody, ShapesSetMassInertiaAndCorners) {
    RigidBody box;
    box.SetBox(0.3f, 0.4f, 1.1f, 10.0f);
    EXPECT_EQ(box.shape, SHAPE_BOX);
    EXPECT_EQ(box.vertexCount, 8);
    EXPECT_FLOAT_EQ(box.inverseMass, 0.1f);
    // SetBox takes half extents, so the radius is half the diagonal: the root of 1.46, about 1.21.
    EXPECT_FLOAT_EQ(box.radius, std::sqrt(0.09f + 0.16f + 1.21f));
    // For half extents a, b, c the inertia about x is m(b² + c²)/3, so the inverse is 3 / 13.7,
    // about 0.219. Entries 0, 5 and 10 are the diagonal of a matrix stored four to a row.
    EXPECT_FLOAT_EQ(box.inverseInertiaBody.m[0], 3.0f / (10.0f * (0.16f + 1.21f)));
    EXPECT_FLOAT_EQ(box.inverseInertiaBody.m[5], 3.0f / (10.0f * (0.09f + 1.21f)));
    EXPECT_FLOAT_EQ(box.inverseInertiaBody.m[10], 3.0f / (10.0f * (0.09f + 0.16f)));
    // Corner order (a,b,c), (a,b,-c), (a,-b,c) ... (-a,-b,-c).
    EXPECT_FLOAT_EQ(box.bodyVertices[1].z, -1.1f);
    EXPECT_FLOAT_EQ(box.bodyVertices[2].y, -0.4f);
    EXPECT_FLOAT_EQ(box.bodyVertices[4].x, -0.3f);
    EXPECT_FLOAT_EQ(box.bodyVertices[7].x + box.bodyVertices[7].y + box.bodyVertices[7].z, -1.8f);

    BallCS ball;
    ball.SetBall(kBallRadius, kBallMass);
    EXPECT_EQ(ball.shape, SHAPE_SPHERE);
    EXPECT_EQ(ball.vertexCount, 0);
    EXPECT_FLOAT_EQ(ball.inverseInertiaBody.m[5], 5.0f / (kBallMass * kBallRadius * kBallRadius));
    EXPECT_FLOAT_EQ(ball.friction, 0.15f);
    EXPECT_FLOAT_EQ(ball.restitution, 0.45f);
    EXPECT_FLOAT_EQ(ball.angularDrag, 0.8f);
}

// Balls and plain bodies draw on one pool of five, so once it is full both Add calls return null.
TEST(PhysicsWorld, HoldsFiveBodiesAndRefusesASixth) {
    PhysicsWorld w;
    EXPECT_NE(w.AddBall(), nullptr);
    for (int i = 0; i < 4; ++i) {
        RigidBody* b = w.AddRigidBody();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->world, &w);
    }
    EXPECT_EQ(w.AddRigidBody(), nullptr);
    EXPECT_EQ(w.AddBall(), nullptr);
    EXPECT_EQ(w.bodyCount, 5);
    w.Init();
    EXPECT_EQ(w.bodyCount, 0);
    EXPECT_EQ(w.paths[0].apex, -1);
    EXPECT_EQ(w.forcesPending, 1);
}

TEST_F(BallWorld, FreeFallLosesDragTimesMomentumEachStep) {
    Place({100, 50, -100}, {0, 0, 0});
    const float dt = 0.033f, m = ball->mass;
    float L = 0.0f;
    for (int i = 0; i < 5; ++i) {
        world.Step(dt);
        // The drag term uses the momentum from before the step, so the reference value has to be
        // advanced in the same order as the solver.
        L = L + (-kGravity * m - ball->linearDrag * L) * dt;
        EXPECT_NEAR(ball->Current().linearMomentum.y, L, 1e-5f) << i;
    }
    EXPECT_NEAR(ball->Current().velocity.y, L / m, 1e-4f);
    EXPECT_LT(ball->Position().y, 50.0f);
}

TEST_F(BallWorld, SpinAboutYWhileMovingAlongZPushesTowardX) {
    Place({100, 50, -100}, {0, 0, 100}, {0, 50, 0});
    world.ApplyForces();
    EXPECT_GT(ball->spinForce.x, 0.0f);
    EXPECT_NEAR(ball->spinForce.y, 0.0f, 1e-6f);
    float k = 0.0023f * 0.5f * 3.14159265f * kBallRadius * kBallRadius * kBallRadius;
    // Spin along y crossed with velocity along z points along x. The two are perpendicular, so the
    // size is simply k times 50 times 100.
    EXPECT_NEAR(ball->spinForce.x, k * 50 * 100, 1e-6f);
    EXPECT_FLOAT_EQ(ball->spinCoefficient, 0.0023f);
}

TEST_F(BallWorld, HoldTimeFreezesThenANegativeHoldAddsItsDebt) {
    Place({100, 50, -100}, {0, 0, 0});
    ball->holdTime = 0.5f;
    for (int i = 0; i < 15; ++i) world.Step(0.033f);  // 0.495 s
    EXPECT_FLOAT_EQ(ball->Position().y, 50.0f);
    EXPECT_GT(ball->holdTime, 0.0f);
    // Only 0.005 s of hold is left here. The step uses it up and stops at exactly zero, and the
    // other 0.028 s is not simulated.
    world.Step(0.033f);
    EXPECT_FLOAT_EQ(ball->holdTime, 0.0f);
    EXPECT_FLOAT_EQ(ball->Position().y, 50.0f);

    // A moving body put on hold stays exactly where it was (no flip back to an older state).
    Place({100, 50, -100}, {20, 0, 0});
    world.Step(0.033f);
    world.Step(0.033f);
    const Vec3 at = ball->Position();
    ball->holdTime = 0.2f;
    for (int i = 0; i < 4; ++i) {
        world.Step(0.033f);
        EXPECT_EQ(ball->Position().x, at.x) << i;
    }

    // A body with a debt of 0.1 s: it falls as if stepped by 0.133 s.
    Place({100, 50, -100}, {0, 0, 0});
    ball->holdTime = -0.1f;
    world.Step(0.033f);
    // At rest there is no drag, so gravity alone acts over 0.033 + 0.1 s. The position then moves
    // with the new velocity, not the old one, which was zero.
    float v = -kGravity * 0.133f;
    EXPECT_NEAR(ball->Current().velocity.y, v, 1e-4f);
    EXPECT_NEAR(ball->Position().y, 50.0f + v * 0.133f, 1e-4f);
}

TEST_F(BallWorld, FallsAsleepOnlyAfterMoreThanFiveSecondsAtRest) {
    Place({100, kBallRadius, -100}, {0, 0, 0});
    int steps = 0;
    // The cap of 400 steps, 13.2 s, ends the loop if the ball stays awake.
    while (!ball->asleep && steps < 400) {
        world.Step(0.033f);
        ++steps;
    }
    ASSERT_TRUE(ball->asleep);
    EXPECT_GT(steps * 0.033f, 5.0f);
    EXPECT_LT(steps * 0.033f, 5.5f);
    EXPECT_TRUE(ball->flags & BODY_RESTING);
    EXPECT_NEAR(ball->Position().y, kBallRadius, 0.05f);
    // A faster velocity wakes it at the next step.
    for (BodyState& s : ball->state) {
        s.linearMomentum = Vec3{10 * ball->mass, 0, 0};
        ball->Derive(&s);
    }
    world.Step(0.033f);
    EXPECT_FALSE(ball->asleep);
    EXPECT_FALSE(ball->flags & BODY_RESTING);
    EXPECT_GT(ball->Position().x, 100.0f);
}

TEST_F(BallWorld, ZeroStepMovesNothingButClassifies) {
    struct Case {
        Vec3 p;
        uint32_t flags;
    } cases[] = {
        {{0, 3, -100}, BODY_FAIR_WEDGE},
        {{0, 3, 10}, BODY_FAIR_WEDGE | BODY_HOME_SIDE},
        {{100, 3, 10}, BODY_HOME_SIDE},  // beyond the first-base line
        {{-150, 3, -50}, 0},
    };
    for (const Case& k : cases) {
        Place(k.p, {5, 5, 5});
        world.Step(0.0f);
        // Comparing the whole word also proves that no contact or resting flag is set.
        EXPECT_EQ(ball->flags, k.flags) << k.p.x << " " << k.p.z;
        EXPECT_FLOAT_EQ(ball->Position().x, k.p.x);
    }
}

// In one step the ball would fall 0.66 ft, more than the 0.3 ft gap. The impulse per unit mass is
// (1 + 0.35) times the impact speed, about 27.7.
TEST_F(BallWorld, BounceIsBisectedToTheContactAndReturnsTheGroundsRestitution) {
    // Lowest point 0.3 ft above the ground, falling at 20 ft/s: it lands inside the step.
    Place({100, kBallRadius + 0.3f, -100}, {0, -20, 0});
    world.Step(0.033f);
    EXPECT_GT(ball->Current().velocity.y, 0.0f);
    EXPECT_TRUE(ball->flags & BODY_HIT_FIELD);
    EXPECT_GT(ball->Position().y, kBallRadius - 0.01f);
    // 35 % of the normal speed at impact (about 20 ft/s plus a little gravity).
    EXPECT_NEAR(ball->lastImpulse / ball->mass, 1.35f * 20.5f, 1.0f);
    EXPECT_EQ(ball->lastContact.material, kMaterialGround);
}

TEST_F(BallWorld, DeepSinkingIsAcceptedAfterTheBisectionLimitAndPushedOut) {
    // The ball starts 0.2 ft too low, so halving the step cannot find a moment without
    // penetration.
    Place({100, kBallRadius - 0.2f, -100}, {0, -5, 0});
    world.Step(0.033f);
    EXPECT_EQ(world.penetrationAllowed, 1);
    EXPECT_GE(ball->Position().y, kBallRadius - 0.01f);
    EXPECT_GT(ball->Current().velocity.y, 0.0f);
}

TEST(BatWorld, BoxDroppedOnTheGroundBouncesOnItsCorners) {
    StadiumCollisionWorldSet(nullptr);
    PhysicsWorld w;
    RigidBody* bat = w.AddRigidBody();
    bat->SetBox(0.3f, 0.4f, 1.1f, 10.0f);
    bat->StatesReset({0, 3, 0});
    for (int i = 0; i < 60; ++i) w.Step(0.033f);
    Vec3 p = bat->Position();
    // The smallest half extent is 0.3, the centre height when lying flat; the upper limit of 1.0
    // rules out standing on the 1.1 end.
    EXPECT_GT(p.y, 0.3f);
    EXPECT_LT(p.y, 1.0f);
    for (int i = 0; i < 8; ++i) EXPECT_GT(bat->worldVertices[i].y, -0.05f) << i;
    EXPECT_EQ(bat->lastContact.material, kMaterialGround);
    EXPECT_GE(bat->lastContact.vertex, 0);
}

}  // namespace
