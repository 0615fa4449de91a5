// A boolean face of the file layer for game code, with a message when a file won't open.
#pragma once
#include "core/file.h"

class MyFile {
 public:
  // 1, or 0 after printing "MyFile::Open() - name '%s' wouldn't open\n".
  static int Open(File** out, const char* name, const char* mode);
  static void Close(File* file);
  // 1 when all `count` items were read.
  static int Read(File* file, void* buffer, int itemSize, int count);
  static int Seek(File* file, int offset, int whence);
};
