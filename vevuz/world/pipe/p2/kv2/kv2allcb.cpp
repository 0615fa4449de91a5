// The callbacks the engine's console pipelines plug into KV2All and KV2AllMat: object
// set-up for atomics and world sectors, the per-mesh staleness test, allocation,
// instancing and the send bridge, and the instance tables every geometry, atomic and
// world sector carries.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gpu/dma.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rplight.h"
#include "vevuz/world/rpmaterial.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rpties.h"
#include "vevuz/world/rpworldmod.h"
#include "vevuz/world/rpworldobj.h"

namespace {

// Prepares atomics and world sectors for console drawing and sends their meshes to the vector
// unit. Object set-up picks an instance table, flags what has gone stale, and writes the transform
// and lights. The mesh test, allocation and instancing callbacks then deal with one mesh's slot,
// and the bridge sends that mesh's constants, its program when it differs from the last one sent,
// and a call to its instance data. Instances live in tables attached to geometries, atomics and
// sectors, and a count of pending transfers delays freeing memory the DMA may still read. The
// bridge also relies on driver state that remembers the last raster and program chain.
constexpr int32_t kInstancePluginId = 0x50F;
// With kNative set on the geometry or world, object set-up skips the staleness tests and leaves
// objectId alone. With kAhead set, the allocator may place entries outside the resource arena.
constexpr uint32_t kNative = 0x01000000u, kAhead = 0x02000000u;

// Byte offsets of the table pointer inside each object. While they are negative TableAt returns
// null, so object set-up returns 0.
int32_t g_geometryOffset = -1, g_atomicOffset = -1, g_sectorOffset = -1;

ResourceEntry*** TableAt(void* object, int32_t offset) {
  return offset < 0 || !object ? nullptr
                               : reinterpret_cast<ResourceEntry***>(static_cast<uint8_t*>(object) + offset);
}

// Slot 0 of a table holds the mesh count cast to a pointer, not an entry; mesh i sits in slot i +
// 1. A null table counts as empty.
uint32_t TableCount(ResourceEntry** table) { return table ? uint32_t(reinterpret_cast<uintptr_t>(table[0])) : 0; }

void* Malloc(size_t bytes) { return RwEngineInstance->memoryFunctions.alloc(bytes); }
void Free(void* p) { RwEngineInstance->memoryFunctions.free(p); }

// Kicks the DMA on each turn, because a chain still queued would never finish by itself. The wait
// is bounded at 100000 turns.
void WaitPending(KV2InstanceHeader* h) {
  for (int spins = 0; h->pendingTransfers > 0 && spins < 100000; ++spins) {
    RwKv2DmaKick();
    plat::DmaSpin();
  }
}

// Table slots of a mesh header: the instance table to use, reset to the mesh count.
ResourceEntry** TableFor(ResourceEntry*** table, const RpMeshHeaderObj* header) {
  // A changed mesh count throws the whole table away, so all slots start out null again. The
  // result is null when the new table could not be allocated, and the set-up callers then return
  // 0.
  const uint32_t n = header ? header->numMeshes : 0;
  if (!*table || TableCount(*table) != n) RxKV2ResEntryTableReset(table, n);
  return *table;
}

// Turns mesh header flags into the primitive number the bridge puts in its tag. Bit 0x04 of
// transformKind marks separate triangles and both line kinds, bit 0x10 marks lines; strips and
// points get neither. The bits are added to what is there, so transformKind must be set first.
void KindsFromMesh(KV2AllObjectRecord* r, uint32_t flags) {
  uint8_t tk = r->transformKind;
  if (flags & 0x1) {
    r->primitive = 4;
  } else if ((flags & 0xFF) == 0 || (flags & 0x2)) {
    r->primitive = 3, tk |= 0x04;
  } else if (flags & 0x10) {
    // Points go as the graphics processor's points: a strip tag would have the programs
    // join them into triangles.
    r->primitive = 0;
  } else if (flags & 0x8) {
    r->primitive = 2, tk |= 0x10;
  } else {
    r->primitive = 1, tk |= 0x14;
  }
  r->transformKind = tk;
}

// What every light of one atomic is written with: the inverse of its world matrix, its
// scale and reciprocal, and the surface the lighting material is taken from.
struct AtomicLighting {
  Matrix inverse;
  float scale, reciprocal;
  const RpSurfaceProperties* surface;
};

// Also does the writing for tied lights, which arrive here after their duplicate check.
RpLightObj* AtomicGlobalLight(RpLightObj* light, void* data) {
  if (light->object.header.flags & RpLightLightAtomics) {
    const auto* l = static_cast<const AtomicLighting*>(data);
    KV2LightWrite(light, &l->inverse, l->surface, l->scale, l->reciprocal);
  }
  return light;
}

// A light can be tied to several of the sectors an atomic touches. The stamp lets the first visit
// write it and makes later visits for the same atomic return early.
RpLightObj* AtomicTiedLight(RpLightObj* light, void* data) {
  if (!(light->object.header.flags & RpLightLightAtomics)) return light;
  if (light->lightFrame == RwEngineInstance->lightFrameNumber) return light;
  light->lightFrame = RwEngineInstance->lightFrameNumber;
  return AtomicGlobalLight(light, data);
}

RpWorldSectorObj* AtomicSectorLights(RpWorldSectorObj* sector, void* data) {
  RpWorldSectorVisitLights(sector, AtomicTiedLight, data);
  return sector;
}

void KV2AllAtomicLightsSetup(RpAtomicObj* atomic, const RpSurfaceProperties* surface) {
  if (!RwEngineInstance->currentWorld) return;
  // A new number per atomic makes the stamps left by the previous atomic stale, so its lights are
  // written again for this one.
  ++RwEngineInstance->lightFrameNumber;
  alignas(16) AtomicLighting lighting;
  const Matrix* world = RwFrameWorldMatrixGet(RpAtomicFrameGet(atomic));
  RwMatrixInverseGet(&lighting.inverse, world);
  float s = 1.0f;
  // An orthonormal matrix keeps scale 1. Otherwise the length of the inverse's at vector is used:
  // an atomic scaled evenly by 2 gives scale 0.5 and reciprocal 2. A zero length gives reciprocal
  // 0 instead of a division by zero.
  if ((world->flags & RwMatrixOrthonormal) != RwMatrixOrthonormal) {
    const Vector3& a = lighting.inverse.at;
    s = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  }
  lighting.scale = s;
  lighting.reciprocal = s != 0.0f ? 1.0f / s : 0.0f;
  lighting.surface = surface;
  RpWorldVisitGlobalLights(AtomicGlobalLight, &lighting);
  RpAtomicVisitSectors(atomic, AtomicSectorLights, &lighting);
}

// Sectors are drawn with the view matrix alone, so their lights need no inverse matrix and take
// scale 1.
RpLightObj* SectorLight(RpLightObj* light, void* surface) {
  if (light->object.header.flags & RpLightLightWorld)
    KV2LightWrite(light, nullptr, static_cast<const RpSurfaceProperties*>(surface), 1.0f, 1.0f);
  return light;
}

// The surface an object's lights are written with: a sector takes its world's, an atomic
// the material of its first mesh, as the packet-driven openers do.
const RpSurfaceProperties* FirstMeshSurface(const RpMeshHeaderObj* header) {
  if (!header || header->numMeshes == 0) return nullptr;
  const RpMaterialObj* material = RpMeshHeaderMeshes(header)[0].material;
  return material ? &material->surfaceProps : nullptr;
}

// True as soon as the sphere reaches past one plane, which includes a sphere wholly outside. With
// radius 2, a centre at distance -1.5 crosses and one at -3 does not.
bool SphereCrosses(const EngineCamera* camera, const RwSphere& sphere) {
  for (const FrustumPlane& p : camera->frustumPlanes) {
    const float d = p.normal.x * sphere.centre.x + p.normal.y * sphere.centre.y + p.normal.z * sphere.centre.z -
                    p.distance;
    if (d > -sphere.radius) return true;
  }
  return false;
}

// Tests one corner per plane, chosen axis by axis by the plane's closest flags; a corner exactly
// on the plane does not count as crossing.
bool BoxCrosses(const EngineCamera* camera, const BoundingBox& box) {
  for (const FrustumPlane& p : camera->frustumPlanes) {
    const Vector3 c{p.closestX ? box.sup.x : box.inf.x, p.closestY ? box.sup.y : box.inf.y,
                    p.closestZ ? box.sup.z : box.inf.z};
    if (p.normal.x * c.x + p.normal.y * c.y + p.normal.z * c.z - p.distance > 0) return true;
  }
  return false;
}

// Copies the bits of the float, as packet words carry floats unconverted.
uint32_t F(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Packs four words into one quadword, a lowest and d highest.
bool Write(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return RwKv2DmaPacketWrite(uint64_t(a) | uint64_t(b) << 32, uint64_t(c) | uint64_t(d) << 32);
}

// The values stay within bits 5 to 8, the field KV2TextureRegistersSet clears with 0x1E0 before
// merging them. Modes not listed leave the field zero.
uint64_t FilterBits(uint32_t mode) {
  switch (mode) {
    case 2: return 0x60;
    case 3: return 0x80;
    case 4: return 0x120;
    case 5: return 0xC0;
    case 6: return 0x160;
    default: return 0;
  }
}

}  // namespace

void KV2RasterSend(Raster* raster) {
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  Kv2VuDriverState* v = RwKv2VuStateGet();
  // The raster this bridge sent last is still on the graphics processor only while the
  // texture cache's registers name it: a texture set through the draw states (2D quads
  // painted into a render target between two meshes), a second texture, or the cache
  // forgetting the raster (unpinned, evicted) leave other registers behind.
  // The draw states can also switch texturing on or off (a 2D toolkit's brush): the bit
  // must say what this mesh needs, or an untextured mesh after a textured quad is drawn
  // with the quad's texture.
  const Kv2TexCacheState* cache = RwKv2TexCacheStateGet();
  const bool bitMatches = ((s->primFlags & 0x10) != 0) == (raster != nullptr);
  if (raster == v->lastRaster && bitMatches &&
      (!raster || (cache->lastRaster == raster && cache->lastContext == 0)))
    return;
  v->lastRaster = raster;
  if (raster) {
    s->primFlags |= 0x10;
    const uint32_t format = raster->format & 0xF;
    // Only the low four bits of the format decide this. The result drives bit 0 of testImage below
    // and, in the bridge, blending for meshes whose own colour is opaque.
    v->rasterAlpha = format == 1 || format == 5;
    RwKv2TexCacheUpload(raster, 0);
  } else {
    s->primFlags &= ~uint64_t(0x10);
    v->rasterAlpha = 0;
  }
  if (v->rasterAlpha) s->testImage |= 1;
  else s->testImage &= ~uint64_t(1);
}

// Changes only the register images; the bridge puts them in the packet afterwards. A
// filterAddressing of 0x3302 gives filter bits 0x60 and clamp 5: 1 from bits 8 to 11 and 4 from
// bits 12 to 15. The texture must not be null.
void KV2TextureRegistersSet(const Texture* texture) {
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  s->filterImage = (s->filterImage & ~uint64_t(0x1E0)) | FilterBits(texture->filterAddressing & 0xFF);
  s->clampImage = (((texture->filterAddressing >> 8) & 0xF) == 3 ? 1u : 0u) |
                  (((texture->filterAddressing >> 12) & 0xF) == 3 ? 4u : 0u);
}

void KV2AtomicLightsWrite(RpAtomicObj* atomic, const RpSurfaceProperties* surface) {
  KV2AllAtomicLightsSetup(atomic, surface);
}

void KV2SectorLightsWrite(RpWorldSectorObj* sector, const RpSurfaceProperties* surface) {
  // The visitors take a plain pointer; SectorLight casts it back to const and does not write
  // through it.
  void* data = const_cast<RpSurfaceProperties*>(surface);
  RpWorldVisitGlobalLights(SectorLight, data);
  RpWorldSectorVisitLights(sector, SectorLight, data);
}

bool KV2SphereCrossesFrustum(const EngineCamera* camera, const RwSphere& sphere) {
  return SphereCrosses(camera, sphere);
}

bool KV2BoxCrossesFrustum(const EngineCamera* camera, const BoundingBox& box) { return BoxCrosses(camera, box); }

ResourceEntry*** KV2GeometryTable(void* g) { return TableAt(g, g_geometryOffset); }
ResourceEntry*** KV2AtomicTable(void* a) { return TableAt(a, g_atomicOffset); }
ResourceEntry*** KV2SectorTable(void* s) { return TableAt(s, g_sectorOffset); }

// Passing false makes this set-up consume the geometry's and interpolator's change flags.
int32_t KV2AllAtomicObjectSetup(KV2AllObjectRecord* r, Matrix** transform) {
  return KV2AtomicObjectSetup(r, transform, false);
}

// Fills the record for one atomic and returns 0 when there is nothing to draw with: no geometry,
// mesh, camera or table. With keepChangeFlags the change flags survive the call, and a mesh header
// without meshes is refused as well.
int32_t KV2AtomicObjectSetup(KV2AllObjectRecord* r, Matrix** transform, bool keepChangeFlags) {
  auto* atomic = static_cast<RpAtomicObj*>(r->object);
  RpGeometryObj* g = atomic ? atomic->geometry : nullptr;
  EngineCamera* camera = RwEngineInstance->currentCamera;
  if (!g || !g->mesh || !camera) return 0;
  if (keepChangeFlags && g->mesh->numMeshes == 0) return 0;
  r->meshHeader = g->mesh;
  // With a single morph target the instances hang on the geometry and are shared by the atomics
  // using it. With more, each atomic keeps its own, since they depend on its interpolator.
  ResourceEntry*** table = g->numMorphTargets == 1 ? KV2GeometryTable(g) : KV2AtomicTable(atomic);
  if (!table) return 0;
  r->instanceTable = TableFor(table, g->mesh);
  if (!r->instanceTable) return 0;
  r->morphTargets = g->numMorphTargets;
  // The blend fraction between the two targets: position 0.25 with recipTime 2 gives 0.5.
  if (g->numMorphTargets > 1) r->morphFactor = atomic->interpolator.position * atomic->interpolator.recipTime;
  // Object staleness.
  if (!(g->flags & kNative)) {
    // Serial number below, flags from bit 16, morph target count from bit 24. Flag bits 0x20 and
    // 0x40 are masked out, so toggling them does not make instances stale.
    r->objectId = uint32_t(g->mesh->serialNum) | (g->flags & 0x9F) << 16 | uint32_t(g->numMorphTargets) << 24;
    r->objectFlags &= ~1u;
    // The first mesh's entry stands for the whole object; when its slot is empty there is nothing
    // to compare with.
    ResourceEntry* first = g->mesh->numMeshes ? r->instanceTable[1] : nullptr;
    if (first) {
      const KV2InstanceHeader* h = KV2InstanceOf(first);
      // A difference in the upper half, flags or target count, raises 0x8; a different serial
      // number alone raises 0x4. Ids 0x01160007 and 0x01160009 differ by 0xE, hence 0x4.
      if (h->objectId != r->objectId) r->objectFlags |= ((h->objectId ^ r->objectId) & 0xFFFF0000u) ? 0x8 : 0x4;
      if (g->lockedSinceLastInst) {
        // Lock bit 0x1 asks for 0x8. Other locks shift up by three, so they land at 0x10 and
        // above, clear of the other stale bits: lock 0x2 gives 0x12.
        r->objectFlags |= (g->lockedSinceLastInst & 0x1) ? 0x8u : (0x2u | uint32_t(g->lockedSinceLastInst) << 3);
      }
      if ((atomic->interpolator.flags & 0x1) &&
          (h->startMorph != atomic->interpolator.startMorphTarget || h->endMorph != atomic->interpolator.endMorphTarget))
        r->objectFlags |= 0x4;
    }
  }
  // Must follow the tests above, which read these flags; clearing them earlier would lose the
  // edit.
  if (!keepChangeFlags) {
    g->lockedSinceLastInst = 0;
    atomic->interpolator.flags &= ~1u;
  }
  // Object-to-camera matrix.
  RwMatrixProduct(*transform, RwFrameWorldMatrixGet(RpAtomicFrameGet(atomic)), &camera->viewMatrix);
  // Plain assignment, so the frustum bit and the mesh kind have to be added after it.
  r->transformKind = RwKv2DeviceStateGet()->vuFlags;
  const RwSphere* sphere = RpAtomicWorldSphereGet(atomic);
  if (sphere && SphereCrosses(camera, *sphere)) r->transformKind |= 0x02;
  KindsFromMesh(r, g->mesh->flags);
  r->modulate = (g->flags & RpGeometryModulateMaterialColour) ? 1 : 0;
  if (g->flags & RpGeometryLight) KV2AllAtomicLightsSetup(atomic, FirstMeshSurface(g->mesh));
  return 1;
}

// The sector counterpart of the atomic set-up. Sector geometry needs no world matrix, so the
// transform pointer is redirected to the camera's own view matrix; writing through it would change
// the camera.
int32_t KV2AllSectorObjectSetup(KV2AllObjectRecord* r, Matrix** transform) {
  auto* sector = static_cast<RpWorldSectorObj*>(r->object);
  auto* world = static_cast<RpWorldObj*>(RwEngineInstance->currentWorld);
  EngineCamera* camera = RwEngineInstance->currentCamera;
  if (!sector || !sector->mesh || !world || !camera) return 0;
  r->meshHeader = sector->mesh;
  ResourceEntry*** table = KV2SectorTable(sector);
  if (!table) return 0;
  r->instanceTable = TableFor(table, sector->mesh);
  if (!r->instanceTable) return 0;
  if (!(world->flags & kNative)) {
    // Built like an atomic's id but without a morph count, and with flag bit 0x2 masked out as
    // well.
    r->objectId = uint32_t(sector->mesh->serialNum) | (world->flags & 0x9D) << 16;
    r->objectFlags &= ~1u;
    ResourceEntry* first = sector->mesh->numMeshes ? r->instanceTable[1] : nullptr;
    if (first && KV2InstanceOf(first)->objectId != r->objectId)
      r->objectFlags |= ((KV2InstanceOf(first)->objectId ^ r->objectId) & 0xFFFF0000u) ? 0x8 : 0x4;
  }
  *transform = &camera->viewMatrix;
  r->transformKind = RwKv2DeviceStateGet()->vuFlags;
  if (BoxCrosses(camera, sector->boundingBox)) r->transformKind |= 0x02;
  KindsFromMesh(r, sector->mesh->flags);
  r->modulate = (world->flags & RpGeometryModulateMaterialColour) ? 1 : 0;
  if (world->flags & RpGeometryLight) KV2SectorLightsWrite(sector, &world->surfaceProps);
  return 1;
}

// Compares one mesh with its kept instance and raises 0x8 when the vertex count or the mesh header
// flags differ. The slot must already hold an entry. meshId is set on both paths, so a new
// instance can be labelled with it.
int32_t KV2AllMeshStaleTest(KV2AllObjectRecord* r) {
  const KV2InstanceHeader* h = KV2InstanceOf(*r->slot);
  if (KV2MeshVertexCount(r->meshHeader, r->mesh) != h->vertexCount) r->meshFlags |= 0x8;
  if (!(r->meshFlags & 0x8)) {
    r->meshId = r->meshHeader->flags;
    if (r->meshId != h->meshId) r->meshFlags |= 0x8;
  } else {
    r->meshId = r->meshHeader->flags;
  }
  return 1;
}

ResourceEntry* KV2AllResEntryAlloc(KV2AllObjectRecord* r, ResourceEntry** slot, uint32_t size,
                                   void (*destroy)(ResourceEntry*)) {
  // The first byte of the object is its type; 0xFF marks a world sector.
  const bool sector = static_cast<const uint8_t*>(r->object)[0] == 0xFF;
  bool ahead;
  void* owner;
  if (sector) {
    const auto* world = static_cast<const RpWorldObj*>(RwEngineInstance->currentWorld);
    ahead = world && (world->flags & kAhead);
    owner = r->object;
  } else {
    auto* atomic = static_cast<RpAtomicObj*>(r->object);
    // An object with extra clusters always goes to the arena and is owned by the atomic, whatever
    // the geometry's flag says.
    ahead = !r->extraClusters && (atomic->geometry->flags & kAhead);
    owner = r->extraClusters ? static_cast<void*>(atomic) : static_cast<void*>(atomic->geometry);
  }
  if (!ahead) return RwResourceEntryAlloc(owner, slot, int32_t(size), destroy);
  // Room for the entry head is added here, while the size recorded in the entry covers the data
  // alone.
  return KV2EntryHeadSet(Malloc(size + sizeof(ResourceEntry)), size, owner, slot, destroy, slot);
}

// Turns raw memory into an entry outside the arena. The null links matter: KV2ResEntryTableFree
// recognises such entries by them. A failed allocation returns null and leaves the slot as it was.
ResourceEntry* KV2EntryHeadSet(void* memory, uint32_t size, void* owner, ResourceEntry** ownerRef,
                               void (*destroy)(ResourceEntry*), ResourceEntry** slot) {
  auto* e = static_cast<ResourceEntry*>(memory);
  if (!e) return nullptr;
  e->next = e->prev = nullptr;
  e->size = int32_t(size);
  e->owner = owner;
  e->ownerRef = ownerRef;
  e->destroy = destroy;
  *slot = e;
  return e;
}

int32_t KV2AllInstance(KV2AllObjectRecord* r, void**, uint32_t) {
  if (static_cast<const uint8_t*>(r->object)[0] == 0xFF) return RxKV2AllSectorInstance(r);
  return RxKV2AllAtomicInstance(r);
}

// The DMA may still be reading the instance, so the wait comes before the unmapping. Zeroing
// heapMapped makes a second call skip the unmapping.
void KV2InstanceDestroy(ResourceEntry* entry) {
  KV2InstanceHeader* h = KV2InstanceOf(entry);
  WaitPending(h);
  if (h->heapMapped) {
    plat::DmaUnmap(h->heapMapped);
    h->heapMapped = 0;
  }
}

// Frees the old table with its entries, then allocates count + 1 pointers: three meshes need four.
// A count of zero still gives a table of one slot. On failure the table pointer is left null, so
// callers check that and not the return value.
ResourceEntry*** RxKV2ResEntryTableReset(ResourceEntry*** table, uint32_t count) {
  KV2ResEntryTableFree(*table);
  *table = static_cast<ResourceEntry**>(Malloc(sizeof(ResourceEntry*) * (count + 1)));
  if (*table) {
    (*table)[0] = reinterpret_cast<ResourceEntry*>(uintptr_t(count));
    for (uint32_t i = 1; i <= count; ++i) (*table)[i] = nullptr;
  }
  return table;
}

void KV2ResEntryTableFree(ResourceEntry** table) {
  if (!table) return;
  for (uint32_t i = TableCount(table); i >= 1; --i) {
    ResourceEntry* e = table[i];
    if (!e) continue;
    // Linked entries belong to the arena and are only cut loose; unlinked ones are waited for and
    // freed here. Either way ownerRef is cleared, because it points into the table about to be
    // freed.
    if (e->next) {
      e->ownerRef = nullptr;  // the arena reclaims it later
    } else {
      WaitPending(KV2InstanceOf(e));
      e->ownerRef = nullptr;
      RwResourceEntryFree(e);
    }
  }
  Free(table);
}

// Puts the lighting matrix ahead of the lights as four quadwords, with a in the fourth lane of the
// three axes and b in that of the position. The count becomes -5 with a matrix and -1 without; the
// write position moves only when one is written.
void RxKV2PacketMatrixPut(const Matrix* m, float a, float b) {
  int32_t& count = KV2LightsCount();
  uint8_t*& at = KV2LightsWritePos();
  if (!m) {
    count = -1;
    return;
  }
  const float q[16] = {m->right.x, m->right.y, m->right.z, a, m->up.x, m->up.y, m->up.z, a,
                       m->at.x,    m->at.y,    m->at.z,    a, m->pos.x, m->pos.y, m->pos.z, b};
  std::memcpy(at, q, 64);
  count = -5;
  at += 64;
}

int32_t KV2AllMatBridge(KV2AllObjectRecord* r) { return KV2AllMatBridgeWith(r, nullptr, nullptr, 0); }

// Sends one mesh: settles raster and blend state, writes the constants, selects the program and
// calls the instance data. extraCodes supplies one quadword placed before the constants, followed
// by extraDataQuadwords quadwords from extraData. When the packet cannot be opened the mesh is
// skipped and the result is still 1.
int32_t KV2AllMatBridgeWith(KV2AllObjectRecord* r, const void* extraCodes, const void* extraData,
                            uint32_t extraDataQuadwords) {
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  Kv2VuDriverState* v = RwKv2VuStateGet();
  const KV2AllMatNodeData* d = r->matData;
  Texture* texture = r->texture;
  Raster* raster = texture ? texture->raster : nullptr;
  if (raster) RwKv2TexCachePrepare(raster);
  KV2RasterSend(raster);
  if (texture) KV2TextureRegistersSet(texture);
  // Blending follows every mesh's own colour, so a translucent material on the raster of
  // an opaque one is blended.
  if (r->colour[3] != 255 || v->rasterAlpha) s->primFlags |= 0x40;
  else s->primFlags &= ~uint64_t(0x40);
  const uint32_t extra = extraCodes ? 1 + extraDataQuadwords : 0;
  if (!RwKv2VifPacketOpen(int32_t(18 + extra))) return 1;
  const uint8_t tk = r->transformKind;
  // The low three kind bits go to the program as they are. Bit 8 is added by bridgeFlagB for kinds
  // with 0x4 and by bridgeFlagA for the rest, and picks the second clip pair: kind 0x06 with
  // bridgeFlagB set gives 14.
  uint32_t flags = tk & 7;
  if ((s->bridgeFlagA && !(tk & 0x4)) || (s->bridgeFlagB && (tk & 0x4))) flags |= 8;
  const bool textured = (s->primFlags & 0x10) != 0;
  // A textured mesh gets about half the colour scale: 255 becomes 0.502 instead of 1. Alpha uses
  // the smaller scale in both cases.
  const float rgbScale = textured ? 0.00197001174f : 1.0f / 255.0f, aScale = 0.00197001174f;
  // The anti-aliasing switch of the primitive template (RwKv2PrimAntiAliasSet) rides along.
  const uint64_t prim = (s->primFlags | r->primitive | (RwKv2PrimTemplateGet() & 0x80)) & 0x7FF;
  // The eleven primitive bits replace those at bit 47 of the tag template; the rest of the
  // template is kept.
  const uint64_t tag = (v->gifTag[0] & ~(uint64_t(0x7FF) << 47)) | prim << 47;
  const RpSurfaceProperties one{1, 1, 1};
  const RpSurfaceProperties* sp = r->surface ? r->surface : &one;
  const float (*clip)[4] = v->clip[(flags & 8) ? 1 : 0];
  // The 15 counts the quadwords that follow besides the extra ones: ten of constants and five of
  // register settings. Adding or removing a write below means changing this number.
  Write(0x10000000u | (15 + extra), 0, 0, 0);
  if (extraCodes) {
    const auto* q = static_cast<const uint8_t*>(extraCodes);
    for (uint32_t i = 0; i < extra; ++i, q += 16) {
      if (i == 1) q = static_cast<const uint8_t*>(extraData);
      uint64_t lo, hi;
      std::memcpy(&lo, q, 8);
      std::memcpy(&hi, q + 8, 8);
      RwKv2DmaPacketWrite(lo, hi);
    }
  }
  Write(0, 0, 0x01000404, 0x6C0103FA);
  RwKv2DmaPacketWrite(tag, v->gifTag[1]);
  Write(0, 0, 0x01000404, 0x6C0103FB);
  Write(F(r->colour[0] * rgbScale), F(r->colour[1] * rgbScale), F(r->colour[2] * rgbScale), F(r->colour[3] * aScale));
  Write(0, 0, 0x01000404, 0x6C0103FC);
  Write(F(sp->ambient * 255.00001526f), F(sp->specular * 255.00001526f), F(sp->diffuse * 255.00001526f),
        F(r->morphFactor));
  Write(0, 0, 0x01000404, 0x6C0303FD);
  Write(F(clip[0][0]), F(clip[0][1]), F(clip[0][2]), F(clip[0][3]));
  Write(F(clip[1][0]), F(clip[1][1]), F(clip[1][2]), F(clip[1][3]));
  Write(flags, 0, s->cullValue == 3 ? 0x20 : 0, 0);
  // Each of the three branches writes exactly five quadwords, padding with zeros where needed, so
  // the count in the packet's first word holds for all of them.
  if (texture) {
    Write(0, 0, 0, 0x50000004);
    RwKv2DmaPacketWrite(0x1000000000008003ull, 0xE);
    RwKv2DmaPacketWrite(s->testImage, 0x47);
    RwKv2DmaPacketWrite(s->filterImage, 0x14);
    RwKv2DmaPacketWrite(s->clampImage, 0x08);
  } else if (s->testImage & 1) {
    Write(0, 0, 0, 0);
    Write(0, 0, 0, 0);
    Write(0, 0, 0, 0x50000002);
    RwKv2DmaPacketWrite(0x1000000000008001ull, 0xE);
    s->testImage &= ~uint64_t(1);
    RwKv2DmaPacketWrite(s->testImage, 0x47);
  } else {
    for (int i = 0; i < 5; ++i) Write(0, 0, 0, 0);
  }
  // Three kind bits form an index from 0 to 7: lines add 4, bit 0x08 adds 2 and bit 0x20 adds 1.
  // Kind 0x1C gives 6.
  r->codeIndex = uint8_t(((tk & 0x10) ? 4 : 0) | ((tk & 0x08) ? 2 : 0) | ((tk & 0x20) ? 1 : 0));
  const uint32_t* codes = d->codeArray ? d->codeArray : KV2BuiltInCodeArray();
  // codeArraySize is in bytes, four to an entry. An index past the end of a node's own array gives
  // 0, and no program is sent: 16 bytes hold entries 0 to 3.
  const uint32_t chain = r->codeIndex < d->codeArraySize / 4 || !d->codeArray ? codes[r->codeIndex] : 0;
  if (chain && chain != v->lastCodeChain) {
    RwKv2DmaPacketWrite(0x50000000ull | uint64_t(chain) << 32, 0);
    v->lastCodeChain = chain;
  }
  if (KV2InstanceHeader* h = KV2InstancePacketCall(r->slot, d->vifOffset)) KV2InstanceTransferCount(h);
  return 1;
}

// Appends a call to the instance's DMA data together with the node's vifOffset, then ends the
// packet. The ending is written even when the slot is empty, so an opened packet is closed either
// way; the null result tells the bridge not to count a transfer.
KV2InstanceHeader* KV2InstancePacketCall(ResourceEntry** slot, uint32_t vifOffset) {
  KV2InstanceHeader* h = slot && *slot ? KV2InstanceOf(*slot) : nullptr;
  if (h) {
    RwKv2DmaPacketWrite(0x50000000ull | uint64_t(h->dmaAddress) << 32,
                        uint64_t(0x03000000u) | uint64_t(0x02000000u | vifOffset) << 32);
  }
  RwKv2DmaPacketWrite(0xF0000000ull, 0);
  RwKv2DmaPacketKindSwitch(1, 0);
  return h;
}

// Interrupts are held off so that none can change the counter between its read and its write, and
// come back on only if they were on before. The first new reference puts the header on the
// deferred list; further ones do not push it twice. The cast requires the header to begin with the
// layout of a Kv2DmaUseCounter.
void KV2InstanceTransferCount(KV2InstanceHeader* h) {
  const bool on = plat::InterruptsAreOn();
  plat::InterruptsOff();
  h->pendingTransfers = h->pendingTransfers + 1;
  if (on) plat::InterruptsOn();
  if (++h->newReferences == 1) RwKv2DeferredListPush(reinterpret_cast<Kv2DmaUseCounter*>(h));
}

namespace {

void* TableConstruct(void* object, int32_t offset, int32_t) {
  *TableAt(object, offset) = nullptr;
  return object;
}

// Frees the entries along with the table, then nulls the pointer so that nothing can reach the
// freed memory through it.
void* TableDestruct(void* object, int32_t offset, int32_t) {
  ResourceEntry*** t = TableAt(object, offset);
  KV2ResEntryTableFree(*t);
  *t = nullptr;
  return object;
}

// The copied pointer is dropped, not shared: both objects would otherwise free the same table. The
// copy gets empty slots sized by its own mesh header, so its meshes are instanced anew.
void* GeometryTableCopy(void* dest, const void*, int32_t offset, int32_t) {
  auto* g = static_cast<RpGeometryObj*>(dest);
  ResourceEntry*** t = TableAt(dest, offset);
  *t = nullptr;
  if (g->mesh) RxKV2ResEntryTableReset(t, g->mesh->numMeshes);
  return dest;
}

void* AtomicTableCopy(void* dest, const void*, int32_t offset, int32_t) {
  auto* a = static_cast<RpAtomicObj*>(dest);
  ResourceEntry*** t = TableAt(dest, offset);
  *t = nullptr;
  if (a->geometry && a->geometry->mesh) RxKV2ResEntryTableReset(t, a->geometry->mesh->numMeshes);
  return dest;
}

void* SectorTableCopy(void* dest, const void*, int32_t offset, int32_t) {
  auto* s = static_cast<RpWorldSectorObj*>(dest);
  ResourceEntry*** t = TableAt(dest, offset);
  *t = nullptr;
  if (s->mesh) RxKV2ResEntryTableReset(t, s->mesh->numMeshes);
  return dest;
}

// Sizes the table once the object has been read, choosing between geometry and atomic by the same
// morph target rule as object set-up. An atomic without a mesh is accepted as it is.
int32_t AtomicAfterRead(void* object, int32_t, int32_t) {
  auto* a = static_cast<RpAtomicObj*>(object);
  if (!a->geometry || !a->geometry->mesh) return 1;
  ResourceEntry*** t = a->geometry->numMorphTargets == 1 ? KV2GeometryTable(a->geometry) : KV2AtomicTable(a);
  if (t) TableFor(t, a->geometry->mesh);
  return 1;
}

int32_t SectorAfterRead(void* object, int32_t, int32_t) {
  auto* s = static_cast<RpWorldSectorObj*>(object);
  if (s->mesh) TableFor(KV2SectorTable(s), s->mesh);
  return 1;
}

}  // namespace

// Reserves one pointer in each of the three object types and records where it lies. The after-read
// callbacks are registered only when all three offsets are valid; a failure at any step returns
// false.
bool KV2InstanceExtensionsAttach() {
  const int32_t size = int32_t(sizeof(void*));
  g_geometryOffset = RpGeometryExtensionRegister(size, kInstancePluginId, TableConstruct, TableDestruct,
                                                 GeometryTableCopy);
  g_atomicOffset = RpAtomicExtensionRegister(size, kInstancePluginId, TableConstruct, TableDestruct, AtomicTableCopy);
  g_sectorOffset = RpWorldSectorExtensionRegister(size, kInstancePluginId, TableConstruct, TableDestruct,
                                                  SectorTableCopy);
  const bool ok = g_geometryOffset >= 0 && g_atomicOffset >= 0 && g_sectorOffset >= 0;
  return ok && RpAtomicExtensionAlwaysSet(kInstancePluginId, AtomicAfterRead) >= 0 &&
         RpWorldSectorExtensionAlwaysSet(kInstancePluginId, SectorAfterRead) >= 0;
}
