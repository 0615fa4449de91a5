// KV2Manager: one node that draws a whole world sector, atomic or immediate-mode primitive:
// it opens the object, instances each mesh with the material-instance step, lets an
// optional callback add data, and sends the mesh with the bridge.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gpu/dma.h"

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmaterial.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rpworldobj.h"

namespace {

constexpr uint32_t kNative = 0x01000000u;
constexpr uint32_t kCircularBytes = 65536;  // one block of the driver's circular DMA memory

KV2ManagerNodeData* Data(RxPipelineNodeObj* node) {
  return node ? static_cast<KV2ManagerNodeData*>(node->privateData) : nullptr;
}

int32_t KV2ManagerPipelineNodeInit(RxPipelineNodeObj* node) {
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

// The node's own cluster records of its visible clusters for one object: empty, bound to
// the pipeline's cluster and its attributes, and handed to the instancing step, which
// points them at each mesh's arrays; they go when the object is done.
struct LocalClusters {
  RxClusterObj records[KV2ClusterKinds];
  KV2MatInstanceNodeData* settings;
  LocalClusters(RxPipelineNodeObj* node, KV2MatInstanceNodeData* s) : records{}, settings(s) {
    for (uint32_t v = 0; v < s->visibleCount; ++v) {
      RxClusterObj& c = records[v];
      const int32_t slot = node->inputMap ? node->inputMap[s->visibleIndex[v]] : -1;
      c.clusterRef = slot >= 0 && node->slotClusterRefs ? node->slotClusterRefs[slot] : nullptr;
      c.attributes = c.clusterRef ? c.clusterRef->attributes
                                  : node->nodeDef->clusters[s->visibleIndex[v]].clusterDef->defaultAttributes;
      s->visibleClusters[v] = &c;
    }
  }
  ~LocalClusters() {
    for (uint32_t v = 0; v < settings->visibleCount; ++v) settings->visibleClusters[v] = nullptr;
  }
  // Before each mesh: nothing attached yet.
  void Empty() {
    for (uint32_t v = 0; v < settings->visibleCount; ++v) {
      RxClusterObj& c = records[v];
      c.flags = 0, c.stride = 0, c.data = c.currentData = nullptr, c.numAlloced = c.numUsed = 0;
    }
  }
  // The mesh callback's arguments after the mesh and the session record; their count.
  int32_t Arguments(void** arguments) const {
    int32_t n = 2;
    for (uint32_t v = 0; v < settings->visibleCount; ++v) arguments[n++] = records[v].data;
    return n;
  }
};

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
  LocalClusters local(node, &d->instance);
  for (uint32_t i = 0; i < meshes; ++i) {
    KV2Mesh mesh{&RpMeshHeaderMeshes(header)[i], &(*table)[1 + i]};
    const RpMaterialObj* material = mesh.mesh->material;
    if (!d->bridge.flag && material && material->texture && material->texture->raster != v->lastRaster)
      RwKv2TexCachePrepare(material->texture->raster);
    void* arguments[2 + KV2ClusterKinds] = {&mesh, &r};
    if (native) {
      if (d->meshCallback) result = d->meshCallback(arguments, 2);
    } else {
      local.Empty();
      result = KV2MatInstanceMesh(&r, &mesh, &d->instance);
      if (d->meshCallback) result = d->meshCallback(arguments, local.Arguments(arguments));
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

// An immediate-mode primitive is one mesh, instanced in passes that each fit one block of
// circular DMA memory. Each pass is described by its first instanced vertex (fans and
// polylines expanded over the whole primitive), so the caller's vertex and index arrays
// are only read.
struct Im3DBatch {
  RpMeshHeaderObj header;
  RpMeshObj mesh;  // directly behind the header, as mesh headers keep their meshes
};
static_assert(offsetof(Im3DBatch, mesh) == sizeof(RpMeshHeaderObj));

uint32_t PassFlags(uint32_t type) {
  switch (type) {
    case RwPrimTypeTriStrip: return 0x1;
    case RwPrimTypeLineList:
    case RwPrimTypePolyLine: return 0x4;  // a polyline goes as its segments
    case RwPrimTypePointList: return 0x10;
    default: return 0;  // lists, and fans expanded to lists
  }
}

// Whether `batches` batches of instanced data fit one block of circular DMA memory.
bool PassFits(KV2AllMatNodeData* layout, RpMeshHeaderObj* header, uint32_t vertices) {
  KV2AllObjectRecord q;
  std::memset(&q, 0, sizeof q);
  q.matData = layout;
  q.meshHeader = header;
  return KV2InstanceSizeGet(&q, vertices) + sizeof(ResourceEntry) <= kCircularBytes;
}

int32_t KV2ManagerIm3DNodeBody(RxPipelineNodeObj* node, const RxPipelineParams* p) {
  KV2ManagerNodeData* d = Data(node);
  auto* area = p ? static_cast<RwIm3DObjectArea*>(p->data) : nullptr;
  if (!d || !area || area->primType < RwPrimTypeLineList || area->primType > RwPrimTypePointList) return 0;
  const uint32_t t = area->primType;
  KV2DMASessionRecord r{};
  r.kind = 2;
  r.object = area;
  if (!KV2ObjAllInOneIm3DObjectOpen(&r, &d->object)) return 0;
  r.serial = 0;
  Im3DBatch batch{};
  batch.header.flags = PassFlags(t) | 0x100;
  batch.header.numMeshes = 1;
  batch.header.totalIndicesInMesh = area->numIndices;
  const bool strip = t == RwPrimTypeTriStrip;
  KV2AllMatNodeData* L = &d->instance.layout;
  const uint32_t c = (strip ? L->strip : L->list).verticesPerBatch, overlap = strip ? 2 : 0;
  const uint32_t count = area->numIndices;
  uint32_t total = count;
  if (t == RwPrimTypeTriFan) total = count >= 3 ? (count - 2) * 3 : 0;
  else if (t == RwPrimTypePolyLine) total = count >= 2 ? (count - 1) * 2 : 0;
  // A batch that holds no more than the strip overlap, or a pass that holds no batch,
  // would never move on: the draw fails instead.
  if (c <= overlap) return 0;
  const uint32_t needed = strip ? (total + c - 5) / (c - 2) : (total + c - 1) / c;
  uint32_t per = 0;  // stride of one batch of the opaque clusters, in bytes
  for (uint32_t k = 0; k < 9; ++k) {
    const uint32_t a = L->clusters[k].attributes;
    if ((a & CL_ATTRIB_REQUIRED) && (a & CL_ATTRIB_OPAQUE)) per = 16u * (strip ? L->strip : L->list).clusters[k].batchStride;
  }
  if (!per) per = 32 * (d->instance.visibleCount + 1);
  const uint32_t room = kCircularBytes - 16 * d->instance.visibleCount - 588;
  uint32_t batches = std::min(needed, room / per);
  auto vertices = [&](uint32_t b) { return strip ? b * (c - 2) + 2 : b * c; };
  while (batches && !PassFits(L, &batch.header, std::min(total, vertices(batches)))) --batches;
  if (total && !batches) return 0;
  const uint32_t advance = batches >= needed ? total : vertices(batches) - overlap;
  ResourceEntry* table[2] = {reinterpret_cast<ResourceEntry*>(uintptr_t(1)), nullptr};
  LocalClusters local(node, &d->instance);
  for (uint32_t first = 0; first < total; first += advance) {
    const uint32_t n = std::min(total - first, advance + overlap);
    batch.mesh.numIndices = n;
    table[1] = nullptr;  // every pass gets new memory
    KV2Mesh mesh{&batch.mesh, &table[1]};
    r.im3dFirst = first;
    local.Empty();
    int32_t result = KV2MatInstanceMesh(&r, &mesh, &d->instance);
    if (d->meshCallback) {
      void* arguments[2 + KV2ClusterKinds] = {&mesh, &r};
      result = d->meshCallback(arguments, local.Arguments(arguments));
    }
    if (result && table[1]) KV2MatBridgeMesh(&r, &mesh, &d->bridge);
    // A pass that was not sent gives its memory straight back through the chain.
    if (table[1]) RwKv2DmaChainAppend(plat::DmaAddressOf(table[1]), 0x88000083u);
    if (first + n >= total) break;
  }
  if (d->objectEnd) d->objectEnd(&r);
  return 1;
}

int32_t KV2ManagerWorldSectorNodeBody(RxPipelineNodeObj* node, const RxPipelineParams* p) {
  return Draw(node, 0, p ? p->data : nullptr);
}
int32_t KV2ManagerAtomicNodeBody(RxPipelineNodeObj* node, const RxPipelineParams* p) {
  return Draw(node, 1, p ? p->data : nullptr);
}

RxNodeDefObj g_sector{"KV2ManagerWorldSector.csl", KV2ManagerWorldSectorNodeBody, nullptr, nullptr,
                      KV2ManagerPipelineNodeInit, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr,
                      sizeof(KV2ManagerNodeData), 0, 0};
RxNodeDefObj g_atomic{"KV2ManagerAtomic.csl", KV2ManagerAtomicNodeBody, nullptr, nullptr, KV2ManagerPipelineNodeInit,
                      nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, sizeof(KV2ManagerNodeData), 0, 0};
RxNodeDefObj g_im3d{"KV2ManagerIm3D.csl", KV2ManagerIm3DNodeBody, nullptr, nullptr, KV2ManagerPipelineNodeInit,
                    nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, sizeof(KV2ManagerNodeData), 0, 0};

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
    case 2: return &g_im3d;
    default: return nullptr;
  }
}

RxPipelineNodeObj* RxKV2ManagerBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t strip,
                                              uint32_t list) {
  return RxKV2MatInstanceBufferSizesSet(node, stride, strip, list);
}

RxPipelineNodeObj* RxKV2ManagerGenerateCluster(RxPipelineNodeObj* node, RxClusterDefObj* def, uint32_t kind) {
  if (!RxKV2MatInstanceGenerateCluster(node, def, kind)) return nullptr;
  // The manager has no later node to ask for a visible cluster: it keeps its slot itself.
  if (def->defaultAttributes & (CL_ATTRIB_READ | CL_ATTRIB_WRITE))
    node->nodeDef->clusters[node->nodeDef->clusterCount - 1].forcePresent = 1;
  return node;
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
