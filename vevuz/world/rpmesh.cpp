/*
 * Collects triangles in a builder and turns them into a mesh header whose meshes each cover one
 * material. The module must be open first, since builders come from a free list created by the
 * first open and disposed of by the last close. RpMeshHeaderBuild picks the strip or the list
 * path; the list path sorts triangles by material, cuts the result into runs and reorders each run
 * so that neighbouring triangles share few vertices. Header, mesh array and indices lie in a
 * single allocation, so one free releases them together.
 */
#include "vevuz/world/rpmesh.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "vevuz/world/rpworld_internal.h"

namespace {

// The mesh module's statics.
struct MeshStatics {
  uint16_t nextSerial = 1;
  FreeList* builders = nullptr;  // shared by every open
  int32_t opens = 0;
  uint32_t primTypeFlags[7] = {};
};
MeshStatics mesh;

// The shared header of no meshes: never freed.
RpMeshHeaderObj emptyHeader{0, 0, 0, 0, 0};

// The strip builder slot of the module: always the default, with join parity on.
RpMeshHeaderObj* RpMeshStripBuildDefault(RpMeshBuilder* builder, void*) {
  return RpMeshHeaderStripBuild(builder, true);
}
RpMeshHeaderObj* (*stripBuild)(RpMeshBuilder*, void*) = RpMeshStripBuildDefault;

const void* RasterOf(const RpMaterialObj* m) { return m ? RpTextureRasterGet(m->texture) : nullptr; }
const void* PipelineOf(const RpMaterialObj* m) { return m ? static_cast<const void*>(m->pipeline) : nullptr; }
const void* TextureOf(const RpMaterialObj* m) { return m ? static_cast<const void*>(m->texture) : nullptr; }

// Weighs how far a ranks after b, with each bit outweighing all lower ones together. An opaque a
// with the higher raster, pipeline, texture and address scores 15, a translucent b scores 16, and
// the difference of -1 still puts a first. std::less is used because plain < gives no guaranteed
// order for pointers to unrelated objects.
int32_t Key(const RpMaterialObj* a, const RpMaterialObj* b) {
  std::less<const void*> below;
  return (RpMaterialIsTranslucent(a) ? 16 : 0) + (below(RasterOf(b), RasterOf(a)) ? 8 : 0) +
         (below(PipelineOf(b), PipelineOf(a)) ? 4 : 0) + (below(TextureOf(b), TextureOf(a)) ? 2 : 0) +
         (below(b, a) ? 1 : 0);
}

}  // namespace

bool RpMeshModuleOpen() {
  if (mesh.opens == 0) {
    mesh.builders = RwFreeListMake(sizeof(RpMeshBuilder), 50, 8);
    if (!mesh.builders) return false;
  }
  ++mesh.opens;
  mesh.nextSerial = 1;
  const uint32_t table[7] = {0, RpMeshLineList, RpMeshPolyLine, RpMeshTriList, RpMeshTriStrip, RpMeshTriFan,
                             RpMeshPointList};
  std::memcpy(mesh.primTypeFlags, table, sizeof table);
  return true;
}

void RpMeshModuleClose() {
  if (mesh.opens > 0 && --mesh.opens == 0) {
    RwFreeListDispose(mesh.builders);
    mesh.builders = nullptr;
  }
}

FreeList* RpMeshBuilderFreeList() { return mesh.builders; }
RpMeshHeaderObj* RpMeshHeaderEmpty() { return &emptyHeader; }
uint16_t RpMeshSerialNext() { return mesh.nextSerial++; }

uint32_t RpMeshFlagsFromPrimType(int32_t primType) {
  // Types outside 1 to 6 give 0 instead of reading past the table.
  return primType >= 1 && primType <= 6 ? mesh.primTypeFlags[primType] : 0;
}

// Gives 0 only when both are the same pointer, so after sorting, all triangles of one material
// stand together.
int32_t RpMeshMaterialCompare(const RpMaterialObj* a, const RpMaterialObj* b) { return Key(a, b) - Key(b, a); }

