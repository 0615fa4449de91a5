/*
 * Thin wrappers over File that turn a null handle or a short item count into 0.
 */
#include "core/my_file.h"

#include <cstdio>

int MyFile::Open(File** out, const char* name, const char* mode) {
  *out = File::Open(name, mode);
  if (*out == nullptr) {
    std::printf("MyFile::Open() - name '%s' wouldn't open\n", name);
    return 0;
  }
  return 1;
}

void MyFile::Close(File* file) { File::Close(file); }

int MyFile::Read(File* file, void* buffer, int itemSize, int count) {
  // A partly filled buffer counts as failure: 3 of 4 items gives 0.
  return File::Read(buffer, itemSize, count, file) == count ? 1 : 0;
}

int MyFile::Seek(File* file, int offset, int whence) { return File::Seek(file, offset, whence); }
