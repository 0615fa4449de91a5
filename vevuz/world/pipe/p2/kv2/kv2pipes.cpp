// The console's pipeline sets for materials, atomics and world sectors (the packet-driven
// "Vanilla" and "AllInOne" pipelines, the KV2Manager pipelines and the KV2All pipelines),
// built when the world library makes its default pipelines; the KV2All ones and
// "KV2AllMatMaterial" become the defaults.
#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rppipeseam.h"
#include "vevuz/world/rpworldmod.h"

namespace {

// Builds, installs and frees the pipelines kept in g_pipes. Materials, atomics and world sectors
// each have a create function that makes the packet-driven (and manager) pipelines first and the
// KV2All one last. SetBuild puts only that last one in the library's platform slot; the others
// just stay in g_pipes until Teardown frees them. A null anywhere in a set takes the whole set
// down. KV2ConsoleInstall merely registers the create and destroy functions, so pipelines are
// built when the world library calls back: materials, atomics, then sectors, undone in reverse.
constexpr uint32_t kWorldOwner = 2;

// One slot per pipeline of the three sets, in the order of the enum below.
RxPipelineObj* g_pipes[10] = {};
// The first three values double as row numbers of the table in Teardown, so they must stay 0, 1
// and 2. The last value is 9, which fills the ten slots of g_pipes exactly; a new entry needs a
// larger array.
enum : int {
  kMaterial,
  kAtomic,
  kSector,
  kManagerAtomic,
  kManagerSector,
  kVanillaMaterial,
  kVanillaAtomic,
  kAllInOneAtomic,
  kVanillaSector,
  kAllInOneSector
};

// The material-instance node of a packet-driven pipeline: the four clusters and sizes.
bool InstanceSettings(RxPipelineObj* p) {
  // Looked up by name because its position varies: appended second behind an object node, but
  // first in "VanillaMaterial".
  RxPipelineNodeObj* n = RxPipelineNodeLookup(p, RxKV2MatInstanceNodeDefGet()->name, nullptr, nullptr);
  return n && RxKV2MatInstanceGenerateCluster(n, &RxClKV2xyz, KV2ClusterXyz) &&
         RxKV2MatInstanceGenerateCluster(n, &RxClKV2uv, KV2ClusterUv) &&
         RxKV2MatInstanceGenerateCluster(n, &RxClKV2rgba, KV2ClusterRgba) &&
         RxKV2MatInstanceGenerateCluster(n, &RxClKV2normal, KV2ClusterNormal) &&
         RxKV2MatInstanceBufferSizesSet(n, 4, 69, 23);
}

void Free(int which) {
  RxPipelineFree(g_pipes[which]);
  g_pipes[which] = nullptr;
}

void Fail(const char*) { RwErrorPostCode(kWorldOwner, int32_t(0x80000006u)); }

// Returns a pipeline still open for editing with `def` as its one node, or null with nothing left
// to free. It posts no error itself; callers pass the null on to Close, which does.
RxPipelineObj* Open(RxNodeDefObj* def) {
  RxPipelineObj* p = RxPipelineMake();
  if (!p) return nullptr;
  p->pluginId = kWorldOwner;
  if (RxPipelineEditBegin(p) && RxPipelineNodesAppend(p, nullptr, def, static_cast<RxNodeDefObj*>(nullptr))) return p;
  RxPipelineFree(p);
  return nullptr;
}

// Ends the edit and hands the pipeline back. On failure it frees the pipeline and posts the error.
// Given null it only posts, so the builders also use Close(nullptr, name) as their common failure
// exit, after freeing what they hold.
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
  // Clusters and buffer sizes are set while the pipeline is still open; the VIF offset and the
  // callbacks wait until Close has succeeded. The sizes 4, 69, 23 and the offset 276 also appear
  // in the packet and manager builders, so a change here alone leaves those on the old values.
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
  // Fetched again rather than reused, so the code does not depend on the node array staying put
  // when the edit ends.
  n = &p->nodes[0];
  RxKV2AllMatVifOffsetSet(n, 276);
  RxKV2AllMatCallbackSet(n, KV2CbStaleTest, reinterpret_cast<void*>(KV2AllMeshStaleTest));
  RxKV2AllMatCallbackSet(n, KV2CbAlloc, reinterpret_cast<void*>(KV2AllResEntryAlloc));
  RxKV2AllMatCallbackSet(n, KV2CbInstance, reinterpret_cast<void*>(KV2AllInstance));
  RxKV2AllMatCallbackSet(n, KV2CbSend, reinterpret_cast<void*>(KV2AllMatBridge));
  return p;
}

