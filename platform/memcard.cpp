// The memory card as folders of the state folder (format and codes in memcard.h).
#include "platform/memcard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/settings.h"

namespace plat {

uint32_t McDirEntry::Size() const {
  return uint32_t(b[16]) | uint32_t(b[17]) << 8 | uint32_t(b[18]) << 16 | uint32_t(b[19]) << 24;
}
uint16_t McDirEntry::Attributes() const { return uint16_t(b[20] | b[21] << 8); }
const char* McDirEntry::Name() const { return reinterpret_cast<const char*>(b + 32); }

namespace {

namespace fs = std::filesystem;

constexpr int kHandles = 8;

struct Card {
  bool inserted = true;
  int kind = kMcKindConsole;
  bool formatted = true;
  uint64_t capacity = kMcDefaultCapacity;
};

struct Handle {
  bool used = false;
  int port = 0, slot = 0;
  int mode = 0;
  std::string file;  // the file's place in root/
  std::string temp;  // its temporary copy while it is being written
  std::string replaces;  // a file of its folder that its close deletes, once it is in place
  FILE* out = nullptr;
  int64_t pos = 0;
  int failed = 0;  // the code of a write that failed; its close answers it
};

// The one pending operation, run at the next McSync.
struct Pending {
  int command = 0;  // 0: none
  int port = 0, slot = 0;
  std::string path;
  std::string replaced;
  int mode = 0;
  int handle = -1;
  void* buffer = nullptr;
  const void* data = nullptr;
  int bytes = 0;
  int maxEntries = 0;
  McDirEntry* table = nullptr;
  int* kind = nullptr;
  int* freeKb = nullptr;
  int* formatted = nullptr;
};

// What the slot's folder says, kept so that the idle card-information query of every frame
// neither reads a file nor walks the card (one program at a time owns the state folder).
struct SlotCache {
  bool loaded = false;
  Card card;
  bool usedKnown = false;
  uint64_t used = 0;
};

struct Host {
  SlotCache cache[kMcPorts][kMcSlots];
  bool started = false;
  bool known[kMcPorts][kMcSlots] = {};  // the card was reported since it went in
  Handle handles[kHandles];
  Pending pending;
  int64_t cutAt = -1;
  bool cutEnds = false;
  int64_t written = 0;
  int tempSerial = 0;
  int startAnswer = 0;  // the test seam's answer for the next operation started; 0 none
  int startCommand = 0;  // ... of that command only; 0 any
  int finishCommand = 0, finishAnswer = 0;  // the test seam's answer for a completion
  bool faultArmed = false;  // the test seam's failing step
  McStep faultStep = McStep::kTempOpen;
  int faultError = 0;
  bool faultEnds = false;
  bool swept = false;  // the leftovers of killed processes were removed
  int endAtChange = 0;  // the test seam's kill before a change to the card's folder; 0 none
  int changes = 0;
};

Host host;

bool SlotValid(int port, int slot) { return port >= 0 && port < kMcPorts && slot >= 0 && slot < kMcSlots; }

std::string SlotFolder(int port, int slot) {
  return StatePath("memcard/" + std::to_string(port) + "-" + std::to_string(slot));
}
std::string RootFolder(int port, int slot) { return SlotFolder(port, slot) + "/root"; }

// True for a plain file or nothing at all; false for a folder, a pipe, a device or a socket,
// whose open or read could wait for ever or read what no card holds.
bool PlainFileOrNone(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

// The card description: a few "word value" lines.
Card CardRead(int port, int slot) {
  Card c;
  const std::string path = SlotFolder(port, slot) + "/card";
  if (!PlainFileOrNone(path)) {
    // A pipe or a device in its place would hold the read for ever: the card stands as it
    // would with no description, and the reason is said once a run.
    static bool told = false;
    if (!told) std::fprintf(stderr, "memory card %d-%d: its description %s is not a plain file; it is not read\n", port, slot, path.c_str());
    told = true;
    return c;
  }
  std::ifstream in(path);
  std::string word;
  long long value = 0;
  while (in >> word >> value) {
    if (word == "inserted") c.inserted = value != 0;
    else if (word == "kind") c.kind = int(value);
    else if (word == "formatted") c.formatted = value != 0;
    else if (word == "capacity" && value >= 0) c.capacity = uint64_t(value);
  }
  return c;
}

// Every change to a card's folder comes through here first, so that the test seam can end
// the process before any one of them, as a kill there would.
void Change() {
  if (host.endAtChange <= 0 || ++host.changes < host.endAtChange) return;
  std::fflush(nullptr);
  std::_Exit(0);
}
int CardUnlink(const std::string& path) {
  Change();
  return ::unlink(path.c_str());
}
int CardRename(const std::string& from, const std::string& to) {
  Change();
  return ::rename(from.c_str(), to.c_str());
}

// The test seam: the errno a step is to fail with (0: it runs); a kill ends the process here.
int FaultAt(McStep step) {
  if (!host.faultArmed || host.faultStep != step) return 0;
  host.faultArmed = false;
  if (host.faultEnds) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return host.faultError;
}

const char* StepName(McStep step) {
  switch (step) {
    case McStep::kTempOpen: return "creation of its temporary file";
    case McStep::kWrite: return "write";
    case McStep::kFlush: return "flush";
    case McStep::kSync: return "sync to the disk";
    case McStep::kClose: return "close";
    case McStep::kRename: return "rename into place";
    case McStep::kFolderSync: return "sync of its folder";
  }
  return "?";
}

// What a failed step answers: a disk that filled up is a card with no room.
int FailureCode(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG ? kMcNoRoom : kMcNotFound; }

// A new temporary file in the slot's tmp/ folder, locked for as long as this process holds
// it open (and closed by an exec), so that a sweep never takes a live one.
FILE* TempCreate(int port, int slot, const std::string& name, std::string* path, int* error) {
  std::error_code ec;
  fs::create_directories(SlotFolder(port, slot) + "/tmp", ec);
  *path = SlotFolder(port, slot) + "/tmp/" + std::to_string(::getpid()) + "-" + name;
  if ((*error = FaultAt(McStep::kTempOpen)) != 0) return nullptr;
  // Readable as the user's other files are (the umask decides), so that a card saved by one
  // user can be read by another who may read that user's files.
  const int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  ::flock(fd, LOCK_EX);
  FILE* f = ::fdopen(fd, "w+b");
  if (f == nullptr) {
    *error = errno;
    ::close(fd);
    CardUnlink(*path);
  }
  return f;
}

// Writes `n` bytes at the file's position and pushes them to the disk's cache, so that a
// full disk shows at the write that fills it; 0 or the errno.
int TempWrite(FILE* f, const void* data, size_t n) {
  if (int e = FaultAt(McStep::kWrite)) return e;
  Change();
  errno = 0;
  if (std::fwrite(data, 1, n, f) != n) return errno != 0 ? errno : EIO;
  if (std::fflush(f) != 0) return errno != 0 ? errno : EIO;
  return 0;
}

// Puts the temporary file `temp` (open as `f`, closed here) in the place of `target`: a
// checked flush, sync and close of the file, the rename, and a sync of the folder that
// holds the name. 0, or the errno of the step that failed (named in *failed); the temporary
// file is then gone and `target` as it was.
int TempCommit(FILE* f, const std::string& temp, const std::string& target, McStep* failed) {
  int error = 0;
  // Runs a step unless one failed before it; the test seam's fault comes before the step.
  auto step = [&](McStep s, auto action) {
    if (error != 0) return;
    if (int e = FaultAt(s)) {
      error = e;
    } else {
      errno = 0;
      if (!action()) error = errno != 0 ? errno : EIO;
    }
    if (error != 0) *failed = s;
  };
  step(McStep::kFlush, [&] { return std::fflush(f) == 0; });
  step(McStep::kSync, [&] { return ::fsync(::fileno(f)) == 0; });
  // The file is closed whatever came before; its close's failure counts only then.
  errno = 0;
  const bool closed = std::fclose(f) == 0;
  const int closeError = errno;
  step(McStep::kClose, [&] {
    errno = closeError;
    return closed;
  });
  step(McStep::kRename, [&] { return CardRename(temp, target) == 0; });
  if (error != 0) {
    CardUnlink(temp);
    return error;
  }
  // The rename is done: the new version is whole in place, and the folder's sync makes the
  // name last. A sync refused by the disk is told but changes nothing more.
  const std::string folder = fs::path(target).parent_path().string();
  step(McStep::kFolderSync, [&] {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    const int e = errno;
    if (dir >= 0) ::close(dir);
    errno = e;
    return synced;
  });
  return error;
}

void CardWrite(int port, int slot, const Card& c) {
  const std::string folder = SlotFolder(port, slot);
  std::error_code ec;
  fs::create_directories(folder + "/root", ec);
  fs::create_directories(folder + "/tmp", ec);
  host.cache[port][slot].card = c;
  host.cache[port][slot].loaded = true;
  const std::string text = "inserted " + std::to_string(c.inserted ? 1 : 0) + "\nkind " + std::to_string(c.kind) +
                           "\nformatted " + std::to_string(c.formatted ? 1 : 0) + "\ncapacity " +
                           std::to_string(c.capacity) + "\n";
  std::string temp;
  int error = 0;
  McStep failed = McStep::kTempOpen;
  FILE* f = TempCreate(port, slot, "card", &temp, &error);
  if (f != nullptr && (error = TempWrite(f, text.data(), text.size())) != 0) {
    failed = McStep::kWrite;
    std::fclose(f);
    CardUnlink(temp);
  } else if (f != nullptr) {
    error = TempCommit(f, temp, folder + "/card", &failed);
  }
  if (error != 0) {
    std::fprintf(stderr, "memory card %d-%d: its description %s/card was not replaced: %s failed (%s)%s\n", port, slot,
                 folder.c_str(), StepName(failed), std::strerror(error),
                 failed == McStep::kFolderSync ? "" : "; it stays as it was");
  }
}

// A slot seen for the first time holds a formatted card of this console.
Card CardOf(int port, int slot) {
  SlotCache& c = host.cache[port][slot];
  if (!c.loaded) {
    const std::string folder = SlotFolder(port, slot);
    if (!fs::exists(folder + "/card")) CardWrite(port, slot, Card{});
    c.card = CardRead(port, slot);
    c.loaded = true;
  }
  return c.card;
}

void UsedChanged(int port, int slot) { host.cache[port][slot].usedKnown = false; }

// A file created new is listed as not closed properly until its close puts the written
// version in its place. The mark is the slot's own record open/NAME (open/DIR/NAME for a
// file in a folder), beside root/ where nothing copied onto the card goes. The empty file
// the create put in root/ is read-only to its owner, a mode nothing else gives an empty
// file, and a copy of the card's folder (cp -r or -a) keeps both the mark and that mode.
// The close renames another file over that one, so the mark no longer fits even when the
// process ends before the mark is removed; a file copied over the name fits it only with
// that mode. The mark also holds the file's identity (device, inode, modification time),
// which is what a card whose unfinished files were made before they had the mode goes by.
constexpr mode_t kUnfinishedMode = S_IRUSR;

std::string MarkPath(const std::string& slotFolder, const std::string& inRoot) { return slotFolder + "/open" + inRoot; }

std::string Identity(const struct stat& st) {
  return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
         std::to_string(st.st_mtim.tv_nsec);
}

// The file's place in root/ ("/DIR/NAME") from its host path.
std::string InRoot(int port, int slot, const std::string& file) { return file.substr(RootFolder(port, slot).size()); }

bool UnfinishedIn(const std::string& slotFolder, const std::string& inRoot) {
  const std::string mark = MarkPath(slotFolder, inRoot);
  struct stat st {};
  if (::stat((slotFolder + "/root" + inRoot).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) return false;
  if (!PlainFileOrNone(mark) || ::access(mark.c_str(), F_OK) != 0) return false;
  if ((st.st_mode & 07777) == kUnfinishedMode) return true;
  std::ifstream in(mark);
  std::string line;
  return std::getline(in, line) && line == Identity(st);
}

bool Unclosed(int port, int slot, const std::string& file) {
  return UnfinishedIn(SlotFolder(port, slot), InRoot(port, slot, file));
}

void MarkRemove(int port, int slot, const std::string& file) {
  const std::string mark = MarkPath(SlotFolder(port, slot), InRoot(port, slot, file));
  if (::access(mark.c_str(), F_OK) == 0) CardUnlink(mark);
}

// ---- replacements: a new file that takes an old one's place under another name ----
//
// The record replace/NEWNAME (replace/DIR/NEWNAME) beside root/ holds the old file's place
// in root/ and the size and byte hash of the new version, written whole before the new
// version takes its name. While it is there, the new file that fits it is in place and the
// old one is to go; a new file that does not fit it (still the empty one of the create) was
// never put in place, and the old one stays.
std::string ReplacePath(const std::string& slotFolder, const std::string& newInRoot) {
  return slotFolder + "/replace" + newInRoot;
}

// Size and FNV-1a hash of a file's bytes; false when it cannot be read.
bool Fingerprint(const std::string& path, uint64_t* size, uint64_t* hash) {
  if (!PlainFileOrNone(path)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  *size = 0;
  *hash = 1469598103934665603ull;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) *hash = (*hash ^ uint8_t(buf[i])) * 1099511628211ull;
    *size += uint64_t(in.gcount());
  }
  return true;
}

struct ReplaceRecord {
  std::string newInRoot, oldInRoot;
  bool done = false;  // the new version is in place: the old file is to go
  bool oldThere = false;
};

// The records of a slot's folder, each read and judged.
std::vector<ReplaceRecord> ReplaceRecords(const std::string& slotFolder) {
  std::vector<ReplaceRecord> out;
  std::error_code ec;
  const std::string base = slotFolder + "/replace";
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    ReplaceRecord r;
    r.newInRoot = it->path().string().substr(base.size());
    std::ifstream in(it->path());
    uint64_t size = 0, hash = 0, haveSize = 0, haveHash = 0;
    if (!std::getline(in, r.oldInRoot) || !(in >> size >> hash)) {
      out.push_back(r);  // cut short: it was never whole, so the new version never took its name
      continue;
    }
    const std::string file = slotFolder + "/root" + r.newInRoot;
    struct stat st {};
    r.done = Fingerprint(file, &haveSize, &haveHash) && haveSize == size && haveHash == hash &&
             !UnfinishedIn(slotFolder, r.newInRoot);
    r.oldThere = ::lstat((slotFolder + "/root" + r.oldInRoot).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    out.push_back(r);
  }
  return out;
}

// Writes the record of a replacement whole in place (0 or the errno).
int ReplaceRecordWrite(int port, int slot, const std::string& newFile, const std::string& oldFile,
                       const std::string& newVersion) {
  uint64_t size = 0, hash = 0;
  if (!Fingerprint(newVersion, &size, &hash)) return EIO;
  const std::string folder = SlotFolder(port, slot);
  const std::string record = ReplacePath(folder, InRoot(port, slot, newFile));
  std::error_code ec;
  fs::create_directories(fs::path(record).parent_path(), ec);
  const std::string temp = folder + "/tmp/" + std::to_string(::getpid()) + "-" + std::to_string(host.tempSerial++) + "-replace";
  const std::string text = InRoot(port, slot, oldFile) + "\n" + std::to_string(size) + " " + std::to_string(hash) + "\n";
  const int fd = ::open(temp.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  Change();
  int error = 0;
  errno = 0;
  if (::write(fd, text.data(), text.size()) != ssize_t(text.size()) || ::fsync(fd) != 0) error = errno != 0 ? errno : EIO;
  ::close(fd);
  if (error == 0 && CardRename(temp, record) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

void FolderSync(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Deletes the old file of a replacement whose new version is in place, then its record.
void ReplaceFinish(const std::string& slotFolder, const ReplaceRecord& r) {
  const std::string old = slotFolder + "/root" + r.oldInRoot;
  struct stat st {};
  if (::lstat(old.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    CardUnlink(old);
    FolderSync(fs::path(old).parent_path().string());
  }
  const std::string mark = MarkPath(slotFolder, r.oldInRoot);
  if (::access(mark.c_str(), F_OK) == 0) CardUnlink(mark);
  CardUnlink(ReplacePath(slotFolder, r.newInRoot));
}

// Puts an empty, marked file at `file`: made in tmp/, its mark written whole and in place,
// then renamed into root/. A process ending on the way leaves a mark that fits nothing
// and a temporary file the next sweep removes. 0 or the errno.
int UnfinishedCreate(int port, int slot, const std::string& file) {
  const std::string folder = SlotFolder(port, slot);
  const std::string mark = MarkPath(folder, InRoot(port, slot, file));
  std::error_code ec;
  fs::create_directories(fs::path(mark).parent_path(), ec);
  fs::create_directories(folder + "/tmp", ec);
  const std::string stem = folder + "/tmp/" + std::to_string(::getpid()) + "-" + std::to_string(host.tempSerial++);
  const std::string empty = stem + "-new", markTemp = stem + "-mark";
  const int fd = ::open(empty.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  struct stat st {};
  const int statted = ::fchmod(fd, kUnfinishedMode) != 0 ? -1 : ::fstat(fd, &st);
  ::close(fd);
  int error = statted != 0 ? errno : 0;
  if (error == 0) {
    const std::string text = Identity(st) + "\n";
    const int m = ::open(markTemp.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    if (m < 0) {
      error = errno;
    } else {
      errno = 0;
      if (::write(m, text.data(), text.size()) != ssize_t(text.size()) || ::fsync(m) != 0) error = errno != 0 ? errno : EIO;
      ::close(m);
      if (error == 0 && CardRename(markTemp, mark) != 0) error = errno;
    }
  }
  if (error == 0 && CardRename(empty, file) != 0) error = errno;
  ::unlink(empty.c_str());
  ::unlink(markTemp.c_str());
  return error;
}

uint64_t UsedBytes(int port, int slot, const Handle* writing, int64_t writingBytes) {
  SlotCache& cache = host.cache[port][slot];
  std::error_code ec;
  if (!cache.usedKnown) {
    cache.used = 0;
    for (auto it = fs::recursive_directory_iterator(RootFolder(port, slot), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec)) cache.used += it->file_size(ec);
    }
    cache.usedKnown = true;
  }
  uint64_t used = cache.used;
  // Files being written take their temporary copies' bytes as well.
  for (const Handle& h : host.handles) {
    if (!h.used || h.port != port || h.slot != slot || h.out == nullptr) continue;
    used += uint64_t(&h == writing ? writingBytes : int64_t(fs::file_size(h.temp, ec)));
  }
  return used;
}

// The kilobytes the disk under the slot's folder really has for the card: none on a
// read-only disk or folder.
uint64_t HostFreeKb(int port, int slot) {
  const std::string root = RootFolder(port, slot);
  struct statvfs vs {};
  if (::statvfs(root.c_str(), &vs) != 0) return UINT64_MAX;
  if ((vs.f_flag & ST_RDONLY) != 0 || ::access(root.c_str(), W_OK) != 0) return 0;
  return uint64_t(vs.f_bavail) * uint64_t(vs.f_frsize) / 1024u;
}

bool NameValid(const std::string& n) {
  return !n.empty() && n.size() <= size_t(kMcNameMax) && n != "." && n != ".." && n.find('/') == std::string::npos &&
         n.find('\\') == std::string::npos;
}

// "/A", "/A/B" (and with `wildcard`, "/A/*" or "/*"): the components; false for anything else.
bool PathSplit(const char* path, std::vector<std::string>* parts, bool* all, bool wildcard,
               std::string* prefix = nullptr) {
  if (path == nullptr || path[0] != '/' || std::strlen(path) > 63) return false;
  parts->clear();
  *all = false;
  if (prefix != nullptr) prefix->clear();
  std::string s(path + 1);
  size_t at = 0;
  for (;;) {
    const size_t slash = s.find('/', at);
    const std::string part = s.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    // "*" lists a folder; "BEGINNING*" only the names that begin so.
    if (slash == std::string::npos && wildcard && !part.empty() && part.find('*') == part.size() - 1 &&
        (part.size() == 1 || NameValid(part.substr(0, part.size() - 1)))) {
      *all = true;
      if (prefix != nullptr) *prefix = part.substr(0, part.size() - 1);
      break;
    }
    if (!NameValid(part)) return false;
    parts->push_back(part);
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return parts->size() <= 2 && (!*all || parts->size() <= 1);
}

std::string HostPath(int port, int slot, const std::vector<std::string>& parts) {
  std::string p = RootFolder(port, slot);
  for (const std::string& s : parts) p += "/" + s;
  return p;
}

int CardProblem(int port, int slot) {
  const Card c = CardOf(port, slot);
  if (!c.inserted) return kMcNoCard;
  if (c.kind != kMcKindConsole || !c.formatted) return kMcNotFormatted;
  return 0;
}

int Start(const Pending& p) {
  if (!host.started) return kMcNotStarted;
  if (host.pending.command != 0) return kMcBusy;
  if (host.startAnswer != 0 && (host.startCommand == 0 || host.startCommand == p.command)) {
    const int answer = host.startAnswer;
    host.startAnswer = 0;
    return answer;
  }
  host.pending = p;
  return 0;
}

void EntryFill(McDirEntry* e, const std::string& name, uint32_t size, uint16_t attr) {
  std::memset(e->b, 0, sizeof e->b);
  for (int i = 0; i < 4; ++i) e->b[16 + i] = uint8_t(size >> (8 * i));
  e->b[20] = uint8_t(attr);
  e->b[21] = uint8_t(attr >> 8);
  std::memcpy(e->b + 32, name.data(), std::min<size_t>(name.size(), 31));
}

void HandleDrop(Handle* h, bool keepTemp) {
  if (h->out != nullptr) std::fclose(h->out);
  if (!keepTemp && !h->temp.empty()) ::unlink(h->temp.c_str());
  *h = Handle{};
}

void SaveFailed(const Handle& h, McStep step, int error);

// ---- the operations, as McSync runs them ----

int RunInfo(const Pending& p) {
  const Card c = CardOf(p.port, p.slot);
  bool& known = host.known[p.port][p.slot];
  if (!c.inserted) {
    known = false;
    return kMcNoCard;
  }
  if (p.kind) *p.kind = c.kind;
  if (p.formatted) *p.formatted = c.formatted ? 1 : 0;
  if (p.freeKb) {
    const uint64_t used = UsedBytes(p.port, p.slot, nullptr, 0);
    const uint64_t cardKb = c.capacity > used ? (c.capacity - used) / 1024 : 0;
    *p.freeKb = int(std::min({cardKb, HostFreeKb(p.port, p.slot), uint64_t(INT32_MAX)}));
  }
  if (known) return 0;
  known = true;
  return c.formatted ? -1 : -2;
}

// Says on standard error, once a run for each file and trouble, why a file of the card
// is not what a card holds.
void Told(int port, int slot, const std::string& file, const char* what, const std::string& why) {
  static std::vector<std::string> told;
  const std::string line = "memory card " + std::to_string(port) + "-" + std::to_string(slot) + ": " +
                           InRoot(port, slot, file) + " " + what + ": " + why;
  if (std::find(told.begin(), told.end(), line) != told.end()) return;
  told.push_back(line);
  std::fprintf(stderr, "%s\n", line.c_str());
}

// The size a listing gives a file: its own when a card's 32-bit size holds it; a link to
// nothing lists at 0 and a file over 4 GB at the largest size, each named.
uint32_t ListedSize(int port, int slot, const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    Told(port, slot, file, "lists at 0 bytes", McHostFileProblem(file));
    return 0;
  }
  if (uint64_t(st.st_size) > UINT32_MAX) {
    Told(port, slot, file, "lists at 4294967295 bytes", McHostFileProblem(file));
    return UINT32_MAX;
  }
  return uint32_t(st.st_size);
}

int RunOpen(const Pending& p) {
  if (int bad = CardProblem(p.port, p.slot)) return bad;
  std::vector<std::string> parts;
  bool all = false;
  if (!PathSplit(p.path.c_str(), &parts, &all, false)) return kMcNotFound;
  const std::string file = HostPath(p.port, p.slot, parts);
  std::error_code ec;
  if (!fs::is_directory(fs::path(file).parent_path(), ec)) return kMcNotFound;
  if (fs::is_directory(file, ec) || !PlainFileOrNone(file)) {
    Told(p.port, p.slot, file, "cannot be opened", fs::is_directory(file, ec) ? "it is a folder" : "not a plain file");
    return kMcNotFound;
  }
  int free = -1;
  for (int i = 0; i < kHandles; ++i)
    if (!host.handles[i].used) {
      free = i;
      break;
    }
  if (free < 0) return kMcNoHandle;
  const bool exists = fs::exists(file, ec);
  if (!exists && !(p.mode & kMcCreate)) {
    if (fs::is_symlink(fs::symlink_status(file, ec))) Told(p.port, p.slot, file, "cannot be opened", McHostFileProblem(file));
    return kMcNotFound;
  }
  // A file that is opened to be read must be readable, and of a size the card can hold.
  if (exists && !(p.mode & kMcCreate)) {
    const std::string why = McHostFileProblem(file);
    if (!why.empty()) {
      Told(p.port, p.slot, file, "cannot be opened", why);
      return kMcNotFound;
    }
  }
  Handle& h = host.handles[free];
  h = Handle{};
  h.used = true;
  h.port = p.port;
  h.slot = p.slot;
  h.mode = p.mode;
  h.file = file;
  if (!p.replaced.empty()) {
    std::vector<std::string> old;
    if (PathSplit(p.replaced.c_str(), &old, &all, false)) {
      const std::string oldFile = HostPath(p.port, p.slot, old);
      if (oldFile != file && fs::path(oldFile).parent_path() == fs::path(file).parent_path()) h.replaces = oldFile;
    }
  }
  if (p.mode & kMcCreate) {
    if (!exists) {
      // Listed from now on, as not closed properly, until the close renames it whole.
      if (const int error = UnfinishedCreate(p.port, p.slot, file)) {
        const std::string marks = SlotFolder(p.port, p.slot) + "/open";
        if (fs::exists(marks, ec) && !fs::is_directory(marks, ec)) {
          std::fprintf(stderr, "memory card %d-%d: %s was not saved: the card's record of unfinished files %s is not a "
                       "folder; the earlier version stays\n", p.port, p.slot, InRoot(p.port, p.slot, file).c_str(),
                       marks.c_str());
        } else {
          SaveFailed(h, McStep::kTempOpen, error);
        }
        h = Handle{};
        return FailureCode(error);
      }
    }
    // Creating an existing file starts it again, empty: the temporary copy starts empty.
    int error = 0;
    h.out = TempCreate(p.port, p.slot, std::to_string(host.tempSerial++), &h.temp, &error);
    if (h.out == nullptr) {
      SaveFailed(h, McStep::kTempOpen, error);
      h = Handle{};
      return FailureCode(error);
    }
  }
  return free;
}

// Says on standard error that a file's new version was not written, and why.
void SaveFailed(const Handle& h, McStep step, int error) {
  std::fprintf(stderr, "memory card %d-%d: %s was not saved: %s failed (%s); %s\n", h.port, h.slot,
               h.file.substr(RootFolder(h.port, h.slot).size()).c_str(), StepName(step), std::strerror(error),
               step == McStep::kFolderSync ? "its new version is in place" : "the earlier version stays");
}

Handle* HandleAt(int n) { return n >= 0 && n < kHandles && host.handles[n].used ? &host.handles[n] : nullptr; }

int RunClose(const Pending& p) {
  Handle* h = HandleAt(p.handle);
  if (h == nullptr) return kMcBadHandle;
  if (CardOf(h->port, h->slot).inserted == false) {
    HandleDrop(h, false);
    return kMcNoCard;
  }
  if (h->failed != 0) {
    const int code = h->failed;
    HandleDrop(h, false);
    return code;
  }
  if (h->out != nullptr) {
    // Whole on the card's medium before it takes the name: a cut after this point leaves
    // the new version, before it the old one.
    FILE* f = h->out;
    h->out = nullptr;
    McStep failed = McStep::kFlush;
    // A file that replaces another records so before it takes its name: whoever finds both
    // knows which one goes.
    struct stat oldSt {};
    const bool replacing = !h->replaces.empty() && ::lstat(h->replaces.c_str(), &oldSt) == 0 && !S_ISDIR(oldSt.st_mode);
    const std::string slotFolder = SlotFolder(h->port, h->slot);
    int error = 0;
    if (replacing) {
      std::fflush(f);
      if ((error = ReplaceRecordWrite(h->port, h->slot, h->file, h->replaces, h->temp)) != 0) {
        failed = McStep::kTempOpen;
        std::fclose(f);
        CardUnlink(h->temp);
      }
    }
    if (error == 0) error = TempCommit(f, h->temp, h->file, &failed);
    if (error != 0) SaveFailed(*h, failed, error);
    if (error != 0 && failed != McStep::kFolderSync) {
      if (replacing) ::unlink(ReplacePath(slotFolder, InRoot(h->port, h->slot, h->file)).c_str());
      h->temp.clear();
      HandleDrop(h, false);
      return FailureCode(error);
    }
    h->temp.clear();
    // The renamed file fits its mark no more; the mark itself goes now.
    MarkRemove(h->port, h->slot, h->file);
    if (replacing) ReplaceFinish(slotFolder, {InRoot(h->port, h->slot, h->file), InRoot(h->port, h->slot, h->replaces), true, true});
    UsedChanged(h->port, h->slot);
  }
  HandleDrop(h, false);
  return 0;
}

// Starts the temporary copy of a file opened without creating: the old bytes first. 0 or
// the errno of the step that failed (in *step); the temporary file is then gone.
int TempFromFile(Handle* h, McStep* step) {
  std::ifstream in(h->file, std::ios::binary);
  if (!in) {
    *step = McStep::kTempOpen;
    return ENOENT;
  }
  const std::vector<char> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int error = 0;
  *step = McStep::kTempOpen;
  h->out = TempCreate(h->port, h->slot, std::to_string(host.tempSerial++), &h->temp, &error);
  if (h->out == nullptr) return error;
  *step = McStep::kWrite;
  if (!old.empty() && (error = TempWrite(h->out, old.data(), old.size())) != 0) {
    std::fclose(h->out);
    h->out = nullptr;
    ::unlink(h->temp.c_str());
    h->temp.clear();
  }
  return error;
}

int RunRead(const Pending& p) {
  Handle* h = HandleAt(p.handle);
  if (h == nullptr || !(h->mode & kMcRead)) return kMcBadHandle;
  if (int bad = CardProblem(h->port, h->slot)) return bad;
  if (p.bytes <= 0) return 0;
  FILE* in = h->out;
  FILE* own = nullptr;
  if (in == nullptr) in = own = std::fopen(h->file.c_str(), "rb");
  if (in == nullptr) return kMcNotFound;
  std::fseek(in, long(h->pos), SEEK_SET);
  const size_t n = std::fread(p.buffer, 1, size_t(p.bytes), in);
  if (own) std::fclose(own);
  h->pos += int64_t(n);
  return int(n);
}

int RunWrite(const Pending& p) {
  Handle* h = HandleAt(p.handle);
  if (h == nullptr || !(h->mode & kMcWrite)) return kMcBadHandle;
  if (h->failed != 0) return h->failed;
  if (int bad = CardProblem(h->port, h->slot)) return bad;
  if (p.bytes <= 0) return 0;
  McStep step = McStep::kTempOpen;
  if (h->out == nullptr) {
    if (const int error = TempFromFile(h, &step)) {
      SaveFailed(*h, step, error);
      return h->failed = FailureCode(error);
    }
  }
  std::fseek(h->out, 0, SEEK_END);
  const int64_t size = std::ftell(h->out);
  const int64_t end = std::max<int64_t>(size, h->pos + p.bytes);
  const Card c = CardOf(h->port, h->slot);
  // The file's earlier version and the file it replaces go once this one is in place: the
  // card's count holds only the new version.
  uint64_t replaced = 0;
  for (const std::string* f : {&h->file, &h->replaces}) {
    struct stat st {};
    if (!f->empty() && ::stat(f->c_str(), &st) == 0 && S_ISREG(st.st_mode)) replaced += uint64_t(st.st_size);
  }
  const uint64_t used = UsedBytes(h->port, h->slot, h, end);
  if ((used > replaced ? used - replaced : 0) > c.capacity) return kMcNoRoom;
  int64_t n = p.bytes;
  bool endProcess = false;
  if (host.cutAt >= 0 && host.written + n > host.cutAt) {
    n = std::max<int64_t>(0, host.cutAt - host.written);
    endProcess = host.cutEnds;
  }
  std::fseek(h->out, long(h->pos), SEEK_SET);
  if (const int error = TempWrite(h->out, p.data, size_t(n))) {
    // The new version cannot be whole: its temporary file goes now, and the close says so.
    SaveFailed(*h, McStep::kWrite, error);
    std::fclose(h->out);
    h->out = nullptr;
    ::unlink(h->temp.c_str());
    h->temp.clear();
    return h->failed = FailureCode(error);
  }
  const size_t moved = size_t(n);
  h->pos += int64_t(moved);
  host.written += int64_t(moved);
  if (endProcess) {
    std::fflush(h->out);
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return int(moved);
}

int RunMkdir(const Pending& p) {
  if (int bad = CardProblem(p.port, p.slot)) return bad;
  std::vector<std::string> parts;
  bool all = false;
  if (!PathSplit(p.path.c_str(), &parts, &all, false) || parts.size() != 1) return kMcNotFound;
  const std::string dir = HostPath(p.port, p.slot, parts);
  std::error_code ec;
  if (fs::exists(dir, ec)) return kMcExists;
  fs::create_directory(dir, ec);
  return ec ? kMcNoRoom : 0;
}

int RunList(const Pending& p) {
  if (int bad = CardProblem(p.port, p.slot)) return bad;
  std::vector<std::string> parts;
  bool all = false;
  std::string prefix;
  if (!PathSplit(p.path.c_str(), &parts, &all, true, &prefix)) return kMcNotFound;
  const std::string target = HostPath(p.port, p.slot, parts);
  std::error_code ec;
  int n = 0;
  auto add = [&](const std::string& name, uint32_t size, uint16_t attr) {
    if (n < p.maxEntries && p.table != nullptr) EntryFill(&p.table[n], name, size, attr);
    if (n < p.maxEntries) ++n;
  };
  if (!all) {
    if (!fs::exists(fs::symlink_status(target, ec))) return 0;
    if (fs::is_directory(target, ec)) add(parts.back(), 0, kMcAttrDirectory);
    else add(parts.back(), ListedSize(p.port, p.slot, target), Unclosed(p.port, p.slot, target) ? 0 : kMcAttrClosed);
    return n;
  }
  if (!fs::is_directory(target, ec)) return kMcNotFound;
  if (!parts.empty() && prefix.empty()) {
    add(".", 0, kMcAttrDirectory);
    add("..", 0, kMcAttrDirectory);
  }
  // Listed in name order, so that a listing is the same on every machine.
  std::vector<fs::directory_entry> entries;
  for (const auto& e : fs::directory_iterator(target, ec))
    if (e.path().filename().string().compare(0, prefix.size(), prefix) == 0) entries.push_back(e);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
  for (const auto& e : entries) {
    const std::string name = e.path().filename().string();
    if (e.is_directory(ec)) add(name, 0, kMcAttrDirectory);
    else add(name, ListedSize(p.port, p.slot, e.path().string()), Unclosed(p.port, p.slot, e.path().string()) ? 0 : kMcAttrClosed);
  }
  return n;
}

int RunDelete(const Pending& p) {
  if (int bad = CardProblem(p.port, p.slot)) return bad;
  std::vector<std::string> parts;
  bool all = false;
  if (!PathSplit(p.path.c_str(), &parts, &all, false)) return kMcNotFound;
  const std::string target = HostPath(p.port, p.slot, parts);
  std::error_code ec;
  // A link to nothing is an entry of the card as well, and deleting it takes the link.
  if (!fs::exists(fs::symlink_status(target, ec))) return kMcNotFound;
  const bool folder = fs::is_directory(target, ec);
  if (folder && !fs::is_empty(target, ec)) return kMcNotEmpty;
  Change();
  fs::remove(target, ec);
  if (!ec) {
    // A folder's marks can only be of files gone before it.
    if (folder) fs::remove_all(MarkPath(SlotFolder(p.port, p.slot), InRoot(p.port, p.slot, target)), ec);
    else MarkRemove(p.port, p.slot, target);
    ec.clear();
  }
  UsedChanged(p.port, p.slot);
  return ec ? kMcNotFound : 0;
}

int RunFormat(const Pending& p) {
  Card c = CardOf(p.port, p.slot);
  if (!c.inserted) return kMcNoCard;
  std::error_code ec;
  fs::remove_all(RootFolder(p.port, p.slot), ec);
  fs::remove_all(SlotFolder(p.port, p.slot) + "/open", ec);
  UsedChanged(p.port, p.slot);
  c.formatted = true;
  c.kind = c.kind == kMcKindForeign ? kMcKindForeign : c.kind;
  CardWrite(p.port, p.slot, c);
  return 0;
}

}  // namespace

int McInit() {
  host.started = true;
  if (!host.swept) McHostSweep();
  return 0;
}

int McGetInfo(int port, int slot, int* kind, int* freeKb, int* formatted) {
  if (!SlotValid(port, slot)) return kMcBadName;
  Pending p;
  p.command = kMcCmdInfo;
  p.port = port;
  p.slot = slot;
  p.kind = kind;
  p.freeKb = freeKb;
  p.formatted = formatted;
  return Start(p);
}

namespace {
int PathCall(int command, int port, int slot, const char* path, bool wildcard) {
  std::vector<std::string> parts;
  bool all = false;
  if (!SlotValid(port, slot) || !PathSplit(path, &parts, &all, wildcard)) return kMcBadName;
  Pending p;
  p.command = command;
  p.port = port;
  p.slot = slot;
  p.path = path;
  return Start(p);
}
}  // namespace

namespace {
// An open, and with a replaced file the open of its replacement.
int OpenStart(int port, int slot, const char* path, int mode, const char* replaced) {
  std::vector<std::string> parts;
  bool all = false;
  if (!SlotValid(port, slot) || !PathSplit(path, &parts, &all, false)) return kMcBadName;
  Pending p;
  p.command = kMcCmdOpen;
  p.port = port;
  p.slot = slot;
  p.path = path;
  p.mode = mode;
  if (replaced != nullptr) p.replaced = replaced;
  return Start(p);
}
}  // namespace

int McOpen(int port, int slot, const char* path, int mode) { return OpenStart(port, slot, path, mode, nullptr); }

int McOpenReplacing(int port, int slot, const char* path, int mode, const char* replaced) {
  std::vector<std::string> parts;
  bool all = false;
  if (replaced == nullptr || !PathSplit(replaced, &parts, &all, false)) return kMcBadName;
  return OpenStart(port, slot, path, mode, replaced);
}

int McClose(int handle) {
  Pending p;
  p.command = kMcCmdClose;
  p.handle = handle;
  return Start(p);
}

int McRead(int handle, void* buffer, int bytes) {
  Pending p;
  p.command = kMcCmdRead;
  p.handle = handle;
  p.buffer = buffer;
  p.bytes = bytes;
  return Start(p);
}

int McWrite(int handle, const void* data, int bytes) {
  Pending p;
  p.command = kMcCmdWrite;
  p.handle = handle;
  p.data = data;
  p.bytes = bytes;
  return Start(p);
}

int McMkdir(int port, int slot, const char* path) { return PathCall(kMcCmdMkdir, port, slot, path, false); }

int McGetDir(int port, int slot, const char* path, int maxEntries, McDirEntry* table) {
  std::vector<std::string> parts;
  bool all = false;
  if (!SlotValid(port, slot) || !PathSplit(path, &parts, &all, true)) return kMcBadName;
  Pending p;
  p.command = kMcCmdList;
  p.port = port;
  p.slot = slot;
  p.path = path;
  p.maxEntries = maxEntries < 0 ? 0 : maxEntries;
  p.table = table;
  return Start(p);
}

int McDelete(int port, int slot, const char* path) { return PathCall(kMcCmdDelete, port, slot, path, false); }

int McFormat(int port, int slot) {
  if (!SlotValid(port, slot)) return kMcBadName;
  Pending p;
  p.command = kMcCmdFormat;
  p.port = port;
  p.slot = slot;
  return Start(p);
}

int McSync(int* command, int* result) {
  if (host.pending.command == 0) return -1;
  const Pending p = host.pending;
  host.pending = Pending{};
  int r = 0;
  if (host.finishCommand != 0 && host.finishCommand == p.command) {
    host.finishCommand = 0;
    if (command) *command = p.command;
    if (result) *result = host.finishAnswer;
    return 1;
  }
  switch (p.command) {
    case kMcCmdInfo: r = RunInfo(p); break;
    case kMcCmdOpen: r = RunOpen(p); break;
    case kMcCmdClose: r = RunClose(p); break;
    case kMcCmdRead: r = RunRead(p); break;
    case kMcCmdWrite: r = RunWrite(p); break;
    case kMcCmdMkdir: r = RunMkdir(p); break;
    case kMcCmdList: r = RunList(p); break;
    case kMcCmdDelete: r = RunDelete(p); break;
    case kMcCmdFormat: r = RunFormat(p); break;
    default: break;
  }
  if (command) *command = p.command;
  if (result) *result = r;
  return 1;
}

void McHostInsert(int port, int slot, const McCardDesc& desc) {
  if (!SlotValid(port, slot)) return;
  Card c = CardOf(port, slot);
  std::error_code ec;
  if (c.kind != desc.kind || !desc.formatted) {
    fs::remove_all(RootFolder(port, slot), ec);
    fs::remove_all(SlotFolder(port, slot) + "/open", ec);
  }
  UsedChanged(port, slot);
  c.inserted = true;
  c.kind = desc.kind;
  c.formatted = desc.formatted;
  if (desc.freeKb >= 0) c.capacity = UsedBytes(port, slot, nullptr, 0) + uint64_t(desc.freeKb) * 1024u;
  CardWrite(port, slot, c);
  host.known[port][slot] = false;
}

void McHostRemove(int port, int slot) {
  if (!SlotValid(port, slot)) return;
  Card c = CardOf(port, slot);
  c.inserted = false;
  CardWrite(port, slot, c);
  // Files open on the card are lost with it; their earlier versions stay.
  for (Handle& h : host.handles)
    if (h.used && h.port == port && h.slot == slot) HandleDrop(&h, false);
  host.known[port][slot] = false;
}

std::string McHostSlotFolder(int port, int slot) { return SlotFolder(port, slot); }

bool McHostUnfinished(const std::string& slotFolder, const std::string& inRoot) { return UnfinishedIn(slotFolder, inRoot); }

void McHostReset() {
  for (Handle& h : host.handles)
    if (h.used) HandleDrop(&h, true);
  host = Host{};
}

void McHostSweep() {
  host.swept = true;
  std::error_code ec;
  for (int port = 0; port < kMcPorts; ++port)
    for (int slot = 0; slot < kMcSlots; ++slot) {
      const std::string folder = SlotFolder(port, slot);
      ::unlink((folder + "/card.new").c_str());  // the description's temporary name of earlier versions
      for (const auto& e : fs::directory_iterator(folder + "/tmp", ec)) {
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // A file its writer still holds is locked; one nobody holds is a leftover.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(e.path().c_str());
        ::close(fd);
      }
      // A replacement a process left half done: the old file goes when the new one is in
      // place; otherwise the record goes and the old file stays.
      for (const ReplaceRecord& r : ReplaceRecords(folder)) {
        if (r.done && r.oldThere) {
          std::fprintf(stderr, "memory card %d-%d: %s replaced %s, whose delete a process ending left undone; it is deleted now\n",
                       port, slot, r.newInRoot.c_str(), r.oldInRoot.c_str());
          ReplaceFinish(folder, r);
        } else {
          ::unlink(ReplacePath(folder, r.newInRoot).c_str());
        }
        host.cache[port][slot].usedKnown = false;
      }
    }
}

std::vector<McReplaced> McHostReplaced(const std::string& slotFolder) {
  std::vector<McReplaced> out;
  for (const ReplaceRecord& r : ReplaceRecords(slotFolder))
    if (r.done && r.oldThere) out.push_back({r.oldInRoot, r.newInRoot});
  return out;
}

std::string McHostFileProblem(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::string("not there (") + std::strerror(errno) + ")";
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return "a link to nothing";
  if (S_ISDIR(st.st_mode)) return "";
  if (!S_ISREG(st.st_mode)) return "not a plain file";
  if (uint64_t(st.st_size) > UINT32_MAX)
    return std::to_string(uint64_t(st.st_size)) + " bytes, more than a card's 32-bit size";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::string("not readable (") + std::strerror(errno) + ")";
  ::close(fd);
  return "";
}

void McHostEndAtChange(int n) {
  host.endAtChange = n;
  host.changes = 0;
}

void McHostFaultAt(McStep step, int error, bool endProcess) {
  host.faultArmed = error != 0 || endProcess;
  host.faultStep = step;
  host.faultError = error;
  host.faultEnds = endProcess;
}

void McHostCutAfter(int64_t bytes, bool endProcess) {
  host.cutAt = bytes < 0 ? -1 : host.written + bytes;
  host.cutEnds = endProcess;
}

int64_t McHostBytesWritten() { return host.written; }

void McHostStartAnswer(int answer, int command) {
  host.startAnswer = answer;
  host.startCommand = command;
}

void McHostFinishAnswer(int command, int answer) {
  host.finishCommand = command;
  host.finishAnswer = answer;
}

}  // namespace plat
