/*
 * Reads and writes chunks: a 12-byte header of type, body length and library stamp, then the body.
 * Words pass through one byte-order conversion, so files are little-endian on either kind of host.
 * The seek and string readers walk from header to header and skip bodies by their length, which
 * works only if the stream stands at a header when they start. Bodies are then read with the
 * length that the header gave, and excess bytes are consumed so that the next header follows.
 * Failures come back as null or false with an error posted.
 */
#include "vevuz/src/plcore/babinary.h"

#include <bit>
#include <cstring>

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bastream.h"

namespace {

// Sizes of the stack buffers for piecewise copying. The word piece must stay a multiple of 4 and
// the unicode piece even, or a word or a character pair would be split between two pieces.
constexpr uint32_t kWordPiece = 256;
constexpr uint32_t kStringPiece = 64;
constexpr uint32_t kUnicodePiece = 128;

// Its own inverse, so the same function serves reading and writing.
uint32_t Swap(uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    return v;
  } else {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
  }
}

void Post(int32_t code) { RwErrorPostCode(RwCoreId, code); }


// Reads a type-2 body of `length` bytes: keeps at most keep bytes in dest.
bool ReadPlain(Stream* stream, uint32_t length, char* dest, uint32_t keep) {
  uint8_t piece[kStringPiece];
  uint32_t done = 0;
  while (done < length) {
    uint32_t n = length - done < kStringPiece ? length - done : kStringPiece;
    if (RwStreamBytesGet(stream, piece, n) != n) {
      Post(RwErrReadShort);
      return false;
    }
    // Reading goes on after dest is full, so the stream still ends at the end of the body. With
    // length 100 and keep 70 the pieces are 64 and 36 bytes, and the second one copies only 6.
    if (done < keep) std::memcpy(dest + done, piece, keep - done < n ? keep - done : n);
    done += n;
  }
  return true;
}

// Reads a type-0x13 body of `length` bytes: keeps the low byte of each pair.
bool ReadUnicode(Stream* stream, uint32_t length, char* dest, uint32_t keep) {
  uint8_t piece[kUnicodePiece];
  uint32_t done = 0;
  while (done < length) {
    uint32_t n = length - done < kUnicodePiece ? length - done : kUnicodePiece;
    if (RwStreamBytesGet(stream, piece, n) != n) {
      Post(RwErrReadShort);
      return false;
    }
    for (uint32_t i = 0; i < n; i += 2) {
      // Earlier pieces are full and even-sized, so the low byte of a pair is at an even i. An odd
      // length ends in a lone byte that counts as a character of its own, as RwStringChunkRead
      // assumes for its size.
      uint32_t c = (done + i) / 2;
      if (c < keep) dest[c] = char(piece[i]);
    }
    done += n;
  }
  return true;
}

}  // namespace

uint32_t RwChunkStampMake(uint32_t version, uint32_t build) {
  // Bits 8 to 17 of the version, less 0x30000, go to the top, its low 6 bits to bits 16 to 21, the
  // build to the lower half. For 0x33002 and 0xFFFF: 0x3000 << 14 is 0x0C000000, 2 << 16 is
  // 0x20000, together 0x0C02FFFF. Bits 6 and 7 of the version are not stored.
  return (((version - 0x30000u) & 0x3FF00u) << 14) | ((version & 0x3Fu) << 16) | (build & 0xFFFFu);
}

uint32_t RwChunkStampVersion(uint32_t stamp) {
  // A non-zero upper half marks the packed form. An old-style stamp holds only the version without
  // its last two hex digits: 0x310 gives 0x31000.
  if (stamp & 0xFFFF0000u) return (((stamp >> 14) & 0x3FF00u) + 0x30000u) | ((stamp >> 16) & 0x3Fu);
  return stamp << 8;  // old-style stamp
}

uint32_t RwChunkStampBuild(uint32_t stamp) { return (stamp & 0xFFFF0000u) ? (stamp & 0xFFFFu) : 0; }

bool RwChunkVersionAccepted(uint32_t version) { return version >= RwVersionOldest && version <= RwVersionNewest; }

ChunkHeader* RwChunkHeadToFileOrder(ChunkHeader* h) {
  RwWordsToFileOrder(h, sizeof(*h));
  return h;
}

