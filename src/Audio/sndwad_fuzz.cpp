// Fuzz target over the sound sets on the disc (".SWD"): the input is a whole set. Its
// directory is read as the sound manager reads it (count, names, extensions, offsets and
// sizes, a search by name), and each entry that lies inside the set is read as the sound
// driver reads what it is given: a bank's size and check, a stream fragment's size. With
// KORVO_FUZZ_SEEDS=<folder> it writes the sample disc's game and front-end sets and ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sound/sound_format.h"
#include "src/Audio/sndwad.h"
#include "tools/sound_set.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("KORVO_FUZZ_SEEDS")) {
    const std::pair<const char*, std::vector<uint8_t>> seeds[] = {{"ZORGAME.SWD", tools::SoundSetGame()},
                                                                  {"ZORFE.SWD", tools::SoundSetFrontEnd()}};
    for (const auto& [name, bytes] : seeds)
      if (FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
      }
    std::exit(0);
  }
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

namespace {
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The reader stops the program on an image that is not a container (its magic, count and
// names): only what passes that goes in, so that what it reads of a container is fuzzed.
bool Container(const uint8_t* p, size_t size) {
  if (size < 8 || size > UINT32_MAX || std::memcmp(p, "SWAD", 4) != 0) return false;
  const uint32_t n = Le32(p + 4);
  if (n > (size - 8) / 16) return false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t name = Le32(p + 8 + 16 * i);
    if (name >= size || std::memchr(p + name, 0, size - name) == nullptr) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Container(data, size)) return 0;
  SNDWAD reader{};
  if (SNDWAD_SetData(&reader, data, uint32_t(size)) == 0) return 0;
  const uint32_t count = SNDWAD_GetCount(&reader);
  for (uint32_t i = 0; i < count && i < 4096; ++i) {
    (void)SNDWAD_GetName(&reader, int(i));
    (void)SNDWAD_GetExtension(&reader, int(i));
    const int32_t offset = SNDWAD_GetOffset(&reader, int(i));
    const uint32_t bytes = SNDWAD_GetSize(&reader, int(i));
    if (offset < 0 || uint64_t(offset) + bytes > size || bytes < 16) continue;
    const uint8_t* entry = data + offset;
    plat::BankView view;
    std::string why;
    if (plat::BankSizeOf(entry) == bytes) (void)plat::BankCheck(entry, bytes, &view, &why);
    (void)plat::FragmentSizeOf(entry);
  }
  for (const char* name : {"SOUND\\PXP.CTL", "CROWD", "ZORFE", "nothing"}) (void)SNDWAD_FindFile(&reader, name);
  SNDWAD_Reset(&reader);
  return 0;
}
