// Halts and exits. The message goes to standard output like the console's debug output;
// when standard error is a different file (a test harness, a log split), it goes there too,
// so that whoever watches the errors sees why the program stopped.
#include "platform/halt.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define KORVO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVO_LEAK_CHECK 1
#endif
#endif
#ifdef KORVO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {
namespace {

bool StderrIsStdout() {
  struct stat a {}, b {};
  if (::fstat(1, &a) != 0 || ::fstat(2, &b) != 0) return true;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The console's debug output goes out line by line. Standard output is line-buffered from
// the start, so that a run stopped by a signal or Ctrl-C leaves every line it printed in
// its log (a pipe or a file would otherwise hold whole blocks back).
[[maybe_unused]] const bool g_lineBuffered = [] {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  return true;
}();

}  // namespace

#ifdef KORVO_LEAK_CHECK
// The window's libraries (SDL and the desktop bus it talks to) keep blocks of their own
// for the life of the process; they are not the game's to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libdbus\n"; }
#endif

void LeakCheckAtStop() {
#ifdef KORVO_LEAK_CHECK
  std::fflush(nullptr);
  __lsan_do_leak_check();  // also the last one: none runs again at exit
#endif
}

namespace {
void HaltMessage(const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  std::vprintf(fmt, ap);
  std::fflush(stdout);
  if (!StderrIsStdout()) {
    std::vfprintf(stderr, fmt, copy);
    std::fflush(stderr);
  }
  va_end(copy);
}
}  // namespace

void Halt(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  HaltMessage(fmt, ap);
  va_end(ap);
  LeakCheckAtStop();
  std::exit(1);
}

void HaltDuringExit(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  HaltMessage(fmt, ap);
  va_end(ap);
  std::fflush(nullptr);
  std::_Exit(1);
}

void Exit(int status) {
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace plat
