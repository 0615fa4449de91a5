// SubmitLine and SubmitTriangle: the render state goes to the device as draw states
// and the screen vertices to its 2D immediate mode.
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/pipe/p2/p2nodes.h"

namespace {

enum : uint32_t { kScr, kIndices, kMesh, kRenderState };

// Both nodes draw plain lists only, so strips, fans and polylines have to be unrolled before they
// get here.
constexpr int32_t kPrimLineList = 1;
constexpr int32_t kPrimTriList = 3;

// Draw states take a pointer-sized argument, and small numbers travel in it as they are.
void Put(int32_t state, uintptr_t value) { RwDrawStatePut(state, reinterpret_cast<void*>(value)); }

void PutTexture(const RxRenderStateVectorObj& rs) {
  // Put even when null, so that a texture from an earlier draw does not stay in use; filter and
  // addressing are then left alone.
  Put(1, reinterpret_cast<uintptr_t>(rs.textureRaster));
  if (!rs.textureRaster) return;
  Put(9, rs.filterMode);
  if (rs.addressModeU == rs.addressModeV) {
    Put(2, rs.addressModeU);
  } else {
    Put(3, rs.addressModeU);
    Put(4, rs.addressModeV);
  }
}

uintptr_t Flag(const RxRenderStateVectorObj& rs, uint32_t bit) { return (rs.flags & bit) ? 1 : 0; }

// Borrowed pointers; those into the packet are good only until RxPacketDispatch, and indices may
// be null.
struct Submission {
  RxClusterObj* scr;
  RxClusterObj* indices;
  RxMeshStateObj* mesh;
  const RxRenderStateVectorObj* rs;
};

bool Gather(RxPipelineNodeObj* node, Submission* s) {
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet) return false;
  s->scr = RxClusterRead(packet, kScr);
  s->indices = RxClusterRead(packet, kIndices);
  RxClusterObj* meshCl = RxClusterRead(packet, kMesh);
  if (!s->scr || !s->scr->data || !meshCl || !meshCl->data) return false;
  s->mesh = static_cast<RxMeshStateObj*>(meshCl->data);
  RxClusterObj* rs = RxClusterRead(packet, kRenderState);
  // An empty render state cluster counts as absent, and the kit's default state stands in.
  s->rs = rs && rs->data && rs->numUsed ? static_cast<const RxRenderStateVectorObj*>(rs->data)
                                       : RxPipelineKitDefaultRenderState();
  return true;
}

int32_t SubmitLineBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  Submission s;
  if (!Gather(node, &s)) return 0;
  const RxRenderStateVectorObj& rs = *s.rs;
  PutTexture(rs);
  Put(7, rs.shadeMode);
  Put(12, Flag(rs, RxRenderStateFlagVertexAlpha));
  Put(10, rs.srcBlend);
  Put(11, rs.destBlend);
  Put(6, Flag(rs, RxRenderStateFlagZTest));
  Put(8, Flag(rs, RxRenderStateFlagZWrite));
  // Two indices per segment: 3 elements draw 6 indices. An empty list falls through to drawing the
  // vertices in sequence.
  if (s.indices && s.indices->data && s.indices->numUsed)
    RwIm2DIndexedPrimDraw(kPrimLineList, s.scr->data, int32_t(s.mesh->numVertices),
                          static_cast<const uint16_t*>(s.indices->data), int32_t(2 * s.mesh->numElements));
  else
    RwIm2DPrimDraw(kPrimLineList, s.scr->data, int32_t(s.mesh->numVertices));
  // Comes last, since the packet's data may be gone when it returns.
  RxPacketDispatch(node, 0);
  return 1;
}

int32_t SubmitTriangleBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  Submission s;
  if (!Gather(node, &s)) return 0;
  // Only the texture and the alpha flag are put here; shading, blending and depth states stay as
  // they were, unlike for lines.
  PutTexture(*s.rs);
  Put(12, Flag(*s.rs, RxRenderStateFlagVertexAlpha));
  // The test is on numAlloced and the count on numUsed: a 12-index list cut to 9 by CullTriangle
  // draws 9, and one cut to 0 does not fall through to the unindexed draw.
  if (s.indices && s.indices->data && s.indices->numAlloced)
    RwIm2DIndexedPrimDraw(kPrimTriList, s.scr->data, int32_t(s.mesh->numVertices),
                          static_cast<const uint16_t*>(s.indices->data), int32_t(s.indices->numUsed));
  else
    RwIm2DPrimDraw(kPrimTriList, s.scr->data, int32_t(s.mesh->numVertices));
  RxPacketDispatch(node, 0);
  return 1;
}

RxClusterRefObj clusters[] = {{&RxClScrSpace2DVertices, 0, 0},
                              {&RxClIndices, 0, 0},
                              {&RxClMeshState, 0, 0},
                              {&RxClRenderState, 0, 0}};
uint32_t requirements[] = {RxClusterRequired, RxClusterOptional, RxClusterRequired, RxClusterOptional};
const uint32_t lineOut[] = {0, 0, 0, 0};
const uint32_t triOut[] = {1, 0, 1, 0};
RxOutputSpecObj lineOutputs[] = {{"SubmitOut", lineOut, 0}};
RxOutputSpecObj triOutputs[] = {{"SubmitOut", triOut, 0}};
RxNodeDefObj lineDefinition{"SubmitLine.csl", SubmitLineBody, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            4, clusters, requirements, 1, lineOutputs, 0, 0, 0};
RxNodeDefObj triDefinition{"SubmitTriangle.csl", SubmitTriangleBody, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           4, clusters, requirements, 1, triOutputs, 0, 0, 0};

}  // namespace

RxNodeDefObj* RxSubmitLineNodeDefGet() { return &lineDefinition; }
RxNodeDefObj* RxSubmitTriangleNodeDefGet() { return &triDefinition; }
