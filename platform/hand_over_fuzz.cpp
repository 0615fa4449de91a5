// Fuzz target over the hand-over file one program leaves the next: the input is the start
// of "handover.bin" (its header, then the first bytes of video memory). A whole hand-over
// written by the host is overlaid with it; an input shorter than the header is the whole
// file. The next program's reads follow: who wrote it for whom, and both memories. With
// KORVO_FUZZ_SEEDS=<folder> it writes the starts of two hand-overs the host writes and ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hand_over.h"
#include "platform/sound_memory.h"
#include "platform/vram.h"

namespace {

constexpr size_t kHead = 4096;
std::string g_state;

std::vector<uint8_t> FileStart(const std::string& path, size_t n) {
  std::vector<uint8_t> bytes(n);
  const int fd = ::open(path.c_str(), O_RDONLY);
  const ssize_t got = fd >= 0 ? ::pread(fd, bytes.data(), n, 0) : -1;
  if (fd >= 0) ::close(fd);
  bytes.resize(got > 0 ? size_t(got) : 0);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_state = "/tmp/korvo_hand_over_fuzz_" + std::to_string(::getpid());
  ::setenv("KORVO_STATE", g_state.c_str(), 1);
  std::atexit([] { std::filesystem::remove_all(g_state); });
  plat::VramBase()[0] = 0x4B;
  plat::HandOverWrite("cdrom0:\\MAINPLAY.ELF;1");
  if (const char* folder = std::getenv("KORVO_FUZZ_SEEDS")) {
    for (const char* to : {"cdrom0:\\MAINPLAY.ELF;1", "cdrom0:\\KZQP_431.56;1"}) {
      plat::HandOverWrite(to);
      const std::vector<uint8_t> head = FileStart(plat::HandOverPath(), kHead);
      if (FILE* f = std::fopen((std::string(folder) + "/" + (to[8] == 'M' ? "mainplay" : "front_end")).c_str(), "wb")) {
        std::fwrite(head.data(), 1, head.size(), f);
        std::fclose(f);
      }
    }
    std::exit(0);
  }
  std::filesystem::copy_file(plat::HandOverPath(), plat::HandOverPath() + ".whole");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = plat::HandOverPath();
  std::filesystem::copy_file(path + ".whole", path, std::filesystem::copy_options::overwrite_existing);
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) std::abort();
  const size_t n = size < kHead ? size : kHead;
  if (n && ::pwrite(fd, data, n, 0) != ssize_t(n)) std::abort();
  if (size < 256 && ::ftruncate(fd, off_t(size)) != 0) std::abort();
  ::close(fd);
  std::string from, to;
  (void)plat::HandOverWho(&from, &to);
  static std::vector<uint8_t> video(plat::kVramSize), sound(plat::kSoundMemorySize);
  (void)plat::HandOverRestore(plat::HandOverPart::kVideoMemory, video.data(), video.size());
  (void)plat::HandOverRestore(plat::HandOverPart::kSoundMemory, sound.data(), sound.size());
  return 0;
}
