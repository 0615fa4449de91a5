// Immediate-mode 3D on the console: the transform pipeline only records the caller's
// vertices, and the render pipelines send them through KV2All to vector unit 1. A
// primitive becomes one synthetic mesh drawn in passes that each fit the circular DMA
// memory; each pass is instanced straight into that memory and handed to the chain.
#include <algorithm>
#include <cstring>

#include "platform/gpu/dma.h"
#include "vevuz/driver/kv2/kv2alloc.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpmaterial.h"
#include "vevuz/world/rpmesh.h"

namespace {

// Draws immediate-mode primitives by posing each one as a mesh and splitting it into passes. The
// transform node stores the caller's vertex pointer, KV2AllIm3DObjectSetup builds the mesh in
// g_im, and KV2AllIm3DPassSetup works out how many vertices a pass may hold. A pass is then
// allocated, filled from the caller's vertices, sent by KV2AllIm3DBridge and given up in
// KV2AllIm3DPassAdvance, until KV2AllIm3DMoreTest returns 0. These callbacks share the single
// g_im, so only one primitive can be in progress at a time, and the caller's vertices and indices
// must stay valid until its last pass is filled.
constexpr uint32_t kImmediateOwner = 1;
// Upper limit for one block including its ResourceEntry head; the pass size is worked out from the
// same figure, so the two must agree.
constexpr uint32_t kCircularBytes = 65536;

// The synthetic mesh: a header with one mesh, a one-slot table and a white material.
struct Synthetic {
  // Raw storage for a mesh header with its one mesh directly behind it, reached through Header()
  // and Mesh().
  alignas(16) uint8_t header[sizeof(RpMeshHeaderObj) + sizeof(RpMeshObj)];
  ResourceEntry* table[2];
  RpMaterialObj material;
  // Pass state.
  const RwIm3DObjectArea* area;
  uint32_t type;
  // For a fan this is the expanded count, not the number of indices.
  uint32_t total;      // instanced vertices of the whole primitive
  uint32_t passStart;  // first instanced vertex of this pass
  uint32_t passCount;  // instanced vertices of this pass
  uint32_t advance;    // instanced vertices a full pass moves on
  uint32_t overlap;    // vertices a strip pass repeats from the one before
  bool failed;
};
// Zero at start, which KV2AllIm3DObjectSetup relies on to see that the material has not been set
// up yet.
Synthetic g_im;

RpMeshHeaderObj* Header() { return reinterpret_cast<RpMeshHeaderObj*>(g_im.header); }
RpMeshObj* Mesh() { return RpMeshHeaderMeshes(Header()); }

// Gives the mesh header's flag for a primitive type. A triangle list has no bit of its own and
// falls to 0; bits 0x1 and 0x8 later select the strip batch layout.
uint32_t PrimitiveFlags(uint32_t type) {
  switch (type) {
    case RwPrimTypeLineList: return 0x4;
    case RwPrimTypePolyLine: return 0x8;
    case RwPrimTypeTriStrip: return 0x1;
    case RwPrimTypeTriFan: return 0x2;
    case RwPrimTypePointList: return 0x10;
    default: return 0;
  }
}

struct Pipes {
  RxPipelineObj* transform;
  RxPipelineObj* render;  // "FastIm3DRender": built and kept, installed by callers that want it
  RxPipelineObj* triMat;
  RxPipelineObj* triRender;
  RxPipelineObj* lineMat;
  RxPipelineObj* lineRender;
};
Pipes g_pipes{};

}  // namespace

// Maps instanced vertex j to a vertex of the caller, expanding shapes before the index array is
// applied. In a fan, j = 3, 4, 5 is triangle 1 and gives 0, 2, 3. With `segments`, a polyline's j
// = 2, 3 gives 1, 2, the second segment. There is no range check: j must be below the instanced
// total.
uint32_t KV2Im3DSourceVertex(const RwIm3DObjectArea* area, uint32_t j, bool segments) {
  uint32_t k = j;
  if (area->primType == RwPrimTypeTriFan) {
    const uint32_t tri = j / 3, corner = j % 3;
    k = corner == 0 ? 0 : tri + corner;
  } else if (segments && area->primType == RwPrimTypePolyLine) {
    k = j / 2 + j % 2;  // segment (i, i + 1) of the line
  }
  return area->indices ? area->indices[k] : k;
}

