// Fuzz target over what the front end reads back from a memory card: a game file's name
// and its record. The input is the name (up to the first zero byte, at most 31 bytes) and
// then the record. The name is parsed as the browser lists it, the record checked as a
// load checks it and, when taken, applied to the league data block and read by the screen
// a load leads to. With KORVO_FUZZ_SEEDS=<folder> it writes seeds (a rosters save and a
// season save of the made-up league, as the front end builds them) and ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "frontend/card/save_files.h"
#include "tools/league_writer.h"
#include "platform/fuzz_seeds.h"

namespace {

void WriteSeeds(const std::string& folder) {
  league::Build();
  std::vector<uint8_t> record(kSaveAllBytes);
  for (const auto& [name, mode] : {std::pair<const char*, int>{"011Rosters", 0}, {"122Season", 2}, {"355Career", 6}}) {
    SetGameSetting(LowMem_Settings(), 44, mode);
    SaveRecordBuild(record.data());
    if (FILE* f = std::fopen((folder + "/" + name).c_str(), "wb")) {
      std::fwrite(name, 1, std::strlen(name) + 1, f);
      std::fwrite(record.data(), 1, record.size(), f);
      std::fclose(f);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t nameEnd = std::min<size_t>(std::find(data, data + size, 0) - data, 31);
  const std::string name(reinterpret_cast<const char*>(data), nameEnd);
  const SaveRowName row = SaveFileNameParse(name.c_str());
  (void)SaveTypeLabel(row.type);
  const size_t at = std::min(size, nameEnd + 1);
  // The work area holds one record; a file of another size is never read into it.
  static std::vector<uint8_t> work(kSaveWorkRecordBytes);
  const int n = int(std::min<size_t>(size - at, work.size()));
  std::memcpy(work.data(), data + at, size_t(n));
  (void)SaveRecordProblem(work.data(), n);
  if (row.kind != 0) (void)SaveKindProblem(work.data(), row.kind);
  LowMem_ColdStart();
  if (SaveRecordApply(work.data(), n) == 0) (void)SaveNextScreen(row.kind);
  return 0;
}
