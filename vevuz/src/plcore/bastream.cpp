/*
 * Reads, writes and skips bytes through one record type, whether they live in a file, a memory
 * block or behind caller callbacks. Opening the module creates a pool of stream records and keeps
 * it in the engine's statics; bind takes a record and fills it by kind, and unbind settles who
 * owns the file or block and gives the record back. Each operation switches on the stream's kind.
 * Failures are reported by the return value, in most cases with an error code posted, and the
 * module must be open before a bind.
 */
#include "vevuz/src/plcore/bastream.h"

#include <cstring>

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

constexpr int32_t kStreamsPerBlock = 10;
constexpr uint32_t kMemoryStep = 512;

// Where the module's statics lie; negative until the first open.
int32_t moduleOffset = -1;
int32_t openCount = 0;

// Returns null while the module is closed, so bind can report it instead of reading statics that
// are not there.
FreeList* StreamList() {
  if (moduleOffset < 0 || openCount <= 0) return nullptr;
  return *static_cast<FreeList**>(RwEngineStatics(moduleOffset));
}

FileFunctions& Files() { return RwEngineInstance->fileFunctions; }
MemoryFunctions& Memory() { return RwEngineInstance->memoryFunctions; }

void Post(int32_t code) { RwErrorPostCode(RwCoreId, code); }

// Sets every field but freeOnClose, since a record from the pool may still hold an earlier
// stream's values.
bool RwStreamInit(Stream* s, int32_t kind, int32_t access, const void* data) {
  s->kind = kind;
  s->access = access;
  s->file = nullptr;
  s->position = 0;
  s->size = 0;
  s->memory = nullptr;
  s->callbacks = StreamCallbacks{};
  s->moved = 0;
  switch (kind) {
    case RwStreamKindFile:
      // Asking for the position serves as a test that the handle is usable.
      if (!data || Files().tell(const_cast<void*>(data)) == -1) return false;
      s->file = const_cast<void*>(data);
      return true;
    case RwStreamKindFileName: {
      const char* mode = access == RwStreamRead ? "rb" : access == RwStreamWrite ? "wb" : access == RwStreamAppend ? "ab" : nullptr;
      if (!mode) {
        Post(RwErrStreamAccess);
        return false;
      }
      s->file = data ? Files().open(static_cast<const char*>(data), mode) : nullptr;
      if (!s->file) {
        Post(RwErrorCodeMake(RwErrFileOpen, data));
        return false;
      }
      return true;
    }
    case RwStreamKindMemory: {
      auto* mem = static_cast<const StreamMemory*>(data);
      // Write access ignores data: memory stays null and size 0 until the first put.
      if (access == RwStreamWrite) return true;  // the block comes with the first write
      if ((access != RwStreamRead && access != RwStreamAppend)) {
        Post(RwErrStreamAccess);
        return false;
      }
      if (!mem) {
        Post(RwErrBadArgument);
        return false;
      }
      // The block is used in place, not copied, so it must outlive a read stream. For append it
      // must come from the memory table, because a put may resize it.
      s->memory = mem->start;
      s->size = mem->length;
      // Append starts at the end, where position equals size, so the first put of any bytes has to
      // grow the block.
      s->position = access == RwStreamAppend ? mem->length : 0;
      return true;
    }
    case RwStreamKindCallbacks:
      if (!data) {
        Post(RwErrBadArgument);
        return false;
      }
      // The callback table is copied, so the caller's struct may go away after the bind; what
      // userData points to must stay.
      s->callbacks = *static_cast<const StreamCallbacks*>(data);
      return true;
    default:
      Post(RwErrStreamKind);
      return false;
  }
}

}  // namespace

// The pool is made before any module state changes, so a failed open leaves the module closed.
void* RwStreamModuleOpen(void* engine, int32_t offset, int32_t) {
  FreeList* list = RwFreeListMake(sizeof(Stream), kStreamsPerBlock, 0);
  if (!list) return nullptr;
  moduleOffset = offset;
  *static_cast<FreeList**>(RwEngineStatics(offset)) = list;
  ++openCount;
  return engine;
}