ResourceEntry* KV2Im3DCircularAlloc(void* owner, ResourceEntry** slot, uint32_t size,
                                    void (*destroy)(ResourceEntry*)) {
  Kv2DmaState* dma = RwKv2DmaStateGet();
  // The entry head sits in the same block as the data, so it counts towards the limit.
  const uint32_t bytes = size + uint32_t(sizeof(ResourceEntry));
  if (!dma->allocator || bytes > kCircularBytes) return nullptr;
  return KV2EntryHeadSet(circularMalloc(dma->allocator, bytes, 1), size, owner, nullptr, destroy, slot);
}

// Copies one pass from the caller's vertices into the instance, first the opaque clusters batch by
// batch, then the visible ones as plain arrays. `first` is the pass's first instanced vertex,
// counted after fan expansion.
int32_t KV2Im3DFill(KV2AllObjectRecord* r, const RwIm3DObjectArea* area, uint32_t first, bool segments) {
  KV2InstanceHeader* h = KV2InstanceOf(*r->slot);
  const KV2AllMatNodeData* d = r->matData;
  const bool strip = (r->meshHeader->flags & (0x1 | 0x8)) != 0;
  const KV2BatchLayout& L = strip ? d->strip : d->list;
  const uint32_t c = h->verticesPerBatch, e = h->batchCount, o = L.overlap;
  // Vertices in the last batch. With 24 vertices, c = 10 and o = 2 in e = 3 batches, the batches
  // start at 0, 8 and 16, and the last holds 24 + 4 - 20 = 8.
  const uint32_t l = h->vertexCount + o * (e - 1) - c * (e - 1);
  const RwIm3DVertexObj* v = area->objVerts;
  const uint32_t flags = area->flags;
  // A cluster is written only if the mesh flags ask for it, the caller's vertices carry it, and it
  // is both required and opaque. Otherwise its bytes are left as they are.
  auto wanted = [&](uint32_t k, uint32_t meshFlag, uint32_t areaFlag) {
    const uint32_t a = d->clusters[k].attributes;
    return (r->meshFlags & meshFlag) && (flags & areaFlag) && (a & CL_ATTRIB_REQUIRED) && (a & CL_ATTRIB_OPAQUE);
  };
  for (uint32_t i = 0; i < e; ++i) {
    const uint32_t n = i + 1 == e ? l : c;
    auto block = [&](uint32_t k) {
      const KV2ClusterLayout& lc = h->clusters[k];
      // Offsets and strides count 16-byte units. The last batch can be shorter, so its blocks move
      // back by lastShift.
      return h->dmaData + 16 * (lc.offset + i * lc.batchStride - (i + 1 == e ? lc.lastShift : 0));
    };
    for (uint32_t j = 0; j < n; ++j) {
      // Batches advance by c - o, so each repeats the last o vertices of the one before and a
      // strip stays joined across the cut.
      const RwIm3DVertexObj& s = v[KV2Im3DSourceVertex(area, first + i * (c - o) + j, segments)];
      if (wanted(0, 0x10, 0x08)) std::memcpy(block(0) + 12 * j, &s.x, 12);
      if (wanted(1, 0x80, 0x01)) std::memcpy(block(1) + 8 * j, &s.u, 8);
      if (wanted(3, 0x40, 0x10)) std::memcpy(block(3) + 4 * j, &s.red, 4);
    }
  }
  // Clusters that later code sees: arrays of the pass's instanced vertices in order.
  uint32_t visible = 0;
  for (uint32_t k = 0; k < 9; ++k) {
    const uint32_t a = d->clusters[k].attributes;
    if (!(a & CL_ATTRIB_REQUIRED) || (a & CL_ATTRIB_OPAQUE)) continue;
    // The index must move on for each required non-opaque cluster, even one skipped below, or
    // later clusters would take the wrong array.
    const auto& array = h->visible[visible++];
    if ((k != 0 && k != 1 && k != 3) || (a & CL_ATTRIB_DONTFILL) || !array.data) continue;
    const uint32_t meshFlag = k == 0 ? 0x10 : k == 1 ? 0x80 : 0x40, areaFlag = k == 0 ? 0x08 : k == 1 ? 0x01 : 0x10;
    if (!(r->meshFlags & meshFlag) || !(flags & areaFlag)) continue;
    // Never copies more than the array's own stride, so a narrow element cannot spill into the
    // next vertex.
    const uint32_t bytes = std::min(k == 0 ? 12u : k == 1 ? 8u : 4u, array.bytesPerVertex);
    auto* out = static_cast<uint8_t*>(array.data);
    for (uint32_t j = 0; j < h->vertexCount; ++j) {
      const RwIm3DVertexObj& s = v[KV2Im3DSourceVertex(area, first + j, segments)];
      std::memcpy(out + size_t(j) * array.bytesPerVertex, k == 0 ? static_cast<const void*>(&s.x)
                                                          : k == 1 ? static_cast<const void*>(&s.u)
                                                                   : static_cast<const void*>(&s.red),
                  bytes);
    }
  }
  return 1;
}

