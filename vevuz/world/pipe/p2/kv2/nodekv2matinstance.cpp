// KV2MatInstance: turns one mesh of a world sector, an atomic or an immediate-mode pass
// into a vector-unit input packet kept in an instance entry, reusing or refilling the
// entry when the source has not changed. Its settings and instancing step are embedded in the KV2Manager nodes.
#include <cstring>

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rpworldobj.h"

namespace {

constexpr uint32_t kAhead = 0x02000000u;

KV2AllMatInitData* InitData(RxPipelineNodeObj* node) { return KV2InitDataGet(node, 256, 64); }

// Lock flags of a geometry as the cluster bits of a record's mesh flags.
uint32_t RefillBits(uint32_t lock) {
  uint32_t bits = 0;
  if (lock & (0x1 | 0x2)) bits |= 0x10;
  if (lock & (0x1 | 0x4)) bits |= 0x20;
  if (lock & (0x1 | 0x8)) bits |= 0x40;
  if (lock & (0x1 | 0x10 | 0x20)) bits |= 0x80 | 0x100;
  return bits;
}

int32_t Fill(KV2AllObjectRecord& r, const KV2DMASessionRecord& session) {
  switch (session.kind) {
    case 0: return RxKV2AllSectorInstance(&r);
    case 1: return RxKV2AllAtomicInstance(&r);
    default:  // an immediate-mode pass: polylines are instanced as their segments
      return KV2Im3DFill(&r, static_cast<const RwIm3DObjectArea*>(session.object), session.im3dFirst, true);
  }
}

// Points the packet's visible clusters at their arrays in the instance entry.
void VisibleAttach(KV2MatInstanceNodeData* settings, const KV2InstanceHeader* h) {
  for (uint32_t v = 0; v < settings->visibleCount; ++v) {
    RxClusterObj* c = settings->visibleClusters[v];
    if (!c) continue;
    RxClusterDataAttach(c, h->visible[v].data, h->visible[v].bytesPerVertex, h->vertexCount);
    c->numUsed = h->vertexCount;
    c->flags |= RxClusterFlagExternal | RxClusterFlagModifiable;
  }
}

enum : uint32_t { kSession, kMesh };

int32_t KV2MatInstanceNodeBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet) return 1;
  RxClusterObj* session = RxClusterRead(packet, kSession);
  RxClusterObj* mesh = RxClusterRead(packet, kMesh);
  auto* settings = static_cast<KV2MatInstanceNodeData*>(node->privateData);
  for (uint32_t v = 0; v < settings->visibleCount; ++v)
    settings->visibleClusters[v] = RxClusterLock(packet, settings->visibleIndex[v]);
  if (session && session->data && mesh && mesh->data &&
      KV2MatInstanceMesh(static_cast<KV2DMASessionRecord*>(session->data), static_cast<KV2Mesh*>(mesh->data),
                         static_cast<KV2MatInstanceNodeData*>(node->privateData))) {
    RxPacketDispatch(node, 0);
  }
  return 1;
}

int32_t _rwKV2MatInstancePipelineNodeInit(RxPipelineNodeObj* node) {
  return KV2MatInstanceSettingsInit(node, static_cast<KV2MatInstanceNodeData*>(node->privateData));
}

RxClusterRefObj g_clusters[] = {{&RxClKV2DMASessionRecord, 0, 0}, {&RxClKV2Mesh, 0, 0}};
uint32_t g_requirements[] = {RxClusterRequired, RxClusterRequired};
const uint32_t g_valid[] = {1, 1};
RxOutputSpecObj g_outputs[] = {{"DefaultOutput", g_valid, 0}};
RxNodeDefObj g_definition{"KV2MatInstance.csl", KV2MatInstanceNodeBody, nullptr, nullptr,
                          _rwKV2MatInstancePipelineNodeInit, nullptr, nullptr, nullptr, 2, g_clusters,
                          g_requirements, 1, g_outputs, sizeof(KV2MatInstanceNodeData), 0, 0};

}  // namespace

RxNodeDefObj* RxKV2MatInstanceNodeDefGet() { return &g_definition; }

void KV2InstanceEntryRelease(ResourceEntry* entry) { KV2InstanceDestroy(entry); }

