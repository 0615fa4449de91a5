/*
 * Builds a world from loose triangles and writes worlds in the engine's nested chunk form.
 * WorldBuild splits the triangles into a tree of axis-aligned planes with sectors at its leaves,
 * then has the engine build the meshes. WorldWrite goes over such a tree with Count for the
 * header's totals, the size functions for chunk lengths, and SectorWrite for the data. Lengths go
 * out before their contents, so the size functions and the write functions must change together. A
 * negative sector type marks a leaf; other values mark a plane.
 */
#include "tools/world_writer.h"

#include "tools/clump_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "vevuz/src/baframe_internal.h"

namespace worldfile {

namespace {

constexpr uint32_t V = RwLibraryVersion;
constexpr uint32_t B = RwLibraryBuild;
constexpr uint32_t kOwnExtents = 0x40000000;
// A tree takes this much in the file whatever its real size: room for 128 nodes of 3 bytes.
constexpr uint32_t kCollisionBytes = 384;
// Bounds the recursion in Split; a sector at this depth stays a leaf even above the triangle
// limit.
constexpr int32_t kMaxDepth = 32;

bool Put(Stream* s, uint32_t type, uint32_t length) { return RwStreamChunkHeadPut(s, type, length, V, B) != nullptr; }

// Bytes of a sector's built-in collision tree as it is kept in memory.
uint32_t TreeSize(const uint8_t* nodes) {
  if (!nodes) return 0;
  // Nodes are numbered as in a heap: the root is 1 and node i has children 2i and 2i + 1; slot 0
  // is not visited but is counted. A root with two leaves has 3 as its largest number, giving (3 +
  // 1) * 3 = 12 bytes.
  uint32_t largest = 1;
  std::vector<uint32_t> pending{1};
  while (!pending.empty()) {
    uint32_t i = pending.back();
    pending.pop_back();
    largest = std::max(largest, i);
    // The high bit marks a node with children. The bound keeps both inside the 384 bytes: node 63
    // has child 127, ending at byte 384, while node 64 is taken as a leaf.
    if ((nodes[3 * i] & 0x80) && 3 * (2 * i + 1) + 3 <= kCollisionBytes) {
      pending.push_back(2 * i);
      pending.push_back(2 * i + 1);
    }
  }
  return (largest + 1) * 3;
}

struct Totals {
  int32_t triangles = 0, vertices = 0, planes = 0, sectors = 0, collision = 0;
};

void Count(const RpSectorObj* s, Totals& t) {
  if (s->type < 0) {
    auto* a = reinterpret_cast<const RpWorldSectorObj*>(s);
    t.triangles += a->numTriangles;
    t.vertices += a->numVertices;
    ++t.sectors;
    // Adds the size in memory, rounded up to 4 bytes (6 becomes 8), not the fixed size written to
    // the file.
    t.collision += int32_t((TreeSize(a->colSectorRoot) + 3) & ~3u);
    return;
  }
  auto* p = reinterpret_cast<const RpPlaneSectorObj*>(s);
  ++t.planes;
  Count(p->leftSubTree, t);
  Count(p->rightSubTree, t);
}

bool Native(const RpWorldObj* w) { return (w->flags & RpGeometryNative) != 0; }

// Must add up exactly what SectorWrite puts in the struct chunk. For 100 vertices and 60 triangles
// with colours, one texture set and no tree: 44 + 1200 + 400 + 800 + 480 = 2924. Native worlds and
// sectors without vertices carry no arrays.
uint32_t SectorStructSize(const RpWorldObj* w, const RpWorldSectorObj* s) {
  uint32_t size = 44 + (s->colSectorRoot ? kCollisionBytes : 0);
  uint32_t v = s->numVertices;
  if (!Native(w) && v > 0) {
    size += 12 * v + ((w->flags & RpGeometryNormals) ? 4 * v : 0) + ((w->flags & RpGeometryPrelit) ? 4 * v : 0) +
            8 * v * uint32_t(w->numTexCoordSets);
    size += 8 * uint32_t(s->numTriangles);
  }
  return size;
}

// Leaves out the sector's own 12-byte head but counts the heads of the chunks inside. A leaf with
// no arrays, tree or extension data is 12 + 44 + 12 = 68, and a plane over two of them 36 + 80 +
// 80 = 196.
uint32_t SectorSize(const RpWorldObj* w, const RpSectorObj* s) {
  if (s->type < 0) {
    auto* a = reinterpret_cast<const RpWorldSectorObj*>(s);
    return 12 + SectorStructSize(w, a) + 12 + uint32_t(RwExtensionChunkSize(RpWorldSectorRegistryGet(), a));
  }
  auto* p = reinterpret_cast<const RpPlaneSectorObj*>(s);
  return 12 + 24 + 12 + SectorSize(w, p->leftSubTree) + 12 + SectorSize(w, p->rightSubTree);
}

bool SectorWrite(const RpWorldObj* w, const RpSectorObj* s, Stream* st) {
  if (s->type >= 0) {
    auto* p = reinterpret_cast<const RpPlaneSectorObj*>(s);
    struct {
      int32_t type;
      float value;
      int32_t leftIsAtomic, rightIsAtomic;
      float leftValue, rightValue;
    } ps{p->type, p->value, p->leftSubTree->type < 0, p->rightSubTree->type < 0, p->leftValue, p->rightValue};
    return Put(st, RwChunkPlaneSector, SectorSize(w, s)) && Put(st, RwChunkStruct, 24) &&
           RwStreamWordsPut(st, &ps, 24) && SectorWrite(w, p->leftSubTree, st) && SectorWrite(w, p->rightSubTree, st);
  }
  auto* a = reinterpret_cast<const RpWorldSectorObj*>(s);
  struct {
    int32_t base, triangles, vertices;
    Vector3 inf, sup;
    int32_t hasCollision, reserved;
  } head{a->matListWindowBase, a->numTriangles, a->numVertices, a->boundingBox.inf, a->boundingBox.sup,
         a->colSectorRoot ? 1 : 0, 0};
  uint32_t v = a->numVertices;
  if (!Put(st, RwChunkAtomicSector, SectorSize(w, s)) || !Put(st, RwChunkStruct, SectorStructSize(w, a)) ||
      !RwStreamWordsPut(st, &head, 44)) {
    return false;
  }
  if (!Native(w) && v > 0) {
    if (!RwStreamWordsPut(st, a->vertices, 12 * v)) return false;
    if ((w->flags & RpGeometryNormals) && !RwStreamBytesPut(st, a->normals, 4 * v)) return false;
    if ((w->flags & RpGeometryPrelit) && !RwStreamBytesPut(st, a->preLitLum, 4 * v)) return false;
    for (int32_t i = 0; i < w->numTexCoordSets; ++i) {
      if (!RwStreamWordsPut(st, a->texCoords[i], 8 * v)) return false;
    }
    if (a->numTriangles && !RwStreamBytesPut(st, a->triangles, 8 * uint32_t(a->numTriangles))) return false;
  }
  if (a->colSectorRoot) {
    uint8_t nodes[kCollisionBytes] = {};
    // Copies only the nodes that exist, since the tree in memory may be shorter than the buffer;
    // the rest stays zero.
    std::memcpy(nodes, a->colSectorRoot, TreeSize(a->colSectorRoot));
    if (!RwStreamBytesPut(st, nodes, kCollisionBytes)) return false;
  }
  return RwExtensionChunkWrite(RpWorldSectorRegistryGet(), st, a) != nullptr;
}

// ---- building from a triangle soup ----

Vector3 Centre(const Source& src, uint32_t t) {
  const auto& tri = src.triangles[t];
  Vector3 c{0, 0, 0};
  for (uint16_t i : tri.v) {
    c.x += src.vertices[i].x / 3;
    c.y += src.vertices[i].y / 3;
    c.z += src.vertices[i].z / 3;
  }
  return c;
}

// The axis is a byte offset into Vector3, the same 0, 4 or 8 that Split stores as a plane's type,
// so 8 picks z.
float Axis(const Vector3& v, int32_t axis) { return (&v.x)[axis / 4]; }

void* Alloc(size_t bytes) { return bytes ? RwMemoryFunctionsGet()->alloc(bytes) : nullptr; }

RpWorldSectorObj* Leaf(const Source& src, const std::vector<uint32_t>& tris) {
  auto* s = static_cast<RpWorldSectorObj*>(Alloc(size_t(RpWorldSectorRegistryGet()->sizeUsed)));
  if (!s) return nullptr;
  std::memset(s, 0, sizeof *s);
  s->type = RpSectorAtomic;
  RwLinkInit(&s->collAtomicsInWorldSector);
  RwLinkInit(&s->noCollAtomicsInWorldSector);
  RwLinkInit(&s->lightsInWorldSector);
  // Vertices are renumbered in order of first use: triangles (5, 9, 2) and (9, 5, 7) give used =
  // 5, 9, 2, 7 and become (0, 1, 2) and (1, 0, 3). A vertex shared with another leaf is copied
  // into both.
  std::vector<int32_t> remap(src.vertices.size(), -1);
  std::vector<uint16_t> used;
  for (uint32_t t : tris) {
    for (uint16_t i : src.triangles[t].v) {
      if (remap[i] < 0) {
        remap[i] = int32_t(used.size());
        used.push_back(i);
      }
    }
  }
  size_t v = used.size(), n = tris.size();
  s->numVertices = uint16_t(v);
  s->numTriangles = uint16_t(n);
  s->vertices = static_cast<Vector3*>(Alloc(12 * v));
  if (!src.normals.empty()) s->normals = static_cast<RpVertexNormal*>(Alloc(4 * v));
  if (!src.colours.empty()) s->preLitLum = static_cast<RwRGBA*>(Alloc(4 * v));
  if (!src.uvs.empty()) s->texCoords[0] = static_cast<RwTexCoords*>(Alloc(8 * v));
  s->triangles = static_cast<RpSectorTriangle*>(Alloc(8 * n));
  for (size_t k = 0; k < v; ++k) {
    s->vertices[k] = src.vertices[used[k]];
    if (s->normals) s->normals[k] = src.normals[used[k]];
    if (s->preLitLum) s->preLitLum[k] = src.colours[used[k]];
    if (s->texCoords[0]) s->texCoords[0][k] = src.uvs[used[k]];
    if (k == 0) RwBBoxInitialize(&s->boundingBox, &s->vertices[0]);
    else RwBBoxAddPoint(&s->boundingBox, &s->vertices[k]);
  }
  for (size_t k = 0; k < n; ++k) {
    const auto& tri = src.triangles[tris[k]];
    s->triangles[k] = RpSectorTriangle{tri.material, {uint16_t(remap[tri.v[0]]), uint16_t(remap[tri.v[1]]),
                                                       uint16_t(remap[tri.v[2]])}};
  }
  RwExtensionObjectInit(RpWorldSectorRegistryGet(), s);
  return s;
}

// Cuts at the median triangle centre along the longest side of the box and recurses. Triangles are
// never cut; each goes whole to one side.
RpSectorObj* Split(const Source& src, std::vector<uint32_t> tris, int32_t depth) {
  if (int32_t(tris.size()) > src.maxSectorTriangles && depth < kMaxDepth) {
    BoundingBox box{};
    bool first = true;
    for (uint32_t t : tris) {
      for (uint16_t i : src.triangles[t].v) {
        if (first) RwBBoxInitialize(&box, &src.vertices[i]);
        else RwBBoxAddPoint(&box, &src.vertices[i]);
        first = false;
      }
    }
    float extent[3] = {box.sup.x - box.inf.x, box.sup.y - box.inf.y, box.sup.z - box.inf.z};
    int32_t k = int32_t(std::max_element(extent, extent + 3) - extent);
    std::vector<float> centres;
    for (uint32_t t : tris) centres.push_back(Axis(Centre(src, t), 4 * k));
    std::nth_element(centres.begin(), centres.begin() + long(centres.size() / 2), centres.end());
    // Centres 1, 2, 3, 4 give the value 3 and two triangles a side. Centres 1, 1, 1, 5 give 1, so
    // left is empty and all four stay in one leaf, even over the limit.
    float value = centres[centres.size() / 2];
    std::vector<uint32_t> left, right;
    for (uint32_t t : tris) (Axis(Centre(src, t), 4 * k) < value ? left : right).push_back(t);
    if (!left.empty() && !right.empty()) {
      auto* p = static_cast<RpPlaneSectorObj*>(Alloc(sizeof(RpPlaneSectorObj)));
      if (!p) return nullptr;
      p->type = 4 * k;
      p->value = value;
      // Sides are chosen by centre, so vertices may cross the plane: with the plane at 3, a left
      // triangle that reaches 4 makes leftValue at least 4. The extreme start value gives way to
      // the first vertex.
      p->leftValue = -3.0e38f;
      p->rightValue = 3.0e38f;
      for (uint32_t t : left) {
        for (uint16_t i : src.triangles[t].v) p->leftValue = std::max(p->leftValue, Axis(src.vertices[i], 4 * k));
      }
      for (uint32_t t : right) {
        for (uint16_t i : src.triangles[t].v) p->rightValue = std::min(p->rightValue, Axis(src.vertices[i], 4 * k));
      }
      p->leftSubTree = Split(src, left, depth + 1);
      p->rightSubTree = Split(src, right, depth + 1);
      return reinterpret_cast<RpSectorObj*>(p);
    }
  }
  return reinterpret_cast<RpSectorObj*>(Leaf(src, tris));
}

}  // namespace

RpWorldObj* WorldBuild(const Source& src) {
  auto* w = static_cast<RpWorldObj*>(Alloc(size_t(RpWorldRegistryGet()->sizeUsed)));
  if (!w) return nullptr;
  std::memset(w, 0, sizeof *w);
  w->object.type = RpTypeWorld;
  // The flags for normals, colours and texture coordinates follow from which arrays are filled;
  // SectorStructSize and SectorWrite go by the flags for normals and colours.
  w->flags = src.flags | RpGeometryPositions | kOwnExtents;
  if (!src.normals.empty()) w->flags |= RpGeometryNormals;
  if (!src.colours.empty()) w->flags |= RpGeometryPrelit;
  if (!src.uvs.empty()) w->flags |= RpGeometryTextured;
  w->numTexCoordSets = src.uvs.empty() ? 0 : 1;
  w->renderOrder = RpWorldBackToFront;
  RpMaterialListInit(&w->matList);
  // Kept in source order because Leaf copies material numbers unchanged.
  for (RpMaterialObj* m : src.materials) RpMaterialListAppend(&w->matList, m);
  w->currentClumpLink = &w->clumpList;
  RwLinkInit(&w->clumpList);
  RwLinkInit(&w->lightList);
  RwLinkInit(&w->directionalLightList);
  w->surfaceProps = RpSurfaceProperties{1, 1, 1};
  w->renderCallBack = RpWorldSectorRenderDefault;
  std::vector<uint32_t> all(src.triangles.size());
  std::iota(all.begin(), all.end(), 0u);
  w->rootSector = Split(src, all, 0);
  RpWorldListAdd(w, uint32_t(RpWorldRegistryGet()->sizeUsed));
  RwExtensionObjectInit(RpWorldRegistryGet(), w);
  RpWorldBoxesSet(w);
  if (!RpWorldSectorsMeshesBuild(w)) {
    RpWorldFree(w);
    return nullptr;
  }
  return w;
}

// Counts what follows the world's own head, in the order WorldWrite puts it.
uint32_t WorldSize(const RpWorldObj* w) {
  return 12 + 52 + 12 + RpMaterialListChunkSize(&w->matList) + 12 + SectorSize(w, w->rootSector) + 12 +
         uint32_t(RwExtensionChunkSize(RpWorldRegistryGet(), w));
}

bool WorldWrite(const RpWorldObj* w, Stream* s) {
  Totals t;
  Count(w->rootSector, t);
  // The number of texture sets goes in from bit 16 up: one set adds 0x10000.
  uint32_t format = w->flags | kOwnExtents | (uint32_t(w->numTexCoordSets) << 16);
  struct {
    int32_t rootIsAtomic;
    Vector3 inverseOrigin;
    RpSurfaceProperties surface;
    int32_t triangles, vertices, planes, sectors, collision;
    uint32_t format;
  } ws{w->rootSector->type < 0, {-w->worldOrigin.x, -w->worldOrigin.y, -w->worldOrigin.z}, w->surfaceProps,
       t.triangles, t.vertices, t.planes, t.sectors, t.collision, format};
  static_assert(sizeof ws == 52, "world struct is 52 bytes");
  return Put(s, RwChunkWorld, WorldSize(w)) && Put(s, RwChunkStruct, 52) && RwStreamWordsPut(s, &ws, 52) &&
         RpMaterialListChunkWrite(&w->matList, s) && SectorWrite(w, w->rootSector, s) &&
         RwExtensionChunkWrite(RpWorldRegistryGet(), s, w);
}

std::vector<uint8_t> WorldBytes(const RpWorldObj* w) {
  return clumpfile::StreamBytes([w](Stream* s) { return WorldWrite(w, s); });
}

}  // namespace worldfile
