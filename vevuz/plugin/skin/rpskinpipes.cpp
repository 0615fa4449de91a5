// The skin pipelines: a skinned atomic goes through KV2All with the skin material
// pipeline, whose vertices carry a fifth quadword (the four bone weights, bone indices
// in their low bits) and whose first mesh sends one matrix per bone to vector-unit
// address 0x2D0 ahead of the usual packet; the skin code array blends the bones there.
// The KV2Manager form sends the same data from a mesh callback.
#include "vevuz/plugin/skin/rpskinpipes.h"

#include <cstring>

#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmesh.h"

namespace {

constexpr uint32_t kSkinOwnerData = 1;
// Vector-unit double-buffer offset of the skin pipelines: five quadwords a vertex, the
// matrices from 0x2D0 up.
constexpr uint32_t kSkinVifOffset = 220;
constexpr uint32_t kStcycl = 0x01000404u;
constexpr uint32_t kMatrixUnpack = 0x6C0002D0u;

RxPipelineObj* g_pipes[rpSKINPIPECOUNT] = {};
void* g_workBlock = nullptr;
Matrix* g_work = nullptr;  // 64 matrices, 16-byte aligned

const uint32_t* SkinCodes() { return KV2CodeArrayGet(plat::kVu1ArraySkin); }

bool FirstMesh(const RpMeshHeaderObj* header, const RpMeshObj* mesh) {
  return header && header->numMeshes && mesh == &RpMeshHeaderMeshes(header)[0];
}

uint32_t UnpackCode(int32_t bones) { return kMatrixUnpack | (uint32_t(4 * bones) & 0xFF) << 16; }

int32_t SkinAtomicObjectSetup(KV2AllObjectRecord* r, Matrix** transform) { return KV2AtomicObjectSetup(r, transform, true); }

// The set-up leaves the change flags for the meshes' steps; once every mesh has been
// sent they are spent, or the geometry would be instanced afresh on every draw.
int32_t SkinAtomicObjectFinalise(KV2AllObjectRecord* r) {
  auto* atomic = static_cast<RpAtomicObj*>(r->object);
  if (atomic->geometry) atomic->geometry->lockedSinceLastInst = 0;
  atomic->interpolator.flags &= ~1u;
  return 1;
}

// The opaque clusters as for any atomic, then the weights: the first visible cluster.
int32_t SkinInstance(KV2AllObjectRecord* r, void** data, uint32_t count) {
  auto* atomic = static_cast<RpAtomicObj*>(r->object);
  RpGeometryObj* g = atomic->geometry;
  if (g->flags & RpGeometryNative) return 1;
  RxKV2AllAtomicInstance(r);
  const RpSkinObj* skin = RpSkinGeometrySkinGet(g);
  if (skin && skin->weights && count > 0 && data[0])
    KV2VisibleArrayFill(r->meshHeader, r->mesh, data[0], KV2InstanceOf(*r->slot)->visible[0].bytesPerVertex,
                        skin->weights, 16, 16);
  return 1;
}

int32_t SkinBridge(KV2AllObjectRecord* r) {
  SkinCodes();  // maps the code chains again after a reset of the DMA controller
  auto* atomic = static_cast<RpAtomicObj*>(r->object);
  const int32_t bones = FirstMesh(r->meshHeader, r->mesh) ? SkinMatricesUpdate(atomic, g_work) : 0;
  if (bones <= 0) return KV2AllMatBridge(r);
  alignas(16) const uint32_t codes[4] = {0, 0, kStcycl, UnpackCode(bones)};
  return KV2AllMatBridgeWith(r, codes, g_work, uint32_t(4 * bones));
}

bool MaterialClusters(RxPipelineNodeObj* n, bool manager) {
  RxClusterDefObj* defs[5] = {&RxClKV2xyz, &RxClKV2uv, &RxClKV2rgba, &RxClKV2normal, &RxClKV2user1};
  const uint32_t kinds[5] = {KV2ClusterXyz, KV2ClusterUv, KV2ClusterRgba, KV2ClusterNormal, KV2ClusterUser1};
  for (int i = 0; i < 5; ++i) {
    if (!(manager ? RxKV2ManagerGenerateCluster(n, defs[i], kinds[i]) : RxKV2AllMatGenerateCluster(n, defs[i], kinds[i])))
      return false;
  }
  return manager ? RxKV2ManagerBufferSizesSet(n, 5, 44, 14) != nullptr
                 : RxKV2AllMatTriBufferSizesSet(n, 5, 44, 14) != nullptr;
}

// A pipeline of the one node `def`, owned by the plugin; `configure` runs while it is open.
template <typename Configure>
RxPipelineObj* OneNode(RxNodeDefObj* def, Configure configure) {
  RxPipelineObj* p = RxPipelineMake();
  if (!p) return nullptr;
  p->pluginId = uint32_t(rwID_SKINPLUGIN);
  p->pluginData = kSkinOwnerData;
  if (RxPipelineEditBegin(p) && RxPipelineNodesAppend(p, nullptr, def, static_cast<RxNodeDefObj*>(nullptr)) &&
      configure(&p->nodes[0]) && RxPipelineEditEnd(p))
    return p;
  RxPipelineFree(p);
  return nullptr;
}

RxPipelineObj* MaterialPipeBuild() {
  RxPipelineObj* p = OneNode(RxKV2AllMatNodeDefGet(), [](RxPipelineNodeObj* n) { return MaterialClusters(n, false); });
  if (!p) return nullptr;
  RxPipelineNodeObj* n = &p->nodes[0];
  RxKV2AllMatVifOffsetSet(n, kSkinVifOffset);
  RxKV2AllMatVUCodeSet(n, SkinCodes(), 32);
  RxKV2AllMatCallbackSet(n, KV2CbStaleTest, reinterpret_cast<void*>(KV2AllMeshStaleTest));
  RxKV2AllMatCallbackSet(n, KV2CbAlloc, reinterpret_cast<void*>(KV2AllResEntryAlloc));
  RxKV2AllMatCallbackSet(n, KV2CbInstance, reinterpret_cast<void*>(SkinInstance));
  RxKV2AllMatCallbackSet(n, KV2CbSend, reinterpret_cast<void*>(SkinBridge));
  return p;
}

RxPipelineObj* AtomicPipeBuild(RxPipelineObj* material) {
  RxPipelineObj* p = OneNode(RxKV2AllNodeDefGet(), [](RxPipelineNodeObj*) { return true; });
  if (!p) return nullptr;
  RxKV2AllCallbackSet(&p->nodes[0], 1, reinterpret_cast<void*>(SkinAtomicObjectSetup));
  RxKV2AllCallbackSet(&p->nodes[0], 2, reinterpret_cast<void*>(SkinAtomicObjectFinalise));
  RxKV2AllMaterialPipeSet(&p->nodes[0], material);
  return p;
}

RxPipelineObj* ManagerPipeBuild() {
  RxPipelineObj* p = OneNode(RxKV2ManagerNodeDefGet(1), [](RxPipelineNodeObj* n) { return MaterialClusters(n, true); });
  if (!p) return nullptr;
  RxPipelineNodeObj* n = &p->nodes[0];
  RxKV2ManagerVifOffsetSet(n, kSkinVifOffset);
  RxKV2ManagerCodeIndexModeSet(n, 1);
  RxKV2ManagerVUCodeSet(n, SkinCodes());
  RxKV2ManagerMeshCallbackSet(n, SkinManagerMeshCallback);
  return p;
}

}  // namespace

