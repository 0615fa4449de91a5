// GEOMETRY and GEOMETRYLIST chunks.
#include <cstring>

#include "vevuz/world/rpworld_internal.h"

namespace {

// Read and written as one piece, so the field order and sizes are the file layout. The surface
// starts at byte 16.
struct GeometryHead {
  uint32_t format;
  int32_t numTriangles;
  int32_t numVertices;
  int32_t numMorphTargets;
  RpSurfaceProperties surface;
};
static_assert(sizeof(GeometryHead) == 28, "geometry struct head is 28 bytes");

// A 16-byte sphere and two 4-byte flags that tell which arrays follow.
struct MorphHead {
  RwSphere sphere;
  int32_t hasVerts;
  int32_t hasNormals;
};
static_assert(sizeof(MorphHead) == 24, "morph target head is 24 bytes");

// Returns false so that a check can post the error and leave in one statement.
bool Fail() {
  RwErrorPostCode(RwWorldId, RwErrReadShort);
  return false;
}

// Reads `bytes` of the STRUCT body, counting them against what the STRUCT holds.
bool BodyGet(Stream* stream, void* out, uint64_t bytes, uint32_t& left) {
  // The size comes in as 64 bits so that a product such as 12ull * v is compared before it can
  // wrap. Past this check it fits the 32-bit read.
  if (bytes > left) return Fail();
  if (RwStreamBytesGet(stream, out, uint32_t(bytes)) != bytes) return Fail();
  left -= uint32_t(bytes);
  return true;
}

bool NonNativeData(const RpGeometryObj* g) { return !(g->flags & RpGeometryNative) && g->numVertices > 0; }

// Must count exactly what RpGeometryChunkWrite puts, as the length is written ahead of the data.
// Four vertices with one texture set and normals, two triangles and one morph target give 28 + 32
// + 16 + 24 + 48 + 48 = 196.
uint32_t StructBodySize(const RpGeometryObj* g) {
  uint32_t size = 28;
  uint32_t v = uint32_t(g->numVertices);
  if (NonNativeData(g)) {
    if (g->preLitLum) size += 4 * v;
    size += 8 * v * uint32_t(g->numTexCoordSets);
    size += 8 * uint32_t(g->numTriangles);
  }
  for (int32_t i = 0; i < g->numMorphTargets; ++i) {
    size += 24;
    if (g->morphTarget[i].verts) size += 12 * v;
    if (g->morphTarget[i].normals) size += 12 * v;
  }
  return size;
}

// Vertex data and morph targets behind the 28-byte head.
bool StructDataRead(Stream* stream, RpGeometryObj* g, uint32_t& left) {
  uint32_t v = uint32_t(g->numVertices);
  if (NonNativeData(g)) {
    if (g->preLitLum && !BodyGet(stream, g->preLitLum, 4ull * v, left)) return false;
    for (int32_t i = 0; i < g->numTexCoordSets; ++i) {
      if (!BodyGet(stream, g->texCoords[i], 8ull * v, left)) return false;
    }
    if (g->numTriangles > 0) {
      if (!BodyGet(stream, g->triangles, 8ull * uint32_t(g->numTriangles), left)) return false;
      for (int32_t i = 0; i < g->numTriangles; ++i) {
        // File order: second, first, material, third.
        RpTriangleObj& t = g->triangles[i];
        uint16_t words[4];
        // The words are copied out first because the triangle is rewritten in place. File words 1,
        // 0, 5, 2 become vertices 0, 1, 2 with material 5.
        std::memcpy(words, &t, 8);
        t.vertIndex[0] = words[1];
        t.vertIndex[1] = words[0];
        t.vertIndex[2] = words[3];
        t.matIndex = int16_t(words[2]);
        for (uint16_t index : t.vertIndex) {
          // The material index cannot be checked yet, since the list comes later in the stream;
          // RpGeometryChunkRead does that.
          if (index >= v) return Fail();
        }
      }
    }
  } else if (g->numTriangles > 0 && !(g->flags & RpGeometryNative)) {
    return Fail();  // triangles without vertices
  }
  for (int32_t i = 0; i < g->numMorphTargets; ++i) {
    MorphHead head;
    if (!BodyGet(stream, &head, sizeof head, left)) return false;
    RpMorphTargetObj& m = g->morphTarget[i];
    m.boundingSphere = head.sphere;
    // The flags must match the storage the format gave the geometry.
    if ((head.hasVerts && !m.verts) || (head.hasNormals && !m.normals)) return Fail();
    // The normals flag must agree with the format in both directions, so a format with normals and
    // a target without them is refused too.
    if (NonNativeData(g) && (head.hasNormals != 0) != ((g->flags & RpGeometryNormals) != 0)) return Fail();
    if (head.hasVerts && !BodyGet(stream, m.verts, 12ull * v, left)) return false;
    if (head.hasNormals && !BodyGet(stream, m.normals, 12ull * v, left)) return false;
  }
  // Bytes left over mean that the counts do not describe the STRUCT, which fails like a shortage.
  return left == 0 || Fail();
}

}  // namespace

