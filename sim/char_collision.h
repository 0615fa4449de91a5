// Character collision: keeps the players from standing inside each other and the
// characters out of the stadium's walls, and answers two questions: does a bone of a
// character come near a ground point, and how far does a line run before it meets the
// stadium. No object: operations over a fixed table of per-character records.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "vevuz/plugin/collision/rpcoll.h"

class Kinematics;

constexpr int MAX_COLLISION_PLAYERS = 26;
// Only the 20 players (team 0 slots 0-9, then team 1) collide with each other.
constexpr int kCollisionPlayers = 20;

struct CollisionRecord {
    int32_t active;                                // set by the player manager each frame
    int32_t neighbourCount;
    float neighbourDistance[MAX_COLLISION_PLAYERS];
    int32_t neighbourIndex[MAX_COLLISION_PLAYERS];
    int32_t pushCount;
    float pushSum[3];
};

class CollideMan {
public:
    // 1 when a tested bone lies at or below height h and within r of P on the ground.
    // Modes: 0 all 23 bones from the first, 1 the first 10, 2 all from the last, 3 the
    // last 13 from the last; any other mode tests nothing.
    static int BonesNearPoint(const Vec3& point, const Kinematics* character, int mode, float r, float h);
    static int GroundWithin(float rSquared, float x1, float z1, float x2, float z2);
    // Resets the records and lists every pair of active players closer than 2 ft.
    static void NeighboursBuild();
    // Moves the listed pairs apart; follows NeighboursBuild in the same frame.
    static void PushApart();
    // 1 when a near-vertical wall lies nearer than 2 ft: P is moved out of it and copied
    // to `out`; else 0 and nothing is written.
    static int PointStadiumCollide(Vec4* point, Vec4* out, const void* spare, const Kinematics* character);
    // Distance along start -> end to the first stadium triangle, in units of `length`.
    static float LineStadiumCollide(const Vec3& start, const Vec3& end, float length);

    // Clears every record (tests and start-up).
    static void Clear();

    static CollisionRecord records[MAX_COLLISION_PLAYERS];
    // Root positions of the characters (x, y, z, w), 16 bytes each.
    static Vec4 groundPositions[MAX_COLLISION_PLAYERS];
    // The nearest wall of the last PointStadiumCollide that found one.
    static RpCollTriangle wallHit;
};
