// The immediate-mode nodes: the instance node starts the transform pipeline from the
// caller's vertices, the stash node keeps its result in the immediate-mode state, and
// the render-setup and index-mangling nodes start each render pipeline from the stash
// and turn every primitive type into plain line or triangle lists.
#include <cstring>
#include <utility>

#include "vevuz/src/bacamera.h"
#include "vevuz/src/pipe/p2/p2heap.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/bamatrix.h"

namespace {

// ---- ImmInstance ------------------------------------------------------------------

int32_t ImmInstanceBody(RxPipelineNodeObj* node, const RxPipelineParams* params) {
  auto* state = static_cast<RwIm3DStateObj*>(params->data);
  EngineCamera* camera = RwEngineInstance->currentCamera;
  if (!camera) return 0;
  // This node starts the packet rather than fetching one, so it has to be the first node of its
  // pipeline.
  RxPacketObj* packet = RxPacketMake(node);
  RxClusterObj* objVerts = RxClusterLock(packet, 0);
  RxClusterObj* meshCl = RxClusterLock(packet, 1);
  RxClusterObj* rsCl = RxClusterLock(packet, 2);
  if (!objVerts || !meshCl || !rsCl) return 0;
  RxClusterDataMake(meshCl, 1, sizeof(RxMeshStateObj));
  RxClusterDataMake(rsCl, 1, sizeof(RxRenderStateVectorObj));
  if (!meshCl->data || !rsCl->data) return 0;
  // The caller's array is attached, not copied, so it has to stay in place while the pipeline
  // runs.
  RxClusterDataAttach(objVerts, state->vertices, state->stride, state->numVertices);

  auto* mesh = static_cast<RxMeshStateObj*>(meshCl->data);
  std::memset(mesh, 0, sizeof(*mesh));
  // Transform acts on both bits: the immediate bit makes it take colours from the vertices, the
  // textured bit makes it read texture coordinates.
  mesh->flags = RxMeshStateImmediate | ((state->object.flags & RwIm3DVertexUV) ? RxMeshStateTextured : 0);
  mesh->sourceObject = state;
  if (state->object.matrix) {
    mesh->obj2World = *state->object.matrix;
    mesh->obj2Cam = *state->object.matrix;
    // The object matrix goes first and the view matrix after it, so obj2Cam takes object space
    // straight to camera space.
    RwMatrixCombine(&mesh->obj2Cam, &camera->viewMatrix, RwCombinePost);
  } else {
    // Without a matrix the vertices count as world space already, so the view matrix alone is
    // enough.
    mesh->obj2Cam = camera->viewMatrix;
    RwMatrixSetIdentity(&mesh->obj2World);
  }
  mesh->ambient = mesh->specular = mesh->diffuse = 1.0f;
  mesh->matCol = 0xFFFFFFFFu;
  mesh->numVertices = state->numVertices;
  meshCl->numUsed = 1;

  auto* rs = static_cast<RxRenderStateVectorObj*>(rsCl->data);
  *rs = *RxPipelineKitDefaultRenderState();
  // Vertex alpha is assumed unless the caller declared all vertices opaque; in that case the bit
  // keeps its default value.
  if (!(state->object.flags & RwIm3DAllOpaque)) rs->flags |= RxRenderStateFlagVertexAlpha;
  rsCl->numUsed = 1;
  RxPacketDispatch(node, 0);
  return 1;
}

RxClusterRefObj instanceClusters[] = {{&RxClObjSpace3DVertices, 0, 0}, {&RxClMeshState, 0, 0}, {&RxClRenderState, 0, 0}};
uint32_t instanceRequirements[] = {0, 0, 0};
const uint32_t instanceOut[] = {1, 1, 1};
RxOutputSpecObj instanceOutputs[] = {{"ImmInstanceOut", instanceOut, 0}};
RxNodeDefObj instanceDefinition{"ImmInstance.csl", ImmInstanceBody, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, 3, instanceClusters, instanceRequirements, 1, instanceOutputs, 0, 0, 0};

// ---- ImmStash ---------------------------------------------------------------------

int32_t ImmStashBody(RxPipelineNodeObj* node, const RxPipelineParams* params) {
  auto* state = static_cast<RwIm3DStateObj*>(params->data);
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet) return 0;
  RwIm3DObjectArea& area = state->object;
  // The whole area is cleared, so a cluster that is absent leaves no pointer from an earlier
  // transform; the matrix and flags that ImmInstance read go too and have to be set again for the
  // next one.
  area = RwIm3DObjectArea{};
  void** prepared[] = {reinterpret_cast<void**>(&area.objVerts), reinterpret_cast<void**>(&area.camVerts),
                       reinterpret_cast<void**>(&area.scrVerts), reinterpret_cast<void**>(&area.meshState),
                       reinterpret_cast<void**>(&area.renderState)};
  for (uint32_t k = 0; k < 5; ++k) {
    RxClusterObj* cluster = RxClusterRead(packet, k);
    if (!cluster) continue;
    // External: freeing the packet keeps the data, which lives on in the heap until
    // the next reset.
    cluster->flags |= RxClusterFlagExternal;
    *prepared[k] = cluster->data;
  }
  if (area.meshState) area.numVertices = area.meshState->numVertices;
  // This leaves the packet state at freed, so the dispatch that called this node does not release
  // it a second time.
  RxPacketFree(packet);
  return 1;
}

