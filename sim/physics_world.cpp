/*
 * Keeps up to five bodies in storage inside the world and advances them against the static
 * surroundings. Update spends a frame either on one Step or, while a prediction is armed, on
 * Predict, which calls Step repeatedly and records the body's path. Step integrates each body from
 * its current state into its next one, and accepts the result by swapping the two only when
 * detection does not report sinking.
 */
#include "sim/physics_world.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/clock.h"
#include "platform/settings.h"

PhysicsWorld::PhysicsWorld() {
    // The count and the pointers must be set before Init, because Init first destroys whatever
    // bodies they describe.
    bodyCount = 0;
    for (RigidBody*& b : bodies) b = nullptr;
    Init();
}

PhysicsWorld::~PhysicsWorld() { BodiesDestroy(); }

void PhysicsWorld::BodiesDestroy() {
    for (int i = 0; i < bodyCount; ++i) {
        // The bodies were built by placement new, so their destructors are called by hand and no
        // memory is freed.
        if (bodies[i]) bodies[i]->~RigidBody();
        bodies[i] = nullptr;
    }
    bodyCount = 0;
}

void PhysicsWorld::Init() {
    BodiesDestroy();
    std::memset(contactPool, 0, sizeof(contactPool));
    contactsUsed = 0;
    collisionState = COLLISION_FREE;
    penetrationAllowed = 0;
    forcesPending = 1;
    predictedBody = nullptr;
    predictionBudget = 0.0f;
    predictionPath = 0;
    paths[0].Clear();
    paths[1].Clear();
    net.reset();
}

void PhysicsWorld::NetAdd(const Vec3& position, float height, float width) {
    net.emplace(position, Vec3{0, 0, 1}, height, width);
}

RigidBody* PhysicsWorld::AddRigidBody() {
    if (bodyCount >= kWorldBodiesMax) return nullptr;
    // Bodies are only removed all together, so bodyCount is also the next free slot. Each slot is
    // sized for a BallCS, so either kind fits.
    RigidBody* b = new (store_[bodyCount]) RigidBody();
    b->Reset();
    b->world = this;
    bodies[bodyCount++] = b;
    return b;
}

BallCS* PhysicsWorld::AddBall() {
    if (bodyCount >= kWorldBodiesMax) return nullptr;
    BallCS* b = new (store_[bodyCount]) BallCS();
    b->Reset();
    b->world = this;
    bodies[bodyCount++] = b;
    return b;
}

void PhysicsWorld::PredictionArm(RigidBody* body, float budget) {
    predictedBody = body;
    predictionBudget = budget;
    predictionPath = 0;
    paths[0].Clear();
}

void PhysicsWorld::PredictionStop() {
    predictedBody = nullptr;
    predictionBudget = 0.0f;
    predictionPath = 0;
}

void PhysicsWorld::Update(float dt) {
    if (predictedBody) {
        if (!Predict()) {
            PredictionStop();
        }
        // The frame that finishes a prediction returns here too; real-time stepping resumes with
        // the next Update.
        return;
    }
    Step(dt);
}

void PhysicsWorld::ApplyForces() {
    // Cleared so that a bisected retry, which starts from the same current state, does not add
    // gravity and spin a second time.
    forcesPending = 0;
    for (int i = 0; i < bodyCount; ++i) {
        RigidBody* b = bodies[i];
        BodyState& s = b->Current();
        s.force.y += -kGravity * b->mass;
        if (BallCS* ball = dynamic_cast<BallCS*>(b)) ball->SpinForce();
    }
}

void PhysicsWorld::Step(float dt) {
    for (int i = 0; i < bodyCount; ++i) bodies[i]->flags = 0;
    penetrationAllowed = 0;
    float t0 = 0.0f, t1 = dt;
    int pass = 0;
    while (t0 < dt) {
        ++pass;
        if (forcesPending) ApplyForces();
        // The body clocks (rest and hold time) count accepted time only: a pass that is
        // bisected again must not advance them.
        float restTime[kWorldBodiesMax], holdTime[kWorldBodiesMax];
        int asleep[kWorldBodiesMax];
        for (int i = 0; i < bodyCount; ++i) {
            restTime[i] = bodies[i]->restTime;
            holdTime[i] = bodies[i]->holdTime;
            asleep[i] = bodies[i]->asleep;
            bodies[i]->Step(t1 - t0);
        }
        DetectContacts();
        if (collisionState == COLLISION_SINKING) {
            for (int i = 0; i < bodyCount; ++i) {
                bodies[i]->restTime = restTime[i];
                bodies[i]->holdTime = holdTime[i];
                bodies[i]->asleep = asleep[i];
            }
            // Bisect toward the moment of contact; the current states are untouched.
            t1 = (t0 + t1) * 0.5f;
            // With dt 1/60 the interval shrinks to about 0.0083, 0.0042, 0.0021 and 0.0010, so the
            // fourth halving sets the flag. The pass count runs over the whole Step and is not
            // restarted after an accepted interval.
            if (pass >= 6 || std::fabs(static_cast<double>(t1) - static_cast<double>(t0)) < 0.002) {
                penetrationAllowed = 1;
            }
            continue;
        }
        if (collisionState == COLLISION_TOUCHING) {
            for (int r = 0; r < 5; ++r) {
                // Round 0 uses the detection made above; later rounds need a fresh one because the
                // contacts have been resolved since.
                if (r > 0) DetectContacts();
                ResolveContacts();
                if (penetrationAllowed) PushOut(1.0f);
                if (collisionState != COLLISION_TOUCHING) break;
            }
        }
        t0 = t1;
        // Swapping the indexes accepts the interval without copying states. The new current state
        // then needs its own forces, and the rest of dt is tried in one piece.
        for (int i = 0; i < bodyCount; ++i) {
            RigidBody* b = bodies[i];
            int c = b->currentState;
            b->currentState = b->nextState;
            b->nextState = c;
        }
        forcesPending = 1;
        t1 = dt;
    }
    for (int i = 0; i < bodyCount; ++i) {
        if (BallCS* ball = dynamic_cast<BallCS*>(bodies[i])) ball->Classify();
    }
}

double PredictElapsed(double startSeconds, int steps) {
    if (!plat::RealTime()) return steps * kPredictStepCost;
    double e = plat::WallSeconds() - startSeconds;
    return e < 0.0 ? 0.0 : e;
}

int PhysicsWorld::Predict() {
    RigidBody* body = predictedBody;
    if (!body) return 0;
    BallPath& path = paths[predictionPath & 1];
    const double start = plat::RealTime() ? plat::WallSeconds() : 0.0;
    bool full = false;
    int steps = 0;
    for (;;) {
        for (int i = 0; i < bodyCount; ++i) {
            if (bodies[i] != body) bodies[i]->held = 1;  // only the predicted body moves
        }
        // Recording before the step puts the starting state into the path. A full path still gets
        // this one step before the prediction ends.
        if (!path.Record(body)) full = true;
        Step(kPathStep);
        ++steps;
        double elapsed = PredictElapsed(start, steps);
        if (body->asleep) {
            path.Record(body);
            return 0;
        }
        if (full) return 0;
        // The budget is tested after a step, so even a tiny one makes progress. In deterministic
        // mode a throw's 0.002 at 0.00005 a step allows about 40 steps a frame.
        if (elapsed < predictionBudget) continue;
        return 1;
    }
}