// Reads the STRUCT, the material list and the extension in file order, then makes sure there is a
// mesh. From the allocation on, failures run through ok to a single release at the end.
RpGeometryObj* RpGeometryChunkRead(Stream* stream) {
  uint32_t length = 0;
  if (!RwStreamChunkSeek(stream, RwChunkStruct, &length, nullptr)) return nullptr;
  GeometryHead head;
  if (length < sizeof head || length > RwStreamBytesLeft(stream)) {
    Fail();
    return nullptr;
  }
  uint32_t left = length;
  if (!BodyGet(stream, &head, sizeof head, left)) return nullptr;
  // Counts that cannot fit in the STRUCT are refused before anything is allocated.
  if (head.numMorphTargets < 1 || head.numTriangles < 0 || head.numVertices < 0 ||
      uint64_t(head.numMorphTargets) * 24 > left || uint64_t(head.numTriangles) * 8 > left) {
    Fail();
    return nullptr;
  }
  RpGeometryObj* g = RpGeometryMake(head.numVertices, head.numTriangles, head.format);
  if (!g) return nullptr;
  g->surfaceProps = head.surface;
  // RpGeometryMake has already made one morph target, so only the others are added.
  bool ok = head.numMorphTargets == 1 || RpGeometryMorphTargetsAdd(g, head.numMorphTargets - 1) >= 0;
  ok = ok && StructDataRead(stream, g, left);
  if (ok) {
    // Materials in the list that store no surface take the default, which is this geometry's
    // surface for the length of the list.
    RpMaterialSurfaceDefaultSet(&g->surfaceProps);
    ok = RwStreamChunkSeek(stream, RwChunkMaterialList, nullptr, nullptr) &&
         RpMaterialListChunkRead(stream, &g->matList);
    // Reset whether or not the list was read, or later materials would inherit this surface.
    RpMaterialSurfaceDefaultSet(nullptr);
  }
  for (int32_t i = 0; ok && i < g->numTriangles && g->triangles; ++i) {
    int16_t m = g->triangles[i].matIndex;
    // -1 stands for no material; anything else must name a slot of the list just read.
    if (m < -1 || m >= g->matList.numMaterials) ok = Fail();
  }
  ok = ok && RwExtensionChunkRead(RpGeometryRegistryGet(), stream, g);
  // If the extension brought a mesh header, this returns at once; otherwise it builds one from the
  // triangles. The index check above must come first because the build looks the materials up.
  ok = ok && RpGeometryEditEnd(g);
  if (!ok) {
    // Also frees what has been read into the material list and the mesh so far.
    RpGeometryRelease(g);
    return nullptr;
  }
  return g;
}

uint32_t RpGeometryChunkSize(const RpGeometryObj* g) {
  // The three 12s are the headers of the STRUCT, the material list and the extension. The
  // geometry's own header is not counted.
  return 12 + StructBodySize(g) + 12 + RpMaterialListChunkSize(&g->matList) + 12 +
         uint32_t(RwExtensionChunkSize(RpGeometryRegistryGet(), g));
}

