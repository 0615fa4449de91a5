// The pipeline kit: pipelines of nodes that pass one packet of typed data arrays
// (clusters) from node to node, their editing and dependency resolution, the kit's
// heap and the render-state vector. Plain records; behaviour hangs on the function
// pointers of the node definitions.
#pragma once

#include <cstdint>

#include "vevuz/src/plcore/batype.h"

struct RxPipelineNodeObj;
struct RxPipelineObj;
struct RxHeapObj;
struct Raster;

// Errors the kit posts with the core's identifier.
constexpr int32_t RxErrCycle = 28;
constexpr int32_t RxErrRequiredDropped = 29;
constexpr int32_t RxErrClusterTwice = 30;
constexpr int32_t RxErrNullCluster = 31;
constexpr int32_t RxErrScratchFull = 32;
constexpr int32_t RxErrNoInput = 34;
constexpr int32_t RxErrNoneDrawn = 35;
constexpr int32_t RxErrBadEntry = 36;
constexpr int32_t RxErrPrimType = 37;
constexpr int32_t RxErrTooManyClusters = 40;
constexpr int32_t RxErrTooManyOutputs = 41;
constexpr int32_t RxErrTooManyNodes = 42;
constexpr int32_t RxErrTooManyVertices = 50;
constexpr int32_t RxErrNotLocked = 52;

constexpr uint32_t RxMaxNodes = 64;
constexpr uint32_t RxMaxClustersOfInterest = 32;
constexpr uint32_t RxMaxOutputs = 32;
constexpr uint32_t RxMaxSlots = 32;

struct RxClusterDefObj {
  const char* name;  // ends in ".csl"
  uint32_t defaultStride;
  uint32_t defaultAttributes;
  const char* attributeSet;
};

struct RxClusterRefObj {
  RxClusterDefObj* clusterDef;
  uint32_t forcePresent;
  uint32_t reserved;
};

enum RxClusterValidity : uint32_t {
  RxClusterValidNoChange = 0,
  RxClusterValid = 1,
  RxClusterValidInvalid = 2,
};

enum RxClusterRequirement : uint32_t {
  RxClusterNotWanted = 0,
  RxClusterRequired = 1,
  RxClusterOptional = 2,
};

struct RxOutputSpecObj {
  const char* name;
  const uint32_t* validity;  // one per cluster of interest
  uint32_t allOtherClusters;
};

struct RxPipelineParams {
  void* data;  // the object given to RxPipelineRun
  RxHeapObj* heap;
};

typedef int32_t (*RxNodeBodyFn)(RxPipelineNodeObj* node, const RxPipelineParams* params);
struct RxNodeDefObj;
typedef int32_t (*RxNodeDefInitFn)(RxNodeDefObj* def);
typedef void (*RxNodeDefTermFn)(RxNodeDefObj* def);
typedef int32_t (*RxNodeInitFn)(RxPipelineNodeObj* node);
typedef void (*RxNodeTermFn)(RxPipelineNodeObj* node);
typedef int32_t (*RxNodeConfigFn)(RxPipelineNodeObj* node, RxPipelineObj* pipeline);
typedef uint32_t (*RxConfigMsgHandlerFn)(RxPipelineNodeObj* node, uint32_t msg, uint32_t in, void* inParam);

struct RxNodeDefObj {
  const char* name;
  RxNodeBodyFn body;
  RxNodeDefInitFn defInit;
  RxNodeDefTermFn defTerm;
  RxNodeInitFn nodeInit;
  RxNodeTermFn nodeTerm;
  RxNodeConfigFn nodeConfig;
  RxConfigMsgHandlerFn configMsgHandler;  // carried, never called
  uint32_t clusterCount;
  RxClusterRefObj* clusters;
  uint32_t* inputRequirements;
  uint32_t outputCount;
  RxOutputSpecObj* outputs;
  uint32_t privateDataSize;
  uint32_t copied;
  uint32_t useCount;
};

struct RxPipelineClusterObj {
  RxClusterDefObj* clusterDef;
  uint32_t attributes;
};

struct RxPipelineSortDataObj;

struct RxPipelineNodeObj {
  RxNodeDefObj* nodeDef;
  uint32_t outputCount;
  int32_t* outputs;  // target node index per output, -1 unconnected
  RxPipelineClusterObj** slotClusterRefs;
  uint32_t* slotsContinue;  // [0] AND of the rest, [1 + s] output mask of slot s
  void* privateData;
  int32_t* inputMap;  // slot per cluster of interest, -1 absent
  RxPipelineSortDataObj* sortData;
  void* initData;
  // Part of the node record: the size of its initialisation data.
  uint32_t initDataSize;
};

