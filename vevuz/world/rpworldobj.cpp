/*
 * Creates, lists, searches and frees worlds, and draws their sectors by default. A world is laid
 * out in one of two ways: RpWorldMake allocates the world and its single sector apart, while a
 * world read from a stream is one block, and the RpWorldSingleMalloc flag tells RpWorldFree and
 * RpSectorWorldFind which it is. The module's statics hold the list of worlds and the free list of
 * its entries, so RpWorldModuleOpen has to succeed before a world can be made. Steps that touch
 * just the leaves go through SectorsWalk, whose callback ends the walk by returning false.
 */
#include "vevuz/world/rpworldobj.h"

#include <cstring>

#include "vevuz/world/rpworld_internal.h"

namespace {

// One entry of the world module's list of worlds.
struct WorldListEntry {
  RpWorldObj* world;
  // Bytes from the world's address on that belong to it; RpSectorWorldFind uses this only for
  // worlds built in one block.
  uint32_t blockSize;
  RwLink link;
};

// The list head is a ring while the module is open and holds null links otherwise, so a null next
// is how the searches below recognise a closed module.
struct WorldStatics {
  FreeList* entries = nullptr;
  RwLink worlds{nullptr, nullptr};
  RpSurfaceProperties surface{0, 0, 0};
};
WorldStatics statics;

// Steps back from the embedded link to the entry that holds it; passing the list head itself would
// give a bogus entry.
WorldListEntry* EntryOf(RwLink* link) {
  return reinterpret_cast<WorldListEntry*>(reinterpret_cast<uint8_t*>(link) - offsetof(WorldListEntry, link));
}

WorldListEntry* EntryFind(const RpWorldObj* world) {
  if (!statics.worlds.next) return nullptr;
  for (RwLink* l = statics.worlds.next; l != &statics.worlds; l = l->next) {
    if (EntryOf(l)->world == world) return EntryOf(l);
  }
  return nullptr;
}

// Depth first, left before right; stops when fn returns false.
template <typename Fn>
bool SectorsWalk(RpSectorObj* s, Fn&& fn) {
  // A missing subtree counts as fully walked, so a world whose root is null passes through without
  // a callback.
  if (!s) return true;
  if (s->type < 0) return fn(RpSectorAsAtomic(s));
  RpPlaneSectorObj* p = RpSectorAsPlane(s);
  return SectorsWalk(p->leftSubTree, fn) && SectorsWalk(p->rightSubTree, fn);
}

// Frees arrays that were allocated one by one. Arrays carved from a world's block must not come
// here, as they are not allocations of their own.
void SectorArraysFree(RpWorldSectorObj* s) {
  MemoryFunctions& mem = RpMemory();
  void* arrays[] = {s->triangles, s->vertices, s->normals, s->preLitLum, s->colSectorRoot};
  for (void* a : arrays) {
    if (a) mem.free(a);
  }
  for (RwTexCoords* t : s->texCoords) {
    if (t) mem.free(t);
  }
}

// Frees the records of a tree not built in one block: each atomic sector (its ties
// undone and plugins deinitialised by the caller's step) and each plane after its
// children.
void TreeFree(RpSectorObj* s) {
  if (!s) return;
  if (s->type >= 0) {
    RpPlaneSectorObj* p = RpSectorAsPlane(s);
    TreeFree(p->leftSubTree);
    TreeFree(p->rightSubTree);
  } else {
    SectorArraysFree(RpSectorAsAtomic(s));
  }
  RpMemory().free(s);
}

// Narrows the box on the way down. With x from 0 to 10, type 0, leftValue 6 and rightValue 4, the
// left child gets 0 to 6 and the right child 4 to 10: the two may overlap when triangles cross the
// split.
void TreeBoxes(RpSectorObj* s, const BoundingBox& box) {
  if (!s) return;
  if (s->type < 0) {
    RpSectorAsAtomic(s)->tightBoundingBox = box;
    return;
  }
  RpPlaneSectorObj* p = RpSectorAsPlane(s);
  BoundingBox left = box, right = box;
  RpVectorAxis(left.sup, p->type) = p->leftValue;
  RpVectorAxis(right.inf, p->type) = p->rightValue;
  TreeBoxes(p->leftSubTree, left);
  TreeBoxes(p->rightSubTree, right);
}


}  // namespace

