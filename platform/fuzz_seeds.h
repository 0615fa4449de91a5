// What every libFuzzer target shares at start-up: with KORVO_FUZZ_SEEDS=<folder> it writes
// its seed corpus there, made by the system's own writers, and ends instead of fuzzing.
#pragma once

#include <cstdlib>
#include <string>

namespace fuzzseeds {

inline void WriteIfAsked(void (*writeSeeds)(const std::string&)) {
  if (const char* folder = std::getenv("KORVO_FUZZ_SEEDS")) {
    writeSeeds(folder);
    std::exit(0);
  }
}

}  // namespace fuzzseeds
