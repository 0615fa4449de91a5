/*
 * Runs pipelines of nodes and manages the one packet that each pipeline carries through them.
 * RxPipelineRun calls the first node's body; a body fetches or makes the packet, locks or reads
 * its clusters and calls RxPacketDispatch, which calls the next body in turn, so the nodes run
 * nested inside each other. The running pipeline, its parameters and the result sit in the global
 * RxExecCtx, and cluster data comes from the heap in kit, so RxPipelineKitStart has to succeed
 * before a pipeline runs. A cluster's external flag decides ownership: data without it is freed by
 * the kit.
 */
#include "vevuz/src/pipe/p2/p2core.h"

#include <cstring>

#include "vevuz/src/badevice.h"
#include "vevuz/src/pipe/p2/p2heap.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/world/pipe/p2/wpnodes.h"

RxExecutionContext RxExecCtx{};

// Code compares the address of a definition, not its name, so each kind of cluster needs exactly
// one of these objects.
RxClusterDefObj RxClObjSpace3DVertices{"RxObjSpace3DVertices.csl", 0, 0, nullptr};
RxClusterDefObj RxClCamSpace3DVertices{"RxCamSpace3DVertices.csl", 0, 0, nullptr};
RxClusterDefObj RxClScrSpace2DVertices{"RxScrSpace2DVertices.csl", 0, 0, nullptr};
RxClusterDefObj RxClInterpolants{"RxInterpolants.csl", 0, 0, nullptr};
RxClusterDefObj RxClMeshState{"MeshState.csl", 0, 0, nullptr};
RxClusterDefObj RxClRenderState{"RenderState.csl", 0, 0, nullptr};
RxClusterDefObj RxClIndices{"Indices.csl", 0, 0, nullptr};
RxClusterDefObj RxClScatter{"RxScatter.csl", 0, 0, nullptr};
RxClusterDefObj RxClUVs{"RxUVs.csl", 0, 0, nullptr};
RxClusterDefObj RxClVSteps{"RxVSteps.csl", 0, 0, nullptr};
RxClusterDefObj RxClRGBAs{"RGBAs.csl", 0, 0, nullptr};
RxClusterDefObj RxClCamNorms{"CamNorms.csl", 0, 0, nullptr};
RxClusterDefObj RxClTriPlanes{"RxTriPlanes.csl", 0, 0, nullptr};

namespace {

// The kit's statics. They hold host pointers, so they live here rather than in the
// engine record's 128-byte module area, of which only the offset is kept.
struct KitStatics {
  int32_t offset = -1;
  int32_t started = 0;
  FreeList* pipelines = nullptr;
  RxHeapObj* heap = nullptr;
  RxRenderStateVectorObj defaultState{};
  uint32_t maxNodes = 0;
  RxWorldPipelineSlots world{};
};
KitStatics kit;

void ClusterRelease(RxClusterObj* cluster) {
  if (cluster->data && !(cluster->flags & RxClusterFlagExternal)) RxHeapBlockFree(kit.heap, cluster->data);
  cluster->flags = 0;
  cluster->stride = 0;
  cluster->data = nullptr;
  cluster->currentData = nullptr;
  cluster->numAlloced = 0;
  cluster->numUsed = 0;
  cluster->clusterRef = nullptr;
  cluster->attributes = 0;
}

void PacketPointAt(RxPacketObj* packet, RxPipelineNodeObj* node) {
  // Cluster indices are private to a node; these maps turn them into slots, so they have to be
  // switched whenever the packet changes hands.
  packet->inputToClusterSlot = node->inputMap;
  packet->slotsContinue = node->slotsContinue;
  packet->slotClusterRefs = node->slotClusterRefs;
}

}  // namespace

void* RxPipelineModuleOpen(void* engine, int32_t offset, int32_t) {
  kit.offset = offset;
  if (!RxPipelineKitStart()) return nullptr;
  // The world module opens after this one and builds its pipelines through the kit.
  RxWorldPipelineKitInstall();
  return engine;
}

void* RxPipelineModuleClose(void* engine, int32_t, int32_t) {
  // Reverse of the open order, since the world pipelines were built through the kit.
  RxWorldPipelineKitRemove();
  RxPipelineKitStop();
  return engine;
}

int32_t RxPipelineKitStart() {
  if (kit.started) return 0;
  kit.heap = RxHeapMake(4096);
  if (!kit.heap) return 0;
  kit.pipelines = RwFreeListMake(sizeof(RxPipelineObj), 64, 4);
  if (!kit.pipelines) {
    RxHeapDispose(kit.heap);
    kit.heap = nullptr;
    return 0;
  }
  kit.maxNodes = RxMaxNodes;
  RxRenderStateVectorDefaultSet(&kit.defaultState);
  kit.world = RxWorldPipelineSlots{};
  kit.started = 1;
  return 1;
}

