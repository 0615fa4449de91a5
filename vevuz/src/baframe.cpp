/*
 * Keeps trees of frames, each with a parent, a first child, a next sibling and a stored pointer to
 * the root of its tree. Changes to a frame's modelling matrix or its place in the tree are
 * followed by a dirty mark, while world matrices are not recomputed here. Records come from a free
 * list that the frame module creates at engine start, so frames can be made or cloned only while
 * that module is open. Plugin data sits in the same record, built and destroyed through the frame
 * registry.
 */
#include "vevuz/src/baframe.h"

#include "vevuz/src/baframe_internal.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamatrix.h"

namespace {

constexpr int32_t kFramesPerBlock = 50;
constexpr uint32_t kAlignment = 16;

// Built at program load, so plugins can register before the engine starts. Its used size grows
// with them and becomes the record size when the module opens.
ExtensionRegistry frameRegistry = RwExtensionRegistryInit(sizeof(Frame));
int32_t moduleOffset = -1;
int32_t openCount = 0;

FreeList* FrameFreeList() {
  // The offset keeps its value after the module closes, so the open count is needed as well to
  // tell that the list is gone.
  if (moduleOffset < 0 || openCount <= 0) return nullptr;
  return *static_cast<FreeList**>(RwEngineStatics(moduleOffset));
}

void GiveBack(Frame* frame) { RwEngineInstance->entryGive(FrameFreeList(), frame); }

// Unlinks the frame from its parent's child list (no other change).
void Unparent(Frame* frame) {
  auto* parent = static_cast<Frame*>(frame->header.parent);
  if (!parent) return;
  // Walks the links themselves, so the first child needs no special case: taking b out of a, b, c
  // writes c into a's next field. Root pointers are left for the caller to put right.
  for (Frame** p = &parent->child; *p; p = &(*p)->next) {
    if (*p == frame) {
      *p = frame->next;
      break;
    }
  }
  frame->header.parent = nullptr;
  frame->next = nullptr;
}

// Visits the whole subtree, since every descendant stores the root itself.
void RootsSet(Frame* frame, Frame* root) {
  frame->root = root;
  for (Frame* c = frame->child; c; c = c->next) RootsSet(c, root);
}

// Destructors, leave the dirty list, give back: the frame and all its descendants.
void FreeTree(Frame* frame) {
  Frame* c = frame->child;
  while (c) {
    Frame* next = c->next;
    FreeTree(c);
    c = next;
  }
  RwExtensionObjectDeinit(&frameRegistry, frame);
  RwFrameDirtyUnqueue(frame);
  GiveBack(frame);
}

// A failed matrix operation gives null and leaves the frame unmarked.
Frame* FrameApplied(Frame* frame, const Matrix* result) { return result ? RwFrameDirtyMark(frame) : nullptr; }

// A clone whose own constructors have not run: its children are freed whole, the
// record is given back without destructors.
void FreeUnconstructed(Frame* clone) {
  Frame* c = clone->child;
  while (c) {
    Frame* next = c->next;
    c->header.parent = nullptr;
    FreeTree(c);
    c = next;
  }
  GiveBack(clone);
}

// Copies a subtree from the top down but runs plugin constructors from the leaves up, so a frame's
// children are complete before its own constructor starts. Any failure frees what was built under
// this clone and returns null, which makes each level above do the same.
Frame* CloneOne(Frame* src, Frame* top) {
  auto* clone = static_cast<Frame*>(RwEngineInstance->entryTake(FrameFreeList()));
  if (!clone) return nullptr;
  clone->header = src->header;
  clone->header.parent = nullptr;
  // The copied header aside, the clone starts with fresh links: it is on no dirty list and none of
  // the source's attached objects belong to it.
  RwLinkInit(&clone->dirtyLink);
  RwLinkInit(&clone->objects);
  clone->modelling = src->modelling;
  RwMatrixSetIdentity(&clone->world);
  clone->child = nullptr;
  clone->next = nullptr;
  clone->root = top ? top : clone;
  // The clump cloner maps each source frame to its clone through this field and
  // restores the source with RwFrameRootsRefresh afterwards.
  src->root = clone;
  for (Frame* s = src->child; s; s = s->next) {
    Frame* cc = CloneOne(s, clone->root);
    if (!cc) {
      FreeUnconstructed(clone);
      return nullptr;
    }
    cc->header.parent = clone;
    // Each clone goes in at the front, so source children a, b, c are linked as c, b, a.
    cc->next = clone->child;
    clone->child = cc;
  }
  if (!RwExtensionObjectInit(&frameRegistry, clone)) {
    FreeUnconstructed(clone);
    return nullptr;
  }
  // Copy callbacks come after the constructors because they write into plugin data that must
  // already exist.
  RwExtensionObjectCopy(&frameRegistry, clone, src);
  return clone;
}

}  // namespace

