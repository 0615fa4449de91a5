// The disc drive served from an ISO 9660 image. Only what the programs use: the primary
// volume descriptor's root, directory records, whole-sector reads.
#include "platform/disc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/debug_log.h"
#include "platform/pad.h"
#include "platform/settings.h"

namespace plat {
namespace {

struct Drive {
  std::string overridePath;  // DiscUseImage
  std::string openPath;
  int fd = -1;
  uint64_t sectors = 0;
  int retries = 0, spindle = 0, pattern = 0;
  int mediaMode = 0;
};

Drive g_drive;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// What is wrong with an open image, judged by its primary volume descriptor; empty when
// it is a usable ISO 9660 image.
std::string ImageProblem(int fd, uint64_t sectors) {
  uint8_t pvd[kSectorSize];
  if (sectors < 17 || ::pread(fd, pvd, kSectorSize, off_t(16) * kSectorSize) != ssize_t(kSectorSize) ||
      std::memcmp(pvd + 1, "CD001", 5) != 0)
    return "not an ISO 9660 image";
  const uint8_t* root = pvd + 156;
  const uint32_t rootSector = Le32(root + 2), rootSize = Le32(root + 10);
  if (pvd[0] != 1 || root[0] < 34 || (root[25] & 0x02) == 0 || rootSize == 0 ||
      uint64_t(rootSector) + (uint64_t(rootSize) + kSectorSize - 1) / kSectorSize > sectors)
    return "primary volume descriptor damaged";
  return std::string();
}

// What is wrong with the image last opened ("" when nothing is).
std::string g_problem;

// Tells standard error once per image what is wrong with it.
void Report(const std::string& path, const std::string& problem) {
  g_problem = problem;
  static std::string reported;
  if (reported == path + '\n' + problem) return;
  reported = path + '\n' + problem;
  std::fprintf(stderr, "disc image %s: %s\n", path.c_str(), problem.c_str());
}

// Opens (or re-opens, when the path changed) the image; false when there is none. An image
// whose file system is damaged still opens (the programs find their files missing), but
// standard error is told what is wrong with it.
bool Ready() {
  // The disc is the first thing a program asks for: a bad setting stops it here, before
  // anything else is done.
  static bool settingsChecked = false;
  if (!settingsChecked) {
    settingsChecked = true;
    CheckSettings();
  }
  std::string path = DiscImagePath();
  if (g_drive.fd >= 0 && path == g_drive.openPath) return true;
  if (g_drive.fd >= 0) ::close(g_drive.fd);
  g_problem.clear();
  g_drive.fd = -1;
  g_drive.sectors = 0;
  g_drive.openPath = path;
  // Without waiting: a named pipe or a device in the image's place would hold a plain open for
  // ever; the kind is checked right after, and a plain file reads the same either way.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Report(path, errno == ENOENT ? "no such file" : std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Report(path, "not a file");
    return false;
  }
  g_drive.fd = fd;
  g_drive.sectors = static_cast<uint64_t>(st.st_size) / kSectorSize;
  const std::string problem = ImageProblem(fd, g_drive.sectors);
  if (!problem.empty()) Report(path, problem);
  return true;
}

// A file identifier as the search compares it: without a '.' just before the version
// (writers store "NAME.;1" for a name with no extension).
std::string Comparable(const std::string& id) {
  std::string s = id;
  size_t semi = s.find(';');
  if (semi != std::string::npos && semi > 0 && s[semi - 1] == '.') s.erase(semi - 1, 1);
  return s;
}

bool SameName(const std::string& recorded, const std::string& wanted, bool isDir) {
  if (isDir) return recorded == wanted;
  std::string a = Comparable(recorded), b = Comparable(wanted);
  if (a == b) return true;
  // A name asked without its version matches version 1.
  return b.find(';') == std::string::npos && a == b + ";1";
}

// Looks for `name` in the directory at (sector, size). Fills the entry; false when absent
// or when the directory cannot be read.
bool FindInDirectory(uint32_t sector, uint32_t size, const std::string& name, bool wantDir,
                     uint32_t* outSector, uint32_t* outSize, bool* outIsDir) {
  uint32_t count = (size + kSectorSize - 1) / kSectorSize;
  if (count == 0 || count > 4096) return false;
  std::vector<uint8_t> buf(size_t(count) * kSectorSize);
  if (!DiscRead(sector, count, buf.data())) return false;
  for (uint32_t s = 0; s < count; ++s) {
    const uint8_t* sec = buf.data() + size_t(s) * kSectorSize;
    uint32_t off = 0;
    // Records do not cross sectors; a zero length ends the sector's records.
    while (off + 33 < kSectorSize) {
      uint32_t len = sec[off];
      if (len < 34 || off + len > kSectorSize) break;
      uint32_t idLen = sec[off + 32];
      if (33 + idLen > len) break;
      bool isDir = (sec[off + 25] & 0x02) != 0;
      bool special = idLen == 1 && (sec[off + 33] == 0 || sec[off + 33] == 1);
      if (!special && isDir == wantDir) {
        std::string id(reinterpret_cast<const char*>(sec + off + 33), idLen);
        if (SameName(id, name, isDir)) {
          *outSector = Le32(sec + off + 2);
          *outSize = Le32(sec + off + 10);
          *outIsDir = isDir;
          return true;
        }
      }
      off += len;
    }
  }
  return false;
}

// Every file the searches of this run found, with the name it was asked for by.
struct Found {
  DiscFile file;
  std::string name;
};
std::vector<Found>& FoundFiles() {
  static std::vector<Found> found;
  return found;
}
void Remember(const char* name, const DiscFile& file) {
  for (const Found& f : FoundFiles())
    if (f.file.sector == file.sector && f.file.size == file.size) return;
  FoundFiles().push_back(Found{file, name});
}
}  // namespace

