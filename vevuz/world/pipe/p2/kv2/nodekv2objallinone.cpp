// The all-in-one object nodes: open a world sector or an atomic for the console, then
// hand each mesh as a packet of two clusters (the session record and the mesh) either to
// each material's own pipeline or down this node's own output.
#include <cstring>

#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmaterial.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rppipeseam.h"
#include "vevuz/world/rpworldobj.h"

namespace {

// Body runs one object through in a fixed order: it finds the table of instance slots, opens the
// object with KV2ObjAllInOneObjectOpen, then makes and dispatches one packet per mesh. The open
// fills in the session record, and that one record travels with each packet of the object. Each
// mesh cluster carries the address of its slot, through which the instancing step reuses or
// replaces the entry. The two nodes differ only in the kind they pass to Body and in their output
// name.
enum : uint32_t { kSession, kMesh };

KV2ObjAllInOneNodeData* Data(RxPipelineNodeObj* node) {
  return node ? static_cast<KV2ObjAllInOneNodeData*>(node->privateData) : nullptr;
}

int32_t Body(RxPipelineNodeObj* node, uint32_t kind, void* object) {
  KV2ObjAllInOneNodeData* d = Data(node);
  if (!d || !object) return 1;
  RpMeshHeaderObj* header;
  ResourceEntry*** table;
  RpAtomicObj* atomic = nullptr;
  if (kind == 0) {
    auto* sector = static_cast<RpWorldSectorObj*>(object);
    if (!sector->numVertices) return 1;
    header = sector->mesh;
    table = KV2SectorTable(sector);
  } else {
    atomic = static_cast<RpAtomicObj*>(object);
    RpGeometryObj* g = atomic->geometry;
    if (!g || !g->numVertices) return 1;
    header = g->mesh;
    // With several morph targets the instanced data depends on one atomic's interpolation, so the
    // slots belong to the atomic; with one they are shared through the geometry.
    table = g->numMorphTargets == 1 ? KV2GeometryTable(g) : KV2AtomicTable(atomic);
  }
  KV2DMASessionRecord record{};
  record.kind = kind;
  record.object = object;
  KV2ObjAllInOneObjectOpen(&record, d);
  const uint32_t meshes = header ? header->numMeshes : 0;
  // Element 0 holds the mesh count stored as a pointer, so 3 meshes use elements 0 to 3. A
  // different count means the slots no longer match the meshes.
  if (table && (!*table || uint32_t(reinterpret_cast<uintptr_t>((*table)[0])) != meshes))
    RxKV2ResEntryTableReset(table, meshes);
  if (!table || !*table) return 1;
  for (uint32_t i = 0; i < meshes; ++i) {
    KV2Mesh mesh{&RpMeshHeaderMeshes(header)[i], &(*table)[1 + i]};
    RxPacketObj* packet = RxPacketMake(node);
    if (!packet) continue;
    RxClusterObj* session = RxClusterLock(packet, kSession);
    RxClusterObj* meshCluster = RxClusterLock(packet, kMesh);
    if (!session || !meshCluster) continue;
    // The clusters point at locals of this function, so later nodes must be done with them before
    // the loop step ends.
    RxClusterDataAttach(session, &record, sizeof record, 1);
    RxClusterDataAttach(meshCluster, &mesh, sizeof mesh, 1);
    session->numUsed = meshCluster->numUsed = 1;
    if (d->dispatch) {
      RxPacketDispatch(node, 0);
    } else {
      RpMaterialObj* material = mesh.mesh->material;
      RxPipelineObj* pipe = material && material->pipeline ? material->pipeline : RpMaterialPipelineDefaultGet();
      if (pipe) RxPacketDispatchToPipeline(pipe);
      RxPipelineObj* running = RxExecCtx.pipeline;
      // A packet still held after the material's pipeline has run, or when none was found, is
      // freed before the next mesh makes its own.
      if (running->packetState >= RxPacketStateHeld) {
        running->packetState = RxPacketStateHeld;
        RxPacketFree(running->packet);
      }
    }
  }
  // Cleared only after the loop, because instancing reads these flags for each mesh; clearing them
  // earlier would leave later meshes stale.
  if (atomic) {
    atomic->geometry->lockedSinceLastInst = 0;
    atomic->interpolator.flags &= ~1u;
  }
  return 1;
}

int32_t KV2ObjAllInOneSectorNodeBody(RxPipelineNodeObj* node, const RxPipelineParams* p) {
  return Body(node, 0, p ? p->data : nullptr);
}
int32_t KV2ObjAllInOneAtomicNodeBody(RxPipelineNodeObj* node, const RxPipelineParams* p) {
  return Body(node, 1, p ? p->data : nullptr);
}

int32_t KV2ObjAllInOnePipelineNodeInit(RxPipelineNodeObj* node) {
  if (!Data(node)) return 0;
  KV2ObjAllInOneInit(Data(node));
  return 1;
}

// The order must match kSession and kMesh, which index these clusters.
RxClusterRefObj g_clusters[] = {{&RxClKV2DMASessionRecord, 1, 0}, {&RxClKV2Mesh, 1, 0}};
uint32_t g_requirements[] = {RxClusterNotWanted, RxClusterNotWanted};
const uint32_t g_valid[] = {1, 1};
RxOutputSpecObj g_sectorOut[] = {{"KV2ObjWorldSectorAllInOneOut", g_valid, 0}};
RxOutputSpecObj g_atomicOut[] = {{"KV2ObjAtomicAllInOneOut", g_valid, 0}};
RxNodeDefObj g_sector{"KV2ObjWorldSectorAllInOne.csl", KV2ObjAllInOneSectorNodeBody, nullptr, nullptr,
                      KV2ObjAllInOnePipelineNodeInit, nullptr, nullptr, nullptr, 2, g_clusters, g_requirements, 1,
                      g_sectorOut, sizeof(KV2ObjAllInOneNodeData), 0, 0};
RxNodeDefObj g_atomic{"KV2ObjAtomicAllInOne.csl", KV2ObjAllInOneAtomicNodeBody, nullptr, nullptr,
                      KV2ObjAllInOnePipelineNodeInit, nullptr, nullptr, nullptr, 2, g_clusters, g_requirements, 1,
                      g_atomicOut, sizeof(KV2ObjAllInOneNodeData), 0, 0};

}  // namespace

RxNodeDefObj* RxKV2ObjAllInOneNodeDefGet(int32_t kind) {
  return kind == 0 ? &g_sector : kind == 1 ? &g_atomic : nullptr;
}

// Call this after the node's init, which sets the value back to 0.
RxPipelineNodeObj* RxKV2ObjAllInOneOwnPipelineSet(RxPipelineNodeObj* node, uint32_t value) {
  if (Data(node)) Data(node)->dispatch = value;
  return node;
}
