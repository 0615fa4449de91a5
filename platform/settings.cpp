// Host settings from the environment. Read on every call, so that tests can change them.
#include "platform/settings.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rand.h"

namespace plat {
namespace {

// Unset and set-but-empty both come back as an empty string, which is how an empty setting takes
// its default. The value is copied because a later setenv may invalidate getenv's pointer.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// False for a missing path as well as for a file. stat follows symbolic links, so a link to a
// folder counts as one.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// mkdir -p; existing folders are fine. Empty on success, else why not.
std::string MakeFolders(const std::string& path) {
  // Starts at 1 so that the leading slash of an absolute path is not taken as an empty part:
  // "/a/b" makes "/a", then "/a/b".
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return std::string("cannot be made (") + std::strerror(errno) + ")";
    }
  }
  // mkdir also reports EEXIST when a plain file holds the name, so the last part still has to be
  // checked. A file earlier in the path has already failed the mkdir of the part below it.
  return IsFolder(path) ? std::string() : std::string("is not a folder");
}

// A lone "/" is kept, since stripping it would turn the root into an empty path.
std::string WithoutTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string StateDirSetting() {
  std::string p = Env("KORVO_STATE");
  return WithoutTrailingSlashes(p.empty() ? ProgramDir() + "/state" : p);
}

}  // namespace

// Standard output is flushed first, so that lines already printed are not left behind the refusal
// when both streams go to one place.
void SettingRefused(const char* name, const std::string& value, const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s=%s: %s\n", name, value.c_str(), why.c_str());
  std::fflush(stderr);
  std::exit(1);
}

// `value` may be null when only the verdict is wanted, and it is written only when the whole text
// is accepted.
std::string DecimalProblem(const char* text, uint32_t* value) {
  if (!*text) return "empty";
  uint64_t n = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return "not a decimal number (digits 0-9 only)";
    n = n * 10 + uint64_t(*c - '0');
    // Checked after each digit, so n is at most 4294967295 before the next one and n * 10 + 9
    // cannot overflow 64 bits, however long the text. "4294967296" is refused at its last digit.
    if (n > 0xFFFFFFFFull) return "out of range (at most 4294967295)";
  }
  if (value) *value = static_cast<uint32_t>(n);
  return std::string();
}

// The fallback stands in only for an unset or empty variable: a set "0" is returned as 0, and a
// caller that gives 0 another meaning handles it itself.
uint32_t SettingNumber(const char* name, uint32_t fallback) {
  const std::string v = Env(name);
  if (v.empty()) return fallback;
  uint32_t n = 0;
  const std::string problem = DecimalProblem(v.c_str(), &n);
  if (!problem.empty()) SettingRefused(name, v, problem);
  return n;
}

bool SettingFlag(const char* name) {
  const std::string v = Env(name);
  if (v.empty() || v == "0") return false;
  if (v == "1") return true;
  // Needs no return after it, because SettingRefused is declared [[noreturn]].
  SettingRefused(name, v, "must be 0 or 1");
}

std::string SettingText(const char* name) { return Env(name); }

