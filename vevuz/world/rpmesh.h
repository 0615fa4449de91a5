// Mesh headers: a geometry's or world sector's triangles grouped by material into
// triangle-list or triangle-strip meshes, the unit every pipeline draws; the builder
// that collects triangles, the list and strip builders and the mesh stream data.
#pragma once

#include "vevuz/world/rpmaterial.h"

// Mesh header flags (primitive form).
constexpr uint32_t RpMeshTriList = 0;
constexpr uint32_t RpMeshTriStrip = 1;
constexpr uint32_t RpMeshTriFan = 2;
constexpr uint32_t RpMeshLineList = 4;
constexpr uint32_t RpMeshPolyLine = 8;
constexpr uint32_t RpMeshPointList = 16;

struct RpMeshObj {
  uint16_t* indices;
  uint32_t numIndices;
  RpMaterialObj* material;  // not a counted reference
};

struct RpMeshHeaderObj {
  uint32_t flags;
  uint16_t numMeshes;
  uint16_t serialNum;
  uint32_t totalIndicesInMesh;
  uint32_t firstMeshOffset;  // bytes behind the header; 0 here
  // RpMeshObj records, then the indices
};

inline RpMeshObj* RpMeshHeaderMeshes(RpMeshHeaderObj* header) {
  return reinterpret_cast<RpMeshObj*>(reinterpret_cast<uint8_t*>(header + 1) + header->firstMeshOffset);
}
inline const RpMeshObj* RpMeshHeaderMeshes(const RpMeshHeaderObj* header) {
  return reinterpret_cast<const RpMeshObj*>(reinterpret_cast<const uint8_t*>(header + 1) + header->firstMeshOffset);
}

struct RpMeshBuilderEntry {
  uint16_t vertIndex[3];
  RpMaterialObj* material;
};

struct RpMeshBuilder {
  int32_t space;
  int32_t count;
  RpMeshBuilderEntry* entries;
};

RpMeshBuilder* RpMeshBuilderMake(int32_t numTriangles);
RpMeshBuilder* RpMeshBuilderTriangleAdd(RpMeshBuilder* builder, RpMaterialObj* material, uint16_t a, uint16_t b,
                                        uint16_t c);
void RpMeshBuilderFree(RpMeshBuilder* builder);
RpMeshHeaderObj* RpMeshHeaderBuild(RpMeshBuilder* builder, uint32_t flags);
bool RpMeshHeaderFree(RpMeshHeaderObj* header);
// Published mesh visit.
RpMeshHeaderObj* RpMeshHeaderVisitMeshes(RpMeshHeaderObj* header,
                                         RpMeshObj* (*fn)(RpMeshObj* mesh, RpMeshHeaderObj* header, void* data),
                                         void* data);
// The shared header of no meshes every builder without triangles returns.
RpMeshHeaderObj* RpMeshHeaderEmpty();
// Next serial number of the mesh module (goes up by one per header made or read).
uint16_t RpMeshSerialNext();
// The mesh flags a pipeline primitive type 1-6 stands for, from the module's table (0 for
// other values).
uint32_t RpMeshFlagsFromPrimType(int32_t primType);

// The builders (the header builder calls them); each returns a new header or null.
RpMeshHeaderObj* RpMeshHeaderListBuild(RpMeshBuilder* builder);
RpMeshHeaderObj* RpMeshHeaderStripBuild(RpMeshBuilder* builder, bool joinParity);
RpMeshObj* RpMeshTrianglesSpread(RpMeshObj* mesh);
// Material order of the builders' sort: < 0 when a sorts before b.
int32_t RpMeshMaterialCompare(const RpMaterialObj* a, const RpMaterialObj* b);

// Mesh stream data (plugin 0x50E) of an owner with the given material list; native
// owners carry no indices. Material indices must name a list entry and vertex indices
// stay below the owner's vertex count, or the read fails.
RpMeshHeaderObj* RpMeshChunkRead(Stream* stream, int32_t length, const RpMaterialListObj* matList, bool native,
                                 int32_t vertexCount);
bool RpMeshChunkWrite(const RpMeshHeaderObj* header, Stream* stream, const RpMaterialListObj* matList, bool native);
int32_t RpMeshChunkSize(const RpMeshHeaderObj* header, bool native);
