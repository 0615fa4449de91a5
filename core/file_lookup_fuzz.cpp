// Fuzz target over the file-lookup tables: the input after its first byte is a file, put on a
// disc and loaded whole as the loaders load their tables (LoadFileFromArchive, into a buffer
// of its own and into one of the capacity the first byte gives), then read as an offset
// table: every block and section address asked for, from one before the first entry to one
// past the count the table claims, and the first byte of each block read (an address
// outside the file must be refused, never read). With KORVO_FUZZ_SEEDS=<folder> it writes
// the sample animation set's databases, which the loaders read whole this way, and an
// offset table of three blocks, and ends.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_lookup.h"
#include "core/fuzz_disc.h"
#include "platform/fuzz_seeds.h"
#include "tools/anim_writer.h"

namespace {

void Put32(std::vector<uint8_t>* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(uint8_t(v >> (8 * i)));
}

void WriteSeeds(const std::string& folder) {
  int n = 0;
  for (const animset::File& f : animset::SampleSet())
    if (f.bytes.size() < 200000) fuzzdisc::SeedWrite(folder, "set" + std::to_string(n++), uint8_t(n * 37), f.bytes);
  // Three blocks of 8 bytes after the table's 28.
  std::vector<uint8_t> table;
  Put32(&table, 3);
  for (uint32_t i = 0; i < 3; ++i) {
    Put32(&table, 0);
    Put32(&table, 28 + 8 * i);
  }
  table.resize(52, 0x5A);
  fuzzdisc::SeedWrite(folder, "table", 64, table);
}

int32_t Le32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

void Lookups(const uint8_t* file, int size) {
  const int claimed = size >= 4 ? Le32(file) : 0;
  const int last = claimed < 0 ? 0 : claimed > 4096 ? 4096 : claimed;
  uint32_t sum = 0;
  for (int i = -1; i <= last; ++i) {
    // A block may start at the file's end (an empty last block), never past it.
    if (const auto* p = static_cast<const uint8_t*>(GetBinDataPointer(i, file, size))) {
      if (p > file + size) __builtin_trap();
      if (p < file + size) sum += *p;
    }
    if (const auto* p = static_cast<const uint8_t*>(BinData_Entry(i, file, size))) {
      if (p > file + size) __builtin_trap();
      if (p < file + size) sum += *p;
    }
  }
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 300000) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  if (!fuzzdisc::UseOne("DATA/TABLES/FUZZ.BIN", bytes, 300000)) return 0;
  int got = -1;
  void* whole = LoadFileFromArchive("data/tables/fuzz.bin", nullptr, 0, &got);
  if (whole == nullptr) {
    if (!bytes.empty()) __builtin_trap();
    return 0;
  }
  if (got != int(bytes.size())) __builtin_trap();
  // The look-ups over exactly the file's bytes: one past its end is another block.
  std::vector<uint8_t> exact(static_cast<uint8_t*>(whole), static_cast<uint8_t*>(whole) + got);
  File::FreeWhole(whole);
  // An empty file is no table (the look-ups take a missing table for a caller's fault).
  if (exact.empty()) return 0;
  Lookups(exact.data(), int(exact.size()));
  // Into a caller's buffer: a file larger than it is refused.
  const int capacity = int(data[0]) * 64;
  std::vector<uint8_t> buffer(size_t(capacity) + 1);
  got = -1;
  void* into = LoadFileFromArchive("data/tables/fuzz.bin", buffer.data(), capacity, &got);
  if ((into != nullptr) != (int(bytes.size()) <= capacity)) __builtin_trap();
  if (into != nullptr) Lookups(buffer.data(), got);
  return 0;
}
