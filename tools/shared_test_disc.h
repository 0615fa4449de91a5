// One sample disc per build for the test programs that play the built programs. ctest runs
// every test in a process of its own, and each used to make its own disc (a minute of
// tools and archive packing); now the first process makes it under a lock and the others
// reuse it while the tools it was made with are unchanged.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace testdisc {

// Runs a shell command; its standard output, and its exit status in `*status` (-1 when it
// did not exit).
inline std::string Shell(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = ::pclose(p);
  *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

// What the disc is made from: the names, sizes and times of the tools in `bin` (links
// followed) and of the script that runs them.
inline std::string Fingerprint(const std::filesystem::path& bin) {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  const auto add = [&lines](const fs::path& p) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    const auto time = fs::last_write_time(p, ec).time_since_epoch().count();
    std::ostringstream line;
    line << p.filename().string() << ' ' << size << ' ' << time;
    lines.push_back(line.str());
  };
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(bin, ec))
    if (e.is_regular_file() && e.path().extension() != ".iso") add(e.path());
  add(fs::path(KORVO_SOURCE_DIR) / "tools" / "make_sample_disc.sh");
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const auto& l : lines) all += l + '\n';
  return all;
}

// The disc `name` made from the tools in `bin`: built once, then shared. On failure the
// script's output is in `*error` and the path is empty.
inline std::string Shared(const std::filesystem::path& bin, const std::string& name, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(KORVO_BUILD_DIR) / "test-discs";
  fs::create_directories(dir);
  const fs::path iso = dir / (name + ".iso"), stamp = dir / (name + ".stamp");
  const int lock = ::open((dir / (name + ".lock")).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    if (error) *error = "cannot lock " + (dir / (name + ".lock")).string();
    if (lock >= 0) ::close(lock);
    return {};
  }
  const std::string want = Fingerprint(bin);
  std::ifstream in(stamp);
  const std::string have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string result = iso.string();
  if (have != want || !fs::exists(iso)) {
    fs::remove(stamp);
    const fs::path made = dir / (name + ".new.iso");
    const std::string cmd = "'" + std::string(KORVO_SOURCE_DIR) + "/tools/make_sample_disc.sh' '" + bin.string() +
                            "' '" + made.string() + "' 2>&1";
    std::string out;
    int status = -1;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      const int st = ::pclose(p);
      status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::error_code ec;
    if (status == 0) fs::rename(made, iso, ec);
    if (status != 0 || ec) {
      if (error) *error = out.empty() ? "the sample disc could not be made" : out;
      result.clear();
    } else {
      std::ofstream(stamp) << want;
    }
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return result;
}

}  // namespace testdisc
