// Collision queries over a world of triangles with per-triangle surface material ids.
//
// A collision world is built once from a triangle list; its triangles are grouped in
// sectors (each with a bounding box), and each sector carries user-data array 0 with one
// integer material id per triangle when materials were given. Queries visit every
// triangle that a line segment or a sphere meets and hand it to a callback.
#pragma once
#include <cstdint>

struct RpCollV3 {
    float x, y, z;
};

// Triangle handed to a visit callback.
struct RpCollTriangle {
    RpCollV3 normal;              // unit normal (right-hand order of the vertices)
    RpCollV3 point;               // the first vertex: a point of the triangle's plane
    int32_t index;                // index of the triangle in its sector
    const RpCollV3* vertex[3];
};

struct RpUserDataArray {
    int32_t count;
    int32_t* ints;
};

struct RpCollSector {
    RpCollV3 boxMin, boxMax;
    int32_t firstTriangle;        // into the world's triangle tables
    int32_t triangleCount;
    RpUserDataArray* userData;    // array 0, or null when the sector has none
};

struct RpCollWorld {
    RpCollV3* vertices;
    int32_t vertexCount;
    int32_t* indices;             // three per triangle
    RpCollV3* normals;            // one per triangle, zero for a degenerate one
    int32_t triangleCount;
    RpCollSector* sectors;
    int32_t sectorCount;
    RpUserDataArray* arrays;      // one per sector, when materials were given
    int32_t* materialStore;
};

enum RpCollPrimitiveKind : int32_t {
    RPCOLL_LINE = 1,    // a = start, b = end
    RPCOLL_SPHERE = 3,  // a = centre, radius
};

struct RpCollPrimitive {
    int32_t kind;
    RpCollV3 a;
    RpCollV3 b;
    float radius;
};

// value: for a line the fraction of the segment at the hit (0 start, 1 end); for a
// sphere the signed distance of the centre from the triangle's plane (positive on the
// normal's side) over the radius. Return the triangle to go on, null to stop.
typedef RpCollTriangle* (*RpCollCallback)(RpCollPrimitive* primitive, RpCollSector* sector,
                                          RpCollTriangle* triangle, float value, void* data);

constexpr int32_t kRpCollSectorTriangles = 16;  // at most, per sector

// Builds a world from `triangleCount` triangles given as three vertex indices each and,
// when `materials` is not null, one material id each. Triangles are regrouped into
// sectors of neighbours (each keeps its material); a triangle's index is its place in
// its sector. Null on bad input (first error recorded).
RpCollWorld* RpCollWorldCreate(const RpCollV3* vertices, int32_t vertexCount, const int32_t* indices,
                               const int32_t* materials, int32_t triangleCount);
void RpCollWorldDestroy(RpCollWorld* world);

// Visits every triangle the primitive meets, sector by sector, in triangle order; a
// degenerate triangle is never met. Returns the world, or null for a null world or
// primitive, an unknown primitive kind or a negative radius.
RpCollWorld* RpCollWorldVisitAtomicHits(RpCollWorld* world, RpCollPrimitive* primitive, RpCollCallback callback,
                                        void* data);

// The sector's n-th user-data array, or null.
RpUserDataArray* RpUserDataSectorArrayGet(RpCollSector* sector, int32_t n);
// Element n of the array as an integer; 0 outside the array.
int32_t RpUserDataArrayIntGet(const RpUserDataArray* array, int32_t n);

// First error since the last clear, or null.
const char* RpCollErrorGet();
void RpCollErrorClear();

// The loaded stadium's collision world that the ball and the characters query; null
// when no stadium is loaded. Kept here until the stadium loader keeps it.
RpCollWorld* RpCollStadiumWorldGet();
void RpCollStadiumWorldSet(RpCollWorld* world);