const RpGeometryObj* RpGeometryChunkWrite(const RpGeometryObj* g, Stream* stream) {
  // The flags in memory lack the set count, so it is put into bits 16-23: two sets with flag 0x80
  // are written as 0x00020080.
  GeometryHead head{(g->flags & ~uint32_t(0xFF0000)) | (uint32_t(g->numTexCoordSets) << 16), g->numTriangles,
                    g->numVertices, g->numMorphTargets, g->surfaceProps};
  uint32_t v = uint32_t(g->numVertices);
  if (!RwStreamChunkHeadPut(stream, RwChunkGeometry, RpGeometryChunkSize(g), RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamChunkHeadPut(stream, RwChunkStruct, StructBodySize(g), RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamWordsPut(stream, &head, sizeof head)) {
    return nullptr;
  }
  if (NonNativeData(g)) {
    if (g->preLitLum && !RwStreamBytesPut(stream, g->preLitLum, 4 * v)) return nullptr;
    for (int32_t i = 0; i < g->numTexCoordSets; ++i) {
      if (!RwStreamWordsPut(stream, g->texCoords[i], 8 * v)) return nullptr;
    }
    for (int32_t i = 0; i < g->numTriangles; ++i) {
      const RpTriangleObj& t = g->triangles[i];
      // The reverse of the reader's shuffle: vertices 0, 1, 2 with material 5 are written as 1, 0,
      // 5, 2.
      uint16_t words[4] = {t.vertIndex[1], t.vertIndex[0], uint16_t(t.matIndex), t.vertIndex[2]};
      if (!RwStreamBytesPut(stream, words, 8)) return nullptr;
    }
  }
  for (int32_t i = 0; i < g->numMorphTargets; ++i) {
    const RpMorphTargetObj& m = g->morphTarget[i];
    MorphHead mh{m.boundingSphere, m.verts ? 1 : 0, m.normals ? 1 : 0};
    if (!RwStreamWordsPut(stream, &mh, sizeof mh)) return nullptr;
    if (m.verts && !RwStreamWordsPut(stream, m.verts, 12 * v)) return nullptr;
    if (m.normals && !RwStreamWordsPut(stream, m.normals, 12 * v)) return nullptr;
  }
  if (!RpMaterialListChunkWrite(&g->matList, stream)) return nullptr;
  return RwExtensionChunkWrite(RpGeometryRegistryGet(), stream, g) ? g : nullptr;
}

RpGeometryList* RpGeometryListChunkRead(Stream* stream, RpGeometryList* list) {
  // The list is emptied first, so that it can be deinitialised whichever way the read ends.
  list->geometries = nullptr;
  list->numGeoms = 0;
  int32_t count = 0;
  if (!RpStructRead(stream, &count, 4, 4, nullptr, nullptr)) return nullptr;
  // Each geometry needs at least two chunk headers, so the count is bounded by the stream.
  if (count < 0 || uint64_t(count) * 24 > RwStreamBytesLeft(stream)) {
    Fail();
    return nullptr;
  }
  if (count == 0) return list;
  list->geometries = static_cast<RpGeometryObj**>(RpMemory().alloc(sizeof(RpGeometryObj*) * size_t(count)));
  if (!list->geometries) {
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return nullptr;
  }
  for (int32_t i = 0; i < count; ++i) {
    RpGeometryObj* g = nullptr;
    if (!RwStreamChunkSeek(stream, RwChunkGeometry, nullptr, nullptr) || !(g = RpGeometryChunkRead(stream))) {
      RpGeometryListDeinitialize(list);
      return nullptr;
    }
    // The count grows only after a good read, so a failure releases just the geometries that are
    // in the array.
    list->geometries[list->numGeoms++] = g;
  }
  return list;
}

RpGeometryList* RpGeometryListDeinitialize(RpGeometryList* list) {
  // Drops the list's reference on each geometry; one that an atomic also holds lives on.
  for (int32_t i = 0; i < list->numGeoms; ++i) RpGeometryRelease(list->geometries[i]);
  if (list->geometries) RpMemory().free(list->geometries);
  list->geometries = nullptr;
  list->numGeoms = 0;
  return list;
}
