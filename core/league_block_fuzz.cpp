// Fuzz target over the league data block parked by another program: the input is the
// block's contents. It is parked in video memory, restored as the next program restores
// it, and read by the reports lgread prints. With KORVO_FUZZ_SEEDS=<folder> it writes a
// seed made by mkleague's own writer (a league parked for an exhibition) and ends.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/league_data.h"
#include "tools/game_report.h"
#include "tools/league_writer.h"

namespace {
std::string g_state;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("KORVO_FUZZ_SEEDS")) {
    league::Build();
    std::string error;
    if (league::PrepareExhibition(0, 1, &error)) {
      if (FILE* f = std::fopen((std::string(folder) + "/exhibition.bin").c_str(), "wb")) {
        std::fwrite(LowMem(), 1, kLowMemSize, f);
        std::fclose(f);
      }
    }
    std::exit(0);
  }
  g_state = "/tmp/korvo_league_fuzz_" + std::to_string(::getpid());
  ::setenv("KORVO_STATE", g_state.c_str(), 1);
  std::atexit([] { std::filesystem::remove_all(g_state); });
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LowMemBlockDesc desc;
  static const bool ready = (InitLowMemBlock(&desc, 0, int(kLowMemSize), -1), true);
  (void)ready;
  std::memset(LowMem(), 0, kLowMemSize);
  std::memcpy(LowMem(), data, std::min<size_t>(size, kLowMemSize));
  if (!SaveLowMemBlock(&desc)) std::abort();
  std::memset(LowMem(), 0, kLowMemSize);
  if (!LoadLowMemBlock(&desc)) std::abort();  // what was parked whole restores
  (void)game_report::GameText();
  (void)game_report::TotalsText();
  if (game_report::GamePlayed()) (void)game_report::BooksCheck();
  (void)game_report::SeasonText(size > 0 ? data[0] : 0);
  return 0;
}
