// A contact between a body of a physics world and the static surroundings (ground,
// mound, stadium). Records live in the world's pool of 20; bodies point into it.
#pragma once
#include "core/vector_math.h"

class RigidBody;

// Collision states of a body and of a world's detection pass.
enum CollisionState : int {
    COLLISION_FREE = 0,
    COLLISION_TOUCHING = 1,
    COLLISION_SINKING = 2,
};

// Surface material id of the ground and the mound.
constexpr int kMaterialGround = 17;
// Stadium surfaces with this id let the ball through.
constexpr int kMaterialPassThrough = 1;
// Stadium surfaces with this id are reported by their own body flag.
constexpr int kMaterialFlagged = 11;

struct PhysicsContact {
    RigidBody* body;         // the body that touches
    RigidBody* other;  // always null: the other side is static
    int vertex;  // box corner 0..7, -1 for a sphere; only the tests read it
    int material;            // surface material id (17 ground and mound)
    Vec3 point;              // contact point on the body's surface
    Vec3 normal;             // unit surface normal, away from the surface
    Vec3 relativeVelocity;   // velocity of the body's material point at the contact (next state)
    float depth;             // 0 touching, negative sinking
};
