// WORLD, PLANESECT and ATOMICSECT chunks: a world, its tree and all vertex data are
// read into one block whose size the WORLD STRUCT announces; every record and array is
// carved from it, and nothing may run past its end.
#include <cstring>
#include <vector>

#include "vevuz/world/rpworld_internal.h"

namespace {

// Filled straight from the stream, so the order and width of the fields are the format. The counts
// are totals over the whole tree and serve to size the block.
struct WorldStruct {
  int32_t rootIsAtomic;
  Vector3 inverseOrigin;
  RpSurfaceProperties surface;
  int32_t numTriangles;
  int32_t numVertices;
  int32_t numPlaneSectors;
  int32_t numAtomicSectors;
  int32_t colSectorSize;
  uint32_t format;
};
static_assert(sizeof(WorldStruct) == 52, "world struct is 52 bytes");

// The two child flags tell which chunk type follows for each side, left first.
struct PlaneStruct {
  int32_t type;
  float value;
  int32_t leftIsAtomic;
  int32_t rightIsAtomic;
  float leftValue;
  float rightValue;
};
static_assert(sizeof(PlaneStruct) == 24, "plane sector struct is 24 bytes");

// Only the head of the sector's STRUCT: the vertex arrays, the triangles and the collision nodes
// follow it in the same chunk.
struct SectorStruct {
  int32_t matListWindowBase;
  int32_t numTriangles;
  int32_t numVertices;
  Vector3 inf;
  Vector3 sup;
  int32_t hasCollision;
  int32_t reserved;
};
static_assert(sizeof(SectorStruct) == 44, "atomic sector struct head is 44 bytes");

// Format bit saying that plane sectors carry their own leftValue and rightValue; without it both
// fall back to the split value.
constexpr uint32_t kOwnExtents = 0x40000000;
// The stream holds this fixed size however small the tree is: 128 nodes of 3 bytes.
constexpr uint32_t kCollisionBytes = 384;
constexpr uint32_t kRecordAlign = 8;

// Sectors whose plugin constructors ran during the read in progress, so that a failed
// read can undo them.
std::vector<RpWorldSectorObj*>* constructed = nullptr;

// Posts the short-read error and returns false, so it can close a condition such as "carved ||
// Short()".
bool Short() {
  RwErrorPostCode(RwWorldId, RwErrReadShort);
  return false;
}


bool CarveRead(Stream* stream, RpWorldBlock* block, uint32_t bytes, void** out) {
  // Nothing to read leaves *out alone, which is null in the zeroed block.
  if (bytes == 0) return true;
  *out = RpWorldBlockCarve(block, bytes, 4);
  if (!*out) return Short();
  return RpBytesRead(stream, *out, bytes);
}

// Null covers both a missing chunk and a child that failed to read. Reading is recursive, so the
// depth of the tree is the depth of the calls.
RpSectorObj* ChildRead(Stream* stream, RpWorldBlock* block, RpWorldObj* world, uint32_t format, bool atomic) {
  if (atomic) {
    if (!RwStreamChunkSeek(stream, RwChunkAtomicSector, nullptr, nullptr)) return nullptr;
    return reinterpret_cast<RpSectorObj*>(RpAtomicSectorChunkRead(stream, block, world, format));
  }
  if (!RwStreamChunkSeek(stream, RwChunkPlaneSector, nullptr, nullptr)) return nullptr;
  return reinterpret_cast<RpSectorObj*>(RpPlaneSectorChunkRead(stream, block, world, format));
}

// The size of a built-in collision tree: its nodes from index 1, a node whose first
// byte has bit 7 having children 2i and 2i + 1; zero when a node lies past the block.
uint32_t CollisionTreeSize(const uint8_t* nodes) {
  uint32_t largest = 1;
  uint32_t pending[kCollisionBytes / 3 + 1];
  uint32_t count = 0;
  pending[count++] = 1;
  while (count > 0) {
    uint32_t i = pending[--count];
    // Node 127 ends at byte 384 and fits; node 128 would end at 387 and is refused. As children
    // have larger indexes than their parent, this limit also ends the loop on any input.
    if (3 * i + 3 > kCollisionBytes) return 0;
    if (i > largest) largest = i;
    if (nodes[3 * i] & 0x80) {
      if (count + 2 > sizeof pending / sizeof pending[0]) return 0;
      pending[count++] = 2 * i;
      pending[count++] = 2 * i + 1;
    }
  }
  // Counts the unused node 0 as well: a root with two leaf children has largest index 3 and takes
  // 12 bytes, a lone root 6.
  return (largest + 1) * 3;
}

// Leaves the record itself alone, as it is part of the world's block.
void SectorUndo(RpWorldSectorObj* s) {
  RpMeshHeaderFree(s->mesh);
  s->mesh = nullptr;
  RwExtensionObjectDeinit(RpWorldSectorRegistryGet(), s);
}

}  // namespace

