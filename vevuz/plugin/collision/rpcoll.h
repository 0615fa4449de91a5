// Collision plugin: the collision trees world sectors and geometries bring with them in
// their files, the older byte tree a sector may carry in its own record, and the three
// world queries (sectors, static triangles, atomics) with the sphere- and box-triangle
// tests they use.
//
// A collision tree is a binary tree over the owner's triangles: each split names an
// axis, the largest coordinate of any triangle on its left and the smallest of any on its
// right (the two ranges may overlap or leave a gap); each leaf names a run of a triangle
// map that lists the owner's triangle indices grouped by leaf. Nothing in the game builds
// trees; our tools do (tools/coll_tree.h).
#pragma once

#include <cstdint>

#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpworldobj.h"

constexpr int32_t rwID_COLLISPLUGIN = 0x11D;

// Kinds of the tree's children.
constexpr uint8_t rpCOLLTREELEAF = 1;
constexpr uint8_t rpCOLLTREESPLIT = 2;

struct RpCollSplit {
  uint16_t axis;  // byte offset of the coordinate: 0 x, 4 y, 8 z
  uint8_t leftKind;
  uint8_t rightKind;
  uint16_t leftIndex;
  uint16_t rightIndex;
  float leftValue;   // largest coordinate of a triangle in the left subtree
  float rightValue;  // smallest coordinate of a triangle in the right subtree
};
static_assert(sizeof(RpCollSplit) == 16);

struct RpCollLeaf {
  uint16_t triangleCount;
  uint16_t firstMapEntry;
};
static_assert(sizeof(RpCollLeaf) == 4);

struct RpCollTree {
  int32_t leafCount;
  RpCollSplit* splits;  // leafCount - 1 of them, null for a single leaf
  RpCollLeaf* leaves;
};

// Flag bit 0: the tree lives in this allocation.
struct RpCollDataObj {
  int32_t flags;
  RpCollTree* tree;
  int32_t mapLength;
  uint16_t* map;  // owner triangle indices, grouped by leaf
};

bool RpCollInstall();

// The collision data of a sector (null when it has none, or before install).
RpCollDataObj* RpCollSectorDataGet(const RpWorldSectorObj* sector);
// Gives the owner `data` (the owner frees it with itself), freeing what it had; data is
// laid out by RpCollDataMake. False before install.
bool RpCollSectorDataSet(RpWorldSectorObj* sector, RpCollDataObj* data);

// One allocation for a tree of `leafCount` leaves and a map of `mapLength` entries,
// laid out (RpCollTreeInit) and zeroed; null (core out-of-memory posted) on failure.
RpCollDataObj* RpCollDataMake(int32_t leafCount, int32_t mapLength);
void RpCollDataFree(RpCollDataObj* data);

// Checks a tree and its map against an owner of `triangleCount` triangles: every split
// and leaf reached exactly once from the root, child indices in range, map runs inside
// the map, map entries below the triangle count. Posts {0x11D, 1} when it fails.
bool RpCollDataValid(const RpCollDataObj* data, int32_t triangleCount);

void RpCollTreeInit(RpCollTree* tree, int32_t leafCount);
int32_t RpCollTreeMemorySize(int32_t leafCount);  // 20n
int32_t RpCollTreeStreamSize(const RpCollTree* tree);  // 20n - 16
// Body size of the 0x11D chunk: 0 without data, else (20n - 16) + 4m + 8.
int32_t RpCollDataStreamBodySize(const RpCollDataObj* data);

// Leaf function of the walks: (triangle count, first index, walk data) -> go on. The
// first index is a map position for collision trees and a triangle index for byte trees.
typedef bool (*RpCollLeafCallback)(int32_t count, int32_t first, void* data);

// Box: maximum corner, minimum corner. False when a leaf function stopped the walk.
bool RpCollTreeBoxWalk(const RpCollTree* tree, const BoundingBox* box, RpCollLeafCallback leaf, void* data);
bool RpCollTreeLineWalk(const RpCollTree* tree, const Vector3* start, const Vector3* end, RpCollLeafCallback leaf,
                        void* data);