ChunkHeader* RwChunkHeadFromFileOrder(ChunkHeader* h) {
  RwWordsFromFileOrder(h, sizeof(*h));
  return h;
}

void* RwWordsToFileOrder(void* words, uint32_t bytes) {
  auto* p = static_cast<uint8_t*>(words);
  // A tail of 1 to 3 bytes is left as it is. The memcpy calls allow words at an unaligned address.
  for (uint32_t i = 0; i + 4 <= bytes; i += 4) {
    uint32_t w;
    std::memcpy(&w, p + i, 4);
    w = Swap(w);
    std::memcpy(p + i, &w, 4);
  }
  return words;
}

void* RwWordsFromFileOrder(void* words, uint32_t bytes) { return RwWordsToFileOrder(words, bytes); }

uint32_t* RwWordFromFileOrder(uint32_t* word) {
  *word = Swap(*word);
  return word;
}

Stream* RwStreamChunkHeadPut(Stream* stream, uint32_t type, uint32_t length, uint32_t version, uint32_t build) {
  ChunkHeader h{type, length, RwChunkStampMake(version, build)};
  RwChunkHeadToFileOrder(&h);
  return RwStreamBytesPut(stream, &h, sizeof(h));
}

bool RwStreamChunkHeaderGet(Stream* stream, uint32_t* type, uint32_t* length, uint32_t* version,
                            uint32_t* build) {
  ChunkHeader h;
  // The outputs are written only after a complete header has arrived, so on failure the caller's
  // values are unchanged.
  if (RwStreamBytesGet(stream, &h, sizeof(h)) != sizeof(h)) {
    Post(RwErrReadShort);
    return false;
  }
  RwChunkHeadFromFileOrder(&h);
  if (type) *type = h.type;
  if (length) *length = h.length;
  if (version) *version = RwChunkStampVersion(h.stamp);
  if (build) *build = RwChunkStampBuild(h.stamp);
  return true;
}

Stream* RwStreamChunkInfoGet(Stream* stream, ChunkInfo* info) {
  if (!RwStreamChunkHeaderGet(stream, &info->type, &info->length, &info->version, &info->build)) return nullptr;
  info->isContainer = RwChunkIsContainer(info);
  return stream;
}

bool RwChunkIsContainer(const ChunkInfo* info) {
  uint32_t t = info->type;
  // In hex these are 0x05 to 0x0B, 0x0E to 0x10, 0x12, 0x14 and 0x1A of RwChunkType.
  return (t >= 5 && t <= 11) || (t >= 14 && t <= 16) || t == 18 || t == 20 || t == 26;
}

bool RwStreamChunkSeek(Stream* stream, uint32_t type, uint32_t* length, uint32_t* version) {
  for (;;) {
    uint32_t t = 0, len = 0, v = 0;
    if (!RwStreamChunkHeaderGet(stream, &t, &len, &v, nullptr)) return false;
    if (t == type) {
      // Only the chunk looked for must have an accepted version; those passed over may have any.
      // On success the stream stands at the first byte of the body.
      if (!RwChunkVersionAccepted(v)) {
        Post(RwErrVersion);
        return false;
      }
      if (length) *length = len;
      if (version) *version = v;
      return true;
    }
    if (!RwStreamBytesSkip(stream, len)) return false;
  }
}

Stream* RwStreamWordsPut(Stream* stream, const void* words, uint32_t bytes) {
  uint8_t piece[kWordPiece];
  auto* p = static_cast<const uint8_t*>(words);
  for (uint32_t done = 0; done < bytes;) {
    uint32_t n = bytes - done < kWordPiece ? bytes - done : kWordPiece;
    // Converts a copy, so the caller's words keep their host order.
    std::memcpy(piece, p + done, n);
    RwWordsToFileOrder(piece, n);
    if (!RwStreamBytesPut(stream, piece, n)) return nullptr;
    done += n;
  }
  return stream;
}

Stream* RwStreamBlockPut(Stream* stream, const void* bytes, uint32_t count) {
  RwStreamBytesPut(stream, bytes, count);  // its failure is posted there
  return stream;
}