RpMeshBuilder* RpMeshBuilderMake(int32_t numTriangles) {
  auto* b = static_cast<RpMeshBuilder*>(RpRecordTake(mesh.builders));
  if (!b) {
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return nullptr;
  }
  // The count is only a starting size. Zero or less leaves entries null until the first triangle
  // is added.
  b->space = numTriangles > 0 ? numTriangles : 0;
  b->count = 0;
  b->entries = nullptr;
  if (b->space > 0) {
    b->entries = static_cast<RpMeshBuilderEntry*>(RpMemory().alloc(sizeof(RpMeshBuilderEntry) * size_t(b->space)));
    if (!b->entries) {
      RpRecordGive(mesh.builders, b);
      RwErrorPostCode(RwWorldId, RwErrNoMemory);
      return nullptr;
    }
  }
  return b;
}

// A full builder grows by a single entry, so a good estimate at creation saves repeated resizing.
// On failure null is returned and the builder keeps its earlier triangles.
RpMeshBuilder* RpMeshBuilderTriangleAdd(RpMeshBuilder* b, RpMaterialObj* material, uint16_t v0, uint16_t v1,
                                        uint16_t v2) {
  if (b->count == b->space) {
    size_t bytes = sizeof(RpMeshBuilderEntry) * size_t(b->space + 1);
    void* grown = b->entries ? RpMemory().resize(b->entries, bytes) : RpMemory().alloc(bytes);
    if (!grown) {
      RwErrorPostCode(RwWorldId, RwErrNoMemory);
      return nullptr;
    }
    b->entries = static_cast<RpMeshBuilderEntry*>(grown);
    ++b->space;
  }
  b->entries[b->count++] = RpMeshBuilderEntry{{v0, v1, v2}, material};
  return b;
}

void RpMeshBuilderFree(RpMeshBuilder* b) {
  if (!b) return;
  if (b->entries) RpMemory().free(b->entries);
  RpRecordGive(mesh.builders, b);
}

// Consumes the builder on success, and also when it is empty, in which case the shared empty
// header is returned. If building fails the result is null and the builder still belongs to the
// caller.
RpMeshHeaderObj* RpMeshHeaderBuild(RpMeshBuilder* b, uint32_t flags) {
  if (!b) return nullptr;
  if (b->count == 0) {
    RpMeshBuilderFree(b);
    return &emptyHeader;
  }
  RpMeshHeaderObj* header = (flags & RpMeshTriStrip) ? stripBuild(b, nullptr) : RpMeshHeaderListBuild(b);
  if (header) RpMeshBuilderFree(b);
  return header;
}

bool RpMeshHeaderFree(RpMeshHeaderObj* header) {
  if (!header) return true;
  const auto* words = reinterpret_cast<const uint32_t*>(header);
  // The empty header is told by its zero contents, not by its address; built list headers have
  // nonzero flags and counts.
  if (words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0) return true;
  RpMemory().free(header);
  return true;
}

RpMeshHeaderObj* RpMeshHeaderVisitMeshes(RpMeshHeaderObj* header, RpMeshObj* (*fn)(RpMeshObj*, RpMeshHeaderObj*, void*),
                                         void* data) {
  RpMeshObj* meshes = RpMeshHeaderMeshes(header);
  for (uint32_t i = 0; i < header->numMeshes; ++i) {
    // A callback that returns null ends the walk early.
    if (!fn(&meshes[i], header, data)) break;
  }
  return header;
}

