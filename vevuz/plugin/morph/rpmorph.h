// Morph plugin: a geometry with several morph targets carries a chain of interpolators,
// timed blends from one target to another (plugin chunk 0x105 of the geometry), and each
// atomic keeps which interpolator it plays and how far in. Copying an atomic hands its
// state to the copy's own morph interpolator.
#pragma once

#include <cstdint>

#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"

constexpr int32_t rwID_MORPHPLUGIN = 0x105;

struct RpMorphInterpolatorObj {
  uint32_t flags;
  int16_t startMorphTarget;
  int16_t endMorphTarget;
  float time;
  float recipTime;
  RpMorphInterpolatorObj* next;  // into the same array
};

typedef float (*RpMorphGeometryCallBack)(RpAtomicObj* atomic, float leftover);

// The geometry's interpolators.
struct RpMorphGeometryData {
  int32_t count;
  // Part of the geometry's interpolator record; nothing in the game advances morph time.
  RpMorphGeometryCallBack endCallback;
  RpMorphInterpolatorObj* interpolators;
};
// What an atomic plays.
struct RpMorphAtomicData {
  RpMorphInterpolatorObj* current;
  float position;
  RpGeometryObj* geometry;  // whose array `current` points into
};

bool RpMorphInstall();

RpMorphGeometryData* RpMorphGeometryDataGet(const RpGeometryObj* geometry);
RpMorphAtomicData* RpMorphAtomicDataGet(const RpAtomicObj* atomic);
// Replaces the geometry's interpolators by `count` zeroed ones; null on allocation failure.
RpGeometryObj* RpMorphGeometryInterpolatorsMake(RpGeometryObj* geometry, int32_t count);
// The default end callback: on to the next interpolator; the leftover time less the
// finished one's, 0 when negative.
float RpMorphInterpolatorNext(RpAtomicObj* atomic, float leftover);
// Body size of the geometry's chunk: 4 + 20n.
int32_t RpMorphGeometryStreamSize(const RpGeometryObj* geometry);
