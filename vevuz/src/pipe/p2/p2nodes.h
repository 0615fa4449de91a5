// The generic nodes: transform, cull, clip and submit (shared by immediate mode and the
// world's generic material pipeline), the immediate-mode nodes, and the records that
// travel in their clusters.
#pragma once

#include <cstdint>

#include "vevuz/src/pipe/p2/p2core.h"

struct Texture;

// Immediate-mode vertex, filled by the caller (36 bytes).
struct RwIm3DVertexObj {
  float x, y, z;
  uint8_t red, green, blue, alpha;
  float nx, ny, nz;
  float u, v;
};
static_assert(sizeof(RwIm3DVertexObj) == 36, "immediate-mode vertices are 36 bytes");

// Mesh state flags read by the generic nodes.
constexpr uint32_t RxMeshStateTextured = 0x4;
constexpr uint32_t RxMeshStatePrelit = 0x8;
constexpr uint32_t RxMeshStateModulate = 0x40;
constexpr uint32_t RxMeshStateImmediate = 0x100;

struct RxMeshStateObj {
  uint32_t flags;
  // The mesh state's record as the nodes share it: the source material or state.
  void* sourceObject;
  uint32_t unused[2];
  Matrix obj2World;
  Matrix obj2Cam;
  float ambient, specular, diffuse;
  Texture* texture;
  uint32_t matCol;  // red in the lowest byte, then green, blue, alpha
  void* materialPipeline;  // the material's pipeline word (null in immediate mode)
  uint32_t primType;
  uint32_t numElements;
  uint32_t numVertices;
  uint32_t clipFlagsOr;
  uint32_t clipFlagsAnd;
  // World-node words.
  void* mesh;
  // The atomic or sector the mesh came from, part of the shared record.
  void* sourceWorldObject;  // atomic or sector
};

// Clip flags of camera-space vertices.
constexpr uint8_t RxClipLeft = 0x01;
constexpr uint8_t RxClipRight = 0x02;
constexpr uint8_t RxClipTop = 0x04;
constexpr uint8_t RxClipBottom = 0x08;
constexpr uint8_t RxClipNear = 0x10;
constexpr uint8_t RxClipFar = 0x20;

struct RxCamSpaceVertexObj {
  float x, y, z;
  uint8_t clipFlags;
  uint8_t pad[3];
  float red, green, blue, alpha;
  float u, v;
};
static_assert(sizeof(RxCamSpaceVertexObj) == 40, "camera-space vertices are 40 bytes");

// The device's 2D immediate-mode vertex.
struct RxScrSpaceVertexObj {
  float x, y, z;  // z: the depth-buffer value
  // Part of the 2D vertex record the device defines.
  float camZ;
  float u, v;
  float recipZ;
  float spare;
  float red, green, blue, alpha;
  float device[4];
};
static_assert(sizeof(RxScrSpaceVertexObj) == 64, "screen vertices are the device's 64-byte 2D vertices");

struct RxInterpolantObj {
  uint16_t newVertex;
  uint16_t outsideVertex;
  uint16_t insideVertex;
  uint16_t pad;
  float t;  // 0 at the outside vertex, 1 at the inside one
};
static_assert(sizeof(RxInterpolantObj) == 12, "interpolants are 12 bytes");

// Node definitions.
RxNodeDefObj* RxTransformNodeDefGet();
RxNodeDefObj* RxCullTriangleNodeDefGet();
RxNodeDefObj* RxClipLineNodeDefGet();
RxNodeDefObj* RxClipTriangleNodeDefGet();
RxNodeDefObj* RxSubmitLineNodeDefGet();
RxNodeDefObj* RxSubmitTriangleNodeDefGet();
RxNodeDefObj* RxImmInstanceNodeDefGet();
RxNodeDefObj* RxImmStashNodeDefGet();
RxNodeDefObj* RxImmRenderSetupNodeDefGet();
RxNodeDefObj* RxImmMangleLineIndicesNodeDefGet();
RxNodeDefObj* RxImmMangleTriangleIndicesNodeDefGet();
