// Mesh stream data (plugin 0x50E) of geometries and world sectors.
#include <cstring>

#include "vevuz/world/rpworld_internal.h"

namespace {

// Bad counts, material indices and vertex indices are reported with this same code, not only data
// that ends early.
bool Short() {
  RwErrorPostCode(RwWorldId, RwErrReadShort);
  return false;
}

const RpGeometryObj* GeometryOf(const void* o) { return static_cast<const RpGeometryObj*>(o); }
const RpWorldSectorObj* SectorOf(const void* o) { return static_cast<const RpWorldSectorObj*>(o); }

}  // namespace

// Reads three header words (flags, mesh count, total index count), then per mesh an index count
// and a material index, followed by the indices unless native. Returns a newly allocated header
// the caller owns, or null. Materials are stored as plain pointers from matList, so the list's
// materials must outlive the header.
RpMeshHeaderObj* RpMeshChunkRead(Stream* stream, int32_t length, const RpMaterialListObj* matList, bool native,
                                 int32_t vertexCount) {
  uint32_t head[3];
  if (length < 12 || !RpBytesRead(stream, head, sizeof head) || RwStreamBytesLeft(stream) < uint32_t(length - 12)) {
    Short();
    return nullptr;
  }
  uint32_t meshes = head[1] & 0xFFFF;
  uint64_t total = head[2];
  // The length must match exactly: 2 meshes with 12 indices need 12 + 16 + 48 = 76 bytes, or 28
  // when native. The sum is 64-bit because a total of 0x40000000 times 4 would wrap to 0 in 32
  // bits. Since the length was checked against the bytes left, this also bounds the allocation
  // below.
  uint64_t expected = 12 + 8ull * meshes + (native ? 0 : 4 * total);
  if (uint64_t(length) != expected) {
    Short();
    return nullptr;
  }
  // Header, records and indices share one block, so a single free releases them all. Indices take
  // 2 bytes here but 4 in the stream.
  size_t bytes = sizeof(RpMeshHeaderObj) + sizeof(RpMeshObj) * meshes + 2 * size_t(native ? 0 : total);
  auto* header = static_cast<RpMeshHeaderObj*>(RpMemory().alloc(bytes));
  if (!header) return nullptr;
  header->flags = head[0];
  header->numMeshes = uint16_t(meshes);
  header->serialNum = RpMeshSerialNext();
  header->totalIndicesInMesh = uint32_t(total);
  header->firstMeshOffset = 0;
  RpMeshObj* records = RpMeshHeaderMeshes(header);
  auto* indices = reinterpret_cast<uint16_t*>(records + meshes);
  uint64_t counted = 0;
  bool ok = true;
  for (uint32_t i = 0; ok && i < meshes; ++i) {
    int32_t pair[2];
    ok = RpBytesRead(stream, pair, sizeof pair);
    // The index count and material index are checked before anything is stored.
    ok = ok && pair[0] >= 0 && counted + uint32_t(pair[0]) <= total && pair[1] >= 0 && pair[1] < matList->numMaterials;
    if (!ok) break;
    // Native meshes keep their index count even though they have no indices to point to.
    records[i] = RpMeshObj{native ? nullptr : indices, uint32_t(pair[0]), matList->materials[pair[1]]};
    counted += uint32_t(pair[0]);
    for (int32_t k = 0; !native && k < pair[0]; ++k) {
      uint32_t word = 0;
      // Only the low 16 bits of each word are used, both for this check and for the stored index.
      ok = RpBytesRead(stream, &word, 4) && (word & 0xFFFF) < uint32_t(vertexCount);
      if (!ok) break;
      *indices++ = uint16_t(word);
    }
  }
  // The meshes must add up to the declared total exactly; a total of 12 over meshes that hold 9 is
  // refused.
  if (!ok || counted != total) {
    Short();
    RpMemory().free(header);
    return nullptr;
  }
  return header;
}

