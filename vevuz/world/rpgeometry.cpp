/*
 * Creates, shares, edits and frees geometries. The record, its plugin data and, unless the
 * geometry is native, its colours, texture coordinates and triangles share one block, while the
 * morph targets have a second block that can grow and whose inner pointers are then set again.
 * Triangle edits go between RpGeometryEditBegin, which drops the mesh header, and
 * RpGeometryEditEnd, which builds it anew from the triangles and the material list. Holders share
 * a geometry by reference count, and the last release tears down both blocks.
 */
#include "vevuz/world/rpgeometry.h"

#include <cstring>

#include "vevuz/src/baresour.h"
#include "vevuz/world/rpworld_internal.h"

namespace {

// Rounds up to a multiple of 8: 41 becomes 48, and 48 stays 48.
size_t Align8(size_t n) { return (n + 7) & ~size_t(7); }

// Bytes of one morph target in the block: its record, then (non-native) positions and
// normals.
size_t MorphTargetBytes(const RpGeometryObj* g) {
  // The size follows from the vertex count and the flags, so both must be set before the first
  // target is added. Three vertices with normals take 36 + 36 = 72 bytes behind the record.
  size_t bytes = sizeof(RpMorphTargetObj);
  if (!(g->flags & RpGeometryNative)) {
    bytes += 12 * size_t(g->numVertices);
    if (g->flags & RpGeometryNormals) bytes += 12 * size_t(g->numVertices);
  }
  return bytes;
}

// Points each target at its share of the data behind the record array. It must run whenever the
// block is moved or the number of targets changes, since both shift the data.
void MorphPointersSet(RpGeometryObj* g) {
  bool data = !(g->flags & RpGeometryNative) && g->numVertices > 0;
  auto* cursor = reinterpret_cast<uint8_t*>(g->morphTarget + g->numMorphTargets);
  for (int32_t i = 0; i < g->numMorphTargets; ++i) {
    RpMorphTargetObj& m = g->morphTarget[i];
    m.verts = nullptr;
    m.normals = nullptr;
    if (!data) continue;
    m.verts = reinterpret_cast<Vector3*>(cursor);
    cursor += 12 * size_t(g->numVertices);
    if (g->flags & RpGeometryNormals) {
      m.normals = reinterpret_cast<Vector3*>(cursor);
      cursor += 12 * size_t(g->numVertices);
    }
  }
}

}  // namespace

void RpResourceEntryFree(ResourceEntry* entry) {
  if (entry) RwResourceEntryFree(entry);
}

int32_t RpGeometryTexCoordSetsFromFormat(uint32_t format) {
  if (format & 0xFF0000) return int32_t((format >> 16) & 0xFF);
  if (format & RpGeometryTextured2) return 2;
  if (format & RpGeometryTextured) return 1;
  return 0;
}

RpGeometryObj* RpGeometryMake(int32_t numVertices, int32_t numTriangles, uint32_t format) {
  if (numVertices > RpMaxVertices) {
    RpWorldErrorPost(RpErrTooManyVertices);
    return nullptr;
  }
  // Negative counts give null without posting an error.
  if (numVertices < 0 || numTriangles < 0) return nullptr;
  int32_t sets = RpGeometryTexCoordSetsFromFormat(format);
  // The record has room for eight sets; a format asking for more is refused.
  if (sets > RpMaxTexCoordSets) {
    RwErrorPostCode(RwWorldId, RwErrBadArgument);
    return nullptr;
  }
  // The two texture bits are rebuilt from the set count, so flags and count cannot disagree: 0x84
  // becomes 0x80, and 0x00010080 becomes 0x04.
  uint32_t low = format & 0xFF & ~(RpGeometryTextured | RpGeometryTextured2);
  if (sets == 1) low |= RpGeometryTextured;
  if (sets >= 2) low |= RpGeometryTextured2;
  bool native = (format & RpGeometryNative) != 0;

  // The registry's size covers the record and the plugin data; rounding it keeps the arrays behind
  // it aligned.
  size_t head = Align8(size_t(RpGeometryRegistryGet()->sizeUsed));
  size_t size = head;
  if (!native) {
    if (low & RpGeometryPrelit) size += 4 * size_t(numVertices);
    size += 8 * size_t(numVertices) * size_t(sets);
    size += 8 * size_t(numTriangles);
  }
  auto* g = static_cast<RpGeometryObj*>(RpMemory().alloc(size));
  if (!g) {
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return nullptr;
  }
  // Clears only the head, as the arrays are filled below. The null morphTarget this leaves makes
  // RpGeometryMorphTargetsAdd allocate rather than resize.
  std::memset(g, 0, head);
  g->header.type = RpTypeGeometry;
  g->flags = (format & 0xF000000) | low;
  g->refCount = 1;
  g->numTriangles = numTriangles;
  g->numVertices = numVertices;
  g->numTexCoordSets = sets;
  RpMaterialListInit(&g->matList);
  g->surfaceProps = RpSurfaceProperties{1.0f, 1.0f, 1.0f};
  if (!native) {
    // The cursor must hand out exactly what was added to size above. Three prelit vertices with
    // one texture set and one triangle take 12 + 24 + 8 = 44 bytes.
    uint8_t* cursor = reinterpret_cast<uint8_t*>(g) + head;
    if ((low & RpGeometryPrelit) && numVertices > 0) {
      g->preLitLum = reinterpret_cast<RwRGBA*>(cursor);
      std::memset(cursor, 0, 4 * size_t(numVertices));
      cursor += 4 * size_t(numVertices);
    }
    for (int32_t i = 0; i < sets && numVertices > 0; ++i) {
      g->texCoords[i] = reinterpret_cast<RwTexCoords*>(cursor);
      std::memset(cursor, 0, 8 * size_t(numVertices));
      cursor += 8 * size_t(numVertices);
    }
    if (numTriangles > 0) {
      g->triangles = reinterpret_cast<RpTriangleObj*>(cursor);
      for (int32_t i = 0; i < numTriangles; ++i) g->triangles[i] = RpTriangleObj{{0, 0, 0}, -1};
    }
  }
  // Plugin data is not set up yet, so undoing a failure here needs no RwExtensionObjectDeinit.
  if (RpGeometryMorphTargetsAdd(g, 1) < 0) {
    RpMaterialListDestroy(&g->matList);
    RpMemory().free(g);
    return nullptr;
  }
  if (!RwExtensionObjectInit(RpGeometryRegistryGet(), g)) {
    RpMemory().free(g->morphTarget);
    RpMemory().free(g);
    return nullptr;
  }
  return g;
}

