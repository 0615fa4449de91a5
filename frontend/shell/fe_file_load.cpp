/*
 * The path versions open the file, hand it to the open-file versions and close it whatever the
 * outcome; size is checked before any byte is read.
 */
#include "frontend/shell/fe_file_load.h"

#include <cstdio>

#include "core/file.h"

int FeFileRead(File* file, const char* path, void* buffer, int capacity) {
  int size = file ? file->Size() : -1;
  int limit = capacity < kFeFileLoadMax ? capacity : kFeFileLoadMax;
  // A null file arrives here as size -1. An empty file skips the read and returns 0 with no
  // message, so only the printed line tells it from a failure.
  if (!buffer || size < 0 || size > limit ||
      (size > 0 && File::Read(buffer, 1, size, file) != size)) {
    std::printf("Unable to read file %s\n", path ? path : "");
    return 0;
  }
  return size;
}

int FeFileLoad(const char* path, void* buffer, int capacity) {
  File* file = path ? File::Open(path, "rb") : nullptr;
  if (!file) {
    std::printf("Unable to open file %s\n", path ? path : "");
    return 0;
  }
  int got = FeFileRead(file, path, buffer, capacity);
  File::Close(file);
  return got;
}

bool FeReadExact(File* file, void* destination, int size) {
  return file != nullptr && file->Size() == size && File::Read(destination, 1, size, file) == size;
}

bool FeLoadExact(const char* path, void* destination, int size) {
  File* f = File::Open(path, "rb");
  if (f == nullptr) return false;
  const bool ok = FeReadExact(f, destination, size);
  File::Close(f);
  return ok;
}
