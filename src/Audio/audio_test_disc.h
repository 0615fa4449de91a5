// Test discs for the audio parts: the sound driver's modules, a game sound container and
// whatever else a test adds, written as an ISO image and put in the drive.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/disc.h"
#include "tools/iso_writer.h"

namespace audio_test {

inline std::string UseDisc(const std::string& name, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("korvo_audio_" + name + "_" + std::to_string(::getpid()) + ".iso"))
                               .string();
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  for (const char* m : {"LIBSD.IRX", "SDRDRV.IRX", "717NOMID.IRX", "717ERR.IRX", "717DSTRM.IRX"})
    tools::IsoAddFile(root, std::string("MODULES/") + m, {}, &error);
  for (const auto& [file, bytes] : files) tools::IsoAddFile(root, file, bytes, &error);
  tools::IsoWrite(root, path, "T", &error);
  plat::DiscUseImage(path.c_str());
  return path;
}

}  // namespace audio_test
