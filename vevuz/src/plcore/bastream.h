// Byte streams over files, memory blocks or caller callbacks.
#pragma once

#include "vevuz/src/plcore/batype.h"

enum RwStreamKind : int32_t {
  RwStreamKindFile = 1,      // a file handle the caller opened
  RwStreamKindFileName = 2,  // a file opened by name
  RwStreamKindMemory = 3,
  RwStreamKindCallbacks = 4,
};

enum RwStreamAccess : int32_t {
  RwStreamRead = 1,
  RwStreamWrite = 2,
  RwStreamAppend = 3,
};

// The caller's description of a memory block.
struct StreamMemory {
  uint8_t* start;
  uint32_t length;
};

struct StreamCallbacks {
  int32_t (*close)(void* userData);
  uint32_t (*read)(void* userData, void* buffer, uint32_t bytes);         // bytes delivered
  int32_t (*write)(void* userData, const void* buffer, uint32_t bytes);  // non-zero on success
  int32_t (*skip)(void* userData, uint32_t bytes);                        // non-zero on success
  void* userData;
};

struct Stream {
  int32_t kind;
  int32_t access;
  void* file;             // kinds 1 and 2
  uint32_t position;      // kind 3: next byte
  uint32_t size;          // kind 3: data length (read) or block capacity (write, append)
  uint8_t* memory;        // kind 3
  StreamCallbacks callbacks;  // kind 4
  int32_t freeOnClose;
  uint32_t moved;         // bytes read or skipped since the bind: readers find a chunk's end by it
};

Stream* RwStreamBind(int32_t kind, int32_t access, const void* data);
bool RwStreamUnbind(Stream* stream, StreamMemory* memoryOut);
uint32_t RwStreamBytesGet(Stream* stream, void* buffer, uint32_t bytes);
Stream* RwStreamBytesPut(Stream* stream, const void* buffer, uint32_t bytes);
Stream* RwStreamBytesSkip(Stream* stream, uint32_t bytes);
// Bytes a memory stream still holds for reading; UINT32_MAX when the stream cannot
// tell (files, callbacks). Readers check a length field against it before they
// allocate for it.
uint32_t RwStreamBytesLeft(const Stream* stream);

void* RwStreamModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwStreamModuleClose(void* engine, int32_t offset, int32_t size);
