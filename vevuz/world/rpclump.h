// Clumps: the atomics, lights and cameras of one model under one frame hierarchy,
// and the clump link that tells which clump a light or camera belongs to.
#pragma once

#include "vevuz/world/rpatomic.h"

struct RpLightObj;
struct EngineCamera;
struct RpClumpObj;

typedef RpClumpObj* (*RpClumpCallBack)(RpClumpObj* clump, void* data);

struct RpClumpObj {
  ObjectHeader object;  // type 2; parent = the root frame
  RwLink atomicList;
  RwLink lightList;
  RwLink cameraList;
  RwLink inWorldLink;  // in the world's clump ring; null links until added
  RpClumpCallBack callback;
  // plugin data follows at the clump registry's offsets
};

// The 12-byte clump link of a light or camera (plugin 0x10).
struct RpClumpLink {
  RpClumpObj* clump;
  RwLink link;
};

inline Frame* RpClumpFrameGet(const RpClumpObj* clump) { return static_cast<Frame*>(clump->object.parent); }
inline void RpClumpFrameSet(RpClumpObj* clump, Frame* frame) { clump->object.parent = frame; }

RpClumpObj* RpClumpMake();
bool RpClumpFree(RpClumpObj* clump);
RpClumpObj* RpClumpAtomicAdd(RpClumpObj* clump, RpAtomicObj* atomic);
RpClumpObj* RpClumpAtomicRemove(RpClumpObj* clump, RpAtomicObj* atomic);
RpClumpObj* RpClumpLightAdd(RpClumpObj* clump, RpLightObj* light);
RpClumpObj* RpClumpLightRemove(RpClumpObj* clump, RpLightObj* light);
RpClumpObj* RpClumpCameraAdd(RpClumpObj* clump, EngineCamera* camera);
RpClumpObj* RpClumpCameraRemove(RpClumpObj* clump, EngineCamera* camera);
RpClumpObj* RpClumpDuplicate(RpClumpObj* clump);
RpClumpObj* RpClumpVisitAtomics(RpClumpObj* clump, RpAtomicObj* (*fn)(RpAtomicObj* atomic, void* data), void* data);
RpClumpObj* RpClumpVisitLights(RpClumpObj* clump, RpLightObj* (*fn)(RpLightObj* light, void* data), void* data);
RpClumpObj* RpClumpVisitCameras(RpClumpObj* clump, EngineCamera* (*fn)(EngineCamera* camera, void* data),
                                void* data);
int32_t RpClumpAtomicCount(RpClumpObj* clump);
RpClumpObj* RpClumpDraw(RpClumpObj* clump);

// The clump link data of a light or camera (null before the links are installed).
RpClumpLink* RpLightClumpLink(RpLightObj* light);
RpClumpLink* RpCameraClumpLink(EngineCamera* camera);

// CLUMP chunk (type 0x10): the reader takes the stream after the chunk's header.
RpClumpObj* RpClumpChunkRead(Stream* stream);
