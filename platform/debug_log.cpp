#include "platform/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/settings.h"

namespace plat {
namespace {

// Opened at the first line, appended to (the runner may write the program's standard output
// into the same file) and line-buffered, so that the lines of both keep their order.
FILE* LogFile() {
  static FILE* const file = [] {
    const std::string path = DebugLogPath();
    if (path.empty()) return stdout;
    FILE* f = std::fopen(path.c_str(), "a");
    if (f == nullptr) SettingRefused("KORVO_LOG", path, "cannot be opened for writing");
    std::setvbuf(f, nullptr, _IOLBF, 0);
    return f;
  }();
  return file;
}

}  // namespace

void DebugPrint(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(LogFile(), fmt, ap);
  va_end(ap);
}

}  // namespace plat