int32_t RxPipelineKitStop() {
  if (kit.started) {
    RwFreeListDispose(kit.pipelines);
    RxHeapDispose(kit.heap);
    kit.pipelines = nullptr;
    kit.heap = nullptr;
    kit.started = 0;
  }
  return 1;
}

RxHeapObj* RxPipelineHeapGet() { return kit.heap; }
int32_t RxPipelineRegisterHook() { return 1; }
void RxPipelineCameraBeginHook() {}
RxWorldPipelineSlots* RxPipelineKitWorldPipelines() { return &kit.world; }
RxRenderStateVectorObj* RxPipelineKitDefaultRenderState() { return &kit.defaultState; }
uint32_t RxPipelineKitMaxNodes() { return kit.maxNodes ? kit.maxNodes : RxMaxNodes; }

RxPipelineObj* RxPipelineMake() {
  auto* pipeline = kit.pipelines ? static_cast<RxPipelineObj*>(RwEngineInstance->entryTake(kit.pipelines)) : nullptr;
  if (!pipeline) {
    RwErrorPostCode(RwCoreId, RwErrNoMemory);
    return nullptr;
  }
  // The zeroed fields matter to RxPipelineFree, which may be given a pipeline with no nodes and no
  // block.
  std::memset(pipeline, 0, sizeof(*pipeline));
  return pipeline;
}

void RxPipelineFree(RxPipelineObj* pipeline) {
  if (!pipeline) return;
  while (pipeline->numNodes > 0) RxPipelineNodeRemove(&pipeline->nodes[pipeline->numNodes - 1], pipeline);
  if (pipeline->block) RwMemoryFunctionsGet()->free(pipeline->block);
  pipeline->block = nullptr;
  RwEngineInstance->entryGive(kit.pipelines, pipeline);
}

RxPipelineObj* RxPipelineRun(RxPipelineObj* pipeline, void* data, int32_t heapReset) {
  if (!pipeline || pipeline->locked || pipeline->numNodes == 0) return nullptr;
  // Blocks left by an earlier run die here, so a run that uses them, such as a draw from the
  // ImmStash data, has to pass heapReset as 0.
  if (heapReset && kit.heap->dirty) RxHeapClear(kit.heap);
  // The result starts at 1 and a failing body lowers it to 0. RxPipelineRun may not be called from
  // a body, because the reset at the end would wipe the outer run's context;
  // RxPacketDispatchToPipeline is the way to reach another pipeline.
  RxExecCtx = RxExecutionContext{pipeline, 1, RxPipelineParams{data, kit.heap}};
  pipeline->packetState = RxPacketStateNone;
  RxPipelineNodeObj* first = &pipeline->nodes[0];
  if (!first->nodeDef->body(first, &RxExecCtx.params)) RxExecCtx.result = 0;
  if (pipeline->packetState >= RxPacketStateHeld) {
    pipeline->packetState = RxPacketStateHeld;
    RxPacketFree(pipeline->packet);
  }
  uint32_t result = RxExecCtx.result;
  RxExecCtx = RxExecutionContext{};
  return result ? pipeline : nullptr;
}

RxPacketObj* RxPacketFetch(RxPipelineNodeObj*) {
  RxPipelineObj* pipeline = RxExecCtx.pipeline;
  // Works once per dispatch: the state moves on to held, so a second fetch gets null, as does a
  // node reached without a packet.
  if (!pipeline || pipeline->packetState != RxPacketStateDispatched) return nullptr;
  pipeline->packetState = RxPacketStateHeld;
  return pipeline->packet;
}

RxPacketObj* RxPacketMake(RxPipelineNodeObj* node) {
  RxPipelineObj* pipeline = RxExecCtx.pipeline;
  pipeline->packetState = RxPacketStateHeld;
  PacketPointAt(pipeline->packet, node);
  return pipeline->packet;
}

