/*
 * Carries the contents of video and sound memory from one program to the next through a file in
 * the state folder. The writer fills a temporary file, syncs it and renames it over the old one; a
 * failure on that path halts the program. Readers pass the header check before they use anything
 * else, and each memory is restored separately from its fixed place. A failed restore leaves the
 * destination zeroed. Restoring does not remove the file, so both parts, and the names of writer
 * and receiver, can be read in any order.
 */
#include "platform/hand_over.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/halt.h"
#include "platform/settings.h"
#include "platform/sound_memory.h"
#include "platform/vram.h"

namespace plat {
namespace {

// The file: a 256-byte header, then video memory, then sound memory. The rename makes a
// hand-over whole or absent; what the programs park in it carries checks of its own (the
// league data block's checksum), so only the header is checked here.
constexpr char kMagic[8] = {'K', 'O', 'R', 'V', 'O', 'H', 'N', 'D'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 256;
// The fields lie end to end: the writer's name takes bytes 40 to 103, the receiver's 104 to 231,
// and the sum starts at 232. Changing a size moves what follows.
constexpr size_t kFromAt = 40, kFromSize = 64, kToAt = 104, kToSize = 128, kHeaderSumAt = 232;
constexpr size_t kFileSize = kHeaderSize + size_t(kVramSize) + size_t(kSoundMemorySize);

void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void Put64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }
uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint64_t Get64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// A 64-bit hash of the header.
uint64_t Sum(const uint8_t* p, size_t n) {
  // Whole 8-byte words go in first, then any tail byte by byte, and the length last. The 232
  // header bytes summed here are 29 words with no tail.
  uint64_t h = 1469598103934665603ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) h = (h ^ Get64(p + i)) * 1099511628211ull;
  for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h ^ n;
}

// The link's text comes back without a terminator, so its length is taken from the result. With no
// slash, rfind gives npos, and adding 1 wraps to 0, which keeps the whole string, as for "?".
std::string ProgramName() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string p = n > 0 ? std::string(buf, size_t(n)) : std::string("?");
  return p.substr(p.rfind('/') + 1);
}

// What a failed write says: the file and why, in plain words.
std::string WriteProblem(int error) {
  if (error == EFBIG) return "file too large";
  if (error == ENOSPC) return "no space left on device";
  std::string why = std::strerror(error);
  if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  return why;
}

// A write may take fewer bytes than asked, so the loop goes on from where it stopped. On failure
// errno holds the reason for the caller's message; a write of zero bytes sets none, hence EIO.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = EIO;
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}

bool ReadAll(int fd, uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, at);
    if (r < 0 && errno == EINTR) continue;
    // Zero means the file ended before n bytes were read, which counts as a failure too.
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
    at += r;
  }
  return true;
}

struct Header {
  uint8_t bytes[kHeaderSize] = {};
};

// Reads and checks the header of an open hand-over; empty when it is whole, else what is wrong.
std::string HeaderProblem(int fd, Header* h) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "not a file";
  // The exact size is checked first, so a file cut short or grown is refused before its contents
  // are looked at.
  if (size_t(st.st_size) != kFileSize) return "it is " + std::to_string(st.st_size) + " bytes, not " + std::to_string(kFileSize);
  if (!ReadAll(fd, h->bytes, kHeaderSize, 0)) return "its header cannot be read";
  if (std::memcmp(h->bytes, kMagic, sizeof kMagic) != 0 || Get32(h->bytes + 8) != kVersion ||
      Get32(h->bytes + 12) != kVramSize || Get32(h->bytes + 16) != kSoundMemorySize)
    return "not a hand-over of this host";
  // The sum covers only the bytes in front of it, so it never includes itself.
  if (Get64(h->bytes + kHeaderSumAt) != Sum(h->bytes, kHeaderSumAt)) return "its header is damaged";
  return std::string();
}

// Stops at n when there is no zero byte, so a full field is not read past its end.
std::string Text(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

void TellNotWhole(const std::string& path, const std::string& why) {
  // Both memories may be restored from the same bad file; remembering the last message keeps the
  // same complaint from being printed twice in a row.
  static std::string told;
  if (told == path + '\n' + why) return;
  told = path + '\n' + why;
  std::fflush(stdout);
  std::fprintf(stderr, "hand-over %s is not whole (%s): the memories it holds start empty\n", path.c_str(), why.c_str());
}

}  // namespace

std::string HandOverPath() {
  std::string dir = StateDirIfPresent();
  // With no state folder yet, this still names the place where the file would be, so a path
  // returned here does not mean that anything exists.
  if (dir.empty()) dir = SettingText("KORVO_STATE").empty() ? ProgramDir() + "/state" : SettingText("KORVO_STATE");
  return dir + "/" + kHandOverName;
}

bool HandOverPresent() {
  struct stat st {};
  // Anything found at the path counts, even a damaged file; HandOverDamage tells whether it is
  // whole.
  return !StateDirIfPresent().empty() && ::stat(HandOverPath().c_str(), &st) == 0;
}

