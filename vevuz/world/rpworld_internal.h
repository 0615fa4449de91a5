// Pieces the world library's files share and nobody else calls.
#pragma once

#include <utility>

#include "vevuz/src/baframe_internal.h"
#include "vevuz/world/rpworld.h"

// Module steps kept beside the code they serve.
bool RpMeshModuleOpen();
void RpMeshModuleClose();
bool RpWorldModuleOpen();
void RpWorldModuleClose();
bool RpTiesInstall();

// Mesh stream callbacks of geometries and world sectors (plugin 0x50E).
Stream* RpGeometryMeshRead(Stream* stream, int32_t length, void* object, int32_t offset, int32_t size);
Stream* RpGeometryMeshWrite(Stream* stream, int32_t length, const void* object, int32_t offset, int32_t size);
int32_t RpGeometryMeshSize(const void* object, int32_t offset, int32_t size);
Stream* RpSectorMeshRead(Stream* stream, int32_t length, void* object, int32_t offset, int32_t size);
Stream* RpSectorMeshWrite(Stream* stream, int32_t length, const void* object, int32_t offset, int32_t size);
int32_t RpSectorMeshSize(const void* object, int32_t offset, int32_t size);

// Record memory through the engine's tables.
inline MemoryFunctions& RpMemory() { return RwEngineInstance->memoryFunctions; }
inline void* RpRecordTake(FreeList* list) { return list ? RwEngineInstance->entryTake(list) : nullptr; }
inline void RpRecordGive(FreeList* list, void* record) { RwEngineInstance->entryGive(list, record); }

// A ring link that is in no ring.
inline bool RpLinkAlone(const RwLink* link) { return link->next == nullptr || link->next == link; }
inline void RpLinkClear(RwLink* link) { link->next = link->prev = nullptr; }
inline void RpLinkDetach(RwLink* link) {
  if (!RpLinkAlone(link)) RwLinkUnlink(link);
}

// Reads a STRUCT chunk of an exact body length (a longer or shorter one fails the
// read with 0x8000001a); `length` out gets the body length when not null.
bool RpStructRead(Stream* stream, void* body, uint32_t minimum, uint32_t maximum, uint32_t* length,
                  uint32_t* version);

// Reads exactly `bytes` (words in file order); false on a short read (0x8000001a).
inline bool RpBytesRead(Stream* stream, void* out, uint32_t bytes) {
  if (RwStreamBytesGet(stream, out, bytes) == bytes) return true;
  RwErrorPostCode(RwWorldId, RwErrReadShort);
  return false;
}

// Walks a sector tree from its root with an explicit stack. At a plane sector
// `plane(p)` gives {the child to visit now, the child to visit after that subtree}
// (either may be null); at an atomic sector `leaf(s)` returns false to stop. A tree
// deeper than the stack posts 0x80000013 and ends the walk; false then or when stopped.
constexpr int32_t RpSectorStackDepth = 256;
typedef std::pair<RpSectorObj*, RpSectorObj*> RpSectorNext;
template <typename PlaneFn, typename LeafFn>
bool RpSectorTreeWalk(RpSectorObj* root, PlaneFn&& plane, LeafFn&& leaf) {
  RpSectorObj* stack[RpSectorStackDepth];
  int32_t depth = 0;
  RpSectorObj* s = root;
  while (s || depth > 0) {
    if (!s) {
      s = stack[--depth];
      continue;
    }
    if (s->type < 0) {
      if (!leaf(RpSectorAsAtomic(s))) return false;
      s = nullptr;
      continue;
    }
    RpSectorNext next = plane(RpSectorAsPlane(s));
    if (next.second) {
      if (depth == RpSectorStackDepth) {
        RwErrorPostCode(RwWorldId, RwErrNoMemory);
        return false;
      }
      stack[depth++] = next.second;
    }
    s = next.first;
  }
  return true;
}
