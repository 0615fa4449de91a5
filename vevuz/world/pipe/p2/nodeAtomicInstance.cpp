// AtomicInstance: an atomic's geometry into object-space vertices and triangle lists,
// cached in the resource arena and refilled only in the parts the lock flags name.
#include <cstring>

#include "vevuz/src/baframe.h"
#include "vevuz/world/pipe/p2/wpinstance.h"
#include "vevuz/world/rpatomic.h"

namespace {

// Fills a cached block with an atomic's vertices and triangles, then sends its meshes on together
// with the world matrix. AtomicInstanceNodeBody chooses whether geometry or atomic owns the block
// and combines the geometry's lock flags with the atomic's interpolation flag to see what is
// stale. VerticesFill then rewrites either positions and normals or whole vertices, and only the
// whole refill rebuilds the triangle lists. An unchanged block is sent as it is.
constexpr uint32_t kInterpolationChanged = 0x1;
constexpr RwRGBA kUnlit{0, 0, 0, 255};

// Texturing decides before normals, so a textured geometry gets the textured stride whether or not
// it has normals.
uint32_t StrideOf(uint32_t flags) {
  if (flags & RpGeometryTextured) return kInstStrideTextured;
  if (flags & RpGeometryNormals) return kInstStrideNormals;
  return kInstStridePlain;
}

// Positions and normals of the atomic's current morph, and optionally colours and u, v.
void VerticesFill(const RpAtomicObj* atomic, const RpGeometryObj* g, uint8_t* out, uint32_t stride, bool everything) {
  int32_t start = atomic->interpolator.startMorphTarget;
  int32_t end = atomic->interpolator.endMorphTarget;
  // Targets out of range fall back to 0, which keeps the lookups below inside the array.
  if (start < 0 || start >= g->numMorphTargets) start = 0;
  if (end < 0 || end >= g->numMorphTargets) end = 0;
  const RpMorphTargetObj& a = g->morphTarget[start];
  const RpMorphTargetObj& b = g->morphTarget[end];
  // The blend factor is not clamped. A recipTime of 0.5 and a position of 1 give 0.5, which takes
  // x from 2 and 6 to 4.
  float f = atomic->interpolator.recipTime * atomic->interpolator.position;
  // Both targets must have normals, since blending reads the two arrays together.
  bool normals = (g->flags & RpGeometryNormals) && a.normals && b.normals;
  bool textured = (g->flags & RpGeometryTextured) && g->texCoords[0];
  bool prelit = (g->flags & RpGeometryPrelit) && g->preLitLum;
  for (int32_t i = 0; i < g->numVertices; ++i, out += stride) {
    Vector3 p{}, n{};
    if (a.verts) p = a.verts[i];
    if (normals) n = a.normals[i];
    if (start != end && a.verts && b.verts) {
      const Vector3 &p1 = b.verts[i];
      p = Vector3{p.x + (p1.x - p.x) * f, p.y + (p1.y - p.y) * f, p.z + (p1.z - p.z) * f};
      if (normals) {
        const Vector3& n1 = b.normals[i];
        n = Vector3{n.x + (n1.x - n.x) * f, n.y + (n1.y - n.y) * f, n.z + (n1.z - n.z) * f};
      }
    }
    if (everything) {
      RwRGBA colour = prelit ? g->preLitLum[i] : kUnlit;
      float u = textured ? g->texCoords[0][i].u : 0.0f;
      float v = textured ? g->texCoords[0][i].v : 0.0f;
      InstanceVertexWrite(out, stride, p, colour, n, u, v);
    } else {
      // Only bytes 0 to 11 and 16 to 27 are rewritten; the rest of the vertex keeps what the last
      // full fill stored.
      std::memcpy(out, &p, 12);
      if (stride >= kInstStrideNormals) std::memcpy(out + 16, &n, 12);
    }
  }
}

int32_t AtomicInstanceNodeBody(RxPipelineNodeObj* node, const RxPipelineParams* params) {
  auto* atomic = static_cast<RpAtomicObj*>(params->data);
  RpGeometryObj* g = atomic ? atomic->geometry : nullptr;
  if (!g || g->numVertices == 0 || !g->mesh || g->mesh->numMeshes == 0) return 1;
  RpMeshHeaderObj* header = g->mesh;
  uint32_t stride = StrideOf(g->flags);
  // One morph target: the geometry's cache serves every atomic that shares it.
  bool shared = g->numMorphTargets == 1;
  // With several morph targets the vertices are blended for one atomic, so each atomic needs its
  // own block.
  ResourceEntry** where = shared ? &g->repEntry : &atomic->repEntry;
  void* owner = shared ? static_cast<void*>(g) : static_cast<void*>(atomic);
  InstanceBlock block = InstanceBlockGet(owner, where, header, uint32_t(g->numVertices), stride);
  // Leaving here keeps the lock and interpolation flags set for the next attempt.
  if (block == InstanceBlock::kNone) return 1;
  uint32_t refill = 0xFFFF;
  if (block == InstanceBlock::kKept) {
    refill = g->lockedSinceLastInst;
    if (atomic->interpolator.flags & kInterpolationChanged) {
      // Interpolation moves only positions and normals. With no lock flags this gives 6 and a
      // partial fill; with lock flag 0x8 it gives 0xE and a full one.
      refill |= 0x6;
      atomic->interpolator.flags &= ~kInterpolationChanged;
    }
  }
  InstanceLayout layout = InstanceLayoutOf(*where, header->numMeshes, uint32_t(g->numVertices), stride);
  if (refill == 2 || refill == 4 || refill == 6) {
    VerticesFill(atomic, g, layout.vertices, stride, false);
  } else if (refill != 0) {
    VerticesFill(atomic, g, layout.vertices, stride, true);
    InstanceMeshesFill(layout, header, stride);
  }
  g->lockedSinceLastInst = 0;
  Frame* frame = RpAtomicFrameGet(atomic);
  // The vertices stay in object space, so the matrix goes along with them; it is null for an
  // atomic without a frame.
  InstanceObject object{g->flags, (g->flags & RpGeometryTextured) != 0, frame ? RwFrameWorldMatrixGet(frame) : nullptr,
                        atomic};
  InstanceMeshesSend(node, layout, header->numMeshes, object);
  return 1;
}

RxOutputSpecObj outputs[] = {{"AtomicInstanceOut", InstanceOutValid, 0}};
RxNodeDefObj definition{"AtomicInstance.csl", AtomicInstanceNodeBody, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, 4, InstanceClusters, InstanceRequirements, 1, outputs, 0, 0, 0};

}  // namespace

RxNodeDefObj* RxAtomicInstanceNodeDefGet() { return &definition; }
