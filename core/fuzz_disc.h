// What the fuzz targets over the disc's files share: the input put on a disc image of its
// own under the file's name (the drive then reads it as it reads the sample disc's, by
// searching the disc's file system, no archive mounted), and the seed file layout (one
// byte that picks what is asked of the file, then the file).
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/file.h"
#include "platform/disc.h"
#include "tools/iso_writer.h"

namespace fuzzdisc {

// The image this process writes its discs to, removed when it ends.
inline const std::string& ImagePath() {
  static const std::string path = [] {
    std::string p = "/tmp/korvo_fuzz_disc_" + std::to_string(::getpid()) + ".iso";
    std::atexit([] { std::remove(ImagePath().c_str()); });
    return p;
  }();
  return path;
}

// The file layer's records and hooks, once (before the engine starts, where a target starts
// one: with an engine running the hooks go in when it runs).
inline void FileLayerStart() {
  static const bool started = File::Init("/ZOR2002.WAD", "cdrom0:") != 0;
  if (!started) std::abort();
}

// Puts the files (upper-case disc paths with '/', "DATA/STADIUMS/X/PHYSMTL.BIN") on a fresh
// disc and makes it the drive's, with no archive mounted; false when the image cannot be made.
inline bool Use(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  FileLayerStart();
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  for (const auto& f : files)
    if (!tools::IsoAddFile(root, f.first, f.second, &error)) return false;
  if (!tools::IsoWrite(root, ImagePath(), "FUZZ", &error)) return false;
  File::Unmount();
  plat::DiscUseImage(ImagePath().c_str());
  return true;
}

// Writes <folder>/<name>: the choice byte, then the file.
inline void SeedWrite(const std::string& folder, const std::string& name, uint8_t choice,
                      const std::vector<uint8_t>& file) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.put(char(choice));
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

}  // namespace fuzzdisc
