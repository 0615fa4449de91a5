// Atomics: one geometry placed by one frame, with a bounding sphere, a render
// callback and an optional pipeline of its own.
#pragma once

#include "vevuz/world/rpgeometry.h"

struct RpClumpObj;
struct RpAtomicObj;

// Atomic flags.
constexpr uint8_t RpAtomicCollisionTest = 0x1;
constexpr uint8_t RpAtomicRender = 0x4;
// Private flags.
constexpr uint8_t RpAtomicWorldSphereStale = 0x1;
// Interpolator flags.
constexpr uint32_t RpInterpolatorDirtySphere = 0x2;

typedef RpAtomicObj* (*RpAtomicCallBackRender)(RpAtomicObj* atomic);

struct RpInterpolator {
  uint32_t flags;
  int16_t startMorphTarget;
  int16_t endMorphTarget;
  float time;
  float recipTime;
  float position;
};

struct RpAtomicObj {
  FramedObject object;  // header type 1; parent = frame; frame link; sync callback
  ResourceEntry* repEntry;
  RpGeometryObj* geometry;
  RwSphere boundingSphere;       // local
  RwSphere worldBoundingSphere;  // valid when the stale bit is clear
  RpClumpObj* clump;
  RwLink inClumpLink;
  RpAtomicCallBackRender renderCallBack;
  RpInterpolator interpolator;
  uint16_t renderFrame;
  RwLink llWorldSectorsInAtomic;  // ring of the atomic's sector ties
  RxPipelineObj* pipeline;
  // plugin data follows at the atomic registry's offsets
};

inline Frame* RpAtomicFrameGet(const RpAtomicObj* atomic) { return static_cast<Frame*>(atomic->object.header.parent); }
inline RpAtomicObj* RpAtomicFromClumpLink(RwLink* link) {
  return reinterpret_cast<RpAtomicObj*>(reinterpret_cast<uint8_t*>(link) - offsetof(RpAtomicObj, inClumpLink));
}

RpAtomicObj* RpAtomicMake();
bool RpAtomicFree(RpAtomicObj* atomic);
RpAtomicObj* RpAtomicFrameSet(RpAtomicObj* atomic, Frame* frame);
RpAtomicObj* RpAtomicGeometrySet(RpAtomicObj* atomic, RpGeometryObj* geometry, uint32_t flags);
RpAtomicObj* RpAtomicDuplicate(RpAtomicObj* atomic);
void RpAtomicInterpolatedSphereCompute(RpAtomicObj* atomic);
const RwSphere* RpAtomicWorldSphereGet(RpAtomicObj* atomic);
bool RpAtomicInstanceAhead(RpAtomicObj* atomic);
RpAtomicObj* RpAtomicRenderDefault(RpAtomicObj* atomic);

// ATOMIC chunk (type 0x14); the reader takes the stream after the header.
struct FrameList;
struct RpGeometryList;
RpAtomicObj* RpAtomicChunkRead(Stream* stream, const FrameList* frames,
                               const RpGeometryList* geometries);