// Checks the whole chunk length before carving, then fills the sector in stream order: arrays,
// triangles, collision nodes, extension. On failure it returns null and frees nothing; what was
// carved goes with the block.
RpWorldSectorObj* RpAtomicSectorChunkRead(Stream* stream, RpWorldBlock* block, RpWorldObj* world, uint32_t format) {
  uint32_t length = 0, version = 0;
  if (!RwStreamChunkSeek(stream, RwChunkStruct, &length, &version)) return nullptr;
  SectorStruct head;
  if (length < sizeof head || !RpBytesRead(stream, &head, sizeof head)) {
    Short();
    return nullptr;
  }
  // The counts are kept in 16-bit fields, so anything above 65535 is refused here instead of being
  // cut down.
  if (head.numTriangles < 0 || head.numTriangles > 0xFFFF || head.numVertices < 0 || head.numVertices > 0xFFFF ||
      head.matListWindowBase < 0) {
    Short();
    return nullptr;
  }
  bool native = format & RpGeometryNative;
  uint64_t v = uint32_t(head.numVertices), t = uint32_t(head.numTriangles);
  int32_t sets = world->numTexCoordSets;
  bool oldTriangles = version < 0x30400;
  // The length must match exactly. Four vertices with normals, one texture set and two 8-byte
  // triangles give 44 + 48 + 16 + 32 + 16 = 156. Native sectors carry no arrays here, just the
  // head and any collision nodes.
  uint64_t expected = sizeof head + (head.hasCollision ? kCollisionBytes : 0);
  if (!native && v > 0) {
    expected += 12 * v + ((format & RpGeometryNormals) ? 4 * v : 0) + ((format & RpGeometryPrelit) ? 4 * v : 0) +
                8 * v * uint32_t(sets);
    if (t > 0) expected += (oldTriangles ? 4 : 8) * t;
  }
  if (expected != length) {
    Short();
    return nullptr;
  }
  auto* s = static_cast<RpWorldSectorObj*>(RpWorldBlockCarve(block, uint32_t(RpWorldSectorRegistryGet()->sizeUsed), kRecordAlign));
  if (!s) {
    Short();
    return nullptr;
  }
  s->type = RpSectorAtomic;
  s->matListWindowBase = uint16_t(head.matListWindowBase);
  s->numTriangles = uint16_t(t);
  s->numVertices = uint16_t(v);
  // The stream has inf first, BoundingBox has sup first.
  s->boundingBox = BoundingBox{head.sup, head.inf};
  RwLinkInit(&s->collAtomicsInWorldSector);
  RwLinkInit(&s->noCollAtomicsInWorldSector);
  RwLinkInit(&s->lightsInWorldSector);
  if (!native && v > 0) {
    uint32_t v32 = uint32_t(v);
    bool ok = CarveRead(stream, block, 12 * v32, reinterpret_cast<void**>(&s->vertices));
    if (ok && (format & RpGeometryNormals)) ok = CarveRead(stream, block, 4 * v32, reinterpret_cast<void**>(&s->normals));
    if (ok && (format & RpGeometryPrelit)) ok = CarveRead(stream, block, 4 * v32, reinterpret_cast<void**>(&s->preLitLum));
    for (int32_t i = 0; ok && i < sets; ++i) ok = CarveRead(stream, block, 8 * v32, reinterpret_cast<void**>(&s->texCoords[i]));
    if (ok && t > 0) {
      // Triangles take 8 bytes in memory even when the stream has the 4-byte form, so they are
      // carved at full size and read one at a time.
      ok = (s->triangles = static_cast<RpSectorTriangle*>(RpWorldBlockCarve(block, uint32_t(8 * t), 4))) != nullptr || Short();
      for (uint32_t i = 0; ok && i < t; ++i) {
        RpSectorTriangle& tri = s->triangles[i];
        if (oldTriangles) {
          uint8_t b[4];
          ok = RpBytesRead(stream, b, 4);
          // The old form has one byte for each index, material first, and is widened to 16 bits.
          tri = RpSectorTriangle{b[0], {b[1], b[2], b[3]}};
        } else {
          ok = RpBytesRead(stream, &tri, 8);
        }
        // Indexes must name this sector's vertices and the world's materials.
        bool vertices = tri.vertIndex[0] < v && tri.vertIndex[1] < v && tri.vertIndex[2] < v;
        // With base 3 and matIndex 2 the world needs at least 6 materials, so the material list
        // must have been read before any sector.
        bool material = uint32_t(s->matListWindowBase) + tri.matIndex < uint32_t(world->matList.numMaterials);
        // A failed read skips Short here, so the checks post no second error on top of it.
        ok = ok && ((vertices && material) || Short());
      }
    }
    if (!ok) return nullptr;
  }
  if (head.hasCollision) {
    uint8_t nodes[kCollisionBytes];
    if (!RpBytesRead(stream, nodes, kCollisionBytes)) return nullptr;
    uint32_t size = CollisionTreeSize(nodes);
    if (size == 0) {
      Short();
      return nullptr;
    }
    // Only the nodes in use are kept, rounded up to a multiple of 4 so that later arrays need no
    // padding: 6 bytes take 8.
    s->colSectorRoot = static_cast<uint8_t*>(RpWorldBlockCarve(block, (size + 3) & ~3u, 4));
    if (!s->colSectorRoot) {
      Short();
      return nullptr;
    }
    std::memcpy(s->colSectorRoot, nodes, size);
  }
  if (!RwExtensionObjectInit(RpWorldSectorRegistryGet(), s)) return nullptr;
  // Noted only after the constructors succeeded, so SectorUndo does not deinitialise a sector that
  // never got its plugins. The list is null outside RpWorldChunkRead.
  if (constructed) constructed->push_back(s);
  // A pair left over from the previous sector would otherwise be applied to this one when its own
  // extension names no owner.
  RpPipelineRightsPending(RpRightsWorldSector)[0] = RpPipelineRights{0, 0};
  if (!RwExtensionChunkRead(RpWorldSectorRegistryGet(), stream, s)) return nullptr;
  RpPipelineRightsApply(RpRightsWorldSector, RpWorldSectorRegistryGet(), s);
  return s;
}

