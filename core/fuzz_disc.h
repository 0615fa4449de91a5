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

// One file on a disc as Use puts it, for a target that asks for the same file at every input:
// the image is made once with room for `capacity` bytes, and each input's bytes and size are
// then written into it in place (the drive reads the image at every search and read), which
// spares writing a whole image and opening it again for each input. The bytes after the
// file up to the end of its last sector are zero, as in an image made for it alone.
inline bool UseOne(const std::string& name, const std::vector<uint8_t>& bytes, size_t capacity) {
  static std::string made;
  static uint64_t record = 0, data = 0;
  static size_t previous = 0;
  if (bytes.size() > capacity) return false;
  const auto le32 = [](const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  };
  if (made != name) {
    made.clear();
    if (!Use({{name, std::vector<uint8_t>(capacity, 0)}})) return false;
    // The file's directory record, by walking the image's directories from the root.
    FILE* f = std::fopen(ImagePath().c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t pvd[2048];
    bool found = std::fseek(f, 16 * 2048, SEEK_SET) == 0 && std::fread(pvd, 1, sizeof pvd, f) == sizeof pvd;
    uint32_t sector = le32(pvd + 158), size = le32(pvd + 166);
    for (size_t from = 0; found;) {
      const size_t slash = name.find('/', from);
      const std::string part = name.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
      std::vector<uint8_t> dir(size);
      found = std::fseek(f, long(sector) * 2048, SEEK_SET) == 0 && std::fread(dir.data(), 1, size, f) == size;
      bool here = false;
      for (size_t at = 0; found && !here && at + 33 < dir.size();) {
        if (dir[at] == 0) {
          at = (at / 2048 + 1) * 2048;
          continue;
        }
        const std::string entry(reinterpret_cast<const char*>(&dir[at + 33]), dir[at + 32]);
        if (entry.substr(0, entry.find(';')) == part) {
          here = true;
          if (slash == std::string::npos) {
            record = uint64_t(sector) * 2048 + at;
            data = uint64_t(le32(&dir[at + 2])) * 2048;
          }
          sector = le32(&dir[at + 2]);
          size = le32(&dir[at + 10]);
        }
        at += dir[at];
      }
      found = found && here;
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    std::fclose(f);
    if (!found) return false;
    made = name;
    previous = capacity;
  }
  FILE* f = std::fopen(ImagePath().c_str(), "r+b");
  if (f == nullptr) return false;
  const size_t end = (bytes.size() + 2047) / 2048 * 2048, clear = previous > end ? previous : end;
  std::vector<uint8_t> body(bytes);
  body.resize(clear < capacity ? clear : capacity, 0);
  uint8_t sizes[8];
  const uint32_t n = uint32_t(bytes.size());
  for (int i = 0; i < 4; ++i) sizes[i] = uint8_t(n >> (8 * i)), sizes[7 - i] = uint8_t(n >> (8 * i));
  const bool ok = std::fseek(f, long(data), SEEK_SET) == 0 && std::fwrite(body.data(), 1, body.size(), f) == body.size() &&
                  std::fseek(f, long(record + 10), SEEK_SET) == 0 && std::fwrite(sizes, 1, 8, f) == 8;
  std::fclose(f);
  previous = bytes.size();
  return ok;
}

// Writes <folder>/<name>: the choice byte, then the file.
inline void SeedWrite(const std::string& folder, const std::string& name, uint8_t choice,
                      const std::vector<uint8_t>& file) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.put(char(choice));
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

}  // namespace fuzzdisc
