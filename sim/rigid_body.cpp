/*
 * Moves boxes and spheres by momentum. Reset gives defaults, then SetBox or SetSphere goes through
 * Shape to fill in mass and inertia and wipe both states, so a position has to be set after the
 * shape. Step overwrites the next state with the current one, so forces and impulses must already
 * be in the current state. It then adds drag, decides whether the body rests, and lets Integrate
 * update momenta, velocities and pose in that order.
 */
#include "sim/rigid_body.h"

#include <cmath>
#include <cstring>

#include "sim/vec_ops.h"

namespace {

// Zeroed matrices would collapse each vertex onto one point, hence the identities. The identity
// inertia is only a placeholder until Derive runs.
void StateClear(BodyState* s) {
    std::memset(s, 0, sizeof(*s));
    Matrix4Identity(&s->pose);
    Matrix4Identity(&s->worldInverseInertia);
}

void AccumulatorsClear(BodyState* s) {
    s->force = s->torque = s->linearImpulse = s->angularImpulse = s->positionCorrection = Vec3{0, 0, 0};
}

}  // namespace

// The constructor calls this, and a virtual call there runs the base version even for a derived
// body. Inverse mass stays 0 until a shape is set, so momentum gives no velocity.
void RigidBody::Reset() {
    mass = inverseMass = radius = radiusSquared = 0.0f;
    Matrix4Identity(&inverseInertiaBody);
    linearDrag = 0.4f;
    angularDrag = 0.5f;
    shape = SHAPE_BOX;
    collisionState = COLLISION_FREE;
    vertexCount = 8;
    for (int i = 0; i < 8; ++i) bodyVertices[i] = worldVertices[i] = Vec3{0, 0, 0};
    StateClear(&state[0]);
    StateClear(&state[1]);
    currentState = 0;
    nextState = 1;
    ContactsClear();
    std::memset(&lastContact, 0, sizeof(lastContact));
    friction = 0.1f;
    restitution = 0.4f;
    for (float& e : restitutionByMaterial) e = 0.4f;
    materialCount = 0;
    flags = 0;
    world = nullptr;
    asleep = dragOff = held = 0;
    restTime = lastImpulse = holdTime = 0.0f;
}

void RigidBody::Shape(int kind, const Vec3& half, float radiusArg, float massArg) {
    shape = kind;
    mass = massArg;
    inverseMass = massArg != 0.0f ? 1.0f / massArg : 0.0f;
    radius = radiusArg;
    radiusSquared = radiusArg * radiusArg;
    Matrix4Identity(&inverseInertiaBody);
    if (kind == SHAPE_BOX) {
        float a2 = half.x * half.x, b2 = half.y * half.y, c2 = half.z * half.z;
        // A box of mass m has inertia m/3 * (b2 + c2) about x, from half extents. Mass 3 with
        // halves 1, 1, 2 gives 3/15 = 0.2 about x and 3/6 = 0.5 about z. A zero product yields 0,
        // so the body cannot turn about that axis.
        auto inv = [&](float s) { return massArg * s != 0.0f ? 3.0f / (massArg * s) : 0.0f; };
        inverseInertiaBody.m[0] = inv(b2 + c2);
        inverseInertiaBody.m[5] = inv(a2 + c2);
        inverseInertiaBody.m[10] = inv(a2 + b2);
        vertexCount = 8;
        const float a = half.x, b = half.y, c = half.z;
        const Vec3 corners[8] = {{a, b, c},   {a, b, -c},   {a, -b, c},   {a, -b, -c},
                                 {-a, b, c},  {-a, b, -c},  {-a, -b, c},  {-a, -b, -c}};
        for (int i = 0; i < 8; ++i) bodyVertices[i] = worldVertices[i] = corners[i];
    } else {
        // 5 / (m r^2) on each axis, as the game has always used (not the solid sphere's 5 / (2 m r^2)).
        float s = massArg * radiusArg * radiusArg;
        float v = s != 0.0f ? 5.0f / s : 0.0f;
        inverseInertiaBody.m[0] = inverseInertiaBody.m[5] = inverseInertiaBody.m[10] = v;
        // With no vertices, Step's transform loops do nothing for a sphere.
        vertexCount = 0;
        for (int i = 0; i < 8; ++i) bodyVertices[i] = worldVertices[i] = Vec3{0, 0, 0};
    }
    StateClear(&state[0]);
    StateClear(&state[1]);
    asleep = held = 0;
    restTime = 0.0f;
    ContactsClear();
}

void RigidBody::SetBox(float halfX, float halfY, float halfZ, float massArg) {
    Vec3 half{halfX, halfY, halfZ};
    Shape(SHAPE_BOX, half, VLen(half), massArg);
}

void RigidBody::SetSphere(float radiusArg, float massArg) { Shape(SHAPE_SPHERE, Vec3{0, 0, 0}, radiusArg, massArg); }

void RigidBody::ContactsClear() {
    for (PhysicsContact*& c : contacts) c = nullptr;
    contactCount = 0;
}

// Only the pointer is stored, so the record must outlive its place in the list. A kept contact
// also turns drag back on.
bool RigidBody::ContactAdd(PhysicsContact* contact) {
    if (contactCount >= kBodyContactsMax) return false;
    contacts[contactCount++] = contact;
    dragOff = 0;
    return true;
}

