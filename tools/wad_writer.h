// Writes the data archive "/ZOR2002.WAD": a directory of {name hash, size, sector
// offset, sector count} entries after the entry count, then each entry's bytes,
// sector-aligned and in directory order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wad {

constexpr uint32_t kSectorSize = 2048;

struct Entry {
  std::string name;           // as the game asks for it, e.g. data/stadiums/PosInfo.bin
  std::vector<uint8_t> data;  // the file's bytes
  uint32_t hash = 0;          // without a name: the name's hash, as an archive read back holds it
};

// The hash the archive files a name under (the game's own name hash).
uint32_t NameHash(const std::string& name);

// Sectors the directory of n entries takes.
uint32_t DirectorySectors(uint32_t n);

// The whole archive image. False (with a reason) when two names share a hash or a file
// is too large for the format.
bool Build(const std::vector<Entry>& entries, std::vector<uint8_t>* out, std::string* error);

// Builds and writes the archive to `path`.
bool WriteFile(const std::string& path, const std::vector<Entry>& entries, std::string* error);

// Every regular file under `root`, named by its path relative to `root` with '/'
// separators, in name order (so the archive is the same on every run).
bool CollectTree(const std::string& root, std::vector<Entry>* out, std::string* error);

}  // namespace wad
