// The 2D toolkit's three console pipes (stroke, fill, font). Each is a KV2All object
// pipeline over the immediate-mode state whose material pipeline has one KV2AllMat node
// with two user clusters: the instance steps copy path points (or glyphs) into them as
// they are, with a parameter block per pass, and the pipes' vector-unit programs widen,
// colour and place them.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/vu/vu1.h"
#include "platform/vu/vu1tool2d.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/tool/2d/rt2d.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"

namespace {

// The pipes' user clusters: the engine's user clusters unpacked as two or three floats.
constexpr uint32_t kUnpackBits = 0x93FFFFFFu;
RxClusterDefObj g_xy{"KV2user1.csl", 0, (0x6C000007u & kUnpackBits) | 0x64000000u, "KV2"};
RxClusterDefObj g_normal{"KV2user2.csl", 0, (0x6C000007u & kUnpackBits) | 0x64000000u, "KV2"};
RxClusterDefObj g_normalLength{"KV2user2.csl", 0, (0x6C000007u & kUnpackBits) | 0x68000000u, "KV2"};
RxClusterDefObj g_glyph{"KV2user1.csl", 0, (0x6C000007u & kUnpackBits) | 0x68000000u, "KV2"};
RxClusterDefObj g_glyphUV{"KV2user2.csl", 0, (0x6C000007u & kUnpackBits) | 0x64000000u, "KV2"};

struct Pipe {
  RxPipelineObj* object;
  RxPipelineObj* material;
  uint32_t primType;  // immediate-mode type of the pipe's mesh
  uint32_t codes[32];  // the pipe's code array: its perspective and parallel programs
};
Pipe g_pipes[3]{};
Rt2dDrawParams g_params{};
bool g_dropped = false;
int32_t g_running = -1;

// The messages of a batch lost for want of DMA memory name the step's source and line.
struct Origin {
  const char* source;
  int line;
};
constexpr Origin kOrigins[3] = {{"vevuz/tool/2d/kv2/kv2stroke", 162},
                                {"vevuz/tool/2d/kv2/kv2fill", 145},
                                {"vevuz/tool/2d/kv2/kv2font", 180}};

uint64_t F(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
void Q(float a, float b, float c, float d) { RwKv2DmaPacketWrite(F(a) | F(b) << 32, F(c) | F(d) << 32); }
void Colour(const Rt2dColour4& c, float k) { Q(c.r * k, c.g * k, c.b * k, c.a * 0.50235295f); }

// The pass's parameter block: N quadwords unpacked to 0x3CF. False when the packet could
// not be had; the batch is then lost, and so is the draw.
bool ParamsWrite(int32_t pipe, uint32_t n) {
  const Rt2dDrawParams& p = g_params;
  if (!RwKv2VifPacketOpen(int32_t(n) + 2)) {
    std::printf("%s(%d): DMA memory failure\n", kOrigins[pipe].source, kOrigins[pipe].line);
    g_dropped = true;
    return false;
  }
  RwKv2DmaPacketWrite(0x10000000ull + n, uint64_t(0x01000404u) | uint64_t(0x6C000000u + n * 0x10000u + 0x3CFu) << 32);
  const Rt2dBrushObj* b = p.brush;
  const float k = b->texture ? 0.50235295f : 1.0f;
  if (pipe == Rt2dPipeFont) {
    Q(b->width, 0, Rt2dStateGet()->drawDepth, p.fourth);
    for (const Rt2dColour4* c : {&b->colourA, &b->deltaA, &b->colourB, &b->deltaB}) Colour(*c, 0.50235295f);
    Q(p.font ? p.font->spacing : 0, p.xOffset, 0, 0);
    RwKv2DmaPacketWrite(0x302DC00000000000ull, 0x412);
  } else {
    Q(b->width, p.inset, Rt2dStateGet()->drawDepth, p.fourth);
    for (const Rt2dColour4* c : {&b->colourA, &b->deltaA, &b->colourB, &b->deltaB}) Colour(*c, k);
    for (const Rt2dUV* uv : {&b->uvA, &b->uvDeltaA, &b->uvB, &b->uvDeltaB}) Q(uv->u, uv->v, 0, 0);
    if (pipe == Rt2dPipeFill) Q(p.boxMin[0], p.boxMin[1], p.boxRecip[0], p.boxRecip[1]);
  }
  RwKv2DmaPacketWrite(0xF0000000ull, 0);
  RwKv2DmaPacketKindSwitch(1, 0);
  return true;
}

KV2InstanceHeader* Header(KV2AllObjectRecord* r) { return r->slot && *r->slot ? KV2InstanceOf(*r->slot) : nullptr; }

int32_t FillInstance(KV2AllObjectRecord* r, void** data, uint32_t count) {
  KV2InstanceHeader* h = Header(r);
  if (!h || count < 2) return 0;
  const Rt2dDrawParams& p = g_params;
  const uint32_t m = uint32_t(p.last - p.first) + 1;
  const uint32_t first = KV2Im3DPassFirst();
  auto* xy = static_cast<float*>(data[0]);
  auto* nn = static_cast<float*>(data[1]);
  // The zig-zag 0, m-1, 1, m-2, ... across the outline.
  for (uint32_t j = 0; j < h->vertexCount; ++j) {
    const uint32_t k = first + j;
    const uint32_t i = k / 2;
    const Rt2dPathPoint& q = p.first[(k & 1) ? m - 1 - i : i];
    xy[2 * j] = q.x, xy[2 * j + 1] = q.y;
    nn[2 * j] = q.nx, nn[2 * j + 1] = q.ny;
  }
  return ParamsWrite(Rt2dPipeFill, 10) ? 1 : 0;
}

int32_t StrokeInstance(KV2AllObjectRecord* r, void** data, uint32_t count) {
  KV2InstanceHeader* h = Header(r);
  if (!h || count < 2) return 0;
  const Rt2dDrawParams& p = g_params;
  const uint32_t first = KV2Im3DPassFirst();
  auto* xy = static_cast<float*>(data[0]);
  auto* nd = static_cast<float*>(data[1]);
  // Batches of 40 vertices; each batch starts again at the point the previous one ended on.
  for (uint32_t j = 0; j < h->vertexCount; ++j) {
    const uint32_t k = first + j;
    const Rt2dPathPoint& q = p.first[39 * (k / 40) + k % 40];
    xy[2 * j] = q.x, xy[2 * j + 1] = q.y;
    nd[3 * j] = q.nx, nd[3 * j + 1] = q.ny, nd[3 * j + 2] = q.length;
  }
  return ParamsWrite(Rt2dPipeStroke, 9) ? 1 : 0;
}

int32_t FontInstance(KV2AllObjectRecord* r, void** data, uint32_t count) {
  KV2InstanceHeader* h = Header(r);
  if (!h || count < 2 || !g_params.font) return 0;
  Rt2dDrawParams& p = g_params;
  const uint32_t first = KV2Im3DPassFirst();
  const uint32_t n = p.vertexCount;
  auto* g = static_cast<float*>(data[0]);
  auto* uv = static_cast<float*>(data[1]);
  // The run goes out last glyph first: the program lays the glyphs leftwards from the
  // x offset, the end of the glyphs this pass sends, and carries the running x from one
  // batch to the next.
  float sent = 0;
  for (uint32_t j = 0; j < h->vertexCount; ++j) {
    const Rt2dFontGlyph& q = p.font->glyphs[p.text[n - 1 - (first + j)]];
    g[3 * j] = q.u0, g[3 * j + 1] = q.v0, g[3 * j + 2] = q.width;
    uv[2 * j] = q.u1, uv[2 * j + 1] = q.v1;
    sent += q.width + p.font->spacing;
  }
  const bool ok = ParamsWrite(Rt2dPipeFont, 7);
  p.xOffset -= sent;
  return ok ? 1 : 0;
}

// The object step: the immediate-mode object over the draw parameters, drawn with the
// toolkit's device transform.
int32_t ObjectStep(KV2AllObjectRecord* r, Matrix** transform) {
  auto* area = static_cast<RwIm3DObjectArea*>(r->object);
  if (!area || g_running < 0) return 0;
  area->flags = uint32_t(Rt2dStateGet()->flags);
  area->matrix = Rt2dDeviceTransformGet();
  area->numVertices = g_params.vertexCount;
  area->pipeline = nullptr;
  area->primType = g_pipes[g_running].primType;
  area->indices = nullptr;
  area->numIndices = g_params.vertexCount;
  return KV2AllIm3DObjectSetup(r, transform);
}

// The material step: the immediate-mode send, with the pipe's program for the target
// camera's projection.
int32_t MaterialStep(KV2AllObjectRecord* r) {
  const EngineCamera* camera = Rt2dTargetCameraGet();
  if (camera && camera->projection != RwCameraPerspective) r->transformKind |= 0x08;
  else r->transformKind &= uint8_t(~0x08);
  return KV2AllIm3DBridge(r);
}

RxPipelineObj* Build(int32_t which) {
  RxPipelineObj* material = RxPipelineMake();
  if (!material) return nullptr;
  auto fail = [&](RxPipelineObj* object) {
    RxPipelineFree(object);
    RxPipelineFree(material);
    return static_cast<RxPipelineObj*>(nullptr);
  };
  if (!RxPipelineEditBegin(material) ||
      !RxPipelineNodesAppend(material, nullptr, RxKV2AllMatNodeDefGet(), static_cast<RxNodeDefObj*>(nullptr)))
    return fail(nullptr);
  RxPipelineNodeObj* n = &material->nodes[0];
  bool ok;
  uint32_t offset;
  KV2InstanceCallback instance;
  switch (which) {
    case Rt2dPipeFill:
      ok = RxKV2AllMatGenerateCluster(n, &g_xy, KV2ClusterUser1) &&
           RxKV2AllMatGenerateCluster(n, &g_normal, KV2ClusterUser1 + 1) && RxKV2AllMatTriBufferSizesSet(n, 2, 80, 26);
      offset = 240, instance = FillInstance;
      break;
    case Rt2dPipeStroke:
      ok = RxKV2AllMatGenerateCluster(n, &g_xy, KV2ClusterUser1) &&
           RxKV2AllMatGenerateCluster(n, &g_normalLength, KV2ClusterUser1 + 1) &&
           RxKV2AllMatLineBufferSizesSet(n, 2, 40, 20);
      offset = 240, instance = StrokeInstance;
      break;
    default:
      ok = RxKV2AllMatGenerateCluster(n, &g_glyph, KV2ClusterUser1) &&
           RxKV2AllMatGenerateCluster(n, &g_glyphUV, KV2ClusterUser1 + 1) &&
           RxKV2AllMatLineBufferSizesSet(n, 2, 12, 6);
      offset = 228, instance = FontInstance;
      break;
  }
  if (!ok || !RxPipelineEditEnd(material)) return fail(nullptr);
  n = &material->nodes[0];
  Pipe& pipe = g_pipes[which];
  // Entries by the send step's rule: 2 x parallel (+ 4 for lines, + 1 for culling).
  const uint32_t* programs = KV2CodeArrayGet(plat::kVu1ArrayTool2D);
  for (uint32_t e = 0; e < 32; ++e) pipe.codes[e] = KV2NullProgramAddress();
  const uint32_t program = which == Rt2dPipeFill     ? plat::kVu1Tool2DFill
                           : which == Rt2dPipeStroke ? plat::kVu1Tool2DStroke
                                                     : plat::kVu1Tool2DFont;
  for (uint32_t e = 0; e < 8; ++e) pipe.codes[e] = programs[2 * program + ((e & 2) ? 1 : 0)];
  RxKV2AllMatVifOffsetSet(n, offset);
  RxKV2AllMatVUCodeSet(n, pipe.codes, sizeof pipe.codes);
  RxKV2AllMatCallbackSet(n, KV2CbMeshSetup, reinterpret_cast<void*>(KV2AllIm3DPassSetup));
  RxKV2AllMatCallbackSet(n, KV2CbAlloc, reinterpret_cast<void*>(KV2AllIm3DAlloc));
  RxKV2AllMatCallbackSet(n, KV2CbInstance, reinterpret_cast<void*>(instance));
  RxKV2AllMatCallbackSet(n, KV2CbSend, reinterpret_cast<void*>(MaterialStep));
  RxKV2AllMatCallbackSet(n, KV2CbAfterSend, reinterpret_cast<void*>(KV2AllIm3DPassAdvance));
  RxKV2AllMatCallbackSet(n, KV2CbRepeat, reinterpret_cast<void*>(KV2AllIm3DMoreTest));
  RxKV2AllMatCallbackSet(n, KV2CbMeshEnd, reinterpret_cast<void*>(KV2AllIm3DRestore));
  RxPipelineObj* object = KV2Im3DAllRenderPipelineCreate(material);
  if (!object) return fail(nullptr);
  RxKV2AllCallbackSet(&object->nodes[0], 1, reinterpret_cast<void*>(ObjectStep));
  pipe.object = object;
  pipe.material = material;
  // Fill strips across the outline; strokes and text go as plain runs of vertices.
  pipe.primType = which == Rt2dPipeFill ? RwPrimTypeTriStrip : RwPrimTypeLineList;
  return object;
}

}  // namespace

bool Rt2dPipesOpen() {
  for (int32_t which : {Rt2dPipeStroke, Rt2dPipeFill, Rt2dPipeFont}) {
    if (g_pipes[which].object) continue;
    if (!Build(which)) return false;
  }
  return true;
}

RxPipelineObj* Rt2dPipeGet(int32_t which) { return which >= 0 && which < 3 ? g_pipes[which].object : nullptr; }

Rt2dDrawParams* Rt2dDrawParamsGet() { return &g_params; }

bool Rt2dPipeRun(int32_t which) {
  if (which < 0 || which > 2 || !g_pipes[which].object || g_params.vertexCount == 0) return false;
  RwIm3DStateObj* s = RwIm3DStateGet();
  s->numVertices = uint16_t(g_params.vertexCount);
  s->vertices = reinterpret_cast<RwIm3DVertexObj*>(g_params.brush);
  s->stride = 20;
  g_dropped = false;
  g_running = which;
  const bool ok = RxPipelineRun(g_pipes[which].object, &s->object, 0) != nullptr;
  g_running = -1;
  return ok && !g_dropped;
}

void Rt2dPipesClose() {
  for (Pipe& p : g_pipes) {
    if (p.object) RxPipelineFree(p.object);
    if (p.material) RxPipelineFree(p.material);
    p = Pipe{};
  }
}
