/*
 * Builds, copies, draws and frees clumps, and keeps the rings that tie atomics, lights and cameras
 * to them. An atomic carries its ring link in its own record, while lights and cameras get theirs
 * as plugin data, found through two offsets that RpClumpLinksInstall stores for the whole file.
 * That call must therefore come before a light or camera is added. Members go in at the front of a
 * ring, so a visit meets the newest first. Freeing a clump takes its members and its frame
 * hierarchy with it.
 */
#include "vevuz/world/rpclump.h"

#include <cstring>

#include "vevuz/src/bacamera.h"
#include "vevuz/world/rpworld_internal.h"

namespace {

// Negative means not registered: LinkAt then answers null instead of an address.
int32_t lightLinkOffset = -1;
int32_t cameraLinkOffset = -1;

RpClumpObj* ClumpCallbackDefault(RpClumpObj* clump, void*) { return clump; }

// Null links mark a light or camera that is in no ring yet.
void* LinkConstruct(void* object, int32_t offset, int32_t) {
  auto* link = reinterpret_cast<RpClumpLink*>(static_cast<uint8_t*>(object) + offset);
  link->clump = nullptr;
  RpLinkClear(&link->link);
  return object;
}

RpClumpLink* LinkAt(void* object, int32_t offset) {
  return offset < 0 ? nullptr : reinterpret_cast<RpClumpLink*>(static_cast<uint8_t*>(object) + offset);
}

// Undoes LinkAt: with 4-byte pointers and an offset of 200, the ring link sits at byte 204 of the
// object, so 204 is taken off. The offset is not checked here; the callers pass links found in a
// ring, which only exist once the offset is known.
void* ObjectOfLink(RwLink* link, int32_t offset) {
  return reinterpret_cast<uint8_t*>(link) - offsetof(RpClumpLink, link) - offset;
}

// The link must not be null. Detaching first lets a member move straight from one clump to another
// without leaving its old neighbours pointing at it.
void LinkAdd(RwLink* ring, RpClumpLink* link, RpClumpObj* clump) {
  RpLinkDetach(&link->link);
  RwLinkInsertFront(ring, &link->link);
  link->clump = clump;
}

// The links are cleared after detaching so that a later add or remove does not touch the former
// neighbours.
void LinkRemove(RpClumpLink* link) {
  if (!link) return;
  RpLinkDetach(&link->link);
  RpLinkClear(&link->link);
  link->clump = nullptr;
}

// The returned pointer is no longer valid; the visit only tests it against null to go on.
RpAtomicObj* AtomicFreeVisit(RpAtomicObj* a, void*) {
  RpAtomicFree(a);
  return a;
}

}  // namespace

bool RpClumpLinksInstall() {
  cameraLinkOffset = RwCameraExtensionRegister(sizeof(RpClumpLink), RpClumpLinkPluginId, LinkConstruct, nullptr,
                                               nullptr);
  lightLinkOffset = RpLightExtensionRegister(sizeof(RpClumpLink), RpClumpLinkPluginId, LinkConstruct, nullptr,
                                             nullptr);
  return cameraLinkOffset >= 0 && lightLinkOffset >= 0;
}

RpClumpLink* RpLightClumpLink(RpLightObj* light) { return LinkAt(light, lightLinkOffset); }
RpClumpLink* RpCameraClumpLink(EngineCamera* camera) { return LinkAt(camera, cameraLinkOffset); }

RpClumpObj* RpClumpMake() {
  FreeList* list = RpClumpFreeList();
  auto* c = static_cast<RpClumpObj*>(RpRecordTake(list));
  if (!c) return nullptr;
  // Clears the fixed fields only; the plugin data behind them is set up by the registry below.
  std::memset(c, 0, sizeof *c);
  c->object.type = RpTypeClump;
  RwLinkInit(&c->atomicList);
  RwLinkInit(&c->lightList);
  RwLinkInit(&c->cameraList);
  RpLinkClear(&c->inWorldLink);
  c->callback = ClumpCallbackDefault;
  // On failure the record goes straight back to the free list: RpClumpFree would deinitialize
  // plugin data that was never set up.
  if (!RwExtensionObjectInit(RpClumpRegistryGet(), c)) {
    RpRecordGive(list, c);
    return nullptr;
  }
  return c;
}

bool RpClumpFree(RpClumpObj* c) {
  // A clump leaves its world, with its lights and cameras, before it goes: the world
  // must not keep it in its ring.
  if (RpWorldObj* world = RpClumpWorldGet(c)) RpWorldClumpExtract(world, c);
  // Plugin data goes while the members and frames still exist, so a destructor can still reach
  // them.
  RwExtensionObjectDeinit(RpClumpRegistryGet(), c);
  RpClumpVisitAtomics(c, AtomicFreeVisit, nullptr);
  // The ring head may still point at freed atomics, so it is made empty again.
  RwLinkInit(&c->atomicList);
  // Removing the light moves the ring's head on, which ends the loop, and must come before the
  // free because the link lies inside the light's own memory.
  while (c->lightList.next != &c->lightList) {
    auto* light = static_cast<RpLightObj*>(ObjectOfLink(c->lightList.next, lightLinkOffset));
    RpClumpLightRemove(c, light);
    RpLightFree(light);
  }
  while (c->cameraList.next != &c->cameraList) {
    auto* camera = static_cast<EngineCamera*>(ObjectOfLink(c->cameraList.next, cameraLinkOffset));
    RpClumpCameraRemove(c, camera);
    RwCameraFree(camera);
  }
  // The frames go last, once the members placed by them are gone.
  if (Frame* frame = RpClumpFrameGet(c)) RwFrameHierarchyFree(frame);
  RpRecordGive(RpClumpFreeList(), c);
  return true;
}