// Byte-tree walks never go past node 127 and hand on only triangle runs inside the
// sector (a run reaching past its end is cut there).
bool RpCollSectorByteTreeBoxWalk(const RpWorldSectorObj* sector, const BoundingBox* box, RpCollLeafCallback leaf,
                                 void* data);
bool RpCollSectorByteTreeLineWalk(const RpWorldSectorObj* sector, const Vector3* start, const Vector3* end,
                                  RpCollLeafCallback leaf, void* data);

// ---- Queries

enum RpCollPrimitiveKind : int32_t {
  rpCOLLLINE = 1,
  rpCOLLPOINT = 2,
  rpCOLLSPHERE = 3,
  rpCOLLBOX = 4,
  rpCOLLATOMIC = 5,
};

struct RpCollLine {
  Vector3 start, end;
};
struct RpCollSphere {
  Vector3 centre;
  float radius;
};

// The test primitive: shape data, then its kind.
struct RpCollPrimitive {
  union {
    RpCollLine line;
    Vector3 point;
    RpCollSphere sphere;
    BoundingBox box;  // maximum corner, minimum corner
    RpAtomicObj* atomic;
  };
  int32_t kind;
};

// A triangle handed to a triangle callback (valid during the call).
struct RpCollTriangle {
  Vector3 normal;  // unit normal of cross(T1 - T0, T2 - T0)
  Vector3 point;   // T0
  int32_t index;   // in the sector's triangle array
  const Vector3* vertices[3];
};

typedef RpWorldSectorObj* (*RpCollSectorCallback)(RpCollPrimitive* primitive, RpWorldSectorObj* sector, void* data);
// distance: a line's parameter along the whole line (0 start, 1 end); a sphere's signed
// distance of its centre from the plane (positive on the normal's side) over the radius;
// 0 for a box. Return null to stop the query.
typedef RpCollTriangle* (*RpCollTriangleCallback)(RpCollPrimitive* primitive, RpWorldSectorObj* sector,
                                                  RpCollTriangle* triangle, void* data, float distance);
typedef RpAtomicObj* (*RpCollAtomicCallback)(RpCollPrimitive* primitive, RpWorldSectorObj* sector,
                                             RpAtomicObj* atomic, void* data, float distance);

// Each returns the world on completion (also when a callback stopped it); a kind outside
// 1 to 5 posts {0x11D, 0} and returns null, and so does a point for the triangle query.
// Published queries beside the atomic-hit visit: the game uses only that one.
RpWorldObj* RpCollWorldVisitSectorHits(RpWorldObj* world, RpCollPrimitive* primitive, RpCollSectorCallback callback,
                                       void* data);
RpWorldObj* RpCollWorldVisitTriangleHits(RpWorldObj* world, RpCollPrimitive* primitive,
                                         RpCollTriangleCallback callback, void* data);
RpWorldObj* RpCollWorldVisitAtomicSphereHits(RpWorldObj* world, RpCollPrimitive* primitive,
                                             RpCollAtomicCallback callback, void* data);

// Triangle tests against a triangle T0, T1, T2.
bool RtIsectSphereTriangleTest(const RpCollSphere* sphere, const Vector3* t0, const Vector3* t1, const Vector3* t2,
                               Vector3* normal, float* distance);
bool RtIsectBoxTriangleTest(const BoundingBox* box, const Vector3* t0, const Vector3* t1, const Vector3* t2);
// The line test of the triangle query: hit only from the side the normal faces, within
// a band of 1e-5 of the determinant; the parameter along the line goes to `distance`.
bool RtIsectLineTriangleTest(const Vector3* start, const Vector3* delta, const Vector3* t0, const Vector3* t1,
                             const Vector3* t2, float* distance);
