#include "tools/file_out.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tools {

FileOut::FileOut(std::string path) : path_(std::move(path)) {
  temp_ = path_ + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_ = "cannot write " + path_ + " (" + std::strerror(errno) + ")";
    return;
  }
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    ::unlink(temp_.c_str());
    error_ = "cannot write " + path_;
  }
}

FileOut::~FileOut() {
  if (file_) {
    std::fclose(file_);
    ::unlink(temp_.c_str());
  }
}

bool FileOut::Commit(std::string* error) {
  if (!file_) {
    if (error) *error = error_;
    return false;
  }
  const bool written = std::fflush(file_) == 0 && !std::ferror(file_) && ::fsync(::fileno(file_)) == 0;
  const int saved = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    if (error) *error = "cannot write " + path_ + " (" + std::strerror(written ? errno : saved) + ")";
    ::unlink(temp_.c_str());
    return false;
  }
  return true;
}

bool WriteFileWhole(const std::string& path, const void* bytes, size_t n, std::string* error) {
  FileOut out(path);
  if (!out.get()) {
    if (error) *error = out.error();
    return false;
  }
  if (n && std::fwrite(bytes, 1, n, out.get()) != n) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return out.Commit(error);
}

}  // namespace tools
