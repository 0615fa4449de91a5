// The console's own drawing path. One `KV2All` node per object sets the object up, sends
// its transform and lights to vector unit 1 and walks its meshes; per mesh the first node
// of the mesh's material pipeline (`KV2AllMat`) is read, never run: it names the
// callbacks that test, allocate, instance and send the mesh, the clusters that go to the
// vector unit in which formats, and how many vertices one vector-unit batch holds. A
// mesh's vertices live in a resource entry as a ready DMA packet (a `KV2InstanceHeader`
// followed by the packet); a mesh whose data did not change costs only the send step.
#pragma once

#include <cstdint>

#include "vevuz/src/baresour.h"
#include "vevuz/src/pipe/p2/p2core.h"

struct RpMeshObj;
struct RpWorldSectorObj;
struct RpMeshHeaderObj;
struct RpLightObj;
struct RpSurfaceProperties;
struct RpMaterialObj;
struct Texture;
struct ResourceEntry;
struct Matrix;

// ---- clusters and layouts ----------------------------------------------------------------

constexpr uint32_t CL_ATTRIB_REQUIRED = 0x00000001;
constexpr uint32_t CL_ATTRIB_READ = 0x00000002;
constexpr uint32_t CL_ATTRIB_WRITE = 0x00000004;
constexpr uint32_t CL_ATTRIB_DONTFILL = 0x00000008;
constexpr uint32_t CL_ATTRIB_PLACEHOLDER = 0x00000010;
constexpr uint32_t CL_ATTRIB_OPAQUE = 0x00002000;
constexpr uint32_t CL_ATTRIB_UNSIGNED = 0x00004000;

// Cluster kinds.
enum KV2ClusterKind : uint32_t {
  KV2ClusterXyz = 0,
  KV2ClusterUv = 1,
  KV2ClusterUv2 = 2,
  KV2ClusterRgba = 3,
  KV2ClusterNormal = 4,
  KV2ClusterUser1 = 5,
  KV2ClusterMorphXyz = 9,
  KV2ClusterMorphNormal = 10,
  KV2ClusterKinds = 11,
};

extern RxClusterDefObj RxClKV2DMAChain;
extern RxClusterDefObj RxClKV2LightsBlock;
extern RxClusterDefObj RxClKV2DMASessionRecord;
extern RxClusterDefObj RxClKV2Mesh;
extern RxClusterDefObj RxClKV2xyz;
extern RxClusterDefObj RxClKV2uv;
extern RxClusterDefObj RxClKV2uv2;
extern RxClusterDefObj RxClKV2rgba;
extern RxClusterDefObj RxClKV2normal;
extern RxClusterDefObj RxClKV2user1;
extern RxClusterDefObj RxClKV2user2;
extern RxClusterDefObj RxClKV2user3;
extern RxClusterDefObj RxClKV2user4;

// Words per vertex in main memory of a cluster whose attributes carry `attributes`.
uint32_t KV2WordsPerVertex(uint32_t attributes);

struct KV2ClusterLayout {
  uint32_t vertices;       // per batch; 0 for a cluster that is not required and opaque
  // Part of the cluster layout record: the morph target's own vertex count.
  uint32_t verticesMorph;
  uint32_t offset;         // quadwords from the DMA data start
  uint32_t offsetMorph;
  uint16_t batchStride;    // quadwords from one batch's block to the next
  uint16_t batchStrideMorph;
  uint16_t lastShift;      // quadwords the last, shorter batch's block starts earlier
  uint8_t slot;            // quadword of the cluster within a vertex in vector-unit memory
  uint8_t pad;
};
static_assert(sizeof(KV2ClusterLayout) == 24);

struct KV2BatchLayout {
  uint8_t granularity;
  uint8_t overlap;
  uint16_t pad;
  uint32_t batchSize;  // quadwords
  uint32_t verticesPerBatch;
  uint32_t batchesPerChunk;
  uint32_t verticesPerBatchMorph;
  uint32_t batchesPerChunkMorph;
  KV2ClusterLayout clusters[KV2ClusterKinds];
};