RxClusterRefObj stashClusters[] = {{&RxClObjSpace3DVertices, 0, 0}, {&RxClCamSpace3DVertices, 0, 0},
                                   {&RxClScrSpace2DVertices, 0, 0}, {&RxClMeshState, 0, 0},
                                   {&RxClRenderState, 0, 0}};
uint32_t stashRequirements[] = {2, 2, 2, 2, 2};
RxNodeDefObj stashDefinition{"ImmStash.csl", ImmStashBody, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             5, stashClusters, stashRequirements, 0, nullptr, 0, 0, 0};

// ---- ImmRenderSetup ---------------------------------------------------------------

void AttachIfSlot(RxPacketObj* packet, uint32_t k, void* data, uint32_t stride, uint32_t count) {
  // The lock gives null when this pipeline has no slot for the cluster, and the data is then
  // simply not passed on.
  if (RxClusterObj* cluster = RxClusterLock(packet, k)) RxClusterDataAttach(cluster, data, stride, count);
}

int32_t ImmRenderSetupBody(RxPipelineNodeObj* node, const RxPipelineParams* params) {
  auto* area = static_cast<RwIm3DObjectArea*>(params->data);
  // No transformed vertices means nothing to draw, which counts as success.
  if (!area->objVerts) return 1;
  RxRenderStateVectorObj* device = RxRenderStateVectorMake(1);
  if (!device) return 0;
  RxPacketObj* packet = RxPacketMake(node);
  // Attached data is external, so releasing the packet leaves the stash intact for further draws
  // after the same transform.
  AttachIfSlot(packet, 0, area->objVerts, sizeof(RwIm3DVertexObj), area->numVertices);
  AttachIfSlot(packet, 1, area->camVerts, sizeof(RxCamSpaceVertexObj), area->numVertices);
  AttachIfSlot(packet, 2, area->scrVerts, sizeof(RxScrSpaceVertexObj), area->numVertices);
  AttachIfSlot(packet, 3, area->meshState, sizeof(RxMeshStateObj), 1);
  uint32_t type = area->primType;
  // A refused draw leaves the packet held; RxPipelineRun releases it when the body returns.
  if (type < RwPrimTypeLineList || type > RwPrimTypePointList || !area->meshState) {
    RxRenderStateVectorFree(device);
    return 0;
  }
  // The element count comes from numIndices in both cases, so a draw without indices has to store
  // its vertex count there.
  uint32_t n = area->numIndices;
  uint32_t elements = 0;
  // For n = 6 this gives 3 lines, 5 polyline segments, 2 list triangles, 6 points, or 4 triangles
  // for a strip or fan; the guards keep a short n from wrapping below zero.
  switch (type) {
    case RwPrimTypeLineList: elements = n / 2; break;
    case RwPrimTypePolyLine: elements = n ? n - 1 : 0; break;
    case RwPrimTypeTriList: elements = n / 3; break;
    case RwPrimTypePointList: elements = n; break;
    default: elements = n >= 2 ? n - 2 : 0; break;
  }
  area->meshState->primType = type;
  area->meshState->numElements = elements;
  if (RxClusterObj* rsCl = RxClusterLock(packet, 4)) {
    if (area->renderState) {
      // Device state replaces the stashed state except that an alpha bit found off stays off, so
      // vertex alpha ends up on only when both had it on.
      bool alphaWasOff = !(area->renderState->flags & RxRenderStateFlagVertexAlpha);
      *area->renderState = *device;
      if (alphaWasOff) area->renderState->flags &= ~RxRenderStateFlagVertexAlpha;
      RxClusterDataAttach(rsCl, area->renderState, sizeof(RxRenderStateVectorObj), 1);
    } else {
      // With no stashed vector the packet gets a heap copy of its own, which is freed with it.
      RxClusterDataMake(rsCl, 1, sizeof(RxRenderStateVectorObj));
      if (rsCl->data) {
        *static_cast<RxRenderStateVectorObj*>(rsCl->data) = *device;
        rsCl->numUsed = 1;
      }
    }
  }
  RxRenderStateVectorFree(device);
  // The unindexed draw leaves by output 1 with slot 5 untouched; the mangling nodes then number
  // the vertices themselves.
  if (area->indices) {
    AttachIfSlot(packet, 5, area->indices, sizeof(uint16_t), area->numIndices);
    RxPacketDispatch(node, 0);
  } else {
    RxPacketDispatch(node, 1);
  }
  return 1;
}