void HandOverWrite(const char* forProgram) {
  const uint8_t* vram = VramBase();
  const uint8_t* sound = SoundMemoryBase();
  const std::string path = StatePath(kHandOverName);
  // One program at a time holds the state folder, so one temporary name does; whatever a
  // killed writer left there is written over.
  const std::string temp = path + ".new";
  // Starts zeroed, so the unused header bytes have fixed values and the sum does not depend on
  // leftover memory.
  Header h;
  std::memcpy(h.bytes, kMagic, sizeof kMagic);
  Put32(h.bytes + 8, kVersion);
  Put32(h.bytes + 12, kVramSize);
  Put32(h.bytes + 16, kSoundMemorySize);
  // Longer names are cut to fit: 63 characters here and 127 for the receiver, each with its ending
  // zero.
  std::snprintf(reinterpret_cast<char*>(h.bytes + kFromAt), kFromSize, "%s", ProgramName().c_str());
  std::snprintf(reinterpret_cast<char*>(h.bytes + kToAt), kToSize, "%s", forProgram ? forProgram : "");
  // Must come after every other field is filled in, as it sums all of them.
  Put64(h.bytes + kHeaderSumAt, Sum(h.bytes, kHeaderSumAt));

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Halt("hand-over: cannot write %s: %s\n", path.c_str(), WriteProblem(errno).c_str());
  // The sync comes before the rename, so that the final name does not come to stand for data that
  // has not reached the disk.
  const bool written = WriteAll(fd, h.bytes, kHeaderSize) && WriteAll(fd, vram, kVramSize) &&
                       WriteAll(fd, sound, kSoundMemorySize) && ::fsync(fd) == 0;
  // Kept at once, because close may overwrite errno.
  const int error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    // If the writing went well, errno comes from the close or the rename, whichever failed first.
    // It is read before the unlink, which could change it.
    const int why = !written ? error : errno;
    ::unlink(temp.c_str());
    Halt("hand-over: cannot write %s: %s (the previous hand-over stays)\n", path.c_str(), WriteProblem(why).c_str());
  }
  // The rename itself reaches the disk with the folder.
  const std::string dir = path.substr(0, path.rfind('/'));
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

void HandOverSweep() {
  const std::string dir = StateDirIfPresent();
  if (dir.empty()) return;
  const std::string temp = dir + "/" + kHandOverName + ".new";
  struct stat st {};
  // lstat does not follow links, so a symbolic link under this name is left alone, as is a folder.
  if (::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(temp.c_str());
}

bool HandOverRestore(HandOverPart part, uint8_t* dst, size_t n) {
  // Cleared first, so that each early return below leaves empty memory.
  std::memset(dst, 0, n);
  if (StateDirIfPresent().empty()) return false;
  const std::string path = HandOverPath();
  // Without waiting, as the header check refuses anything but a plain file: a named pipe in
  // the hand-over's place would hold a plain open for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A missing file is the ordinary case of no hand-over and is passed over silently.
    if (errno != ENOENT) TellNotWhole(path, std::strerror(errno));
    return false;
  }
  Header h;
  std::string why = HeaderProblem(fd, &h);
  const bool video = part == HandOverPart::kVideoMemory;
  const size_t size = video ? kVramSize : kSoundMemorySize;
  if (why.empty() && n != size) why = "asked for " + std::to_string(n) + " bytes of a part of " + std::to_string(size);
  if (why.empty()) {
    // Video memory starts at byte 256, and sound memory follows directly after it.
    const off_t at = off_t(kHeaderSize) + (video ? 0 : off_t(kVramSize));
    if (!ReadAll(fd, dst, n, at)) why = "it cannot be read";
  }
  ::close(fd);
  if (!why.empty()) {
    // A read that failed midway may have filled part of the destination, so it is cleared again.
    std::memset(dst, 0, n);
    TellNotWhole(path, why);
    return false;
  }
  return true;
}

std::string HandOverDamage() {
  if (StateDirIfPresent().empty()) return std::string();
  const int fd = ::open(HandOverPath().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // No file gives an empty answer, the same as a whole one; HandOverPresent tells the two apart.
  if (fd < 0) return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
  Header h;
  const std::string why = HeaderProblem(fd, &h);
  ::close(fd);
  return why;
}

bool HandOverWho(std::string* from, std::string* to) {
  if (StateDirIfPresent().empty()) return false;
  const int fd = ::open(HandOverPath().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  Header h;
  const bool whole = HeaderProblem(fd, &h).empty();
  ::close(fd);
  // On any failure the caller's strings keep what they held.
  if (!whole) return false;
  if (from) *from = Text(h.bytes + kFromAt, kFromSize);
  if (to) *to = Text(h.bytes + kToAt, kToSize);
  return true;
}

}  // namespace plat
