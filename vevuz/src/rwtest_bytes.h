// Test support: what writers put into a memory stream, as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vevuz/src/rwtest_engine.h"

namespace rwtest {

// The bytes `write` puts into a memory stream (what it returns is ignored).
template <typename Write>
std::vector<uint8_t> WrittenBytes(Write write) {
  Stream* w = WriteStream();
  write(w);
  MemoryImage image;
  Stream* r = Finish(w, image);
  std::vector<uint8_t> bytes(image.memory.start, image.memory.start + image.memory.length);
  RwStreamUnbind(r, nullptr);
  return bytes;
}

// An object's extension chunk as bytes.
inline std::vector<uint8_t> ExtensionChunkBytes(ExtensionRegistry* registry, const void* object) {
  return WrittenBytes([&](Stream* s) { EXPECT_NE(RwExtensionChunkWrite(registry, s, object), nullptr); });
}

}  // namespace rwtest
