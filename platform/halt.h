// Where the console would spin forever or reset, the host prints and ends the process.
#pragma once

namespace plat {

// Prints the message (printf-style) to standard output and ends the process with status 1.
[[noreturn]] void Halt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Ends the process with the given status and no message (console start-up failures).
[[noreturn]] void Exit(int status);

}  // namespace plat
