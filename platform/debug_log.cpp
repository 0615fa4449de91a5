#include "platform/debug_log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/halt.h"
#include "platform/settings.h"

namespace plat {
namespace {

bool g_onlyToLog = false;

// Opened at the first line, appended to (the runner may write the program's standard output
// into the same file) and line-buffered, so that the lines of both keep their order. Null:
// the lines go nowhere.
FILE* LogFile() {
  static FILE* const file = [] {
    const std::string path = DebugLogPath();
    if (path.empty()) return g_onlyToLog ? nullptr : stdout;
    FILE* f = std::fopen(path.c_str(), "a");
    if (f == nullptr) SettingRefused("KORVO_LOG", path, "cannot be opened for writing");
    std::setvbuf(f, nullptr, _IOLBF, 0);
    return f;
  }();
  return file;
}

}  // namespace

void DebugLinesOnlyToLog() { g_onlyToLog = true; }

void DebugPrint(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  static bool lost = false;
  FILE* log = LogFile();
  if (lost || log == nullptr) {
    va_end(ap);
    return;
  }
  const bool written = std::vfprintf(log, fmt, ap) >= 0 && !std::ferror(log);
  va_end(ap);
  // A log that stops taking lines (a full disk) would end mid-run and read as a run that
  // stopped there: say so, where it can still be seen, and end with status 1.
  if (!written && log != stdout) {
    const int error = errno;
    lost = true;
    Halt("KORVO_LOG: %s could not be written whole (%s)\n", DebugLogPath().c_str(),
         error ? std::strerror(error) : "write error");
  }
}

}  // namespace plat
