// mkleague ROOT                writes ROOT/Frontend/Stats/{players,rosters,stats,ratios}.bin
//                               and ROOT/Frontend/Schedule/{162,29,14}.bin
// mkleague --park [AWAY HOME]   parks the league, set up for one exhibition game between
//                               two clubs (0..29) played by the computer, in the video
//                               memory of the state folder (KORVO_STATE)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/league_writer.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: mkleague ROOT\n       mkleague --park [AWAY HOME]\n");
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
    if (argc == 4) {
      if (!ParseClub(argv[2], &away) || !ParseClub(argv[3], &home)) return Usage();
    } else if (argc != 2) {
      return Usage();
    }
    league::Build();
    if (!league::PrepareExhibition(away, home, &error) || !league::Park(&error)) {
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