RpGeometryObj* RpGeometryAddRef(RpGeometryObj* geometry) {
  ++geometry->refCount;
  return geometry;
}

bool RpGeometryRelease(RpGeometryObj* g) {
  if (--g->refCount > 0) return true;
  RpResourceEntryFree(g->repEntry);
  g->repEntry = nullptr;
  // The count is held at 1 during the teardown. At 0, a plugin that took and dropped a reference
  // would start a second teardown.
  g->refCount = 1;
  // The full flag set includes the triangle bit, so this frees the mesh header.
  RpGeometryEditBegin(g, RpGeometryEditAll);
  RwExtensionObjectDeinit(RpGeometryRegistryGet(), g);
  if (g->morphTarget) RpMemory().free(g->morphTarget);
  RpMaterialListDestroy(&g->matList);
  g->refCount = 0;
  RpMemory().free(g);
  return true;
}

// Returns the index of the first new target, or -1 for a count below 1 or when memory runs out.
// Pointers taken earlier into the morph targets are stale after a success.
int32_t RpGeometryMorphTargetsAdd(RpGeometryObj* g, int32_t count) {
  if (count <= 0) return -1;
  size_t per = MorphTargetBytes(g);
  int32_t old = g->numMorphTargets;
  size_t bytes = per * size_t(old + count);
  void* block = g->morphTarget ? RpMemory().resize(g->morphTarget, bytes) : RpMemory().alloc(bytes);
  if (!block) {
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return -1;
  }
  auto* records = static_cast<RpMorphTargetObj*>(block);
  // The data of the existing targets follows the record array, which has grown.
  auto* base = static_cast<uint8_t*>(block);
  size_t dataBytes = (per - sizeof(RpMorphTargetObj)) * size_t(old);
  // Going from one target to three moves the old data up by two record sizes. The ranges can
  // overlap, hence memmove, and it must come before the new records are written over the old
  // place.
  std::memmove(base + sizeof(RpMorphTargetObj) * size_t(old + count), base + sizeof(RpMorphTargetObj) * size_t(old),
               dataBytes);
  std::memset(base + sizeof(RpMorphTargetObj) * size_t(old + count) + dataBytes, 0,
              (per - sizeof(RpMorphTargetObj)) * size_t(count));
  g->morphTarget = records;
  g->numMorphTargets = old + count;
  // Needs the new block and the new count, because the data starts behind the last record.
  MorphPointersSet(g);
  for (int32_t i = old; i < old + count; ++i) {
    records[i].parentGeom = g;
    records[i].boundingSphere = RwSphere{{0, 0, 0}, 0};
  }
  return old;
}

RpGeometryObj* RpGeometryEditBegin(RpGeometryObj* g, uint16_t flags) {
  // The flags add up over several edits.
  g->lockedSinceLastInst |= flags;
  if ((flags & RpGeometryEditTriangles) && g->mesh) {
    RpMeshHeaderFree(g->mesh);
    g->mesh = nullptr;
  }
  return g;
}

RpGeometryObj* RpGeometryEditEnd(RpGeometryObj* g) {
  // A mesh that is still there means that no triangle edit was begun, so there is nothing to
  // rebuild.
  if (g->mesh) return g;
  RpMeshBuilder* builder = RpMeshBuilderMake(g->numTriangles);
  if (!builder) return nullptr;
  for (int32_t i = 0; i < g->numTriangles && g->triangles; ++i) {
    const RpTriangleObj& t = g->triangles[i];
    // A triangle with matIndex -1 goes in with a null material. Other indices must already lie
    // within the list; RpGeometryChunkRead checks this before it calls here.
    RpMaterialObj* m = t.matIndex < 0 ? nullptr : RpMaterialListGet(&g->matList, t.matIndex);
    if (!RpMeshBuilderTriangleAdd(builder, m, t.vertIndex[0], t.vertIndex[1], t.vertIndex[2])) {
      RpMeshBuilderFree(builder);
      return nullptr;
    }
  }
  RpMeshHeaderObj* header = RpMeshHeaderBuild(builder, g->flags & RpGeometryTristrip);
  if (!header) {
    RpMeshBuilderFree(builder);
    return nullptr;
  }
  g->mesh = header;
  return g;
}

RpGeometryObj* RpGeometryVisitMaterials(RpGeometryObj* g, RpMaterialObj* (*fn)(RpMaterialObj*, void*), void* data) {
  for (int32_t i = 0; i < g->matList.numMaterials; ++i) {
    // A null from the callback stops the visit, but the geometry is returned all the same.
    if (!fn(g->matList.materials[i], data)) break;
  }
  return g;
}
