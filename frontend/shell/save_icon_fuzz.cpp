// Fuzz target over the memory card's save icon "Frontend\Art\SaveIcon\slime1.ico": the input
// after its first byte is the file, put on a disc and read as the front end's start-up reads
// it, into its place in the save buffer, taken only at the icon file's exact size (anything
// else leaves the buffer as it was and says so at start-up); the first byte fills the
// buffer beforehand. With KORVO_FUZZ_SEEDS=<folder> it writes the sample disc's icon, made by
// mkcardart's own writer, and a cut copy of it, and ends.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/fuzz_disc.h"
#include "frontend/shell/fe_file_load.h"
#include "frontend/shell/frontend.h"
#include "platform/fuzz_seeds.h"
#include "tools/card_art.h"

namespace {

void WriteSeeds(const std::string& folder) {
  const std::vector<uint8_t> icon = cardart::IconFile();
  fuzzdisc::SeedWrite(folder, "slime1", 0, icon);
  fuzzdisc::SeedWrite(folder, "cut", 0x55, std::vector<uint8_t>(icon.begin(), icon.begin() + long(icon.size() / 3)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 2 * size_t(kSaveIconFileBytes)) return 0;
  const std::vector<uint8_t> file(data + 1, data + size);
  if (!fuzzdisc::Use({{"FRONTEND/ART/SAVEICON/SLIME1.ICO", file}})) return 0;
  // The save buffer of the front end, the icon's place in it ending where the buffer does.
  std::vector<uint8_t> buffer(kSaveIconBytes, data[0]);
  const bool taken = FeLoadExact("Frontend\\Art\\SaveIcon\\slime1.ico", buffer.data() + kSaveIconOffset, kSaveIconFileBytes);
  if (taken != (file.size() == size_t(kSaveIconFileBytes))) __builtin_trap();
  const uint8_t* icon = buffer.data() + kSaveIconOffset;
  if (taken ? std::memcmp(icon, file.data(), file.size()) != 0
            : std::any_of(icon, icon + kSaveIconFileBytes, [&](uint8_t b) { return b != data[0]; }))
    __builtin_trap();
  return 0;
}