RxPipelineNodeObj* RxPacketSend(RxPipelineObj* pipeline, RxPipelineNodeObj* node, uint32_t output) {
  int32_t target = output < node->outputCount ? node->outputs[output] : -1;
  if (target < 0) return nullptr;
  RxPipelineNodeObj* next = &pipeline->nodes[target];
  // With no packet in hand the next node still runs; its fetch then returns null.
  if (pipeline->packetState < RxPacketStateHeld) return next;
  RxPacketObj* packet = pipeline->packet;
  uint32_t bit = 1u << output;
  // Word 0 speaks for the packet as a whole and word 1 + s for slot s, with one bit per output:
  // output 1 tests bit value 2, for slot 3 in word 4. If word 0 has the bit, all clusters are
  // kept; otherwise those without their own bit are released before the next node sees them.
  if (!(node->slotsContinue[0] & bit)) {
    for (uint32_t s = packet->numClusters; s-- > 0;) {
      RxClusterObj* cluster = &packet->clusters[s];
      if (!(node->slotsContinue[1 + s] & bit) && cluster->clusterRef) ClusterRelease(cluster);
    }
  }
  PacketPointAt(packet, next);
  pipeline->packetState = RxPacketStateDispatched;
  return next;
}

void RxPacketFree(RxPacketObj* packet) {
  packet->pipeline->packetState = RxPacketStateFreed;
  for (uint32_t s = 0; s < packet->numClusters; ++s)
    if (packet->clusters[s].clusterRef) ClusterRelease(&packet->clusters[s]);
  packet->flags = 0;
}

void RxPacketDispatch(RxPipelineNodeObj* node, uint32_t output) {
  RxPipelineObj* pipeline = RxExecCtx.pipeline;
  // After a failure nothing more is sent on, but the packet is still released below.
  if (RxExecCtx.result == 1) {
    RxPipelineNodeObj* next = RxPacketSend(pipeline, node, output);
    if (next && !next->nodeDef->body(next, &RxExecCtx.params)) RxExecCtx.result = 0;
  }
  // By the time this function returns the packet is gone, so a body may not touch its clusters
  // after dispatching. A node that frees the packet itself, as ImmStash does, has set the state to
  // freed and is skipped.
  if (pipeline->packetState == RxPacketStateHeld || pipeline->packetState == RxPacketStateDispatched) {
    pipeline->packetState = RxPacketStateHeld;
    RxPacketFree(pipeline->packet);
  }
}

void RxPacketSendToPipeline(RxPipelineObj* source, RxPipelineObj* destination) {
  if (source->packetState < RxPacketStateHeld) return;
  RxPacketObj* from = source->packet;
  RxPacketObj* to = destination->packet;
  RxPipelineNodeObj* entry = &destination->nodes[0];
  for (uint32_t r = 0; r < destination->numInputRequirements; ++r) {
    const RxPipelineRequirementObj& req = destination->inputRequirements[r];
    for (uint32_t s = 0; s < from->numClusters; ++s) {
      RxClusterObj* cluster = &from->clusters[s];
      if (!cluster->clusterRef || cluster->clusterRef->clusterDef != req.clusterDef) continue;
      if (cluster->data) {
        RxClusterObj* slot = &to->clusters[req.slotIndex];
        *slot = *cluster;
        // The block moves rather than being copied; without this reset, freeing the source packet
        // below would free it under the destination.
        cluster->data = nullptr;
        slot->clusterRef = entry->slotClusterRefs[req.slotIndex];
      }
      break;
    }
  }
  source->packetState = RxPacketStateHeld;
  RxPacketFree(from);
  destination->packetState = RxPacketStateDispatched;
  PacketPointAt(to, entry);
}

void RxPacketDispatchToPipeline(RxPipelineObj* destination) {
  RxPipelineObj* source = RxExecCtx.pipeline;
  RxPacketSendToPipeline(source, destination);
  // RxPacketFetch and RxPacketMake find their pipeline through RxExecCtx, so it is switched for
  // the call and restored after it. The result is shared, so a failure in the destination also
  // fails the source run.
  RxExecCtx.pipeline = destination;
  RxPipelineNodeObj* entry = &destination->nodes[0];
  if (!entry->nodeDef->body(entry, &RxExecCtx.params)) RxExecCtx.result = 0;
  RxExecCtx.pipeline = source;
  if (destination->packetState >= RxPacketStateHeld) {
    destination->packetState = RxPacketStateHeld;
    RxPacketFree(destination->packet);
  }
}

