// KV2Manager: one node that draws a whole world sector or atomic: it opens the object,
// instances each mesh with the material-instance step, lets an optional callback add
// data, and sends the mesh with the bridge.
#include <cstring>

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmaterial.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rpworldobj.h"

namespace {

constexpr uint32_t kNative = 0x01000000u;

KV2ManagerNodeData* Data(RxPipelineNodeObj* node) {
  return node ? static_cast<KV2ManagerNodeData*>(node->privateData) : nullptr;
}

int32_t ManagerInit(RxPipelineNodeObj* node) {
  KV2ManagerNodeData* d = Data(node);
  if (!d) return 0;
  KV2ObjAllInOneInit(&d->object);
  if (!KV2MatInstanceSettingsInit(node, &d->instance)) return 0;
  const int32_t ok = KV2MatBridgeInit(&d->bridge);
  d->meshCallback = nullptr;
  d->objectEnd = nullptr;
  const uint8_t per[6] = {1, 2, 1, 1, 3, 1}, carried[6] = {0, 1, 0, 2, 2, 0};
  std::memcpy(d->verticesPerSource, per, 6);
  std::memcpy(d->carried, carried, 6);
  return ok;
}

int32_t Draw(RxPipelineNodeObj* node, uint32_t kind, void* object) {
  KV2ManagerNodeData* d = Data(node);
  if (!d || !object) return 0;
  KV2DMASessionRecord r{};
  r.kind = kind;
  r.object = object;
  RpMeshHeaderObj* header;
  ResourceEntry*** table;
  bool native;
  RpAtomicObj* atomic = nullptr;
  if (kind == 0) {
    auto* sector = static_cast<RpWorldSectorObj*>(object);
    const RpWorldObj* w = RpSectorWorldFind(sector);
    native = w && (w->flags & kNative);
    if (!sector->numVertices && !native) return 0;
    header = sector->mesh;
    table = KV2SectorTable(sector);
  } else {
    atomic = static_cast<RpAtomicObj*>(object);
    RpGeometryObj* g = atomic->geometry;
    if (!g) return 0;
    native = (g->flags & kNative) != 0;
    if (!g->numVertices && !native) return 0;
    header = g->mesh;
    table = g->numMorphTargets == 1 ? KV2GeometryTable(g) : KV2AtomicTable(atomic);
  }
  int32_t result = KV2ObjAllInOneObjectOpen(&r, &d->object);
  const uint32_t meshes = header ? header->numMeshes : 0;
  if (table && (!*table || uint32_t(reinterpret_cast<uintptr_t>((*table)[0])) != meshes))
    RxKV2ResEntryTableReset(table, meshes);
  if (!table || !*table) return 0;
  const Kv2VuDriverState* v = RwKv2VuStateGet();
  for (uint32_t i = 0; i < meshes; ++i) {
    KV2Mesh mesh{&RpMeshHeaderMeshes(header)[i], &(*table)[1 + i]};
    const RpMaterialObj* material = mesh.mesh->material;
    if (!d->bridge.flag && material && material->texture && material->texture->raster != v->lastRaster)
      RwKv2TexCachePrepare(material->texture->raster);
    void* arguments[2 + KV2ClusterKinds] = {&mesh, &r};
    if (native) {
      if (d->meshCallback) result = d->meshCallback(arguments, 2);
    } else {
      result = KV2MatInstanceMesh(&r, &mesh, &d->instance);
      if (d->meshCallback) {
        int32_t n = 2;
        if (*mesh.slot)
          for (uint32_t k = 0; k < d->instance.visibleCount; ++k)
            arguments[n++] = KV2InstanceOf(*mesh.slot)->visible[k].data;
        result = d->meshCallback(arguments, n);
      }
    }
    if (result) KV2MatBridgeMesh(&r, &mesh, &d->bridge);
  }
  if (atomic) {
    atomic->interpolator.flags &= ~1u;
    atomic->geometry->lockedSinceLastInst = 0;
  }
  if (d->objectEnd) d->objectEnd(&r);
  return 1;
}

int32_t SectorBody(RxPipelineNodeObj* node, const RxPipelineParams* p) { return Draw(node, 0, p ? p->data : nullptr); }
int32_t AtomicBody(RxPipelineNodeObj* node, const RxPipelineParams* p) { return Draw(node, 1, p ? p->data : nullptr); }

RxNodeDefObj g_sector{"KV2ManagerWorldSector.csl", SectorBody, nullptr, nullptr, ManagerInit, nullptr, nullptr,
                      nullptr, 0, nullptr, nullptr, 0, nullptr, sizeof(KV2ManagerNodeData), 0, 0};
RxNodeDefObj g_atomic{"KV2ManagerAtomic.csl", AtomicBody, nullptr, nullptr, ManagerInit, nullptr, nullptr,
                      nullptr, 0, nullptr, nullptr, 0, nullptr, sizeof(KV2ManagerNodeData), 0, 0};

// Runs a bridge setter on the bridge settings inside the node's private data.
template <typename Setter>
RxPipelineNodeObj* OnBridge(RxPipelineNodeObj* node, Setter set) {
  KV2ManagerNodeData* d = Data(node);
  if (!d) return nullptr;
  void* kept = node->privateData;
  node->privateData = &d->bridge;
  RxPipelineNodeObj* result = set(node);
  node->privateData = kept;
  return result;
}

}  // namespace