RxPipelineObj* ObjectBuild(const char* name, KV2ObjectSetupCallback setup) {
  // A null from Open passes straight through Close, which posts the error, so one check covers
  // both steps.
  RxPipelineObj* p = Close(Open(RxKV2AllNodeDefGet()), name);
  if (!p) return nullptr;
  RxKV2AllCallbackSet(&p->nodes[0], 1, reinterpret_cast<void*>(setup));
  RxKV2AllCallbackSet(&p->nodes[0], 2, nullptr);
  return p;
}

void Teardown(int which, int32_t kind, RxPipelineObj* (*defaultSet)(RxPipelineObj*)) {
  // The slot and the default are reset before the free, so that neither is left naming a freed
  // pipeline.
  RpPipelineSlotSet(kind, RpSlotPlatform, nullptr);
  defaultSet(nullptr);
  // The slot may already be empty, after a failed build or an earlier Teardown, so this relies on
  // RxPipelineFree accepting null.
  RxPipelineFree(g_pipes[which]);
  g_pipes[which] = nullptr;
  // Row `which` lists the other pipelines of the set, with -1 for no entry. For kAtomic (1) the
  // loop frees slots 3, 7 and 6; for kMaterial (0) only slot 5.
  const int extra[3][3] = {{kVanillaMaterial, -1, -1},
                           {kManagerAtomic, kAllInOneAtomic, kVanillaAtomic},
                           {kManagerSector, kAllInOneSector, kVanillaSector}};
  for (int e : extra[which])
    if (e >= 0) Free(e);
}

