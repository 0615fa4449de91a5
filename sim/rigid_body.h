// Rigid bodies of the physics worlds: the bat (a box) and the ball (a sphere, BallCS).
//
// A body keeps two states, current and next. A step copies current onto next and
// integrates next; only a sub-step the world accepts swaps them, so a rejected
// (bisected) sub-step leaves the current state untouched.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "sim/physics_contact.h"

class PhysicsWorld;

// The body's flags word of the current world update (cleared at the start of each
// PhysicsWorld::Step, set during it).
enum BodyFlags : uint32_t {
    BODY_HIT_STADIUM = 0x2,        // the stadium line or sphere test touched a surface
    BODY_WALL_AT_GROUND = 0x4,     // the track at 0.5 ft height crossed a stadium surface
    BODY_LODGED = 0x8,             // resolved contact above 3 ft on a 10..75 degree slope
    BODY_FAIR_WEDGE = 0x10,        // between the foul lines after the update
    BODY_HOME_SIDE = 0x20,         // z >= 0 after the update
    BODY_HIT_FIELD = 0x40,         // touched the ground or the mound
    BODY_RESTING = 0x80,           // a step found the body asleep or held
    BODY_OVER_WALL = 0x100,        // passed over a wall without touching it
    BODY_HIT_MATERIAL_11 = 0x200,  // touched a stadium surface of material 11
};

constexpr float kGravity = 32.0f;           // ft/s^2, downward
constexpr int kBodyContactsMax = 10;        // contacts a body keeps per detection pass
constexpr int kBodyMaterialsMax = 19;       // restitution table entries (material ids 0..18)
constexpr float kBodySleepTime = 5.0f;      // seconds at rest before a body sleeps

enum BodyShape : int {
    SHAPE_BOX = 0,
    SHAPE_SPHERE = 1,
};

struct BodyState {
    // Accumulators, zero after every integration.
    Vec3 force;
    Vec3 torque;
    Vec3 linearImpulse;
    Vec3 angularImpulse;
    Vec3 positionCorrection;
    Vec3 velocity;
    Vec3 angularVelocity;
    Vec3 linearMomentum;
    Vec3 angularMomentum;
    Matrix4 pose;                 // rows 0..2 the axes, row 3 the position
    Matrix4 worldInverseInertia;

    Vec3 Position() const { return Vec3{pose.m[12], pose.m[13], pose.m[14]}; }
    void PositionSet(const Vec3& p) {
        pose.m[12] = p.x;
        pose.m[13] = p.y;
        pose.m[14] = p.z;
    }
};

class RigidBody {
public:
    RigidBody() { Reset(); }
    virtual ~RigidBody() = default;
    virtual void Reset();
    virtual void Step(float dt);

    void SetBox(float halfX, float halfY, float halfZ, float mass);
    void SetSphere(float radius, float mass);
    void ContactsClear();

    // Contact handling (ball_contacts.cpp).
    // Adds a pool record to the list; false (record not kept) when the list is full.
    bool ContactAdd(PhysicsContact* contact);
    void ResolveContacts();
    float ContactImpulse(BodyState* s, const PhysicsContact* k, int spin, float inverseMassArg);
    void PushOut(float factor);

    // Every vector of both states zero, world inverse inertia identity, both poses
    // identity placed at `position` (the start of a launch).
    void StatesReset(const Vec3& position);
    // Recomputes a state's world inverse inertia, velocity and angular velocity from
    // its pose and momenta.
    void Derive(BodyState* s) const;

    BodyState& Current() { return state[currentState]; }
    BodyState& Next() { return state[nextState]; }
    const BodyState& Current() const { return state[currentState]; }
    const BodyState& Next() const { return state[nextState]; }
    Vec3 Position() const { return state[currentState].Position(); }

    float mass;
    float inverseMass;
    float radius;
    float radiusSquared;  // computed with the radius; nothing reads it
    Matrix4 inverseInertiaBody;
    float linearDrag;
    float angularDrag;
    int shape;
    int collisionState;
    int vertexCount;
    Vec3 bodyVertices[8];
    Vec3 worldVertices[8];
    BodyState state[2];
    int currentState;
    int nextState;
    PhysicsContact* contacts[kBodyContactsMax];
    int contactCount;
    PhysicsContact lastContact;
    float friction;
    float restitution;
    float restitutionByMaterial[kBodyMaterialsMax];  // copied in from the contact table when the body is set up
    int materialCount;
    uint32_t flags;
    PhysicsWorld* world;
    int asleep;
    int dragOff;
    int held;
    float restTime;
    float lastImpulse;
    float holdTime;

protected:
    void Integrate(BodyState* s, float dt) const;
    void Shape(int kind, const Vec3& half, float radiusArg, float massArg);
};
