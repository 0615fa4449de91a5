/*
 * Maps a host name to a path through StatePath and wraps the POSIX file calls on it. HostOpen
 * resolves the name first and returns the raw descriptor as the handle, which the read, write,
 * seek and close calls pass straight to the system. Nothing is buffered or recorded here, so each
 * opened handle needs its own HostClose.
 */
#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/settings.h"

namespace plat {

std::string HostFilePath(const char* name) {
  if (!name) return std::string();
  if (std::strncmp(name, "host0:", 6) == 0) name += 6;
  std::string rel(name);
  if (rel.empty() || rel[0] == '/' || rel[0] == '\\') return std::string();
  std::string path = StatePath("host0/" + rel);
  return path;
}

int HostOpen(const char* name, int flags) {
  std::string path = HostFilePath(name);
  if (path.empty()) return -1;
  int oflags = O_CLOEXEC;
  switch (flags & kHostReadWrite) {
    case kHostRead: oflags |= O_RDONLY; break;
    case kHostWrite: oflags |= O_WRONLY; break;
    case kHostReadWrite: oflags |= O_RDWR; break;
    default: return -1;
  }
  if (flags & kHostAppend) oflags |= O_APPEND;
  if (flags & kHostCreate) oflags |= O_CREAT;
  if (flags & kHostTruncate) oflags |= O_TRUNC;
  if (flags & kHostCreate) {
    // Create the folders between the state folder and the file.
    std::string base = StateDir();
    // The result of mkdir is ignored because a folder may already exist; one that could not be
    // made shows up as a failed open. With base /s and path /s/host0/a/b.txt the loop makes
    // /s/host0, then /s/host0/a.
    for (size_t i = base.size() + 1; i < path.size(); ++i) {
      if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0777);
    }
  }
  return ::open(path.c_str(), oflags, 0644);
}

int HostClose(int handle) { return handle >= 0 && ::close(handle) == 0 ? 0 : -1; }

long HostRead(int handle, void* dst, size_t n) {
  if (handle < 0) return -1;
  return static_cast<long>(::read(handle, dst, n));
}

long HostWrite(int handle, const void* src, size_t n) {
  if (handle < 0) return -1;
  return static_cast<long>(::write(handle, src, n));
}

long HostSeek(int handle, long offset, int whence) {
  if (handle < 0 || whence < 0 || whence > 2) return -1;
  return static_cast<long>(::lseek(handle, offset, whence));
}

}  // namespace plat
