// Files that tools write whole or not at all: the bytes go to a temporary file beside the
// target, which replaces the target only once everything was written. A tool that fails
// leaves the file that was there before as it was.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace tools {

class FileOut {
 public:
  explicit FileOut(std::string path);
  ~FileOut();  // without Commit: the temporary file goes, the target stays as it was
  FileOut(const FileOut&) = delete;
  FileOut& operator=(const FileOut&) = delete;

  // The temporary file to write; null when it could not be made (error() says why).
  FILE* get() const { return file_; }
  const std::string& error() const { return error_; }
  // Flushes, closes and renames over the target; false with a reason.
  bool Commit(std::string* error);

 private:
  std::string path_, temp_, error_;
  FILE* file_ = nullptr;
};

// "cannot write PATH: why" for a failed write's errno ("file too large" past the file-size
// limit, "no space left on device" on a full disk).
std::string WriteProblem(const std::string& path, int error);

// The whole file in one call.
bool WriteFileWhole(const std::string& path, const void* bytes, size_t n, std::string* error);

}  // namespace tools
