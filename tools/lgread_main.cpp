// lgread [--totals] [--check] [--rosters] [PLAYER]
//   prints the game of the league data block parked in the video memory that the last
//   program handed over in the state folder (KORVO_STATE, its handover.bin) as a box score:
//   the line score, each side's batters in batting order (a substitute after the man he
//   replaced) and its pitchers in the order they pitched, each with his uniform number and,
//   last, his id; with a player id also his season lines.
//   --totals  only the game's totals (runs, hits, home runs, walks, strikeouts, errors,
//             doubles, triples, hit batters, steals, at-bats, sacrifice flies, plate
//             appearances; the innings played)
//   --check   only the check of the game's books against each other; the exit status is 1
//             when they disagree (a parked game not played yet has nothing to check)
//   --rosters both team tables club by club, the trade updates and the transaction log
//             (after the box score)
// It only reads: it neither makes the state folder nor takes its lock.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/league_data.h"
#include "platform/debug_log.h"
#include "platform/hand_over.h"
#include "platform/settings.h"
#include "platform/state_file.h"
#include "platform/vram.h"
#include "tools/game_report.h"

namespace {

int Usage(const char* arg, const char* why) {
  std::fprintf(stderr, "lgread: '%s': %s\nusage: lgread [--totals] [--check] [--rosters] [PLAYER]\n", arg, why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool totals = false, check = false, rosters = false;
  int player = -1;
  for (int i = 1; i < argc; ++i) {
    uint32_t id = 0;
    if (std::strcmp(argv[i], "--totals") == 0) {
      totals = true;
    } else if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--rosters") == 0) {
      rosters = true;
    } else if (argv[i][0] != '-' && player < 0) {
      const std::string problem = plat::DecimalProblem(argv[i], &id);
      if (!problem.empty() || id >= uint32_t(kPlayerCount)) {
        std::fprintf(stderr, "lgread: player \"%s\": %s\n", argv[i],
                     problem.empty() ? ("no such player (ids are 0 to " + std::to_string(kPlayerCount - 1) + ")").c_str()
                                     : problem.c_str());
        return 2;
      }
      player = int(id);
    } else {
      return Usage(argv[i], argv[i][0] == '-' ? "unknown option" : "a second player");
    }
  }
  plat::StateFilesReadOnly();
  const std::string state = plat::StateDirIfPresent();
  if (state.empty()) {
    std::fprintf(stderr, "lgread: no state folder %s\n", plat::SettingText("KORVO_STATE").empty()
                                                             ? (plat::ProgramDir() + "/state").c_str()
                                                             : plat::SettingText("KORVO_STATE").c_str());
    return 1;
  }
  if (!plat::HandOverPresent()) {
    std::fprintf(stderr, "lgread: no league data block is parked in %s (no program has handed over there)\n",
                 state.c_str());
    return 1;
  }
  // A damaged hand-over restores as empty memories: said as what it is, not as nothing parked.
  if (const std::string damage = plat::HandOverDamage(); !damage.empty()) {
    std::fprintf(stderr, "lgread: the hand-over %s is damaged (%s)\n", plat::HandOverPath().c_str(), damage.c_str());
    return 1;
  }
  // What the block's set-up says for the game's developers is not part of the report.
  plat::DebugLinesOnlyToLog();
  LowMemBlockDesc desc;
  InitLowMemBlock(&desc, 0, static_cast<int>(kLowMemSize), -1);
  if (!LoadLowMemBlock(&desc)) {
    std::fprintf(stderr, "lgread: %s: %s\n", state.c_str(), LowMem_RestoreProblem());
    return 1;
  }
  if (totals) std::fputs(game_report::TotalsText().c_str(), stdout);
  int status = 0;
  if (check) {
    if (!game_report::GamePlayed()) {
      std::fputs("books: the parked game has not been played yet\n", stdout);
    } else {
      const std::string problems = game_report::BooksCheck();
      std::fputs(problems.empty() ? "books: they agree\n" : ("books:\n" + problems).c_str(), stdout);
      status = problems.empty() ? 0 : 1;
    }
  }
  if (!totals && !check) std::fputs(game_report::GameText().c_str(), stdout);
  if (rosters) {
    std::printf("\n");
    std::fputs(game_report::RostersText().c_str(), stdout);
  }
  if (player >= 0) {
    std::printf("\n");
    std::fputs(game_report::SeasonText(player).c_str(), stdout);
  }
  return status;
}
