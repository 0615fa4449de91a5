/*
 * Adapts the C standard I/O functions to the signatures of the engine's file table and installs
 * them in the engine record. Handles are FILE pointers passed as void*, so a handle from one
 * table's open must not reach functions that expect another kind.
 */
#include "vevuz/src/plcore/bafsys.h"

#include <cstdio>

#include "vevuz/src/plcore/baengine.h"

namespace {

FILE* F(void* handle) { return static_cast<FILE*>(handle); }

void* StdOpen(const char* name, const char* mode) { return std::fopen(name, mode); }
int32_t StdClose(void* h) { return std::fclose(F(h)); }
size_t StdRead(void* buffer, size_t size, size_t count, void* h) { return std::fread(buffer, size, count, F(h)); }
size_t StdWrite(const void* buffer, size_t size, size_t count, void* h) {
  return std::fwrite(buffer, size, count, F(h));
}
char* StdGets(char* buffer, int32_t maximum, void* h) { return std::fgets(buffer, maximum, F(h)); }
int32_t StdPuts(const char* text, void* h) { return std::fputs(text, F(h)); }
int32_t StdEof(void* h) { return std::feof(F(h)); }
int32_t StdSeek(void* h, int32_t offset, int32_t origin) {
  // An origin other than current or end counts from the start of the file.
  int whence = origin == RwFileSeekCurrent ? SEEK_CUR : origin == RwFileSeekEnd ? SEEK_END : SEEK_SET;
  return std::fseek(F(h), offset, whence);
}
int32_t StdFlush(void* h) { return std::fflush(F(h)); }
int32_t StdTell(void* h) {
  long position = std::ftell(F(h));
  // Positions beyond 2147483647 do not fit the result and are reported like a failure.
  return position < 0 || position > INT32_MAX ? -1 : int32_t(position);
}

}  // namespace

FileFunctions* RwFileFunctionsGet() { return &RwEngineInstance->fileFunctions; }

bool RwFileFunctionsOpen() {
  // Overwrites the whole table, so replacements have to be put in afterwards.
  RwEngineInstance->fileFunctions = FileFunctions{RwFileExists, StdOpen, StdClose, StdRead,  StdWrite, StdGets,
                                                  StdPuts,      StdEof,  StdSeek,  StdFlush, StdTell};
  return true;
}

void RwFileFunctionsClose() {}

// Tests by opening for reading: a file that is present but cannot be read counts as missing.
int32_t RwFileExists(const char* name) {
  if (!name) return 0;
  FILE* f = std::fopen(name, "rb");
  if (!f) return 0;
  std::fclose(f);
  return 1;
}
