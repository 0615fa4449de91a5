/*
 * Keeps characters from standing inside one another or inside stadium walls, and answers nearness
 * questions on the ground plane. NeighboursBuild must run before PushApart: it empties the push
 * sums and lists the close pairs in records, which PushApart turns into averaged new positions.
 * Walls are handled apart from that, by a sphere or line sent through the stadium's triangles with
 * a visitor that keeps the nearest hit. The sphere search leaves its triangle in the shared
 * wallHit, which PointStadiumCollide reads straight afterwards.
 */
#include "sim/char_collision.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/diamond.h"
#include "models/kinematics.h"
#include "motion/skeleton_pos_set.h"
#include "sim/field_spots.h"
#include "sim/stadium_collision.h"
#include "vevuz/plugin/userdata/rpusrdat.h"

CollisionRecord CollideMan::records[MAX_COLLISION_PLAYERS];
Vec4 CollideMan::groundPositions[MAX_COLLISION_PLAYERS];
RpCollTriangle CollideMan::wallHit;

namespace {

// Bones 22 and 18 carry held objects; the list runs from the hands to the feet.
constexpr int kBoneList[23] = {22, 18, 21, 17, 20, 16, 19, 15, 0, 1, 2, 3, 4, 10, 5, 11, 6, 12, 7, 13, 8, 14, 9};

// Both the distance below which a pair is listed and the gap a push restores, so a listed pair's
// push is never negative.
constexpr float kPushDistance = 2.0f;

Vec3 BoneTranslation(const Kinematics* k, int bone) {
    const Matrix4* m = k->GetBoneMatrix(bone);
    return m ? Vec3{m->m[12], m->m[13], m->m[14]} : k->skel.position;
}

// Capped because records and groundPositions have MAX_COLLISION_PLAYERS entries; characters beyond
// that are left out.
int CharacterCount() {
    const int n = Kinematics::count;
    return n < MAX_COLLISION_PLAYERS ? n : MAX_COLLISION_PLAYERS;
}

// Height is ignored and the run rate applies as soon as any blend is in. A velocity of 3 and 4 at
// rate 2 gives 10.
float GroundSpeed(const Kinematics* k) {
    const float rate = k->skel.blendWeight > 0.0f ? k->skel.runPlayRate : k->skel.playRate;
    const float vx = k->skel.rootVelocity.x * rate;
    const float vz = k->skel.rootVelocity.z * rate;
    return std::sqrt(vx * vx + vz * vz);
}

void PushAdd(int index, const Vec3& position, const Vec3& u, float d) {
    CollisionRecord& r = CollideMan::records[index];
    // Only the ground components move; the height stays, though u is three-dimensional.
    r.pushSum[0] += position.x + u.x * (kPushDistance - d);
    r.pushSum[1] += position.y;
    r.pushSum[2] += position.z + u.z * (kPushDistance - d);
    r.pushCount += 1;
}

struct WallSearch {
    float best;
};

RpCollTriangle* WallVisit(RpCollPrimitive*, RpWorldSectorObj* sector, RpCollTriangle* triangle, void* data, float value) {
    auto* search = static_cast<WallSearch*>(data);
    if (RpUserDataArrayObj* ids = RpUserDataSectorArrayGet(sector, 0)) {
        if (RpUserDataArrayIntGet(ids, triangle->index) == 1) {
            return triangle;  // characters pass through it
        }
    }
    // Keeps triangles within about 20 degrees of upright; written as a negation, it also drops a
    // normal that is not a number.
    if (!(triangle->normal.y > -0.35f && triangle->normal.y < 0.35f)) {
        return triangle;  // floors and ramps are not walls
    }
    // The 2 is the sphere radius used in PointStadiumCollide and must change with it: a value of
    // 0.75 means 1.5 from the centre.
    const float dist = 2.0f * value;
    if (dist < search->best) {
        search->best = dist;
        CollideMan::wallHit = *triangle;
    }
    return triangle;
}

// Keeps the smallest value, the hit nearest the start of the line.
RpCollTriangle* LineVisit(RpCollPrimitive*, RpWorldSectorObj*, RpCollTriangle* triangle, void* data, float value) {
    auto* best = static_cast<float*>(data);
    if (value < *best) {
        *best = value;
    }
    return triangle;
}

}  // namespace

