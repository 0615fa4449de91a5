// Where the console would spin forever or reset, the host prints and ends the process.
#pragma once

namespace plat {

// Prints the message (printf-style) to standard output and ends the process with status 1.
[[noreturn]] void Halt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Halt for a fault found while the process is already ending (an exit handler, a static
// object's destructor), where a second exit would not be sound: prints the same way and ends
// at once with status 1.
[[noreturn]] void HaltDuringExit(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Ends the process with the given status and no message (console start-up failures).
[[noreturn]] void Exit(int status);

// The programs never end on the console: they halt, or change program, or (on the host) stop
// at a frame limit or a closed window, holding everything they hold. In the sanitizer build
// leaks are looked for here, at such a stop, while the program still holds its objects,
// rather than after a teardown at exit that the programs were never written for; it does
// nothing in other builds.
void LeakCheckAtStop();

}  // namespace plat
