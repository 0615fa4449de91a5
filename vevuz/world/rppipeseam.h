// Where the world library's draws meet the pipeline kit. Atomics, world sectors,
// worlds and materials hold pipeline pointers; running a pipeline, making the default
// world pipelines and reading a pipeline's owner belong to the kit, which installs
// itself here. Until a kit is installed, runs are recorded in a small log so drawing
// can be observed.
#pragma once

#include <cstdint>

struct RxPipelineObj;

enum RpPipelineKind : int32_t { RpPipelineAtomic = 0, RpPipelineWorldSector = 1, RpPipelineMaterial = 2 };
// Per kind three slots: current default, generic, platform (console).
enum RpPipelineSlot : int32_t { RpSlotDefault = 0, RpSlotGeneric = 1, RpSlotPlatform = 2 };

struct RpPipelineKit {
  bool (*create)();   // makes the default world pipelines into the slots; false fails the world module's open
  void (*destroy)();  // tears them down and clears the slots
  // Runs the pipeline over the object with a fresh heap; null when the run failed.
  RxPipelineObj* (*run)(RxPipelineObj* pipeline, void* object);
  // The plugin that made the pipeline and its data word (pipeline-rights stream data).
  bool (*owner)(const RxPipelineObj* pipeline, int32_t* pluginId, uint32_t* pluginData);
  RxPipelineObj** slots;  // 9 pointers: kind * 3 + slot
};

// Installs the kit (copied); null puts back the recording stand-in.
void RpPipelineKitSet(const RpPipelineKit* kit);
const RpPipelineKit* RpPipelineKitGet();

RxPipelineObj* RpPipelineSlotGet(int32_t kind, int32_t slot);
void RpPipelineSlotSet(int32_t kind, int32_t slot, RxPipelineObj* pipeline);

// Select the pipeline used when an object has none of its own; null selects the
// platform pipeline of that kind, or the generic one when there is no platform one.
RxPipelineObj* RpAtomicPipelineDefaultSet(RxPipelineObj* pipeline);
RxPipelineObj* RpWorldSectorPipelineDefaultSet(RxPipelineObj* pipeline);
RxPipelineObj* RpMaterialPipelineDefaultSet(RxPipelineObj* pipeline);
RxPipelineObj* RpAtomicPipelineDefaultGet();
RxPipelineObj* RpWorldSectorPipelineDefaultGet();
RxPipelineObj* RpMaterialPipelineDefaultGet();

// Runs a pipeline of the given kind over an object through the kit (true on success).
bool RpPipelineRun(int32_t kind, RxPipelineObj* pipeline, void* object);
// Owner of a pipeline for the rights data: false when it has none (or no kit).
bool RpPipelineOwnerGet(const RxPipelineObj* pipeline, int32_t* pluginId, uint32_t* pluginData);

// Built and torn down by the world module's open and close.
bool RpWorldPipelinesCreate();
void RpWorldPipelinesDestroy();

// The stand-in's record of runs, oldest first; it keeps the last 256.
struct RpPipelineRunRecord {
  int32_t kind;
  RxPipelineObj* pipeline;
  void* object;
};
int32_t RpPipelineRunLogCount();
// For the world library's tests, which draw without the kit.
const RpPipelineRunRecord* RpPipelineRunLogAt(int32_t index);
void RpPipelineRunLogClear();
// Makes the stand-in fail runs of the given object (null: none fails).
void RpPipelineRunLogFailOn(void* object);
