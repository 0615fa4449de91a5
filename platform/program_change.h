// Program change: the console loads the next program from the disc and runs it; the host
// execs the program of that name beside the running one. Main memory is not kept; video
// memory and sound memory are handed over (platform/hand_over.h), the settings (the
// environment) are kept.
#pragma once
#include <string>

namespace plat {

// The host program for a console program path: "cdrom0:\MAINPLAY.ELF;1" -> MAINPLAY in
// the running program's folder, "cdrom0:\KZQP_431.56;1" -> KZQP_431. Empty when the name
// is not a plain program name (only A-Z, 0-9 and '_' before the extension).
std::string ProgramHostPath(const char* consolePath);

// Hands video and sound memory over, then execs the program; it gets the console path as
// its own name, then argv[0..argc-1]. When it is not there, prints "Program change: no program for %s (%s)\n" and exits with status 1.
[[noreturn]] void ProgramChange(const char* consolePath, int argc, const char* const* argv);

}  // namespace plat