ExtensionRegistry* RwFrameRegistryGet() { return &frameRegistry; }

int32_t RwFrameExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                 RwObjectCallback destructor, RwCopyCallback copier) {
  return RwExtensionEntryAdd(&frameRegistry, size, pluginId, constructor, destructor, copier);
}

int32_t RwFrameExtensionStreamSet(int32_t pluginId, RwStreamReadCallback read, RwStreamWriteCallback write,
                                  RwStreamSizeCallback size) {
  return RwExtensionStreamSet(&frameRegistry, pluginId, read, write, size);
}

void* RwFrameModuleOpen(void* engine, int32_t offset, int32_t) {
  // The record size is fixed here from the plugins registered so far.
  FreeList* list = RwFreeListMake(uint32_t(frameRegistry.sizeUsed), kFramesPerBlock, kAlignment);
  if (!list) return nullptr;
  moduleOffset = offset;
  *static_cast<FreeList**>(RwEngineStatics(offset)) = list;
  RwLinkInit(&RwEngineInstance->dirtyFrames);
  ++openCount;
  return engine;
}

void* RwFrameModuleClose(void* engine, int32_t offset, int32_t) {
  auto** slot = static_cast<FreeList**>(RwEngineStatics(offset));
  RwFreeListDispose(*slot);
  *slot = nullptr;
  // Empties the dirty list so that no link to a frame outlives the free list.
  RwLinkInit(&RwEngineInstance->dirtyFrames);
  --openCount;
  return engine;
}

Frame* RwFrameInit(Frame* frame) {
  frame->header = ObjectHeader{RwObjectTypeFrame, 0, 0, 0, nullptr};
  RwLinkInit(&frame->dirtyLink);
  RwLinkInit(&frame->objects);
  RwMatrixSetIdentity(&frame->modelling);
  RwMatrixSetIdentity(&frame->world);
  frame->child = nullptr;
  frame->next = nullptr;
  frame->root = frame;
  // Constructors run last and so see a valid lone frame that is its own root.
  return RwExtensionObjectInit(&frameRegistry, frame) ? frame : nullptr;
}

Frame* RwFrameMake() {
  FreeList* list = FrameFreeList();
  if (!list) {
    RwErrorPostCode(RwCoreId, RwErrNotRunning);
    return nullptr;
  }
  auto* frame = static_cast<Frame*>(RwEngineInstance->entryTake(list));
  if (!frame) return nullptr;
  // A plugin that cannot build its data fails the make; nothing half-made is handed out.
  if (!RwFrameInit(frame)) {
    RwEngineInstance->entryGive(list, frame);
    return nullptr;
  }
  return frame;
}

// Frees this frame alone; its children live on, each as the root of its own tree. Null counts as
// success.
bool RwFrameFree(Frame* frame) {
  if (!frame) return true;
  RwExtensionObjectDeinit(&frameRegistry, frame);
  Unparent(frame);
  RwFrameDirtyUnqueue(frame);
  Frame* c = frame->child;
  while (c) {
    Frame* next = c->next;
    c->header.parent = nullptr;
    c->next = nullptr;
    RootsSet(c, c);
    c = next;
  }
  frame->child = nullptr;
  GiveBack(frame);
  return true;
}

