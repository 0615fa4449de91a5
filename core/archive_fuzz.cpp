// Fuzz target over the data archive's mount and reads: the input is the archive, put on a
// disc image as ZOR2002.WAD. The file layer mounts it, opens its files by name and reads
// them whole. With KORVO_FUZZ_SEEDS=<folder> it writes seed archives made by mkwad's own
// writer and ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/file.h"
#include "platform/disc.h"
#include "tools/anim_writer.h"
#include "tools/iso_writer.h"
#include "tools/wad_writer.h"
#include "platform/fuzz_seeds.h"

namespace {

std::string g_image;
const char* const kNames[] = {"data/readme.txt", "data/models/ZorCore.xbn", "data/models/path0.blp", "data/none.bin"};

void WriteSeeds(const std::string& folder) {
  std::vector<wad::Entry> small = {{"data/readme.txt", {'o', 'k'}}};
  std::vector<wad::Entry> anims = small;
  for (const animset::File& f : animset::SampleSet()) anims.push_back({f.path, f.bytes});
  int n = 0;
  for (const auto& entries : {small, anims}) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!wad::Build(entries, &bytes, &error)) continue;
    if (FILE* f = std::fopen((folder + "/seed" + std::to_string(n++) + ".wad").c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  g_image = "/tmp/korvo_archive_fuzz_" + std::to_string(::getpid()) + ".iso";
  std::atexit([] { std::remove(g_image.c_str()); });
  // The file layer's own lines are not the finding (the mount's refusals, on standard error,
  // stay in the fuzz log beside libFuzzer's own).
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  File::RemoveEngineHooks(nullptr, 0, 0);
  if (!File::Init("/ZOR2002.WAD", "cdrom0:")) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  if (!tools::IsoAddFile(root, "ZOR2002.WAD", std::vector<uint8_t>(data, data + size), &error) ||
      !tools::IsoWrite(root, g_image, "KORVO_FUZZ", &error))
    std::abort();
  plat::DiscUseImage(g_image.c_str());
  if (File::MountArchive(File::ArchivePath())) {
    std::vector<uint8_t> buf(4096);
    for (const char* name : kNames) {
      File* f = File::Open(name, "r");
      if (!f) continue;
      while (File::Read(buf.data(), 1, int(buf.size()), f) > 0) {
      }
      File::Close(f);
    }
  }
  File::Unmount();
  plat::DiscUseImage(nullptr);
  return 0;
}
