// Helpers the world library's chunk readers share.
#include "vevuz/world/rpworld_internal.h"

bool RpStructRead(Stream* stream, void* body, uint32_t minimum, uint32_t maximum, uint32_t* length,
                  uint32_t* version) {
  uint32_t got = 0, v = 0;
  if (!RwStreamChunkSeek(stream, RwChunkStruct, &got, &v)) return false;
  // A body of another size than the form expects is refused, not read into a record
  // of the wrong size.
  if (got < minimum || got > maximum) {
    RwErrorPostCode(RwWorldId, RwErrReadShort);
    return false;
  }
  if (RwStreamBytesGet(stream, body, got) != got) {
    RwErrorPostCode(RwWorldId, RwErrReadShort);
    return false;
  }
  RwWordsFromFileOrder(body, got & ~3u);
  if (length) *length = got;
  if (version) *version = v;
  return true;
}

bool RpStreamSkipTo(Stream* stream, uint32_t end) {
  if (stream->moved > end) return false;
  return end == stream->moved || RwStreamBytesSkip(stream, end - stream->moved) != nullptr;
}
