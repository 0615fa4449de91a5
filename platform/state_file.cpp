#include "platform/state_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/halt.h"
#include "platform/settings.h"

namespace plat {

uint8_t* StateFileMap(const char* name, size_t size) {
  std::string path = StatePath(name);
  if (path.empty()) Halt("state file %s: bad name\n", name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) Halt("state file %s: cannot open\n", path.c_str());
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (static_cast<size_t>(st.st_size) < size && ::ftruncate(fd, static_cast<off_t>(size)) != 0)) {
    ::close(fd);
    Halt("state file %s: cannot size\n", path.c_str());
  }
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) Halt("state file %s: cannot map\n", path.c_str());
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