bool RpWorldModuleOpen() {
  statics.surface = RpSurfaceProperties{0, 0, 0};
  // The pipelines come first, so a failure to make the free list has to take them down again.
  if (!RpWorldPipelinesCreate()) return false;
  statics.entries = RwFreeListMake(sizeof(WorldListEntry), 3, 8);
  if (!statics.entries) {
    RpWorldPipelinesDestroy();
    return false;
  }
  RwLinkInit(&statics.worlds);
  return true;
}

void RpWorldModuleClose() {
  if (statics.entries) RwFreeListDispose(statics.entries);
  statics.entries = nullptr;
  // Back to null links, so later searches find nothing instead of following links into disposed
  // entries.
  statics.worlds = RwLink{nullptr, nullptr};
  RpWorldPipelinesDestroy();
}

// False when no entry can be had; the caller still owns the world then and has to free it.
bool RpWorldListAdd(RpWorldObj* world, uint32_t blockSize) {
  auto* e = static_cast<WorldListEntry*>(RpRecordTake(statics.entries));
  if (!e) return false;
  e->world = world;
  e->blockSize = blockSize;
  RwLinkInsertFront(&statics.worlds, &e->link);
  return true;
}

// Does nothing for a world that is not listed.
void RpWorldListRemove(RpWorldObj* world) {
  if (WorldListEntry* e = EntryFind(world)) {
    RwLinkUnlink(&e->link);
    RpRecordGive(statics.entries, e);
  }
}

RpWorldObj* RpWorldMake(const BoundingBox* box) {
  MemoryFunctions& mem = RpMemory();
  // sizeUsed covers the record and the plugin data behind it, so sizeof would be too small once a
  // plugin has reserved bytes.
  auto* w = static_cast<RpWorldObj*>(mem.alloc(size_t(RpWorldRegistryGet()->sizeUsed)));
  if (!w) {
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return nullptr;
  }
  auto* s = static_cast<RpWorldSectorObj*>(mem.alloc(size_t(RpWorldSectorRegistryGet()->sizeUsed)));
  if (!s) {
    mem.free(w);
    RwErrorPostCode(RwWorldId, RwErrNoMemory);
    return nullptr;
  }
  // Clears the fixed record only; the plugin bytes behind it are not touched here.
  std::memset(w, 0, sizeof *w);
  w->object.type = RpTypeWorld;
  w->renderOrder = RpWorldBackToFront;
  RpMaterialListInit(&w->matList);
  w->currentClumpLink = &w->clumpList;
  RwLinkInit(&w->clumpList);
  RwLinkInit(&w->lightList);
  RwLinkInit(&w->directionalLightList);
  w->boundingBox = *box;
  w->surfaceProps = statics.surface;
  w->renderCallBack = RpWorldSectorRenderDefault;
  std::memset(s, 0, sizeof *s);
  s->type = RpSectorAtomic;
  RwLinkInit(&s->collAtomicsInWorldSector);
  RwLinkInit(&s->noCollAtomicsInWorldSector);
  RwLinkInit(&s->lightsInWorldSector);
  // With no split planes above it, the single sector fills the whole world box.
  s->tightBoundingBox = *box;
  s->boundingBox = *box;
  w->rootSector = reinterpret_cast<RpSectorObj*>(s);
  // From here on a failure must also take the world off the list, or the list would keep a pointer
  // to freed memory.
  if (!RpWorldListAdd(w, uint32_t(RpWorldRegistryGet()->sizeUsed))) {
    mem.free(s);
    mem.free(w);
    return nullptr;
  }
  if (!RwExtensionObjectInit(RpWorldRegistryGet(), w)) {
    RpWorldListRemove(w);
    mem.free(s);
    mem.free(w);
    return nullptr;
  }
  if (!RwExtensionObjectInit(RpWorldSectorRegistryGet(), s)) {
    // The sector never got its plugins: it leaves the tree before the world goes.
    w->rootSector = nullptr;
    mem.free(s);
    RpWorldFree(w);
    return nullptr;
  }
  // Both records have their plugins by now, so a failure can take the full RpWorldFree path.
  if (!RpWorldSectorsMeshesBuild(w)) {
    RpWorldFree(w);
    return nullptr;
  }
  return w;
}