void* RwStreamModuleClose(void* engine, int32_t offset, int32_t) {
  auto** slot = static_cast<FreeList**>(RwEngineStatics(offset));
  RwFreeListDispose(*slot);
  *slot = nullptr;
  // Once the count is back at 0, StreamList yields null and binds are refused.
  --openCount;
  return engine;
}

Stream* RwStreamBind(int32_t kind, int32_t access, const void* data) {
  FreeList* list = StreamList();
  if (!list) {
    Post(RwErrNotRunning);
    return nullptr;
  }
  auto* s = static_cast<Stream*>(RwEngineInstance->entryTake(list));
  if (!s) return nullptr;
  if (!RwStreamInit(s, kind, access, data)) {
    // A failed bind must return the record, or the pool would lose one entry each time.
    RwEngineInstance->entryGive(list, s);
    return nullptr;
  }
  // Marks the record as the pool's. Unbind leaves a Stream with 0 here to its owner.
  s->freeOnClose = 1;
  return s;
}

// Closes what the stream itself opened and hands a written block to the caller through memoryOut,
// who must then free it with the memory table's free.
bool RwStreamUnbind(Stream* s, StreamMemory* memoryOut) {
  if (!s) return false;
  bool ok = true;
  switch (s->kind) {
    case RwStreamKindFile:
      break;  // the caller's file stays open
    case RwStreamKindFileName:
      ok = Files().close(s->file) == 0;
      break;
    case RwStreamKindMemory:
      if (s->access == RwStreamWrite || s->access == RwStreamAppend) {
        if (memoryOut) {
          // The block now belongs to the caller; its length is what was written.
          memoryOut->start = s->memory;
          memoryOut->length = s->position;
        } else if (s->access == RwStreamWrite) {
          Memory().free(s->memory);  // nobody asked for it: do not leak it
        }
      }
      break;
    case RwStreamKindCallbacks:
      if (s->callbacks.close) s->callbacks.close(s->callbacks.userData);
      break;
    default:
      Post(RwErrStreamKind);
      return false;
  }
  if (s->freeOnClose) {
    if (FreeList* list = StreamList()) RwEngineInstance->entryGive(list, s);
  }
  // A failed close shows in the result, but the record has gone back all the same, so the stream
  // must not be used again.
  return ok;
}

// Returns the bytes delivered, which may be fewer than asked for; a short read still copies and
// counts what was there.
uint32_t RwStreamBytesGet(Stream* s, void* buffer, uint32_t n) {
  uint32_t got = 0;
  switch (s->kind) {
    case RwStreamKindFile:
    case RwStreamKindFileName:
      got = uint32_t(Files().read(buffer, 1, n, s->file));
      // A short count alone does not say why, so eof tells the end of the file from a read
      // failure.
      if (got < n) Post(Files().eof(s->file) ? RwErrPastEnd : RwErrReadShort);
      break;
    case RwStreamKindMemory: {
      uint32_t left = s->position <= s->size ? s->size - s->position : 0;
      got = n;
      if (left < n) {
        Post(RwErrPastEnd);
        got = left;
      }
      if (got) std::memcpy(buffer, s->memory + s->position, got);
      s->position += got;
      break;
    }
    case RwStreamKindCallbacks:
      got = s->callbacks.read ? s->callbacks.read(s->callbacks.userData, buffer, n) : 0;
      // Caps a callback that reports more than was asked for, so moved cannot run ahead of the
      // request.
      if (got > n) got = n;
      break;
    default:
      Post(RwErrStreamKind);
      return 0;
  }
  // Skips add to the same counter, so a reader can measure a chunk whichever way it passes over
  // it.
  s->moved += got;
  return got;
}