void RigidBody::StatesReset(const Vec3& position) {
    for (BodyState& s : state) {
        StateClear(&s);
        s.PositionSet(position);
    }
}

// Only the diagonal of the body inertia is read, and the pose rows must be orthonormal. The matrix
// has to be finished before the last line, which turns angular momentum into angular velocity with
// it.
void RigidBody::Derive(BodyState* s) const {
    // World inverse inertia = R^T D R with R's rows the body axes.
    const float* r = s->pose.m;
    const float* d = inverseInertiaBody.m;
    float diag[3] = {d[0], d[5], d[10]};
    Matrix4& w = s->worldInverseInertia;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += r[4 * k + i] * diag[k] * r[4 * k + j];
            w.m[4 * i + j] = sum;
        }
        w.m[4 * i + 3] = 0.0f;
    }
    w.m[12] = w.m[13] = w.m[14] = 0.0f;
    w.m[15] = 1.0f;
    s->velocity = VScale(s->linearMomentum, inverseMass);
    s->angularVelocity = MatApply3(w, s->angularMomentum);
}

// Impulses count in full, while force and torque are scaled by dt. Velocities come from the
// updated momenta, and the pose then moves with those new velocities.
void RigidBody::Integrate(BodyState* s, float dt) const {
    s->linearMomentum = VAdd(s->linearMomentum, s->linearImpulse);
    s->linearMomentum = VAdd(s->linearMomentum, VScale(s->force, dt));
    s->angularMomentum = VAdd(s->angularMomentum, s->angularImpulse);
    s->angularMomentum = VAdd(s->angularMomentum, VScale(s->torque, dt));
    Derive(s);
    for (int row = 0; row < 3; ++row) {
        float* m = &s->pose.m[4 * row];
        Vec3 axis{m[0], m[1], m[2]};
        Vec3 turned = VAdd(axis, VScale(VCross(s->angularVelocity, axis), dt));
        m[0] = turned.x;
        m[1] = turned.y;
        m[2] = turned.z;
    }
    // The linear turn stretches the axes: spin 10 about z for 0.01 s takes (1, 0, 0) to (1, 0.1,
    // 0), length about 1.005. Without this the error would grow every step.
    Matrix4Orthonormalize(&s->pose);
    Vec3 p = s->Position();
    p = VAdd(p, VScale(s->velocity, dt));
    // A plain distance, not scaled by dt, so it shifts the body without adding speed.
    p = VAdd(p, s->positionCorrection);
    s->PositionSet(p);
    AccumulatorsClear(s);
}

void RigidBody::Step(float dt) {
    BodyState& cur = state[currentState];
    BodyState& next = state[nextState];
    // A step that starts with hold time left never moves the body, even if the hold runs out
    // within it: 0.01 left and dt 0.02 ends at 0, and the spare 0.01 is dropped.
    if (holdTime > 0.0f) {
        holdTime -= dt;
        if (holdTime < 0.0f) holdTime = 0.0f;
        if (holdTime > 100.0f) holdTime = 100.0f;
        // The world swaps the states after the sub-step; keep the next one equal to the
        // current one so the body stays where it is instead of jumping to an old state.
        next = cur;
        AccumulatorsClear(&next);
        return;
    }
    if (holdTime < 0.0f) {
        dt -= holdTime;  // the debt is added to this step
        holdTime = 0.0f;
    }
    next = cur;
    if (!dragOff) {
        // Drag follows momentum, so its slowing rate is independent of mass. It goes into next
        // only, so repeating a rejected sub-step does not add it twice.
        next.force = VAdd(next.force, VScale(next.linearMomentum, -linearDrag));
        next.torque = VAdd(next.torque, VScale(next.angularMomentum, -angularDrag));
    }
    const Vec3& w = next.angularVelocity;
    const Vec3& v = next.velocity;
    // Limits apply per axis to the velocities from before this step's forces.
    bool still = std::fabs(w.x) <= 7.0f && std::fabs(w.y) <= 7.0f && std::fabs(w.z) <= 7.0f &&
                 std::fabs(v.x) <= 0.7f && std::fabs(v.y) <= 0.7f && std::fabs(v.z) <= 0.7f;
    if (still) {
        if (restTime > kBodySleepTime) {
            asleep = 1;
            flags |= BODY_RESTING;
            // Not integrated: drop the forces so they do not pile up while it rests.
            AccumulatorsClear(&next);
            return;
        }
        restTime += dt;
    } else {
        restTime = 0.0f;
        // Within Step, only exceeding a speed limit wakes the body; a force alone is dropped while
        // it sleeps.
        asleep = 0;
        flags &= ~static_cast<uint32_t>(BODY_RESTING);
    }
    if (asleep || held) {
        flags |= BODY_RESTING;
        AccumulatorsClear(&next);
        for (int i = 0; i < vertexCount; ++i) Vec3TransformPoint(&worldVertices[i], &bodyVertices[i], &next.pose);
        return;
    }
    Integrate(&next, dt);
    // Both states share one set of world vertices, which now matches next, even before the
    // sub-step is accepted.
    for (int i = 0; i < vertexCount; ++i) Vec3TransformPoint(&worldVertices[i], &bodyVertices[i], &next.pose);
}
