// The generic atomic, world-sector and material pipelines, and the services through
// which the world library runs pipelines.
#include <initializer_list>

#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rppipeseam.h"

namespace {

constexpr uint32_t kWorldOwner = 2;

bool (*platformCreate)() = nullptr;
void (*platformDestroy)() = nullptr;

// The table is read as one flat array of pipeline pointers, three slots per kind, so an entry sits
// at kind * 3 + slot.
RxPipelineObj** Slots() { return reinterpret_cast<RxPipelineObj**>(RxPipelineKitWorldPipelines()); }

// The append call takes a null-terminated argument list: a three-node pipeline ends at the null
// default of d, and the typed null after f ends a full list of six. A failure at any step frees
// the pipeline, so callers get a finished one or null.
RxPipelineObj* Build(RxNodeDefObj* a, RxNodeDefObj* b, RxNodeDefObj* c, RxNodeDefObj* d = nullptr,
                     RxNodeDefObj* e = nullptr, RxNodeDefObj* f = nullptr) {
  RxPipelineObj* p = RxPipelineMake();
  if (!p) return nullptr;
  p->pluginId = kWorldOwner;
  if (RxPipelineEditBegin(p) && RxPipelineNodesAppend(p, nullptr, a, b, c, d, e, f, static_cast<RxNodeDefObj*>(nullptr)) &&
      RxPipelineEditEnd(p))
    return p;
  RxPipelineFree(p);
  return nullptr;
}

// The console's sets go first, while the generic pipelines still exist. Default slots are only
// cleared, because they may alias the generic pipeline, which is freed once through its own slot.
// Create also calls this after a partial build, possibly before platformCreate has run.
void Destroy() {
  if (platformDestroy) platformDestroy();
  RxPipelineObj** slots = Slots();
  for (int32_t kind : {RpPipelineWorldSector, RpPipelineAtomic, RpPipelineMaterial}) {
    RxPipelineObj*& generic = slots[kind * 3 + RpSlotGeneric];
    slots[kind * 3 + RpSlotDefault] = nullptr;
    RxPipelineFree(generic);
    generic = nullptr;
  }
}

bool Create() {
  RxPipelineObj** slots = Slots();
  RxPipelineObj* material = Build(RxTransformNodeDefGet(), RxCullTriangleNodeDefGet(), RxLightNodeDefGet(),
                                  RxPostLightNodeDefGet(), RxClipTriangleNodeDefGet(), RxSubmitTriangleNodeDefGet());
  // Stored even when null, so that Destroy finds no stale pointer after a failed build.
  slots[RpPipelineMaterial * 3 + RpSlotGeneric] = slots[RpPipelineMaterial * 3 + RpSlotDefault] = material;
  RxPipelineObj* atomic =
      material ? Build(RxAtomicInstanceNodeDefGet(), RxAtomicEnumerateLightsNodeDefGet(), RxMaterialScatterNodeDefGet())
               : nullptr;
  slots[RpPipelineAtomic * 3 + RpSlotGeneric] = slots[RpPipelineAtomic * 3 + RpSlotDefault] = atomic;
  RxPipelineObj* sector = atomic ? Build(RxWorldSectorInstanceNodeDefGet(), RxWorldSectorEnumerateLightsNodeDefGet(),
                                         RxMaterialScatterNodeDefGet())
                                 : nullptr;
  slots[RpPipelineWorldSector * 3 + RpSlotGeneric] = slots[RpPipelineWorldSector * 3 + RpSlotDefault] = sector;
  // The console's own sets follow the generic ones and become the defaults.
  if (sector && (!platformCreate || platformCreate())) return true;
  Destroy();
  return false;
}

RxPipelineObj* Run(RxPipelineObj* pipeline, void* object) { return RxPipelineRun(pipeline, object, 1); }

// Either out pointer may be null; without a pipeline both outputs stay untouched.
bool Owner(const RxPipelineObj* pipeline, int32_t* pluginId, uint32_t* pluginData) {
  if (!pipeline) return false;
  if (pluginId) *pluginId = int32_t(pipeline->pluginId);
  if (pluginData) *pluginData = pipeline->pluginData;
  return true;
}

}  // namespace

void RxWorldPipelineKitInstall() {
  RpPipelineKit kit{Create, Destroy, Run, Owner, Slots()};
  RpPipelineKitSet(&kit);
}

// Only stores the hooks. Create reads its hook when it runs, so set them before that.
void RxWorldPlatformPipesSet(bool (*create)(), void (*destroy)()) {
  platformCreate = create;
  platformDestroy = destroy;
}

void RxWorldPipelineKitRemove() { RpPipelineKitSet(nullptr); }