std::string ProgramDir() {
  char buf[4096];
  // readlink does not terminate what it writes, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  // "/games/MAINPLAY" gives "/games". A program directly in the root gives "/", where a plain cut
  // at the slash would leave an empty name.
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

uint32_t RunNumber() {
  const uint32_t n = SettingNumber("KORVO_RUN", 1);
  return n == 0 ? 1 : n;
}

std::string ProgramFileName() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "program";
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string RunNamed(const std::string& path) {
  const uint32_t run = RunNumber();
  if (run <= 1 || path.empty()) return path;
  const size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, not to an extension: for "a.b/game" the run's
  // suffix goes at the end, giving "a.b/game.run3_PROGRAM" in run 3.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
  return path.substr(0, dot) + ".run" + std::to_string(run) + "_" + ProgramFileName() + path.substr(dot);
}

std::string DiscPath() {
  std::string p = Env("KORVO_DISC");
  return p.empty() ? ProgramDir() + "/disc.iso" : p;
}

// Makes the folder on each call when it is absent, so a caller can write into the result at once;
// a folder that cannot be made ends the process.
std::string StateDir() {
  const std::string p = StateDirSetting();
  const std::string problem = MakeFolders(p);
  if (!problem.empty()) SettingRefused("KORVO_STATE", p, problem);
  return p;
}

std::string StateDirIfPresent() {
  const std::string p = StateDirSetting();
  return IsFolder(p) ? p : std::string();
}

uint32_t FrameLimit() { return SettingNumber("KORVO_FRAMES", 0); }
bool RealTime() { return SettingFlag("KORVO_REALTIME"); }
bool EventLog() { return SettingFlag("KORVO_EVENTLOG"); }
namespace {
uint32_t g_clockSeed = 0;
}  // namespace

// Tests for an empty text rather than a zero number, so that KORVO_SEED=0 counts as a set seed and
// wins over the clock's.
uint32_t Seed() { return Env("KORVO_SEED").empty() ? g_clockSeed : SettingNumber("KORVO_SEED", 0); }

// Has to run before the first Rand without an SRand: Rand reads Seed once, on that first draw, and
// a seed taken later would not reach it.
void SeedFromClock() {
  if (!Env("KORVO_SEED").empty()) return;
  // The wall clock's nanoseconds, both halves, and the process: two boots in the same
  // nanosecond are two processes. Mixed, every bit of the seed changes with every bit of them.
  const uint64_t now = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
  // The low half wraps about every 4.3 seconds (2^32 nanoseconds), so the high half tells apart
  // boots that meet the same low half. It is mixed with the process id before it joins the low
  // half, so that differences in one do not simply cancel those in the other.
  g_clockSeed = SeedMix(uint32_t(now) ^ SeedMix(uint32_t(now >> 32) ^ (uint32_t(::getpid()) << 8)));
  std::printf("Seed %u from the clock (KORVO_SEED=%u plays this boot again)\n", g_clockSeed, g_clockSeed);
}

std::string PadScript() {
  const std::string p = Env("KORVO_PADS");
  if (p.empty()) return p;
  if (!Exists(p)) SettingRefused("KORVO_PADS", p, "no such file");
  // A folder would also fail the plain-file test below; asking here gives it a message of its own.
  if (IsFolder(p)) SettingRefused("KORVO_PADS", p, "is a folder, not a pad script");
  // The script is read whole at the start: a device never ends (or ends in a heap's worth of
  // nothing) and a pipe waits for a writer, so only a plain file is one.
  struct stat st {};
  if (::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const char* kind = S_ISFIFO(st.st_mode)  ? "a named pipe"
                       : S_ISCHR(st.st_mode) ? "a character device"
                       : S_ISBLK(st.st_mode) ? "a block device"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "not a plain file";
    SettingRefused("KORVO_PADS", p, std::string("is ") + kind + ", not a pad script");
  }
  if (::access(p.c_str(), R_OK) != 0) SettingRefused("KORVO_PADS", p, "cannot be read");
  return p;
}

std::string FrameDumpDir() {
  const std::string p = WithoutTrailingSlashes(Env("KORVO_FRAMEDUMP"));
  if (p.empty()) return p;
  // Asked before MakeFolders, which would refuse the file too but with a less exact reason.
  if (Exists(p) && !IsFolder(p)) SettingRefused("KORVO_FRAMEDUMP", p, "is a file, not a folder");
  const std::string problem = MakeFolders(p);
  if (!problem.empty()) SettingRefused("KORVO_FRAMEDUMP", p, problem);
  if (::access(p.c_str(), W_OK) != 0) SettingRefused("KORVO_FRAMEDUMP", p, "folder cannot be written");
  return p;
}

uint32_t GsCaptureFrame() {
  const uint32_t n = SettingNumber("KORVO_GSCAPTURE_FRAME", 1);
  if (n == 0) SettingRefused("KORVO_GSCAPTURE_FRAME", "0", "the frames presented count from 1");
  return n;
}

uint32_t FrameDumpEvery() {
  // 0 would divide by zero: it means every frame, as 1 does.
  uint32_t n = SettingNumber("KORVO_FRAMEDUMP_EVERY", 1);
  return n == 0 ? 1 : n;
}

// A set count from 1 to 64 is taken as it is, even above the number of cores; the limit of 8 holds
// only for the automatic choice.
uint32_t Threads() {
  uint32_t n = SettingNumber("KORVO_THREADS", 0);
  if (n > 64) SettingRefused("KORVO_THREADS", std::to_string(n), "more than 64 threads");
  if (n > 0) return n;
  // Unset (or 0): the cores this process may run on, at most 8.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  // When the affinity cannot be read, one thread is used. A process allowed 3 cores gets 3, one
  // allowed 16 gets 8.
  int usable = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
  return uint32_t(std::clamp(usable, 1, 8));
}

// A file the program writes: a file that can be written, or a new one in a folder that can.
static std::string OutputFile(const char* name) {
  // Only checks, and neither creates nor truncates the file, so the check can be repeated without
  // touching earlier output.
  const std::string p = Env(name);
  if (p.empty()) return p;
  if (IsFolder(p)) SettingRefused(name, p, "is a folder, not a file");
  if (Exists(p)) {
    if (::access(p.c_str(), W_OK) != 0) SettingRefused(name, p, "cannot be written");
    return p;
  }
  const size_t slash = p.rfind('/');
  // A bare "game.wav" is checked against the current folder and "/game.wav" against the root.
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  if (!IsFolder(dir)) SettingRefused(name, p, "its folder " + dir + " does not exist");
  if (::access(dir.c_str(), W_OK) != 0) SettingRefused(name, p, "its folder " + dir + " cannot be written");
  return p;
}

std::string AudioOut() { return OutputFile("KORVO_AUDIO"); }
std::string DebugLogPath() { return OutputFile("KORVO_LOG"); }
std::string FrameTimesFile() { return OutputFile("KORVO_FRAMETIMES"); }
std::string GsCapturePath() { return OutputFile("KORVO_GSCAPTURE"); }

// The values are dropped; the calls matter for their refusals, which end the process at the first
// bad setting. FrameDumpDir also makes its folder here.
void CheckSettings() {
  (void)FrameLimit();
  (void)RealTime();
  (void)Seed();
  (void)PadScript();
  (void)FrameDumpDir();
  (void)FrameDumpEvery();
  (void)AudioOut();
  (void)DebugLogPath();
  (void)EventLog();
  (void)Threads();
  (void)FrameTimesFile();
  (void)GsCapturePath();
  (void)GsCaptureFrame();
  (void)Window();
  (void)SettingFlag("KORVO_TEXTNOTES");
  (void)SettingFlag("KORVO_TEXTOFF");
}

bool Window() { return SettingFlag("KORVO_WINDOW"); }
namespace {
bool g_pictureUnseen = false;
}  // namespace
void PictureUnseenSet(bool unseen) { g_pictureUnseen = unseen; }
// The unseen mark is tested first and overrides every setting. Otherwise the settings are read
// afresh, so a bad one can end the process here, and a frame dump folder is made if absent.
bool PictureWatched() {
  return !g_pictureUnseen && (RealTime() || Window() || !FrameDumpDir().empty() || !FrameTimesFile().empty());
}

// Builds the path part by part, accepting both separators and joining with "/": "./a//b" becomes
// "a/b" below the state folder. An empty result means refused, so callers must test for it before
// use.
std::string StatePath(const std::string& name) {
  // Refused: empty names, absolute paths and any ".." part, whichever separator is used.
  if (name.empty() || name[0] == '/' || name[0] == '\\') return std::string();
  std::string rel;
  size_t start = 0;
  // The end position is included, so a name ending in a separator yields one last empty part,
  // which is skipped below like "." and doubled separators.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    // Refused wherever it stands, even in "a/../b", which would stay inside; no depth has to be
    // counted.
    if (part == "..") return std::string();
    if (!part.empty() && part != ".") {
      if (!rel.empty()) rel += '/';
      rel += part;
    }
    start = end + 1;
  }
  if (rel.empty()) return std::string();
  // StateDir is called only for an accepted name, so a refused one does not create the state
  // folder.
  return StateDir() + "/" + rel;
}

}  // namespace plat
