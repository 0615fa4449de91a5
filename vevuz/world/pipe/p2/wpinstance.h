// Instance blocks shared by the atomic and world-sector instance nodes: the mesh
// header's serial, one record per mesh, the object-space vertices and 16-bit triangle
// indices, kept in a resource-arena entry of the geometry, atomic or sector.
#pragma once

#include "vevuz/src/baresour.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rpmesh.h"

struct InstanceMesh {
  uint16_t* indices;
  uint32_t numIndices;
  uint32_t firstVertex;
  uint32_t numVertices;
  uint32_t stride;
  RpMaterialObj* material;
  RpMeshObj* mesh;
};

struct InstanceLayout {
  uint32_t* serial;
  InstanceMesh* meshes;
  uint8_t* vertices;
  uint16_t* indices;
};

// Object-space vertex strides: textured 36, with normals 28, else position and colour.
constexpr uint32_t kInstStrideTextured = 36;
constexpr uint32_t kInstStrideNormals = 28;
constexpr uint32_t kInstStridePlain = 16;
constexpr uint32_t kMeshUnindexed = 0x100;

// The clusters both instance nodes make (object-space vertices, indices, mesh state,
// render state), none wanted on input and all valid on output.
extern RxClusterRefObj InstanceClusters[4];
extern uint32_t InstanceRequirements[4];
extern const uint32_t InstanceOutValid[4];

uint32_t InstanceTriangles(const RpMeshHeaderObj* header);
uint32_t InstanceSize(uint32_t numMeshes, uint32_t numVertices, uint32_t stride, uint32_t triangles);
InstanceLayout InstanceLayoutOf(ResourceEntry* entry, uint32_t numMeshes, uint32_t numVertices, uint32_t stride);

// The instance block at *where for this mesh header: kept (and marked most recently
// used) when it was made for the header's serial, else freed and made anew (its serial
// stored); none when the arena has no room.
enum class InstanceBlock { kNone, kKept, kNew };
InstanceBlock InstanceBlockGet(void* owner, ResourceEntry** where, const RpMeshHeaderObj* header,
                               uint32_t numVertices, uint32_t stride);

// Writes one vertex: position, colour, then normal and u, v as the stride has room.
void InstanceVertexWrite(uint8_t* at, uint32_t stride, const Vector3& position, RwRGBA colour, const Vector3& normal,
                         float u, float v);

// Mesh records and triangle indices from the mesh header (indices relative to each
// mesh's first vertex; degenerate strip triangles dropped).
void InstanceMeshesFill(const InstanceLayout& layout, RpMeshHeaderObj* header, uint32_t stride);

// What every mesh's mesh state and render state take from the object being drawn.
struct InstanceObject {
  uint32_t flags;  // geometry or world flags
  bool textured;
  const Matrix* objectToWorld;  // null: identity
  void* source;                 // atomic or sector
};

// One packet per mesh with vertices and indices, each sent on through output 0.
void InstanceMeshesSend(RxPipelineNodeObj* node, const InstanceLayout& layout, uint32_t numMeshes,
                        const InstanceObject& object);