RxClusterRefObj setupClusters[] = {{&RxClObjSpace3DVertices, 0, 0}, {&RxClCamSpace3DVertices, 0, 0},
                                   {&RxClScrSpace2DVertices, 0, 0}, {&RxClMeshState, 0, 0},
                                   {&RxClRenderState, 0, 0},        {&RxClIndices, 0, 0}};
uint32_t setupRequirements[] = {0, 0, 0, 0, 0, 0};
const uint32_t setupOut[] = {1, 1, 1, 1, 1, 1};
const uint32_t setupOutUnindexed[] = {1, 1, 1, 1, 1, 2};
RxOutputSpecObj setupOutputs[] = {{"ImmRenderSetupOut", setupOut, 2}, {"ImmRenderSetupOutUnindexed", setupOutUnindexed, 2}};
RxNodeDefObj setupDefinition{"ImmRenderSetup.csl", ImmRenderSetupBody, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, 6, setupClusters, setupRequirements, 2, setupOutputs, 0, 0, 0};

// ---- Index mangling ---------------------------------------------------------------

// A new index list of `count` for a draw without indices (made in the slot).
uint16_t* MadeIndices(RxPacketObj* packet, uint32_t count) {
  RxClusterObj* cluster = RxClusterLock(packet, 1);
  if (!cluster) return nullptr;
  RxClusterDataMake(cluster, count, sizeof(uint16_t));
  // numUsed has to follow the allocation, or a failed one would claim indices that do not exist.
  cluster->numUsed = cluster->data ? count : 0;
  return static_cast<uint16_t*>(cluster->data);
}

// A heap block of `count` indices that replaces the cluster's list once it is written;
// the old list may be the caller's array, which is only read.
uint16_t* ReplacementIndices(uint32_t count) {
  return static_cast<uint16_t*>(RxHeapBlockAlloc(RxPipelineHeapGet(), count * sizeof(uint16_t)));
}

// The frame both mangling nodes share: the mesh state and the index cluster go to
// `mangle`, which answers whether it handles the primitive type; the packet is sent
// on either way.
template <typename Fn>
int32_t MangleBody(RxPipelineNodeObj* node, Fn mangle) {
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet) return 0;
  // primType is rewritten, so the mesh state is locked: one attached from the stash is copied
  // first, and the stash keeps its own primitive type.
  RxClusterObj* meshCl = RxClusterLock(packet, 0);
  if (!meshCl || !meshCl->data) return 0;
  // Read rather than locked, because a lock would copy a list that is about to be replaced whole.
  RxClusterObj* idx = RxClusterRead(packet, 1);
  // n is 0 for a missing cluster, missing data and an empty list alike, and idx may be null only
  // then.
  uint32_t n = idx && idx->data ? idx->numUsed : 0;
  bool ok = mangle(packet, static_cast<RxMeshStateObj*>(meshCl->data), idx, n);
  RxPacketDispatch(node, 0);
  // The nodes after this one have already run by now; a 0 still marks the whole run as failed.
  return ok ? 1 : 0;
}

int32_t ImmMangleLineIndicesBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  return MangleBody(node, [](RxPacketObj* packet, RxMeshStateObj* mesh, RxClusterObj* idx, uint32_t n) {
    uint32_t type = mesh->primType;
    if (type != RwPrimTypeLineList && type != RwPrimTypePolyLine) return false;
    // Indexed line lists fit as they are and skip both branches. A polyline a b c d becomes ab bc
    // cd, so 4 indices turn into 2 * 3 = 6.
    if (n > 0 && type == RwPrimTypePolyLine) {
      const uint16_t* in = static_cast<const uint16_t*>(idx->data);
      if (uint16_t* lines = ReplacementIndices(2 * (n - 1))) {
        for (uint32_t k = 0; k + 1 < n; ++k) lines[2 * k] = in[k], lines[2 * k + 1] = in[k + 1];
        // Handed over only after the loop, since this frees the old list if the heap owns it and
        // the loop reads from it.
        RxClusterDataTake(idx, lines, sizeof(uint16_t), 2 * (n - 1));
      }
    } else if (n == 0) {
      uint32_t e = mesh->numElements;
      bool list = type == RwPrimTypeLineList;
      if (uint16_t* lines = MadeIndices(packet, 2 * e))
        for (uint32_t k = 0; k < e; ++k) {
          // Three elements give 0 1 2 3 4 5 for a line list and 0 1 1 2 2 3 for a polyline.
          lines[2 * k] = uint16_t(list ? 2 * k : k);
          lines[2 * k + 1] = uint16_t(list ? 2 * k + 1 : k + 1);
        }
    }
    mesh->primType = RwPrimTypeLineList;
    return true;
  });
}