Stream* RwStreamWordsGet(Stream* stream, void* words, uint32_t bytes) {
  uint32_t got = RwStreamBytesGet(stream, words, bytes);
  // A request for zero bytes succeeds, even at the end of the stream.
  if (bytes != 0 && got == 0) {
    Post(RwErrReadShort);
    return nullptr;
  }
  RwWordsFromFileOrder(words, got);
  return stream;
}

Stream* RwStreamBlockGet(Stream* stream, void* bytes, uint32_t count) {
  if (count != 0 && RwStreamBytesGet(stream, bytes, count) == 0) {
    Post(RwErrReadShort);
    return nullptr;
  }
  return stream;
}

bool RwStreamStructBodyGet(Stream* stream, uint32_t length, void* record, uint32_t recordSize) {
  // Cleared first, so fields that a shorter body does not reach read as zero.
  std::memset(record, 0, recordSize);
  uint32_t keep = length < recordSize ? length : recordSize;
  if (RwStreamBytesGet(stream, record, keep) != keep) {
    Post(RwErrReadShort);
    return false;
  }
  // A body longer than the record: the excess is skipped, never read into it.
  if (length > keep && !RwStreamBytesSkip(stream, length - keep)) {
    Post(RwErrReadShort);
    return false;
  }
  return true;
}

uint32_t RwStringChunkSize(const char* text) {
  size_t len = text ? std::strlen(text) : 0;
  // Rounds up to a multiple of 4 with room for at least one zero: length 3 gives 4, length 4 gives
  // 8. Null counts as length 0.
  return uint32_t((len + 4) & ~size_t(3));
}

Stream* RwStringChunkWrite(const char* text, Stream* stream) {
  if (!text) text = "";
  uint32_t len = uint32_t(std::strlen(text));
  uint32_t body = RwStringChunkSize(text);
  if (!RwStreamChunkHeadPut(stream, RwChunkString, body, RwLibraryVersion, RwLibraryBuild)) return nullptr;
  if (!RwStreamBytesPut(stream, text, len)) return nullptr;
  static const uint8_t zeros[4] = {0, 0, 0, 0};
  // The padding is 1 to 4 bytes, so four zeros are enough.
  return RwStreamBytesPut(stream, zeros, body - len);
}

char* RwStringChunkRead(char* buffer, uint32_t capacity, Stream* stream) {
  // A capacity of 0 would make capacity - 1 below wrap to a huge value. Without a buffer the
  // capacity is ignored.
  if (buffer && capacity == 0) {
    Post(RwErrBadArgument);
    return nullptr;
  }
  for (;;) {
    uint32_t type = 0, length = 0, version = 0;
    if (!RwStreamChunkHeaderGet(stream, &type, &length, &version, nullptr)) return nullptr;
    // Unlike RwStreamChunkSeek, this checks the version of each chunk on the way, even one that
    // would be skipped.
    if (!RwChunkVersionAccepted(version)) {
      Post(RwErrVersion);
      return nullptr;
    }
    if (type != RwChunkString && type != RwChunkUnicodeString) {
      if (!RwStreamBytesSkip(stream, length)) return nullptr;
      continue;
    }
    uint32_t chars = type == RwChunkString ? length : length / 2 + (length & 1);
    char* dest = buffer;
    // One byte is reserved for the terminator: capacity 5 keeps at most 4 characters. Without a
    // buffer all are kept, and the block gets the extra byte.
    uint32_t keep = buffer ? (chars < capacity - 1 ? chars : capacity - 1) : chars;
    if (!buffer) {
      if (length > RwStreamBytesLeft(stream)) {  // a lying length: refuse before allocating
        Post(RwErrPastEnd);
        return nullptr;
      }
      dest = static_cast<char*>(RwEngineInstance->memoryFunctions.alloc(size_t(chars) + 1));
      if (!dest) {
        Post(RwErrorCodeMake(RwErrNoMemory, chars + 1));
        return nullptr;
      }
    }
    bool ok = type == RwChunkString ? ReadPlain(stream, length, dest, keep) : ReadUnicode(stream, length, dest, keep);
    if (!ok) {
      // Only a block allocated here is freed; a caller's buffer stays the caller's.
      if (!buffer) RwEngineInstance->memoryFunctions.free(dest);
      return nullptr;
    }
    dest[keep] = 0;  // the text is terminated even when the chunk's own zero is missing
    return dest;
  }
}