// Needs at least one triangle, which RpMeshHeaderBuild ensures, and leaves the builder to its
// caller. Meshes store the material pointers without taking references.
RpMeshHeaderObj* RpMeshHeaderListBuild(RpMeshBuilder* b) {
  int32_t n = b->count;
  auto** sorted = static_cast<RpMeshBuilderEntry**>(RpMemory().alloc(sizeof(void*) * size_t(n)));
  if (!sorted) {
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return nullptr;
  }
  for (int32_t i = 0; i < n; ++i) sorted[i] = &b->entries[i];
  std::sort(sorted, sorted + n, [](const RpMeshBuilderEntry* x, const RpMeshBuilderEntry* y) {
    return RpMeshMaterialCompare(x->material, y->material) < 0;
  });
  // Each change of material between neighbours starts a new run: A, A, B makes 2 runs. Its three
  // triangles then need 18 bytes for 9 indices behind the header and two meshes.
  int32_t runs = 1;
  for (int32_t i = 1; i < n; ++i) runs += sorted[i]->material != sorted[i - 1]->material;
  size_t bytes = sizeof(RpMeshHeaderObj) + sizeof(RpMeshObj) * size_t(runs) + 6 * size_t(n);
  auto* header = static_cast<RpMeshHeaderObj*>(RpMemory().alloc(bytes));
  if (!header) {
    RpMemory().free(sorted);
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return nullptr;
  }
  header->flags = RpMeshTriList;
  header->numMeshes = uint16_t(runs);
  header->serialNum = RpMeshSerialNext();
  header->totalIndicesInMesh = uint32_t(3 * n);
  header->firstMeshOffset = 0;
  RpMeshObj* meshes = RpMeshHeaderMeshes(header);
  auto* indices = reinterpret_cast<uint16_t*>(meshes + runs);
  RpMeshObj* current = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    if (!current || sorted[i]->material != current->material) {
      current = current ? current + 1 : meshes;
      *current = RpMeshObj{indices, 0, sorted[i]->material};
    }
    for (uint16_t v : sorted[i]->vertIndex) *indices++ = v;
    current->numIndices += 3;
  }
  for (int32_t i = 0; i < runs; ++i) RpMeshTrianglesSpread(&meshes[i]);
  RpMemory().free(sorted);
  return header;
}

// Reorders triangles greedily in passes. Each pass takes, in order, those sharing no vertex with
// one already taken in that pass, and leaves the rest for the next. From (0,1,2), (2,1,3), (4,5,6)
// the first pass takes the first and third, the second pass takes (2,1,3).
RpMeshObj* RpMeshTrianglesSpread(RpMeshObj* m) {
  uint32_t t = m->numIndices / 3;
  uint32_t all = 0;
  // The OR of all indices is at least as large as the biggest one, so it can size the bit set: 300
  // gives 331 / 8 = 41 bytes, and bit 300 lies in byte 37.
  for (uint32_t i = 0; i < 3 * t; ++i) all |= m->indices[i];
  size_t setBytes = (size_t(all) + 31) / 8;
  auto* seen = static_cast<uint8_t*>(RpMemory().alloc(setBytes));
  auto* copy = static_cast<uint16_t*>(RpMemory().alloc(6 * size_t(t) + 1));
  if (!seen || !copy) {
    // Without memory the mesh keeps its sorted order.
    if (seen) RpMemory().free(seen);
    if (copy) RpMemory().free(copy);
    return m;
  }
  std::memcpy(copy, m->indices, 6 * size_t(t));
  uint32_t written = 0;
  while (written < t) {
    std::memset(seen, 0, setBytes);
    for (uint32_t k = 0; k < t; ++k) {
      uint16_t* tri = copy + 3 * k;
      if (tri[0] == 0xFFFF && tri[1] == 0xFFFF && tri[2] == 0xFFFF) continue;
      bool clear = true;
      // All three vertices are tested before any is marked, so a triangle that repeats a vertex
      // does not block itself.
      for (int j = 0; j < 3; ++j) clear = clear && !(seen[tri[j] >> 3] & (1u << (tri[j] & 7)));
      if (!clear) continue;
      for (int j = 0; j < 3; ++j) {
        seen[tri[j] >> 3] |= uint8_t(1u << (tri[j] & 7));
        m->indices[3 * written + j] = tri[j];
        tri[j] = 0xFFFF;
      }
      ++written;
    }
  }
  RpMemory().free(copy);
  RpMemory().free(seen);
  return m;
}