// Fills the object record and the synthetic mesh for one draw, and returns 0 without an area or a
// current camera. It must run before the pass callbacks, which read g_im.area and g_im.type.
int32_t KV2AllIm3DObjectSetup(KV2AllObjectRecord* r, Matrix** transform) {
  auto* area = static_cast<const RwIm3DObjectArea*>(r->object);
  EngineCamera* camera = RwEngineInstance->currentCamera;
  if (!area || !camera) return 0;
  // The mesh: flags by primitive type, unindexed without an index array.
  std::memset(g_im.header, 0, sizeof g_im.header);
  RpMeshHeaderObj* h = Header();
  h->flags = PrimitiveFlags(area->primType) | (area->indices ? 0 : 0x100);
  h->numMeshes = 1;
  h->totalIndicesInMesh = area->numIndices;
  RpMeshObj* mesh = Mesh();
  mesh->indices = area->indices;
  mesh->numIndices = area->numIndices;
  if (!g_im.material.refCount) {
    g_im.material.refCount = 1;
    g_im.material.colour = RwRGBA{255, 255, 255, 255};
    g_im.material.surfaceProps = RpSurfaceProperties{1, 1, 1};
  }
  // Set on every draw, outside the one-time block, because the override belongs to the object
  // pipeline in use.
  g_im.material.pipeline = r->objectData->materialOverride;
  mesh->material = &g_im.material;
  // The value 1 is not an entry, just non-null, and must not be dereferenced. Slot 1 is where this
  // mesh's instance goes.
  g_im.table[0] = reinterpret_cast<ResourceEntry*>(uintptr_t(1));
  g_im.table[1] = nullptr;
  g_im.area = area;
  g_im.type = area->primType;
  r->meshHeader = h;
  r->instanceTable = g_im.table;
  r->objectFlags = 0x7FFF8;
  // With a matrix the product is written into the caller's storage; without one the pointer is
  // turned to the camera's own view matrix, which must then not be written through.
  if (area->matrix) RwMatrixProduct(*transform, area->matrix, &camera->viewMatrix);
  else *transform = &camera->viewMatrix;
  // Primitive and transform kinds as for atomics.
  r->transformKind = RwKv2DeviceStateGet()->vuFlags;
  const uint32_t f = h->flags;
  if (f & 0x1) r->primitive = 4;
  else if ((f & 0xFF) == 0 || (f & 0x2)) r->primitive = 3, r->transformKind |= 0x04;
  else if (f & 0x10) r->primitive = 0;  // points
  else if (f & 0x8) r->primitive = 2, r->transformKind |= 0x10;
  else r->primitive = 1, r->transformKind |= 0x14;
  if (!(area->flags & 0x04)) r->transformKind |= 0x02;
  return 1;
}

