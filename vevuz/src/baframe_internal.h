// Helpers shared by the frame module's files.
#pragma once

#include <cstddef>

#include "vevuz/src/baframe.h"

inline void RwLinkInit(RwLink* link) { link->next = link->prev = link; }

inline void RwLinkUnlink(RwLink* link) {
  link->prev->next = link->next;
  link->next->prev = link->prev;
  RwLinkInit(link);
}

inline void RwLinkInsertFront(RwLink* head, RwLink* link) {
  link->next = head->next;
  link->prev = head;
  head->next->prev = link;
  head->next = link;
}

inline Frame* RwFrameFromDirtyLink(RwLink* link) {
  return reinterpret_cast<Frame*>(reinterpret_cast<char*>(link) - offsetof(Frame, dirtyLink));
}

inline FramedObject* RwObjectFromFrameLink(RwLink* link) {
  return reinterpret_cast<FramedObject*>(reinterpret_cast<char*>(link) - offsetof(FramedObject, frameLink));
}

// Takes a queued root out of the dirty list and clears its bits 0x3.
void RwFrameDirtyUnqueue(Frame* frame);
