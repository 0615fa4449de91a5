// Host settings from the environment. Read on every call, so that tests can change them.
#include "platform/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace plat {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

uint32_t EnvNumber(const char* name, uint32_t fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  errno = 0;
  unsigned long long n = std::strtoull(v, &end, 0);
  if (errno != 0 || end == v || *end != '\0' || n > 0xFFFFFFFFull) return fallback;
  return static_cast<uint32_t>(n);
}

// mkdir -p; existing folders are fine.
void MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      ::mkdir(part.c_str(), 0777);
    }
  }
}

}  // namespace

std::string ProgramDir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

std::string DiscPath() {
  std::string p = Env("KORVO_DISC");
  return p.empty() ? ProgramDir() + "/disc.iso" : p;
}

std::string StateDir() {
  std::string p = Env("KORVO_STATE");
  if (p.empty()) p = ProgramDir() + "/state";
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  MakeFolders(p);
  return p;
}

uint32_t FrameLimit() { return EnvNumber("KORVO_FRAMES", 0); }
bool RealTime() { return EnvNumber("KORVO_REALTIME", 0) == 1; }
uint32_t Seed() { return EnvNumber("KORVO_SEED", 0); }
std::string PadScript() { return Env("KORVO_PADS"); }
std::string FrameDumpDir() { return Env("KORVO_FRAMEDUMP"); }

uint32_t FrameDumpEvery() {
  uint32_t n = EnvNumber("KORVO_FRAMEDUMP_EVERY", 1);
  return n == 0 ? 1 : n;
}

std::string AudioOut() { return Env("KORVO_AUDIO"); }

std::string StatePath(const std::string& name) {
  // Refused: empty names, absolute paths and any ".." part, whichever separator is used.
  if (name.empty() || name[0] == '/' || name[0] == '\\') return std::string();
  std::string rel;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return std::string();
    if (!part.empty() && part != ".") {
      if (!rel.empty()) rel += '/';
      rel += part;
    }
    start = end + 1;
  }
  if (rel.empty()) return std::string();
  return StateDir() + "/" + rel;
}

}  // namespace plat
