/*
 * Keeps worlds and the things put into them joined, through data blocks that RpTiesInstall adds to
 * the engine, cameras, atomics, clumps and lights. Inserting an object records its world and marks
 * its frame dirty; sector ties follow later, when the frame sync runs AtomicSync, LightSync or
 * CameraSync. A sector tie is one free-list record linked into two rings, the sector's and the
 * object's, so either side can find and undo it. The two free lists are made in TiesOpen, so no
 * tie can be made before the engine has opened.
 */
#include "vevuz/world/rpties.h"

#include <cstring>
#include <initializer_list>

#include "vevuz/src/bacamera.h"
#include "vevuz/world/rpworld_internal.h"

namespace {

// Both lists are null again after TiesClose, which RpWorldSectorTiesUndo relies on when a world
// outlives the module.
struct TiesStatics {
  FreeList* atomicTies;
  FreeList* lightTies;
};

// Set by TiesOpen rather than by RpTiesInstall, so Statics() gives null until the engine opens.
// The offsets below are set at registration, and a negative value means not installed.
int32_t moduleOffset = -1;
int32_t cameraOffset = -1, atomicOffset = -1, clumpOffset = -1, lightOffset = -1;

TiesStatics* Statics() { return moduleOffset < 0 ? nullptr : static_cast<TiesStatics*>(RwEngineStatics(moduleOffset)); }

// Only the offset is checked, so the getters built on this give null before the ties are
// installed, while the object itself must not be null.
template <typename T>
T* DataAt(void* object, int32_t offset) {
  return offset < 0 ? nullptr : reinterpret_cast<T*>(static_cast<uint8_t*>(object) + offset);
}

// The plain cast holds only while lWorldSectorInAtomic is the first member of the tie; the
// atomic's link sits further in and needs the subtraction below.
RpAtomicSectorTie* AtomicTieOfSectorLink(RwLink* l) { return reinterpret_cast<RpAtomicSectorTie*>(l); }
RpAtomicSectorTie* AtomicTieOfAtomicLink(RwLink* l) {
  return reinterpret_cast<RpAtomicSectorTie*>(reinterpret_cast<uint8_t*>(l) -
                                             offsetof(RpAtomicSectorTie, lAtomicInWorldSector));
}
RpLightSectorTie* LightTieOfSectorLink(RwLink* l) { return reinterpret_cast<RpLightSectorTie*>(l); }
RpLightSectorTie* LightTieOfLightLink(RwLink* l) {
  return reinterpret_cast<RpLightSectorTie*>(reinterpret_cast<uint8_t*>(l) -
                                            offsetof(RpLightSectorTie, lLightInWorldSector));
}

// Takes the record out of both rings before giving it back, since a reused record must not stay
// reachable from its old sector or atomic. Markers live on the stack of VisitRing and have null
// fields, so they must never reach the free list.
void AtomicTieUndo(RpAtomicSectorTie* t) {
  if (!t->apAtom || !t->worldSector) return;  // a visit marker
  RwLinkUnlink(&t->lWorldSectorInAtomic);
  RwLinkUnlink(&t->lAtomicInWorldSector);
  RpRecordGive(Statics()->atomicTies, t);
}

void LightTieUndo(RpLightSectorTie* t) {
  if (!t->light || !t->sector) return;
  RwLinkUnlink(&t->lWorldSectorInLight);
  RwLinkUnlink(&t->lLightInWorldSector);
  RpRecordGive(Statics()->lightTies, t);
}

// Calls fn on every atomic sector the box reaches; the comparisons are strict, so a
// box that only touches a split plane stays on its own side.
template <typename Fn>
void SectorsInBox(RpWorldObj* world, const BoundingBox& box, Fn&& fn) {
  RpSectorTreeWalk(
      world->rootSector,
      [&box](RpPlaneSectorObj* p) {
        // With a split of 30 | 40, a box from 9 to 51 goes both ways (9 < 30 and 40 < 51), one
        // from 20 to 30 goes left only, and one from 30 to 40 goes neither way and reaches no
        // sector.
        bool left = RpVectorAxis(box.inf, p->type) < p->leftValue;
        bool right = p->rightValue < RpVectorAxis(box.sup, p->type);
        return RpSectorNext(left ? p->leftSubTree : right ? p->rightSubTree : nullptr,
                            left && right ? p->rightSubTree : nullptr);
      },
      [&fn](RpWorldSectorObj* s) {
        fn(s);
        return true;
      });
}

// The upper corner comes first in BoundingBox: centre (25, 0, 5) with radius 5 gives sup (30, 5,
// 10) and inf (20, -5, 0).
BoundingBox BoxAround(const Vector3& c, float r) {
  return BoundingBox{{c.x + r, c.y + r, c.z + r}, {c.x - r, c.y - r, c.z - r}};
}

void AtomicTiesMake(RpAtomicObj* a, RpWorldObj* world) {
  const RwSphere* sphere = RpAtomicWorldSphereGet(a);
  // The flag picks the ring at the moment of tying. A later change of flags moves the atomic to
  // the other ring only at its next sync.
  bool collision = a->object.header.flags & RpAtomicCollisionTest;
  SectorsInBox(world, BoxAround(sphere->centre, sphere->radius), [a, collision](RpWorldSectorObj* sector) {
    auto* t = static_cast<RpAtomicSectorTie*>(RpRecordTake(Statics()->atomicTies));
    if (!t) {
      // No tie record: this sector is left out and the failure is on record.
      RwErrorPostCode(RwWorldId, RwErrNoMemory);
      return;
    }
    // Both pointers are filled in before the links go in, because a linked record with a null
    // pointer would be taken for a marker and could not be undone.
    t->apAtom = a;
    t->worldSector = sector;
    RwLinkInsertFront(collision ? &sector->collAtomicsInWorldSector : &sector->noCollAtomicsInWorldSector,
                      &t->lWorldSectorInAtomic);
    RwLinkInsertFront(&a->llWorldSectorsInAtomic, &t->lAtomicInWorldSector);
  });
}

// Reads the light's frame without a check; LightSync makes sure there is one before calling.
void LightTiesMake(RpLightObj* light, RpWorldObj* world) {
  const Vector3& at = RwFrameWorldMatrixGet(RpLightFrameGet(light))->pos;
  SectorsInBox(world, BoxAround(at, light->radius), [light](RpWorldSectorObj* sector) {
    auto* t = static_cast<RpLightSectorTie*>(RpRecordTake(Statics()->lightTies));
    if (!t) {
      RwErrorPostCode(RwWorldId, RwErrNoMemory);
      return;
    }
    t->light = light;
    t->sector = sector;
    RwLinkInsertFront(&sector->lightsInWorldSector, &t->lWorldSectorInLight);
    RwLinkInsertFront(&light->worldSectorsInLight, &t->lLightInWorldSector);
  });
}

// Sync steps installed on every atomic, light and camera.
void* AtomicSync(void* object) {
  auto* a = static_cast<RpAtomicObj*>(object);
  RpAtomicTies* ties = RpAtomicTiesGet(a);
  // The callback that was installed before this one runs first. If it fails, the old ties stay as
  // they were and the failure is passed on.
  if (ties->sync && !ties->sync(a)) return nullptr;
  if (ties->world) {
    // The old ties go first; otherwise a moved atomic would stay in the rings of sectors it has
    // left and be tied twice to those it still reaches. It also returns their records for
    // AtomicTiesMake to take again.
    RpAtomicSectorTiesUndo(a);
    AtomicTiesMake(a, ties->world);
  }
  return a;
}

void* LightSync(void* object) {
  auto* light = static_cast<RpLightObj*>(object);
  RpLightTies* ties = RpLightTiesGet(light);
  // Unlike the atomic and camera steps, a failure here posts an error and still returns the light,
  // with its ties unchanged.
  if (ties->sync && !ties->sync(light)) {
    RwErrorPostCode(RwWorldId, RwErrBadArgument);
    return light;
  }
  // A light that is not positional gets no sector ties; it is found through the world's
  // directionalLightList instead.
  if (RpLightIsPositional(light) && ties->world && RpLightFrameGet(light)) {
    RpLightSectorTiesUndo(light);
    LightTiesMake(light, ties->world);
  }
  return light;
}

void* CameraSync(void* object) {
  auto* camera = static_cast<EngineCamera*>(object);
  RpCameraTies* ties = RpCameraTiesGet(camera);
  if (ties->sync && !ties->sync(camera)) return nullptr;
  // The list of visible sectors is rebuilt at sync, so it holds for the camera's place and the
  // world's renderOrder at that time. A camera in no world keeps none.
  if (ties->world) {
    RpWorldCameraSectorsBuild(ties->world, camera);
    RwStandardFunction order = RwEngineInstance->standardFunctions[22];
    int32_t frontToBack = ties->world->renderOrder == RpWorldFrontToBack ? 1 : 0;
    // The slot may be empty, in which case the sector list is still built and the order is just
    // not passed on.
    if (order) order(nullptr, nullptr, frontToBack);
  }
  return camera;
}

EngineCamera* CameraBeginUpdate(EngineCamera* camera) {
  RpCameraTies* ties = RpCameraTiesGet(camera);
  // The number goes up and the world becomes current before the saved beginUpdate runs, so that
  // function already sees the new frame. A camera in no world makes the current world null.
  ++RwEngineInstance->renderFrameNumber;
  RwEngineInstance->currentWorld = ties->world;
  return ties->beginUpdate ? ties->beginUpdate(camera) : camera;
}

EngineCamera* CameraEndUpdate(EngineCamera* camera) {
  RpCameraTies* ties = RpCameraTiesGet(camera);
  // Cleared before the saved endUpdate is called, which therefore runs with no current world.
  RwEngineInstance->currentWorld = nullptr;
  return ties->endUpdate ? ties->endUpdate(camera) : camera;
}

// Constructors, destructors and copiers of the tie data.
void* CameraConstruct(void* object, int32_t offset, int32_t) {
  // The camera's three functions are saved in the ties before the wrappers take their place. In
  // the other order the wrappers would save and then call themselves without end.
  auto* camera = static_cast<EngineCamera*>(object);
  auto* ties = DataAt<RpCameraTies>(object, offset);
  *ties = RpCameraTies{nullptr, 0, 0, nullptr, camera->beginUpdate, camera->endUpdate, camera->head.syncCallback};
  camera->beginUpdate = CameraBeginUpdate;
  camera->endUpdate = CameraEndUpdate;
  camera->head.syncCallback = CameraSync;
  return object;
}

void* CameraDestruct(void* object, int32_t offset, int32_t) {
  auto* camera = static_cast<EngineCamera*>(object);
  auto* ties = DataAt<RpCameraTies>(object, offset);
  // The sector array belongs to this camera alone and is freed here; the pointer and counts are
  // then zeroed so nothing can read the freed block through them.
  if (ties->sectors) RpMemory().free(ties->sectors);
  camera->beginUpdate = ties->beginUpdate;
  camera->endUpdate = ties->endUpdate;
  camera->head.syncCallback = ties->sync;
  ties->sectors = nullptr;
  ties->space = ties->numSectors = 0;
  return object;
}

void* CameraCopy(void* dest, const void* source, int32_t offset, int32_t) {
  auto* to = DataAt<RpCameraTies>(dest, offset);
  const auto* from = reinterpret_cast<const RpCameraTies*>(static_cast<const uint8_t*>(source) + offset);
  // The copy starts with no array of its own. Sharing the source's would have both cameras'
  // CameraDestruct free the same block.
  to->sectors = nullptr;
  to->space = to->numSectors = 0;
  if (from->world) RpWorldCameraInsert(from->world, static_cast<EngineCamera*>(dest));
  return dest;
}

void* AtomicConstruct(void* object, int32_t offset, int32_t) {
  auto* a = static_cast<RpAtomicObj*>(object);
  auto* ties = DataAt<RpAtomicTies>(object, offset);
  *ties = RpAtomicTies{nullptr, a->object.syncCallback};
  a->object.syncCallback = AtomicSync;
  // One behind the current frame number, so a new atomic does not carry the current frame's stamp.
  // Just after TiesOpen this is 1 - 1 = 0.
  a->renderFrame = uint16_t(RwEngineInstance->renderFrameNumber - 1);
  return object;
}

void* AtomicDestruct(void* object, int32_t offset, int32_t) {
  auto* a = static_cast<RpAtomicObj*>(object);
  // The ties must go while the atomic still exists, as the sectors' rings would otherwise lead to
  // freed memory.
  RpAtomicSectorTiesUndo(a);
  a->object.syncCallback = DataAt<RpAtomicTies>(object, offset)->sync;
  return object;
}

void* ClumpConstruct(void* object, int32_t offset, int32_t) {
  DataAt<RpClumpTies>(object, offset)->world = nullptr;
  return object;
}

void* ClumpCopy(void* dest, const void* source, int32_t offset, int32_t) {
  const auto* from = reinterpret_cast<const RpClumpTies*>(static_cast<const uint8_t*>(source) + offset);
  // Goes through the normal insert rather than copying the pointer, because the copy also needs
  // its own place in clumpList, the raised count, and its atomics, lights and cameras put into the
  // world.
  if (from->world) RpWorldClumpInsert(from->world, static_cast<RpClumpObj*>(dest));
  return dest;
}

void* LightConstruct(void* object, int32_t offset, int32_t) {
  auto* light = static_cast<RpLightObj*>(object);
  *DataAt<RpLightTies>(object, offset) = RpLightTies{nullptr, light->object.syncCallback};
  light->object.syncCallback = LightSync;
  return object;
}

void* LightDestruct(void* object, int32_t, int32_t) {
  RpLightSectorTiesUndo(static_cast<RpLightObj*>(object));
  return object;
}

void* LightCopy(void* dest, const void* source, int32_t offset, int32_t) {
  const auto* from = reinterpret_cast<const RpLightTies*>(static_cast<const uint8_t*>(source) + offset);
  if (from->world) RpWorldLightInsert(from->world, static_cast<RpLightObj*>(dest));
  return dest;
}

// Unlinks without giving the record back, unlike AtomicTieUndo: the free list is being walked at
// this point and is disposed of as a whole right after.
void UntieAtomicRecord(void* record, void*) {
  auto* t = static_cast<RpAtomicSectorTie*>(record);
  RwLinkUnlink(&t->lWorldSectorInAtomic);
  RwLinkUnlink(&t->lAtomicInWorldSector);
}

void UntieLightRecord(void* record, void*) {
  auto* t = static_cast<RpLightSectorTie*>(record);
  RwLinkUnlink(&t->lWorldSectorInLight);
  RwLinkUnlink(&t->lLightInWorldSector);
}

void* TiesOpen(void* engine, int32_t offset, int32_t) {
  moduleOffset = offset;
  TiesStatics* s = Statics();
  s->atomicTies = RwFreeListMake(sizeof(RpAtomicSectorTie), 100, 8);
  if (!s->atomicTies) return nullptr;
  s->lightTies = RwFreeListMake(sizeof(RpLightSectorTie), 20, 8);
  if (!s->lightTies) {
    // A failed open leaves nothing behind, so the first list is given back when the second cannot
    // be made.
    RwFreeListDispose(s->atomicTies);
    s->atomicTies = nullptr;
    return nullptr;
  }
  RwEngineInstance->renderFrameNumber = 1;
  return engine;
}

void* TiesClose(void* engine, int32_t, int32_t) {
  TiesStatics* s = Statics();
  // The ties module closes before the objects that hold ties: their rings are
  // emptied here so that nothing points into the lists given back below.
  if (s->atomicTies) {
    RwFreeListVisitUsed(s->atomicTies, UntieAtomicRecord, nullptr);
    RwFreeListDispose(s->atomicTies);
  }
  if (s->lightTies) {
    RwFreeListVisitUsed(s->lightTies, UntieLightRecord, nullptr);
    RwFreeListDispose(s->lightTies);
  }
  // With the lists null, a sector freed after this returns early from RpWorldSectorTiesUndo; its
  // rings were already emptied above.
  s->atomicTies = s->lightTies = nullptr;
  return engine;
}

}  // namespace

