#include "vevuz/world/rppipeseam.h"

#include <cstddef>

namespace {

constexpr int32_t kLogSize = 256;

RxPipelineObj* standInSlots[9] = {};
RpPipelineRunRecord runLog[kLogSize];
// Not capped at kLogSize, since the position of the oldest record is worked out from it.
int32_t runCount = 0;  // runs recorded since the last clear
void* failOn = nullptr;

RxPipelineObj* RecordRun(RxPipelineObj* pipeline, void* object) {
  if (object == failOn && failOn) return nullptr;
  // The stand-in has no pipelines of its own: a successful run is any non-null answer.
  return pipeline ? pipeline : reinterpret_cast<RxPipelineObj*>(object);
}

bool NoOwner(const RxPipelineObj*, int32_t* pluginId, uint32_t* pluginData) {
  *pluginId = 0;
  *pluginData = 0;
  return false;
}

bool CreateNothing() { return true; }
// Creates nothing, but still clears the slots, which may have been set from outside.
void DestroyNothing() {
  for (RxPipelineObj*& slot : standInSlots) slot = nullptr;
}

const RpPipelineKit standIn{CreateNothing, DestroyNothing, RecordRun, NoOwner, standInSlots};
RpPipelineKit kit = standIn;

// Each kind owns three neighbouring slots, so kind 1 uses 3 to 5. The result is null when a null
// request finds both the platform and the generic slot empty.
RxPipelineObj* DefaultSet(int32_t kind, RxPipelineObj* pipeline) {
  RxPipelineObj** slots = kit.slots + kind * 3;
  if (!pipeline) pipeline = slots[RpSlotPlatform] ? slots[RpSlotPlatform] : slots[RpSlotGeneric];
  slots[RpSlotDefault] = pipeline;
  return pipeline;
}

}  // namespace

void RpPipelineKitSet(const RpPipelineKit* newKit) { kit = newKit ? *newKit : standIn; }
const RpPipelineKit* RpPipelineKitGet() { return &kit; }

RxPipelineObj* RpPipelineSlotGet(int32_t kind, int32_t slot) { return kit.slots[kind * 3 + slot]; }
void RpPipelineSlotSet(int32_t kind, int32_t slot, RxPipelineObj* pipeline) { kit.slots[kind * 3 + slot] = pipeline; }

RxPipelineObj* RpAtomicPipelineDefaultSet(RxPipelineObj* p) { return DefaultSet(RpPipelineAtomic, p); }
RxPipelineObj* RpWorldSectorPipelineDefaultSet(RxPipelineObj* p) { return DefaultSet(RpPipelineWorldSector, p); }
RxPipelineObj* RpMaterialPipelineDefaultSet(RxPipelineObj* p) { return DefaultSet(RpPipelineMaterial, p); }
RxPipelineObj* RpAtomicPipelineDefaultGet() { return RpPipelineSlotGet(RpPipelineAtomic, RpSlotDefault); }
RxPipelineObj* RpWorldSectorPipelineDefaultGet() { return RpPipelineSlotGet(RpPipelineWorldSector, RpSlotDefault); }
RxPipelineObj* RpMaterialPipelineDefaultGet() { return RpPipelineSlotGet(RpPipelineMaterial, RpSlotDefault); }

// The run is logged before it is tried, so runs made to fail appear in the log too.
bool RpPipelineRun(int32_t kind, RxPipelineObj* pipeline, void* object) {
  if (kit.run == RecordRun) {
    runLog[runCount % kLogSize] = RpPipelineRunRecord{kind, pipeline, object};
    ++runCount;
  }
  return kit.run(pipeline, object) != nullptr;
}

// Both outputs are zeroed first, so they are defined even for a null pipeline or a kit without an
// owner function.
bool RpPipelineOwnerGet(const RxPipelineObj* pipeline, int32_t* pluginId, uint32_t* pluginData) {
  *pluginId = 0;
  *pluginData = 0;
  return pipeline && kit.owner && kit.owner(pipeline, pluginId, pluginData);
}

bool RpWorldPipelinesCreate() {
  if (!kit.create) return true;
  if (kit.create()) return true;
  // A kit's destroy must cope with pipelines that were only partly created.
  RpWorldPipelinesDestroy();
  return false;
}

void RpWorldPipelinesDestroy() {
  if (kit.destroy) kit.destroy();
}

int32_t RpPipelineRunLogCount() { return runCount < kLogSize ? runCount : kLogSize; }

const RpPipelineRunRecord* RpPipelineRunLogAt(int32_t index) {
  int32_t count = RpPipelineRunLogCount();
  if (index < 0 || index >= count) return nullptr;
  // After 258 runs the count is 256 and first is 2, so index 0 reads entry 2 and index 255 wraps
  // round to entry 1.
  int32_t first = runCount - count;
  return &runLog[(first + index) % kLogSize];
}

// The object set by RpPipelineRunLogFailOn stays in force after a clear.
void RpPipelineRunLogClear() { runCount = 0; }
void RpPipelineRunLogFailOn(void* object) { failOn = object; }