Stream* RwStreamBytesPut(Stream* s, const void* buffer, uint32_t n) {
  switch (s->kind) {
    case RwStreamKindFile:
    case RwStreamKindFileName:
      if (Files().write(buffer, 1, n, s->file) < n) {
        Post(RwErrWriteShort);
        return nullptr;
      }
      return s;
    case RwStreamKindMemory: {
      // A stream bound for reading wraps the caller's block, which need not come
      // from the memory table: it is never written or resized.
      if (s->access == RwStreamRead) {
        Post(RwErrStreamAccess);
        return nullptr;
      }
      if (!s->memory) {
        s->memory = static_cast<uint8_t*>(Memory().alloc(kMemoryStep));
        if (!s->memory) {
          Post(RwErrorCodeMake(RwErrNoMemory, kMemoryStep));
          return nullptr;
        }
        s->size = kMemoryStep;
      }
      if (s->size - s->position < n) {
        // Grows by the request or by 512, whichever is larger. At size 512 and position 3, a put
        // of 600 gives 1112; at 1112 of 1112, a put of 1 gives 1624. Adding at least n to the old
        // size leaves room for n at any position within it. The 64-bit sum keeps the limit check
        // from wrapping.
        uint64_t grown = uint64_t(s->size) + (n >= kMemoryStep ? n : kMemoryStep);
        if (grown > UINT32_MAX) {
          Post(RwErrorCodeMake(RwErrNoMemory, grown));
          return nullptr;
        }
        auto* block = static_cast<uint8_t*>(Memory().resize(s->memory, size_t(grown)));
        // The stream still holds its old block and position here, so what was written before can
        // still be handed back at unbind.
        if (!block) {
          Post(RwErrorCodeMake(RwErrNoMemory, grown));
          return nullptr;
        }
        s->memory = block;
        s->size = uint32_t(grown);
      }
      if (n) std::memcpy(s->memory + s->position, buffer, n);
      s->position += n;
      return s;
    }
    case RwStreamKindCallbacks:
      return s->callbacks.write && s->callbacks.write(s->callbacks.userData, buffer, n) ? s : nullptr;
    default:
      Post(RwErrStreamKind);
      return nullptr;
  }
}

Stream* RwStreamBytesSkip(Stream* s, uint32_t n) {
  // Comes before the switch, so a skip of zero succeeds for any kind and touches neither file nor
  // callbacks.
  if (n == 0) return s;
  switch (s->kind) {
    case RwStreamKindFile:
    case RwStreamKindFileName:
      // The file functions seek by a signed 32-bit offset: larger skips go in steps.
      for (uint32_t left = n; left > 0;) {
        // A skip of 0xFFFFFFFF takes three seeks: two of 0x7FFFFFFF and one of 1.
        uint32_t step = left > uint32_t(INT32_MAX) ? uint32_t(INT32_MAX) : left;
        if (Files().seek(s->file, int32_t(step), RwFileSeekCurrent) != 0) {
          if (Files().eof(s->file)) Post(RwErrPastEnd);
          return nullptr;
        }
        left -= step;
      }
      break;
    case RwStreamKindMemory:
      // Compare with what is left so that position + n cannot wrap.
      if (s->position > s->size || n > s->size - s->position) {
        // A skip past the end leaves the stream at its end, so later reads deliver nothing; moved
        // is not advanced.
        s->position = s->size;
        Post(RwErrPastEnd);
        return nullptr;
      }
      s->position += n;
      break;
    case RwStreamKindCallbacks:
      if (!s->callbacks.skip || !s->callbacks.skip(s->callbacks.userData, n)) return nullptr;
      break;
    default:
      Post(RwErrStreamKind);
      return nullptr;
  }
  s->moved += n;
  return s;
}

uint32_t RwStreamBytesLeft(const Stream* s) {
  if (s->kind != RwStreamKindMemory) return UINT32_MAX;
  return s->position <= s->size ? s->size - s->position : 0;
}