struct KV2AllObjectRecord;
typedef int32_t (*KV2AllMatCallback)(KV2AllObjectRecord* record, ...);
typedef int32_t (*KV2MeshCallback)(KV2AllObjectRecord* record);
typedef ResourceEntry* (*KV2AllocCallback)(KV2AllObjectRecord* record, ResourceEntry** slot, uint32_t size,
                                           void (*destroy)(ResourceEntry*));
typedef int32_t (*KV2InstanceCallback)(KV2AllObjectRecord* record, void** data, uint32_t count);

// The eight per-mesh callbacks of a material pipeline's first node, kinds 1 to 8.
enum KV2AllMatCallbackKind : int32_t {
  KV2CbMeshSetup = 1,
  KV2CbStaleTest = 2,
  KV2CbAlloc = 3,
  KV2CbInstance = 4,
  KV2CbSend = 5,
  KV2CbAfterSend = 6,
  KV2CbRepeat = 7,
  KV2CbMeshEnd = 8,
};

struct KV2ClusterEntry {
  uint32_t attributes;  // 0 = absent
  uint32_t wordsPerVertex;
};

struct KV2AllMatNodeData {
  void* callbacks[8];  // kinds 1-8; 3 is a KV2AllocCallback, 4 a KV2InstanceCallback, the rest KV2MeshCallback
  uint32_t vifOffset;
  const uint32_t* codeArray;  // console addresses of code chains
  uint32_t codeArraySize;     // bytes
  KV2ClusterEntry clusters[KV2ClusterKinds];
  uint32_t primitiveMask;
  uint8_t allOpaque;
  uint8_t visibleCount;
  uint8_t stride;
  uint8_t pad;
  KV2BatchLayout strip;
  KV2BatchLayout list;
};

struct KV2AllMatInitData {
  RxClusterDefObj* clusters[KV2ClusterKinds];
  uint32_t stripBatch;
  uint32_t listBatch;
  uint32_t stride;
  uint32_t primitiveMask;
  uint32_t pointBatch;  // read by the material-instance node when its mask has points (0x10)
};

// ---- instance entries --------------------------------------------------------------------

struct KV2InstanceHeader {
  volatile int32_t pendingTransfers;  // raised per DMA reference in flight (a driver use counter)
  int32_t newReferences;
  uint32_t dmaAddress;  // console address of the DMA data
  uint32_t vertexCount;
  uint32_t objectId;
  uint32_t meshId;
  uint32_t verticesPerBatch;
  uint32_t batchCount;
  uint32_t batchesPerChunk;
  int32_t startMorph, endMorph, morphCount;
  struct {
    void* data;
    uint32_t bytesPerVertex;
  } visible[KV2ClusterKinds];
  KV2ClusterLayout clusters[KV2ClusterKinds];
  uint8_t* dmaData;  // host view of the DMA data
  uint32_t dmaBytes;
  uint32_t heapMapped;  // console mapping made for an entry held outside the arena
};

inline KV2InstanceHeader* KV2InstanceOf(ResourceEntry* entry) {
  return static_cast<KV2InstanceHeader*>(RwResourceEntryData(entry));
}

// Ends the open VIF packet with a call of the instance entry in `slot` (when there is
// one), unpacked at `vifOffset`, and switches the DMA packet back; returns that entry.
KV2InstanceHeader* KV2InstancePacketCall(ResourceEntry** slot, uint32_t vifOffset);
// Counts one more transfer of the entry's packet, with interrupts held off, and puts a
// newly referenced entry on the deferred list.
void KV2InstanceTransferCount(KV2InstanceHeader* h);

// ---- the object node ---------------------------------------------------------------------

typedef int32_t (*KV2ObjectSetupCallback)(KV2AllObjectRecord* record, Matrix** transform);
typedef int32_t (*KV2ObjectFinaliseCallback)(KV2AllObjectRecord* record);