RxPipelineNodeObj* RxKV2MatInstanceGenerateCluster(RxPipelineNodeObj* node, RxClusterDefObj* def, uint32_t kind) {
  if (!node || !def) {
    RwErrorPostCode(2, int32_t(0x80000016u));
    return nullptr;
  }
  static const uint32_t masks[5] = {0x68000000u, 0x64000000u, 0x6C000000u, 0x6E000000u, 0x6E000000u};
  const uint32_t a = def->defaultAttributes;
  if (kind > 8) return nullptr;
  if (kind <= 4 && (!(a & masks[kind]) || (kind == 3 && !(a & CL_ATTRIB_UNSIGNED)))) return nullptr;
  const StringFunctions& s = RwEngineInstance->stringFunctions;
  if (!def->attributeSet || (s.compare ? s.compare(def->attributeSet, "KV2") : std::strcmp(def->attributeSet, "KV2")))
    return nullptr;
  // A cluster later nodes read or write joins this node's clusters of interest (on a
  // private copy of its definition) and leaves it valid on the first output.
  if (a & (CL_ATTRIB_READ | CL_ATTRIB_WRITE)) {
    RxNodeDefObj* copy = RxPipelineNodeDefCopy(node, def);
    if (!copy) return nullptr;
    if (copy->outputCount) const_cast<uint32_t*>(copy->outputs[0].validity)[copy->clusterCount - 1] = RxClusterValid;
  }
  KV2AllMatInitData* init = InitData(node);
  if (!init) return nullptr;
  init->clusters[kind] = def;
  return node;
}

RxPipelineNodeObj* RxKV2MatInstanceBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t stripVertices,
                                                  uint32_t listTriangles) {
  if (!node) return nullptr;
  KV2AllMatInitData* init = InitData(node);
  if (!init || (init->primitiveMask & 0x10)) return nullptr;
  init->primitiveMask = 15;
  init->stride = stride;
  init->stripBatch = stride * stripVertices;
  init->listBatch = 3 * stride * listTriangles;
  return node;
}

int32_t KV2MatInstanceSettingsInit(RxPipelineNodeObj* node, KV2MatInstanceNodeData* d) {
  if (!d) return 0;
  std::memset(d, 0, sizeof *d);
  auto* init = static_cast<KV2AllMatInitData*>(RxPipelineNodeInitDataGet(node));
  if (!init) {
    d->layout.primitiveMask = 15;
    d->layout.strip.batchSize = 256;
    d->layout.list.batchSize = 64;
    d->layout.stride = 4;
    d->pointBatch = 256;
    return 0;
  }
  // A node whose mask has points instances point lists only in a list layout of their own.
  d->pointBatch = init->pointBatch;
  if (!KV2ClusterTableBuild(&d->layout, init, 15, true)) return 0;
  // Each visible cluster must be one of the node's clusters of interest with a packet slot.
  const RxNodeDefObj* def = node->nodeDef;
  for (uint32_t k = 0; k < 9; ++k) {
    const uint32_t a = d->layout.clusters[k].attributes;
    if (!(a & CL_ATTRIB_REQUIRED) || !(a & (CL_ATTRIB_READ | CL_ATTRIB_WRITE))) continue;
    uint32_t i = 0;
    while (i < def->clusterCount && def->clusters[i].clusterDef != init->clusters[k]) ++i;
    if (i == def->clusterCount) {
      KV2InitReport("_rwKV2MatInstancePipelineNodeInit; could not locate cluster %s in node definition clusters of "
                    "interest",
                    init->clusters[k]->name);
      return 0;
    }
    if (!node->inputMap || node->inputMap[i] < 0) {
      KV2InitReport("Cluster %s not present (subsequent nodes don't require it). You should not be requiring this "
                    "cluster to be visible (CL_ATTRIB_READ or CL_ATTRIB_WRITE) in its creation attributes [read "
                    "during the call to RxKV2MatInstanceGenerateCluster()]",
                    init->clusters[k]->name);
      return 0;
    }
    d->visibleIndex[d->visibleCount++] = i;
  }
  return 1;
}