// The order matters: the mesh headers go before the material list they were built from, each
// sector loses its ties and plugin data while its record still exists, and the world's own plugins
// are undone last, just before its memory goes.
bool RpWorldFree(RpWorldObj* w) {
  RpWorldListRemove(w);
  SectorsWalk(w->rootSector, [](RpWorldSectorObj* s) {
    RpMeshHeaderFree(s->mesh);
    s->mesh = nullptr;
    return true;
  });
  RpMaterialListDestroy(&w->matList);
  bool oneBlock = w->object.privateFlags & RpWorldSingleMalloc;
  SectorsWalk(w->rootSector, [](RpWorldSectorObj* s) {
    RpResourceEntryFree(s->repEntry);
    s->repEntry = nullptr;
    RpWorldSectorTiesUndo(s);
    RwExtensionObjectDeinit(RpWorldSectorRegistryGet(), s);
    return true;
  });
  // In a one-block world the sectors and arrays lie inside the allocation that starts at w, so
  // freeing w below releases them too.
  if (!oneBlock) TreeFree(w->rootSector);
  RwExtensionObjectDeinit(RpWorldRegistryGet(), w);
  RpMemory().free(w);
  return true;
}

// The walk ends early when fn returns null; the world is returned either way.
RpWorldObj* RpWorldVisitSectors(RpWorldObj* w, RpWorldSectorObj* (*fn)(RpWorldSectorObj*, void*), void* data) {
  SectorsWalk(w->rootSector, [fn, data](RpWorldSectorObj* s) { return fn(s, data) != nullptr; });
  return w;
}

RpWorldObj* RpWorldVisitMaterials(RpWorldObj* w, RpMaterialObj* (*fn)(RpMaterialObj*, void*), void* data) {
  for (int32_t i = 0; i < w->matList.numMaterials; ++i) {
    if (!fn(w->matList.materials[i], data)) break;
  }
  return w;
}

RpWorldObj* RpSectorWorldFind(const RpWorldSectorObj* sector) {
  if (!statics.worlds.next) return nullptr;
  for (RwLink* l = statics.worlds.next; l != &statics.worlds; l = l->next) {
    WorldListEntry* e = EntryOf(l);
    if (e->world->object.privateFlags & RpWorldSingleMalloc) {
      auto* start = reinterpret_cast<const uint8_t*>(e->world);
      auto* at = reinterpret_cast<const uint8_t*>(sector);
      // A block at 0x1000 with blockSize 0x400 owns addresses 0x1000 to 0x13FF. The test needs no
      // tree, so it also works for a world still being read.
      if (at >= start && at < start + e->blockSize) return e->world;
      continue;
    }
    // The callback returns false on the sector sought, so a walk that was cut short means it was
    // found.
    bool found = !SectorsWalk(e->world->rootSector, [sector](RpWorldSectorObj* s) { return s != sector; });
    if (found) return e->world;
  }
  return nullptr;
}

RpWorldObj* RpWorldSurfacePropertiesSet(RpWorldObj* w, const RpSurfaceProperties* surface) {
  w->surfaceProps = *surface;
  return w;
}

RpWorldObj* RpWorldSectorRenderCallbackSet(RpWorldObj* w, RpWorldSectorCallBackRender callback) {
  // Null restores the default, so the callback can be called without a check.
  w->renderCallBack = callback ? callback : RpWorldSectorRenderDefault;
  return w;
}

// Picks the pipeline in three steps: the sector's own, that of the engine's current world, then
// the library default. A sector without triangles counts as drawn; null means the pipeline run
// failed.
RpWorldSectorObj* RpWorldSectorRenderDefault(RpWorldSectorObj* s) {
  if (s->numTriangles == 0) return s;
  RxPipelineObj* pipeline = s->pipeline;
  auto* current = static_cast<RpWorldObj*>(RwEngineInstance->currentWorld);
  if (!pipeline && current) pipeline = current->pipeline;
  if (!pipeline) pipeline = RpWorldSectorPipelineDefaultGet();
  return RpPipelineRun(RpPipelineWorldSector, pipeline, s) ? s : nullptr;
}

