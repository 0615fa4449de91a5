// What the engine's libFuzzer targets share: the seed file layout (one byte that picks
// the reader, then the stream) and the run over one input through a memory stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fuzz_seeds.h"
#include "vevuz/src/rwcore.h"

namespace fuzztarget {

// Writes <folder>/<name>: the reader byte, then the stream's bytes.
inline void SeedWrite(const std::string& folder, const char* name, uint8_t reader, const void* bytes,
                      size_t length) {
  std::string path = folder + "/" + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(&reader, 1, 1, f);
    if (length) std::fwrite(bytes, 1, length, f);
    std::fclose(f);
  }
}

// Starts the engine; with KORVO_FUZZ_SEEDS=<folder> writes the seed corpus there and ends.
inline int Initialize(void (*start)(), void (*writeSeeds)(const std::string&)) {
  start();
  fuzzseeds::WriteIfAsked(writeSeeds);
  return 0;
}

// Hands the input after its first byte to run(reader, stream, length) through a memory
// stream, then clears the error the readers may have recorded.
template <typename Run>
int StreamRun(const uint8_t* data, size_t size, Run&& run) {
  if (size < 1) return 0;
  std::vector<uint8_t> copy(data + 1, data + size);  // the stream sees exactly the input
  StreamMemory memory{copy.data(), uint32_t(copy.size())};
  Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamRead, &memory);
  if (!s) std::abort();
  run(data[0], s, uint32_t(copy.size()));
  RwStreamUnbind(s, nullptr);
  RwErrorGet(nullptr);
  return 0;
}

}  // namespace fuzztarget