struct KV2AllNodeData {
  uint8_t verticesPerSource[6];  // immediate-mode primitive types 1-6
  uint8_t carried[6];
  KV2ObjectSetupCallback setup;
  KV2ObjectFinaliseCallback finalise;
  RxPipelineObj* materialOverride;
  uint32_t lightsBase;
  // Room in quadwords between the lights and the transform block; the node itself never checks it.
  uint32_t lightsRoom;
  uint64_t* defaultLights;  // 16-byte aligned pair inside `lightsPair`
  alignas(16) uint64_t lightsPair[6];
};

struct KV2AllObjectRecord {
  KV2AllNodeData* objectData;
  KV2AllMatNodeData* matData;
  void* object;
  RpMeshHeaderObj* meshHeader;
  ResourceEntry** instanceTable;  // count word, then one entry per mesh
  uint32_t objectFlags;
  uint32_t objectId;
  float morphFactor;
  int32_t morphTargets;
  int32_t extraClusters;
  uint8_t transformKind;
  uint8_t primitive;
  uint8_t modulate;
  uint8_t codeIndex;
  RpMeshObj* mesh;
  ResourceEntry** slot;
  uint32_t meshFlags;
  uint32_t meshId;
  const RpSurfaceProperties* surface;
  Texture* texture;
  uint8_t colour[4];
  alignas(16) float transform[16];
  KV2ClusterLayout layouts[KV2ClusterKinds];
  void* clusterData[KV2ClusterKinds];
  Matrix* transformPtr;
  uint32_t sizeResults[3];  // vertices per batch, batches per chunk, batch count
  uint8_t segments;         // a polyline goes as line-list segments (material-instance step)
};

RxNodeDefObj* RxKV2AllNodeDefGet();
RxPipelineNodeObj* RxKV2AllCallbackSet(RxPipelineNodeObj* node, int32_t kind, void* callback);
RxPipelineNodeObj* RxKV2AllMaterialPipeSet(RxPipelineNodeObj* node, RxPipelineObj* pipeline);

// The lights block every object fills through the lights writer (136 quadwords behind
// one header quadword) and its count: 0 none written, -1 send nothing, -5 a matrix only,
// n > 0 quadwords written.
struct KV2LightsBlock {
  alignas(16) uint8_t header[16];
  alignas(16) uint8_t buffer[136 * 16];
};
KV2LightsBlock* KV2LightsBlockGet();
int32_t& KV2LightsCount();
uint8_t*& KV2LightsWritePos();
// Quadwords of vector-unit memory from the lights base up to the object transform.
constexpr int32_t KV2LightsRoom = 32;

// ---- the material node -------------------------------------------------------------------

RxNodeDefObj* RxKV2AllMatNodeDefGet();
RxPipelineNodeObj* RxKV2AllMatGenerateCluster(RxPipelineNodeObj* node, RxClusterDefObj* def, uint32_t kind);
RxPipelineNodeObj* RxKV2AllMatTriBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t stripVertices,
                                                uint32_t listTriangles);
RxPipelineNodeObj* RxKV2AllMatLineBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t polyVertices,
                                                 uint32_t lines);
// Published node setting: the point buffer sizes of a material node.
RxPipelineNodeObj* RxKV2AllMatPointBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t points);
RxPipelineNodeObj* RxKV2AllMatCallbackSet(RxPipelineNodeObj* node, int32_t kind, void* callback);
RxPipelineNodeObj* RxKV2AllMatVifOffsetSet(RxPipelineNodeObj* node, uint32_t offset);
RxPipelineNodeObj* RxKV2AllMatVUCodeSet(RxPipelineNodeObj* node, const uint32_t* array, uint32_t bytes);
bool KV2AllMatProcessInitData(RxPipelineNodeObj* node);
// The node's initialisation data, made with these batch sizes (stride 4, mask 0) when absent.
KV2AllMatInitData* KV2InitDataGet(RxPipelineNodeObj* node, uint32_t stripBatch, uint32_t listBatch);
// Checks the generated clusters and computes the batch layouts into `data`; a mask of 0 in
// the initialisation data takes `defaultMask`. With `pointsAlone` a mask that has points
// (0x10) gives only the point layout (`KV2PointLayoutCompute`) from the point batch size.
bool KV2ClusterTableBuild(KV2AllMatNodeData* data, const KV2AllMatInitData* init, uint32_t defaultMask,
                          bool pointsAlone = false);