RpPlaneSectorObj* RpPlaneSectorChunkRead(Stream* stream, RpWorldBlock* block, RpWorldObj* world, uint32_t format) {
  PlaneStruct ps;
  if (!RpStructRead(stream, &ps, sizeof ps, sizeof ps, nullptr, nullptr)) return nullptr;
  // The type is later used as a byte offset into a vector by RpVectorAxis, so any other value
  // would reach outside x, y and z.
  if (ps.type != 0 && ps.type != 4 && ps.type != 8) {
    Short();
    return nullptr;
  }
  auto* p = static_cast<RpPlaneSectorObj*>(RpWorldBlockCarve(block, sizeof(RpPlaneSectorObj), kRecordAlign));
  if (!p) {
    Short();
    return nullptr;
  }
  p->type = ps.type;
  p->value = ps.value;
  // Without own extents both sides end at the plane: a split at 5 gives leftValue 5 and rightValue
  // 5, and the child boxes do not overlap.
  p->leftValue = (format & kOwnExtents) ? ps.leftValue : ps.value;
  p->rightValue = (format & kOwnExtents) ? ps.rightValue : ps.value;
  p->leftSubTree = ChildRead(stream, block, world, format, ps.leftIsAtomic != 0);
  if (!p->leftSubTree) return nullptr;
  p->rightSubTree = ChildRead(stream, block, world, format, ps.rightIsAtomic != 0);
  return p->rightSubTree ? p : nullptr;
}

