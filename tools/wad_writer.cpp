/*
 * Packs files into one archive image in two passes. Build first checks hashes and sizes and adds
 * up sectors, so the image is not allocated until the whole layout is known to fit; it then fills
 * the directory and copies the data in the same order. CollectTree supplies entries from a folder,
 * and WriteFile goes to disk only if Build succeeded.
 */
#include "tools/wad_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/file.h"
#include "tools/file_out.h"

namespace wad {

namespace {

void PutLe32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  (*out)[at] = uint8_t(v);
  (*out)[at + 1] = uint8_t(v >> 8);
  (*out)[at + 2] = uint8_t(v >> 16);
  (*out)[at + 3] = uint8_t(v >> 24);
}

uint32_t HashOf(const Entry& e) { return e.name.empty() ? e.hash : NameHash(e.name); }

}  // namespace

uint32_t NameHash(const std::string& name) {
  std::vector<char> normal(name.begin(), name.end());
  normal.push_back('\0');
  File::NormalName(normal.data());
  return File::HashName(normal.data());
}

// One sector holds exactly 128 entries, so the 4-byte count pushes that many into a second: 16 *
// 128 + 4 = 2052. The 64-bit product keeps a large n from wrapping.
uint32_t DirectorySectors(uint32_t n) {
  return 16ull * n + 4 <= kSectorSize ? 1 : n / 128 + 1;
}

bool Build(const std::vector<Entry>& entries, std::vector<uint8_t>* out, std::string* error) {
  std::map<uint32_t, const std::string*> seen;
  const uint32_t n = uint32_t(entries.size());
  const uint32_t dirSectors = DirectorySectors(n);
  uint64_t sectors = dirSectors;
  for (const Entry& e : entries) {
    uint32_t h = HashOf(e);
    // Clashes are found by hash alone, as the directory stores no names. The map keeps pointers
    // into the caller's entries, which outlive it.
    auto [it, fresh] = seen.emplace(h, &e.name);
    if (!fresh) {
      *error = "names '" + *it->second + "' and '" + e.name + "' share the hash " + std::to_string(h);
      return false;
    }
    if (e.data.size() > 0x7fffffffu) {
      *error = "'" + e.name + "' is too large for the archive";
      return false;
    }
    // Rounds up: 2048 bytes take one sector, 2049 take two. An empty file takes none, so the entry
    // after it gets the same offset.
    sectors += (e.data.size() + kSectorSize - 1) / kSectorSize;
  }
  if (sectors * kSectorSize > 0xffffffffull) {
    *error = "the archive would pass 4 GB";
    return false;
  }
  // Zero filling up front supplies the padding after each file's last byte.
  out->assign(size_t(sectors) * kSectorSize, 0);
  PutLe32(out, 0, n);
  uint32_t s = dirSectors;
  for (uint32_t i = 0; i < n; ++i) {
    const Entry& e = entries[i];
    uint32_t count = uint32_t((e.data.size() + kSectorSize - 1) / kSectorSize);
    size_t at = 4 + size_t(i) * 16;
    PutLe32(out, at, HashOf(e));
    PutLe32(out, at + 4, uint32_t(e.data.size()));
    PutLe32(out, at + 8, s);  // the mount recomputes it; written for readers of the file
    PutLe32(out, at + 12, count);
    std::copy(e.data.begin(), e.data.end(), out->begin() + size_t(s) * kSectorSize);
    s += count;
  }
  return true;
}

bool WriteFile(const std::string& path, const std::vector<Entry>& entries, std::string* error) {
  std::vector<uint8_t> image;
  if (!Build(entries, &image, error)) return false;
  return tools::WriteFileWhole(path, image.data(), image.size(), error);
}

bool CollectTree(const std::string& root, std::vector<Entry>* out, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    *error = root + " is not a folder";
    return false;
  }
  std::vector<std::string> names;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file()) names.push_back(fs::relative(it->path(), root).generic_string());
  }
  if (ec) {
    *error = "cannot list " + root + ": " + ec.message();
    return false;
  }
  // Bytes are compared, so capitals sort before small letters.
  std::sort(names.begin(), names.end());
  out->clear();
  for (const std::string& name : names) {
    // One read of the whole file: the disc's thousands of small files go in at once rather
    // than a character at a time.
    std::ifstream f(fs::path(root) / name, std::ios::binary);
    const uintmax_t size = fs::file_size(fs::path(root) / name, ec);
    Entry e;
    e.name = name;
    if (f && !ec) {
      e.data.resize(size_t(size));
      f.read(reinterpret_cast<char*>(e.data.data()), std::streamsize(size));
    }
    // An empty file passes with a count of 0; one that shrank after its size was taken fails the
    // read and is refused.
    if (!f || ec || f.gcount() != std::streamsize(size)) {
      *error = "cannot read " + name;
      return false;
    }
    out->push_back(std::move(e));
  }
  return true;
}

}  // namespace wad