// Formats a cluster set-up rejection for the engine's message hook.
void KV2InitReport(const char* format, const char* argument);

// ---- packets -----------------------------------------------------------------------------

bool KV2BatchLayoutCompute(KV2AllMatNodeData* data);
// The list layout alone, for points: granularity 4, no overlap, whatever the mask; the
// strip layout is left empty.
bool KV2PointLayoutCompute(KV2AllMatNodeData* data);
// Data size in bytes of an instance of `vertices` vertices; fills the record's layouts and
// size results.
uint32_t KV2InstanceSizeGet(KV2AllObjectRecord* record, uint32_t vertices);
// Fills a new entry's header and writes the packet template of the record's mesh.
void KV2InstanceHeaderFill(KV2AllObjectRecord* record, ResourceEntry* entry, uint32_t vertices);
void KV2InstanceTemplateWrite(KV2AllObjectRecord* record);
int32_t RxKV2AllAtomicInstance(KV2AllObjectRecord* record);
int32_t RxKV2AllSectorInstance(KV2AllObjectRecord* record);
// Mesh vertex count as instanced (fans as triangles).
uint32_t KV2MeshVertexCount(const RpMeshHeaderObj* header, const RpMeshObj* mesh);
// Console address of memory the DMA may read (the resource arena is mapped on first use).
uint32_t KV2DmaAddress(const void* host, uint32_t bytes);

// ---- callbacks ---------------------------------------------------------------------------

int32_t KV2AllAtomicObjectSetup(KV2AllObjectRecord* record, Matrix** transform);
// The atomic set-up; with `keepChangeFlags` (the skin pipeline's) an atomic whose mesh
// header has no mesh is skipped, and the geometry's lock flags and the atomic's
// interpolation-changed bit are left for later steps.
int32_t KV2AtomicObjectSetup(KV2AllObjectRecord* record, Matrix** transform, bool keepChangeFlags);
int32_t KV2AllSectorObjectSetup(KV2AllObjectRecord* record, Matrix** transform);
int32_t KV2AllMeshStaleTest(KV2AllObjectRecord* record);
ResourceEntry* KV2AllResEntryAlloc(KV2AllObjectRecord* record, ResourceEntry** slot, uint32_t size,
                                   void (*destroy)(ResourceEntry*));
int32_t KV2AllInstance(KV2AllObjectRecord* record, void** data, uint32_t count);
int32_t KV2AllMatBridge(KV2AllObjectRecord* record);
// The send step with one more quadword of VIF codes (`extraCodes`) and the quadwords of
// data they unpack (`extraData`) carried right after the packet's first quadword (the
// skin matrices); the cnt tag and the packet room grow by 1 + `extraDataQuadwords`.
int32_t KV2AllMatBridgeWith(KV2AllObjectRecord* record, const void* extraCodes, const void* extraData,
                            uint32_t extraDataQuadwords);
// Copies `bytes` bytes of each source vertex (`source`, `sourceStride` bytes apart) into
// a visible cluster's array (`arrayStride` bytes a vertex), one entry per instanced
// vertex of the mesh in instanced order: fans expanded to triangles, and a mesh without
// indices taken in vertex order, as the other clusters are.
void KV2VisibleArrayFill(const RpMeshHeaderObj* header, const RpMeshObj* mesh, void* array, uint32_t arrayStride,
                         const void* source, uint32_t sourceStride, uint32_t bytes);
struct Raster;
// Makes `raster` the one last sent when it is not: texture mapping and the alpha test
// follow it and it is made resident in GS memory.
void KV2RasterSend(Raster* raster);
// The filter bits of TEX1 and the CLAMP image from the texture's filter and addressing.
void KV2TextureRegistersSet(const Texture* texture);
void KV2InstanceDestroy(ResourceEntry* entry);
// The destroy callback of the entries the material-instance node and the native-data
// reader make: the same wait for pending transfers.
void KV2InstanceEntryRelease(ResourceEntry* entry);
// Fills the head of an instance entry that lives outside the resource arena (heap or
// circular DMA memory) and puts it in its slot; null memory gives null.
ResourceEntry* KV2EntryHeadSet(void* memory, uint32_t size, void* owner, ResourceEntry** ownerRef,
                               void (*destroy)(ResourceEntry*), ResourceEntry** slot);