bool RwFrameHierarchyFree(Frame* frame) {
  if (!frame) return true;
  Unparent(frame);
  FreeTree(frame);
  return true;
}

// Also moves a child that already has a parent. The new child becomes the first in the list. The
// parent must not lie inside the child's own subtree, or the links would form a loop and the root
// update would never end.
Frame* RwFrameAddChild(Frame* parent, Frame* child) {
  Unparent(child);
  child->header.parent = parent;
  child->next = parent->child;
  parent->child = child;
  RootsSet(child, parent->root);
  // The child may have been queued while it was a root itself, so it leaves the list before being
  // marked in its new place.
  RwFrameDirtyUnqueue(child);
  RwFrameDirtyMark(child);
  return parent;
}

Frame* RwFrameRemoveChild(Frame* frame) {
  // A frame without a parent is already a root and is returned without a dirty mark.
  if (!frame->header.parent) return frame;
  Unparent(frame);
  RootsSet(frame, frame);
  RwFrameDirtyMark(frame);
  return frame;
}

Frame* RwFrameRootsRefresh(Frame* frame) {
  auto* parent = static_cast<Frame*>(frame->header.parent);
  RootsSet(frame, parent ? parent->root : frame);
  return frame;
}

Frame* RwFrameTranslationApply(Frame* frame, const Vector3* offset, int32_t mode) {
  return FrameApplied(frame, RwMatrixTranslationApply(&frame->modelling, offset, mode));
}

Frame* RwFrameRotationApply(Frame* frame, const Vector3* axis, float degrees, int32_t mode) {
  return FrameApplied(frame, RwMatrixRotationApply(&frame->modelling, axis, degrees, mode));
}

Frame* RwFrameScaleApply(Frame* frame, const Vector3* scale, int32_t mode) {
  return FrameApplied(frame, RwMatrixScaleApply(&frame->modelling, scale, mode));
}

Frame* RwFrameMatrixApply(Frame* frame, const Matrix* matrix, int32_t mode) {
  return FrameApplied(frame, RwMatrixCombine(&frame->modelling, matrix, mode));
}

Frame* RwFrameIdentityReset(Frame* frame) {
  // The old flags are saved and merged back, so the reset adds the orthonormal and identity flags
  // without losing any that were set.
  uint32_t flags = frame->modelling.flags;
  RwMatrixSetIdentity(&frame->modelling);
  frame->modelling.flags = flags | RwMatrixOrthonormal | RwMatrixIdentity;
  return RwFrameDirtyMark(frame);
}

// Visits direct children only. The next pointer is read first, so the callback may unlink or free
// the child it is given; a null return ends the walk.
Frame* RwFrameVisitChildren(Frame* frame, Frame* (*callback)(Frame*, void*), void* data) {
  Frame* c = frame->child;
  while (c) {
    Frame* next = c->next;
    if (!callback(c, data)) break;
    c = next;
  }
  return frame;
}

Frame* RwFrameForAllObjects(Frame* frame, void* (*callback)(void*, void*), void* data) {
  RwLink* head = &frame->objects;
  for (RwLink* link = head->next; link != head;) {
    RwLink* next = link->next;  // the callback may detach its object
    if (!callback(RwObjectFromFrameLink(link), data)) break;
    link = next;
  }
  return frame;
}

Frame* RwFrameCloneHierarchy(Frame* frame) {
  if (!FrameFreeList()) {
    RwErrorPostCode(RwCoreId, RwErrNotRunning);
    return nullptr;
  }
  Frame* clone = CloneOne(frame, nullptr);
  if (!clone) return nullptr;
  // These flags came over with the source's header, but the clone's own link is on no list, so
  // they are cleared before the clone is marked.
  clone->header.privateFlags &= uint8_t(~(RwFrameHierarchyStale | RwFrameHierarchySync));
  RwFrameDirtyMark(clone);
  return clone;
}