struct RxPipelineRequirementObj {
  RxClusterDefObj* clusterDef;
  uint32_t requirement;
  int32_t slotIndex;
};

// Cluster flags.
constexpr uint16_t RxClusterFlagValid = 0x1;
constexpr uint16_t RxClusterFlagExternal = 0x2;
constexpr uint16_t RxClusterFlagModifiable = 0x4;
constexpr uint16_t RxClusterFlagLocked = 0x8;

struct RxClusterObj {
  uint16_t flags;
  uint16_t stride;
  void* data;
  // Part of the cluster record; nodes move it as they write.
  void* currentData;  // the cursor
  uint32_t numAlloced;
  uint32_t numUsed;
  RxPipelineClusterObj* clusterRef;
  uint32_t attributes;
};

struct RxPacketObj {
  uint16_t flags;
  uint16_t numClusters;
  RxPipelineObj* pipeline;
  int32_t* inputToClusterSlot;
  uint32_t* slotsContinue;
  RxPipelineClusterObj** slotClusterRefs;
  RxClusterObj* clusters;  // numClusters slots
};

// Packet states of a pipeline.
enum RxPacketState : uint32_t {
  RxPacketStateNone = 0,
  RxPacketStateFreed = 1,
  RxPacketStateHeld = 2,
  RxPacketStateDispatched = 3,
};

struct RxPipelineObj {
  uint32_t locked;
  uint32_t numNodes;
  RxPipelineNodeObj* nodes;
  // Part of the pipeline record: the cluster slots of its packet.
  uint32_t packetNumClusterSlots;
  uint32_t packetState;
  RxPacketObj* packet;
  uint32_t numInputRequirements;
  RxPipelineRequirementObj* inputRequirements;
  void* block;
  uint32_t blockSize;
  uint32_t entryPoint;
  uint32_t pluginId;
  uint32_t pluginData;
};

struct RxExecutionContext {
  RxPipelineObj* pipeline;
  uint32_t result;
  RxPipelineParams params;
};
extern RxExecutionContext RxExecCtx;

// Render-state vector: twelve device draw states.
constexpr uint32_t RxRenderStateFlagState5 = 0x1;
constexpr uint32_t RxRenderStateFlagZTest = 0x2;
constexpr uint32_t RxRenderStateFlagZWrite = 0x4;
constexpr uint32_t RxRenderStateFlagVertexAlpha = 0x8;
constexpr uint32_t RxRenderStateFlagState19 = 0x20;

struct RxRenderStateVectorObj {
  uint32_t flags;
  uint32_t shadeMode;
  uint32_t srcBlend;
  uint32_t destBlend;
  Raster* textureRaster;
  uint32_t addressModeU;
  uint32_t addressModeV;
  uint32_t filterMode;
  uint32_t state13;
  uint32_t fogType;
  uint32_t fogColour;
  uint32_t state18;
};

// The world library keeps its nine pipelines in the kit's statics.
struct RxWorldPipelineSlots {
  RxPipelineObj* atomicDefault;
  RxPipelineObj* atomicGeneric;
  RxPipelineObj* atomicConsole;
  RxPipelineObj* sectorDefault;
  RxPipelineObj* sectorGeneric;
  RxPipelineObj* sectorConsole;
  RxPipelineObj* materialDefault;
  RxPipelineObj* materialGeneric;
  RxPipelineObj* materialConsole;
};

// The standard cluster definitions.
extern RxClusterDefObj RxClObjSpace3DVertices;
extern RxClusterDefObj RxClCamSpace3DVertices;
extern RxClusterDefObj RxClScrSpace2DVertices;
extern RxClusterDefObj RxClInterpolants;
extern RxClusterDefObj RxClMeshState;
extern RxClusterDefObj RxClRenderState;
extern RxClusterDefObj RxClIndices;
extern RxClusterDefObj RxClScatter;
extern RxClusterDefObj RxClUVs;
extern RxClusterDefObj RxClVSteps;
extern RxClusterDefObj RxClRGBAs;
extern RxClusterDefObj RxClCamNorms;
extern RxClusterDefObj RxClTriPlanes;