// Sizes the passes and starts the first one. It puts passStart back to 0, so it must run once per
// primitive and not once per pass.
int32_t KV2AllIm3DPassSetup(KV2AllObjectRecord* r) {
  const KV2AllMatNodeData* d = r->matData;
  const bool strip = g_im.type == RwPrimTypePolyLine || g_im.type == RwPrimTypeTriStrip;
  const KV2BatchLayout& L = strip ? d->strip : d->list;
  const uint32_t c = L.verticesPerBatch, o = L.overlap;
  const uint32_t n = g_im.area->numIndices;
  // A fan of n points has n - 2 triangles of 3 vertices: n = 5 gives 9. Fewer than 3 points give
  // 0, and KV2AllIm3DAlloc then refuses.
  g_im.total = g_im.type == RwPrimTypeTriFan ? (n >= 3 ? 3 * n - 6 : 0) : n;
  // Room: batches of one pass that fit the circular DMA memory.
  uint32_t present = 0, opaque = 0, stride = 0;
  for (uint32_t k = 0; k < 9; ++k) {
    const uint32_t a = d->clusters[k].attributes;
    if (!(a & CL_ATTRIB_REQUIRED)) continue;
    ++present;
    if (a & CL_ATTRIB_OPAQUE) ++opaque, stride = 16u * L.clusters[k].batchStride;
  }
  if (!opaque) stride = 32 * (present - opaque + 1);
  const uint32_t overhead = 16 * (present - opaque) + 584 + uint32_t(sizeof(KV2InstanceHeader)) + 128;
  // Both tests guard unsigned subtractions that would wrap; m = 0 marks the draw as failed just
  // below.
  const uint32_t m = kCircularBytes > overhead && c > o ? (kCircularBytes - overhead) / (stride + 16) : 0;
  g_im.passStart = 0;
  // A pass that cannot hold one batch would never move on: the draw fails instead.
  g_im.failed = m == 0 || c <= o;
  // With m = 3 batches of c = 10 and o = 2 a pass moves on by 24 vertices and holds 24 + 2 = 26,
  // that is 10 + 8 + 8 new ones.
  g_im.advance = g_im.failed ? 0 : m * (c - o);
  g_im.overlap = o;
  g_im.passCount = std::min(g_im.total, g_im.advance + o);
  // The mesh as this pass instances it: a plain run of vertices.
  Header()->flags = (Header()->flags & ~0x2u) | 0x100;
  Mesh()->numIndices = g_im.passCount;
  g_im.table[1] = nullptr;
  return 1;
}

ResourceEntry* KV2AllIm3DAlloc(KV2AllObjectRecord*, ResourceEntry** slot, uint32_t size,
                               void (*destroy)(ResourceEntry*)) {
  if (g_im.failed || g_im.total == 0) return nullptr;
  return KV2Im3DCircularAlloc(const_cast<RwIm3DObjectArea*>(g_im.area), slot, size, destroy);
}

int32_t KV2AllIm3DInstance(KV2AllObjectRecord* r, void**, uint32_t) {
  // Polylines go out as line strips, so their points are not doubled into segments.
  return KV2Im3DFill(r, g_im.area, g_im.passStart, false);
}