bool RpTiesInstall() {
  // Each registration is tried even if an earlier one failed, and the results are judged together
  // at the end.
  bool ok = RwEngineExtensionRegister(int32_t(sizeof(TiesStatics)), RpTiesPluginId, TiesOpen, TiesClose) >= 0;
  cameraOffset = RwCameraExtensionRegister(sizeof(RpCameraTies), RpTiesPluginId, CameraConstruct, CameraDestruct,
                                           CameraCopy);
  // No copier is given for atomics. When a clump is copied, ClumpCopy inserts the copy, and that
  // insert sets the world of its atomics.
  atomicOffset = RpAtomicExtensionRegister(sizeof(RpAtomicTies), RpTiesPluginId, AtomicConstruct, AtomicDestruct,
                                           nullptr);
  clumpOffset = RpClumpExtensionRegister(sizeof(RpClumpTies), RpTiesPluginId, ClumpConstruct, nullptr, ClumpCopy);
  lightOffset = RpLightExtensionRegister(sizeof(RpLightTies), RpTiesPluginId, LightConstruct, LightDestruct, LightCopy);
  return ok && cameraOffset >= 0 && atomicOffset >= 0 && clumpOffset >= 0 && lightOffset >= 0;
}

int32_t RpTiesOffset(uint8_t type) {
  switch (type) {
    case RpTypeAtomic:
      return atomicOffset;
    case RpTypeClump:
      return clumpOffset;
    case RpTypeLight:
      return lightOffset;
    case RpTypeCamera:
      return cameraOffset;
    default:
      return -1;
  }
}

