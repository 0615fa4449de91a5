// Extension chunks: one inner chunk per plugin, headed by the plugin identifier.
#include <climits>

#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/src/plcore/batkreg.h"

namespace {

constexpr uint32_t kHeaderSize = 12;

ExtensionEntry* Find(const ExtensionRegistry* registry, uint32_t pluginId) {
  for (ExtensionEntry* e = registry->firstEntry; e; e = e->next) {
    if (uint32_t(e->pluginId) == pluginId) return e;
  }
  return nullptr;
}

// The size a plugin writes for an object; only plugins that can write count.
int32_t WrittenSize(const ExtensionEntry* e, const void* object) {
  if (!e->sizeCallback || !e->writeCallback) return 0;
  int32_t size = e->sizeCallback(object, e->offset, e->dataSize);
  return size > 0 ? size : 0;
}

// Reads the next inner header of a body with `remaining` bytes left; an inner chunk
// that does not fit in what remains is refused before anything of it is read.
bool InnerHeaderGet(Stream* stream, uint32_t* remaining, uint32_t* type, uint32_t* length) {
  if (*remaining < kHeaderSize) {
    RwErrorPostCode(RwCoreId, RwErrPastEnd);
    return false;
  }
  if (!RwStreamChunkHeaderGet(stream, type, length, nullptr, nullptr)) return false;
  *remaining -= kHeaderSize;
  if (*length > *remaining || *length > uint32_t(INT32_MAX)) {
    RwErrorPostCode(RwCoreId, RwErrPastEnd);
    return false;
  }
  *remaining -= *length;
  return true;
}

}  // namespace

ExtensionRegistry* RwExtensionChunkRead(ExtensionRegistry* registry, Stream* stream, void* object) {
  uint32_t remaining = 0;
  if (!RwStreamChunkSeek(stream, RwChunkExtension, &remaining, nullptr)) return nullptr;
  while (remaining > 0) {
    uint32_t type = 0, length = 0;
    if (!InnerHeaderGet(stream, &remaining, &type, &length)) return nullptr;
    ExtensionEntry* e = Find(registry, type);
    if (e && e->readCallback) {
      uint32_t start = stream->moved;
      if (!e->readCallback(stream, int32_t(length), object, e->offset, e->dataSize)) return nullptr;
      // Go on at the inner chunk's end whatever the plugin consumed; a plugin that
      // read past its data has eaten the next chunk, so the object is refused.
      uint32_t used = stream->moved - start;
      if (used > length) {
        RwErrorPostCode(RwCoreId, RwErrPastEnd);
        return nullptr;
      }
      if (used < length && !RwStreamBytesSkip(stream, length - used)) return nullptr;
    } else if (!RwStreamBytesSkip(stream, length)) {
      return nullptr;
    }
  }
  for (ExtensionEntry* e = registry->firstEntry; e; e = e->next) {
    if (e->alwaysCallback && !e->alwaysCallback(object, e->offset, e->dataSize)) return nullptr;
  }
  return registry;
}

int32_t RwExtensionChunkSize(const ExtensionRegistry* registry, const void* object) {
  int64_t total = 0;
  for (ExtensionEntry* e = registry->firstEntry; e; e = e->next) {
    int32_t size = WrittenSize(e, object);
    if (size > 0) total += int64_t(size) + kHeaderSize;
  }
  return total > INT32_MAX ? INT32_MAX : int32_t(total);
}

ExtensionRegistry* RwExtensionChunkWrite(ExtensionRegistry* registry, Stream* stream, const void* object) {
  int32_t total = RwExtensionChunkSize(registry, object);
  if (!RwStreamChunkHeadPut(stream, RwChunkExtension, uint32_t(total), RwLibraryVersion, RwLibraryBuild)) {
    return nullptr;
  }
  for (ExtensionEntry* e = registry->firstEntry; e; e = e->next) {
    int32_t size = WrittenSize(e, object);
    if (size <= 0) continue;
    if (!RwStreamChunkHeadPut(stream, uint32_t(e->pluginId), uint32_t(size), RwLibraryVersion,
                              RwLibraryBuild)) {
      return nullptr;
    }
    if (!e->writeCallback(stream, size, object, e->offset, e->dataSize)) return nullptr;
  }
  return registry;
}

ExtensionRegistry* RwExtensionChunkSkip(ExtensionRegistry* registry, Stream* stream) {
  uint32_t remaining = 0;
  if (!RwStreamChunkSeek(stream, RwChunkExtension, &remaining, nullptr)) return nullptr;
  while (remaining > 0) {
    uint32_t type = 0, length = 0;
    if (!InnerHeaderGet(stream, &remaining, &type, &length)) return nullptr;
    if (!RwStreamBytesSkip(stream, length)) return nullptr;
  }
  return registry;
}