ResourceEntry*** RxKV2ResEntryTableReset(ResourceEntry*** table, uint32_t count);
void KV2ResEntryTableFree(ResourceEntry** table);
// Published for object callbacks that send their own transform.
void RxKV2PacketMatrixPut(const Matrix* matrix, float axisW, float positionW);
bool KV2InstanceExtensionsAttach();
// Instance tables of the objects (the 0x50F extension).
ResourceEntry*** KV2GeometryTable(void* geometry);
ResourceEntry*** KV2AtomicTable(void* atomic);
ResourceEntry*** KV2SectorTable(void* sector);

struct RpAtomicObj;
struct EngineCamera;
struct RwSphere;
struct BoundingBox;
// The lights of an atomic (global lights, then those of its sectors, each once per
// lighting pass) and of a world sector, through the lights writer; the first light
// written sets the driver's lighting material from `surface` (null leaves it).
void KV2AtomicLightsWrite(RpAtomicObj* atomic, const RpSurfaceProperties* surface);
void KV2SectorLightsWrite(RpWorldSectorObj* sector, const RpSurfaceProperties* surface);
bool KV2SphereCrossesFrustum(const EngineCamera* camera, const RwSphere& sphere);
bool KV2BoxCrossesFrustum(const EngineCamera* camera, const BoundingBox& box);

// ---- lights writer -----------------------------------------------------------------------

int32_t KV2LightWrite(const RpLightObj* light, const Matrix* matrix, const RpSurfaceProperties* surface, float axisW,
                      float positionW);

// ---- packet-driven pipelines: bridge, object opening, material instancing, managers -------

// One per object, filled by the object openers.
struct KV2DMASessionRecord {
  uint32_t kind;  // 0 world sector, 1 atomic, 2 immediate-mode batch
  void* object;
  // Part of the session record the object openers fill.
  uint32_t viewState;  // 2 wholly inside the view, 1 needs clipping
  uint16_t serial;
  uint8_t codeIndex;
  uint8_t pad;
  uint32_t transformKind;
  uint32_t im3dFirst;  // immediate mode: first instanced vertex of the pass
};
// One per mesh.
struct KV2Mesh {
  RpMeshObj* mesh;
  ResourceEntry** slot;
};
struct KV2MatBridgeNodeData {
  uint32_t vifOffset;
  const uint32_t* codeArray;
  uint32_t flag;  // non-zero: no texture and no GS register state
};
RxNodeDefObj* RxKV2MatBridgeNodeDefGet();
RxPipelineNodeObj* RxKV2MatBridgeVUCodeSet(RxPipelineNodeObj* node, const uint32_t* array);
RxPipelineNodeObj* RxKV2MatBridgeVifOffsetSet(RxPipelineNodeObj* node, uint32_t offset);
RxPipelineNodeObj* RxKV2MatBridgeFlagSet(RxPipelineNodeObj* node, uint32_t flag);
int32_t KV2MatBridgeInit(KV2MatBridgeNodeData* data);
int32_t KV2MatBridgeMesh(KV2DMASessionRecord* record, KV2Mesh* mesh, const KV2MatBridgeNodeData* settings);

typedef int32_t (*KV2ObjLightsCallback)(int32_t kind, void* object, const RpSurfaceProperties* surface);
struct KV2ObjAllInOneNodeData {
  uint32_t dispatch;
  KV2ObjLightsCallback lights;
  uint32_t codeIndexMode;
};
void KV2ObjAllInOneInit(KV2ObjAllInOneNodeData* data);
int32_t KV2ObjAllInOneLightsSetup(int32_t kind, void* object, const RpSurfaceProperties* surface);
// Opens a world sector or an atomic for the packet-driven pipelines; 1 also when there
// is nothing to draw, 0 for another kind or an atomic without geometry.
int32_t KV2ObjAllInOneObjectOpen(KV2DMASessionRecord* record, const KV2ObjAllInOneNodeData* settings);
// Opens an immediate-mode draw (the record's object is the immediate-mode object area).
int32_t KV2ObjAllInOneIm3DObjectOpen(KV2DMASessionRecord* record, const KV2ObjAllInOneNodeData* settings);

