// Fuzz target over the disc drive's ISO 9660 reader: the input is a whole disc image. The
// drive opens it, reports its type, searches names in the root and in a folder, and reads
// what it finds. With KORVO_FUZZ_SEEDS=<folder> it writes seed images made by the sample
// disc's own writer and ends.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/disc.h"
#include "tools/iso_writer.h"
#include "platform/fuzz_seeds.h"

namespace {

std::string g_image;

void WriteSeeds(const std::string& folder) {
  struct Seed {
    const char* name;
    std::vector<std::pair<std::string, size_t>> files;
  } seeds[] = {
      {"one_file.iso", {{"A.BIN", 100}}},
      {"folders.iso", {{"A.BIN", 3000}, {"MODULES/PADMAN.IRX", 10}, {"DATA/X/B.BIN", 5000}}},
      {"many.iso", {}},
  };
  for (int i = 0; i < 60; ++i) seeds[2].files.push_back({"F" + std::to_string(i) + ".BIN", size_t(i)});
  for (const Seed& s : seeds) {
    tools::IsoNode root;
    root.isDir = true;
    std::string error;
    for (const auto& [path, size] : s.files) tools::IsoAddFile(root, path, std::vector<uint8_t>(size, 0x5A), &error);
    tools::IsoWrite(root, folder + "/" + s.name, "KORVO_FUZZ", &error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  g_image = "/tmp/korvo_disc_fuzz_" + std::to_string(::getpid()) + ".iso";
  std::atexit([] { std::remove(g_image.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(g_image.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  plat::DiscUseImage(g_image.c_str());
  (void)plat::DiscType();
  std::vector<uint8_t> buf;
  for (const char* name : {"\\A.BIN;1", "\\MODULES\\PADMAN.IRX;1", "\\DATA\\X\\B.BIN;1", "\\F59.BIN", "\\NONE;1"}) {
    plat::DiscFile found{};
    if (!plat::DiscSearch(name, &found)) continue;
    const uint32_t sectors = std::min<uint32_t>((found.size + plat::kSectorSize - 1) / plat::kSectorSize, 64);
    buf.resize(size_t(sectors) * plat::kSectorSize);
    (void)plat::DiscRead(found.sector, sectors, buf.data());
  }
  plat::DiscUseImage(nullptr);
  return 0;
}
