// The material effects pipelines: KV2Manager pipelines for atomics and world sectors
// (one or two texture sets) whose mesh callback runs before each mesh's bridge. It picks
// the vector-unit code array of the material's effect and sends the effect packet: the
// effect's constants unpacked below the lights (bump quadword, GS register packets the
// programs send between their passes, the second-pass tag, the effect frames' rows) and
// the second pass's ALPHA, CLAMP and TEST registers; the base texture goes with them.
#include "vevuz/plugin/matfx/rpmatfxpipes.h"

#include <cmath>
#include <cstring>

#include "platform/vu/vu1.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rpworldobj.h"

namespace {

constexpr uint32_t kOwnerData = 0;
constexpr uint32_t kVifOffset = 224;
constexpr uint32_t kStcycl = 0x01000404u;
constexpr uint64_t kEnd = 0xF0000000ull;
// GS registers.
constexpr uint64_t kTex0_1 = 0x06, kTex0_2 = 0x07, kClamp_2 = 0x09, kFogCol = 0x3D, kAlpha_1 = 0x42,
                   kAlpha_2 = 0x43, kTest_1 = 0x47, kTest_2 = 0x48;
constexpr uint64_t kTestPass = 0x50002;
constexpr uint64_t kBlendFirst = 0x8000000002ull, kBlendOffset = 0x8000000048ull;

// One record per pipeline: the effect it last sent and its code array per effect type.
struct PipeRecord {
  uint32_t lastType;
  const uint32_t* codes[5];
};

RxPipelineObj* g_pipes[rpMATFXPIPECOUNT] = {};
PipeRecord g_records[rpMATFXPIPECOUNT] = {};

// The effect frames' matrices of the object being drawn, valid until its next first mesh.
struct FrameCache {
  const Frame* frame;
  bool valid;
  Matrix matrix;
};
FrameCache g_bumpCache, g_envCache;
float g_far = 0, g_depthScale = 0;  // the camera's far plane and 1 / (far - near)

uint64_t F(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

void Quad(uint64_t lo, uint64_t hi) { RwKv2DmaPacketWrite(lo, hi); }
void Floats(float a, float b, float c, float d) { Quad(F(a) | F(b) << 32, F(c) | F(d) << 32); }
// A packed GIF tag of `regs` registers, all address-and-data.
void AdTag(uint32_t regs, bool end = false) {
  uint64_t list = 0;
  for (uint32_t k = 0; k < regs; ++k) list |= uint64_t(0xE) << (4 * k);
  Quad(1 | (end ? uint64_t(1) << 15 : 0) | uint64_t(regs) << 60, list);
}
void Reg(uint64_t reg, uint64_t value) { Quad(value, reg); }
// Three rows of a matrix; the third row's w is `w3`.
void Rows(const Matrix& m, float w3 = 0) {
  Floats(m.right.x, m.right.y, m.right.z, 0);
  Floats(m.up.x, m.up.y, m.up.z, 0);
  Floats(m.at.x, m.at.y, m.at.z, w3);
}

// The second pass's GIF tag: triangles (a strip unless the mesh is a list), Gouraud,
// textured, blended, context 2, fogged with the mesh; ST, RGBAQ, XYZ2.
void SecondPassTag(uint32_t transformKind) {
  uint64_t prim = 0x25B + ((transformKind & 0x04) ? 0 : 1) + ((transformKind & 0x01) ? 32 : 0);
  Quad(uint64_t(1) << 46 | prim << 47 | uint64_t(3) << 60, 0x512);
}

// DIRECT 4: the second pass's blending, clamping and alpha test.
void SecondPassRegisters(uint64_t alpha, uint64_t clamp, uint64_t test) {
  Quad(0, uint64_t(0x50000004u) << 32);
  AdTag(3, true);
  Reg(kAlpha_2, alpha);
  Reg(kClamp_2, clamp);
  Reg(kTest_2, test);
}

// Opens the effect packet: a cnt tag of `quadwords` whose VIF codes unpack `unpack`
// quadwords to `address`.
bool EffectOpen(uint32_t quadwords, uint32_t unpack, uint32_t address) {
  if (!RwKv2VifPacketOpen(int32_t(quadwords + 2))) return false;
  Quad(0x10000000ull | quadwords, uint64_t(kStcycl) | uint64_t(0x6C000000u | (unpack & 0xFF) << 16 | address) << 32);
  return true;
}

// Makes the texture resident and current in context 1 with its filtering and addressing
// (what the bridge sends for a mesh without effects); its TEX0 image.
uint64_t BaseTextureSend(Texture* texture) {
  Raster* raster = texture ? texture->raster : nullptr;
  if (!raster) return 0;
  RwKv2TexCachePrepare(raster);
  KV2RasterSend(raster);
  KV2TextureRegistersSet(texture);
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  if (RwKv2GsPacketBegin(3)) {
    RwKv2DmaPacketReg(0x47, s->testImage);
    RwKv2DmaPacketReg(0x14, s->filterImage);
    RwKv2DmaPacketReg(0x08, s->clampImage);
  }
  return RwKv2TexCacheTex0Get(raster);
}

// The second texture resident in context 2; its TEX0 image. The bridge's remembered
// raster is forgotten, so the next mesh sends its own texture again.
uint64_t SecondTextureSend(Texture* texture) {
  Raster* raster = texture ? texture->raster : nullptr;
  if (!raster) return 0;
  RwKv2TexCachePrepare(raster);
  RwKv2TexCacheUpload(raster, 1);
  RwKv2VuStateGet()->lastRaster = nullptr;
  return RwKv2TexCacheTex0Get(raster);
}

// Object space to the effect frame: the object's world matrix (atomics) then the inverse
// of the frame's, renormalised unless orthonormal.
void EffectMatrix(FrameCache& cache, Frame* frame, const KV2DMASessionRecord* session) {
  if (cache.valid && cache.frame == frame) return;
  Matrix inverse;
  RwMatrixInverseGet(&inverse, RwFrameWorldMatrixGet(frame));
  if (session->kind == 1) {
    auto* atomic = static_cast<RpAtomicObj*>(session->object);
    RwMatrixProduct(&cache.matrix, RwFrameWorldMatrixGet(RpAtomicFrameGet(atomic)), &inverse);
  } else {
    cache.matrix = inverse;
  }
  if ((cache.matrix.flags & RwMatrixOrthonormal) != RwMatrixOrthonormal) RwMatrixRenormalize(&cache.matrix, &cache.matrix);
  cache.frame = frame;
  cache.valid = true;
}

void BumpQuadword(const RpMatFXBumpSlot& b) { Floats(b.coef * b.invWidth, 0, g_depthScale, g_far); }

int32_t BumpSend(const RpMaterialObj*, RpMatFXMaterialData* d, const KV2DMASessionRecord*) {
  const RpMatFXBumpSlot& b = d->slots[0].bump;
  BaseTextureSend(b.bumpTexture);
  if (!EffectOpen(10, 10, 0x3C6)) return 1;
  BumpQuadword(b);
  AdTag(2);
  Reg(kAlpha_1, kBlendFirst);
  Reg(kTest_1, kTestPass);
  AdTag(2);
  Reg(kAlpha_1, kBlendOffset);
  Reg(kTest_1, kTestPass);
  Rows(g_bumpCache.matrix);
  Quad(kEnd, 0);
  return 1;
}

void EnvironmentBlock(const RpMatFXEnvSlot& e, const KV2DMASessionRecord* session) {
  SecondPassTag(session->transformKind);
  Rows(g_envCache.matrix, e.coef);
  Floats(1.0f, 1.0f, 0.5f, 0.5f);
}

uint64_t EnvAlpha(const RpMatFXEnvSlot& e) { return kBlendOffset | (32u >> (e.fbAlpha ? 1 : 0)); }

int32_t EnvSend(const RpMaterialObj* m, RpMatFXMaterialData* d, const KV2DMASessionRecord* session) {
  const RpMatFXEnvSlot& e = d->slots[0].env;
  const uint64_t base = BaseTextureSend(m->texture);
  const uint64_t env = SecondTextureSend(e.texture);
  if (!EffectOpen(16, 11, 0x3C5)) return 1;
  AdTag(2);
  Reg(kFogCol, 0);
  Reg(kTex0_2, env);
  AdTag(2);
  Reg(kFogCol, RwKv2DeviceStateGet()->fogColourImage);
  Reg(kTex0_1, base);
  EnvironmentBlock(e, session);
  SecondPassRegisters(EnvAlpha(e), 0, kTestPass);
  Quad(kEnd, 0);
  return 1;
}

int32_t BumpEnvSend(const RpMaterialObj*, RpMatFXMaterialData* d, const KV2DMASessionRecord* session) {
  const RpMatFXBumpSlot& b = d->slots[0].bump;
  const RpMatFXEnvSlot& e = d->slots[1].env;
  const uint64_t base = BaseTextureSend(b.bumpTexture);
  const uint64_t env = SecondTextureSend(e.texture);
  if (!EffectOpen(25, 20, 0x3BC)) return 1;
  BumpQuadword(b);
  AdTag(4);
  Reg(kAlpha_1, kBlendFirst);
  Reg(kTest_1, kTestPass);
  Reg(kFogCol, RwKv2DeviceStateGet()->fogColourImage);
  Reg(kTex0_1, base);
  AdTag(2);
  Reg(kAlpha_1, kBlendOffset);
  Reg(kTest_1, kTestPass);
  Rows(g_bumpCache.matrix);
  AdTag(2);
  Reg(kFogCol, 0);
  Reg(kTex0_2, env);
  EnvironmentBlock(e, session);
  SecondPassRegisters(EnvAlpha(e), 0, kTestPass);
  Quad(kEnd, 0);
  return 1;
}

int32_t DualSend(const RpMaterialObj* m, RpMatFXMaterialData* d, const KV2DMASessionRecord* session) {
  const RpMatFXDualSlot& u = d->slots[0].dual;
  const uint64_t base = BaseTextureSend(m->texture);
  const uint64_t second = SecondTextureSend(u.texture);
  if (!EffectOpen(10, 5, 0x3CB)) return 1;
  SecondPassTag(session->transformKind);
  AdTag(1);
  Reg(kTex0_1, base);
  AdTag(1);
  Reg(kTex0_2, second);
  SecondPassRegisters(u.alpha, u.clamp, u.test);
  Quad(kEnd, 0);
  return 1;
}

using EffectSend = int32_t (*)(const RpMaterialObj*, RpMatFXMaterialData*, const KV2DMASessionRecord*);
constexpr EffectSend kSends[5] = {nullptr, BumpSend, EnvSend, BumpEnvSend, DualSend};

const RpMeshHeaderObj* HeaderOf(const KV2DMASessionRecord* session) {
  if (session->kind == 1) {
    const RpGeometryObj* g = static_cast<RpAtomicObj*>(session->object)->geometry;
    return g ? g->mesh : nullptr;
  }
  if (session->kind == 0) return static_cast<RpWorldSectorObj*>(session->object)->mesh;
  return nullptr;
}

// The per-mesh step of pipeline `which` (the KV2Manager mesh callback).
int32_t MatFXMeshCallback(int32_t which, void** arguments) {
  auto* mesh = static_cast<KV2Mesh*>(arguments[0]);
  auto* session = static_cast<KV2DMASessionRecord*>(arguments[1]);
  KV2BuiltInCodeArray();  // maps the code chains again after a reset of the DMA controller
  PipeRecord& r = g_records[which];
  RpMaterialObj* material = mesh->mesh->material;
  const RpMeshHeaderObj* header = HeaderOf(session);
  if (header && header->numMeshes && mesh->mesh == &RpMeshHeaderMeshes(header)[0]) {
    g_bumpCache.valid = false;
    g_envCache.valid = false;
  }
  RpMatFXMaterialData* d = RpMatFXMaterialDataGet(material);
  const uint32_t type = d ? d->effect : rpMATFXEFFECTNULL;
  const EngineCamera* camera = RwEngineInstance->currentCamera;
  for (int k = 0; d && camera && k < 2; ++k) {
    RpMatFXSlot& slot = d->slots[k];
    if (slot.type == rpMATFXSLOTBUMP) {
      if (!slot.bump.frame) slot.bump.frame = RwCameraFrameGet(camera);
      if (slot.bump.frame) EffectMatrix(g_bumpCache, slot.bump.frame, session);
      if (camera->farPlane != g_far) {
        g_far = camera->farPlane;
        g_depthScale = camera->farPlane > camera->nearPlane ? 1.0f / (camera->farPlane - camera->nearPlane) : 0.0f;
      }
    } else if (slot.type == rpMATFXSLOTENV) {
      if (!slot.env.frame) slot.env.frame = RwCameraFrameGet(camera);
      if (slot.env.frame) EffectMatrix(g_envCache, slot.env.frame, session);
    }
  }
  if (type != r.lastType) {
    const Kv2DeviceState* s = RwKv2DeviceStateGet();
    if (RwKv2GsPacketBegin(3)) {
      RwKv2DmaPacketReg(uint8_t(kAlpha_1), s->alphaImage);
      RwKv2DmaPacketReg(uint8_t(kTest_1), s->testImage);
      RwKv2DmaPacketReg(uint8_t(kFogCol), s->fogColourImage);
    }
    RxPipelineNodeObj* node = &g_pipes[which]->nodes[0];
    // Without an effect the bridge sends the mesh's texture and its registers itself;
    // with one only the effect packet does.
    if (type == rpMATFXEFFECTNULL) RxKV2ManagerBridgeFlagSet(node, 0);
    else if (r.lastType == rpMATFXEFFECTNULL) RxKV2ManagerBridgeFlagSet(node, 1);
    RxKV2ManagerVUCodeSet(node, r.codes[type]);
  }
  r.lastType = type;
  return kSends[type] ? kSends[type](material, d, session) : 1;
}

template <int Which>
int32_t MatFXMeshCallbackOf(void** arguments, int32_t) {
  return MatFXMeshCallback(Which, arguments);
}
constexpr KV2ManagerMeshCallback kCallbacks[rpMATFXPIPECOUNT] = {MatFXMeshCallbackOf<0>, MatFXMeshCallbackOf<1>,
                                                                 MatFXMeshCallbackOf<2>, MatFXMeshCallbackOf<3>};

// After an object's last mesh: the first context's blending, alpha test and fog colour
// as the device keeps them.
int32_t MatFXObjectEndRestore(KV2DMASessionRecord*) {
  const Kv2DeviceState* s = RwKv2DeviceStateGet();
  if (RwKv2GsPacketBegin(3)) {
    RwKv2DmaPacketReg(uint8_t(kAlpha_1), s->alphaImage);
    RwKv2DmaPacketReg(uint8_t(kTest_1), s->testImage);
    RwKv2DmaPacketReg(uint8_t(kFogCol), s->fogColourImage);
  }
  return 1;
}

RxPipelineObj* PipeBuild(int32_t which) {
  const bool sector = which >= rpMATFXPIPESECTOR, two = which == rpMATFXPIPEATOMIC2 || which == rpMATFXPIPESECTOR2;
  RxPipelineObj* p = RxPipelineMake();
  if (!p) return nullptr;
  p->pluginId = uint32_t(rwID_MATERIALEFFECTSPLUGIN);
  p->pluginData = kOwnerData;
  bool ok = RxPipelineEditBegin(p) &&
            RxPipelineNodesAppend(p, nullptr, RxKV2ManagerNodeDefGet(sector ? 0 : 1), static_cast<RxNodeDefObj*>(nullptr));
  if (ok) {
    RxPipelineNodeObj* n = &p->nodes[0];
    ok = RxKV2ManagerGenerateCluster(n, &RxClKV2xyz, KV2ClusterXyz) &&
         (two ? RxKV2ManagerGenerateCluster(n, &RxClKV2uv2, KV2ClusterUv2)
              : RxKV2ManagerGenerateCluster(n, &RxClKV2uv, KV2ClusterUv)) &&
         RxKV2ManagerGenerateCluster(n, &RxClKV2rgba, KV2ClusterRgba) &&
         RxKV2ManagerGenerateCluster(n, &RxClKV2normal, KV2ClusterNormal) && RxKV2ManagerBufferSizesSet(n, 4, 56, 18);
  }
  if (!ok || !RxPipelineEditEnd(p)) {
    RxPipelineFree(p);
    return nullptr;
  }
  RxPipelineNodeObj* n = &p->nodes[0];
  RxKV2ManagerVifOffsetSet(n, kVifOffset);
  RxKV2ManagerCodeIndexModeSet(n, 1);
  RxKV2ManagerMeshCallbackSet(n, kCallbacks[which]);
  RxKV2ManagerObjectEndCallbackSet(n, MatFXObjectEndRestore);
  PipeRecord& r = g_records[which];
  r.lastType = rpMATFXEFFECTNULL;
  r.codes[0] = KV2BuiltInCodeArray();
  r.codes[1] = KV2CodeArrayGet(plat::kVu1ArrayBump);
  r.codes[2] = KV2CodeArrayGet(plat::kVu1ArrayEnvironment);
  r.codes[3] = KV2CodeArrayGet(plat::kVu1ArrayBumpEnvironment);
  r.codes[4] = KV2CodeArrayGet(plat::kVu1ArrayDual);
  RxKV2ManagerVUCodeSet(n, r.codes[0]);
  return p;
}

}  // namespace

bool MatFXPipelinesCreate() {
  for (int32_t i = 0; i < rpMATFXPIPECOUNT; ++i) {
    g_pipes[i] = PipeBuild(i);
    if (!g_pipes[i]) {
      MatFXPipelinesDestroy();
      return false;
    }
  }
  g_bumpCache = {};
  g_envCache = {};
  g_far = g_depthScale = 0;
  return true;
}

void MatFXPipelinesDestroy() {
  for (RxPipelineObj*& p : g_pipes) {
    if (p) RxPipelineFree(p);
    p = nullptr;
  }
}

RxPipelineObj* RpMatFXPipelineGet(int32_t which) {
  return which >= 0 && which < rpMATFXPIPECOUNT ? g_pipes[which] : nullptr;
}
