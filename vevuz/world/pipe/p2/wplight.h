// The vertex lighting model shared by the Light and PostLight nodes.
#pragma once

#include "vevuz/world/pipe/p2/wpnodes.h"

struct RpLightObj;

// The vertices a lighting node visits: all of them, or those an "RxVSteps.csl" cluster
// names (its first byte is a skip, each following byte the step to the next vertex).
struct RxVertexWalk {
  const uint8_t* steps;  // null: every vertex
  uint32_t count;
  uint32_t numVertices;
};

RxVertexWalk RxVertexWalkOf(RxClusterObj* vsteps, uint32_t numVertices);

template <typename Fn>
void RxVertexWalkEach(const RxVertexWalk& walk, Fn fn) {
  if (!walk.steps) {
    for (uint32_t i = 0; i < walk.numVertices; ++i) fn(i);
    return;
  }
  uint32_t i = walk.steps[0];
  for (uint32_t k = 0; k < walk.count && i < walk.numVertices; ++k) {
    fn(i);
    i += walk.steps[k + 1];
  }
}

// Adds every light's contribution to the camera-space vertex colours.
void RxLightVertices(const RxMeshStateObj& ms, const uint8_t* objVerts, uint32_t stride, RxCamSpaceVertexObj* cam,
                     const RxVertexWalk& walk, RpLightObj* const* lights, uint32_t numLights);
