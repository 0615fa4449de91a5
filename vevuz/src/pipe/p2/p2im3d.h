// Immediate-mode 3D: vertex arrays the caller owns are prepared once (transformed into
// camera and screen space by the transform pipeline), drawn as any number of
// primitives through the render pipelines, and finished.
#pragma once

#include <cstdint>

#include "vevuz/src/pipe/p2/p2nodes.h"

enum RwIm3DPrimType : int32_t {
  RwPrimTypeNone = 0,
  RwPrimTypeLineList = 1,
  RwPrimTypePolyLine = 2,
  RwPrimTypeTriList = 3,
  RwPrimTypeTriStrip = 4,
  RwPrimTypeTriFan = 5,
  RwPrimTypePointList = 6,
};

// Flags of RwIm3DVerticesPrepare.
constexpr uint32_t RwIm3DVertexUV = 0x1;
constexpr uint32_t RwIm3DAllOpaque = 0x2;
constexpr uint32_t RwIm3DAlwaysAdded = 0x18;

// Largest batch: the state keeps the count in 16 bits.
constexpr int32_t RwIm3DMaxVertices = 65535;

// The object the render pipelines receive.
struct RwIm3DObjectArea {
  uint32_t flags;
  const Matrix* matrix;
  uint32_t numVertices;  // prepared
  RwIm3DVertexObj* objVerts;
  RxCamSpaceVertexObj* camVerts;
  RxScrSpaceVertexObj* scrVerts;
  RxMeshStateObj* meshState;
  RxRenderStateVectorObj* renderState;
  RxPipelineObj* pipeline;  // of the current draw
  uint32_t primType;
  uint16_t* indices;
  uint32_t numIndices;
};

struct RwIm3DStateObj {
  uint16_t numVertices;
  RwIm3DVertexObj* vertices;
  uint32_t stride;
  RwIm3DObjectArea object;
};

void* RwIm3DVerticesPrepare(RwIm3DVertexObj* vertices, int32_t count, const Matrix* matrix, uint32_t flags);
int32_t RwIm3DPrimDraw(int32_t type);
int32_t RwIm3DIndexedPrimDraw(int32_t type, uint16_t* indices, int32_t count);
int32_t RwIm3DFinish();
RwIm3DStateObj* RwIm3DStateGet();
RxPipelineObj* RwIm3DTransformPipelineSet(RxPipelineObj* pipeline);
RxPipelineObj* RwIm3DRenderPipelineSet(RxPipelineObj* pipeline, int32_t type);
// Published immediate-mode queries: the pipeline a primitive kind draws with and its default.
RxPipelineObj* RwIm3DRenderPipelineGet(int32_t type);
RxPipelineObj* RwIm3DDefaultRenderPipelineGet(int32_t type);

void* RwIm3DModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwIm3DModuleClose(void* engine, int32_t offset, int32_t size);
// Registers nothing; counts as success.
int32_t RwIm3DAttach();
// Called by the default camera begin after the device's camera begin.
void RwIm3DCameraBeginHook();