// Module and kit.
void* RxPipelineModuleOpen(void* engine, int32_t offset, int32_t size);
void* RxPipelineModuleClose(void* engine, int32_t offset, int32_t size);
int32_t RxPipelineKitStart();
int32_t RxPipelineKitStop();
RxHeapObj* RxPipelineHeapGet();
int32_t RxPipelineRegisterHook();
void RxPipelineCameraBeginHook();
RxWorldPipelineSlots* RxPipelineKitWorldPipelines();
RxRenderStateVectorObj* RxPipelineKitDefaultRenderState();
uint32_t RxPipelineKitMaxNodes();

// Pipelines.
RxPipelineObj* RxPipelineMake();
void RxPipelineFree(RxPipelineObj* pipeline);
RxPipelineObj* RxPipelineRun(RxPipelineObj* pipeline, void* data, int32_t heapReset);

// Packets and clusters, used inside node bodies.
RxPacketObj* RxPacketFetch(RxPipelineNodeObj* node);
RxPacketObj* RxPacketMake(RxPipelineNodeObj* node);
RxPipelineNodeObj* RxPacketSend(RxPipelineObj* pipeline, RxPipelineNodeObj* node, uint32_t output);
void RxPacketFree(RxPacketObj* packet);
void RxPacketSendToPipeline(RxPipelineObj* source, RxPipelineObj* destination);
// The send sequence every body ends with: send through the output, run the next
// node's body, free the packet if it is still held.
void RxPacketDispatch(RxPipelineNodeObj* node, uint32_t output);
// Runs the destination's first node on the current packet inside the running pipeline.
void RxPacketDispatchToPipeline(RxPipelineObj* destination);
RxClusterObj* RxClusterLock(RxPacketObj* packet, uint32_t clusterIndex);
// The read access: the slot's cluster with its cursor at the data start, or null.
RxClusterObj* RxClusterRead(RxPacketObj* packet, uint32_t clusterIndex);
RxClusterObj* RxClusterDataMake(RxClusterObj* cluster, uint32_t count, uint32_t stride);
RxClusterObj* RxClusterDataResize(RxClusterObj* cluster, uint32_t count);
RxClusterObj* RxClusterDataAttach(RxClusterObj* cluster, void* data, uint32_t stride, uint32_t count);
RxClusterObj* RxClusterDataTake(RxClusterObj* cluster, void* data, uint32_t stride, uint32_t count);

// Editing and dependency resolution.
RxPipelineObj* RxPipelineEditBegin(RxPipelineObj* pipeline);
// Definitions end with null.
RxPipelineObj* RxPipelineNodesAppend(RxPipelineObj* pipeline, uint32_t* firstIndex, ...);
RxPipelineObj* RxPipelinePathAdd(RxPipelineObj* pipeline, int32_t* output, RxPipelineNodeObj* node);
int32_t* RxPipelineNodeOutputFind(RxPipelineNodeObj* node, const char* name);
RxPipelineNodeObj* RxPipelineNodeInputGet(RxPipelineNodeObj* node);
RxPipelineNodeObj* RxPipelineNodeLookup(RxPipelineObj* pipeline, const char* name, RxPipelineNodeObj* after,
                                        int32_t* remaining);
RxNodeDefObj* RxPipelineNodeDefCopy(RxPipelineNodeObj* node, RxClusterDefObj* extra);
void* RxPipelineNodeInitDataGet(RxPipelineNodeObj* node);
void* RxPipelineNodeInitDataMake(RxPipelineNodeObj* node, uint32_t size);
RxPipelineObj* RxPipelineEditEnd(RxPipelineObj* pipeline);
void RxPipelineNodeRemove(RxPipelineNodeObj* node, RxPipelineObj* pipeline);

// Render-state vector.
RxRenderStateVectorObj* RxRenderStateVectorDefaultSet(RxRenderStateVectorObj* vector);
RxRenderStateVectorObj* RxRenderStateVectorLoad(RxRenderStateVectorObj* vector);
RxRenderStateVectorObj* RxRenderStateVectorMake(int32_t fromDevice);
void RxRenderStateVectorFree(RxRenderStateVectorObj* vector);

// Index of a pipeline's node (node - nodes).
inline uint32_t RxPipelineNodeIndex(const RxPipelineObj* pipeline, const RxPipelineNodeObj* node) {
  return uint32_t(node - pipeline->nodes);
}
