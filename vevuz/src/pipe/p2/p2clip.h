// Shared by the transform and clip nodes: the clip parameters refilled from the
// current camera on every call, clip codes and the screen mapping.
#pragma once

#include "vevuz/src/pipe/p2/p2nodes.h"

struct EngineCamera;

struct RxClipParamsObj {
  float zScale;
  float zShift;
  float nearClip;
  float farClip;
  float width;
  float height;
  float xOffset;
  float yOffset;
  float zNear;  // the device's depth values at the planes (filled by the clip nodes)
  float zFar;
  bool perspective;
};

extern RxClipParamsObj RxClipParams;

// Refills the clip parameters from the current camera; null when no camera draws.
EngineCamera* RxClipParamsRefresh(bool withDepthValues);

inline uint8_t RxClipCodeX(float x, float limit) {
  return x < 0.0f ? RxClipLeft : (x > limit ? RxClipRight : 0);
}
inline uint8_t RxClipCodeY(float y, float limit) {
  return y < 0.0f ? RxClipTop : (y > limit ? RxClipBottom : 0);
}
inline uint8_t RxClipCodeZ(float z, const RxClipParamsObj& p) {
  return z < p.nearClip ? RxClipNear : (z > p.farClip ? RxClipFar : 0);
}
// The window edge that x and y are measured against: z in perspective, 1 in parallel.
inline float RxClipLimit(float z, const RxClipParamsObj& p) { return p.perspective ? z : 1.0f; }

inline uint8_t RxClipFlags(const RxCamSpaceVertexObj& v, const RxClipParamsObj& p) {
  float limit = RxClipLimit(v.z, p);
  return uint8_t(RxClipCodeX(v.x, limit) | RxClipCodeY(v.y, limit) | RxClipCodeZ(v.z, p));
}

// Screen position, depth and reciprocal of an unclipped camera-space vertex.
inline void RxScreenProject(RxScrSpaceVertexObj* s, const RxCamSpaceVertexObj& c, const RxClipParamsObj& p) {
  float r = p.perspective ? 1.0f / c.z : 1.0f;
  s->camZ = c.z;
  s->recipZ = r;
  s->x = c.x * r * p.width + p.xOffset;
  s->y = c.y * r * p.height + p.yOffset;
  s->z = p.perspective ? r * p.zScale + p.zShift : c.z * p.zScale + p.zShift;
}
