// The engine's replaceable file-function table. The game's file layer saves this
// table (RwFileFunctionsGet) and puts its own functions in place while its engine
// plugin is open; every engine stream on a file then reads through it.
#pragma once

#include "vevuz/src/plcore/batype.h"

struct FileFunctions {
  int32_t (*exists)(const char* name);                                   // non-zero when it opens
  void* (*open)(const char* name, const char* mode);                     // "rb", "wb", "ab"
  int32_t (*close)(void* handle);                                        // 0 on success
  size_t (*read)(void* buffer, size_t size, size_t count, void* handle);  // items read
  size_t (*write)(const void* buffer, size_t size, size_t count, void* handle);
  char* (*gets)(char* buffer, int32_t maximum, void* handle);
  int32_t (*puts)(const char* text, void* handle);                       // >= 0 on success
  int32_t (*eof)(void* handle);                                          // non-zero at the end
  int32_t (*seek)(void* handle, int32_t offset, int32_t origin);         // 0 on success
  int32_t (*flush)(void* handle);                                        // 0 on success
  int32_t (*tell)(void* handle);                                         // position or -1
};

// Seek origins.
constexpr int32_t RwFileSeekSet = 0;
constexpr int32_t RwFileSeekCurrent = 1;
constexpr int32_t RwFileSeekEnd = 2;

// The table itself, to save and replace entries.
FileFunctions* RwFileFunctionsGet();
bool RwFileFunctionsOpen();   // installs the system library's defaults
void RwFileFunctionsClose();  // does nothing
int32_t RwFileExists(const char* name);

// True for a name that begins with a backslash or with a letter and ':'.
bool RwPathIsAbsolute(const char* name);
