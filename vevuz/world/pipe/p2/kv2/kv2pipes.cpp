// The console's pipeline sets: "KV2AllMatMaterial" for materials, and for atomics and
// world sectors the KV2Manager pipelines and the KV2All pipelines, built when the world
// library makes its default pipelines; the KV2All ones become the defaults.
#include <cstring>

#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rppipeseam.h"
#include "vevuz/world/rpworldmod.h"

namespace {

constexpr uint32_t kWorldOwner = 2;

struct Named {
  const char* name;
  RxPipelineObj* pipeline;
};
Named g_pipes[] = {{"KV2AllMatMaterial", nullptr},     {"KV2AllAtomic", nullptr},
                   {"KV2AllWorldSector", nullptr},     {"KV2ManagerAtomic", nullptr},
                   {"KV2ManagerWorldSector", nullptr}};
enum : int { kMaterial, kAtomic, kSector, kManagerAtomic, kManagerSector };

void Fail(const char*) { RwErrorPostCode(kWorldOwner, int32_t(0x80000006u)); }

RxPipelineObj* Open(RxNodeDefObj* def) {
  RxPipelineObj* p = RxPipelineMake();
  if (!p) return nullptr;
  p->pluginId = kWorldOwner;
  if (RxPipelineEditBegin(p) && RxPipelineNodesAppend(p, nullptr, def, static_cast<RxNodeDefObj*>(nullptr))) return p;
  RxPipelineFree(p);
  return nullptr;
}

RxPipelineObj* Close(RxPipelineObj* p, const char* name) {
  if (p && RxPipelineEditEnd(p)) return p;
  if (p) RxPipelineFree(p);
  Fail(name);
  return nullptr;
}

RxPipelineObj* MaterialBuild() {
  const char* name = "KV2AllMatMaterial";
  RxPipelineObj* p = Open(RxKV2AllMatNodeDefGet());
  if (!p) return Close(nullptr, name);
  RxPipelineNodeObj* n = &p->nodes[0];
  const bool ok = RxKV2AllMatGenerateCluster(n, &RxClKV2xyz, KV2ClusterXyz) &&
                  RxKV2AllMatGenerateCluster(n, &RxClKV2uv, KV2ClusterUv) &&
                  RxKV2AllMatGenerateCluster(n, &RxClKV2rgba, KV2ClusterRgba) &&
                  RxKV2AllMatGenerateCluster(n, &RxClKV2normal, KV2ClusterNormal) &&
                  RxKV2AllMatTriBufferSizesSet(n, 4, 69, 23);
  if (!ok) {
    RxPipelineFree(p);
    return Close(nullptr, name);
  }
  if (!Close(p, name)) return nullptr;
  n = &p->nodes[0];
  RxKV2AllMatVifOffsetSet(n, 276);
  RxKV2AllMatCallbackSet(n, KV2CbStaleTest, reinterpret_cast<void*>(KV2AllMeshStaleTest));
  RxKV2AllMatCallbackSet(n, KV2CbAlloc, reinterpret_cast<void*>(KV2AllResEntryAlloc));
  RxKV2AllMatCallbackSet(n, KV2CbInstance, reinterpret_cast<void*>(KV2AllInstance));
  RxKV2AllMatCallbackSet(n, KV2CbSend, reinterpret_cast<void*>(KV2AllMatBridge));
  return p;
}

RxPipelineObj* ObjectBuild(const char* name, KV2ObjectSetupCallback setup) {
  RxPipelineObj* p = Close(Open(RxKV2AllNodeDefGet()), name);
  if (!p) return nullptr;
  RxKV2AllCallbackSet(&p->nodes[0], 1, reinterpret_cast<void*>(setup));
  RxKV2AllCallbackSet(&p->nodes[0], 2, nullptr);
  return p;
}

RxPipelineObj* ManagerBuild(const char* name, int32_t kind) {
  RxPipelineObj* p = Open(RxKV2ManagerNodeDefGet(kind));
  if (!p) return Close(nullptr, name);
  RxPipelineNodeObj* n = &p->nodes[0];
  const bool ok = RxKV2ManagerGenerateCluster(n, &RxClKV2xyz, KV2ClusterXyz) &&
                  RxKV2ManagerGenerateCluster(n, &RxClKV2uv, KV2ClusterUv) &&
                  RxKV2ManagerGenerateCluster(n, &RxClKV2rgba, KV2ClusterRgba) &&
                  RxKV2ManagerGenerateCluster(n, &RxClKV2normal, KV2ClusterNormal) &&
                  RxKV2ManagerBufferSizesSet(n, 4, 69, 23);
  if (!ok) {
    RxPipelineFree(p);
    return Close(nullptr, name);
  }
  if (!Close(p, name)) return nullptr;
  RxKV2ManagerVifOffsetSet(&p->nodes[0], 276);
  RxKV2ManagerCodeIndexModeSet(&p->nodes[0], 1);
  return p;
}

void Teardown(int which, int32_t kind, RxPipelineObj* (*defaultSet)(RxPipelineObj*)) {
  RpPipelineSlotSet(kind, RpSlotPlatform, nullptr);
  defaultSet(nullptr);
  RxPipelineFree(g_pipes[which].pipeline);
  g_pipes[which].pipeline = nullptr;
  const int manager = which == kAtomic ? kManagerAtomic : which == kSector ? kManagerSector : -1;
  if (manager >= 0) {
    RxPipelineFree(g_pipes[manager].pipeline);
    g_pipes[manager].pipeline = nullptr;
  }
}

bool SetBuild(int which, int32_t kind, RxPipelineObj* pipe, const char* setName,
              RxPipelineObj* (*defaultSet)(RxPipelineObj*)) {
  g_pipes[which].pipeline = pipe;
  if (!pipe) {
    Teardown(which, kind, defaultSet);
    RwErrorPostCode(kWorldOwner, int32_t(0x80000006u));
    (void)setName;
    return false;
  }
  RpPipelineSlotSet(kind, RpSlotPlatform, pipe);
  defaultSet(nullptr);
  return true;
}

}  // namespace

