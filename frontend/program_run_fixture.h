// Shared by the tests that run the built programs headless on the sample disc: the shared
// disc, a folder of the test's own, pad scripts made from lists of presses, a program run
// in the build's bin folder with the disc, the state folder and the script, and the parked
// league data block read back as lgread reads it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/league_data.h"
#include "platform/state_file.h"
#include "platform/vram.h"
#include "tools/shared_test_disc.h"

namespace programrun {

// Controller 1's presses, each held two frames, at the frames given (plus `from`).
inline std::string Presses(const std::vector<std::pair<int, const char*>>& presses, int from = 0) {
  std::string s;
  for (const auto& [at, button] : presses)
    s += std::to_string(from + at) + " buttons 0 " + button + "\n" + std::to_string(from + at + 2) + " buttons 0 none\n";
  return s;
}

class Fixture : public ::testing::Test {
 protected:
  // `name` names the test's folder; `env` is set for every run (the seed, the frame limit).
  Fixture(const char* name, const char* env) : name_(name), env_(env) {}
  void SetUp() override {
    std::string error;
    disc = testdisc::Shared(std::filesystem::path(KORVO_BUILD_DIR) / "bin", "sample", &error);
    ASSERT_FALSE(disc.empty()) << error;
    // The programs hand over in the test's own state folder, which the test reads.
    state = std::getenv("KORVO_STATE");
    dir = std::filesystem::temp_directory_path() / (name_ + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    bin = std::string(KORVO_BUILD_DIR) + "/bin";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Runs `program` (with its arguments) on the pad script `pads`; `extra` adds to the
  // environment and comes last, so it wins. The program's output; its status in `*status`.
  std::string Run(const std::string& program, const std::string& pads, const std::string& extra, int* status) {
    std::ofstream(dir / "pads.txt") << pads;
    const std::string env = "KORVO_DISC='" + disc + "' KORVO_STATE='" + state + "' " + env_ + " KORVO_PADS='" +
                            (dir / "pads.txt").string() + "' " + extra + " ";
    return testdisc::Shell("cd '" + bin + "' && " + env + program + " 2>&1", status);
  }
  // The parked block, into this process's low memory.
  static bool ParkedRead() {
    plat::StateFilesReadOnly();
    plat::VramRelease();
    LowMemBlockDesc desc;
    InitLowMemBlock(&desc, 0, static_cast<int>(kLowMemSize), -1);
    return LoadLowMemBlock(&desc);
  }
  std::string disc, state, bin;
  std::filesystem::path dir;

 private:
  std::string name_, env_;
};

}  // namespace programrun
