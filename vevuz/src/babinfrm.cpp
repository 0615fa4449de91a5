// Frame list chunk: a plain-data chunk {count, count x 56-byte records}, then one
// extension chunk per frame.
#include <cstring>

#include "vevuz/src/baframe.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/bastream.h"

namespace {

struct FrameRecord {
  float right[3];
  float up[3];
  float at[3];
  float pos[3];
  int32_t parentIndex;
  uint32_t unused;
};
static_assert(sizeof(FrameRecord) == 56, "frame list record is 56 bytes");

// Frees the frames made so far (children before their parents) and the array.
FrameList* Abandon(FrameList* list, int32_t made) {
  for (int32_t i = made - 1; i >= 0; --i) RwFrameFree(list->frames[i]);
  RwEngineInstance->memoryFunctions.free(list->frames);
  list->frames = nullptr;
  list->count = 0;
  return nullptr;
}

}  // namespace

FrameList* RwFrameListChunkRead(Stream* stream, FrameList* list) {
  list->frames = nullptr;
  list->count = 0;
  uint32_t length = 0;
  if (!RwStreamChunkSeek(stream, RwChunkStruct, &length, nullptr)) return nullptr;
  int32_t count = 0;
  if (length < sizeof(count) || RwStreamBytesGet(stream, &count, sizeof(count)) != sizeof(count)) {
    RwErrorPostCode(RwCoreId, RwErrReadShort);
    return nullptr;
  }
  RwWordFromFileOrder(reinterpret_cast<uint32_t*>(&count));
  // The count must fit in the body it heads, and the body in what the stream holds.
  uint32_t bodyLeft = length - uint32_t(sizeof(count));
  if (count < 0 || uint64_t(count) * sizeof(FrameRecord) > bodyLeft || bodyLeft > RwStreamBytesLeft(stream)) {
    RwErrorPostCode(RwCoreId, RwErrPastEnd);
    return nullptr;
  }
  if (count > 0) {
    size_t bytes = size_t(count) * sizeof(Frame*);
    list->frames = static_cast<Frame**>(RwEngineInstance->memoryFunctions.alloc(bytes));
    if (!list->frames) {
      RwErrorPostCode(RwCoreId, RwErrorCodeMake(RwErrNoMemory, bytes));
      return nullptr;
    }
  }
  list->count = count;
  for (int32_t i = 0; i < count; ++i) {
    FrameRecord r;
    if (RwStreamBytesGet(stream, &r, sizeof(r)) != sizeof(r)) {
      RwErrorPostCode(RwCoreId, RwErrReadShort);
      return Abandon(list, i);
    }
    RwWordsFromFileOrder(&r, sizeof(r));
    // A parent must be a frame already read: anything else could only point
    // outside the list or make a cycle.
    if (r.parentIndex >= i) {
      RwErrorPostCode(RwCoreId, RwErrBadArgument);
      return Abandon(list, i);
    }
    Frame* frame = RwFrameMake();
    if (!frame) return Abandon(list, i);
    Matrix& m = frame->modelling;
    std::memcpy(&m.right, r.right, 12);
    std::memcpy(&m.up, r.up, 12);
    std::memcpy(&m.at, r.at, 12);
    std::memcpy(&m.pos, r.pos, 12);
    bool orthonormal = RwMatrixNormalError(&m) <= 0.01f && RwMatrixOrthogonalError(&m) <= 0.01f &&
                       RwMatrixDeterminant(&m) >= 0.99f;
    m.flags &= orthonormal ? ~RwMatrixIdentity : ~(RwMatrixIdentity | RwMatrixOrthonormal);
    list->frames[i] = frame;
    if (r.parentIndex >= 0) {
      RwFrameAddChild(list->frames[r.parentIndex], frame);
    } else {
      // The modelling matrix was written directly: mark it like any edit, or a root
      // would keep an identity world matrix until its next edit.
      RwFrameDirtyMark(frame);
    }
  }
  uint32_t excess = bodyLeft - uint32_t(count) * uint32_t(sizeof(FrameRecord));
  if (excess && !RwStreamBytesSkip(stream, excess)) return Abandon(list, count);
  for (int32_t i = 0; i < count; ++i) {
    if (!RwExtensionChunkRead(RwFrameRegistryGet(), stream, list->frames[i])) return Abandon(list, count);
  }
  return list;
}

FrameList* RwFrameListRelease(FrameList* list) {
  if (list->count != 0) RwEngineInstance->memoryFunctions.free(list->frames);
  list->frames = nullptr;
  list->count = 0;
  return list;
}