int32_t KV2MatInstanceMesh(KV2DMASessionRecord* session, KV2Mesh* m, KV2MatInstanceNodeData* settings) {
  KV2AllObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.matData = &settings->layout;
  r.object = session->object;
  r.mesh = m->mesh;
  r.slot = m->slot;
  uint32_t flags = 0, lock = 0;
  int32_t morphs = 1;
  void* owner = session->object;
  bool ahead = false;
  if (session->kind == 0) {
    auto* sector = static_cast<RpWorldSectorObj*>(session->object);
    const RpWorldObj* w = RpSectorWorldFind(sector);
    r.meshHeader = sector->mesh;
    flags = w ? (w->flags & 0x9D) : 0;
    ahead = w && (w->flags & kAhead);
  } else if (session->kind == 1) {
    auto* atomic = static_cast<RpAtomicObj*>(session->object);
    RpGeometryObj* g = atomic->geometry;
    r.meshHeader = g->mesh;
    flags = g->flags & 0x9F;
    lock = g->lockedSinceLastInst;
    morphs = g->numMorphTargets;
    if (morphs >= 2) r.extraClusters = 2, r.morphTargets = morphs;
    else owner = g;
    ahead = morphs < 2 && (g->flags & kAhead);
    if ((atomic->interpolator.flags & 0x1) && morphs >= 2 && *m->slot) {
      const KV2InstanceHeader* h = KV2InstanceOf(*m->slot);
      if (h->startMorph != atomic->interpolator.startMorphTarget || h->endMorph != atomic->interpolator.endMorphTarget ||
          h->morphCount != morphs) {
        (*m->slot)->ownerRef = nullptr;
        *m->slot = nullptr;
      }
    }
  } else if (session->kind == 2) {
    // The batch's mesh header sits directly in front of its one mesh; everything is
    // refilled, so an entry left in the slot is never reused.
    r.meshHeader = reinterpret_cast<RpMeshHeaderObj*>(m->mesh) - 1;
    lock = 0xFFF;
  } else {
    return 0;
  }
  RpMeshHeaderObj* header = r.meshHeader;
  const uint32_t prims = header->flags & 0x1F;
  if (prims & ~settings->layout.primitiveMask) return 0;
  // A polyline goes as its segments in the list layout: 2 x (n - 1) vertices.
  r.segments = (prims & 0x8) != 0;
  // A node for points alone has no strip layout: a strip it is given is not instanced.
  const KV2BatchLayout& layout = (prims & 0x1) ? settings->layout.strip : settings->layout.list;
  if (layout.verticesPerBatch <= layout.overlap) return 0;
  const uint32_t n = m->mesh->numIndices;
  const uint32_t vertices = r.segments ? (n >= 2 ? 2 * (n - 1) : 0) : KV2MeshVertexCount(header, m->mesh);
  const uint32_t objectId = uint32_t(header->serialNum) | flags << 16;
  if (*m->slot) {
    KV2InstanceHeader* h = KV2InstanceOf(*m->slot);
    session->serial = header->serialNum;
    bool keep = false;
    uint32_t refill = 0;
    if (h->objectId == objectId && !(lock & 0x1)) {
      keep = true, refill = RefillBits(lock);
    } else if (h->vertexCount == vertices && h->meshId == header->flags && h->morphCount == morphs && !(lock & 0x1)) {
      keep = true, refill = 0x7FFF0;
      h->objectId = objectId;
    }
    if (keep) {
      VisibleAttach(settings, h);
      RwResourceEntryUse(*m->slot);
      if (!refill) return 1;
      std::memcpy(r.layouts, h->clusters, sizeof r.layouts);
      r.meshFlags = refill;
      return Fill(r, *session);
    }
    (*m->slot)->ownerRef = nullptr;
    *m->slot = nullptr;
  }
  const uint32_t size = KV2InstanceSizeGet(&r, vertices);
  ResourceEntry* e;
  if (session->kind == 2) {
    e = KV2Im3DCircularAlloc(session->object, m->slot, size, nullptr);
  } else if (ahead) {
    e = KV2EntryHeadSet(RwEngineInstance->memoryFunctions.alloc(size + sizeof(ResourceEntry)), size, owner, m->slot,
                        KV2InstanceEntryRelease, m->slot);
  } else {
    e = RwResourceEntryAlloc(owner, m->slot, int32_t(size), KV2InstanceEntryRelease);
  }
  if (!e) return 0;
  session->serial = uint16_t(header->serialNum - 1);
  r.objectId = objectId;
  r.meshId = header->flags;
  KV2InstanceHeaderFill(&r, e, vertices);
  KV2InstanceTemplateWrite(&r);
  VisibleAttach(settings, KV2InstanceOf(e));
  r.meshFlags = 0x7FFFF;
  return Fill(r, *session);
}