bool RpWorldInstanceAll(RpWorldObj* w) {
  if (w->flags & RpGeometryNative) return true;
  // Raised just for the walk, so pipelines run by the callback can see that they are
  // pre-instancing. RpGeometryNative replaces it afterwards and makes a second call return at
  // once.
  w->flags |= RpGeometryNativeInstance;
  auto* current = static_cast<RpWorldObj*>(RwEngineInstance->currentWorld);
  SectorsWalk(w->rootSector, [current](RpWorldSectorObj* s) {
    // Old instance data has to go first, so that the draw below cannot reuse it.
    RpWorldSectorInstanceDataDrop(s);
    if (current) current->renderCallBack(s);
    return true;
  });
  w->flags &= ~RpGeometryNativeInstance;
  w->flags |= RpGeometryNative;
  return true;
}

bool RpWorldSectorsMeshesBuild(RpWorldObj* w) {
  return SectorsWalk(w->rootSector, [w](RpWorldSectorObj* s) {
    if (s->mesh) return true;
    RpMeshBuilder* builder = RpMeshBuilderMake(s->numTriangles);
    if (!builder) return false;
    // The null test matters for native sectors from a stream: they have a triangle count but no
    // triangle array, and get a header built from no triangles.
    for (uint32_t i = 0; i < s->numTriangles && s->triangles; ++i) {
      const RpSectorTriangle& t = s->triangles[i];
      // The index is relative to the sector's window: base 3 and matIndex 2 name material 5 of the
      // world's list.
      RpMaterialObj* m = RpMaterialListGet(&w->matList, int32_t(s->matListWindowBase) + t.matIndex);
      if (!RpMeshBuilderTriangleAdd(builder, m, t.vertIndex[0], t.vertIndex[1], t.vertIndex[2])) {
        RpMeshBuilderFree(builder);
        return false;
      }
    }
    s->mesh = RpMeshHeaderBuild(builder, w->flags & RpGeometryTristrip);
    if (!s->mesh) {
      RpMeshBuilderFree(builder);
      return false;
    }
    return true;
  });
}

void RpWorldBoxesSet(RpWorldObj* w) {
  bool first = true;
  BoundingBox box{};
  SectorsWalk(w->rootSector, [&](RpWorldSectorObj* s) {
    // The first sector seeds the box. Growing from the zero box would pull in the origin: a lone
    // sector from 5 to 8 would give 0 to 8.
    if (first) {
      box = s->boundingBox;
      first = false;
      return true;
    }
    RwBBoxAddPoint(&box, &s->boundingBox.sup);
    RwBBoxAddPoint(&box, &s->boundingBox.inf);
    return true;
  });
  w->boundingBox = box;
  TreeBoxes(w->rootSector, box);
}

bool RpWorldVisitGlobalLights(RpLightObj* (*fn)(RpLightObj*, void*), void* data) {
  auto* w = static_cast<RpWorldObj*>(RwEngineInstance->currentWorld);
  if (!w) return true;
  for (RwLink* l = w->directionalLightList.next; l != &w->directionalLightList;) {
    // Fetched before the call, so fn may unlink the light it is given.
    RwLink* next = l->next;
    auto* light = reinterpret_cast<RpLightObj*>(reinterpret_cast<uint8_t*>(l) - offsetof(RpLightObj, inWorld));
    if (!fn(light, data)) break;
    l = next;
  }
  return true;
}

void* RpWorldBlockCarve(RpWorldBlock* block, uint32_t bytes, uint32_t alignment) {
  // Rounds up with a mask, so alignment must be a power of two: used 52 with alignment 8 starts at
  // 56, and 24 bytes move used to 80. The 64-bit sum cannot wrap, and a refused request leaves
  // used as it was.
  uint64_t start = (uint64_t(block->used) + alignment - 1) & ~uint64_t(alignment - 1);
  if (start + bytes > block->size) return nullptr;
  block->used = uint32_t(start + bytes);
  return block->base + start;
}