RpCameraTies* RpCameraTiesGet(EngineCamera* camera) { return DataAt<RpCameraTies>(camera, cameraOffset); }
RpAtomicTies* RpAtomicTiesGet(RpAtomicObj* atomic) { return DataAt<RpAtomicTies>(atomic, atomicOffset); }
RpClumpTies* RpClumpTiesGet(RpClumpObj* clump) { return DataAt<RpClumpTies>(clump, clumpOffset); }
RpLightTies* RpLightTiesGet(RpLightObj* light) { return DataAt<RpLightTies>(light, lightOffset); }

RpWorldObj* RpAtomicWorldGet(RpAtomicObj* a) {
  RpAtomicTies* t = RpAtomicTiesGet(a);
  return t ? t->world : nullptr;
}
RpWorldObj* RpClumpWorldGet(RpClumpObj* c) {
  RpClumpTies* t = RpClumpTiesGet(c);
  return t ? t->world : nullptr;
}
RpWorldObj* RpLightWorldGet(RpLightObj* l) {
  RpLightTies* t = RpLightTiesGet(l);
  return t ? t->world : nullptr;
}
RpWorldObj* RpCameraWorldGet(EngineCamera* c) {
  RpCameraTies* t = RpCameraTiesGet(c);
  return t ? t->world : nullptr;
}

