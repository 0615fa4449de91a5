// Frames: transform hierarchy nodes with a lazily synced world matrix, the objects
// that hang on them, and the frame list chunk.
#pragma once

#include "vevuz/src/plcore/batkreg.h"
#include "vevuz/src/plcore/batype.h"

// Dirty bits in a frame's privateFlags.
constexpr uint8_t RwFrameHierarchyStale = 0x1;  // root only: world matrices stale, root queued
constexpr uint8_t RwFrameHierarchySync = 0x2;   // root only: objects must be synced, root queued
constexpr uint8_t RwFrameModellingDirty = 0x4;  // this frame's matrix changed
constexpr uint8_t RwFrameObjectsDirty = 0x8;    // this frame's objects must be synced

struct Frame {
  ObjectHeader header;  // type 0; parent is the parent frame
  RwLink dirtyLink;     // in the engine's dirty list while the frame is a queued root
  Matrix modelling;     // relative to the parent
  Matrix world;         // valid after sync
  RwLink objects;       // ring of FramedObjects, newest first
  Frame* child;
  Frame* next;
  Frame* root;
  // plugin data follows at the frame registry's offsets
};

// Head of every object that hangs on a frame (cameras, lights, atomics).
struct FramedObject {
  ObjectHeader header;  // parent: the frame
  RwLink frameLink;     // in the frame's objects ring; null or self-linked when in none
  void* (*syncCallback)(void* object);
};

struct FrameList {
  Frame** frames;
  int32_t count;
};

Frame* RwFrameMake();
// Initialises a record; null (constructors undone) when a plugin constructor fails.
Frame* RwFrameInit(Frame* frame);
bool RwFrameFree(Frame* frame);
bool RwFrameHierarchyFree(Frame* frame);
Frame* RwFrameAddChild(Frame* parent, Frame* child);
// Published hierarchy edits and visits.
Frame* RwFrameRemoveChild(Frame* frame);
Frame* RwFrameTranslationApply(Frame* frame, const Vector3* offset, int32_t mode);
Frame* RwFrameRotationApply(Frame* frame, const Vector3* axis, float degrees, int32_t mode);
Frame* RwFrameScaleApply(Frame* frame, const Vector3* scale, int32_t mode);
Frame* RwFrameMatrixApply(Frame* frame, const Matrix* matrix, int32_t mode);
Frame* RwFrameIdentityReset(Frame* frame);
Frame* RwFrameDirtyMark(Frame* frame);
int32_t RwFrameDirtyTest(const Frame* frame);
Matrix* RwFrameWorldMatrixGet(Frame* frame);
bool RwFramesSyncAll();
Frame* RwFrameVisitChildren(Frame* frame, Frame* (*callback)(Frame* child, void* data), void* data);
// Published: visits the objects hung on a frame.
Frame* RwFrameForAllObjects(Frame* frame, void* (*callback)(void* object, void* data), void* data);
Frame* RwFrameCloneHierarchy(Frame* frame);
Frame* RwFrameRootsRefresh(Frame* frame);

ExtensionRegistry* RwFrameRegistryGet();
int32_t RwFrameExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                 RwObjectCallback destructor, RwCopyCallback copier);
int32_t RwFrameExtensionStreamSet(int32_t pluginId, RwStreamReadCallback read, RwStreamWriteCallback write,
                                  RwStreamSizeCallback size);

Frame* RwObjectFrameSet(void* object, Frame* frame);
void* RwObjectFrameUnlink(void* object);

// Reads a frame list chunk's body (its header already read). On failure every frame
// made so far is freed and the list is left empty.
FrameList* RwFrameListChunkRead(Stream* stream, FrameList* list);
FrameList* RwFrameListRelease(FrameList* list);

void* RwFrameModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwFrameModuleClose(void* engine, int32_t offset, int32_t size);