// Must stay in step with RpMeshChunkWrite and with the length check in RpMeshChunkRead.
int32_t RpMeshChunkSize(const RpMeshHeaderObj* header, bool native) {
  return int32_t(12 + 8 * header->numMeshes + (native ? 0 : 4 * header->totalIndicesInMesh));
}

bool RpMeshChunkWrite(const RpMeshHeaderObj* header, Stream* stream, const RpMaterialListObj* matList, bool native) {
  uint32_t head[3] = {header->flags, header->numMeshes, header->totalIndicesInMesh};
  if (!RwStreamWordsPut(stream, head, sizeof head)) return false;
  const RpMeshObj* records = RpMeshHeaderMeshes(header);
  for (uint32_t i = 0; i < header->numMeshes; ++i) {
    const RpMeshObj& m = records[i];
    int32_t index = RpMaterialListIndexFind(matList, m.material);
    // A material that the lookup does not find is written as index 0, because the reader refuses
    // negative indices.
    int32_t pair[2] = {int32_t(m.numIndices), index < 0 ? 0 : index};
    if (!RwStreamWordsPut(stream, pair, sizeof pair)) return false;
    for (uint32_t k = 0; !native && k < m.numIndices; ++k) {
      uint32_t word = m.indices[k];
      if (!RwStreamWordsPut(stream, &word, 4)) return false;
    }
  }
  return true;
}

// The material list, flags and vertex count must already be set, as the read is checked against
// them. The old mesh is freed only after the new one was read, so a failed read leaves the
// geometry as it was.
Stream* RpGeometryMeshRead(Stream* stream, int32_t length, void* object, int32_t, int32_t) {
  auto* g = static_cast<RpGeometryObj*>(object);
  RpMeshHeaderObj* header =
      RpMeshChunkRead(stream, length, &g->matList, (g->flags & RpGeometryNative) != 0, g->numVertices);
  if (!header) return nullptr;
  RpMeshHeaderFree(g->mesh);
  g->mesh = header;
  return stream;
}

Stream* RpGeometryMeshWrite(Stream* stream, int32_t, const void* object, int32_t, int32_t) {
  const RpGeometryObj* g = GeometryOf(object);
  return RpMeshChunkWrite(g->mesh, stream, &g->matList, (g->flags & RpGeometryNative) != 0) ? stream : nullptr;
}

int32_t RpGeometryMeshSize(const void* object, int32_t, int32_t) {
  const RpGeometryObj* g = GeometryOf(object);
  return g->mesh ? RpMeshChunkSize(g->mesh, (g->flags & RpGeometryNative) != 0) : 0;
}

// A sector has its own vertex count, but the material list and native flag come from its world, so
// the read fails when no world is found.
Stream* RpSectorMeshRead(Stream* stream, int32_t length, void* object, int32_t, int32_t) {
  auto* s = static_cast<RpWorldSectorObj*>(object);
  RpWorldObj* world = RpSectorWorldFind(s);
  if (!world) return nullptr;
  RpMeshHeaderObj* header =
      RpMeshChunkRead(stream, length, &world->matList, (world->flags & RpGeometryNative) != 0, s->numVertices);
  if (!header) return nullptr;
  RpMeshHeaderFree(s->mesh);
  s->mesh = header;
  return stream;
}

Stream* RpSectorMeshWrite(Stream* stream, int32_t, const void* object, int32_t, int32_t) {
  const RpWorldSectorObj* s = SectorOf(object);
  RpWorldObj* world = RpSectorWorldFind(s);
  if (!world || !s->mesh) return nullptr;
  return RpMeshChunkWrite(s->mesh, stream, &world->matList, (world->flags & RpGeometryNative) != 0) ? stream : nullptr;
}

// Gives 0 in the same cases where RpSectorMeshWrite returns null: no mesh or no world.
int32_t RpSectorMeshSize(const void* object, int32_t, int32_t) {
  const RpWorldSectorObj* s = SectorOf(object);
  RpWorldObj* world = s->mesh ? RpSectorWorldFind(s) : nullptr;
  return world ? RpMeshChunkSize(s->mesh, (world->flags & RpGeometryNative) != 0) : 0;
}
