// Fuzz target over the stadium position file's reader: the first input byte picks the
// stadium, the rest is the file. With KORVO_FUZZ_SEEDS=<folder> it writes seeds made by
// mkposinfo's own writer and ends.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/file.h"
#include "sim/field_spots.h"
#include "tools/posinfo_writer.h"
#include "vevuz/src/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("KORVO_FUZZ_SEEDS")) {
    for (int count : {1, 5, posinfo::kStadiumCount}) {
      const std::vector<uint8_t> file = posinfo::FileMake(count);
      fuzztarget::SeedWrite(folder, ("posinfo" + std::to_string(count)).c_str(), uint8_t(count - 1), file.data(),
                            file.size());
    }
    std::exit(0);
  }
  // The reader's refusals are its own messages, not the finding.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  File::RemoveEngineHooks(nullptr, 0, 0);
  if (!File::Init("/ZOR2002.WAD", "cdrom0:")) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> copy(data + 1, data + size);  // the reader sees exactly the input
  File* f = File::OpenMemory(copy.data(), int(copy.size()));
  if (!f) return 0;
  const int stadium = int(data[0]) - 2;  // a few stadiums below 0 too
  if (PosInfo::LoadFrom(f, PosInfo::kFileName, stadium)) {
    // What was taken is on the grounds.
    for (float v : PosInfo::stadium.homeDugout)
      if (!(v >= -1000.0f && v <= 1000.0f)) std::abort();
  }
  return 0;
}
