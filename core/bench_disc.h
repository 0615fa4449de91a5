#pragma once
// Where a benchmark finds its build and the disc it plays.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace benchdisc {

// The build folder: the parent of the folder the running benchmark lies in.
inline std::filesystem::path BuildDir() {
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::filesystem::path(self).parent_path().parent_path() : std::filesystem::current_path();
}

// The disc the benchmarks play: KORVO_DISC, or this build's sample disc. Empty, with the
// benchmark skipped, when there is none.
inline std::string SampleDisc(const std::filesystem::path& build, benchmark::State& state) {
  const char* discEnv = std::getenv("KORVO_DISC");
  const std::string disc = discEnv != nullptr ? discEnv : (build / "bin" / "disc.iso").string();
  if (std::filesystem::exists(disc)) return disc;
  state.SkipWithError(("no sample disc at " + disc + " (run tools/make_sample_disc.sh)").c_str());
  return {};
}

}  // namespace benchdisc
