// A test program's own scratch folder under the system's temporary folder, named for the
// program and its process so that programs run side by side never share one, made on first
// use and removed with all it holds when the program's tests end.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testdisc {

class WorkDir : public ::testing::Environment {
 public:
  explicit WorkDir(std::string prefix) : prefix_(std::move(prefix)) {}
  const std::filesystem::path& Path() {
    if (path_.empty()) {
      path_ = std::filesystem::temp_directory_path() / (prefix_ + "_" + std::to_string(::getpid()));
      std::filesystem::create_directories(path_);
    }
    return path_;
  }
  void TearDown() override {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }

 private:
  std::string prefix_;
  std::filesystem::path path_;
};

// Registers the folder with the test program, which tears it down at the end.
inline WorkDir* WorkDirAdd(const std::string& prefix) {
  return static_cast<WorkDir*>(::testing::AddGlobalTestEnvironment(new WorkDir(prefix)));
}

}  // namespace testdisc
