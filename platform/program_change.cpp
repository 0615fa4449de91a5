#include "platform/program_change.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/halt.h"
#include "platform/hand_over.h"
#include "platform/settings.h"
#include "platform/vram.h"

namespace plat {

std::string ProgramHostPath(const char* consolePath) {
  if (!consolePath) return std::string();
  std::string name(consolePath);
  size_t colon = name.find(':');
  if (colon != std::string::npos) name = name.substr(colon + 1);
  size_t sep = name.find_last_of("\\/");
  if (sep != std::string::npos) name = name.substr(sep + 1);
  size_t semi = name.find(';');
  if (semi != std::string::npos) name = name.substr(0, semi);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  if (name.empty()) return std::string();
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return std::string();
  }
  return ProgramDir() + "/" + name;
}

void ProgramChange(const char* consolePath, int argc, const char* const* argv) {
  std::string host = ProgramHostPath(consolePath);
  if (!host.empty() && ::access(host.c_str(), X_OK) == 0) {
    // What the console keeps across the change (video and sound memory) is handed over
    // whole before the next program starts; a stop before this point leaves the last one.
    HandOverWrite(consolePath);
    std::vector<char*> args;
    args.push_back(const_cast<char*>(consolePath));
    for (int i = 0; i < argc; ++i) args.push_back(const_cast<char*>(argv[i]));
    args.push_back(nullptr);
    // What is being drawn into video memory is there for the next program.
    VramFinish();
    FrameTimingReport();
    // The next program is the next run: the pad script's "run N" sections and the dumped
    // frames' names count programs across the chain.
    const std::string next = std::to_string(RunNumber() + 1);
    ::setenv("KORVO_RUN", next.c_str(), 1);
    std::ofstream(StatePath("run")) << next << "\n";
    std::fflush(stdout);
    std::fflush(stderr);
    ::execv(host.c_str(), args.data());
  }
  Halt("Program change: no program for %s (%s)\n", consolePath ? consolePath : "(none)",
       host.empty() ? "bad name" : host.c_str());
}

}  // namespace plat