RxNodeDefObj* RxKV2ObjAllInOneNodeDefGet(int32_t kind);  // 0 world sector, 1 atomic
RxPipelineNodeObj* RxKV2ObjAllInOneOwnPipelineSet(RxPipelineNodeObj* node, uint32_t value);

// The material-instance settings: the cluster table and layouts as the KV2AllMat node
// keeps them, made from this node's own initialisation data.
struct KV2MatInstanceNodeData {
  KV2AllMatNodeData layout;
  uint32_t pointBatch;  // quadwords
  uint32_t visibleCount;
  uint32_t visibleIndex[KV2ClusterKinds];           // clusters of interest, in kind order
  RxClusterObj* visibleClusters[KV2ClusterKinds];  // the current run's packet clusters
};
RxNodeDefObj* RxKV2MatInstanceNodeDefGet();
RxPipelineNodeObj* RxKV2MatInstanceGenerateCluster(RxPipelineNodeObj* node, RxClusterDefObj* def, uint32_t kind);
RxPipelineNodeObj* RxKV2MatInstanceBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t stripVertices,
                                                  uint32_t listTriangles);
int32_t KV2MatInstanceSettingsInit(RxPipelineNodeObj* node, KV2MatInstanceNodeData* data);
int32_t KV2MatInstanceMesh(KV2DMASessionRecord* record, KV2Mesh* mesh, KV2MatInstanceNodeData* settings);

typedef int32_t (*KV2ManagerMeshCallback)(void** arguments, int32_t count);
typedef int32_t (*KV2ManagerObjectEndCallback)(KV2DMASessionRecord* record);
struct KV2ManagerNodeData {
  KV2ObjAllInOneNodeData object;
  KV2MatInstanceNodeData instance;
  KV2MatBridgeNodeData bridge;
  KV2ManagerMeshCallback meshCallback;
  KV2ManagerObjectEndCallback objectEnd;
  uint8_t verticesPerSource[6];
  uint8_t carried[6];
};
RxNodeDefObj* RxKV2ManagerNodeDefGet(int32_t kind);
RxPipelineNodeObj* RxKV2ManagerBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t stripVertices,
                                              uint32_t listTriangles);
RxPipelineNodeObj* RxKV2ManagerGenerateCluster(RxPipelineNodeObj* node, RxClusterDefObj* def, uint32_t kind);
RxPipelineNodeObj* RxKV2ManagerVUCodeSet(RxPipelineNodeObj* node, const uint32_t* array);
RxPipelineNodeObj* RxKV2ManagerVifOffsetSet(RxPipelineNodeObj* node, uint32_t offset);
RxPipelineNodeObj* RxKV2ManagerBridgeFlagSet(RxPipelineNodeObj* node, uint32_t flag);
RxPipelineNodeObj* RxKV2ManagerMeshCallbackSet(RxPipelineNodeObj* node, KV2ManagerMeshCallback callback);
RxPipelineNodeObj* RxKV2ManagerObjectEndCallbackSet(RxPipelineNodeObj* node, KV2ManagerObjectEndCallback callback);
// Code-index mode of a manager or all-in-one node's object settings.
RxPipelineNodeObj* RxKV2ManagerCodeIndexModeSet(RxPipelineNodeObj* node, uint32_t mode);

// ---- pre-instanced data (extension 0x510) --------------------------------------------------

