// Delta-morph plugin: sparse per-vertex offsets ("delta targets") carried by a geometry
// (plugin chunk 0x122), one weight per target on each atomic, and keyframe animations of
// those weights read from ".dma" files. The heads use it for facial expressions.
#pragma once

#include <cstdint>

#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"

constexpr int32_t rwID_DMORPHPLUGIN = 0x122;
constexpr uint32_t rwID_DMORPHANIMATION = 0x1E;

// Flags of a delta target: which kinds of delta its data block holds.
constexpr uint32_t rpDMORPHPOSITIONS = 0x2;
constexpr uint32_t rpDMORPHTEXCOORDS = 0x4;
constexpr uint32_t rpDMORPHCOLOURS = 0x8;
constexpr uint32_t rpDMORPHNORMALS = 0x10;

struct RpDMorphTarget {
  RpGeometryObj* owner;
  char* name;  // or null
  uint32_t flags;
  uint32_t value;  // kept as read
  uint8_t* map;    // run-length list over the vertices (bit 7: that many vertices carry deltas)
  uint32_t mapLength;
  uint32_t elementCount;  // vertices that carry deltas
  void* data;
  Vector3* positions;
  Vector3* normals;
  uint32_t* colours;
  float* texCoords;  // two per element
  RwSphere boundingSphere;
};

struct RpDMorphTargetSet {
  uint32_t count;
  RpDMorphTarget* targets;
  // Kept in the set's block after the target records.
  // The weight last applied, one per target: part of the set's stored layout, which the
  // block's size and the streamed sets keep; nothing reads it back.
  float* appliedWeights;
  int32_t borrowed;       // 1: the target records belong to another geometry's set
};

struct DMorphFrame {
  float startWeight;
  float endWeight;
  float duration;
  float recipDuration;
  int32_t next;  // -1: none; an index before this frame's loops
};
static_assert(sizeof(DMorphFrame) == 20);

struct RpDMorphAnimTarget {
  uint32_t frameCount;
  DMorphFrame* frames;
};

struct DMorphAnimation {
  uint32_t targetCount;
  RpDMorphAnimTarget* targets;
};

typedef RpAtomicObj* (*RpDMorphAnimLoopCallback)(RpAtomicObj* atomic, void* data, float step);

struct RpDMorphAnimState {
  DMorphAnimation* animation;
  // Part of the animation state's record: time since the animation was set.
  float totalTime;
  DMorphFrame** current;  // per target, or null
  float* frameTime;         // per target
  RpDMorphAnimLoopCallback loopCallback;
  void* loopData;
};

bool RpDMorphInstall();

RpDMorphTargetSet* RpDMorphGeometryTargetSetGet(const RpGeometryObj* geometry);
// Gives a geometry another geometry's targets: its own set and applied weights, records
// shared (and left to the owner when this geometry goes). Null `from` removes the set.
RpGeometryObj* RpDMorphGeometryTargetsShare(RpGeometryObj* geometry, const RpGeometryObj* from);
uint32_t RpDMorphGeometryGetNumTargets(const RpGeometryObj* geometry);
RpGeometryObj* RpDMorphGeometryCreateTargets(RpGeometryObj* geometry, uint32_t count);
// Published with the target set's making: frees a geometry's targets before it dies.
RpGeometryObj* RpDMorphGeometryDestroyTargets(RpGeometryObj* geometry);

// The atomic's weights (one per target of its geometry), or null.
float* RpDMorphAtomicWeightsGet(const RpAtomicObj* atomic);
RpAtomicObj* RpDMorphAtomicAnimationSet(RpAtomicObj* atomic, DMorphAnimation* animation);
DMorphAnimation* RpDMorphAtomicAnimationGet(const RpAtomicObj* atomic);
RpAtomicObj* RpDMorphAtomicTimeAdd(RpAtomicObj* atomic, float step);
RpAtomicObj* RpDMorphAtomicSetAnimLoopCallback(RpAtomicObj* atomic, RpDMorphAnimLoopCallback callback, void* data);

DMorphAnimation* RpDMorphAnimationMake(uint32_t targetCount);
DMorphAnimation* RpDMorphAnimationFramesMake(DMorphAnimation* animation, uint32_t target, uint32_t frameCount);
void RpDMorphAnimationFree(DMorphAnimation* animation);
DMorphAnimation* RpDMorphAnimationChunkRead(Stream* stream);
DMorphAnimation* RpDMorphAnimationLoad(const char* fileName);

// Adds weight x each position delta of the target to the vertices its map names.
void RpDMorphTargetApplyPositions(const RpDMorphTarget* target, float weight, Vector3* vertices, int32_t vertexCount);