// Triangle k of a strip; odd triangles swap their first two corners to keep the winding.
void StripTriangle(uint16_t* t, uint32_t k, uint16_t a, uint16_t b, uint16_t c) {
  // Triangle 1 over corners 1, 2, 3 becomes 2, 1, 3.
  if (k & 1) std::swap(a, b);
  t[0] = a, t[1] = b, t[2] = c;
}

int32_t ImmMangleTriangleIndicesBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  return MangleBody(node, [](RxPacketObj* packet, RxMeshStateObj* mesh, RxClusterObj* idx, uint32_t n) {
    uint32_t type = mesh->primType;
    if (type != RwPrimTypeTriList && type != RwPrimTypeTriStrip && type != RwPrimTypeTriFan) return false;
    if (n > 0 && type != RwPrimTypeTriList) {
      const uint16_t* i = static_cast<const uint16_t*>(idx->data);
      // Five indices a b c d e give abc, cbd, cde as a strip and abc, acd, ade as a fan; fewer
      // than three give none.
      uint32_t count = n >= 3 ? n - 2 : 0;
      if (uint16_t* tris = ReplacementIndices(3 * count)) {
        for (uint32_t k = 0; k < count; ++k) {
          if (type == RwPrimTypeTriStrip)
            StripTriangle(tris + 3 * k, k, i[k], i[k + 1], i[k + 2]);
          else
            tris[3 * k] = i[0], tris[3 * k + 1] = i[k + 1], tris[3 * k + 2] = i[k + 2];
        }
        RxClusterDataTake(idx, tris, sizeof(uint16_t), 3 * count);
      }
    } else if (n == 0) {
      uint32_t e = mesh->numElements;
      uint16_t* tris = MadeIndices(packet, 3 * e);
      for (uint32_t k = 0; tris && k < e; ++k) {
        uint16_t* t = tris + 3 * k;
        // Two elements give 0 1 2, 3 4 5 for a list, 0 1 2, 2 1 3 for a strip and 0 1 2, 0 2 3 for
        // a fan.
        if (type == RwPrimTypeTriList)
          t[0] = uint16_t(3 * k), t[1] = uint16_t(3 * k + 1), t[2] = uint16_t(3 * k + 2);
        else if (type == RwPrimTypeTriStrip)
          StripTriangle(t, k, uint16_t(k), uint16_t(k + 1), uint16_t(k + 2));
        else
          t[0] = 0, t[1] = uint16_t(k + 1), t[2] = uint16_t(k + 2);
      }
    }
    mesh->primType = RwPrimTypeTriList;
    return true;
  });
}

RxClusterRefObj mangleClusters[] = {{&RxClMeshState, 0, 0}, {&RxClIndices, 0, 0}};
// The index cluster is optional because draws without indices come through here too.
uint32_t mangleRequirements[] = {RxClusterRequired, RxClusterOptional};
const uint32_t mangleOut[] = {1, 1};
RxOutputSpecObj mangleOutputs[] = {{"ImmRenderSetupOut", mangleOut, 0}};
RxNodeDefObj mangleLineDefinition{"ImmMangleLineIndices.csl", ImmMangleLineIndicesBody, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, 2, mangleClusters, mangleRequirements, 1, mangleOutputs,
                                  0, 0, 0};
RxNodeDefObj mangleTriangleDefinition{"ImmMangleTriangleIndices.csl", ImmMangleTriangleIndicesBody, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, 2, mangleClusters, mangleRequirements, 1,
                                      mangleOutputs, 0, 0, 0};

}  // namespace

RxNodeDefObj* RxImmInstanceNodeDefGet() { return &instanceDefinition; }
RxNodeDefObj* RxImmStashNodeDefGet() { return &stashDefinition; }
RxNodeDefObj* RxImmRenderSetupNodeDefGet() { return &setupDefinition; }
RxNodeDefObj* RxImmMangleLineIndicesNodeDefGet() { return &mangleLineDefinition; }
RxNodeDefObj* RxImmMangleTriangleIndicesNodeDefGet() { return &mangleTriangleDefinition; }