RxNodeDefObj* RxKV2ManagerNodeDefGet(int32_t kind) {
  switch (kind) {
    case 0: return &g_sector;
    case 1: return &g_atomic;
    default: return nullptr;  // the immediate-mode manager is not built
  }
}

RxPipelineNodeObj* RxKV2ManagerBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t strip,
                                              uint32_t list) {
  return RxKV2MatInstanceBufferSizesSet(node, stride, strip, list);
}

RxPipelineNodeObj* RxKV2ManagerGenerateCluster(RxPipelineNodeObj* node, RxClusterDefObj* def, uint32_t kind) {
  return RxKV2MatInstanceGenerateCluster(node, def, kind);
}

RxPipelineNodeObj* RxKV2ManagerVUCodeSet(RxPipelineNodeObj* node, const uint32_t* array) {
  return OnBridge(node, [&](RxPipelineNodeObj* n) { return RxKV2MatBridgeVUCodeSet(n, array); });
}

RxPipelineNodeObj* RxKV2ManagerVifOffsetSet(RxPipelineNodeObj* node, uint32_t offset) {
  return OnBridge(node, [&](RxPipelineNodeObj* n) { return RxKV2MatBridgeVifOffsetSet(n, offset); });
}

RxPipelineNodeObj* RxKV2ManagerBridgeFlagSet(RxPipelineNodeObj* node, uint32_t flag) {
  return OnBridge(node, [&](RxPipelineNodeObj* n) { return RxKV2MatBridgeFlagSet(n, flag); });
}

RxPipelineNodeObj* RxKV2ManagerMeshCallbackSet(RxPipelineNodeObj* node, KV2ManagerMeshCallback callback) {
  KV2ManagerNodeData* d = Data(node);
  if (!d) return nullptr;
  d->meshCallback = callback;
  return node;
}

RxPipelineNodeObj* RxKV2ManagerObjectEndCallbackSet(RxPipelineNodeObj* node, KV2ManagerObjectEndCallback callback) {
  KV2ManagerNodeData* d = Data(node);
  if (!d) return nullptr;
  d->objectEnd = callback;
  return node;
}

RxPipelineNodeObj* RxKV2ManagerCodeIndexModeSet(RxPipelineNodeObj* node, uint32_t mode) {
  KV2ManagerNodeData* d = Data(node);
  if (!d) return nullptr;
  d->object.codeIndexMode = mode;
  return node;
}
