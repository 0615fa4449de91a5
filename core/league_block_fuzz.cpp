// Fuzz target over the league data block parked by another program. It is parked in video
// memory, restored as the next program restores it, and read by the reports lgread prints.
// An input of the block's whole size is the block itself. A shorter one is a base and
// patches: its first byte picks one of the leagues this target builds with mkleague's own
// writers (parked for an exhibition, a new season, a contest, a game played), then records
// of a three-byte offset, a length byte and that many bytes are written over the base and
// the statistics links derived again as a restore derives them: a few damaged fields in a
// whole league reach the reports' deeper paths, at a fraction of the cost of mutating and
// parking half a megabyte. With KORVO_FUZZ_SEEDS=<folder> it writes the
// exhibition's whole block and a patch seed over each base, and ends.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/league_data.h"
#include "core/player_stats.h"
#include "tools/game_report.h"
#include "tools/league_writer.h"
#include "tools/season_park.h"

namespace {
std::string g_state;
std::vector<std::vector<uint8_t>> g_bases;

std::vector<uint8_t> Block() { return std::vector<uint8_t>(LowMem(), LowMem() + kLowMemSize); }

// The leagues the patches go over.
void BasesBuild() {
  std::string error;
  league::Build();
  if (!league::PrepareExhibition(0, 1, &error)) return;
  g_bases.push_back(Block());
  // A game played: its per-game lines hold counts and its line score two totals.
  std::vector<uint8_t> played = g_bases.back();
  for (uint32_t i = 0; i < lowmem::kGameLinesSize; i += 4) played[lowmem::kGameLines + i] = uint8_t(1 + i % 7);
  played[lowmem::kLineScore + 61] = 3;
  played[lowmem::kLineScore + 127] = 5;
  g_bases.push_back(played);
  SetGameSetting(LowMem_Settings(), 1, 3);  // a contest
  SetGameSetting(LowMem_Settings(), 33, 2);
  g_bases.push_back(Block());
  league::Build();
  if (seasonpark::PrepareNewSeason(0, 14, &error)) g_bases.push_back(Block());
}

void WriteSeeds(const std::string& folder) {
  BasesBuild();
  if (g_bases.empty()) return;
  if (FILE* f = std::fopen((folder + "/exhibition.bin").c_str(), "wb")) {
    std::fwrite(g_bases[0].data(), 1, kLowMemSize, f);
    std::fclose(f);
  }
  // Each base with a patch over its settings and one over its line score.
  for (size_t b = 0; b < g_bases.size(); ++b) {
    const uint8_t seed[] = {uint8_t(b),
                            1,    0,    0,    1, 0,            // settings byte 1: a season game
                            0x68, 0x2b, 0x04, 4, 9, 9, 0, 2};  // the line score's first inning
    if (FILE* f = std::fopen((folder + "/patch" + std::to_string(b)).c_str(), "wb")) {
      std::fwrite(seed, 1, sizeof seed, f);
      std::fclose(f);
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("KORVO_FUZZ_SEEDS")) {
    WriteSeeds(folder);
    std::exit(0);
  }
  g_state = "/tmp/korvo_league_fuzz_" + std::to_string(::getpid());
  ::setenv("KORVO_STATE", g_state.c_str(), 1);
  std::atexit([] { std::filesystem::remove_all(g_state); });
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  BasesBuild();
  if (g_bases.empty()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LowMemBlockDesc desc;
  static const bool ready = (InitLowMemBlock(&desc, 0, int(kLowMemSize), -1), true);
  (void)ready;
  if (size >= kLowMemSize) {
    std::memcpy(LowMem(), data, kLowMemSize);
    if (!SaveLowMemBlock(&desc)) std::abort();
    std::memset(LowMem(), 0, kLowMemSize);
    if (!LoadLowMemBlock(&desc)) std::abort();  // what was parked whole restores
  } else {
    if (size < 1) return 0;
    std::memcpy(LowMem(), g_bases[data[0] % g_bases.size()].data(), kLowMemSize);
    for (size_t at = 1; at + 4 <= size;) {
      const uint32_t offset = (uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16) % kLowMemSize;
      const size_t n = std::min<size_t>({data[at + 3], size - at - 4, kLowMemSize - offset});
      std::memcpy(LowMem() + offset, data + at + 4, n);
      at += 4 + n;
    }
    // What the restore does with the block's contents: its statistics links derived again.
    // (The trip through video memory itself, nine tenths of an input's time, is the same
    // for every block and is made by the whole blocks.)
    PlayerStats::LinksCheck();
  }
  (void)game_report::GameText();
  (void)game_report::TotalsText();
  if (game_report::GamePlayed()) (void)game_report::BooksCheck();
  (void)game_report::SeasonText(size > 1 ? data[1] : 0);
  return 0;
}
