// KV2MatBridge: the last step of drawing one mesh of the packet-driven console pipelines.
// It makes the right vector-unit program resident, sends the texture and GS state, the
// per-mesh constants, and a DMA call of the mesh's instanced packet.
#include <cstring>

#include "platform/gpu/dma.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmaterial.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rpworldobj.h"

namespace {

// Issues the GPU packets that draw one already instanced mesh. The node body takes the session and
// mesh records from its input packet and passes them to KV2MatBridgeMesh, which other nodes can
// also call directly with their own settings. State goes out before the constants, and the
// constants before the call of the mesh data that depends on them. The last program, the alpha
// flags and the primitive flags live in shared device and driver state, so one mesh's settings
// carry over to the next unless they are rewritten.
KV2MatBridgeNodeData* Data(RxPipelineNodeObj* node) {
  return static_cast<KV2MatBridgeNodeData*>(node->privateData);
}

// Returns the float's bit pattern with the upper 32 bits zero, which Q needs to join two values
// without one spilling into the other.
uint64_t F(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Packs four 32-bit values into one quadword, a lowest. Set upper bits in a or c would corrupt b
// or d.
void Q(uint64_t a, uint64_t b, uint64_t c, uint64_t d) { RwKv2DmaPacketWrite(a | b << 32, c | d << 32); }

// These indices must follow the order of g_clusters.
enum : uint32_t { kSession, kMesh };

// Returns 1 even when a record is missing and nothing is drawn, so an empty packet is not reported
// as a failure.
int32_t BridgeBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet) return 1;
  RxClusterObj* session = RxClusterRead(packet, kSession);
  RxClusterObj* mesh = RxClusterRead(packet, kMesh);
  if (session && session->data && mesh && mesh->data)
    KV2MatBridgeMesh(static_cast<KV2DMASessionRecord*>(session->data), static_cast<KV2Mesh*>(mesh->data),
                     Data(node));
  return 1;
}

int32_t BridgeInit(RxPipelineNodeObj* node) { return KV2MatBridgeInit(Data(node)); }

RxClusterRefObj g_clusters[] = {{&RxClKV2DMASessionRecord, 0, 0}, {&RxClKV2Mesh, 0, 0}};
uint32_t g_requirements[] = {RxClusterRequired, RxClusterRequired};
RxNodeDefObj g_definition{"KV2MatBridge.csl", BridgeBody, nullptr, nullptr, BridgeInit, nullptr, nullptr, nullptr,
                          2, g_clusters, g_requirements, 0, nullptr, sizeof(KV2MatBridgeNodeData), 0, 0};

// Setters refuse while the pipeline is open for editing (the node carries sort data).
bool Settable(RxPipelineNodeObj* node) { return node && !node->sortData; }

}  // namespace

RxNodeDefObj* RxKV2MatBridgeNodeDefGet() { return &g_definition; }

// Zeroing leaves no program array, which makes drawing use the driver's default one, and a clear
// flag, which lets texture and blend state be sent.
int32_t KV2MatBridgeInit(KV2MatBridgeNodeData* d) {
  if (!d) return 0;
  std::memset(d, 0, sizeof *d);
  d->vifOffset = 481;
  return 1;
}

// Keeps the caller's pointer, so the array must stay alive while meshes are drawn. Null is
// refused. A node without private data is still returned, but nothing is stored.
RxPipelineNodeObj* RxKV2MatBridgeVUCodeSet(RxPipelineNodeObj* node, const uint32_t* array) {
  if (!Settable(node) || !array) return nullptr;
  if (Data(node)) Data(node)->codeArray = array;
  return node;
}

RxPipelineNodeObj* RxKV2MatBridgeVifOffsetSet(RxPipelineNodeObj* node, uint32_t offset) {
  if (!Settable(node)) return nullptr;
  if (Data(node)) Data(node)->vifOffset = offset;
  return node;
}