// Reads in a fixed order: struct, size checks, one block, material list, tree, boxes, world
// plugins, then the meshes still lacking. How a failure is undone depends on whether the world's
// plugin constructors have run.
RpWorldObj* RpWorldChunkRead(Stream* stream) {
  WorldStruct ws;
  if (!RpStructRead(stream, &ws, sizeof ws, sizeof ws, nullptr, nullptr)) return nullptr;
  int32_t sets = RpGeometryTexCoordSetsFromFormat(ws.format);
  bool native = ws.format & RpGeometryNative;
  if (ws.numTriangles < 0 || ws.numVertices < 0 || ws.numPlaneSectors < 0 || ws.numAtomicSectors < 1 ||
      ws.colSectorSize < 0 || sets > RpMaxTexCoordSets) {
    Short();
    return nullptr;
  }
  // Counts that the rest of the stream cannot hold are refused before the block is made.
  uint64_t least = 48ull * uint32_t(ws.numPlaneSectors) + 80ull * uint32_t(ws.numAtomicSectors);
  // The minimum for a plane sector is two 12-byte headers and 24 bytes of struct, 48 in all; for
  // an atomic sector three headers and 44 bytes, 80 in all. A triangle counts 4 bytes, its smaller
  // stream form.
  if (!native) least += 12ull * uint32_t(ws.numVertices) + 4ull * uint32_t(ws.numTriangles);
  if (least > RwStreamBytesLeft(stream) || uint64_t(ws.colSectorSize) > uint64_t(ws.numAtomicSectors) * kCollisionBytes) {
    Short();
    return nullptr;
  }
  uint64_t v = uint32_t(ws.numVertices), t = uint32_t(ws.numTriangles), n = uint32_t(sets);
  uint64_t sectors = uint32_t(ws.numAtomicSectors);
  // Records start at multiples of 8 (at most 4 bytes of padding before each, as every
  // array is a multiple of 4 bytes); arrays follow each other without padding.
  uint64_t records = 1 + uint64_t(uint32_t(ws.numPlaneSectors)) + sectors;
  // Adds up everything that will be carved: the records with their plugin data, the announced
  // collision bytes and 4 bytes of padding for each record. If the sectors turn out to hold more
  // than announced, RpWorldBlockCarve refuses.
  uint64_t size = uint32_t(RpWorldRegistryGet()->sizeUsed) + sizeof(RpPlaneSectorObj) * uint32_t(ws.numPlaneSectors) +
                  uint64_t(uint32_t(RpWorldSectorRegistryGet()->sizeUsed)) * sectors + uint32_t(ws.colSectorSize) +
                  4 * records;
  if (!native) {
    // Triangles count 8 bytes each, their size in memory, whatever the stream form is.
    size += 12 * v + ((ws.format & RpGeometryNormals) ? 4 * v : 0) + ((ws.format & RpGeometryPrelit) ? 4 * v : 0) +
            8 * n * v + 8 * t;
  }
  // Keeps the size within 31 bits, so the uint32_t casts for the block and the list entry lose
  // nothing.
  if (size > 0x7FFFFFFF) {
    Short();
    return nullptr;
  }
  auto* base = static_cast<uint8_t*>(RpMemory().alloc(size_t(size)));
  if (!base) {
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return nullptr;
  }
  // Later code relies on the zeros: arrays, meshes and pipelines that the stream does not supply
  // stay null.
  std::memset(base, 0, size_t(size));
  RpWorldBlock block{base, 0, uint32_t(size)};
  // The first carve starts at offset 0, so w and base are the same address and RpWorldFree can
  // release the block through w. It cannot fail, as the size includes this record.
  auto* w = static_cast<RpWorldObj*>(RpWorldBlockCarve(&block, uint32_t(RpWorldRegistryGet()->sizeUsed), kRecordAlign));
  w->object.type = RpTypeWorld;
  w->object.privateFlags = RpWorldSingleMalloc;
  w->flags = ws.format;
  w->renderOrder = RpWorldBackToFront;
  w->surfaceProps = ws.surface;
  // The stream holds the negated origin, so the sign is turned back.
  w->worldOrigin = Vector3{-ws.inverseOrigin.x, -ws.inverseOrigin.y, -ws.inverseOrigin.z};
  w->numTexCoordSets = sets;
  RpMaterialListInit(&w->matList);
  RwLinkInit(&w->clumpList);
  RwLinkInit(&w->lightList);
  RwLinkInit(&w->directionalLightList);
  w->currentClumpLink = &w->clumpList;
  // Listed with the full block size before the tree is read, so RpSectorWorldFind can already
  // place a sector by its address.
  if (!RpWorldListAdd(w, uint32_t(size))) {
    RpMemory().free(base);
    return nullptr;
  }
  std::vector<RpWorldSectorObj*> made;
  // Points at a local vector, so it must be null again before this function returns.
  constructed = &made;
  // Materials come before the tree because the sectors check their triangles against numMaterials.
  bool ok = RwStreamChunkSeek(stream, RwChunkMaterialList, nullptr, nullptr) &&
            RpMaterialListChunkRead(stream, &w->matList);
  if (ok) {
    w->rootSector = ChildRead(stream, &block, w, ws.format, ws.rootIsAtomic != 0);
    ok = w->rootSector != nullptr;
  }
  constructed = nullptr;
  if (ok) {
    // Needs the complete tree: the sectors' own boxes give the world box, which is then cut down
    // again for each leaf.
    RpWorldBoxesSet(w);
    w->renderCallBack = RpWorldSectorRenderDefault;
    ok = RwExtensionObjectInit(RpWorldRegistryGet(), w) != nullptr;
    if (ok) {
      RpPipelineRightsPending(RpRightsWorld)[0] = RpPipelineRights{0, 0};
      // The constructors of the world and its sectors have all run here, so RpWorldFree undoes
      // them and the made list is not used.
      if (!RwExtensionChunkRead(RpWorldRegistryGet(), stream, w)) {
        // The world is whole: it goes the usual way.
        RpWorldFree(w);
        return nullptr;
      }
      RpPipelineRightsApply(RpRightsWorld, RpWorldRegistryGet(), w);
    }
  }
  if (!ok) {
    // The tree may be half linked, so the sectors are undone from the list and not by a walk. They
    // go before the material list, and the block goes last, since all of them live in it.
    for (RpWorldSectorObj* s : made) SectorUndo(s);
    RpMaterialListDestroy(&w->matList);
    RpWorldListRemove(w);
    RpMemory().free(base);
    return nullptr;
  }
  // Sectors that got a mesh header while their extension was read keep it; the others get one
  // built from their triangles.
  if (!RpWorldSectorsMeshesBuild(w)) {
    RpWorldFree(w);
    return nullptr;
  }
  return w;
}