// This also zeroes active, so no pair is listed until both characters are marked active again.
void CollideMan::Clear() {
    std::memset(records, 0, sizeof(records));
    std::memset(groundPositions, 0, sizeof(groundPositions));
    std::memset(&wallHit, 0, sizeof(wallHit));
}

// Takes the radius already squared; a point exactly on the circle counts as within.
int CollideMan::GroundWithin(float rSquared, float x1, float z1, float x2, float z2) {
    const float dx = x2 - x1, dz = z2 - z1;
    return dx * dx + dz * dz <= rSquared ? 1 : 0;
}

// Modes 0 and 2 try all 23 bones from opposite ends of the list; mode 1 takes the first ten (22 to
// 1) and mode 3 the other thirteen from the feet up (9 to 2). An unknown mode gives 0.
int CollideMan::BonesNearPoint(const Vec3& point, const Kinematics* character, int mode, float r, float h) {
    if (!character) {
        return 0;
    }
    int first, count, stepDir;
    switch (mode) {
        case 0: first = 0; count = 23; stepDir = 1; break;
        case 1: first = 0; count = 10; stepDir = 1; break;
        case 2: first = 22; count = 23; stepDir = -1; break;
        case 3: first = 22; count = 13; stepDir = -1; break;
        default: return 0;
    }
    for (int i = 0; i < count; ++i) {
        const int bone = kBoneList[first + stepDir * i];
        const Matrix4* m = character->GetBoneMatrix(bone);
        if (!m) {
            continue;
        }
        const float tx = m->m[12], ty = m->m[13], tz = m->m[14];
        // The height limit h is absolute, not measured from the point, whose own y is never used.
        if (ty <= h && GroundWithin(r * r, point.x, point.z, tx, tz)) {
            return 1;
        }
    }
    return 0;
}

void CollideMan::NeighboursBuild() {
    if (Kinematics::count > MAX_COLLISION_PLAYERS) {
        std::printf(
            "Number of initialized Kinematics is greater than MAX_COLLISION_PLAYERS!\n"
            "Need to increase MAX_COLLISION_PLAYERS to %d\n",
            Kinematics::count);
    }
    const int n = CharacterCount();
    for (int i = 0; i < n; ++i) {
        const Kinematics* k = Kinematics::table[i];
        const Vec3 root = k ? BoneTranslation(k, 0) : Vec3{0, 0, 0};
        groundPositions[i] = Vec4{root.x, root.y, root.z, 1.0f};
        CollisionRecord& r = records[i];
        r.neighbourCount = 0;
        r.neighbourIndex[0] = -1;
        r.pushCount = 0;
        r.pushSum[0] = r.pushSum[1] = r.pushSum[2] = 0.0f;
    }
    const int players = n < kCollisionPlayers ? n : kCollisionPlayers;
    for (int i = 0; i < players; ++i) {
        // Each pair is stored once, under its lower index. Offsets of 1.2 and 0.9 give 2.25, below
        // 4, so the pair is listed with distance 1.5.
        for (int j = i + 1; j < players; ++j) {
            const float dx = groundPositions[i].x - groundPositions[j].x;
            const float dz = groundPositions[i].z - groundPositions[j].z;
            const float dsq = dx * dx + dz * dz;
            if (dsq < kPushDistance * kPushDistance && records[i].active && records[j].active) {
                CollisionRecord& r = records[i];
                r.neighbourDistance[r.neighbourCount] = std::sqrt(dsq);
                r.neighbourIndex[r.neighbourCount] = j;
                r.neighbourCount += 1;
            }
        }
    }
}

