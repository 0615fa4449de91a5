// Fuzz target over the state folder's lock file as a second program reads it: the input is
// the file's contents, whose holder's name the program that finds the folder taken reads
// back to say who holds it. (The folder's file "run" is only written, never read back.)
// With KORVO_FUZZ_SEEDS=<folder> it writes the lock file a program leaves when it takes a
// state folder, and ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/state_file.h"

namespace {

std::string g_lock;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("KORVO_FUZZ_SEEDS")) {
    // A state folder taken the way every program takes it: its lock file names the holder.
    const std::string state = std::string(folder) + "/state";
    std::filesystem::create_directories(state);
    ::setenv("KORVO_STATE", state.c_str(), 1);
    plat::StateFolderLock();
    std::filesystem::copy_file(state + "/lock", std::string(folder) + "/lock");
    std::filesystem::remove_all(state);
    std::exit(0);
  }
  g_lock = "/tmp/korvo_state_file_fuzz_" + std::to_string(::getpid());
  std::atexit([] { std::remove(g_lock.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(g_lock.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const int fd = ::open(g_lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const std::string who = plat::StateFolderHolder(fd);
  ::close(fd);
  // The name is what the message prints: never longer than what was read, never ending in
  // the newline the holder wrote after it.
  if (who.size() > 255 || (!who.empty() && who.back() == '\n')) std::abort();
  return 0;
}