// A non-zero flag makes KV2MatBridgeMesh leave texture, GS registers and blending as they are, for
// callers that set them themselves.
RxPipelineNodeObj* RxKV2MatBridgeFlagSet(RxPipelineNodeObj* node, uint32_t flag) {
  if (!Settable(node)) return nullptr;
  if (Data(node)) Data(node)->flag = flag;
  return node;
}

// The session's kind decides what r->object is cast to: 0 a world sector, 1 an atomic, 2 immediate
// mode, which has no material texture. The result is 1 even if a packet could not be opened, so it
// does not tell whether the mesh was drawn.
int32_t KV2MatBridgeMesh(KV2DMASessionRecord* r, KV2Mesh* m, const KV2MatBridgeNodeData* settings) {
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  Kv2VuDriverState* v = RwKv2VuStateGet();
  RpMaterialObj* material = m->mesh ? m->mesh->material : nullptr;
  const bool immediate = r->kind == 2;
  // The modulate flag and the morph factor (the data cache needs no write-back here).
  bool modulate = false;
  // Stays 0 unless an atomic has at least two morph targets. With recipTime 0.5 and position 1 the
  // factor is 0.5.
  float morph = 0;
  if (r->kind == 0) {
    const RpWorldObj* w = RpSectorWorldFind(static_cast<RpWorldSectorObj*>(r->object));
    modulate = w && (w->flags & RpGeometryModulateMaterialColour);
  } else if (r->kind == 1) {
    const auto* a = static_cast<const RpAtomicObj*>(r->object);
    modulate = a->geometry && (a->geometry->flags & RpGeometryModulateMaterialColour);
    if (a->geometry && a->geometry->numMorphTargets >= 2) morph = a->interpolator.recipTime * a->interpolator.position;
  }
  // The program.
  const uint32_t* array = settings->codeArray ? settings->codeArray : v->defaultCodeArray;
  // The mask limits the index to 32 entries, so a custom array needs that many. A zero entry falls
  // back to the default program of the same index.
  uint32_t chain = array ? array[r->codeIndex & 31] : 0;
  if (!chain && v->defaultCodeArray) chain = v->defaultCodeArray[r->codeIndex & 31];
  // Consecutive meshes with the same program skip the upload. The chain is remembered only once
  // its packet has been opened, so a failed attempt is repeated by the next mesh.
  if (chain && chain != v->lastCodeChain) {
    if (RwKv2VifPacketOpen(2)) {
      RwKv2DmaPacketWrite(0x50000000ull | uint64_t(chain) << 32,
                          uint64_t(0x03000000u) | uint64_t(0x02000000u | settings->vifOffset) << 32);
      RwKv2DmaPacketWrite(0xF0000000ull, 0);
      RwKv2DmaPacketKindSwitch(1, 0);
      v->lastCodeChain = chain;
    }
  }
  // Texture and GS state.
  if (!settings->flag && (material || immediate)) {
    Texture* texture = immediate ? nullptr : material->texture;
    Raster* raster = immediate ? s->textureRaster : texture ? texture->raster : nullptr;
    if (!immediate && !texture) {
      RwKv2DrawStatePut(1, nullptr);
    } else {
      // Immediate mode has no material alpha to inspect and is treated as translucent, which turns
      // blending on below.
      v->materialAlpha = immediate || (material && material->colour.alpha != 255);
      KV2RasterSend(raster);
      if (!immediate && texture) KV2TextureRegistersSet(texture);
      if (RwKv2GsPacketBegin(3)) {
        RwKv2DmaPacketReg(0x47, s->testImage);
        RwKv2DmaPacketReg(0x14, s->filterImage);
        RwKv2DmaPacketReg(0x08, s->clampImage);
      }
    }
  }
  // Blending follows every mesh's own alpha, not only a change of raster: a translucent
  // material on the raster of an opaque one is blended.
  if (!settings->flag && material && !immediate) v->materialAlpha = material->colour.alpha != 255;
  // primFlags outlives this mesh, so the bit has to be cleared as well as set; otherwise an opaque
  // mesh would inherit blending from a translucent one. This must precede the building of the
  // primitive field below.
  if (!settings->flag) {
    if (v->materialAlpha || v->rasterAlpha) s->primFlags |= 0x40;
    else s->primFlags &= ~uint64_t(0x40);
  }
  // Per-mesh constants and the call of the instanced packet.
  if (!RwKv2VifPacketOpen(9)) return 1;
  // The low three bits select the transform mode, and bit 8 is added when the device flag matching
  // bit 4 is on. For tk 5, bridgeFlagB gives 13, while bridgeFlagA alone leaves 5.
  const uint32_t tk = r->transformKind;
  uint32_t mode = tk & 7;
  if ((s->bridgeFlagA && !(tk & 0x4)) || (s->bridgeFlagB && (tk & 0x4))) mode |= 8;
  // First of seven quadwords written here before the packet call. Adding one means raising the
  // count given to RwKv2VifPacketOpen.
  Q(0x10000006, 0, 0x01000404, 0x6C0603FA);
  // The primitive type comes from the stored tag and the other bits from primFlags: flags 0x54
  // with type 3 give 0x53 before the anti-aliasing bit. The stored tag itself is not modified.
  const uint64_t type = (v->gifTag[0] >> 47) & 7;
  // The anti-aliasing switch of the primitive template (RwKv2PrimAntiAliasSet) rides along.
  const uint64_t prim = ((s->primFlags & ~uint64_t(7)) | type | (RwKv2PrimTemplateGet() & 0x80)) & 0x7FF;
  RwKv2DmaPacketWrite((v->gifTag[0] & ~(uint64_t(0x7FF) << 47)) | prim << 47, v->gifTag[1]);
  uint8_t colour[4] = {255, 255, 255, 255};
  // Relies on the material colour being laid out as red, green, blue, alpha bytes.
  if (modulate && material) std::memcpy(colour, &material->colour, 4);
  const bool textured = (s->primFlags & 0x10) != 0;
  // Full white maps to about 0.502 on textured meshes and about 1 on untextured ones; alpha uses
  // the smaller scale in both cases.
  const float rgb = textured ? 0.0019700117f : 0.003921569f, alpha = 0.0019700117f;
  Q(F(colour[0] * rgb), F(colour[1] * rgb), F(colour[2] * rgb), F(colour[3] * alpha));
  const RpSurfaceProperties one{1, 1, 1};
  const RpSurfaceProperties& sp = immediate || !material ? one : material->surfaceProps;
  Q(F(sp.ambient * 255.000015f), F(sp.specular * 255.000015f), F(sp.diffuse * 255.000015f), F(immediate ? 0 : morph));
  // Must use the same bit 8 that is sent in mode, so that the clip values and the mode agree.
  const float(*clip)[4] = v->clip[(mode & 8) ? 1 : 0];
  Q(F(clip[0][0]), F(clip[0][1]), F(clip[0][2]), F(clip[0][3]));
  Q(F(clip[1][0]), F(clip[1][1]), F(clip[1][2]), F(clip[1][3]));
  Q(mode, 0, s->cullValue == 3 ? 0x20 : 0, 0);
  KV2InstanceHeader* h = KV2InstancePacketCall(m->slot, settings->vifOffset);
  // References.
  if (h && !immediate) KV2InstanceTransferCount(h);
  // An immediate-mode batch's memory goes back to the allocator after the transfer.
  if (h && immediate) {
    // Appended behind the call so that the data is consumed first. Clearing the slot tells the
    // immediate-mode loop in KV2Manager that the memory is already given back; a slot left set
    // would be released a second time.
    RwKv2DmaChainAppend(plat::DmaAddressOf(*m->slot), 0x88000083u);
    *m->slot = nullptr;
  }
  return 1;
}
