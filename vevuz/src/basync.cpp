// Dirty marking and hierarchy sync: edits only mark and queue the root; world
// matrices and attached objects are brought up to date in one pass.
#include "vevuz/src/baframe.h"
#include "vevuz/src/baframe_internal.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/bamatrix.h"

namespace {

constexpr uint8_t kQueued = RwFrameHierarchyStale | RwFrameHierarchySync;

void SyncObjects(Frame* frame) {
  RwLink* head = &frame->objects;
  for (RwLink* link = head->next; link != head;) {
    RwLink* next = link->next;
    FramedObject* object = RwObjectFromFrameLink(link);
    if (object->syncCallback) object->syncCallback(object);
    link = next;
  }
}

// Below a root: h carries the modelling-dirty bit inherited from the ancestors.
void SyncBelow(Frame* parent, uint32_t h, bool objects) {
  for (Frame* c = parent->child; c; c = c->next) {
    uint32_t hc = h | c->header.privateFlags;
    if (hc & RwFrameModellingDirty) RwMatrixProduct(&c->world, &c->modelling, &parent->world);
    if (objects) {
      SyncObjects(c);
      c->header.privateFlags &= uint8_t(~(RwFrameModellingDirty | RwFrameObjectsDirty));
    } else {
      c->header.privateFlags &= uint8_t(~RwFrameModellingDirty);
    }
    SyncBelow(c, hc, objects);
  }
}

void SyncObjectsBelow(Frame* parent) {
  for (Frame* c = parent->child; c; c = c->next) {
    SyncObjects(c);
    c->header.privateFlags &= uint8_t(~RwFrameObjectsDirty);
    SyncObjectsBelow(c);
  }
}

void SyncRoot(Frame* root) {
  uint32_t f = root->header.privateFlags;
  if (f & RwFrameHierarchyStale) {
    if (f & RwFrameModellingDirty) root->world = root->modelling;
    SyncObjects(root);
    SyncBelow(root, f & RwFrameModellingDirty, true);
  } else {
    SyncObjects(root);
    SyncObjectsBelow(root);
  }
  root->header.privateFlags &= 0xF0;
}

}  // namespace

void RwFrameDirtyUnqueue(Frame* frame) {
  if (frame->header.privateFlags & kQueued) {
    RwLinkUnlink(&frame->dirtyLink);
    frame->header.privateFlags &= uint8_t(~kQueued);
  }
}

Frame* RwFrameDirtyMark(Frame* frame) {
  Frame* r = frame->root;
  if ((r->header.privateFlags & kQueued) == 0) RwLinkInsertFront(&RwEngineInstance->dirtyFrames, &r->dirtyLink);
  r->header.privateFlags |= kQueued;
  frame->header.privateFlags |= RwFrameModellingDirty | RwFrameObjectsDirty;
  return frame;
}

int32_t RwFrameDirtyTest(const Frame* frame) { return frame->root->header.privateFlags & kQueued; }

bool RwFramesSyncAll() {
  RwLink* head = &RwEngineInstance->dirtyFrames;
  if (head->next == nullptr) RwLinkInit(head);
  // Detach the queue first: a sync callback that edits a frame queues it afresh.
  RwLink pending;
  RwLinkInit(&pending);
  if (head->next != head) {
    pending.next = head->next;
    pending.prev = head->prev;
    pending.next->prev = &pending;
    pending.prev->next = &pending;
    RwLinkInit(head);
  }
  while (pending.next != &pending) {
    Frame* root = RwFrameFromDirtyLink(pending.next);
    RwLinkUnlink(&root->dirtyLink);
    SyncRoot(root);
  }
  return true;
}

Matrix* RwFrameWorldMatrixGet(Frame* frame) {
  Frame* root = frame->root;
  uint32_t f = root->header.privateFlags;
  if (f & RwFrameHierarchyStale) {
    if (f & RwFrameModellingDirty) root->world = root->modelling;
    SyncBelow(root, f & RwFrameModellingDirty, false);
    // Objects are synced by the next RwFramesSyncAll: the root stays queued.
    root->header.privateFlags &= uint8_t(~(RwFrameHierarchyStale | RwFrameModellingDirty));
  }
  return &frame->world;
}
