// lgread [PLAYER]   prints the game of the league data block parked in the video memory of
//                   the state folder (KORVO_STATE): the line score and each side's batting
//                   and pitching lines of that game; with a player id also his season lines
#include <cstdio>
#include <cstdlib>

#include "core/league_data.h"
#include "tools/game_report.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (argv[1][0] < '0' || argv[1][0] > '9'))) {
    std::fprintf(stderr, "usage: lgread [PLAYER]\n");
    return 2;
  }
  LowMemBlockDesc desc;
  InitLowMemBlock(&desc, 0, static_cast<int>(kLowMemSize), -1);
  if (!LoadLowMemBlock(&desc)) {
    std::fprintf(stderr, "lgread: no league data block is parked in %s\n",
                 std::getenv("KORVO_STATE") ? std::getenv("KORVO_STATE") : "the state folder");
    return 1;
  }
  std::fputs(game_report::GameText().c_str(), stdout);
  if (argc == 2) {
    std::printf("\n");
    std::fputs(game_report::SeasonText(std::atoi(argv[1])).c_str(), stdout);
  }
  return 0;
}
