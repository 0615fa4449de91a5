// A disc image whose data archive holds the sample animation set (and any further
// files), and its mounting: for tests and benchmarks that run characters on the set.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/test_disc.h"
#include "platform/disc.h"
#include "tools/anim_writer.h"
#include "tools/wad_writer.h"

namespace animtest {

// Folders that go when the process that made them ends (not when a forked child ends).
inline void RemoveAtExit(const std::string& dir) {
  struct Folders {
    pid_t owner = ::getpid();
    std::vector<std::string> dirs;
    ~Folders() {
      if (::getpid() != owner) return;
      std::error_code ec;
      for (const std::string& d : dirs) std::filesystem::remove_all(d, ec);
    }
  };
  static Folders folders;
  folders.dirs.push_back(dir);
}

// Writes `dir`/disc.iso (and makes `dir` the host state folder); the image's path, or
// "" with a reason.
inline std::string WriteSampleDisc(const std::string& dir, const std::vector<animset::File>& extra,
                                   std::string* error) {
  setenv("KORVO_STATE", dir.c_str(), 1);
  RemoveAtExit(dir);
  std::vector<wad::Entry> entries;
  for (const animset::File& f : animset::SampleSet()) entries.push_back({f.path, f.bytes});
  for (const animset::File& f : extra) entries.push_back({f.path, f.bytes});
  std::vector<uint8_t> wadImage;
  const std::string image = dir + "/disc.iso";
  if (!wad::Build(entries, &wadImage, error) || !testdisc::WriteDisc(image, {{"ZOR2002.WAD", wadImage}}, error)) {
    return "";
  }
  return image;
}

// Writes a disc whose data archive holds just `files`, in a folder of its own that goes
// when the process ends; the image's path, or "" with a reason.
inline std::string ArchiveDisc(const std::string& name, const std::vector<wad::Entry>& files, std::string* error) {
  std::vector<uint8_t> wadImage;
  if (!wad::Build(files, &wadImage, error)) return "";
  const std::string dir = testdisc::TempDir(name);
  RemoveAtExit(dir);
  const std::string image = dir + "/disc.iso";
  return testdisc::WriteDisc(image, {{"ZOR2002.WAD", wadImage}}, error) ? image : "";
}

// Mounts a disc image's archive; true when mounted. Call before the engine starts.
inline bool MountSampleDisc(const std::string& image) {
  plat::DiscUseImage(image.c_str());
  File::RemoveEngineHooks(nullptr, 0, 0);
  if (File::Init("/ZOR2002.WAD", "cdrom0:") != 1) return false;
  File::Unmount();
  File::SetDiscReadViaSound(0);
  return File::MountArchive(File::ArchivePath()) == 1;
}

}  // namespace animtest