// Takes ownership of `pipe`. A null `pipe` means some part of the set failed: Teardown then frees
// whatever parts were already stored in g_pipes, so a false return leaves nothing of the set
// behind.
bool SetBuild(int which, int32_t kind, RxPipelineObj* pipe, const char* setName,
              RxPipelineObj* (*defaultSet)(RxPipelineObj*)) {
  g_pipes[which] = pipe;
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

// "VanillaMaterial" (no object node), "AllInOne..." (object node, instancing, bridge)
// or "Vanilla..." (object node only).
RxPipelineObj* KV2PacketPipelineCreate(const char* name, RxNodeDefObj* object, bool instancing) {
  // The caller owns the result, which is not installed in any slot.
  RxPipelineObj* p = RxPipelineMake();
  if (!p) return nullptr;
  p->pluginId = 2;
  // Each later step runs only while `ok` holds, so every failure after the allocation reaches the
  // single free and error post below.
  bool ok = RxPipelineEditBegin(p) != nullptr;
  if (ok && object && instancing)
    ok = RxPipelineNodesAppend(p, nullptr, object, RxKV2MatInstanceNodeDefGet(), RxKV2MatBridgeNodeDefGet(),
                               static_cast<RxNodeDefObj*>(nullptr));
  else if (ok && object)
    ok = RxPipelineNodesAppend(p, nullptr, object, static_cast<RxNodeDefObj*>(nullptr));
  else if (ok)
    ok = RxPipelineNodesAppend(p, nullptr, RxKV2MatInstanceNodeDefGet(), RxKV2MatBridgeNodeDefGet(),
                               static_cast<RxNodeDefObj*>(nullptr));
  // InstanceSettings has to come before RxPipelineEditEnd, and is skipped for the object-only
  // form, which has no instance node to find.
  ok = ok && (!instancing || InstanceSettings(p)) && RxPipelineEditEnd(p);
  if (!ok) {
    RxPipelineFree(p);
    RwErrorPostCode(2, int32_t(0x80000006u));
    (void)name;
    return nullptr;
  }
  if (instancing)
    RxKV2MatBridgeVifOffsetSet(RxPipelineNodeLookup(p, RxKV2MatBridgeNodeDefGet()->name, nullptr, nullptr), 276);
  // nodes[0] is the object node only when one was given; in "VanillaMaterial" it would be the
  // instance node, hence the test on `object` here and below.
  if (object && instancing) RxKV2ObjAllInOneOwnPipelineSet(&p->nodes[0], 1);
  // Programs are chosen by the code arrays' own rule (lines, parallel camera, culling);
  // the transform kind itself as the index would pick line or parallel programs for
  // triangles seen by a perspective camera.
  if (object) RxKV2ManagerCodeIndexModeSet(&p->nodes[0], 1);
  return p;
}

// `kind` selects the node definition: 1 for atomics, 0 for world sectors. The caller owns the
// result.
RxPipelineObj* KV2ManagerPipelineCreate(const char* name, int32_t kind) {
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

bool KV2MaterialPipesCreate() {
  g_pipes[kVanillaMaterial] = KV2PacketPipelineCreate("VanillaMaterial", nullptr, true);
  // KV2PacketPipelineCreate has already posted the error; passing null makes SetBuild clean up and
  // return false without building the main pipeline.
  if (!g_pipes[kVanillaMaterial])
    return SetBuild(kMaterial, RpPipelineMaterial, nullptr, "KV2 material pipes", RpMaterialPipelineDefaultSet);
  return SetBuild(kMaterial, RpPipelineMaterial, MaterialBuild(), "KV2 material pipes", RpMaterialPipelineDefaultSet);
}

bool KV2AtomicPipesCreate() {
  g_pipes[kVanillaAtomic] = KV2PacketPipelineCreate("VanillaAtomic", RxKV2ObjAllInOneNodeDefGet(1), false);
  g_pipes[kAllInOneAtomic] = KV2PacketPipelineCreate("AllInOneAtomic", RxKV2ObjAllInOneNodeDefGet(1), true);
  g_pipes[kManagerAtomic] = KV2ManagerPipelineCreate("KV2ManagerAtomic", 1);
  // The three are all attempted before this check, so some may exist when another failed;
  // SetBuild's Teardown frees those.
  if (!g_pipes[kVanillaAtomic] || !g_pipes[kAllInOneAtomic] || !g_pipes[kManagerAtomic])
    return SetBuild(kAtomic, RpPipelineAtomic, nullptr, "KV2 stomic pipes", RpAtomicPipelineDefaultSet);
  return SetBuild(kAtomic, RpPipelineAtomic, ObjectBuild("KV2AllAtomic", KV2AllAtomicObjectSetup), "KV2 stomic pipes",
                  RpAtomicPipelineDefaultSet);
}

bool KV2SectorPipesCreate() {
  g_pipes[kVanillaSector] = KV2PacketPipelineCreate("VanillaWorldSector", RxKV2ObjAllInOneNodeDefGet(0), false);
  g_pipes[kAllInOneSector] = KV2PacketPipelineCreate("AllInOneWorldSector", RxKV2ObjAllInOneNodeDefGet(0), true);
  g_pipes[kManagerSector] = KV2ManagerPipelineCreate("KV2ManagerWorldSector", 0);
  if (!g_pipes[kVanillaSector] || !g_pipes[kAllInOneSector] || !g_pipes[kManagerSector])
    return SetBuild(kSector, RpPipelineWorldSector, nullptr, "KV2 sector pipes", RpWorldSectorPipelineDefaultSet);
  return SetBuild(kSector, RpPipelineWorldSector, ObjectBuild("KV2AllWorldSector", KV2AllSectorObjectSetup),
                  "KV2 sector pipes", RpWorldSectorPipelineDefaultSet);
}

void KV2MaterialPipesDestroy() { Teardown(kMaterial, RpPipelineMaterial, RpMaterialPipelineDefaultSet); }
void KV2AtomicPipesDestroy() { Teardown(kAtomic, RpPipelineAtomic, RpAtomicPipelineDefaultSet); }
void KV2SectorPipesDestroy() { Teardown(kSector, RpPipelineWorldSector, RpWorldSectorPipelineDefaultSet); }

bool KV2PlatformPipesCreate() {
  RwKv2VuStateReset();
  // Must follow the reset, which could otherwise discard it.
  RwKv2VuStateGet()->defaultCodeArray = KV2BuiltInCodeArray();
  plat::Vu1Attach(true);
  if (!KV2MaterialPipesCreate()) return false;
  // A failed create has already torn down its own set, so only the materials remain to be undone.
  if (!KV2AtomicPipesCreate()) {
    KV2MaterialPipesDestroy();
    return false;
  }
  // Two failures share this exit. If the sectors failed, their set is already empty and its
  // Teardown runs a second time on null slots; if the immediate-mode install failed, the sector
  // set is still in place and is freed here.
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

// The hooks are registered only once both attachments succeed, so a false return leaves them as
// they were.
bool KV2ConsoleInstall() {
  if (!KV2InstanceExtensionsAttach() || !KV2NativeStreamAttach()) return false;
  RxWorldPlatformPipesSet(KV2PlatformPipesCreate, KV2PlatformPipesDestroy);
  RpWorldInstanceDataFreeSet(KV2GeometryInstanceDataFree, KV2SectorInstanceDataFree);
  return true;
}