// Takes the first tie until the ring points to itself. This ends because markers are put only into
// sector rings, so AtomicTieUndo never skips a record found here.
void RpAtomicSectorTiesUndo(RpAtomicObj* a) {
  RwLink* ring = &a->llWorldSectorsInAtomic;
  while (ring->next != ring) AtomicTieUndo(AtomicTieOfAtomicLink(ring->next));
}

void RpLightSectorTiesUndo(RpLightObj* light) {
  RwLink* ring = &light->worldSectorsInLight;
  while (ring->next != ring) LightTieUndo(LightTieOfLightLink(ring->next));
}

void RpWorldSectorTiesUndo(RpWorldSectorObj* s) {
  if (!Statics() || !Statics()->atomicTies) return;
  // The next link is read before the undo, since the record goes back to the free list. A marker
  // left by a running visit is stepped over and stays linked.
  for (RwLink* ring : {&s->collAtomicsInWorldSector, &s->noCollAtomicsInWorldSector}) {
    for (RwLink* l = ring->next; l != ring;) {
      RwLink* next = l->next;
      AtomicTieUndo(AtomicTieOfSectorLink(l));
      l = next;
    }
  }
  for (RwLink* l = s->lightsInWorldSector.next; l != &s->lightsInWorldSector;) {
    RwLink* next = l->next;
    LightTieUndo(LightTieOfSectorLink(l));
    l = next;
  }
}

