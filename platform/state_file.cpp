#include "platform/state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "platform/halt.h"
#include "platform/settings.h"

namespace plat {
namespace {

bool g_readOnly = false;

std::string ProgramName() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string p = n > 0 ? std::string(buf, size_t(n)) : std::string("?");
  return p.substr(p.rfind('/') + 1);
}

}  // namespace

void StateFilesReadOnly() { g_readOnly = true; }

std::string StateFolderHolder(int fd) {
  char holder[256] = {};
  ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
  std::string who = n > 0 ? std::string(holder, size_t(n)) : std::string("another program");
  while (!who.empty() && who.back() == '\n') who.pop_back();
  return who;
}

void StateFolderLock() {
  if (g_readOnly) return;
  // Locks this process holds, by folder (a test may use several folders in turn).
  static std::map<std::string, int> held;
  const std::string dir = StateDir();
  if (held.count(dir)) return;
  const std::string path = dir + "/lock";
  // Closed on exec: the next program of a program change takes the lock again.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) Halt("state folder %s: cannot open its lock file (%s)\n", dir.c_str(), std::strerror(errno));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const std::string who = StateFolderHolder(fd);
    ::close(fd);
    Halt("state folder %s is in use by %s; one program at a time may use a state folder\n", dir.c_str(), who.c_str());
  }
  const std::string me = ProgramName() + " (process " + std::to_string(::getpid()) + ")\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, me.data(), me.size(), 0) != ssize_t(me.size())) {
    // The lock holds without the name; a second program then says "another program".
  }
  held[dir] = fd;
}

bool StateFilePresent(const char* name, size_t size) {
  const std::string dir = StateDirIfPresent();
  if (dir.empty()) return false;
  struct stat st {};
  return ::stat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) >= size;
}

uint8_t* StateFileMap(const char* name, size_t size) {
  if (g_readOnly) {
    // A reader sees what the last program handed over (platform/hand_over.h), in memory of
    // its own: nothing is made, nothing it does reaches a file.
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) Halt("state file %s: cannot map (%s)\n", name, std::strerror(errno));
    return static_cast<uint8_t*>(p);
  }
  std::string path = StatePath(name);
  if (path.empty()) Halt("state file %s: bad name\n", name);
  StateFolderLock();
  struct stat before {};
  const bool existed = ::stat(path.c_str(), &before) == 0;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) Halt("state file %s: cannot open (%s)\n", path.c_str(), std::strerror(errno));
  // A sparse file written through a shared mapping faults (SIGBUS) when the file system
  // fills up; every byte is reserved here instead, where a failure can be reported.
  const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (reserved != 0) {
    ::close(fd);
    // A file made here and left empty would only mislead the next run.
    if (!existed) ::unlink(path.c_str());
    if (reserved == EFBIG)
      Halt("state file: cannot write %s: file too large (%zu bytes are over the file-size limit)\n", path.c_str(), size);
    Halt("state file %s: cannot reserve %zu bytes (%s)\n", path.c_str(), size, std::strerror(reserved));
  }
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) Halt("state file %s: cannot map (%s)\n", path.c_str(), std::strerror(errno));
  return static_cast<uint8_t*>(p);
}

void StateFileUnmap(uint8_t* base, size_t size) {
  if (base) ::munmap(base, size);
}

bool StateFileWrite(uint8_t* base, size_t size, uint32_t offset, const void* src, size_t n) {
  if (offset > size || n > size - offset) return false;
  if (n) std::memcpy(base + offset, src, n);
  return true;
}

bool StateFileRead(const uint8_t* base, size_t size, uint32_t offset, void* dst, size_t n) {
  if (offset > size || n > size - offset) return false;
  if (n) std::memcpy(dst, base + offset, n);
  return true;
}

}  // namespace plat