// All pushes are gathered before any skeleton moves, so the result does not depend on pairs
// handled earlier.
void CollideMan::PushApart() {
    const int n = CharacterCount();
    const int players = n < kCollisionPlayers ? n : kCollisionPlayers;
    for (int a = 0; a < players; ++a) {
        const CollisionRecord& r = records[a];
        Kinematics* ka = Kinematics::table[a];
        for (int e = 0; e < r.neighbourCount; ++e) {
            const int b = r.neighbourIndex[e];
            const float d = r.neighbourDistance[e];
            Kinematics* kb = Kinematics::table[b];
            if (!ka || !kb) {
                continue;
            }
            // A fielder on his base and a runner of the other side are not pushed apart.
            if ((a < 10) != (b < 10)) {
                // The neighbour index is always the higher one, so in a mixed pair ka is the one
                // from the first ten, and his upper bones are tested against the base.
                const int base = Field::NearestBase(&ka->skel.position);
                if (BonesNearPoint(g_basePoints[base], ka, 1, 5.0f, 20.0f)) {
                    continue;
                }
            }
            Vec3 u{ka->skel.position.x - kb->skel.position.x, ka->skel.position.y - kb->skel.position.y,
                   ka->skel.position.z - kb->skel.position.z};
            const float len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
            // Two characters at the same spot keep a zero direction: this avoids dividing by zero,
            // but that pair adds no movement.
            if (len != 0.0f) {
                u = Vec3{u.x / len, u.y / len, u.z / len};
            }
            // The faster one gives way (equal speeds: the higher index).
            if (GroundSpeed(kb) < GroundSpeed(ka)) {
                PushAdd(a, ka->skel.position, u, d);
            } else {
                PushAdd(b, kb->skel.position, Vec3{-u.x, -u.y, -u.z}, d);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const CollisionRecord& r = records[i];
        if (r.pushCount > 0 && Kinematics::table[i]) {
            // Averaging settles competing pushes: targets of 10 and 11 on one axis place the
            // character at 10.5.
            const float inv = 1.0f / static_cast<float>(r.pushCount);
            const Vec4 p{r.pushSum[0] * inv, r.pushSum[1] * inv, r.pushSum[2] * inv, 1.0f};
            SkeletonPosSet(Kinematics::table[i], &p);
        }
    }
}

int CollideMan::PointStadiumCollide(Vec4* point, Vec4* out, const void*, const Kinematics* character) {
    RpWorldObj* world = StadiumCollisionWorld();
    Vec3 centre{point->x, point->y, point->z};
    if (character && !(character->skel.stateFlags & (SKEL_BLEND_WEIGHT_SET | SKEL_FLAG_4)) &&
        character->skel.blendWeight == 0.0f) {
        // With no blend and both flags clear, the search starts from the root bone, yet the push
        // is still added to the caller's point.
        centre = BoneTranslation(character, 0);
    }
    // At this fixed height the sphere of radius 2 spans 0.5 to 4.5, whatever the height of the
    // point.
    centre.y = 2.5f;
    if (!world) {
        return 0;
    }
    // Starting at 4, beyond the radius, makes a search without a hit fail the test below.
    WallSearch search{4.0f};
    RpCollPrimitive sphere{};
    sphere.kind = rpCOLLSPHERE;
    sphere.sphere = RpCollSphere{Vector3{centre.x, centre.y, centre.z}, 2.0f};
    RpCollWorldVisitTriangleHits(world, &sphere, WallVisit, &search);
    // A wall 1.25 away pushes the point 0.75 along its normal, on the ground only. Without a hit
    // neither point nor out is written.
    if (search.best < 2.0f) {
        const float push = 2.0f - search.best;
        point->x += wallHit.normal.x * push;
        point->z += wallHit.normal.z * push;
        point->w = 1.0f;
        *out = *point;
        return 1;
    }
    return 0;
}

// Scales the nearest hit fraction by the caller's length: a hit at 0.25 with length 40 gives 10.
// With no hit or no world the full length comes back.
float CollideMan::LineStadiumCollide(const Vec3& start, const Vec3& end, float length) {
    float best = 1.0f;
    if (RpWorldObj* world = StadiumCollisionWorld()) {
        RpCollPrimitive line{};
        line.kind = rpCOLLLINE;
        line.line = RpCollLine{Vector3{start.x, start.y, start.z}, Vector3{end.x, end.y, end.z}};
        RpCollWorldVisitTriangleHits(world, &line, LineVisit, &best);
    }
    if (best == 0.0f) {
        std::printf("CollideMan::LineStadiumCollide() Intersection failed.!\n");
        return 0.0f;
    }
    return best * length;
}