// Only records the world and asks for a sync; the sector ties change when AtomicSync runs.
// AtomicSync does nothing to ties when the world is null, so whoever clears the world must undo
// the ties as well, as RpWorldClumpExtract does.
RpWorldObj* RpAtomicWorldSet(RpWorldObj* world, RpAtomicObj* a) {
  if (Frame* frame = RpAtomicFrameGet(a)) RwFrameDirtyMark(frame);
  RpAtomicTiesGet(a)->world = world;
  return world;
}

RpWorldObj* RpWorldClumpInsert(RpWorldObj* world, RpClumpObj* clump) {
  RpClumpTies* ties = RpClumpTiesGet(clump);
  // A clump has one inWorldLink and can be in one ring only, so a second insert is refused, even
  // into the same world, before anything is changed.
  if (ties->world) {
    RpWorldErrorPost(RpErrClumpInWorld);
    return nullptr;
  }
  RwLinkInsertFront(&world->clumpList, &clump->inWorldLink);
  ties->world = world;
  ++world->numClumpsInWorld;
  RpClumpVisitAtomics(
      clump,
      [](RpAtomicObj* a, void* w) {
        RpAtomicWorldSet(static_cast<RpWorldObj*>(w), a);
        return a;
      },
      world);
  RpClumpVisitLights(
      clump,
      [](RpLightObj* l, void* w) {
        RpWorldLightInsert(static_cast<RpWorldObj*>(w), l);
        return l;
      },
      world);
  RpClumpVisitCameras(
      clump,
      [](EngineCamera* c, void* w) {
        RpWorldCameraInsert(static_cast<RpWorldObj*>(w), c);
        return c;
      },
      world);
  // Marking the clump's frame dirty is what gets its contents tied at the next sync.
  if (Frame* frame = RpClumpFrameGet(clump)) {
    RwMatrixFlagsRefresh(&frame->modelling, nullptr);
    RwFrameDirtyMark(frame);
  }
  return world;
}

