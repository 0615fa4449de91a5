// Geometry: prelit colours, texture coordinate sets, triangles with material indices,
// morph targets (positions, normals, bounding sphere), a material list and the mesh
// header built from the triangles. Shared by atomics through a reference count.
#pragma once

#include "vevuz/world/rpmaterial.h"

struct RpMeshHeaderObj;
struct ResourceEntry;

// Geometry (and world) format flags.
constexpr uint32_t RpGeometryTristrip = 0x1;
constexpr uint32_t RpGeometryPositions = 0x2;
constexpr uint32_t RpGeometryTextured = 0x4;
constexpr uint32_t RpGeometryPrelit = 0x8;
constexpr uint32_t RpGeometryNormals = 0x10;
constexpr uint32_t RpGeometryLight = 0x20;
constexpr uint32_t RpGeometryModulateMaterialColour = 0x40;
constexpr uint32_t RpGeometryTextured2 = 0x80;
constexpr uint32_t RpGeometryNative = 0x1000000;
constexpr uint32_t RpGeometryNativeInstance = 0x2000000;

// Edit flags of RpGeometryEditBegin.
constexpr uint16_t RpGeometryEditTriangles = 0x1;
constexpr uint16_t RpGeometryEditTexCoords = 0x10;
constexpr uint16_t RpGeometryEditAll = 0xFFF;

constexpr int32_t RpMaxTexCoordSets = 8;
constexpr int32_t RpMaxVertices = 65535;

struct RwSphere {
  Vector3 centre;
  float radius;
};

struct RwTexCoords {
  float u, v;
};

struct RpTriangleObj {
  uint16_t vertIndex[3];
  int16_t matIndex;  // -1: no material
};

struct RpGeometryObj;

struct RpMorphTargetObj {
  // Part of the morph target's record.
  RpGeometryObj* parentGeom;
  RwSphere boundingSphere;
  Vector3* verts;    // or null
  Vector3* normals;  // or null
};

struct RpGeometryObj {
  ObjectHeader header;  // type 8
  uint32_t reserved;
  uint32_t flags;
  uint16_t lockedSinceLastInst;  // edit flags
  int16_t refCount;
  int32_t numTriangles;
  int32_t numVertices;
  int32_t numMorphTargets;
  int32_t numTexCoordSets;
  RpMaterialListObj matList;
  RpTriangleObj* triangles;
  RwRGBA* preLitLum;
  RwTexCoords* texCoords[RpMaxTexCoordSets];
  RpSurfaceProperties surfaceProps;
  RpMeshHeaderObj* mesh;
  ResourceEntry* repEntry;  // resource-arena entry of the console-ready data
  RpMorphTargetObj* morphTarget;
  // plugin data, then (non-native) prelit colours, texture coordinates, triangles
};

RpGeometryObj* RpGeometryMake(int32_t numVertices, int32_t numTriangles, uint32_t format);
RpGeometryObj* RpGeometryAddRef(RpGeometryObj* geometry);
bool RpGeometryRelease(RpGeometryObj* geometry);
int32_t RpGeometryMorphTargetsAdd(RpGeometryObj* geometry, int32_t count);
RpGeometryObj* RpGeometryEditBegin(RpGeometryObj* geometry, uint16_t flags);
RpGeometryObj* RpGeometryEditEnd(RpGeometryObj* geometry);
RpGeometryObj* RpGeometryVisitMaterials(RpGeometryObj* geometry,
                                        RpMaterialObj* (*fn)(RpMaterialObj* material, void* data), void* data);
// Texture coordinate set count of a format: bits 16-23, else 2 for 0x80, else 1 for 0x4.
int32_t RpGeometryTexCoordSetsFromFormat(uint32_t format);
// Frees a resource-arena entry held by a geometry, atomic or sector (null: nothing).
void RpResourceEntryFree(ResourceEntry* entry);

// GEOMETRY chunk (type 0x0F): the reader takes the stream after the header; the
// geometry it returns has reference count 1.
RpGeometryObj* RpGeometryChunkRead(Stream* stream);
const RpGeometryObj* RpGeometryChunkWrite(const RpGeometryObj* geometry, Stream* stream);
uint32_t RpGeometryChunkSize(const RpGeometryObj* geometry);  // body length

// GEOMETRYLIST: {geometries, count}; each entry holds the reader's reference.
struct RpGeometryList {
  RpGeometryObj** geometries;
  int32_t numGeoms;
};
RpGeometryList* RpGeometryListChunkRead(Stream* stream, RpGeometryList* list);
// Releases every geometry and frees the array.
RpGeometryList* RpGeometryListDeinitialize(RpGeometryList* list);