RpClumpObj* RpClumpAtomicAdd(RpClumpObj* c, RpAtomicObj* a) {
  RpLinkDetach(&a->inClumpLink);
  RwLinkInsertFront(&c->atomicList, &a->inClumpLink);
  a->clump = c;
  return c;
}

// The atomic leaves whichever ring it is in; the clump passed is only handed back and not
// compared.
RpClumpObj* RpClumpAtomicRemove(RpClumpObj* c, RpAtomicObj* a) {
  RpLinkDetach(&a->inClumpLink);
  RpLinkClear(&a->inClumpLink);
  a->clump = nullptr;
  return c;
}

RpClumpObj* RpClumpLightAdd(RpClumpObj* c, RpLightObj* light) {
  LinkAdd(&c->lightList, RpLightClumpLink(light), c);
  return c;
}

RpClumpObj* RpClumpLightRemove(RpClumpObj* c, RpLightObj* light) {
  LinkRemove(RpLightClumpLink(light));
  return c;
}

RpClumpObj* RpClumpCameraAdd(RpClumpObj* c, EngineCamera* camera) {
  LinkAdd(&c->cameraList, RpCameraClumpLink(camera), c);
  return c;
}

RpClumpObj* RpClumpCameraRemove(RpClumpObj* c, EngineCamera* camera) {
  LinkRemove(RpCameraClumpLink(camera));
  return c;
}

// A null from fn ends the visit early. As the next link is saved beforehand, fn may free or remove
// the atomic it is given, but not the one after it.
RpClumpObj* RpClumpVisitAtomics(RpClumpObj* c, RpAtomicObj* (*fn)(RpAtomicObj*, void*), void* data) {
  for (RwLink* link = c->atomicList.next; link != &c->atomicList;) {
    RwLink* next = link->next;  // fn may free the atomic
    if (!fn(RpAtomicFromClumpLink(link), data)) break;
    link = next;
  }
  return c;
}

RpClumpObj* RpClumpVisitLights(RpClumpObj* c, RpLightObj* (*fn)(RpLightObj*, void*), void* data) {
  for (RwLink* link = c->lightList.next; link != &c->lightList;) {
    RwLink* next = link->next;
    if (!fn(static_cast<RpLightObj*>(ObjectOfLink(link, lightLinkOffset)), data)) break;
    link = next;
  }
  return c;
}

RpClumpObj* RpClumpVisitCameras(RpClumpObj* c, EngineCamera* (*fn)(EngineCamera*, void*), void* data) {
  for (RwLink* link = c->cameraList.next; link != &c->cameraList;) {
    RwLink* next = link->next;
    if (!fn(static_cast<EngineCamera*>(ObjectOfLink(link, cameraLinkOffset)), data)) break;
    link = next;
  }
  return c;
}

int32_t RpClumpAtomicCount(RpClumpObj* c) {
  int32_t count = 0;
  RpClumpVisitAtomics(
      c,
      [](RpAtomicObj* a, void* data) {
        ++*static_cast<int32_t*>(data);
        return a;
      },
      &count);
  return count;
}

RpClumpObj* RpClumpDraw(RpClumpObj* c) {
  RpClumpObj* result = c;
  // Here the next link is read after the callback, so a render callback must not remove or free
  // its atomic.
  for (RwLink* link = c->atomicList.next; link != &c->atomicList; link = link->next) {
    RpAtomicObj* a = RpAtomicFromClumpLink(link);
    if (!(a->object.header.flags & RpAtomicRender)) continue;
    // The callback reads the frame's world matrix as it stands: bring a moved hierarchy
    // up to date first.
    if (Frame* frame = RpAtomicFrameGet(a)) RwFrameWorldMatrixGet(frame);
    // A failing atomic fails the draw, but the others are still drawn.
    if (!a->renderCallBack(a)) result = nullptr;
  }
  return result;
}

// Clones the frames first, then each atomic onto the matching frame copy. Adding at the front
// turns the order round: a source visited as 3, 2, 1 gives a copy visited as 1, 2, 3.
RpClumpObj* RpClumpDuplicate(RpClumpObj* source) {
  RpClumpObj* copy = RpClumpMake();
  if (!copy) return nullptr;
  Frame* sourceFrame = RpClumpFrameGet(source);
  if (sourceFrame) {
    Frame* frameCopy = RwFrameCloneHierarchy(sourceFrame);
    if (!frameCopy) {
      RpClumpFree(copy);
      return nullptr;
    }
    RpClumpFrameSet(copy, frameCopy);
  }
  // While the hierarchy is cloned each source frame's root field names its copy.
  bool failed = false;
  for (RwLink* link = source->atomicList.next; link != &source->atomicList; link = link->next) {
    RpAtomicObj* a = RpAtomicFromClumpLink(link);
    RpAtomicObj* clone = RpAtomicDuplicate(a);
    if (!clone) {
      failed = true;
      break;
    }
    Frame* frame = RpAtomicFrameGet(a);
    // An atomic without a frame ends the copying but is not a failure: if the middle one of 3, 2,
    // 1 has none, the copy is returned holding only 3.
    if (!frame || !sourceFrame) {
      RpAtomicFree(clone);
      RpWorldErrorPost(RpErrAtomicNoFrame);
      break;
    }
    RpAtomicFrameSet(clone, frame->root);
    RpClumpAtomicAdd(copy, clone);
  }
  // Puts the source's own roots back. This has to run on the failure path too, and only after the
  // last lookup through frame->root.
  if (sourceFrame) RwFrameRootsRefresh(sourceFrame);
  if (failed) {
    RpClumpFree(copy);
    return nullptr;
  }
  copy->callback = source->callback;
  RwExtensionObjectCopy(RpClumpRegistryGet(), copy, source);
  return copy;
}