RpClumpObj* RpWorldClumpExtract(RpWorldObj* world, RpClumpObj* clump) {
  RpClumpTies* ties = RpClumpTiesGet(clump);
  // The test for a null world matters for a clump in no world, whose null would otherwise match a
  // null argument.
  if (!ties || ties->world != world || !world) return nullptr;
  // A walk over the clump list may be standing on this clump. It is moved on first, because the
  // link's next is lost once it is detached and cleared.
  if (world->currentClumpLink == &clump->inWorldLink) world->currentClumpLink = clump->inWorldLink.next;
  RpLinkDetach(&clump->inWorldLink);
  RpLinkClear(&clump->inWorldLink);
  --world->numClumpsInWorld;
  ties->world = nullptr;
  RpClumpVisitAtomics(
      clump,
      [](RpAtomicObj* a, void*) {
        RpAtomicSectorTiesUndo(a);
        RpAtomicTiesGet(a)->world = nullptr;
        return a;
      },
      nullptr);
  RpClumpVisitLights(
      clump,
      [](RpLightObj* l, void* w) {
        RpWorldLightExtract(static_cast<RpWorldObj*>(w), l);
        return l;
      },
      world);
  RpClumpVisitCameras(
      clump,
      [](EngineCamera* c, void*) {
        RpWorldCameraInsert(nullptr, c);
        return c;
      },
      nullptr);
  return clump;
}

RpWorldObj* RpWorldLightInsert(RpWorldObj* world, RpLightObj* light) {
  RpLightTies* ties = RpLightTiesGet(light);
  // A light already in a world is taken out first, as its single inWorld link cannot be in two
  // rings. Clumps are refused in that case; lights simply move.
  if (ties->world) RpWorldLightExtract(ties->world, light);
  ties->world = world;
  if (RpLightIsPositional(light)) {
    if (Frame* frame = RpLightFrameGet(light)) RwFrameDirtyMark(frame);
    RwLinkInsertFront(&world->lightList, &light->inWorld);
  } else {
    RwLinkInsertFront(&world->directionalLightList, &light->inWorld);
  }
  return world;
}

RpWorldObj* RpWorldLightExtract(RpWorldObj* world, RpLightObj* light) {
  // Needs no ring to search: the light's own links lead to its ties and to its place in the world.
  // The world argument is only handed back.
  RpLightSectorTiesUndo(light);
  RpLightTiesGet(light)->world = nullptr;
  RpLinkDetach(&light->inWorld);
  RpLinkClear(&light->inWorld);
  return world;
}

