/*
 * Writes go to a temporary file that is renamed over the target only after flushing, syncing and
 * closing have all succeeded. An object destroyed while its file is still open deletes the
 * temporary file, so callers can simply return early on an error.
 */
#include "tools/file_out.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace tools {

std::string WriteProblem(const std::string& path, int error) {
  std::string why = error == EFBIG ? "file too large" : error == ENOSPC ? "no space left on device" : std::strerror(error);
  // The reason follows a colon, so "Permission denied" becomes "permission denied".
  if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  return "cannot write " + path + ": " + why;
}

FileOut::FileOut(std::string path) : path_(std::move(path)) {
  // Past the file-size limit (ulimit -f) a write would kill the tool without a word and
  // leave its temporary file; ignored, the write fails and the tool says so.
  std::signal(SIGXFSZ, SIG_IGN);
  // Sharing the target's folder keeps the rename within one file system, and the process id keeps
  // two running tools apart.
  temp_ = path_ + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_ = WriteProblem(path_, errno);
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
  // Commit clears `file_`, so nothing is removed here after it has run.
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
  // Saved now because fclose may change errno.
  const int saved = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed || ::rename(temp_.c_str(), path_.c_str()) != 0) {
    if (error) *error = WriteProblem(path_, written ? errno : saved);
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
  // Zero bytes skip the write but still commit an empty file.
  if (n && std::fwrite(bytes, 1, n, out.get()) != n) {
    if (error) *error = WriteProblem(path, errno);
    return false;
  }
  return out.Commit(error);
}

}  // namespace tools