// Writes the pass's constants, then calls the vector unit program and the instanced data. If no
// packet can be opened it sends nothing and still returns 1.
int32_t KV2AllIm3DBridge(KV2AllObjectRecord* r) {
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  Kv2VuDriverState* v = RwKv2VuStateGet();
  const KV2AllMatNodeData* d = r->matData;
  r->colour[3] = 254;  // immediate mode is always blended
  s->primFlags |= 0x40;
  if (!RwKv2VifPacketOpen(13)) return 1;
  const uint8_t tk = r->transformKind;
  uint32_t flags = tk & 7;
  // Bit 8 also selects the second pair of clip values below; which device flag sets it depends on
  // kind bit 0x4.
  if ((s->bridgeFlagA && !(tk & 0x4)) || (s->bridgeFlagB && (tk & 0x4))) flags |= 8;
  const bool textured = (s->primFlags & 0x10) != 0;
  // 255 * 0.00197 is about 0.502, or 128 out of 255, which the graphics processor takes as full
  // strength when it modulates a texture. Untextured colour uses the whole range, so 255 becomes
  // 1.
  const float rgb = textured ? 0.00197001174f : 1.0f / 255.0f, alpha = 0.00197001174f;
  const uint64_t prim = (s->primFlags | r->primitive) & 0x7FF;
  auto F = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return uint64_t(u);
  };
  auto Q = [&](uint64_t a, uint64_t b, uint64_t c, uint64_t e) { RwKv2DmaPacketWrite(a | b << 32, c | e << 32); };
  const float(*clip)[4] = v->clip[(flags & 8) ? 1 : 0];
  // A DMA tag whose low bits count the ten quadwords after it (0x0A). Adding or removing one below
  // means changing this count.
  Q(0x1000000A, 0, 0, 0);
  Q(0, 0, 0x01000404, 0x6C0103FA);
  // Replaces the 11-bit primitive field at bit 47 of the tag and keeps the rest of it.
  RwKv2DmaPacketWrite((v->gifTag[0] & ~(uint64_t(0x7FF) << 47)) | prim << 47, v->gifTag[1]);
  Q(0, 0, 0x01000404, 0x6C0103FB);
  Q(F(255 * rgb), F(255 * rgb), F(255 * rgb), F(254 * alpha));
  Q(0, 0, 0x01000404, 0x6C0103FC);
  Q(F(255.00001526f), F(255.00001526f), F(255.00001526f), 0);
  // This unpack takes three quadwords, to 0x3FD through 0x3FF: two clip rows and the flags. The
  // ones above take one each.
  Q(0, 0, 0x01000404, 0x6C0303FD);
  Q(F(clip[0][0]), F(clip[0][1]), F(clip[0][2]), F(clip[0][3]));
  Q(F(clip[1][0]), F(clip[1][1]), F(clip[1][2]), F(clip[1][3]));
  Q(flags, 0, s->cullValue == 3 ? 0x20 : 0, 0);
  // Gives 0 to 7, so a code array needs eight entries. A line list carries kind bits 0x14, and
  // with neither 0x08 nor 0x20 set its index is 4.
  r->codeIndex = uint8_t(((tk & 0x10) ? 4 : 0) | ((tk & 0x08) ? 2 : 0) | ((tk & 0x20) ? 1 : 0));
  const uint32_t* codes = d->codeArray ? d->codeArray : KV2BuiltInCodeArray();
  const uint32_t chain = codes[r->codeIndex];
  // The program is called only when it differs from the last one, so lastCodeChain must always
  // match what the vector unit holds.
  if (chain && chain != v->lastCodeChain) {
    RwKv2DmaPacketWrite(0x50000000ull | uint64_t(chain) << 32, 0);
    v->lastCodeChain = chain;
  }
  if (r->slot && *r->slot) {
    const KV2InstanceHeader* h = KV2InstanceOf(*r->slot);
    // Calls the instanced data after setting the double buffer's base to 0 and its offset to
    // vifOffset, 276 for the pipelines built here.
    RwKv2DmaPacketWrite(0x50000000ull | uint64_t(h->dmaAddress) << 32,
                        uint64_t(0x03000000u) | uint64_t(0x02000000u | d->vifOffset) << 32);
  }
  RwKv2DmaPacketWrite(0xF0000000ull, 0);
  RwKv2DmaPacketKindSwitch(1, 0);
  return 1;
}

int32_t KV2AllIm3DPassAdvance(KV2AllObjectRecord* r) {
  // The pass's memory goes to the chain, which gives it back once it has been sent.
  if (r->slot && *r->slot) {
    RwKv2DmaChainAppend(plat::DmaAddressOf(*r->slot), 0x88000083u);
    *r->slot = nullptr;
  }
  const uint32_t remaining = g_im.total - g_im.passStart;
  // Comparing with passCount, overlap included, avoids a pass of repeated vertices only. For 60
  // vertices with advance 24 and overlap 2, passes start at 0, 24 and 48 and hold 26, 26 and 12;
  // for exactly 26 vertices the first pass is the last.
  if (g_im.passCount < remaining) {
    g_im.passStart += g_im.advance;
    g_im.passCount = std::min(g_im.total - g_im.passStart, g_im.advance + g_im.overlap);
  } else {
    // Reaching total is what makes KV2AllIm3DMoreTest return 0.
    g_im.passStart = g_im.total;
  }
  Mesh()->numIndices = g_im.passCount;
  return 1;
}

// The position counts instanced vertices, so for a fan or an indexed primitive it still has to go
// through KV2Im3DSourceVertex.
uint32_t KV2Im3DPassFirst() { return g_im.passStart; }

int32_t KV2AllIm3DMoreTest(KV2AllObjectRecord*) { return g_im.passStart < g_im.total ? 1 : 0; }

