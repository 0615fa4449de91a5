// Worlds: the static scene cut by a binary tree of axis-aligned split planes into
// atomic sectors (the leaves), each with its own vertices, triangles, mesh header and
// pipeline; world drawing through the current camera's visible sectors.
#pragma once

#include "vevuz/world/rpgeometry.h"

struct RpWorldObj;
struct RpWorldSectorObj;
struct RpLightObj;
struct RpMeshHeaderObj;
struct EngineCamera;

constexpr int32_t RpSectorAtomic = -1;  // kind of an atomic sector; 0, 4, 8 split axes

// The world private flag: built in one block (read from a stream).
constexpr uint8_t RpWorldSingleMalloc = 0x1;
// Render orders.
constexpr int32_t RpWorldFrontToBack = 1;
constexpr int32_t RpWorldBackToFront = 2;

typedef RpWorldSectorObj* (*RpWorldSectorCallBackRender)(RpWorldSectorObj* sector);

struct RpSectorObj {
  int32_t type;  // -1 atomic sector; 0, 4, 8 the split axis of a plane sector
};

struct RpPlaneSectorObj {
  int32_t type;  // split axis as a byte offset: 0 x, 4 y, 8 z
  float value;
  RpSectorObj* leftSubTree;
  RpSectorObj* rightSubTree;
  float leftValue;   // largest coordinate in the left subtree
  float rightValue;  // smallest coordinate in the right subtree
};

struct RpVertexNormal {
  int8_t x, y, z;
  uint8_t pad;
};

struct RpSectorTriangle {
  uint16_t matIndex;  // relative to the sector's material window base
  uint16_t vertIndex[3];
};

struct RpWorldSectorObj {
  int32_t type;  // -1
  RpSectorTriangle* triangles;
  Vector3* vertices;
  RpVertexNormal* normals;
  RwTexCoords* texCoords[RpMaxTexCoordSets];
  RwRGBA* preLitLum;
  ResourceEntry* repEntry;
  RwLink collAtomicsInWorldSector;  // ties of atomics with flag bit 0
  RwLink noCollAtomicsInWorldSector;
  RwLink lightsInWorldSector;
  BoundingBox tightBoundingBox;  // the tree box cut out by the split values
  BoundingBox boundingBox;       // the box of the sector's own vertices
  uint8_t* colSectorRoot;        // built-in collision tree nodes, or null
  RpMeshHeaderObj* mesh;
  RxPipelineObj* pipeline;
  uint16_t matListWindowBase;
  uint16_t numVertices;
  uint16_t numTriangles;
  // plugin data follows at the sector registry's offsets
};

struct RpWorldObj {
  ObjectHeader object;  // type 7
  uint32_t reserved;
  uint32_t flags;
  int32_t renderOrder;
  RpMaterialListObj matList;
  RpSectorObj* rootSector;
  int32_t numTexCoordSets;
  // The world's clump count, raised as clumps are added; kept with the world's record.
  int32_t numClumpsInWorld;
  RwLink* currentClumpLink;
  RwLink clumpList;
  RwLink lightList;         // positional lights
  RwLink directionalLightList;  // the other (global) lights
  Vector3 worldOrigin;
  BoundingBox boundingBox;
  RpSurfaceProperties surfaceProps;
  RpWorldSectorCallBackRender renderCallBack;
  RxPipelineObj* pipeline;
  // plugin data follows at the world registry's offsets
};

inline RpWorldSectorObj* RpSectorAsAtomic(RpSectorObj* s) { return reinterpret_cast<RpWorldSectorObj*>(s); }
inline RpPlaneSectorObj* RpSectorAsPlane(RpSectorObj* s) { return reinterpret_cast<RpPlaneSectorObj*>(s); }
inline float RpVectorAxis(const Vector3& v, int32_t axis) { return (&v.x)[axis / 4]; }
inline float& RpVectorAxis(Vector3& v, int32_t axis) { return (&v.x)[axis / 4]; }

RpWorldObj* RpWorldMake(const BoundingBox* box);
bool RpWorldFree(RpWorldObj* world);
RpWorldObj* RpWorldDraw(RpWorldObj* world);
RpWorldObj* RpWorldVisitSectors(RpWorldObj* world, RpWorldSectorObj* (*fn)(RpWorldSectorObj* sector, void* data),
                                void* data);
RpWorldObj* RpWorldVisitMaterials(RpWorldObj* world, RpMaterialObj* (*fn)(RpMaterialObj* material, void* data),
                                  void* data);
bool RpWorldVisitGlobalLights(RpLightObj* (*fn)(RpLightObj* light, void* data), void* data);
RpWorldSectorObj* RpWorldSectorVisitLights(RpWorldSectorObj* sector, RpLightObj* (*fn)(RpLightObj* light, void* data),
                                           void* data);
RpWorldObj* RpSectorWorldFind(const RpWorldSectorObj* sector);
// Published world settings.
RpWorldObj* RpWorldSurfacePropertiesSet(RpWorldObj* world, const RpSurfaceProperties* surface);
RpWorldObj* RpWorldSectorRenderCallbackSet(RpWorldObj* world, RpWorldSectorCallBackRender callback);
RpWorldSectorObj* RpWorldSectorRenderDefault(RpWorldSectorObj* sector);
bool RpWorldInstanceAll(RpWorldObj* world);
// Builds the mesh header of every atomic sector that has none; false when one fails.
bool RpWorldSectorsMeshesBuild(RpWorldObj* world);
// The world's box becomes the union of its sectors' boxes; every atomic sector gets
// its tree box from the split values.
void RpWorldBoxesSet(RpWorldObj* world);

// The world module's list of worlds: {world, byte size of its block}.
bool RpWorldListAdd(RpWorldObj* world, uint32_t blockSize);
void RpWorldListRemove(RpWorldObj* world);

// Rebuilds a camera's visible-sector list in the world (the camera's sync step does it).
bool RpWorldCameraSectorsBuild(RpWorldObj* world, EngineCamera* camera);

// The one block a world is read into and the cursor that carves it.
struct RpWorldBlock {
  uint8_t* base;
  uint32_t used;
  uint32_t size;
};
// Carves `bytes` from the block at the next multiple of `alignment` (records 8,
// arrays 4); null when they would run past its end.
void* RpWorldBlockCarve(RpWorldBlock* block, uint32_t bytes, uint32_t alignment);

// WORLD chunk (type 0x0B): the reader takes the stream after the chunk's header.
RpWorldObj* RpWorldChunkRead(Stream* stream);
RpPlaneSectorObj* RpPlaneSectorChunkRead(Stream* stream, RpWorldBlock* block, RpWorldObj* world,
                                         uint32_t format);
RpWorldSectorObj* RpAtomicSectorChunkRead(Stream* stream, RpWorldBlock* block, RpWorldObj* world,
                                          uint32_t format);

