// Test fixtures: a small ISO 9660 disc image made on the spot, so that the file layer's
// tests and the start-up run read through the real drive code.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/iso_writer.h"

namespace testdisc {

struct DiscEntry {
  std::string path;  // upper case, '/' separators, no version: "DATA/BIG.BIN"
  std::vector<uint8_t> data;
};

// A fresh folder under the system's temporary folder, unique to this process.
inline std::string TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Writes an image holding `files` with the sample disc's own writer; false with a reason.
inline bool WriteDisc(const std::string& imagePath, const std::vector<DiscEntry>& files, std::string* error) {
  tools::IsoNode root;
  root.isDir = true;
  for (const DiscEntry& f : files)
    if (!tools::IsoAddFile(root, f.path, f.data, error)) return false;
  return tools::IsoWrite(root, imagePath, "KORVO_TEST", error);
}

}  // namespace testdisc