int32_t KV2AllIm3DRestore(KV2AllObjectRecord*) {
  // The area belongs to the caller, so its pointer is not kept past the draw.
  g_im.area = nullptr;
  return 1;
}

namespace {

// Transforms nothing: it points the object at the caller's vertices, without a copy, and leaves
// the camera and screen arrays null. No vertices returns 0.
int32_t KV2Im3DFastTransformNodeBody(RxPipelineNodeObj*, const RxPipelineParams* params) {
  auto* state = static_cast<RwIm3DStateObj*>(params->data);
  if (!state || state->numVertices == 0) return 0;
  state->object.numVertices = state->numVertices;
  state->object.objVerts = state->vertices;
  state->object.camVerts = nullptr;
  state->object.scrVerts = nullptr;
  // Without texture coordinates the texture raster is unset, so a texture left from an earlier
  // draw is not applied.
  if (!(state->object.flags & RwIm3DVertexUV)) RwDrawStatePut(1, nullptr);
  return 1;
}

RxNodeDefObj g_fastTransform{"KV2Im3DFastTransform.csl", KV2Im3DFastTransformNodeBody, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, 0, 0, 0};

// Takes over p, which may be null, and always returns null, so a caller can free, report and leave
// in one statement.
RxPipelineObj* Fail(RxPipelineObj* p) {
  RxPipelineFree(p);
  RwErrorPostCode(2, int32_t(0x80000006u));
  return nullptr;
}

// Makes a pipeline of one node and leaves it open for editing; the caller sets up the clusters and
// then has to call RxPipelineEditEnd.
RxPipelineObj* Single(RxNodeDefObj* def) {
  RxPipelineObj* p = RxPipelineMake();
  if (!p) return Fail(nullptr);
  p->pluginId = kImmediateOwner;
  if (!RxPipelineEditBegin(p) || !RxPipelineNodesAppend(p, nullptr, def, static_cast<RxNodeDefObj*>(nullptr)))
    return Fail(p);
  return p;
}

}  // namespace

RxPipelineObj* KV2FastIm3DRenderPipelineCreate() {
  RxNodeDefObj* def = RxKV2ManagerNodeDefGet(2);
  RxPipelineObj* p = Single(def);
  if (!p) return nullptr;
  RxPipelineNodeObj* n = &p->nodes[0];
  // Slots 0, 1 and 3 are the numbers KV2Im3DFill uses for position, texture coordinates and
  // colour, so they must stay in step.
  const bool ok = RxKV2ManagerGenerateCluster(n, &RxClKV2xyz, 0) && RxKV2ManagerGenerateCluster(n, &RxClKV2uv, 1) &&
                  RxKV2ManagerGenerateCluster(n, &RxClKV2rgba, 3) && RxKV2ManagerGenerateCluster(n, &RxClKV2normal, 4) &&
                  RxKV2ManagerBufferSizesSet(n, 4, 69, 23);
  if (!ok || !RxPipelineEditEnd(p)) return Fail(p);
  // The node is fetched again after the edit ends; the pointer taken before is not used any
  // further.
  n = RxPipelineNodeLookup(p, def->name, nullptr, nullptr);
  if (!n || !RxKV2ManagerVifOffsetSet(n, 276) || !RxKV2ManagerCodeIndexModeSet(n, 1)) return Fail(p);
  return p;
}

