#pragma once
// Where a benchmark finds its build and the disc it plays.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// The processor time (ms) the finished child processes used, theirs and their own children's.
inline double ChildrenCpuMs() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// The value at `share` (0-1) of the sorted values, the nearest rank.
inline double Percentile(std::vector<double> v, double share) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(share * double(v.size() - 1) + 0.5))];
}

}  // namespace benchdisc
