// mkleague ROOT                writes ROOT/Frontend/Stats/{players,rosters,stats,ratios}.bin
//                               and ROOT/Frontend/Schedule/{162,29,14}.bin
// mkleague --park [--innings N] [AWAY HOME]
//                               parks the league, set up for one exhibition game between
//                               two clubs (0..29) played by the computer, in the video
//                               memory of the state folder (KORVO_STATE); N (1..9) innings
//                               make a shorter game than the usual nine
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/league_data.h"
#include "tools/league_writer.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: mkleague ROOT\n       mkleague --park [--innings N] [AWAY HOME]\n");
  return 2;
}

bool ParseClub(const char* text, int* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < 0 || v > 29) return false;
  *out = static_cast<int>(v);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (argc >= 2 && std::strcmp(argv[1], "--park") == 0) {
    int away = league::kDefaultAway, home = league::kDefaultHome;
    int innings = 0;
    int next = 2;
    if (argc >= 4 && std::strcmp(argv[2], "--innings") == 0) {
      char* end = nullptr;
      const long n = std::strtol(argv[3], &end, 10);
      if (!*argv[3] || *end || n < 1 || n > 9) return Usage();
      innings = static_cast<int>(n);
      next = 4;
    }
    if (argc == next + 2) {
      if (!ParseClub(argv[next], &away) || !ParseClub(argv[next + 1], &home)) return Usage();
    } else if (argc != next) {
      return Usage();
    }
    league::Build();
    if (!league::PrepareExhibition(away, home, &error)) {
      std::fprintf(stderr, "mkleague: %s\n", error.c_str());
      return 1;
    }
    if (innings != 0) SetGameSetting(LowMem_Settings(), 5, innings);
    if (!league::Park(&error)) {
      std::fprintf(stderr, "mkleague: %s\n", error.c_str());
      return 1;
    }
    std::printf("mkleague: club %d at club %d parked in video memory\n", away, home);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-') return Usage();
  league::Build();
  if (!league::WriteFiles(argv[1], &error)) {
    std::fprintf(stderr, "mkleague: %s\n", error.c_str());
    return 1;
  }
  std::printf("mkleague: league files under %s/Frontend/Stats and %s/Frontend/Schedule\n", argv[1], argv[1]);
  return 0;
}