bool KV2MaterialPipesCreate() {
  return SetBuild(kMaterial, RpPipelineMaterial, MaterialBuild(), "KV2 material pipes", RpMaterialPipelineDefaultSet);
}

bool KV2AtomicPipesCreate() {
  g_pipes[kManagerAtomic].pipeline = ManagerBuild("KV2ManagerAtomic", 1);
  if (!g_pipes[kManagerAtomic].pipeline) return SetBuild(kAtomic, RpPipelineAtomic, nullptr, "KV2 stomic pipes", RpAtomicPipelineDefaultSet);
  return SetBuild(kAtomic, RpPipelineAtomic, ObjectBuild("KV2AllAtomic", KV2AllAtomicObjectSetup), "KV2 stomic pipes",
                  RpAtomicPipelineDefaultSet);
}

bool KV2SectorPipesCreate() {
  g_pipes[kManagerSector].pipeline = ManagerBuild("KV2ManagerWorldSector", 0);
  if (!g_pipes[kManagerSector].pipeline) return SetBuild(kSector, RpPipelineWorldSector, nullptr, "KV2 sector pipes", RpWorldSectorPipelineDefaultSet);
  return SetBuild(kSector, RpPipelineWorldSector, ObjectBuild("KV2AllWorldSector", KV2AllSectorObjectSetup),
                  "KV2 sector pipes", RpWorldSectorPipelineDefaultSet);
}

void KV2MaterialPipesDestroy() { Teardown(kMaterial, RpPipelineMaterial, RpMaterialPipelineDefaultSet); }
void KV2AtomicPipesDestroy() { Teardown(kAtomic, RpPipelineAtomic, RpAtomicPipelineDefaultSet); }
void KV2SectorPipesDestroy() { Teardown(kSector, RpPipelineWorldSector, RpWorldSectorPipelineDefaultSet); }

RxPipelineObj* KV2PipelineGet(const char* name) {
  for (const Named& n : g_pipes)
    if (std::strcmp(n.name, name) == 0) return n.pipeline;
  return nullptr;
}

bool KV2PlatformPipesCreate() {
  RwKv2VuStateReset();
  RwKv2VuStateGet()->defaultCodeArray = KV2BuiltInCodeArray();
  plat::Vu1Attach(true);
  if (!KV2MaterialPipesCreate()) return false;
  if (!KV2AtomicPipesCreate()) {
    KV2MaterialPipesDestroy();
    return false;
  }
  if (!KV2SectorPipesCreate() || !KV2FastIm3DPipelinesInstall()) {
    KV2SectorPipesDestroy();
    KV2AtomicPipesDestroy();
    KV2MaterialPipesDestroy();
    return false;
  }
  return true;
}

void KV2PlatformPipesDestroy() {
  KV2FastIm3DPipelinesRemove();
  KV2SectorPipesDestroy();
  KV2AtomicPipesDestroy();
  KV2MaterialPipesDestroy();
}

bool KV2ConsoleInstall() {
  if (!KV2InstanceExtensionsAttach() || !KV2NativeStreamAttach()) return false;
  RxWorldPlatformPipesSet(KV2PlatformPipesCreate, KV2PlatformPipesDestroy);
  return true;
}