RxClusterObj* RxClusterLock(RxPacketObj* packet, uint32_t clusterIndex) {
  int32_t s = packet->inputToClusterSlot[clusterIndex];
  if (s < 0) return nullptr;
  RxClusterObj* cluster = &packet->clusters[s];
  // The first lock binds the slot; only bound slots are released with the packet.
  if (!cluster->clusterRef) {
    cluster->clusterRef = packet->slotClusterRefs[s];
    cluster->attributes = cluster->clusterRef ? cluster->clusterRef->attributes : 0;
  }
  cluster->flags |= RxClusterFlagLocked;
  // Copy on write: the caller's array is never changed.
  if ((cluster->flags & (RxClusterFlagExternal | RxClusterFlagModifiable)) == RxClusterFlagExternal) {
    // Room is made for numAlloced elements but only numUsed are copied: 12 allocated and 9 used at
    // 2 bytes take 24 bytes and copy 18.
    size_t bytes = size_t(cluster->numAlloced) * cluster->stride;
    void* copy = RxHeapBlockAlloc(kit.heap, uint32_t(bytes));
    if (copy) std::memcpy(copy, cluster->data, size_t(cluster->numUsed) * cluster->stride);
    // Set even when the allocation failed, so callers have to test data as well as the cluster
    // pointer.
    cluster->data = copy;
    cluster->flags = uint16_t((cluster->flags & ~RxClusterFlagExternal) | RxClusterFlagValid);
    if (!copy) {
      cluster->numAlloced = 0;
      cluster->numUsed = 0;
    }
  }
  cluster->currentData = cluster->data;
  return cluster;
}

RxClusterObj* RxClusterRead(RxPacketObj* packet, uint32_t clusterIndex) {
  int32_t s = packet->inputToClusterSlot[clusterIndex];
  if (s < 0) return nullptr;
  RxClusterObj* cluster = &packet->clusters[s];
  // Neither binds nor copies: the data may be the caller's own array and is for reading only.
  cluster->currentData = cluster->data;
  return cluster;
}

RxClusterObj* RxClusterDataMake(RxClusterObj* cluster, uint32_t count, uint32_t stride) {
  if (cluster->data && !(cluster->flags & RxClusterFlagExternal)) RxHeapBlockFree(kit.heap, cluster->data);
  cluster->data = RxHeapBlockAlloc(kit.heap, count * stride);
  cluster->currentData = cluster->data;
  cluster->stride = uint16_t(stride);
  cluster->numAlloced = cluster->data ? count : 0;
  cluster->numUsed = 0;
  cluster->flags = uint16_t((cluster->flags & ~(RxClusterFlagExternal | RxClusterFlagModifiable)) | RxClusterFlagValid);
  return cluster;
}

RxClusterObj* RxClusterDataResize(RxClusterObj* cluster, uint32_t count) {
  uint32_t bytes = count * cluster->stride;
  void* data;
  if (!cluster->data) {
    data = RxHeapBlockAlloc(kit.heap, bytes);
  } else if (cluster->flags & RxClusterFlagExternal) {
    data = RxHeapBlockAlloc(kit.heap, bytes);
    uint32_t keep = cluster->numUsed < count ? cluster->numUsed : count;
    if (data) std::memcpy(data, cluster->data, size_t(keep) * cluster->stride);
  } else {
    data = RxHeapBlockRealloc(kit.heap, cluster->data, bytes);
  }
  if (!data) return nullptr;  // the old block stays with the cluster
  cluster->data = data;
  cluster->currentData = data;
  cluster->flags = uint16_t((cluster->flags & ~(RxClusterFlagExternal | RxClusterFlagModifiable)) | RxClusterFlagValid);
  cluster->numAlloced = count;
  if (cluster->numUsed > count) cluster->numUsed = count;
  return cluster;
}

namespace {

// Points a cluster at a block it is given, freeing its own previous data.
RxClusterObj* ClusterDataSet(RxClusterObj* cluster, void* data, uint32_t stride, uint32_t count) {
  // The test against data keeps a block that is set again from being freed; the flag read here is
  // still the old one, so callers change flags afterwards.
  if (cluster->data && cluster->data != data && !(cluster->flags & RxClusterFlagExternal))
    RxHeapBlockFree(kit.heap, cluster->data);
  cluster->data = data;
  cluster->currentData = data;
  cluster->stride = uint16_t(stride);
  cluster->numAlloced = count;
  cluster->numUsed = count;
  return cluster;
}

}  // namespace

RxClusterObj* RxClusterDataAttach(RxClusterObj* cluster, void* data, uint32_t stride, uint32_t count) {
  ClusterDataSet(cluster, data, stride, count);
  // The array has to outlive the packet's use of it; the external flag makes RxClusterLock copy
  // before a write unless the modifiable flag is set too.
  cluster->flags |= RxClusterFlagValid | RxClusterFlagExternal;
  return cluster;
}

// The block came from the heap: the kit frees it with the packet.
RxClusterObj* RxClusterDataTake(RxClusterObj* cluster, void* data, uint32_t stride, uint32_t count) {
  ClusterDataSet(cluster, data, stride, count);
  cluster->flags = uint16_t((cluster->flags & ~(RxClusterFlagExternal | RxClusterFlagModifiable)) | RxClusterFlagValid);
  return cluster;
}
