// The tools take folders and files by name: an argument that starts with "-" where a tool
// takes no option is a mistyped option, not a folder to write into.
#pragma once
#include <cstdio>

namespace tools {

// True when argv[first..argc-1] hold no such argument; otherwise says which, prints the
// usage (one or more lines) and the tool ends with status 2.
inline bool ArgsPlain(int argc, char** argv, int first, const char* tool, const char* usage) {
  for (int i = first; i < argc; ++i) {
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "%s: unknown option '%s'\n%s", tool, argv[i], usage);
      return false;
    }
  }
  return true;
}

}  // namespace tools
