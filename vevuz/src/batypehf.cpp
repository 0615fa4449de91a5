// Objects that hang on frames.
#include "vevuz/src/baframe.h"
#include "vevuz/src/baframe_internal.h"

// A link that is null or points to itself counts as detached and is skipped. header.parent stays
// as it was.
void* RwObjectFrameUnlink(void* object) {
  auto* o = static_cast<FramedObject*>(object);
  if (o->frameLink.next && o->frameLink.next != &o->frameLink) RwLinkUnlink(&o->frameLink);
  return object;
}

// Leaves the old frame's list before joining the new one; a null frame only detaches.
Frame* RwObjectFrameSet(void* object, Frame* frame) {
  auto* o = static_cast<FramedObject*>(object);
  if (o->header.parent) RwObjectFrameUnlink(o);
  o->header.parent = frame;
  if (frame) {
    RwLinkInsertFront(&frame->objects, &o->frameLink);
    RwFrameDirtyMark(frame);
  }
  return frame;
}