// Builds the material pipeline that holds the pass callbacks. Lines and triangles differ only in
// their buffer sizes.
RxPipelineObj* KV2Im3DAllMatPipelineCreate(bool lines) {
  RxPipelineObj* p = Single(RxKV2AllMatNodeDefGet());
  if (!p) return nullptr;
  RxPipelineNodeObj* n = &p->nodes[0];
  const bool ok = RxKV2AllMatGenerateCluster(n, &RxClKV2xyz, 0) && RxKV2AllMatGenerateCluster(n, &RxClKV2uv, 1) &&
                  RxKV2AllMatGenerateCluster(n, &RxClKV2rgba, 3) && RxKV2AllMatGenerateCluster(n, &RxClKV2normal, 4) &&
                  (lines ? RxKV2AllMatLineBufferSizesSet(n, 4, 69, 34) : RxKV2AllMatTriBufferSizesSet(n, 4, 69, 23));
  if (!ok || !RxPipelineEditEnd(p)) return Fail(p);
  n = &p->nodes[0];
  RxKV2AllMatVifOffsetSet(n, 276);
  // Callbacks are stored as void pointers, so the compiler does not check their signatures; each
  // must match what the node calls for that slot.
  RxKV2AllMatCallbackSet(n, KV2CbMeshSetup, reinterpret_cast<void*>(KV2AllIm3DPassSetup));
  RxKV2AllMatCallbackSet(n, KV2CbAlloc, reinterpret_cast<void*>(KV2AllIm3DAlloc));
  RxKV2AllMatCallbackSet(n, KV2CbInstance, reinterpret_cast<void*>(KV2AllIm3DInstance));
  RxKV2AllMatCallbackSet(n, KV2CbSend, reinterpret_cast<void*>(KV2AllIm3DBridge));
  RxKV2AllMatCallbackSet(n, KV2CbAfterSend, reinterpret_cast<void*>(KV2AllIm3DPassAdvance));
  RxKV2AllMatCallbackSet(n, KV2CbRepeat, reinterpret_cast<void*>(KV2AllIm3DMoreTest));
  RxKV2AllMatCallbackSet(n, KV2CbMeshEnd, reinterpret_cast<void*>(KV2AllIm3DRestore));
  return p;
}

// Only refers to `material`, which must outlive this pipeline. On failure the material is left to
// the caller.
RxPipelineObj* KV2Im3DAllRenderPipelineCreate(RxPipelineObj* material) {
  RxPipelineObj* p = Single(RxKV2AllNodeDefGet());
  if (!p) return nullptr;
  if (!RxPipelineEditEnd(p)) return Fail(p);
  RxKV2AllCallbackSet(&p->nodes[0], 1, reinterpret_cast<void*>(KV2AllIm3DObjectSetup));
  RxKV2AllMaterialPipeSet(&p->nodes[0], material);
  return p;
}

int32_t KV2FastIm3DPipelinesInstall() {
  Pipes p{};
  p.transform = Single(&g_fastTransform);
  if (p.transform && !RxPipelineEditEnd(p.transform)) p.transform = Fail(p.transform);
  if (!p.transform) return 0;
  p.render = KV2FastIm3DRenderPipelineCreate();
  // Each step needs the one before, so a non-null lineRender at the end proves that all six were
  // built.
  p.triMat = p.render ? KV2Im3DAllMatPipelineCreate(false) : nullptr;
  p.triRender = p.triMat ? KV2Im3DAllRenderPipelineCreate(p.triMat) : nullptr;
  p.lineMat = p.triRender ? KV2Im3DAllMatPipelineCreate(true) : nullptr;
  p.lineRender = p.lineMat ? KV2Im3DAllRenderPipelineCreate(p.lineMat) : nullptr;
  if (!p.lineRender) {
    for (RxPipelineObj* q : {p.lineMat, p.triRender, p.triMat, p.render, p.transform}) RxPipelineFree(q);
    return 0;
  }
  // Nothing is stored or registered before the whole set exists, so a failed install leaves the
  // current pipelines in place.
  g_pipes = p;
  RwIm3DTransformPipelineSet(p.transform);
  for (int32_t t : {RwPrimTypeTriList, RwPrimTypeTriFan, RwPrimTypeTriStrip}) RwIm3DRenderPipelineSet(p.triRender, t);
  for (int32_t t : {RwPrimTypeLineList, RwPrimTypePolyLine}) RwIm3DRenderPipelineSet(p.lineRender, t);
  return 1;
}

void KV2FastIm3DPipelinesRemove() {
  // The transform pipeline doubles as the mark of an install, so a second call does nothing.
  if (!g_pipes.transform) return;
  for (int32_t t : {RwPrimTypePolyLine, RwPrimTypeLineList, RwPrimTypeTriStrip, RwPrimTypeTriFan, RwPrimTypeTriList})
    RwIm3DRenderPipelineSet(nullptr, t);
  RwIm3DTransformPipelineSet(nullptr);
  for (RxPipelineObj* q :
       {g_pipes.lineRender, g_pipes.lineMat, g_pipes.triRender, g_pipes.triMat, g_pipes.render, g_pipes.transform})
    RxPipelineFree(q);
  g_pipes = Pipes{};
}