int32_t SkinManagerMeshCallback(void** arguments, int32_t count) {
  auto* mesh = static_cast<KV2Mesh*>(arguments[0]);
  auto* session = static_cast<KV2DMASessionRecord*>(arguments[1]);
  if (session->kind != 1) return 1;
  auto* atomic = static_cast<RpAtomicObj*>(session->object);
  RpGeometryObj* g = atomic->geometry;
  const RpSkinObj* skin = RpSkinGeometrySkinGet(g);
  if (!skin) return 1;
  // The instancing step leaves the session serial one behind the mesh header's when it
  // made the entry afresh: only then do the weights need filling.
  if (!(g->flags & RpGeometryNative) && count > 2 && arguments[2] && skin->weights &&
      session->serial != g->mesh->serialNum && *mesh->slot) {
    KV2VisibleArrayFill(g->mesh, mesh->mesh, arguments[2], KV2InstanceOf(*mesh->slot)->visible[0].bytesPerVertex,
                        skin->weights, 16, 16);
  }
  // The matrices go once per object, with its first mesh.
  if (!FirstMesh(g->mesh, mesh->mesh)) return 1;
  const int32_t bones = SkinMatricesUpdate(atomic, g_work);
  if (bones <= 0 || !RwKv2VifPacketOpen(4 * bones + 2)) return 1;
  RwKv2DmaPacketWrite(0x10000000ull | uint64_t(4 * bones), uint64_t(kStcycl) | uint64_t(UnpackCode(bones)) << 32);
  for (int32_t q = 0; q < 4 * bones; ++q) {
    uint64_t lo, hi;
    std::memcpy(&lo, reinterpret_cast<const uint8_t*>(g_work) + 16 * q, 8);
    std::memcpy(&hi, reinterpret_cast<const uint8_t*>(g_work) + 16 * q + 8, 8);
    RwKv2DmaPacketWrite(lo, hi);
  }
  RwKv2DmaPacketWrite(0xF0000000ull, 0);
  return 1;
}

bool SkinPipelinesCreate() {
  MemoryFunctions* mem = RwMemoryFunctionsGet();
  g_workBlock = mem->zeroAlloc(1, size_t(rpSKINMAXBONES) * 64 + 15);
  if (!g_workBlock) return false;
  g_work = reinterpret_cast<Matrix*>((reinterpret_cast<uintptr_t>(g_workBlock) + 15) & ~uintptr_t(15));
  g_pipes[rpSKINPIPEMATERIAL] = MaterialPipeBuild();
  g_pipes[rpSKINPIPEATOMIC] = g_pipes[rpSKINPIPEMATERIAL] ? AtomicPipeBuild(g_pipes[rpSKINPIPEMATERIAL]) : nullptr;
  g_pipes[rpSKINPIPEMANAGER] = ManagerPipeBuild();
  for (RxPipelineObj* p : g_pipes) {
    if (!p) {
      SkinPipelinesDestroy();
      return false;
    }
  }
  return true;
}

void SkinPipelinesDestroy() {
  for (RxPipelineObj*& p : g_pipes) {
    if (p) RxPipelineFree(p);
    p = nullptr;
  }
  if (g_workBlock) RwMemoryFunctionsGet()->free(g_workBlock);
  g_workBlock = nullptr;
  g_work = nullptr;
}

RxPipelineObj* RpSkinPipelineGet(int32_t which) {
  return which >= 0 && which < rpSKINPIPECOUNT ? g_pipes[which] : nullptr;
}
