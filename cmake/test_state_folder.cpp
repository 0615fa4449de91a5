// Linked into every test program: a test process that does not choose a state folder gets
// one of its own, so that test processes run side by side never share (or wait for the
// lock of) the state folder beside the test programs. Removed when the process ends.
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string g_folder;
pid_t g_owner = 0;

const bool g_stateFolderChosen = [] {
  if (std::getenv("KORVO_STATE") != nullptr) return false;
  g_folder = (std::filesystem::temp_directory_path() / ("korvo_test_state_" + std::to_string(::getpid()))).string();
  g_owner = ::getpid();
  ::setenv("KORVO_STATE", g_folder.c_str(), 1);
  std::atexit([] {
    // Only the process that chose it; a forked child ending must not pull it away.
    if (::getpid() != g_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
  });
  return true;
}();

}  // namespace
