#include "platform/host_start.h"

#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/disc.h"
#include "platform/halt.h"
#include "platform/hand_over.h"
#include "platform/memcard.h"
#include "platform/settings.h"
#include "platform/state_file.h"

namespace plat {

void HostStart() {
  // A write past the file-size limit (ulimit -f) would kill the program without a word;
  // ignored, the write fails and the writer says which file could not be written.
  std::signal(SIGXFSZ, SIG_IGN);
  CheckSettings();
  const std::string problem = DiscProblem();  // standard error has been told what it is
  if (!problem.empty()) {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string name = n > 0 ? std::string(exe, size_t(n)) : std::string("the program");
    name = name.substr(name.rfind('/') + 1);
    Halt("%s cannot start without its disc: disc image %s: %s (KORVO_DISC names the image)\n", name.c_str(),
         DiscImagePath().c_str(), problem.c_str());
  }
  StateFolderLock();
  // The state folder is this program's now: what killed programs left half-written on the
  // memory cards and a hand-over cut off before its rename go.
  McHostSweep();
  HandOverSweep();
  SeedFromClock();
}

}  // namespace plat