void DiscUseImage(const char* path) {
  FoundFiles().clear();
  g_drive.overridePath = path ? path : "";
  if (g_drive.fd >= 0) ::close(g_drive.fd);
  g_problem.clear();
  g_drive.fd = -1;
  g_drive.openPath.clear();
}

uint64_t DiscSectorCount() { return Ready() ? g_drive.sectors : 0; }

bool DiscRead(uint32_t sector, uint32_t count, void* dst) {
  if (!Ready() || !dst) return false;
  if (uint64_t(sector) + count > g_drive.sectors) return false;
  size_t bytes = size_t(count) * kSectorSize;
  size_t done = 0;
  while (done < bytes) {
    ssize_t n = ::pread(g_drive.fd, static_cast<uint8_t*>(dst) + done, bytes - done,
                        off_t(uint64_t(sector) * kSectorSize + done));
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

namespace {
struct DiscStream {
  bool initialised = false, running = false;
  uint32_t bufferSectors = 0, banks = 0, iopAddress = 0;
  uint32_t position = 0;
};
DiscStream g_stream;
}  // namespace

bool DiscStreamInit(uint32_t bufferSectors, uint32_t banks, uint32_t iopAddress) {
  if (bufferSectors == 0 || banks == 0 || banks > bufferSectors) return false;
  g_stream = DiscStream{true, false, bufferSectors, banks, iopAddress, 0};
  return true;
}

bool DiscStreamStart(uint32_t sector) {
  if (!g_stream.initialised) return false;
  g_stream.running = true;
  g_stream.position = sector;
  return true;
}

uint32_t DiscStreamRead(uint32_t count, void* dst, int* error) {
  if (error) *error = 0;
  if (!g_stream.running || !dst) {
    if (error) *error = kDiscErrorRead;
    return 0;
  }
  uint32_t done = 0;
  while (done < count && DiscRead(g_stream.position, 1, static_cast<uint8_t*>(dst) + size_t(done) * kSectorSize)) {
    ++g_stream.position;
    ++done;
  }
  if (done < count && error) *error = kDiscErrorRead;
  return done;
}

bool DiscStreamStop() {
  const bool was = g_stream.running;
  g_stream.running = false;
  g_stream.initialised = false;
  return was;
}

bool DiscStreaming() { return g_stream.running; }

namespace {
// Each disc file a run finds goes to the debug log once, by the name it was asked for and
// with the run and the controllers' frame (-1 while starting): the list of what a run reads and when,
// for whoever damages a disc to see what its programs make of it.
void DiscFileNamedOnce(const char* name) {
  static std::set<std::string> named;
  // Only into a log of its own: on standard output the list would be a line per file.
  static const bool logged = !SettingText("KORVO_LOG").empty();
  if (logged && named.insert(name).second)
    DebugPrint("Disc file %s (run %u, frame %d)\n", name, unsigned(RunNumber()), PadHostFrame());
}
}  // namespace

bool DiscFileAt(uint32_t sector, DiscFile* out, std::string* name) {
  for (const Found& f : FoundFiles()) {
    // An empty file holds no sector (it may share its number with the next file).
    const uint64_t sectors = (uint64_t(f.file.size) + kSectorSize - 1) / kSectorSize;
    if (sector < f.file.sector || sector >= f.file.sector + sectors) continue;
    if (out) *out = f.file;
    if (name) *name = f.name;
    return true;
  }
  return false;
}

bool DiscSearch(const char* name, DiscFile* out) {
  if (!name || !out || !Ready()) return false;
  uint8_t pvd[kSectorSize];
  if (!DiscRead(16, 1, pvd) || pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0) return false;
  const uint8_t* root = pvd + 156;
  uint32_t dirSector = Le32(root + 2), dirSize = Le32(root + 10);

  // Split "\DATA\X.BIN;1" (either separator) into its parts.
  std::vector<std::string> parts;
  std::string cur;
  for (const char* p = name;; ++p) {
    if (*p == '\\' || *p == '/' || *p == '\0') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
      if (*p == '\0') break;
    } else {
      cur += *p;
    }
  }
  if (parts.empty()) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    uint32_t sector = 0, size = 0;
    bool isDir = false;
    if (!FindInDirectory(dirSector, dirSize, parts[i], !last, &sector, &size, &isDir)) return false;
    if (last) {
      out->sector = sector;
      out->size = size;
      DiscFileNamedOnce(name);
      Remember(name, *out);
      return true;
    }
    dirSector = sector;
    dirSize = size;
  }
  return false;
}

void DiscSetReadMode(int retries, int spindle, int pattern) {
  g_drive.retries = retries;
  g_drive.spindle = spindle;
  g_drive.pattern = pattern;
}

void DiscSync() {}

int DiscType() {
  if (!Ready()) return kDiscTypeNone;
  // A CD holds at most about 360,000 sectors; anything larger was a DVD.
  return g_drive.sectors <= 360000 ? kDiscTypeCd : kDiscTypeDvd;
}

std::string DiscImagePath() { return g_drive.overridePath.empty() ? DiscPath() : g_drive.overridePath; }

void DiscSetMediaMode(int mode) { g_drive.mediaMode = mode; }
int DiscMediaMode() { return g_drive.mediaMode; }
int DiscReadRetries() { return g_drive.retries; }

std::string DiscProblem() {
  (void)Ready();
  return g_problem;
}

}  // namespace plat