struct RpGeometryObj;
struct RpWorldSectorObj;
struct Stream;
RpGeometryObj* KV2NativeGeometryRead(Stream* stream, RpGeometryObj* geometry);
Stream* KV2NativeGeometryWrite(Stream* stream, const RpGeometryObj* geometry);
int32_t KV2NativeGeometrySizeGet(const RpGeometryObj* geometry);
RpWorldSectorObj* KV2NativeSectorRead(Stream* stream, RpWorldSectorObj* sector);
Stream* KV2NativeSectorWrite(Stream* stream, const RpWorldSectorObj* sector);
int32_t KV2NativeSectorSizeGet(const RpWorldSectorObj* sector);
int32_t KV2GeometryInstanceDataFree(RpGeometryObj* geometry);
int32_t KV2SectorInstanceDataFree(RpWorldSectorObj* sector);
// Sets the stream callbacks of extension 0x510 on geometries and world sectors.
bool KV2NativeStreamAttach();

// ---- vector-unit code --------------------------------------------------------------------

// The code arrays (32 console addresses of code chains; entries 8-31 and the missing line
// entries hold the null program). Array numbers as platform/vu/vu1.h.
const uint32_t* KV2CodeArrayGet(uint32_t array);
const uint32_t* KV2BuiltInCodeArray();
uint32_t KV2NullProgramAddress();

// ---- immediate mode through KV2All --------------------------------------------------------

struct RwIm3DObjectArea;
// Source vertex of instanced vertex `j` of the area's primitive: fans expand to
// triangles, and with `segments` a polyline expands to its segments.
uint32_t KV2Im3DSourceVertex(const RwIm3DObjectArea* area, uint32_t j, bool segments);
// An instance entry in the circular DMA memory (given back by the chain once sent).
ResourceEntry* KV2Im3DCircularAlloc(void* owner, ResourceEntry** slot, uint32_t size,
                                    void (*destroy)(ResourceEntry*));
// Fills the entry in the record's slot from the area's vertices, starting at instanced
// vertex `first`.
int32_t KV2Im3DFill(KV2AllObjectRecord* record, const RwIm3DObjectArea* area, uint32_t first, bool segments);
int32_t KV2AllIm3DObjectSetup(KV2AllObjectRecord* record, Matrix** transform);
int32_t KV2AllIm3DPassSetup(KV2AllObjectRecord* record);
ResourceEntry* KV2AllIm3DAlloc(KV2AllObjectRecord* record, ResourceEntry** slot, uint32_t size,
                               void (*destroy)(ResourceEntry*));
int32_t KV2AllIm3DInstance(KV2AllObjectRecord* record, void** data, uint32_t count);
int32_t KV2AllIm3DBridge(KV2AllObjectRecord* record);
int32_t KV2AllIm3DPassAdvance(KV2AllObjectRecord* record);
int32_t KV2AllIm3DMoreTest(KV2AllObjectRecord* record);
// First instanced vertex of the pass being drawn (instance steps of other pipes).
uint32_t KV2Im3DPassFirst();
int32_t KV2AllIm3DRestore(KV2AllObjectRecord* record);
RxPipelineObj* KV2FastIm3DRenderPipelineCreate();
RxPipelineObj* KV2Im3DAllMatPipelineCreate(bool lines);
RxPipelineObj* KV2Im3DAllRenderPipelineCreate(RxPipelineObj* material);
int32_t KV2FastIm3DPipelinesInstall();
void KV2FastIm3DPipelinesRemove();

// ---- pipeline sets -----------------------------------------------------------------------

// One pipeline of the sets: packet-driven ("VanillaMaterial" without an object node,
// "AllInOne..." with one and instancing, "Vanilla..." with one alone), or a manager pipeline of
// a kind (0 world sectors, 1 atomics, 2 immediate mode). Null, with the error posted, when
// it cannot be built.
RxPipelineObj* KV2PacketPipelineCreate(const char* name, RxNodeDefObj* object, bool instancing);
RxPipelineObj* KV2ManagerPipelineCreate(const char* name, int32_t kind);
bool KV2MaterialPipesCreate();
bool KV2AtomicPipesCreate();
bool KV2SectorPipesCreate();
void KV2MaterialPipesDestroy();
void KV2AtomicPipesDestroy();
void KV2SectorPipesDestroy();
// Registers the instance tables; the world library calls it at install.
bool KV2ConsoleInstall();
// Builds and tears down the three sets (the world library's pipeline create and destroy).
bool KV2PlatformPipesCreate();
void KV2PlatformPipesDestroy();
