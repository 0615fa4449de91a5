// The chunked binary format: 12-byte headers, library stamp, version window,
// value runs in file order, string chunks.
#pragma once

#include "vevuz/src/plcore/batype.h"

// Chunk type identifiers.
enum RwChunkType : uint32_t {
  RwChunkStruct = 0x01,
  RwChunkString = 0x02,
  RwChunkExtension = 0x03,
  RwChunkCamera = 0x05,
  RwChunkTexture = 0x06,
  RwChunkMaterial = 0x07,
  RwChunkMaterialList = 0x08,
  RwChunkAtomicSector = 0x09,
  RwChunkPlaneSector = 0x0A,
  RwChunkWorld = 0x0B,
  RwChunkMatrix = 0x0D,
  RwChunkFrameList = 0x0E,
  RwChunkGeometry = 0x0F,
  RwChunkClump = 0x10,
  RwChunkLight = 0x12,
  RwChunkUnicodeString = 0x13,
  RwChunkAtomic = 0x14,
  RwChunkNativeTexture = 0x15,
  RwChunkTexDictionary = 0x16,
  RwChunkGeometryList = 0x1A,
  RwChunkFaceMorph = 0x1E,
};

// Every writer writes this version and build (stamp 0x0C02FFFF).
constexpr uint32_t RwLibraryVersion = 0x33002;
constexpr uint32_t RwLibraryBuild = 0xFFFF;
constexpr uint32_t RwVersionOldest = 0x31000;
constexpr uint32_t RwVersionNewest = 0x33002;

// The file form of a header: three little-endian 32-bit words.
struct ChunkHeader {
  uint32_t type;
  uint32_t length;
  uint32_t stamp;
};
static_assert(sizeof(ChunkHeader) == 12, "chunk header is 12 bytes");

struct ChunkInfo {
  uint32_t type;
  uint32_t length;
  uint32_t version;
  uint32_t build;
  // Part of the decoded header the published chunk readers fill.
  bool isContainer;
};

uint32_t RwChunkStampMake(uint32_t version, uint32_t build);
uint32_t RwChunkStampVersion(uint32_t stamp);
uint32_t RwChunkStampBuild(uint32_t stamp);
bool RwChunkVersionAccepted(uint32_t version);

Stream* RwStreamChunkHeadPut(Stream* stream, uint32_t type, uint32_t length, uint32_t version,
                             uint32_t build);
bool RwStreamChunkSeek(Stream* stream, uint32_t type, uint32_t* length, uint32_t* version);
bool RwStreamChunkHeaderGet(Stream* stream, uint32_t* type, uint32_t* length, uint32_t* version,
                            uint32_t* build);
// Published chunk readers beside the header calls.
Stream* RwStreamChunkInfoGet(Stream* stream, ChunkInfo* info);
bool RwChunkIsContainer(const ChunkInfo* info);

Stream* RwStreamWordsPut(Stream* stream, const void* words, uint32_t bytes);
Stream* RwStreamBlockPut(Stream* stream, const void* bytes, uint32_t count);
Stream* RwStreamWordsGet(Stream* stream, void* words, uint32_t bytes);
// Published chunk reader: a plain-data chunk's body into a buffer.
Stream* RwStreamBlockGet(Stream* stream, void* bytes, uint32_t count);

// Reads a plain-data body of `length` bytes into a record of recordSize bytes: at
// most the record is kept (the rest is cleared), a longer body's excess is skipped.
// False (0x8000001A) when the stream delivers less than the body.
bool RwStreamStructBodyGet(Stream* stream, uint32_t length, void* record, uint32_t recordSize);

ChunkHeader* RwChunkHeadToFileOrder(ChunkHeader* header);
ChunkHeader* RwChunkHeadFromFileOrder(ChunkHeader* header);
void* RwWordsToFileOrder(void* words, uint32_t bytes);
void* RwWordsFromFileOrder(void* words, uint32_t bytes);
uint32_t* RwWordFromFileOrder(uint32_t* word);

// String chunks. The writer writes a type-2 chunk (null writes an empty text). The
// reader walks chunks to the first string chunk; into the buffer it keeps at most
// capacity - 1 bytes and terminates them; with no buffer it returns a new block of
// length + 1 bytes from the memory table. Null on failure.
Stream* RwStringChunkWrite(const char* text, Stream* stream);
char* RwStringChunkRead(char* buffer, uint32_t capacity, Stream* stream);
uint32_t RwStringChunkSize(const char* text);  // body length
