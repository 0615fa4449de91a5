// Writes sound containers ("SWAD"): the directory, the names, then each entry's data in
// order. Resident files go first; the first bank ends the part read into memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SwadEntry {
  std::string name;
  std::vector<uint8_t> data;
};

std::vector<uint8_t> SwadWrite(const std::vector<SwadEntry>& entries);

}  // namespace tools
