// lgread [--totals] [--check] [PLAYER]
//   prints the game of the league data block parked in the video memory of the state folder
//   (KORVO_STATE): the line score and each side's batting and pitching lines of that game;
//   with a player id also his season lines.
//   --totals  only the game's totals (runs, hits, home runs, walks, strikeouts, errors)
//   --check   only the check of the game's books against each other; the exit status is 1
//             when they disagree
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/league_data.h"
#include "tools/game_report.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: lgread [--totals] [--check] [PLAYER]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool totals = false, check = false;
  int player = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--totals") == 0) {
      totals = true;
    } else if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (argv[i][0] >= '0' && argv[i][0] <= '9' && player < 0) {
      player = std::atoi(argv[i]);
    } else {
      return Usage();
    }
  }
  LowMemBlockDesc desc;
  InitLowMemBlock(&desc, 0, static_cast<int>(kLowMemSize), -1);
  if (!LoadLowMemBlock(&desc)) {
    std::fprintf(stderr, "lgread: no league data block is parked in %s\n",
                 std::getenv("KORVO_STATE") ? std::getenv("KORVO_STATE") : "the state folder");
    return 1;
  }
  if (totals) std::fputs(game_report::TotalsText().c_str(), stdout);
  int status = 0;
  if (check) {
    const std::string problems = game_report::BooksCheck();
    std::fputs(problems.empty() ? "books: they agree\n" : ("books:\n" + problems).c_str(), stdout);
    status = problems.empty() ? 0 : 1;
  }
  if (!totals && !check) std::fputs(game_report::GameText().c_str(), stdout);
  if (player >= 0) {
    std::printf("\n");
    std::fputs(game_report::SeasonText(player).c_str(), stdout);
  }
  return status;
}