RpWorldObj* RpWorldCameraInsert(RpWorldObj* world, EngineCamera* camera) {
  if (Frame* frame = RwCameraFrameGet(camera)) RwFrameDirtyMark(frame);
  RpCameraTies* ties = RpCameraTiesGet(camera);
  ties->world = world;
  // A null world takes the camera out. The count drops at once, so a visit finds nothing, while
  // the array and its space are kept for the next world.
  if (!world) ties->numSectors = 0;
  return world;
}

RpAtomicObj* RpAtomicVisitSectors(RpAtomicObj* a, RpWorldSectorObj* (*fn)(RpWorldSectorObj*, void*), void* data) {
  RwLink* ring = &a->llWorldSectorsInAtomic;
  for (RwLink* l = ring->next; l != ring;) {
    // Saved before the call so that fn may undo the tie being visited. It must leave the following
    // tie alone, because the walk goes there next.
    RwLink* next = l->next;
    if (!fn(AtomicTieOfAtomicLink(l)->worldSector, data)) break;
    l = next;
  }
  return a;
}

RpLightObj* RpLightVisitSectors(RpLightObj* light, RpWorldSectorObj* (*fn)(RpWorldSectorObj*, void*), void* data) {
  RwLink* ring = &light->worldSectorsInLight;
  for (RwLink* l = ring->next; l != ring;) {
    RwLink* next = l->next;
    if (!fn(LightTieOfLightLink(l)->sector, data)) break;
    l = next;
  }
  return light;
}

namespace {

RpWorldSectorObj* VisitRing(RpWorldSectorObj* s, RwLink* ring, RpAtomicObj* (*fn)(RpAtomicObj*, void*), void* data) {
  // A marker after the current tie keeps the walk's place while fn undoes ties.
  RpAtomicSectorTie marker{};
  for (RwLink* l = ring->next; l != ring;) {
    RpAtomicSectorTie* t = AtomicTieOfSectorLink(l);
    // Another visit of the same sector may be under way further up the call stack, and its marker
    // has no atomic to hand to fn.
    if (!t->apAtom || !t->worldSector) {
      l = l->next;
      continue;
    }
    // Taking l as the head puts the marker right after it. Whatever ties fn undoes, the marker's
    // own next stays correct, where a saved pointer could lead to a record already given back.
    RwLinkInsertFront(l, &marker.lWorldSectorInAtomic);
    RpAtomicObj* result = fn(t->apAtom, data);
    l = marker.lWorldSectorInAtomic.next;
    RwLinkUnlink(&marker.lWorldSectorInAtomic);
    if (!result) return nullptr;
  }
  return s;
}

}  // namespace

RpWorldSectorObj* RpWorldSectorVisitAtomics(RpWorldSectorObj* s, RpAtomicObj* (*fn)(RpAtomicObj*, void*), void* data) {
  // Only the collision ring is walked, so an atomic without RpAtomicCollisionTest is not passed to
  // fn. The sector is returned even when fn stops the walk early.
  VisitRing(s, &s->collAtomicsInWorldSector, fn, data);
  return s;
}

RpWorldSectorObj* RpWorldSectorVisitLights(RpWorldSectorObj* s, RpLightObj* (*fn)(RpLightObj*, void*), void* data) {
  for (RwLink* l = s->lightsInWorldSector.next; l != &s->lightsInWorldSector;) {
    // There is no marker here, so fn may undo the tie of the current light but not that of the
    // next one.
    RwLink* next = l->next;
    if (!fn(LightTieOfSectorLink(l)->light, data)) break;
    l = next;
  }
  return s;
}

EngineCamera* RpCameraVisitVisibleSectors(EngineCamera* camera, RpWorldSectorObj* (*fn)(RpWorldSectorObj*, void*),
                                          void* data) {
  RpCameraTies* ties = RpCameraTiesGet(camera);
  // Runs in the order the last sync stored, which follows the world's renderOrder. With no ties
  // installed the loop does not start and the camera is still returned.
  for (int32_t i = 0; ties && i < ties->numSectors; ++i) {
    if (!fn(ties->sectors[i], data)) break;
  }
  return camera;
}
